// SetVideoOverlayTextColor of the resource-tree back-end (for each of the 19 text items: its display
// flag read, its colour written and, when displayed, the item hidden and shown again) beside the
// same requests made directly on the tree with resGetBool, resSetUInt8 and resSetBool, over a
// database tree whose text items are all hidden (38 requests) or all displayed (76). Reports
// requests, direct_ns, colour_ns and colour_ratio (colour / direct); the two are timed in
// alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "rtree/OverlayItems.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct SItem {
    std::string display;
    std::string colour;
};

void BM_RTreeOverlayTextColour(benchmark::State& state) {
    const bool displayed = state.range(0) != 0;
    tyx::test::CTempDir dir("kdw-rtree-overlay-bench");
    std::vector<SItem> items;
    std::vector<tyx::res::test::STreeNode> nodes;
    for (const char* name : kdw::rtree::kOverlayTextItems) {
        const std::string item = std::string(".system.settings.overlay.") + name + ".";
        items.push_back({item + "display", item + "fgColor"});
        nodes.push_back({items.back().display, resTypeBool, displayed ? "true" : "false"});
        nodes.push_back({items.back().colour, resTypeInt32, "1"});
    }
    resSResTree* tree = nullptr;
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, nodes) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        unsigned char colour = 0;
        const auto direct = [&] {
            ++colour;
            for (const SItem& item : items) {
                bool shown = false;
                benchmark::DoNotOptimize(resGetBool(tree, item.display.c_str(), &shown));
                benchmark::DoNotOptimize(resSetUInt8(tree, item.colour.c_str(), colour, true));
                if (shown) {
                    benchmark::DoNotOptimize(resSetBool(tree, item.display.c_str(), false, true));
                    benchmark::DoNotOptimize(resSetBool(tree, item.display.c_str(), true, true));
                }
            }
        };
        const auto textColour = [&] { benchmark::DoNotOptimize(sdk.SetVideoOverlayTextColor(++colour)); };
        for (auto _ : state)
            textColour();
        const auto [directSeconds, colourSeconds] = tyx::test::LeastSecondsPerCall(direct, textColour);
        state.counters["requests"] = static_cast<double>(items.size() * (displayed ? 4 : 2));
        state.counters["direct_ns"] = directSeconds * 1e9;
        state.counters["colour_ns"] = colourSeconds * 1e9;
        state.counters["colour_ratio"] = colourSeconds / directSeconds;
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeOverlayTextColour)->ArgName("displayed")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
