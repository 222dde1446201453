#pragma once
// Mathematics helpers of the lowest layer: temperature conversion between scales, in place over
// runs of values (whole frames of pixels).
#include "tyx/TempType.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tyx {

class CMath {
public:
    // Replaces each of the count values by its value on the scale to. Each value goes through
    // exactly the operations below, in this order, so results round the same on every path:
    //   C->F x*1.8+32       C->K x+273.15        C->R (x+273.15)*1.8
    //   F->C (x-32)/1.8     F->K (x+459.67)/1.8  F->R x+459.67
    //   K->C x-273.15       K->F x*1.8-459.67    K->R x*1.8
    //   R->C x/1.8-273.15   R->F x-459.67        R->K x/1.8
    // Equal scales, or a scale outside 0 to 3 on either side, leave the values untouched.
    template <class T>
    static void ConvertTemperature(T* values, std::uint32_t count, ETempType from, ETempType to) {
        static_assert(std::is_floating_point_v<T>, "temperatures are floating-point values");
        const auto f = static_cast<std::uint32_t>(from);
        const auto t = static_cast<std::uint32_t>(to);
        if (f > 3 || t > 3 || f == t || count == 0 || !values)
            return;

        const T k18 = static_cast<T>(1.8);
        const T k32 = static_cast<T>(32);
        const T k27315 = static_cast<T>(273.15);
        const T k45967 = static_cast<T>(459.67);

        // The scale pair is chosen once; each case is one tight loop the compiler vectorises.
        switch (f * 4 + t) {
        case eTempCelsius * 4 + eTempFahrenheit:
            return Apply(values, count, [=](auto x) { return x * k18 + k32; });
        case eTempCelsius * 4 + eTempKelvin:
            return Apply(values, count, [=](auto x) { return x + k27315; });
        case eTempCelsius * 4 + eTempRankine:
            return Apply(values, count, [=](auto x) { return (x + k27315) * k18; });
        case eTempFahrenheit * 4 + eTempCelsius:
            return Apply(values, count, [=](auto x) { return (x - k32) / k18; });
        case eTempFahrenheit * 4 + eTempKelvin:
            return Apply(values, count, [=](auto x) { return (x + k45967) / k18; });
        case eTempFahrenheit * 4 + eTempRankine:
            return Apply(values, count, [=](auto x) { return x + k45967; });
        case eTempKelvin * 4 + eTempCelsius:
            return Apply(values, count, [=](auto x) { return x - k27315; });
        case eTempKelvin * 4 + eTempFahrenheit:
            return Apply(values, count, [=](auto x) { return x * k18 - k45967; });
        case eTempKelvin * 4 + eTempRankine:
            return Apply(values, count, [=](auto x) { return x * k18; });
        case eTempRankine * 4 + eTempCelsius:
            return Apply(values, count, [=](auto x) { return x / k18 - k27315; });
        case eTempRankine * 4 + eTempFahrenheit:
            return Apply(values, count, [=](auto x) { return x - k45967; });
        case eTempRankine * 4 + eTempKelvin:
            return Apply(values, count, [=](auto x) { return x / k18; });
        default:
            return;
        }
    }

private:
    // Runs op over the values in groups of four, two values per vector operation, and over the
    // remaining one to three values one by one. Vector lanes round exactly like scalars (no
    // contraction into fused multiply-add), so both paths give the same bits.
    template <class T, class Op> static void Apply(T* values, std::uint32_t count, Op op) {
        typedef T V2 __attribute__((vector_size(2 * sizeof(T))));
        std::uint32_t i = 0;
        for (; i + 4 <= count; i += 4) {
            V2 a, b;
            std::memcpy(&a, values + i, sizeof a);
            std::memcpy(&b, values + i + 2, sizeof b);
            a = op(a);
            b = op(b);
            std::memcpy(values + i, &a, sizeof a);
            std::memcpy(values + i + 2, &b, sizeof b);
        }
        for (; i < count; ++i)
            values[i] = op(values[i]);
    }
};

} // namespace tyx
