#include "GenTLPluginFixture.h"

#include "tyx/Log.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tyx::test {

namespace {

// A camera: frame geometry, the acquisition commands (self-clearing at 0x40 and 0x44) and the
// transport-layer lock.
constexpr const char* kCameraXml = R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="GenTLCamera">
  <Category Name="Root"><pFeature>Width</pFeature><pFeature>Height</pFeature></Category>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="WidthReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Integer Name="Height"><pValue>HeightReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="HeightReg"><Address>0x14</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Enumeration Name="PixelFormat"><EnumEntry Name="Mono8"><Value>1</Value></EnumEntry><EnumEntry Name="Mono16"><Value>2</Value></EnumEntry><pValue>FormatReg</pValue></Enumeration>
  <IntReg Name="FormatReg"><Address>0x18</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Integer Name="TLParamsLocked"><pValue>LockReg</pValue><Min>0</Min><Max>1</Max></Integer>
  <IntReg Name="LockReg"><Address>0x1c</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Command Name="AcquisitionStart"><pValue>StartReg</pValue><CommandValue>1</CommandValue></Command>
  <IntReg Name="StartReg"><Address>0x40</Address><Length>4</Length><Cachable>NoCache</Cachable><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Command Name="AcquisitionStop"><pValue>StopReg</pValue><CommandValue>1</CommandValue></Command>
  <IntReg Name="StopReg"><Address>0x44</Address><Length>4</Length><Cachable>NoCache</Cachable><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
</RegisterDescription>
)";

} // namespace

void CGenTLPluginFixture::SetUp() {
    CProducerFixture::SetUp();
    if (const char* home = std::getenv("HOME"))
        m_oldHome = home;
    setenv("HOME", m_dir.path().c_str(), 1);
    // The GenICam cache root exists on a prepared machine; its "cameras" folder is the device's.
    std::filesystem::create_directories(m_dir.path() + "/.cache/genicam");
    m_listener = tyx::logger().AddListener([this](const tyx::CString& line) {
        std::lock_guard lock(m_logLock);
        m_log.emplace_back(line.c_str());
    });
}

void CGenTLPluginFixture::TearDown() {
    tyx::logger().RemoveListener(m_listener);
    setenv("HOME", m_oldHome.c_str(), 1);
    CProducerFixture::TearDown();
}

const char* CGenTLPluginFixture::CameraXmlText() {
    return kCameraXml;
}

std::string CGenTLPluginFixture::WriteCameraXml(const std::string& name, const char* xml) {
    const char* text = xml ? xml : kCameraXml;
    const std::string path = m_dir.file(name);
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip(zip, "camera.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, text, static_cast<unsigned>(std::strlen(text))), ZIP_OK);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    return path;
}

void CGenTLPluginFixture::ConfigureCamera(const std::string& more) {
    Configure("xml " + WriteCameraXml() + "\nxmlname camera.zip\nxmlpad\nselfclear 40\n" + more);
}

tyx::cam::SDeviceInfo CGenTLPluginFixture::Info(const char* interfaceID, const char* deviceID,
                                                const char* tlType, int control) {
    tyx::cam::SDeviceInfo info;
    info.interfaceName = "GenTL";
    const std::pair<const char*, const char*> texts[] = {{"TLPath", TYX_GENTL_PRODUCER},
                                                         {"InterfaceID", interfaceID},
                                                         {"DeviceID", deviceID},
                                                         {"TLType", tlType}};
    for (const auto& [name, value] : texts)
        info.params.Add(tyx::cam::CParameters::CEntry(name, name, "", tyx::cam::CParameters::Never,
                                                      tyx::CVariant(value)));
    info.params.Add(tyx::cam::CParameters::CEntry("Control", "Control", "", tyx::cam::CParameters::Custom,
                                                  tyx::CVariant(control)));
    return info;
}

int CGenTLPluginFixture::LogCount(const std::string& text) {
    std::lock_guard lock(m_logLock);
    int count = 0;
    for (const std::string& line : m_log)
        count += line.find(text) != std::string::npos;
    return count;
}

} // namespace tyx::test
