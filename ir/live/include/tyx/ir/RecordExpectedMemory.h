#pragma once
// The memory a recording with given options is expected to take in the recorder's buffers: whole
// 32 MiB blocks of frame slots (frame bytes + an 8-byte time stamp), as the buffers allocate them.
// The record settings show the figure before a record is armed; the budget decides on it.
//
// A slot above one block gets a block of its own, as in the buffers. A rate that is 0, negative
// or NaN gives no frames for a time span; an infinite one, and any count too large, saturates.
#include "tyx/ir/RecordOptions.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

// The frames a record stores and what they take. Straight to disk the acquisition buffer holds
// 384 MiB of frames, 128 MiB more with a post-trigger; to memory it holds every frame of the
// record and its post-trigger plus one block. `postBytes` is what the post-trigger frames take.
// `cameraRate` (frames per second) stands in for a rate the options leave unlimited.
TYXIR_EXPORT std::uint64_t ExpectedMemoryUsage(std::uint32_t frameSize, float cameraRate,
                                               const SRecordOptions& record, const SPretriggerOptions& post,
                                               std::uint64_t& postBytes);

// What the pre-trigger ring takes: its frames plus one block; 0 when it is off.
TYXIR_EXPORT std::uint64_t ExpectedPretriggerMemoryUsage(std::uint32_t frameSize, float cameraRate,
                                                         const SPretriggerOptions& pre);

} // namespace tyx::ir
