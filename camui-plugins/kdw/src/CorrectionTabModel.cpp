// The Correction tab: its jobs (read, load with the recorded settings, save, unload) and its
// confirmed writes.
#include "CorrectionTabModel.h"

#include "KdwCameraModel.h"
#include "NucInfoModel.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"

#include <cmath>
#include <cstring>

namespace {

// Passed to the SDK as the capacity of the name buffer and used again as the strnlen bound, so
// both must change together.
constexpr int kNameSize = 256;

// The NUC name of a preset, up to the buffer's first NUL (all of it without one); absent when
// the read fails.
std::optional<QString> ReadNucName(void* handle, std::uint8_t preset) {
    // Zeroed first, so the bytes after a short name are already NULs.
    char buffer[kNameSize] = {};
    if (kdwGetNUCName(handle, preset, buffer, kNameSize) != 0)
        return std::nullopt;
    // The bound keeps the scan inside the buffer even when the SDK fills all 256 bytes and leaves
    // no NUL. A blank name comes back as an empty string, not as absent, and apply depends on that
    // difference: an empty string replaces the stored name, an absent one leaves it alone.
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, kNameSize)));
}

// Answers whether the value changed, so that apply emits a change signal only for a real
// difference. Callers put their has-a-value test before it with &&, which keeps an absent optional
// from being dereferenced.
template <class T> bool Store(T& stored, const T& value) {
    if (stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace

CorrectionTabModel::CorrectionTabModel(QObject* parent) : BaseTabModel(parent) {}

CorrectionTabModel::~CorrectionTabModel() = default;

// Looked up anew on each call and possibly null, so callers test the result before using it.
KdwCameraModel* CorrectionTabModel::cameraModel() const {
    return FindKdwCameraModel(this);
}

// Defined here because the conversion to QObject* needs the full KdwCameraModel type, which the
// header only declares.
QObject* CorrectionTabModel::cameraObject() const {
    return cameraModel();
}

tyx::TSharedPtr<tyx::cam::IKDWController> CorrectionTabModel::controller() const {
    const KdwCameraModel* camera = cameraModel();
    return camera ? camera->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
}

// The local reference ends with the return, so the raw pointer is good only while something else
// keeps the controller. The property writes use it at once on the GUI thread; work that outlasts
// the call must hold a reference of its own, as startJob does.
void* CorrectionTabModel::handle() const {
    const tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    return held ? held->sdk() : nullptr;
}

// Runs in a job and touches no member of the model. The reads are independent of each other: one
// that fails leaves its optional absent, the rest still go ahead, and apply keeps the old value
// for the absent one.
CorrectionTabModel::Settings CorrectionTabModel::Read(tyx::cam::IKDWController* controller, void* h,
                                                      bool hasBadPixelCorrection) {
    Settings settings;
    std::uint8_t count = 0;
    // A failed read puts count back to 0, whatever the call left in it, so that the loops below
    // skip presets 1 to 3 and the calibration flags. Only the name of preset 0 is still asked for.
    if (kdwGetNumPresets(h, &count) == 0)
        settings.numPresets = count;
    else
        count = 0;
    settings.nucNames[0] = ReadNucName(h, 0);
    // Names and calibration flags follow different limits. With a count of 2, the names of presets
    // 0 to 3 are all read, but the flags only of presets 0 and 1; with a count of 1, preset 0
    // alone gets both.
    if (count >= 2) {
        for (std::uint8_t preset = 1; preset < 4; ++preset)
            settings.nucNames[preset] = ReadNucName(h, preset);
    }
    for (std::uint8_t preset = 0; preset < count && preset < 4; ++preset) {
        int index = -1;
        // An index of -1 after a successful call means that no factory calibration is active. A
        // failed call, or no controller, leaves the flag absent instead of false.
        if (controller && controller->GetActiveFactoryCalibration(preset, index))
            settings.calLoaded[preset] = index != -1;
    }
    if (bool on = false; kdwGetShowBadPixels(h, &on) == 0)
        settings.showBadPixels = on;
    SAutoNuc autoNuc;
    // The five values come from one call, so they are taken together or not at all.
    if (kdwGetAutoNUCSetup(h, &autoNuc.enabled, &autoNuc.useDeltaTemp, &autoNuc.deltaTemp,
                           &autoNuc.useDeltaTime, &autoNuc.deltaTime) == 0)
        settings.autoNuc = autoNuc;
    if (bool on = false; kdwGetDigitalOutputNUCEnabled(h, &on) == 0)
        settings.nucDigitalOutput = on;
    if (bool on = false; kdwGetVideoOutputNUCEnabled(h, &on) == 0)
        settings.nucAnalogOutput = on;
    // Without the capability the method stays absent, and the method shown so far is kept.
    if (hasBadPixelCorrection) {
        if (std::uint8_t method = 0; kdwGetBadPixelCorrectionMethod(h, &method) == 0)
            settings.correctionMethod = method;
    }
    return settings;
}

// Runs in a job. The order matters: the recorded settings are queried first, the window is settled
// before the NUC is loaded, and the remaining settings follow the load. The frame width comes
// after integration time and sync mode because its minimum is computed from both. Where an option
// is off, the matching field of info is overwritten with the camera's current value, so that this
// computation uses what is really in force.
CorrectionTabModel::Settings CorrectionTabModel::Load(tyx::cam::IKDWController* controller, void* h,
                                                      std::uint8_t preset, const QByteArray& name,
                                                      const LoadNucOptions& options) {
    kdwSNUCInfo info{};
    bool described = false;
    // Stays false when the options ask for no settings or the query fails; the NUC is then loaded
    // alone and the camera's other settings are left as they are.
    if (options.loadSettings && kdwQueryNUCInfo(h, name.constData(), &info) == 0) {
        described = true;
        unsigned short x = 0, y = 0, width = 0, height = 0;
        kdwGetWindow(h, preset, &x, &y, &width, &height);
        // Shared by the three window cases below, since in one of them it has to wait until the
        // old NUC is unloaded.
        const auto invertRevert = [&] {
            if (options.useInvertRevert) {
                kdwSetInvertEnabled(h, info.invert != 0);
                kdwSetRevertEnabled(h, info.revert != 0);
            }
        };
        // The window stays as it is, so the current size replaces the recorded one in info; the
        // frame-width minimum further down is then computed for the window in use.
        if (!options.useWindowSize) {
            info.windowOffsetY = y;
            info.windowWidth = width;
            info.windowHeight = height;
            invertRevert();
        } else if (x == info.windowOffsetX && y == info.windowOffsetY && width == info.windowWidth &&
                   height == info.windowHeight) {
            invertRevert();
        } else {
            // The loaded NUC does not fit the new window: it goes before the window changes.
            kdwUnloadNUC(h, preset);
            invertRevert();
            // The window change goes through the controller, not straight to the SDK, and is left
            // out when there is no controller.
            if (controller)
                controller->SetWindow(info.windowOffsetX, info.windowOffsetY, info.windowWidth,
                                      info.windowHeight);
        }
    }
    Settings settings;
    // The name is read back from the camera instead of copied from the argument, and only after a
    // successful load; otherwise it stays absent and apply keeps the name shown.
    if (kdwLoadNUC(h, preset, name.constData()) == 0)
        settings.nucNames[preset] = ReadNucName(h, preset);
    if (!described)
        return settings;

    std::uint8_t sequencing = 0;
    kdwGetPresetSequencingMode(h, &sequencing);
    if (options.useFPAGainLevel)
        kdwSetGainLevel(h, info.fpaGainLevel);
    if (options.useAnalogOffset)
        kdwSetGlobalOffsetVoltage(h, info.globalOffsetVoltage);
    if (options.useDetectorBias) {
        kdwSetFPABias(h, info.fpaBias);
        // The second bias is written only when the NUC recorded two of them.
        if (info.fpaBiasCount == 2)
            kdwSetFPABiasEx(h, 1, info.fpaBias1);
    }
    if (options.useDigitalGainOffset) {
        kdwSetDigitalGain(h, preset, info.digitalGain);
        kdwSetDigitalOffset(h, preset, info.digitalOffset);
    }
    if (options.useFilter) {
        std::uint8_t current = 0;
        // Written only when the current filter could be read and differs from the recorded one, so
        // a filter already in place gets no command.
        if (kdwGetCurrentFilterID(h, &current) == 0 && current != info.filterID)
            kdwSetCurrentFilterID(h, info.filterID);
    }
    // Either the recorded integration time goes to the camera, or the camera's own replaces it in
    // info. If that read fails, the recorded one remains as the best value for the minimum below.
    if (options.useIntTime)
        kdwSetIntegrationWidth(h, preset, info.integrationWidth);
    else if (unsigned int width = 0; kdwGetIntegrationWidth(h, preset, &width) == 0)
        info.integrationWidth = width;
    if (options.useFrameSyncMode)
        kdwSetFrameSyncMode(h, info.readoutMode);
    else if (std::uint8_t mode = 0; kdwGetFrameSyncMode(h, &mode) == 0)
        info.readoutMode = mode;
    // Counts as sequenced only when the camera reports a sequencing mode other than 0 and the
    // readout mode in force, recorded or read back just above, is 0.
    const bool sequenced = sequencing != 0 && info.readoutMode == 0;
    unsigned int minWidth = 0;
    if (options.useFrameRate) {
        kdwCalcMinFrameWidthEx(h, &minWidth, info.windowWidth, info.windowHeight, info.integrationWidth,
                               sequenced);
        // The recorded width is raised to the minimum for the window and integration time now in
        // force. A recorded 1000 with a minimum of 1200 writes 1200; a recorded 1500 is written
        // unchanged.
        kdwSetFrameWidth(h, preset, std::max(info.frameWidth, minWidth));
    } else {
        unsigned int current = 0;
        const bool known = kdwGetFrameWidth(h, preset, &current) == 0;
        kdwCalcMinFrameWidthEx(h, &minWidth, info.windowWidth, info.windowHeight, info.integrationWidth,
                               sequenced);
        // With the option off the camera keeps its own width unless that has become too short:
        // 1000 against a minimum of 1200 is raised to 1200, while 1500 is left alone. An
        // unreadable width is not touched.
        if (known && current < minWidth)
            kdwSetFrameWidth(h, preset, minWidth);
    }
    if (options.useSkimming) {
        // Both skimming writes wait for the camera to say that it has the feature.
        if (bool available = false; kdwGetSkimmingAvailable(h, &available) == 0 && available) {
            kdwSetSkimmingEnabled(h, info.skimmingEnabled != 0);
            kdwSetSkimmingVoltage(h, info.skimmingVoltage);
        }
    }
    if (options.useColor) {
        // A color is chosen only where the camera reports at least two.
        if (std::uint8_t colors = 0; kdwGetNumColors(h, &colors) == 0 && colors >= 2)
            kdwSetColor(h, preset, info.color);
    }
    return settings;
}

// Common start of all four jobs: it raises refreshing, runs the job on the pool and hands its
// result to apply, which lowers refreshing again. Only refresh lowers hasRefreshed first, but
// apply raises it after any job, so a finished load can be what sets it.
bool CorrectionTabModel::startJob(Job job, bool lowersHasRefreshed) {
    // Tested before anything is changed, so a dropped request emits no signal and leaves the flags
    // of the running job alone.
    if (m_read.running())
        return false;
    m_refreshing = true;
    emit refreshingChanged();
    if (lowersHasRefreshed && m_hasRefreshed) {
        m_hasRefreshed = false;
        emit hasRefreshedChanged();
    }
    // Taken here, on the GUI thread: the job holds the controller (and so its handle) until it
    // ends, and never asks the camera model.
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    void* const sdk = held ? held->sdk() : nullptr;
    m_read.start(
        [job = std::move(job), held, sdk]() mutable {
            Settings settings = job(held.get(), sdk);
            // The closure gives up its reference as soon as the SDK work is done, not whenever it
            // happens to be destroyed. This assignment is why the lambda is mutable.
            held = tyx::TSharedPtr<tyx::cam::IKDWController>();
            return settings;
        },
        [this](const Settings& settings) { apply(settings); });
    return true;
}

void CorrectionTabModel::refresh() {
    KdwCameraModel* camera = cameraModel();
    // The capability is read here and travels as a plain bool, so that the job need not reach for
    // the camera model.
    const bool badPixels = camera && camera->cameraCapabilitiesModel()->hasBadPixelCorrection();
    startJob([badPixels](tyx::cam::IKDWController* c, void* h) { return Read(c, h, badPixels); }, true);
}

void CorrectionTabModel::unloadNuc(int preset) {
    // The preset indexes arrays of four in the job's result, so the check has to come before the
    // narrowing cast: 256 would otherwise become 0.
    if (preset < 0 || preset > 3)
        return;
    const auto p = std::uint8_t(preset);
    startJob(
        [p](tyx::cam::IKDWController*, void* h) {
            Settings settings;
            // After a successful unload the name is asked for again. If the camera now gives a
            // blank one, apply clears the stored name and tells the camera model that the preset
            // has no NUC.
            if (kdwUnloadNUC(h, p) == 0)
                settings.nucNames[p] = ReadNucName(h, p);
            return settings;
        },
        false);
}

void CorrectionTabModel::loadNuc(int preset, const QString& name) {
    if (preset < 0 || preset > 3)
        return;
    KdwCameraModel* camera = cameraModel();
    // A copy, so that changing the options during a load does not affect that load. Without a
    // camera model the defaults apply.
    const LoadNucOptions options = camera ? camera->loadNucOptions()->options() : LoadNucOptions{};
    const auto p = std::uint8_t(preset);
    // The byte array is captured by value and keeps the bytes behind constData alive for as long
    // as the job needs them.
    const QByteArray utf8 = name.toUtf8();
    startJob(
        [p, utf8, options](tyx::cam::IKDWController* c, void* h) { return Load(c, h, p, utf8, options); },
        false);
}

void CorrectionTabModel::saveNuc(int preset, const QString& name) {
    if (preset < 0 || preset > 3)
        return;
    const auto p = std::uint8_t(preset);
    const QByteArray utf8 = name.toUtf8();
    startJob(
        [p, utf8](tyx::cam::IKDWController*, void* h) {
            Settings settings;
            if (kdwSaveNUCAs(h, p, utf8.constData()) == 0)
                settings.nucNames[p] = ReadNucName(h, p);
            return settings;
        },
        false);
}

// Each preset is a Qt property with its own change signal, hence the switch. The default case
// stands for preset 3, as apply passes only 0 to 3.
void CorrectionTabModel::emitNameChanged(std::size_t preset) {
    switch (preset) {
    case 0:
        emit nucNamePS0Changed();
        break;
    case 1:
        emit nucNamePS1Changed();
        break;
    case 2:
        emit nucNamePS2Changed();
        break;
    default:
        emit nucNamePS3Changed();
        break;
    }
}

void CorrectionTabModel::emitCalLoadedChanged(std::size_t preset) {
    switch (preset) {
    case 0:
        emit calLoadedPS0Changed();
        break;
    case 1:
        emit calLoadedPS1Changed();
        break;
    case 2:
        emit calLoadedPS2Changed();
        break;
    default:
        emit calLoadedPS3Changed();
        break;
    }
}

// Takes over the result of any job. A load, save or unload fills at most one name, so everything
// else is absent and stays as shown. The two flags change last, so that a listener to either finds
// the new values already in place.
void CorrectionTabModel::apply(const Settings& s) {
    if (s.nucAnalogOutput && Store(m_nucAnalogOutput, *s.nucAnalogOutput))
        emit nucAnalogOutputChanged();
    if (s.nucDigitalOutput && Store(m_nucDigitalOutput, *s.nucDigitalOutput))
        emit nucDigitalOutputChanged();
    if (s.showBadPixels && Store(m_showBadPixels, *s.showBadPixels))
        emit showBadPixelsChanged();
    KdwCameraModel* camera = cameraModel();
    for (std::size_t preset = 0; preset < 4; ++preset) {
        if (s.nucNames[preset] && Store(m_nucNames[preset], *s.nucNames[preset])) {
            emitNameChanged(preset);
            // Told only when the name changed, and after it is stored, since the flag is derived
            // from the stored name.
            if (camera)
                camera->setPresetHasNuc(std::uint8_t(preset), !m_nucNames[preset].isEmpty());
        }
    }
    if (s.autoNuc) {
        const SAutoNuc& read = *s.autoNuc;
        if (Store(m_autoNuc.enabled, read.enabled))
            emit autoNucEnabledChanged();
        if (Store(m_autoNuc.useDeltaTemp, read.useDeltaTemp))
            emit autoNucUseDeltaTempChanged();
        if (Store(m_autoNuc.useDeltaTime, read.useDeltaTime))
            emit autoNucUseDeltaTimeChanged();
        // Values the view cannot show (NaN among them) show as 1. The shown value is compared, so
        // that a value out of range shows as 1 from the first read on and a NaN signals once.
        const float deltaTemp =
            read.deltaTemp > 0.0f && read.deltaTemp < kMaxDeltaTemp ? read.deltaTemp : 1.0f;
        if (Store(m_autoNuc.deltaTemp, deltaTemp))
            emit autoNucDeltaTempChanged();
        const std::uint32_t deltaTime =
            read.deltaTime > 0 && read.deltaTime < kMaxDeltaTime ? read.deltaTime : 1;
        if (Store(m_autoNuc.deltaTime, deltaTime))
            emit autoNucDeltaTimeChanged();
    }
    if (s.correctionMethod && Store(m_correctionMethod, int(*s.correctionMethod)))
        emit selectedCorrectionMethodIndexChanged();
    for (std::size_t preset = 0; preset < 4; ++preset) {
        if (s.calLoaded[preset] && Store(m_calLoaded[preset], *s.calLoaded[preset]))
            emitCalLoadedChanged(preset);
    }
    if (s.numPresets && Store(m_numPresets, int(*s.numPresets)))
        emit numPresetsChanged();
    if (!m_hasRefreshed) {
        m_hasRefreshed = true;
        emit hasRefreshedChanged();
    }
    m_refreshing = false;
    emit refreshingChanged();
}

bool CorrectionTabModel::writeAutoNuc(const SAutoNuc& wanted) {
    return kdwSetAutoNUCSetup(handle(), wanted.enabled, wanted.useDeltaTemp, wanted.deltaTemp,
                              wanted.useDeltaTime, wanted.deltaTime) == 0;
}

// The SDK takes the automatic NUC's five values only as a group, so one changed value goes out
// beside the four stored ones. These are the values shown, not necessarily the camera's: a delta
// temperature read as 5000 is stored as 1, and the next change of any other value writes that 1.
template <class T>
bool CorrectionTabModel::changeAutoNuc(T SAutoNuc::*field, T value, void (CorrectionTabModel::*changed)()) {
    if (m_autoNuc.*field == value)
        return false;
    // Worked on as a copy, so a refused write leaves the stored group untouched.
    SAutoNuc wanted = m_autoNuc;
    wanted.*field = value;
    if (!writeAutoNuc(wanted))
        return false;
    m_autoNuc = wanted;
    emit(this->*changed)();
    return true;
}

void CorrectionTabModel::setAutoNucEnabled(bool on) {
    // Other listeners of the controller learn of a change too.
    if (!changeAutoNuc(&SAutoNuc::enabled, on, &CorrectionTabModel::autoNucEnabledChanged))
        return;
    // Reached only after the camera took a real change, so a repeated or refused value notifies
    // nobody.
    if (const tyx::TSharedPtr<tyx::cam::IKDWController> held = controller())
        held->FireValueChanged("AutomaticCorrectionUpdateEnabled");
}

void CorrectionTabModel::setAutoNucUseDeltaTemp(bool on) {
    changeAutoNuc(&SAutoNuc::useDeltaTemp, on, &CorrectionTabModel::autoNucUseDeltaTempChanged);
}

void CorrectionTabModel::setAutoNucUseDeltaTime(bool on) {
    changeAutoNuc(&SAutoNuc::useDeltaTime, on, &CorrectionTabModel::autoNucUseDeltaTimeChanged);
}

void CorrectionTabModel::setAutoNucDeltaTemp(float celsius) {
    changeAutoNuc(&SAutoNuc::deltaTemp, celsius, &CorrectionTabModel::autoNucDeltaTempChanged);
}

void CorrectionTabModel::setAutoNucDeltaTime(uint period) {
    changeAutoNuc(&SAutoNuc::deltaTime, std::uint32_t(period), &CorrectionTabModel::autoNucDeltaTimeChanged);
}

void CorrectionTabModel::setNucAnalogOutput(bool on) {
    // The comparison comes first, so an unchanged value costs no SDK call. After a refused write
    // the old value stays and no signal goes out.
    if (on != m_nucAnalogOutput && kdwSetVideoOutputNUCEnabled(handle(), on) == 0) {
        m_nucAnalogOutput = on;
        emit nucAnalogOutputChanged();
    }
}

void CorrectionTabModel::setNucDigitalOutput(bool on) {
    if (on != m_nucDigitalOutput && kdwSetDigitalOutputNUCEnabled(handle(), on) == 0) {
        m_nucDigitalOutput = on;
        emit nucDigitalOutputChanged();
    }
}

void CorrectionTabModel::setShowBadPixels(bool on) {
    if (on != m_showBadPixels && kdwSetShowBadPixels(handle(), on) == 0) {
        m_showBadPixels = on;
        emit showBadPixelsChanged();
    }
}

void CorrectionTabModel::setSelectedCorrectionMethodIndex(int index) {
    if (index == m_correctionMethod)
        return;
    if (kdwSetBadPixelCorrectionMethod(handle(), static_cast<std::uint8_t>(index)) == 0)
        m_correctionMethod = index;
    // Emitted outside the if, for a refused write as well as an accepted one.
    emit selectedCorrectionMethodIndexChanged();
}

void CorrectionTabModel::autoNucNow() {
    kdwDoAutoNUC(handle());
}

NucInfoModel* CorrectionTabModel::infoForNuc(const QString& name) const {
    // The temporary UTF-8 bytes live only until the end of this statement, long enough for the
    // constructor call itself.
    return new NucInfoModel(handle(), name.toUtf8().constData(), 0, 0, nullptr);
}

bool CorrectionTabModel::isFactoryNuc(const QString& name) const {
    bool factory = false;
    // A failed query answers false, the same as a NUC that is not a factory one.
    return kdwIsFactoryNUC(handle(), name.toUtf8().constData(), &factory) == 0 && factory;
}
