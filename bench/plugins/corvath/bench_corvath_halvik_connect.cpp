// The HalvikSeries controller's Connect over an RTSP device whose camera tree is served over
// loopback TCP, beside a replay of the same resource-tree requests made with bare calls on the
// same connection (identity, geometry, the streaming node, the case query with its lens and filter
// lists and cases, the lens type and the channel), as a ratio (vs_direct: the replay's time over
// Connect's).
#include "BareTreeReads.h"
#include "HalvikBenchCamera.h"

#include "restree/ResTree.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace tyx::cam;
using bench::Cat;
using bench::ReadCaseQuery;
using bench::ReadInt;
using bench::ReadText;

// The requests Connect makes of the handheld test camera, in its order.
void Replay(resSResTree* tree) {
    ReadText(tree, ".caps.config.segment");
    ReadText(tree, ".version.product.name");
    ReadText(tree, ".version.hwtype", false);
    ReadText(tree, ".version.product.serial");
    for (const char* path :
         {".image.sysimg.pixels.geometricInfo.imageWidth", ".image.sysimg.pixels.geometricInfo.imageHeight",
          ".caps.config.image.settings.IRwidth", ".caps.config.image.settings.IRheight",
          ".image.framegrab.ir.geom.width", ".image.framegrab.ir.geom.height"})
        ReadInt(tree, path);
    for (const char* path : {".version.product.name", ".version.product.article", ".version.product.serial"})
        ReadText(tree, path);
    if (resVerify(tree, ".rtp.frequency") != reserrOk ||
        resVerify(tree, ".image.flow.lensExt.lensConnected") != reserrOk)
        throw std::runtime_error("the streaming or lens node is missing");
    bool external = false;
    if (resGetBool(tree, ".image.flow.lensExt.lensConnected", &external) != reserrOk)
        throw std::runtime_error("reading failed: lensConnected");
    ReadText(tree, external ? ".image.flow.lensExt.name" : ".image.flow.lensInt.name");
    ReadCaseQuery(tree, 3);
    benchmark::DoNotOptimize(resVerify(tree, ".image.zoomOptical.type"));
    ReadText(tree, ".image.state.channel");
}

void BM_HalvikConnect(benchmark::State& state) {
    bench::SHalvikBenchCamera camera;
    if (!camera.Connect(state))
        return;
    if (camera.controller.getCases().size() != 2) {
        state.SkipWithError("the camera did not connect with its cases");
        return;
    }
    resSResTree* direct = camera.direct();
    auto connect = [&] {
        if (!camera.controller.Connect(camera.device, camera.info))
            throw std::runtime_error("Connect failed");
    };
    auto replay = [&] { Replay(direct); };
    double connectSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const auto [c, d] = tyx::test::LeastSecondsPerCall(connect, replay);
        connectSeconds = c;
        directSeconds = d;
    }
    state.counters["connects_per_s"] = 1.0 / connectSeconds;
    state.counters["direct_per_s"] = 1.0 / directSeconds;
    state.counters["vs_direct"] = directSeconds / connectSeconds;
}

} // namespace

BENCHMARK(BM_HalvikConnect)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
