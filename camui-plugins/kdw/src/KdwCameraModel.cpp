// The root model of one connected Kdw camera: ownership of the plug-in's models, the controller's
// notifications, the camera-wide values, the manufacturing mode and the emulator's test values.
#include "KdwCameraModel.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/LocaleText.h"
#include "tyxui/InvokeEvent.h"

#include <QSettings>

#include <cstring>

namespace {

// The event type of the controller notifications that the model posts to itself.
constexpr int kNotificationEvent = 1000;

// Paths of the emulated device's test values.
constexpr const char kRecordStartPath[] = "/RecordStart";
constexpr const char kSsdTransferPath[] = "/SSDTransfer";
constexpr const char kPatternPath[] = "/Pattern";
constexpr const char kBlackbody1Path[] = "/BlackbodyTemp1";
constexpr const char kBlackbody2Path[] = "/BlackbodyTemp2";
constexpr const char kChamberProfilePath[] = "/ChamberProfile";

// Qt's key codes and modifier bits that integrateModifiersIntoKey folds.
constexpr uint kShiftControlAltModifiers = 0x0E000000;
constexpr uint kShiftKey = 0x01000020;
constexpr uint kControlKey = 0x01000021;
constexpr uint kAltKey = 0x01000023;

// A text the SDK wrote into buffer, up to its terminating zero (or the buffer's end), as UTF-8.
template <std::size_t N> QString BufferText(const char (&buffer)[N]) {
    // The length is bounded by the array, so a text that fills the buffer without a terminating
    // zero is still read within it.
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, N)));
}

// A name read by the SDK into a 64-byte buffer; "" when read fails.
template <class Read> QString ReadName(Read read) {
    // The return code decides, not the content: whatever a failed call left in the buffer is
    // ignored.
    char buffer[64] = {};
    return read(buffer, int(sizeof buffer)) == 0 ? BufferText(buffer) : QString();
}

bool StoredMfgTabVisible(const QString& key) {
    return QSettings().value(key, int(KdwCameraModel::SHOW_MFG_TAB)).toBool();
}

// Subscribing and unsubscribing both build their delegate here, from the same object and method,
// so that the one removed in the destructor matches the one added in the constructor.
tyx::delegate<void(tyx::CString)> NotificationDelegate(KdwCameraModel* model) {
    return tyx::delegate<void(tyx::CString)>::FromMember<KdwCameraModel,
                                                         &KdwCameraModel::OnValueChangedController>(model);
}

} // namespace

// The search starts at the parent, so an object that is itself a camera model does not find
// itself. A null object, or one outside a camera model's tree, gives null.
KdwCameraModel* FindKdwCameraModel(const QObject* object) {
    for (QObject* parent = object ? object->parent() : nullptr; parent; parent = parent->parent()) {
        if (auto* model = qobject_cast<KdwCameraModel*>(parent))
            return model;
    }
    return nullptr;
}

// The returned handle carries no reference to the controller. A caller that uses it beyond the
// current call on another thread needs the controller held as well, as KdwControllerOf returns it.
void* SdkHandleOf(const KdwCameraModel* model) {
    if (!model)
        return nullptr;
    const tyx::TSharedPtr<tyx::cam::IKDWController> controller = model->controller();
    return controller ? controller->sdk() : nullptr;
}

// Returns a counted reference, so the controller outlives the caller's use of its handle; empty
// when there is no camera model above the object.
tyx::TSharedPtr<tyx::cam::IKDWController> KdwControllerOf(const QObject* object) {
    const KdwCameraModel* model = FindKdwCameraModel(object);
    return model ? model->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
}

KdwCameraModel::KdwCameraModel(tyx::TSharedPtr<tyx::cam::IKDWController> controller, QObject* parent)
    : ControllerModel(parent), m_controller(std::move(controller)), m_syncSettings(this), m_cameraState(this),
      m_nucList(this), m_nucProcess(this), m_loadNucOptions(this), m_adjustTime(this),
      m_videoOutputSettings(this), m_setupGeneralModel(this), m_setupFilterWheelSettingsModel(this),
      m_setupCoolerSettingsModel(this), m_flagSettings(this), m_agcRoiSettings(this), m_overlaySettings(this),
      m_advancedAnalogSettingsModel(this), m_advancedSaturationSettingsModel(this),
      m_advancedLockinSettingsModel(this), m_advancedMiscSettingsModel(this), m_mfgNucSettingsModel(this),
      m_mfgVoltageSettingsModel(this), m_mfgToolsModel(this), m_mfgCoolerSettingsModel(this),
      m_mfgMolloxFilterSettingsModel(this), m_mfgMiscSettingsModel(this), m_cameraCapabilitiesModel(this),
      m_editFilterNamesModel(this), m_aboutModel(this) {
    if (m_controller) {
        // The event ignores a delegate that is already subscribed.
        m_controller->ValueChanged += NotificationDelegate(this);
        m_cameraCapabilitiesModel.configure();
        m_setupGeneralModel.refresh();
        // The NUC names can be read only from a connected camera. When the connection comes later,
        // valueChanged fills the mask instead.
        if (connected())
            updateHasNucMask();
    }
    // The tab models are children of this object, so QObject deletes them; no destructor code is
    // needed for them.
    m_statusTabModel = new StatusTabModel(this);
    m_setupTabModel = new SetupTabModel(this);
    m_correctionTabModel = new CorrectionTabModel(this);
    m_videoTabModel = new VideoTabModel(this);
    m_advancedTabModel = new AdvancedTabModel(this);
    m_ssdTabModel = new SsdTabModel(this);
    m_mfgTabModel = new MfgTabModel(this);
    // No stored value counts as shown; setManufacturingMode writes the value back.
    if (StoredMfgTabVisible(m_settingsKey))
        setManufacturingMode(true);
    // Connected last: the slot runs refreshAllVisible, which uses the tab model pointers without a
    // check, so they must exist before the signal can arrive.
    connect(&m_cameraState, &CameraStateModel::loadingChanged, this,
            &KdwCameraModel::refreshUponCameraStateNoLongerLoading);
}

KdwCameraModel::~KdwCameraModel() {
    if (m_controller)
        m_controller->ValueChanged -= NotificationDelegate(this);
    // Notifications posted but not yet delivered die with the model (QObject removes them).
}

bool KdwCameraModel::connected() const {
    return m_controller && m_controller->connected();
}

void* KdwCameraModel::handle() const {
    return m_controller ? m_controller->sdk() : nullptr;
}

// Nothing is cached: each call asks the SDK again, which is why valueChanged signals this property
// after a new connection.
QString KdwCameraModel::model() const {
    return ReadModel(handle());
}

QString KdwCameraModel::serial() const {
    return ReadSerial(handle());
}

// Static and dependent on the handle alone, so it can be used without a model.
QString KdwCameraModel::ReadModel(void* handle) {
    char buffer[128] = {};
    return kdwGetCameraModel(handle, buffer, int(sizeof buffer)) == 0 ? BufferText(buffer) : QString();
}

QString KdwCameraModel::ReadSerial(void* handle) {
    char buffer[64] = {};
    return kdwGetCameraSN(handle, buffer, int(sizeof buffer)) == 0 ? BufferText(buffer) : QString();
}

// A name takes two steps, here and in the next three methods: the camera gives a numeric code,
// then the SDK translates the code to text. A failure of either step gives an empty string.
QString KdwCameraModel::cameraTypeName() const {
    unsigned char type = 0;
    if (kdwGetCameraType(handle(), &type) != 0)
        return {};
    return ReadName([&](char* buffer, int size) { return kdwGetCameraTypeName(type, buffer, size); });
}

QString KdwCameraModel::cameraSubtypeName() const {
    unsigned char type = 0;
    unsigned char subtype = 0;
    // The subtype code has a name only together with its type, so both must be read; the second
    // call is skipped when the first fails.
    if (kdwGetCameraType(handle(), &type) != 0 || kdwGetCameraSubtype(handle(), &subtype) != 0)
        return {};
    return ReadName(
        [&](char* buffer, int size) { return kdwGetCameraSubtypeName(type, subtype, buffer, size); });
}

QString KdwCameraModel::readoutName() const {
    unsigned char readout = 0;
    if (kdwGetReadout(handle(), &readout) != 0)
        return {};
    return ReadName([&](char* buffer, int size) { return kdwGetReadoutName(readout, buffer, size); });
}

QString KdwCameraModel::detectorTypeName() const {
    unsigned char detector = 0;
    if (kdwGetDetectorType(handle(), &detector) != 0)
        return {};
    return ReadName([&](char* buffer, int size) { return kdwGetDetectorTypeName(detector, buffer, size); });
}

void KdwCameraModel::setAllowedToCloseController(bool allowed) {
    if (allowed == m_allowedToCloseController)
        return;
    m_allowedToCloseController = allowed;
    emit allowedToCloseControllerChanged();
}

void KdwCameraModel::setManufacturingMode(bool on) {
    if (on == m_manufacturingMode)
        return;
    m_manufacturingMode = on;
    // Stored before the signal, so a handler that leads to refreshAllVisible, which looks at the
    // stored value, finds the new one.
    QSettings().setValue(m_settingsKey, int(on ? SHOW_MFG_TAB : HIDE_MFG_TAB));
    emit manufacturingModeChanged();
}

// The gate of all test values below: it returns the device only when there is a controller, it has
// a device, and the interface registered under the device's interface name is an emulator. In
// every other case the result is empty, so the readers fall back to their defaults and the writers
// do nothing.
tyx::TSharedPtr<tyx::cam::IDevice> KdwCameraModel::emulatorDevice() const {
    if (!m_controller)
        return {};
    tyx::TSharedPtr<tyx::cam::IDevice> device = m_controller->device();
    if (!device)
        return {};
    const tyx::TSharedPtr<tyx::cam::IInterface> transport =
        tyx::cam::interfaces()->getByName(device->interfaceName);
    return transport && transport->isEmulator ? device : tyx::TSharedPtr<tyx::cam::IDevice>();
}

bool KdwCameraModel::isEmulator() const {
    return bool(emulatorDevice());
}

bool KdwCameraModel::readTestValue(const char* path, tyx::CVariant& value) const {
    const tyx::TSharedPtr<tyx::cam::IDevice> device = emulatorDevice();
    // False means no emulator or no such property; the getters then use false, 0 or an empty text.
    return device && device->properties.get(path, value);
}

void KdwCameraModel::writeTestValue(const char* path, const tyx::CVariant& value) {
    if (const tyx::TSharedPtr<tyx::cam::IDevice> device = emulatorDevice())
        device->properties.set(path, value);
}

bool KdwCameraModel::recordStart() const {
    tyx::CVariant value;
    return readTestValue(kRecordStartPath, value) && value.ToBool();
}

void KdwCameraModel::setRecordStart(bool on) {
    // The emulator test is needed besides the comparison: on a real camera recordStart() reads
    // false, so setting true would pass as a change and be signalled although nothing was written.
    // The setters below follow the same pattern.
    if (!isEmulator() || on == recordStart())
        return;
    writeTestValue(kRecordStartPath, tyx::CVariant(on));
    emit recordStartChanged();
}

bool KdwCameraModel::ssdTransfer() const {
    tyx::CVariant value;
    return readTestValue(kSsdTransferPath, value) && value.ToBool();
}

void KdwCameraModel::setSsdTransfer(bool on) {
    if (!isEmulator() || on == ssdTransfer())
        return;
    writeTestValue(kSsdTransferPath, tyx::CVariant(on));
    emit ssdTransferChanged();
}

int KdwCameraModel::testPattern() const {
    tyx::CVariant value;
    return readTestValue(kPatternPath, value) ? value.ToInt32() : 0;
}

void KdwCameraModel::setTestPattern(int pattern) {
    // An absent value reads as 0, so setting 0 on an emulator that has no pattern yet counts as no
    // change: nothing is stored or signalled.
    if (!isEmulator() || pattern == testPattern())
        return;
    writeTestValue(kPatternPath, tyx::CVariant(pattern));
    emit testPatternChanged();
}

float KdwCameraModel::bb1Temp() const {
    tyx::CVariant value;
    return readTestValue(kBlackbody1Path, value) ? value.ToFlt32() : 0.0f;
}

void KdwCameraModel::setBb1Temp(float celsius) {
    // Compared exactly with the value read back from the device, not with a copy in the model, so
    // a value changed there by other code is taken into account.
    if (!isEmulator() || celsius == bb1Temp())
        return;
    writeTestValue(kBlackbody1Path, tyx::CVariant(celsius));
    emit bb1TempChanged();
}

float KdwCameraModel::bb2Temp() const {
    tyx::CVariant value;
    return readTestValue(kBlackbody2Path, value) ? value.ToFlt32() : 0.0f;
}

void KdwCameraModel::setBb2Temp(float celsius) {
    if (!isEmulator() || celsius == bb2Temp())
        return;
    writeTestValue(kBlackbody2Path, tyx::CVariant(celsius));
    emit bb2TempChanged();
}

QString KdwCameraModel::chamberProfile() const {
    tyx::CVariant value;
    if (!readTestValue(kChamberProfilePath, value))
        return {};
    // The local text owns the characters that c_str points to, so it must live until the
    // conversion is done.
    const tyx::CString text = value.ToString();
    return QString::fromUtf8(text.c_str(), qsizetype(text.length()));
}

void KdwCameraModel::setChamberProfile(const QString& profile) {
    if (!isEmulator() || profile == chamberProfile())
        return;
    // Kept in a named variable so that the bytes outlive the construction of the value from them.
    const QByteArray utf8 = profile.toUtf8();
    writeTestValue(kChamberProfilePath, tyx::CVariant(tyx::CString(utf8.constData())));
    emit chamberProfileChanged();
}

// Bit n of the mask stands for preset n, and a preset counts as having a NUC when its name can be
// read and is not empty. With names in presets 0 and 2 the mask is 1 + 4 = 5. It is rebuilt from
// 0, so presets emptied since the last read lose their bit, and one signal covers all four.
void KdwCameraModel::updateHasNucMask() {
    m_hasNucMask = 0;
    for (unsigned char preset = 0; preset < 4; ++preset) {
        char name[256] = {};
        if (kdwGetNUCName(handle(), preset, name, int(sizeof name)) == 0 && name[0] != '\0')
            m_hasNucMask |= std::uint8_t(1u << preset);
    }
    emit hasNucMaskChanged();
}

void KdwCameraModel::setPresetHasNuc(std::uint8_t preset, bool hasNuc) {
    // The mask has 8 bits, so a higher preset has no place in it and changes nothing, though the
    // signal still goes out. Clearing preset 2 in a mask of 5 leaves 5 & ~4 = 1; the other bits
    // stay as they were.
    if (preset < 8) {
        const auto bit = std::uint8_t(1u << preset);
        m_hasNucMask = hasNuc ? std::uint8_t(m_hasNucMask | bit) : std::uint8_t(m_hasNucMask & ~bit);
    }
    emit hasNucMaskChanged();
}

// Runs each time the camera state stops loading. The tab models are asked first, without a test of
// visibility here; the panels after them are refreshed only while shown, which spares the camera
// reads that nobody sees.
void KdwCameraModel::refreshAllVisible() {
    m_statusTabModel->refresh();
    m_setupTabModel->refresh();
    m_correctionTabModel->refresh();
    m_videoTabModel->refresh();
    m_advancedTabModel->refresh();
    // A camera without the drive is not asked about it; the answer comes from the capabilities, so
    // they must have been configured before.
    if (m_cameraCapabilitiesModel.hasSsd())
        m_ssdTabModel->refresh();
    // The stored value decides, not the current mode.
    if (StoredMfgTabVisible(m_settingsKey))
        m_mfgTabModel->refresh();
    if (m_setupGeneralModel.visible()) {
        m_setupGeneralModel.refresh();
        // The sync settings are shown inside the general panel, whatever their own flag says.
        m_syncSettings.refresh();
    }
    // The lock-in panel and the dialog models are refreshed by their own views.
    SettingsModel* const panels[] = {&m_videoOutputSettings,
                                     &m_setupFilterWheelSettingsModel,
                                     &m_setupCoolerSettingsModel,
                                     &m_flagSettings,
                                     &m_agcRoiSettings,
                                     &m_overlaySettings,
                                     &m_advancedAnalogSettingsModel,
                                     &m_advancedSaturationSettingsModel,
                                     &m_advancedMiscSettingsModel,
                                     &m_mfgNucSettingsModel,
                                     &m_mfgVoltageSettingsModel,
                                     &m_mfgToolsModel,
                                     &m_mfgCoolerSettingsModel,
                                     &m_mfgMolloxFilterSettingsModel,
                                     &m_mfgMiscSettingsModel};
    // A new settings panel joins this refresh only when it is added to the array above.
    for (SettingsModel* panel : panels) {
        if (panel->visible())
            panel->refresh();
    }
}

// Qt reports a modifier pressed alone both as a modifier bit and as a key, so its key code is
// dropped to keep the two from mixing. Control with S gives 0x04000000 | 0x53 = 0x04000053; Shift
// alone gives 0x02000000. Modifier bits outside the mask, such as Meta or the keypad, are removed.
uint KdwCameraModel::integrateModifiersIntoKey(uint modifiers, uint keycode) const {
    const bool modifierKey = keycode == kShiftKey || keycode == kControlKey || keycode == kAltKey;
    return (modifiers & kShiftControlAltModifiers) | (modifierKey ? 0u : keycode);
}

QString KdwCameraModel::safeConvertFloatToLocaleString(double num, uint precision) const {
    return tyx::cam::ui::safeConvertFloatToLocaleString(num, precision);
}

// The notification is only posted here and handled later in the model's own thread, through
// event(), so the caller is not held up and the models are not touched from its thread. The
// closure owns the name, as the argument is gone by the time it runs.
void KdwCameraModel::OnValueChangedController(tyx::CString name) {
    PostInvokeEvent(this, kNotificationEvent, [this, name = std::move(name)] { valueChanged(name); });
}

void KdwCameraModel::valueChanged(const tyx::CString& name) {
    if (name != "Connected")
        return;
    // Asks for the state at delivery, which may differ from the one at the time of the
    // notification. On a connection, capabilities and NUC mask are brought up to date before
    // connectedChanged, so its handlers see the values of the new camera. On a loss only
    // connectedChanged goes out, and both keep their last values.
    if (connected()) {
        emit modelChanged();
        emit serialChanged();
        m_cameraCapabilitiesModel.configure();
        updateHasNucMask();
    }
    emit connectedChanged();
}

// Posted notifications are run here; events that TryInvoke does not take go on to the base class,
// which QObject needs for its own timers and queued calls.
bool KdwCameraModel::event(QEvent* event) {
    return TryInvoke(event) || ControllerModel::event(event);
}

void KdwCameraModel::refreshUponCameraStateNoLongerLoading() {
    // The signal comes at the start of loading as well as at its end; only the end refreshes.
    if (!m_cameraState.loading())
        refreshAllVisible();
}
