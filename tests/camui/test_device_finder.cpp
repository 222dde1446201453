// The device finder model over the finder test plug-in (loaded from a scenario folder): the
// "Custom" entries of the supported interfaces, the sort order, the "Control" and "BaudRate"
// presets, the setters' signals and destruction during a search.
#include "plugins/FinderPluginAccess.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/DeviceFinderModel.h"
#include "tyx/test/TempDir.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using tyx::cam::CParameters;
using tyx::cam::SDeviceInfo;

namespace {

// "interface:device" of every listed device in list order; "Custom" names the entries that stand
// for a device entered by hand.
QString Listed(const DeviceFinderModel& model) {
    // An entry whose isFound() is false gets a trailing asterisk, so "a:Custom*" was not found by
    // a search while "a:a1" was. An empty model joins to an empty string, which is what the rows
    // that expect "" compare with.
    QStringList items;
    for (DeviceInfo* device : model.devices()->toList<DeviceInfo>())
        items.append(device->interfaceName() + ':' + device->deviceName() + (device->isFound() ? "" : "*"));
    return items.join(',');
}

// qWaitFor keeps processing events while it polls, so the model can leave the scanning state
// through events delivered to this thread. The result is false if the search is still running
// after 20 seconds, hence the QVERIFY around each call.
bool Search(DeviceFinderModel& model) {
    model.scan();
    return QTest::qWaitFor([&model] { return !model.scanning(); }, 20000);
}

SDeviceInfo Device(const char* interfaceName, const char* deviceName) {
    SDeviceInfo info;
    info.interfaceName = interfaceName;
    info.deviceName = deviceName;
    return info;
}

} // namespace

// Qt Test runs initTestCase once before the tests and feeds each test the rows of its _data
// function. The plug-in and the interface registry are shared by all tests, while a test that
// needs a model builds its own, so no list or preset carries over from one row to the next.
class CamUiDeviceFinderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void entriesOfASearch_data();
    void entriesOfASearch();
    void sortOrder_data();
    void sortOrder();
    void presets_data();
    void presets();
    void settersSignalOnlyOnChange();
    void stateSignalsAndASecondScan();
    void destructionDuringASearch();

private:
    // Held by pointer so that initTestCase can delay construction until HOME has been redirected.
    std::unique_ptr<tyx::cam::test::CFinderPlugin> m_plugin;
    tyx::test::CTempDir m_scratch{"camui-devices"};
};

void CamUiDeviceFinderTest::initTestCase() {
    QVERIFY(m_scratch.valid());
    // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
    QVERIFY(qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home"))));
    // Must stay below the HOME change. If the plug-in is not ready, the failed QVERIFY makes Qt
    // Test skip the tests that depend on it.
    m_plugin = std::make_unique<tyx::cam::test::CFinderPlugin>();
    QVERIFY(m_plugin->ready());
}

void CamUiDeviceFinderTest::entriesOfASearch_data() {
    QTest::addColumn<QStringList>("supported");
    QTest::addColumn<bool>("emulators");
    QTest::addColumn<QString>("listed");
    // An empty list means no filter: devices of every interface appear, but without "Custom"
    // entries. Those come only with interfaces that are named explicitly.
    QTest::newRow("every interface") << QStringList{} << false << "B:B1,B:B9,a:a1,a:a2";
    QTest::newRow("one interface") << QStringList{"a"} << false << "a:Custom*,a:a1,a:a2";
    QTest::newRow("two interfaces") << QStringList{"a", "B"} << false
                                    << "B:Custom*,B:B1,B:B9,a:Custom*,a:a1,a:a2";
    // A named interface keeps its "Custom" entry even when the search finds no device on it.
    QTest::newRow("finds nothing") << QStringList{"TestLink"} << false << "TestLink:Custom*";
    QTest::newRow("emulator while off") << QStringList{"TestFindEmu"} << false << "";
    QTest::newRow("emulator while on") << QStringList{"TestFindEmu"} << true << "TestFindEmu:Custom*";
    QTest::newRow("letter case counts") << QStringList{"A"} << false << "";
    QTest::newRow("unknown name") << QStringList{"NoSuchInterface"} << false << "";
}

void CamUiDeviceFinderTest::entriesOfASearch() {
    QFETCH(QStringList, supported);
    QFETCH(bool, emulators);
    QFETCH(QString, listed);
    DeviceFinderModel model;
    model.setSupportedDevices(supported);
    model.setEnableEmulators(emulators);
    QVERIFY(Search(model));
    QCOMPARE(Listed(model), listed);
    // The entries have no QObject parent, so their lifetime does not hang on the object tree. The
    // edit level must agree with isFound(): EDIT_CUSTOM for a found device, EDIT_CUSTOM_SELECT for
    // a "Custom" entry.
    for (DeviceInfo* device : model.devices()->toList<DeviceInfo>()) {
        QCOMPARE(device->parent(), nullptr);
        QCOMPARE(device->editLevel(),
                 device->isFound() ? DeviceParameter::EDIT_CUSTOM : DeviceParameter::EDIT_CUSTOM_SELECT);
    }
    QCOMPARE(tyx::cam::interfaces()->enableEmulators(), emulators);
    // The model's emulator setting reaches the registry, which outlives the model. Switching it
    // off here keeps the "emulator while on" row from influencing later rows and tests.
    tyx::cam::interfaces()->setEnableEmulators(false);
}

// The rows fix three sort keys in this order: interface name, "Custom" entry before found device,
// device name. Names compare by character code, so "B" (66) comes before "a" (97).
void CamUiDeviceFinderTest::sortOrder_data() {
    QTest::addColumn<QString>("interfaceA");
    QTest::addColumn<QString>("deviceA");
    QTest::addColumn<bool>("customA");
    QTest::addColumn<QString>("interfaceB");
    QTest::addColumn<QString>("deviceB");
    QTest::addColumn<bool>("customB");
    QTest::addColumn<bool>("before");
    QTest::newRow("upper case interface first") << "B"
                                                << "z" << false << "a"
                                                << "a" << false << true;
    // Being a "Custom" entry does not lift a device above another interface: the interface name
    // decides first.
    QTest::newRow("lower case interface after") << "a"
                                                << "a" << true << "B"
                                                << "z" << false << false;
    QTest::newRow("custom first") << "a"
                                  << "z" << true << "a"
                                  << "a" << false << true;
    QTest::newRow("found after custom") << "a"
                                        << "a" << false << "a"
                                        << "z" << true << false;
    QTest::newRow("device names") << "a"
                                  << "a1" << false << "a"
                                  << "a2" << false << true;
    QTest::newRow("device names reversed") << "a"
                                           << "a2" << false << "a"
                                           << "a1" << false << false;
    // "Z" (90) sorts before "b" (98); a comparison that ignores case would reverse this pair.
    QTest::newRow("device letter case") << "a"
                                        << "Z" << false << "a"
                                        << "b" << false << true;
    // Equal entries must give false, since sorting algorithms such as std::sort require a strict
    // ordering.
    QTest::newRow("equal") << "a"
                           << "a1" << false << "a"
                           << "a1" << false << false;
    QTest::newRow("two custom entries") << "a"
                                        << "x" << true << "a"
                                        << "y" << true << true;
}

void CamUiDeviceFinderTest::sortOrder() {
    QFETCH(QString, interfaceA);
    QFETCH(QString, deviceA);
    QFETCH(bool, customA);
    QFETCH(QString, interfaceB);
    QFETCH(QString, deviceB);
    QFETCH(bool, customB);
    QFETCH(bool, before);
    // The edit level alone tells ComesBefore which entry is the "Custom" one; the device name
    // plays no part in that, as names like "x" and "z" show.
    const auto level = [](bool custom) { return custom ? CParameters::CustomSelect : CParameters::Custom; };
    DeviceInfo a(Device(interfaceA.toUtf8().constData(), deviceA.toUtf8().constData()), level(customA));
    DeviceInfo b(Device(interfaceB.toUtf8().constData(), deviceB.toUtf8().constData()), level(customB));
    QCOMPARE(DeviceFinderModel::ComesBefore(a, b), before);
}

void CamUiDeviceFinderTest::presets_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("controlValue");
    QTest::addColumn<qint64>("rateValue");
    // An empty control name and a rate of -1 stand for "no preset", so the defaults 0 and 9600
    // remain.
    QTest::newRow("interface defaults") << QString() << -1 << qint64(0) << qint64(9600);
    QTest::newRow("control method") << "Serial" << -1 << qint64(1) << qint64(9600);
    QTest::newRow("listed rate") << QString() << 115200 << qint64(0) << qint64(115200);
    QTest::newRow("both") << "Gencam" << 115200 << qint64(2) << qint64(115200);
    // A rate that is not in the enumeration, here 0 and below 57600, leaves 9600 in place instead
    // of failing the search.
    QTest::newRow("rate 0") << QString() << 0 << qint64(0) << qint64(9600);
    QTest::newRow("rate the enumeration lacks") << QString() << 57600 << qint64(0) << qint64(9600);
    QTest::newRow("unknown control method") << "Telepathy" << -1 << qint64(0) << qint64(9600);
}

void CamUiDeviceFinderTest::presets() {
    QFETCH(QString, control);
    QFETCH(int, rate);
    QFETCH(qint64, controlValue);
    QFETCH(qint64, rateValue);
    DeviceFinderModel model;
    model.setSupportedDevices({"a", "B"});
    model.setDefaultControl(control);
    model.setDefaultBaudRate(rate);
    QVERIFY(Search(model));
    const QList<DeviceInfo*> devices = model.devices()->toList<DeviceInfo>();
    // Two "Custom" entries plus a1, a2, B1 and B9, so the loop checks the presets on both kinds of
    // entry.
    QCOMPARE(devices.size(), 6);
    for (DeviceInfo* device : devices) {
        const CParameters& params = device->info().params;
        QCOMPARE(qint64(params["Control"].value().getEnumValue()), controlValue);
        QCOMPARE(qint64(params["BaudRate"].value().getEnumValue()), rateValue);
    }
    // The registry's own default descriptions keep their values.
    const SDeviceInfo& original = tyx::cam::interfaces()->getByName("a")->defaultDevice;
    // In the "both" row the listed devices read 2 and 115200 while these stay 0 and 9600: presets
    // must be applied to copies, or they would leak into later searches.
    QCOMPARE(qint64(original.params["Control"].value().getEnumValue()), qint64(0));
    QCOMPARE(qint64(original.params["BaudRate"].value().getEnumValue()), qint64(9600));
}

void CamUiDeviceFinderTest::settersSignalOnlyOnChange() {
    DeviceFinderModel model;
    QSignalSpy emulators(&model, &DeviceFinderModel::enableEmulatorsChanged);
    QSignalSpy supported(&model, &DeviceFinderModel::supportedDevicesChanged);
    QSignalSpy control(&model, &DeviceFinderModel::defaultControlChanged);
    QSignalSpy rate(&model, &DeviceFinderModel::defaultBaudRateChanged);
    // These four values equal a new model's initial state, so none of the calls may signal.
    model.setEnableEmulators(false);
    model.setSupportedDevices({});
    model.setDefaultControl(QString());
    model.setDefaultBaudRate(-1);
    // Only the first pass changes anything; the second repeats the same values and must stay
    // silent.
    for (int pass = 0; pass < 2; ++pass) {
        model.setEnableEmulators(true);
        model.setSupportedDevices({"a", "B"});
        model.setDefaultControl("Serial");
        model.setDefaultBaudRate(9600);
    }
    // The same names in another order count as a change, and so does "serial" after "Serial". That
    // brings both counts to 2, while the emulator and rate counts stay at 1.
    model.setSupportedDevices({"B", "a"});
    model.setDefaultControl("serial");
    QCOMPARE(emulators.count(), 1);
    QCOMPARE(supported.count(), 2);
    QCOMPARE(control.count(), 2);
    QCOMPARE(rate.count(), 1);
}

void CamUiDeviceFinderTest::stateSignalsAndASecondScan() {
    DeviceFinderModel model;
    QStringList order;
    QObject::connect(&model, &DeviceFinderModel::scannedChanged, [&order] { order.append("scanned"); });
    QObject::connect(&model, &DeviceFinderModel::scanningChanged, [&order] { order.append("scanning"); });
    model.scan();
    // A scan requested during a running one is ignored: a second start would add entries to the
    // recorded signal order.
    model.scan();
    QVERIFY(model.scanning());
    QVERIFY(QTest::qWaitFor([&model] { return !model.scanning(); }, 20000));
    // "scanning" fires at the start and at the end of the search, and "scanned" follows once the
    // search is over.
    QCOMPARE(order, QStringList({"scanning", "scanning", "scanned"}));
    QCOMPARE(Listed(model), QString("B:B1,B:B9,a:a1,a:a2"));
    order.clear();
    QVERIFY(Search(model));
    // The scanned state stays true after the first search, so a repeated one signals only the two
    // scanning changes.
    QCOMPARE(order, QStringList({"scanning", "scanning"}));
    QVERIFY(model.scanned());
}

// No events are processed between scan() and reset(), so anything queued for this thread is still
// undelivered when the model goes. The final wait then runs the event loop; the test passes by
// getting through it without a crash.
void CamUiDeviceFinderTest::destructionDuringASearch() {
    m_plugin->SetSlow(false);
    for (int round = 0; round < 20; ++round) {
        auto model = std::make_unique<DeviceFinderModel>();
        model->setSupportedDevices({"a", "B"});
        model->scan();
        QVERIFY(model->scanning());
        model.reset();
    }
    // Results that arrive for a destroyed model go nowhere.
    QTest::qWait(20);
}

// QTEST_MAIN supplies the application object that the event processing in qWaitFor and qWait
// needs. The .moc include below it is required because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(CamUiDeviceFinderTest)
#include "test_device_finder.moc"
