// The custom camera selector over the selector test plug-in (loaded from a scenario folder): the
// lists of a scan, the description each selection builds, the indices and their signals, the
// edit levels of default entries, ownership of wrappers and descriptions, and destruction during a
// scan.
#include "plugins/SelectorPluginAccess.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/CustomCameraSelectorModel.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Threads.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sys/syscall.h>
#include <thread>

using tyx::cam::SCameraInfo;
using tyx::cam::SDeviceInfo;
using tyx::cam::ui::CameraInfo;
using tyx::cam::ui::CameraModel;
using tyx::cam::ui::CustomCameraSelectorModel;

namespace {

QString Label(const DeviceInfo* device) {
    return device ? device->interfaceName() + ':' + device->deviceName() + (device->isFound() ? "" : "*")
                  : QString();
}

// "interface:device" of every entry in list order; "*" marks default entries ("Custom").
QString Listed(const ObjectListModel* list) {
    QStringList items;
    for (DeviceInfo* device : list->toList<DeviceInfo>())
        items.append(Label(device));
    return items.join(',');
}

// "interface/device" of a description's side, "" when empty.
QString Side(const SDeviceInfo& device) {
    if (device.interfaceName.empty() && device.deviceName.empty())
        return QString();
    return QString::fromStdString(device.interfaceName.str()) + '/' +
           QString::fromStdString(device.deviceName.str());
}

int IndexOf(const ObjectListModel* list, const QString& label) {
    const QList<DeviceInfo*> devices = list->toList<DeviceInfo>();
    for (int i = 0; i < devices.size(); ++i) {
        if (Label(devices[i]) == label)
            return i;
    }
    return -1;
}

int KindIndex(const CustomCameraSelectorModel& model, const QString& name) {
    const QList<CameraModel*> kinds = model.cameras()->toList<CameraModel>();
    for (int i = 0; i < kinds.size(); ++i) {
        if (kinds[i]->name() == name)
            return i;
    }
    return -1;
}

bool Scan(CustomCameraSelectorModel& model) {
    model.scan();
    return QTest::qWaitFor([&model] { return !model.scanning(); }, 20000);
}

const char* const kDevices = "alpha:Custom*,alpha:able,alpha:zulu,beta:Custom*,beta:able,beta:zulu";
const char* const kDevicesWithEmulator =
    "alpha:Custom*,alpha:able,alpha:zulu,beta:Custom*,beta:able,beta:zulu,emu:Custom*";
const char* const kCommDevices = "alpha:Custom*,alpha:able,alpha:zulu,beta:Custom*,beta:able,beta:zulu,"
                                 "line:Custom*,line:port1,wait:Custom*";
const char* const kCommDevicesWithEmulator =
    "alpha:Custom*,alpha:able,alpha:zulu,beta:Custom*,beta:able,beta:zulu,emu:Custom*,line:Custom*,"
    "line:port1,wait:Custom*";

} // namespace

class CamUiCustomSelectorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsEmptyWithEveryKind();
    void listsOfAScan_data();
    void listsOfAScan();
    void kindChecksTheDevices_data();
    void kindChecksTheDevices();
    void customKindKeepsTheDevices();
    void noDeviceEmptiesBothSides();
    void useSameDevice_data();
    void useSameDevice();
    void separateDevicesFindTheirIndices();
    void deviceSetterAppliesOnlyToItsMode_data();
    void deviceSetterAppliesOnlyToItsMode();
    void scanResetsTheIndices();
    void editLevelOfDefaultEntries_data();
    void editLevelOfDefaultEntries();
    void newCameraInfoOnEveryChange();
    void outOfRangeChangesNothing_data();
    void outOfRangeChangesNothing();
    void wrappersAndDescriptionsAreDeletedOnce();
    void destructionWaitsForTheScan();

private:
    tyx::test::CTempDir m_scratch{"camui-selector"};
    std::unique_ptr<tyx::cam::test::CSelectorPlugin> m_plugin;
};

void CamUiCustomSelectorTest::initTestCase() {
    QVERIFY(m_scratch.valid());
    // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
    QVERIFY(qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home"))));
    qunsetenv(CustomCameraSelectorModel::kEnableEmulatorsVariable);
    m_plugin = std::make_unique<tyx::cam::test::CSelectorPlugin>();
    QVERIFY(m_plugin->ready());
}

void CamUiCustomSelectorTest::init() {
    tyx::cam::interfaces()->setEnableEmulators(false);
    m_plugin->Hold(false);
}

void CamUiCustomSelectorTest::startsEmptyWithEveryKind() {
    for (const char* value : {"", "1"}) {
        qputenv(CustomCameraSelectorModel::kEnableEmulatorsVariable, value);
        CustomCameraSelectorModel model;
        QCOMPARE(model.enableEmulators(), *value != 0);
        QCOMPARE(model.cameraInfo(), nullptr);
        QVERIFY(model.useSameDevice());
        QVERIFY(!model.scanning() && !model.scanned());
        QCOMPARE(model.devices()->size() + model.commDevices()->size() + model.videoDevices()->size(), 0);
        tyx::cam::CCameras* kinds = tyx::cam::cameras();
        QStringList expected;
        for (int i = 0; i < kinds->count(); ++i)
            expected.append(QString::fromStdString(kinds->getByIndex(i)->name.str()));
        expected.append("Custom");
        QStringList names;
        for (CameraModel* kind : model.cameras()->toList<CameraModel>())
            names.append(kind->name());
        QCOMPARE(names, expected);
        QVERIFY(model.cameras()->toList<CameraModel>().last()->isCustom());
        QVERIFY(model.cameras()->owning());
    }
    qunsetenv(CustomCameraSelectorModel::kEnableEmulatorsVariable);
}

void CamUiCustomSelectorTest::listsOfAScan_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("devices");
    QTest::addColumn<QString>("commDevices");
    QTest::addColumn<QString>("videoDevices");
    QTest::newRow("emulators off") << false << false << kDevices << kCommDevices << kDevices;
    QTest::newRow("emulators on") << true << true << kDevicesWithEmulator << kCommDevicesWithEmulator
                                  << kDevicesWithEmulator;
    QTest::newRow("switched off during the scan") << true << false << kDevices << kCommDevices << kDevices;
    QTest::newRow("switched on during the scan")
        << false << true << kDevicesWithEmulator << kCommDevicesWithEmulator << kDevicesWithEmulator;
}

void CamUiCustomSelectorTest::listsOfAScan() {
    QFETCH(bool, atStart);
    QFETCH(bool, atEnd);
    QFETCH(QString, devices);
    QFETCH(QString, commDevices);
    QFETCH(QString, videoDevices);
    CustomCameraSelectorModel model;
    QSignalSpy emulatorsChanged(&model, &CustomCameraSelectorModel::enableEmulatorsChanged);
    model.setEnableEmulators(atStart);
    m_plugin->Hold(true);
    model.scan();
    QVERIFY(model.scanning());
    // The search has read the switch once it is inside the gate.
    QVERIFY(QTest::qWaitFor([this] { return m_plugin->Waiting(); }, 20000));
    model.setEnableEmulators(atEnd);
    QCOMPARE(emulatorsChanged.count(), int(atStart) + int(atStart != atEnd));
    m_plugin->Hold(false);
    QVERIFY(QTest::qWaitFor([&model] { return !model.scanning(); }, 20000));
    QVERIFY(model.scanned());
    QCOMPARE(Listed(model.devices()), devices);
    QCOMPARE(Listed(model.commDevices()), commDevices);
    QCOMPARE(Listed(model.videoDevices()), videoDevices);
    QCOMPARE(tyx::cam::interfaces()->enableEmulators(), atStart);
    for (DeviceInfo* device : model.commDevices()->toList<DeviceInfo>())
        QCOMPARE(device->editLevel(),
                 device->isFound() ? DeviceParameter::EDIT_CUSTOM : DeviceParameter::EDIT_CUSTOM_SELECT);
    QVERIFY(!model.devices()->owning() && !model.commDevices()->owning() && !model.videoDevices()->owning());
}

void CamUiCustomSelectorTest::kindChecksTheDevices_data() {
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("comm");  // the device with useSameDevice
    QTest::addColumn<QString>("video"); // unused with useSameDevice
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("commAfter");
    QTest::addColumn<QString>("videoAfter");
    QTest::newRow("separate, comm unsupported") << false << "line:port1"
                                                << "alpha:able"
                                                << "KindAlpha"
                                                << ""
                                                << "alpha/able";
    QTest::newRow("separate, video unsupported") << false << "alpha:zulu"
                                                 << "beta:able"
                                                 << "KindAlpha"
                                                 << "alpha/zulu"
                                                 << "";
    QTest::newRow("separate, both supported") << false << "line:port1"
                                              << "beta:able"
                                              << "KindWide"
                                              << "line/port1"
                                              << "beta/able";
    QTest::newRow("separate, no base type") << false << "alpha:able"
                                            << "alpha:zulu"
                                            << "KindNone"
                                            << ""
                                            << "";
    QTest::newRow("same, unsupported") << true << "beta:zulu"
                                       << ""
                                       << "KindAlpha"
                                       << ""
                                       << "";
    QTest::newRow("same, supported") << true << "beta:zulu"
                                     << ""
                                     << "KindWide"
                                     << "beta/zulu"
                                     << "beta/zulu";
    QTest::newRow("same, default entry") << true << "alpha:Custom*"
                                         << ""
                                         << "KindAlpha"
                                         << "alpha/Default"
                                         << "alpha/Default";
}

void CamUiCustomSelectorTest::kindChecksTheDevices() {
    QFETCH(bool, same);
    QFETCH(QString, comm);
    QFETCH(QString, video);
    QFETCH(QString, kind);
    QFETCH(QString, commAfter);
    QFETCH(QString, videoAfter);
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setUseSameDevice(same);
    if (same) {
        model.setSelectedDeviceIndex(IndexOf(model.devices(), comm));
        QVERIFY(model.selectedDevice());
    } else {
        model.setSelectedCommDeviceIndex(IndexOf(model.commDevices(), comm));
        model.setSelectedVideoDeviceIndex(IndexOf(model.videoDevices(), video));
        QVERIFY(model.selectedCommDevice() && model.selectedVideoDevice());
    }
    QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
    QSignalSpy commChanged(&model, &CustomCameraSelectorModel::selectedCommDeviceChanged);
    QSignalSpy videoChanged(&model, &CustomCameraSelectorModel::selectedVideoDeviceChanged);
    QSignalSpy cameraChanged(&model, &CustomCameraSelectorModel::selectedCameraChanged);
    model.setSelectedCameraIndex(KindIndex(model, kind));
    QCOMPARE(cameraChanged.count(), 1);
    QCOMPARE(model.selectedCamera()->name(), kind);
    const SCameraInfo& info = model.cameraInfo()->info();
    QCOMPARE(QString::fromStdString(info.name.str()), kind);
    QCOMPARE(QString::fromStdString(info.controller.str()), kind + "Controller");
    QCOMPARE(Side(info.comm), commAfter);
    QCOMPARE(Side(info.video), videoAfter);
    if (same) {
        QCOMPARE(deviceChanged.count(), commAfter.isEmpty() ? 1 : 0);
        QCOMPARE(model.selectedDevice() != nullptr, !commAfter.isEmpty());
        QCOMPARE(commChanged.count() + videoChanged.count(), 0);
    } else {
        QCOMPARE(commChanged.count(), commAfter.isEmpty() ? 1 : 0);
        QCOMPARE(videoChanged.count(), videoAfter.isEmpty() ? 1 : 0);
        QCOMPARE(model.selectedCommDeviceIndex() == -1, commAfter.isEmpty());
        QCOMPARE(model.selectedVideoDeviceIndex() == -1, videoAfter.isEmpty());
        QCOMPARE(deviceChanged.count(), 0);
    }
}

void CamUiCustomSelectorTest::customKindKeepsTheDevices() {
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setSelectedCameraIndex(KindIndex(model, "KindWide"));
    model.setSelectedDeviceIndex(IndexOf(model.devices(), "beta:able"));
    model.setSelectedCameraIndex(model.cameras()->size() - 1);
    QVERIFY(model.selectedCamera()->isCustom());
    const SCameraInfo& info = model.cameraInfo()->info();
    const SCameraInfo defaults;
    QCOMPARE(info.name.str(), defaults.name.str());
    QCOMPARE(info.displayName.str(), defaults.displayName.str());
    QCOMPARE(info.identity.str(), defaults.identity.str());
    QCOMPARE(QString::fromStdString(info.controller.str()), QString("Generic"));
    QCOMPARE(Side(info.comm), QString("beta/able"));
    QCOMPARE(Side(info.video), QString("beta/able"));
    QCOMPARE(Label(model.selectedDevice()), QString("beta:able"));
    QVERIFY(model.cameraInfo()->camera()->isCustom());
}

void CamUiCustomSelectorTest::noDeviceEmptiesBothSides() {
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setSelectedDeviceIndex(IndexOf(model.devices(), "alpha:zulu"));
    QCOMPARE(Side(model.cameraInfo()->info().video), QString("alpha/zulu"));
    QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
    model.setSelectedDeviceIndex(-1);
    QCOMPARE(deviceChanged.count(), 1);
    QCOMPARE(model.selectedDevice(), nullptr);
    QCOMPARE(Side(model.cameraInfo()->info().comm), QString());
    QCOMPARE(Side(model.cameraInfo()->info().video), QString());
}

void CamUiCustomSelectorTest::useSameDevice_data() {
    QTest::addColumn<QString>("comm");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("device"); // the selected entry of `devices` afterwards
    QTest::addColumn<QString>("both");   // both sides afterwards
    QTest::newRow("only the video device listed") << "line:port1"
                                                  << "beta:able"
                                                  << "beta:able"
                                                  << "beta/able";
    QTest::newRow("comm device listed") << "alpha:zulu"
                                        << "beta:able"
                                        << "alpha:zulu"
                                        << "alpha/zulu";
    QTest::newRow("comm only, no video") << "line:port1"
                                         << ""
                                         << ""
                                         << "";
}

void CamUiCustomSelectorTest::useSameDevice() {
    QFETCH(QString, comm);
    QFETCH(QString, video);
    QFETCH(QString, device);
    QFETCH(QString, both);
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setUseSameDevice(false);
    model.setSelectedCommDeviceIndex(IndexOf(model.commDevices(), comm));
    model.setSelectedVideoDeviceIndex(IndexOf(model.videoDevices(), video));
    QSignalSpy sameChanged(&model, &CustomCameraSelectorModel::useSameDeviceChanged);
    QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
    QSignalSpy infoChanged(&model, &CustomCameraSelectorModel::cameraInfoChanged);
    model.setUseSameDevice(true);
    model.setUseSameDevice(true);
    QCOMPARE(sameChanged.count(), 1);
    QCOMPARE(infoChanged.count(), 1);
    QCOMPARE(deviceChanged.count(), device.isEmpty() ? 0 : 1);
    QCOMPARE(Label(model.selectedDevice()), device);
    QCOMPARE(Side(model.cameraInfo()->info().comm), both);
    QCOMPARE(Side(model.cameraInfo()->info().video), both);
}

void CamUiCustomSelectorTest::separateDevicesFindTheirIndices() {
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setSelectedDeviceIndex(IndexOf(model.devices(), "beta:zulu"));
    QSignalSpy commChanged(&model, &CustomCameraSelectorModel::selectedCommDeviceChanged);
    QSignalSpy videoChanged(&model, &CustomCameraSelectorModel::selectedVideoDeviceChanged);
    model.setUseSameDevice(false);
    QCOMPARE(commChanged.count(), 1);
    QCOMPARE(videoChanged.count(), 1);
    QCOMPARE(Label(model.selectedCommDevice()), QString("beta:zulu"));
    QCOMPARE(Label(model.selectedVideoDevice()), QString("beta:zulu"));
    QCOMPARE(model.selectedCommDeviceIndex(), IndexOf(model.commDevices(), "beta:zulu"));
}

void CamUiCustomSelectorTest::deviceSetterAppliesOnlyToItsMode_data() {
    QTest::addColumn<bool>("same");
    QTest::addColumn<int>("setter"); // 0 device, 1 comm, 2 video
    QTest::addColumn<bool>("applies");
    QTest::newRow("device with same") << true << 0 << true;
    QTest::newRow("device without same") << false << 0 << false;
    QTest::newRow("comm with same") << true << 1 << false;
    QTest::newRow("comm without same") << false << 1 << true;
    QTest::newRow("video with same") << true << 2 << false;
    QTest::newRow("video without same") << false << 2 << true;
}

void CamUiCustomSelectorTest::deviceSetterAppliesOnlyToItsMode() {
    QFETCH(bool, same);
    QFETCH(int, setter);
    QFETCH(bool, applies);
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setUseSameDevice(same);
    QSignalSpy infoChanged(&model, &CustomCameraSelectorModel::cameraInfoChanged);
    QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
    QSignalSpy commChanged(&model, &CustomCameraSelectorModel::selectedCommDeviceChanged);
    QSignalSpy videoChanged(&model, &CustomCameraSelectorModel::selectedVideoDeviceChanged);
    QSignalSpy* const spies[] = {&deviceChanged, &commChanged, &videoChanged};
    const ObjectListModel* lists[] = {model.devices(), model.commDevices(), model.videoDevices()};
    const int index = IndexOf(lists[setter], "alpha:able");
    switch (setter) {
    case 0:
        model.setSelectedDeviceIndex(index);
        QCOMPARE(model.selectedDeviceIndex(), index);
        break;
    case 1:
        model.setSelectedCommDeviceIndex(index);
        QCOMPARE(model.selectedCommDeviceIndex(), index);
        break;
    default:
        model.setSelectedVideoDeviceIndex(index);
        QCOMPARE(model.selectedVideoDeviceIndex(), index);
        break;
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(spies[i]->count(), i == setter ? 1 : 0);
    QCOMPARE(infoChanged.count(), applies ? 1 : 0);
    if (!applies)
        return;
    const SCameraInfo& info = model.cameraInfo()->info();
    QCOMPARE(Side(info.comm), setter == 2 ? QString() : QString("alpha/able"));
    QCOMPARE(Side(info.video), setter == 1 ? QString() : QString("alpha/able"));
}

void CamUiCustomSelectorTest::scanResetsTheIndices() {
    CustomCameraSelectorModel model;
    for (int round = 0; round < 2; ++round) {
        QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
        QSignalSpy commChanged(&model, &CustomCameraSelectorModel::selectedCommDeviceChanged);
        QSignalSpy videoChanged(&model, &CustomCameraSelectorModel::selectedVideoDeviceChanged);
        QSignalSpy scanningChanged(&model, &CustomCameraSelectorModel::scanningChanged);
        QSignalSpy scannedChanged(&model, &CustomCameraSelectorModel::scannedChanged);
        QVERIFY(Scan(model));
        QCOMPARE(deviceChanged.count(), 1);
        QCOMPARE(commChanged.count(), 1);
        QCOMPARE(videoChanged.count(), 1);
        QCOMPARE(scanningChanged.count(), 2);
        QCOMPARE(scannedChanged.count(), round == 0 ? 1 : 0);
        QCOMPARE(model.selectedDeviceIndex(), -1);
        QCOMPARE(model.selectedCommDeviceIndex(), -1);
        QCOMPARE(model.selectedVideoDeviceIndex(), -1);
        if (round == 1) {
            // The kind stays; the description loses its devices.
            QCOMPARE(QString::fromStdString(model.cameraInfo()->info().name.str()), QString("KindWide"));
            QCOMPARE(Side(model.cameraInfo()->info().comm), QString());
            QCOMPARE(Side(model.cameraInfo()->info().video), QString());
        }
        model.setSelectedCameraIndex(KindIndex(model, "KindWide"));
        model.setSelectedDeviceIndex(IndexOf(model.devices(), "beta:able"));
        QCOMPARE(model.selectedDeviceIndex(), 4);
    }
    // A second scan while one runs is ignored.
    m_plugin->Hold(true);
    model.scan();
    QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
    model.scan();
    QCOMPARE(deviceChanged.count(), 0);
    m_plugin->Hold(false);
    QVERIFY(QTest::qWaitFor([&model] { return !model.scanning(); }, 20000));
}

void CamUiCustomSelectorTest::editLevelOfDefaultEntries_data() {
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("comm");
    QTest::addColumn<QString>("video");
    QTest::addColumn<int>("commLevel");
    QTest::addColumn<int>("videoLevel");
    const int custom = DeviceParameter::EDIT_CUSTOM;
    const int select = DeviceParameter::EDIT_CUSTOM_SELECT;
    QTest::newRow("same, default entry") << true << "beta:Custom*"
                                         << "" << select << select;
    QTest::newRow("same, found device") << true << "beta:able"
                                        << "" << custom << custom;
    QTest::newRow("separate, default comm") << false << "line:Custom*"
                                            << "alpha:zulu" << select << custom;
    QTest::newRow("separate, default video") << false << "line:port1"
                                             << "alpha:Custom*" << custom << select;
}

void CamUiCustomSelectorTest::editLevelOfDefaultEntries() {
    QFETCH(bool, same);
    QFETCH(QString, comm);
    QFETCH(QString, video);
    QFETCH(int, commLevel);
    QFETCH(int, videoLevel);
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setUseSameDevice(same);
    if (same) {
        model.setSelectedDeviceIndex(IndexOf(model.devices(), comm));
    } else {
        model.setSelectedCommDeviceIndex(IndexOf(model.commDevices(), comm));
        model.setSelectedVideoDeviceIndex(IndexOf(model.videoDevices(), video));
    }
    CameraInfo* info = model.cameraInfo();
    QCOMPARE(int(info->comm()->editLevel()), commLevel);
    QCOMPARE(int(info->video()->editLevel()), videoLevel);
    // The default entry's own parameters are editable at that level.
    if (commLevel == DeviceParameter::EDIT_CUSTOM_SELECT) {
        auto* address = static_cast<DeviceParameter*>(info->comm()->parameters()->at(0));
        QVERIFY(address && address->isWritable());
    }
}

void CamUiCustomSelectorTest::newCameraInfoOnEveryChange() {
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    QSignalSpy infoChanged(&model, &CustomCameraSelectorModel::cameraInfoChanged);
    const std::function<void()> changes[] = {
        [&] { model.setSelectedCameraIndex(KindIndex(model, "KindWide")); },
        [&] { model.setSelectedDeviceIndex(IndexOf(model.devices(), "alpha:able")); },
        [&] { model.setUseSameDevice(false); },
        [&] { model.setSelectedCommDeviceIndex(IndexOf(model.commDevices(), "line:port1")); },
        [&] { model.setSelectedVideoDeviceIndex(IndexOf(model.videoDevices(), "beta:zulu")); },
        [&] { model.setSelectedCameraIndex(KindIndex(model, "KindAlpha")); },
        [&] { model.scan(); },
    };
    int expected = 0;
    for (const auto& change : changes) {
        QPointer<CameraInfo> before = model.cameraInfo();
        change();
        QCOMPARE(infoChanged.count(), ++expected);
        QVERIFY(model.cameraInfo() != nullptr);
        QVERIFY(model.cameraInfo() != before.data());
        QCOMPARE(model.cameraInfo()->parent(), nullptr);
        QCOMPARE(QQmlEngine::objectOwnership(model.cameraInfo()), QQmlEngine::CppOwnership);
        // The replaced one is deleted once the event loop runs.
        if (before)
            QTRY_VERIFY(before.isNull());
    }
    QVERIFY(QTest::qWaitFor([&model] { return !model.scanning(); }, 20000));
}

void CamUiCustomSelectorTest::outOfRangeChangesNothing_data() {
    QTest::addColumn<int>("setter"); // 0 camera, 1 device, 2 comm, 3 video
    QTest::addColumn<int>("index");  // a negative index below -1 as given; else added to the size
    QTest::addColumn<bool>("fromSize");
    QTest::newRow("camera -1") << 0 << -1 << false;
    QTest::newRow("camera -7") << 0 << -7 << false;
    QTest::newRow("camera at size") << 0 << 0 << true;
    QTest::newRow("camera past size") << 0 << 5 << true;
    QTest::newRow("device -2") << 1 << -2 << false;
    QTest::newRow("device at size") << 1 << 0 << true;
    QTest::newRow("comm -2") << 2 << -2 << false;
    QTest::newRow("comm at size") << 2 << 0 << true;
    QTest::newRow("video -9") << 3 << -9 << false;
    QTest::newRow("video past size") << 3 << 3 << true;
    QTest::newRow("camera unchanged") << 0 << -100 << false;
    QTest::newRow("device unchanged") << 1 << -100 << false;
}

void CamUiCustomSelectorTest::outOfRangeChangesNothing() {
    QFETCH(int, setter);
    QFETCH(int, index);
    QFETCH(bool, fromSize);
    CustomCameraSelectorModel model;
    QVERIFY(Scan(model));
    model.setSelectedCameraIndex(0);
    model.setSelectedDeviceIndex(1);
    const int sizes[] = {model.cameras()->size(), model.devices()->size(), model.commDevices()->size(),
                         model.videoDevices()->size()};
    const int current[] = {model.selectedCameraIndex(), model.selectedDeviceIndex(),
                           model.selectedCommDeviceIndex(), model.selectedVideoDeviceIndex()};
    // -100 stands for the current index, which is no change either.
    const int value = index == -100 ? current[setter] : (fromSize ? sizes[setter] + index : index);
    CameraInfo* const info = model.cameraInfo();
    QSignalSpy infoChanged(&model, &CustomCameraSelectorModel::cameraInfoChanged);
    QSignalSpy cameraChanged(&model, &CustomCameraSelectorModel::selectedCameraChanged);
    QSignalSpy deviceChanged(&model, &CustomCameraSelectorModel::selectedDeviceChanged);
    QSignalSpy commChanged(&model, &CustomCameraSelectorModel::selectedCommDeviceChanged);
    QSignalSpy videoChanged(&model, &CustomCameraSelectorModel::selectedVideoDeviceChanged);
    switch (setter) {
    case 0:
        model.setSelectedCameraIndex(value);
        break;
    case 1:
        model.setSelectedDeviceIndex(value);
        break;
    case 2:
        model.setSelectedCommDeviceIndex(value);
        break;
    default:
        model.setSelectedVideoDeviceIndex(value);
        break;
    }
    QCOMPARE(model.cameraInfo(), info);
    QCOMPARE(infoChanged.count() + cameraChanged.count() + deviceChanged.count() + commChanged.count() +
                 videoChanged.count(),
             0);
    QCOMPARE(model.selectedCameraIndex(), current[0]);
    QCOMPARE(model.selectedDeviceIndex(), current[1]);
    QCOMPARE(model.selectedCommDeviceIndex(), current[2]);
    QCOMPARE(model.selectedVideoDeviceIndex(), current[3]);
}

void CamUiCustomSelectorTest::wrappersAndDescriptionsAreDeletedOnce() {
    auto model = std::make_unique<CustomCameraSelectorModel>();
    QVERIFY(Scan(*model));
    // A wrapper of an interface with both sides sits in all three lists.
    DeviceInfo* shared = static_cast<DeviceInfo*>(model->devices()->at(1));
    QVERIFY(model->commDevices()->contains(shared) && model->videoDevices()->contains(shared));
    QPointer<DeviceInfo> first = shared;
    QVERIFY(Scan(*model));
    QTRY_VERIFY(first.isNull());
    QCOMPARE(model->devices()->size(), 6);
    model->setSelectedDeviceIndex(2);
    QPointer<DeviceInfo> second = static_cast<DeviceInfo*>(model->devices()->at(2));
    QPointer<CameraModel> kind = static_cast<CameraModel*>(model->cameras()->at(0));
    QPointer<CameraInfo> info = model->cameraInfo();
    QVERIFY(info && second && kind);
    model.reset();
    // Gone with the model, at once: none of them waits for an event loop.
    QVERIFY(info.isNull());
    QVERIFY(second.isNull());
    QVERIFY(kind.isNull());
}

void CamUiCustomSelectorTest::destructionWaitsForTheScan() {
    auto model = std::make_unique<CustomCameraSelectorModel>();
    m_plugin->Hold(true);
    model->scan();
    QVERIFY(model->scanning());
    QVERIFY(QTest::qWaitFor([this] { return m_plugin->Waiting(); }, 20000));
    std::atomic<bool> released{false};
    // The gate opens once the destructor sleeps, waiting; one that does not wait has returned by
    // then, or the wait has run out.
    const pid_t destroyer = tyx::test::CurrentThreadId();
    std::thread opener([this, &released, destroyer] {
        tyx::test::WaitInSystemCall(destroyer, {SYS_futex});
        released = true;
        m_plugin->Hold(false);
    });
    model.reset();
    // The search only ends once the gate opened: a destructor that returned earlier did not wait.
    const bool waited = released.load();
    opener.join();
    QVERIFY(waited);
    // Nothing comes back into the destroyed model.
    QTest::qWait(50);
}

QTEST_MAIN(CamUiCustomSelectorTest)
#include "test_custom_selector.moc"
