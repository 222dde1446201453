// Osmira detection through the serial plug-in as the framework loads it (beside the Osmira
// plug-in, from a folder of the test's), over a socat pty pair: on the far end restree-testserver
// serves the camera's database on the line. The line's description, offered at 38400 baud with
// control "ResTree", is probed at 115200 baud with control "Serial", and the camera found keeps
// those values. Skipped without socat.
#include "OsmiraFixture.h"
#include "PluginFolder.h"
#include "TestTransports.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tyx::cam::test {
namespace {

std::string Text(const CParameters& params, const char* name) {
    return params.Exists(name) ? params[name].value().ToString().c_str() : "-";
}

bool LoadScenario() {
    return LoadPluginFolderOnce({TYX_SERIAL_PLUGIN, TYX_OSMIRA_PLUGIN}) &&
           interfaces()->getByName("Serial") && cameras()->getByName("Osmira");
}

// Waits until done() holds or ten seconds pass.
template <class F> bool WaitFor(F&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class OsmiraSerialPeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadScenario());
        if (!std::filesystem::exists("/usr/bin/socat"))
            TYX_SKIP_MISSING() << "socat is not available";
        m_file = PrepareCamera(m_dir);
        ASSERT_FALSE(m_file.empty());
        m_a = m_dir.file("ptyA");
        m_b = m_dir.file("ptyB");
        ASSERT_TRUE(m_socat.Start(
            {"/usr/bin/socat", "pty,raw,echo=0,link=" + m_a, "pty,raw,echo=0,link=" + m_b}, false));
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(m_a) && std::filesystem::exists(m_b); }));
    }
    void TearDown() override {
        m_server.Stop();
        m_socat.Stop();
        cameras()->setEnableCooledCameras(true);
    }
    // Serves the database on the far end of the pair.
    bool Serve() {
        return m_server.Start(
                   {tyx::test::BuildDir() + "/bin/restree-testserver", "--db", m_file, "--serial", m_a},
                   true) &&
               m_server.ReadLine(10000) == "ready";
    }
    // The serial interface's default device on the near end of the pair.
    SDeviceInfo Device() {
        SDeviceInfo dev = interfaces()->getByName("Serial")->defaultDevice;
        dev.deviceName = "line";
        dev.params["CommPort"].setValue(CVariant(m_b.c_str()));
        dev.params["BaudRate"].setValue(CVariant(38400));
        dev.params["Control"].setValue(CVariant("ResTree"));
        return dev;
    }

    tyx::test::CTempDir m_dir{"osmira-serial-peer"};
    std::string m_file, m_a, m_b;
    tyx::res::test::CChild m_socat;
    tyx::res::test::CChild m_server;
};

TEST_F(OsmiraSerialPeer, FindsTheCameraOnTheLine) {
    ASSERT_TRUE(Serve());
    SDeviceInfo dev = Device();
    SCameraInfo info;
    ASSERT_TRUE(cameras()->getByName("Osmira")->Find(info, dev));
    EXPECT_EQ(info.identity, "OSM-640 SLS 20241107");
    EXPECT_EQ(info.controller, "Osmira");
    for (const CParameters* list : {&info.comm.params, &info.video.params}) {
        EXPECT_EQ(Text(*list, "BaudRate"), "115200");
        EXPECT_EQ(Text(*list, "Control"), "Serial");
        EXPECT_EQ(Text(*list, "CommPort"), m_b);
    }
}

TEST_F(OsmiraSerialPeer, SilentLineIsNoCamera) {
    // Nobody answers on the far end: the reads time out and the line is no Osmira camera.
    SDeviceInfo dev = Device();
    SCameraInfo info;
    EXPECT_FALSE(cameras()->getByName("Osmira")->Find(info, dev));
}

TEST_F(OsmiraSerialPeer, CooledCamerasOffLeaveTheLineAlone) {
    ASSERT_TRUE(Serve());
    cameras()->setEnableCooledCameras(false);
    SDeviceInfo dev = Device();
    SCameraInfo info;
    EXPECT_FALSE(cameras()->getByName("Osmira")->Find(info, dev));
}

} // namespace
} // namespace tyx::cam::test
