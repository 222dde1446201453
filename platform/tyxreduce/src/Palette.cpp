// False-colour palettes: ramp flattening, the palette file, the built-in set.
#include "tyx/reduce/Palette.h"

#include "FieldText.h"
#include "SectionText.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace tyx::reduce {

// Reads, edits, saves and flattens false-colour palettes. LoadFromBytes tells text from binary by
// the leading magic word; both routes fill a fresh CPalette through the setters and assign it to
// this one at the end, so a refused load leaves the palette as it was. Flatten then turns the
// position-ordered stops into the 256-colour ramp and appends the five special colours in the
// order of the names below. Tags, special colours and lists are looked up without regard to case,
// and the text form doubles as the basis of equality.
const char* const CPalette::kSpecialColorNames[5] = {"belowSegmentation", "aboveSegmentation", "aboveRange",
                                                     "badPixel", "belowRange"};

namespace {

constexpr const char* kPaletteMagic = "tyx-palette";
constexpr int kPaletteVersion = 1;
// Bounds of what a palette file may hold; real palettes are far smaller.
constexpr std::size_t kMaxPaletteFileBytes = 1u << 20;
// Applied while reading text; a binary table brings its own fixed number of stops, and AddStop
// itself has no such limit.
constexpr std::size_t kMaxStops = 4096;
constexpr std::size_t kMaxListColors = 4096;

// Blue below, red above the segmentation range; magenta above, black below the calibrated
// range; green for bad pixels.
const std::uint32_t kDefaultSpecialColors[5] = {0xFF0000u, 0x0000FFu, 0xFF00FFu, 0x00FF00u, 0x000000u};

// Red sits in the low byte, so {1, 2, 3} becomes 0x030201. The built-in stops use the opposite
// order, 0xRRGGBB, and must not pass through pack or unpack.
std::uint32_t pack(const SRGB& c) {
    return std::uint32_t(c.red) | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.blue) << 16);
}
SRGB unpack(std::uint32_t v) {
    return SRGB(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v >> 16));
}

// Names stand bare in the text form, where blanks split words and '=' ends a tag's name. A name
// holding one of these, or a control character, could not be read back as one word.
bool validName(const std::string& name) {
    if (name.empty())
        return false;
    for (char c : name) {
        if (c <= ' ' || c == '=' || c == 0x7F)
            return false;
    }
    return true;
}

// The finite check is separate because a parsed number may still be an infinity or a NaN, which
// has no place on the ramp.
bool parseNumber(const std::string& word, double& value) {
    return !word.empty() && CFlt64::Parse(word.c_str(), value) && std::isfinite(value);
}

// The whole word must be a decimal number: "12x" stops before the end, "-1" does not parse as
// unsigned, and "256" parses but exceeds the byte. The value is written on success alone.
bool parseByte(const std::string& word, std::uint8_t& value) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || v > 255)
        return false;
    value = static_cast<std::uint8_t>(v);
    return true;
}

// The length test comes first, so the three indexed words exist. A failure at green or blue leaves
// the earlier channels already written; callers drop the colour in that case.
bool parseColor(const std::vector<std::string>& words, std::size_t at, SRGB& color) {
    return at + 3 <= words.size() && parseByte(words[at], color.red) &&
           parseByte(words[at + 1], color.green) && parseByte(words[at + 2], color.blue);
}

// Runs of blanks count as one separator, and a blank line gives an empty vector, which callers
// must test before looking at the first word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

std::string colorText(const SRGB& c) {
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

struct SBuiltIn {
    const char* name;
    std::vector<std::pair<double, std::uint32_t>> stops; // position, 0xRRGGBB
};

// Stops one position apart, such as 31 and 32 in HighContrast, make a sharp edge between
// neighbouring entries, while the wider gaps between them blend. Positions must rise within each
// palette, since GetBuiltIn does not look at AddStop's result.
const std::vector<SBuiltIn>& builtIns() {
    static const std::vector<SBuiltIn> palettes = {
        {"Grayscale", {{0, 0x000000}, {255, 0xFFFFFF}}},
        {"Iron",
         {{0, 0x000000},
          {32, 0x1F0A5A},
          {72, 0x6A0A8C},
          {110, 0xB4286E},
          {150, 0xE2571E},
          {190, 0xF79A00},
          {225, 0xFDD64A},
          {255, 0xFFFFFF}}},
        {"Rainbow",
         {{0, 0x2A0050},
          {40, 0x0000FF},
          {85, 0x00C8FF},
          {128, 0x00FF00},
          {170, 0xFFFF00},
          {212, 0xFF8000},
          {255, 0xFF0000}}},
        {"HighContrast",
         {{0, 0x000000},
          {31, 0x0000FF},
          {32, 0x00FFFF},
          {63, 0x00FF00},
          {64, 0xFFFF00},
          {95, 0xFF8000},
          {96, 0xFF0000},
          {127, 0xFF00FF},
          {128, 0xFFFFFF},
          {159, 0x808080},
          {160, 0x0000A0},
          {191, 0x00A0A0},
          {192, 0x00A000},
          {223, 0xA0A000},
          {224, 0xA00000},
          {255, 0xFFFFFF}}},
    };
    return palettes;
}

// The binary layout: a table of 256 red-green-blue entries, optionally followed by an extension
// (key points, named colours, named colour lists, tags) in little-endian numbers. Every count and
// length is checked against what is left, so a cut or inconsistent extension refuses the file.
constexpr std::size_t kTableBytes = 3 * CPalette::kRampColors;
// Eight characters without a terminating zero, so it has to be compared by length with memcmp and
// not as a C string.
constexpr char kExtensionMarker[8] = {'_', 'X', 'M', 'R', 'P', 'A', 'L', '_'};
constexpr std::uint16_t kExtensionVersion = 1;

// A forward cursor over memory it does not own, which must outlive it. Each read checks the
// remaining bytes before it moves, so m_pos stays at or below m_size and left() cannot wrap below
// zero.
class CByteReader {
public:
    CByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t left() const { return m_size - m_pos; }
    std::size_t pos() const { return m_pos; }
    bool Bytes(void* out, std::size_t n) {
        if (n > left())
            return false;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool U8(std::uint8_t& v) { return Bytes(&v, 1); }
    // Assembled byte by byte, so the result does not depend on the host's byte order: 0x01 0x02
    // gives 0x0201.
    bool U16(std::uint16_t& v) {
        std::uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    // The casts before the shifts keep the arithmetic unsigned; a top byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    bool U32(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
            (std::uint32_t(b[3]) << 24);
        return true;
    }
    // Three separate reads, so a failure may already have consumed one or two bytes. Callers give
    // up on the data then and do not resume.
    bool Color(SRGB& c) { return U8(c.red) && U8(c.green) && U8(c.blue); }
    // The length is compared with the remaining bytes before the string is assigned, so an absurd
    // length fails without a large allocation.
    bool Text(std::uint32_t n, std::string& out) {
        if (n > left())
            return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return true;
    }
    // A counted entry: its 32-bit length (counting itself) and then its 32-bit name length and
    // name. end is where the entry must finish.
    bool EntryStart(std::string& name, std::size_t& end) {
        // Taken before the length is read, because the stored length includes its own four bytes.
        const std::size_t start = m_pos;
        std::uint32_t length = 0, nameLength = 0;
        // Eight bytes cover the two length fields. Four of them are already consumed when the rest
        // is compared with left(), and testing for the minimum first keeps length - 4 from
        // wrapping. A colour named "hot" has length 4 + 4 + 3 + 3 = 14.
        if (!U32(length) || length < 8 || length - 4 > left() || !U32(nameLength) || !Text(nameLength, name))
            return false;
        end = start + length;
        // A name length may fit the file and still run past its own entry; this refuses that case.
        return m_pos <= end;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Reads the sections in their fixed order: optional key points, marker and version, colours,
// lists, tags. Entries go straight into loaded, so a false return can leave it partly filled and
// the caller has to discard it.
bool readExtension(CByteReader& in, CPalette& loaded) {
    std::uint8_t hasKeyPoints = 0;
    if (!in.U8(hasKeyPoints) || hasKeyPoints > 1)
        return false;
    if (hasKeyPoints) {
        // The key points an editor placed; the table already holds the colours they span, so
        // they are checked and not kept.
        std::uint32_t count = 0;
        // A key point takes seven bytes, a 32-bit index and three channels. Dividing what is left
        // avoids the overflow that multiplying count could cause: with 20 bytes left, at most 2
        // points pass.
        if (!in.U32(count) || count > in.left() / 7)
            return false;
        std::uint32_t previous = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t index = 0;
            SRGB color;
            // Indices must rise strictly, so duplicates are refused. The test on i exempts the
            // first point, which may have index 0.
            if (!in.U32(index) || !in.Color(color) || index >= CPalette::kRampColors ||
                (i && index <= previous))
                return false;
            previous = index;
        }
    }
    char marker[8];
    std::uint16_t version = 0;
    if (!in.Bytes(marker, sizeof marker) || std::memcmp(marker, kExtensionMarker, sizeof marker) != 0 ||
        !in.U16(version) || version != kExtensionVersion)
        return false;
    std::uint32_t count = 0;
    // Eleven bytes is the least a colour entry can take: two 32-bit lengths, an empty name and
    // three channels. This bounds the loop before it starts; the entries are still checked one by
    // one.
    if (!in.U32(count) || count > in.left() / 11)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::size_t end = 0;
        SRGB color;
        // The entry must end exactly where its length says, so surplus bytes are refused as well
        // as missing ones.
        if (!in.EntryStart(name, end) || !validName(name) || !in.Color(color) || in.pos() != end)
            return false;
        loaded.SetSpecialColor(CString(name), pack(color));
    }
    // The smallest list entry has twelve bytes: its length, its name length and its colour count.
    if (!in.U32(count) || count > in.left() / 12)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::size_t end = 0;
        std::uint32_t colorCount = 0;
        // Both bounds on colorCount are tested before the vector is sized. The second also
        // guarantees that the colour reads below have enough bytes, which is why their results are
        // not looked at.
        if (!in.EntryStart(name, end) || !validName(name) || !in.U32(colorCount) ||
            colorCount > kMaxListColors || colorCount > in.left() / 3)
            return false;
        std::vector<SRGB> colors(colorCount);
        for (SRGB& c : colors)
            in.Color(c);
        if (in.pos() != end)
            return false;
        loaded.SetSpecialPalette(CString(name), colors.data(), colorCount);
    }
    // Twelve again, here for the entry length, the name length and the value length of a tag with
    // no text.
    if (!in.U32(count) || count > in.left() / 12)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name, value;
        std::size_t end = 0;
        std::uint32_t valueLength = 0;
        // Unlike the name, the value may hold any bytes, since the text form escapes it.
        if (!in.EntryStart(name, end) || !validName(name) || !in.U32(valueLength) ||
            !in.Text(valueLength, value) || in.pos() != end)
            return false;
        loaded.SetTag(CString(name), CString(value));
    }
    // Bytes after the last tag refuse the file too.
    return in.left() == 0;
}

} // namespace

CPalette::CPalette() = default;

// The magic word is looked for first because the binary layout has no signature at its start.
// Binary data needs at least the 768 bytes of the table (3 * 256); exactly 768 means there is no
// extension.
bool CPalette::LoadFromBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::size_t magic = std::strlen(kPaletteMagic);
    if (size >= magic && std::memcmp(bytes, kPaletteMagic, magic) == 0)
        return LoadFromString(CString(std::string(reinterpret_cast<const char*>(bytes), size)));
    if (size < kTableBytes || size > kMaxPaletteFileBytes)
        return false;
    CPalette loaded;
    CByteReader in(bytes, size);
    // One stop per entry, so that flattening gives back the table exactly.
    for (unsigned int i = 0; i < kRampColors; ++i) {
        // The size check above guarantees these bytes, so the read cannot fail here. Positions
        // count up from 0 to 255, which satisfies AddStop's order.
        SRGB color;
        in.Color(color);
        loaded.AddStop(double(i), color);
    }
    if (in.left() && !readExtension(in, loaded))
        return false;
    *this = loaded;
    return true;
}

// Stops must arrive in order of position. Equal positions are accepted and give a hard edge. The
// finite test is needed because a NaN would pass both range comparisons.
bool CPalette::AddStop(double position, const SRGB& color) {
    if (!std::isfinite(position) || position < 0.0 || position > 255.0)
        return false;
    if (!m_stops.empty() && position < m_stops[m_stops.size() - 1].position)
        return false;
    return m_stops.Add(SStop{position, color});
}

// Returns false without touching colors when there are no stops. Otherwise one pass suffices: x
// rises with i, so segment moves only forward.
bool CPalette::Flatten(SRGB (&colors)[kFlatColors]) const {
    if (m_stops.empty())
        return false;
    std::size_t segment = 0;
    for (unsigned int i = 0; i < kRampColors; ++i) {
        const double x = double(i);
        // Using <= steps past stops that share a position, so the last of them wins. It also
        // leaves the next stop strictly above x, which keeps the divisor in t above zero.
        while (segment + 1 < m_stops.size() && m_stops[segment + 1].position <= x)
            ++segment;
        const SStop& a = m_stops[segment];
        // Entries before the first stop take its colour and entries after the last stop take that
        // one's, so a single stop fills the whole ramp.
        if (x <= a.position || segment + 1 >= m_stops.size()) {
            colors[i] = a.color;
            continue;
        }
        const SStop& b = m_stops[segment + 1];
        // For Iron at x = 16, between stops 0 and 32, t is 0.5: red goes from 0 to 31, giving
        // 15.5, which lround takes to 16. Since t lies between 0 and 1, the mix cannot leave the
        // byte range.
        const double t = (x - a.position) / (b.position - a.position);
        auto mix = [t](std::uint8_t p, std::uint8_t q) {
            return static_cast<std::uint8_t>(std::lround(double(p) + (double(q) - double(p)) * t));
        };
        colors[i] = SRGB(mix(a.color.red, b.color.red), mix(a.color.green, b.color.green),
                         mix(a.color.blue, b.color.blue));
    }
    for (unsigned int s = 0; s < 5; ++s) {
        std::uint32_t color = kDefaultSpecialColors[s];
        // The lookup leaves color alone when the name is not set, so the default stays in force.
        GetSpecialColor(kSpecialColorNames[s], color);
        colors[kRampColors + s] = unpack(color);
    }
    return true;
}

bool CPalette::GetTag(const CString& name, CString& value) const {
    for (const STag& tag : m_tags) {
        if (tag.name.EqualsNoCase(name)) {
            value = tag.value;
            return true;
        }
    }
    return false;
}

// An existing tag keeps its place and the spelling of its name; only the value changes. Both show
// in the saved text and therefore in comparisons.
void CPalette::SetTag(const CString& name, const CString& value) {
    for (STag& tag : m_tags) {
        if (tag.name.EqualsNoCase(name)) {
            tag.value = value;
            return;
        }
    }
    m_tags.push_back(STag{name, value});
}

bool CPalette::GetSpecialColor(const CString& name, std::uint32_t& color) const {
    for (const SSpecialColor& c : m_specialColors) {
        if (c.name.EqualsNoCase(name)) {
            color = c.color;
            return true;
        }
    }
    return false;
}

void CPalette::SetSpecialColor(const CString& name, std::uint32_t color) {
    // Drops the top byte, which the three channels of the text form could not carry.
    color &= 0xFFFFFFu;
    for (SSpecialColor& c : m_specialColors) {
        if (c.name.EqualsNoCase(name)) {
            c.color = color;
            return;
        }
    }
    m_specialColors.push_back(SSpecialColor{name, color});
}

bool CPalette::HasSpecialPalette(const CString& name) const {
    unsigned int count = 0;
    return GetSpecialPaletteSize(name, count);
}

bool CPalette::GetSpecialPaletteSize(const CString& name, unsigned int& count) const {
    for (const SSpecialPalette& p : m_specialPalettes) {
        if (p.name.EqualsNoCase(name)) {
            count = static_cast<unsigned int>(p.colors.size());
            return true;
        }
    }
    return false;
}

// On entry count is the room in colors, on success the number copied. Room for 2 with a list of 5
// copies 2 and sets count to 2, so the full length has to come from GetSpecialPaletteSize. An
// unknown name leaves count unchanged.
bool CPalette::GetSpecialPalette(const CString& name, SRGB* colors, unsigned int& count) const {
    for (const SSpecialPalette& p : m_specialPalettes) {
        if (!p.name.EqualsNoCase(name))
            continue;
        // A null buffer is accepted only together with a count of 0, which then merely confirms
        // that the list exists.
        if (!colors && count)
            return false;
        const unsigned int n = std::min<unsigned int>(count, static_cast<unsigned int>(p.colors.size()));
        for (unsigned int i = 0; i < n; ++i)
            colors[i] = p.colors[i];
        count = n;
        return true;
    }
    return false;
}

// Replaces the whole list under that name. A null colors gives an empty list whatever count says,
// and the name still exists afterwards.
void CPalette::SetSpecialPalette(const CString& name, const SRGB* colors, unsigned int count) {
    TArray<SRGB> list;
    for (unsigned int i = 0; colors && i < count; ++i)
        list.push_back(colors[i]);
    for (SSpecialPalette& p : m_specialPalettes) {
        if (p.name.EqualsNoCase(name)) {
            p.colors = list;
            return;
        }
    }
    m_specialPalettes.push_back(SSpecialPalette{name, list});
}

// The sections come in a fixed order, and entries within them in stored order. Stops are thus
// written in rising position, as AddStop requires when the text is loaded again.
CString CPalette::SaveToString() const {
    std::string text = std::string(kPaletteMagic) + " " + std::to_string(kPaletteVersion) + "\n";
    for (const STag& tag : m_tags)
        text += "tag " + std::string(tag.name.c_str()) + "=" +
                detail::EscapeText(std::string_view(tag.value.c_str(), tag.value.length())) + "\n";
    for (const SStop& stop : m_stops)
        text += "stop " + std::string(CFlt64::ToString(stop.position).c_str()) + " " + colorText(stop.color) +
                "\n";
    for (const SSpecialColor& c : m_specialColors)
        text += "special " + std::string(c.name.c_str()) + " " + colorText(unpack(c.color)) + "\n";
    for (const SSpecialPalette& p : m_specialPalettes) {
        text += "list " + std::string(p.name.c_str());
        // Appended piece by piece: GCC 12 at -O3 reports a false overlap (-Wrestrict) for a
        // literal prepended to a temporary string.
        for (const SRGB& c : p.colors) {
            text += ' ';
            text += colorText(c);
        }
        text += "\n";
    }
    return CString(text);
}

// The header must be the very first line, with no blank or comment line before it. After that the
// line kinds may come in any order, except that stops must keep theirs, and an unknown keyword
// refuses the text.
bool CPalette::LoadFromString(const CString& source) {
    const std::string text(source.c_str(), source.length());
    CPalette loaded;
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line needs no newline; pos then moves beyond the end of the text and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = words(line);
        if (first) {
            if (w.size() != 2 || w[0] != kPaletteMagic || w[1] != std::to_string(kPaletteVersion))
                return false;
            first = false;
            continue;
        }
        if (w.empty() || w[0][0] == '#')
            continue;
        if (w[0] == "tag") {
            // Tags are cut from the raw line, because splitting into words would lose the blanks
            // inside a value. The first '=' ends the name, so "tag title=a=b" gives the name
            // "title" and the escaped value "a=b".
            const std::size_t start = line.find("tag") + 3;
            const std::size_t eq = line.find('=', start);
            if (eq == std::string::npos)
                return false;
            std::string name = line.substr(start, eq - start);
            // With nothing but blanks before the '=', the search returns npos and the erase
            // empties the name, which validName then refuses.
            name.erase(0, name.find_first_not_of(' '));
            std::string value;
            if (!validName(name) || !detail::UnescapeText(line.substr(eq + 1), value))
                return false;
            loaded.SetTag(CString(name), CString(value));
        } else if (w[0] == "stop") {
            double position = 0.0;
            SRGB color;
            // Five words: the keyword, the position and three channels. AddStop adds the range and
            // order checks, so a stop placed below its predecessor refuses the whole text.
            if (w.size() != 5 || !parseNumber(w[1], position) || !parseColor(w, 2, color) ||
                loaded.m_stops.size() >= kMaxStops || !loaded.AddStop(position, color))
                return false;
        } else if (w[0] == "special") {
            SRGB color;
            if (w.size() != 5 || !validName(w[1]) || !parseColor(w, 2, color))
                return false;
            loaded.SetSpecialColor(CString(w[1]), pack(color));
        } else if (w[0] == "list") {
            // Testing for two words first keeps w.size() - 2 from wrapping. A list of 8 words
            // holds (8 - 2) / 3 = 2 colours, and a list with a name and no colours is allowed.
            if (w.size() < 2 || !validName(w[1]) || (w.size() - 2) % 3 != 0 ||
                (w.size() - 2) / 3 > kMaxListColors)
                return false;
            std::vector<SRGB> colors((w.size() - 2) / 3);
            for (std::size_t i = 0; i < colors.size(); ++i) {
                if (!parseColor(w, 2 + 3 * i, colors[i]))
                    return false;
            }
            loaded.SetSpecialPalette(CString(w[1]), colors.data(), static_cast<unsigned int>(colors.size()));
        } else {
            return false;
        }
    }
    // first is still set when the text was empty. A palette without stops is refused because
    // Flatten could make nothing of it.
    if (first || loaded.m_stops.empty())
        return false;
    *this = loaded;
    return true;
}

bool CPalette::Load(TSharedPtr<IFile> file) {
    std::string text;
    if (!file || !detail::ReadWholeFile(*file, text, kMaxPaletteFileBytes))
        return false;
    return LoadFromBytes(text.data(), text.size());
}

bool CPalette::Load(IFileSystem* fs, const CString& path) {
    if (!fs)
        fs = fileSystem();
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_OPEN_EXISTING | FILE_READ);
    return file && Load(file);
}

// Writes the text form even if the palette came from a binary table, which then appears as 256
// stop lines.
bool CPalette::Save(TSharedPtr<IFile> file) const {
    if (!file)
        return false;
    const CString text = SaveToString();
    return detail::WriteWholeFile(*file, std::string(text.c_str(), text.length()));
}

bool CPalette::Save(IFileSystem* fs, const CString& path) const {
    if (!fs)
        fs = fileSystem();
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_CREATE | FILE_WRITE);
    return file && Save(file);
}

void CPalette::GetBuiltInNames(TArray<CString>& names) {
    names.clear();
    for (const SBuiltIn& b : builtIns())
        names.push_back(CString(b.name));
}

// The channels are taken apart here because unpack expects red in the low byte and would swap red
// and blue. The output palette is assigned only when the name matches.
bool CPalette::GetBuiltIn(const CString& name, CPalette& palette) {
    for (const SBuiltIn& b : builtIns()) {
        if (!name.EqualsNoCase(b.name))
            continue;
        CPalette made;
        made.SetTag("title", CString(b.name));
        for (const auto& [position, rgb] : b.stops)
            made.AddStop(position, SRGB(static_cast<std::uint8_t>(rgb >> 16),
                                        static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)));
        palette = made;
        return true;
    }
    return false;
}

// Equal means the same saved text, so the order of entries and the case of names count: the same
// two tags set in a different order make the palettes unequal.
bool operator==(const CPalette& a, const CPalette& b) {
    return a.SaveToString() == b.SaveToString();
}

// Built-in names go first, so a file whose path equals one of them, in whatever case, is not
// opened. On failure colors stays unchanged.
bool LoadPalette(IFileSystem* fs, const CString& name, SRGB (&colors)[CPalette::kFlatColors]) {
    CPalette palette;
    if (!CPalette::GetBuiltIn(name, palette) && !palette.Load(fs, name))
        return false;
    return palette.Flatten(colors);
}

} // namespace tyx::reduce
