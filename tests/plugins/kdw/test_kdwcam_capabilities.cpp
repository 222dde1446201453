// The capability record of a Kdw camera over the SDK's mock: a new record, every rule of configure
// as one table of rounds (each round scripts the camera and configures the same record again),
// each flag query wired to its own value, the order of the queries, a null controller, a
// controller without a handle, and the rule on the video zoom factors by itself.
#include "CapabilitySnapshot.h"
#include "KdwCapabilityCamera.h"
#include "KdwTestController.h"
#include "VideoOutputRule.h"

#include "tyx/cam/kdw/CameraCapabilities.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using tyx::cam::CameraCapabilities;
using tyx::cam::test::CapabilitySnapshot;
using tyx::cam::test::CKdwCapabilityCamera;
using tyx::cam::test::CKdwTestController;
using tyx::cam::test::Snapshot;
using tyx::cam::test::With;
using Names = std::vector<std::string>;

// The tests look at which values a failed query keeps or clears, not at the code, so any failure
// can share this one.
constexpr std::uint32_t kRefused = 165;

// One configure: what the camera's reads write and which of them fail, and its version.
struct SRound {
    // The defaults let a row write {} for a camera where every query succeeds and writes nothing.
    // That differs from a query listed in the failures, which returns its code. The constructor is
    // not explicit, so the table can build rounds from nested braces.
    SRound(std::map<std::string, unsigned> v = {}, std::map<std::string, std::uint32_t> f = {},
           unsigned short m = 3)
        : values(std::move(v)), failures(std::move(f)), minor(m) {}
    std::map<std::string, unsigned> values;
    std::map<std::string, std::uint32_t> failures;
    // Matters for the zoom factors of board 4: with 3 the list is {5}, with 4 it is {1, 5}.
    unsigned short minor;
};

// A record configured round after round on one camera; expected holds the values that matter.
struct SConfigureCase {
    std::string name;
    // All rounds configure the same record, so a later round shows what is kept, cleared or
    // overwritten from an earlier one.
    std::vector<SRound> rounds;
    CapabilitySnapshot expected;
};

// Makes each named query fail with the same code, for use as the second argument of a round.
std::map<std::string, std::uint32_t> Fail(std::initializer_list<const char*> operations) {
    std::map<std::string, std::uint32_t> failures;
    for (const char* operation : operations)
        failures[operation] = kRefused;
    return failures;
}

// In rows with two rounds the first usually brings a value up and the second tests it. Take the
// gain levels: round one writes 2, giving the flag 1 and the count 2. If the query then fails,
// both stay; if it succeeds without writing, both become 0. The flag needs at least two levels, so
// a count of 1 is kept as a number but leaves the flag off.
std::vector<SConfigureCase> ConfigureCases() {
    std::vector<SConfigureCase> cases = {
        // Optical zoom: at most one of the pair; a failed presence query keeps both.
        {"fov present and continuous",
         {{{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 1}}}},
         {{"hasContinuousOpticalZoom", 1}, {"hasDiscontinuousOpticalZoom", 0}}},
        {"fov present, not continuous",
         {{{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 0}}}},
         {{"hasContinuousOpticalZoom", 0}, {"hasDiscontinuousOpticalZoom", 1}}},
        {"continuity failing clears the pair",
         {{{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 1}}},
          {{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 1}}, Fail({"GetFOVIsContinuous"})}},
         {{"hasContinuousOpticalZoom", 0}, {"hasDiscontinuousOpticalZoom", 0}}},
        {"fov query failing keeps the pair",
         {{{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 0}}}, {{}, Fail({"GetFOVPresent"})}},
         {{"hasContinuousOpticalZoom", 0}, {"hasDiscontinuousOpticalZoom", 1}}},
        {"fov query failing keeps continuous zoom",
         {{{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 1}}}, {{}, Fail({"GetFOVPresent"})}},
         {{"hasContinuousOpticalZoom", 1}, {"hasDiscontinuousOpticalZoom", 0}}},
        {"no motorised fov clears the pair",
         {{{{"GetFOVPresent", 1}, {"GetFOVIsContinuous", 1}}},
          {{{"GetFOVPresent", 0}, {"GetFOVIsContinuous", 1}}}},
         {{"hasContinuousOpticalZoom", 0}, {"hasDiscontinuousOpticalZoom", 0}}},

        // Detector gain levels.
        {"gain count 0", {{{{"GetSupportedGainLevels", 0}}}}, {{"hasFPAGain", 0}, {"numFPAGainLevels", 0}}},
        {"gain count 1", {{{{"GetSupportedGainLevels", 1}}}}, {{"hasFPAGain", 0}, {"numFPAGainLevels", 1}}},
        {"gain count 2", {{{{"GetSupportedGainLevels", 2}}}}, {{"hasFPAGain", 1}, {"numFPAGainLevels", 2}}},
        {"gain query failing keeps the count",
         {{{{"GetSupportedGainLevels", 2}}}, {{}, Fail({"GetSupportedGainLevels"})}},
         {{"hasFPAGain", 1}, {"numFPAGainLevels", 2}}},
        {"gain count written by nobody is 0",
         {{{{"GetSupportedGainLevels", 2}}}, {}},
         {{"hasFPAGain", 0}, {"numFPAGainLevels", 0}}},

        // Video zoom factors, as the SDK's rule lists them for the board and version.
        {"zoom factors {5}: board 4 before 3.4",
         {{{{"GetBoardType", 4}}, {}, 3}},
         {{"hasVideoOutputSettings", 0}}},
        {"zoom factors {1, 5}: board 4 from 3.4",
         {{{{"GetBoardType", 4}}, {}, 4}},
         {{"hasVideoOutputSettings", 1}}},
        {"zoom factors {1, 4, 2, 3}: board 3 before 3.4",
         {{{{"GetBoardType", 3}}, {}, 3}},
         {{"hasVideoOutputSettings", 1}}},
        {"zoom factors {0, 1, 2, 3}: board 0", {{{{"GetBoardType", 0}}}}, {{"hasVideoOutputSettings", 1}}},
        {"zoom factors {1, 2, 3}: legacy video",
         {{{{"GetLegacyVFPGA", 1}}}},
         {{"hasVideoOutputSettings", 1}}},
        {"zoom query failing keeps true",
         {{{{"GetBoardType", 0}}}, {{}, Fail({"GetLegacyVFPGA"})}},
         {{"hasVideoOutputSettings", 1}}},
        {"zoom query failing keeps false",
         {{{{"GetBoardType", 4}}}, {{{"GetBoardType", 4}}, Fail({"GetLegacyVFPGA"})}},
         {{"hasVideoOutputSettings", 0}}},

        // The TE cooler: set by types 0 and 1, never cleared.
        {"cooler type 2 on a new record", {{{{"MfgGetCoolerType", 2}}}}, {{"hasTeCooler", 0}}},
        {"cooler types 2, 1",
         {{{{"MfgGetCoolerType", 2}}}, {{{"MfgGetCoolerType", 1}}}},
         {{"hasTeCooler", 1}}},
        {"cooler types 2, 1, 2",
         {{{{"MfgGetCoolerType", 2}}}, {{{"MfgGetCoolerType", 1}}}, {{{"MfgGetCoolerType", 2}}}},
         {{"hasTeCooler", 1}}},
        {"cooler type 0", {{{{"MfgGetCoolerType", 0}}}}, {{"hasTeCooler", 1}}},
        {"cooler query failing keeps the cooler",
         {{{{"MfgGetCoolerType", 1}}}, {{}, Fail({"MfgGetCoolerType"})}},
         {{"hasTeCooler", 1}}},
        {"cooler type written by nobody changes nothing", {{}}, {{"hasTeCooler", 0}}},

        // Moves by percent: false when their queries fail, unlike the other flags.
        {"moves by percent",
         {{{{"GetFocusMovePercentAvailable", 1}, {"GetFOVMovePercentAvailable", 1}}}},
         {{"hasFocusMovePercent", 1}, {"hasFovMovePercent", 1}}},
        {"move-percent queries failing clear their flags",
         {{{{"GetFocusMovePercentAvailable", 1}, {"GetFOVMovePercentAvailable", 1}}},
          {{}, Fail({"GetFocusMovePercentAvailable", "GetFOVMovePercentAvailable"})}},
         {{"hasFocusMovePercent", 0}, {"hasFovMovePercent", 0}}},
        {"other queries failing keep their flags",
         {{{{"GetFlagPresent", 1}, {"GetSsdPresent", 1}, {"GetLockinAvailable", 1}}},
          {{}, Fail({"GetFlagPresent", "GetSsdPresent", "GetLockinAvailable"})}},
         {{"hasFlag", 1}, {"hasSsd", 1}, {"hasLockin", 1}}},

        // A query that succeeds without writing gives false, whatever the query before it wrote.
        {"a success that writes nothing gives false",
         {{{{"GetFlagPresent", 1}}}},
         {{"hasFlag", 1}, {"hasFlagCooler", 0}}},
        {"a success that writes nothing clears an earlier true",
         {{{{"GetFlagTemperatureControlled", 1}}}, {{{"GetFlagPresent", 1}}}},
         {{"hasFlag", 1}, {"hasFlagCooler", 0}}},

        // The SDK's rules behind the sensor, board and lens queries reach their own values.
        {"sensors of camera type 7",
         {{{{"GetCameraType", 7}}}},
         {{"hasFrontPanelTemperature", 0},
          {"hasAirGapTemperature", 0},
          {"hasChassisTemperature", 1},
          {"hasInternalTemperature", 0}}},
        {"sensors of camera type 18",
         {{{{"GetCameraType", 18}}}},
         {{"hasFrontPanelTemperature", 1},
          {"hasAirGapTemperature", 1},
          {"hasChassisTemperature", 0},
          {"hasInternalTemperature", 1}}},
        {"board 0",
         {{{{"GetBoardType", 0}}}},
         {{"hasUpdateRate", 1},
          {"hasTemporalFilter", 1},
          {"hasBilinearZoom", 1},
          {"hasBadPixelCorrection", 1}}},
        {"board 3",
         {{{{"GetBoardType", 3}}}},
         {{"hasUpdateRate", 0},
          {"hasTemporalFilter", 0},
          {"hasBilinearZoom", 0},
          {"hasBadPixelCorrection", 1}}},
        {"board 2", {{{{"GetBoardType", 2}}}}, {{"hasBadPixelCorrection", 0}}},
        {"lens states of a QYJ lens", {{{{"GetLensControlType", 1}}}}, {{"hasLensStatesFunctionality", 1}}},
        {"no lens states without a lens controller",
         {{{{"GetLensControlType", 1}}}, {{{"GetLensControlType", 0}}}},
         {{"hasLensStatesFunctionality", 0}}},
    };

    // Camera types 11 to 17 and one other: the three video flags are off for 11, 12, 15, 16, 17.
    for (unsigned type : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 30u}) {
        // Type 30 stands for those outside the range 11 to 17. It shows that the flags are on
        // unless a type is listed as off.
        const unsigned on = type == 13 || type == 14 || type == 30;
        cases.push_back(
            {"camera type " + std::to_string(type),
             {{{{"GetCameraType", type}}}},
             {{"hasAdvancedMiscSettings", on}, {"hasOverlayCustomization", on}, {"hasVideoAgcRoi", on}}});
    }
    // The first round leaves the three flags off; the failing second round must not switch them
    // on.
    cases.push_back(
        {"camera type query failing keeps the video flags",
         {{{{"GetCameraType", 11}}}, {{}, Fail({"GetCameraType"})}},
         {{"hasAdvancedMiscSettings", 0}, {"hasOverlayCustomization", 0}, {"hasVideoAgcRoi", 0}}});
    return cases;
}

class KdwCapabilities : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CKdwCapabilityCamera;
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.announceSlots = false;
        m_controller.handle = m_handle;
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no handle
        // to destroy.
        if (m_handle)
            kdwDestroy(m_handle);
    }

    // Replaces the values and failures completely, so nothing scripted for an earlier round leaks
    // into this one, and drops the calls recorded so far.
    void Script(const SRound& round) {
        m_camera->values = round.values;
        m_camera->failures = round.failures;
        m_camera->minor = round.minor;
        m_camera->Clear();
    }

    CKdwCapabilityCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKdwTestController m_controller;
};

TEST_F(KdwCapabilities, NewRecordHasEveryValueOff) {
    const CameraCapabilities capabilities;
    const CapabilitySnapshot values = Snapshot(capabilities);
    // The fixed count makes a value added to or lost from the snapshot visible here. Without it
    // the loop would pass on an empty snapshot.
    EXPECT_EQ(35u, values.size());
    for (const auto& [name, value] : values)
        EXPECT_EQ(0u, value) << name;
}

TEST_F(KdwCapabilities, ConfigureFollowsEveryRule) {
    for (const SConfigureCase& c : ConfigureCases()) {
        SCOPED_TRACE(c.name);
        // One record lives through all rounds of a case, and only its state after the last round
        // is compared.
        CameraCapabilities capabilities;
        for (const SRound& round : c.rounds) {
            Script(round);
            capabilities.configure(&m_controller);
        }
        const CapabilitySnapshot values = Snapshot(capabilities);
        // Looking names up with at() makes a misspelt name in the table an error instead of a
        // silent zero.
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(value, values.at(name)) << name;
    }
}

TEST_F(KdwCapabilities, EachFlagQueryReachesItsOwnFlag) {
    // The fifteen queries that each feed one flag directly. For each query the test turns on that
    // one alone and then checks all fifteen flags, so two crossed queries fail even though both
    // would work when every answer is true.
    const std::map<std::string, std::string> queries = {
        {"GetFilterReplaceable", "hasReplaceableFilters"},
        {"GetFocusPresent", "hasFocus"},
        {"GetFlagPresent", "hasFlag"},
        {"GetFlagTemperatureControlled", "hasFlagCooler"},
        {"GetLensCoverPresent", "hasLensCover"},
        {"GetFocusToDistanceAvailable", "hasFocusToDistance"},
        {"GetFocusMovePercentAvailable", "hasFocusMovePercent"},
        {"GetFOVMovePercentAvailable", "hasFovMovePercent"},
        {"GetSkimmingAvailable", "hasSkimming"},
        {"GetFilterWheelPresent", "hasFilterWheel"},
        {"GetCameraLinkTypeAvailable", "hasCameraLinkMode"},
        {"GetCoaXPressLinkCountAvailable", "hasCoaXPressLinksToUse"},
        {"GetSsdPresent", "hasSsd"},
        {"GetGigEPresetSupported", "hasGigEPreset"},
        {"GetLockinAvailable", "hasLockin"},
    };
    for (const auto& [query, flag] : queries) {
        SCOPED_TRACE(query);
        // Queries that are not scripted succeed without writing, which counts as false, so exactly
        // one of the flags below may be 1.
        Script({{{query, 1}}});
        CameraCapabilities capabilities;
        capabilities.configure(&m_controller);
        const CapabilitySnapshot values = Snapshot(capabilities);
        for (const auto& [otherQuery, otherFlag] : queries)
            EXPECT_EQ(otherFlag == flag ? 1u : 0u, values.at(otherFlag)) << otherFlag;
    }
}

TEST_F(KdwCapabilities, WindowFlagsComeFromTheController) {
    // All four combinations are tried, because a record that copied one answer into both flags
    // would still pass when the two are equal.
    for (bool window : {false, true})
        for (bool custom : {false, true}) {
            m_controller.canWindow = window;
            m_controller.canWindowCustom = custom;
            CameraCapabilities capabilities;
            capabilities.configure(&m_controller);
            EXPECT_EQ(window, capabilities.hasWindowSettings());
            EXPECT_EQ(custom, capabilities.hasWindowDimensionsThatCanBeArbitrary());
        }
}

// The controller's part of the order: its window questions and its handle, before the SDK's reads.
class CTracingController : public CKdwTestController {
public:
    // The trace is held by reference and must outlive the controller. The camera writes to the
    // same list, which puts the controller's questions and the SDK's reads into one sequence.
    explicit CTracingController(Names& trace) : m_trace(trace) { announceSlots = false; }
    // Each override records its name and then forwards to the base class, so tracing does not
    // change the answers.
    bool GetCanWindow(bool& can) override {
        m_trace.push_back("GetCanWindow");
        return CKdwTestController::GetCanWindow(can);
    }
    bool GetCanWindowCustom(bool& can) override {
        m_trace.push_back("GetCanWindowCustom");
        return CKdwTestController::GetCanWindowCustom(can);
    }
    // The expected order holds "sdk" once, after both window questions: configure fetches the
    // handle a single time and uses it for all queries.
    void* sdk() override {
        m_trace.push_back("sdk");
        return CKdwTestController::sdk();
    }

private:
    Names& m_trace;
};

// Joins the steps into one flat list, so the expected order can be written and read step by step.
Names Join(std::initializer_list<Names> steps) {
    Names all;
    for (const Names& step : steps)
        all.insert(all.end(), step.begin(), step.end());
    return all;
}

// The order is compared exactly, repeats included. Adding, dropping or moving a query in configure
// means changing the matching step here. GetCameraType appears four times in step 3 because each
// of the four temperature sensors is asked for separately.
TEST_F(KdwCapabilities, QueriesRunInTheirOrder) {
    // Per step: the controller, then the reads the SDK makes for each query (its rules read the
    // camera type, the board type, the lens control type and the legacy video flag).
    const Names before = Join({
        {"GetCanWindow", "GetCanWindowCustom", "sdk"},                        // 1, 2
        {"GetCameraType", "GetCameraType", "GetCameraType", "GetCameraType"}, // 3
        {"GetSupportedGainLevels"},                                           // 4
        {"GetFilterReplaceable", "GetFocusPresent", "GetLensControlType", "GetFlagPresent",
         "GetFlagTemperatureControlled", "GetLensCoverPresent", "GetBoardType",
         "GetFocusToDistanceAvailable"}, // 5
        {"GetFOVPresent"},               // 6
    });
    const Names after = Join({
        {"GetFocusMovePercentAvailable", "GetFOVMovePercentAvailable"}, // 7
        {"GetBoardType", "GetSkimmingAvailable", "GetBoardType", "GetFilterWheelPresent", "GetBoardType",
         "GetCameraLinkTypeAvailable", "GetCoaXPressLinkCountAvailable"}, // 8
        {"MfgGetCoolerType"},                                             // 9
        {"GetSsdPresent", "GetGigEPresetSupported"},                      // 10
        {"GetCameraType"},                                                // 11
        {"GetLegacyVFPGA", "GetBoardType"},                               // 12
        {"GetLockinAvailable"},                                           // 13
    });
    // Continuity is asked only when a motorised field of view is present, so that one read falls
    // between steps 6 and 7 or is missing altogether.
    const struct {
        unsigned fovPresent;
        Names expected;
    } cases[] = {
        {1, Join({before, {"GetFOVIsContinuous"}, after})},
        {0, Join({before, after})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fovPresent);
        Names trace;
        Script({{{"GetFOVPresent", c.fovPresent}}});
        // Set after Script and before configure, so that the list starts with the first question
        // configure asks.
        m_camera->trace = &trace;
        CTracingController controller(trace);
        controller.handle = m_handle;
        CameraCapabilities capabilities;
        capabilities.configure(&controller);
        // The trace is local to this pass of the loop while the camera lives on, so the pointer
        // must be taken back before the list is destroyed.
        m_camera->trace = nullptr;
        EXPECT_EQ(c.expected, trace);
    }
}

// A camera that answers true wherever it can, so that most values are on.
SRound RichCamera() {
    SRound round;
    for (const char* query :
         {"GetFilterReplaceable", "GetFocusPresent", "GetFlagPresent", "GetFlagTemperatureControlled",
          "GetLensCoverPresent", "GetFocusToDistanceAvailable", "GetFOVPresent",
          "GetFocusMovePercentAvailable", "GetFOVMovePercentAvailable", "GetSkimmingAvailable",
          "GetFilterWheelPresent", "GetCameraLinkTypeAvailable", "GetCoaXPressLinkCountAvailable",
          "GetSsdPresent", "GetGigEPresetSupported", "GetLockinAvailable"})
        round.values[query] = 1;
    // Only one of the two optical zoom flags can be on. With 0 it is the discontinuous one.
    round.values["GetFOVIsContinuous"] = 0;
    round.values["GetSupportedGainLevels"] = 3;
    // Type 30 keeps the three video flags on, board 0 gives the update rate, temporal filter,
    // bilinear zoom and bad pixel correction, and cooler type 1 turns on the TE cooler.
    round.values["GetCameraType"] = 30;
    round.values["GetLensControlType"] = 2;
    round.values["GetBoardType"] = 0;
    round.values["MfgGetCoolerType"] = 1;
    return round;
}

TEST_F(KdwCapabilities, NullControllerChangesNothing) {
    Script(RichCamera());
    m_controller.canWindow = true;
    CameraCapabilities capabilities;
    capabilities.configure(&m_controller);
    const CapabilitySnapshot before = Snapshot(capabilities);
    // Forgets the calls of the first configure, so the final check sees only what the null
    // controller caused, which must be nothing.
    m_camera->Clear();
    capabilities.configure(nullptr);
    EXPECT_EQ(before, Snapshot(capabilities));
    EXPECT_TRUE(m_camera->Calls().empty());
}

TEST_F(KdwCapabilities, ControllerWithoutHandleWritesOnlyTheWindowAndMovePercentFlags) {
    Script(RichCamera());
    // The second controller answers both window questions the other way round, so both flags must
    // visibly change: true to false and false to true.
    m_controller.canWindow = true;
    m_controller.canWindowCustom = false;
    CameraCapabilities capabilities;
    capabilities.configure(&m_controller);
    const CapabilitySnapshot before = Snapshot(capabilities);
    // These must be on beforehand. Otherwise the cleared move-percent flag and the kept cooler
    // would prove nothing after the second configure.
    ASSERT_EQ(1u, before.at("hasFocusMovePercent"));
    ASSERT_EQ(1u, before.at("hasTeCooler"));

    CKdwTestController disconnected; // sdk() is null: every query answers 0xFFFFFFFF
    disconnected.announceSlots = false;
    disconnected.canWindow = false;
    disconnected.canWindowCustom = true;
    capabilities.configure(&disconnected);
    // Compares the whole snapshot with the earlier one, changed in four places. The window flags
    // change because they come from the controller without a handle, and the move-percent flags
    // fall to 0 because a failed query clears them. Everything else, such as the gain count of 3,
    // has to stay.
    EXPECT_EQ(With(before, {{"hasWindowSettings", 0},
                            {"hasWindowDimensionsThatCanBeArbitrary", 1},
                            {"hasFocusMovePercent", 0},
                            {"hasFovMovePercent", 0}}),
              Snapshot(capabilities));
}

// The settings are missing only for a list of exactly one factor that is 5. A second entry turns
// them on even if it is another 5, and so does an empty list.
TEST(KdwVideoOutputRule, OnlyBestFitAloneHasNoSettings) {
    const struct {
        std::vector<unsigned char> factors;
        bool settings;
    } cases[] = {
        {{5}, false}, {{5, 1}, true}, {{1, 5}, true}, {{1}, true}, {{}, true}, {{0}, true}, {{5, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.factors));
        // For the empty row data() may be null with a size of 0, so the rule has to look at the
        // size before it reads a factor.
        EXPECT_EQ(c.settings, tyx::cam::kdw::HasVideoOutputSettings(c.factors.data(), c.factors.size()));
    }
}

} // namespace
