// The parser walks the lines once; "invalidate" empties the version and the media so that the
// caller sees an invalid description, whatever else was read.
#include "Sdp.h"

#include "RtspCommand.h"

namespace tyx::cam {

namespace {

std::string* SessionLine(SdpDesc& desc, char letter) {
    switch (letter) {
    case 'v':
        return &desc.version;
    case 'o':
        return &desc.origin;
    case 's':
        return &desc.sessionName;
    case 'e':
        return &desc.email;
    case 'p':
        return &desc.phone;
    case 'u':
        return &desc.uri;
    case 'z':
        return &desc.timeZones;
    default:
        return nullptr;
    }
}

// i=, c= and k= belong to the current media, or to the session before the first m= line.
std::string* ScopedLine(SdpDesc& desc, SdpMedia* media, char letter) {
    switch (letter) {
    case 'i':
        return media ? &media->information : &desc.information;
    case 'c':
        return media ? &media->connection : &desc.connection;
    case 'k':
        return media ? &media->key : &desc.key;
    default:
        return nullptr;
    }
}

// The whole of text as a decimal number of at most nine digits (trailing blanks allowed);
// false for anything else, a sign included.
bool ParseDimension(std::string_view text, int& value) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = LeadingNumber(text);
    return true;
}

// "W<separator>H" into width and height; false unless both are plain decimal numbers, so that
// "-640--480" is refused rather than read as 0 by 640.
bool ParseSize(std::string_view text, char separator, int& width, int& height) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return false;
    return ParseDimension(text.substr(0, at), width) && ParseDimension(text.substr(at + 1), height);
}

void ApplyFmtp(SdpFormat& format, const std::string& parameters) {
    format.fmtp = parameters;
    for (const std::string& piece : split(parameters, ";")) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view name(piece.data(), equals);
        const std::string_view value = std::string_view(piece).substr(equals + 1);
        if (name == "width")
            format.width = LeadingNumber(value);
        else if (name == "height")
            format.height = LeadingNumber(value);
    }
}

// The size attributes: "framesize" gives "W-H", "x-dimensions" (the sender's own for sizes that
// the RTP JPEG header cannot carry, above 2040) gives "W,H"; either names a payload type first or
// sizes every format of the media.
char SizeSeparator(const std::string& name) {
    if (name == "framesize")
        return '-';
    if (name == "x-dimensions")
        return ',';
    return 0;
}

// An attribute inside a media section; false when it invalidates the description.
bool ApplyMediaAttribute(SdpMedia& media, const std::string& name, const std::string& value) {
    const bool rtpmap = name == "rtpmap";
    const bool fmtp = name == "fmtp";
    const char separator = SizeSeparator(name);
    const bool framesize = name == "framesize";
    if (!rtpmap && !fmtp && !separator) {
        media.attributes[name] = value;
        return true;
    }
    // x-dimensions was always kept among the attributes, and one that cannot be read is passed
    // over as before; a framesize that cannot be read invalidates.
    const bool dimensions = separator && !framesize;
    if (dimensions)
        media.attributes[name] = value;
    const std::size_t blank = value.find(' ');
    if (blank == std::string::npos) {
        // Only a size may leave out the payload type: it then sizes every format.
        if (!separator)
            return false;
        if (framesize)
            media.attributes[name] = value;
        int width = 0;
        int height = 0;
        if (!ParseSize(value, separator, width, height))
            return dimensions;
        for (SdpFormat& format : media.formats) {
            format.width = width;
            format.height = height;
        }
        return true;
    }
    const std::size_t restStart = value.find_first_not_of(' ', blank);
    if (restStart == std::string::npos)
        return dimensions;
    const std::string payloadType = value.substr(0, blank);
    const std::string rest = value.substr(restStart);
    SdpFormat* format = nullptr;
    for (SdpFormat& candidate : media.formats)
        if (candidate.payloadType == payloadType) {
            format = &candidate;
            break;
        }
    if (separator) {
        int width = 0;
        int height = 0;
        if (!ParseSize(rest, separator, width, height))
            return dimensions;
        if (format) {
            format->width = width;
            format->height = height;
        }
        return true;
    }
    if (!format)
        return true;
    if (rtpmap)
        format->rtpmap = rest;
    else
        ApplyFmtp(*format, rest);
    return true;
}

// An m= line; false when it invalidates the description.
bool AddMedia(SdpDesc& desc, const std::string& text) {
    const std::vector<std::string> fields = split(text, " ");
    if (fields.size() < 4 || fields[2] != "RTP/AVP")
        return false;
    SdpMedia media;
    media.media = fields[0] + ' ' + fields[1] + ' ' + fields[2];
    for (std::size_t i = 3; i < fields.size(); ++i) {
        SdpFormat format;
        format.payloadType = fields[i];
        media.formats.push_back(std::move(format));
    }
    desc.media.push_back(std::move(media));
    return true;
}

} // namespace

SdpDesc ParseSdp(std::string_view text) {
    SdpDesc desc;
    const std::vector<std::string> lines = split(text, "\r\n");
    if (lines.empty() || lines.front() != "v=0")
        return desc;
    const auto invalidate = [&desc] {
        desc.version.clear();
        desc.media.clear();
        return desc;
    };
    for (const std::string& line : lines) {
        if (line.size() < 3 || line[1] != '=')
            break;
        const char letter = line[0];
        const std::string value = line.substr(2);
        SdpMedia* media = desc.media.empty() ? nullptr : &desc.media.back();
        if (std::string* member = SessionLine(desc, letter)) {
            *member = value;
        } else if (std::string* scoped = ScopedLine(desc, media, letter)) {
            *scoped = value;
        } else if (letter == 'm') {
            if (!AddMedia(desc, value))
                return invalidate();
        } else if (letter == 'a') {
            const std::size_t colon = value.find(':');
            const std::string name = value.substr(0, colon);
            const std::string attribute =
                colon == std::string::npos ? std::string() : value.substr(colon + 1);
            if (!media)
                desc.attributes[name] = attribute;
            else if (!ApplyMediaAttribute(*media, name, attribute))
                return invalidate();
        }
        // t=, b=, r= and other lines carry nothing this client uses.
    }
    return desc;
}

} // namespace tyx::cam
