// An uncached GetWindow of the resource-tree back-end (the handle acquired, the latch, four reads,
// the handle released) beside the same five requests made directly on the tree with resSetBool
// and resGetUInt16, over a database tree. Reports direct_ns, window_ns and window_ratio
// (window / direct); the two are timed in alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kGroup = ".system.settings.p1.window.";

std::string Node(const char* name) {
    return std::string(kGroup) + name;
}

void BM_RTreeUncachedWindow(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-window-bench");
    resSResTree* tree = nullptr;
    const std::string latch = Node("read"), x = Node("xOffset"), y = Node("yOffset"), w = Node("width"),
                      h = Node("height");
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, {{latch, resTypeBool, "false"},
                                                   {x, resTypeInt32, "16"},
                                                   {y, resTypeInt32, "8"},
                                                   {w, resTypeInt32, "576"},
                                                   {h, resTypeInt32, "480"}}) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        sdk.SetCacheEnabled(false);
        unsigned short v[4] = {};
        const auto direct = [&] {
            benchmark::DoNotOptimize(resSetBool(tree, latch.c_str(), true, true));
            benchmark::DoNotOptimize(resGetUInt16(tree, x.c_str(), &v[0]));
            benchmark::DoNotOptimize(resGetUInt16(tree, y.c_str(), &v[1]));
            benchmark::DoNotOptimize(resGetUInt16(tree, w.c_str(), &v[2]));
            benchmark::DoNotOptimize(resGetUInt16(tree, h.c_str(), &v[3]));
        };
        const auto window = [&] { benchmark::DoNotOptimize(sdk.GetWindow(1, &v[0], &v[1], &v[2], &v[3])); };
        for (auto _ : state)
            window();
        const auto [directSeconds, windowSeconds] = tyx::test::LeastSecondsPerCall(direct, window);
        state.counters["direct_ns"] = directSeconds * 1e9;
        state.counters["window_ns"] = windowSeconds * 1e9;
        state.counters["window_ratio"] = windowSeconds / directSeconds;
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeUncachedWindow);

} // namespace

BENCHMARK_MAIN();
