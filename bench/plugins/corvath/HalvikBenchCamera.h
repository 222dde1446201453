#pragma once
// The handheld test camera for the HalvikSeries benchmarks: its tree served over loopback TCP, a
// fake RTSP device opened for control, and a controller connected to it as the framework does.
#include "CorvathBenchCamera.h"
#include "HalvikSeriesController.h"

namespace tyx::cam::bench {

struct SHalvikBenchCamera : TBenchCamera<CHalvikSeriesController> {
    SHalvikBenchCamera() : TBenchCamera(test::ECameraKind::halvik) {}
};

} // namespace tyx::cam::bench
