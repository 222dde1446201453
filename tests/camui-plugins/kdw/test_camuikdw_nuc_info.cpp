// The description of one stored NUC over the NUC store's mock camera: the rows as one table (with
// one or two detector biases), the byte sizes and file times they show, the reads behind them in
// order, every failing read giving no rows, the text file against its golden copy, and a model
// destroyed while its read still waits in the SDK.
#include "KdwUiFixture.h"
#include "KdwUiNucDoubles.h"

#include "FileTime.h"
#include "NucInfoModel.h"

#include "tyx/test/TempDir.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using tyx::cam::test::CKdwUiController;
using tyx::cam::test::CKdwUiNucCamera;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiNucCamera, CKdwUiController>;

namespace {

// Upper limit in milliseconds for waits on the model, the gate and the thread pool. They end as
// soon as their condition holds, so a passing run does not spend it.
constexpr int kWait = 10000;
// 2026-12-31 12:34:56.789 UTC as a file time, and that time.
constexpr std::uint64_t kListedTicks = 134431940967890000ull;
const QDateTime kListedTime(QDate(2026, 12, 31), QTime(12, 34, 56, 789), Qt::UTC);

// A description in which every field shows a value of its own.
kdwSNUCInfo Description(int biasCount) {
    // Value-initialised, so a field not assigned below is zero rather than indeterminate.
    kdwSNUCInfo info{};
    std::strcpy(info.cameraType, "Model 3-000-0");
    std::strcpy(info.cameraSerial, "SN-0042");
    info.windowOffsetX = 16;
    info.windowOffsetY = 8;
    info.windowWidth = 320;
    info.windowHeight = 256;
    info.invert = 1;
    info.revert = 0;
    info.readoutMode = 1;
    // Both widths are in clocks, and the expected rows imply 1000 clocks to the millisecond: 1234
    // clocks read as 1.234000 ms, and a frame of 16000 clocks as 1000000 / 16000 = 62.50 Hz.
    info.integrationWidth = 1234;
    info.frameWidth = 16000;
    info.filterID = 7;
    // The count alone decides the bias rows. Both bias values are filled in whatever the count is,
    // so a second bias shown for a count of 0 or 1 would break the row comparison.
    info.fpaBiasCount = std::uint8_t(biasCount);
    info.fpaBias = 1.25f;
    info.fpaBias1 = 2.5f;
    info.fpaGainLevel = 2;
    info.digitalGain = 1.5f;
    info.digitalOffset = -3.5f;
    info.globalOffsetVoltage = 0.125f;
    info.skimmingEnabled = 1;
    info.skimmingVoltage = 4.5f;
    info.color = 1;
    info.nucType = 2;
    info.nucSource = 0;
    info.nucNumFrames = 16;
    info.nucDetectBadPixels = 1;
    info.nucADMin = 1000;
    info.nucADMax = 15000;
    info.nucGainMin = 0.9f;
    info.nucGainMax = 1.9f;
    info.nucDetectTwinklers = 0;
    info.nucTwinklerNumFrames = 256;
    info.nucTwinklerDelta = 200;
    // The counters run from 11 to 20 without a repeat, so two bad-pixel rows fed from each other's
    // fields cannot pass the comparison.
    info.bpTotal = 11;
    info.bpUser = 12;
    info.bpNew = 13;
    info.bpTwinkling = 14;
    info.bpAboveGainMax = 15;
    info.bpBelowGainMin = 16;
    info.bpAboveADMaxSrc1 = 17;
    info.bpBelowADMinSrc1 = 18;
    info.bpAboveADMaxSrc2 = 19;
    info.bpBelowADMinSrc2 = 20;
    return info;
}

using Rows = std::vector<std::pair<QString, QString>>;

// The rows of Description() for the NUC "hot" of 1048576 bytes listed at kListedTicks, with a
// single bias; the dual form replaces the one bias row by two.
Rows ExpectedRows(int biasCount) {
    Rows rows = {
        {"Name", "hot"},
        {"Size", "1.00 MB"},
        {"Date", "Thu Dec 31 12:34:56 2026 GMT"},
        {"Camera Model", "Model 3-000-0"},
        {"Camera Serial", "SN-0042"},
        {"Integration Time", "1.234000 ms"},
        {"Color", "N on P"},
        {"Frame Rate", "62.50 Hz"},
        {"Window", "320x256 (16,8)"},
        {"Invert", "True"},
        {"Revert", "False"},
        {"Readout Mode", "Frame Sync Starts Readout"},
        {"Filter ID", "7"},
    };
    // Only a count of exactly 2 splits the row, fpaBias going to "P on N" and fpaBias1 to "N on
    // P". Counts of 0 and 1 both expect the single row with fpaBias.
    if (biasCount == 2) {
        rows.push_back({"Detector Bias (P on N)", "1.25"});
        rows.push_back({"Detector Bias (N on P)", "2.50"});
    } else {
        rows.push_back({"Detector Bias", "1.25"});
    }
    const Rows rest = {
        {"FPA Gain Level", "2"},
        {"Digital Gain", "1.500"},
        {"Digital Offset", "-3.5"},
        {"Analog Offset", "0.125"},
        {"Skimming Enabled", "True"},
        {"Skimming Voltage", "4.500"},
        {"NUC Type", "Update Offset"},
        {"NUC Source", "External"},
        {"Frames To Average", "16"},
        {"Detect Bad Pixels", "True"},
        {"A/D Min", "1000"},
        {"A/D Max", "15000"},
        {"Gain Min", "0.90"},
        {"Gain Max", "1.90"},
        {"Detect Twinkling Pixels", "False"},
        {"Twinkler Frames To Collect", "256"},
        {"Twinkler Delta", "200"},
        {"Total Bad Pixels", "11"},
        {"Factory Bad Pixels", "12"},
        {"New Bad Pixels", "13"},
        {"Twinkling Pixels", "14"},
        {"Pixels Above Gain Max", "15"},
        {"Pixels Below Gain Min", "16"},
        {"Pixels Above A/D Max (Source 1", "17"},
        {"Pixels Below A/D Min (Source 1", "18"},
        {"Pixels Above A/D Max (Source 2", "19"},
        {"Pixels Below A/D Min (Source 2", "20"},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// Reads the model back through index() and data() with its two roles, as a view would, so
// comparing the result checks text, order and row count together.
Rows ModelRows(const NucInfoModel& model) {
    Rows rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        rows.push_back({model.data(index, NucInfoModel::NameRole).toString(),
                        model.data(index, NucInfoModel::ValueRole).toString()});
    }
    return rows;
}

// Builds a model, whose constructor already starts the read, and runs the event loop until it has
// finished. Null means the wait timed out. A read that failed still gives a model, so callers
// check status() separately.
std::unique_ptr<NucInfoModel> MakeFinished(Fixture& fixture, const char* name, unsigned size,
                                           unsigned long long date) {
    auto model = std::make_unique<NucInfoModel>(fixture.handle, name, size, date, nullptr);
    if (!QTest::qWaitFor([&] { return !model->refreshing(); }, kWait))
        return nullptr;
    return model;
}

} // namespace

// The tests share no state: those that need a camera build their own fixture, so the recorded
// calls, planned failures and stored NUCs of one cannot reach another.
class TestKdwNucInfo : public QObject {
    Q_OBJECT

private slots:
    void rowsAreTheTableInOrder_data() {
        QTest::addColumn<int>("biasCount");
        QTest::newRow("one bias") << 1;
        QTest::newRow("two biases") << 2;
        // A count of zero takes the same path as one bias and must still show a bias row.
        QTest::newRow("no bias count") << 0;
    }
    void rowsAreTheTableInOrder() {
        QFETCH(int, biasCount);
        Fixture fixture;
        fixture.camera->AddNuc("hot", std::string(1048576, 'n'));
        // Set before the model is made, because the read begins in its constructor.
        fixture.camera->descriptions["hot"] = Description(biasCount);
        auto model = MakeFinished(fixture, "hot", 1048576, kListedTicks);
        QVERIFY(model);
        QVERIFY(model->status());
        const Rows expected = ExpectedRows(biasCount);
        // 13 rows stand before the bias and 27 after it, so one bias row makes 41 and two make 42.
        // A row added to the model changes these totals as well as ExpectedRows().
        QCOMPARE(model->rowCount(), biasCount == 2 ? 42 : 41);
        QCOMPARE(ModelRows(*model), expected);
        // Roles other than the name answer the value.
        QCOMPARE(model->data(model->index(0), Qt::DisplayRole).toString(), QStringLiteral("hot"));
        QCOMPARE(model->roleNames().value(NucInfoModel::NameRole), QByteArray("name"));
        QCOMPARE(model->roleNames().value(NucInfoModel::ValueRole), QByteArray("value"));
        // A size and a date given: the camera is not asked for them.
        QCOMPARE(fixture.camera->Count("GetNUCFileInfo"), 0);
    }

    // The size row; the list's free space shows the same forms (tested there over all of them).
    void sizeRow_data() {
        QTest::addColumn<uint>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << 1023u << "1023 B";
        QTest::newRow("1048576") << 1048576u << "1.00 MB";
        // The unit is chosen before rounding: one byte short of 2^30 is still counted in
        // megabytes, and 1023.999999 rounds up to 1024.00 MB instead of turning into 1.00 GB.
        QTest::newRow("1073741823") << 1073741823u << "1024.00 MB";
        QTest::newRow("2^32 - 1") << 4294967295u << "4.00 GB";
    }
    void sizeRow() {
        QFETCH(uint, bytes);
        QFETCH(QString, text);
        NucInfoModel::SFacts facts;
        facts.size = bytes;
        // Rows() builds the table from plain facts, so the size forms are tested without a camera
        // or a finished read.
        const QVector<NucInfoModel::Row> rows = NucInfoModel::Rows(facts);
        QCOMPARE(rows.at(1).first, QStringLiteral("Size"));
        QCOMPARE(rows.at(1).second, text);
    }

    void fileTimesKeepWholeMilliseconds() {
        QCOMPARE(FileTimeToDateTime(0), QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(FileTimeToDateTime(kListedTicks), kListedTime);
        // A file time counts 100 ns ticks, 10000 to the millisecond. The extra 9999 ticks stay
        // below one millisecond and are cut off, not rounded up.
        QCOMPARE(FileTimeToDateTime(kListedTicks + 9999), kListedTime);
        QCOMPARE(DateTimeToFileTime(kListedTime), kListedTicks);
        // The same instant written as 13:34:56.789 at one hour ahead of UTC. The conversion must
        // go by the instant, not by the clock reading.
        QCOMPARE(DateTimeToFileTime(kListedTime.toOffsetFromUtc(3600)), kListedTicks);
        // An invalid time and one before 1601 both become 0, which is also the file time of
        // 1601-01-01 itself. Zero therefore does not tell these cases apart.
        QCOMPARE(DateTimeToFileTime(QDateTime()), 0ull);
        QCOMPARE(DateTimeToFileTime(QDateTime(QDate(1600, 12, 31), QTime(0, 0), Qt::UTC)), 0ull);
    }

    void dateZeroIsTheEpoch() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", "n");
        // With a size given, a date of 0 is taken literally and the camera is not asked. The size
        // row follows the argument too: it shows 1023 B although the stored NUC holds one byte.
        auto model = MakeFinished(fixture, "hot", 1023, 0);
        QVERIFY(model && model->status());
        QCOMPARE(ModelRows(*model)[1].second, QStringLiteral("1023 B"));
        QCOMPARE(ModelRows(*model)[2].second, QStringLiteral("Mon Jan 1 00:00:00 1601 GMT"));
        QCOMPARE(fixture.camera->Count("GetNUCFileInfo"), 0);
    }

    void sizeAndDateZeroAskTheCameraFirst() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", std::string(2048, 'n'));
        // Size and date both zero is the case in which the model fetches them itself, before it
        // reads the description.
        auto model = MakeFinished(fixture, "hot", 0, 0);
        QVERIFY(model && model->status());
        std::vector<std::string> operations;
        for (const kdw::test::SMockCall& call : fixture.camera->Calls())
            operations.push_back(call.operation);
        // The whole list is compared, so an additional or repeated SDK call fails the test just as
        // a changed order does.
        const std::vector<std::string> expected = {"GetNUCFileInfo", "QueryNUCInfo", "ClocksToMilliseconds",
                                                   "ClocksToHertz"};
        QCOMPARE(operations, expected);
        // The transfer mock dates every file 1970-01-01 00:00 UTC.
        QCOMPARE(ModelRows(*model)[1].second, QStringLiteral("2.00 KB"));
        QCOMPARE(ModelRows(*model)[2].second, QStringLiteral("Thu Jan 1 00:00:00 1970 GMT"));
    }

    void aFailingReadGivesNoRows_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("name");
        QTest::newRow("file information") << "GetNUCFileInfo"
                                          << "hot";
        QTest::newRow("description") << "QueryNUCInfo"
                                     << "hot";
        QTest::newRow("integration time") << "ClocksToMilliseconds"
                                          << "hot";
        QTest::newRow("frame rate") << "ClocksToHertz"
                                    << "hot";
        // Here the name causes the failure: "cold" is never added to the camera, which holds just
        // "hot".
        QTest::newRow("unknown name") << ""
                                      << "cold";
    }
    void aFailingReadGivesNoRows() {
        QFETCH(QString, failing);
        QFETCH(QString, name);
        Fixture fixture;
        fixture.camera->AddNuc("hot", "n");
        // The failure has to be in place before the model exists, since construction starts the
        // read.
        fixture.camera->failures.insert(failing.toStdString());
        // Zero size and date bring GetNUCFileInfo into the sequence; with other values its failure
        // case would not be reached. The name pointer comes from a temporary that ends with this
        // declaration, while the read goes on after it.
        NucInfoModel model(fixture.handle, name.toUtf8().constData(), 0, 0, nullptr);
        QVERIFY(model.refreshing());
        // Connected after construction, so the one signal expected is the change from refreshing
        // to finished.
        QSignalSpy refreshing(&model, &NucInfoModel::refreshingChanged);
        QVERIFY(QTest::qWaitFor([&] { return !model.refreshing(); }, kWait));
        QCOMPARE(refreshing.count(), 1);
        QVERIFY(!model.status());
        QCOMPARE(model.rowCount(), 0);
    }

    void saveWritesTheGoldenText() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", std::string(1048576, 'n'));
        fixture.camera->descriptions["hot"] = Description(1);
        auto model = MakeFinished(fixture, "hot", 1048576, kListedTicks);
        QVERIFY(model && model->status());
        tyx::test::CTempDir scratch("nucinfo");
        const QString path = QString::fromStdString(scratch.file("hot.txt"));
        // An older, longer file is replaced, not overwritten in place.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(8192, 'x'));
        // Closing flushes the buffered bytes, so the long file is really on disk before save()
        // opens the same path.
        old.close();
        QVERIFY(model->save(QUrl::fromLocalFile(path).toString()));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile golden(QStringLiteral(TYX_KDW_UI_DATA "/nuc_info_hot.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // Both files are opened without text translation, so line endings count as well. A change
        // to Description(), to the listed time or to a row's label or format needs the golden file
        // changed with it.
        QCOMPARE(written.readAll(), golden.readAll());

        // The parent folders do not exist, and save() must report that by returning false.
        const QString unwritable = QString::fromStdString(scratch.file("missing/folder/hot.txt"));
        QVERIFY(!model->save(QUrl::fromLocalFile(unwritable).toString()));
    }

    void anEmptyModelSavesAnEmptyFile() {
        Fixture fixture;
        // "cold" is not on the camera, so the read fails and leaves no rows. Saving such a model
        // still succeeds and writes nothing into the file.
        auto model = MakeFinished(fixture, "cold", 1, 1);
        QVERIFY(model && !model->status());
        tyx::test::CTempDir scratch("nucinfo");
        const QString path = QString::fromStdString(scratch.file("cold.txt"));
        QVERIFY(model->save(QUrl::fromLocalFile(path).toString()));
        QCOMPARE(QFile(path).size(), 0);
    }

    void destroyedWhileReadingDropsTheRead() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", "n");
        // Armed before construction so that the read cannot slip past. The nonzero size and date
        // below make QueryNUCInfo the first SDK call.
        fixture.camera->gate.Arm("QueryNUCInfo");
        auto model = std::make_unique<NucInfoModel>(fixture.handle, "hot", 1, 1, nullptr);
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        // The read is still held inside the SDK here, and the gate opens only afterwards. A
        // destructor that waited for its read would therefore hang at this line.
        model.reset();
        fixture.camera->gate.Open();
        // The released read must end while the fixture's camera still exists. Events are processed
        // after that, so a completion queued for the destroyed model would be delivered within
        // this test.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(kWait));
        QCoreApplication::processEvents();
    }
};

// Runs the tests under a QCoreApplication without a GUI, which gives qWaitFor() and
// processEvents() the event loop they rely on.
QTEST_GUILESS_MAIN(TestKdwNucInfo)
#include "test_camuikdw_nuc_info.moc"
