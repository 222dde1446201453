#pragma once
// Byte helpers of the emulator's register map: values stored into and loaded from register bytes
// in the machine's byte order (little-endian on every supported processor), through memcpy, so no
// pointer needs any alignment. A value narrower than 32 bits travels as a whole 32-bit word, the
// way the registers hand it out: the Put forms of the narrow types always store 4 bytes.
#include <cstdint>
#include <cstring>

namespace tyx {

namespace detail {
template <class T> inline void StoreBytes(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}
template <class T> inline T LoadBytes(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
} // namespace detail

inline void PutUInt32(unsigned char* p, std::uint32_t value) {
    detail::StoreBytes(p, value);
}
inline void PutInt32(unsigned char* p, std::int32_t value) {
    detail::StoreBytes(p, value);
}
inline std::uint32_t GetUInt32(const unsigned char* p) {
    return detail::LoadBytes<std::uint32_t>(p);
}
inline std::int32_t GetInt32(const unsigned char* p) {
    return detail::LoadBytes<std::int32_t>(p);
}

inline void PutUInt64High(unsigned char* p, std::uint64_t value) {
    PutUInt32(p, static_cast<std::uint32_t>(value >> 32));
}
inline void PutInt64High(unsigned char* p, std::int64_t value) {
    PutUInt64High(p, static_cast<std::uint64_t>(value));
}
inline void PutUInt64Low(unsigned char* p, std::uint64_t value) {
    PutUInt32(p, static_cast<std::uint32_t>(value));
}
inline void PutInt64Low(unsigned char* p, std::int64_t value) {
    PutUInt64Low(p, static_cast<std::uint64_t>(value));
}
inline void PutUInt64(unsigned char* p, std::uint64_t value) {
    detail::StoreBytes(p, value);
}
inline void PutInt64(unsigned char* p, std::int64_t value) {
    detail::StoreBytes(p, value);
}
inline std::uint64_t GetUInt64(const unsigned char* p) {
    return detail::LoadBytes<std::uint64_t>(p);
}
inline std::int64_t GetInt64(const unsigned char* p) {
    return detail::LoadBytes<std::int64_t>(p);
}

inline void PutFlt32(unsigned char* p, float value) {
    detail::StoreBytes(p, value);
}
inline float GetFlt32(const unsigned char* p) {
    return detail::LoadBytes<float>(p);
}
inline void PutFlt64(unsigned char* p, double value) {
    detail::StoreBytes(p, value);
}
inline double GetFlt64(const unsigned char* p) {
    return detail::LoadBytes<double>(p);
}

// Narrow values widened to one 32-bit word: with zeros for the unsigned types and the boolean,
// with the sign for the signed ones.
inline void PutUInt8(unsigned char* p, std::uint8_t value) {
    PutUInt32(p, value);
}
inline void PutUInt16(unsigned char* p, std::uint16_t value) {
    PutUInt32(p, value);
}
inline void PutBool(unsigned char* p, bool value) {
    PutUInt32(p, value ? 1u : 0u);
}
inline void PutInt8(unsigned char* p, std::int8_t value) {
    PutInt32(p, value);
}
inline void PutInt16(unsigned char* p, std::int16_t value) {
    PutInt32(p, value);
}

// Narrow loads of 1 or 2 bytes, widened to 32 bits.
inline std::uint32_t GetUInt8(const unsigned char* p) {
    return p[0];
}
inline std::uint32_t GetUInt16(const unsigned char* p) {
    return detail::LoadBytes<std::uint16_t>(p);
}
inline std::int32_t GetInt8(const unsigned char* p) {
    return static_cast<std::int8_t>(p[0]);
}
inline std::int32_t GetInt16(const unsigned char* p) {
    return detail::LoadBytes<std::int16_t>(p);
}
inline bool GetBool(const unsigned char* p) {
    return p[0] != 0;
}

} // namespace tyx
