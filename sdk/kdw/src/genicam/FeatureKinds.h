#pragma once
// The value kinds of the feature table: how an SDK value crosses to its camera feature and back.
// Integer and enumeration features carry signed 64-bit values: a narrower output keeps their low
// bits, an unsigned argument is zero-extended and a signed one sign-extended on the way out. Float
// features carry doubles, narrowed to a float output and widened from a float argument. A read
// stores into the caller's output only when the access succeeded.
#include "FeatureAccess.h"

#include <cstdint>

namespace kdw::genicam {

struct SBool {
    using Sdk = bool;
    static std::uint32_t Read(GenICamPtr g, const char* name, bool* out) { return gicGetBool(g, name, out); }
    static std::uint32_t Write(GenICamPtr g, const char* name, bool value) {
        return gicSetBool(g, name, value);
    }
};

// A feature carried as a 64-bit integer (an integer, or an enumeration by its entry's value) and
// handed over as a T: a read keeps the low bits, a write extends by T's signedness.
template <class T, std::uint32_t (*get)(GenICamPtr, const char*, long long*),
          std::uint32_t (*set)(GenICamPtr, const char*, long long)>
struct SWide {
    using Sdk = T;
    static std::uint32_t Read(GenICamPtr g, const char* name, T* out) {
        long long value = 0;
        const std::uint32_t code = get(g, name, &value);
        if (code == 0)
            *out = static_cast<T>(value);
        return code;
    }
    static std::uint32_t Write(GenICamPtr g, const char* name, T value) {
        return set(g, name, static_cast<long long>(value));
    }
};

template <class T> using SInteger = SWide<T, gicGetInt64, gicSetInt64>;
// An enumeration by the integer value of its entry; the SDK's numbers are the entries'.
template <class T> using SEnum = SWide<T, gicGetEnumValue, gicSetEnumValue>;

using SInt8 = SInteger<signed char>;
using SUInt8 = SInteger<unsigned char>;
using SInt16 = SInteger<short>;
using SUInt16 = SInteger<unsigned short>;
using SInt32 = SInteger<int>;
using SInt64 = SInteger<long long>;

// Unsigned 32-bit values read through gicGetUInt32, as the camera's frame counts and widths are.
struct SUInt32 {
    using Sdk = unsigned int;
    static std::uint32_t Read(GenICamPtr g, const char* name, unsigned int* out) {
        return gicGetUInt32(g, name, out);
    }
    static std::uint32_t Write(GenICamPtr g, const char* name, unsigned int value) {
        return gicSetInt64(g, name, static_cast<long long>(value));
    }
};

using SEnum8 = SEnum<unsigned char>;
using SEnum16 = SEnum<unsigned short>;

struct SFlt32 {
    using Sdk = float;
    static std::uint32_t Read(GenICamPtr g, const char* name, float* out) {
        double value = 0;
        const std::uint32_t code = gicGetFlt64(g, name, &value);
        if (code == 0)
            *out = static_cast<float>(value);
        return code;
    }
    static std::uint32_t Write(GenICamPtr g, const char* name, float value) {
        return gicSetFlt64(g, name, static_cast<double>(value));
    }
};

struct SFlt64 {
    using Sdk = double;
    static std::uint32_t Read(GenICamPtr g, const char* name, double* out) {
        return gicGetFlt64(g, name, out);
    }
    static std::uint32_t Write(GenICamPtr g, const char* name, double value) {
        return gicSetFlt64(g, name, value);
    }
};

// Texts are written whole; they are read into a caller's buffer by the text shape of the table.
struct SText {
    using Sdk = const char*;
    static std::uint32_t Write(GenICamPtr g, const char* name, const char* value) {
        return gicSetString(g, name, value);
    }
};

} // namespace kdw::genicam
