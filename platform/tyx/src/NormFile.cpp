// Correction tables as files, and the bad-pixel substitutions.
#include "tyx/NormFile.h"

#include "CalFileIO.h"

#include <cstdlib>

namespace tyx {

namespace {

constexpr char kNormMagic[8] = {'T', 'Y', 'X', 'N', 'O', 'R', 'M', '1'};
constexpr std::uint32_t kNormVersion = 1;
// The kind is stored in the file, since all three tables share one magic and version. These
// numbers are part of the format and must keep their meaning.
enum EKind : std::uint32_t { KindGain = 1, KindOffset = 2, KindBadPixels = 3 };

// Lays out the payload as kind, width, height, preset, first table and optional second table, then
// wraps it with the magic and version. Parse reads the same order, so the two must change
// together. No table length is stored, as it follows from the kind and the frame size.
std::vector<std::uint8_t> Build(EKind kind, std::uint16_t width, std::uint16_t height, int preset,
                                const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) {
    calio::CByteWriter w;
    w.U32(kind);
    w.U16(width);
    w.U16(height);
    w.I32(preset);
    w.Bytes(a, aBytes);
    if (b)
        w.Bytes(b, bBytes);
    return calio::Wrap(kNormMagic, kNormVersion, w.data());
}

// Checks the file against what the caller expects before touching any output. Kind, width and
// height must match; the preset is not compared but handed back through the optional pointer. A
// null b means that the kind has one table.
bool Parse(const std::vector<std::uint8_t>& bytes, EKind kind, std::uint16_t width, std::uint16_t height,
           void* a, std::size_t aBytes, void* b, std::size_t bBytes, int* preset) {
    std::uint32_t version = 0;
    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
    if (!a || width == 0 || height == 0 ||
        !calio::Unwrap(bytes.data(), bytes.size(), kNormMagic, kNormVersion, version, payload, size))
        return false;
    calio::CByteReader r(payload, size);
    const std::uint32_t k = r.U32();
    const std::uint16_t w = r.U16(), h = r.U16();
    const std::int32_t p = r.I32();
    // The remaining length must match exactly, so both short and overlong content is refused. For
    // 640 x 512 pixels, a gain table needs 327680 * 4 = 1310720 bytes, and a bad-pixel file needs
    // 327680 + 1310720 = 1638400.
    if (!r.ok() || k != kind || w != width || h != height || r.left() != aBytes + (b ? bBytes : 0))
        return false;
    // Read into the caller's tables only once the whole content is known to be there.
    r.Bytes(a, aBytes);
    if (b)
        r.Bytes(b, bBytes);
    if (preset)
        *preset = p;
    return r.ok();
}

bool SaveTo(IFileSystem* fs, const CString& path, const std::vector<std::uint8_t>& bytes) {
    return calio::WriteFile(fs, path, bytes);
}

bool SaveTo(TSharedPtr<IFile> file, const std::vector<std::uint8_t>& bytes) {
    return file && calio::WriteAll(*file, bytes);
}

// Widens before multiplying, because 65535 * 65535 does not fit in an int. The result is 0 when
// either side is 0, which the Save methods use to refuse an empty frame.
std::size_t Pixels(std::uint16_t w, std::uint16_t h) {
    return std::size_t(w) * h;
}

} // namespace

// The checks run from left to right, so nothing is built or written for a null table or an empty
// frame. The factor 4 is the size of a float entry.
bool CNormFile::SaveGainTable(IFileSystem* fs, const CString& path, std::uint16_t width, std::uint16_t height,
                              int preset, const float* table) {
    return table && Pixels(width, height) &&
           SaveTo(fs, path,
                  Build(KindGain, width, height, preset, table, Pixels(width, height) * 4, nullptr, 0));
}
bool CNormFile::SaveGainTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height, int preset,
                              const float* table) {
    return table && Pixels(width, height) &&
           SaveTo(file, Build(KindGain, width, height, preset, table, Pixels(width, height) * 4, nullptr, 0));
}
// Works like SaveGainTable, but with 2 bytes per entry and its own kind, so the file cannot be
// loaded as a gain table.
bool CNormFile::SaveOffsetTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                std::uint16_t height, int preset, const std::int16_t* table) {
    return table && Pixels(width, height) &&
           SaveTo(fs, path,
                  Build(KindOffset, width, height, preset, table, Pixels(width, height) * 2, nullptr, 0));
}
bool CNormFile::SaveOffsetTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height, int preset,
                                const std::int16_t* table) {
    return table && Pixels(width, height) &&
           SaveTo(file,
                  Build(KindOffset, width, height, preset, table, Pixels(width, height) * 2, nullptr, 0));
}
// Both tables are required and go into one file: n bytes of map followed by n substitutes of 4
// bytes each.
bool CNormFile::SaveBadPixelTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                  std::uint16_t height, int preset, const std::uint8_t* map,
                                  const std::uint32_t* substitutions) {
    const std::size_t n = Pixels(width, height);
    return map && substitutions && n &&
           SaveTo(fs, path, Build(KindBadPixels, width, height, preset, map, n, substitutions, n * 4));
}
bool CNormFile::SaveBadPixelTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height,
                                  int preset, const std::uint8_t* map, const std::uint32_t* substitutions) {
    const std::size_t n = Pixels(width, height);
    return map && substitutions && n &&
           SaveTo(file, Build(KindBadPixels, width, height, preset, map, n, substitutions, n * 4));
}

// The caller's table must have room for width * height entries, because Parse fills it completely.
// It stays unchanged when the file cannot be read or does not match; a null table is refused in
// Parse.
bool CNormFile::LoadGainTable(IFileSystem* fs, const CString& path, std::uint16_t width, std::uint16_t height,
                              float* table, int* preset) {
    std::vector<std::uint8_t> bytes;
    return calio::ReadFile(fs, path, bytes) &&
           Parse(bytes, KindGain, width, height, table, Pixels(width, height) * 4, nullptr, 0, preset);
}
bool CNormFile::LoadGainTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height, float* table,
                              int* preset) {
    std::vector<std::uint8_t> bytes;
    return file && calio::ReadRest(*file, bytes) &&
           Parse(bytes, KindGain, width, height, table, Pixels(width, height) * 4, nullptr, 0, preset);
}
bool CNormFile::LoadOffsetTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                std::uint16_t height, std::int16_t* table, int* preset) {
    std::vector<std::uint8_t> bytes;
    return calio::ReadFile(fs, path, bytes) &&
           Parse(bytes, KindOffset, width, height, table, Pixels(width, height) * 2, nullptr, 0, preset);
}
bool CNormFile::LoadOffsetTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height,
                                std::int16_t* table, int* preset) {
    std::vector<std::uint8_t> bytes;
    return file && calio::ReadRest(*file, bytes) &&
           Parse(bytes, KindOffset, width, height, table, Pixels(width, height) * 2, nullptr, 0, preset);
}
bool CNormFile::LoadBadPixelTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                  std::uint16_t height, std::uint8_t* map, std::uint32_t* substitutions,
                                  int* preset) {
    std::vector<std::uint8_t> bytes;
    const std::size_t n = Pixels(width, height);
    // Tested here because Parse takes a null second table to mean a payload with one table only. A
    // null map is left for Parse to refuse.
    return substitutions && calio::ReadFile(fs, path, bytes) &&
           Parse(bytes, KindBadPixels, width, height, map, n, substitutions, n * 4, preset);
}
bool CNormFile::LoadBadPixelTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height,
                                  std::uint8_t* map, std::uint32_t* substitutions, int* preset) {
    std::vector<std::uint8_t> bytes;
    const std::size_t n = Pixels(width, height);
    return substitutions && file && calio::ReadRest(*file, bytes) &&
           Parse(bytes, KindBadPixels, width, height, map, n, substitutions, n * 4, preset);
}

// Gives each pixel the index of the pixel to take its value from. A good pixel gets its own index;
// a bad one, marked by a nonzero map entry, gets a good pixel from the nearest square ring around
// it that has one. Candidates are judged by the map alone, so a substitute is never itself a bad
// pixel and no chains arise.
void CNormFile::SetupBPSubs(const std::uint8_t* map, std::uint32_t* substitutions, std::uint16_t width,
                            std::uint16_t height) {
    if (!map || !substitutions)
        return;
    const int w = width, h = height;
    // No pixel lies more than max(w, h) - 1 columns or rows away, so this limit reaches the whole
    // frame from any corner.
    const int maxRing = std::max(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t i = std::uint32_t(y) * w + x;
            // This entry also stands for a bad pixel when the frame holds no good one.
            substitutions[i] = i;
            if (!map[i])
                continue;
            auto good = [&](int cx, int cy) {
                // The bounds come first, so that the map is not read outside the frame for rings
                // that reach over the edge.
                return cx >= 0 && cy >= 0 && cx < w && cy < h && !map[std::uint32_t(cy) * w + cx];
            };
            bool found = false;
            for (int d = 1; d <= maxRing && !found; ++d) {
                // The straight neighbours are tried before the rest of the ring, in the order
                // left, right, up, down. In a frame 5 wide, bad pixel 7 (x 2, y 1) tries 6, then
                // 8, then 2, then 12.
                const int near[4][2] = {{x - d, y}, {x + d, y}, {x, y - d}, {x, y + d}};
                for (const auto& c : near)
                    if (good(c[0], c[1])) {
                        substitutions[i] = std::uint32_t(c[1]) * w + c[0];
                        found = true;
                        break;
                    }
                // Scans the ring row by row from its top left corner. A diagonal neighbour at d =
                // 1 therefore wins over a straight one at d = 2.
                for (int cy = y - d; cy <= y + d && !found; ++cy)
                    for (int cx = x - d; cx <= x + d && !found; ++cx) {
                        // Skips the inside of the square, which smaller rings have already
                        // covered; only cells exactly d away in x or y remain.
                        if (std::abs(cx - x) != d && std::abs(cy - y) != d)
                            continue;
                        if (good(cx, cy)) {
                            substitutions[i] = std::uint32_t(cy) * w + cx;
                            found = true;
                        }
                    }
            }
        }
    }
}

} // namespace tyx
