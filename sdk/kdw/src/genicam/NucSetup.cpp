// The NUC setup groups whose fields differ in kind (the automatic NUC's among them), and the four
// NUC preset flags. The single values and the set-point pairs are rows of FeatureTable.inc.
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

// Each group's features in their order of access.
const char* const kSetup[] = {"CorrectionGainMin", "CorrectionGainMax", "CorrectionADMin", "CorrectionADMax",
                              "CorrectionDetectBadPixels"};
const char* const kTwinkler[] = {"CorrectionDetectTwinklingPixels", "CorrectionTwinklerNumFrames",
                                 "CorrectionTwinklerDelta"};
const char* const kFlagConfig[] = {"MfgCorrectionFlagMaxTemp", "MfgCorrectionFlagStableDelta",
                                   "MfgCorrectionFlagStableCount", "MfgCorrectionFlagTimeout"};
const char* const kPresetFlags[] = {"CorrectionPS0", "CorrectionPS1", "CorrectionPS2", "CorrectionPS3"};
// The automatic NUC's five values, in the camera's order. The period reaches the 64-bit integer
// zero-extended, so 4294967295 stays 4294967295.
const char* const kAutoSetup[] = {"CorrectionAutoEnabled", "CorrectionAutoUseDeltaTemp",
                                  "CorrectionAutoDeltaTemp", "CorrectionAutoUseDeltaTime",
                                  "CorrectionAutoDeltaTime"};

} // namespace

std::uint32_t CKDWSDKGenICam::GetNUCSetup(float* gainMinimum, float* gainMaximum, unsigned short* adMinimum,
                                          unsigned short* adMaximum, bool* detectBadPixels) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SFlt32>(kSetup[0], gainMinimum),
                    ReadField<SFlt32>(kSetup[1], gainMaximum), ReadField<SUInt16>(kSetup[2], adMinimum),
                    ReadField<SUInt16>(kSetup[3], adMaximum), ReadField<SBool>(kSetup[4], detectBadPixels));
}

std::uint32_t CKDWSDKGenICam::SetNUCSetup(float gainMinimum, float gainMaximum, unsigned short adMinimum,
                                          unsigned short adMaximum, bool detectBadPixels) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SFlt32>(kSetup[0], gainMinimum),
                     WriteField<SFlt32>(kSetup[1], gainMaximum), WriteField<SUInt16>(kSetup[2], adMinimum),
                     WriteField<SUInt16>(kSetup[3], adMaximum),
                     WriteField<SBool>(kSetup[4], detectBadPixels));
}

std::uint32_t CKDWSDKGenICam::GetTwinklerSetup(bool* detect, unsigned int* framesToCollect,
                                               unsigned short* delta) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SBool>(kTwinkler[0], detect),
                    ReadField<SUInt32>(kTwinkler[1], framesToCollect),
                    ReadField<SUInt16>(kTwinkler[2], delta));
}

std::uint32_t CKDWSDKGenICam::SetTwinklerSetup(bool detect, unsigned int framesToCollect,
                                               unsigned short delta) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SBool>(kTwinkler[0], detect),
                     WriteField<SUInt32>(kTwinkler[1], framesToCollect),
                     WriteField<SUInt16>(kTwinkler[2], delta));
}

std::uint32_t CKDWSDKGenICam::GetNUCFlagConfig(float* maximumFlagTemperature, float* stableDelta,
                                               unsigned char* stableCount, unsigned int* timeout) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SFlt32>(kFlagConfig[0], maximumFlagTemperature),
                    ReadField<SFlt32>(kFlagConfig[1], stableDelta),
                    ReadField<SUInt8>(kFlagConfig[2], stableCount),
                    ReadField<SUInt32>(kFlagConfig[3], timeout));
}

std::uint32_t CKDWSDKGenICam::SetNUCFlagConfig(float maximumFlagTemperature, float stableDelta,
                                               unsigned char stableCount, unsigned int timeout) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SFlt32>(kFlagConfig[0], maximumFlagTemperature),
                     WriteField<SFlt32>(kFlagConfig[1], stableDelta),
                     WriteField<SUInt8>(kFlagConfig[2], stableCount),
                     WriteField<SUInt32>(kFlagConfig[3], timeout));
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

std::uint32_t CKDWSDKGenICam::GetAutoNUCSetup(bool* enabled, bool* useDeltaTemperature,
                                              float* deltaTemperature, bool* useDeltaTime,
                                              unsigned int* deltaTime) {
    const Lock held(m_lock);
    return ReadEach(m_genicam, ReadField<SBool>(kAutoSetup[0], enabled),
                    ReadField<SBool>(kAutoSetup[1], useDeltaTemperature),
                    ReadField<SFlt32>(kAutoSetup[2], deltaTemperature),
                    ReadField<SBool>(kAutoSetup[3], useDeltaTime),
                    ReadField<SUInt32>(kAutoSetup[4], deltaTime));
}

std::uint32_t CKDWSDKGenICam::SetAutoNUCSetup(bool enabled, bool useDeltaTemperature, float deltaTemperature,
                                              bool useDeltaTime, unsigned int deltaTime) {
    const Lock held(m_lock);
    return WriteEach(m_genicam, WriteField<SBool>(kAutoSetup[0], enabled),
                     WriteField<SBool>(kAutoSetup[1], useDeltaTemperature),
                     WriteField<SFlt32>(kAutoSetup[2], deltaTemperature),
                     WriteField<SBool>(kAutoSetup[3], useDeltaTime),
                     WriteField<SUInt32>(kAutoSetup[4], deltaTime));
}
