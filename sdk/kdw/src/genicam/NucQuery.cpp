// The stored-NUC queries: the camera is told the NUC's name, reads its header and shows each field
// as a "CorrectionQuery" feature, which the full query copies into kdwSNUCInfo in the camera's
// order and the basic query reads three of over the SDK's defaults. The record is touched only once
// the camera has answered the query with status 0; after that a failing read leaves what was stored
// before it.
#include "FeatureAccess.h"
#include "FeatureKinds.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "kdw/kdwNUC.h"

#include <cstring>
#include <type_traits>

namespace shapes = kdw::genicam;

namespace {

using kdw::internal::kFailed;

constexpr const char* kQueryName = "CorrectionQueryName";
constexpr const char* kQueryExecute = "CorrectionQueryExecute";
constexpr const char* kQueryStatus = "CorrectionQueryStatus";
constexpr const char* kModel = "CorrectionQueryDeviceModel";
constexpr const char* kSerial = "CorrectionQueryDeviceID";
constexpr const char* kColour = "CorrectionQueryColor";
constexpr const char* kBias = "CorrectionQueryDetectorBias";
constexpr const char* kBiasIndex = "CorrectionQueryDetectorBiasIndex";
constexpr const char* kBiasIndexMax = "CorrectionQueryDetectorBiasIndexMax";

// One header field: the feature read as kind K and stored, narrowed to the field's type, at once.
using Reader = std::uint32_t (*)(const GenICamPtr&, const char*, kdwSNUCInfo&);

template <class K, auto Field>
std::uint32_t Into(const GenICamPtr& genicam, const char* name, kdwSNUCInfo& info) {
    typename K::Sdk value{};
    const std::uint32_t code = K::Read(genicam, name, &value);
    if (code == 0)
        info.*Field = static_cast<std::remove_reference_t<decltype(info.*Field)>>(value);
    return code;
}

struct SHeaderRow {
    const char* feature;
    Reader read;
};

using shapes::SBool;
using shapes::SEnum8;
using shapes::SFlt32;
using shapes::SUInt16;
using shapes::SUInt32;
using shapes::SUInt8;
using N = kdwSNUCInfo;

// The fields after the two texts, in the order the camera is asked for them. Integers keep their
// low bits, floats are rounded from double, enumerations give their entry's value.
constexpr SHeaderRow kHeader[] = {
    {"CorrectionQueryOffsetX", &Into<SUInt16, &N::windowOffsetX>},
    {"CorrectionQueryOffsetY", &Into<SUInt16, &N::windowOffsetY>},
    {"CorrectionQueryWidth", &Into<SUInt16, &N::windowWidth>},
    {"CorrectionQueryHeight", &Into<SUInt16, &N::windowHeight>},
    {"CorrectionQueryReverseY", &Into<SBool, &N::invert>},
    {"CorrectionQueryReverseX", &Into<SBool, &N::revert>},
    {"CorrectionQueryFrameSyncMode", &Into<SEnum8, &N::readoutMode>},
    {"CorrectionQueryIntegrationWidth", &Into<SUInt32, &N::integrationWidth>},
    {"CorrectionQueryFrameWidth", &Into<SUInt32, &N::frameWidth>},
    {"CorrectionQueryFilterID", &Into<SUInt8, &N::filterID>},
    {kBias, &Into<SFlt32, &N::fpaBias>},
    {"CorrectionQueryGainLevel", &Into<SUInt8, &N::fpaGainLevel>},
    {"CorrectionQueryDigitalOffset", &Into<SFlt32, &N::digitalOffset>},
    {"CorrectionQueryDigitalGain", &Into<SFlt32, &N::digitalGain>},
    {"CorrectionQueryAnalogOffset", &Into<SFlt32, &N::globalOffsetVoltage>},
    {"CorrectionQuerySkimmingEnabled", &Into<SBool, &N::skimmingEnabled>},
    {"CorrectionQuerySkimmingVoltage", &Into<SFlt32, &N::skimmingVoltage>},
    {"CorrectionQueryType", &Into<SEnum8, &N::nucType>},
    {"CorrectionQuerySource", &Into<SEnum8, &N::nucSource>},
    {"CorrectionQueryNumFrames", &Into<SUInt32, &N::nucNumFrames>},
    {"CorrectionQueryDetectBadPixels", &Into<SBool, &N::nucDetectBadPixels>},
    {"CorrectionQueryDetectTwinklingPixels", &Into<SBool, &N::nucDetectTwinklers>},
    {"CorrectionQueryTwinklerNumFrames", &Into<SUInt32, &N::nucTwinklerNumFrames>},
    {"CorrectionQueryTwinklerDelta", &Into<SUInt16, &N::nucTwinklerDelta>},
    {"CorrectionQueryADMin", &Into<SUInt16, &N::nucADMin>},
    {"CorrectionQueryADMax", &Into<SUInt16, &N::nucADMax>},
    {"CorrectionQueryGainMin", &Into<SFlt32, &N::nucGainMin>},
    {"CorrectionQueryGainMax", &Into<SFlt32, &N::nucGainMax>},
    {"CorrectionQueryBadPixelTotal", &Into<SUInt32, &N::bpTotal>},
    {"CorrectionQueryBadPixelTwinklers", &Into<SUInt32, &N::bpTwinkling>},
    // The one count the NUC file header keeps under both of its user and factory keys.
    {"CorrectionQueryBadPixelFactory", &Into<SUInt32, &N::bpUser>},
    {"CorrectionQueryBadPixelNew", &Into<SUInt32, &N::bpNew>},
    {"CorrectionQueryBadPixelAboveGainMax", &Into<SUInt32, &N::bpAboveGainMax>},
    {"CorrectionQueryBadPixelBelowGainMin", &Into<SUInt32, &N::bpBelowGainMin>},
    {"CorrectionQueryBadPixelAboveADMaxSource1", &Into<SUInt32, &N::bpAboveADMaxSrc1>},
    {"CorrectionQueryBadPixelBelowADMinSource1", &Into<SUInt32, &N::bpBelowADMinSrc1>},
    {"CorrectionQueryBadPixelAboveADMaxSource2", &Into<SUInt32, &N::bpAboveADMaxSrc2>},
    {"CorrectionQueryBadPixelBelowADMinSource2", &Into<SUInt32, &N::bpBelowADMinSrc2>},
};

// The three fields the basic query reads.
constexpr SHeaderRow kBasic[] = {
    {"CorrectionQueryWidth", &Into<SUInt16, &N::windowWidth>},
    {"CorrectionQueryHeight", &Into<SUInt16, &N::windowHeight>},
    {"CorrectionQueryIntegrationWidth", &Into<SUInt32, &N::integrationWidth>},
};

template <std::size_t N>
std::uint32_t ReadRows(const GenICamPtr& genicam, const SHeaderRow (&rows)[N], kdwSNUCInfo& info) {
    for (const SHeaderRow& row : rows)
        if (const std::uint32_t code = row.read(genicam, row.feature, info))
            return code;
    return 0;
}

// Names the NUC, makes the camera read it and judges the status's low byte.
std::uint32_t StartQuery(const GenICamPtr& genicam, const char* name) {
    if (const std::uint32_t code = gicSetString(genicam, kQueryName, name))
        return code;
    if (const std::uint32_t code = gicExecute(genicam, kQueryExecute, true))
        return code;
    long long status = 0;
    if (const std::uint32_t code = gicGetEnumValue(genicam, kQueryStatus, &status))
        return code;
    return (status & 0xFF) == 0 ? 0 : kFailed;
}

// A camera with colour detectors reports how many biases the NUC holds; the second is read with
// the bias index set to 1, which stays set. Without the colour feature: one bias, colour 0.
std::uint32_t ReadColour(const GenICamPtr& genicam, kdwSNUCInfo& info) {
    if (!gicIsAvailable(genicam, kColour)) {
        info.color = 0;
        info.fpaBiasCount = 1;
        info.fpaBias1 = 0.0f;
        return 0;
    }
    if (const std::uint32_t code = Into<SUInt8, &N::color>(genicam, kColour, info))
        return code;
    if (const std::uint32_t code = Into<SUInt8, &N::fpaBiasCount>(genicam, kBiasIndexMax, info))
        return code;
    info.fpaBiasCount = static_cast<std::uint8_t>(info.fpaBiasCount + 1);
    if (info.fpaBiasCount != 2) {
        info.fpaBias1 = 0.0f;
        return 0;
    }
    if (const std::uint32_t code = gicSetInt64(genicam, kBiasIndex, 1))
        return code;
    return Into<SFlt32, &N::fpaBias1>(genicam, kBias, info);
}

// A text shorter than the field is copied with its terminator; a longer one leaves it empty.
void CopyHeaderText(const tyx::CString& text, char (&field)[64]) {
    if (text.length() < sizeof field)
        std::memcpy(field, text.c_str(), text.length() + 1);
    else
        field[0] = '\0';
}

} // namespace

std::uint32_t CKDWSDKGenICam::QueryNUCInfo(const char* nucName, kdwSNUCInfo* info) {
    const Lock held(m_lock);
    if (const std::uint32_t code = StartQuery(m_genicam, nucName))
        return code;
    std::memset(info, 0, sizeof *info);
    // The texts are held back and copied last, so a record that failed part-way has them empty.
    tyx::CString model, serial;
    if (const std::uint32_t code = gicGetString(m_genicam, kModel, model))
        return code;
    if (const std::uint32_t code = gicGetString(m_genicam, kSerial, serial))
        return code;
    if (const std::uint32_t code = ReadRows(m_genicam, kHeader, *info))
        return code;
    if (const std::uint32_t code = ReadColour(m_genicam, *info))
        return code;
    CopyHeaderText(model, info->cameraType);
    CopyHeaderText(serial, info->cameraSerial);
    return 0;
}

std::uint32_t CKDWSDKGenICam::QueryNUCBasicInfo(const char* nucName, kdwSNUCInfo* info) {
    const Lock held(m_lock);
    if (const std::uint32_t code = StartQuery(m_genicam, nucName))
        return code;
    kdwDefaultNUCInfo(info);
    return ReadRows(m_genicam, kBasic, *info);
}
