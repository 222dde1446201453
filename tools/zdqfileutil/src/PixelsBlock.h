#pragma once
// The pixels block of a movie as the frame commands read it: the movie opened for reading with
// its reduce objects, the block, its header and the frame-block configurations, and where the
// first stored frame starts.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstddef>
#include <cstdint>

namespace zdqfileutil {

struct SPixelsBlock {
    tyx::TSharedPtr<tyx::IFile> file;
    tyx::reduce::CReduceObjectArray objects;
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
    tyx::file::SInfoFileBlock block;
    tyx::file::SPixelsHeader header;
    tyx::TArray<std::uint8_t> configs; // the frame-block configurations as stored
    std::int64_t firstFrame = 0;       // position of stored frame 0

    // Whole stored frames after the header and the configurations.
    std::uint64_t storedFrames() const;
    // Position of a stored frame, in 64 bits.
    std::int64_t framePosition(std::uint64_t frame) const;
};

// Opens the movie and reads its pixels block up to the first frame. On failure prints the
// message ("Can't open input file.", "Can't load input file.", "No pixels block found.", "No
// source info block found.", "Damaged pixels block.") and answers false. An open-ended last
// block gets its size in memory only: the movie is open for reading and stays as it is.
bool ReadPixelsBlock(const char* path, SPixelsBlock& pixels);

// Reads exactly count bytes; false on a short read.
bool ReadExactly(tyx::IFile& file, void* buffer, std::size_t count);
// Writes exactly count bytes; false on a short write.
bool WriteExactly(tyx::IFile& file, const void* data, std::size_t count);

} // namespace zdqfileutil
