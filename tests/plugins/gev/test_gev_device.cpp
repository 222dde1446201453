// The GigE Vision device against a scripted GVCP device on a loopback address of its own per case
// (127.71.0.1xx): opening by the description's content, the channel bits, FORCEIP, the port, the
// event channel, the frame size and the frames of each payload type.
#include "GevDeviceFixture.h"

#include "tyx/gev/Gvcp.h"

#include <charls/charls.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace gevtest;
using namespace std::chrono_literals;

constexpr unsigned kWidthReg = 0x30000, kHeightReg = 0x30004, kLockedReg = 0x30008, kStartReg = 0x3000C;

// The addresses of the register writes the scripted device logged, in order.
std::vector<unsigned> Writes(const CScriptedDevice& device) {
    std::vector<unsigned> writes;
    for (const SLogged& l : device.Log())
        if (l.command == gvcp::eWriteRegCmd)
            writes.push_back(l.address);
    return writes;
}

std::size_t CountOf(const std::vector<unsigned>& writes, unsigned address) {
    return static_cast<std::size_t>(std::count(writes.begin(), writes.end(), address));
}

std::uint32_t ReadRegister(CTestDevice& device, std::uint32_t address) {
    std::uint8_t b[4] = {};
    EXPECT_TRUE(device.Read(address, b, 4));
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// A 16-bit image of width x height (12 bits used) in JPEG-LS.
std::vector<std::uint8_t> JpegLs(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 2);
    for (std::size_t i = 0; i < pixels.size() / 2; ++i) {
        const std::uint16_t v = static_cast<std::uint16_t>((i * 37) & 0x0FFF);
        pixels[2 * i] = static_cast<std::uint8_t>(v);
        pixels[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return charls::jpegls_encoder::encode(pixels, charls::frame_info{width, height, 12, 1});
}

} // namespace

TEST(GevDevice, OpensTheDescriptionByItsContent) {
    struct SCase {
        const char* address;
        const char* xml;
        bool zip;
        bool opens;
    };
    const SCase cases[] = {
        {"127.71.0.101", "camera.xml", false, true}, // plain text, the standard's other form
        {"127.71.0.102", "camera.xml", true, true},
        {"127.71.0.103", "broken.xml", false, false},
        {"127.71.0.104", "broken.xml", true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        CScriptedDevice scripted(c.address, CameraConfig(c.xml, c.zip));
        CLogLines log;
        CTestDevice device;
        EXPECT_EQ(device.Open(DeviceInfo(c.address, 2), 1), c.opens);
        EXPECT_EQ(device.commOpen(), c.opens);
        EXPECT_EQ(static_cast<bool>(device.GetGenICam(false)), c.opens);
        EXPECT_EQ(log.Contains("CGevDevice::Open: Can't parse xml file"), !c.opens);
        device.Close();
        const auto ccp = scripted.LogOf(gvcp::eRegCCP);
        ASSERT_FALSE(ccp.empty());
        EXPECT_EQ(ccp.back().command, gvcp::eWriteRegCmd) << "control released after a failed open too";
    }
}

TEST(GevDevice, ChannelBitsNegotiateThePacketSizeOnce) {
    CScriptedDevice scripted("127.71.0.105", CameraConfig("camera.xml", false));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 1));
    EXPECT_FALSE(device.videoOpen());
    EXPECT_EQ(CountOf(Writes(scripted), gvcp::eRegSCPS0), 0u);
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 2));
    EXPECT_TRUE(device.videoOpen());
    const std::size_t negotiated = CountOf(Writes(scripted), gvcp::eRegSCPS0);
    EXPECT_GT(negotiated, 0u);
    // The heartbeat thread reads its time-out and then CCP on its own schedule; the open's own
    // requests are everything else.
    const auto openRequests = [&] {
        std::size_t n = 0;
        for (const SLogged& l : scripted.Log())
            n += !(l.command == gvcp::eReadRegCmd &&
                   (l.address == gvcp::eRegHeartbeatTimeout || l.address == gvcp::eRegCCP));
        return n;
    };
    const std::size_t before = openRequests();
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 3));
    EXPECT_EQ(openRequests(), before) << "a third open adds nothing";
}

TEST(GevDevice, ForcesTheAddressBeforeConnecting) {
    struct SCase {
        const char* address;
        std::uint32_t foundAt; // the discovered camera's address (lowest byte first octet); 0: not found
        bool forces;
        const char* host;
    };
    const SCase cases[] = {
        {"127.71.0.106", 0x0A0000A9, true, "10.0.0.1"},  // found at 169.0.0.10
        {"127.71.0.107", 0x6B00477F, false, "10.0.0.1"}, // found at its own address
        {"127.71.0.108", 0, false, "127.0.0.1"},         // missed: the address routed to it
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        CScriptedDevice scripted(c.address, CameraConfig("camera.xml", false));
        CTestDevice device;
        device.scripted = &scripted;
        if (c.foundAt != 0) {
            gev_camera_t camera;
            camera.mac = "00:aa:bb:00:00:01";
            camera.adapterMac = "02:00:00:00:00:01";
            camera.currentIp = c.foundAt;
            camera.defaultGateway = 0x0100000A; // 10.0.0.1
            camera.adapterIp = 0x0100000A;
            device.cameras = {camera};
        }
        ASSERT_TRUE(device.Open(DeviceInfo(c.address, 2), 1));
        EXPECT_EQ(device.hostIp(), c.host);
        ASSERT_EQ(device.forced.size(), c.forces ? 1u : 0u);
        if (c.forces) {
            EXPECT_EQ(device.forced[0].mac, "00:aa:bb:00:00:01");
            EXPECT_EQ(device.forced[0].ip, c.address);
            EXPECT_EQ(device.forced[0].mask, "255.0.0.0");
            EXPECT_EQ(device.forced[0].gateway, "10.0.0.1");
            EXPECT_EQ(device.forced[0].commandsBefore, 0u)
                << "FORCEIP leaves before the control channel opens";
        }
    }
}

TEST(GevDevice, PortReadsRegistersMostSignificantFirst) {
    CScriptedDevice scripted("127.71.0.109", CameraConfig("camera.xml", false, R"(, "0x30100": 287454020)"));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 1));
    std::uint8_t b[4] = {};
    ASSERT_TRUE(device.Read(0x30100, b, 4));
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 4), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
    const std::uint8_t written[4] = {0x0A, 0x0B, 0x0C, 0x0D};
    ASSERT_TRUE(device.Write(0x30104, written, 4));
    EXPECT_EQ(ReadRegister(device, 0x30104), 0x0A0B0C0Du);
    std::vector<std::uint8_t> big(600);
    EXPECT_FALSE(device.Read(0x10000, big.data(), 600)) << "a memory read is at most 536 bytes";
    EXPECT_TRUE(device.Read(0x10000, big.data(), 16));
}

TEST(GevDevice, EventChannelOnlyWithTheCapability) {
    struct SCase {
        const char* address;
        const char* capability;
        std::vector<std::uint16_t> events;
    };
    const SCase cases[] = {
        {"127.71.0.110", R"(, "0x934": 0)", {}},
        {"127.71.0.111", R"(, "0x934": 8)", {0x9001, 0x9002}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        CScriptedDevice scripted(c.address, CameraConfig("camera.xml", false, c.capability, "36865, 36866"));
        CTestDevice device;
        ASSERT_TRUE(device.Open(DeviceInfo(c.address, 2), 1));
        EXPECT_EQ(CountOf(Writes(scripted), gvcp::eRegMCP), c.events.empty() ? 0u : 1u);
        EXPECT_EQ(device.WaitForEvents(c.events.empty() ? 1 : c.events.size()), c.events);
    }
}

TEST(GevDevice, FrameSizeWritesBetweenTheLock) {
    struct SCase {
        const char* address;
        int control;
        const char* pixel;
        bool accepted;
        std::vector<unsigned> writes; // to the frame-size and lock registers, in order
    };
    const SCase cases[] = {
        {"127.71.0.112", 0, "Grayscale", true, {kLockedReg, kWidthReg, kHeightReg, kLockedReg}},
        {"127.71.0.113", 2, "Grayscale", true, {}},
        {"127.71.0.114", 0, "RGB", false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        CScriptedDevice scripted(c.address, CameraConfig("camera.xml", false));
        CTestDevice device;
        ASSERT_TRUE(device.Open(DeviceInfo(c.address, c.control), 3));
        const std::size_t before = Writes(scripted).size();
        CLogLines log;
        const tyx::SGuid pixel = std::string(c.pixel) == "RGB" ? tyx::pixelRGB : tyx::pixelGrayscale;
        EXPECT_EQ(device.SetFrameSize(640, 512, pixel, tyx::cam::tap1X_1Y), c.accepted);
        std::vector<unsigned> writes = Writes(scripted);
        writes.erase(writes.begin(), writes.begin() + before);
        EXPECT_EQ(writes, c.writes);
        if (!c.accepted) {
            EXPECT_EQ(log.lines().size(), 1u) << "only the log line of the call";
        }
        if (!c.writes.empty()) {
            EXPECT_EQ(ReadRegister(device, kWidthReg), 640u);
            EXPECT_EQ(ReadRegister(device, kHeightReg), 512u);
            EXPECT_EQ(ReadRegister(device, kLockedReg), 1u);
        }
    }
}

TEST(GevDevice, FramesOfEachPayload) {
    constexpr std::uint16_t kW = 64, kH = 48;
    const std::vector<std::uint8_t> encoded = JpegLs(kW, kH);
    // Four bytes of the camera's own before the stream.
    std::vector<std::uint8_t> prefixed(encoded.size() + 4, 0);
    std::copy(encoded.begin(), encoded.end(), prefixed.begin() + 4);
    std::vector<std::uint8_t> damaged = prefixed;
    std::fill(damaged.begin() + 30, damaged.begin() + 60, 0xFF);
    const std::vector<std::uint8_t> chunk(40, 0xC5);
    const std::vector<std::uint8_t> raw(kW * kH * 2, 0x5A);
    // What a camera restarted with another image size sends: never a frame of the device's size.
    const std::vector<std::uint8_t> otherRaw(kW * (kH - 1) * 2, 0x5A);
    const std::vector<std::uint8_t> otherEncoded = JpegLs(kW, kH / 2);
    struct SBlock {
        const std::vector<std::uint8_t>* data;
        std::uint16_t type;
    };
    struct SCase {
        const char* address;
        const char* xml;
        std::vector<SBlock> blocks;
        std::vector<std::size_t> sizes; // the frames delivered
        std::uint64_t dropped = 0;      // frames of another size than the device's
    };
    const std::size_t image = std::size_t(kW) * kH * 2;
    const SCase cases[] = {
        {"127.71.0.115", "camera.xml", {{&raw, 0x0001}}, {raw.size()}},
        {"127.71.0.116", "chunk.xml", {{&prefixed, 0x8003}}, {}},
        {"127.71.0.117", "chunk.xml", {{&prefixed, 0x8003}, {&chunk, 0x0004}}, {image + chunk.size()}},
        {"127.71.0.118", "chunk.xml", {{&chunk, 0x0004}}, {}},
        {"127.71.0.119", "chunk.xml", {{&damaged, 0x8003}, {&chunk, 0x0004}}, {}},
        {"127.71.0.120", "compression.xml", {{&prefixed, 0x8003}}, {image}}, // no chunk: at decode
        {"127.71.0.121", "compression.xml", {{&encoded, 0x0006}}, {image}},
        {"127.71.0.122", "compression.xml", {{&damaged, 0x8003}}, {}},
        {"127.71.0.130", "camera.xml", {{&otherRaw, 0x0001}, {&raw, 0x0001}}, {raw.size()}, 1},
        {"127.71.0.131", "compression.xml", {{&otherEncoded, 0x0006}, {&encoded, 0x0006}}, {image}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        CScriptedDevice scripted(c.address, CameraConfig(c.xml, true));
        CTestDevice device;
        ASSERT_TRUE(device.Open(DeviceInfo(c.address, 2), 3));
        ASSERT_TRUE(device.SetFrameSize(kW, kH, tyx::pixelGrayscale, tyx::cam::tap1X_1Y));
        SFrames frames;
        ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
        EXPECT_TRUE(device.continuousRunning());
        EXPECT_EQ(CountOf(Writes(scripted), kStartReg), std::string(c.xml) == "camera.xml" ? 1u : 0u);
        // The blocks as the stream receiver hands them over.
        for (const SBlock& b : c.blocks)
            tyx::cam::CGevDevice::GevGrabCallback(&device, b.data->data(),
                                                  static_cast<std::uint32_t>(b.data->size()), b.type, 1);
        std::vector<std::size_t> sizes;
        for (const auto& f : frames.frames)
            sizes.push_back(f.size());
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(device.droppedFrames(), c.dropped);
        if (!frames.frames.empty() && c.blocks.size() == 2 && c.blocks[1].type == 0x0004) {
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), frames.frames[0].end() - chunk.size()))
                << "the chunk right after the image";
            std::vector<std::uint8_t> decoded;
            charls::jpegls_decoder::decode(encoded, decoded);
            EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), frames.frames[0].begin()));
        }
        EXPECT_TRUE(device.StopContinuous());
        EXPECT_FALSE(device.StopContinuous());
    }
}

TEST(GevDevice, PauseKeepsTheCallbackForResume) {
    CScriptedDevice scripted("127.71.0.123", CameraConfig("camera.xml", false));
    CTestDevice device;
    ASSERT_TRUE(device.Open(DeviceInfo(scripted.address(), 2), 3));
    SFrames frames;
    EXPECT_FALSE(device.PauseContinuous());
    EXPECT_FALSE(device.ResumeContinuous());
    ASSERT_TRUE(device.StartContinuous(&SFrames::Callback, &frames));
    EXPECT_FALSE(device.StartContinuous(&SFrames::Callback, &frames)) << "already streaming";
    ASSERT_TRUE(device.PauseContinuous());
    EXPECT_TRUE(device.continuousPaused());
    ASSERT_TRUE(device.ResumeContinuous());
    EXPECT_FALSE(device.continuousPaused());
    tyx::cam::IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &SFrames::Callback);
    EXPECT_EQ(context, &frames);
    EXPECT_EQ(CountOf(Writes(scripted), kStartReg), 2u) << "started, then resumed";
}
