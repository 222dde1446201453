// Reading the emulated camera's description "/data/skarvo.xml" through the Corvath plug-in's
// dllResources() (open, inflate into a memory file, read out) beside inflating the same member
// straight from the embedded archive with zlib, as a ratio (vs_zlib: zlib's time over ours).
#include "CorvathResources.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::uint32_t Le32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t Le16(const unsigned char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

struct SMember {
    const unsigned char* data = nullptr;
    std::uint32_t compressed = 0;
    std::uint32_t size = 0;
};

// The member's deflated bytes, found through the archive's central directory (the local headers
// may leave their sizes to a trailing descriptor).
SMember FindMember(const unsigned char* zip, std::size_t length, const std::string& name) {
    std::size_t end = length >= 22 ? length - 22 : 0;
    while (end > 0 && Le32(zip + end) != 0x06054b50)
        --end;
    std::size_t at = Le32(zip + end + 16);
    for (unsigned entries = Le16(zip + end + 10); entries > 0; --entries) {
        const std::uint16_t nameLength = Le16(zip + at + 28);
        if (std::string(reinterpret_cast<const char*>(zip + at + 46), nameLength) == name) {
            const std::size_t local = Le32(zip + at + 42);
            return {zip + local + 30 + Le16(zip + local + 26) + Le16(zip + local + 28), Le32(zip + at + 20),
                    Le32(zip + at + 24)};
        }
        at += 46 + nameLength + Le16(zip + at + 30) + Le16(zip + at + 32);
    }
    throw std::runtime_error("member not found: " + name);
}

void BM_SkarvoThroughResources(benchmark::State& state) {
    const SMember member =
        FindMember(tyx_cam_corvath_data_zip, tyx_cam_corvath_data_zip_len, "data/skarvo.xml");
    std::vector<char> ours(member.size), plain(member.size);
    tyx::IFileSystem* fs = tyx::dllResources();
    auto throughResources = [&] {
        tyx::TSharedPtr<tyx::IFile> file = fs->OpenFile(tyx::cam::kSkarvoXmlPath, 0x12);
        if (!file || file->Read(ours.data(), member.size) != member.size)
            throw std::runtime_error("reading the description failed");
        benchmark::ClobberMemory();
    };
    auto withZlib = [&] {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = const_cast<Bytef*>(member.data);
        z.avail_in = member.compressed;
        z.next_out = reinterpret_cast<Bytef*>(plain.data());
        z.avail_out = member.size;
        const int result = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (result != Z_STREAM_END)
            throw std::runtime_error("inflating the description failed");
        benchmark::ClobberMemory();
    };
    double resources = std::numeric_limits<double>::infinity();
    double zlib = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        resources = std::min(resources, tyx::test::SecondsPerCall(throughResources));
        zlib = std::min(zlib, tyx::test::SecondsPerCall(withZlib));
    }
    if (ours != plain)
        state.SkipWithError("the two readings differ");
    state.counters["resources_reads_per_s"] = 1.0 / resources;
    state.counters["zlib_inflates_per_s"] = 1.0 / zlib;
    state.counters["vs_zlib"] = zlib / resources;
}

} // namespace

BENCHMARK(BM_SkarvoThroughResources)->Unit(benchmark::kMicrosecond)->Iterations(5);

BENCHMARK_MAIN();
