#pragma once
// The test producer behind the plug-in's classes: HOME in the scratch folder (the XML cache lies
// below it), a zipped camera XML, the device description the discovery would report, and the
// lines of the process log.
#include "../layer/ProducerFixture.h"

#include "tyx/cam/DeviceInfo.h"

#include <mutex>
#include <string>
#include <vector>

namespace tyx::test {

class CGenTLPluginFixture : public CProducerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's camera XML text.
    static const char* CameraXmlText();
    // A zip archive holding the camera XML (the fixture's own camera unless xml is given).
    std::string WriteCameraXml(const std::string& name = "camera.zip", const char* xml = nullptr);
    // The default producer set-up with the camera XML and the given further lines.
    void ConfigureCamera(const std::string& more = "");
    // The description of device deviceID on interface interfaceID.
    static tyx::cam::SDeviceInfo Info(const char* interfaceID = "IF0", const char* deviceID = "IF0.DEV0",
                                      const char* tlType = "GEV", int control = 2);
    std::string CacheDir() const { return m_dir.path() + "/.cache/genicam/cameras"; }
    int LogCount(const std::string& text);

    std::string m_oldHome;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    int m_listener = -1;
};

} // namespace tyx::test
