// What the video output of a camera offers: its video formats (with the renumbering of NTSC-SP and
// PAL-SP on the newer boards), zoom factors, the availability flags and whether the position can be
// written. kdwGetVideoFormats, kdwIsXRefresh and kdwGetVideoPositionWritable read through dispatch
// functions (a look-up per read); the others hold one reference over all their reads.
#include "Dispatch.h"
#include "Version.h"
#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.h"

#include <cstdint>
#include <initializer_list>

namespace {

using kdw::internal::kFailed;

constexpr std::uint32_t kInvalidOperation = 166;

// The camera's own codes of NTSC-SP and PAL-SP, and this library's names for them on board 4 and
// on X-refresh cameras, where the camera's 3 and 4 are the interlaced "480i" and "576i".
constexpr unsigned char kNtscSp = 3, kPalSp = 4;
constexpr unsigned char k480i = 101, k576i = 102;

constexpr std::uint8_t kKdw1 = 0, kKdw2 = 1, kJzv = 3, kMollox = 4, kSinglePreset = 6;

unsigned char Renumbered(unsigned char format) {
    return format == kNtscSp ? k480i : format == kPalSp ? k576i : format;
}

void Append(tyx::TArray<unsigned char>& list, std::initializer_list<unsigned char> values) {
    for (unsigned char v : values)
        list.push_back(v);
}

// The format list of a camera; the first row that fits wins.
void AppendFormats(tyx::TArray<unsigned char>& list, std::uint8_t board, std::uint8_t type,
                   std::uint8_t subtype, bool version34) {
    if (board == kSinglePreset)
        return Append(list, {5});
    const bool kdw2 = board == kKdw2;
    switch (type) {
    case 3:
    case 4:
    case 9:
    case 10:
        if (kdw2)
            return Append(list, {0, 3, 1, 4, 2, 6, 12, 10, 5, 13, 11, 8});
        break;
    case 13:
    case 14:
        if (kdw2)
            return Append(list, {12, 10, 5, 13, 11, 8});
        break;
    default:
        break;
    }
    switch (type) {
    case 9:
    case 10:
        if (version34)
            return Append(list, {k480i, k576i, 12, 10, 13, 11});
        return Append(list, {3, 4, 12, 10, 13, 11});
    case 3:
        if (subtype >= 30 && subtype <= 35)
            return Append(list, {0, 3, 1, 4});
        return Append(list, {0, 3, 1, 4, 2});
    case 13:
        return Append(list, {12, 10, 13, 11});
    case 4:
    case 14:
        return Append(list, {0, 3, 1, 4, 2, 5, 8});
    case 11:
        return Append(list, {3, 4});
    case 12:
        return Append(list, {3, 4, 12, 10, 13, 11});
    case 16:
        return Append(list, {k480i, k576i, 12, 10});
    case 17:
    case 20:
        return Append(list, {k480i, k576i, 12, 10, 13, 11});
    default:
        return Append(list, {0, 3, 1, 4});
    }
}

// One board-type read on one reference, answered by the board rule.
template <class Rule> std::uint32_t ByBoardType(void* handle, bool* available, Rule rule) {
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Find(handle);
    if (!sdk)
        return kFailed;
    unsigned char board = 0;
    const std::uint32_t result = sdk->GetBoardType(&board);
    if (result == 0)
        *available = rule(board);
    return result;
}

} // namespace

extern "C" {

uint32_t kdwGetVideoFormat(void* handle, unsigned char* value) {
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Find(handle);
    if (!sdk)
        return kFailed;
    unsigned char board = 0;
    std::uint32_t result = sdk->GetBoardType(&board);
    if (result != 0)
        return result;
    result = sdk->GetVideoFormat(value);
    if (result != 0)
        return result;
    bool renumber = board == kMollox;
    if (board == kJzv) {
        unsigned short major = 0, minor = 0, build = 0;
        result = sdk->GetMainAppVersion(&major, &minor, &build);
        if (result != 0)
            return result; // the camera's own value stays in *value
        renumber = kdw::IsVersion34OrLater(major, minor);
    }
    if (renumber)
        *value = Renumbered(*value);
    return 0;
}

// The getter's names for the camera's 3 and 4 go back to the camera's codes: a caller writes the
// value it was offered, and neither back-end knows 101 or 102.
uint32_t kdwSetVideoFormat(void* handle, unsigned char value) {
    const unsigned char code = value == k480i ? kNtscSp : value == k576i ? kPalSp : value;
    return kdw::internal::Dispatch(&IKDWSDK::SetVideoFormat, handle, code);
}

uint32_t kdwGetVideoFormats(void* handle, tyx::TArray<unsigned char>& formats) {
    formats.clear();
    unsigned char board = 0, type = 0, subtype = 0;
    std::uint32_t result = kdwGetBoardType(handle, &board);
    if (result == 0)
        result = kdwGetCameraType(handle, &type);
    if (result == 0)
        result = kdwGetCameraSubtype(handle, &subtype);
    if (result != 0)
        return result;
    unsigned short major = 0, minor = 0, build = 0;
    if (board == kJzv) {
        result = kdwGetMainAppVersion(handle, &major, &minor, &build);
        if (result != 0)
            return result;
    }
    AppendFormats(formats, board, type, subtype, kdw::IsVersion34OrLater(major, minor));
    return 0;
}

uint32_t kdwGetVideoZoomFactors(void* handle, tyx::TArray<unsigned char>& factors) {
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Find(handle);
    if (!sdk)
        return kFailed;
    factors.clear();
    bool legacy = false;
    unsigned char board = 0;
    std::uint32_t result = sdk->GetLegacyVFPGA(&legacy);
    if (result == 0)
        result = sdk->GetBoardType(&board);
    if (result != 0)
        return result;
    // Zoom factor codes: 1/2x 0, 1x 1, 2x 2, 4x 3, 4/3x 4, BestFit 5.
    if (board == kMollox || board == kJzv) {
        unsigned short major = 0, minor = 0, build = 0;
        result = sdk->GetMainAppVersion(&major, &minor, &build);
        if (result != 0)
            return result;
        if (kdw::IsVersion34OrLater(major, minor))
            Append(factors, {1, 5});
        else if (board == kMollox)
            Append(factors, {5});
        else
            Append(factors, {1, 4, 2, 3});
        return 0;
    }
    if (!legacy)
        factors.push_back(0);
    Append(factors, {1, 2, 3});
    return 0;
}

uint32_t kdwGetVideoUpdateRateAvailable(void* handle, bool* available) {
    return ByBoardType(handle, available, [](unsigned char board) { return board == kKdw1; });
}

uint32_t kdwGetVideoTemporalFilterAvailable(void* handle, bool* available) {
    return ByBoardType(handle, available, [](unsigned char board) { return board == kKdw1; });
}

uint32_t kdwGetVideoZoomBilinearAvailable(void* handle, bool* available) {
    return ByBoardType(handle, available, [](unsigned char board) { return board != kJzv; });
}

uint32_t kdwIsXRefresh(void* handle, bool* xRefresh) {
    unsigned char board = 0;
    bool version34 = false;
    const std::uint32_t result = kdw::ReadBoardTypeAndVersion(handle, board, version34);
    if (result == 0)
        *xRefresh = board == kJzv && version34;
    return result;
}

uint32_t kdwGetVideoPositionWritable(void* handle, bool* writable) {
    unsigned char board = 0;
    std::uint32_t result = kdwGetBoardType(handle, &board);
    if (result != 0)
        return result;
    bool xRefresh = false;
    result = kdwIsXRefresh(handle, &xRefresh);
    if (result != 0)
        return result;
    *writable = board != kMollox && !xRefresh;
    return 0;
}

uint32_t kdwGetVideoMargin(void*) {
    return kInvalidOperation;
}

uint32_t kdwSetVideoMargin(void*) {
    return kInvalidOperation;
}

} // extern "C"
