// The Kdw frame filters: see KDWFrameFilter.h.
#include "KDWFrameFilter.h"

#include "KDWPixelTypes.h"

#include "kdw/kdwHeader.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

namespace {

// The filters' own identifiers (the pixel types have theirs in KDWPixelTypes.h).
// {5C1D0E72-3A94-4B6F-9E21-7D4A8B0C1E01}
constexpr tyx::SGuid kFilterSC(0x5C1D0E72u, 0x3A94, 0x4B6F, 0x9E, 0x21, 0x7D, 0x4A, 0x8B, 0x0C, 0x1E, 0x01);
// {5C1D0E72-3A94-4B6F-9E21-7D4A8B0C1E02}
constexpr tyx::SGuid kFilterRS(0x5C1D0E72u, 0x3A94, 0x4B6F, 0x9E, 0x21, 0x7D, 0x4A, 0x8B, 0x0C, 0x1E, 0x02);

constexpr std::uint16_t kCountMask = 0x3FFF; // 14-bit counts

// Bytes of a whole frame: the header line and the image.
std::uint64_t FrameBytes(std::uint16_t width, std::uint16_t height) {
    return std::uint64_t{width} * (std::uint64_t{height} + 1) * 2;
}

// Decodes the header of a frame that holds its header line and image; false for a shorter one.
bool Decode(const void* frame, std::uint16_t width, std::uint16_t height, std::uint32_t frameBytes,
            kdwSHeader& header) {
    if (!frame || width == 0 || frameBytes < FrameBytes(width, height))
        return false;
    // A line narrower than the header carries its first 2 × width bytes; the rest reads as 0.
    kdwSRawHeader raw{};
    std::memcpy(raw.bytes, frame, std::min<std::size_t>(sizeof raw.bytes, 2u * width));
    return kdwHeaderFromRawHeader(&header, &raw) == 0;
}

// The frame's time from its IRIG stamp, which has no year: the frame is taken to be of the
// current one.
tyx::CDateTime FrameTime(const kdwSHeader& header) {
    const kdwSIRIG& t = header.irigTime;
    return tyx::CDateTime::NewYYDHMS(tyx::CDateTime::NewNow().GetYear(), t.day, t.hour, t.minute, t.second,
                                     t.millisecond, t.microsecond);
}

tyx::CString IntText(std::uint64_t value) {
    return tyx::CString::FromFormat("%llu", static_cast<unsigned long long>(value));
}
tyx::CString BoolText(std::uint8_t value) {
    return value ? "true" : "false";
}
tyx::CString FloatText(double value) {
    return tyx::CString::FromFormat("%.6g", value);
}

// The header's values under the names that the controller declares as the frame's extra values
// (both camera-type lists). A declared name the header carries no value for keeps its empty text.
struct SFrameValue {
    const char* name;
    tyx::CString (*text)(const kdwSHeader&);
};
const SFrameValue kFrameValues[] = {
    {"ActivePreset", [](const kdwSHeader& h) { return IntText(h.activePreset); }},
    {"FrameCounter", [](const kdwSHeader& h) { return IntText(h.frameCounter); }},
    {"HeaderID", [](const kdwSHeader& h) { return IntText(h.headerId); }},
    {"IRIGLocked", [](const kdwSHeader& h) { return BoolText(h.irigLocked); }},
    {"Trigger", [](const kdwSHeader& h) { return BoolText(h.trigger); }},
    {"RecordStart", [](const kdwSHeader& h) { return BoolText(h.recordStart); }},
    {"VideoNUCOn", [](const kdwSHeader& h) { return BoolText(h.videoNucOn); }},
    {"GigENucOn", [](const kdwSHeader& h) { return BoolText(h.gigeNucOn); }},
    {"CameraLinkNUCOn", [](const kdwSHeader& h) { return BoolText(h.cameraLinkNucOn); }},
    {"FlagInFOV", [](const kdwSHeader& h) { return BoolText(h.flagInFov); }},
    // The internal sensor is the chassis of the cameras that name it so.
    {"ChassisTemp", [](const kdwSHeader& h) { return FloatText(h.internalTemp); }},
    {"FrontPanelTemp", [](const kdwSHeader& h) { return FloatText(h.frontPanelTemp); }},
    {"AirGapTemp", [](const kdwSHeader& h) { return FloatText(h.airGapTemp); }},
    {"InternalTemp", [](const kdwSHeader& h) { return FloatText(h.internalTemp); }},
    {"FPATemp", [](const kdwSHeader& h) { return FloatText(h.fpaTemp); }},
    {"IntegrationTime", [](const kdwSHeader& h) { return FloatText(h.integrationTime); }},
    {"FilterID", [](const kdwSHeader& h) { return IntText(h.filterId); }},
    {"SaturatedPixels", [](const kdwSHeader& h) { return IntText(h.saturatedPixels); }},
    {"SaturationFlag", [](const kdwSHeader& h) { return BoolText(h.saturatedFlag); }},
    {"FrameRate", [](const kdwSHeader& h) { return FloatText(h.frameRate); }},
    {"DigitalGain", [](const kdwSHeader& h) { return FloatText(h.digitalGain); }},
    {"DigitalOffset", [](const kdwSHeader& h) { return FloatText(h.digitalOffset); }},
    {"DetectorType", [](const kdwSHeader& h) { return IntText(h.detectorType); }},
    {"AnalogOffset", [](const kdwSHeader& h) { return FloatText(h.analogOffset); }},
    {"MainBoardTemp", [](const kdwSHeader& h) { return FloatText(h.mainBoardTemp); }},
    {"PowerBoardTemp", [](const kdwSHeader& h) { return FloatText(h.powerBoardTemp); }},
    {"DigitizerBoardTemp", [](const kdwSHeader& h) { return FloatText(h.digitizerBoardTemp); }},
    // The auxiliary temperature is the lens on cameras with a lens sensor, else the NUC flag.
    {"LensTemp", [](const kdwSHeader& h) { return FloatText(h.auxTemp); }},
    {"NUCFlagTemp", [](const kdwSHeader& h) { return FloatText(h.auxTemp); }},
    {"AnalogIn_1", [](const kdwSHeader& h) { return FloatText(h.analogIn1); }},
    {"AnalogIn_2", [](const kdwSHeader& h) { return FloatText(h.analogIn2); }},
    {"AnalogIn_3", [](const kdwSHeader& h) { return FloatText(h.analogIn3); }},
    {"LockinPhase", [](const kdwSHeader& h) { return IntText(h.lockinPhase); }},
    {"LockinPeriod", [](const kdwSHeader& h) { return IntText(h.lockinPeriod); }},
    {"LockinValue", [](const kdwSHeader& h) { return IntText(h.lockinValue); }},
    {"DigitalIn", [](const kdwSHeader& h) { return IntText(h.digitalIn); }},
    {"DigitalOut", [](const kdwSHeader& h) { return IntText(h.digitalOut); }},
    {"ADResolution", [](const kdwSHeader& h) { return IntText(h.adResolution); }},
    {"ROICType", [](const kdwSHeader& h) { return IntText(h.readoutType); }},
    {"CameraType", [](const kdwSHeader& h) { return IntText(h.cameraType); }},
    {"CameraSubType", [](const kdwSHeader& h) { return IntText(h.cameraSubtype); }},
};

// The frame information of the frame's preset: its number, time and preset, and the values of the
// extra entries the controller declared. A preset without declared entries gets the first three.
void FillFrameInfo(const kdwSHeader& header, tyx::reduce::CReduceObjectArray& objects) {
    const tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info =
        objects.GetFrameInfo(header.activePreset, true);
    if (!info)
        return;
    info->valid = true;
    info->dataValid = true;
    info->frameNumber = header.frameCounter;
    info->framePreset = header.activePreset;
    info->time = FrameTime(header);
    for (const SFrameValue& value : kFrameValues)
        if (tyx::reduce::CFrameInfoExtra::SEntry* entry = info->extra.find(value.name))
            entry->value = value.text(header);
}

} // namespace

void CKDWFrameFilter::RegisterAll() {
    // Two bytes per pixel in memory, as the core library counts them for 16-bit grayscale.
    tyx::RegisterPixelType(guidKDWSC, "KDW-SC", 2, tyx::UInt16, tyx::pixelGrayscale);
    tyx::RegisterPixelType(guidKDWRS, "KDW-RS", 2, tyx::UInt16, tyx::pixelGrayscale);
    struct SKind {
        const char* name;
        tyx::SGuid filter;
        tyx::SGuid pixel;
        tyx::reduce::CFilterFactory::CreateFunction create;
    };
    const SKind kinds[] = {
        {"KDW-SC", kFilterSC, guidKDWSC,
         [] { return tyx::reduce::IFilterPtr(new CKDWFrameFilter("KDW-SC", kFilterSC)); }},
        {"KDW-RS", kFilterRS, guidKDWRS,
         [] { return tyx::reduce::IFilterPtr(new CKDWFrameFilter("KDW-RS", kFilterRS)); }},
    };
    for (const SKind& kind : kinds) {
        tyx::TArray<tyx::SGuid> types;
        types.push_back(kind.pixel);
        tyx::reduce::filterFactory().Register(kind.name, kind.filter, kind.create, types);
    }
}

// The image is not the raw samples (the top bits are not counts): callers take ParseFrame.
bool CKDWFrameFilter::HasPixels(const tyx::SGuid&) const {
    return false;
}

bool CKDWFrameFilter::StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid&,
                                 std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                                 std::uint32_t index, void* destination,
                                 std::uint32_t destinationBytes) const {
    const std::uint64_t size = FrameBytes(width, height);
    const std::uint32_t frames = framesPerPacket ? framesPerPacket : 1;
    if (!packet || !destination || width == 0 || index >= frames)
        return false;
    if ((std::uint64_t{index} + 1) * size > packetBytes || size > destinationBytes)
        return false;
    std::memcpy(destination, static_cast<const std::uint8_t*>(packet) + index * size, size);
    return true;
}

bool CKDWFrameFilter::ParsePreset(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                  std::uint16_t height, std::uint32_t frameBytes,
                                  std::uint8_t& preset) const {
    kdwSHeader header;
    if (!Decode(frame, width, height, frameBytes, header))
        return false;
    preset = header.activePreset;
    return true;
}

bool CKDWFrameFilter::ParseFrame(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                 std::uint16_t height, std::uint32_t frameBytes,
                                 const tyx::STypedData& destination,
                                 tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const {
    kdwSHeader header;
    if (!Decode(frame, width, height, frameBytes, header))
        return false;
    preset = header.activePreset;
    FillFrameInfo(header, reduceObjects);
    if (!destination.data)
        return true;
    if (destination.type != tyx::UInt16)
        return false;
    const auto* image = static_cast<const std::uint16_t*>(frame) + width;
    auto* out = static_cast<std::uint16_t*>(destination.data);
    const std::size_t samples = std::size_t{width} * height;
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::uint16_t>(image[i] & kCountMask);
    return true;
}

bool CKDWFrameFilter::HasTime(const tyx::SGuid&) const {
    return true;
}

bool CKDWFrameFilter::ParseTime(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                std::uint16_t height, std::uint32_t frameBytes, tyx::CDateTime& time) const {
    kdwSHeader header;
    if (!Decode(frame, width, height, frameBytes, header))
        return false;
    time = FrameTime(header);
    return true;
}

bool CKDWFrameFilter::HasFrameCounter(const tyx::SGuid&) const {
    return true;
}

std::uint64_t CKDWFrameFilter::GetFrameCounterMax(const tyx::SGuid&) const {
    return 0xFFFFFFFFu;
}

bool CKDWFrameFilter::ParseFrameCounter(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                        std::uint16_t height, std::uint32_t frameBytes,
                                        std::uint64_t& counter) const {
    kdwSHeader header;
    if (!Decode(frame, width, height, frameBytes, header))
        return false;
    counter = header.frameCounter;
    return true;
}

} // namespace tyx::cam
