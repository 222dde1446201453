#pragma once
// Scaling of typed frame samples to 16-bit unsigned integers, for the scaled 16-bit data exports.
#include "tyxir/Export.h"

#include "tyx/TypedBuffer.h"

// destination[i] = source sample i times factor, truncated toward zero and held to 0..65535 (NaN
// gives 0). Products are formed in single precision, except for Flt64 and UInt64 samples, which
// are multiplied in double. Colour samples have no single value to scale and give 0.
TYXIR_EXPORT void ScaleArray(unsigned short* destination, tyx::STypedData source, unsigned int count,
                             float factor);
