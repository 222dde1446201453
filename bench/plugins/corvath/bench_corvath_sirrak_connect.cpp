// The Sirrak controller's Connect over an RTSP device whose camera tree is served over loopback
// TCP, beside a replay of the same resource-tree requests made with bare calls on the same
// connection (identity and hardware type, geometry, the case query with its lens and filter lists
// and cases, the dual lens, the channel and the fusion alignment), as a ratio (vs_direct: the
// replay's time over Connect's).
#include "BareTreeReads.h"
#include "CorvathScenario.h"
#include "SirrakController.h"

#include "restree/ResTree.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using namespace tyx::cam;
using bench::Cat;
using bench::ReadCaseQuery;
using bench::ReadInt;
using bench::ReadText;

// The requests Connect makes of the fixed-mount test camera, in its order.
void Replay(resSResTree* tree) {
    for (const char* path : {".version.product.name", ".version.hwtype", ".version.product.serial"})
        ReadText(tree, path);
    ReadInt(tree, ".image.framegrab.ir.geom.width");
    ReadInt(tree, ".image.framegrab.ir.geom.height");
    for (const char* path : {".version.product.name", ".version.product.article", ".version.product.serial"})
        ReadText(tree, path);
    // The camera has no external lens: the lens node names the mounted lens.
    if (resVerify(tree, ".image.flow.lensExt.lensConnected") == reserrOk)
        throw std::runtime_error("the test camera has an external lens node");
    ReadText(tree, ".image.flow.lens.name");
    ReadCaseQuery(tree, 3);
    if (resVerify(tree, ".image.zoomOptical.type") != reserrOk)
        throw std::runtime_error("the lens type node is missing");
    ReadText(tree, ".image.zoomOptical.type");
    ReadText(tree, ".image.zoomOptical.dual.currentState");
    ReadText(tree, ".image.state.channel");
    ReadText(tree, ".image.fusion.alignMode");
}

void BM_SirrakConnect(benchmark::State& state) {
    if (!test::UseCorvathScenario(false)) {
        state.SkipWithError("the plug-in scenario could not be set up");
        return;
    }
    test::CCameraRig rig(test::ETransport::rtsp, test::CCameraTree::ForKind(test::ECameraKind::sirrak));
    tyx::TSharedPtr<IInterface> rtsp = interfaces()->getByName(test::kFakeRtsp);
    tyx::TSharedPtr<IDevice> device = rtsp ? rtsp->CreateDevice() : tyx::TSharedPtr<IDevice>();
    SCameraInfo info;
    info.identity = "bench";
    CSirrakController controller;
    if (!rig.valid() || !device || !device->Open(rig.dev, 1) || !controller.Connect(device, info) ||
        controller.getCases().size() != 2 || !controller.IsAlignedFusionModel()) {
        state.SkipWithError("the camera did not connect with its cases");
        return;
    }
    resSResTree* direct = device->GetResTree();
    auto connect = [&] {
        if (!controller.Connect(device, info))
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
    controller.Disconnect();
}

} // namespace

BENCHMARK(BM_SirrakConnect)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
