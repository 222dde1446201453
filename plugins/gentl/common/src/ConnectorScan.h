#pragma once
// The search of the frame-grabber interfaces: every device of every interface of the grabber's
// producer, reported as a copy of the interface's default device named "<interface ID> <device
// ID>" with its connector parameters (kConnectorRows of DeviceParameters.h) set.
#include "tyx/Delegate.h"
#include "tyx/cam/DeviceInfo.h"

#include <string>

namespace tyx::cam {

struct SConnectorScan {
    // The producer file, held loaded for the scan.
    std::string producer;
    const SDeviceInfo* prototype = nullptr;
    // Log formats (one "%s", the exception's text), or null for a scan that reports nothing:
    // an interface whose devices cannot be listed (the scan goes on with the next one), and the
    // producer or the interface list failing (the scan ends).
    const char* interfaceFailed = nullptr;
    const char* scanFailed = nullptr;
};

// Never raises.
void ScanConnectors(const SConnectorScan& scan, tyx::delegate<void(SDeviceInfo)> found);

} // namespace tyx::cam
