#pragma once
// What the NUC control and the stored NUCs share: the NUC file extension and the split of a bad-pixel
// total into its user (or factory) and new counts.
#include "Rules.h"
#include "StateFiles.h"

#include <cstdint>

namespace kdw::rtree {

// Added to a NUC name unless it ends in it in any case (names shorter than it always get it).
inline constexpr const char* kNUCExtension = ".nuc";

// Reads branch.factory and branch.new; when both answer they are delivered. Otherwise the user
// count branch.user is delivered as the first (0 when that read fails too) and the rest of total as
// the second: 0, not a wrapped count, when the user count exceeds total.
void SplitBadPixels(const SContext& c, const char* branch, std::uint32_t total, std::uint32_t* factory,
                    std::uint32_t* fresh);

} // namespace kdw::rtree
