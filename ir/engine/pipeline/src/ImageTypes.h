#pragma once
// The sample types that the pipeline's per-pixel stages (renderers, histogram, segmentation)
// handle. UInt64 and colour frames are left out: these stages leave their outputs untouched for
// them, as for an invalid type. Internal to the pipeline library.
#include "tyx/SampleType.h"
#include "tyx/TypedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tyx::ir::detail {

using ImageSampleTypes = tyx::TSampleTypes<tyx::Int8, tyx::UInt8, tyx::Int16, tyx::UInt16, tyx::Int32,
                                           tyx::UInt32, tyx::Int64, tyx::Flt32, tyx::Flt64>;

// Calls f(data) once with the frame's samples as their own type; false, calling nothing, for a
// type the stages do not handle.
template <class F> bool VisitImage(const tyx::STypedData& image, F&& f) {
    return tyx::VisitSampleType<ImageSampleTypes>(image.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        f(image.as<T>());
    });
}

// The lowest and highest of the n values, NaN passed over; lo and hi are left as they are when
// every value is NaN (or there are none).
template <class T> void FrameValueRange(const T* data, std::size_t n, double& lo, double& hi) {
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) {
        const double v = double(data[k]);
        if (std::isnan(v))
            continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
}

} // namespace tyx::ir::detail
