// The camera's table of named voltages behind the selector "VoltageIndex". The names are read once
// per object, from the selector's minimum upwards, and kept; a name then turns into a selector
// value without a camera access, and each per-voltage operation makes two accesses: select, then
// value.
#include "FeatureKinds.h"
#include "KDWSDKGenICam.h"

namespace {

constexpr std::uint32_t kNotFound = 160;
constexpr const char* kIndex = "VoltageIndex";

} // namespace

// Counted in int, so that a table reaching index 255 ends after its last name.
std::uint32_t CKDWSDKGenICam::ReadVoltages() {
    const Lock held(m_lock);
    if (m_voltageNamesRead)
        return 0;
    unsigned char minimum = 0;
    unsigned char maximum = 0;
    if (const std::uint32_t code = gicGetLimitsUInt8(m_genicam, kIndex, &minimum, &maximum))
        return code;
    m_voltageNames.clear();
    m_voltageIndexMinimum = minimum;
    for (int index = minimum; index <= maximum; ++index) {
        if (const std::uint32_t code = gicSetInt64(m_genicam, kIndex, index))
            return code;
        tyx::CString name;
        if (const std::uint32_t code = gicGetString(m_genicam, "VoltageName", name))
            return code;
        m_voltageNames.push_back(std::move(name));
    }
    m_voltageNamesRead = true;
    return 0;
}

// Exact comparison, letter case included; the first of equal names wins.
std::uint32_t CKDWSDKGenICam::GetVoltageIndex(const char* name, unsigned char* index) {
    const Lock held(m_lock);
    if (const std::uint32_t code = ReadVoltages())
        return code;
    for (std::size_t position = 0; position < m_voltageNames.size(); ++position) {
        if (m_voltageNames[position].compare(name) == 0) {
            *index = static_cast<unsigned char>(position);
            return 0;
        }
    }
    return kNotFound;
}

// The selector value is the table's minimum plus the name's position: the value under which the
// name was read.
std::uint32_t CKDWSDKGenICam::SelectVoltage(const char* name) {
    unsigned char position = 0;
    if (const std::uint32_t code = GetVoltageIndex(name, &position))
        return code;
    return gicSetInt64(m_genicam, kIndex, static_cast<long long>(m_voltageIndexMinimum) + position);
}

std::uint32_t CKDWSDKGenICam::GetVoltage(const char* name, float* volts) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectVoltage(name))
        return code;
    return kdw::genicam::SFlt32::Read(m_genicam, "VoltageVolts", volts);
}

std::uint32_t CKDWSDKGenICam::SetVoltage(const char* name, float volts) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectVoltage(name))
        return code;
    return kdw::genicam::SFlt32::Write(m_genicam, "VoltageVolts", volts);
}

std::uint32_t CKDWSDKGenICam::GetVoltageLimits(const char* name, float* min, float* max) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectVoltage(name))
        return code;
    return gicGetLimitsFlt32(m_genicam, "VoltageVolts", min, max);
}

std::uint32_t CKDWSDKGenICam::GetVoltageEditable(const char* name, bool* editable) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectVoltage(name))
        return code;
    return gicGetBool(m_genicam, "VoltageEditable", editable);
}

std::uint32_t CKDWSDKGenICam::GetVoltageDisplayName(const char* name, char* buffer, int size) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectVoltage(name))
        return code;
    tyx::CString text;
    if (const std::uint32_t code = gicGetString(m_genicam, "VoltageDisplayName", text))
        return code;
    return gicCopyText(text, buffer, size);
}

std::uint32_t CKDWSDKGenICam::ListVoltages(tyx::TArray<tyx::CString>& names) {
    const Lock held(m_lock);
    const std::uint32_t code = ReadVoltages();
    if (code == 0)
        names = m_voltageNames;
    return code;
}

// The skimming voltage's limits are those of the named voltage "vos" where the camera has one;
// on any failure of that, those of the two skimming features, the minimum kept when the maximum
// fails.
std::uint32_t CKDWSDKGenICam::GetSkimmingVoltageLimits(float* min, float* max) {
    const Lock held(m_lock);
    if (GetVoltageLimits("vos", min, max) == 0)
        return 0;
    if (const std::uint32_t code = kdw::genicam::SFlt32::Read(m_genicam, "SkimmingVoltageMin", min))
        return code;
    return kdw::genicam::SFlt32::Read(m_genicam, "SkimmingVoltageMax", max);
}
