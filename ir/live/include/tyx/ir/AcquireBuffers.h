#pragma once
// The results of the recorder's two acquisitions from the live stream: per-pixel sums and
// extremes of 16-bit frames of one preset (the input of the NUC operations), and whole frames in
// the camera's own sample type with statistics made on demand (calibration points). Both belong
// to the caller, who deletes them.
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

class TYXIR_EXPORT CCorrectionAcquireBuffer {
public:
    CCorrectionAcquireBuffer() = default;
    ~CCorrectionAcquireBuffer();
    CCorrectionAcquireBuffer(const CCorrectionAcquireBuffer&) = delete;
    CCorrectionAcquireBuffer& operator=(const CCorrectionAcquireBuffer&) = delete;

    // span = max - min and average = sum / numFrames for every pixel; nothing when numFrames or
    // numPixels is 0.
    void CalcSpanAndAverage();

    std::uint8_t preset = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t numPixels = 0;
    std::uint64_t* sum = nullptr;
    std::uint16_t* min = nullptr; // starts at 0xFFFF
    std::uint16_t* max = nullptr; // starts at 0
    std::uint16_t* span = nullptr;
    double* average = nullptr;
    // The frames asked for, which a complete acquisition has summed.
    std::uint32_t numFrames = 0;
};

class TYXIR_EXPORT CSimpleAcquireBuffer {
public:
    struct FRAME {
        std::uint32_t preset = 0;
        tyx::STypedData data; // width x height samples, from tyx::Alloc
    };

    CSimpleAcquireBuffer() = default;
    ~CSimpleAcquireBuffer();
    CSimpleAcquireBuffer(const CSimpleAcquireBuffer&) = delete;
    CSimpleAcquireBuffer& operator=(const CSimpleAcquireBuffer&) = delete;

    // Makes min, max and span (in dataType) and average (Flt64) anew over the frames; all zero
    // without frames.
    void CalculateMinMaxSpanAverage();

    tyx::EDataType dataType = tyx::DataTypeError;
    tyx::TArray<FRAME> frames;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    tyx::STypedData min;
    tyx::STypedData max;
    tyx::STypedData average;
    tyx::STypedData span;
};

} // namespace tyx::ir
