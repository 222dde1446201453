#pragma once
// The C++ type of each sample type, and VisitSampleType, which calls a body once with the C++
// type of a sample type known only at run time. Visit once per image or row and loop inside the
// body: the loops are then compiled for each type and no pixel pays for the dispatch.
#include "tyx/DataType.h"

#include <cstdint>
#include <type_traits>

namespace tyx {

// A colour sample: three channels of C, red first, without padding.
template <class C> struct TRGBSample { C c[3]; };
using SRGB24Sample = TRGBSample<std::uint8_t>;
using SRGB48Sample = TRGBSample<std::uint16_t>;
static_assert(sizeof(SRGB24Sample) == 3 && sizeof(SRGB48Sample) == 6, "colour samples are packed");

template <EDataType Type> struct TSampleType;
template <> struct TSampleType<Int8> { using type = std::int8_t; };
template <> struct TSampleType<UInt8> { using type = std::uint8_t; };
template <> struct TSampleType<Int16> { using type = std::int16_t; };
template <> struct TSampleType<UInt16> { using type = std::uint16_t; };
template <> struct TSampleType<Int32> { using type = std::int32_t; };
template <> struct TSampleType<UInt32> { using type = std::uint32_t; };
template <> struct TSampleType<Int64> { using type = std::int64_t; };
template <> struct TSampleType<UInt64> { using type = std::uint64_t; };
template <> struct TSampleType<Flt32> { using type = float; };
template <> struct TSampleType<Flt64> { using type = double; };
template <> struct TSampleType<RGB24> { using type = SRGB24Sample; };
template <> struct TSampleType<RGB48> { using type = SRGB48Sample; };
template <EDataType Type> using SampleTypeOf = typename TSampleType<Type>::type;

template <class T> inline constexpr bool IsRGBSample = false;
template <class C> inline constexpr bool IsRGBSample<TRGBSample<C>> = true;

// The channel type of a sample: the sample itself for scalars.
template <class T> struct TSampleChannel { using type = T; };
template <class C> struct TSampleChannel<TRGBSample<C>> { using type = C; };
template <class T> using SampleChannelOf = typename TSampleChannel<T>::type;

// A list of the sample types a call site handles. Each call site names its list, so a type it
// does not handle (colour in a scalar loop, DataTypeError everywhere) is refused by the visit
// rather than by a forgotten case.
template <EDataType... Types> struct TSampleTypes {
    // Calls f with the type of the one entry equal to type; false when there is none.
    template <class F> static constexpr bool Visit(EDataType type, F& f) {
        return ((type == Types ? (f(std::type_identity<SampleTypeOf<Types>>()), true) : false) || ...);
    }
};
using IntegerSampleTypes = TSampleTypes<Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64>;
using ScalarSampleTypes =
    TSampleTypes<Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Flt32, Flt64>;
using AllSampleTypes =
    TSampleTypes<Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Flt32, Flt64, RGB24, RGB48>;

// Calls f(std::type_identity<T>()) once, T the C++ type of type, and answers true when type is in
// List; answers false without calling f otherwise.
template <class List, class F> constexpr bool VisitSampleType(EDataType type, F&& f) {
    return List::Visit(type, f);
}

// Whether type is in List.
template <class List> constexpr bool IsSampleTypeIn(EDataType type) noexcept {
    return VisitSampleType<List>(type, [](auto) {});
}

} // namespace tyx
