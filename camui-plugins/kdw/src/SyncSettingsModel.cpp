// The synchronisation and trigger settings: the read over the SDK, its application, the choices
// that follow the sequencing mode and the tri-level sync, and the setters that keep only what the
// camera took.
#include "SyncSettingsModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

namespace {

using IController = tyx::cam::IController;
using Signal = void (SyncSettingsModel::*)();

// The signals of the sync-out delays of presets 0 to 3 and of the IRIG time's parts.
constexpr Signal kDelaySignals[] = {
    &SyncSettingsModel::syncOutDelayPS0Changed, &SyncSettingsModel::syncOutDelayPS1Changed,
    &SyncSettingsModel::syncOutDelayPS2Changed, &SyncSettingsModel::syncOutDelayPS3Changed};
constexpr Signal kTimeSignals[] = {
    &SyncSettingsModel::triggerTimeDayChanged,         &SyncSettingsModel::triggerTimeHourChanged,
    &SyncSettingsModel::triggerTimeMinuteChanged,      &SyncSettingsModel::triggerTimeSecondChanged,
    &SyncSettingsModel::triggerTimeMillisecondChanged, &SyncSettingsModel::triggerTimeMicrosecondChanged};

// A value the SDK reads into its out-parameter; absent when the call does not answer 0.
template <class T, class Call> tyx::nullable<T> ReadValue(Call call) {
    T value{};
    if (call(&value) == 0)
        return tyx::nullable<T>(value);
    return {};
}

// Stores a present value that differs from the held one, then signals it.
template <class Held, class Value>
void Take(SyncSettingsModel* model, Held& held, const tyx::nullable<Value>& value, Signal changed) {
    if (!value.has_value() || Held(value.value()) == held)
        return;
    held = Held(value.value());
    (model->*changed)();
}

} // namespace

SyncSettingsModel::SyncSettingsModel(QObject* parent) : SettingsModel(parent) {}

SyncSettingsModel::~SyncSettingsModel() = default;

SyncSettingsModel::SyncSettings SyncSettingsModel::Read(void* handle) {
    using Byte = unsigned char;
    SyncSettings s;
    s.syncMode = ReadValue<Byte>([&](Byte* v) { return kdwGetFrameSyncMode(handle, v); });
    s.triggerMode = ReadValue<Byte>([&](Byte* v) { return kdwGetTriggerMode(handle, v); });
    s.triggerSource = ReadValue<Byte>([&](Byte* v) { return kdwGetTriggerSource(handle, v); });
    s.sequenceCount = ReadValue<unsigned>([&](unsigned* v) { return kdwGetSequenceCount(handle, v); });
    s.triggerRate = ReadValue<double>([&](double* v) { return kdwGetInternalTriggerRate(handle, v); });
    s.syncSource = ReadValue<Byte>([&](Byte* v) { return kdwGetFrameSyncSource(handle, v); });
    s.syncInDelay = ReadValue<float>([&](float* v) { return kdwGetFrameSyncDelay(handle, v); });
    s.triggerInDelay = ReadValue<float>([&](float* v) { return kdwGetTriggerDelay(handle, v); });
    s.triggerInPolarity = ReadValue<Byte>([&](Byte* v) { return kdwGetTriggerPolarity(handle, v); });
    s.syncInPolarity = ReadValue<Byte>([&](Byte* v) { return kdwGetFrameSyncPolarity(handle, v); });
    s.syncOutPolarity = ReadValue<Byte>([&](Byte* v) { return kdwGetSyncOutPolarity(handle, v); });
    s.syncOutSource = ReadValue<Byte>([&](Byte* v) { return kdwGetSyncOutSource(handle, v); });
    for (Byte preset = 0; preset < 4; ++preset)
        s.syncOutDelay[preset] =
            ReadValue<float>([&](float* v) { return kdwGetSyncOutDelay(handle, preset, v); });
    STriggerTime time;
    if (kdwGetIRIGTriggerTime(handle, &time.day, &time.hour, &time.minute, &time.second, &time.millisecond,
                              &time.microsecond) == 0)
        s.triggerTime = time;
    s.triLevelSyncAvailable =
        ReadValue<bool>([&](bool* v) { return kdwGetTriLevelSyncSourceAvailable(handle, v); });
    return s;
}

void SyncSettingsModel::refresh() {
    startFullRead(m_read, &SyncSettingsModel::Read,
                  [this](const SyncSettings& settings) { apply(settings); });
}

void SyncSettingsModel::apply(const SyncSettings& s) {
    bool supported = false;
    tyx::TArray<IController::ESequencingMode> modes;
    const tyx::TSharedPtr<tyx::cam::IKDWController> kdw = controller();
    if (kdw && kdw->GetSequencingModes(modes)) {
        for (IController::ESequencingMode mode : modes)
            supported = supported || mode == IController::seqPresetSequencing;
    }
    if (supported != m_sequencingSupported) {
        m_sequencingSupported = supported;
        emit sequencingSupportedChanged();
    }
    sequencingModeChanged();
    Take(this, m_syncMode, s.syncMode, &SyncSettingsModel::syncModeChanged);
    Take(this, m_syncSource, s.syncSource, &SyncSettingsModel::syncSourceChanged);
    Take(this, m_triggerMode, s.triggerMode, &SyncSettingsModel::triggerModeChanged);
    Take(this, m_triggerSource, s.triggerSource, &SyncSettingsModel::triggerSourceChanged);
    Take(this, m_triggerRate, s.triggerRate, &SyncSettingsModel::triggerRateChanged);
    Take(this, m_sequenceCount, s.sequenceCount, &SyncSettingsModel::sequenceCountChanged);
    Take(this, m_syncInDelay, s.syncInDelay, &SyncSettingsModel::syncInDelayChanged);
    Take(this, m_triggerInDelay, s.triggerInDelay, &SyncSettingsModel::triggerInDelayChanged);
    for (std::size_t preset = 0; preset < m_syncOutDelay.size(); ++preset)
        Take(this, m_syncOutDelay[preset], s.syncOutDelay[preset], kDelaySignals[preset]);
    Take(this, m_syncOutPolarity, s.syncOutPolarity, &SyncSettingsModel::syncOutPolarityChanged);
    Take(this, m_syncOutSource, s.syncOutSource, &SyncSettingsModel::syncOutSourceChanged);
    Take(this, m_syncInPolarity, s.syncInPolarity, &SyncSettingsModel::syncInPolarityChanged);
    Take(this, m_triggerInPolarity, s.triggerInPolarity, &SyncSettingsModel::triggerInPolarityChanged);
    if (s.triggerTime.has_value()) {
        const STriggerTime& t = s.triggerTime.value();
        const int parts[kTimeParts] = {t.day, t.hour, t.minute, t.second, t.millisecond, t.microsecond};
        for (int part = 0; part < kTimeParts; ++part)
            Take(this, m_triggerTime[std::size_t(part)], tyx::nullable<int>(parts[part]), kTimeSignals[part]);
    }
    if (s.triLevelSyncAvailable.has_value() && s.triLevelSyncAvailable.value() != m_triLevelSyncAvailable) {
        m_triLevelSyncAvailable = s.triLevelSyncAvailable.value();
        // The view rebuilds its rows first, then selects the source again.
        emit syncSourceStringsChanged();
        emit syncSourceChanged();
    }
}

void SyncSettingsModel::sequencingModeChanged() {
    IController::ESequencingMode mode = IController::seqSinglePreset;
    const tyx::TSharedPtr<tyx::cam::IKDWController> kdw = controller();
    if (!kdw || !kdw->GetSequencingMode(mode))
        return;
    m_triggerModes.clear();
    m_triggerModeStrings.clear();
    auto offer = [this](ETRIGGER_MODE value, const QString& text) {
        m_triggerModes.append(std::uint8_t(value));
        m_triggerModeStrings.append(text);
    };
    offer(FREE_RUN, tr("Free Run"));
    offer(TRIGGERED_FREE_RUN, tr("Triggered Free Run"));
    if (!m_sequencingSupported) {
        offer(TRIGGERED_SEQUENCE, tr("Triggered Superframe"));
    } else {
        offer(TRIGGERED_SEQUENCE, tr("Triggered Sequence"));
        if (mode == IController::seqPresetSequencing)
            offer(TRIGGERED_PRESET_ADVANCE, tr("Triggered Preset Advance"));
    }
    emit triggerModeStringsChanged();
    // triggerModeIndex depends on the rows.
    emit triggerModeChanged();
}

int SyncSettingsModel::triggerModeIndex() const {
    for (qsizetype row = 0; row < m_triggerModes.size(); ++row) {
        if (int(m_triggerModes[row]) == m_triggerMode)
            return int(row);
    }
    return -1;
}

QStringList SyncSettingsModel::syncSourceStrings() const {
    QStringList sources = {tr("Internal"), tr("External"), tr("Video")};
    if (m_triLevelSyncAvailable)
        sources.append(tr("Tri-level"));
    return sources;
}

void SyncSettingsModel::trigger() {
    kdwSoftwareTrigger(sdkHandle());
}

void SyncSettingsModel::rearm() {
    kdwRearmTrigger(sdkHandle());
}

void SyncSettingsModel::writeCode(int& cache, int value, std::uint32_t (*write)(void*, unsigned char),
                                  Signal changed) {
    writeAcceptedSetting(
        cache, value,
        [write](void* handle, int code) { return write(handle, static_cast<unsigned char>(code)); },
        [this, changed] { (this->*changed)(); });
}

void SyncSettingsModel::setSyncMode(int mode) {
    writeCode(m_syncMode, mode, &kdwSetFrameSyncMode, &SyncSettingsModel::syncModeChanged);
}

void SyncSettingsModel::setSyncSource(int source) {
    writeCode(m_syncSource, source, &kdwSetFrameSyncSource, &SyncSettingsModel::syncSourceChanged);
}

void SyncSettingsModel::setTriggerMode(int mode) {
    writeCode(m_triggerMode, mode, &kdwSetTriggerMode, &SyncSettingsModel::triggerModeChanged);
}

void SyncSettingsModel::setTriggerModeIndex(int index) {
    if (index < 0 || index >= m_triggerModes.size() || index == triggerModeIndex())
        return;
    setTriggerMode(int(m_triggerModes[index]));
}

void SyncSettingsModel::setTriggerSource(int source) {
    writeCode(m_triggerSource, source, &kdwSetTriggerSource, &SyncSettingsModel::triggerSourceChanged);
}

void SyncSettingsModel::setSyncOutPolarity(int polarity) {
    writeCode(m_syncOutPolarity, polarity, &kdwSetSyncOutPolarity,
              &SyncSettingsModel::syncOutPolarityChanged);
}

void SyncSettingsModel::setSyncOutSource(int source) {
    writeCode(m_syncOutSource, source, &kdwSetSyncOutSource, &SyncSettingsModel::syncOutSourceChanged);
}

void SyncSettingsModel::setSyncInPolarity(int polarity) {
    writeCode(m_syncInPolarity, polarity, &kdwSetFrameSyncPolarity,
              &SyncSettingsModel::syncInPolarityChanged);
}

void SyncSettingsModel::setTriggerInPolarity(int polarity) {
    writeCode(m_triggerInPolarity, polarity, &kdwSetTriggerPolarity,
              &SyncSettingsModel::triggerInPolarityChanged);
}

void SyncSettingsModel::setTriggerRate(double hertz) {
    void* const handle = sdkHandle();
    double snapped = hertz;
    if (kdwSnapHertz(handle, hertz, &snapped) != 0)
        snapped = hertz;
    writeAcceptedSetting(m_triggerRate, snapped, &kdwSetInternalTriggerRate,
                         [this] { emit triggerRateChanged(); });
}

void SyncSettingsModel::setSequenceCount(std::uint32_t count) {
    writeAcceptedSetting(m_sequenceCount, count, &kdwSetSequenceCount,
                         [this] { emit sequenceCountChanged(); });
}

void SyncSettingsModel::setSyncInDelay(float microseconds) {
    writeAcceptedSetting(m_syncInDelay, microseconds, &kdwSetFrameSyncDelay,
                         [this] { emit syncInDelayChanged(); });
}

void SyncSettingsModel::setTriggerInDelay(float microseconds) {
    writeAcceptedSetting(m_triggerInDelay, microseconds, &kdwSetTriggerDelay,
                         [this] { emit triggerInDelayChanged(); });
}

void SyncSettingsModel::writeDelay(int preset, float microseconds) {
    writeAcceptedSetting(
        m_syncOutDelay[std::size_t(preset)], microseconds,
        [preset](void* handle, float value) {
            return kdwSetSyncOutDelay(handle, static_cast<unsigned char>(preset), value);
        },
        [this, preset] { (this->*kDelaySignals[preset])(); });
}

void SyncSettingsModel::setSyncOutDelayPS0(float microseconds) {
    writeDelay(0, microseconds);
}

void SyncSettingsModel::setSyncOutDelayPS1(float microseconds) {
    writeDelay(1, microseconds);
}

void SyncSettingsModel::setSyncOutDelayPS2(float microseconds) {
    writeDelay(2, microseconds);
}

void SyncSettingsModel::setSyncOutDelayPS3(float microseconds) {
    writeDelay(3, microseconds);
}

void SyncSettingsModel::writeTriggerTime(ETimePart part, int value) {
    if (value == m_triggerTime[part])
        return;
    std::array<int, kTimeParts> time = m_triggerTime;
    time[part] = value;
    const std::uint32_t code = kdwSetIRIGTriggerTime(
        sdkHandle(), static_cast<unsigned short>(time[kDay]), static_cast<unsigned char>(time[kHour]),
        static_cast<unsigned char>(time[kMinute]), static_cast<unsigned char>(time[kSecond]),
        static_cast<unsigned short>(time[kMillisecond]), static_cast<unsigned short>(time[kMicrosecond]));
    if (code != 0)
        return;
    m_triggerTime[part] = value;
    (this->*kTimeSignals[part])();
}

void SyncSettingsModel::setTriggerTimeDay(int day) {
    writeTriggerTime(kDay, day);
}

void SyncSettingsModel::setTriggerTimeHour(int hour) {
    writeTriggerTime(kHour, hour);
}

void SyncSettingsModel::setTriggerTimeMinute(int minute) {
    writeTriggerTime(kMinute, minute);
}

void SyncSettingsModel::setTriggerTimeSecond(int second) {
    writeTriggerTime(kSecond, second);
}

void SyncSettingsModel::setTriggerTimeMillisecond(int millisecond) {
    writeTriggerTime(kMillisecond, millisecond);
}

void SyncSettingsModel::setTriggerTimeMicrosecond(int microsecond) {
    writeTriggerTime(kMicrosecond, microsecond);
}
