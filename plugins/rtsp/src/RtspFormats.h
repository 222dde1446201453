#pragma once
// The camera's three streams and how a requested format picks one of them: the raw stream
// described at "/" ("FCAM" formats, pixel type "F7M0"), JPEG-LS at "/mjls" ("MJLS", "Quelm IR
// (MJLS)") and JPEG at "/mjpg" ("JPEG", "Quelm Screen (MJPG)").
#include "Sdp.h"
#include "tyx/Pixel.h"

#include <string>

namespace tyx::cam {

enum class ERtspStream { raw, mjls, mjpg };

struct SRtspStreamRow {
    ERtspStream stream;
    const char* encodingPrefix; // the start of a format's SDP encoding name
    const char* describePath;
    const char* formatName; // the RTP payload format of RtpStream::StartGrabbing
};

// The row of a pixel type; null for any type that no stream carries.
const SRtspStreamRow* RtspStreamOf(const tyx::SGuid& pixelType);
const SRtspStreamRow& RtspStreamRow(ERtspStream stream);
tyx::SGuid RtspStreamPixelType(ERtspStream stream);

// Whether the format's encoding name begins with prefix.
bool HasEncoding(const SdpFormat& format, const char* prefix);

// The format of desc (media by media, format by format) closest to width × height among those of
// the encoding prefix. The first such format is the starting choice; a later one replaces the
// choice only when it is closer in both width and height. Null when a side of the request is 0 or
// no format has the encoding.
const SdpFormat* ChooseFormat(const SdpDesc& desc, const char* prefix, int width, int height);

// The SETUP path of a compressed stream at control ("/mjls"): "<control>/stream=0", with
// "?frate=<rate rounded half away from zero>" when a rate is given.
std::string CompressedStreamPath(const char* control, bool withRate, double rate);

} // namespace tyx::cam
