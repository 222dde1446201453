// The lens-controller trailers at bytes 96 to 121 of the header: byte 96 the record kind, byte 97
// the controller. A Drosk controller writes one of two layouts (selector 1: packed 24-bit counts
// and a kind in the low three bits of byte 96; selector 0: 32-bit fields and a kind word); a Morlaq
// controller (selector 2) writes a kind, a value and a temperature. A record the decoder does not
// know answers 2, which callers read as "not this controller".
#include "HeaderFields.h"

namespace {

using namespace kdw::internal::header;

constexpr std::uint32_t kUnknownTrailer = 2;
constexpr int kKind = 96;
constexpr int kLensSelectorByte = 97;

// The low 24 bits as a two's-complement quantity.
std::int32_t SignExtend24(std::uint32_t value) {
    const std::uint32_t low = value & 0xFFFFFFu;
    return static_cast<std::int32_t>(low ^ 0x800000u) - 0x800000;
}

std::uint32_t U24At(const kdwSRawHeader& raw, int offset) {
    return static_cast<std::uint32_t>(Byte(raw, offset)) |
           (static_cast<std::uint32_t>(Byte(raw, offset + 1)) << 8) |
           (static_cast<std::uint32_t>(Byte(raw, offset + 2)) << 16);
}

float Tenths(std::uint32_t value) {
    return static_cast<float>(value) / 10.0f;
}

// Selector 1. The kind is tested on its low three bits; `kind` keeps the whole byte.
std::uint32_t DecodePackedDrosk(const kdwSRawHeader& raw, kdwSDroskHeader& out) {
    const std::uint8_t kind = Byte(raw, kKind);
    const int form = kind & 7;
    if (form != 1 && form != 3 && form != 4)
        return kUnknownTrailer;
    kdwSDroskHeader d{};
    d.kind = kind;
    d.value = Tenths(U24At(raw, 98));
    d.count1 = SignExtend24(U24At(raw, 101));
    d.count2 = SignExtend24(U24At(raw, 104));
    if (form == 1) {
        for (int i = 0; i < 4; ++i)
            d.values[i] = Tenths(U16At(raw, 107 + 2 * i));
        d.value2 = Tenths(U16At(raw, 115));
        d.extra = Byte(raw, 117);
    } else {
        d.values[2] = Tenths(U16At(raw, 107));
        d.values[3] = Tenths(U16At(raw, 109));
        d.extraByte = form == 4 ? Byte(raw, 114) : 0;
    }
    out = d;
    return 0;
}

// Selector 0: the record is filled whatever the kind; only kind 1 is a record the caller may use.
std::uint32_t DecodeWideDrosk(const kdwSRawHeader& raw, kdwSDroskHeader& out) {
    kdwSDroskHeader d{};
    d.kind = U16At(raw, kKind);
    d.value = Tenths(U32At(raw, 98));
    d.count1 = SignExtend24(U32At(raw, 102));
    d.count2 = SignExtend24(U32At(raw, 106));
    for (int i = 0; i < 4; ++i)
        d.values[i] = Tenths(U16At(raw, 110 + 2 * i));
    d.value2 = Tenths(U16At(raw, 118));
    d.extra = U16At(raw, 120);
    out = d;
    return (d.kind & 7) == 1 ? 0 : kUnknownTrailer;
}

} // namespace

extern "C" {

std::uint32_t kdwDecodeDROSKHeader(kdwSDroskHeader* drosk, const kdwSRawHeader* raw) {
    switch (Byte(*raw, kLensSelectorByte)) {
    case 0:
        return DecodeWideDrosk(*raw, *drosk);
    case 1:
        return DecodePackedDrosk(*raw, *drosk);
    default:
        return kUnknownTrailer;
    }
}

std::uint32_t kdwDecodeMorlaqHeader(kdwSMorlaqHeader* morlaq, const kdwSRawHeader* raw) {
    if (Byte(*raw, kLensSelectorByte) != 2)
        return kUnknownTrailer;
    const std::uint8_t kind = Byte(*raw, kKind);
    if (kind != 1 && kind != 2)
        return kUnknownTrailer;
    kdwSMorlaqHeader m{};
    m.kind = kind;
    m.value = U16At(*raw, 98);
    // Byte 100 lies between the value and the temperature and is not part of either.
    m.temperature = kind == 2 ? Celsius(U16At(*raw, 101)) : 0.0f;
    *morlaq = m;
    return 0;
}
}
