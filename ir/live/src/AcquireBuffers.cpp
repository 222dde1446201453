// The acquisition results: freeing them, and the statistics made from their frames.
#include "tyx/ir/AcquireBuffers.h"

#include "tyx/Memory.h"

#include <cstring>

namespace tyx::ir {

CCorrectionAcquireBuffer::~CCorrectionAcquireBuffer() {
    delete[] sum;
    delete[] min;
    delete[] max;
    delete[] span;
    delete[] average;
}

void CCorrectionAcquireBuffer::CalcSpanAndAverage() {
    if (numFrames == 0 || numPixels == 0)
        return;
    for (std::uint32_t i = 0; i < numPixels; ++i) {
        span[i] = static_cast<std::uint16_t>(max[i] - min[i]);
        average[i] = static_cast<double>(sum[i]) / numFrames;
    }
}

CSimpleAcquireBuffer::~CSimpleAcquireBuffer() {
    for (FRAME& f : frames)
        tyx::Free(f.data.data);
    tyx::Free(min.data);
    tyx::Free(max.data);
    tyx::Free(span.data);
    tyx::Free(average.data);
}

void CSimpleAcquireBuffer::CalculateMinMaxSpanAverage() {
    const std::uint32_t n = width * height;
    for (tyx::STypedData* s : {&min, &max, &span, &average}) {
        tyx::Free(s->data);
        *s = tyx::STypedData();
    }
    const std::size_t bytes = std::size_t{n} * tyx::DataTypeSize(dataType);
    min = tyx::STypedData(tyx::Alloc(bytes), dataType);
    max = tyx::STypedData(tyx::Alloc(bytes), dataType);
    span = tyx::STypedData(tyx::Alloc(bytes), dataType);
    average = tyx::STypedData(tyx::Alloc(std::size_t{n} * sizeof(double)), tyx::Flt64);
    if (frames.empty()) {
        for (tyx::STypedData* s : {&min, &max, &span, &average})
            if (s->data)
                std::memset(s->data, 0, std::size_t{n} * s->sampleSize());
        return;
    }
    tyx::ConvertArray(min, frames[0].data, n);
    tyx::ConvertArray(max, frames[0].data, n);
    tyx::ConvertArray(average, frames[0].data, n);
    for (std::size_t k = 1; k < frames.size(); ++k) {
        tyx::TypedMin(min, frames[k].data, n);
        tyx::TypedMax(max, frames[k].data, n);
        tyx::TypedSum(average, frames[k].data, n);
    }
    tyx::TypedDiv(average, static_cast<double>(frames.size()), n);
    tyx::TypedSpan(span, min, max, n);
}

} // namespace tyx::ir
