#pragma once
// The plug-in's fixed producer (the test producer at lib/vurk-gentl) behind the Qvd GenTL classes:
// a GigE Vision camera XML with the current-address register and the stream packet size, and the
// descriptions that the plug-in's discovery would report.
#include "../gentl/GenTLPluginFixture.h"

#include <string>

namespace tyx::test {

class CQvdFixture : public CGenTLPluginFixture {
protected:
    // The camera XML with "GevCurrentIPAddress" at the given register (none when empty).
    static std::string CameraXml(const char* currentAddressRegister = "0x20");
    // The producer set-up: the camera XML, its address register and the given further lines.
    void ConfigureQvd(const std::string& more = "", const char* currentAddressRegister = "0x20");
    // A GigE Vision camera by its MAC text, or another camera by its IDs.
    static tyx::cam::SDeviceInfo GevInfo(const char* mac, int control = 2);
    static tyx::cam::SDeviceInfo IdInfo(const char* interfaceID, const char* deviceID, const char* tlType);
};

} // namespace tyx::test
