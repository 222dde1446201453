#pragma once
// The marker walk over a JPEG that the radiometric JPEG commands share: every segment is copied
// as it stands except the radiometric ones, which are dropped; optionally a radiometric file is
// inserted as new segments before the first marker that follows the JPEG's leading
// application segments. The image data is never decoded.
#include "tyx/File.h"

#include <cstdint>

namespace zdqfileutil {

// Payload bytes of the radiometric file in one segment, and the most segments one file may take
// (the segment index bytes would wrap after that).
constexpr std::uint32_t kRjpgChunkSize = 65524;
constexpr std::uint32_t kRjpgMaxSegments = 256;
constexpr std::uint64_t kRjpgMaxEmbedded = std::uint64_t(kRjpgChunkSize) * kRjpgMaxSegments;

enum class EJpegWalk {
    Done,
    Damaged,     // a segment length below 2, a segment cut short by the end of the input, or no
                 // marker to insert the radiometric file before
    WriteFailed, // the output took fewer bytes than it was given
    ReadFailed,  // the radiometric file gave fewer bytes than its size
};

// Copies in to out. With embedded (read from its start, size bytes, at most kRjpgMaxEmbedded),
// its segments go in before the first marker that is none of start of image, APP0, APP1, fill
// and stuffing; an empty file inserts nothing.
EJpegWalk WalkJpeg(tyx::IFile& in, tyx::IFile& out, tyx::IFile* embedded = nullptr, std::uint64_t size = 0);

// Whether a segment of marker m and payload counts as radiometric: APP1 starting "VURK" and a
// zero byte.
bool IsRadiometricSegment(std::uint8_t marker, const std::uint8_t* payload, std::size_t size);

} // namespace zdqfileutil
