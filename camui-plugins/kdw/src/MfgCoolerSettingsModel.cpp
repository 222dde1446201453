// The manufacturing tab's cooler section: the read, the held values and the Apply.
#include "MfgCoolerSettingsModel.h"

#include "CoolerReads.h"

// Carries the cooler's values between the camera and the tab's properties. refresh passes the
// static Read and a callback to startFullRead; Read collects the camera's answers in a result
// struct, and apply copies that struct into the members and signals. The setters change the same
// members, and applySettings sends them to the camera. A read that succeeds after an edit
// therefore replaces the edited value with the camera's.
MfgCoolerSettingsModel::MfgCoolerSettingsModel(QObject* parent) : SettingsModel(parent) {}

MfgCoolerSettingsModel::~MfgCoolerSettingsModel() = default;

MfgCoolerSettingsModel::MfgCoolerSettingsResult MfgCoolerSettingsModel::Read(void* handle) {
    MfgCoolerSettingsResult r;
    // The type has to be read first, because its detectorCooler flag is an argument of the
    // CooledTemperature call below.
    const SCoolerType type = ReadCoolerType(handle);
    r.coolerType = type.text;
    r.detectorCooler = type.detectorCooler;
    r.coolerEnabled = ReadValue<bool>([&](bool* v) { return kdwMfgGetCoolerPowerEnabled(handle, v); });
    r.actualTemp = CooledTemperature(handle, r.detectorCooler);
    r.internalTemp = InternalTemperature(handle);
    // One SDK call fills all four fields, so the group is present or absent as a whole and never
    // mixes old and new gains.
    r.setup = ReadValue<SCoolerSetup>(
        [&](SCoolerSetup* s) { return kdwMfgGetCoolerSetup(handle, &s->p, &s->i, &s->d, &s->offset); });
    r.setpoint = ReadValue<float>([&](float* v) { return kdwMfgGetCoolerSetpoint(handle, v); });
    return r;
}

void MfgCoolerSettingsModel::refresh() {
    startFullRead(m_read, &MfgCoolerSettingsModel::Read,
                  [this](const MfgCoolerSettingsResult& result) { apply(result); });
}

void MfgCoolerSettingsModel::apply(const MfgCoolerSettingsResult& r) {
    m_coolerType = r.coolerType;
    emit coolerTypeChanged();
    TakeRead(m_coolerEnabled, r.coolerEnabled, [this] { emit coolerEnabledChanged(); });
    TakeRead(m_actualTemp, r.actualTemp, [this] { emit actualTempChanged(); });
    TakeRead(m_internalTemp, r.internalTemp, [this] { emit internalTempChanged(); });
    // All four members are stored before the first signal, so a slot that runs on kPChanged and
    // also reads kD already gets the new value.
    if (r.setup.has_value()) {
        m_setup = r.setup.value();
        emit kPChanged();
        emit kOffChanged();
        emit kIChanged();
        emit kDChanged();
    }
    TakeRead(m_setpoint, r.setpoint, [this] { emit setpointChanged(); });
}

// The return codes are not looked at, so a refused write does not stop the ones after it, and the
// held values stay as they are.
void MfgCoolerSettingsModel::applySettings() {
    void* const handle = sdkHandle();
    kdwMfgSetCoolerPowerEnabled(handle, m_coolerEnabled);
    kdwMfgSetCoolerSetup(handle, m_setup.p, m_setup.i, m_setup.d, m_setup.offset);
    kdwMfgSetCoolerSetpoint(handle, m_setpoint);
}

void MfgCoolerSettingsModel::setCoolerEnabled(bool enabled) {
    StoreSetting(m_coolerEnabled, enabled, [this] { emit coolerEnabledChanged(); });
}
void MfgCoolerSettingsModel::setKP(float value) {
    // Changes one field of the shared m_setup. applySettings sends the struct as a whole, so an
    // edit of this gain alone also sends the held I, D and offset again.
    StoreSetting(m_setup.p, value, [this] { emit kPChanged(); });
}
void MfgCoolerSettingsModel::setKOff(float value) {
    StoreSetting(m_setup.offset, value, [this] { emit kOffChanged(); });
}
void MfgCoolerSettingsModel::setKI(float value) {
    StoreSetting(m_setup.i, value, [this] { emit kIChanged(); });
}
void MfgCoolerSettingsModel::setKD(float value) {
    StoreSetting(m_setup.d, value, [this] { emit kDChanged(); });
}
void MfgCoolerSettingsModel::setSetpoint(float setpoint) {
    StoreSetting(m_setpoint, setpoint, [this] { emit setpointChanged(); });
}
