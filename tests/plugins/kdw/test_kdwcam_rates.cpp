// The controller's timing choices over a mock camera that does the SDK's own timing arithmetic:
// the offered frame and superframe rates, rates by index and by value within the minimum widths,
// the rate limits, the sequencing modes, subframes, dwell counts and presets, with the
// value-changed names each raises and the writes that stay after a failure.
#include "KDWController.h"
#include "KdwWindowCamera.h"
#include "TimingCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/internal/Timing.h"
#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using tyx::CString;
using tyx::cam::CKDWController;
using tyx::cam::IController;
using tyx::cam::test::ModelRow;
using Lines = std::vector<std::string>;
using Rule = CKDWController::EWidthRule;

// The frame rate lists are checked at both clocks because rounding to whole clocks gives different
// widths, and so different snapped rates, at each.
constexpr std::uint32_t kClocks[] = {CTimingCamera::kClock6_25MHz, CTimingCamera::kClock10MHz};
// Every preset's window; its data width is 64 × 64 ÷ (2 × 4 channels) clocks.
constexpr unsigned short kWindow = 64;
// In clocks: 4096 pixels over 8 gives 512. It depends on kWindow and on the four readout channels
// set in SetUp, so a change to either must be carried over here.
constexpr unsigned int kDataWidth = 512;

// The rate that a whole number of clocks gives nearest to hz, as the camera snaps it.
double Snap(std::uint32_t clock, double hz) {
    // At a clock of 10,000,000, 120 Hz would need 83,333.33 clocks; rounded to 83,333, the rate
    // becomes about 120.0005 Hz. 50 Hz needs exactly 200,000 clocks and stays as it is. Expected
    // rates pass through this so that they can be compared exactly.
    return static_cast<double>(clock) / std::round(static_cast<double>(clock) / hz);
}

// The same rounding as Snap, but giving the width itself. Both must round alike, or expected
// widths and expected rates would describe different frames.
unsigned int Clocks(std::uint32_t clock, double hz) {
    return static_cast<unsigned int>(std::round(static_cast<double>(clock) / hz));
}

// Copied into a standard vector so that a whole list is compared, and printed on failure, in one
// expectation.
std::vector<double> Values(const tyx::TArray<double>& rates) {
    return std::vector<double>(rates.begin(), rates.end());
}

class KdwControllerRates : public ::testing::Test {
protected:
    // Starts from four equal presets at 10 MHz with a shortest frame of 120 Hz, then attaches the
    // controller to the mock by its handle. The handlers come last, so the events hold nothing
    // from the setup calls above them.
    void SetUp() override {
        m_camera = new CTimingCamera;
        m_camera->constants.readoutChannels = 4;
        for (int p = 0; p < 4; ++p) {
            m_camera->windowWidth[p] = kWindow;
            m_camera->windowHeight[p] = kWindow;
        }
        UseClock(CTimingCamera::kClock10MHz);
        // At 10,000,000 clocks a second this is 83,333 clocks. Many expectations below build on
        // this width, as "shortest" or "minimum".
        SetMinimumWidth(Clocks(CTimingCamera::kClock10MHz, 120));
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.AttachForTests({}, m_handle);
        // All three handlers append to the same list, so a test checks the order between different
        // events as well as their names.
        m_controller.ValueChanged += tyx::delegate<void(CString)>::FromLamda(
            [this](CString name) { m_events.push_back(name.c_str()); });
        m_controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([this](bool calibrations) {
            m_events.push_back(calibrations ? "ReduceObjects(true)" : "ReduceObjects(false)");
        });
        m_controller.AvailablePresetsChanged +=
            tyx::delegate<void()>::FromLamda([this] { m_events.push_back("AvailablePresets"); });
    }
    void TearDown() override {
        // The controller is detached before the handle is destroyed, so it does not go on holding
        // a handle that no longer exists.
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
    }

    // Sets the mock's clock and the fixture's copy together, since expectations are computed from
    // the copy. The minimum width stays the same number of clocks, so a test that wants the same
    // rate at the new clock must set it again.
    void UseClock(std::uint32_t clock) {
        m_clock = clock;
        m_camera->constants.clockFrequency = clock;
    }
    // The shortest frame of every preset's window without ITR becomes width clocks.
    void SetMinimumWidth(unsigned int width) { m_camera->constants.frameDeadWidth = width - kDataWidth; }
    // The camera's answers so far are forgotten, and so are the events.
    void Forget() {
        m_camera->Clear();
        m_events.clear();
    }
    // Looks for the bare operation name, without a preset number, and says nothing about how often
    // or in what order it was called.
    bool Called(const std::string& operation) const {
        for (const std::string& name : m_camera->Operations())
            if (name == operation)
                return true;
        return false;
    }

    // The same object that stands behind m_handle. Tests write its fields to set the camera's
    // state and read them to see what the controller wrote.
    CTimingCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    std::uint32_t m_clock = 0;
    CKDWController m_controller;
    // Names in the order raised, with the two events that are not value changes written in as text
    // of their own.
    Lines m_events;
};

// Taken together, the rows say that ITR is needed when the mode is not single preset and the sync
// is on Integration (0). Noise reduction counts only for the rules that name it.
TEST_F(KdwControllerRates, WidthRulesTakeTheirFlagFromWhatTheyName) {
    const struct {
        const char* what;
        Rule rule;
        unsigned char mode, sync;
        bool noise, flag;
    } cases[] = {
        {"ITR needed in preset sequencing on Integration", Rule::itrOrNoiseReduction, 1, 0, false, true},
        {"no ITR in a single preset", Rule::itrOrNoiseReduction, 0, 0, false, false},
        {"noise reduction instead of ITR", Rule::itrOrNoiseReduction, 0, 0, true, true},
        {"noise reduction alone, on", Rule::noiseReduction, 1, 0, true, true},
        {"noise reduction alone, off", Rule::noiseReduction, 1, 0, false, false},
        {"sync on Integration", Rule::integrationSyncOrNoiseReduction, 0, 0, false, true},
        {"sync on Readout", Rule::integrationSyncOrNoiseReduction, 0, 1, false, false},
        {"sync on Readout with noise reduction", Rule::integrationSyncOrNoiseReduction, 0, 1, true, true},
        {"always", Rule::always, 0, 1, false, true},
        {"superframe sync on Integration", Rule::integrationSync, 2, 0, false, true},
        {"superframe sync on Readout ignores noise reduction", Rule::integrationSync, 2, 1, true, false},
        {"superframe ITR on Integration", Rule::itr, 2, 0, false, true},
        {"superframe ITR on Readout", Rule::itr, 2, 1, false, false},
        {"ITR alone ignores noise reduction", Rule::itr, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->mode = c.mode;
        m_camera->sync = c.sync;
        m_controller.SetReduceNoise(c.noise);
        // Starts as the opposite of the expected value, so a call that returned true without
        // writing the flag would fail.
        bool flag = !c.flag;
        EXPECT_TRUE(m_controller.ReadWidthRule(c.rule, flag));
        EXPECT_EQ(c.flag, flag);
    }
    // With the sync mode unreadable, the rules that depend on it fail. The noise reduction rule
    // still answers, because that setting is the controller's own.
    m_camera->failures["GetFrameSyncMode"] = 165;
    bool flag = false;
    EXPECT_FALSE(m_controller.ReadWidthRule(Rule::itr, flag));
    EXPECT_FALSE(m_controller.ReadWidthRule(Rule::integrationSync, flag));
    EXPECT_TRUE(m_controller.ReadWidthRule(Rule::noiseReduction, flag));
}

// The offered lists before snapping, for a maximum rate of about the nominal value.
struct SRateCase {
    const char* what;
    double maximum;
    std::vector<double> offered;
};

// The expected list is the maximum itself followed by the fixed series below it. A maximum of 200
// gives 200, 120, 100 and so on; one that coincides with a series value is not listed twice; one
// below 1 Hz stands alone.
TEST_F(KdwControllerRates, FrameRateListsFollowTheMaximumAtBothClocks) {
    const SRateCase cases[] = {
        {"120 Hz", 120, {120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {"60 Hz", 60, {60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {"exactly 50 Hz is listed once", 50, {50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {"200 Hz", 200, {200, 120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {"below 1 Hz, alone", 0.5, {0.5}},
        {"exactly 1 Hz is listed once", 1, {1}},
        {"exactly 7.5 Hz is listed once", 7.5, {7.5, 3, 1}},
    };
    // The minimum width is computed anew for each clock, so the same nominal maximum is tested at
    // both.
    for (std::uint32_t clock : kClocks) {
        UseClock(clock);
        for (const SRateCase& c : cases) {
            std::string trace(c.what);
            trace.append(" at ").append(std::to_string(clock)).append(" Hz");
            SCOPED_TRACE(trace);
            SetMinimumWidth(Clocks(clock, c.maximum));
            std::vector<double> expected;
            for (double rate : c.offered)
                expected.push_back(Snap(clock, rate));
            tyx::TArray<double> rates;
            // An entry left from before, which the call must replace and not append to.
            rates.Add(-1.0);
            ASSERT_TRUE(m_controller.GetFrameRates(1, rates));
            EXPECT_EQ(expected, Values(rates));
        }
    }
    // The list takes the preset's window and integration width, and noise reduction's rule.
    SetMinimumWidth(Clocks(m_clock, 50));
    // Integration and readout take 200,000 clocks each at 10,000,000. Noise reduction puts them
    // one after the other, 400,000 in all, so the list starts at 25 Hz where overlapping would
    // give 50.
    m_camera->integration[2] = Clocks(m_clock, 50);
    tyx::TArray<double> rates;
    m_controller.SetReduceNoise(true);
    ASSERT_TRUE(m_controller.GetFrameRates(2, rates));
    EXPECT_EQ(Snap(m_clock, 25), rates[0]);
    // The number after the operation limits the failure to that preset.
    m_camera->failures["GetIntegrationWidth 2"] = 165;
    EXPECT_FALSE(m_controller.GetFrameRates(2, rates));
}

// A clock of 6,000,000 makes 60 Hz exactly 100,000 clocks, so the maximum equals the series value
// and the list starts at 50. At 10 MHz the 120 Hz width gives slightly more than 120, so 120 is
// offered. A maximum of exactly 7.5 (800,000 clocks) still appears.
TEST_F(KdwControllerRates, SuperframeRateListsCompareStrictly) {
    const struct {
        SRateCase rates;
        std::uint32_t clock;
    } cases[] = {
        {{"60 Hz as a whole number of clocks starts at 50", 60, {50, 30, 25, 15, 12.5, 7.5, 3, 1}}, 6000000},
        {{"120 Hz does not offer its own series value", 120, {120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
         CTimingCamera::kClock10MHz},
        {{"exactly 7.5 Hz", 7.5, {7.5, 3, 1}}, 6000000},
    };
    // With a single subframe, the shortest superframe is as long as one preset's shortest frame.
    m_camera->subframe[0] = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rates.what);
        UseClock(c.clock);
        SetMinimumWidth(Clocks(c.clock, c.rates.maximum));
        std::vector<double> expected;
        for (double rate : c.rates.offered)
            expected.push_back(Snap(c.clock, rate));
        tyx::TArray<double> rates;
        ASSERT_TRUE(m_controller.GetSuperframeRates(rates));
        EXPECT_EQ(expected, Values(rates));
    }
    m_camera->failures["GetSubframeEnabled"] = 165;
    tyx::TArray<double> rates;
    EXPECT_FALSE(m_controller.GetSuperframeRates(rates));
}

TEST_F(KdwControllerRates, AnUnboundedMaximumOffersNoRates) {
    // A window of nothing needs no clocks: no finite maximum, nothing to offer.
    m_camera->windowWidth[0] = m_camera->windowHeight[0] = 0;
    m_camera->constants.frameDeadWidth = 0;
    tyx::TArray<double> rates;
    // The stale entry must go even though there is nothing to put in its place, and the call still
    // counts as a success.
    rates.Add(1.0);
    EXPECT_TRUE(m_controller.GetFrameRates(0, rates));
    EXPECT_EQ(0u, rates.size());
    // A value that is neither a valid answer here nor -1, so the call has to write the "no match"
    // result.
    int index = 7;
    EXPECT_TRUE(m_controller.GetFrameRateIndex(0, index));
    EXPECT_EQ(-1, index);
}

TEST_F(KdwControllerRates, TheIndexMatchesAWidthWithinOneClock) {
    // At 10 MHz below 120 Hz the list is 120, 100, 60 …: entry 2 is 60 Hz.
    const unsigned int sixty = Clocks(m_clock, 60);
    // 60 Hz is 166,667 clocks. Widths from 166,666 to 166,668 give index 2, and two clocks away in
    // either direction gives -1. No match is a normal answer, so the call returns true for it.
    const struct {
        unsigned int width;
        int index;
    } cases[] = {{sixty, 2}, {sixty + 1, 2}, {sixty - 1, 2}, {sixty + 2, -1}, {sixty - 2, -1}, {1, -1}};
    m_camera->subframe[0] = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // One width serves both calls: with a single subframe the superframe list has the same
        // entries as the frame list, so the same index is expected.
        m_camera->frame[3] = c.width;
        m_camera->superframe = c.width;
        int index = 99;
        EXPECT_TRUE(m_controller.GetFrameRateIndex(3, index));
        EXPECT_EQ(c.index, index);
        index = 99;
        EXPECT_TRUE(m_controller.GetSuperframeRateIndex(index));
        EXPECT_EQ(c.index, index);
    }
    m_camera->failures["GetFrameWidth"] = 165;
    int index = 0;
    EXPECT_FALSE(m_controller.GetFrameRateIndex(3, index));
}

TEST_F(KdwControllerRates, SettingByIndex) {
    // Index -1 changes nothing.
    Forget();
    EXPECT_TRUE(m_controller.SetFrameRateIndex(0, -1));
    EXPECT_TRUE(m_controller.SetSuperframeRateIndex(-1));
    // Not even a read is made, so -1 is handled before the camera is asked.
    EXPECT_TRUE(m_camera->Operations().empty());
    EXPECT_TRUE(m_events.empty());

    // An index outside the list writes nothing.
    tyx::TArray<double> rates;
    ASSERT_TRUE(m_controller.GetFrameRates(0, rates));
    // One index below the accepted -1 and the first one past the end. Reads of the camera are
    // allowed here, since the list's length depends on them, but no width may be written.
    for (int index : {-2, static_cast<int>(rates.size())}) {
        SCOPED_TRACE(index);
        Forget();
        EXPECT_FALSE(m_controller.SetFrameRateIndex(0, index));
        EXPECT_FALSE(m_controller.SetSuperframeRateIndex(index));
        EXPECT_FALSE(Called("SetFrameWidth"));
        EXPECT_FALSE(Called("SetSuperframeWidth"));
        EXPECT_TRUE(m_events.empty());
    }

    // The rate is written, then the camera's own bounds run.
    Forget();
    // Entry 1 is 100 Hz, which is 100,000 clocks at 10,000,000.
    EXPECT_TRUE(m_controller.SetFrameRateIndex(2, 1));
    EXPECT_EQ(Clocks(m_clock, 100), m_camera->frame[2]);
    const Lines operations = m_camera->Operations();
    // The search for the bounds starts at the write, so bounds that ran only before it would not
    // satisfy the check.
    const auto written = std::find(operations.begin(), operations.end(), "SetFrameRate");
    ASSERT_NE(operations.end(), written);
    EXPECT_NE(operations.end(), std::find(written, operations.end(), "BoundFrameRates"));
    EXPECT_EQ((Lines{"PS2.FrameRateIndex", "PS2.FrameRate", "ReduceObjects(false)"}), m_events);

    // The superframe rate goes through the bounded setter.
    Forget();
    // A superframe needs at least one subframe for this check; with one, entry 2 of its list is 60
    // Hz.
    m_camera->subframe[1] = true;
    EXPECT_TRUE(m_controller.SetSuperframeRateIndex(2));
    EXPECT_EQ(Clocks(m_clock, 60), m_camera->superframe);
    EXPECT_EQ((Lines{"SuperframeRateIndex", "SuperframeRate", "ReduceObjects(false)"}), m_events);
}

// 500 Hz asks for 20,000 clocks. With bounding the width becomes the minimum of 83,333, without it
// 20,000 is written as asked. 25 Hz needs 400,000 and passes unchanged. The names raised are the
// same in all three cases.
TEST_F(KdwControllerRates, RatesAboveTheMaximumAreBoundedOnlyWhenAsked) {
    const unsigned int minimum = Clocks(m_clock, 120);
    m_camera->subframe[0] = true;
    const struct {
        const char* what;
        double rate;
        bool bound;
        unsigned int width;
    } cases[] = {
        {"bounded above the maximum", 500, true, minimum},
        {"unbounded above the maximum", 500, false, Clocks(m_clock, 500)},
        {"bounded below the maximum", 25, true, Clocks(m_clock, 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Forget();
        EXPECT_TRUE(m_controller.SetFrameRate(1, c.rate, c.bound));
        EXPECT_EQ(c.width, m_camera->frame[1]);
        EXPECT_EQ((Lines{"PS1.FrameRateIndex", "PS1.FrameRate", "ReduceObjects(false)"}), m_events);
        Forget();
        EXPECT_TRUE(m_controller.SetSuperframeRate(c.rate, c.bound));
        EXPECT_EQ(c.width, m_camera->superframe);
        EXPECT_EQ((Lines{"SuperframeRateIndex", "SuperframeRate", "ReduceObjects(false)"}), m_events);
    }
    // The superframe's minimum is the sum of its subframes'.
    m_camera->subframe[2] = true;
    // Two subframes need 2 × 83,333 = 166,666 clocks, so the same 500 Hz request now ends at twice
    // the width.
    EXPECT_TRUE(m_controller.SetSuperframeRate(500, true));
    EXPECT_EQ(2 * minimum, m_camera->superframe);
}

// The last argument chooses the calculation: true includes the integration width, false uses the
// readout alone and, for superframes, divides by the number of subframes.
TEST_F(KdwControllerRates, MaximumAndMinimumRates) {
    const unsigned int shortest = Clocks(m_clock, 120);
    // Integration longer than the readout sets preset 1's exact minimum.
    m_camera->integration[1] = Clocks(m_clock, 100);
    double rate = 0;
    // Integration takes 100,000 clocks and the readout 83,333. They overlap, so the longer one
    // sets the exact limit of 100 Hz, while the approximate limit stays near 120.
    EXPECT_TRUE(m_controller.GetMaxFrameRate(1, rate, true));
    EXPECT_EQ(100.0, rate);
    EXPECT_TRUE(m_controller.GetMaxFrameRate(1, rate, false));
    EXPECT_EQ(m_clock / static_cast<double>(shortest), rate);

    // Superframes: the exact sum of the subframes' widths, or the frame rate's share per subframe.
    m_camera->integration[0] = Clocks(m_clock, 100);
    // For presets 0 and 1 the exact sum is 200,000 clocks, or 50 Hz, against about 60 Hz for the
    // approximate share. With no subframe on, the divisor is one and not zero.
    const struct {
        const char* what;
        bool enabled[4];
        double exact, approximate;
    } cases[] = {
        {"preset 0 and 1",
         {true, true, false, false},
         m_clock / static_cast<double>(Clocks(m_clock, 100) * 2),
         m_clock / static_cast<double>(shortest) / 2},
        {"preset 3",
         {false, false, false, true},
         m_clock / static_cast<double>(shortest),
         m_clock / static_cast<double>(shortest)},
        {"none: by one", {false, false, false, false}, 100.0, m_clock / static_cast<double>(shortest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int p = 0; p < 4; ++p)
            m_camera->subframe[p] = c.enabled[p];
        EXPECT_TRUE(m_controller.GetMaxSuperframeRate(rate, true));
        EXPECT_DOUBLE_EQ(c.exact, rate);
        EXPECT_TRUE(m_controller.GetMaxSuperframeRate(rate, false));
        EXPECT_DOUBLE_EQ(c.approximate, rate);
    }

    // A longest frame of twice the clock frequency lasts two seconds, hence 0.5 Hz at any clock.
    m_camera->constants.maximumFrameWidth = 2 * m_clock;
    EXPECT_TRUE(m_controller.GetMinFrameRate(rate));
    EXPECT_EQ(0.5, rate);
    m_camera->failures["GetMaxFrameWidth"] = 165;
    // A failed read must leave the caller's value as it was.
    rate = 7;
    EXPECT_FALSE(m_controller.GetMinFrameRate(rate));
    EXPECT_EQ(7.0, rate);
    m_camera->failures["GetWindow"] = 165;
    EXPECT_FALSE(m_controller.GetMaxFrameRate(1, rate, false));
    EXPECT_FALSE(m_controller.GetMaxSuperframeRate(rate, false));
}

// Widths are turned into rates by dividing the clock by them. The capability questions are all
// answered yes, with no particular camera state set up for them.
TEST_F(KdwControllerRates, ReadsAndFixedAnswers) {
    m_camera->frame[2] = Clocks(m_clock, 25);
    m_camera->superframe = Clocks(m_clock, 10);
    double rate = 0;
    EXPECT_TRUE(m_controller.GetFrameRate(2, rate));
    EXPECT_EQ(25.0, rate);
    EXPECT_TRUE(m_controller.GetSuperframeRate(rate));
    EXPECT_EQ(10.0, rate);
    bool can = false;
    for (auto question :
         {&CKDWController::GetCanSetFrameRate, &CKDWController::GetCanSetCustomFrameRate,
          &CKDWController::GetCanSetSuperframeRate, &CKDWController::GetCanSetCustomSuperframeRate,
          &CKDWController::GetCanSetVideoPreset, &CKDWController::GetCanSetActivePreset}) {
        // Reset before each question, so a yes left over from the one before cannot pass for an
        // answer.
        can = false;
        EXPECT_TRUE((m_controller.*question)(can));
        EXPECT_TRUE(can);
    }
    // Starts at the other value, so the call must write its answer.
    IController::ESequencingType type = IController::seqTypeNoGaps;
    EXPECT_TRUE(m_controller.GetSequencingType(type));
    EXPECT_EQ(IController::seqTypeAllowGaps, type);

    const struct {
        unsigned char camera;
        bool answered;
        IController::ESequencingMode mode;
    } modes[] = {{0, true, IController::seqSinglePreset},
                 {1, true, IController::seqPresetSequencing},
                 {2, true, IController::seqSuperframing},
                 {3, false, IController::seqSinglePreset}};
    // The camera's 0, 1 and 2 are translated one by one. A value outside them gives false, not a
    // guess at the nearest mode.
    for (const auto& m : modes) {
        SCOPED_TRACE(static_cast<int>(m.camera));
        m_camera->mode = m.camera;
        IController::ESequencingMode mode = IController::seqSinglePreset;
        EXPECT_EQ(m.answered, m_controller.GetSequencingMode(mode));
        EXPECT_EQ(m.mode, mode);
    }

    // Board type 6 has a single preset and board type 1 has four; the answer is taken from the
    // board alone here.
    std::uint8_t presets = 0;
    m_camera->board = 6;
    EXPECT_TRUE(m_controller.GetNumberOfPresets(presets));
    EXPECT_EQ(1, presets);
    m_camera->board = 1;
    EXPECT_TRUE(m_controller.GetNumberOfPresets(presets));
    EXPECT_EQ(4, presets);
    m_camera->failures["GetFrameRate"] = 165;
    EXPECT_FALSE(m_controller.GetFrameRate(2, rate));
}

// Two properties narrow the list. Board types 2 and 4 lose preset sequencing, and a low-cost model
// on such a board loses superframing too. On board type 1 the low-cost model keeps all three
// modes.
TEST_F(KdwControllerRates, SequencingModesOfferedByBoard) {
    using M = IController::ESequencingMode;
    const kdwSModelInfo* lowCost = ModelRow(true);
    const kdwSModelInfo* regular = ModelRow(false);
    ASSERT_NE(nullptr, lowCost);
    ASSERT_NE(nullptr, regular);
    const struct {
        const char* what;
        const kdwSModelInfo* model;
        unsigned char board;
        bool unreadable;
        std::vector<M> modes;
    } cases[] = {
        {"Zandor", regular, 6, false, {IController::seqSinglePreset}},
        {"small board, low-cost model", lowCost, 2, false, {IController::seqSinglePreset}},
        {"small board", regular, 4, false, {IController::seqSinglePreset, IController::seqSuperframing}},
        {"another board, low-cost model",
         lowCost,
         1,
         false,
         {IController::seqSinglePreset, IController::seqSuperframing, IController::seqPresetSequencing}},
        {"unreadable board type",
         lowCost,
         2,
         true,
         {IController::seqSinglePreset, IController::seqSuperframing, IController::seqPresetSequencing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->UseModel(*c.model);
        m_camera->board = c.board;
        // Cleared first, so that a failure set for one row does not carry over into the next.
        m_camera->failures.clear();
        // An unreadable board type removes nothing: the same model and board as in the second row
        // now offer the full list, and the call still succeeds.
        if (c.unreadable)
            m_camera->failures["GetBoardType"] = 165;
        tyx::TArray<M> modes;
        // A stale entry that the call must drop; otherwise the lists would begin with preset
        // sequencing.
        modes.Add(IController::seqPresetSequencing);
        EXPECT_TRUE(m_controller.GetSequencingModes(modes));
        EXPECT_EQ(c.modes, std::vector<M>(modes.begin(), modes.end()));
    }
}

// The names SetSequencingMode raises: the camera's, each preset's (with "FrameRate" for the
// presets whose width was raised), then the video preset's.
Lines SequencingNames(bool superframeRaised, std::vector<int> framesRaised, bool video) {
    // The order must match the controller's exactly, since the result is compared as a whole. With
    // frames 0, 2 and 3 raised, presets 0, 2 and 3 contribute four names and preset 1 three.
    Lines names = {"SequencingMode", "MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex"};
    if (superframeRaised)
        names.push_back("SuperframeRate");
    for (int p = 0; p < 4; ++p) {
        std::string prefix("PS");
        prefix.append(std::to_string(p)).append(".");
        for (const char* name : {"MaxFrameRate", "FrameRates", "FrameRateIndex"})
            names.push_back(std::string(prefix).append(name));
        // Comes after the preset's other three names, and only if the width was really changed.
        // The index is raised regardless, because a new list can move it.
        if (std::find(framesRaised.begin(), framesRaised.end(), p) != framesRaised.end())
            names.push_back(std::string(prefix).append("FrameRate"));
    }
    if (video)
        names.push_back("VideoPreset");
    names.push_back("ReduceObjects(false)");
    names.push_back("AvailablePresets");
    return names;
}

// A mode change writes the mode, then lengthens what is too short for it: the frames for preset
// sequencing, the superframe for superframing, nothing for a single preset. Nothing is shortened
// in any row.
TEST_F(KdwControllerRates, ChangingTheSequencingMode) {
    const unsigned int shortest = Clocks(m_clock, 120);
    // Much shorter than the readout, so it counts only where the two follow each other: 83,333 +
    // 1,000 = 84,333 clocks on Integration, but still 83,333 on Readout.
    const unsigned int integration = 1000;
    const struct {
        const char* what;
        IController::ESequencingMode mode;
        // From here to the first superframe, the camera's state before the call; the fields after
        // it are what the camera must hold afterwards.
        unsigned char sync, active;
        unsigned int frames[4], superframe;
        unsigned char camera;
        unsigned int widths[4], superframeWidth;
        unsigned char video;
        Lines names;
    } cases[] = {
        {"single preset: the video preset follows the active one",
         IController::seqSinglePreset,
         0,
         2,
         {1, 1, 1, 1},
         1,
         0,
         {1, 1, 1, 1},
         1,
         2,
         SequencingNames(false, {}, true)},
        {"single preset on the active preset already",
         IController::seqSinglePreset,
         0,
         0,
         {1, 1, 1, 1},
         1,
         0,
         {1, 1, 1, 1},
         1,
         0,
         SequencingNames(false, {}, false)},
        {"preset sequencing on Integration raises the short frames to readout plus integration",
         IController::seqPresetSequencing,
         0,
         2,
         {1, 2 * shortest, shortest, 1},
         1,
         1,
         {shortest + integration, 2 * shortest, shortest + integration, shortest + integration},
         1,
         0,
         SequencingNames(false, {0, 2, 3}, false)},
        {"preset sequencing on Readout overlaps integration",
         IController::seqPresetSequencing,
         1,
         2,
         {shortest, shortest, shortest, 1},
         1,
         1,
         {shortest, shortest, shortest, shortest},
         1,
         0,
         SequencingNames(false, {3}, false)},
        {"superframing raises a short superframe",
         IController::seqSuperframing,
         1,
         2,
         {1, 1, 1, 1},
         1,
         2,
         {1, 1, 1, 1},
         2 * shortest,
         0,
         SequencingNames(true, {}, false)},
        {"superframing with a long enough superframe",
         IController::seqSuperframing,
         0,
         2,
         {1, 1, 1, 1},
         3 * shortest,
         2,
         {1, 1, 1, 1},
         3 * shortest,
         0,
         SequencingNames(false, {}, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No mode that the cases set, so the mode check proves that the controller wrote it.
        m_camera->mode = 7;
        m_camera->sync = c.sync;
        m_camera->active = c.active;
        m_camera->video = 0;
        // Two subframes, so the shortest superframe is 2 × 83,333 = 166,666 clocks on Readout and
        // 2 × 84,333 = 168,666 on Integration. The long superframe, 249,999, clears both.
        m_camera->subframe[0] = m_camera->subframe[1] = true;
        for (int p = 0; p < 4; ++p) {
            m_camera->frame[p] = c.frames[p];
            m_camera->integration[p] = integration;
        }
        m_camera->superframe = c.superframe;
        Forget();
        EXPECT_TRUE(m_controller.SetSequencingMode(c.mode));
        EXPECT_EQ(c.camera, m_camera->mode);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(c.widths[p], m_camera->frame[p]) << "preset " << p;
        EXPECT_EQ(c.superframeWidth, m_camera->superframe);
        EXPECT_EQ(c.video, m_camera->video);
        EXPECT_EQ(c.names, m_events);
    }
    Forget();
    // Values just outside the enumeration on either side are refused before the camera is touched.
    EXPECT_FALSE(m_controller.SetSequencingMode(static_cast<IController::ESequencingMode>(3)));
    EXPECT_FALSE(m_controller.SetSequencingMode(static_cast<IController::ESequencingMode>(-1)));
    EXPECT_TRUE(m_camera->Operations().empty());
    EXPECT_TRUE(m_events.empty());
}

// Flags and superframe width are judged separately. A changed flag raises its own name and the
// superframe's limits, a raised width adds the rate, and if neither changed nothing is raised at
// all.
TEST_F(KdwControllerRates, SubframesRaiseOnlyWhatChanged) {
    const unsigned int shortest = Clocks(m_clock, 120);
    // The two events that close each nonempty list here, kept in one place because several rows
    // share them.
    const Lines tail = {"ReduceObjects(false)", "AvailablePresets"};
    const struct {
        const char* what;
        bool before[4], after[4];
        unsigned int superframe, width;
        Lines names;
    } cases[] = {
        {"one more subframe, long enough",
         {true, false, false, false},
         {true, true, false, false},
         3 * shortest,
         3 * shortest,
         {"PS1.SubframeEnabled", "MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex", tail[0],
          tail[1]}},
        {"two changed, the superframe raised",
         {true, false, true, false},
         {false, true, true, true},
         shortest,
         3 * shortest,
         {"PS0.SubframeEnabled", "PS1.SubframeEnabled", "PS3.SubframeEnabled", "MaxSuperframeRate",
          "SuperframeRates", "SuperframeRateIndex", "SuperframeRate", tail[0], tail[1]}},
        {"unchanged but raised",
         {true, true, false, false},
         {true, true, false, false},
         shortest,
         2 * shortest,
         {"SuperframeRateIndex", "SuperframeRate", tail[0], tail[1]}},
        {"nothing changed", {true, false, false, false}, {true, false, false, false}, shortest, shortest, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int p = 0; p < 4; ++p)
            m_camera->subframe[p] = c.before[p];
        m_camera->superframe = c.superframe;
        Forget();
        EXPECT_TRUE(m_controller.SetSubframesEnabled(c.after, 4));
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(c.after[p], m_camera->subframe[p]) << "preset " << p;
        // The width moves only if it is shorter than the sum of the enabled presets' frames: three
        // subframes turn 83,333 into 249,999, while a superframe already that long is left alone
        // for two.
        EXPECT_EQ(c.width, m_camera->superframe);
        EXPECT_EQ(c.names, m_events);
    }

    // One preset's flag raises its names even when it does not change.
    m_camera->superframe = shortest;
    Forget();
    // Preset 0 is already on from the last row above, so this differs from the array call, which
    // stays silent when nothing changes.
    EXPECT_TRUE(m_controller.SetSubframeEnabled(0, true));
    EXPECT_EQ(shortest, m_camera->superframe);
    EXPECT_EQ((Lines{"PS0.SubframeEnabled", "MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex",
                     tail[0], tail[1]}),
              m_events);
    Forget();
    // The second subframe needs 166,666 clocks, more than the current 83,333, so "SuperframeRate"
    // joins the names.
    EXPECT_TRUE(m_controller.SetSubframeEnabled(2, true));
    EXPECT_TRUE(m_camera->subframe[2]);
    EXPECT_EQ(2 * shortest, m_camera->superframe);
    EXPECT_EQ((Lines{"PS2.SubframeEnabled", "MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex",
                     "SuperframeRate", tail[0], tail[1]}),
              m_events);

    // Fewer than four flags, or a fifth preset, are refused before the camera is asked.
    Forget();
    const bool three[3] = {true, true, true};
    EXPECT_FALSE(m_controller.SetSubframesEnabled(three, 3));
    EXPECT_FALSE(m_controller.SetSubframeEnabled(4, true));
    EXPECT_TRUE(m_camera->Operations().empty());
    EXPECT_TRUE(m_events.empty());

    // The entries past the fourth start as true. The refused call with three entries leaves them
    // alone, and the call with six must clear them, since there are no such presets.
    bool flags[6] = {false, false, false, false, true, true};
    bool one = false;
    EXPECT_FALSE(m_controller.GetSubframesEnabled(flags, 3));
    EXPECT_TRUE(flags[4]);
    EXPECT_TRUE(m_controller.GetSubframesEnabled(flags, 6));
    EXPECT_EQ((std::vector<bool>{true, false, true, false, false, false}),
              std::vector<bool>(flags, flags + 6));
    EXPECT_TRUE(m_controller.GetSubframeEnabled(2, one));
    EXPECT_TRUE(one);
}

// Presets 0 and 2 already hold the requested counts, so just presets 1 and 3 raise a name. A
// repeat of the same call raises nothing, not even the closing events.
TEST_F(KdwControllerRates, DwellCountsRaiseOnlyWhatChanged) {
    const std::uint32_t counts[4] = {1, 2, 3, 4};
    m_camera->dwell[0] = 1;
    m_camera->dwell[2] = 3;
    EXPECT_TRUE(m_controller.SetDwellCounts(counts, 4));
    EXPECT_EQ((Lines{"PS1.DwellCount", "PS3.DwellCount", "ReduceObjects(false)", "AvailablePresets"}),
              m_events);
    Forget();
    EXPECT_TRUE(m_controller.SetDwellCounts(counts, 4));
    EXPECT_TRUE(m_events.empty());
    EXPECT_FALSE(m_controller.SetDwellCounts(counts, 3));

    Forget();
    // The count is 3 already. Like the single subframe setter, the single dwell setter raises its
    // names without comparing.
    EXPECT_TRUE(m_controller.SetDwellCount(2, 3));
    EXPECT_EQ((Lines{"PS2.DwellCount", "ReduceObjects(false)", "AvailablePresets"}), m_events);

    // The nines show which entries were written: none after the refused call, and all six after
    // the larger one, with zeros where there is no preset.
    std::uint32_t read[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(m_controller.GetDwellCounts(read, 3));
    EXPECT_EQ(9u, read[0]);
    EXPECT_TRUE(m_controller.GetDwellCounts(read, 6));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 0, 0}), std::vector<std::uint32_t>(read, read + 6));
    std::uint32_t one = 0;
    EXPECT_TRUE(m_controller.GetDwellCount(3, one));
    EXPECT_EQ(4u, one);
}

// In a single preset the video has to show the active preset, so it moves along and raises its own
// name only if it was elsewhere. In preset sequencing the two are independent.
TEST_F(KdwControllerRates, TheActivePresetMovesTheVideoPresetInSinglePresetMode) {
    const struct {
        const char* what;
        unsigned char mode, video, videoAfter;
        Lines names;
    } cases[] = {
        {"single preset",
         0,
         0,
         3,
         {"ActivePreset", "VideoPreset", "ReduceObjects(false)", "AvailablePresets"}},
        {"single preset, video already there",
         0,
         3,
         3,
         {"ActivePreset", "ReduceObjects(false)", "AvailablePresets"}},
        {"preset sequencing", 1, 0, 0, {"ActivePreset", "ReduceObjects(false)", "AvailablePresets"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->mode = c.mode;
        m_camera->video = c.video;
        m_camera->active = 0;
        Forget();
        EXPECT_TRUE(m_controller.SetActivePreset(3));
        EXPECT_EQ(3, m_camera->active);
        EXPECT_EQ(c.videoAfter, m_camera->video);
        EXPECT_EQ(c.names, m_events);
    }
    Forget();
    // Moving the video preset leaves the active preset at 3 and raises neither of the two events
    // that a change of the active preset does.
    EXPECT_TRUE(m_controller.SetVideoPreset(1));
    EXPECT_EQ(1, m_camera->video);
    EXPECT_EQ((Lines{"VideoPreset"}), m_events);
    std::uint8_t preset = 0;
    EXPECT_TRUE(m_controller.GetVideoPreset(preset));
    EXPECT_EQ(1, preset);
    EXPECT_TRUE(m_controller.GetActivePreset(preset));
    EXPECT_EQ(3, preset);
}

// The mode decides what makes a preset available: its subframe flag, a dwell count above zero, or
// being the active one. Entries within the count are cleared even when the answer is false, except
// when the array is too small for four presets.
TEST_F(KdwControllerRates, AvailablePresetsByMode) {
    m_camera->subframe[1] = m_camera->subframe[3] = true;
    m_camera->dwell[0] = 5;
    m_camera->dwell[2] = 1;
    m_camera->active = 2;
    const struct {
        const char* what;
        unsigned char mode, active;
        int count;
        bool answer;
        std::vector<bool> flags;
    } cases[] = {
        {"superframing: the subframes", 2, 2, 5, true, {false, true, false, true, false}},
        {"preset sequencing: a dwell count", 1, 2, 4, true, {true, false, true, false}},
        {"single preset: the active one", 0, 2, 4, true, {false, false, true, false}},
        {"single preset beyond the caller's array", 0, 5, 4, false, {false, false, false, false}},
        {"single preset inside a larger array", 0, 5, 6, true, {false, false, false, false, false, true}},
        {"an unknown mode", 3, 2, 4, false, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->mode = c.mode;
        m_camera->active = c.active;
        // True everywhere and longer than any count used, so both a missed clearing and a write
        // past the count can be seen.
        bool flags[8] = {true, true, true, true, true, true, true, true};
        EXPECT_EQ(c.answer, m_controller.GetAvailablePresets(flags, c.count));
        EXPECT_EQ(c.flags, std::vector<bool>(flags, flags + c.count));
        EXPECT_TRUE(flags[c.count]) << "beyond the count";
    }
    bool flags[3] = {true, true, true};
    // Room for fewer than four presets is refused before the array is touched.
    EXPECT_FALSE(m_controller.GetAvailablePresets(flags, 3));
    EXPECT_EQ((std::vector<bool>{true, true, true}), std::vector<bool>(flags, flags + 3));
    m_camera->mode = 1;
    // In preset sequencing every dwell count matters, so one unreadable count, even the last,
    // fails the whole call.
    m_camera->failures["GetDwellCount 3"] = 165;
    bool four[4];
    EXPECT_FALSE(m_controller.GetAvailablePresets(four, 4));
}

// There is no rollback: writes made before the failing one stay in the camera, and no event is
// raised for them. The rows therefore also fix the order in which the controller writes.
TEST_F(KdwControllerRates, AFailurePartWayKeepsTheWritesAndRaisesNothing) {
    const unsigned int shortest = Clocks(m_clock, 120);
    const bool flags[4] = {true, true, true, true};
    const std::uint32_t counts[4] = {7, 7, 7, 7};
    const struct {
        const char* what;
        // Runs after the common reset and before the failure is set, to give the row a starting
        // state in which the failing operation is reached.
        std::function<void(CTimingCamera&)> prepare;
        // An operation name, optionally followed by a preset number that lets the calls for the
        // other presets succeed.
        const char* failing;
        std::function<bool(CKDWController&)> call;
        // Checks which writes remained and which never happened. It gets the camera as const, so
        // it cannot alter it.
        std::function<void(const CTimingCamera&)> kept;
    } cases[] = {
        {"rate by index: the bounds fail", [](CTimingCamera&) {}, "BoundFrameRates",
         [](CKDWController& c) { return c.SetFrameRateIndex(1, 1); },
         [&](const CTimingCamera& k) { EXPECT_EQ(Clocks(m_clock, 100), k.frame[1]); }},
        {"bounded rate: the write fails", [](CTimingCamera&) {}, "SetFrameWidth",
         [](CKDWController& c) { return c.SetFrameRate(0, 25, true); },
         [](const CTimingCamera& k) { EXPECT_EQ(0u, k.frame[0]); }},
        {"superframe rate: the write fails", [](CTimingCamera&) {}, "SetSuperframeWidth",
         [](CKDWController& c) { return c.SetSuperframeRate(25, false); },
         [](const CTimingCamera& k) { EXPECT_EQ(0u, k.superframe); }},
        {"superframe rate by index: the write fails", [](CTimingCamera& k) { k.subframe[0] = true; },
         "SetSuperframeWidth", [](CKDWController& c) { return c.SetSuperframeRateIndex(0); },
         [](const CTimingCamera& k) { EXPECT_EQ(0u, k.superframe); }},
        {"single preset: the video preset fails",
         [](CTimingCamera& k) {
             // Mode 7 makes the write of 0 visible. The active preset must differ from the video
             // preset, or SetVideoPreset would not be called and could not fail.
             k.mode = 7;
             k.active = 1;
         },
         "SetVideoPreset",
         [](CKDWController& c) { return c.SetSequencingMode(IController::seqSinglePreset); },
         [](const CTimingCamera& k) { EXPECT_EQ(0, k.mode); }},
        {"preset sequencing: preset 2 unreadable", [](CTimingCamera& k) { k.mode = 7; }, "GetFrameWidth 2",
         [](CKDWController& c) { return c.SetSequencingMode(IController::seqPresetSequencing); },
         [&](const CTimingCamera& k) {
             // The mode is written first and the presets follow in ascending order, so 0 and 1
             // have been lengthened when reading 2 fails. Integration is 0 here, which leaves the
             // readout's width.
             EXPECT_EQ(1, k.mode);
             EXPECT_EQ(shortest, k.frame[0]);
             EXPECT_EQ(shortest, k.frame[1]);
             EXPECT_EQ(0u, k.frame[2]);
         }},
        {"superframing: the superframe write fails", [](CTimingCamera& k) { k.sync = 1; },
         "SetSuperframeWidth",
         [](CKDWController& c) { return c.SetSequencingMode(IController::seqSuperframing); },
         [](const CTimingCamera& k) { EXPECT_EQ(2, k.mode); }},
        {"subframes: preset 2's flag fails", [](CTimingCamera&) {}, "SetSubframeEnabled 2",
         [&](CKDWController& c) { return c.SetSubframesEnabled(flags, 4); },
         [&](const CTimingCamera& k) {
             // The superframe was lengthened for all four presets, 4 × 83,333 = 333,332 clocks,
             // before the first flag was written. In that order no flag goes on while the
             // superframe is still too short for it.
             EXPECT_EQ(4 * shortest, k.superframe);
             EXPECT_TRUE(k.subframe[1]);
             EXPECT_FALSE(k.subframe[2]);
         }},
        {"one subframe: the flag fails", [](CTimingCamera&) {}, "SetSubframeEnabled",
         [](CKDWController& c) { return c.SetSubframeEnabled(1, true); },
         [&](const CTimingCamera& k) {
             // The single setter keeps the same order: width first, then the flag.
             EXPECT_EQ(shortest, k.superframe);
             EXPECT_FALSE(k.subframe[1]);
         }},
        {"dwell counts: preset 2 fails", [](CTimingCamera&) {}, "SetDwellCount 2",
         [&](CKDWController& c) { return c.SetDwellCounts(counts, 4); },
         [](const CTimingCamera& k) {
             EXPECT_EQ(7u, k.dwell[1]);
             EXPECT_EQ(0u, k.dwell[2]);
         }},
        {"one dwell count fails", [](CTimingCamera&) {}, "SetDwellCount",
         [](CKDWController& c) { return c.SetDwellCount(1, 3); },
         [](const CTimingCamera& k) { EXPECT_EQ(0u, k.dwell[1]); }},
        {"active preset: the video preset fails", [](CTimingCamera&) {}, "SetVideoPreset",
         [](CKDWController& c) { return c.SetActivePreset(2); },
         [](const CTimingCamera& k) {
             // The active preset goes out before the video preset, so a failure between them
             // leaves the two apart.
             EXPECT_EQ(2, k.active);
             EXPECT_EQ(0, k.video);
         }},
        {"video preset fails", [](CTimingCamera&) {}, "SetVideoPreset",
         [](CKDWController& c) { return c.SetVideoPreset(2); },
         [](const CTimingCamera& k) { EXPECT_EQ(0, k.video); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera is shared by all rows and keeps what the last one wrote, so the fields the
        // rows touch go back to zero before each.
        m_camera->mode = m_camera->sync = m_camera->active = m_camera->video = 0;
        for (int p = 0; p < 4; ++p) {
            m_camera->frame[p] = m_camera->dwell[p] = m_camera->integration[p] = 0;
            m_camera->subframe[p] = false;
        }
        m_camera->superframe = 0;
        m_camera->failures.clear();
        c.prepare(*m_camera);
        m_camera->failures[c.failing] = 165;
        Forget();
        EXPECT_FALSE(c.call(m_controller));
        // Proves that the failing operation was really reached and the call was not refused
        // earlier for another reason. Operations are listed without preset numbers, so
        // "SetDwellCount 2" is cut at the space; a name with no space is taken whole.
        EXPECT_TRUE(Called(std::string(c.failing).substr(0, std::string(c.failing).find(' '))));
        c.kept(*m_camera);
        // Observers hear nothing even where values did change, so a caller that gets false must
        // read the camera again to know its state.
        EXPECT_TRUE(m_events.empty());
    }
}

} // namespace
