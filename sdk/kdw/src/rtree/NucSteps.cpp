/*
 * Fills two bad-pixel counts from whichever nodes below the branch answer.
 */
#include "NucSteps.h"

namespace kdw::rtree {

void SplitBadPixels(const SContext& c, const char* branch, std::uint32_t total, std::uint32_t* factory,
                    std::uint32_t* fresh) {
    // A partly successful read does no harm, as the fallback overwrites both counts.
    if (ReadFields(c, branch, TField<std::uint32_t>{"factory", factory},
                   TField<std::uint32_t>{"new", fresh}) == 0)
        return;
    // Total 50 with user 12 gives 12 and 38.
    std::uint32_t user = 0;
    ReadFields(c, branch, TField<std::uint32_t>{"user", &user}); // a camera without it counts none
    *factory = user;
    *fresh = user < total ? total - user : 0;
}

} // namespace kdw::rtree
