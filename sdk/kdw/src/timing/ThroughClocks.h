#pragma once
// The shape of every step that goes through a clock count: obtain the count (a read or a
// conversion), then use it (a conversion or a write); the first error is returned.
#include <cstdint>

namespace kdw::timing {

template <class Obtain, class Use> std::uint32_t ThroughClocks(Obtain obtain, Use use) {
    unsigned int clocks = 0;
    if (const std::uint32_t result = obtain(&clocks))
        return result;
    return use(clocks);
}

} // namespace kdw::timing
