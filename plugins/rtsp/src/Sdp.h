#pragma once
// The stream descriptions of a DESCRIBE reply: the subset of SDP this client reads. Sizes come
// from "framesize" ("W-H") and "x-dimensions" ("W,H") attributes, for one payload type or for
// every format of a media, or from the width and height parameters of "fmtp"; a size is two plain
// decimal numbers. An unreadable framesize invalidates the description; an unreadable
// x-dimensions, which is the sender's own extension, is passed over.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tyx::cam {

struct SdpFormat {
    std::string payloadType; // the format token of the m= line
    std::string rtpmap;      // encoding name "/" clock rate; empty without an rtpmap attribute
    int width = 0;
    int height = 0;
    std::string fmtp; // the parameters of the format's fmtp attribute
};

struct SdpMedia {
    std::string media; // media, port and protocol of the m= line, joined by single blanks
    std::string information;
    std::string connection;
    std::string key;
    // Media-level attributes other than those describing a format ("rtpmap", "fmtp" and a
    // "framesize" naming a payload type).
    std::unordered_map<std::string, std::string> attributes;
    std::vector<SdpFormat> formats; // in the order of the m= line
};

struct SdpDesc {
    // Session-level lines, each without its "x=".
    std::string version;
    std::string origin;
    std::string sessionName;
    std::string information;
    std::string uri;
    std::string email;
    std::string phone;
    std::string connection;
    std::string timeZones;
    std::string key;
    std::unordered_map<std::string, std::string> attributes;
    std::vector<SdpMedia> media;

    bool valid() const { return !version.empty() && !media.empty(); }
    void clear() {
        version.clear();
        media.clear();
    }
};

// The description in text (CR LF or LF line ends). Anything other than "v=0" first, an m= line
// that is not plain RTP/AVP with at least one format, or a format attribute that cannot be read
// gives an invalid description; a line that is no "x=..." ends the parse with what was read.
SdpDesc ParseSdp(std::string_view text);

} // namespace tyx::cam
