#pragma once
// What the frame commands write into the frames of the movies they create.
#include "tyx/DataType.h"
#include "tyx/reduce/Filter.h"

#include <cstddef>
#include <cstdint>

namespace zdqfileutil {

// Bytes of one sample of a data type (1 for a type without samples).
std::size_t SampleBytes(tyx::EDataType type);

// The 32-byte basic frame information: preset, time stamp (100 ns), frame number, zero bytes.
void BasicFrameInfo(std::uint8_t (&bytes)[32], std::uint8_t preset, std::uint64_t timestamp,
                    std::uint64_t frameNumber);

// The filter of a pixel type: the tool's pass-through filter for plain pixel types and for
// samples that carry the preset, else the library's, the one the movie's source names first
// (sourceFilter, the source information's frame filter); empty when there is none.
tyx::reduce::IFilterPtr FilterFor(const tyx::SGuid& pixelType, const tyx::CString& sourceFilter);

} // namespace zdqfileutil
