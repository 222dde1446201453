#pragma once
// A non-uniformity correction of raw samples into 32-bit floats, given the correction's tables
// themselves rather than the reduce objects of a frame: for callers that correct one frame with
// one preset's tables outside the conversion context.
#include "tyx/TypedBuffer.h"
#include "tyx/reduce/Export.h"

#include <cstdint>

namespace tyx::reduce {

// out[i] = gain[i] · raw[i] + offset[i] for count samples of in (scalar sample types), a missing
// table leaving its term out; with clamp the corrected value is limited to [clampMin, clampMax]
// (only when gain or offset is given). Then every bad pixel (badPixels[i] non-zero) takes the
// corrected value of its substitute substitutions[i], unless that one is itself bad or outside
// the frame; both tables must be given for this step. False, writing nothing, for a null out or an
// input that is not a scalar sample type.
TYXREDUCE_EXPORT bool ApplyNUC(float* out, const tyx::STypedData& in, std::uint32_t count, const float* gain,
                               const std::int16_t* offset, const std::uint8_t* badPixels,
                               const std::uint32_t* substitutions, bool clamp, double clampMin,
                               double clampMax);

} // namespace tyx::reduce
