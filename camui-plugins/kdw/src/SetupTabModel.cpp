// The Setup tab model: its state, the full read gated by the camera's capabilities, the setters,
// the camera's event queue and the lens control.
#include "SetupTabModel.h"

#include "KdwCameraModel.h"
#include "SettingWrite.h"

#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"
#include "restree/ResTree.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using tyx::cam::IKDWController;
using Completion = tyx::delegate<void()>;

// The index into this table is the row the view selects, so the order matters as much as the
// sizes: row 0 is 16 pixels and row 5 is 512. Inserting or reordering entries changes what a
// stored row means.
constexpr unsigned kAFRoiPixelSizes[] = {16, 32, 64, 128, 256, 512};
// The fallback size and the fallback row must name the same entry: row 3 of the table is 128.
// Changing one without the other would make the two conversions disagree for unknown input.
constexpr unsigned kDefaultAFRoiPixelSize = 128;
constexpr int kDefaultAFRoiSizeIndex = 3;

// The SDK's field-of-view argument of a continuous or fixed lens.
constexpr unsigned char kContinuousFov = 2;

// Events of the camera's queue.
constexpr kdwEEventType kEventLensChanged = 1;
// Leads to a full read with the capabilities as they stand, while a lens change has the
// capabilities configured again before the read.
constexpr kdwEEventType kEventSettingsChanged = 2;

// Size of the zero-filled buffer a gain name is read into; the same size is passed to the SDK and
// bounds the length scan afterwards.
constexpr std::size_t kGainNameBufferSize = 100;

// Reads both ends of a range in one call and gives them together or not at all, so a caller can't
// end up with a new minimum beside an old maximum.
tyx::nullable<std::pair<std::uint32_t, std::uint32_t>>
ReadRange(std::uint32_t (*call)(void*, unsigned int*, unsigned int*), void* handle) {
    unsigned int minimum = 0, maximum = 0;
    if (call(handle, &minimum, &maximum) == 0)
        return std::pair<std::uint32_t, std::uint32_t>(minimum, maximum);
    return {};
}

// Adds exactly one entry per level, so the position in the list is the gain level that
// setSelectedFPAGainLevel() sends. A level without a usable name gets its number: three unnamed
// levels give "0", "1", "2". Zero levels give an empty list.
QStringList GainLevelNames(void* handle, int levels) {
    bool named = false;
    const bool namedKnown = kdwGetGainLevelsAreNamed(handle, &named) == 0;
    QStringList names;
    for (int level = 0; level < levels; ++level) {
        if (namedKnown && named) {
            char buffer[kGainNameBufferSize] = {};
            if (kdwGetGainLevelName(handle, static_cast<std::uint8_t>(level), buffer, int(sizeof buffer)) ==
                0) {
                // strnlen() stops at the end of the buffer, so a name that fills it without a
                // terminator is still decoded within its bounds.
                const QString name = QString::fromUtf8(buffer, qsizetype(strnlen(buffer, sizeof buffer)));
                if (!name.isEmpty()) {
                    names.append(name);
                    // Skips the numeric fallback below; without it a named level would take two
                    // rows and shift the ones after it.
                    continue;
                }
            }
        }
        // Reached when the levels are unnamed, when the name call fails and when the name is
        // empty.
        names.append(QString::number(level));
    }
    return names;
}

// Completion of a lens task that only re-reads what the camera moved, on success.
Completion OnSuccess(std::uint32_t code, std::function<void()> effect) {
    // The result code is tested when the completion runs, not here. A failure still gives a
    // completion to run, one that does nothing, and finishedDelegateWatcher() then allows the lens
    // controls again as after a success.
    return Completion::FromLamda([code, effect = std::move(effect)] {
        if (code == 0)
            effect();
    });
}

} // namespace

SetupTabModel::SetupTabModel(QObject* parent)
    : PatternTabModel(parent), m_discontinuousMetaRead(this), m_lensStatesRead(this), m_lensTask(this),
      m_focusPositionTimer(this), m_slowFocusTimer(this), m_zoomPositionTimer(this), m_zoomSettleTimer(this),
      m_eventQueueTimer(this) {
    // Object names make the timers reachable through QObject::findChild() and readable in Qt's
    // diagnostics.
    m_focusPositionTimer.setObjectName(QStringLiteral("focusPositionTimer"));
    m_slowFocusTimer.setObjectName(QStringLiteral("slowFocusTimer"));
    m_zoomPositionTimer.setObjectName(QStringLiteral("zoomPositionTimer"));
    m_zoomSettleTimer.setObjectName(QStringLiteral("zoomSettleTimer"));
    m_eventQueueTimer.setObjectName(QStringLiteral("eventQueueTimer"));
    // Without a camera model there is nothing to connect to; the timers are still set up, and
    // their handlers cope with the missing camera or controller themselves.
    if (KdwCameraModel* camera = cameraModel())
        connect(camera, &KdwCameraModel::connectedChanged, this, &SetupTabModel::connectedChangedCameraModel);
    connect(&m_focusPositionTimer, &QTimer::timeout, this, &SetupTabModel::updateFocusPosition);
    connect(&m_slowFocusTimer, &QTimer::timeout, this, &SetupTabModel::slowPositionalIncrementer);
    connect(&m_zoomPositionTimer, &QTimer::timeout, this, &SetupTabModel::updateZoomPosition);
    connect(&m_zoomSettleTimer, &QTimer::timeout, this, &SetupTabModel::checkZooming);
    m_eventQueueTimer.setInterval(kEventQueueIntervalMs);
    connect(&m_eventQueueTimer, &QTimer::timeout, this, &SetupTabModel::timeoutEventQueueTimer);
    // This is the one timer that starts with the model. It keeps ticking while the tab is hidden,
    // and the handler drops those ticks; the focus and zoom timers start with a movement.
    m_eventQueueTimer.start();
}

SetupTabModel::~SetupTabModel() = default;

// Copies the flags into a plain value, so that a read can carry them along and needn't touch the
// capability model while it runs. Without a camera model the default-built value is returned.
SetupTabModel::SCapabilities SetupTabModel::capabilities() const {
    SCapabilities caps;
    KdwCameraModel* camera = cameraModel();
    if (!camera)
        return caps;
    const CameraCapabilitiesModel& model = *camera->cameraCapabilitiesModel();
    caps.hasFPAGain = model.hasFPAGain();
    caps.numFPAGainLevels = model.numFPAGainLevels();
    caps.hasDiscontinuousOpticalZoom = model.hasDiscontinuousOpticalZoom();
    caps.hasContinuousOpticalZoom = model.hasContinuousOpticalZoom();
    caps.hasLensCover = model.hasLensCover();
    caps.hasFocus = model.hasFocus();
    caps.hasFocusToDistance = model.hasFocusToDistance();
    caps.hasLensStatesFunctionality = model.hasLensStatesFunctionality();
    return caps;
}

// Gives a counted reference, which keeps the controller alive for as long as the caller holds it.
// It can be empty, so callers test it before use.
tyx::TSharedPtr<IKDWController> SetupTabModel::controller() const {
    const KdwCameraModel* camera = cameraModel();
    return camera ? camera->controller() : tyx::TSharedPtr<IKDWController>();
}

// --- The full read ---------------------------------------------------------------------------

SetupTabModel::SetupSettingsResult SetupTabModel::Read(void* handle, const SCapabilities& caps) {
    // Each group is asked for only if the camera has the feature. A failed call leaves its
    // optional empty, and finishedWatcher() then keeps the value the model already had. The
    // function works on its arguments alone and reports everything through the result.
    SetupSettingsResult r;
    if (caps.hasFPAGain) {
        // Tells "the camera has gain levels" apart from "no names came back": finishedWatcher()
        // leaves the gain list alone unless this is set.
        r.gainRead = true;
        r.gainLevelNames = GainLevelNames(handle, caps.numFPAGainLevels);
        r.gainLevel = ReadValue<std::uint8_t>([&](unsigned char* v) { return kdwGetGainLevel(handle, v); });
    }
    if (caps.hasDiscontinuousOpticalZoom) {
        r.fieldOfView = ReadValue<std::uint8_t>([&](unsigned char* v) { return kdwGetFOV(handle, v); });
        // Focus positions are stored per field of view, so the metadata load can be asked for only
        // once the field of view is known. A failed read requests none.
        if (r.fieldOfView.has_value())
            r.loadDiscontinuousMetaFor = r.fieldOfView.value();
    }
    if (caps.hasContinuousOpticalZoom) {
        r.zoomPosition = ReadValue<std::uint32_t>([&](unsigned int* v) { return kdwGetFOVPos(handle, v); });
        r.zoomRange = ReadRange(&kdwGetFOVRange, handle);
        r.loadContinuousMeta = true;
    }
    if (caps.hasLensCover)
        r.lensCoverState =
            ReadValue<std::uint8_t>([&](unsigned char* v) { return kdwGetLensCoverState(handle, v); });
    if (caps.hasFocus) {
        r.afRoiSize =
            ReadValue<std::uint16_t>([&](unsigned short* v) { return kdwGetAutoFocusROISize(handle, v); });
        r.afRoiPosition =
            ReadValue<std::uint8_t>([&](unsigned char* v) { return kdwGetAutoFocusROIPosition(handle, v); });
        r.showFocusRoiWhileFocusing =
            ReadValue<bool>([&](bool* v) { return kdwGetAutoFocusROIShowWhenFocusing(handle, v); });
        r.showFocusRoiOnVideo =
            ReadValue<bool>([&](bool* v) { return kdwGetVideoOverlayShowFocusROI(handle, v); });
        // A camera that focuses but has no optical zoom is handled like one with a continuous
        // lens. Neither zoom branch above would have asked for its near, far and current focus
        // positions, so the load is requested here.
        if (!caps.hasDiscontinuousOpticalZoom && !caps.hasContinuousOpticalZoom)
            r.loadContinuousMeta = true;
        r.focusManualMode = ReadValue<bool>([&](bool* v) { return kdwGetFocusManualMode(handle, v); });
    }
    if (caps.hasFocusToDistance) {
        r.distanceMinimum = ReadValue<float>([&](float* v) { return kdwGetFocusToDistanceMin(handle, v); });
        r.distanceMaximum = ReadValue<float>([&](float* v) { return kdwGetFocusToDistanceMax(handle, v); });
    }
    r.hsmAvailable = ReadValue<bool>([&](bool* v) { return kdwGetHSMAvailable(handle, v); });
    r.hsmEnabled = ReadValue<bool>([&](bool* v) { return kdwGetHSMEnabled(handle, v); });
    r.hflip = ReadValue<bool>([&](bool* v) { return kdwGetRevertEnabled(handle, v); });
    r.vflip = ReadValue<bool>([&](bool* v) { return kdwGetInvertEnabled(handle, v); });
    r.syncSource =
        ReadValue<std::uint8_t>([&](unsigned char* v) { return kdwGetFrameSyncSource(handle, v); });
    // Both the call and its answer must be positive: a failed call counts as "not available", and
    // the enabled state is then not asked for.
    bool available = false;
    r.athermalizationAvailable =
        kdwGetLensAthermalizationEnabledAvailable(handle, &available) == 0 && available;
    if (r.athermalizationAvailable)
        r.athermalizationEnabled =
            ReadValue<bool>([&](bool* v) { return kdwGetLensAthermalizationEnabled(handle, v); });
    return r;
}

// The capabilities are sampled here and captured by value, so the read is gated by one consistent
// set even if the capability model is configured again before it ends.
void SetupTabModel::refresh() {
    const SCapabilities caps = capabilities();
    startFullRead(
        m_settingsRead, [caps](void* handle) { return Read(handle, caps); },
        [this](const SetupSettingsResult& result) {
            // The metadata loads the read asks for start first, as if asked for while it ran.
            if (result.loadDiscontinuousMetaFor.has_value())
                loadPositionMetaForDiscontinuousFov(result.loadDiscontinuousMetaFor.value(), true);
            if (result.loadContinuousMeta)
                loadPositionMetaForContinuousFov();
            // Applied after the loads above were started. Their results arrive through their own
            // completions, so the values set here don't depend on them.
            finishedWatcher(result);
        });
}

// Copies what was read into the members. The values of the first part signal on every successful
// read, changed or not; those that go through the store helper signal only on a real change. An
// empty optional leaves its member untouched.
void SetupTabModel::finishedWatcher(const SetupSettingsResult& r) {
    if (r.gainRead) {
        m_fpaGainLevels.clear();
        if (!r.gainLevelNames.isEmpty()) {
            m_fpaGainLevels = r.gainLevelNames;
            emit fpaGainLevelsChanged();
            // With the names known but the level unread, level 0 is selected.
            m_selectedFPAGainLevel = r.gainLevel.value_or(0);
            emit selectedFPAGainLevelChanged();
        }
    }
    // The range is applied before the position, so whoever reacts to the position signal already
    // finds the new limits in the model.
    if (r.zoomRange.has_value()) {
        m_fullRangeZoomMinimum = r.zoomRange.value().first;
        m_fullRangeZoomMaximum = r.zoomRange.value().second;
        emit fullRangeZoomValuesChanged();
    }
    if (r.zoomPosition.has_value()) {
        m_selectedZoomPosition = r.zoomPosition.value();
        emit selectedZoomPositionChanged();
    }
    if (r.lensCoverState.has_value()) {
        m_selectedLensCoverStateIndex = r.lensCoverState.value();
        emit selectedLensCoverStateIndexChanged();
    }
    if (r.afRoiSize.has_value()) {
        // A size outside the table selects row 3, as if the camera had reported 128 pixels.
        m_selectedAFRoiSizeIndex = convertPixelSizeToAFRoiSizeIndex(r.afRoiSize.value());
        emit selectedAFRoiSizeIndexChanged();
    }
    if (r.afRoiPosition.has_value()) {
        m_selectedAFRoiPositionIndex = r.afRoiPosition.value();
        emit selectedAFRoiPositionIndexChanged();
    }
    // The row is derived from the pair of flags, so one flag alone can't decide it; if either read
    // failed, the present row stays.
    if (r.showFocusRoiOnVideo.has_value() && r.showFocusRoiWhileFocusing.has_value()) {
        m_selectedAFRoiShowWhenIndex = convertAFRoiShowWhenBoolsToIndex(r.showFocusRoiOnVideo.value(),
                                                                        r.showFocusRoiWhileFocusing.value());
        emit selectedAFRoiShowWhenIndexChanged();
    }
    if (r.distanceMinimum.has_value()) {
        m_distanceMinimum = r.distanceMinimum.value();
        emit distanceRangeValuesChanged();
        // The editor starts at the minimum, cut (not rounded) to millimetres so it stays in range.
        m_distanceToFocus = std::floor(r.distanceMinimum.value() * 1000.0f) / 1000.0f;
        emit distanceToFocusChanged();
    }
    if (r.distanceMaximum.has_value()) {
        m_distanceMaximum = r.distanceMaximum.value();
        emit distanceRangeValuesChanged();
    }
    // Stores a value that was read and differs from the member, then signals. The signal comes in
    // as a callable, because a generic lambda has no way to name the signal that belongs to each
    // member.
    const auto store = [](auto& member, const auto& value, auto signal) {
        if (value.has_value() && value.value() != member) {
            member = value.value();
            signal();
        }
    };
    store(m_hsmAvailable, r.hsmAvailable, [this] { emit hsmAvailableChanged(); });
    store(m_hsmEnabled, r.hsmEnabled, [this] { emit hsmEnabledChanged(); });
    store(m_hflipImage, r.hflip, [this] { emit hflipImageChanged(); });
    store(m_vflipImage, r.vflip, [this] { emit vflipImageChanged(); });
    // Written out instead of using the helper, because the camera's value is a byte and the member
    // an int; the cast makes the comparison one between ints.
    if (r.syncSource.has_value() && int(r.syncSource.value()) != m_syncSource) {
        m_syncSource = r.syncSource.value();
        emit syncSourceChanged();
    }
    // Goes through the setter because the manual mode also affects lensBasedControlsEnabled(),
    // whose signal the setter takes care of. The setter sends nothing to the camera, so the value
    // just read isn't written back.
    if (r.focusManualMode.has_value())
        setFocusManualMode(r.focusManualMode.value());
    // A plain bool rather than an optional: a failed query has already become false in Read(), so
    // it is applied as "not available".
    if (r.athermalizationAvailable != m_athermalizationEnabledAvailable) {
        m_athermalizationEnabledAvailable = r.athermalizationAvailable;
        emit athermalizationEnabledAvailableChanged();
    }
    store(m_athermalizationEnabled, r.athermalizationEnabled,
          [this] { emit athermalizationEnabledChanged(); });
}

// --- Visibility, polls and the event queue ---------------------------------------------------

void SetupTabModel::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
    // Must follow the assignment, since checkTimer() decides by m_visible.
    checkTimer();
}

// Decides whether the cooler and flag panels poll. Polling starts for a panel that is itself
// visible while the tab is shown and the camera connected; hiding the tab or losing the camera
// stops both. While the tab is shown, a hidden panel is left as it is: this method neither starts
// nor stops it.
void SetupTabModel::checkTimer() {
    KdwCameraModel* camera = cameraModel();
    if (!camera)
        return;
    SetupCoolerSettingsModel* cooler = camera->setupCoolerSettingsModel();
    FlagSettingsModel* flag = camera->flagSettings();
    if (m_visible && camera->connected()) {
        if (cooler->visible())
            cooler->setPolling(true);
        if (flag->visible())
            flag->setPolling(true);
    } else {
        cooler->setPolling(false);
        flag->setPolling(false);
    }
}

// A disconnect stops the polls and a reconnect resumes them for the visible panels, without the
// tab having to be hidden and shown again.
void SetupTabModel::connectedChangedCameraModel() {
    checkTimer();
}

// One tick of the event poll. It is dropped while the tab is hidden, while a lens task has the
// controls disabled, and while the previous queue read is still running, so queue reads don't
// overlap.
void SetupTabModel::timeoutEventQueueTimer() {
    if (!m_visible || !m_lensControlsAllowed || m_eventRead.running())
        return;
    tyx::TSharedPtr<IKDWController> held = controller();
    if (!held)
        return;
    // Taken out before the next statement moves the reference into the closure. The raw handle is
    // valid only while that reference is held, so the two must travel together.
    void* const handle = held->sdk();
    m_eventRead.start(
        [held = std::move(held), handle]() mutable {
            // Moving the reference into a local ties it to the body of the read: it covers the SDK
            // call and ReconfigureCapabilities(), and is given up on return instead of lasting as
            // long as the closure.
            const tyx::TSharedPtr<IKDWController> kdw = std::move(held);
            kdwEEventType code = 0;
            // A failed read counts as no event unless it left a code behind.
            if (kdwReadEventQueue(handle, &code) == 0 && code == kEventLensChanged)
                kdw->ReconfigureCapabilities();
            return std::uint32_t(code);
        },
        [this](const std::uint32_t& code) {
            if (code == kEventSettingsChanged) {
                refresh();
            } else if (code == kEventLensChanged) {
                // The capability model is configured before refresh(), because refresh() samples
                // the capabilities at once. In the other order the read would be gated by what the
                // previous lens could do.
                if (KdwCameraModel* camera = cameraModel())
                    camera->cameraCapabilitiesModel()->configure();
                refresh();
            }
        });
}

// --- Setters ---------------------------------------------------------------------------------

namespace {
// The SDK write of one value, narrowed to the type the SDK takes.
template <class Sdk, class T> auto Writer(std::uint32_t (*call)(void*, Sdk)) {
    // Adapts an SDK setter to the (handle, value) form the write helpers call. T has to be given
    // explicitly, since it appears only inside the lambda. The cast doesn't check the range: an
    // int sent as a byte must lie in 0 to 255, or it arrives as another number.
    return [call](void* handle, const T& value) { return call(handle, static_cast<Sdk>(value)); };
}
} // namespace

// The pattern of the setters below: the member, the wanted value, a function that supplies the
// handle, the SDK write and the signal to send.
void SetupTabModel::setHsmEnabled(bool enabled) {
    WriteAcceptedSetting(
        m_hsmEnabled, enabled, [this] { return sdkHandle(); }, Writer<bool, bool>(&kdwSetHSMEnabled),
        [this] { emit hsmEnabledChanged(); });
}

// The horizontal flip is the SDK's "revert" and the vertical one its "invert". Read() uses the
// same pairing, so a change here has to be made there too.
void SetupTabModel::setHflipImage(bool flip) {
    WriteAcceptedSetting(
        m_hflipImage, flip, [this] { return sdkHandle(); }, Writer<bool, bool>(&kdwSetRevertEnabled),
        [this] { emit hflipImageChanged(); });
}

void SetupTabModel::setVflipImage(bool flip) {
    WriteAcceptedSetting(
        m_vflipImage, flip, [this] { return sdkHandle(); }, Writer<bool, bool>(&kdwSetInvertEnabled),
        [this] { emit vflipImageChanged(); });
}

void SetupTabModel::setSyncSource(int source) {
    WriteAcceptedSetting(
        m_syncSource, source, [this] { return sdkHandle(); },
        Writer<unsigned char, int>(&kdwSetFrameSyncSource), [this] { emit syncSourceChanged(); });
}

// The level is the row in the gain list, which works because GainLevelNames() makes one entry per
// level in ascending order.
void SetupTabModel::setSelectedFPAGainLevel(int level) {
    WriteAcceptedSetting(
        m_selectedFPAGainLevel, level, [this] { return sdkHandle(); },
        Writer<unsigned char, int>(&kdwSetGainLevel), [this] { emit selectedFPAGainLevelChanged(); });
}

void SetupTabModel::setAthermalizationEnabled(bool enabled) {
    WriteAcceptedSetting(
        m_athermalizationEnabled, enabled, [this] { return sdkHandle(); },
        Writer<bool, bool>(&kdwSetLensAthermalizationEnabled),
        [this] { emit athermalizationEnabledChanged(); });
}

// The model keeps the row while the camera takes pixels, so the row is converted on the way out:
// row 4 sends 256. A row outside the table sends 128.
void SetupTabModel::setSelectedAFRoiSizeIndex(int index) {
    WriteAcceptedSetting(
        m_selectedAFRoiSizeIndex, index, [this] { return sdkHandle(); },
        [](void* handle, int row) {
            return kdwSetAutoFocusROISize(handle,
                                          static_cast<unsigned short>(convertAFRoiSizeIndexToPixelSize(row)));
        },
        [this] { emit selectedAFRoiSizeIndexChanged(); });
}

// Sent as it is, with no conversion. AutoFocusRegion() shows the meaning of the values: 1 to 4 are
// the quarters of the image, and others the centre.
void SetupTabModel::setSelectedAFRoiPositionIndex(int index) {
    WriteSetting(
        m_selectedAFRoiPositionIndex, index, [this] { return sdkHandle(); },
        Writer<unsigned char, int>(&kdwSetAutoFocusROIPosition),
        [this] { emit selectedAFRoiPositionIndexChanged(); });
}

// One row stands for two camera flags: row 0 turns the video overlay flag on, row 1 turns it off
// and sets "show when focusing", and row 2 turns both off. The row is stored and signalled before
// the writes, so the view follows at once; the next full read replaces it with what the camera
// reports.
void SetupTabModel::setSelectedAFRoiShowWhenIndex(int index) {
    if (index == m_selectedAFRoiShowWhenIndex)
        return;
    m_selectedAFRoiShowWhenIndex = index;
    emit selectedAFRoiShowWhenIndexChanged();
    void* const handle = sdkHandle();
    if (kdwSetVideoOverlayShowFocusROI(handle, index == 0) != 0)
        return;
    // Written only after the overlay flag was accepted, so a failed first call leaves this flag as
    // it was.
    kdwSetAutoFocusROIShowWhenFocusing(handle, index == 1);
}

// Only keeps the editor's value. The lens moves when focusToDistance() is called, which takes the
// distance from here.
void SetupTabModel::setDistanceToFocus(float metres) {
    if (metres == m_distanceToFocus)
        return;
    m_distanceToFocus = metres;
    emit distanceToFocusChanged();
}

void SetupTabModel::setFpaWindowSizeHasUnsavedValues(bool unsaved) {
    if (unsaved == m_fpaWindowSizeHasUnsavedValues)
        return;
    m_fpaWindowSizeHasUnsavedValues = unsaved;
    emit fpaWindowSizeHasUnsavedValuesChanged();
}

// There is no cached copy: the controller is asked each time, and without a controller the answer
// is false.
bool SetupTabModel::reduceNoise() const {
    const tyx::TSharedPtr<IKDWController> kdw = controller();
    return kdw && kdw->GetReduceNoise();
}

void SetupTabModel::setReduceNoise(bool on) {
    const tyx::TSharedPtr<IKDWController> kdw = controller();
    if (!kdw || kdw->GetReduceNoise() == on)
        return;
    kdw->SetReduceNoise(on);
    emit reduceNoiseChanged();
    // The preset models keep values of their own, so they are partially read again after the
    // change; otherwise they would go on showing what they read before it.
    if (KdwCameraModel* camera = cameraModel())
        camera->setupGeneralModel()->partialRefreshAllPresets();
}

// The inverse of convertPixelSizeToAFRoiSizeIndex() for the sizes in the table: row 2 gives 64 and
// 64 gives row 2. An index below 0 or past the end gives the default of 128.
unsigned SetupTabModel::convertAFRoiSizeIndexToPixelSize(int index) {
    if (index < 0 || index >= int(std::size(kAFRoiPixelSizes)))
        return kDefaultAFRoiPixelSize;
    return kAFRoiPixelSizes[index];
}

// Looks for an exact match, not the nearest size: 100 isn't in the table and so gives row 3, which
// converts back to 128.
int SetupTabModel::convertPixelSizeToAFRoiSizeIndex(unsigned pixels) {
    const auto* found = std::find(std::begin(kAFRoiPixelSizes), std::end(kAFRoiPixelSizes), pixels);
    return found == std::end(kAFRoiPixelSizes) ? kDefaultAFRoiSizeIndex
                                               : int(found - std::begin(kAFRoiPixelSizes));
}

// The overlay flag wins: true with either value gives row 0, false with true gives row 1, and two
// false values give row 2. This must stay the mirror of the writes in
// setSelectedAFRoiShowWhenIndex().
int SetupTabModel::convertAFRoiShowWhenBoolsToIndex(bool always, bool whileFocusing) {
    if (always)
        return 0;
    return whileFocusing ? 1 : 2;
}

// --- Lens controls ---------------------------------------------------------------------------

void SetupTabModel::setLensControlsAllowed(bool allowed) {
    if (allowed == m_lensControlsAllowed)
        return;
    // lensBasedControlsEnabled() doesn't depend on this flag alone, so its result is compared
    // before and after the change. The signal goes out only if the combined answer really changed.
    const bool before = lensBasedControlsEnabled();
    m_lensControlsAllowed = allowed;
    if (lensBasedControlsEnabled() != before)
        emit lensBasedControlsEnabledChanged();
}

void SetupTabModel::setLensBasedControlsEnabled(bool enabled) {
    setLensControlsAllowed(enabled);
}

// Changes the model only. As with the allowed flag, the combined state is compared around the
// assignment, so a change it masks sends no signal.
void SetupTabModel::setFocusManualMode(bool manual) {
    if (manual == m_focusManualMode)
        return;
    const bool before = lensBasedControlsEnabled();
    m_focusManualMode = manual;
    if (lensBasedControlsEnabled() != before)
        emit lensBasedControlsEnabledChanged();
}

// Runs one lens operation with the lens controls off. The task gets the handle fetched here, does
// the SDK calls and returns a completion, which finishedDelegateWatcher() runs afterwards. Tasks
// should leave the model's members alone: what they need is copied into them beforehand, and what
// they change belongs in the completion.
template <class Task> void SetupTabModel::startLensTask(Task task) {
    // Comes before the start so that the view can't offer another lens operation meanwhile; the
    // event poll pauses on the same flag.
    setLensControlsAllowed(false);
    m_lensTask.start([task = std::move(task), handle = sdkHandle()]() mutable { return task(handle); },
                     [this](const Completion& completion) { finishedDelegateWatcher(completion); });
}

void SetupTabModel::finishedDelegateWatcher(const Completion& completion) {
    // An empty completion is accepted and means there is nothing to apply. A full one runs before
    // the controls are allowed again, so they come back with the updated values in place.
    if (completion)
        completion();
    setLensControlsAllowed(true);
}

// --- Lens states -----------------------------------------------------------------------------

tyx::TArray<kdwSDirEntry> SetupTabModel::ListLensStates(void* handle, bool hasLensStates) {
    // Gives an empty list both for a camera without lens states and for a failed call. The clear()
    // discards entries a failing call may already have added.
    tyx::TArray<kdwSDirEntry> list;
    if (hasLensStates && kdwListLensStates(handle, list) != 0)
        list.clear();
    return list;
}

// The capability and the handle are taken here, before the read starts, so the read itself doesn't
// need the model. Its result goes through applyLensStateNames(), as in the direct version.
void SetupTabModel::loadLensStateNamesAsync() {
    const bool hasLensStates = capabilities().hasLensStatesFunctionality;
    m_lensStatesRead.start(
        [handle = sdkHandle(), hasLensStates] { return ListLensStates(handle, hasLensStates); },
        [this](const tyx::TArray<kdwSDirEntry>& list) { finishedLoadingLensStatesWatcher(list); });
}

void SetupTabModel::finishedLoadingLensStatesWatcher(const tyx::TArray<kdwSDirEntry>& list) {
    applyLensStateNames(list);
}

// Replaces the names and resets the selection to the first entry, or to -1 for an empty list. A
// caller that wants another state selected must select it after this. The names are signalled
// before the selection, so the index refers to a list the view already knows.
void SetupTabModel::applyLensStateNames(const tyx::TArray<kdwSDirEntry>& list) {
    m_lensStateNames.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        m_lensStateNames.append(QString::fromUtf8(list[i].name.c_str()));
    m_selectedLensStateIndex = m_lensStateNames.isEmpty() ? -1 : 0;
    emit hasAtLeastOneLensStateChanged();
    emit lensStateNamesChanged();
    emit selectedLensStateIndexChanged();
}

// The direct version, for adding, renaming and deleting: those look into m_lensStateNames right
// after the call, so they can't wait for the asynchronous read.
void SetupTabModel::loadLensStateNames() {
    if (!capabilities().hasLensStatesFunctionality) {
        emit hasAtLeastOneLensStateChanged();
        emit lensStateNamesChanged();
        emit selectedLensStateIndexChanged();
        return;
    }
    tyx::TArray<kdwSDirEntry> list;
    if (kdwListLensStates(sdkHandle(), list) != 0) {
        // The names are gone; the selection stays for the view to show what it last knew.
        m_lensStateNames.clear();
        emit hasAtLeastOneLensStateChanged();
        emit lensStateNamesChanged();
        emit selectedLensStateIndexChanged();
        return;
    }
    applyLensStateNames(list);
}

// Changes the selection only; the camera takes up a state through loadLensState().
void SetupTabModel::setSelectedLensStateIndex(int index) {
    if (index == m_selectedLensStateIndex)
        return;
    m_selectedLensStateIndex = index;
    emit selectedLensStateIndexChanged();
}

// A name that isn't in the list leaves the selection as it is, because indexOf() then gives -1.
void SetupTabModel::selectLensStateNamed(const QString& name) {
    const int index = int(m_lensStateNames.indexOf(name));
    if (index >= 0)
        setSelectedLensStateIndex(index);
}

void SetupTabModel::setModifiedNotSaved(bool modified) {
    m_selectedLensStateComponentsModifiedNotSaved = modified;
    emit selectedLensStateComponentsModifiedNotSavedChanged();
}

// Saves the present lens settings under the name, reads the list again and loads the new state. A
// failure ends the sequence where it stands: if the load fails, the list already holds the new
// name but the selection is the first entry.
void SetupTabModel::addLensState(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (kdwSaveLensStateAs(sdkHandle(), utf8.constData()) != 0)
        return;
    loadLensStateNames();
    if (kdwLoadLensState(sdkHandle(), utf8.constData()) != 0)
        return;
    // The list is empty here if reading it again failed; there is then nothing to select, and the
    // modified flag keeps its value.
    if (!m_lensStateNames.contains(name))
        return;
    // Needed because reading the list again has put the selection back on the first entry.
    selectLensStateNamed(name);
    setModifiedNotSaved(false);
}

void SetupTabModel::renameLensState(const QString& oldName, const QString& newName) {
    // The temporary byte arrays live until the end of the full expression, so both pointers stay
    // valid for the whole call.
    if (kdwRenameLensState(sdkHandle(), oldName.toUtf8().constData(), newName.toUtf8().constData()) != 0)
        return;
    loadLensStateNames();
    // Keeps the renamed state selected; the reload above has reset the selection to the first
    // entry.
    selectLensStateNamed(newName);
}

void SetupTabModel::saveLensState(const QString& name) {
    kdwSaveLensStateAs(sdkHandle(), name.toUtf8().constData());
    setModifiedNotSaved(false);
}

void SetupTabModel::loadLensState(const QString& name) {
    QString line = QStringLiteral("Trying to load lens state: ");
    line += name;
    qDebug().noquote() << line;
    kdwLoadLensState(sdkHandle(), name.toUtf8().constData());
    // Loading a state can move the lens, so the zoom and focus values shown are read from the
    // camera again.
    refreshLensStateDependentItems();
}

void SetupTabModel::refreshLensStateDependentItems() {
    const SCapabilities caps = capabilities();
    if (caps.hasDiscontinuousOpticalZoom) {
        // The view reads the field of view again, which reads the camera.
        emit selectedDiscontinuousFieldOfViewIndexChanged();
        updateFocusPosition();
    }
    // updateZoomPosition() also reads the focus position and the distance range, so this branch
    // needs no separate focus update.
    if (caps.hasContinuousOpticalZoom)
        updateZoomPosition();
    setModifiedNotSaved(false);
}

// Deleting also acts on the lens: the first remaining state is selected and loaded into the
// camera. If no state is left, or the list couldn't be read again, the list is empty and nothing
// is loaded.
void SetupTabModel::deleteLensState(const QString& name) {
    if (kdwDeleteLensState(sdkHandle(), name.toUtf8().constData()) != 0)
        return;
    loadLensStateNames();
    if (m_lensStateNames.isEmpty())
        return;
    setSelectedLensStateIndex(0);
    loadLensState(m_lensStateNames.first());
}

// --- Lens cover and field of view ------------------------------------------------------------

void SetupTabModel::setSelectedLensCoverStateIndex(int index) {
    if (index == m_selectedLensCoverStateIndex)
        return;
    // The new index is stored in the completion and only on success, so the view keeps showing the
    // old state while the cover moves and after a failure.
    startLensTask([this, index](void* handle) {
        const std::uint32_t code = kdwSetLensCoverState(handle, static_cast<unsigned char>(index));
        return OnSuccess(code, [this, index] {
            m_selectedLensCoverStateIndex = index;
            emit selectedLensCoverStateIndexChanged();
        });
    });
}

// A getter with side effects: it asks the camera on the calling thread and starts loading the
// focus positions that belong to the answer. If the camera doesn't answer, the last known index is
// returned and no load starts.
int SetupTabModel::selectedDiscontinuousFieldOfViewIndex() {
    unsigned char fov = 0;
    if (kdwGetFOV(sdkHandle(), &fov) == 0) {
        m_selectedDiscontinuousFieldOfViewIndex = fov;
        // The false keeps the lens state names from being listed again each time the view reads
        // this property; the full read passes true.
        loadPositionMetaForDiscontinuousFov(fov, false);
    }
    return m_selectedDiscontinuousFieldOfViewIndex;
}

void SetupTabModel::setSelectedDiscontinuousFieldOfViewIndex(int index) {
    if (index == m_selectedDiscontinuousFieldOfViewIndex)
        return;
    kdwSetFOV(sdkHandle(), static_cast<unsigned char>(index));
    m_selectedDiscontinuousFieldOfViewIndex = index;
    // A view that reads the property on this signal runs the getter above, which is what gets the
    // focus positions of the new field of view loaded.
    emit selectedDiscontinuousFieldOfViewIndexChanged();
    // The field of view is part of what a lens state holds, so changing it by hand marks the
    // selected state as modified.
    setModifiedNotSaved(true);
}

// --- Position metadata -----------------------------------------------------------------------

namespace {
// Near and far positions belong to a field of view and need its index; the current position below
// is a property of the lens as a whole.
tyx::nullable<std::uint32_t> NearPosition(void* handle, unsigned char fov) {
    return ReadValue<std::uint32_t>([&](unsigned int* v) { return kdwGetFocusNearPos(handle, fov, v); });
}
tyx::nullable<std::uint32_t> FarPosition(void* handle, unsigned char fov) {
    return ReadValue<std::uint32_t>([&](unsigned int* v) { return kdwGetFocusFarPos(handle, fov, v); });
}
tyx::nullable<std::uint32_t> CurrentFocusPosition(void* handle) {
    return ReadValue<std::uint32_t>([&](unsigned int* v) { return kdwGetFocusCurrentPos(handle, v); });
}
} // namespace

// Reads the positions of the given field of view and also those of 0 (narrow) and 1 (wide),
// whichever is in use. Each value is optional on its own, so one failed call doesn't spoil the
// rest.
SetupTabModel::DiscontinuousFovPositionMetaResult
SetupTabModel::ReadDiscontinuousMeta(void* handle, std::uint8_t fov, bool reload) {
    DiscontinuousFovPositionMetaResult r;
    r.nearPosition = NearPosition(handle, fov);
    r.farPosition = FarPosition(handle, fov);
    unsigned char control = 0;
    // Three outcomes are kept apart: true, false and, for a failed call, empty. Only a definite
    // false switches the emulated slow focus on.
    if (kdwMfgGetFocusSlowControl(handle, fov, &control) == 0)
        r.focusSlowControl = control != 0;
    // The step size matters only to the emulation, so it is asked for only when the lens lacks
    // slow control.
    if (r.focusSlowControl.has_value() && !r.focusSlowControl.value())
        r.slowIncrement = ReadValue<std::uint32_t>(
            [&](unsigned int* v) { return kdwMfgGetFocusPositionIncrement(handle, fov, v); });
    r.currentPosition = CurrentFocusPosition(handle);
    r.focusRange = ReadRange(&kdwGetFocusRange, handle);
    r.narrowNear = NearPosition(handle, 0);
    r.narrowFar = FarPosition(handle, 0);
    r.wideNear = NearPosition(handle, 1);
    r.wideFar = FarPosition(handle, 1);
    // Not something the camera reports: it is passed through so that the completion knows whether
    // to list the lens states as well.
    r.reloadLensStateNames = reload;
    return r;
}

// The near and far calls need a field of view even where the lens has no discrete ones;
// kContinuousFov fills that place, also for a fixed lens.
SetupTabModel::ContinuousFovPositionMetaResult SetupTabModel::ReadContinuousMeta(void* handle) {
    ContinuousFovPositionMetaResult r;
    r.focusRange = ReadRange(&kdwGetFocusRange, handle);
    r.currentPosition = CurrentFocusPosition(handle);
    r.nearPosition = NearPosition(handle, kContinuousFov);
    r.farPosition = FarPosition(handle, kContinuousFov);
    return r;
}

void SetupTabModel::loadPositionMetaForDiscontinuousFov(std::uint8_t fov, bool reloadLensStateNames) {
    m_discontinuousMetaRead.start(
        [handle = sdkHandle(), fov, reloadLensStateNames] {
            return ReadDiscontinuousMeta(handle, fov, reloadLensStateNames);
        },
        [this](const DiscontinuousFovPositionMetaResult& r) {
            finishedDiscontinuousFovPositionMetaWatcher(r);
        });
}

void SetupTabModel::loadPositionMetaForContinuousFov() {
    // A request made during a running load is dropped. The load takes no argument, so a second one
    // would ask the same questions.
    if (m_continuousMetaRead.running())
        return;
    m_continuousMetaRead.start(
        [handle = sdkHandle()] { return ReadContinuousMeta(handle); },
        [this](const ContinuousFovPositionMetaResult& r) { finishedContinuousFovPositionMetaWatcher(r); });
}

// Each position stands alone: one that couldn't be read keeps its old value and sends no signal.
void SetupTabModel::setNearFar(const Optional<std::uint32_t>& nearPosition,
                               const Optional<std::uint32_t>& farPosition,
                               const Optional<std::uint32_t>& currentPosition) {
    if (nearPosition.has_value()) {
        m_nearFocusPosition = nearPosition.value();
        emit nearFocusPositionChanged();
    }
    if (farPosition.has_value()) {
        m_farFocusPosition = farPosition.value();
        emit farFocusPositionChanged();
    }
    if (currentPosition.has_value()) {
        m_selectedFocusPosition = currentPosition.value();
        emit selectedFocusPositionChanged();
    }
}

// The slow step is more than a number for the view: attemptMoveFocus() compares the requested
// speed with it to decide whether the emulation takes over.
void SetupTabModel::setSpeedSteps() {
    m_slowSpeedStep = 1;
    m_mediumSpeedStep = 2;
    m_fastSpeedStep = 3;
    emit speedStepValuesChanged();
}

void SetupTabModel::setFocusRange(const std::pair<std::uint32_t, std::uint32_t>& range) {
    m_fullRangeFocusMinimum = range.first;
    m_fullRangeFocusMaximum = range.second;
    emit fullRangeFocusValuesChanged();
}

// Must run after setNearFar(), since it compares the stored positions. Near 100 and far 900 count
// as ascending, near 900 and far 100 as descending, and equal positions as descending.
// focusMinimum() and focusMaximum() choose their end of travel by this flag.
void SetupTabModel::setEncoderDirection() {
    m_focusEncoderAscending = m_nearFocusPosition < m_farFocusPosition;
    emit focusEncoderHasAscendingValuesNearToFarChanged();
}

void SetupTabModel::finishedDiscontinuousFovPositionMetaWatcher(const DiscontinuousFovPositionMetaResult& r) {
    setNearFar(r.nearPosition, r.farPosition, r.currentPosition);
    setSpeedSteps();
    if (r.focusSlowControl.has_value() && !r.focusSlowControl.value()) {
        // A lens without slow control keeps the emulated slow focus for the model's life.
        m_slowFocusEmulated = true;
        if (r.slowIncrement.has_value())
            m_slowFocusIncrement = r.slowIncrement.value();
    }
    if (r.focusRange.has_value())
        setFocusRange(r.focusRange.value());
    const auto position = [](int& member, const Optional<std::uint32_t>& value, auto signal) {
        if (value.has_value()) {
            member = int(value.value());
            signal();
        }
    };
    position(m_narrowNearFocusPosition, r.narrowNear, [this] { emit narrowNearFocusPositionChanged(); });
    position(m_narrowFarFocusPosition, r.narrowFar, [this] { emit narrowFarFocusPositionChanged(); });
    position(m_wideNearFocusPosition, r.wideNear, [this] { emit wideNearFocusPositionChanged(); });
    position(m_wideFarFocusPosition, r.wideFar, [this] { emit wideFarFocusPositionChanged(); });
    // The minimum and maximum have no members of their own; their getters work them out from the
    // positions and range set above. The signals therefore come after all of those.
    emit minimumFocusPositionChanged();
    emit maximumFocusPositionChanged();
    if (r.reloadLensStateNames)
        loadLensStateNamesAsync();
    m_selectedLensStateComponentsModifiedNotSaved = false;
    setEncoderDirection();
}

void SetupTabModel::finishedContinuousFovPositionMetaWatcher(const ContinuousFovPositionMetaResult& r) {
    if (r.focusRange.has_value())
        setFocusRange(r.focusRange.value());
    setNearFar(r.nearPosition, r.farPosition, r.currentPosition);
    setSpeedSteps();
    emit minimumFocusPositionChanged();
    emit maximumFocusPositionChanged();
    // Unlike the discontinuous load, this one has no flag to pass: the names are listed again
    // after every continuous load.
    loadLensStateNamesAsync();
    m_selectedLensStateComponentsModifiedNotSaved = false;
    setEncoderDirection();
}

// --- Focus -----------------------------------------------------------------------------------

uint SetupTabModel::minimumFocusPosition() const {
    // With discrete fields of view the limits are the near and far positions of the current one,
    // in whichever order the encoder counts: near 900 and far 100 give a minimum of 100. Other
    // lenses use the full range.
    if (capabilities().hasDiscontinuousOpticalZoom)
        return std::min(m_nearFocusPosition, m_farFocusPosition);
    return m_fullRangeFocusMinimum;
}

uint SetupTabModel::maximumFocusPosition() const {
    if (capabilities().hasDiscontinuousOpticalZoom)
        return std::max(m_nearFocusPosition, m_farFocusPosition);
    return m_fullRangeFocusMaximum;
}

// Changes the model only. Either limit may depend on the near position, according to the encoder's
// direction, so both limits are signalled.
void SetupTabModel::setNearFocusPosition(uint position) {
    if (position == m_nearFocusPosition)
        return;
    m_nearFocusPosition = position;
    emit nearFocusPositionChanged();
    emit minimumFocusPositionChanged();
    emit maximumFocusPositionChanged();
}

void SetupTabModel::setFarFocusPosition(uint position) {
    if (position == m_farFocusPosition)
        return;
    m_farFocusPosition = position;
    emit farFocusPositionChanged();
    emit minimumFocusPositionChanged();
    emit maximumFocusPositionChanged();
}

// Stores and sends the four positions one after another: near then far, for field of view 0
// (narrow) and then 1 (wide).
void SetupTabModel::setNarrowWideNearFarPositions(uint narrowNear, uint narrowFar, uint wideNear,
                                                  uint wideFar) {
    void* const handle = sdkHandle();
    m_narrowNearFocusPosition = int(narrowNear);
    emit narrowNearFocusPositionChanged();
    kdwSetFocusNearPos(handle, 0, narrowNear);
    m_narrowFarFocusPosition = int(narrowFar);
    emit narrowFarFocusPositionChanged();
    kdwSetFocusFarPos(handle, 0, narrowFar);
    m_wideNearFocusPosition = int(wideNear);
    emit wideNearFocusPositionChanged();
    kdwSetFocusNearPos(handle, 1, wideNear);
    m_wideFarFocusPosition = int(wideFar);
    emit wideFarFocusPositionChanged();
    kdwSetFocusFarPos(handle, 1, wideFar);
    // The near and far positions in use are copies of one of the two pairs, so the pair of the
    // current field of view is copied over. With any other index they stay as they are.
    if (m_selectedDiscontinuousFieldOfViewIndex == 0) {
        setNearFocusPosition(narrowNear);
        setFarFocusPosition(narrowFar);
    } else if (m_selectedDiscontinuousFieldOfViewIndex == 1) {
        setNearFocusPosition(wideNear);
        setFarFocusPosition(wideFar);
    }
}

// Asks the camera directly on the calling thread. On failure the last position stays and no signal
// is sent.
void SetupTabModel::updateFocusPosition() {
    unsigned int position = 0;
    if (kdwGetFocusCurrentPos(sdkHandle(), &position) != 0)
        return;
    m_selectedFocusPosition = position;
    emit selectedFocusPositionChanged();
}

void SetupTabModel::stopFocusPolls() {
    m_slowFocusTimer.stop();
    m_focusPositionTimer.stop();
}

// Speed 0 is the stop. An accepted move starts the position poll, which then runs until a later
// call ends it. A stop or a refused move ends the poll and reads the position once more, so the
// final value is shown. The result says whether the camera accepted the command.
bool SetupTabModel::attemptMoveFocusWithSpeed(int speed) {
    const bool moved = kdwFocusMove(sdkHandle(), speed) == 0;
    if (speed != 0 && moved) {
        m_focusPositionTimer.start(kPositionPollMs);
        return true;
    }
    m_focusPositionTimer.stop();
    updateFocusPosition();
    return moved;
}

bool SetupTabModel::attemptMoveFocus(int speed) {
    // With the emulation on, only the slow step and the stop go down the path below: after
    // setSpeedSteps() that is 1, -1 and 0. Speeds of 2 or 3 go to the camera's own move.
    if (!m_slowFocusEmulated || (speed != 0 && std::abs(speed) != m_slowSpeedStep))
        return attemptMoveFocusWithSpeed(speed);
    // The emulated slow focus steps by position itself; its stop sends nothing to the camera.
    m_slowFocusDirection = speed;
    if (speed != 0) {
        // The first step is made at once, so a short press moves the lens without waiting for the
        // timer's first tick.
        slowPositionalIncrementer();
        m_slowFocusTimer.start(kSlowFocusStepMs);
        // The emulation depends on this poll: each step is counted from m_selectedFocusPosition,
        // which the poll keeps up to date.
        m_focusPositionTimer.start(kPositionPollMs);
    } else {
        stopFocusPolls();
        updateFocusPosition();
    }
    return true;
}

// One step of the emulated slow focus. A direction of -1 heads for the near position and 1 for the
// far one, whichever way the encoder counts.
void SetupTabModel::slowPositionalIncrementer() {
    if (m_slowFocusDirection != 1 && m_slowFocusDirection != -1)
        return;
    // The last position read, not the last target sent. Without the poll running alongside, each
    // tick would send the same target again.
    const std::uint32_t position = m_selectedFocusPosition;
    std::uint32_t target = position;
    // Equal near and far positions give no direction to go in, so the target stays at the present
    // position.
    if (m_nearFocusPosition != m_farFocusPosition) {
        // With an increment of 20, a position of 500 and a goal of 530, the first step goes to
        // 520. From there 10 remain, which isn't more than the increment, so the next target is
        // 530 itself.
        const std::uint32_t goal = m_slowFocusDirection < 0 ? m_nearFocusPosition : m_farFocusPosition;
        // Toward the goal by the increment, never past it; unsigned, so never below zero.
        if (position < goal)
            target = goal - position > m_slowFocusIncrement ? position + m_slowFocusIncrement : goal;
        else if (position > goal)
            target = position - goal > m_slowFocusIncrement ? position - m_slowFocusIncrement : goal;
    }
    kdwSetFocusPos(sdkHandle(), target);
}

bool SetupTabModel::attemptMoveFocusPercent(float percent) {
    // Anything smaller than one percent either way is sent as a stop: 0.6 and -0.9 become 0, while
    // 1.0 is sent as it is. From here on the value sent, not the one asked for, decides between
    // moving and stopping.
    const float sent = std::fabs(percent) < 1.0f ? 0.0f : percent;
    const bool moved = kdwFocusMovePercent(sdkHandle(), sent) == 0;
    if (sent != 0.0f && moved) {
        m_focusPositionTimer.start(kPositionPollMs);
        return true;
    }
    m_focusPositionTimer.stop();
    updateFocusPosition();
    return moved && sent == 0.0f;
}

// Commands the move directly, without a lens task, so the controls stay enabled. On success the
// requested position is stored straight away, not read back.
void SetupTabModel::focusMoveTo(uint position) {
    if (position == m_selectedFocusPosition)
        return;
    if (kdwFocusMoveTo(sdkHandle(), position) != 0)
        return;
    m_selectedFocusPosition = position;
    emit selectedFocusPositionChanged();
}

// The lens task counterpart of focusMoveTo(): the controls are off until the call returns, and the
// position is stored only if it succeeded.
void SetupTabModel::setSelectedFocusPosition(uint position) {
    if (position == m_selectedFocusPosition)
        return;
    startLensTask([this, position](void* handle) {
        return OnSuccess(kdwSetFocusPos(handle, position), [this, position] {
            m_selectedFocusPosition = position;
            emit selectedFocusPositionChanged();
        });
    });
}

void SetupTabModel::focusMinimum() {
    // Copied before the task starts, so that the task needn't read a member which a metadata load
    // could change meanwhile.
    const bool ascending = m_focusEncoderAscending;
    startLensTask([this, ascending](void* handle) {
        // The smallest encoder value lies at the near end when the values ascend from near to far,
        // and at the far end otherwise. focusMaximum() is the mirror image.
        return OnSuccess(ascending ? kdwFocusNear(handle) : kdwFocusFar(handle),
                         [this] { updateFocusPosition(); });
    });
}

void SetupTabModel::focusMaximum() {
    const bool ascending = m_focusEncoderAscending;
    startLensTask([this, ascending](void* handle) {
        return OnSuccess(ascending ? kdwFocusFar(handle) : kdwFocusNear(handle),
                         [this] { updateFocusPosition(); });
    });
}

// Works out the box that autoFocus() draws. Positions 1 to 4 centre it on the quarters: upper
// left, upper right, lower left, lower right; any other value centres it on the image. For 640 by
// 512 with size 128, position 2 gives x = 480 - 64 = 416 and y = 128 - 64 = 64.
QRect SetupTabModel::AutoFocusRegion(std::uint8_t position, int size, int width, int height) {
    const int half = size / 2;
    int x0 = width / 2 - half, y0 = height / 2 - half;
    switch (position) {
    case 1:
        x0 = width / 4 - half;
        y0 = height / 4 - half;
        break;
    case 2:
        x0 = 3 * (width / 4) - half;
        y0 = height / 4 - half;
        break;
    case 3:
        x0 = width / 4 - half;
        y0 = 3 * (height / 4) - half;
        break;
    case 4:
        x0 = 3 * (width / 4) - half;
        y0 = 3 * (height / 4) - half;
        break;
    default:
        break;
    }
    const int x = std::max(x0, 0), y = std::max(y0, 0);
    // Counted from the unclipped corner, so a box that sticks out is cut and not shifted. In a 640
    // by 512 image, size 512 at position 1 starts at (-96, -128); it becomes (0, 0) with width 416
    // and height 384.
    const int right = std::min(x0 + size, width), bottom = std::min(y0 + size, height);
    return QRect(x, y, right - x, bottom - y);
}

void SetupTabModel::autoFocus() {
    // The captured controller reference keeps the controller alive while the task runs.
    startLensTask([this, kdw = controller()](void* handle) {
        unsigned char position = 0;
        unsigned short size = 0, x = 0, y = 0, width = 0, height = 0;
        // The box is only an aid to the user: if one of these queries fails, or there is no
        // controller, nothing is drawn and the autofocus below still runs.
        if (kdwGetAutoFocusROIPosition(handle, &position) == 0 &&
            kdwGetAutoFocusROISize(handle, &size) == 0 &&
            kdwGetWindow(handle, 0, &x, &y, &width, &height) == 0 && kdw) {
            const QRect region = AutoFocusRegion(position, size, width, height);
            kdw->ShowAutoFocusRoi(region.x(), region.y(), region.width(), region.height());
        }
        const std::uint32_t code = kdwAutoFocusFast(handle, true);
        // Built by hand instead of with OnSuccess(), because the box has to be hidden after a
        // failed autofocus too. The controller is fetched anew, since the completion runs later
        // and there may be none by then.
        return Completion::FromLamda([this, code] {
            if (code == 0)
                updateFocusPosition();
            if (const tyx::TSharedPtr<IKDWController> shown = controller())
                shown->HideAutoFocusRoi();
        });
    });
}

// Starts the move and then waits for the lens to settle, which it takes to be two equal readings
// in a row: 400, 460, 480, 480 ends at the fourth. A failed call ends the wait with its code. It
// sleeps before each reading, for up to reads times interval altogether, so it belongs in a task
// and not on the GUI thread.
std::uint32_t SetupTabModel::FocusToDistance(void* handle, float metres, int reads,
                                             std::chrono::milliseconds interval) {
    if (const std::uint32_t code = kdwFocusToDistance(handle, metres))
        return code;
    unsigned int previous = 0;
    for (int read = 0; read < reads; ++read) {
        std::this_thread::sleep_for(interval);
        unsigned int position = 0;
        if (const std::uint32_t code = kdwGetFocusCurrentPos(handle, &position))
            return code;
        if (position == previous)
            return 0;
        previous = position;
    }
    // A lens that keeps creeping would otherwise hold the task, and the lens controls, for ever.
    return reserrTimeout;
}

void SetupTabModel::focusToDistance() {
    // The distance is copied here, so editing it while the lens moves doesn't affect the running
    // task.
    const float metres = m_distanceToFocus;
    startLensTask([this, metres](void* handle) {
        return OnSuccess(FocusToDistance(handle, metres, kSettleReads, kSettleInterval),
                         [this] { updateFocusPosition(); });
    });
}

// --- Zoom ------------------------------------------------------------------------------------

void SetupTabModel::updateZoomPosition() {
    unsigned int position = 0;
    if (kdwGetFOVCurrentPos(sdkHandle(), &position) == 0) {
        m_selectedZoomPosition = position;
        emit selectedZoomPositionChanged();
    }
    // Read along with the zoom on each call, even when the zoom position itself couldn't be read.
    updateFocusPosition();
    updateFocusToDistanceRange();
}

bool SetupTabModel::attemptMoveZoom(int speed) {
    const std::uint32_t position = m_selectedZoomPosition;
    const std::uint32_t minimum = m_fullRangeZoomMinimum, maximum = m_fullRangeZoomMaximum;
    // Already at the limit in the direction asked for: the camera isn't called and the poll isn't
    // touched. Speed 0 passes this test and the next, so a stop always reaches the camera.
    if ((speed < 0 && position == minimum) || (speed > 0 && position == maximum))
        return false;
    // A position outside the range is brought back to the nearer limit instead of being driven
    // further out. With a minimum of 100 and a position of 50, a negative speed moves the zoom up
    // to 100.
    if ((speed < 0 && position < minimum) || (speed > 0 && position > maximum)) {
        setSelectedZoomPosition(speed < 0 ? minimum : maximum);
        m_zoomPositionTimer.start(kPositionPollMs);
        return true;
    }
    const bool moved = kdwFOVMove(sdkHandle(), speed) == 0;
    if (speed != 0 && moved) {
        m_zoomPositionTimer.start(kPositionPollMs);
        return true;
    }
    m_zoomPositionTimer.stop();
    updateZoomPosition();
    return speed == 0 && moved;
}

// Makes no limit check and has no dead zone, unlike attemptMoveZoom() and
// attemptMoveFocusPercent(): the value goes to the camera as given, and only an exact 0 is the
// stop.
bool SetupTabModel::attemptMoveZoomPercent(float percent) {
    const bool moved = kdwFOVMovePercent(sdkHandle(), percent) == 0;
    if (percent != 0.0f && moved) {
        m_zoomPositionTimer.start(kPositionPollMs);
        return true;
    }
    m_zoomPositionTimer.stop();
    updateZoomPosition();
    return moved && percent == 0.0f;
}

void SetupTabModel::zoomMoveTo(uint position) {
    if (position == m_selectedZoomPosition)
        return;
    if (kdwFOVMoveTo(sdkHandle(), position) == 0) {
        m_selectedZoomPosition = position;
        emit selectedZoomPositionChanged();
    }
    // Cleared so that a position left over from an earlier move can't make the first check believe
    // the zoom has already settled.
    m_lastZoomPosition = 0;
    m_zoomSettleTimer.start(kZoomSettleMs);
}

void SetupTabModel::checkZooming() {
    unsigned int position = 0;
    if (kdwGetFOVCurrentPos(sdkHandle(), &position) != 0) {
        m_zoomSettleTimer.stop();
        return;
    }
    // Two equal readings in a row mean the zoom has come to rest: after 300, 420, 420 the third
    // tick stops the timer. The distance range is read at that point and not on every tick.
    if (position == m_lastZoomPosition) {
        m_zoomSettleTimer.stop();
        updateFocusToDistanceRange();
    }
    m_lastZoomPosition = position;
}

// Asks the camera whether focusing to a distance is available at this moment, instead of relying
// on the capability flag. Each end is updated if its call succeeds, and one signal covers both.
// The distance in the editor is left alone, whereas a full read resets it.
void SetupTabModel::updateFocusToDistanceRange() {
    void* const handle = sdkHandle();
    bool available = false;
    if (kdwGetFocusToDistanceAvailable(handle, &available) != 0 || !available)
        return;
    float metres = 0.0f;
    if (kdwGetFocusToDistanceMin(handle, &metres) == 0)
        m_distanceMinimum = metres;
    if (kdwGetFocusToDistanceMax(handle, &metres) == 0)
        m_distanceMaximum = metres;
    emit distanceRangeValuesChanged();
}

// The position is stored only after the camera accepted it. The focus position and distance range
// are then read again, as after other zoom changes.
void SetupTabModel::setSelectedZoomPosition(uint position) {
    if (position == m_selectedZoomPosition)
        return;
    startLensTask([this, position](void* handle) {
        return OnSuccess(kdwSetFOVPos(handle, position), [this, position] {
            m_selectedZoomPosition = position;
            emit selectedZoomPositionChanged();
            updateFocusPosition();
            updateFocusToDistanceRange();
        });
    });
}

// The widest view is the minimum end of the SDK's zoom travel and the narrowest its maximum. The
// position reached isn't known beforehand, so it is read back on success.
void SetupTabModel::zoomWidest() {
    startLensTask([this](void* handle) {
        return OnSuccess(kdwFOVMin(handle), [this] {
            updateZoomPosition();
            updateFocusPosition();
            updateFocusToDistanceRange();
        });
    });
}

void SetupTabModel::zoomNarrowest() {
    startLensTask([this](void* handle) {
        return OnSuccess(kdwFOVMax(handle), [this] {
            updateZoomPosition();
            updateFocusPosition();
            updateFocusToDistanceRange();
        });
    });
}
