// The detector bias: one value, or several behind the optional selector "DetectorBiasIndex",
// which is asked for on every call; and the limits of the global offset voltage. The offset and
// skimming values themselves are rows of FeatureTable.inc.
#include "FeatureKinds.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

namespace {

using kdw::internal::kNotSupported;
constexpr const char* kBias = "DetectorBias";

// Selects the bias where the camera has a selector: 0 to go on to the value, otherwise the status
// to answer. Without a selector the camera has the one bias of index 0.
std::uint32_t SelectBias(const GenICamPtr& g, unsigned char index) {
    if (gicIsAvailable(g, "DetectorBiasIndex"))
        return gicSetInt64(g, "DetectorBiasIndex", index);
    return index == 0 ? 0 : kNotSupported;
}

} // namespace

std::uint32_t CKDWSDKGenICam::GetFPABiasEx(unsigned char index, float* bias) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectBias(m_genicam, index))
        return code;
    return kdw::genicam::SFlt32::Read(m_genicam, kBias, bias);
}

std::uint32_t CKDWSDKGenICam::SetFPABiasEx(unsigned char index, float bias) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectBias(m_genicam, index))
        return code;
    return kdw::genicam::SFlt32::Write(m_genicam, kBias, bias);
}

std::uint32_t CKDWSDKGenICam::GetFPABiasLimitsEx(unsigned char index, float* min, float* max) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectBias(m_genicam, index))
        return code;
    return gicGetLimitsFlt32(m_genicam, kBias, min, max);
}

// The plain forms are bias 0 of the indexed ones, through the interface; they take no lock of
// their own.
std::uint32_t CKDWSDKGenICam::GetFPABias(float* bias) {
    return GetFPABiasEx(0, bias);
}

std::uint32_t CKDWSDKGenICam::SetFPABias(float bias) {
    return SetFPABiasEx(0, bias);
}

std::uint32_t CKDWSDKGenICam::GetFPABiasLimits(float* min, float* max) {
    return GetFPABiasLimitsEx(0, min, max);
}

// The camera gives the largest index; the count is one more, in 8 bits.
std::uint32_t CKDWSDKGenICam::GetFPABiasCount(unsigned char* count) {
    const Lock held(m_lock);
    if (!gicIsAvailable(m_genicam, "DetectorBiasIndexMax")) {
        *count = 1;
        return 0;
    }
    long long largest = 0;
    if (const std::uint32_t code = gicGetInt64(m_genicam, "DetectorBiasIndexMax", &largest))
        return code;
    *count = static_cast<unsigned char>(static_cast<unsigned char>(largest) + 1);
    return 0;
}

std::uint32_t CKDWSDKGenICam::GetGlobalOffsetVoltageLimits(float* min, float* max) {
    const Lock held(m_lock);
    return gicGetLimitsFlt32(m_genicam, "AnalogOffsetVoltage", min, max);
}
