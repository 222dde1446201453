// The stream table and the choice of a stream format.
#include "RtspFormats.h"

#include "PixelTypes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tyx::cam {

namespace {

// The raw row must stay first, because RtspStreamRow falls back to it.
constexpr SRtspStreamRow kStreams[] = {
    {ERtspStream::raw, "FCAM", "/", "FCAM"},
    {ERtspStream::mjls, "MJLS", "/mjls", "MJLS"},
    {ERtspStream::mjpg, "JPEG", "/mjpg", "MJPG"},
};

} // namespace

tyx::SGuid RtspStreamPixelType(ERtspStream stream) {
    // mjpg leaves the switch for the last return, which also answers for a value outside the
    // enumeration.
    switch (stream) {
    case ERtspStream::raw:
        return common::guidF7M0;
    case ERtspStream::mjls:
        return common::guidMJLSIR;
    case ERtspStream::mjpg:
        break;
    }
    return common::guidMJPGScreen;
}

const SRtspStreamRow& RtspStreamRow(ERtspStream stream) {
    for (const SRtspStreamRow& row : kStreams)
        if (row.stream == stream)
            return row;
    return kStreams[0];
}

// The pixel types come from RtspStreamPixelType, not the table, so a new stream needs a row and a
// case there.
const SRtspStreamRow* RtspStreamOf(const tyx::SGuid& pixelType) {
    for (const SRtspStreamRow& row : kStreams)
        if (RtspStreamPixelType(row.stream) == pixelType)
            return &row;
    return nullptr;
}

bool HasEncoding(const SdpFormat& format, const char* prefix) {
    // An rtpmap shorter than the prefix compares unequal; "MJLS/90000" matches "MJLS", and case
    // matters.
    return format.rtpmap.compare(0, std::strlen(prefix), prefix) == 0;
}

const SdpFormat* ChooseFormat(const SdpDesc& desc, const char* prefix, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    const SdpFormat* best = nullptr;
    for (const SdpMedia& media : desc.media)
        for (const SdpFormat& format : media.formats) {
            if (!HasEncoding(format, prefix))
                continue;
            // For 640×480, a first 320×240 (off by 320 and 240) gives way to 640×512 (off by 0 and
            // 32). A tie on either side keeps the earlier format.
            if (!best || (std::abs(format.width - width) < std::abs(best->width - width) &&
                          std::abs(format.height - height) < std::abs(best->height - height)))
                best = &format;
        }
    // Points into desc, so it is valid only while desc lives unchanged.
    return best;
}

std::string CompressedStreamPath(const char* control, bool withRate, double rate) {
    std::string path(control);
    path += "/stream=0";
    // With "/mjls" and a rate of 8.5 the path becomes "/mjls/stream=0?frate=9".
    if (withRate) {
        path += "?frate=";
        path += std::to_string(std::lround(rate));
    }
    return path;
}

} // namespace tyx::cam
