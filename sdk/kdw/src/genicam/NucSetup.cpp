// The NUC setup groups whose fields differ in kind, and the four NUC preset flags. The single
// values and the set-point pairs are rows of FeatureTable.inc.
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"
#include "MixedFields.h"

namespace shapes = kdw::genicam;

using shapes::ReadEach;
using shapes::ReadField;
using shapes::SBool;
using shapes::SFlt32;
using shapes::SUInt16;
using shapes::SUInt32;
using shapes::SUInt8;
using shapes::WriteEach;
using shapes::WriteField;

namespace {

const char* const kPresetFlags[] = {"CorrectionPS0", "CorrectionPS1", "CorrectionPS2", "CorrectionPS3"};

} // namespace

std::uint32_t CKDWSDKGenICam::GetNUCSetup(float* gainMinimum, float* gainMaximum, unsigned short* adMinimum,
                                          unsigned short* adMaximum, bool* detectBadPixels) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SFlt32>("CorrectionGainMin", gainMinimum),
                    ReadField<SFlt32>("CorrectionGainMax", gainMaximum),
                    ReadField<SUInt16>("CorrectionADMin", adMinimum),
                    ReadField<SUInt16>("CorrectionADMax", adMaximum),
                    ReadField<SBool>("CorrectionDetectBadPixels", detectBadPixels));
}

std::uint32_t CKDWSDKGenICam::SetNUCSetup(float gainMinimum, float gainMaximum, unsigned short adMinimum,
                                          unsigned short adMaximum, bool detectBadPixels) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SFlt32>("CorrectionGainMin", gainMinimum),
                     WriteField<SFlt32>("CorrectionGainMax", gainMaximum),
                     WriteField<SUInt16>("CorrectionADMin", adMinimum),
                     WriteField<SUInt16>("CorrectionADMax", adMaximum),
                     WriteField<SBool>("CorrectionDetectBadPixels", detectBadPixels));
}

std::uint32_t CKDWSDKGenICam::GetTwinklerSetup(bool* detect, unsigned int* framesToCollect,
                                               unsigned short* delta) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SBool>("CorrectionDetectTwinklingPixels", detect),
                    ReadField<SUInt32>("CorrectionTwinklerNumFrames", framesToCollect),
                    ReadField<SUInt16>("CorrectionTwinklerDelta", delta));
}

std::uint32_t CKDWSDKGenICam::SetTwinklerSetup(bool detect, unsigned int framesToCollect,
                                               unsigned short delta) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SBool>("CorrectionDetectTwinklingPixels", detect),
                     WriteField<SUInt32>("CorrectionTwinklerNumFrames", framesToCollect),
                     WriteField<SUInt16>("CorrectionTwinklerDelta", delta));
}

std::uint32_t CKDWSDKGenICam::GetNUCFlagConfig(float* maximumFlagTemperature, float* stableDelta,
                                               unsigned char* stableCount, unsigned int* timeout) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SFlt32>("MfgCorrectionFlagMaxTemp", maximumFlagTemperature),
                    ReadField<SFlt32>("MfgCorrectionFlagStableDelta", stableDelta),
                    ReadField<SUInt8>("MfgCorrectionFlagStableCount", stableCount),
                    ReadField<SUInt32>("MfgCorrectionFlagTimeout", timeout));
}

std::uint32_t CKDWSDKGenICam::SetNUCFlagConfig(float maximumFlagTemperature, float stableDelta,
                                               unsigned char stableCount, unsigned int timeout) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SFlt32>("MfgCorrectionFlagMaxTemp", maximumFlagTemperature),
                     WriteField<SFlt32>("MfgCorrectionFlagStableDelta", stableDelta),
                     WriteField<SUInt8>("MfgCorrectionFlagStableCount", stableCount),
                     WriteField<SUInt32>("MfgCorrectionFlagTimeout", timeout));
}

// A camera without the flags holds one NUC for preset 0 alone: it reports that, asked on every
// call whether the first flag exists, whatever the other three flags are.
std::uint32_t CKDWSDKGenICam::GetNUCPresets(bool* preset0, bool* preset1, bool* preset2, bool* preset3) {
    const Lock held(m_lock);
    if (!gicExists(m_genicam, kPresetFlags[0])) {
        *preset0 = true;
        *preset1 = *preset2 = *preset3 = false;
        return 0;
    }
    bool* const outs[] = {preset0, preset1, preset2, preset3};
    return shapes::GetFields<SBool>(m_genicam, "", "", nullptr, kPresetFlags, outs);
}

// Without the flags only what the getter reports is accepted, and nothing is written.
std::uint32_t CKDWSDKGenICam::SetNUCPresets(bool preset0, bool preset1, bool preset2, bool preset3) {
    const Lock held(m_lock);
    if (!gicExists(m_genicam, kPresetFlags[0]))
        return preset0 && !preset1 && !preset2 && !preset3 ? 0 : shapes::kShapeNotSupported;
    const bool values[] = {preset0, preset1, preset2, preset3};
    return shapes::SetFields<SBool>(m_genicam, "", "", nullptr, kPresetFlags, values);
}
