// The manufacturing tab's miscellaneous settings: the read, the held values and the Apply.
#include "MfgMiscSettingsModel.h"

#include "kdw/kdwSDK.h"

// Holds two camera values as plain ints for the tab and converts them at the SDK boundary. A
// refresh runs Read, whose result apply widens or casts into the members; the setters overwrite
// those members, and applySettings casts them back to the SDK's unsigned types.
MfgMiscSettingsModel::MfgMiscSettingsModel(QObject* parent) : SettingsModel(parent) {}

MfgMiscSettingsModel::~MfgMiscSettingsModel() = default;

MfgMiscSettingsModel::MfgMiscSettingsResult MfgMiscSettingsModel::Read(void* handle) {
    MfgMiscSettingsResult r;
    // The two reads are independent: if this one fails, its field stays absent and the phase shift
    // is still asked for.
    r.ddeThreshold =
        ReadValue<std::uint16_t>([&](std::uint16_t* v) { return kdwGetVideoAGCDDEThreshold(handle, v); });
    r.clockPhaseShift =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwMfgGetClockPhaseShift(handle, v); });
    return r;
}

void MfgMiscSettingsModel::refresh() {
    startFullRead(m_read, &MfgMiscSettingsModel::Read,
                  [this](const MfgMiscSettingsResult& result) { apply(result); });
}

void MfgMiscSettingsModel::apply(const MfgMiscSettingsResult& r) {
    if (r.ddeThreshold.has_value()) {
        m_ddeThreshold = r.ddeThreshold.value();
        emit ddeThresholdChanged();
    }
    if (r.clockPhaseShift.has_value()) {
        // The property is a signed int, so a shift above 2147483647 is held as a negative number.
        // The cast in applySettings restores the same bits: 4294967295 is held as -1 and goes back
        // as 4294967295.
        m_clockPhaseShift = static_cast<int>(r.clockPhaseShift.value());
        emit fpaClockPhaseShiftChanged();
    }
}

void MfgMiscSettingsModel::applySettings() {
    void* const handle = sdkHandle();
    // The cast keeps the low 16 bits, so a held 65537 is sent as 1 while the property still shows
    // 65537 until the next successful read.
    kdwSetVideoAGCDDEThreshold(handle, static_cast<std::uint16_t>(m_ddeThreshold));
    kdwMfgSetClockPhaseShift(handle, static_cast<std::uint32_t>(m_clockPhaseShift));
}

void MfgMiscSettingsModel::setDdeThreshold(int threshold) {
    StoreSetting(m_ddeThreshold, threshold, [this] { emit ddeThresholdChanged(); });
}

void MfgMiscSettingsModel::setFpaClockPhaseShift(int shift) {
    StoreSetting(m_clockPhaseShift, shift, [this] { emit fpaClockPhaseShiftChanged(); });
}
