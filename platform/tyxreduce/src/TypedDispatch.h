#pragma once
// Runs a body with the sample reader of a data type: body(read) where read(pointer, i) answers
// sample i as a double (RGB samples: the mean of their channels).
#include "tyx/DataType.h"
#include "tyx/SampleType.h"

#include <cstdint>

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

} // namespace tyx::reduce::detail
