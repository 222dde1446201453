#pragma once
// Helpers shared by the movie formats: per-frame records and sample copies.
#include "tyx/Array.h"
#include "tyx/DateTime.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::file::detail {

// The records of a frame that differ from the movie's header records: those not shared with
// the array the writer was created from (compared by identity first, then by content). A frame
// information is a record only when it carries extra values (its time, number and preset go
// into the frame's basic information).
void CollectFrameRecords(const tyx::reduce::CReduceObjectArray& header,
                         const tyx::reduce::CReduceObjectArray& shared,
                         const tyx::reduce::CReduceObjectArray& frame,
                         tyx::TArray<tyx::TSharedPtr<tyx::reduce::IReduceObject>>& records);

// Puts a record into an array in place of the record of the same kind and preset.
void ReplaceObject(tyx::reduce::CReduceObjectArray& objects,
                   const tyx::TSharedPtr<tyx::reduce::IReduceObject>& object);

// Basic frame information: byte 0 preset, bytes 1 to 8 time (100 ns), 9 to 16 frame counter.
void PackBasicInfo(std::uint8_t* out, std::uint8_t preset, std::uint64_t time, std::uint64_t counter);
void UnpackBasicInfo(const std::uint8_t* in, std::uint8_t& preset, std::uint64_t& time,
                     std::uint64_t& counter);

} // namespace tyx::file::detail
