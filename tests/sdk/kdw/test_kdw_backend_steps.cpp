// The steps both back-ends share, white-box over the library's objects: the header-mode switches as
// a truth table for reads and as the order of writes for each mode, the board-type defaults of the
// transport settings, the plain bias operations on bias 0 and the manual AGC pair, over a mock
// whose call log shows what was reached.
#include "KDWSDKMock.h"

#include "kdw/internal/BackendSteps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kdw::test::Describe;

// A value that no successful row expects, since modes stay within 0 to 2 and the board defaults
// within 0 to 2, so an output still holding it shows that the function did not write.
constexpr unsigned char kUnwritten = 0x55;

// Two switches with a log of every access; an access named in failures answers its code.
class CSwitches : public kdw::backend::IHeaderSwitches {
public:
    bool headerOnly = false;
    bool headerDisabled = false;
    // Keyed by the text of the step as it is logged, direction included: a code under "only off"
    // leaves "only on" working.
    std::map<std::string, std::uint32_t> failures;
    std::vector<std::string> log;

    std::uint32_t GetHeaderOnly(bool* on) override { return Read("get only", headerOnly, on); }
    std::uint32_t GetHeaderDisabled(bool* on) override { return Read("get disabled", headerDisabled, on); }
    std::uint32_t SetHeaderOnly(bool on) override {
        return Write(on ? "only on" : "only off", headerOnly, on);
    }
    std::uint32_t SetHeaderDisabled(bool on) override {
        return Write(on ? "disabled on" : "disabled off", headerDisabled, on);
    }

private:
    // Logs before looking up the code, so a failing access is in the log too. The write-order test
    // needs this, as its failing rows expect the failed step to be the last entry.
    std::uint32_t Failure(const std::string& step) {
        log.push_back(step);
        const auto failure = failures.find(step);
        return failure == failures.end() ? 0u : failure->second;
    }
    // On failure the caller's bool is left alone, so the function under test gets no usable value
    // along with the code.
    std::uint32_t Read(const std::string& step, bool value, bool* on) {
        const std::uint32_t result = Failure(step);
        if (result == 0)
            *on = value;
        return result;
    }
    // Takes the switch itself by reference and changes it on success, which lets a later read see
    // what was written.
    std::uint32_t Write(const std::string& step, bool& value, bool on) {
        const std::uint32_t result = Failure(step);
        if (result == 0)
            value = on;
        return result;
    }
};

// The two switches make one mode: both off is 0, header only is 1, header disabled is 2. Both on
// has no mode and answers 2 with the output unwritten. A failing read answers its own code, again
// without writing the mode.
TEST(KdwBackendSteps, HeaderSwitchesReadAsATruthTable) {
    struct SCase {
        bool headerOnly, headerDisabled;
        const char* failing;
        std::uint32_t result;
        unsigned char mode;
    };
    const SCase cases[] = {
        {false, false, "", 0, 0},
        {true, false, "", 0, 1},
        {false, true, "", 0, 2},
        {true, true, "", 2, kUnwritten},
        {false, false, "get only", 160, kUnwritten},
        {false, true, "get disabled", 161, kUnwritten},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.headerOnly << c.headerDisabled << " " << c.failing);
        CSwitches switches;
        switches.headerOnly = c.headerOnly;
        switches.headerDisabled = c.headerDisabled;
        if (*c.failing)
            switches.failures[c.failing] = c.result;
        unsigned char mode = kUnwritten;
        EXPECT_EQ(c.result, kdw::backend::ReadHeaderSwitches(switches, &mode));
        EXPECT_EQ(c.mode, mode);
        // Each logged step has to begin with "get", because the setters log "only ..." or
        // "disabled ...".
        for (const std::string& step : switches.log)
            EXPECT_EQ(0u, step.find("get")) << "a read writes nothing";
    }
}

// The switch that must be off is written before the other is turned on. Going from mode 2 to mode
// 1 thus passes through both off, not through both on, which reads back as an error.
TEST(KdwBackendSteps, HeaderSwitchesWriteTheOffSwitchFirst) {
    struct SCase {
        unsigned char mode;
        const char* failing;
        std::uint32_t result;
        std::vector<std::string> writes;
    };
    // The log must match exactly, so a stray read would fail a row as well. Modes 3 and 255 are
    // refused with 2 before any access. When the first write fails the second is not tried: mode 2
    // with "only off" failing stops after one step and answers 161.
    const SCase cases[] = {
        {0, "", 0, {"disabled off", "only off"}},
        {1, "", 0, {"disabled off", "only on"}},
        {2, "", 0, {"only off", "disabled on"}},
        {3, "", 2, {}},
        {255, "", 2, {}},
        {1, "disabled off", 160, {"disabled off"}},
        {2, "only off", 161, {"only off"}},
        {2, "disabled on", 162, {"only off", "disabled on"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.failing);
        CSwitches switches;
        // Both on is the one state without a mode, so each valid mode has something to turn off.
        switches.headerOnly = switches.headerDisabled = true;
        if (*c.failing)
            switches.failures[c.failing] = c.result;
        EXPECT_EQ(c.result, kdw::backend::WriteHeaderSwitches(switches, c.mode));
        EXPECT_EQ(c.writes, switches.log);
    }
}

// Round trip through the same switches: for mode 1, "disabled off" and "only on" leave header only
// set, which reads as 1. Beginning with both on makes a skipped "off" write show up as result 2 on
// the read.
TEST(KdwBackendSteps, WrittenModesReadBack) {
    for (unsigned char mode = 0; mode < 3; ++mode) {
        CSwitches switches;
        switches.headerOnly = switches.headerDisabled = true;
        ASSERT_EQ(0u, kdw::backend::WriteHeaderSwitches(switches, mode));
        unsigned char read = kUnwritten;
        EXPECT_EQ(0u, kdw::backend::ReadHeaderSwitches(switches, &read));
        EXPECT_EQ(mode, read);
    }
}

TEST(KdwBackendSteps, BoardTypeDefaults) {
    struct SCase {
        unsigned char board;
        std::uint32_t result;
        unsigned char cameraLinkType, links;
    };
    // Odd boards up to 5 give type 1 and two links, even boards up to 6 give type 0 and one link.
    // From 7 on both functions answer 2 and leave their outputs alone.
    const SCase cases[] = {
        {0, 0, 0, 1},
        {1, 0, 1, 2},
        {2, 0, 0, 1},
        {3, 0, 1, 2},
        {4, 0, 0, 1},
        {5, 0, 1, 2},
        {6, 0, 0, 1},
        {7, 2, kUnwritten, kUnwritten},
        {255, 2, kUnwritten, kUnwritten},
    };
    for (const SCase& c : cases) {
        unsigned char cameraLinkType = kUnwritten, links = kUnwritten;
        // The cast makes a failure print the board as a number; an unsigned char would be streamed
        // as a character.
        EXPECT_EQ(c.result, kdw::backend::CameraLinkTypeForBoard(c.board, &cameraLinkType)) << int(c.board);
        EXPECT_EQ(c.cameraLinkType, cameraLinkType) << int(c.board);
        EXPECT_EQ(c.result, kdw::backend::CoaXPressLinkCountForBoard(c.board, &links)) << int(c.board);
        EXPECT_EQ(c.links, links) << int(c.board);
    }
}

// A mock whose operations named in failures answer their code.
class CFailingMock : public CKDWSDKMock {
public:
    std::map<std::string, std::uint32_t> failures;
    CFailingMock() {
        // The hook looks into the map at the time of each call, so a test can add failures after
        // construction and between calls.
        SetHook([this](const kdw::test::SMockCall& call) {
            const auto failure = failures.find(call.operation);
            return failure == failures.end() ? 0u : failure->second;
        });
    }
};

// Flattens each recorded call into one list, the operation first and its described arguments after
// it, so that order, names and arguments are compared in a single step.
std::vector<std::vector<std::string>> Log(const CKDWSDKMock& mock) {
    std::vector<std::vector<std::string>> calls;
    for (const kdw::test::SMockCall& call : mock.Calls()) {
        calls.push_back({call.operation});
        calls.back().insert(calls.back().end(), call.arguments.begin(), call.arguments.end());
    }
    return calls;
}

// The plain functions must forward to the Ex operations with bias 0 and hand on the caller's own
// pointers, which is why the addresses are part of the expected log. The limits call fails with
// 161 and is still logged.
TEST(KdwBackendSteps, PlainBiasOperationsReachBiasZero) {
    CFailingMock mock;
    float bias = 0, min = 0, max = 0;
    const unsigned char zero = 0;
    EXPECT_EQ(0u, kdw::backend::GetFPABias(mock, &bias));
    EXPECT_EQ(0u, kdw::backend::SetFPABias(mock, 1.25f));
    mock.failures["GetFPABiasLimitsEx"] = 161;
    EXPECT_EQ(161u, kdw::backend::GetFPABiasLimits(mock, &min, &max));
    const std::vector<std::vector<std::string>> expected = {
        {"GetFPABiasEx", Describe(zero), Describe(static_cast<const void*>(&bias))},
        {"SetFPABiasEx", Describe(zero), Describe(1.25f)},
        {"GetFPABiasLimitsEx", Describe(zero), Describe(static_cast<const void*>(&min)),
         Describe(static_cast<const void*>(&max))},
    };
    EXPECT_EQ(expected, Log(mock));
}

// Low is handled before high and a failure of low ends the pair: with "Low" failing the answer is
// 160 and high is not reached. With "High" failing both are reached and the answer is 161.
TEST(KdwBackendSteps, ManualAGCPairIsLowThenHigh) {
    struct SCase {
        const char* failing;
        std::uint32_t result;
        bool highReached;
    };
    const SCase cases[] = {{"", 0, true}, {"Low", 160, false}, {"High", 161, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.failing);
        // Separate mocks keep the setter's calls out of the getter's log.
        CFailingMock set, get;
        if (*c.failing) {
            // The row's suffix completes the operation name, so "Low" injects into
            // SetVideoAGCManualLow here and into GetVideoAGCManualLow below.
            set.failures[std::string("SetVideoAGCManual") + c.failing] = c.result;
            get.failures[std::string("GetVideoAGCManual") + c.failing] = c.result;
        }
        EXPECT_EQ(c.result, kdw::backend::SetVideoAGCManual(set, 100, 16383));
        std::vector<std::vector<std::string>> expected = {
            {"SetVideoAGCManualLow", Describe(std::uint16_t{100})}};
        if (c.highReached)
            expected.push_back({"SetVideoAGCManualHigh", Describe(std::uint16_t{16383})});
        EXPECT_EQ(expected, Log(set));

        unsigned short low = 0, high = 0;
        EXPECT_EQ(c.result, kdw::backend::GetVideoAGCManual(get, &low, &high));
        // The log holds the addresses of low and high, so swapped outputs would be noticed even
        // though the mock's values are not checked.
        expected = {{"GetVideoAGCManualLow", Describe(static_cast<const void*>(&low))}};
        if (c.highReached)
            expected.push_back({"GetVideoAGCManualHigh", Describe(static_cast<const void*>(&high))});
        EXPECT_EQ(expected, Log(get));
    }
}

} // namespace
