// 10,000 resGetUInt32 reads of the generic emulator image through the in-memory file system,
// beside the same reads of the same image opened through SQLite's default file system from a
// temporary folder, on the same thread. Reports memvfs_us, disk_us and ratio (memvfs / disk).
#include "MemVFS.h"

#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Divisible by four, so each path in kPaths is read 2,500 times per call.
constexpr int kReads = 10000;
constexpr const char* kPaths[] = {".system.settings.p0.frameWidth", ".system.settings.p1.integrationWidth",
                                  ".system.info.fpa.clockFrequency", ".system.settings.p3.dwellCount"};

// Microseconds for kReads reads; negative when a read fails.
double ReadMicroseconds(resSResTree* tree) {
    const auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
        std::uint32_t value = 0;
        // The 4 is the length of kPaths: with a shorter table the index would run past its end,
        // and a longer one would leave its last paths unread.
        if (resGetUInt32(tree, kPaths[i % 4], &value) != reserrOk)
            return -1;
        benchmark::DoNotOptimize(value);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_ResGetThroughMemVfs(benchmark::State& state) {
    // Binary mode keeps the bytes exact where text mode would translate line ends.
    std::ifstream in(TYX_KDW_EMULATOR_IMAGE, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Destroyed on return, after resDestroy has let go of the copy inside it.
    tyx::test::CTempDir dir("bench-kdwemu-vfs");
    const std::string copy = dir.file("kdw.resdb");
    std::filesystem::copy_file(TYX_KDW_EMULATOR_IMAGE, copy);

    tyx::cam::SVFS vfs("kdwemu-bench-mem");
    if (bytes.empty() || !vfs.Register()) {
        state.SkipWithError("the image could not be read or the file system registered");
        return;
    }
    tyx::cam::SVFSFileEntry* entry = vfs.append(tyx::CString("/kdw.resdb"));
    entry->content.WriteBytes(bytes.data(), bytes.size());
    resSResTree* memory = nullptr;
    resSResTree* disk = nullptr;
    // When the first open fails the second is not tried, so disk stays null; the null checks
    // before resDestroy cover this.
    if (resOpenDBEx(&memory, "/kdw.resdb", vfs.name()) != reserrOk ||
        resOpenDB(&disk, copy.c_str()) != reserrOk) {
        state.SkipWithError("a tree could not be opened");
    } else {
        double memoryUs = 0;
        double diskUs = 0;
        // Each iteration overwrites both times, so the counters show the last one, not a mean or a
        // minimum.
        for (auto _ : state) {
            memoryUs = ReadMicroseconds(memory);
            diskUs = ReadMicroseconds(disk);
            if (memoryUs < 0 || diskUs < 0) {
                state.SkipWithError("a read failed");
                break;
            }
        }
        state.counters["memvfs_us"] = memoryUs;
        state.counters["disk_us"] = diskUs;
        // Above 1 the in-memory reads are slower: 6,000 us against 4,000 us gives 1.5.
        state.counters["ratio"] = diskUs > 0 ? memoryUs / diskUs : 0;
    }
    if (memory)
        resDestroy(memory);
    if (disk)
        resDestroy(disk);
    // Comes after the trees are destroyed, since the memory tree was opened through this file
    // system.
    vfs.Unregister();
    vfs.destroyAll();
}

} // namespace

// Five iterations make 5 x 2 x 10,000 = 100,000 timed reads.
BENCHMARK(BM_ResGetThroughMemVfs)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
