#pragma once
// Fixture movies written at test time through the imager-file library, so that the tests read
// what the library itself writes instead of committed binaries.
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tyx::test {

struct SMovieFrame {
    std::vector<std::uint8_t> bytes; // the samples as the header's data type lays them out
    unsigned char preset = 0;
    tyx::reduce::CReduceObjectArray objects; // the frame's own records
};

template <class T> std::vector<std::uint8_t> SampleBytes(const std::vector<T>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * sizeof(T));
    if (!bytes.empty())
        std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Writes header and frames as a movie at path through the imager-file factory, which picks the
// format by the extension (the preferred one's is added when path has none). The name of the
// written file, or "" when the library refuses a step.
std::string WriteMovie(const std::string& path, const tyx::reduce::CReduceObjectArray& header,
                       const std::vector<SMovieFrame>& frames);

} // namespace tyx::test
