// The GenCP serial port against the scripted Python device (gencp_device.py) on one end of a
// socat pty pair; the port reaches the other end through the communication layer's serial
// channel. Each test starts its own pair and device. The request id's run through all its values
// talks instead to a responder inside the test on a pty of its own: 65,535 round trips through
// socat and Python take minutes on a busy machine, one thread on the pty's far end a few seconds.
#include "../../platform/linklayer/SocatPair.h"
#include "GenCPResponder.h"
#include "PortTestSupport.h"
#include "linklayer/LinkLayer.h"
#include "linklayer/SerialControl.h"
#include "tyx/Thread.h"
#include "tyx/cam/gic/GenCPPort.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using tyx::cam::gic::CGenICamGenCP;

namespace {

constexpr std::uint32_t kControl = 0xFFFF0000;
constexpr std::uint32_t kStats = 0xFFFF0100;
constexpr std::uint32_t kHistory = 0xFFFF0200;
constexpr std::uint32_t kAccessLog = 0xFFFF0300;
constexpr std::uint32_t kConfigLog = 0xFFFF0400;
constexpr std::uint32_t kBlock = 0x8000;

enum EControl : std::uint32_t {
    ctlDrop = 0x00,
    ctlPending = 0x04,
    ctlTemp = 0x08,
    ctlGap = 0x0C,
    ctlStatus = 0x10,
    ctlLate = 0x14,
    ctlLateDrop = 0x18,
    ctlStale = 0x1C,
    ctlCorrupt = 0x20,
};

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t be64(const std::uint8_t* p) {
    return (std::uint64_t(be32(p)) << 32) | be32(p + 4);
}

// What the device holds at 0x8000 + i.
std::uint8_t blockByte(unsigned i) {
    return static_cast<std::uint8_t>((i * 7 + 1) & 0xFF);
}

// A pty pair with the scripted device on one end and a serial channel on the other.
class CBench {
public:
    bool Start(std::vector<std::string> options = {}) {
        if (!m_pair.ready())
            return false;
        const std::string script = tyx::test::SourcePath("tests/genicam/ports/gencp_device.py");
        const std::string ready = m_pair.dir() + "/ready";
        std::vector<std::string> args = {tyx::test::Python(), script, m_pair.a(), ready};
        args.insert(args.end(), options.begin(), options.end());
        if (!m_pair.StartHelper(args))
            return false;
        for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(ready))
            return false;
        return commOpenSerialControl(m_pair.b().c_str(), 115200, &m_id) == 0;
    }
    // Opens the pair's line without a device behind it.
    bool StartWithoutDevice() {
        return m_pair.ready() && commOpenSerialControl(m_pair.b().c_str(), 115200, &m_id) == 0;
    }
    ~CBench() {
        if (m_id > 0)
            commCloseControl(m_id);
    }
    int id() const { return m_id; }
    const std::string& dir() const { return m_pair.dir(); }

private:
    tyxtest::CSocatPair m_pair;
    int m_id = -1;
};

#define START_OR_SKIP(bench, ...)                                                                            \
    do {                                                                                                     \
        if (!(bench).Start(__VA_ARGS__))                                                                     \
            TYX_SKIP_MISSING() << "socat, python3-serial or the device script is not available";             \
    } while (0)

void Control(CGenICamGenCP& port, std::uint32_t reg, std::uint32_t value) {
    const std::uint8_t v[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                               std::uint8_t(value)};
    ASSERT_TRUE(port.Write(kControl + reg, v, 4));
}

std::uint32_t Stat(CGenICamGenCP& port, unsigned index) {
    std::uint8_t v[16] = {};
    EXPECT_TRUE(port.Read(kStats, v, 16));
    return be32(v + 4 * index);
}
std::uint32_t Requests(CGenICamGenCP& port) {
    return Stat(port, 0);
}

// The last requests the device saw, newest first (the read of the history itself comes first).
std::vector<std::uint32_t> History(CGenICamGenCP& port) {
    std::uint8_t v[64] = {};
    EXPECT_TRUE(port.Read(kHistory, v, 64));
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 16; ++i)
        out.push_back(be32(v + 4 * i));
    return out;
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(GenCPPort, OpenReadsTheBootstrapRegisters) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    tyx::TArray<int> rates;
    port.GetSupportedBaudRates(rates);
    ASSERT_EQ(rates.size(), 5u);
    const int expected[] = {9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rates[i], expected[i]);
    EXPECT_EQ(port.baudRate(), 115200);
    EXPECT_EQ(port.deviceCapability(), 2u);
    EXPECT_STREQ(port.vendorName().c_str(), "Tyx Devices");
    EXPECT_STREQ(port.model().c_str(), "GenCP Bench");
    EXPECT_STREQ(port.familyName().c_str(), "Bench/Family");
    EXPECT_STREQ(port.version().c_str(), "1.2.3");
    EXPECT_STREQ(port.serial().c_str(), "SN0001");
    EXPECT_EQ(port.deviceConfiguration(), 5u);
    EXPECT_GE(port.numReads(), 7u);
}

TEST(GenCPPort, OpenChecksVersionAndHeartbeat) {
    struct SCase {
        std::vector<std::string> options;
        const char* error; // empty: Open succeeds
    };
    const std::vector<SCase> cases = {
        {{"--version", "0x00010000"}, ""},
        {{"--version", "0x00010001"}, ""},
        {{"--version", "0x00010002"}, "Unsupported GenCP version, must be 1.0 or 1.1"},
        {{"--version", "0x00020000"}, "Unsupported GenCP version, must be 1.0 or 1.1"},
        {{"--heartbeat", "500"}, ""},
        {{"--heartbeat", "499"}, "Heartbeat timeout too short"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        CBench bench;
        START_OR_SKIP(bench, c.options);
        CGenICamGenCP port;
        EXPECT_EQ(ErrorOf([&] { port.Open(bench.id()); }), c.error);
    }
    CBench silent;
    if (!silent.StartWithoutDevice())
        TYX_SKIP_MISSING() << "socat is not available";
    CGenICamGenCP port;
    EXPECT_EQ(ErrorOf([&] { port.Open(silent.id()); }), "Failed to read GenCP Version");
}

TEST(GenCPPort, BaudRates) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    port.setBaudRate(57600);
    ASSERT_EQ(commSetSerialBaudRate(bench.id(), 57600), 0);
    std::uint8_t v[4] = {};
    ASSERT_TRUE(port.Read(0x20004, v, 4));
    EXPECT_EQ(be32(v), 8u);
    EXPECT_EQ(port.baudRate(), 57600);

    // A rate outside the eight is refused before anything is sent.
    const std::uint32_t before = Requests(port);
    EXPECT_EQ(ErrorOf([&] { port.setBaudRate(12345); }), "Unsupported baud rate");
    EXPECT_EQ(Requests(port), before + 1); // only the statistics read itself

    // A current-rate register with two bits set names no rate.
    const std::uint8_t two[4] = {0, 0, 0, 3};
    ASSERT_TRUE(port.Write(0x20004, two, 4));
    EXPECT_EQ(ErrorOf([&] { port.baudRate(); }), "Unsupported baud rate");
}

TEST(GenCPPort, TransfersAtAndAboveThePacketLimit) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    std::vector<std::uint8_t> buffer(513, 0);
    ASSERT_TRUE(port.Read(kBlock, buffer.data(), 512));
    for (unsigned i = 0; i < 512; ++i)
        ASSERT_EQ(buffer[i], blockByte(i)) << i;

    const std::uint32_t before = Requests(port);
    EXPECT_FALSE(port.Read(kBlock, buffer.data(), 513));
    EXPECT_FALSE(port.Write(kBlock, buffer.data(), 513));
    EXPECT_EQ(Requests(port), before + 1); // nothing was sent for either

    std::vector<std::uint8_t> data(512);
    for (unsigned i = 0; i < 512; ++i)
        data[i] = static_cast<std::uint8_t>(255 - i);
    ASSERT_TRUE(port.Write(kBlock, data.data(), 512));
    std::vector<std::uint8_t> back(512);
    ASSERT_TRUE(port.Read(kBlock, back.data(), 512));
    EXPECT_EQ(back, data);
}

TEST(GenCPPort, ThreeAttemptsWithTheResendFlag) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    Control(port, ctlDrop, 2);
    const unsigned short id = port.requestId();
    std::uint8_t v[4] = {};
    ASSERT_TRUE(port.Read(kBlock, v, 4));
    EXPECT_EQ(v[0], blockByte(0));
    const std::vector<std::uint32_t> h = History(port);
    // h[0] is the history read; before it the three attempts, newest first, with one id.
    EXPECT_EQ(h[1], (0xC000u << 16) | id);
    EXPECT_EQ(h[2], (0xC000u << 16) | id);
    EXPECT_EQ(h[3], (0x4000u << 16) | id);

    // Three silent attempts fail the transaction; the line works on afterwards.
    Control(port, ctlDrop, 3);
    EXPECT_FALSE(port.Read(kBlock, v, 4));
    EXPECT_TRUE(port.Read(kBlock, v, 4));

    // A damaged acknowledge is sent again too.
    Control(port, ctlCorrupt, 1);
    ASSERT_TRUE(port.Read(kBlock + 4, v, 4));
    EXPECT_EQ(v[0], blockByte(4));
    const std::vector<std::uint32_t> h2 = History(port);
    EXPECT_EQ(h2[1] >> 16, 0xC000u);
    EXPECT_EQ(h2[2] >> 16, 0x4000u);
}

TEST(GenCPPort, PendingAcknowledgesExtendTheTimeOut) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    // Each gap (600 ms) is longer than the plain time-out (400 ms response time + line time) but
    // within the temporary time-out the pending acknowledges announce.
    Control(port, ctlTemp, 800);
    const std::uint32_t requests = Requests(port);
    Control(port, ctlPending, 3);
    Control(port, ctlGap, 600);
    const auto start = std::chrono::steady_clock::now();
    std::uint8_t v[4] = {};
    ASSERT_TRUE(port.Read(kBlock, v, 4));
    const auto took = std::chrono::steady_clock::now() - start;
    Control(port, ctlGap, 0);
    EXPECT_EQ(v[0], blockByte(0));
    EXPECT_EQ(port.numPending(), 3u);
    EXPECT_GE(took, std::chrono::milliseconds(1200));
    // Waiting was not sending: one request for the read, besides the scripting and this read.
    EXPECT_EQ(Requests(port), requests + 5);
}

TEST(GenCPPort, RequestIdsAdvanceAndStatusErrorsAreNotRetried) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    const unsigned short first = port.requestId();
    EXPECT_GT(first, 0u); // Open's own reads used the ids from 0 on
    std::uint8_t v[4] = {};
    ASSERT_TRUE(port.Read(kBlock, v, 4));
    EXPECT_EQ(port.requestId(), first + 1);
    const std::vector<std::uint32_t> h = History(port);
    EXPECT_EQ(h[0] & 0xFFFF, first + 1u);
    EXPECT_EQ(h[1] & 0xFFFF, first);

    const std::uint32_t before = Requests(port);
    Control(port, ctlStatus, 0x8006);
    const unsigned short id = port.requestId();
    EXPECT_FALSE(port.Read(kBlock, v, 4));
    EXPECT_EQ(port.requestId(), id + 1);
    // The scripting write, the failed read once, and this statistics read.
    EXPECT_EQ(Requests(port), before + 3);
    Control(port, ctlStatus, 0x8006);
    EXPECT_FALSE(port.Write(kBlock, v, 4));
    EXPECT_TRUE(port.Read(kBlock, v, 4));
}

TEST(GenCPPort, LateAndStaleAnswersAreNotTakenForTheCurrentOne) {
    CBench bench;
    START_OR_SKIP(bench);
    CGenICamGenCP port;
    port.Open(bench.id());
    // The first read is answered after all three attempts have timed out, and its resends are
    // lost; the answer then arrives while the next read waits.
    Control(port, ctlLateDrop, 2);
    Control(port, ctlLate, 2000);
    std::uint8_t first[4] = {}, second[4] = {};
    EXPECT_FALSE(port.Read(kBlock, first, 4));
    ASSERT_TRUE(port.Read(kBlock + 0x100, second, 4));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(second[i], blockByte(0x100 + i)) << i;

    // An answer carrying the previous request id ahead of the right one is skipped.
    Control(port, ctlStale, 1);
    std::uint8_t third[4] = {};
    ASSERT_TRUE(port.Read(kBlock + 0x40, third, 4));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(third[i], blockByte(0x40 + i)) << i;
}

TEST(GenCPPort, HeartbeatRunsWhileConnected) {
    const std::string xml = porttest::MinimalXml(kBlock);
    for (const char* heartbeat : {"600", "500"}) {
        SCOPED_TRACE(heartbeat);
        porttest::CTempHome home;
        CBench bench;
        const std::string file = home.dir() + "/camera.xml";
        std::ofstream(file) << xml;
        START_OR_SKIP(bench, {"--heartbeat", heartbeat, "--xml", file, "--schema", "0x01010000"});
        CGenICamGenCP port;
        port.Open(bench.id());
        port.DownloadXml(true);
        port.Connect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const std::uint32_t beats = Stat(port, 1);
        // Every 100 ms with 600 ms, back to back with 500 ms.
        EXPECT_GE(beats, 3u);
        port.Disconnect();
        std::uint8_t log[64] = {};
        // The port is closed now; read the access log over a second object.
        CGenICamGenCP probe;
        probe.Open(bench.id());
        const std::uint32_t after = Stat(probe, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(Stat(probe, 1), after);
        ASSERT_TRUE(probe.Read(kAccessLog, log, 8));
        EXPECT_EQ(be32(log), 1u);
        EXPECT_EQ(be32(log + 4), 0u);
    }
}

TEST(GenCPPort, DownloadXmlNamesCachesAndReuses) {
    porttest::CTempHome home;
    // A file of several 512-byte pieces, zipped.
    std::string xml = porttest::MinimalXml(kBlock);
    xml.insert(xml.find("<Category"), "<!--" + std::string(1500, 'p') + "-->\n");
    const std::vector<std::uint8_t> zip = porttest::MakeStoredZip("camera.xml", xml);
    const std::string file = home.dir() + "/camera.zip";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());

    CBench bench;
    START_OR_SKIP(bench, {"--xml", file});
    CGenICamGenCP port;
    port.Open(bench.id());
    port.DownloadXml(true);
    port.Connect();
    EXPECT_EQ(port.GetIntegerValue("Width"),
              static_cast<std::int64_t>(be32(
                  std::vector<std::uint8_t>{blockByte(0), blockByte(1), blockByte(2), blockByte(3)}.data())));
    EXPECT_STREQ(port.xmlSchemaVersionString().c_str(), "1.1");
    EXPECT_STREQ(port.xmlVersionString().c_str(), "1.2.3");
    const std::string name =
        "SchemaVersion.1.1@GenICam#GenCP#Tyx Devices#Bench_Family#1.2.3@XMLVersion.1.2.3.zip";
    const std::string cached = home.cacheDir() + "/" + name;
    ASSERT_TRUE(std::filesystem::exists(cached));
    EXPECT_EQ(std::filesystem::file_size(cached), zip.size());
    EXPECT_STREQ(port.xmlFilename().c_str(), name.c_str());
    // Capability bit 1: configuration bit 0 cleared for the load, then put back.
    std::uint8_t log[16] = {};
    ASSERT_TRUE(port.Read(kConfigLog, log, 16));
    EXPECT_EQ(be64(log), 4u);
    EXPECT_EQ(be64(log + 8), 5u);
    port.Disconnect();

    // With the cache: no download (far fewer requests than the pieces of the file).
    auto requestsOf = [&](bool useCache) {
        CGenICamGenCP p;
        p.Open(bench.id());
        const std::uint32_t before = Requests(p);
        p.DownloadXml(useCache);
        const std::uint32_t used = Requests(p) - before - 1;
        p.Connect();
        EXPECT_EQ(p.GetIntegerValue("Width"), port.GetIntegerValue("Width"));
        p.Disconnect();
        return used;
    };
    const std::uint32_t withCache = requestsOf(true);
    // Without it, the device's file is read and loaded, and the cache file is left as it was.
    std::filesystem::resize_file(cached, zip.size());
    const auto stamp = std::filesystem::last_write_time(cached);
    const std::uint32_t withoutCache = requestsOf(false);
    EXPECT_GE(withoutCache, withCache + (zip.size() + 511) / 512);
    EXPECT_EQ(std::filesystem::last_write_time(cached), stamp);
}

TEST(GenCPPort, DownloadXmlPlainAndRefusals) {
    porttest::CTempHome home;
    const std::string file = home.dir() + "/camera.xml";
    std::ofstream(file) << porttest::MinimalXml(kBlock);
    {
        CBench bench;
        START_OR_SKIP(bench, {"--xml", file, "--schema", "0x01000000", "--capability", "0"});
        CGenICamGenCP port;
        port.Open(bench.id());
        port.DownloadXml(false);
        EXPECT_TRUE(std::filesystem::exists(
            home.cacheDir() +
            "/SchemaVersion.1.0@GenICam#GenCP#Tyx Devices#Bench_Family#1.2.3@XMLVersion.1.2.3.xml"));
        std::uint8_t log[8] = {};
        ASSERT_TRUE(port.Read(kConfigLog, log, 8));
        EXPECT_EQ(be64(log), 0u); // no capability bit 1: the configuration stays untouched
    }
    struct SCase {
        std::vector<std::string> options;
        const char* error;
    };
    const std::vector<SCase> cases = {
        {{"--entries", "0"}, "There must be at least one entry in the manifest table."},
        {{"--size", "0x10000000000"}, "Failed to allocate memory for xml file (size too big?)."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.error);
        CBench bench;
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--xml", file, "--schema", "0x01000000"});
        START_OR_SKIP(bench, options);
        CGenICamGenCP port;
        port.Open(bench.id());
        EXPECT_EQ(ErrorOf([&] { port.DownloadXml(false); }), c.error);
    }
}

} // namespace

namespace {

// The responder on the far end of a pty of the test's own, served by a thread of the test; the port
// reaches the near end through the serial channel.
class CPtyDevice {
public:
    CPtyDevice() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        const char* name = ptsname(m_master);
        if (!name)
            return;
        const std::string path = name;
        // Held open for the device's life, so that the far end never sees the line hang up, and
        // raw from the start, so that nothing the port sends comes back as an echo.
        m_near = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios settings{};
        if (m_near < 0 || tcgetattr(m_near, &settings) != 0)
            return;
        cfmakeraw(&settings);
        if (tcsetattr(m_near, TCSANOW, &settings) != 0)
            return;
        m_thread = std::thread([this] { Serve(); });
        m_ready = commOpenSerialControl(path.c_str(), 115200, &m_id) == 0;
    }
    ~CPtyDevice() {
        if (m_id > 0)
            commCloseControl(m_id);
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_near >= 0)
            close(m_near);
        if (m_master >= 0)
            close(m_master);
    }
    CPtyDevice(const CPtyDevice&) = delete;
    CPtyDevice& operator=(const CPtyDevice&) = delete;

    bool ready() const { return m_ready; }
    int id() const { return m_id; }
    porttest::CGenCPResponder responder;

private:
    void Serve() {
        std::uint8_t buffer[4096];
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const porttest::CGenCPResponder::Bytes answers =
                responder.Receive(buffer, static_cast<std::size_t>(n));
            for (std::size_t done = 0; done < answers.size() && !m_stop;) {
                const ssize_t w = write(m_master, answers.data() + done, answers.size() - done);
                if (w > 0)
                    done += static_cast<std::size_t>(w);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    int m_master = -1;
    int m_near = -1;
    int m_id = -1;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(GenCPPort, RequestIdWrapsToOneSkippingZeroOnTheLine) {
    CPtyDevice device;
    ASSERT_TRUE(device.ready()) << "no pty for the device";
    CGenICamGenCP port;
    port.Open(device.id());
    // The id runs through all its values with the cheapest transaction there is.
    std::uint8_t v[1];
    while (port.requestId() != 0xFFFF)
        ASSERT_TRUE(port.Read(kBlock, v, 1));
    ASSERT_TRUE(port.Read(kBlock, v, 1)); // uses 0xFFFF
    EXPECT_EQ(port.requestId(), 1u);
    ASSERT_TRUE(port.Read(kBlock, v, 1)); // uses 1
    const std::vector<std::uint16_t> ids = device.responder.ids();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids.front(), 0u); // Open starts at 0
    EXPECT_EQ(ids[ids.size() - 1], 1u);
    EXPECT_EQ(ids[ids.size() - 2], 0xFFFFu);
    EXPECT_EQ(ids[ids.size() - 3], 0xFFFEu);
    EXPECT_EQ(std::count(ids.begin() + 1, ids.end(), 0), 0);
}

} // namespace
