// kdwDownloadFileStdC of a 16 MiB camera file from the mock camera (64 KiB blocks, a C callback
// after each) beside fwrite of the same blocks into a local file. Both write to a scratch folder;
// the figures are the least seconds of each loop, and ratio is download / fwrite.
#include "KdwTransferMock.h"

#include "kdw/kdwSDK.hpp"
#include "kdw/kdwTransfer.h"

#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kSize = 16u << 20;

int CountBlocks(unsigned int, unsigned int, void* context) {
    ++*static_cast<int*>(context);
    return 0;
}

void BM_DownloadFileStdC(benchmark::State& state) {
    tyx::test::CTempDir folder("kdw-bench-transfer");
    auto* mock = new CKdwTransferMock;
    mock->files["file:/data/big.bin"] = std::string(kSize, '\x5a');
    void* handle = sdks().Add(mock);
    const std::string& data = mock->files["file:/data/big.bin"];
    const std::string local = folder.file("download.bin");
    const std::string plain = folder.file("fwrite.bin");
    int blocks = 0;

    const auto download = [&] {
        blocks = 0;
        benchmark::DoNotOptimize(
            kdwDownloadFileStdC(handle, "/data/big.bin", local.c_str(), &CountBlocks, &blocks));
    };
    const auto write = [&] {
        std::FILE* file = std::fopen(plain.c_str(), "wb");
        for (std::size_t done = 0; done < kSize; done += CKdwTransferMock::kBlock)
            std::fwrite(data.data() + done, 1, CKdwTransferMock::kBlock, file);
        std::fclose(file);
    };
    double downloadSeconds = 0;
    double writeSeconds = 0;
    for (auto _ : state) {
        const auto [a, b] = tyx::test::LeastSecondsPerCall(download, write, 3);
        downloadSeconds = a;
        writeSeconds = b;
    }
    mock->Clear(); // the recorded calls are not part of the figures
    state.counters["download_ms"] = downloadSeconds * 1e3;
    state.counters["fwrite_ms"] = writeSeconds * 1e3;
    state.counters["ratio"] = downloadSeconds / writeSeconds;
    state.counters["blocks"] = blocks;
    kdwDestroy(handle);
}

BENCHMARK(BM_DownloadFileStdC)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
