// ListLensStates of the resource-tree back-end over 200 stored lens states beside resDirOpen and
// resDirRead of the same directory made directly, over a database tree: the back-end adds the
// directory node's read, the name cut and the entries' copies. Reports direct_us, list_us and
// list_ratio (list / direct); the two are timed in alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kStates = 200;
constexpr const char* kDirectory = "/lens";

void BM_RTreeListLensStates(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-bench");
    std::vector<tyx::res::test::STreeFile> files;
    for (int i = 0; i < kStates; ++i)
        files.push_back({std::string(kDirectory) + "/state" + std::to_string(i) + ".lens", "lens"});
    resSResTree* tree = nullptr;
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, {{".system.lens.stateDir", resTypeASCII, kDirectory}},
                                            files) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        tyx::TArray<kdwSDirEntry> list;
        const auto direct = [&] {
            resSDir* listing = nullptr;
            if (resDirOpen(tree, &listing, kDirectory, "*.lens") != reserrOk)
                return;
            const char* name = nullptr;
            std::uint8_t attribute = 0;
            std::uint32_t size = 0;
            std::uint64_t time = 0;
            int count = 0;
            while (resDirRead(listing, &name, &attribute, &size, &time) == 0)
                ++count;
            resDirClose(listing);
            benchmark::DoNotOptimize(count);
        };
        const auto listed = [&] { benchmark::DoNotOptimize(sdk.ListLensStates(list)); };
        if (sdk.ListLensStates(list) != 0 || static_cast<int>(list.size()) != kStates) {
            state.SkipWithError("lens states not listed");
        } else {
            for (auto _ : state)
                listed();
            const auto [directSeconds, listSeconds] = tyx::test::LeastSecondsPerCall(direct, listed);
            state.counters["direct_us"] = directSeconds * 1e6;
            state.counters["list_us"] = listSeconds * 1e6;
            state.counters["list_ratio"] = listSeconds / directSeconds;
        }
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeListLensStates);

} // namespace

BENCHMARK_MAIN();
