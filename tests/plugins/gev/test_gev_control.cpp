// The control channel against a scripted GVCP device (gvcp_device.py) on a loopback address of
// its own per test, in a network namespace of the test's own (ScriptedDevice.h), so that tests
// running in parallel, in this tree or another, never share the device port.
#include "tyx/gev/GevControl.h"
#include "tyx/gev/Gvcp.h"

#include "ScriptedDevice.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using gevtest::CScriptedDevice;
using gevtest::SLogged;

// A device of version 1.2 with a 3 s heartbeat, a URL and a file of 672 bytes; rules added.
std::string Config(const std::string& rules = "", const std::string& url = "Local:camera.zip;10000;2A0",
                   const std::string& extraRegisters = "") {
    std::string hexUrl;
    for (char c : url) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c));
        hexUrl += b;
    }
    std::string file;
    for (int i = 0; i < 672; ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", (i * 7) & 0xFF);
        file += b;
    }
    return R"({"registers": {"0x0": 65538, "0x938": 3000)" + extraRegisters + R"(}, "memory": {"0x200": ")" +
           hexUrl + "00\", \"0x10000\": \"" + file + "\"}, \"rules\": [" + rules + "]}";
}

} // namespace

TEST(GevControl, ConnectReadWriteDisconnect) {
    CScriptedDevice device("127.71.0.1", Config());
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    EXPECT_EQ(control.pendingTimeout(), 200u) << "a device below version 2 gets 200 ms";
    ASSERT_TRUE(control.WriteReg(0x1000, 0xCAFEF00D));
    std::uint32_t value = 0;
    ASSERT_TRUE(control.ReadReg(0x1000, value));
    EXPECT_EQ(value, 0xCAFEF00Du);
    control.Disconnect();
    const auto ccp = device.LogOf(gvcp::eRegCCP);
    ASSERT_GE(ccp.size(), 2u);
    EXPECT_EQ(ccp.front().command, gvcp::eWriteRegCmd);
    EXPECT_EQ(ccp.back().command, gvcp::eWriteRegCmd) << "control released last";
    EXPECT_EQ(device.Log().front().id, 1u);
}

TEST(GevControl, PendingTimeoutOfVersion2) {
    struct SCase {
        const char* address;
        const char* registers;
        std::uint32_t expected;
    };
    const SCase cases[] = {
        {"127.71.0.2", R"(, "0x0": 131072, "0x958": 750)", 750},
        {"127.71.0.3", R"(, "0x0": 131072, "0x958": 0)", 200}, // 0 would wait without end
        {"127.71.0.23", R"(, "0x0": 131072)", 0},              // unreadable: Connect fails
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string rule = c.expected == 0 ? R"({"address": "0x958", "kind": "silent"})" : "";
        CScriptedDevice device(c.address, Config(rule, "Local:a;0;0", c.registers));
        GevControl control;
        ASSERT_EQ(control.Connect(device.address()), c.expected != 0);
        if (c.expected != 0) {
            EXPECT_EQ(control.pendingTimeout(), c.expected);
        }
    }
}

TEST(GevControl, RequestIdsWrapToOne) {
    CScriptedDevice device("127.71.0.4", Config());
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    while (control.NextRequestId() != 65534) {
    }
    std::uint32_t value = 0;
    ASSERT_TRUE(control.ReadReg(0x2000, value));
    ASSERT_TRUE(control.ReadReg(0x2000, value));
    // The heartbeat takes ids too: the command after the one with 65535, whichever it is, has 1.
    const auto log = device.Log();
    const auto last = std::find_if(log.begin(), log.end(), [](const SLogged& l) { return l.id == 65535; });
    ASSERT_NE(last, log.end());
    ASSERT_NE(last + 1, log.end());
    EXPECT_EQ((last + 1)->id, 1u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const SLogged& l) { return l.id == 0; }), 0);
}

namespace {

// One register read from a device that answers in a way of its own; each case its own device.
struct SReadCase {
    const char* name;
    const char* address;
    const char* rule;
    bool ok;
    std::uint32_t value;
    std::size_t sends;
    const char* message;
};

const SReadCase kReadCases[] = {
    {"Silent", "127.71.0.5", R"({"address": "0x3000", "kind": "silent"})", false, 0, 3,
     "ReadReg(0x00003000): Failed due to timeout.\n"},
    {"PendingAckThenAnswer", "127.71.0.6", R"({"address": "0x3000", "kind": "pending", "ms": 500})", true, 77,
     1, ""},
    {"LateAnswerFirst", "127.71.0.7", R"({"address": "0x3000", "kind": "late", "value": 99})", true, 77, 1,
     ""},
    {"StatusAccessDenied", "127.71.0.8", R"({"address": "0x3000", "kind": "status", "code": 32774})", false,
     0, 1, "ReadReg(0x00003000): Failed with GEV_STATUS_ACCESS_DENIED (32774).\n"},
    {"OtherAnswerCode", "127.71.0.9", R"({"address": "0x3000", "kind": "ackcode", "code": 131})", false, 0, 3,
     "ReadReg(0x00003000): Failed due to timeout.\n"},
    {"AnswerFromAnotherPort", "127.71.0.24", R"({"address": "0x3000", "kind": "foreign", "value": 99})", true,
     77, 1, ""},
    {"AnswerWithoutValue", "127.71.0.25", R"({"address": "0x3000", "kind": "short"})", false, 0, 3,
     "ReadReg(0x00003000): Failed due to timeout.\n"},
    // Stale answers without end: each attempt still ends at its time-out.
    {"StaleAnswersWithoutEnd", "127.71.0.26",
     R"({"address": "0x3000", "kind": "flood", "every": 50, "seconds": 600})", false, 0, 1,
     "ReadReg(0x00003000): Failed due to timeout.\n"},
    // One PENDING_ACK of 0 ms, then silence: the wait keeps its time-out instead of none.
    {"PendingAckOfZero", "127.71.0.22",
     R"({"address": "0x3000", "kind": "stall", "ms": 0, "every": 50, "seconds": 0.05})", false, 0, 3,
     "ReadReg(0x00003000): Failed due to timeout.\n"},
    // PENDING_ACKs without end (longer than the test may run): a bounded number is honoured,
    // then the call gives up.
    {"PendingAcksWithoutEnd", "127.71.0.21",
     R"({"address": "0x3000", "kind": "stall", "ms": 100, "every": 50, "seconds": 600})", false, 0, 1,
     "ReadReg(0x00003000): Failed due to timeout.\n"},
};

void PrintTo(const SReadCase& c, std::ostream* os) {
    *os << c.name << ": " << c.rule;
}

class CUnexpectedAnswers : public testing::TestWithParam<SReadCase> {};

} // namespace

TEST_P(CUnexpectedAnswers, ReadReg) {
    const SReadCase& c = GetParam();
    SCOPED_TRACE(c.rule);
    CScriptedDevice device(c.address, Config(c.rule, "Local:a;0;0", R"(, "0x3000": 77)"));
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    testing::internal::CaptureStderr();
    std::uint32_t value = 0;
    const bool ok = control.ReadReg(0x3000, value);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(message, c.message);
    const auto sends = device.LogOf(0x3000);
    EXPECT_EQ(sends.size(), c.sends);
    for (const SLogged& s : sends) {
        EXPECT_EQ(s.id, sends.front().id) << "retransmissions keep the request id";
    }
}

INSTANTIATE_TEST_SUITE_P(GevControl, CUnexpectedAnswers, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<SReadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GevControl, MemorySizes) {
    CScriptedDevice device("127.71.0.10", Config());
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    std::uint8_t data[600] = {};
    EXPECT_FALSE(control.ReadMem(0x10000, data, 537));
    EXPECT_FALSE(control.WriteMem(0x10000, data, 537));
    EXPECT_TRUE(device.LogOf(0x10000).empty()) << "nothing sent above 536 bytes";

    std::uint8_t five[8] = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(control.ReadMem(0x10000, five, 5));
    EXPECT_EQ(five[4], (4 * 7) & 0xFF);
    EXPECT_EQ(five[5], 0xEE) << "only the bytes asked for are handed back";
    const std::uint8_t payload[5] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(control.WriteMem(0x11000, payload, 5));
    const auto writes = device.LogOf(0x11000);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].size, 20u) << "header, address, 5 bytes and 3 of padding";
    const auto reads = device.LogOf(0x10000);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].asked, 8u) << "the count rounded up to a multiple of 4";
    std::uint8_t back[8] = {};
    ASSERT_TRUE(control.ReadMem(0x11000, back, 8));
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 8), (std::vector<std::uint8_t>{9, 8, 7, 6, 5, 0, 0, 0}));
}

TEST(GevControl, DownloadXmlByUrl) {
    struct SCase {
        const char* address;
        const char* url;
        bool ok;
        const char* file;
        std::uint32_t size;
        std::size_t chunks;
    };
    const SCase cases[] = {
        {"127.71.0.11", "Local:camera.zip;10000;2A0", true, "camera.zip", 672, 2},
        {"127.71.0.12", "local:camera.zip;0x10000;0x2A0", true, "camera.zip", 672, 2},
        {"127.71.0.13", "Local:camera.zip;10000", false, "", 0, 0},
        {"127.71.0.14", "http://example.invalid/camera.zip;10000;2A0", false, "", 0, 0},
        {"127.71.0.15", "Local:camera.zip;10000;4000001", false, "", 0, 0}, // above 64 MiB
        {"127.71.0.16", "Local:camera.zip;0x;2A0", false, "", 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.url);
        CScriptedDevice device(c.address, Config("", c.url));
        GevControl control;
        ASSERT_TRUE(control.Connect(device.address()));
        EXPECT_EQ(control.DownloadXml(), c.ok);
        EXPECT_EQ(control.xmlUri(), c.url);
        EXPECT_EQ(device.LogOf(0x10000).size() + device.LogOf(0x10000 + 536).size(), c.chunks);
        if (c.ok) {
            EXPECT_EQ(control.xmlFilename(), c.file);
            ASSERT_EQ(control.xmlRawSize(), c.size);
            EXPECT_EQ(control.xmlRawData()[671], (671 * 7) & 0xFF);
        }
    }
}

TEST(GevControl, HeartbeatReportsALostLink) {
    // CCP 3 (control and exclusive) is not the privilege this host asked for.
    CScriptedDevice device("127.71.0.17", Config("", "Local:a;0;0", R"(, "0x938": 300)"));
    GevControl control;
    std::atomic<int> lost{0};
    control.SetLinkDisconnectedCallback([&] { ++lost; });
    ASSERT_TRUE(control.Connect(device.address()));
    ASSERT_TRUE(control.WriteReg(gvcp::eRegCCP, 3));
    for (int i = 0; i < 100 && lost == 0; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(lost, 1);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(lost, 1) << "reported once";
    control.Disconnect();
    EXPECT_EQ(lost, 1) << "releasing control is no lost link";
}

TEST(GevControl, HeartbeatTimeoutOfZeroDoesNotSpin) {
    CScriptedDevice device("127.71.0.18", Config("", "Local:a;0;0", R"(, "0x938": 0)"));
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    std::this_thread::sleep_for(400ms);
    control.Disconnect();
    // Connect writes CCP and Disconnect releases it; a spinning heartbeat would add reads.
    EXPECT_LE(device.LogOf(gvcp::eRegCCP).size(), 3u);
}

TEST(GevControl, TwoThreadsOfRegisterCallsBesideTheHeartbeat) {
    // Heartbeat reads every 100 ms while two threads access registers.
    CScriptedDevice device("127.71.0.19", Config("", "Local:a;0;0", R"(, "0x938": 300)"));
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    std::atomic<int> failures{0};
    auto worker = [&](std::uint32_t address) {
        for (std::uint32_t i = 0; i < 40; ++i) {
            std::uint32_t value = 0;
            if (!control.WriteReg(address, i) || !control.ReadReg(address, value) || value != i) {
                ++failures;
            }
        }
    };
    std::thread a(worker, 0x4000), b(worker, 0x4004);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    control.Disconnect();
    EXPECT_FALSE(control.Reconnect(device.address())) << "no socket after Disconnect";
}

TEST(GevControl, DisconnectDuringAHeartbeatRead) {
    // Every CCP access is answered PENDING_ACK first and completes 200 ms later; the heartbeat
    // reads it every 100 ms, so Disconnect meets a read in progress and waits for it.
    CScriptedDevice device("127.71.0.20", Config(R"({"address": "0xA00", "kind": "pending", "ms": 400})",
                                                 "Local:a;0;0", R"(, "0x938": 300)"));
    GevControl control;
    std::atomic<int> lost{0};
    control.SetLinkDisconnectedCallback([&] { ++lost; });
    ASSERT_TRUE(control.Connect(device.address()));
    // The heartbeat's first CCP read has reached the device, whose answer is 200 ms away.
    const auto heartbeatRead = [&] {
        const auto ccp = device.LogOf(gvcp::eRegCCP);
        return std::any_of(ccp.begin(), ccp.end(),
                           [](const SLogged& l) { return l.command == gvcp::eReadRegCmd; });
    };
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!heartbeatRead() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(heartbeatRead()) << "no heartbeat read within 5 s";
    control.Disconnect();
    EXPECT_EQ(lost, 0) << "releasing control is no lost link";
    const auto ccp = device.LogOf(gvcp::eRegCCP);
    ASSERT_GE(ccp.size(), 3u) << "connect, a heartbeat read and the release";
    EXPECT_EQ(ccp.back().command, gvcp::eWriteRegCmd);
}

TEST(GevControl, ConnectWhileConnected) {
    // The channel is closed and opened again, never left with a second socket and heartbeat.
    CScriptedDevice device("127.71.0.27", Config());
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    ASSERT_TRUE(control.Connect(device.address()));
    std::uint32_t value = 0;
    EXPECT_TRUE(control.ReadReg(gvcp::eRegVersion, value));
    const auto ccp = device.LogOf(gvcp::eRegCCP);
    ASSERT_GE(ccp.size(), 3u);
    EXPECT_EQ(ccp[1].command, gvcp::eWriteRegCmd) << "control released before the second Connect";
}

TEST(GevControl, NotConnected) {
    GevControl control;
    EXPECT_FALSE(control.Connect("not an address"));
    EXPECT_FALSE(control.Connect("300.1.2.3"));
    EXPECT_FALSE(control.NegotiatePacketSize(0x7F000001));
    EXPECT_FALSE(control.Reconnect("127.0.0.1"));
    std::uint32_t a = 0, v = 0;
    EXPECT_FALSE(control.ReadRegs(&a, &v, 1));
    EXPECT_FALSE(control.WriteRegs(&a, &v, 1));
}

TEST(GevControl, AQuietDeviceSkipsThePoliteStepsAndAStopEndsAnExchange) {
    // One register never answers; the heartbeat reads CCP only every 20 s, so nothing else speaks
    // for the device meanwhile.
    CScriptedDevice device("127.71.0.28", Config(R"({"address": "0x3000", "kind": "silent"})", "Local:a;0;0",
                                                 R"(, "0x938": 60000)"));
    GevControl control;
    ASSERT_TRUE(control.Connect(device.address()));
    EXPECT_FALSE(control.quiet());
    std::uint32_t value = 0;
    // Not quiet yet: the step goes out and waits out its time-out. On a loaded machine a late
    // answer to a retransmitted step of Connect can still arrive during that wait, and a device
    // heard from is not quiet: the step is taken again (at most three times, well within the
    // heartbeat's 20 s) until one passes with nothing heard.
    for (int attempt = 0; attempt < 3 && !control.quiet(); ++attempt) {
        const GevControl::CBestEffort polite;
        EXPECT_FALSE(control.ReadReg(0x3000, value));
    }
    EXPECT_TRUE(control.quiet());
    {
        const GevControl::CBestEffort polite;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(control.WriteReg(0x1000, 1));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms) << "skipped at once";
    }
    EXPECT_TRUE(device.LogOf(0x1000).empty()) << "nothing sent to the quiet device";
    EXPECT_TRUE(control.WriteReg(0x1000, 1)) << "outside the scope the command goes out";
    EXPECT_FALSE(control.quiet()) << "an answer ends the quiet";

    // An exchange of a thread whose stop flag goes up ends within a slice, not at its time-out.
    std::atomic<bool> stop{false};
    bool result = true;
    std::chrono::steady_clock::duration took{};
    std::thread reader([&] {
        const GevControl::CAbortScope abort(stop);
        const auto start = std::chrono::steady_clock::now();
        result = control.ReadReg(0x3000, value);
        took = std::chrono::steady_clock::now() - start;
    });
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (device.LogOf(0x3000).size() < 4 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(5ms);
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(result);
    EXPECT_LT(took, std::chrono::milliseconds(GevControl::kRegisterTimeoutMs)) << "ended by the stop";
    control.Disconnect();
}
