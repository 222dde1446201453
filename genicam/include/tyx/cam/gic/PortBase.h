#pragma once
// The feature map and the register-port interface that the register ports of this library
// (CoaXPress, GenCP) derive from: each port is its device's node map and connects the map to
// itself. These two names are the one place that binds the ports to the adapter.
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/GenICamAdapter.h"

namespace tyx::cam::gic {

using CPortFeatureMap = CGenICamAdapter;
using IPortRegisters = IPort;

} // namespace tyx::cam::gic
