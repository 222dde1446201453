// A cached per-preset u32 getter of the resource-tree back-end (the rule a node-table row makes of
// it) beside a direct resGetUInt32 of the same node, over a database tree: the hit answers from
// the settings cache, the miss (cache disabled) reads the tree through the rules and the function
// table. Reports direct_ns, hit_ns, miss_ns and the ratios hit_ratio and miss_ratio (each /
// direct); the direct read and each form are timed in alternating rounds.
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kNode = ".system.settings.p1.integrationWidth";

int Add(resSResTree* tree, const char* path, std::uint8_t type, const resSValue* value) {
    resSAttributes a{};
    a.type = type;
    a.readable = true;
    a.writable = type != resTypeEntry;
    return resAddResource(tree, path, &a, nullptr, value);
}

int Build(resSResTree* tree) {
    resSValue width{};
    width.type = resTypeInt32;
    width.value.int32Value = 1001;
    width.size = 4;
    int code = reserrOk;
    for (const char* entry : {".system", ".system.settings", ".system.settings.p1"})
        if (code == reserrOk)
            code = Add(tree, entry, resTypeEntry, nullptr);
    return code == reserrOk ? Add(tree, kNode, resTypeInt32, &width) : code;
}

std::uint32_t GetIntegrationWidth(CKDWSDKRTree& sdk, unsigned char preset, unsigned int* clocks) {
    return sdk.Locked([&](const kdw::rtree::SContext& c, kdw::rtree::SSettingsCache& k) {
        return kdw::rtree::PresetRead(c, ".system.settings.pn.integrationWidth", preset, k,
                                      &kdw::rtree::SPresetEntries::integrationWidth, clocks);
    });
}

void BM_RTreeCachedGetter(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-bench");
    resSResTree* tree = nullptr;
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk || Build(tree) != reserrOk) {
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
