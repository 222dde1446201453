#pragma once
// The handheld test camera for the HalvikSeries benchmarks: its tree served over loopback TCP, a
// fake RTSP device opened for control, and a controller connected to it as the framework does.
#include "CorvathScenario.h"
#include "HalvikSeriesController.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <benchmark/benchmark.h>

namespace tyx::cam::bench {

struct SHalvikBenchCamera {
    SHalvikBenchCamera()
        : rig(test::ETransport::rtsp, test::CCameraTree::ForKind(test::ECameraKind::halvik)) {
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
    CHalvikSeriesController controller; // last: disconnects before the device goes
};

} // namespace tyx::cam::bench
