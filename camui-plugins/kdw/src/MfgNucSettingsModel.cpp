// The manufacturing tab's NUC settings: the grouped read, the held values and the Apply.
#include "MfgNucSettingsModel.h"

#include "kdw/kdwSDK.h"

// Mirrors the camera's NUC configuration in members that the tab can edit. Read makes one SDK call
// per value or group, and apply copies what succeeded into the members, with one signal per value
// or group. The setters change the same members and raise the same signals. applySettings sends
// the whole set, including values the user did not touch, so what it sends for those is what the
// last successful read left.
MfgNucSettingsModel::MfgNucSettingsModel(QObject* parent) : SettingsModel(parent) {}

MfgNucSettingsModel::~MfgNucSettingsModel() = default;

// No call depends on an earlier one: a failed read leaves its own field absent and the rest are
// still made.
MfgNucSettingsModel::MfgNucSettingsResult MfgNucSettingsModel::Read(void* handle) {
    MfgNucSettingsResult r;
    r.nucType = ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetNUCType(handle, v); });
    r.nucSource = ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetNUCSource(handle, v); });
    // The five fields come from a single call, so the limits always belong together.
    // kdwSetNUCSetup takes them in the same order, gains before A/D limits.
    r.nucSetup = ReadValue<SNucSetup>([&](SNucSetup* s) {
        return kdwGetNUCSetup(handle, &s->gainMin, &s->gainMax, &s->adMin, &s->adMax, &s->detectBadPixels);
    });
    r.numFrames = ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetNUCNumFrames(handle, v); });
    r.twinklerSetup = ReadValue<STwinklerSetup>(
        [&](STwinklerSetup* s) { return kdwGetTwinklerSetup(handle, &s->detect, &s->numFrames, &s->delta); });
    r.flagConfig = ReadValue<SFlagConfig>([&](SFlagConfig* s) {
        return kdwGetNUCFlagConfig(handle, &s->maxTemp, &s->stableDelta, &s->stableCount, &s->timeout);
    });
    r.useFactoryBadPixels = ReadValue<bool>([&](bool* v) { return kdwGetNUCUseFactoryBadPixels(handle, v); });
    r.showBadPixels = ReadValue<bool>([&](bool* v) { return kdwGetShowBadPixels(handle, v); });
    r.digitalOutputNuc = ReadValue<bool>([&](bool* v) { return kdwGetDigitalOutputNUCEnabled(handle, v); });
    r.videoOutputNuc = ReadValue<bool>([&](bool* v) { return kdwGetVideoOutputNUCEnabled(handle, v); });
    return r;
}

void MfgNucSettingsModel::refresh() {
    startFullRead(m_read, &MfgNucSettingsModel::Read,
                  [this](const MfgNucSettingsResult& result) { apply(result); });
}

void MfgNucSettingsModel::apply(const MfgNucSettingsResult& r) {
    // The member starts at -1, which an 8-bit read cannot return (0 to 255), so before the first
    // successful read the index differs from any code the camera can report.
    TakeRead(m_nucType, r.nucType, [this] { emit selectedNucTypeIndexChanged(); });
    TakeRead(m_nucSource, r.nucSource, [this] { emit selectedNucSourceIndexChanged(); });
    if (r.nucSetup.has_value()) {
        const SNucSetup& s = r.nucSetup.value();
        // The members are all copied before the signal below, because five properties share
        // nucSetupChanged and are read again on it. Signalling earlier would show a mix of old and
        // new limits.
        m_gainMin = s.gainMin;
        m_gainMax = s.gainMax;
        m_adMin = s.adMin;
        m_adMax = s.adMax;
        m_detectBadPixels = s.detectBadPixels;
        emit nucSetupChanged();
    }
    TakeRead(m_numFrames, r.numFrames, [this] { emit nucNumFramesChanged(); });
    if (r.twinklerSetup.has_value()) {
        const STwinklerSetup& s = r.twinklerSetup.value();
        m_twinklerDetect = s.detect;
        // The 32-bit count is held as an int for its property, and applySettings casts it back to
        // the same bits.
        m_twinklerFrames = static_cast<int>(s.numFrames);
        m_twinklerDelta = s.delta;
        emit twinklerSetupChanged();
    }
    if (r.flagConfig.has_value()) {
        const SFlagConfig& s = r.flagConfig.value();
        m_flagMaxTemp = s.maxTemp;
        m_stableDelta = s.stableDelta;
        // Widened from 8 bits to uint here, so a count that was read fits again when applySettings
        // narrows it.
        m_stableCount = s.stableCount;
        m_timeout = s.timeout;
        emit flagSetupChanged();
    }
    TakeRead(m_useFactoryBadPixels, r.useFactoryBadPixels, [this] { emit useFactoryBadPixelsChanged(); });
    TakeRead(m_showBadPixels, r.showBadPixels, [this] { emit showBadPixelsChanged(); });
    TakeRead(m_digitalOutputNuc, r.digitalOutputNuc, [this] { emit nucDigitalDataChanged(); });
    TakeRead(m_videoOutputNuc, r.videoOutputNuc, [this] { emit nucVideoOutputChanged(); });
}

// Runs the ten SDK calls one after another on the caller's thread. The results are not looked at,
// so a refused write does not hold back the next.
void MfgNucSettingsModel::applySettings() {
    void* const handle = sdkHandle();
    kdwSetNUCType(handle, static_cast<std::uint8_t>(m_nucType));
    kdwSetNUCSource(handle, static_cast<std::uint8_t>(m_nucSource));
    // The A/D limits are ints in the members and 16 bits wide on the camera. The casts keep the
    // low 16 bits, so 70000 is sent as 4464.
    kdwSetNUCSetup(handle, m_gainMin, m_gainMax, static_cast<std::uint16_t>(m_adMin),
                   static_cast<std::uint16_t>(m_adMax), m_detectBadPixels);
    // Keeps the low 8 bits: 255 is the largest count that arrives unchanged, and 300 is sent as
    // 44.
    kdwSetNUCNumFrames(handle, static_cast<std::uint8_t>(m_numFrames));
    kdwSetTwinklerSetup(handle, m_twinklerDetect, static_cast<std::uint32_t>(m_twinklerFrames),
                        static_cast<std::uint16_t>(m_twinklerDelta));
    // The stable count is cut to 8 bits, so 260 is sent as 4, whereas the timeout passes at its
    // full 32 bits.
    kdwSetNUCFlagConfig(handle, m_flagMaxTemp, m_stableDelta, static_cast<std::uint8_t>(m_stableCount),
                        m_timeout);
    kdwSetNUCUseFactoryBadPixels(handle, m_useFactoryBadPixels);
    kdwSetShowBadPixels(handle, m_showBadPixels);
    kdwSetDigitalOutputNUCEnabled(handle, m_digitalOutputNuc);
    kdwSetVideoOutputNUCEnabled(handle, m_videoOutputNuc);
}

// The setters: held values only.
void MfgNucSettingsModel::setSelectedNucTypeIndex(int index) {
    // The index is the camera's code itself, with no table between them: index 2 is sent as 2. A
    // list shown for this property must therefore follow the order of the SDK's codes.
    StoreSetting(m_nucType, index, [this] { emit selectedNucTypeIndexChanged(); });
}
void MfgNucSettingsModel::setSelectedNucSourceIndex(int index) {
    StoreSetting(m_nucSource, index, [this] { emit selectedNucSourceIndexChanged(); });
}
void MfgNucSettingsModel::setDetectBadPixels(bool detect) {
    // Signals for the whole NUC setup group, so bindings to the gain and A/D limits are evaluated
    // again too, though their values have not changed.
    StoreSetting(m_detectBadPixels, detect, [this] { emit nucSetupChanged(); });
}
void MfgNucSettingsModel::setAdMin(int value) {
    // The int is stored as given, without a range check. The property keeps showing it in full,
    // and the cut to 16 bits happens in applySettings.
    StoreSetting(m_adMin, value, [this] { emit nucSetupChanged(); });
}
void MfgNucSettingsModel::setAdMax(int value) {
    StoreSetting(m_adMax, value, [this] { emit nucSetupChanged(); });
}
void MfgNucSettingsModel::setGainMin(float value) {
    StoreSetting(m_gainMin, value, [this] { emit nucSetupChanged(); });
}
void MfgNucSettingsModel::setGainMax(float value) {
    StoreSetting(m_gainMax, value, [this] { emit nucSetupChanged(); });
}
void MfgNucSettingsModel::setNucNumFrames(int frames) {
    StoreSetting(m_numFrames, frames, [this] { emit nucNumFramesChanged(); });
}
void MfgNucSettingsModel::setUseTwinklerDetection(bool use) {
    // Switches the detection flag alone. The held frame count and delta stay, and are sent with it
    // even when the detection is off.
    StoreSetting(m_twinklerDetect, use, [this] { emit twinklerSetupChanged(); });
}
void MfgNucSettingsModel::setTwinklerNumFrames(int frames) {
    StoreSetting(m_twinklerFrames, frames, [this] { emit twinklerSetupChanged(); });
}
void MfgNucSettingsModel::setTwinklerDelta(int delta) {
    StoreSetting(m_twinklerDelta, delta, [this] { emit twinklerSetupChanged(); });
}
void MfgNucSettingsModel::setFlagMaxTemp(float temperature) {
    // One of four fields that share flagSetupChanged and travel in one kdwSetNUCFlagConfig call,
    // so editing one sends the other three as held.
    StoreSetting(m_flagMaxTemp, temperature, [this] { emit flagSetupChanged(); });
}
void MfgNucSettingsModel::setStableDelta(float delta) {
    StoreSetting(m_stableDelta, delta, [this] { emit flagSetupChanged(); });
}
void MfgNucSettingsModel::setStableCount(uint count) {
    StoreSetting(m_stableCount, count, [this] { emit flagSetupChanged(); });
}
void MfgNucSettingsModel::setTimeout(uint timeout) {
    StoreSetting(m_timeout, timeout, [this] { emit flagSetupChanged(); });
}
void MfgNucSettingsModel::setUseFactoryBadPixels(bool use) {
    StoreSetting(m_useFactoryBadPixels, use, [this] { emit useFactoryBadPixelsChanged(); });
}
void MfgNucSettingsModel::setShowBadPixels(bool show) {
    StoreSetting(m_showBadPixels, show, [this] { emit showBadPixelsChanged(); });
}
void MfgNucSettingsModel::setNucVideoOutput(bool on) {
    // The video and digital outputs have separate members, signals and SDK calls, so either can be
    // switched without changing the other's held value.
    StoreSetting(m_videoOutputNuc, on, [this] { emit nucVideoOutputChanged(); });
}
void MfgNucSettingsModel::setNucDigitalData(bool on) {
    StoreSetting(m_digitalOutputNuc, on, [this] { emit nucDigitalDataChanged(); });
}
