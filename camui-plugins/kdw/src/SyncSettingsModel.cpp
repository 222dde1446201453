// The synchronisation and trigger settings: the read over the SDK, its application, the choices
// that follow the sequencing mode and the tri-level sync, and the setters that keep only what the
// camera took.
#include "SyncSettingsModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

namespace {

using IController = tyx::cam::IController;

// Stores a present value that differs from the held one, then signals it.
template <class Held, class Value, class Changed>
void Take(Held& held, const tyx::nullable<Value>& value, Changed changed) {
    // An absent value leaves the held one as it is and signals nothing, so a setting that could
    // not be read keeps its last known value. The comparison is made after conversion to the held
    // type: a byte 2 from the SDK is compared as int 2 with an int member.
    if (!value.has_value() || Held(value.value()) == held)
        return;
    // Stored before the signal, so that a slot calling the getter sees the new value.
    held = Held(value.value());
    changed();
}

} // namespace

SyncSettingsModel::SyncSettingsModel(QObject* parent) : SettingsModel(parent) {}

SyncSettingsModel::~SyncSettingsModel() = default;

// Static, and working only from the handle: it touches no member of the model. What it reads goes
// into a record, and the members change later, in apply(). Each field is read by its own SDK call
// and can be absent without affecting the others.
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
    // One delay for each of the presets 0 to 3, the same four that setSyncOutDelayPS0 to
    // setSyncOutDelayPS3 write.
    for (Byte preset = 0; preset < 4; ++preset)
        s.syncOutDelay[preset] =
            ReadValue<float>([&](float* v) { return kdwGetSyncOutDelay(handle, preset, v); });
    // The six parts of the time come from one call, so they are present together or not at all.
    // The SDK returns 0 on success; on any other code triggerTime stays absent and apply() leaves
    // the held parts alone.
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
    // Unlike the settings below, this flag does not keep its old value on failure: without a
    // controller, or when the modes cannot be listed, it becomes false. It is true as soon as one
    // listed mode is seqPresetSequencing.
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
    // Must come after m_sequencingSupported is set, since the rows are chosen by it, and before
    // the trigger mode is taken below: triggerModeIndex() looks the mode up in these rows, so a
    // view reacting to triggerModeChanged needs them to be the new ones.
    sequencingModeChanged();
    Take(m_syncMode, s.syncMode, [this] { emit syncModeChanged(); });
    Take(m_syncSource, s.syncSource, [this] { emit syncSourceChanged(); });
    Take(m_triggerMode, s.triggerMode, [this] { emit triggerModeChanged(); });
    Take(m_triggerSource, s.triggerSource, [this] { emit triggerSourceChanged(); });
    Take(m_triggerRate, s.triggerRate, [this] { emit triggerRateChanged(); });
    Take(m_sequenceCount, s.sequenceCount, [this] { emit sequenceCountChanged(); });
    Take(m_syncInDelay, s.syncInDelay, [this] { emit syncInDelayChanged(); });
    Take(m_triggerInDelay, s.triggerInDelay, [this] { emit triggerInDelayChanged(); });
    // Every preset has its own signal, so a change to one delay does not make a view read the
    // other three again.
    for (std::size_t preset = 0; preset < m_syncOutDelay.size(); ++preset)
        Take(m_syncOutDelay[preset], s.syncOutDelay[preset], [this, preset] { emitDelayChanged(preset); });
    Take(m_syncOutPolarity, s.syncOutPolarity, [this] { emit syncOutPolarityChanged(); });
    Take(m_syncOutSource, s.syncOutSource, [this] { emit syncOutSourceChanged(); });
    Take(m_syncInPolarity, s.syncInPolarity, [this] { emit syncInPolarityChanged(); });
    Take(m_triggerInPolarity, s.triggerInPolarity, [this] { emit triggerInPolarityChanged(); });
    if (s.triggerTime.has_value()) {
        const STriggerTime& t = s.triggerTime.value();
        // The order must be that of ETimePart: the loop's number picks the value here, the slot in
        // m_triggerTime and, cast to the enum, the signal. Parts are compared one by one: going
        // from 12:30 to 12:45 signals only the minute.
        const int parts[kTimeParts] = {t.day, t.hour, t.minute, t.second, t.millisecond, t.microsecond};
        for (int part = 0; part < kTimeParts; ++part)
            Take(m_triggerTime[std::size_t(part)], tyx::nullable<int>(parts[part]),
                 [this, part] { emitTimeChanged(ETimePart(part)); });
    }
    // An absent answer keeps the rows as they are. Only a real change, which adds or drops the
    // tri-level row, gets here.
    if (s.triLevelSyncAvailable.has_value() && s.triLevelSyncAvailable.value() != m_triLevelSyncAvailable) {
        m_triLevelSyncAvailable = s.triLevelSyncAvailable.value();
        // The view rebuilds its rows first, then selects the source again.
        emit syncSourceStringsChanged();
        emit syncSourceChanged();
    }
}

void SyncSettingsModel::sequencingModeChanged() {
    // Rebuilds the trigger mode rows for the current sequencing mode. When the mode cannot be read
    // it returns before anything is cleared, so the earlier rows stay usable; the initial value
    // here is never used in that case.
    IController::ESequencingMode mode = IController::seqSinglePreset;
    const tyx::TSharedPtr<tyx::cam::IKDWController> kdw = controller();
    if (!kdw || !kdw->GetSequencingMode(mode))
        return;
    m_triggerModes.clear();
    m_triggerModeStrings.clear();
    // Code and text are always added as a pair, so that a row number means the same mode in both
    // lists.
    auto offer = [this](ETRIGGER_MODE value, const QString& text) {
        m_triggerModes.append(std::uint8_t(value));
        m_triggerModeStrings.append(text);
    };
    offer(FREE_RUN, tr("Free Run"));
    offer(TRIGGERED_FREE_RUN, tr("Triggered Free Run"));
    // TRIGGERED_SEQUENCE is offered either way and only its text differs. There are four rows when
    // preset sequencing is both supported and the current mode, and three otherwise.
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

// Finds the row of the held mode. The result is -1 when the mode is not on offer, for example
// TRIGGERED_PRESET_ADVANCE held after the camera has left preset sequencing.
int SyncSettingsModel::triggerModeIndex() const {
    for (qsizetype row = 0; row < m_triggerModes.size(); ++row) {
        if (int(m_triggerModes[row]) == m_triggerMode)
            return int(row);
    }
    return -1;
}

QStringList SyncSettingsModel::syncSourceStrings() const {
    QStringList sources = {tr("Internal"), tr("External"), tr("Video")};
    // Added last, so the first three rows keep their index whether or not it is offered.
    if (m_triLevelSyncAvailable)
        sources.append(tr("Tri-level"));
    return sources;
}

// A command, not a setting: no member holds its state, so nothing is cached or signalled. The same
// goes for rearm().
void SyncSettingsModel::trigger() {
    kdwSoftwareTrigger(sdkHandle());
}

void SyncSettingsModel::rearm() {
    kdwRearmTrigger(sdkHandle());
}

// The common path of the settings the SDK takes as a single byte. It wraps the SDK setter so that
// the int is narrowed to a byte and turns the pointer to a signal into a callback. A value must
// lie in 0 to 255, because the cast keeps only the low byte.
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

// Turns a row of the combo box into the mode's code. With three rows, index 3 is ignored, and so
// is the -1 of an empty selection. Picking the current row writes nothing; while the held mode has
// no row, triggerModeIndex() is -1 and every valid row is written.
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

// The rate is snapped through the SDK first, and the snapped rate is what gets written and held,
// so the property can differ from the number asked for. If 30 snapped to 29.97, the view would
// show 29.97 after the signal.
void SyncSettingsModel::setTriggerRate(double hertz) {
    void* const handle = sdkHandle();
    double snapped = hertz;
    // The call may have touched its output even when it failed, so the requested rate is put back
    // and sent as it is.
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

// The SDK setter needs the preset besides the value, hence the lambda that carries it. preset
// indexes m_syncOutDelay unchecked and must be 0 to 3, as in the four setters below.
void SyncSettingsModel::writeDelay(int preset, float microseconds) {
    writeAcceptedSetting(
        m_syncOutDelay[std::size_t(preset)], microseconds,
        [preset](void* handle, float value) {
            return kdwSetSyncOutDelay(handle, static_cast<unsigned char>(preset), value);
        },
        [this, preset] { emitDelayChanged(std::size_t(preset)); });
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

// The SDK sets the time only as a whole, so one changed part is sent along with the five held
// ones. With 08:30:15 held, setting the minute to 45 sends 08:45:15 with the held day and
// fractions. The held parts should therefore come from a read before one is edited, or their
// initial values are sent.
void SyncSettingsModel::writeTriggerTime(ETimePart part, int value) {
    if (value == m_triggerTime[part])
        return;
    // Worked on as a copy, so that a refused write leaves m_triggerTime untouched.
    std::array<int, kTimeParts> time = m_triggerTime;
    time[part] = value;
    const std::uint32_t code = kdwSetIRIGTriggerTime(
        sdkHandle(), static_cast<unsigned short>(time[kDay]), static_cast<unsigned char>(time[kHour]),
        static_cast<unsigned char>(time[kMinute]), static_cast<unsigned char>(time[kSecond]),
        static_cast<unsigned short>(time[kMillisecond]), static_cast<unsigned short>(time[kMicrosecond]));
    if (code != 0)
        return;
    // Reached only when the SDK returned 0. The other parts were sent as held, so only this one
    // needs storing and signalling.
    m_triggerTime[part] = value;
    emitTimeChanged(part);
}

// Used both by apply() and by writeDelay(), so a delay read from the camera and one set by the
// user raise the same signal. The default branch stands for preset 3.
void SyncSettingsModel::emitDelayChanged(std::size_t preset) {
    switch (preset) {
    case 0:
        emit syncOutDelayPS0Changed();
        break;
    case 1:
        emit syncOutDelayPS1Changed();
        break;
    case 2:
        emit syncOutDelayPS2Changed();
        break;
    default:
        emit syncOutDelayPS3Changed();
        break;
    }
}

// Maps a part to its property's signal, for apply() and writeTriggerTime() alike. The default
// branch stands for kMicrosecond; a part added to the enum would land there too unless it gets its
// own case.
void SyncSettingsModel::emitTimeChanged(ETimePart part) {
    switch (part) {
    case kDay:
        emit triggerTimeDayChanged();
        break;
    case kHour:
        emit triggerTimeHourChanged();
        break;
    case kMinute:
        emit triggerTimeMinuteChanged();
        break;
    case kSecond:
        emit triggerTimeSecondChanged();
        break;
    case kMillisecond:
        emit triggerTimeMillisecondChanged();
        break;
    default:
        emit triggerTimeMicrosecondChanged();
        break;
    }
}

// Setting several parts makes one SDK write for each, and the camera holds the mixed time in
// between: from day 12, hour 8 to day 13, hour 9, it first gets day 13, hour 8.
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
