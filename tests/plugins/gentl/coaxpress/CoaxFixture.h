#pragma once
// The CoaXPress grabber tests' bench: the GenTL test producer as the grabber's producer (named in
// EURESYS_COAXLINK_GENTL64_CTI), HOME and the camera XML of the GenTL plug-in fixture, and the
// description of one connector.
#include "../common/TestEnv.h"
#include "../gentl/GenTLPluginFixture.h"

#include "tyx/cam/DeviceInfo.h"

#include <functional>
#include <memory>
#include <string>

namespace coaxtest {

class CCoaxBench : public tyx::test::CGenTLPluginFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The interface's default device on that connector.
    static tyx::cam::SDeviceInfo Connector(const char* interfaceID = "IF0",
                                           const char* deviceID = "IF0.DEV0");
    // A plain-text camera XML of exactly length bytes: a camera with frame size alone (no
    // "TLParamsLocked", no acquisition commands), padded with blanks.
    std::string WritePaddedXml(const std::string& name, std::size_t length);
    // The producer set-up for the camera of WritePaddedXml, announced with that length.
    void ConfigurePlainCamera(std::size_t length, const std::string& more = "");

    std::unique_ptr<gentltest::CEnvVar> m_producer;
};

// Waits, bounded, until done answers true; answers its last answer.
bool WaitFor(const std::function<bool()>& done);

} // namespace coaxtest
