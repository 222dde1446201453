#pragma once
// tyx::cam::CVexlCamera, the camera type "Vexl": recognises a Korrin camera among the devices of
// the "QvdGenTL" transport by the vendor and model the transport reports, opens the device's
// control side once to read the camera's own serial number, and describes the camera for the
// controller "Vexl".
#include "tyx/String.h"
#include "tyx/cam/Camera.h"

namespace tyx::cam {

class CVexlCamera : public ICamera {
public:
    CVexlCamera();

    // Claims only "QvdGenTL" devices whose "Vender" is vendorText and whose "Model" is
    // kKorrinModel. Sets the device's "Control" to GenICam (2). A device that does not open is not
    // claimed (info keeps what was written before the open).
    bool Find(SCameraInfo& info, SDeviceInfo& device) override;
    using ICamera::Find;

    // The model text of the transport's device description.
    static constexpr const char* kKorrinModel = "VURK Korrin";
    // The vendor text the transport reports for the family's cameras: a setting of the type, with
    // kDefaultVendor until changed (set before discovery starts: Find reads it without a lock).
    static constexpr const char* kDefaultVendor = "Vexl";
    tyx::CString vendorText = kDefaultVendor;

    // The open flags of the look-up at detection: the control channel alone, plus the transport's
    // own bits 16 and 32.
    static constexpr std::uint32_t kDetectionOpenFlags = 49;
};

} // namespace tyx::cam
