#pragma once
// Runs a body with the sample reader of a data type: body(read) where read(pointer, i) answers
// sample i as a double (RGB samples: the mean of their channels).
#include "tyx/DataType.h"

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
    switch (type) {
    case Int8:
        body(SPlainReader<std::int8_t>());
        return true;
    case UInt8:
        body(SPlainReader<std::uint8_t>());
        return true;
    case Int16:
        body(SPlainReader<std::int16_t>());
        return true;
    case UInt16:
        body(SPlainReader<std::uint16_t>());
        return true;
    case Int32:
        body(SPlainReader<std::int32_t>());
        return true;
    case UInt32:
        body(SPlainReader<std::uint32_t>());
        return true;
    case Int64:
        body(SPlainReader<std::int64_t>());
        return true;
    case UInt64:
        body(SPlainReader<std::uint64_t>());
        return true;
    case Flt32:
        body(SPlainReader<float>());
        return true;
    case Flt64:
        body(SPlainReader<double>());
        return true;
    case RGB24:
        body(SRgbReader<std::uint8_t>());
        return true;
    case RGB48:
        body(SRgbReader<std::uint16_t>());
        return true;
    default:
        return false;
    }
}

} // namespace tyx::reduce::detail
