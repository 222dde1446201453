// The Osmira controller's answers about the frame and the acquisition: the fixed answers, the
// frame-rate list as a function of the maximum rate alone, and, over the camera's resource
// database with the shared recorder, frame and packet geometry, windows and their centring,
// frame-rate choices with their announcements, superframe rates, presets and their order, and
// integration times.
#include "OsmiraDatabaseTest.h"
#include "OsmiraFixture.h"
#include "OsmiraPixelType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tyx::cam::COsmiraController;
using tyx::res::test::SResCall;
using C = COsmiraController;
using S = std::vector<std::string>;
using D = std::vector<double>;

// Copies the list into a std::vector, so that EXPECT_EQ compares two whole lists in one go, length
// and order included, and compares the doubles exactly.
D Rates(const tyx::TArray<double>& rates) {
    return D(rates.begin(), rates.end());
}

// FrameRatesBelow is called on the class, so neither a camera nor a tree is involved. The
// comparison is exact: 50.009 must yield the literal 50 as its first entry, whereas 99.99 is not
// rounded up to 100 and stands first as itself, followed by 60.
TEST(OsmiraFrameRates, TheListFollowsTheMaximumRate) {
    const std::vector<std::pair<double, D>> cases = {
        {120, {120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {104.846, {104.846, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {50, {50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        // Within 0.01 above 50 or 60 the standard rate stands for the maximum.
        {50.009, {50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {50.011, {50.011, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {60.009, {60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {60.011, {60.011, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {99.99, {99.99, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {100, {100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {100.01, {100.01, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        // The 50 series runs alone while it lies above the 60 series.
        {240, {240, 200, 120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {380, {380, 240, 200, 120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}},
        {7.51, {7.51, 7.5, 3, 1}},
        {7.49, {7.49, 3, 1}},
        {1, {1}},
    };
    for (const auto& [maxRate, expected] : cases) {
        SCOPED_TRACE(maxRate);
        tyx::TArray<double> rates;
        rates.push_back(999); // what the list held before is gone
        C::FrameRatesBelow(maxRate, rates);
        EXPECT_EQ(Rates(rates), expected);
    }
}

// The controller is built over the recorder's API but never connected. The variables that receive
// the answers start, where the test sets them, at something other than the expected value, so a
// getter that returned true without writing its output would be noticed.
TEST(OsmiraFixedAnswers, TheCameraSpecificConstantsNeedNoCamera) {
    tyx::res::test::CResTreeRecorder recorder;
    C controller(tyx::res::test::CResTreeRecorder::Api());
    tyx::SGuid guid;
    EXPECT_TRUE(controller.GetPixelType(guid));
    EXPECT_TRUE(guid == tyx::cam::guidOsmira);
    tyx::EDataType type{};
    EXPECT_TRUE(controller.GetDataType(type));
    // The cast pins the enumerator's number rather than its name, so renumbering the enum fails
    // here even if the controller is untouched.
    EXPECT_EQ(static_cast<int>(type), 3);
    std::uint8_t bits = 0, presets = 0;
    EXPECT_TRUE(controller.GetDataBits(bits));
    EXPECT_EQ(bits, 16);
    EXPECT_TRUE(controller.GetNumberOfPresets(presets));
    EXPECT_EQ(presets, 8);
    // The capability questions share one signature, so a table of lambdas lets a single loop ask
    // them. The name is there for the trace, as a failing lambda would not say which getter it
    // wraps.
    const std::vector<std::pair<const char*, std::function<bool(C&, bool&)>>> yes = {
        {"GetCanWindow", [](C& c, bool& v) { return c.GetCanWindow(v); }},
        {"GetCanWindowCustom", [](C& c, bool& v) { return c.GetCanWindowCustom(v); }},
        {"GetCanSetFrameRate", [](C& c, bool& v) { return c.GetCanSetFrameRate(v); }},
        {"GetCanSetCustomFrameRate", [](C& c, bool& v) { return c.GetCanSetCustomFrameRate(v); }},
        {"GetCanSetSuperframeRate", [](C& c, bool& v) { return c.GetCanSetSuperframeRate(v); }},
        {"GetCanSetCustomSuperframeRate", [](C& c, bool& v) { return c.GetCanSetCustomSuperframeRate(v); }},
        {"GetCanSetIntegrationTime", [](C& c, bool& v) { return c.GetCanSetIntegrationTime(v); }},
        {"GetCanSetVideoPreset", [](C& c, bool& v) { return c.GetCanSetVideoPreset(v); }},
    };
    for (const auto& [name, ask] : yes) {
        SCOPED_TRACE(name);
        bool value = false;
        EXPECT_TRUE(ask(controller, value));
        EXPECT_TRUE(value);
    }
    bool optimized = true;
    EXPECT_TRUE(controller.GetOptimizedPresetSequencingSupported(optimized));
    EXPECT_FALSE(optimized);
    double minRate = 0;
    EXPECT_TRUE(controller.GetMinFrameRate(minRate));
    EXPECT_EQ(minRate, 1e-8);
    C::ESequencingType sequencing = C::seqTypeNoGaps;
    EXPECT_TRUE(controller.GetSequencingType(sequencing));
    EXPECT_EQ(sequencing, C::seqTypeCollapseGaps);
    tyx::TArray<C::ESequencingMode> modes;
    // One entry is put in beforehand: the size of 2 further down then shows that the list is
    // replaced, since appending would give 3.
    modes.push_back(C::seqPresetSequencing);
    EXPECT_TRUE(controller.GetSequencingModes(modes));
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], C::seqSinglePreset);
    EXPECT_EQ(modes[1], C::seqSuperframing);
    // A link other than CameraLink has one tap, whatever the camera.
    tyx::cam::ETapGeometry tap = tyx::cam::tap1X2_1Y;
    EXPECT_TRUE(controller.GetTapGeometry("PureGEV", tap));
    EXPECT_EQ(tap, tyx::cam::tap1X_1Y);
    // This covers the whole test: none of the questions above made a single tree request. A
    // "CameraLink" tap question could not be among them, because it reads the link mode.
    EXPECT_TRUE(recorder.Calls().empty());
}

class OsmiraGeometry : public OsmiraDatabase {
protected:
    // The camera prepared with raw numbers, then connected.
    void Camera(const std::vector<std::pair<const char*, long long>>& numbers) {
        // The numbers go into the database file before Open, so the controller already meets them
        // while connecting. A failed ASSERT leaves only this helper, not the calling test, whose
        // body then runs on without a connected camera.
        for (const auto& [path, value] : numbers)
            ASSERT_TRUE(tyx::cam::test::SetRawInt(m_file, path, value));
        Open();
        ASSERT_TRUE(Connect());
        // Drops the requests made by opening and connecting, so that the lists and counts a test
        // compares hold only what it asked for itself.
        m_recorder.Clear();
    }
    // Starts again on a fresh copy of the database.
    void Fresh() {
        // gtest has already run SetUp before the test body and will run TearDown after it, so the
        // order here is TearDown first and SetUp last, which leaves the fixture standing for that
        // closing call. Raw edits of m_file belong after Fresh and before Camera: earlier ones are
        // lost with the old copy, later ones miss the connection.
        TearDown();
        m_tree = nullptr;
        m_recorder.Clear();
        SetUp();
    }
    // The writes made, time-outs left out.
    S Writes() const {
        // A request is text that begins with the function's name, and rfind with position 0 tests
        // for that beginning. "resSetTimeout" also begins with "resSet", hence the second
        // condition. Refused writes are listed too, as the preset order test relies on.
        S writes;
        for (const std::string& request : Functions())
            if (request.rfind("resSet", 0) == 0 && request.rfind("resSetTimeout", 0) != 0)
                writes.push_back(request);
        return writes;
    }
};

TEST_F(OsmiraGeometry, FrameAndPacketSizes) {
    Camera({});
    std::uint16_t width = 0, height = 0;
    ASSERT_TRUE(m_controller->GetImageSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 512);
    // The frame is one row taller than the image, 512 + 1 = 513.
    ASSERT_TRUE(m_controller->GetFrameSize(width, height));
    EXPECT_EQ(height, 513);
    // The band pass is the camera record's, as the connection left it.
    double low = -1, high = -1;
    EXPECT_TRUE(m_controller->GetBandpass(low, high));
    EXPECT_EQ(low, m_controller->cameraInfo().bandpass[0]);
    EXPECT_EQ(high, m_controller->cameraInfo().bandpass[1]);
    // The current window is read x, y, width, height.
    m_recorder.Clear();
    std::uint16_t x = 9, y = 9;
    ASSERT_TRUE(m_controller->GetWindow(x, y, width, height));
    // Comparing the complete list also shows that nothing else is requested and that the values
    // come from the tree at the time of the question.
    EXPECT_EQ(Functions(), (S{"resGetUInt16 .irdetector.config.windowing.current.topleftX = 0",
                              "resGetUInt16 .irdetector.config.windowing.current.topleftY = 0",
                              "resGetUInt16 .irdetector.config.windowing.current.width = 640",
                              "resGetUInt16 .irdetector.config.windowing.current.height = 512"}));
    ASSERT_TRUE(m_controller->SetNumFramesPerPacket(4));
    std::uint16_t frames = 0;
    ASSERT_TRUE(m_controller->GetNumFramesPerPacket(frames));
    EXPECT_EQ(frames, 4);
    // The frames of a packet are stacked downwards: the width stays 640 and the height is 4 · 513
    // = 2052, the extra row being counted once per frame.
    ASSERT_TRUE(m_controller->GetPacketSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 2052);
    // No window: no frame, no packet, and the caller's values stay.
    m_recorder.Inject(C::REG_HEIGHT, reserrTimeout);
    // Only the height fails to read, while the width could still be had. The 7 left in both
    // therefore shows that a size is handed out complete or not at all.
    width = height = 7;
    EXPECT_FALSE(m_controller->GetFrameSize(width, height));
    EXPECT_FALSE(m_controller->GetPacketSize(width, height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 7);
}

TEST_F(OsmiraGeometry, TheTapGeometryOfACameraLinkLinkFollowsTheLinkMode) {
    const std::vector<std::tuple<const char*, bool, tyx::cam::ETapGeometry>> cases = {
        {"medium", true, tyx::cam::tap1X2_1Y},
        {"base", true, tyx::cam::tap1X_1Y},
        {"full", false, tyx::cam::tap2X_1Y}, // unknown: the caller's value stays
    };
    for (const auto& [mode, answer, expected] : cases) {
        SCOPED_TRACE(mode);
        Fresh();
        ASSERT_TRUE(tyx::cam::test::SetRawText(m_file, C::REG_CAMLINK_MODE, mode));
        Camera({});
        // Starts at a geometry that neither known mode yields, so the "full" case can tell an
        // untouched value from an answer.
        tyx::cam::ETapGeometry tap = tyx::cam::tap2X_1Y;
        EXPECT_EQ(m_controller->GetTapGeometry("CameraLink", tap), answer);
        EXPECT_EQ(tap, expected);
        // Camera cleared the recorder, so this one read belongs to the question itself: the mode
        // is not remembered from the connection.
        EXPECT_EQ(m_recorder.CallsOn(C::REG_CAMLINK_MODE).size(), 1u);
    }
}

TEST_F(OsmiraGeometry, TheStandardWindowSizesDependOnTheSensorWidth) {
    const std::vector<std::tuple<long long, bool, std::vector<std::pair<int, int>>>> cases = {
        {640, true, {{640, 512}, {320, 256}, {160, 128}, {80, 64}}},
        {1280, true, {{1280, 1024}, {640, 512}, {320, 256}, {160, 128}, {80, 64}}},
        {800, false, {}},
    };
    for (const auto& [maxWidth, answer, expected] : cases) {
        SCOPED_TRACE(maxWidth);
        Fresh();
        Camera({{C::REG_SIZE_CAPACITY_MAX_WIDTH, maxWidth}});
        tyx::TArray<C::SWindowSize> sizes;
        // This entry must be gone even for the unknown width 800, where the expected list is
        // empty. A refused question thus empties the list, unlike the index below, which keeps the
        // caller's 5.
        sizes.push_back(C::SWindowSize(1, 1));
        EXPECT_EQ(m_controller->GetWindowSizes(sizes), answer);
        std::vector<std::pair<int, int>> got;
        for (const C::SWindowSize& size : sizes)
            got.emplace_back(size.width, size.height);
        EXPECT_EQ(got, expected);
        int index = 5;
        EXPECT_EQ(m_controller->GetWindowSizeIndex(index), answer);
        // The current window is 640 by 512 in these cases; only the sensor's limit changes. That
        // size is entry 0 of the list for 640, but entry 1 of the list for 1280, where 1280 by
        // 1024 comes first.
        EXPECT_EQ(index, answer ? (maxWidth == 640 ? 0 : 1) : 5);
    }
    // A window of no standard size has no index.
    Fresh();
    // Only the width is changed, giving 200 by 512. The question still succeeds, and -1 is its
    // answer, as opposed to the false returned for an unknown sensor width.
    Camera({{C::REG_WIDTH, 200}});
    int index = 5;
    EXPECT_TRUE(m_controller->GetWindowSizeIndex(index));
    EXPECT_EQ(index, -1);
}

// One choice of a standard size: the camera's limits, the index, and the window written (or none).
struct SSizeCase {
    const char* name;
    // The sensor width is not part of a case and stays at 640, so the indices count through 640 by
    // 512, 320 by 256, 160 by 128 and 80 by 64.
    long long maxHeight, stepX, stepY;
    int index;
    bool answer;
    // The expected window; not looked at when answer is false.
    int x, y, width, height;
};

// The corner is half the space left over, rounded down to a multiple of the step. For 80 by 64
// with steps 16 and 4, x is (640 - 80) / 2 = 280, which becomes 17 · 16 = 272, and y is (512 - 64)
// / 2 = 224, already a multiple of 4. A step of 0 must skip the rounding, which would otherwise
// divide by zero.
TEST_F(OsmiraGeometry, AStandardSizeIsCentredOnTheStepGrid) {
    const std::vector<SSizeCase> cases = {
        {"steps 1: centred exactly", 512, 1, 1, 2, true, 240, 192, 160, 128},
        {"the camera's own steps 16 and 4", 512, 16, 4, 3, true, 272, 224, 80, 64},
        {"an offset of 248 on a step of 16 becomes 240", 560, 16, 16, 3, true, 272, 240, 80, 64},
        {"steps of 0 leave the centre as it is", 512, 0, 0, 2, true, 240, 192, 160, 128},
        {"the full sensor", 512, 16, 4, 0, true, 0, 0, 640, 512},
        {"index -1", 512, 1, 1, -1, false, 0, 0, 0, 0},
        {"an index past the list", 512, 1, 1, 4, false, 0, 0, 0, 0},
    };
    for (const SSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Camera({{C::REG_SIZE_CAPACITY_MAX_HEIGHT, c.maxHeight},
                {C::REG_SIZE_CAPACITY_STEP_X, c.stepX},
                {C::REG_SIZE_CAPACITY_STEP_Y, c.stepY}});
        EXPECT_EQ(m_controller->SetWindowSizeIndex(c.index), c.answer);
        if (!c.answer) {
            EXPECT_TRUE(Writes().empty());
            continue;
        }
        // The commit has to come last, after size and corner have been written to the set nodes.
        EXPECT_EQ(Writes(),
                  (S{"resSetUInt16 .irdetector.config.windowing.set.width = " + std::to_string(c.width),
                     "resSetUInt16 .irdetector.config.windowing.set.height = " + std::to_string(c.height),
                     "resSetUInt16 .irdetector.config.windowing.set.topleftX = " + std::to_string(c.x),
                     "resSetUInt16 .irdetector.config.windowing.set.topleftY = " + std::to_string(c.y),
                     "resSetBool .irdetector.config.windowing.set.commit = true"}));
    }
}

TEST_F(OsmiraGeometry, SetWindowCommitsUnderTheLongTimeOutAndAnnouncesOnlyACommittedWindow) {
    Camera({});
    std::vector<std::size_t> raisedAt; // requests made when FrameSizeChanged was raised
    m_controller->FrameSizeChanged +=
        tyx::delegate<void()>::FromLamda([&] { raisedAt.push_back(m_recorder.Calls().size()); });
    const S all = {"resSetTimeout  = 60000",
                   "resSetUInt16 .irdetector.config.windowing.set.width = 320",
                   "resSetUInt16 .irdetector.config.windowing.set.height = 256",
                   "resSetUInt16 .irdetector.config.windowing.set.topleftX = 160",
                   "resSetUInt16 .irdetector.config.windowing.set.topleftY = 128",
                   "resSetBool .irdetector.config.windowing.set.commit = true",
                   "resSetTimeout  = 20000"};
    // The number is how many requests are made before the time-out is put back, with the raising
    // of the time-out counted as the first. A refused height gives 3: time-out, width, height.
    const std::vector<std::pair<const char*, std::size_t>> cases = {
        {nullptr, all.size()},       // every request, then the announcement
        {C::REG_HEIGHT_SET, 3},      // the width and the refused height
        {C::REG_VALIDATE_WINDOW, 6}, // everything up to the refused commit
    };
    for (const auto& [refused, made] : cases) {
        SCOPED_TRACE(refused ? refused : "taken");
        raisedAt.clear();
        if (refused)
            m_recorder.Inject(refused, reserrSetNotSupported);
        // Clear empties the list of calls but leaves the injection in force, so the refusal set
        // just above still takes effect.
        m_recorder.Clear();
        EXPECT_EQ(m_controller->SetWindow(160, 128, 320, 256), refused == nullptr);
        // Takes the requests up to the refused one and adds the restoring of the time-out, which
        // must follow on failure as well. For the accepted window this would hold the restoring
        // twice, so that case is compared with the full list instead.
        S expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(made));
        expected.push_back(all.back());
        EXPECT_EQ(Functions(), refused ? expected : all);
        for (const SResCall& call : m_recorder.Calls())
            if (call.function != "resSetTimeout") {
                EXPECT_EQ(call.timeoutMs, 60000u) << call.path;
            }
        // The normal time-out is back after a refusal too; otherwise later requests would go on
        // waiting up to 60000 ms.
        EXPECT_EQ(m_recorder.timeoutMs(), 20000u);
        // Recording the request count at the moment of the event checks two things at once: it is
        // raised exactly once, and only after the seventh request, when the time-out has already
        // been restored.
        EXPECT_EQ(raisedAt, refused ? std::vector<std::size_t>{} : std::vector<std::size_t>{all.size()});
        // Lifts the refusal, so that the next case meets only its own.
        if (refused)
            m_recorder.Inject(refused, reserrOk);
    }
    // Reads the database file itself, to show that the corner reached it and not merely the
    // controller.
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, C::REG_X_SET), "160");
}

TEST_F(OsmiraGeometry, FrameRateChoicesWriteTheRateAndAnnounceIt) {
    Camera({{C::REG_FRAME_RATE_MAX, 120}});
    S names;
    std::vector<bool> reduce;
    m_controller->ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
        [&](tyx::CString name) { names.push_back(name.c_str()); });
    m_controller->ReduceObjectsChanged +=
        tyx::delegate<void(bool)>::FromLamda([&](bool flag) { reduce.push_back(flag); });
    tyx::TArray<double> rates;
    // The list is asked for preset 5, yet the frame rate has a single node without a preset in its
    // path. The preset number matters for the names announced, not for the rate written.
    ASSERT_TRUE(m_controller->GetFrameRates(5, rates));
    EXPECT_EQ(Rates(rates), (D{120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1}));

    // -1 chooses nothing; an index past the list is refused.
    m_recorder.Clear();
    EXPECT_TRUE(m_controller->SetFrameRateIndex(0, -1));
    EXPECT_TRUE(m_recorder.Calls().empty());
    // The size, 11 here, is the first index past the list. Unlike -1, which makes no request at
    // all, a refused index is only required to write nothing.
    EXPECT_FALSE(m_controller->SetFrameRateIndex(0, static_cast<int>(rates.size())));
    EXPECT_FALSE(m_controller->SetFrameRateIndex(0, -2));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(names.empty());

    // Entry 3 of the list is 50. The index is announced before the rate, both with the preset's
    // number in the prefix, and ReduceObjectsChanged follows suit once, with false.
    ASSERT_TRUE(m_controller->SetFrameRateIndex(2, 3));
    EXPECT_EQ(Writes(), (S{"resSetFlt64 .irdetector.config.framerate = 50"}));
    EXPECT_EQ(names, (S{"PS2.FrameRateIndex", "PS2.FrameRate"}));
    EXPECT_EQ(reduce, (std::vector<bool>{false}));

    // A current rate within 0.01 of a listed one finds it; one further off finds none.
    ASSERT_TRUE(m_controller->SetFrameRate(49.995));
    int index = 9;
    ASSERT_TRUE(m_controller->GetFrameRateIndex(0, index));
    EXPECT_EQ(index, 3);
    // 49.98 is 0.02 away from 50, so no entry matches. The call still succeeds with -1, because a
    // rate outside the list is a valid state.
    ASSERT_TRUE(m_controller->SetFrameRate(49.98));
    ASSERT_TRUE(m_controller->GetFrameRateIndex(0, index));
    EXPECT_EQ(index, -1);

    // A refused rate announces nothing.
    names.clear();
    m_recorder.Inject(C::REG_FRAME_RATE, reserrSetNotSupported);
    EXPECT_FALSE(m_controller->SetFrameRate(1, 25.0, true));
    EXPECT_TRUE(names.empty());
    m_recorder.Inject(C::REG_FRAME_RATE, reserrOk);
    // Preset 9 lies beyond the eight presets. The rate is written all the same, and the names
    // carry an X where the digit would stand.
    EXPECT_TRUE(m_controller->SetFrameRate(9, 25.0, true));
    EXPECT_EQ(names, (S{"PSX.FrameRateIndex", "PSX.FrameRate"}));
}

TEST_F(OsmiraGeometry, SuperframeRatesAreFrameRatesPerActiveChannel) {
    Camera({{C::REG_FRAME_RATE_MAX, 120}, {C::REG_PRESET_ACTIVE_COUNT, 4}});
    tyx::TArray<double> rates;
    ASSERT_TRUE(m_controller->GetSuperframeRates(rates));
    // The list for 120 with every entry divided by the 4 active channels, 120 / 4 = 30 down to 1 /
    // 4 = 0.25. Dividing by 4 is exact in binary, so the exact comparison holds.
    EXPECT_EQ(Rates(rates), (D{30, 25, 15, 12.5, 7.5, 6.25, 3.75, 3.125, 1.875, 0.75, 0.25}));
    double rate = 0;
    ASSERT_TRUE(m_controller->GetSuperframeRate(rate)); // the camera runs at 100 Hz
    EXPECT_EQ(rate, 25);
    ASSERT_TRUE(m_controller->GetMaxSuperframeRate(rate, false));
    EXPECT_EQ(rate, 30);
    ASSERT_TRUE(m_controller->GetMinSuperframeRate(rate));
    EXPECT_EQ(rate, 1e-8 / 4);
    m_recorder.Clear();
    // The way back multiplies: 10 superframes of 4 channels need 40 frames per second. 40 is not
    // in the frame-rate list, so the rate is written as given.
    ASSERT_TRUE(m_controller->SetSuperframeRate(10, true));
    EXPECT_EQ(Writes(), (S{"resSetFlt64 .irdetector.config.framerate = 40"}));
    // Entry 1 is 25 superframes, or 100 frames per second; reading the index back has to undo the
    // same factor.
    ASSERT_TRUE(m_controller->SetSuperframeRateIndex(1));
    int index = -1;
    ASSERT_TRUE(m_controller->GetSuperframeRateIndex(index));
    EXPECT_EQ(index, 1);

    // Without a channel count, or with none active, there is no superframe rate.
    for (long long count : {0LL, -1LL}) {
        SCOPED_TRACE(count);
        Fresh();
        // The loop value picks the kind of failure: 0 is stored in the file and must be there
        // before Camera, whereas -1 stands for a read that times out, injected only after
        // connecting so that the connection itself succeeds.
        if (count == 0) {
            ASSERT_TRUE(tyx::cam::test::SetRawInt(m_file, C::REG_PRESET_ACTIVE_COUNT, 0));
        }
        Camera({});
        if (count < 0)
            m_recorder.Inject(C::REG_PRESET_ACTIVE_COUNT, reserrTimeout);
        rate = 7;
        rates.clear();
        EXPECT_FALSE(m_controller->GetSuperframeRate(rate));
        EXPECT_FALSE(m_controller->GetMaxSuperframeRate(rate, true));
        EXPECT_FALSE(m_controller->GetMinSuperframeRate(rate));
        EXPECT_FALSE(m_controller->GetSuperframeRates(rates));
        EXPECT_FALSE(m_controller->SetSuperframeRate(10, true));
        EXPECT_EQ(rate, 7);
        EXPECT_TRUE(rates.empty());
        EXPECT_TRUE(Writes().empty());
    }
}

TEST_F(OsmiraGeometry, AvailablePresetsAndSequencingFollowTheChannelCount) {
    Camera({{C::REG_PRESET_ACTIVE_COUNT, 3}});
    bool presets[10];
    // At least eight entries are required. The array is still uninitialised, so nothing may be
    // read from it before the fill below.
    EXPECT_FALSE(m_controller->GetAvailablePresets(presets, 7));
    // Filled with true, so that the false entries, including the two beyond the eighth, prove that
    // the whole array is written.
    std::fill(std::begin(presets), std::end(presets), true);
    ASSERT_TRUE(m_controller->GetAvailablePresets(presets, 10));
    EXPECT_EQ(std::vector<bool>(presets, presets + 10),
              (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
    // Filled the other way round, so that now the true entries must have been written.
    std::fill(std::begin(presets), std::end(presets), false);
    ASSERT_TRUE(m_controller->GetSubframesEnabled(presets, 8));
    EXPECT_EQ(std::vector<bool>(presets, presets + 8),
              (std::vector<bool>{true, true, true, false, false, false, false, false}));
    bool enabled = false;
    ASSERT_TRUE(m_controller->GetSubframeEnabled(2, enabled));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(m_controller->GetSubframeEnabled(3, enabled));
    EXPECT_FALSE(enabled);
    C::ESequencingMode mode = C::seqSinglePreset;
    ASSERT_TRUE(m_controller->GetSequencingMode(mode));
    EXPECT_EQ(mode, C::seqSuperframing);
    // The mode is derived from the channel count, 3 meaning superframing and 1 a single preset.
    // Setting it only confirms the mode in force; the other one is refused, and changing the count
    // is what switches.
    EXPECT_TRUE(m_controller->SetSequencingMode(C::seqSuperframing));
    EXPECT_FALSE(m_controller->SetSequencingMode(C::seqSinglePreset));

    m_recorder.Clear();
    ASSERT_TRUE(m_controller->SetNumAvailablePresets(1));
    EXPECT_EQ(Writes(), (S{"resSetUInt8 .irdetector.config.channel_count = 1"}));
    std::uint8_t count = 0;
    ASSERT_TRUE(m_controller->GetNumAvailablePresets(count));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(m_controller->GetSequencingMode(mode));
    EXPECT_EQ(mode, C::seqSinglePreset);

    // An unreadable count leaves only the first preset.
    m_recorder.Inject(C::REG_PRESET_ACTIVE_COUNT, reserrTimeout);
    std::fill(std::begin(presets), std::end(presets), true);
    ASSERT_TRUE(m_controller->GetAvailablePresets(presets, 8));
    EXPECT_EQ(std::vector<bool>(presets, presets + 8),
              (std::vector<bool>{true, false, false, false, false, false, false, false}));
    // Here the unreadable count makes the question fail, in contrast to GetAvailablePresets, which
    // falls back to the first preset and still answers true.
    EXPECT_FALSE(m_controller->GetSequencingMode(mode));
    EXPECT_FALSE(m_controller->GetSubframeEnabled(0, enabled));
}

// An accepted order climbs by one from entry to entry and wraps from 7 to 0. The refused ones swap
// two entries, start with 8, or climb properly but end in 8 where 0 should follow. Refusal comes
// before any request, so no channel is left half written.
TEST_F(OsmiraGeometry, ThePresetOrderIsARotationOfTheTablesCommittedOnce) {
    Camera({});
    const std::vector<std::pair<std::vector<std::uint8_t>, bool>> cases = {
        {{2, 3, 4, 5, 6, 7, 0, 1}, true},  {{0, 1, 2, 3, 4, 5, 6, 7}, true},
        {{0, 2, 1, 3, 4, 5, 6, 7}, false}, {{8, 1, 2, 3, 4, 5, 6, 7}, false},
        {{1, 2, 3, 4, 5, 6, 7, 8}, false},
    };
    for (const auto& [order, accepted] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(order.begin(), order.end())));
        m_recorder.Clear();
        EXPECT_EQ(m_controller->SetPresetOrder(order.data(), 8), accepted);
        if (!accepted) {
            EXPECT_TRUE(m_recorder.Calls().empty());
            continue;
        }
        // Tables are counted from 0 in the call and from 1 in the tree: the order beginning with 2
        // writes 3 to ch1.
        S expected;
        for (int c = 0; c < 8; ++c)
            expected.push_back("resSetUInt8 .irdetector.config.TIOrder.ch" + std::to_string(c + 1) + " = " +
                               std::to_string(order[c] + 1));
        expected.push_back("resSetBool .irdetector.config.TIOrder.commit = true");
        // Functions is compared rather than Writes, so reads or time-out changes in between would
        // show up as well.
        EXPECT_EQ(Functions(), expected);
        std::uint8_t read[8] = {};
        ASSERT_TRUE(m_controller->GetPresetOrder(read, 8));
        EXPECT_EQ(std::vector<std::uint8_t>(read, read + 8), order);
    }
    const std::uint8_t order[8] = {2, 3, 4, 5, 6, 7, 0, 1};
    std::uint8_t read[8] = {};
    EXPECT_FALSE(m_controller->SetPresetOrder(order, 7));
    EXPECT_FALSE(m_controller->GetPresetOrder(read, 7));
    // A refused channel stops the order before the commit.
    m_recorder.Inject(".irdetector.config.TIOrder.ch3", reserrSetNotSupported);
    m_recorder.Clear();
    EXPECT_FALSE(m_controller->SetPresetOrder(order, 8));
    // The refused third write is counted: ch1, ch2, ch3, and then neither ch4 nor the commit.
    EXPECT_EQ(Writes().size(), 3u);
    EXPECT_TRUE(m_recorder.CallsOn(C::REG_PRESET_ORDER_COMMIT).empty());
}

TEST_F(OsmiraGeometry, IntegrationTimesAreMillisecondsOfTheChannelsTable) {
    // Channel 1 uses table 5, so that the channel's number and its table differ.
    Camera({{".irdetector.config.TIOrder.ch2", 5}});
    S names;
    m_controller->ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
        [&](tyx::CString name) { names.push_back(name.c_str()); });
    // The table is given as index 4, which is table5 in the tree, and the time in µs. The
    // channel's answer is in ms, 1623.86 / 1000 = 1.62386, and proves that channel 1 is followed
    // to its table.
    ASSERT_TRUE(m_controller->SetTableIntegration(4, 1623.86));
    double ms = 0;
    ASSERT_TRUE(m_controller->GetIntegrationTime(1, ms));
    EXPECT_DOUBLE_EQ(ms, 1.62386);
    m_recorder.Clear();
    ASSERT_TRUE(m_controller->SetIntegrationTime(1, 2.5, true));
    // 2.5 ms are written as 2500 µs, to the table the channel uses and not to table2.
    EXPECT_EQ(Writes(), (S{"resSetFlt64 .irdetector.config.table5.integrationTime = 2500"}));
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, ".irdetector.config.table5.integrationTime"), "2500.0");
    // Unlike a frame rate, an integration time set this way raises no ValueChanged.
    EXPECT_TRUE(names.empty());
    // The video preset is the main channel.
    std::uint8_t preset = 9;
    ASSERT_TRUE(m_controller->GetVideoPreset(preset));
    EXPECT_EQ(preset, 0);
    m_recorder.Clear();
    // Preset 1 is written as channel 2, since the tree counts channels from 1.
    ASSERT_TRUE(m_controller->SetVideoPreset(1));
    EXPECT_EQ(Writes(), (S{"resSetUInt8 .irdetector.config.video_channel = 2"}));
    // No table for the channel: nothing written.
    m_recorder.Inject(".irdetector.config.TIOrder.ch2", reserrTimeout);
    m_recorder.Clear();
    EXPECT_FALSE(m_controller->SetIntegrationTime(1, 3.0, true));
    EXPECT_FALSE(m_controller->GetIntegrationTime(1, ms));
    EXPECT_TRUE(Writes().empty());
}

} // namespace
