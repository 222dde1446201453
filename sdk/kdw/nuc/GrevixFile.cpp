// One Grevix file: a 26-byte header (419 bytes for version 2), all values little-endian, then the
// plane of the data type, row after row; a version-2 map of bytes carries two further planes of
// f32. Plane sizes come from the header, so they are computed in 64 bits and checked against what
// the file still holds before anything is allocated.
#include "NUCInternal.h"
#include "kdw/kdwNUC.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>

// Planes are read and written as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace kdw::nuc {
namespace {

// Two single bytes and three 16-bit words fill the first 8 bytes, which leaves 18 for headerBytes;
// its copy starts at offset 8 and has to fit in that.
constexpr std::size_t kV1Header = 26;
// The version-2 block is 393 bytes: 3 flags, a 16-bit word, a float and three texts of 128 (3 + 2
// + 4 + 384).
constexpr std::size_t kV2Extra = 419 - kV1Header;
// _kdwReadFile and _kdwWriteFile count in 32 bits; larger planes go through in pieces.
constexpr std::uint64_t kPiece = 1u << 30;

// Values above 2 also come out as one byte, so both callers refuse them before they rely on a
// plane size.
std::uint64_t ValueBytes(std::uint8_t dataType) {
    return dataType == 0 ? 4 : dataType == 1 ? 2 : 1;
}

// Zero bytes succeed without touching the stream. The largest plane, 65535 x 65535 floats or
// 17179344900 bytes, takes 15 full pieces and a shorter one, and each count fits the 32-bit
// parameter.
bool ReadAll(FILE* file, void* buffer, std::uint64_t bytes) {
    auto* at = static_cast<char*>(buffer);
    for (; bytes > 0;) {
        const std::uint64_t piece = bytes < kPiece ? bytes : kPiece;
        if (!_kdwReadFile(file, at, static_cast<std::uint32_t>(piece)))
            return false;
        at += piece;
        bytes -= piece;
    }
    return true;
}

bool WriteAll(FILE* file, const void* buffer, std::uint64_t bytes) {
    const auto* at = static_cast<const char*>(buffer);
    for (; bytes > 0;) {
        const std::uint64_t piece = bytes < kPiece ? bytes : kPiece;
        if (!_kdwWriteFile(file, at, static_cast<std::uint32_t>(piece)))
            return false;
        at += piece;
        bytes -= piece;
    }
    return true;
}

// Null means a failed allocation or a short read, and nothing is left to free then. An empty plane
// still gets one byte, so it is not mistaken for a failure. The caller owns the result and
// releases it with free.
void* ReadPlane(FILE* file, std::uint64_t bytes) {
    void* plane = std::malloc(bytes ? bytes : 1);
    if (plane && !ReadAll(file, plane, bytes)) {
        std::free(plane);
        return nullptr;
    }
    return plane;
}

// Low byte first: 0x80, 0x02 gives 0x0280, which is 640.
std::uint16_t U16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

void PutU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Expects a freshly initialised record, since a version-1 file leaves the version-2 fields and the
// extra planes as they were. On false the record may already own planes, which
// _kdwLoadGrevixNUCFile then releases.
bool LoadInto(FILE* file, _kdwSGrevixNUCFile& g) {
    std::uint8_t head[kV1Header];
    if (!_kdwReadFile(file, head, sizeof head))
        return false;
    g.version = head[0];
    g.dataType = head[1];
    g.width = U16(head + 2);
    g.height = U16(head + 4);
    g.headerWord = U16(head + 6);
    std::memcpy(g.headerBytes, head + 8, sizeof g.headerBytes);
    // This block lies between the common header and the plane, so it has to be consumed here or
    // the plane would be read from the wrong place.
    if (g.version == 2) {
        std::uint8_t extra[kV2Extra];
        if (!_kdwReadFile(file, extra, sizeof extra))
            return false;
        g.v2Flag1 = extra[0];
        g.v2Flag2 = extra[1];
        g.v2Flag3 = extra[2];
        g.v2Word = U16(extra + 3);
        // The float starts at the odd offset 5, so it is copied bytewise instead of being read
        // through a float pointer.
        std::memcpy(&g.v2Float, extra + 5, 4);
        std::memcpy(g.v2Text1, extra + 9, 128);
        std::memcpy(g.v2Text2, extra + 137, 128);
        std::memcpy(g.v2Text3, extra + 265, 128);
    } else if (g.version != 1) {
        return false;
    }
    if (g.dataType > 2)
        return false;
    const std::uint64_t pixels = std::uint64_t{g.width} * g.height;
    const bool extraPlanes = g.version == 2 && g.dataType == 2;
    // A version-2 map of 640 x 512 has 327680 pixels and needs 327680 + 2 * 327680 * 4 = 2949120
    // bytes.
    const std::uint64_t bytes = pixels * ValueBytes(g.dataType) + (extraPlanes ? 2 * pixels * 4 : 0);
    const long long remaining = RemainingBytes(file);
    // The sign is tested first because a negative count cast to unsigned would be huge and pass.
    // Surplus bytes after the planes are accepted and ignored.
    if (remaining < 0 || static_cast<std::uint64_t>(remaining) < bytes)
        return false;
    // Each plane goes into the record as soon as it is read, so a failure on a later one still
    // leaves it reachable for release.
    if (!(g.data = ReadPlane(file, pixels * ValueBytes(g.dataType))))
        return false;
    if (extraPlanes) {
        if (!(g.extraPlane1 = static_cast<float*>(ReadPlane(file, pixels * 4))))
            return false;
        if (!(g.extraPlane2 = static_cast<float*>(ReadPlane(file, pixels * 4))))
            return false;
    }
    return true;
}

bool SaveFrom(FILE* file, const _kdwSGrevixNUCFile& g) {
    // Refused before anything is written; LoadInto accepts the same two versions.
    if (g.version != 1 && g.version != 2)
        return false;
    std::uint8_t head[kV1Header];
    head[0] = g.version;
    head[1] = g.dataType;
    PutU16(head + 2, g.width);
    PutU16(head + 4, g.height);
    PutU16(head + 6, g.headerWord);
    std::memcpy(head + 8, g.headerBytes, sizeof g.headerBytes);
    if (!_kdwWriteFile(file, head, sizeof head))
        return false;
    if (g.version == 2) {
        std::uint8_t extra[kV2Extra];
        extra[0] = g.v2Flag1;
        extra[1] = g.v2Flag2;
        extra[2] = g.v2Flag3;
        PutU16(extra + 3, g.v2Word);
        std::memcpy(extra + 5, &g.v2Float, 4);
        std::memcpy(extra + 9, g.v2Text1, 128);
        std::memcpy(extra + 137, g.v2Text2, 128);
        std::memcpy(extra + 265, g.v2Text3, 128);
        if (!_kdwWriteFile(file, extra, sizeof extra))
            return false;
    }
    if (g.dataType > 2)
        return false;
    const std::uint64_t pixels = std::uint64_t{g.width} * g.height;
    // With no pixels the file ends after its header, and the plane pointers may be null.
    if (pixels == 0)
        return true;
    if (!g.data || !WriteAll(file, g.data, pixels * ValueBytes(g.dataType)))
        return false;
    if (g.version == 2 && g.dataType == 2)
        return g.extraPlane1 && g.extraPlane2 && WriteAll(file, g.extraPlane1, pixels * 4) &&
               WriteAll(file, g.extraPlane2, pixels * 4);
    return true;
}

} // namespace
} // namespace kdw::nuc

// Overwrites the plane pointers without freeing them, so the record must not own planes at this
// point.
void _kdwSGrevixNUCFileInit(_kdwSGrevixNUCFile* file) {
    std::memset(file, 0, sizeof *file);
    file->version = 1;
    file->v2Flag1 = 1;
    file->v2Flag2 = 1;
    file->v2Flag3 = 1;
    file->v2Word = 10;
    file->v2Float = 0.5f;
}

// Planes must come from the malloc family. The zeroed record makes a second call free nothing, and
// its version 0 is refused by SaveFrom until it is initialised again.
void _kdwSGrevixNUCFileFini(_kdwSGrevixNUCFile* file) {
    // The extra planes are null unless a version-2 map of bytes was loaded.
    std::free(file->data);
    std::free(file->extraPlane1);
    std::free(file->extraPlane2);
    std::memset(file, 0, sizeof *file);
}

bool _kdwReadFile(FILE* file, void* buffer, std::uint32_t bytes) {
    return bytes == 0 || std::fread(buffer, 1, bytes, file) == bytes;
}

bool _kdwWriteFile(FILE* file, const void* buffer, std::uint32_t bytes) {
    return bytes == 0 || std::fwrite(buffer, 1, bytes, file) == bytes;
}

// If the file can't be opened the record is left untouched, so a caller that finalises it
// regardless must have initialised it. After a failed load it is all zero; after success the
// caller owns the planes.
bool _kdwLoadGrevixNUCFile(const char* path, _kdwSGrevixNUCFile* file) {
    FILE* in = path ? std::fopen(path, "rb") : nullptr;
    if (!in)
        return false;
    _kdwSGrevixNUCFileInit(file);
    const bool loaded = kdw::nuc::LoadInto(in, *file);
    if (!loaded)
        _kdwSGrevixNUCFileFini(file);
    std::fclose(in);
    return loaded;
}

bool _kdwSaveGrevixNUCFile(const char* path, const _kdwSGrevixNUCFile* file) {
    FILE* out = path ? std::fopen(path, "wb") : nullptr;
    if (!out)
        return false;
    // Saving and closing are separate steps so that the stream is closed even when saving failed.
    const bool saved = kdw::nuc::SaveFrom(out, *file);
    // A failing close loses buffered bytes of the planes.
    const bool closed = std::fclose(out) == 0;
    return saved && closed;
}
