// The RTSP plug-in's interface, discovery bookkeeping and device. The device meets real peers in a
// network namespace of the test's own, on the camera's fixed ports of loopback: the scripted RTSP
// server (which logs every request and sends no RTP), GStreamer's RTSP server (real JPEG frames)
// and a resource-tree server over a tree of the test's table.
#include "RtspDevice.h"
#include "RtspDiscovery.h"
#include "RtspFormats.h"
#include "RtspInterface.h"
#include "RtspLinkMender.h"
#include "TestTransports.h"
#include "TreeFixture.h"
#include "TreeServer.h"

#include "PixelTypes.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/test/Environment.h"
#include "tyx/test/LogCapture.h"
#include "tyx/test/Network.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <charls/charls.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tyx::cam::CVURKRTSPDevice;
using tyx::cam::CVURKRTSPInterface;
using tyx::cam::IDevice;
using tyx::cam::SDeviceInfo;
using tyx::cam::SdpDesc;
using tyx::cam::SdpFormat;
using tyx::cam::SdpMedia;

template <class F> bool WaitUntil(F&& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

SdpFormat Format(const char* payload, const char* encoding, int width, int height) {
    SdpFormat format;
    format.payloadType = payload;
    format.rtpmap = encoding;
    format.width = width;
    format.height = height;
    return format;
}

// ---- Choosing a format ---------------------------------------------------------------------------

struct SChoiceCase {
    const char* what;
    std::vector<std::pair<int, int>> sizes; // MJLS formats, in SDP order
    int width;
    int height;
    int chosen; // index into sizes; -1: none
};

TEST(RtspFormatChoice, ClosestInBothSidesStartingFromTheFirstFormat) {
    const SChoiceCase cases[] = {
        {"the exact smaller size", {{640, 480}, {320, 240}}, 320, 240, 1},
        {"600 x 450 keeps 640 x 480, 320 x 240 is not closer", {{640, 480}, {320, 240}}, 600, 450, 0},
        {"a camera offering only 640 x 480 serves 320 x 240", {{640, 480}}, 320, 240, 0},
        {"639 x 479 serves 320 x 240", {{639, 479}}, 320, 240, 0},
        {"closer in one side only does not replace", {{640, 480}, {600, 100}}, 600, 450, 0},
        {"closer in both sides replaces", {{1280, 960}, {640, 480}, {320, 240}}, 300, 200, 2},
        {"0 x 0 finds none", {{640, 480}}, 0, 0, -1},
        {"a width of 0 finds none", {{640, 480}}, 0, 480, -1},
        {"a height of 0 finds none", {{640, 480}}, 640, 0, -1},
        {"no format of the encoding", {}, 640, 480, -1},
    };
    for (const SChoiceCase& c : cases) {
        SdpDesc desc;
        desc.version = "0";
        SdpMedia jpeg; // formats of another encoding never count, wherever they stand
        jpeg.formats.push_back(Format("26", "JPEG/90000", c.width, c.height));
        desc.media.push_back(jpeg);
        SdpMedia mjls;
        int payload = 96;
        for (const auto& [w, h] : c.sizes)
            mjls.formats.push_back(Format(std::to_string(payload++).c_str(), "MJLS/90000", w, h));
        desc.media.push_back(mjls);
        const SdpFormat* chosen = tyx::cam::ChooseFormat(desc, "MJLS", c.width, c.height);
        if (c.chosen < 0) {
            EXPECT_EQ(chosen, nullptr) << c.what;
        } else {
            ASSERT_NE(chosen, nullptr) << c.what;
            EXPECT_EQ(chosen, &desc.media[1].formats[static_cast<std::size_t>(c.chosen)]) << c.what;
        }
    }
}

TEST(RtspFormatChoice, StreamPathCarriesTheRateRoundedHalfAwayFromZero) {
    struct {
        const char* control;
        bool withRate;
        double rate;
        const char* path;
    } const cases[] = {
        {"/mjls", false, 9.0, "/mjls/stream=0"},          {"/mjpg", false, 0.0, "/mjpg/stream=0"},
        {"/mjls", true, 9.0, "/mjls/stream=0?frate=9"},   {"/mjpg", true, 7.5, "/mjpg/stream=0?frate=8"},
        {"/mjls", true, 8.5, "/mjls/stream=0?frate=9"},   {"/mjls", true, 7.49, "/mjls/stream=0?frate=7"},
        {"/mjpg", true, 30.0, "/mjpg/stream=0?frate=30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tyx::cam::CompressedStreamPath(c.control, c.withRate, c.rate), c.path) << c.rate;
}

// ---- Pixel types, interface and device without a camera ---------------------------------------

TEST(RtspPixelTypes, EveryTypeOfTheStreamsIsRegisteredWithTheCamerasIdentifier) {
    CVURKRTSPDevice device; // registers them
    const struct {
        const char* name;
        const char* guid;
        unsigned bytes;
        tyx::EDataType type;
    } rows[] = {
        {"F7M0", "{44ACBC8C-03B3-4599-B784-14DAD5C4BBF8}", 2, tyx::UInt16},
        {"F7M2", "{F5143BE1-3F5C-46E8-99B7-E5BC2A0A9990}", 2, tyx::UInt16},
        {"F7M3", "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C00}", 2, tyx::RGB24},
        {"UYVY", "{BB8A3D05-C4F6-4193-B198-08D9E797E886}", 2, tyx::RGB24},
        {"YUY2", "{88DF0B84-7417-41CB-9B49-2F585323D620}", 2, tyx::RGB24},
        {"YVYU", "{BA6665B6-45C6-4F68-AD9E-2D77884776A3}", 2, tyx::RGB24},
        {"YUYV", "{296020A9-9BFF-4ADD-9763-74CA3E85FC35}", 2, tyx::RGB24},
        {"Y800", "{327F8ED5-4584-48C7-9FB1-E326376CD4B8}", 2, tyx::RGB24},
        {"BGR8", "{5BA4C88B-EBB4-4676-88E4-FC5C0FF6EB36}", 3, tyx::RGB24},
        {"Quelm IR (MJLS)", "{ADA2658E-40C0-4C31-9C44-7667B8169FF6}", 2, tyx::UInt16},
        {"Quelm Screen (MJPG)", "{BD7EEE6E-81B9-4D4D-A795-D40C99D6D91B}", 3, tyx::RGB24},
    };
    for (const auto& row : rows) {
        const tyx::SGuid guid = tyx::ParsePixelType(row.name);
        EXPECT_STREQ(tyx::CGUID::ToString(guid).c_str(), row.guid) << row.name;
        EXPECT_EQ(tyx::PixelWidth(guid), row.bytes) << row.name;
        EXPECT_EQ(tyx::PixelTypeToDataType(guid), row.type) << row.name;
    }
    EXPECT_TRUE(tyx::IsPixelBaseType(tyx::cam::common::guidF7M0, tyx::pixelGrayscale));
    EXPECT_TRUE(tyx::IsPixelBaseType(tyx::cam::common::guidMJLSIR, tyx::cam::common::guidF7M0));
}

TEST(RtspInterface, DescribesTheTransportAndItsDefaultDevice) {
    CVURKRTSPInterface transport;
    EXPECT_STREQ(transport.name.c_str(), "VURKRTSP");
    EXPECT_STREQ(transport.displayName.c_str(), "Ethernet (VURK RTSP)");
    EXPECT_STREQ(transport.description.c_str(), "Interface for VURK Ethernet RTP cameras.");
    EXPECT_STREQ(transport.baseType.c_str(), "VURKRTSP");
    EXPECT_STREQ(transport.icon.c_str(), "Ethernet");
    EXPECT_EQ(transport.sortOrder, 100);
    EXPECT_TRUE(transport.comm);
    EXPECT_TRUE(transport.video);
    EXPECT_FALSE(transport.isEmulator);
    const SDeviceInfo& info = transport.defaultDevice;
    EXPECT_STREQ(info.interfaceName.c_str(), "VURKRTSP");
    EXPECT_STREQ(info.deviceName.c_str(), "Default");
    EXPECT_STREQ(info.baseType.c_str(), "VURKRTSP");
    EXPECT_STREQ(info.icon.c_str(), "Ethernet");
    ASSERT_EQ(info.params.count(), 2u);
    const struct {
        const char* name;
        const char* display;
        const char* description;
    } params[] = {{"IP", "IP Address", "IP address of the connected camera."},
                  {"Name", "Name", "Name of the device."}};
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_STREQ(info.params[i].name.c_str(), params[i].name);
        EXPECT_STREQ(info.params[i].displayName.c_str(), params[i].display);
        EXPECT_STREQ(info.params[i].description.c_str(), params[i].description);
        EXPECT_EQ(static_cast<int>(info.params[i].editLevel), 2);
        EXPECT_STREQ(info.params[i].value().ToString().c_str(), "");
    }
    tyx::TSharedPtr<IDevice> device = transport.CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->interfaceName.c_str(), "VURKRTSP");
    EXPECT_STREQ(device->secondInterfaceName.c_str(), "VURKRTSP");
}

TEST(RtspDiscovery, OneEntryPerAddressNamedByTheFirstAnswer) {
    tyx::TArray<tyx::cam::priv::SCaptureDevice> list;
    tyx::cam::priv::SCaptureDeviceList found{list, {}};
    const unsigned char first[4] = {10, 233, 1, 2};
    const unsigned char second[4] = {192, 168, 7, 40};
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, first, 4);
    std::memcpy(&b, second, 4);
    tyx::cam::priv::dns_sd_cb(a, "cam-one", &found);
    tyx::cam::priv::dns_sd_cb(a, "cam-one-again", &found);
    tyx::cam::priv::dns_sd_cb(b, "cam-two", &found);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].name.c_str(), "cam-one");
    EXPECT_STREQ(tyx::cam::priv::DottedAddress(list[0].ip).c_str(), "10.233.1.2");
    EXPECT_STREQ(list[1].name.c_str(), "cam-two");
    EXPECT_STREQ(tyx::cam::priv::DottedAddress(list[1].ip).c_str(), "192.168.7.40");

    // Adapters answer on threads of their own at once: every address once, whoever came first.
    list.clear();
    std::vector<std::thread> adapters;
    for (int t = 0; t < 4; ++t)
        adapters.emplace_back([&found] {
            for (std::uint32_t ip = 1; ip <= 64; ++ip)
                tyx::cam::priv::dns_sd_cb(ip, "cam", &found);
        });
    for (std::thread& adapter : adapters)
        adapter.join();
    EXPECT_EQ(list.size(), 64u);
}

TEST(RtspLinkMender, AttemptsOnlyAfterASignalAndUntilTheLinkIsBack) {
    tyx::cam::CRtspLinkMender mender;
    std::atomic<int> attempts{0};
    std::atomic<int> lostFor{3}; // the link comes back after the third attempt
    mender.Start(
        [&] {
            lostFor.fetch_sub(1);
            return attempts.fetch_add(1) >= 0;
        },
        [&] { return lostFor.load() > 0; }, 5ms);
    mender.Signal();
    ASSERT_TRUE(WaitUntil([&] { return lostFor.load() <= 0; }, 10s));
    mender.Stop();
    EXPECT_EQ(attempts.load(), 3)
        << "an attempt that seemed to work is checked again, one that did is the last";

    // A signal while the link is already back makes no attempt; Stop ends a mender that waits.
    attempts = 0;
    lostFor = 0;
    mender.Start([&] { return attempts.fetch_add(1) >= 0; }, [&] { return lostFor.load() > 0; }, 5ms);
    mender.Signal();
    mender.Stop();
    EXPECT_EQ(attempts.load(), 0);
    mender.Stop();
}

// Stop aborts an attempt in flight rather than waiting it out, and aborts nothing when none runs.
TEST(RtspLinkMender, StopAbortsOnlyTheAttemptInFlight) {
    for (const bool inFlight : {true, false}) {
        SCOPED_TRACE(inFlight ? "attempt in flight" : "waiting for a signal");
        tyx::cam::CRtspLinkMender mender;
        std::atomic<bool> started{false};
        std::atomic<int> aborts{0};
        mender.Start(
            [&] {
                started = true;
                // An exchange that waits on the network until it is aborted (10 s at most).
                return WaitUntil([&] { return aborts.load() > 0; }, 10s);
            },
            [] { return true; }, 5ms, [&] { aborts.fetch_add(1); });
        if (inFlight) {
            mender.Signal();
            ASSERT_TRUE(WaitUntil([&] { return started.load(); }, 10s));
        }
        const auto start = std::chrono::steady_clock::now();
        mender.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_EQ(aborts.load(), inFlight ? 1 : 0);
    }
}

TEST(RtspDevice, StartsClosedWithTheDefaultsOfItsProperties) {
    CVURKRTSPDevice device;
    std::uint16_t width = 1, height = 1;
    tyx::SGuid type;
    tyx::cam::ETapGeometry tap = tyx::cam::tap2X;
    EXPECT_TRUE(device.GetFrameSize(width, height, type, tap));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(type, tyx::pixelGrayscale);
    EXPECT_EQ(tap, tyx::cam::tap1X_1Y);
    EXPECT_FALSE(device.commOpen());
    EXPECT_FALSE(device.videoOpen());
    EXPECT_EQ(device.GetResTree(), nullptr);
    tyx::TArray<IDevice::SFormat> formats;
    EXPECT_FALSE(device.EnumFormats(formats));
    tyx::CVariant value;
    ASSERT_TRUE(device.properties.get("/InitialFrameRate", value));
    EXPECT_DOUBLE_EQ(value.ToFlt64(), 9.0);
    ASSERT_TRUE(device.properties.get("/UseInitialFrameRate", value));
    EXPECT_FALSE(value.ToBool());
    ASSERT_TRUE(device.properties.get("/Paused", value));
    EXPECT_TRUE(value.ToBool()) << "nothing plays";
    EXPECT_FALSE(device.properties.get("/FrameRate", value)) << "no tree to read the raw rate from";
    EXPECT_FALSE(device.StopContinuous());
    EXPECT_FALSE(device.PauseContinuous());
    EXPECT_FALSE(device.ResumeContinuous());
    EXPECT_FALSE(device.linkLost());
    device.Close();
    device.Close();
}

void CountFrame(void* context, void*, std::uint32_t) {
    static_cast<std::atomic<int>*>(context)->fetch_add(1);
}

TEST(RtspDevice, NoSizeRequestedFindsNoSuitableFormat) {
    tyx::test::CLogCapture log;
    CVURKRTSPDevice device;
    std::atomic<int> frames{0};
    EXPECT_FALSE(device.StartContinuous(&CountFrame, &frames));
    EXPECT_EQ(log.Count("CVURKRTSPDevice::StartContinuous: Failed to find a suitable format."), 1u);
    EXPECT_FALSE(device.continuousRunning());
}

// ---- The device against peers on the camera's ports ----------------------------------------------

// The threads of this process.
int ThreadCount() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(tasks);
    }
    return count;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A UDP port of loopback in the test's own namespace that takes the device's RTCP packets.
class CUdpPort {
public:
    explicit CUdpPort(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~CUdpPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CUdpPort(const CUdpPort&) = delete;
    CUdpPort& operator=(const CUdpPort&) = delete;
    bool valid() const { return m_fd >= 0; }

    // True once a datagram holding an RTCP BYE (packet type 203) has come within wait; earlier
    // datagrams are read and passed over.
    bool WaitForBye(std::chrono::milliseconds wait) const {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
                return false;
            std::uint8_t datagram[1500];
            const ssize_t n = ::recv(m_fd, datagram, sizeof datagram, 0);
            // Compound packet: each part's length is its 16-bit word count minus one.
            for (ssize_t at = 0; n > 0 && at + 4 <= n;) {
                if (datagram[at + 1] == 203)
                    return true;
                at += 4 * (((datagram[at + 2] << 8) | datagram[at + 3]) + 1);
            }
        }
    }

private:
    int m_fd;
};

class RtspCamera : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string failure = tyx::test::EnterOwnNetwork();
        if (!failure.empty())
            TYX_SKIP_MISSING() << "no network namespace of the test's own: " << failure;
        ASSERT_TRUE(m_dir.valid());
        // ThreadSanitizer starts a helper thread of its own with the first thread a process makes:
        // one thread made and joined here puts it among the threads every count starts from.
        std::thread([] {}).join();
        m_log = m_dir.file("requests.log");
        m_info = CVURKRTSPInterface().defaultDevice;
        m_info.params["IP"].setValue(tyx::CVariant("127.0.0.1"));
    }
    void TearDown() override {
        m_device.Close();
        Continue(); // a server a test froze must run to end
        m_server.Stop();
        if (m_treeServer)
            m_treeServer->Stop();
        m_treeServer.reset();
        if (m_tree)
            resDestroy(m_tree);
    }

    // The camera's resource tree at its port: an ".rtp" tree with the raw stream's rate.
    void StartTree() {
        ASSERT_EQ(resOpenDB(&m_tree, m_dir.file("camera.resdb").c_str()), reserrOk);
        ASSERT_EQ(tyx::res::test::CTreeFixture::Build(
                      m_tree, {{".rtp", resTypeEntry}, {".rtp.frequency", resTypeDouble, "30"}}),
                  0);
        m_treeServer = std::make_unique<tyx::res::test::CTreeServer>(m_tree);
        ASSERT_EQ(m_treeServer->ListenTCP(RES_TCP_PORT), RES_TCP_PORT);
    }
    // An RTSP server script of this folder at the camera's port; false when it does not start.
    bool StartRtsp(const char* script, std::vector<std::string> options) {
        std::vector<std::string> argv = {
            tyx::test::Python(), tyx::test::SourceDir() + "/tests/plugins/rtsp/" + script, "--port", "554"};
        argv.insert(argv.end(), options.begin(), options.end());
        return m_server.Start(argv, true) && m_server.ReadLine(20000) == "554";
    }
    void StartScripted(std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--log", m_log});
        ASSERT_TRUE(StartRtsp("scripted_rtsp_server.py", options));
    }
    std::string Requests() const { return ReadFile(m_log); }
    // Stops the RTSP server where it stands, as a camera that hangs: its connections stay open and
    // nothing answers; Continue lets it run on.
    void Freeze() { ::kill(m_server.pid(), SIGSTOP); }
    void Continue() {
        if (m_server.pid() > 0)
            ::kill(m_server.pid(), SIGCONT);
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Sizes(const tyx::SGuid& type) {
        tyx::TArray<IDevice::SFormat> formats;
        m_device.EnumFormats(formats);
        std::vector<std::pair<std::uint16_t, std::uint16_t>> sizes;
        for (const IDevice::SFormat& format : formats)
            if (format.pixelType == type)
                sizes.emplace_back(format.width, format.height);
        return sizes;
    }
    double FrameRate() {
        tyx::CVariant value;
        EXPECT_TRUE(m_device.properties.get("/FrameRate", value));
        return value.ToFlt64();
    }

    tyx::test::CTempDir m_dir{"tyx-rtsp-device"};
    std::string m_log;
    SDeviceInfo m_info;
    resSResTree* m_tree = nullptr;
    std::unique_ptr<tyx::res::test::CTreeServer> m_treeServer;
    tyx::res::test::CChild m_server;
    CVURKRTSPDevice m_device;
};

using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

TEST_F(RtspCamera, InvalidRawPathOpensTheJpegLsThenTheJpegFormatsEachOnce) {
    StartTree();
    StartScripted();
    ASSERT_TRUE(m_device.Open(m_info, 3));
    EXPECT_TRUE(m_device.commOpen());
    EXPECT_TRUE(m_device.videoOpen());
    EXPECT_NE(m_device.GetResTree(), nullptr);
    EXPECT_TRUE(m_device.compressed());
    tyx::TArray<IDevice::SFormat> formats;
    ASSERT_TRUE(m_device.EnumFormats(formats));
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[0].pixelType, tyx::cam::common::guidMJLSIR);
    EXPECT_EQ(formats[2].pixelType, tyx::cam::common::guidMJPGScreen);
    EXPECT_EQ(Sizes(tyx::cam::common::guidMJLSIR), (Pairs{{640, 480}, {320, 240}}));
    EXPECT_EQ(Sizes(tyx::cam::common::guidMJPGScreen), (Pairs{{640, 480}}));

    // Reopened, after Close or without it, the device lists each format once.
    m_device.Close();
    EXPECT_FALSE(m_device.commOpen());
    EXPECT_EQ(m_device.GetResTree(), nullptr);
    ASSERT_TRUE(m_device.Open(m_info, 3));
    ASSERT_TRUE(m_device.Open(m_info, 2));
    EXPECT_TRUE(m_device.EnumFormats(formats));
    EXPECT_EQ(formats.size(), 3u);
}

TEST_F(RtspCamera, WithoutAJpegStreamOnlyTheJpegLsFormatsAreOffered) {
    StartScripted({"--no-mjpg"});
    ASSERT_TRUE(m_device.Open(m_info, 2));
    EXPECT_FALSE(m_device.commOpen());
    EXPECT_EQ(Sizes(tyx::cam::common::guidMJLSIR), (Pairs{{640, 480}, {320, 240}}));
    EXPECT_TRUE(Sizes(tyx::cam::common::guidMJPGScreen).empty());
}

TEST_F(RtspCamera, NoServerFailsTheVideoSideAndClosesTheControlSide) {
    tyx::test::CLogCapture log;
    StartTree();
    EXPECT_FALSE(m_device.Open(m_info, 3));
    EXPECT_EQ(log.Count("CVURKRTSPDevice::Open: Failed to connect to RTSP server on 127.0.0.1."), 1u);
    EXPECT_FALSE(m_device.commOpen());
    EXPECT_EQ(m_device.GetResTree(), nullptr);
}

TEST_F(RtspCamera, RawPathStreamsBySidAndItsRateIsTheTreesNode) {
    StartTree();
    StartScripted({"--raw"});
    ASSERT_TRUE(m_device.Open(m_info, 3));
    EXPECT_FALSE(m_device.compressed());
    EXPECT_EQ(Sizes(tyx::cam::common::guidF7M0), (Pairs{{640, 480}, {320, 240}}));
    ASSERT_TRUE(m_device.SetFrameSize(320, 240, tyx::cam::common::guidF7M0, tyx::cam::tap1X_1Y));
    std::atomic<int> frames{0};
    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_TRUE(m_device.continuousRunning());
    EXPECT_EQ(Occurrences(Requests(), "SETUP rtsp://127.0.0.1:554/sid=97 "), 1);
    EXPECT_EQ(Occurrences(Requests(), "PLAY rtsp://127.0.0.1:554/sid=97 "), 1);
    EXPECT_DOUBLE_EQ(FrameRate(), 30.0);

    // A new raw rate is written while the session stands paused.
    ASSERT_TRUE(m_device.properties.set("/FrameRate", tyx::CVariant(25.0)));
    double written = 0;
    ASSERT_EQ(resGetDouble(m_tree, ".rtp.frequency", &written), reserrOk);
    EXPECT_DOUBLE_EQ(written, 25.0);
    EXPECT_DOUBLE_EQ(FrameRate(), 25.0);
    const std::string requests = Requests();
    EXPECT_EQ(Occurrences(requests, "PAUSE rtsp://127.0.0.1:554/sid=97 "), 1);
    EXPECT_EQ(Occurrences(requests, "PLAY rtsp://127.0.0.1:554/sid=97 "), 2);

    // Another size restarts the running stream with the format that fits it; the same size again
    // changes nothing.
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidF7M0, tyx::cam::tap1X_1Y));
    EXPECT_TRUE(m_device.continuousRunning());
    EXPECT_EQ(Occurrences(Requests(), "SETUP rtsp://127.0.0.1:554/sid=96 "), 1);
    const std::string restarted = Requests();
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidF7M0, tyx::cam::tap1X_1Y));
    EXPECT_EQ(Requests(), restarted);
    EXPECT_TRUE(m_device.StopContinuous());
    EXPECT_FALSE(m_device.continuousRunning());
}

TEST_F(RtspCamera, CompressedRateEntersTheStreamPathAndAChangeRestartsTheStream) {
    StartScripted();
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
    std::atomic<int> frames{0};

    // Neither a set rate nor the initial one: the path carries none.
    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_EQ(Occurrences(Requests(), "SETUP rtsp://127.0.0.1:554/mjls/stream=0 "), 1);
    EXPECT_DOUBLE_EQ(FrameRate(), 9.0);
    ASSERT_TRUE(m_device.StopContinuous());

    ASSERT_TRUE(m_device.properties.set("/UseInitialFrameRate", tyx::CVariant(true)));
    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_EQ(Occurrences(Requests(), "SETUP rtsp://127.0.0.1:554/mjls/stream=0?frate=9 "), 1);
    EXPECT_DOUBLE_EQ(FrameRate(), 9.0);

    // 7.5 restarts the stream over a new connection with 8 in its path.
    const int connections = Occurrences(Requests(), "OPTIONS ");
    ASSERT_TRUE(m_device.properties.set("/FrameRate", tyx::CVariant(7.5)));
    EXPECT_TRUE(m_device.continuousRunning());
    EXPECT_EQ(Occurrences(Requests(), "SETUP rtsp://127.0.0.1:554/mjls/stream=0?frate=8 "), 1);
    EXPECT_EQ(Occurrences(Requests(), "OPTIONS "), connections + 1);
    EXPECT_DOUBLE_EQ(FrameRate(), 7.5);

    // The same rate again changes nothing.
    const std::string before = Requests();
    ASSERT_TRUE(m_device.properties.set("/FrameRate", tyx::CVariant(7.5)));
    EXPECT_EQ(Requests(), before);
    EXPECT_TRUE(m_device.continuousRunning());
}

TEST_F(RtspCamera, PausedTwiceSendsOnePauseAndCloseStopsTheReceiver) {
    StartScripted();
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJPGScreen, tyx::cam::tap1X_1Y));
    const int idle = ThreadCount();
    std::atomic<int> frames{0};
    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_GT(ThreadCount(), idle) << "the receiver runs";

    ASSERT_TRUE(m_device.properties.set("/Paused", tyx::CVariant(true)));
    ASSERT_TRUE(m_device.properties.set("/Paused", tyx::CVariant(true)));
    EXPECT_EQ(Occurrences(Requests(), "PAUSE "), 1);
    tyx::CVariant paused;
    ASSERT_TRUE(m_device.properties.get("/Paused", paused));
    EXPECT_TRUE(paused.ToBool());
    EXPECT_TRUE(m_device.continuousRunning()) << "pausing leaves the receiver and its callback in place";

    m_device.Close();
    EXPECT_EQ(ThreadCount(), idle) << "no receiver thread is left after Close";
    EXPECT_FALSE(m_device.continuousRunning());
}

TEST_F(RtspCamera, StopAfterPausedStopsTheRunningReceiver) {
    StartScripted();
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJPGScreen, tyx::cam::tap1X_1Y));
    const int idle = ThreadCount();
    std::atomic<int> frames{0};
    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    ASSERT_TRUE(m_device.properties.set("/Paused", tyx::CVariant(true)));
    EXPECT_TRUE(m_device.StopContinuous());
    EXPECT_EQ(ThreadCount(), idle);
    EXPECT_FALSE(m_device.continuousRunning());
    EXPECT_EQ(Occurrences(Requests(), "TEARDOWN "), 1);
}

// A PLAY the camera refuses fails the start and tears its session down: the next start sets up a
// session of its own and plays it.
TEST_F(RtspCamera, RefusedPlayTearsTheSessionDownSoThatTheNextStartSetsUpAgain) {
    tyx::test::CLogCapture log;
    StartScripted({"--refuse-play", "1"});
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
    std::atomic<int> frames{0};
    EXPECT_FALSE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_EQ(log.Count("CVURKRTSPDevice::StartContinuous: Failed to play RTSP session."), 1u);
    EXPECT_FALSE(m_device.continuousRunning());
    EXPECT_EQ(Occurrences(Requests(), "TEARDOWN rtsp://127.0.0.1:554/mjls "), 1);

    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_EQ(log.Count("RTSP session setup failed."), 0u);
    EXPECT_EQ(Occurrences(Requests(), "SETUP rtsp://127.0.0.1:554/mjls/stream=0 "), 2);
    EXPECT_EQ(Occurrences(Requests(), "PLAY rtsp://127.0.0.1:554/mjls "), 2);
    EXPECT_TRUE(m_device.continuousRunning());
    EXPECT_TRUE(m_device.StopContinuous());
}

// A camera that hangs mid-stream (frozen: connections open, nothing answers) is stopped within
// one request time-out, PAUSE and TEARDOWN together, before the loss shows as well as while the
// mender's attempt waits on it; "/Paused" answers at once all the while.
TEST_F(RtspCamera, StoppingAFrozenCameraWaitsOneTimeOutAndPausedAnswersMeanwhile) {
    const struct {
        const char* when;
        bool afterLoss; // the receiver has reported the loss and the mender tries
    } cases[] = {{"before the loss shows", false}, {"while the mender tries", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        StartScripted(); // sends no RTP: the loss shows after the link time-out
        ASSERT_TRUE(m_device.Open(m_info, 2));
        ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
        std::atomic<int> frames{0};
        ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
        tyx::test::CLogCapture log;
        Freeze();
        std::chrono::steady_clock::duration slowestRead{};
        int reads = 0;
        const auto readPaused = [&] {
            const auto start = std::chrono::steady_clock::now();
            tyx::CVariant paused;
            EXPECT_TRUE(m_device.properties.get("/Paused", paused));
            slowestRead = std::max(slowestRead, std::chrono::steady_clock::now() - start);
            ++reads;
            std::this_thread::sleep_for(10ms);
        };
        if (c.afterLoss) {
            ASSERT_TRUE(WaitUntil([&] { return m_device.linkLost(); }, 20s));
            // The attempt tears the old session down first: its PAUSE waits on the frozen camera
            // all the while.
            const auto until = std::chrono::steady_clock::now() + 500ms;
            while (std::chrono::steady_clock::now() < until)
                readPaused();
            ASSERT_EQ(log.Count("New RTSP session"), 0u);
        }
        std::atomic<bool> stopped{false};
        std::chrono::steady_clock::duration stopTook{};
        std::thread stopper([&] {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(m_device.StopContinuous());
            stopTook = std::chrono::steady_clock::now() - start;
            stopped = true;
        });
        while (!stopped)
            readPaused();
        stopper.join();
        EXPECT_LT(stopTook, 6s) << "one time-out of 5 s at most";
        EXPECT_GT(reads, 0);
        EXPECT_LT(slowestRead, 200ms) << "a read of \"/Paused\" waited on the camera";
        EXPECT_FALSE(m_device.continuousRunning());
        EXPECT_FALSE(m_device.linkLost());
        m_device.Close();
        Continue();
        m_server.Stop();
    }
}

TEST_F(RtspCamera, SilentStreamReportsTheCameraLostUnlessPausedOnPurpose) {
    tyx::test::CLogCapture log;
    StartScripted(); // sends no RTP at all
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJPGScreen, tyx::cam::tap1X_1Y));
    std::atomic<int> frames{0};
    ASSERT_TRUE(m_device.StartContinuous(&CountFrame, &frames));
    EXPECT_FALSE(m_device.linkLost());
    ASSERT_TRUE(WaitUntil([&] { return m_device.linkLost(); }, 20s));
    EXPECT_TRUE(log.WaitForLine("CVURKRTSPDevice::linkLost: No RTP packets from 127.0.0.1"));
    ASSERT_TRUE(m_device.properties.set("/Paused", tyx::CVariant(true)));
    EXPECT_FALSE(m_device.linkLost()) << "a stream paused at the server is silent by request";
    m_device.Close();
    EXPECT_FALSE(m_device.linkLost());
}

// Frames of a compressed stream, kept by the callback until the test is done with them.
struct SFrames {
    std::mutex lock;
    std::string last;
    int count = 0;
    std::atomic<bool> released{false};
    std::atomic<int> afterRelease{0};
};

void KeepFrame(void* context, void* data, std::uint32_t bytes) {
    auto* frames = static_cast<SFrames*>(context);
    if (frames->released.load())
        frames->afterRelease.fetch_add(1);
    std::lock_guard<std::mutex> guard(frames->lock);
    frames->last.assign(static_cast<const char*>(data), bytes);
    ++frames->count;
}

int FrameCount(SFrames& frames) {
    std::lock_guard<std::mutex> guard(frames.lock);
    return frames.count;
}

// A frame of 16-bit samples (bits of them used), which the scripted camera sends CharLS-encoded
// from a file.
std::vector<std::uint8_t> CameraPixels(std::uint32_t width, std::uint32_t height, int bits) {
    const std::uint32_t mask = (1u << bits) - 1;
    const std::uint32_t sampleBytes = bits <= 8 ? 1 : 2;
    std::vector<std::uint8_t> pixels(sampleBytes * width * height);
    for (std::uint32_t i = 0; i < width * height; ++i) {
        const std::uint32_t v = (i * 7 + (i / width) * 3) & mask;
        pixels[sampleBytes * i] = static_cast<std::uint8_t>(v);
        if (sampleBytes == 2)
            pixels[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return pixels;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> EncodeJpegLs(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                       std::uint32_t height, int bits) {
    return charls::jpegls_encoder::encode(pixels, charls::frame_info{width, height, bits, 1});
}

std::string LastFrame(SFrames& frames) {
    std::lock_guard<std::mutex> guard(frames.lock);
    return frames.last;
}

TEST_F(RtspCamera, JpegLsFramesArriveWholeAndDecodeToTheCamerasPixels) {
    // A 12-bit frame of the camera's 320 x 240 JPEG-LS format, which the scripted camera sends.
    constexpr std::uint32_t kWidth = 320;
    constexpr std::uint32_t kHeight = 240;
    const std::vector<std::uint8_t> pixels = CameraPixels(kWidth, kHeight, 12);
    const std::string frameFile = m_dir.file("frame.jls");
    WriteBytes(frameFile, EncodeJpegLs(pixels, kWidth, kHeight, 12));
    StartScripted({"--mjls-frame", frameFile});

    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(kWidth, kHeight, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
    SFrames frames;
    ASSERT_TRUE(m_device.StartContinuous(&KeepFrame, &frames));
    ASSERT_TRUE(WaitUntil([&] { return FrameCount(frames) >= 2; }, 20s));
    // The callback gets the decoded 16-bit pixels of the format's size, then the four bytes that
    // the camera sent before the stream (zeros from the scripted camera).
    const std::string last = LastFrame(frames);
    ASSERT_EQ(last.size(), pixels.size() + 4);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), last.begin(), [](std::uint8_t a, char b) {
        return a == static_cast<std::uint8_t>(b);
    })) << "the pixels of the camera's source frame";
    EXPECT_EQ(last.substr(pixels.size()), std::string(4, '\0'));
    EXPECT_FALSE(m_device.linkLost());
    m_device.Close();
}

// Frames that do not decode to the chosen format's pixels never reach the callback.
TEST_F(RtspCamera, JpegLsFramesOfAnotherSizeOrSampleWidthOrUndecodableAreDropped) {
    std::vector<std::uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xF7};
    garbage.resize(104, 0x55);
    const struct {
        const char* what;
        std::vector<std::uint8_t> stream;
        const char* line;
    } cases[] = {
        {"a smaller image", EncodeJpegLs(CameraPixels(64, 48, 12), 64, 48, 12),
         "CVURKRTSPDevice: frame of 64 x 48 pixels (6144 bytes) dropped: the stream's format is 320 x 240."},
        {"8-bit samples", EncodeJpegLs(CameraPixels(320, 240, 8), 320, 240, 8),
         "CVURKRTSPDevice: frame of 320 x 240 pixels (76800 bytes) dropped: the stream's format is 320 x "
         "240."},
        {"a larger image", EncodeJpegLs(CameraPixels(640, 480, 12), 640, 480, 12),
         "(larger than the frame size)."},
        {"a broken stream", garbage, "CVURKRTSPDevice: JPEG-LS frame of 104 bytes dropped (cannot decode)."},
    };
    for (const auto& c : cases) {
        tyx::test::CLogCapture log;
        const std::string frameFile = m_dir.file("dropped.jls");
        WriteBytes(frameFile, c.stream);
        StartScripted({"--mjls-frame", frameFile});
        ASSERT_TRUE(m_device.Open(m_info, 2)) << c.what;
        ASSERT_TRUE(m_device.SetFrameSize(320, 240, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
        SFrames frames;
        ASSERT_TRUE(m_device.StartContinuous(&KeepFrame, &frames)) << c.what;
        EXPECT_TRUE(log.WaitForLine(c.line)) << c.what;
        // Three more frames of the camera's ten a second: the first refused frame alone is logged.
        std::this_thread::sleep_for(350ms);
        EXPECT_EQ(log.Count("dropped"), 1u) << c.what;
        m_device.Close();
        m_server.Stop();
        EXPECT_EQ(FrameCount(frames), 0) << c.what;
    }
}

// A camera that restarts forgets the session: the device reports it lost, sets a new session up
// once the camera answers again, and the running receiver takes its frames up.
TEST_F(RtspCamera, CameraThatComesBackIsStreamedAgainInANewSession) {
    const std::string frameFile = m_dir.file("frame.jls");
    WriteBytes(frameFile, EncodeJpegLs(std::vector<std::uint8_t>(2 * 320 * 240, 0x0A), 320, 240, 12));
    // The camera's RTCP ports before and after its restart, in the test's own namespace.
    CUdpPort before(7001);
    CUdpPort after(7011);
    ASSERT_TRUE(before.valid() && after.valid());
    StartScripted({"--mjls-frame", frameFile, "--server-ports", "7000-7001"});
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_TRUE(m_device.SetFrameSize(320, 240, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
    const int idle = ThreadCount();
    SFrames frames;
    ASSERT_TRUE(m_device.StartContinuous(&KeepFrame, &frames));
    ASSERT_TRUE(WaitUntil([&] { return FrameCount(frames) >= 2; }, 20s));

    tyx::test::CLogCapture log;
    m_server.Stop(); // the camera restarts
    ASSERT_TRUE(WaitUntil([&] { return m_device.linkLost(); }, 20s));
    EXPECT_TRUE(m_device.continuousRunning()) << "a lost stream still runs";
    EXPECT_TRUE(m_device.continuousPaused()) << "a lost stream stands paused";
    StartScripted({"--mjls-frame", frameFile, "--server-ports", "7010-7011"});
    // Never lost without standing paused and running: the three are read in the order that a
    // resume clearing lost and paused together cannot mislead.
    bool mixed = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool running = m_device.continuousRunning();
            const bool paused = m_device.continuousPaused();
            const bool lost = m_device.linkLost();
            mixed = mixed || (lost && (!paused || !running));
            return !lost;
        },
        20s))
        << "the link was mended";
    EXPECT_FALSE(mixed) << "lost while not paused, or not running";
    EXPECT_TRUE(m_device.continuousRunning());
    EXPECT_FALSE(m_device.continuousPaused());
    EXPECT_TRUE(log.WaitForLine("CVURKRTSPDevice::linkLost: New RTSP session with 127.0.0.1."));
    const int mended = FrameCount(frames);
    EXPECT_TRUE(WaitUntil([&] { return FrameCount(frames) >= mended + 2; }, 20s)) << "frames flow again";

    m_device.Close();
    EXPECT_EQ(ThreadCount(), idle) << "no receiver or mender thread is left after Close";
    // The final report (its BYE) goes to the new session's RTCP port, not the old one's.
    EXPECT_TRUE(after.WaitForBye(10s)) << "the receiver reports follow the new session";
    EXPECT_FALSE(before.WaitForBye(0ms));
}

// The scripted camera's 320 x 240 JPEG-LS stream, played until two frames have come.
class RtspJpegLsCamera : public RtspCamera {
protected:
    // A uniform 12-bit frame of width x height, JPEG-LS encoded into a file of the test's folder.
    std::string UniformFrame(const char* name, std::uint32_t width, std::uint32_t height) {
        const std::string file = m_dir.file(name);
        WriteBytes(file,
                   EncodeJpegLs(std::vector<std::uint8_t>(2 * width * height, 0x0A), width, height, 12));
        return file;
    }
    void Stream() {
        StartScripted({"--mjls-frame", UniformFrame("small.jls", 320, 240)});
        ASSERT_TRUE(m_device.Open(m_info, 2));
        ASSERT_TRUE(m_device.SetFrameSize(320, 240, tyx::cam::common::guidMJLSIR, tyx::cam::tap1X_1Y));
        ASSERT_TRUE(m_device.StartContinuous(&KeepFrame, &m_frames));
        ASSERT_TRUE(WaitUntil([&] { return FrameCount(m_frames) >= 2; }, 20s));
    }

    SFrames m_frames;
};

// A camera that comes back with another size for the stream is not played: none of its frames
// would fit. The stream stays paused and lost, the log says so once, and a stop ends it.
TEST_F(RtspJpegLsCamera, CameraThatComesBackWithAnotherSizeStaysPausedAndLost) {
    const std::string large = UniformFrame("large.jls", 640, 480);
    ASSERT_NO_FATAL_FAILURE(Stream());
    SFrames& frames = m_frames;
    tyx::test::CLogCapture log;
    m_server.Stop();
    ASSERT_TRUE(WaitUntil([&] { return m_device.linkLost(); }, 20s));
    StartScripted({"--mjls-frame", large, "--mjls-size", "640-480"});
    const char* line = "CVURKRTSPDevice::linkLost: 127.0.0.1 no longer describes the 320 x 240 stream: the "
                       "stream stays paused.";
    ASSERT_TRUE(log.WaitForLine(line, 10s));
    const int before = FrameCount(frames);
    // The mender goes on trying a second apart, without another line.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(log.Count(line), 1u);
    EXPECT_EQ(log.Count("dropped"), 0u) << "no frame was sent to be refused";
    EXPECT_EQ(FrameCount(frames), before);
    EXPECT_EQ(Occurrences(Requests(), "SETUP "), 1) << "the other size was never set up";
    EXPECT_TRUE(m_device.linkLost());
    EXPECT_TRUE(m_device.continuousPaused());
    EXPECT_TRUE(m_device.continuousRunning());
    EXPECT_TRUE(m_device.StopContinuous());
    EXPECT_FALSE(m_device.linkLost());
    EXPECT_FALSE(m_device.continuousPaused());
}

// A pause through "/Paused" is silent by request: longer than the link time-out, it is neither
// logged nor reported as a loss, and after the resume the link is not lost while the first
// packets are on their way.
TEST_F(RtspJpegLsCamera, PauseOnPurposeIsNoLossDuringItOrAfterTheResume) {
    ASSERT_NO_FATAL_FAILURE(Stream());
    SFrames& frames = m_frames;
    tyx::test::CLogCapture log;
    ASSERT_TRUE(m_device.properties.set("/Paused", tyx::CVariant(true)));
    std::this_thread::sleep_for(tyx::cam::RtpStream::kDefaultLinkTimeout + 600ms);
    EXPECT_EQ(log.Count("the camera is lost"), 0u);
    EXPECT_FALSE(m_device.linkLost());
    EXPECT_FALSE(m_device.continuousPaused()) << "\"/Paused\" pauses at the server only";
    const int paused = FrameCount(frames);
    ASSERT_TRUE(m_device.properties.set("/Paused", tyx::CVariant(false)));
    bool lost = false;
    const auto resumed = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - resumed < 300ms)
        lost = lost || m_device.linkLost();
    EXPECT_FALSE(lost) << "lost right after the resume";
    EXPECT_TRUE(WaitUntil([&] { return FrameCount(frames) >= paused + 2; }, 20s)) << "frames flow again";
    EXPECT_EQ(log.Count("the camera is lost"), 0u);
}

TEST_F(RtspCamera, JpegFramesDecodeAndSurviveRateRestartsUntilClose) {
    // The server saves one picture of its JPEG encoder first: what the stream carries.
    const std::string served = m_dir.file("served.jpg");
    if (!StartRtsp("gst_rtsp_server.py", {"--save-jpeg", served}))
        TYX_SKIP_MISSING() << "GStreamer's RTSP server (python3-gi) does not start here";
    ASSERT_TRUE(m_device.Open(m_info, 2));
    ASSERT_EQ(Sizes(tyx::cam::common::guidMJPGScreen), (Pairs{{640, 480}}));
    ASSERT_TRUE(m_device.SetFrameSize(640, 480, tyx::cam::common::guidMJPGScreen, tyx::cam::tap1X_1Y));
    const int idle = ThreadCount();
    SFrames frames;
    ASSERT_TRUE(m_device.StartContinuous(&KeepFrame, &frames));
    ASSERT_TRUE(WaitUntil([&] { return FrameCount(frames) >= 3; }, 20s));
    {
        // The callback gets RGB pixels, red first: djpeg's decode of the served picture.
        int status = -1;
        std::string command = "djpeg -pnm ";
        command += tyx::test::ShellQuote(served);
        const std::string ppm = tyx::test::RunCommand(command, &status);
        EXPECT_EQ(status, 0) << "djpeg decodes the served picture";
        const std::string header = "P6\n640 480\n255\n";
        ASSERT_EQ(ppm.rfind(header, 0), 0u) << ppm.substr(0, 16);
        const std::string expected = ppm.substr(header.size());
        const std::string last = LastFrame(frames);
        ASSERT_EQ(last.size(), 640u * 480u * 3u);
        ASSERT_EQ(expected.size(), last.size());
        std::uint64_t difference = 0;
        int largest = 0;
        for (std::size_t i = 0; i < last.size(); ++i) {
            const int d = std::abs(int(static_cast<std::uint8_t>(last[i])) -
                                   int(static_cast<std::uint8_t>(expected[i])));
            difference += static_cast<std::uint64_t>(d);
            largest = std::max(largest, d);
        }
        // One encoder, one still picture: the two decodes agree up to their rounding.
        EXPECT_LE(largest, 2);
        EXPECT_LT(double(difference) / double(last.size()), 0.1);
    }

    // Each new rate restarts the stream while frames flow; they keep coming.
    for (double rate : {5.0, 8.0, 10.0}) {
        ASSERT_TRUE(m_device.properties.set("/FrameRate", tyx::CVariant(rate))) << rate;
        const int seen = FrameCount(frames);
        ASSERT_TRUE(WaitUntil([&] { return FrameCount(frames) >= seen + 2; }, 20s)) << rate;
        EXPECT_DOUBLE_EQ(FrameRate(), rate);
    }

    // Closed while frames flow, the device has joined its receiver threads when Close returns, so
    // nothing more reaches the consumer it releases.
    m_device.Close();
    frames.released = true;
    EXPECT_EQ(ThreadCount(), idle);
    EXPECT_FALSE(m_device.continuousRunning());
    EXPECT_EQ(frames.afterRelease.load(), 0);
}

} // namespace
