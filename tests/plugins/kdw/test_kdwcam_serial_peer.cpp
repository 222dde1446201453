// Kdw detection through the serial plug-in as the framework loads it (beside the Kdw plug-in, from
// a folder of the test's), over a socat pty pair: on the far end the GenCP device of the
// serial-port tests, offering 9600 baud only and describing a Kdw camera in constant features.
// A camera that does not answer the resource tree on the line is reopened over GenCP at 9600 baud
// and found; a line whose "Control" already is "Gen<i>cam" is not reopened, so it keeps its rate.
// Skipped without socat or the peer's Python modules.
#include "../gentl/common/LinePeers.h"
#include "PluginFolder.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace tyx::cam::test {
namespace {

// The line's settings as stty reports them, on one line.
std::string Stty(const std::string& path) {
    std::string command = "/bin/stty -F '";
    command += path;
    command += "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string text;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::string Text(const CParameters& params, const char* name) {
    return params.Exists(name) ? params[name].value().ToString().c_str() : "-";
}

bool LoadScenario() {
    static std::unique_ptr<CPluginFolder> folder;
    if (!folder) {
        folder = std::make_unique<CPluginFolder>();
        folder->Link(TYX_SERIAL_PLUGIN, "libtyxcamSerial.so");
        folder->Link(TYX_KDW_PLUGIN, "libtyxcamKDW.so");
        if (!priv::SetPluginDirectoryForTests(folder->path().c_str()))
            return false;
        priv::LoadDLLs(true);
    }
    return interfaces()->getByName("Serial") && cameras()->getByName("KDW-A");
}

class KdwSerialPeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadScenario());
        if (!m_pair.ready())
            TYX_SKIP_MISSING() << "socat is not available";
    }
    // The serial interface's default device on the near end of the pair, with that control.
    SDeviceInfo Device(const char* control) {
        SDeviceInfo dev = interfaces()->getByName("Serial")->defaultDevice;
        dev.deviceName = "line";
        dev.params["CommPort"].setValue(CVariant(m_pair.b().c_str()));
        dev.params["Control"].setValue(CVariant(control));
        return dev;
    }
    std::string CameraXml() {
        const std::string path = m_folder.file("camera.xml");
        std::ofstream(path)
            << "<?xml version=\"1.0\"?>\n"
               "<RegisterDescription ModelName=\"KdwGenCP\" VendorName=\"Tyx\">\n"
               "<Category Name=\"Root\"><pFeature>Ready</pFeature><pFeature>CameraModel</pFeature>"
               "<pFeature>CameraSerial</pFeature></Category>\n"
               "<Boolean Name=\"Ready\"><Value>1</Value></Boolean>\n"
               "<String Name=\"CameraModel\"><Value>QS5410</Value></String>\n"
               "<String Name=\"CameraSerial\"><Value>4242</Value></String>\n"
               "<Port Name=\"Device\"/>\n</RegisterDescription>\n";
        return path;
    }

    tyx::test::CTempDir m_folder{"kdw-serial-peer"};
    tyxtest::CSocatPair m_pair;
};

TEST_F(KdwSerialPeer, ReopensOverGenCPAt9600) {
    if (!gentltest::StartGenCPPeer(m_pair, {"--xml", CameraXml(), "--schema", "0x01010000", "--baud-mask",
                                            "0x1", "--response", "200"}))
        TYX_SKIP_MISSING() << "the GenCP device could not be started";
    SDeviceInfo dev = Device("Serial");
    ASSERT_EQ(Text(dev.params, "BaudRate"), "38400");
    SCameraInfo info;
    ASSERT_TRUE(cameras()->getByName("KDW-A")->Find(info, dev));
    EXPECT_EQ(info.name, "KDW-SC");
    EXPECT_EQ(info.identity, "QS5410 4242");
    for (const CParameters* list : {&dev.params, &info.comm.params, &info.video.params}) {
        EXPECT_EQ(Text(*list, "Control"), "Gen<i>cam");
        EXPECT_EQ(Text(*list, "BaudRate"), "9600");
    }
    const std::string line = Stty(m_pair.b());
    EXPECT_NE(line.find("speed 9600 baud"), std::string::npos) << line;
}

TEST_F(KdwSerialPeer, NoSecondOpenWhenAlreadyOnGenICam) {
    // Nobody answers on the far end: the one GenCP open fails at the line's own rate.
    SDeviceInfo dev = Device("Gen<i>cam");
    SCameraInfo info;
    EXPECT_FALSE(cameras()->getByName("KDW-A")->Find(info, dev));
    EXPECT_EQ(Text(dev.params, "Control"), "Gen<i>cam");
    EXPECT_EQ(Text(dev.params, "BaudRate"), "38400");
    const std::string line = Stty(m_pair.b());
    EXPECT_NE(line.find("speed 38400 baud"), std::string::npos) << line;
}

} // namespace
} // namespace tyx::cam::test
