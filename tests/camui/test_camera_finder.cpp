// The camera finder model over the discovery test plug-in, the emulated test camera and the
// finder test plug-in (loaded from one scenario folder): search flags, the emulator switch of
// the environment, search life cycle and signals, the supported-camera list, descriptions loaded
// from files and texts, and destruction during a search.
#include "plugins/FinderPluginAccess.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/CameraFinderModel.h"
#include "tyx/test/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <memory>

using tyx::cam::SCameraInfo;
using tyx::cam::ui::CameraFinderModel;
using tyx::cam::ui::CameraInfo;

namespace {

constexpr const char kDiscoveryPlugin[] = "libtyxcamTestDiscovery.so";

// The identities of the listed cameras, sorted: the framework reports in no defined order.
QString Identities(const CameraFinderModel& model) {
    QStringList names;
    for (CameraInfo* camera : model.cameras()->toList<CameraInfo>())
        names.append(camera->identity());
    names.sort();
    return names.join(',');
}

bool WaitForSearch(CameraFinderModel& model) {
    return QTest::qWaitFor([&model] { return !model.scanning(); }, 20000);
}

// Records the order of the two state signals.
struct SSignalOrder {
    explicit SSignalOrder(CameraFinderModel& model) {
        QObject::connect(&model, &CameraFinderModel::scannedChanged, &context,
                         [this] { order.append("scanned"); });
        QObject::connect(&model, &CameraFinderModel::scanningChanged, &context,
                         [this] { order.append("scanning"); });
    }
    QObject context; // ends the connections with the recorder
    QStringList order;
};

} // namespace

class CamUiCameraFinderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void flagsSelectTheInterfaces_data();
    void flagsSelectTheInterfaces();
    void emulatorSwitchFromTheEnvironment_data();
    void emulatorSwitchFromTheEnvironment();
    void secondScanWhileScanningIsIgnored();
    void falseSearchLeavesTheListEmpty();
    void stateSignalsOnFirstAndLaterSearches();
    void supportedCamerasSignalOnlyOnChange_data();
    void supportedCamerasSignalOnlyOnChange();
    void commOnlySignalsOnlyOnChange();
    void loadFromASavedFile();
    void loadRefusesWhatIsNotADescriptionFile_data();
    void loadRefusesWhatIsNotADescriptionFile();
    void loadFromStringRoundTrip();
    void loadFromStringRefusesBrokenText_data();
    void loadFromStringRefusesBrokenText();
    void destructionDuringASearchCancelsIt();

private:
    std::unique_ptr<tyx::cam::test::CFinderPlugin> m_plugin;
    int (*m_calls)(const char*) = nullptr;
    void (*m_resetCalls)() = nullptr;
    tyx::test::CTempDir m_scratch{"camui-finder"};
};

void CamUiCameraFinderTest::initTestCase() {
    QVERIFY(m_scratch.valid());
    // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
    QVERIFY(qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home"))));
    qunsetenv(CameraFinderModel::kEnableEmulatorsVariable);
    m_plugin = std::make_unique<tyx::cam::test::CFinderPlugin>(
        std::initializer_list<std::string>{kDiscoveryPlugin, TYX_EMU_PLUGIN});
    QVERIFY(m_plugin->ready());
    m_calls = m_plugin->Function<int (*)(const char*)>(kDiscoveryPlugin, "tyxcamTestDiscovery_Calls");
    m_resetCalls = m_plugin->Function<void (*)()>(kDiscoveryPlugin, "tyxcamTestDiscovery_ResetCalls");
    QVERIFY(m_calls && m_resetCalls);
    tyx::cam::cameras()->setEnableCooledCameras(true);
}

void CamUiCameraFinderTest::init() {
    m_resetCalls();
    m_plugin->Reset();
    m_plugin->SetSlow(false);
}

void CamUiCameraFinderTest::flagsSelectTheInterfaces_data() {
    QTest::addColumn<bool>("commOnly");
    QTest::addColumn<bool>("emulatorsOnly");
    QTest::addColumn<bool>("enableEmulators");
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("identities");
    QTest::newRow("defaults") << true << false << false << 1u << "TestComm,TestBoth"
                              << "B1,B3,B4,C1,C2,C3";
    QTest::newRow("comm and video") << false << false << false << 4u << "TestBoth"
                                    << "B1,B3,B4";
    QTest::newRow("emulators only") << false << true << true << 12u << ""
                                    << "Emu0,Locked1";
    QTest::newRow("comm and emulators") << true << true << true << 9u << ""
                                        << "Emu0,Locked1";
}

void CamUiCameraFinderTest::flagsSelectTheInterfaces() {
    QFETCH(bool, commOnly);
    QFETCH(bool, emulatorsOnly);
    QFETCH(bool, enableEmulators);
    QFETCH(unsigned, flags);
    QFETCH(QString, searched);
    QFETCH(QString, identities);
    CameraFinderModel model;
    QCOMPARE(model.searchFlags(), 1u);
    model.setCommOnly(commOnly);
    model.setEmulatorsOnly(emulatorsOnly);
    model.setEnableEmulators(enableEmulators);
    QCOMPARE(model.searchFlags(), flags);
    model.scan();
    QVERIFY(WaitForSearch(model));
    QStringList seen;
    for (const char* name : {"TestComm", "TestVideo", "TestBoth"}) {
        if (m_calls(name) > 0)
            seen.append(name);
    }
    QCOMPARE(seen.join(','), searched);
    QCOMPARE(Identities(model), identities);
    QCOMPARE(tyx::cam::CCameraFinder::enableEmulators(), enableEmulators);
    tyx::cam::CCameraFinder::setEnableEmulators(false);
}

void CamUiCameraFinderTest::emulatorSwitchFromTheEnvironment_data() {
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("unset") << false << QByteArray() << false;
    QTest::newRow("empty") << true << QByteArray() << false;
    QTest::newRow("any text") << true << QByteArray("1") << true;
    QTest::newRow("zero is text too") << true << QByteArray("0") << true;
}

void CamUiCameraFinderTest::emulatorSwitchFromTheEnvironment() {
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(bool, enabled);
    if (set)
        qputenv(CameraFinderModel::kEnableEmulatorsVariable, value);
    else
        qunsetenv(CameraFinderModel::kEnableEmulatorsVariable);
    CameraFinderModel model;
    qunsetenv(CameraFinderModel::kEnableEmulatorsVariable);
    QCOMPARE(model.enableEmulators(), enabled);
    QVERIFY(model.commOnly());
    QVERIFY(!model.emulatorsOnly());
}

void CamUiCameraFinderTest::secondScanWhileScanningIsIgnored() {
    CameraFinderModel model;
    model.scan();
    QVERIFY(WaitForSearch(model));
    QVERIFY(model.cameras()->size() > 0);
    m_resetCalls();
    QSignalSpy scanning(&model, &CameraFinderModel::scanningChanged);
    model.scan();
    // The list is emptied at once.
    QCOMPARE(model.cameras()->size(), 0);
    model.scan();
    QCOMPARE(scanning.count(), 1);
    QVERIFY(WaitForSearch(model));
    QCOMPARE(m_calls("TestComm"), 1);
    QCOMPARE(Identities(model), QString("B1,B3,B4,C1,C2,C3"));
}

void CamUiCameraFinderTest::falseSearchLeavesTheListEmpty() {
    CameraFinderModel model;
    model.scan();
    QVERIFY(WaitForSearch(model));
    QVERIFY(model.cameras()->size() > 0);
    // A kind that finds nothing: the search answers false.
    model.setSupportedCameras({"TestAccept"});
    model.scan();
    QVERIFY(WaitForSearch(model));
    QCOMPARE(model.cameras()->size(), 0);
    QVERIFY(model.scanned());
}

void CamUiCameraFinderTest::stateSignalsOnFirstAndLaterSearches() {
    CameraFinderModel model;
    SSignalOrder order_(model);
    QVERIFY(!model.scanned());
    model.scan();
    QVERIFY(model.scanning());
    QVERIFY(WaitForSearch(model));
    QCOMPARE(order_.order, QStringList({"scanning", "scanned", "scanning"}));
    QVERIFY(model.scanned());
    order_.order.clear();
    model.scan();
    QVERIFY(WaitForSearch(model));
    QCOMPARE(order_.order, QStringList({"scanning", "scanning"}));
    QVERIFY(model.scanned());
}

void CamUiCameraFinderTest::supportedCamerasSignalOnlyOnChange_data() {
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<int>("emitted");
    QTest::newRow("equal") << QStringList{"TestSolo", "TestFamA"} << QStringList{"TestSolo", "TestFamA"} << 1;
    QTest::newRow("reordered") << QStringList{"TestSolo", "TestFamA"} << QStringList{"TestFamA", "TestSolo"}
                               << 2;
    QTest::newRow("letter case") << QStringList{"TestSolo"} << QStringList{"testsolo"} << 2;
    QTest::newRow("longer") << QStringList{"TestSolo"} << QStringList{"TestSolo", "TestSolo"} << 2;
    QTest::newRow("emptied") << QStringList{"TestSolo"} << QStringList{} << 2;
}

void CamUiCameraFinderTest::supportedCamerasSignalOnlyOnChange() {
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(int, emitted);
    CameraFinderModel model;
    QSignalSpy spy(&model, &CameraFinderModel::supportedCamerasChanged);
    model.setSupportedCameras(first);
    model.setSupportedCameras(second);
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(model.supportedCameras(), second);
}

void CamUiCameraFinderTest::commOnlySignalsOnlyOnChange() {
    CameraFinderModel model;
    QSignalSpy spy(&model, &CameraFinderModel::commOnlyChanged);
    model.setCommOnly(true);
    QCOMPARE(spy.count(), 0);
    model.setCommOnly(false);
    model.setCommOnly(false);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!model.commOnly());
}

void CamUiCameraFinderTest::loadFromASavedFile() {
    SCameraInfo info;
    info.name = "TestAccept";
    info.identity = "Saved camera";
    info.serial = "S-17";
    info.width = 320;
    info.comm.interfaceName = "TestLink";
    const QString url = QUrl::fromLocalFile(QString::fromStdString(m_scratch.file("saved.xml"))).toString();
    CameraInfo original(info, nullptr);
    QVERIFY(original.save(url));
    CameraFinderModel model;
    std::unique_ptr<CameraInfo> loaded(model.loadCameraInfo(url));
    QVERIFY(loaded);
    QCOMPARE(loaded->parent(), nullptr);
    QCOMPARE(loaded->identity(), QString("Saved camera"));
    QCOMPARE(loaded->serial(), QString("S-17"));
    QCOMPARE(loaded->width(), quint16(320));
    QCOMPARE(loaded->comm()->interfaceName(), QString("TestLink"));
}

void CamUiCameraFinderTest::loadRefusesWhatIsNotADescriptionFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asUrl");
    QTest::newRow("plain path") << "plain.xml" << QByteArray() << false;
    QTest::newRow("missing file") << "missing.xml" << QByteArray() << true;
    QTest::newRow("broken XML") << "broken.xml" << QByteArray("<Camera><Name>x</Camer") << true;
    QTest::newRow("not XML") << "binary.xml" << QByteArray("\x01\x02\xff garbage", 12) << true;
}

void CamUiCameraFinderTest::loadRefusesWhatIsNotADescriptionFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, asUrl);
    const std::string path = m_scratch.file(name.toStdString());
    if (name == "plain.xml") {
        SCameraInfo info;
        QVERIFY(info.Save(tyx::CString(path)));
    } else if (!content.isEmpty()) {
        std::ofstream(path, std::ios::binary) << content.toStdString();
    }
    CameraFinderModel model;
    const QString text =
        asUrl ? QUrl::fromLocalFile(QString::fromStdString(path)).toString() : QString::fromStdString(path);
    QCOMPARE(model.loadCameraInfo(text), nullptr);
}

void CamUiCameraFinderTest::loadFromStringRoundTrip() {
    SCameraInfo info;
    info.name = "TestRefuse";
    info.identity = "From text \xc3\xa9";
    info.height = 240;
    info.comm.interfaceName = "TestLink";
    info.comm.deviceName = "Link 3";
    const std::string path = m_scratch.file("text.xml");
    QVERIFY(info.Save(tyx::CString(path)));
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    CameraFinderModel model;
    std::unique_ptr<CameraInfo> loaded(model.loadCameraInfoFromString(xml));
    QVERIFY(loaded);
    QCOMPARE(loaded->parent(), nullptr);
    QCOMPARE(loaded->identity(), QString::fromUtf8("From text \xc3\xa9"));
    QCOMPARE(loaded->height(), quint16(240));
    QCOMPARE(loaded->comm()->info().deviceName, tyx::CString("Link 3"));
    QCOMPARE(loaded->name(), QString("TestRefuse"));
}

void CamUiCameraFinderTest::loadFromStringRefusesBrokenText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("cut off") << QString("<?xml version=\"1.0\"?><Camera><Name>TestAccept</Na");
    QTest::newRow("not XML") << QString("this is no description");
}

void CamUiCameraFinderTest::loadFromStringRefusesBrokenText() {
    QFETCH(QString, text);
    CameraFinderModel model;
    QCOMPARE(model.loadCameraInfoFromString(text), nullptr);
}

void CamUiCameraFinderTest::destructionDuringASearchCancelsIt() {
    m_plugin->SetSlow(true);
    auto model = std::make_unique<CameraFinderModel>();
    model->scan();
    QVERIFY(QTest::qWaitFor([this] { return m_plugin->Count("slow") == 1; }, 10000));
    model.reset();
    QCOMPARE(m_plugin->Count("cancelled"), 1);
    m_plugin->SetSlow(false);
}

QTEST_MAIN(CamUiCameraFinderTest)
#include "test_camera_finder.moc"
