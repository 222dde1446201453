// The manufacturing tab's camera identity (MfgTabModel over the mock camera of KdwUiMfgDoubles.h:
// the refresh's reads and buffers, failed reads, the signals, the apply and its order, the refresh
// dropped while one runs) and the camera model table (KdwModelTable over the SDK's own table:
// its rows, the setters' rules, the code and text filters, the look-up of the camera's row).
#include "KdwUiMfgDoubles.h"

#include "KdwModelTable.h"
#include "MfgTabModel.h"
#include "tyx/cam/ui/kdw/KdwHelpers.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

using tyx::cam::test::SMfgFixture;
using Log = std::vector<std::string>;
using Rows = std::vector<int>;

namespace {

// The model of the fixture once its first reads have ended, with the camera's log emptied.
MfgTabModel* Settled(SMfgFixture& f) {
    // Making the camera model starts reads of its own. They have to end before a test sets values
    // or counts calls, or they would mix with the test's own refresh.
    KdwCameraModel& camera = f.Make();
    MfgTabModel* model = camera.mfgTabModel();
    // The wait runs the event loop, which the end of a refresh depends on. A null result means ten
    // seconds went by, so callers check the pointer before using it.
    if (!QTest::qWaitFor([model] { return !model->refreshing(); }, 10000))
        return nullptr;
    f.camera->Clear();
    return model;
}

// Both flags are needed: hasRefreshed rules out a model that has never been read, and refreshing
// rules out one whose read is still going on. False means a timeout.
bool Refreshed(MfgTabModel* model) {
    model->refresh();
    return QTest::qWaitFor([model] { return model->hasRefreshed() && !model->refreshing(); }, 10000);
}

// The SDK's table up to the row with a null model name.
int TableRows() {
    // The null name is the only end mark. The result is both the number of rows and the index of
    // that end row, so rows - 1 is the last valid index.
    int rows = 0;
    while (gModels[rows].modelName)
        ++rows;
    return rows;
}

// The table indexes of the rows a list holds, in list order.
Rows Indexes(const ObjectListModel* list) {
    // index() is the row's place in gModels, not in the list, so a filtered list can be compared
    // with row numbers taken from the table. The cast relies on the list holding nothing but
    // KdwModelModel objects.
    Rows indexes;
    for (QObject* object : list->objects())
        indexes.push_back(static_cast<KdwModelModel*>(object)->index());
    return indexes;
}

// The rows of the SDK's table with these three codes, worked out from the table itself.
Rows RowsWithCodes(int board, int detector, int readout) {
    // Rows are gathered in ascending order. Comparing them with Indexes therefore also checks that
    // filtering keeps the table's order.
    Rows rows;
    for (int i = 0; gModels[i].modelName; ++i)
        if (gModels[i].boardType == board && gModels[i].detectorType == detector &&
            gModels[i].readoutType == readout)
            rows.push_back(i);
    return rows;
}

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The SDK's name look-ups share this signature, so one helper serves them all. A return of 0 means
// success; anything else gives "Error", the same text the table's rows show, so codes without a
// name compare equal too.
std::string SdkText(std::uint32_t (*name)(std::uint8_t, char*, std::int32_t), std::uint8_t code) {
    char buffer[256];
    return name(code, buffer, sizeof buffer) == 0 ? std::string(buffer) : std::string("Error");
}

// The rows whose texts hold every word (ASCII, any case), by a plain search over the table.
Rows RowsWithWords(const std::vector<std::string>& words) {
    // With no words std::all_of is true for each row, so the result is the whole table. The
    // "blanks only" case relies on this.
    Rows rows;
    for (int i = 0; gModels[i].modelName; ++i) {
        const kdwSModelInfo& m = gModels[i];
        // These eight texts define what the text filter can find; the numeric codes and the filter
        // wheel are not among them. A null subtypeName is replaced by an empty text because a
        // std::string must not be built from a null pointer. modelName needs no such guard, as the
        // loop ends on null.
        const std::string texts[] = {m.modelName,
                                     BoardTypeText(m.boardType),
                                     SdkText(kdwGetDetectorTypeName, m.detectorType),
                                     SdkText(kdwGetReadoutName, m.readoutType),
                                     SdkText(kdwGetPleoraBoardTypeName, m.pleoraBoardType),
                                     SdkText(kdwGetVariantName, m.variant),
                                     SdkText(kdwGetCameraTypeName, m.cameraType),
                                     m.subtypeName ? m.subtypeName : ""};
        // Words are joined by "and", texts by "or", and each word may be found in a different
        // text: "insb 7182" matches a row with one word in the detector and the other in the
        // readout.
        const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            return std::any_of(std::begin(texts), std::end(texts), [&](const std::string& text) {
                return Lower(text).find(Lower(word)) != std::string::npos;
            });
        });
        if (all)
            rows.push_back(i);
    }
    return rows;
}

// A look-up that fails after it has touched the buffer and left it without a terminator. A caller
// that used the buffer without checking the result would show text starting with "x", or read past
// it.
std::uint32_t FailingName(std::uint8_t, char* buffer, std::int32_t) {
    buffer[0] = 'x';
    return 0xFFFFFFFF;
}

} // namespace

// The first half drives MfgTabModel against the mock camera, and its reads run off the test's
// thread, so those tests wait on the event loop. The second half uses KdwModelTable alone and
// needs neither camera nor waiting. Expected rows are computed from gModels, so adding models to
// that table does not by itself break the tests.
class TestKdwMfg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // ---- MfgTabModel

    void identityStartsUnread() {
        SMfgFixture f;
        // With a null parent the model has no camera to read, so what it shows is purely its
        // starting state. Numbers start at -1 because 0 is a real code, as the filters on board 0
        // and detector 0 further down show.
        MfgTabModel model(nullptr);
        QCOMPARE(model.boardType(), -1);
        QCOMPARE(model.cameraType(), -1);
        QCOMPARE(model.cameraSubType(), -1);
        QCOMPARE(model.detector(), -1);
        QCOMPARE(model.readout(), -1);
        QCOMPARE(model.pleoraBoardType(), -1);
        QCOMPARE(model.variant(), -1);
        QCOMPARE(model.selectedFilteredIndex(), -1);
        QCOMPARE(model.filterWheel(), false);
        QVERIFY(model.serial().isEmpty());
        QVERIFY(model.model().isEmpty());
        QVERIFY(!model.refreshing());
        QVERIFY(!model.hasRefreshed());
        // The ROIC configuration is a child of the model and is destroyed with it.
        QCOMPARE(model.roicConfig()->parent(), &model);
    }

    void refreshReadsTheIdentityInOrder() {
        SMfgFixture f;
        f.camera->boardType = 4;
        f.camera->type = 20;
        f.camera->subtype = 9;
        f.camera->detector = 1;
        f.camera->readout = 18;
        f.camera->pleoraBoardType = 2;
        f.camera->variant = 1;
        f.camera->filterWheelPresent = true;
        // The serial holds a letter that takes two bytes in UTF-8, so decoding the camera's bytes
        // as Latin-1 would give one character too many.
        f.camera->serial = "SN-\xc3\xa9-7";
        f.camera->model = "Model 20-009-2";
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        QVERIFY(Refreshed(model));
        // The order is part of the check. No value is asked for twice, and the two texts come
        // last.
        QCOMPARE(f.camera->Operations(),
                 (Log{"GetBoardType", "GetCameraType", "GetCameraSubtype", "GetDetectorType", "GetReadout",
                      "GetPleoraBoardType", "GetFilterWheelPresent", "GetVariant", "GetCameraSN",
                      "GetCameraModel"}));
        // The buffers as the camera sees them: 255 bytes for the serial, 256 for the model name.
        const Log serial = f.camera->Arguments("GetCameraSN");
        const Log name = f.camera->Arguments("GetCameraModel");
        QCOMPARE(serial.size(), std::size_t(1));
        QCOMPARE(name.size(), std::size_t(1));
        // Only the end of the logged arguments is compared, since that is where the buffer length
        // stands.
        QVERIFY2(serial[0].ends_with("," + kdw::test::Describe(255)), serial[0].c_str());
        QVERIFY2(name[0].ends_with("," + kdw::test::Describe(256)), name[0].c_str());
        QCOMPARE(model->boardType(), 4);
        QCOMPARE(model->cameraType(), 20);
        QCOMPARE(model->cameraSubType(), 9);
        QCOMPARE(model->detector(), 1);
        QCOMPARE(model->readout(), 18);
        QCOMPARE(model->pleoraBoardType(), 2);
        QCOMPARE(model->variant(), 1);
        QCOMPARE(model->filterWheel(), true);
        QCOMPARE(model->serial(), QString::fromUtf8("SN-\xc3\xa9-7"));
        QCOMPARE(model->model(), QStringLiteral("Model 20-009-2"));
    }

    void longTextsFillTheBuffersAndStayTerminated() {
        SMfgFixture f;
        // Both texts are longer than their buffers. One byte of each goes to the terminator, so
        // 300 characters are cut to 254 for the serial (255 - 1) and to 255 for the model name
        // (256 - 1).
        f.camera->serial = std::string(300, 's');
        f.camera->model = std::string(300, 'm');
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        QVERIFY(Refreshed(model));
        QCOMPARE(model->serial().size(), 254);
        QCOMPARE(model->model().size(), 255);
    }

    void everyValueReadIsSignalledEvenWhenEqual() {
        SMfgFixture f;
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        // This first refresh fills the model, so that the one watched below reads values equal to
        // those already held.
        QVERIFY(Refreshed(model));
        // QSignalSpy can be neither copied nor moved, so the vector holds pointers. The SIGNAL()
        // string form lets one loop connect to all ten signals by name.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const char* signal :
             {SIGNAL(boardTypeChanged()), SIGNAL(cameraTypeChanged()), SIGNAL(cameraSubTypeChanged()),
              SIGNAL(detectorChanged()), SIGNAL(readoutChanged()), SIGNAL(pleoraBoardTypeChanged()),
              SIGNAL(filterWheelChanged()), SIGNAL(variantChanged()), SIGNAL(serialChanged()),
              SIGNAL(modelChanged())})
            spies.push_back(std::make_unique<QSignalSpy>(model, signal));
        QVERIFY(Refreshed(model));
        // A refresh signals each value once whether or not it changed, so a view that holds an
        // edited value is set back. The setters behave differently and stay silent on equal
        // values.
        for (const auto& spy : spies)
            QCOMPARE(spy->count(), 1);
    }

    // A failing read keeps what the model held; the other values change and hasRefreshed turns true.
    void failedReadKeepsItsValue_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("board") << "GetBoardType";
        QTest::newRow("detector") << "GetDetectorType";
        QTest::newRow("serial") << "GetCameraSN";
        QTest::newRow("model") << "GetCameraModel";
        QTest::newRow("wheel") << "GetFilterWheelPresent";
    }
    void failedReadKeepsItsValue() {
        QFETCH(QString, failing);
        SMfgFixture f;
        // The values the first refresh leaves in the model. They differ from those set after it,
        // so each check below can tell a kept value from a new one.
        f.camera->boardType = 1;
        f.camera->detector = 1;
        f.camera->filterWheelPresent = true;
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        QVERIFY(Refreshed(model));
        f.camera->boardType = 2;
        f.camera->detector = 3;
        f.camera->type = 7;
        f.camera->serial = "SN-new";
        f.camera->model = "Model new";
        f.camera->filterWheelPresent = false;
        // One failing call per row. The first refresh was clean, so there is a good value to keep.
        f.camera->failures = {failing.toStdString()};
        QVERIFY(Refreshed(model));
        QCOMPARE(model->boardType(), failing == "GetBoardType" ? 1 : 2);
        QCOMPARE(model->detector(), failing == "GetDetectorType" ? 1 : 3);
        // "SN-0042" here and "Model 3-000-0" below are what the mock camera answers when a test
        // sets nothing, and so what the first refresh read.
        QCOMPARE(model->serial(),
                 failing == "GetCameraSN" ? QStringLiteral("SN-0042") : QStringLiteral("SN-new"));
        QCOMPARE(model->model(),
                 failing == "GetCameraModel" ? QStringLiteral("Model 3-000-0") : QStringLiteral("Model new"));
        // The wheel was true and is now false on the camera, so the model still says true exactly
        // when its read failed.
        QCOMPARE(model->filterWheel(), failing == "GetFilterWheelPresent");
        // In the "board" row the camera type is read right after the failing call, so this shows
        // that a failure does not end the sequence.
        QCOMPARE(model->cameraType(), 7);
    }

    void failedFirstReadLeavesTheStartValue() {
        SMfgFixture f;
        // Set before the model is made, so the reads at start-up fail as well as those of the
        // refresh, and no earlier success can supply a value.
        f.camera->failures = {"GetReadout", "GetCameraSN"};
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        QVERIFY(Refreshed(model));
        QCOMPARE(model->readout(), -1);
        QVERIFY(model->serial().isEmpty());
        // The type 3 is the mock's own default, read between start and failure as usual: two
        // failed reads do not make the whole refresh void.
        QCOMPARE(model->cameraType(), 3);
    }

    void settersStoreAndSignalOnlyChanges() {
        SMfgFixture f;
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        QSignalSpy type(model, &MfgTabModel::cameraTypeChanged);
        QSignalSpy serial(model, &MfgTabModel::serialChanged);
        QSignalSpy wheel(model, &MfgTabModel::filterWheelChanged);
        QSignalSpy selected(model, &MfgTabModel::selectedFilteredIndexChanged);
        // Each value is set twice and must signal once.
        model->setCameraType(5);
        model->setCameraType(5);
        model->setSerial(QStringLiteral("A"));
        model->setSerial(QStringLiteral("A"));
        model->setFilterWheel(true);
        model->setFilterWheel(true);
        model->setSelectedFilteredIndex(3);
        QCOMPARE(type.count(), 1);
        QCOMPARE(serial.count(), 1);
        QCOMPARE(wheel.count(), 1);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(model->cameraType(), 5);
        // The setters change the model alone. Nothing reaches the camera until applyCameraSettings
        // is called.
        QCOMPARE(f.camera->Operations(), Log());
    }

    void applyWritesTheIdentityInOrder() {
        SMfgFixture f;
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        model->setModel(QString::fromUtf8("Model \xc3\xa9"));
        // The model keeps the full int, and only the call narrows it: 0x114 is 276, and its low
        // byte 0x14 is 20.
        model->setCameraType(0x114); // written as its low byte
        model->setCameraSubType(9);
        model->setPleoraBoardType(2);
        model->setSerial(QStringLiteral("SN-77"));
        model->setDetector(5);
        model->setReadout(11);
        model->setVariant(1);
        model->setFilterWheel(true);
        // The refused call is the second of five, so the three after it show that apply carries
        // on.
        f.camera->failures = {"SetCameraType"}; // answers are not looked at
        model->applyCameraSettings();
        // Five values are written. The detector, readout, variant and filter wheel set above stay
        // in the model and cause no call. The write order differs from the read order: the model
        // name goes first and the serial last.
        QCOMPARE(f.camera->Operations(), (Log{"SetCameraModel", "SetCameraType", "SetCameraSubtype",
                                              "SetPleoraBoardType", "SetCameraSN"}));
        QCOMPARE(f.camera->Texts("SetCameraModel"), Log{"Model \xc3\xa9"});
        QCOMPARE(f.camera->Arguments("SetCameraType"),
                 Log{kdw::test::Describe(static_cast<unsigned char>(0x14))});
        QCOMPARE(f.camera->Arguments("SetCameraSubtype"),
                 Log{kdw::test::Describe(static_cast<unsigned char>(9))});
        QCOMPARE(f.camera->Arguments("SetPleoraBoardType"),
                 Log{kdw::test::Describe(static_cast<unsigned char>(2))});
        QCOMPARE(f.camera->Texts("SetCameraSN"), Log{"SN-77"});
        // The view shows what the user picked, not what the camera took.
        QCOMPARE(model->cameraType(), 0x114);
    }

    void applyWithoutControllerDoesNothing() {
        SMfgFixture f;
        Settled(f);
        QObject parent;
        // The parent is a plain QObject and not a camera model, so this model finds no controller
        // and apply has nothing to write to. The fixture's camera, settled and with its log
        // emptied above, must stay silent.
        MfgTabModel model(&parent);
        model.setCameraType(3);
        model.applyCameraSettings();
        QCOMPARE(f.camera->Operations(), Log());
    }

    void refreshWhileOneRunsIsDropped() {
        SMfgFixture f;
        MfgTabModel* model = Settled(f);
        QVERIFY(model);
        // The gate holds the refresh inside its first read, which keeps it running for as long as
        // the test needs. It has to be armed after Settled, or the start-up reads would be caught
        // instead.
        f.camera->gate.Arm("GetBoardType");
        model->refresh();
        // Waiting here makes sure that the read has really begun. The call blocks this thread,
        // which works because the read runs on another one.
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::seconds(10)));
        // The spies are made after the first refresh has started, so its own start signal is not
        // counted and the zeros below belong to the second call alone.
        QSignalSpy refreshing(model, &MfgTabModel::refreshingChanged);
        QSignalSpy refreshed(model, &MfgTabModel::hasRefreshedChanged);
        model->refresh();
        QCOMPARE(refreshing.count(), 0);
        QCOMPARE(refreshed.count(), 0);
        QVERIFY(model->refreshing());
        // Without this the held read would never return and the wait below would time out.
        f.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([model] { return !model->refreshing(); }, 10000));
        QVERIFY(model->hasRefreshed());
        // The log was emptied in Settled, so a count of 1 means the second request was dropped and
        // not queued for later.
        QCOMPARE(f.camera->Count("GetBoardType"), 1);
        QCOMPARE(f.camera->Count("GetCameraModel"), 1);
    }

    // ---- KdwModelTable

    void tableHoldsTheRowsUpToTheNullName() {
        KdwModelTable table;
        const int rows = TableRows();
        // Guards the comparisons below: if the table ended early, small equal sizes would still
        // match and prove little.
        QVERIFY(rows > 100);
        QCOMPARE(table.models()->size(), rows);
        QCOMPARE(table.filteredModels()->size(), rows);
        // The full list owns the row objects. The filtered list starts with the same number of
        // rows but only refers to them.
        QVERIFY(table.models()->owning());
        // The first two rows, one from the middle and the last one, which would show an offset or
        // a row lost at either end.
        for (int i : {0, 1, rows / 2, rows - 1}) {
            const auto* row = static_cast<KdwModelModel*>(table.models()->at(i));
            const kdwSModelInfo& m = gModels[i];
            QCOMPARE(row->index(), i);
            QCOMPARE(row->boardSet(), m.boardType);
            QCOMPARE(row->type(), m.cameraType);
            QCOMPARE(row->subType(), m.subtype);
            QCOMPARE(row->roicType(), m.readoutType);
            QCOMPARE(row->detectorType(), m.detectorType);
            QCOMPARE(row->pleoraBoard(), m.pleoraBoardType);
            QCOMPARE(row->variant(), m.variant);
            QCOMPARE(row->filterWheel(), m.filterWheel != 0);
            QCOMPARE(row->filterWheelText(), m.filterWheel ? QStringLiteral("Yes") : QStringLiteral("No"));
            QCOMPARE(row->name(), QString::fromUtf8(m.modelName));
            // QString::fromUtf8 gives an empty string for a null pointer, so this comparison also
            // holds for a row without a subtype name.
            QCOMPARE(row->subTypeName(), QString::fromUtf8(m.subtypeName));
            QCOMPARE(row->boardSetName(), QString::fromLatin1(BoardTypeText(m.boardType)));
            QCOMPARE(row->typeName().toStdString(), SdkText(kdwGetCameraTypeName, m.cameraType));
            QCOMPARE(row->detectorTypeName().toStdString(), SdkText(kdwGetDetectorTypeName, m.detectorType));
            QCOMPARE(row->roicTypeName().toStdString(), SdkText(kdwGetReadoutName, m.readoutType));
            QCOMPARE(row->pleoraBoardName().toStdString(),
                     SdkText(kdwGetPleoraBoardTypeName, m.pleoraBoardType));
            QCOMPARE(row->variantName().toStdString(), SdkText(kdwGetVariantName, m.variant));
            // The rows have no QObject parent; their lifetime depends on the owning list instead.
            QVERIFY(!row->parent());
        }
    }

    void namesThatCannotBeFoundReadError() {
        // 6 is a known board code and 7 is not, so the look-up has to check its range before it
        // reads a name. 255 is the largest value a one-byte code can take.
        QCOMPARE(QString::fromLatin1(BoardTypeText(6)), QStringLiteral("Zandor"));
        QCOMPARE(QString::fromLatin1(BoardTypeText(7)), QStringLiteral("Error"));
        QCOMPARE(QString::fromLatin1(BoardTypeText(255)), QStringLiteral("Error"));
        // FailingName puts a character in the buffer before it fails, so "Error" shows that the
        // return value decides and the buffer is ignored.
        QCOMPARE(KdwModelModel::SdkName(FailingName, 1), QStringLiteral("Error"));
        QCOMPARE(KdwModelModel::SdkName(kdwGetDetectorTypeName, 5), QStringLiteral("Bolometer"));
    }

    // The code filters work as a set of three: they narrow the list only when board, detector and
    // readout are all zero or more. The steps below build on each other, so their order cannot be
    // changed.
    void codeSettersFollowTheirRules() {
        KdwModelTable table;
        QSignalSpy board(&table, &KdwModelTable::boardTypeFilterChanged);
        QSignalSpy detector(&table, &KdwModelTable::detectorTypeFilterChanged);
        QSignalSpy readout(&table, &KdwModelTable::readoutTypeFilterChanged);
        QSignalSpy filtered(&table, &KdwModelTable::filteredModelsChanged);
        const int all = table.filteredModels()->size();
        // A negative board filter is ignored; any other is signalled even when unchanged.
        table.setBoardTypeFilter(-1);
        QCOMPARE(board.count(), 0);
        table.setBoardTypeFilter(0);
        table.setBoardTypeFilter(0);
        QCOMPARE(board.count(), 2);
        QCOMPARE(table.boardTypeFilter(), 0);
        // Since a negative board is dropped, a board filter once set cannot be taken back through
        // this setter; it can only be replaced.
        table.setBoardTypeFilter(-1);
        QCOMPARE(table.boardTypeFilter(), 0);
        // With a code filter still unset the list stays as it was.
        table.setDetectorTypeFilter(0);
        QCOMPARE(detector.count(), 1);
        QCOMPARE(filtered.count(), 0);
        QCOMPARE(table.filteredModels()->size(), all);
        // Unlike the board filter, the detector filter ignores an equal value.
        table.setDetectorTypeFilter(0);
        QCOMPARE(detector.count(), 1);
        // The third code filters the list.
        table.setReadoutTypeFilter(7);
        QCOMPARE(readout.count(), 1);
        QCOMPARE(filtered.count(), 1);
        QCOMPARE(Indexes(table.filteredModels()), RowsWithCodes(0, 0, 7));
        // Makes sure the comparison above was not between two empty lists.
        QVERIFY(!RowsWithCodes(0, 0, 7).empty());
        // A detector filter of -1 is stored and leaves the list as it was.
        table.setDetectorTypeFilter(-1);
        QCOMPARE(table.detectorTypeFilter(), -1);
        QCOMPARE(detector.count(), 2);
        QCOMPARE(filtered.count(), 1);
        QCOMPARE(Indexes(table.filteredModels()), RowsWithCodes(0, 0, 7));
        // An empty text with the board set and the detector unset matches nothing.
        table.setTextFilter(QStringLiteral("x"));
        table.setTextFilter(QString());
        QCOMPARE(table.filteredModels()->size(), 0);
    }

    // The text goes to the filter as typed, and the words are what it should be split into, in
    // lower case.
    void textFilterMatchesEveryWordInAnyText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("board set and detector") << "mOLLOX t2SLS" << QStringList{"mollox", "t2sls"};
        QTest::newRow("detector and readout") << "insb 7182" << QStringList{"insb", "7182"};
        // Leading, trailing and doubled blanks must not produce empty words, nor become part of
        // one.
        QTest::newRow("extra blanks") << "  ntx-gige   coaxpress " << QStringList{"ntx-gige", "coaxpress"};
        QTest::newRow("one word") << "brakka" << QStringList{"brakka"};
        // The first word does match rows, so a filter satisfied by one word alone would fail here.
        QTest::newRow("no row") << "mollox zzzz" << QStringList{"mollox", "zzzz"};
        // Blanks alone leave no words, which is no restriction: all rows are listed.
        QTest::newRow("blanks only") << "   " << QStringList{};
    }
    void textFilterMatchesEveryWordInAnyText() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        KdwModelTable table;
        QSignalSpy changed(&table, &KdwModelTable::textFilterChanged);
        table.setTextFilter(text);
        // The repeated call must not signal again, hence the count of 1 below.
        table.setTextFilter(text);
        QCOMPARE(changed.count(), 1);
        std::vector<std::string> plain;
        for (const QString& word : words)
            plain.push_back(word.toStdString());
        const Rows expected = RowsWithWords(plain);
        QCOMPARE(Indexes(table.filteredModels()), expected);
        // Checks the reference itself: without words the plain search has to return the whole
        // table, or the comparison above would prove something else.
        if (words.isEmpty())
            QCOMPARE(int(expected.size()), TableRows());
    }

    void twoWordsAcrossBoardSetAndDetectorKeepOnlyRowsWithBoth() {
        KdwModelTable table;
        table.setTextFilter(QStringLiteral("Mollox T2sls"));
        const Rows kept = Indexes(table.filteredModels());
        QVERIFY(!kept.empty());
        int droppedWithOneWord = 0;
        for (int i = 0; gModels[i].modelName; ++i) {
            // Membership is decided by the codes, 4 for the board set and 6 for the detector, and
            // not by searching texts. This gives a second, independent check of the text filter.
            const bool both = gModels[i].boardType == 4 && gModels[i].detectorType == 6;
            const bool listed = std::find(kept.begin(), kept.end(), i) != kept.end();
            QCOMPARE(listed, both);
            // Counts the rows that have one of the two but not both, such as board 4 with another
            // detector. A filter joining the words with "or" would list them.
            if (!both && (gModels[i].boardType == 4 || gModels[i].detectorType == 6))
                ++droppedWithOneWord;
        }
        // If the table had no such rows, "and" and "or" would give the same list and the loop
        // above could not tell them apart.
        QVERIFY(droppedWithOneWord > 0);
    }

    void textAndCodeFiltersCombine() {
        KdwModelTable table;
        table.setTextFilter(QStringLiteral("ntx"));
        table.setBoardTypeFilter(0);
        table.setDetectorTypeFilter(0);
        // Two codes set: the text alone decides.
        QCOMPARE(Indexes(table.filteredModels()), RowsWithWords({"ntx"}));
        // The third code completes the set, and from now on a row has to pass both the codes and
        // the text.
        table.setReadoutTypeFilter(7);
        Rows expected;
        const Rows withText = RowsWithWords({"ntx"});
        // The intersection is built by walking the code matches in table order, which is the order
        // the filtered list is expected to have.
        for (int i : RowsWithCodes(0, 0, 7))
            if (std::find(withText.begin(), withText.end(), i) != withText.end())
                expected.push_back(i);
        QVERIFY(!expected.empty());
        QCOMPARE(Indexes(table.filteredModels()), expected);
    }

    void cameraRowIsFoundInTheFilteredList() {
        KdwModelTable table;
        // The first row of gModels with (0, 3, 0, 0, 7) is its first row with those codes.
        const kdwSModelInfo& m = gModels[1];
        // Nothing is filtered yet, so the place in the list equals the row number in gModels, here
        // 1.
        QCOMPARE(table.getIndexBasedOnCameraInfo(m.boardType, m.cameraType, m.subtype, m.detectorType,
                                                 m.readoutType),
                 1);
        const int args[5] = {m.boardType, m.cameraType, m.subtype, m.detectorType, m.readoutType};
        // Each of the five codes is set to -1 in turn while the others stay valid. An unread value
        // in any position has to give -1 rather than act as a wildcard and select some row.
        for (int unset = 0; unset < 5; ++unset) {
            int a[5];
            std::copy(std::begin(args), std::end(args), a);
            a[unset] = -1;
            QCOMPARE(table.getIndexBasedOnCameraInfo(a[0], a[1], a[2], a[3], a[4]), -1);
        }
        // In the filtered list, its index there; hidden by the filters, never.
        table.setBoardTypeFilter(m.boardType);
        table.setDetectorTypeFilter(m.detectorType);
        table.setReadoutTypeFilter(m.readoutType);
        // The result is a place in the filtered list, not a row number: row 0 has another board
        // set and drops out, so row 1 moves up to place 0.
        QCOMPARE(table.getIndexBasedOnCameraInfo(m.boardType, m.cameraType, m.subtype, m.detectorType,
                                                 m.readoutType),
                 0);
        const kdwSModelInfo& other = gModels[0];
        // Confirms that the board filter hides row 0; otherwise the -1 expected below would have
        // no ground.
        QVERIFY(other.boardType != m.boardType);
        QCOMPARE(table.getIndexBasedOnCameraInfo(other.boardType, other.cameraType, other.subtype,
                                                 other.detectorType, other.readoutType),
                 -1);
    }

    // The table's rows go with it; the filtered list only lets go of them.
    void rowsGoWithTheTable() {
        // QPointer turns null by itself when its object is destroyed, so it can be checked after
        // the table is gone without touching freed memory.
        QPointer<QObject> row;
        {
            KdwModelTable table;
            table.setTextFilter(QStringLiteral("mollox"));
            // The row is taken from the filtered list although the full list owns it; the object
            // is the same in both. The filter text must match at least one row for at(0) to be
            // valid.
            row = table.filteredModels()->at(0);
            QVERIFY(row);
        }
        // An object released with deleteLater() is destroyed only when its event is handled, and
        // no event loop runs at this point. Sending the deferred deletes by hand makes the check
        // below hold for that case too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(row.isNull());
    }

private:
    // Lives as long as the test object, so it is there before the first fixture and outlasts them
    // all.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg"};
};

// No window is needed, but the QCoreApplication it creates is: qWaitFor and the deferred deletes
// depend on its event handling.
QTEST_GUILESS_MAIN(TestKdwMfg)
#include "test_camuikdw_mfg.moc"
