// An uncached GetFilterIDs of the resource-tree back-end (cache disabled, so every call reads the
// four positions through the rules and the function table) beside the same four resGetUInt8 reads
// made directly, over a database tree. Reports direct_ns, getter_ns and ratio (getter / direct);
// the direct reads and the getter are timed in alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kPositions[] = {
    ".system.settings.filter.filterAt0", ".system.settings.filter.filterAt1",
    ".system.settings.filter.filterAt2", ".system.settings.filter.filterAt3"};

void BM_RTreeFilterIDs(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-bench");
    resSResTree* tree = nullptr;
    std::vector<tyx::res::test::STreeNode> nodes;
    for (int i = 0; i < 4; ++i)
        nodes.push_back({kPositions[i], resTypeInt32, std::to_string(11 + i)});
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, nodes) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        sdk.SetCacheEnabled(false);
        unsigned char ids[4] = {};
        const auto direct = [&] {
            for (int i = 0; i < 4; ++i)
                benchmark::DoNotOptimize(resGetUInt8(tree, kPositions[i], &ids[i]));
        };
        const auto getter = [&] {
            benchmark::DoNotOptimize(sdk.GetFilterIDs(&ids[0], &ids[1], &ids[2], &ids[3]));
        };
        for (auto _ : state)
            getter();
        const auto [directSeconds, getterSeconds] = tyx::test::LeastSecondsPerCall(direct, getter);
        state.counters["direct_ns"] = directSeconds * 1e9;
        state.counters["getter_ns"] = getterSeconds * 1e9;
        state.counters["ratio"] = getterSeconds / directSeconds;
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeFilterIDs);

} // namespace

BENCHMARK_MAIN();
