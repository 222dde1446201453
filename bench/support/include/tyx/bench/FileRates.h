#pragma once
// What the file benchmarks share: where their files go (the folder named by TYX_BENCH_DIR, else
// the working folder) and a byte count over the time since a start, in MB/s.
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace tyx::bench {

inline std::string Path(const char* name) {
    const char* dir = std::getenv("TYX_BENCH_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

inline double MBps(std::size_t bytes, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return bytes / 1e6 / elapsed.count();
}

} // namespace tyx::bench
