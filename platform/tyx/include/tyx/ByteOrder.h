#pragma once
// Loads and stores of numbers at byte addresses in a stated byte order: little-endian (files, the
// resource-tree wire, most register ports) or big-endian (network protocols, some ports). The
// pointers need no alignment, and the result does not depend on the host's own order. Floating
// types go by their bits: LoadLE<double> reads the eight bytes that StoreLE<double> wrote.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tyx {

namespace byteorder {
template <std::size_t Bytes> struct TUnsigned;
template <> struct TUnsigned<1> { using type = std::uint8_t; };
template <> struct TUnsigned<2> { using type = std::uint16_t; };
template <> struct TUnsigned<4> { using type = std::uint32_t; };
template <> struct TUnsigned<8> { using type = std::uint64_t; };
template <class T> using UnsignedOf = typename TUnsigned<sizeof(T)>::type;

template <class T>
inline constexpr bool IsLoadable = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                                   (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

// Byte i of p carries bits 8 * i and up (little-endian) or 8 * (n - 1 - i) and up (big-endian).
template <class U, bool Big> constexpr U Load(const std::uint8_t* p) noexcept {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v = static_cast<U>(v | static_cast<U>(static_cast<U>(p[i]) << (8 * (Big ? sizeof(U) - 1 - i : i))));
    return v;
}
template <class U, bool Big> constexpr void Store(std::uint8_t* p, U v) noexcept {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * (Big ? sizeof(U) - 1 - i : i)));
}
} // namespace byteorder

// Any integer or floating type of 1, 2, 4 or 8 bytes.
template <class T> constexpr T LoadLE(const std::uint8_t* p) noexcept {
    static_assert(byteorder::IsLoadable<T>, "a number of 1, 2, 4 or 8 bytes");
    return std::bit_cast<T>(byteorder::Load<byteorder::UnsignedOf<T>, false>(p));
}
template <class T> constexpr T LoadBE(const std::uint8_t* p) noexcept {
    static_assert(byteorder::IsLoadable<T>, "a number of 1, 2, 4 or 8 bytes");
    return std::bit_cast<T>(byteorder::Load<byteorder::UnsignedOf<T>, true>(p));
}
template <class T> constexpr void StoreLE(std::uint8_t* p, T v) noexcept {
    static_assert(byteorder::IsLoadable<T>, "a number of 1, 2, 4 or 8 bytes");
    byteorder::Store<byteorder::UnsignedOf<T>, false>(p, std::bit_cast<byteorder::UnsignedOf<T>>(v));
}
template <class T> constexpr void StoreBE(std::uint8_t* p, T v) noexcept {
    static_assert(byteorder::IsLoadable<T>, "a number of 1, 2, 4 or 8 bytes");
    byteorder::Store<byteorder::UnsignedOf<T>, true>(p, std::bit_cast<byteorder::UnsignedOf<T>>(v));
}

constexpr std::uint16_t LoadLE16(const std::uint8_t* p) noexcept {
    return LoadLE<std::uint16_t>(p);
}
constexpr std::uint32_t LoadLE32(const std::uint8_t* p) noexcept {
    return LoadLE<std::uint32_t>(p);
}
constexpr std::uint64_t LoadLE64(const std::uint8_t* p) noexcept {
    return LoadLE<std::uint64_t>(p);
}
constexpr std::uint16_t LoadBE16(const std::uint8_t* p) noexcept {
    return LoadBE<std::uint16_t>(p);
}
constexpr std::uint32_t LoadBE32(const std::uint8_t* p) noexcept {
    return LoadBE<std::uint32_t>(p);
}
constexpr std::uint64_t LoadBE64(const std::uint8_t* p) noexcept {
    return LoadBE<std::uint64_t>(p);
}
constexpr void StoreLE16(std::uint8_t* p, std::uint16_t v) noexcept {
    StoreLE(p, v);
}
constexpr void StoreLE32(std::uint8_t* p, std::uint32_t v) noexcept {
    StoreLE(p, v);
}
constexpr void StoreLE64(std::uint8_t* p, std::uint64_t v) noexcept {
    StoreLE(p, v);
}
constexpr void StoreBE16(std::uint8_t* p, std::uint16_t v) noexcept {
    StoreBE(p, v);
}
constexpr void StoreBE32(std::uint8_t* p, std::uint32_t v) noexcept {
    StoreBE(p, v);
}
constexpr void StoreBE64(std::uint8_t* p, std::uint64_t v) noexcept {
    StoreBE(p, v);
}

// The host's own order, for blocks that this process writes and reads itself and that never
// leave it: the bytes as they lie in memory.
template <class T> T LoadHost(const void* p) noexcept {
    static_assert(std::is_trivially_copyable_v<T>, "a plain value");
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void StoreHost(void* p, T v) noexcept {
    static_assert(std::is_trivially_copyable_v<T>, "a plain value");
    std::memcpy(p, &v, sizeof v);
}

} // namespace tyx
