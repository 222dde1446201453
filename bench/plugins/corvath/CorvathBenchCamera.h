#pragma once
// A Corvath test camera for the controllers' benchmarks: the tree of its kind served over loopback
// TCP, a fake RTSP device opened for control, and a controller connected to it as the framework
// does; and the benchmark of a controller's reduce objects beside the camera reads they need.
#include "BareTreeReads.h"
#include "CorvathScenario.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace tyx::cam::bench {

template <class Controller> struct TBenchCamera {
    explicit TBenchCamera(test::ECameraKind kind)
        : rig(test::ETransport::rtsp, test::CCameraTree::ForKind(kind)) {
        info.identity = "bench";
    }
    // Loads the plug-in scenario and connects; false, with the benchmark skipped, when anything
    // fails.
    bool Connect(benchmark::State& state) {
        if (!test::UseCorvathScenario(false)) {
            state.SkipWithError("the plug-in scenario could not be set up");
            return false;
        }
        cameras()->setEnableAutomationCameras(false);
        tyx::TSharedPtr<IInterface> rtsp = interfaces()->getByName(test::kFakeRtsp);
        device = rtsp ? rtsp->CreateDevice() : tyx::TSharedPtr<IDevice>();
        if (!rig.valid() || !device || !device->Open(rig.dev, 1) || !controller.Connect(device, info)) {
            state.SkipWithError("the camera did not connect");
            return false;
        }
        return true;
    }
    // The device's own handle, for bare requests on the controller's connection.
    resSResTree* direct() const { return device->GetResTree(); }

    test::CCameraRig rig;
    tyx::TSharedPtr<IDevice> device;
    SCameraInfo info;
    Controller controller; // last: disconnects before the device goes
};

// The camera's controller filling its reduce objects, beside the six field-of-view reads it makes
// of the camera made alone with bare calls on the same connection (everything else it fills comes
// from the controller), as a ratio (vs_ifov_reads: the reads' time over GetReduceObjects').
template <class Camera> void ReduceObjectsBesideFieldOfViewReads(benchmark::State& state) {
    Camera camera;
    if (!camera.Connect(state))
        return;
    tyx::reduce::CReduceObjectArray objects;
    auto fov =
        objects.GetObjectByType<tyx::reduce::CFOVReduceObject>(tyx::reduce::IReduceObject::kNoPreset, true);
    resSResTree* direct = camera.direct();
    auto reduce = [&] {
        if (!camera.controller.GetReduceObjects(objects) || !fov->autoFovValid)
            throw std::runtime_error("the reduce objects carry no field of view");
    };
    auto reads = [&] { ReadFieldOfView(direct); };
    double reduceSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        const auto [r, d] = tyx::test::LeastSecondsPerCall(reduce, reads);
        reduceSeconds = r;
        readSeconds = d;
    }
    state.counters["reduce_per_s"] = 1.0 / reduceSeconds;
    state.counters["ifov_reads_per_s"] = 1.0 / readSeconds;
    state.counters["vs_ifov_reads"] = readSeconds / reduceSeconds;
}

} // namespace tyx::cam::bench
