#pragma once
// Typed sample data: tyx::STypedData (a view: element pointer and sample type), tyx::ITypedBuffer
// (an owned buffer of typed samples) and the typed array operations over them.
//
// Sample conversions (ConvertArray and every operation whose source and destination types
// differ): numbers convert by value; a float to an integer rounds to nearest and saturates at the
// type's limits (NaN gives 0); an integer to a narrower integer saturates. RGB samples convert
// to a number as the mean of their channels, and a number to RGB sets every channel to it
// (saturated to the channel width); RGB24 and RGB48 convert channel by channel.
//
// The element-wise operations take the destination first and work on count samples. They answer
// false, writing nothing, when a pointer is null (with a non-zero count) or a type is not a
// sample type. Min and max ignore a NaN on one side (the other value wins); Span of two NaNs is
// NaN.
#include "tyx/DataType.h"
#include "tyx/Export.h"
#include "tyx/SharedPtr.h"

#include <cstddef>
#include <cstdint>

namespace tyx {

struct TYX_EXPORT STypedData {
    void* data = nullptr;
    EDataType type = DataTypeError;

    constexpr STypedData() noexcept = default;
    constexpr STypedData(void* d, EDataType t) noexcept : data(d), type(t) {}
    bool empty() const noexcept { return data == nullptr; }
    bool valid() const noexcept { return data != nullptr && IsValidDataType(type); }
    // Bytes per sample of the type (1 for an invalid type).
    std::size_t sampleSize() const noexcept { return DataTypeSize(type); }
    // The view moved by n samples.
    STypedData offset(std::size_t n) const noexcept {
        return STypedData(data ? static_cast<std::uint8_t*>(data) + n * sampleSize() : nullptr, type);
    }
    template <class T> T* as() const noexcept { return static_cast<T*>(data); }
};

// An owned buffer of typed samples, held through TSharedPtr.
class TYX_EXPORT ITypedBuffer {
public:
    virtual ~ITypedBuffer() = default;
    virtual EDataType dataType() const noexcept = 0;
    // Number of samples.
    virtual std::uint32_t size() const noexcept = 0;
    virtual std::size_t sizeInBytes() const noexcept = 0;
    virtual void* data() noexcept = 0;
    virtual const void* data() const noexcept = 0;
    STypedData typedData() noexcept { return STypedData(data(), dataType()); }
    std::uint8_t* uint8() noexcept { return static_cast<std::uint8_t*>(data()); }
};

// A zero-filled buffer of count samples, 16-byte aligned. An empty pointer when the type is not
// a sample type or the memory cannot be had.
TYX_EXPORT TSharedPtr<ITypedBuffer> AllocTypedBuffer(EDataType type, std::uint32_t count);

// The least and greatest of the first count samples, as doubles; NaNs are skipped. Both are 0
// for no samples or an invalid type, and NaN when every sample is NaN. RGB samples count by
// channel.
TYX_EXPORT bool MinMax(STypedData data, std::uint32_t count, double& min, double& max);
// The sample at index as a double (RGB: the mean of the channels); 0 for invalid data.
TYX_EXPORT double GetSampleAsDouble(STypedData data, std::size_t index) noexcept;
TYX_EXPORT void SetSampleFromDouble(STypedData data, std::size_t index, double value) noexcept;

TYX_EXPORT bool ConvertArray(STypedData destination, STypedData source, std::uint32_t count);
// destination[i] = min(destination[i], source[i]) in the destination's type.
TYX_EXPORT bool TypedMin(STypedData destination, STypedData source, std::uint32_t count);
TYX_EXPORT bool TypedMax(STypedData destination, STypedData source, std::uint32_t count);
// destination[i] += source[i] (saturating for integer destinations).
TYX_EXPORT bool TypedSum(STypedData destination, STypedData source, std::uint32_t count);
// destination[i] /= divisor (integer destinations round to nearest); false for a divisor of 0.
TYX_EXPORT bool TypedDiv(STypedData destination, double divisor, std::uint32_t count);
// destination[i] = max[i] - min[i], computed in double and stored in the destination's type.
TYX_EXPORT bool TypedSpan(STypedData destination, STypedData min, STypedData max, std::uint32_t count);

} // namespace tyx
