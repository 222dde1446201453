// The QML wrappers of the camera UI library, over descriptions built here and the camera test
// plug-in of the UI test family (loaded from a scenario folder): edit levels, parameter values,
// device and interface fields, camera kinds and camera descriptions with saving and cloning.
#include "ControlMethods.h"
#include "TestUiController.h"
#include "plugins/PluginFolder.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/CameraModel.h"
#include "tyx/cam/ui/DeviceInfo.h"
#include "tyx/cam/ui/DeviceParameter.h"
#include "tyx/cam/ui/InterfaceModel.h"
#include "tyx/reduce/Filter.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"
#include "tyxui/ObjectListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>

using tyx::CString;
using tyx::CVariant;
using tyx::cam::CParameters;
using tyx::cam::SCameraInfo;
using tyx::cam::SDeviceInfo;
using tyx::cam::ui::CameraInfo;
using tyx::cam::ui::CameraModel;

Q_DECLARE_METATYPE(DeviceParameter::EEDIT_LEVEL)

namespace {

const char* const kLevelNames[] = {"Always", "Custom", "CustomSelect", "Internal", "Never"};

using tyx::cam::test::ControlMethods;

// One parameter per edit level ("Always" ... "Never"), then an enumeration and an address.
SDeviceInfo Device(const char* interfaceName = "TestUiInterface", const char* baseType = "TestUiBase") {
    SDeviceInfo device;
    device.interfaceName = interfaceName;
    device.deviceName = "Device 7";
    device.baseType = baseType;
    device.icon = "Ethernet";
    for (std::uint32_t level = 0; level < 5; ++level)
        device.params.Add(CParameters::CEntry(kLevelNames[level], kLevelNames[level], "",
                                              CParameters::EEditLevel(level),
                                              CVariant(static_cast<int>(level))));
    device.params.Add(
        CParameters::CEntry("Control", "Control method", "", CParameters::Custom, ControlMethods()));
    device.params.Add(
        CParameters::CEntry("Address", "IP address", "", CParameters::Custom, CVariant("10.0.0.1")));
    return device;
}

DeviceParameter* Parameter(DeviceInfo& device, const char* name) {
    for (DeviceParameter* parameter : device.parameters()->toList<DeviceParameter>()) {
        if (parameter->name() == QLatin1String(name))
            return parameter;
    }
    return nullptr;
}

QString FileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

// A camera kind built here, outside the registry.
class CKind : public tyx::cam::ICamera {
public:
    CKind(const char* iconName, std::initializer_list<const char*> baseTypes) {
        icon = iconName;
        name = "Kind";
        displayName = "Kind shown";
        description = "A kind.";
        for (const char* type : baseTypes)
            supportedBaseDeviceTypes.push_back(type);
    }
    bool Find(SCameraInfo&, SDeviceInfo&) override { return false; }
};

} // namespace

class CamUiModelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void writabilityFollowsTheEditLevel();
    void deviceLevelCascadesToParametersWhoseLevelDiffers();
    void allowedValuesAndValueIndex_data();
    void allowedValuesAndValueIndex();
    void valueWritesConvertAndSignal();
    void plainParameterHasNoAllowedValues();
    void parameterBeyondItsListAnswersEmpty();
    void customSelectStandsForADeviceEnteredByHand();
    void baseTypeFallsBackToTheInterfaceName();
    void interfaceIsNullUntilItsPluginRegisters();
    void parameterListPassesTheModelTester();

    void cameraKindOverAnEmptyPointerIsTheCustomKind();
    void cameraKindFields();
    void cameraOfADescriptionComesFromTheRegistry();

    void interfaceNameShownToUsers_data();
    void interfaceNameShownToUsers();
    void adBitsSetTheMask_data();
    void adBitsSetTheMask();
    void pixelTypeIndexSetsTypeDataTypeAndFilter();
    void pixelTypeIndexOutOfRangeOrCurrentIsInert_data();
    void pixelTypeIndexOutOfRangeOrCurrentIsInert();
    void controllerIndexBounds_data();
    void controllerIndexBounds();
    void controllerByNameStoresAnyName();
    void cropsAreStoredIn32BitsAndReadAs16();
    void plainSettersSignalOnlyChanges();
    void iconsOfTheResources();

    void editedCommParameterSurvivesSaveAndClone();
    void saveNeedsAFileUrl_data();
    void saveNeedsAFileUrl();

private:
    std::unique_ptr<tyx::cam::test::CPluginFolder> m_folder;
    tyx::test::CTempDir m_scratch{"tyxcamui-models"};
};

void CamUiModelsTest::initTestCase() {
    // The camera registries of this process come from a folder that holds the test family alone.
    m_folder = std::make_unique<tyx::cam::test::CPluginFolder>();
    QVERIFY(m_folder->valid());
    m_folder->Link("libtyxcamTestUiCamera.so");
    QVERIFY(tyx::cam::priv::SetPluginDirectoryForTests(m_folder->path().c_str()));
    QVERIFY(m_scratch.valid());
    // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
    QVERIFY(qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home"))));
}

void CamUiModelsTest::writabilityFollowsTheEditLevel() {
    DeviceInfo device(Device(), CParameters::Custom);
    const bool expected[] = {true, true, false, false, false};
    for (int level = 0; level < 5; ++level)
        QCOMPARE(Parameter(device, kLevelNames[level])->isWritable(), expected[level]);
    device.setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
    const bool raised[] = {true, true, true, false, false};
    for (int level = 0; level < 5; ++level)
        QCOMPARE(Parameter(device, kLevelNames[level])->isWritable(), raised[level]);
}

void CamUiModelsTest::deviceLevelCascadesToParametersWhoseLevelDiffers() {
    DeviceInfo device(Device(), CParameters::Custom);
    const QList<DeviceParameter*> parameters = device.parameters()->toList<DeviceParameter>();
    // One wrapper is already at the new level: it has nothing to signal.
    parameters.first()->setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
    QSignalSpy deviceSpy(&device, &DeviceInfo::editLevelChanged);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (DeviceParameter* parameter : parameters)
        spies.push_back(std::make_unique<QSignalSpy>(parameter, &DeviceParameter::editLevelChanged));
    device.setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
    QCOMPARE(deviceSpy.count(), 1);
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        QCOMPARE(spies[i]->count(), i == 0 ? 0 : 1);
        QCOMPARE(parameters[i]->editLevel(), DeviceParameter::EDIT_CUSTOM_SELECT);
    }
    // The same level again changes nothing.
    device.setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
    QCOMPARE(deviceSpy.count(), 1);
    QCOMPARE(spies[1]->count(), 1);
}

void CamUiModelsTest::allowedValuesAndValueIndex_data() {
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("valueIndex");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("emitted");
    QTest::newRow("another entry") << 2 << 2 << "Gencam" << 1;
    QTest::newRow("the current entry") << 0 << 0 << "ResTree" << 0;
    QTest::newRow("negative") << -1 << 0 << "ResTree" << 0;
    QTest::newRow("the count") << 3 << 0 << "ResTree" << 0;
    QTest::newRow("far out") << 1000 << 0 << "ResTree" << 0;
}

void CamUiModelsTest::allowedValuesAndValueIndex() {
    QFETCH(int, write);
    QFETCH(int, valueIndex);
    QFETCH(QString, value);
    QFETCH(int, emitted);
    DeviceInfo device(Device(), CParameters::Custom);
    DeviceParameter* control = Parameter(device, "Control");
    QVERIFY(control->hasAllowedValues());
    QCOMPARE(control->allowedValues(), QStringList({"ResTree", "Serial", "Gencam"}));
    QSignalSpy indexSpy(control, &DeviceParameter::valueIndexChanged);
    QSignalSpy valueSpy(control, &DeviceParameter::valueChanged);
    control->setValueIndex(write);
    QCOMPARE(control->valueIndex(), valueIndex);
    QCOMPARE(control->value(), value);
    QCOMPARE(indexSpy.count(), emitted);
    QCOMPARE(valueSpy.count(), emitted);
    // The description itself holds the selection.
    QCOMPARE(QString::fromUtf8(device.info().params["Control"].value().ToString().c_str()), value);
}

void CamUiModelsTest::valueWritesConvertAndSignal() {
    DeviceInfo device(Device(), CParameters::Custom);
    DeviceParameter* control = Parameter(device, "Control");
    QSignalSpy indexSpy(control, &DeviceParameter::valueIndexChanged);
    QSignalSpy valueSpy(control, &DeviceParameter::valueChanged);
    control->setValue("ResTree");
    QCOMPARE(valueSpy.count(), 0);
    control->setValue("Serial");
    QCOMPARE(valueSpy.count(), 1);
    QCOMPARE(indexSpy.count(), 0); // the text path signals the value only
    QCOMPARE(control->valueIndex(), 1);
    // An integer entry takes text as its own type.
    DeviceParameter* number = Parameter(device, "Never");
    number->setValue("42");
    QCOMPARE(device.info().params["Never"].value().getType(), CVariant::typeInt32);
    QCOMPARE(device.info().params["Never"].value().ToInt32(), 42);
}

void CamUiModelsTest::plainParameterHasNoAllowedValues() {
    DeviceInfo device(Device(), CParameters::Custom);
    DeviceParameter* address = Parameter(device, "Address");
    QVERIFY(!address->hasAllowedValues());
    QVERIFY(address->allowedValues().isEmpty());
    QCOMPARE(address->valueIndex(), -1);
    QSignalSpy spy(address, &DeviceParameter::valueChanged);
    for (int index : {-1, 0, 1})
        address->setValueIndex(index);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(address->value(), QString("10.0.0.1"));
}

void CamUiModelsTest::parameterBeyondItsListAnswersEmpty() {
    SDeviceInfo device = Device();
    DeviceParameter beyond(device.params, 99, CParameters::Never);
    QCOMPARE(beyond.name(), QString());
    QCOMPARE(beyond.value(), QString());
    QCOMPARE(beyond.valueIndex(), -1);
    beyond.setValue("something");
    beyond.setValueIndex(0);
    QCOMPARE(device.params.count(), 7u);
    QCOMPARE(beyond.value(), QString());
}

void CamUiModelsTest::customSelectStandsForADeviceEnteredByHand() {
    DeviceInfo found(Device(), CParameters::Custom);
    QCOMPARE(found.deviceName(), QString("Device 7"));
    QVERIFY(found.isFound());
    DeviceInfo byHand(Device(), CParameters::CustomSelect);
    QCOMPARE(byHand.deviceName(), QString("Custom"));
    QVERIFY(!byHand.isFound());
    std::unique_ptr<DeviceInfo> copy(byHand.clone());
    QCOMPARE(copy->editLevel(), DeviceParameter::EDIT_CUSTOM_SELECT);
    QCOMPARE(copy->parent(), nullptr);
}

void CamUiModelsTest::baseTypeFallsBackToTheInterfaceName() {
    QCOMPARE(DeviceInfo(Device("TestUiInterface", ""), CParameters::Custom).baseType(),
             QString("TestUiInterface"));
    QCOMPARE(DeviceInfo(Device("TestUiInterface", "Other"), CParameters::Custom).baseType(),
             QString("Other"));
}

void CamUiModelsTest::interfaceIsNullUntilItsPluginRegisters() {
    DeviceInfo missing(Device("NotLoaded"), CParameters::Custom);
    QCOMPARE(missing.interface(), nullptr);
    QCOMPARE(missing.interface(), nullptr); // asked again, still unknown
    DeviceInfo known(Device(), CParameters::Custom);
    InterfaceModel* iface = known.interface();
    QVERIFY(iface);
    QCOMPARE(known.interface(), iface);
    QCOMPARE(iface->parent(), &known);
    QCOMPARE(iface->name(), QString("TestUiInterface"));
    QCOMPARE(iface->displayName(), QString("Test UI interface"));
    QCOMPARE(iface->description(), QString("Finds nothing."));
    QCOMPARE(iface->baseType(), QString("TestUiBase"));
    QCOMPARE(iface->icon(), QString("qrc:///data/images/USB.png"));
    QVERIFY(iface->iconExists());
    QVERIFY(iface->comm());
    QVERIFY(!iface->video());
    QVERIFY(iface->isEmulator());
}

void CamUiModelsTest::parameterListPassesTheModelTester() {
    DeviceInfo device(Device(), CParameters::Custom);
    QAbstractItemModelTester tester(device.parameters(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(device.parameters()->rowCount(), 7);
    DeviceInfo empty(SDeviceInfo(), CParameters::Custom);
    QAbstractItemModelTester emptyTester(empty.parameters(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(empty.parameters()->rowCount(), 0);
}

void CamUiModelsTest::cameraKindOverAnEmptyPointerIsTheCustomKind() {
    CameraModel custom({}, nullptr);
    QVERIFY(custom.isCustom());
    QCOMPARE(custom.name(), QString("Custom"));
    QCOMPARE(custom.displayName(), QString("Custom"));
    QCOMPARE(custom.description(), QString("Custom camera type."));
    QCOMPARE(custom.icon(), QString("qrc:///data/images/Custom.png"));
    QVERIFY(!custom.iconExists());
    for (const char* type : {"", "GEV", "anything"})
        QVERIFY(custom.isSupportedBaseDeviceType(type));
}

void CamUiModelsTest::cameraKindFields() {
    CameraModel kind(tyx::TSharedPtr<tyx::cam::ICamera>(new CKind("NoSuchPicture", {"GEV", "Serial"})),
                     nullptr);
    QVERIFY(!kind.isCustom());
    QCOMPARE(kind.name(), QString("Kind"));
    QCOMPARE(kind.displayName(), QString("Kind shown"));
    QCOMPARE(kind.description(), QString("A kind."));
    QCOMPARE(kind.icon(), QString("qrc:///data/images/NoSuchPicture.png"));
    QVERIFY(!kind.iconExists());
    QVERIFY(kind.isSupportedBaseDeviceType("Serial"));
    QVERIFY(!kind.isSupportedBaseDeviceType("serial"));
    QVERIFY(!kind.isSupportedBaseDeviceType(""));
    CameraModel pictured(tyx::TSharedPtr<tyx::cam::ICamera>(new CKind("Emulator", {})), nullptr);
    QVERIFY(pictured.iconExists());
    for (const char* type : {"", "GEV"})
        QVERIFY(!pictured.isSupportedBaseDeviceType(type));
}

void CamUiModelsTest::cameraOfADescriptionComesFromTheRegistry() {
    SCameraInfo info;
    info.name = tyx::cam::test::kTestUiCamera;
    CameraInfo registered(info, nullptr);
    CameraModel* kind = registered.camera();
    QVERIFY(kind);
    QCOMPARE(registered.camera(), kind);
    QCOMPARE(kind->parent(), &registered);
    QVERIFY(!kind->isCustom());
    QCOMPARE(kind->displayName(), QString("Test UI camera"));
    QVERIFY(kind->isSupportedBaseDeviceType("TestUiBase"));
    info.name = "NotRegistered";
    CameraInfo unknown(info, nullptr);
    QVERIFY(unknown.camera()->isCustom());
}

void CamUiModelsTest::interfaceNameShownToUsers_data() {
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QString>("baseType");
    QTest::addColumn<QString>("shown");
    QTest::newRow("gige-vision") << "X"
                                 << "gige-vision"
                                 << "GigE";
    QTest::newRow("PureGEV") << "X"
                             << "PureGEV"
                             << "GigE";
    QTest::newRow("gev") << "X"
                         << "gev"
                         << "GigE";
    QTest::newRow("qvdgentl") << "X"
                              << "qvdgentl"
                              << "GigE";
    QTest::newRow("KDWEmu") << "X"
                            << "KDWEmu"
                            << "Emulator";
    QTest::newRow("KDWEMU") << "X"
                            << "KDWEMU"
                            << "KDWEMU";
    QTest::newRow("VURKUSB") << "X"
                             << "VURKUSB"
                             << "USB";
    QTest::newRow("usb") << "X"
                         << "usb"
                         << "usb";
    QTest::newRow("USBEmu") << "X"
                            << "USBEmu"
                            << "USB"; // the earlier rule decides
    QTest::newRow("Serial") << "X"
                            << "Serial"
                            << "Serial";
    QTest::newRow("VURKRNDIS") << "X"
                               << "VURKRNDIS"
                               << "ResTree";
    QTest::newRow("vurkrndis") << "X"
                               << "vurkrndis"
                               << "vurkrndis";
    QTest::newRow("VURKRTSP") << "X"
                              << "VURKRTSP"
                              << "RTSP";
    QTest::newRow("empty base type") << "CorvathEmu"
                                     << ""
                                     << "Emulator";
}

void CamUiModelsTest::interfaceNameShownToUsers() {
    QFETCH(QString, interfaceName);
    QFETCH(QString, baseType);
    QFETCH(QString, shown);
    SCameraInfo info;
    info.comm.interfaceName = CString(interfaceName.toStdString());
    info.comm.baseType = CString(baseType.toStdString());
    QCOMPARE(CameraInfo(info, nullptr).userFriendlyInterfaceName(), shown);
}

void CamUiModelsTest::adBitsSetTheMask_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("emitted");
    QTest::newRow("0") << 0 << 0 << 1;
    QTest::newRow("1") << 1 << 0x1 << 1;
    QTest::newRow("12") << 12 << 0x0FFF << 1;
    QTest::newRow("14, as stored") << 14 << 0x3FFF << 0;
    QTest::newRow("16") << 16 << 0xFFFF << 1;
    QTest::newRow("17") << 17 << 0xFFFF << 1;
    QTest::newRow("64") << 64 << 0xFFFF << 1;
    QTest::newRow("-1") << -1 << 0 << 1;
    QTest::newRow("most negative") << std::numeric_limits<int>::min() << 0 << 1;
}

void CamUiModelsTest::adBitsSetTheMask() {
    QFETCH(int, bits);
    QFETCH(int, mask);
    QFETCH(int, emitted);
    CameraInfo camera(SCameraInfo(), nullptr);
    QSignalSpy spy(&camera, &CameraInfo::adBitsChanged);
    camera.setAdBits(bits);
    QCOMPARE(camera.adBits(), bits);
    QCOMPARE(camera.info().adBitsMask, mask);
    QCOMPARE(spy.count(), emitted);
}

void CamUiModelsTest::pixelTypeIndexSetsTypeDataTypeAndFilter() {
    CameraInfo camera(SCameraInfo(), nullptr);
    const QStringList names = camera.pixelTypeNames();
    const int target = static_cast<int>(names.indexOf("UInt8"));
    QVERIFY(target >= 0);
    QVERIFY(target != camera.pixelTypeIndex());
    QSignalSpy spy(&camera, &CameraInfo::pixelTypeChanged);
    camera.setPixelTypeIndex(target);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(camera.pixelTypeIndex(), target);
    QCOMPARE(camera.pixelTypeName(), QString("UInt8"));
    QVERIFY(camera.info().pixelType == tyx::ParsePixelType("UInt8"));
    QCOMPARE(camera.info().dataType, tyx::PixelTypeToDataType(camera.info().pixelType));
    QCOMPARE(camera.info().filter, tyx::reduce::filterFactory().GetFilterName(camera.info().pixelType));
}

void CamUiModelsTest::pixelTypeIndexOutOfRangeOrCurrentIsInert_data() {
    QTest::addColumn<int>("index"); // -2 stands for the current index, -3 for the list's length
    QTest::newRow("current") << -2;
    QTest::newRow("negative") << -1;
    QTest::newRow("length") << -3;
}

void CamUiModelsTest::pixelTypeIndexOutOfRangeOrCurrentIsInert() {
    QFETCH(int, index);
    SCameraInfo info;
    info.pixelType = tyx::ParsePixelType("UInt16");
    info.filter = "EditedElsewhere";
    CameraInfo camera(info, nullptr);
    if (index == -2)
        index = camera.pixelTypeIndex();
    else if (index == -3)
        index = static_cast<int>(camera.pixelTypeNames().size());
    QSignalSpy spy(&camera, &CameraInfo::pixelTypeChanged);
    camera.setPixelTypeIndex(index);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(camera.info().filter, CString("EditedElsewhere"));
    QVERIFY(camera.info().pixelType == tyx::ParsePixelType("UInt16"));
}

void CamUiModelsTest::controllerIndexBounds_data() {
    QTest::addColumn<int>("index"); // -3 stands for the list's length
    QTest::addColumn<QString>("controller");
    QTest::addColumn<int>("emitted");
    QTest::newRow("negative") << -1 << "Generic" << 0;
    QTest::newRow("length") << -3 << "Generic" << 0;
    QTest::newRow("current") << 1 << "Generic" << 0;
    QTest::newRow("first") << 0 << "TestUiController" << 1;
}

void CamUiModelsTest::controllerIndexBounds() {
    QFETCH(int, index);
    QFETCH(QString, controller);
    QFETCH(int, emitted);
    CameraInfo camera(SCameraInfo(), nullptr);
    QCOMPARE(camera.controllerNames(), QStringList({"TestUiController", "Generic"}));
    QCOMPARE(camera.controllerIndex(), 1);
    if (index == -3)
        index = static_cast<int>(camera.controllerNames().size());
    QSignalSpy spy(&camera, &CameraInfo::controllerChanged);
    camera.setControllerIndex(index);
    QCOMPARE(camera.controller(), controller);
    QCOMPARE(spy.count(), emitted);
}

void CamUiModelsTest::controllerByNameStoresAnyName() {
    CameraInfo camera(SCameraInfo(), nullptr);
    QSignalSpy spy(&camera, &CameraInfo::controllerChanged);
    camera.setController("Unregistered");
    QCOMPARE(camera.controller(), QString("Unregistered"));
    QCOMPARE(camera.controllerIndex(), -1);
    camera.setController("Unregistered");
    QCOMPARE(spy.count(), 1);
}

void CamUiModelsTest::cropsAreStoredIn32BitsAndReadAs16() {
    using FGet = quint16 (CameraInfo::*)() const;
    using FSet = void (CameraInfo::*)(int);
    using FSignal = void (CameraInfo::*)();
    struct SCrop {
        std::int32_t tyx::SRect::*field;
        FGet get;
        FSet set;
        FSignal changed;
    };
    const SCrop crops[] = {
        {&tyx::SRect::left, &CameraInfo::cropLeft, &CameraInfo::setCropLeft, &CameraInfo::cropLeftChanged},
        {&tyx::SRect::top, &CameraInfo::cropTop, &CameraInfo::setCropTop, &CameraInfo::cropTopChanged},
        {&tyx::SRect::right, &CameraInfo::cropRight, &CameraInfo::setCropRight,
         &CameraInfo::cropRightChanged},
        {&tyx::SRect::bottom, &CameraInfo::cropBottom, &CameraInfo::setCropBottom,
         &CameraInfo::cropBottomChanged},
    };
    for (const SCrop& crop : crops) {
        SCameraInfo info;
        info.offset.*crop.field = 0x12345;
        CameraInfo camera(info, nullptr);
        QSignalSpy spy(&camera, crop.changed);
        QCOMPARE((camera.*crop.get)(), quint16(0x2345));
        // The stored field is compared in full: its low half alone is a change.
        (camera.*crop.set)(0x2345);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(camera.info().offset.*crop.field, 0x2345);
        (camera.*crop.set)(0x2345);
        QCOMPARE(spy.count(), 1);
    }
}

void CamUiModelsTest::plainSettersSignalOnlyChanges() {
    CameraInfo camera(SCameraInfo(), nullptr);
    QSignalSpy identity(&camera, &CameraInfo::identityChanged);
    QSignalSpy width(&camera, &CameraInfo::widthChanged);
    QSignalSpy height(&camera, &CameraInfo::heightChanged);
    QSignalSpy shift(&camera, &CameraInfo::adBitShiftChanged);
    camera.setIdentity("Unknown");
    camera.setIdentity("unknown"); // case counts
    camera.setWidth(0);
    camera.setWidth(640);
    camera.setHeight(480);
    camera.setHeight(480);
    camera.setAdBitShift(0);
    camera.setAdBitShift(2);
    QCOMPARE(identity.count(), 1);
    QCOMPARE(width.count(), 1);
    QCOMPARE(height.count(), 1);
    QCOMPARE(shift.count(), 1);
    QCOMPARE(camera.info().identity, CString("unknown"));
    QCOMPARE(camera.info().width, std::uint16_t(640));
    QCOMPARE(camera.info().height, std::uint16_t(480));
    QCOMPARE(camera.info().adBitsShift, 2);
}

void CamUiModelsTest::iconsOfTheResources() {
    for (const char* name :
         {"Ethernet", "USB", "Serial", "CameraLink", "CoaXPress", "FrameGrabber", "Emulator"}) {
        SCameraInfo info;
        info.icon = name;
        CameraInfo camera(info, nullptr);
        QVERIFY2(camera.iconExists(), name);
        QCOMPARE(camera.icon(), QString("qrc:///data/images/%1.png").arg(name));
        QCOMPARE(QImage(QString(":/data/images/%1.png").arg(name)).size(), QSize(32, 32));
    }
    CameraInfo none(SCameraInfo(), nullptr);
    QVERIFY(!none.iconExists());
    QCOMPARE(none.icon(), QString("qrc:///data/images/.png"));
    QVERIFY(!none.comm()->iconExists());
}

void CamUiModelsTest::editedCommParameterSurvivesSaveAndClone() {
    SCameraInfo info;
    info.comm = Device();
    CameraInfo camera(info, nullptr);
    Parameter(*camera.comm(), "Address")->setValue("192.168.7.9");
    QCOMPARE(camera.info().comm.params["Address"].value().ToString(), CString("192.168.7.9"));
    const std::string path = m_scratch.file("camera.xml");
    QVERIFY(camera.save(FileUrl(path)));

    SCameraInfo read;
    QVERIFY(read.Load(CString(path)));
    QCOMPARE(read.comm.params["Address"].value().ToString(), CString("192.168.7.9"));
    // An outside reader finds the value in the file.
    int status = -1;
    const std::string value = tyx::test::RunCommand(
        "xmllint --xpath 'string(//node[@name=\"Comm\"]/node[@name=\"Params\"]/node[key[@name=\"Name\" and "
        "@value=\"Address\"]]/node[@name=\"Value\"]/key[@name=\"Value\"]/@value)' " +
            tyx::test::ShellQuote(path),
        &status);
    QCOMPARE(status, 0);
    QCOMPARE(QString::fromStdString(value).trimmed(), QString("192.168.7.9"));

    std::unique_ptr<CameraInfo> copy(camera.clone());
    QCOMPARE(copy->parent(), nullptr);
    QCOMPARE(Parameter(*copy->comm(), "Address")->value(), QString("192.168.7.9"));
    // The copy is a description of its own.
    Parameter(*copy->comm(), "Address")->setValue("10.1.1.1");
    QCOMPARE(Parameter(*camera.comm(), "Address")->value(), QString("192.168.7.9"));
    QObject parent;
    QCOMPARE(camera.clone(&parent)->parent(), &parent);
}

void CamUiModelsTest::saveNeedsAFileUrl_data() {
    QTest::addColumn<QString>("where"); // "%1" stands for the scratch folder
    QTest::newRow("plain path") << "%1/plain.xml";
    QTest::newRow("other scheme") << "http://localhost/%1/web.xml";
    QTest::newRow("empty") << "";
    QTest::newRow("missing folder") << "file://%1/missing/folder.xml";
}

void CamUiModelsTest::saveNeedsAFileUrl() {
    QFETCH(QString, where);
    CameraInfo camera(SCameraInfo(), nullptr);
    const QString target = where.contains("%1") ? where.arg(QString::fromStdString(m_scratch.path())) : where;
    QVERIFY(!camera.save(target));
    QVERIFY(!std::filesystem::exists(m_scratch.file("plain.xml")));
}

QTEST_GUILESS_MAIN(CamUiModelsTest)
#include "test_models.moc"
