/*
 * Puts the GenTL test producer in the grabber's place and builds what the tests feed it: a
 * connector description, a camera XML of chosen length and the producer's set-up text. The
 * producer variable is set after the base fixture's SetUp and dropped before its TearDown, so it
 * lives strictly inside the base environment.
 */
#include "CoaxFixture.h"

#include "EuresysGenTLInterface.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace coaxtest {

namespace {

constexpr const char* kPlainCameraXml = R"(<?xml version="1.0"?>
<RegisterDescription ModelName="CoaxCamera">
  <Category Name="Root"><pFeature>Width</pFeature><pFeature>Height</pFeature></Category>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="WidthReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Integer Name="Height"><pValue>HeightReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="HeightReg"><Address>0x14</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
</RegisterDescription>
)";

} // namespace

void CCoaxBench::SetUp() {
    CGenTLPluginFixture::SetUp();
    m_producer = std::make_unique<gentltest::CEnvVar>("EURESYS_COAXLINK_GENTL64_CTI", TYX_GENTL_PRODUCER);
}

void CCoaxBench::TearDown() {
    m_producer.reset();
    CGenTLPluginFixture::TearDown();
}

tyx::cam::SDeviceInfo CCoaxBench::Connector(const char* interfaceID, const char* deviceID) {
    tyx::cam::SDeviceInfo info = tyx::cam::CEuresysGenTLInterface().defaultDevice;
    info.params["InterfaceID"].setValue(tyx::CVariant(interfaceID));
    info.params["DeviceID"].setValue(tyx::CVariant(deviceID));
    return info;
}

std::string CCoaxBench::WritePaddedXml(const std::string& name, std::size_t length) {
    std::string text = kPlainCameraXml;
    // The resize below also cuts, so a shorter length would give broken XML; blanks after the
    // closing tag do no harm.
    EXPECT_LE(text.size(), length);
    text.resize(length, ' ');
    const std::string path = m_dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void CCoaxBench::ConfigurePlainCamera(std::size_t length, const std::string& more) {
    // The length is part of the name, so cameras of different lengths never share a cache file.
    const std::string name = "plain" + std::to_string(length) + ".xml";
    Configure("tltype CXP\nxmlpad\nxml " + WritePaddedXml(name, length) + "\nxmlname " + name + "\n" + more);
}

bool WaitFor(const std::function<bool()>& done) {
    // At most 500 sleeps of 10 ms, about 5 s. done is asked once more afterwards, so it must bear
    // repeated calls.
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

} // namespace coaxtest
