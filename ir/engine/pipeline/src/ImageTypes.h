#pragma once
// The sample types that the pipeline's per-pixel stages (renderers, histogram, segmentation)
// handle. UInt64 and colour frames are left out: these stages leave their outputs untouched for
// them, as for an invalid type. Internal to the pipeline library.
#include "tyx/SampleType.h"
#include "tyx/TypedBuffer.h"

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

} // namespace tyx::ir::detail
