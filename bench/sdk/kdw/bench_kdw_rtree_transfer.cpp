// DownloadNUC of a 16 MiB NUC file into a memory file beside resRecvFile of the same file into a
// plain buffer on the same database tree: the back-end adds the directory read, the path rule, the
// existence check and a seek and write of the memory file per chunk. Reports direct_ms, download_ms
// and download_ratio (download / direct); the two are timed in alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/File.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBytes = 16u << 20;
constexpr const char* kPath = "/nuc/big.nuc";

// resRecvFile's write callback into a buffer of the file's size.
int IntoBuffer(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    auto* buffer = static_cast<std::vector<unsigned char>*>(context);
    if (offset > buffer->size() || count > buffer->size() - offset)
        return -1;
    std::memcpy(buffer->data() + offset, data, count);
    return 0;
}

void BM_RTreeDownloadNUC(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-bench");
    std::string bytes(kBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + (i >> 12));
    resSResTree* tree = nullptr;
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, {{".system.settings.nuc.directory", resTypeASCII, "/nuc"}},
                                            {{kPath, bytes}}) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        std::vector<unsigned char> buffer(kBytes);
        tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
        const auto direct = [&] {
            benchmark::DoNotOptimize(resRecvFile(tree, kPath, IntoBuffer, &buffer, nullptr, nullptr));
        };
        const auto download = [&] {
            file->Empty();
            benchmark::DoNotOptimize(sdk.DownloadNUC("big", file, {}));
        };
        download();
        if (file->size() != kBytes || std::memcmp(file->data(), bytes.data(), kBytes) != 0) {
            state.SkipWithError("the NUC did not arrive whole");
        } else {
            for (auto _ : state)
                download();
            const auto [directSeconds, downloadSeconds] = tyx::test::LeastSecondsPerCall(direct, download);
            state.counters["direct_ms"] = directSeconds * 1e3;
            state.counters["download_ms"] = downloadSeconds * 1e3;
            state.counters["download_ratio"] = downloadSeconds / directSeconds;
        }
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeDownloadNUC)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
