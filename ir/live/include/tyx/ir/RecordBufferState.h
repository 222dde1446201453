#pragma once
// tyx::ir::SRecordBufferState, one layout of a recorder's acquisition buffer: a table of memory
// blocks, each a whole number of frame slots. In ring mode (recording to disk) the first head
// frames of the queue lie in the pre-trigger ring, the rest in these blocks. The layout carries
// the slot geometry it was built with, so a thread that loaded it reads every size from it and
// never from a recorder member that a new preparation may be changing.
#include "tyxir/Export.h"
#include <cstdint>

namespace tyx::ir {

struct TYXIR_EXPORT SRecordBufferState {
    void** blocks; // block table
    std::uint32_t blockCount;
    std::uint64_t frameCapacity; // frames per block × block count
    std::uint64_t tableSize;     // block count × 8 bytes
    std::uint64_t headFrames;    // leading queue positions in the pre-trigger ring (ring mode)
    std::uint64_t totalFrames;   // head frames + frame capacity: the queue's length in ring mode
    std::uint32_t frameSize;     // raw frame bytes of a slot
    std::uint64_t slotSize;      // frame bytes + the 8-byte time stamp
    std::uint64_t blockSize;     // whole slots of one block
    std::uint32_t framesPerBlock;
    bool ring; // a ring queue between the camera and the file writer (recording to disk)
};

} // namespace tyx::ir
