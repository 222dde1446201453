// The Setup tab's cooler panel: the read, the poll of the two temperatures and the Apply.
#include "SetupCoolerSettingsModel.h"

#include "CoolerReads.h"

namespace {

// An absent value means its SDK call failed: held keeps what was last shown and nothing is
// signalled. A value that is present is signalled even when it equals the held one.
template <class T, class Changed> void TakeCooler(T& held, const tyx::nullable<T>& value, Changed changed) {
    if (!value.has_value())
        return;
    held = value.value();
    changed();
}

} // namespace

SetupCoolerSettingsModel::SetupCoolerSettingsModel(QObject* parent)
    : SettingsModel(parent), m_poll(this, kPollIntervalMs) {
    // The outer function copies the handle and the kind of cooler into the task it returns, so the
    // task itself touches no member of the model.
    m_poll.connect(
        [this] {
            void* const handle = sdkHandle();
            const bool detector = m_detectorCooler;
            return [handle, detector] { return Poll(handle, detector); };
        },
        [this](const TemperaturesUpdateResult& result) { applyTemperatures(result); });
}

SetupCoolerSettingsModel::~SetupCoolerSettingsModel() = default;

SetupCoolerSettingsModel::SetupCoolerSettingsResult SetupCoolerSettingsModel::Read(void* handle) {
    SetupCoolerSettingsResult result;
    // The type comes first because it decides which temperature CooledTemperature reads below.
    const SCoolerType type = ReadCoolerType(handle);
    result.coolerType = type.text;
    result.detectorCooler = type.detectorCooler;
    result.coolerEnabled =
        ReadValue<bool>([&](bool* value) { return kdwMfgGetCoolerPowerEnabled(handle, value); });
    result.actualTemp = CooledTemperature(handle, result.detectorCooler);
    result.internalTemp = InternalTemperature(handle);
    result.setpoint = ReadValue<float>([&](float* value) { return kdwMfgGetCoolerSetpoint(handle, value); });
    return result;
}

SetupCoolerSettingsModel::TemperaturesUpdateResult SetupCoolerSettingsModel::Poll(void* handle,
                                                                                  bool detectorCooler) {
    TemperaturesUpdateResult result;
    result.actualTemp = CooledTemperature(handle, detectorCooler);
    result.internalTemp = InternalTemperature(handle);
    return result;
}

void SetupCoolerSettingsModel::refresh() {
    startFullRead(m_read, &SetupCoolerSettingsModel::Read,
                  [this](const SetupCoolerSettingsResult& result) { apply(result); });
}

void SetupCoolerSettingsModel::apply(const SetupCoolerSettingsResult& result) {
    // The type has no absent state: an unreadable one arrives as "N/A" and false and replaces what
    // was shown. The flag stored next to it steers the polls that start from now on.
    m_coolerType = result.coolerType;
    m_detectorCooler = result.detectorCooler;
    emit coolerTypeChanged();
    // A switch position or set-point that was set but not yet applied is replaced here when the
    // camera's own value was read.
    TakeCooler(m_coolerEnabled, result.coolerEnabled, [this] { emit coolerEnabledChanged(); });
    // The same path as a poll's result, so a temperature missing from either keeps its last value.
    applyTemperatures({result.actualTemp, result.internalTemp});
    TakeCooler(m_setpoint, result.setpoint, [this] { emit setpointChanged(); });
}

void SetupCoolerSettingsModel::applyTemperatures(const TemperaturesUpdateResult& result) {
    TakeCooler(m_actualTemp, result.actualTemp, [this] { emit actualTempChanged(); });
    TakeCooler(m_internalTemp, result.internalTemp, [this] { emit internalTempChanged(); });
}

void SetupCoolerSettingsModel::visibleSet(bool visible) {
    setPolling(visible);
}

void SetupCoolerSettingsModel::setPolling(bool on) {
    m_poll.setRunning(on);
}

// Both held values are written on each call, changed or not, and on the one handle taken at the
// start. The held values stay as they are, whatever the SDK answers.
void SetupCoolerSettingsModel::applySettings() {
    void* const handle = sdkHandle();
    kdwMfgSetCoolerPowerEnabled(handle, m_coolerEnabled);
    kdwMfgSetCoolerSetpoint(handle, m_setpoint);
}

void SetupCoolerSettingsModel::setCoolerEnabled(bool enabled) {
    if (enabled == m_coolerEnabled)
        return;
    m_coolerEnabled = enabled;
    emit coolerEnabledChanged();
}

// Signals only on a change, so a view that writes back the value it was just told ends the round
// here.
void SetupCoolerSettingsModel::setSetpoint(float setpoint) {
    if (setpoint == m_setpoint)
        return;
    m_setpoint = setpoint;
    emit setpointChanged();
}
