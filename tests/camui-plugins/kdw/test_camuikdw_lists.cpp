// The plug-in's small pieces: the exported string and path helpers, the capability model over
// the controller's record, the combo-box rows, a filter-wheel slot, the window size validator, and
// the creator of camera models, called directly and through the camera UI library's factory.
#include "KdwUiFixture.h"

#include "CameraCapabilitiesModel.h"
#include "FPASizeIntValidator.h"
#include "FilterWheelItemModel.h"
#include "KdwPlugin.h"
#include "StringIntDisplaySanityModel.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/LocaleText.h"
#include "tyx/cam/ui/PluginLoader.h"
#include "tyx/cam/ui/kdw/KdwHelpers.h"
#include "tyx/test/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <filesystem>
#include <memory>

using tyx::cam::test::CKdwUiController;
using tyx::cam::test::SFixture;

namespace {

// A controller of another camera family.
struct SForeign : tyx::cam::IController {
    // The stubs return fixed answers; what counts for the tests is the type, a valid IController
    // that is not a Kdw one, so that the creator has something non-null to refuse.
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice>, tyx::cam::SCameraInfo) override { return true; }
    void Disconnect() override {}
    bool GetFrameSize(std::uint16_t&, std::uint16_t&) override { return false; }
    bool GetPixelType(tyx::SGuid&) override { return false; }
    bool GetImageSize(std::uint16_t&, std::uint16_t&) override { return false; }
    bool GetDataType(tyx::EDataType&) override { return false; }
    bool GetDataBits(std::uint8_t&) override { return false; }
    bool GetBandpass(double&, double&) override { return false; }
    tyx::CString uniqueIdentity() override { return "Foreign"; }
    bool connected() override { return false; }
};

} // namespace

// Each private slot is one test, and QtTest runs them in the order of declaration after
// initTestCase. A slot whose name ends in _data fills the table for the slot of the same name,
// which then runs once per row. Most tests build their own objects, but the plug-in folders and
// the two factories are process-wide: initTestCase must set them up before the last tests use
// them, and a creator registered in one test stays registered for those after it.
class TestKdwLists : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes QtTest skip all the tests that follow, so none of them runs
    // against plug-in folders that were not set.
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        // The factory loads the UI plug-ins of an empty folder: only the creator registered here.
        QVERIFY(m_uiPlugins.valid());
        // The folder has to be set before the first call of controllerModelFactory(), which comes
        // only in the factory test further down.
        QVERIFY(tyx::cam::ui::priv::SetPluginDirectoryForTests(m_uiPlugins.path().c_str()));
        // The camera loader loads the Kdw camera plug-in alone, whose controller "KDW" the
        // creator must recognise.
        const std::filesystem::path plugin(TYX_KDW_PLUGIN);
        // With an error_code the call reports failure through the QVERIFY below instead of
        // throwing out of the test. The link keeps the plug-in's own file name, and the folder
        // holds nothing else.
        std::error_code error;
        std::filesystem::create_symlink(plugin, m_cameraPlugins.file(plugin.filename().string()), error);
        QVERIFY(!error);
        QVERIFY(tyx::cam::priv::SetPluginDirectoryForTests(m_cameraPlugins.path().c_str()));
        // Called for its effect, as the result is dropped. It stands between setting the folder
        // and asking for "KDW", so the camera plug-in is looked up in the folder above.
        tyx::cam::interfaces();
        QVERIFY(tyx::cam::controllerFactory()->IsRegistered("KDW"));
    }

    // The rows fix which separator survives. If the first piece ends in one, that one stays and a
    // leading one of the second piece goes: "a\" and "/b" give "a\b". If only the second piece has
    // one, it is kept as it is. A "/" is added only when neither side has any, and an empty piece
    // adds no separator.
    void makePath_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("joined");
        QTest::newRow("separators on both sides") << "a/"
                                                  << "/b"
                                                  << "a/b";
        QTest::newRow("mixed separators on both sides") << "a\\"
                                                        << "/b"
                                                        << "a\\b";
        QTest::newRow("none at the joint") << "a"
                                           << "b"
                                           << "a/b";
        QTest::newRow("empty first") << ""
                                     << "b"
                                     << "b";
        QTest::newRow("empty second") << "a"
                                      << ""
                                      << "a";
        QTest::newRow("leading backslash") << "a"
                                           << "\\b"
                                           << "a\\b";
        QTest::newRow("trailing slash") << "a/"
                                        << "b"
                                        << "a/b";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
    }
    void makePath() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, joined);
        QCOMPARE(MakePath(a, b), joined);
    }
    // The list form joins from left to right by the same rules: "root/" and "/sub" become
    // "root/sub", then "file.txt" is added with a new "/". An empty list gives an empty string,
    // and an empty first piece leaves no leading separator.
    void makePathFoldsPieces() {
        QCOMPARE(MakePath({}), QString());
        QCOMPARE(MakePath({QStringLiteral("root/"), QStringLiteral("/sub"), QStringLiteral("file.txt")}),
                 QStringLiteral("root/sub/file.txt"));
        QCOMPARE(MakePath({QString(), QStringLiteral("b")}), QStringLiteral("b"));
    }

    // Both slashes count as separators, and the last one of either kind decides where the name
    // starts. A path that ends in a separator has an empty file name.
    void fileNamesAndSafeNames() {
        QCOMPARE(GetFilename(QStringLiteral("dir\\sub/file.txt")), QStringLiteral("file.txt"));
        QCOMPARE(GetFilename(QStringLiteral("dir/sub\\file.txt")), QStringLiteral("file.txt"));
        QCOMPARE(GetFilename(QStringLiteral("file.txt")), QStringLiteral("file.txt"));
        QCOMPARE(GetFilename(QStringLiteral("dir/")), QString());
        struct SName {
            const char* name;
            bool fileSystemSafe;
            bool tagSafe;
        };
        // The dot is the one character in the table on which the two checks differ: "nuc.1" passes
        // as a file name but not as a tag. The separators and the other reserved characters fail
        // both, while a space and the empty string pass both.
        const SName names[] = {{"", true, true},       {"nuc 1", true, true}, {"nuc.1", true, false},
                               {"a|b", false, false},  {"a/b", false, false}, {"a\\b", false, false},
                               {"a:b", false, false},  {"a*b", false, false}, {"a?b", false, false},
                               {"a\"b", false, false}, {"a<b", false, false}, {"a>b", false, false}};
        for (const SName& n : names) {
            const QString name = QString::fromLatin1(n.name);
            // The rows run in a plain loop, so QtTest has no row name to report; the message names
            // the string that failed.
            QVERIFY2(isFileSystemSafe(name) == n.fileSystemSafe, n.name);
            QVERIFY2(isTagSafe(name) == n.tagSafe, n.name);
        }
    }

    // The index in the list is the board type itself, so the order of the texts is part of the
    // check. Type 7 already reads "Error", and 255, far past the list, must give the same text
    // instead of reading beyond a table.
    void boardTypes() {
        const char* const texts[] = {"KDW1", "KDW2", "BRAKKA", "JZV", "Mollox", "Quelth", "Zandor", "Error"};
        for (int type = 0; type < 8; ++type)
            QCOMPARE(QString::fromLatin1(BoardTypeText(std::uint8_t(type))),
                     QString::fromLatin1(texts[type]));
        QCOMPARE(QString::fromLatin1(BoardTypeText(255)), QStringLiteral("Error"));
    }

    // The decimal sign is the German comma, but no thousands dot may appear: 1234.567 with two
    // decimals is "1234,57", not "1.234,57". The precision is the exact number of decimals, so
    // 1234567.0 with one keeps its zero, and 2.4 with none loses the comma too.
    void numbersInAGermanLocale_data() {
        QTest::addColumn<double>("number");
        // QtTest compares the type of each streamed value with its column, hence the u suffix on
        // the precisions in the rows.
        QTest::addColumn<uint>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands, two decimals") << 1234.567 << 2u << "1234,57";
        QTest::newRow("millions, one decimal") << 1234567.0 << 1u << "1234567,0";
        QTest::newRow("no decimals") << 2.4 << 0u << "2";
        QTest::newRow("negative") << -0.125 << 3u << "-0,125";
    }
    void numbersInAGermanLocale() {
        QFETCH(double, number);
        QFETCH(uint, precision);
        QFETCH(QString, text);
        QCOMPARE(tyx::cam::ui::safeConvertFloatToLocaleString(number, precision,
                                                              QLocale(QLocale::German, QLocale::Germany)),
                 text);
    }

    // The values pass through two copies: record.configure() reads the camera through the
    // controller, and model->configure() then takes them from the record. Until the second call
    // the model shows the old values, even when the record is already new.
    void capabilitiesBeforeAndAfterConfigure() {
        SFixture f;
        f.camera->ssd = true;
        f.camera->type = 3; // an internal temperature, no chassis temperature
        // Make() comes before the record is configured, which is what gives the model an empty
        // record to start from. The next test does it the other way round.
        KdwCameraModel& camera = f.Make();
        CameraCapabilitiesModel* model = camera.cameraCapabilitiesModel();
        // The record was empty when the model copied it.
        QVERIFY(!model->hasSsd());
        QVERIFY(!model->hasInternalTemperature());
        QCOMPARE(model->numFPAGainLevels(), 0);
        // Reading by name goes through the property system, the way QML sees the value, and must
        // agree with the getter.
        QCOMPARE(model->property("hasSsd").toBool(), false);
        f.controller->record.configure(f.controller);
        QSignalSpy changed(model, &CameraCapabilitiesModel::cameraCapabilitiesChanged);
        model->configure();
        QCOMPARE(changed.count(), 1);
        QVERIFY(model->hasSsd());
        QVERIFY(model->hasInternalTemperature());
        QVERIFY(!model->hasChassisTemperature());
        QCOMPARE(model->property("hasSsd").toBool(), true);
        // Nothing changed: still one signal.
        model->configure();
        // The spy counts from where it was attached, so 2 means that this call emitted once more
        // although the record was the same. configure() signals per call, not per change.
        QCOMPARE(changed.count(), 2);
        // A camera with a chassis temperature keeps the internal flag as it was.
        f.camera->type = 7;
        // The record now says chassis yes, internal no. The model takes over the first but keeps
        // its own true for the second, left from type 3, so after this point the record and the
        // model differ on purpose.
        f.controller->record.configure(f.controller);
        QVERIFY(f.controller->record.hasChassisTemperature());
        QVERIFY(!f.controller->record.hasInternalTemperature());
        model->configure();
        QVERIFY(model->hasChassisTemperature());
        QVERIFY(model->hasInternalTemperature());
    }

    // Counterpart to the end of the previous test. Here the record is filled before Make(), so the
    // model sees the chassis camera first; the internal flag it keeps is its initial false, not a
    // true from an earlier camera.
    void aFirstConfigurationWithAChassisLeavesInternalFalse() {
        SFixture f;
        f.camera->type = 7;
        f.controller->record.configure(f.controller);
        KdwCameraModel& camera = f.Make();
        QVERIFY(camera.cameraCapabilitiesModel()->hasChassisTemperature());
        QVERIFY(!camera.cameraCapabilitiesModel()->hasInternalTemperature());
    }

    // Guards the property list that views bind to: names, order, read-only access and the one
    // shared notify signal. A property that is added, removed or moved in the model needs the same
    // edit in this list.
    void everyCapabilityIsPublishedInOrder() {
        const char* const names[] = {"hasFrontPanelTemperature",
                                     "hasAirGapTemperature",
                                     "hasInternalTemperature",
                                     "hasChassisTemperature",
                                     "hasFPAGain",
                                     "numFPAGainLevels",
                                     "hasReplaceableFilters",
                                     "hasGigEPreset",
                                     "hasVideoOutputSettings",
                                     "hasLensStatesFunctionality",
                                     "hasContinuousOpticalZoom",
                                     "hasDiscontinuousOpticalZoom",
                                     "hasFocus",
                                     "hasFocusToDistance",
                                     "hasFovMovePercent",
                                     "hasFocusMovePercent",
                                     "hasWindowSettings",
                                     "hasWindowDimensionsThatCanBeArbitrary",
                                     "hasBilinearZoom",
                                     "hasFilterWheel",
                                     "hasFlag",
                                     "hasFlagCooler",
                                     "hasLensCover",
                                     "hasBadPixelCorrection",
                                     "hasUpdateRate",
                                     "hasTemporalFilter",
                                     "hasOverlayCustomization",
                                     "hasVideoAgcRoi",
                                     "hasCameraLinkMode",
                                     "hasCoaXPressLinksToUse",
                                     "hasSkimming",
                                     "hasLockin",
                                     "hasAdvancedMiscSettings",
                                     "hasSsd",
                                     "hasTeCooler"};
        const QMetaObject& meta = CameraCapabilitiesModel::staticMetaObject;
        // propertyCount() includes inherited properties such as objectName; subtracting
        // propertyOffset() leaves those the class declares itself. A wrong count ends the test
        // here, before the loop indexes the list.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), int(std::size(names)));
        for (int i = 0; i < int(std::size(names)); ++i) {
            const QMetaProperty property = meta.property(meta.propertyOffset() + i);
            QCOMPARE(QString::fromLatin1(property.name()), QString::fromLatin1(names[i]));
            QVERIFY(!property.isWritable());
            QCOMPARE(QString::fromLatin1(property.notifySignal().name()),
                     QStringLiteral("cameraCapabilitiesChanged"));
        }
    }

    // A row is a text with an integer, and the test follows both the contents and the order of the
    // signals. The three lambdas write to one list, so a signal that is missing, repeated or out
    // of order shows up as a different list.
    void comboRows() {
        StringIntDisplaySanityModel rows(nullptr);
        QStringList fired;
        connect(&rows, &StringIntDisplaySanityModel::stringsChanged, this, [&] { fired << "strings"; });
        connect(&rows, &StringIntDisplaySanityModel::valuesChanged, this, [&] { fired << "values"; });
        connect(&rows, &StringIntDisplaySanityModel::sizeChanged, this, [&] { fired << "size"; });
        const QStringList three = {"strings", "values", "size"};
        rows.append(QStringLiteral("a"), 10);
        rows.append(QStringLiteral("b"), 20);
        // Two appends give six entries: each one emits strings, values and size in that order,
        // with no merging of the two.
        QCOMPARE(fired, three + three);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.property("size").toInt(), 2);
        QCOMPARE(rows.valueAt(1), 20);
        QCOMPARE(rows.stringAt(0), QStringLiteral("a"));
        QCOMPARE(rows.findFirstIndexOfValue(20), 1);
        // -1 stands for "no such row" here and for "index out of range" in valueAt(), so a row
        // whose value is -1 could not be told from a bad index by valueAt() alone.
        QCOMPARE(rows.findFirstIndexOfValue(30), -1);
        QCOMPARE(rows.valueAt(2), -1);
        QCOMPARE(rows.valueAt(-1), -1);
        // A bad index gives an empty text; QCOMPARE treats a null and an empty QString as equal.
        QCOMPARE(rows.stringAt(2), QString());
        rows.remove(0);
        QCOMPARE(rows.strings(), QStringList{QStringLiteral("b")});
        QCOMPARE(rows.values(), QList<int>{20});
        // Drops what the appends and the remove() have recorded, so that the next comparison sees
        // removeAll() alone.
        fired.clear();
        rows.removeAll();
        QCOMPARE(rows.size(), 0);
        QCOMPARE(fired, three);
        fired.clear();
        // The model is empty by now and nothing changes, yet all three signals must come: this
        // call tells views to read everything again.
        rows.everythingChanged();
        QCOMPARE(fired, three);
    }

    // With the values 1, 5, 5 the search for 5 must stop at index 1, not at 2.
    void theFirstOfTwoEqualValues() {
        StringIntDisplaySanityModel rows(nullptr);
        rows.append(QStringLiteral("x"), 1);
        rows.append(QStringLiteral("five"), 5);
        rows.append(QStringLiteral("also five"), 5);
        QCOMPARE(rows.findFirstIndexOfValue(5), 1);
    }

    // Setting the filter ID it already has, 3, is silent; 5 and then 6 are changes and bring the
    // count to 1 and 2. The name and the slot number stay as constructed.
    void filterSlot() {
        FilterWheelItemModel slot(QStringLiteral("ND 1"), 3, 0, nullptr);
        QSignalSpy changed(&slot, &FilterWheelItemModel::filterIDChanged);
        slot.setFilterID(3);
        QCOMPARE(changed.count(), 0);
        slot.setFilterID(5);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(slot.filterID(), 5);
        // setProperty() returns true only for a declared, writable property, so this also proves
        // that the ID can be set by name.
        QVERIFY(slot.setProperty("filterID", 6));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(slot.filterName(), QStringLiteral("ND 1"));
        QCOMPARE(slot.slotID(), 0);
    }

    // The range is 16 to 640 in steps of 16. A number inside the range but off the step, such as
    // 17, is Intermediate, so the user may go on typing. A number outside it is Invalid at once,
    // as are letters and a number too large for an int. Empty text is Intermediate.
    void windowSizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::newRow("empty") << "" << int(QValidator::Intermediate);
        QTest::newRow("minimum") << "16" << int(QValidator::Acceptable);
        QTest::newRow("off the step") << "17" << int(QValidator::Intermediate);
        QTest::newRow("maximum") << "640" << int(QValidator::Acceptable);
        QTest::newRow("above") << "644" << int(QValidator::Invalid);
        QTest::newRow("below") << "12" << int(QValidator::Invalid);
        QTest::newRow("letters") << "6a4" << int(QValidator::Invalid);
        QTest::newRow("past int") << "99999999999" << int(QValidator::Invalid);
    }
    void windowSizes() {
        QFETCH(QString, text);
        QFETCH(int, state);
        FPASizeIntValidator validator;
        validator.setMinSize(16);
        validator.setMaxSize(640);
        validator.setRequiredIncrement(16);
        int pos = 0;
        QCOMPARE(int(validator.validate(text, pos)), state);
    }

    // The step is the sensor's window increment; 4 only while none is set.
    void windowSizesStepByTheIncrement_data() {
        // All rows share the range 16 to 640, so only the increment varies. The same text changes
        // its state with it: 20 is accepted with the fallback step of 4 but is Intermediate with
        // 8, since 20 is no multiple of 8.
        QTest::addColumn<int>("increment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::newRow("unset, on 4") << 0 << "20" << int(QValidator::Acceptable);
        QTest::newRow("unset, off 4") << 0 << "18" << int(QValidator::Intermediate);
        QTest::newRow("1, any size") << 1 << "17" << int(QValidator::Acceptable);
        QTest::newRow("2, off 4") << 2 << "18" << int(QValidator::Acceptable);
        QTest::newRow("8, on 4 only") << 8 << "20" << int(QValidator::Intermediate);
        QTest::newRow("8, on 8") << 8 << "24" << int(QValidator::Acceptable);
        QTest::newRow("16, on 8 only") << 16 << "40" << int(QValidator::Intermediate);
        QTest::newRow("16, on 16") << 16 << "48" << int(QValidator::Acceptable);
        // 656 is 41 times 16, so it is on the step and only the range can reject it: range comes
        // before step.
        QTest::newRow("16, out of range") << 16 << "656" << int(QValidator::Invalid);
        QTest::newRow("negative counts as unset") << -8 << "20" << int(QValidator::Acceptable);
    }
    void windowSizesStepByTheIncrement() {
        QFETCH(int, increment);
        QFETCH(QString, text);
        QFETCH(int, state);
        FPASizeIntValidator validator;
        validator.setMinSize(16);
        validator.setMaxSize(640);
        // Zero and negative values are passed on as they are; the validator itself falls back to 4
        // for them.
        validator.setRequiredIncrement(increment);
        int pos = 0;
        QCOMPARE(int(validator.validate(text, pos)), state);
    }

    void creatorRefusesWithOutputsUntouched() {
        // Both outputs start with a recognisable value other than null or empty, so even a creator
        // that only clears them before refusing would fail the comparisons below.
        QObject* model = this;
        QString qml = QStringLiteral("untouched");
        QVERIFY(!CreateModelForController(tyx::TSharedPtr<tyx::cam::IController>(), nullptr, model, qml));
        QVERIFY(!CreateModelForController(tyx::TSharedPtr<tyx::cam::IController>(new SForeign), nullptr,
                                          model, qml));
        QCOMPARE(model, static_cast<QObject*>(this));
        QCOMPARE(qml, QStringLiteral("untouched"));
    }

    // Follows ownership when the factory makes two models for one controller: each model holds its
    // own reference, and the controller must live until the last holder is gone, whichever goes
    // first.
    void aControllerOfferedTwiceThroughTheFactory() {
        tyx::cam::ui::IControllerModelFactory* factory = tyx::cam::ui::controllerModelFactory();
        QVERIFY(factory->Register(&CreateModelForController));
        // The same creator is refused the second time, so it stands in the factory once.
        QVERIFY(!factory->Register(&CreateModelForController));
        // Declared before the host and the models, so the flag outlives whatever may still write
        // to it when a check fails and the test returns early.
        std::atomic<bool> destroyed{false};
        // The test's own reference sits in a unique_ptr so that host.reset() can drop it in the
        // middle of the test.
        auto host =
            std::make_unique<tyx::TSharedPtr<tyx::cam::IController>>(new CKdwUiController(&destroyed));
        QObject parent;
        QObject* first = nullptr;
        QObject* second = nullptr;
        QString qml;
        QVERIFY(factory->Create(*host, &parent, first, qml));
        QCOMPARE(qml, QStringLiteral("kdw/kdwmain.qml"));
        QVERIFY(factory->Create(*host, &parent, second, qml));
        QVERIFY(first && second && first != second);
        QCOMPARE(first->parent(), &parent);
        QVERIFY(qobject_cast<KdwCameraModel*>(first));
        // The reads that construction starts hold a reference only while they run.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        // One reference is the host's and one belongs to each of the two models. Deleting the
        // first model leaves 2, and dropping the host leaves the second model as the only owner.
        QCOMPARE(host->use_count(), 3);
        // Deleting a child by hand also removes it from its parent, so the parent does not delete
        // it again at the end of the test.
        delete first;
        QCOMPARE(host->use_count(), 2);
        host.reset();
        QVERIFY(!destroyed);
        delete second;
        QVERIFY(destroyed);
        // A foreign controller is refused by every creator.
        QObject* none = nullptr;
        QVERIFY(!factory->Create(tyx::TSharedPtr<tyx::cam::IController>(new SForeign), &parent, none, qml));
        QCOMPARE(none, nullptr);
    }

    // Uses the controller that the real camera plug-in makes rather than the fixture's, to show
    // that the creator recognises the type across the border between the two plug-ins.
    void theCreatorTakesTheCameraPluginsController() {
        const tyx::TSharedPtr<tyx::cam::IController> controller =
            tyx::cam::controllerFactory()->Create("KDW");
        QVERIFY(controller);
        QObject* model = nullptr;
        QString qml;
        QVERIFY(CreateModelForController(controller, nullptr, model, qml));
        // The model was created without a parent, so the test owns it; this also frees it when a
        // later check returns early.
        std::unique_ptr<QObject> owned(model);
        auto* camera = qobject_cast<KdwCameraModel*>(model);
        QVERIFY(camera);
        // Not connected: no handle, no device, the record of a controller that never connected.
        QVERIFY(!camera->connected());
        QVERIFY(!camera->isEmulator());
        QCOMPARE(camera->model(), QString());
        QVERIFY(!camera->cameraCapabilitiesModel()->hasSsd());
        // Compares addresses, not contents: the model must work on the very controller it was
        // given. The converted pointer is a temporary and is gone before the references are
        // counted.
        QCOMPARE(&camera->controller()->capabilities(),
                 &tyx::TSharedPtr<tyx::cam::IKDWController>(controller)->capabilities());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        // One reference is the test's and one the model's, so the camera factory keeps none of its
        // own. Once the model is gone only the test's is left.
        QCOMPARE(controller.use_count(), 2);
        owned.reset();
        QCOMPARE(controller.use_count(), 1);
    }

private:
    // These members live as long as the test object, so the folders set in initTestCase exist for
    // every slot. They are destroyed in reverse order, the sandbox last.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-lists"};
    tyx::test::CTempDir m_cameraPlugins{"camuikdw-camera-plugins"};
    tyx::test::CTempDir m_uiPlugins{"camuikdw-no-plugins"};
};

// A QCoreApplication is enough, as no window is opened. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestKdwLists)
#include "test_camuikdw_lists.moc"
