// FileDownload of a 1 MiB file through the fake node map's 4 KiB access-buffer register,
// uncompressed and zlib-compressed, beside the plain work on the same bytes: a memcpy of the file
// for the uncompressed transfer, zlib's inflate of the same stream for the compressed one. Reports
// gic_ns, peer_ns and ratio (FileDownload / peer), least times per call.
#include "FakeKdwCatalogue.h"
#include "GicTiming.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/File.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileBytes = 1 << 20;

std::string FileBytes() {
    // Half random, half repeated text, so that compression has work of both kinds.
    std::mt19937 random(5);
    std::string out(kFileBytes, '\0');
    for (std::size_t i = 0; i < kFileBytes; ++i)
        out[i] = i < kFileBytes / 2 ? static_cast<char>(random() & 0xFF) : "thermal "[i % 8];
    return out;
}

void BM_GicFileDownload(benchmark::State& state) {
    const bool compressed = state.range(0) != 0;
    kdw::test::CCountingTiming timing;
    const auto map = kdw::test::CatalogueCamera(1);
    map->AddFileStore();
    if (!compressed)
        map->Remove("FileCompression");
    const std::string data = FileBytes();
    map->Files().stores[2] = {{"n", static_cast<long long>(data.size()), 0, 32, data}};
    CKDWSDKGenICam sdk(map);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the fake camera was refused");
        return;
    }
    tyx::TSharedPtr<tyx::CMemFile> local = tyx::CMemFile::Create();
    auto download = [&] {
        local->Empty();
        map->ClearLog();
        benchmark::DoNotOptimize(
            sdk.FileDownload(CKDWSDKGenICam::storeNUCs, "n", local, CKDWSDKGenICam::Progress()));
    };
    // The peer's input: the stream as it crosses the register.
    uLongf streamSize = compressBound(kFileBytes);
    std::vector<Bytef> stream(streamSize);
    compress2(stream.data(), &streamSize, reinterpret_cast<const Bytef*>(data.data()), kFileBytes,
              Z_DEFAULT_COMPRESSION);
    std::vector<Bytef> out(kFileBytes);
    auto peer = [&] {
        if (compressed) {
            uLongf size = kFileBytes;
            benchmark::DoNotOptimize(uncompress(out.data(), &size, stream.data(), streamSize));
        } else {
            std::memcpy(out.data(), data.data(), kFileBytes);
        }
        benchmark::DoNotOptimize(out.data());
    };
    download();
    if (local->size() != kFileBytes || std::memcmp(local->data(), data.data(), kFileBytes) != 0) {
        state.SkipWithError("the download lost bytes");
        return;
    }
    for (auto _ : state)
        download();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(download, peer);
    state.counters["gic_ns"] = ours * 1e9;
    state.counters["peer_ns"] = plain * 1e9;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicFileDownload)->Arg(0)->Arg(1)->ArgName("zlib")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
