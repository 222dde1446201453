// The grabber device: the comm side over the stand-in serial library and pty lines with scripted
// peers behind them, the control channel, GenCP rate selection, the resource tree over the line,
// and the video side against the GenTL test producer.
#include "../../../genicam/ports/PortTestSupport.h"
#include "../common/LinePeers.h"
#include "EuresysGrablinkDevice.h"
#include "GrablinkFixture.h"

#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"
#include "tyx/Pixel.h"
#include "tyx/test/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

using namespace tyx::cam;
using grablinktest::CEnvVar;
using grablinktest::CLog;

namespace {

constexpr std::uint32_t kSerial = 1, kResTree = 0, kGenICam = 2;

class GrablinkComm : public grablinktest::CGrablinkBench {
protected:
    bool Has(const std::string& call) {
        const std::vector<std::string> calls = LibraryCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    bool AnyStartingWith(const std::string& prefix) {
        for (const std::string& call : LibraryCalls())
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

struct SPortCase {
    const char* name;
    const char* variant;
    // Port lines; "{tty}" becomes the first pty line's library side.
    const char* config;
    bool opens;
    const char* logged;
    const char* opened; // the library call that shows which port was opened
};

class GrablinkPortSelection : public GrablinkComm, public ::testing::WithParamInterface<SPortCase> {};

TEST_P(GrablinkPortSelection, OpensTheMatchingPortOrLogs) {
    const SPortCase& c = GetParam();
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[line]->ready());
    UseLibrary(c.variant);
    std::string config = c.config;
    for (std::size_t at; (at = config.find("{tty}")) != std::string::npos;)
        config.replace(at, 5, LibrarySide(line));
    ConfigureLibrary(config);
    CLog log;
    CEuresysGrablinkDevice device;
    EXPECT_EQ(device.Open(Info("IF0", "IF0.DEV0", 38400, kSerial), 1), c.opens);
    EXPECT_EQ(device.commOpen(), c.opens);
    if (*c.logged) {
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
    if (*c.opened) {
        EXPECT_TRUE(Has(c.opened)) << c.opened;
    }
}

const SPortCase kPortCases[] = {
    {"LastOfTwoMatchesWins", "full", "port - IF0 - IF0.DEV0\nport {tty} IF0 - IF0.DEV0\n", true, "",
     "init 1"},
    {"OtherPortsAreSkipped", "full",
     "port - IF1 - IF1.DEV0\nport {tty} IF0 - IF0.DEV0\nport - IF0 - IF0.DEV1\n", true, "", "init 1"},
    {"NoMatchListsEveryIdentifier", "full", "port - IF1 - IF1.DEV0\nport - X\nlateid 1\n", false,
     "Expected port id is: IF0 - IF0.DEV0. Detected port id(s) are: IF1 - IF1.DEV0, read failed at index 1.",
     ""},
    {"NoPorts", "full", "", false, "Detected port id(s) are: .", ""},
    {"UnreadableIdentifierFails", "full", "port {tty} IF0 - IF0.DEV0\nbadid 0\n", false,
     "CEuresysGrablinkDevice::Open: Failed to get serial port id.", ""},
    {"NoPortCount", "partial", "port {tty} IF0 - IF0.DEV0\n", false,
     "CEuresysGrablinkDevice::Open: Failed to enumerate serial ports.", ""},
    {"PortThatCannotOpen", "full", "port - IF0 - IF0.DEV0\n", false,
     "CEuresysGrablinkDevice::Open: Failed to open serial port.", "init 0"},
};
INSTANTIATE_TEST_SUITE_P(Ports, GrablinkPortSelection, ::testing::ValuesIn(kPortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrablinkComm, InitialRateOutsideTheTableSendsCodeZeroAndFails) {
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[line]->ready());
    ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\nrefuse 0\n");
    CLog log;
    CEuresysGrablinkDevice device;
    EXPECT_FALSE(device.Open(Info("IF0", "IF0.DEV0", 14400, kSerial), 1));
    EXPECT_TRUE(Has("baud 0"));
    EXPECT_TRUE(Has("close"));
    EXPECT_TRUE(log.Contains("CEuresysGrablinkDevice::Open: Failed to set initial baud rate."));
}

TEST_F(GrablinkComm, SerialAndResTreeOpenWithoutTraffic) {
    for (std::uint32_t control : {kSerial, kResTree}) {
        const int line = AddLine();
        TYX_GRABLINK_SKIP_WITHOUT(StartPeer(line, {"silence"}));
        ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\n");
        CEuresysGrablinkDevice device;
        ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, control), 1)) << control;
        EXPECT_TRUE(Has("baud 4"));
        EXPECT_FALSE(AnyStartingWith("write")) << control;
        EXPECT_FALSE(device.GetGenICam(false));
        EXPECT_EQ(device.baudRate(), 38400u);
        tyx::CVariant rate;
        EXPECT_TRUE(device.properties.get("/BaudRate", rate));
        EXPECT_EQ(rate.ToUInt32(), 38400u);
        std::remove(m_libLog.c_str());
    }
}

TEST_F(GrablinkComm, ControlChannelResults) {
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(StartPeer(line, {"echo"}));
    const std::string port = "port " + LibrarySide(line) + " IF0 - IF0.DEV0\n";
    ConfigureLibrary(port);
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, kSerial), 1));
    const int id = device.GetCommID();
    ASSERT_GE(id, 0);
    EXPECT_EQ(device.GetCommID(), id);

    char ping[] = "ping";
    int size = 4;
    EXPECT_EQ(commWriteControl(id, ping, &size), 0);
    EXPECT_EQ(size, 4);
    std::string echoed;
    for (int i = 0; i < 100 && echoed.size() < 4; ++i) {
        char in[16] = {};
        int got = sizeof in;
        ASSERT_EQ(commReadControl(id, in, &got), 0);
        echoed.append(in, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(echoed, "ping");
    EXPECT_EQ(commFlushControl(id), 0);
    EXPECT_TRUE(Has("flush"));

    const struct {
        const char* config;
        int write, read;
    } failures[] = {{"writeerror -10004\nreaderror -10004\n", 4, 4},
                    {"writeerror -10006\nreaderror -10003\n", 6, 7}};
    for (const auto& row : failures) {
        ConfigureLibrary(port + row.config);
        char buffer[4] = {'a', 'b', 'c', 'd'};
        int n = 4;
        EXPECT_EQ(CEuresysGrablinkDevice::WriteControl(id, buffer, &n), row.write) << row.config;
        EXPECT_EQ(n, 0);
        n = 4;
        EXPECT_EQ(CEuresysGrablinkDevice::ReadControl(id, buffer, &n), row.read) << row.config;
        EXPECT_EQ(n, 0);
    }
    // A channel without a device behind it.
    int other = -1;
    ASSERT_EQ(commCreateControl(0, &other), 0);
    int n = 1;
    EXPECT_EQ(CEuresysGrablinkDevice::WriteControl(other, ping, &n), -1);
    EXPECT_EQ(CEuresysGrablinkDevice::ReadControl(other, ping, &n), -1);
    EXPECT_EQ(CEuresysGrablinkDevice::FlushControl(other), -1);
    commCloseControl(other);
    device.Close();
    EXPECT_NE(commValidControl(id), 0);
}

std::string WriteXml(const std::string& folder) {
    const std::string path = folder + "/camera.zip";
    const std::vector<std::uint8_t> zip = porttest::MakeStoredZip(
        "camera.xml",
        std::string(
            "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"Test\" VendorName=\"Tyx\">\n"
            "<Category Name=\"Root\"><pFeature>Gain</pFeature></Category>\n"
            "<IntReg Name=\"Gain\"><Address>0x8000</Address><Length>4</Length><AccessMode>RW</AccessMode>"
            "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n"
            "<Port Name=\"Device\"/>\n</RegisterDescription>\n"));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    return path;
}

struct SRateCase {
    const char* name;
    const char* maxRate; // null: unset
    std::uint32_t expected;
};

class GrablinkGenCP : public GrablinkComm, public ::testing::WithParamInterface<SRateCase> {};

TEST_P(GrablinkGenCP, ChoosesTheHighestCommonRate) {
    const SRateCase& c = GetParam();
    tyx::test::CTempDir home("grablink-home");
    CEnvVar homeVar("HOME", home.path().c_str());
    CEnvVar maxVar("TYXCAM_MAX_BAUD_RATE", c.maxRate);
    const int line = AddLine();
    // The camera offers 115200 and 921600; the grabber goes up to 230400.
    TYX_GRABLINK_SKIP_WITHOUT(
        StartGenCP(line, {"--xml", WriteXml(home.path()), "--baud-mask", "0x90", "--response", "200"}));
    ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\nmask 3f\n");
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, kGenICam), 1));
    EXPECT_TRUE(device.GetGenICam(false));
    EXPECT_FALSE(device.GetResTree());
    EXPECT_EQ(device.baudRate(), c.expected);
    EXPECT_EQ(Has("baud 16"), c.expected == 115200);
    device.Close();
    EXPECT_FALSE(device.commOpen());
}

const SRateCase kRateCases[] = {
    {"NoLimit", nullptr, 115200}, {"LimitDecimal", "57600", 38400}, {"LimitHexadecimal", "0xE100", 38400}};
INSTANTIATE_TEST_SUITE_P(Rates, GrablinkGenCP, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrablinkComm, GenCPDeviceThatDoesNotAnswerFailsTheOpen) {
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(StartPeer(line, {"silence"}));
    ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\n");
    CLog log;
    CEuresysGrablinkDevice device;
    EXPECT_FALSE(device.Open(Info("IF0", "IF0.DEV0", 38400, kGenICam), 1));
    EXPECT_FALSE(device.commOpen());
    EXPECT_TRUE(log.Contains("CEuresysGrablinkDevice::Open: Caught exception while connecting GenCP: "));
}

TEST_F(GrablinkComm, ResourceTreeOverTheLine) {
    const std::string db = gentltest::WriteCountTree(m_dir.file("tree.resdb"));
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(
        StartPeer(line, {"restree", tyx::test::BuildDir() + "/bin/restree-testserver", db}));
    ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\n");
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 115200, kResTree), 1));
    resSResTree* tree = device.GetResTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(device.GetResTree(), tree);
    std::int32_t count = 0;
    EXPECT_EQ(resGetInt32(tree, ".system.count", &count), reserrOk);
    EXPECT_EQ(count, 300);
    device.Close();
}

class GrablinkVideo : public GrablinkComm {
protected:
    void SetUp() override {
        GrablinkComm::SetUp();
        const std::string xml = m_dir.file("grabber.xml");
        std::ofstream(xml) << grablinktest::kGrabberXml;
        Configure("tltype CL\ninterfaces 1\ndevices 1\nxml " + xml +
                  "\nselfclear 10\npayload 4096\nfilled 1000\ninterval 500\n");
        m_line = AddLine();
        if (m_lines[m_line]->ready())
            ConfigureLibrary("port " + LibrarySide(m_line) + " IF0 - IF0.DEV0\n");
    }
    int m_line = -1;
};

TEST_F(GrablinkVideo, CommFirstThenVideo) {
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[m_line]->ready());
    CEuresysGrablinkDevice device;
    const SDeviceInfo info = Info("IF0", "IF0.DEV0", 38400, kSerial);
    ASSERT_TRUE(device.Open(info, 1));
    EXPECT_TRUE(device.commOpen());
    EXPECT_FALSE(device.videoOpen());
    EXPECT_FALSE(device.grabberGenICam());
    ASSERT_TRUE(device.Open(info, 2));
    EXPECT_TRUE(device.videoOpen());
    EXPECT_TRUE(device.grabberGenICam());
    const std::vector<std::string> calls = LibraryCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "init 0"), 1);
    EXPECT_EQ(Calls("DevOpenDataStream"), 1);
}

TEST_F(GrablinkVideo, SetFrameSizeWritesTheGrabberFeatures) {
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[m_line]->ready());
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, kSerial), 3));
    const struct {
        ETapGeometry tap;
        const char* name;
    } rows[] = {{tap1X4_1Y, "Geometry_1X4_1Y"},
                {tap1X2_1Y, "Geometry_1X2_1Y"},
                {tap1X_1Y, "Geometry_1X_1Y"},
                {tap2X_1Y, "Geometry_1X_1Y"},
                {tap1X10, "Geometry_1X_1Y"}};
    auto map = device.grabberGenICam();
    ASSERT_TRUE(map);
    for (const auto& row : rows) {
        map->SetEnumValueString("DeviceTapGeometry", row.name == std::string("Geometry_1X4_1Y")
                                                         ? "Geometry_1X2_1Y"
                                                         : "Geometry_1X4_1Y");
        map->SetEnumValueString("PixelFormat", "Mono8");
        ASSERT_TRUE(device.SetFrameSize(640, 480, tyx::pixelUInt16, row.tap));
        EXPECT_EQ(map->GetEnumValueString("DeviceTapGeometry"), row.name) << row.tap;
        EXPECT_EQ(map->GetEnumValueString("PixelFormat"), "Mono16");
        EXPECT_EQ(map->GetIntegerValue("Width"), 640);
        EXPECT_EQ(map->GetIntegerValue("Height"), 480);
        std::uint16_t w = 0, h = 0;
        tyx::SGuid type;
        ETapGeometry tap = tapGeometryCount;
        EXPECT_TRUE(device.GetFrameSize(w, h, type, tap));
        EXPECT_EQ(tap, row.tap);
    }
    // A colour type is refused and changes nothing.
    EXPECT_FALSE(device.SetFrameSize(320, 240, tyx::pixelRGB24, tap1X_1Y));
    std::uint16_t w = 0, h = 0;
    tyx::SGuid type;
    ETapGeometry tap = tap1X_1Y;
    device.GetFrameSize(w, h, type, tap);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(type, tyx::pixelUInt16);
    EXPECT_EQ(map->GetIntegerValue("Width"), 640);
}

struct SFrames {
    std::atomic<int> count{0};
    std::atomic<std::uint32_t> bytes{0};
};

void Count(void* context, void*, std::uint32_t bytes) {
    auto* frames = static_cast<SFrames*>(context);
    frames->bytes.store(bytes);
    frames->count.fetch_add(1);
}

TEST_F(GrablinkVideo, StreamsIntoFourBuffersAndStops) {
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[m_line]->ready());
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, kSerial), 3));
    ASSERT_TRUE(device.SetFrameSize(16, 8, tyx::pixelUInt16, tap1X_1Y));
    ResetCalls();
    SFrames frames;
    ASSERT_TRUE(device.StartContinuous(&Count, &frames));
    EXPECT_FALSE(device.StartContinuous(&Count, &frames));
    for (int i = 0; i < 500 && frames.count.load() < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(frames.count.load(), 8);
    // The filled bytes, not the announced buffer.
    EXPECT_EQ(frames.bytes.load(), 1000u);
    EXPECT_EQ(Calls("DSAllocAndAnnounceBuffer"), 4);
    EXPECT_TRUE(device.StopContinuous());
    EXPECT_EQ(Calls("DSRevokeBuffer"), 4);
    EXPECT_TRUE(device.continuousRunning());
    EXPECT_FALSE(device.StopContinuous());
}

TEST_F(GrablinkVideo, StopWithoutThreadMakesNoProducerCall) {
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[m_line]->ready());
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, kSerial), 3));
    ResetCalls();
    EXPECT_FALSE(device.StopContinuous());
    for (const char* function :
         {"DSStopAcquisition", "DSFlushQueue", "GCUnregisterEvent", "DSRevokeBuffer", "EventFlush"})
        EXPECT_EQ(Calls(function), 0) << function;
}

TEST_F(GrablinkVideo, FailedStartIsCaughtAndLeavesNothingRunning) {
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[m_line]->ready());
    const std::string xml = m_dir.file("grabber.xml");
    Configure("tltype CL\ninterfaces 1\ndevices 1\nxml " + xml +
              "\nselfclear 10\nfail DSStartAcquisition -1001\n");
    CLog log;
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, kSerial), 3));
    SFrames frames;
    EXPECT_FALSE(device.StartContinuous(&Count, &frames));
    EXPECT_FALSE(device.continuousRunning());
    EXPECT_TRUE(log.Contains("CEuresysGrablinkDevice::StartContinuous: Caught exception: "));
    EXPECT_EQ(Calls("DSRevokeBuffer"), 4);
    EXPECT_FALSE(device.StopContinuous());
}

} // namespace
