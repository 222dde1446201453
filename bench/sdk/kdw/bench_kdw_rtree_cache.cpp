// A cached per-preset u32 getter of the resource-tree back-end (the rule a node-table row makes of
// it) beside a direct resGetUInt32 of the same node, over a database tree: the hit answers from
// the settings cache, the miss (cache disabled) reads the tree through the rules and the function
// table. Reports direct_ns, hit_ns, miss_ns and the ratios hit_ratio and miss_ratio (each /
// direct); the direct read and each form are timed in alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kNode = ".system.settings.p1.integrationWidth";

std::uint32_t GetIntegrationWidth(CKDWSDKRTree& sdk, unsigned char preset, unsigned int* clocks) {
    return sdk.Locked([&](const kdw::rtree::SContext& c, kdw::rtree::SSettingsCache& k) {
        return kdw::rtree::PresetRead(c, ".system.settings.pn.integrationWidth", preset, k,
                                      &kdw::rtree::SPresetEntries::integrationWidth, clocks);
    });
}

void BM_RTreeCachedGetter(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-bench");
    resSResTree* tree = nullptr;
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, {{kNode, resTypeInt32, "1001"}}) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        unsigned int value = 0;
        const auto direct = [&] { benchmark::DoNotOptimize(resGetUInt32(tree, kNode, &value)); };
        const auto getter = [&] { benchmark::DoNotOptimize(GetIntegrationWidth(sdk, 1, &value)); };
        sdk.SetCacheEnabled(false);
        const auto [directMiss, miss] = tyx::test::LeastSecondsPerCall(direct, getter);
        sdk.SetCacheEnabled(true);
        for (auto _ : state)
            getter();
        const auto [directHit, hit] = tyx::test::LeastSecondsPerCall(direct, getter);
        const double least = std::min(directMiss, directHit);
        state.counters["direct_ns"] = least * 1e9;
        state.counters["hit_ns"] = hit * 1e9;
        state.counters["miss_ns"] = miss * 1e9;
        state.counters["hit_ratio"] = hit / least;
        state.counters["miss_ratio"] = miss / least;
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeCachedGetter);

} // namespace

BENCHMARK_MAIN();
