#pragma once
// Reading the raw image-line header: words at their byte offsets (never a typed read of the raw
// bytes, which lie at any address of a frame buffer), and the single-precision conversions the
// decoded fields share. Each conversion is written in the order its result depends on: the integer
// becomes an f32 first, then one division or product, then the Celsius offset.
#include "kdw/kdwHeader.h"

#include "tyx/ByteOrder.h"

#include <cstdint>

namespace kdw::internal::header {

constexpr float kKelvinToCelsius = -273.15f;

inline std::uint8_t Byte(const kdwSRawHeader& raw, int offset) {
    return raw.bytes[offset];
}
inline std::uint16_t U16At(const kdwSRawHeader& raw, int offset) {
    return tyx::LoadLE16(raw.bytes + offset);
}
inline std::uint32_t U32At(const kdwSRawHeader& raw, int offset) {
    return tyx::LoadLE32(raw.bytes + offset);
}
inline std::uint16_t Word(const kdwSRawHeader& raw, int n) {
    return U16At(raw, 2 * n);
}
inline std::int16_t SignedWord(const kdwSRawHeader& raw, int n) {
    return static_cast<std::int16_t>(Word(raw, n));
}

// Hundredths of a kelvin to degrees Celsius.
inline float Celsius(std::uint16_t hundredthsKelvin) {
    return static_cast<float>(hundredthsKelvin) / 100.0f + kKelvinToCelsius;
}

} // namespace kdw::internal::header
