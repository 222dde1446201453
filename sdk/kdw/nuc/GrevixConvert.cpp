// Conversions between a camera NUC file and a Grevix set (base + ".scg" gains as f32, ".sco"
// offsets as signed 16-bit values, ".sbp" flags as bytes), all in the camera table's pixel order,
// and a list of bad pixels written as a ".sbp" map. Every plane and table a function allocates is
// released before it returns; files written before a failure stay on disk.
#include "NUCInternal.h"
#include "kdw/kdwNUC.hpp"

#include <cstdlib>
#include <cstring>

namespace kdw::nuc {
namespace {

// The three Grevix records of one set, finalised when the set leaves scope.
struct SGrevixSet {
    _kdwSGrevixNUCFile gain, offset, flags;
    SGrevixSet() {
        _kdwSGrevixNUCFileInit(&gain);
        _kdwSGrevixNUCFileInit(&offset);
        _kdwSGrevixNUCFileInit(&flags);
    }
    SGrevixSet(const SGrevixSet&) = delete;
    SGrevixSet& operator=(const SGrevixSet&) = delete;
    ~SGrevixSet() {
        _kdwSGrevixNUCFileFini(&gain);
        _kdwSGrevixNUCFileFini(&offset);
        _kdwSGrevixNUCFileFini(&flags);
    }
};

struct SNames {
    char gain[kMaxPath + 1], offset[kMaxPath + 1], flags[kMaxPath + 1];
};

// A trailing ".scg", ".sco" or ".sbp" (any case) is cut from the base.
bool GrevixNames(const char* base, SNames& names) {
    if (!base)
        return false;
    std::size_t length = std::strlen(base);
    if (EndsWithNoCase(base, ".scg") || EndsWithNoCase(base, ".sco") || EndsWithNoCase(base, ".sbp"))
        length -= 4;
    return JoinPath(names.gain, base, length, ".scg") && JoinPath(names.offset, base, length, ".sco") &&
           JoinPath(names.flags, base, length, ".sbp");
}

// ext is appended unless the path ends in it (any case).
bool WithExtension(const char* path, const char* ext, char (&out)[kMaxPath + 1]) {
    if (!path)
        return false;
    return JoinPath(out, path, std::strlen(path), EndsWithNoCase(path, ext) ? "" : ext);
}

void Prepare(_kdwSGrevixNUCFile& file, std::uint8_t dataType, const kdwSNUCInfo& info) {
    file.version = 1;
    file.dataType = dataType;
    file.width = info.windowWidth;
    file.height = info.windowHeight;
}

bool Matches(const _kdwSGrevixNUCFile& file, std::uint8_t dataType, const _kdwSGrevixNUCFile& gain) {
    return file.dataType == dataType && file.width == gain.width && file.height == gain.height;
}

// info arrives with every field but the window size and maximum size set.
std::uint32_t GrevixToCamera(const char* inBase, const char* outNuc, kdwSNUCInfo& info) {
    SNames names;
    char nucPath[kMaxPath + 1];
    if (!GrevixNames(inBase, names) || !WithExtension(outNuc, ".nuc", nucPath))
        return kFail;
    SGrevixSet set;
    if (!_kdwLoadGrevixNUCFile(names.gain, &set.gain) || set.gain.dataType != 0)
        return kFail;
    if (!_kdwLoadGrevixNUCFile(names.offset, &set.offset) || !Matches(set.offset, 1, set.gain))
        return kFail;
    if (!_kdwLoadGrevixNUCFile(names.flags, &set.flags) || !Matches(set.flags, 2, set.gain))
        return kFail;
    info.windowWidth = set.gain.width;
    info.windowHeight = set.gain.height;
    if (info.maxWidth < info.windowWidth)
        info.maxWidth = info.windowWidth;
    if (info.maxHeight < info.windowHeight)
        info.maxHeight = info.windowHeight;
    const std::size_t pixels = std::size_t{set.gain.width} * set.gain.height;
    auto* table = static_cast<std::uint32_t*>(std::malloc(pixels ? pixels * 4 : 1));
    if (!table)
        return kFail;
    const auto* gains = static_cast<const float*>(set.gain.data);
    const auto* offsets = static_cast<const std::int16_t*>(set.offset.data);
    const auto* flags = static_cast<const std::uint8_t*>(set.flags.data);
    for (std::size_t i = 0; i < pixels; ++i)
        table[i] = kdwEncodeNUC(offsets[i], flags[i], gains[i]);
    const std::uint32_t result = kdwSaveNUCFile(nucPath, &info, table);
    std::free(table);
    return result;
}

} // namespace
} // namespace kdw::nuc

extern "C" uint32_t kdwConvertCameraNUCToGrevixNUC(const char* inNuc, const char* outBase) {
    using namespace kdw::nuc;
    SNames names;
    char nucPath[kMaxPath + 1];
    if (!WithExtension(inNuc, ".nuc", nucPath) || !GrevixNames(outBase, names))
        return kFail;
    kdwSNUCInfo info;
    std::uint32_t* table = nullptr;
    if (kdwLoadNUCFile(nucPath, &info, &table) != kOk)
        return kFail;
    SGrevixSet set;
    Prepare(set.gain, 0, info);
    Prepare(set.offset, 1, info);
    Prepare(set.flags, 2, info);
    const std::size_t pixels = std::size_t{info.windowWidth} * info.windowHeight;
    auto* gains = static_cast<float*>(set.gain.data = std::malloc(pixels ? pixels * 4 : 1));
    auto* offsets = static_cast<std::int16_t*>(set.offset.data = std::malloc(pixels ? pixels * 2 : 1));
    auto* flags = static_cast<std::uint8_t*>(set.flags.data = std::malloc(pixels ? pixels : 1));
    if (!gains || !offsets || !flags) {
        std::free(table);
        return kFail;
    }
    for (std::size_t i = 0; i < pixels; ++i)
        kdwDecodeNUC(table[i], &gains[i], &offsets[i], &flags[i]);
    std::free(table);
    const bool written = _kdwSaveGrevixNUCFile(names.gain, &set.gain) &&
                         _kdwSaveGrevixNUCFile(names.offset, &set.offset) &&
                         _kdwSaveGrevixNUCFile(names.flags, &set.flags);
    return written ? kOk : kFail;
}

extern "C" uint32_t kdwConvertGrevixNUCToCameraNUC(const char* inBase, const char* outNuc, bool invert,
                                                   bool revert) {
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    info.invert = invert;
    info.revert = revert;
    return kdw::nuc::GrevixToCamera(inBase, outNuc, info);
}

extern "C" uint32_t kdwConvertGrevixNUCToCameraNUCEx(const char* inBase, const char* outNuc,
                                                     kdwSNUCInfo* info) {
    return info ? kdw::nuc::GrevixToCamera(inBase, outNuc, *info) : kdw::nuc::kFail;
}

extern "C" uint32_t kdwSaveBplAsGrevixSbp(const char* path, uint16_t width, uint16_t height,
                                          const uint16_t* xy, uint32_t count) {
    using namespace kdw::nuc;
    char sbpPath[kMaxPath + 1];
    if (!WithExtension(path, ".sbp", sbpPath) || (count > 0 && !xy))
        return kFail;
    _kdwSGrevixNUCFile map;
    _kdwSGrevixNUCFileInit(&map);
    map.dataType = 2;
    map.width = width;
    map.height = height;
    const std::size_t pixels = std::size_t{width} * height;
    auto* bytes = static_cast<std::uint8_t*>(map.data = std::calloc(pixels ? pixels : 1, 1));
    if (!bytes)
        return kFail;
    std::uint32_t result = kOk;
    for (std::uint32_t i = 0; i < count && result == kOk; ++i) {
        const std::uint16_t x = xy[2 * i], y = xy[2 * i + 1];
        // A column past the row's end would mark a pixel of a later row.
        if (x >= width || y >= height)
            result = kFail;
        else
            bytes[x + std::size_t{y} * width] = 1;
    }
    if (result == kOk && !_kdwSaveGrevixNUCFile(sbpPath, &map))
        result = kFail;
    _kdwSGrevixNUCFileFini(&map);
    return result;
}
