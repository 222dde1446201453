#pragma once
// Runs a body with the sample reader of a data type: body(read) where read(pointer, i) answers
// sample i as a double (RGB samples: the mean of their channels).
#include "tyx/DataType.h"
#include "tyx/SampleType.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace tyx::reduce::detail {

template <class T> struct SPlainReader {
    double operator()(const void* p, std::size_t i) const {
        return static_cast<double>(static_cast<const T*>(p)[i]);
    }
};

template <class T> struct SRgbReader {
    double operator()(const void* p, std::size_t i) const {
        const T* s = static_cast<const T*>(p) + i * 3;
        return (double(s[0]) + double(s[1]) + double(s[2])) / 3.0;
    }
};

// False for a type without samples (the body does not run).
template <class Body> bool DispatchSamples(EDataType type, Body&& body) {
    return VisitSampleType<AllSampleTypes>(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (IsRGBSample<T>)
            body(SRgbReader<SampleChannelOf<T>>());
        else
            body(SPlainReader<T>());
    });
}

// Runs body(T()) with the scalar sample type of a typed view; false for RGB and invalid types.
template <class Body> bool DispatchScalar(EDataType type, Body&& body) {
    return VisitSampleType<ScalarSampleTypes>(type, [&](auto tag) { body(typename decltype(tag)::type()); });
}

// A corrected value stored in the sample type: integers rounded to nearest and held within the
// type's limits, floating point as it is.
template <class T> T StoreSample(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (std::isnan(v))
            return T(0);
        const double lo = double(std::numeric_limits<T>::lowest());
        const double hi = double(std::numeric_limits<T>::max());
        v = std::nearbyint(v);
        if (v <= lo)
            return std::numeric_limits<T>::lowest();
        if (v >= hi)
            return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

} // namespace tyx::reduce::detail
