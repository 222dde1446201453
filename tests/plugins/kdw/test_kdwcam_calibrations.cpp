// The controller over the SDK's recording mock, attached without Connect: the factory
// calibrations it mirrors, its board questions, and its configuration group in an XML store.
#include "KDWController.h"
#include "KdwConnectDevice.h"
#include "KdwControllerCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwNames.h"
#include "kdw/kdwRegistry.h"

#include "tyx/XMLStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tyx::CString;
using tyx::cam::CKDWController;
using tyx::cam::IController;
using tyx::cam::test::CKdwControllerCamera;
using tyx::cam::test::CLogLines;
using tyx::cam::test::SKdwCalibration;
using Lines = std::vector<std::string>;

// A controller attached to a scripted camera; events are logged as text.
class KdwControllerOverMock : public ::testing::Test {
protected:
    // The camera is registered first, because the controller can only be attached to the handle
    // that Add returns. The fixture keeps the raw pointer for scripting and never deletes it; the
    // one release it makes is kdwDestroy on the handle in TearDown.
    void SetUp() override {
        m_camera = new CKdwControllerCamera;
        // The order matters: Cal-A becomes index 0 and Cal-B index 1. Their last numbers, 3 and 7,
        // are the filter numbers whose names are looked up later. The temperatures are exactly
        // representable as floats, so tests can compare them with EXPECT_EQ.
        m_camera->calibrations = {{"Cal-A", "Lens 25 -20..150", -20.25, 150.5, "25mm", "open", 3},
                                  {"Cal-B", "Lens 50 100..600", 100, 600, "50mm", "ND1", 7}};
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.AttachForTests({}, m_handle);
        // Both events write to the same list, so a test can check their order relative to each
        // other, not only that each was raised.
        m_controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([this](bool changed) {
            m_events.push_back(changed ? "ReduceObjects(true)" : "ReduceObjects(false)");
        });
        m_controller.ValueChanged += tyx::delegate<void(CString)>::FromLamda(
            [this](CString name) { m_events.push_back(name.c_str()); });
    }
    void TearDown() override {
        // The controller is a member and outlives this function, so it has to let go of the handle
        // before the handle is destroyed.
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
    }
    // Asks for presets 0 to 4. A calibration can be loaded in 0 to 3 only, so the last element
    // shows the answer for a preset out of range, which is -1.
    std::vector<int> Active() {
        std::vector<int> indices;
        for (std::uint8_t preset = 0; preset < 5; ++preset)
            indices.push_back(m_controller.GetActiveCalibration(preset));
        return indices;
    }
    // A calibrated camera with Cal-A loaded in preset 0, the list read.
    void Calibrated() {
        // Passing true reloads without raising ReduceObjects. Clearing the camera's recorded calls
        // afterwards leaves Operations() with only what the test itself causes. Scripted failures
        // must be removed before calling this, or the reload fails.
        m_camera->calibrated = true;
        m_camera->loaded[0] = "Cal-A";
        ASSERT_TRUE(m_controller.ReloadCalibration(true));
        m_camera->Clear();
    }

    CKdwControllerCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKDWController m_controller;
    Lines m_events;
};

TEST_F(KdwControllerOverMock, NotCalibratedGivesAnEmptyListAndNoActiveCalibration) {
    CLogLines log;
    EXPECT_TRUE(m_controller.ReloadCalibration(false));
    // With false the reload announces itself once. The flag is the only thing read from the
    // camera: an uncalibrated camera is never asked for its tags.
    EXPECT_EQ(Lines{"ReduceObjects(true)"}, m_events);
    EXPECT_EQ(Lines{"IsFactoryCalibrated"}, m_camera->Operations());
    // The start values here and below are the opposite of what is expected, so each answer must
    // really be written: true has to become false, and the index 0 has to become -1.
    bool calibrated = true;
    EXPECT_TRUE(m_controller.GetIsFactoryCalibrated(calibrated));
    EXPECT_FALSE(calibrated);
    tyx::TArray<IController::SFactoryCalibration> list;
    // The dummy record shows that GetFactoryCalibrations replaces the caller's list instead of
    // adding to it.
    list.Add(IController::SFactoryCalibration());
    EXPECT_TRUE(m_controller.GetFactoryCalibrations(list));
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1, -1}), Active());
    int index = 0;
    // Preset 4 is out of range, yet the call succeeds and reports -1.
    EXPECT_TRUE(m_controller.GetActiveFactoryCalibration(4, index));
    EXPECT_EQ(-1, index);
    EXPECT_FALSE(m_controller.IsFactoryCalLoaded());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KdwControllerOverMock, LoadedTagsSelectTheirDescriptionWithoutRegardToCase) {
    // "cal-b" finds index 1 and "CAL-A" index 0 although the case differs. An empty tag and the
    // unlisted "Cal-Z" both give -1, and neither makes the reload fail.
    m_camera->calibrated = true;
    m_camera->loaded[0] = "cal-b";
    m_camera->loaded[1] = "";
    m_camera->loaded[2] = "CAL-A";
    m_camera->loaded[3] = "Cal-Z";
    EXPECT_TRUE(m_controller.ReloadCalibration(true));
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ((std::vector<int>{1, -1, 0, -1, -1}), Active());
    EXPECT_TRUE(m_controller.IsFactoryCalLoaded());
    // Eight reads in all: the flag, the tag list, one GetCalInfo for each of the two tags, then
    // one GetCalTag for each preset from 0 to 3.
    EXPECT_EQ((Lines{"IsFactoryCalibrated", "GetCalTags", "GetCalInfo", "GetCalInfo", "GetCalTag",
                     "GetCalTag", "GetCalTag", "GetCalTag"}),
              m_camera->Operations());

    // Only the indices are read again.
    m_camera->Clear();
    m_camera->loaded[0] = "Cal-A";
    // Preset 0 moves from index 1 to 0 using the list already held, so neither the tags nor their
    // descriptions are fetched again.
    EXPECT_TRUE(m_controller.UpdateCalibrations());
    EXPECT_EQ((Lines{"GetCalTag", "GetCalTag", "GetCalTag", "GetCalTag"}), m_camera->Operations());
    EXPECT_EQ((std::vector<int>{0, -1, 0, -1, -1}), Active());
}

TEST_F(KdwControllerOverMock, RecordsCarryTheDescriptionsAndTheFilterNames) {
    struct SFilterCase {
        const char* name;
        std::map<int, std::string> cameraNames;
        bool cameraFails;
        // Element i is the filter name expected in record i, that is for filter number 3 and then
        // 7.
        std::string filters[2];
    };
    // The camera's own names come first. If it has none, or the read fails as in the last row,
    // kdwGetFilterName supplies the name and the records are still returned.
    const SFilterCase cases[] = {
        {"camera's names",
         {{3, "Camera three"}, {7, "Camera seven"}},
         false,
         {"Camera three", "Camera seven"}},
        {"fixed names", {}, false, {kdwGetFilterName(3), kdwGetFilterName(7)}},
        {"camera's names unreadable", {{3, "x"}}, true, {kdwGetFilterName(3), kdwGetFilterName(7)}},
    };
    Calibrated();
    for (const SFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The names change after the reload and still show up in the records, so they are looked
        // up when the records are requested and are not fixed by ReloadCalibration.
        m_camera->filterNames = c.cameraNames;
        // The failure is not removed inside the loop, so a failing row has to stay last in the
        // table.
        if (c.cameraFails)
            m_camera->failures["GetFilterInfoName"] = 165;
        tyx::TArray<IController::SFactoryCalibration> list;
        EXPECT_TRUE(m_controller.GetFactoryCalibrations(list));
        ASSERT_EQ(2u, list.size());
        EXPECT_STREQ("Lens 25 -20..150", list[0].name.c_str());
        EXPECT_EQ(-20.25f, list[0].minTemp);
        EXPECT_EQ(150.5f, list[0].maxTemp);
        EXPECT_STREQ("25mm", list[0].lens.c_str());
        EXPECT_STREQ("open", list[0].lensFilter.c_str());
        EXPECT_STREQ("Lens 50 100..600", list[1].name.c_str());
        EXPECT_STREQ("ND1", list[1].lensFilter.c_str());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(c.filters[i], list[i].filter.c_str());
    }
}

TEST_F(KdwControllerOverMock, ReloadFailuresAreLoggedAndStopTheReload) {
    struct SFailureCase {
        const char* failing;
        Lines log;
        std::vector<int> active;
        std::size_t listed;
    };
    // The rows show how far the reload got. Once the flag is read, a failure leaves every index at
    // -1. The list stays empty until all descriptions are read, so a GetCalInfo failure leaves 0
    // records, while a GetCalTag failure comes later and leaves both.
    const SFailureCase cases[] = {
        // The flag's failure changes nothing: the earlier list and indices stay.
        {"IsFactoryCalibrated",
         {"CKDWController::ReloadCalibration(): kdwIsFactoryCalibrated failed."},
         {0, -1, -1, -1, -1},
         2},
        {"GetCalTags",
         {"CKDWController::ReloadCalibration(): kdwGetCalTags failed."},
         {-1, -1, -1, -1, -1},
         0},
        {"GetCalInfo",
         {"CKDWController::ReloadCalibration(): kdwGetCalInfo failed."},
         {-1, -1, -1, -1, -1},
         0},
        {"GetCalTag", {"CKDWController::ReloadCalibration(): kdwGetCalTag failed."}, {-1, -1, -1, -1, -1}, 2},
    };
    for (const SFailureCase& c : cases) {
        SCOPED_TRACE(c.failing);
        // The order is needed: the old failure goes first so that Calibrated can succeed, and the
        // new one is set only after a good list and an active index 0 exist to be kept or lost.
        m_camera->failures.clear();
        Calibrated();
        m_events.clear();
        m_camera->failures[c.failing] = 165;
        CLogLines log;
        // With false a successful reload would raise ReduceObjects, so the empty event list below
        // shows that a failed one stays silent.
        EXPECT_FALSE(m_controller.ReloadCalibration(false));
        EXPECT_EQ(c.log, log.lines());
        EXPECT_TRUE(m_events.empty());
        EXPECT_EQ(c.active, Active());
        EXPECT_EQ(c.listed, m_controller.calibrations().size());
    }
}

TEST_F(KdwControllerOverMock, SetActiveCalibrationLoadsUnloadsAndRefuses) {
    struct SSetCase {
        const char* name;
        std::uint8_t preset;
        int index;
        std::uint32_t loadCode;
        bool answer;
        int active; // the preset's index afterwards
        Lines calls;
        Lines events;
    };
    // Two calibrations are listed, so 0 and 1 load, while both -1 and the count 2 mean none. 3 and
    // -2 are refused before any camera call. Choosing the index already active succeeds without a
    // call or an event. When the camera refuses the load, the preset keeps its earlier index, here
    // -1.
    const SSetCase cases[] = {
        {"load the second", 1, 1, 0, true, 1, {"LoadCal"}, {"ReduceObjects(true)"}},
        {"the index it has", 0, 0, 0, true, 0, {}, {}},
        {"none", 0, -1, 0, true, -1, {"UnloadCal"}, {"ReduceObjects(true)"}},
        {"the count means none", 0, 2, 0, true, -1, {"UnloadCal"}, {"ReduceObjects(true)"}},
        {"one past the count", 0, 3, 0, false, 0, {}, {}},
        {"below -1", 0, -2, 0, false, 0, {}, {}},
        {"preset above 3", 4, 0, 0, false, -1, {}, {}},
        {"camera refuses the load", 2, 1, 165, false, -1, {"LoadCal"}, {}},
    };
    for (const SSetCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_camera->failures.clear();
        // Run for each row because the unload rows leave preset 0 without a calibration, while the
        // rows after them expect it at index 0 again.
        Calibrated();
        m_events.clear();
        // Set only after Calibrated, which clears the recorded calls, so that the failure concerns
        // just the load under test.
        if (c.loadCode)
            m_camera->failures["LoadCal"] = c.loadCode;
        EXPECT_EQ(c.answer, m_controller.SetActiveCalibration(c.preset, c.index, true));
        EXPECT_EQ(c.active, m_controller.GetActiveCalibration(c.preset));
        EXPECT_EQ(c.calls, m_camera->Operations());
        EXPECT_EQ(c.events, m_events);
    }
    // The load goes to the preset asked for.
    m_camera->failures.clear();
    m_camera->Clear();
    // Preset 3 and index 1 differ, so passing one in place of the other would show in the recorded
    // argument.
    ASSERT_TRUE(m_controller.SetActiveCalibration(3, 1, false));
    const std::vector<kdw::test::SMockCall> calls = m_camera->Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("3", calls[0].arguments[0]);
}

TEST_F(KdwControllerOverMock, SetActiveFactoryCalibrationAnnouncesItsNamesInOrder) {
    Calibrated();
    // The names for the preset carry its number, so preset 2 gives "PS2."; the superframe names
    // have no prefix and come last.
    const Lines names = {"PS2.ActiveFactoryCalibration",
                         "PS2.IntegrationTime",
                         "PS2.MaxFrameRate",
                         "PS2.FrameRate",
                         "PS2.FrameRates",
                         "PS2.FrameRateIndex",
                         "MaxSuperframeRate",
                         "SuperframeRates",
                         "SuperframeRateIndex",
                         "SuperframeRate"};
    EXPECT_TRUE(m_controller.SetActiveFactoryCalibration(2, 1, true));
    // The calibration change is announced before the names, so a listener that reacts to a name
    // already finds the new calibration active.
    Lines expected = {"ReduceObjects(true)"};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(expected, m_events);
    // Nothing to do still announces the names; a refusal announces nothing.
    m_events.clear();
    // The index is already active, so nothing is loaded and ReduceObjects is missing, but the ten
    // names are still raised.
    EXPECT_TRUE(m_controller.SetActiveFactoryCalibration(2, 1, true));
    EXPECT_EQ(names, m_events);
    m_events.clear();
    // Index 5 lies beyond the count of 2, so the call is refused.
    EXPECT_FALSE(m_controller.SetActiveFactoryCalibration(2, 5, true));
    EXPECT_TRUE(m_events.empty());
}

TEST_F(KdwControllerOverMock, BoardQuestionsFollowTheBoardType) {
    struct SBoardCase {
        int board; // -1: the read fails
        bool kdw1, brakka, mollox, brakkaOrMollox, zandor, jzv, linuxBoard;
    };
    // Boards 2 and 6 both count as Brakka, and 6 is Zandor as well. Boards 3 to 6 are the Linux
    // ones. Board 1 answers false to everything.
    const SBoardCase cases[] = {
        {0, true, false, false, false, false, false, false},
        {1, false, false, false, false, false, false, false},
        {2, false, true, false, true, false, false, false},
        {3, false, false, false, false, false, true, true},
        {4, false, false, true, true, false, false, true},
        {5, false, false, false, false, false, false, true},
        {6, false, true, false, true, true, false, true},
        {-1, false, false, false, false, false, false, false},
    };
    for (const SBoardCase& c : cases) {
        SCOPED_TRACE(c.board);
        m_camera->failures.clear();
        // The mock still holds board 6 from the row before. All answers must nevertheless be
        // false, so a failed read is taken neither for the previous board nor for board 0, which
        // would make IsKDW1 true.
        if (c.board < 0)
            m_camera->failures["GetBoardType"] = 165;
        else
            m_camera->board = static_cast<unsigned char>(c.board);
        EXPECT_EQ(c.kdw1, m_controller.IsKDW1());
        EXPECT_EQ(c.brakka, m_controller.IsBrakka());
        EXPECT_EQ(c.mollox, m_controller.IsMollox());
        EXPECT_EQ(c.brakkaOrMollox, m_controller.IsBrakkaOrMollox());
        EXPECT_EQ(c.zandor, m_controller.IsZandor());
        EXPECT_EQ(c.jzv, m_controller.IsJZV());
        EXPECT_EQ(c.linuxBoard, m_controller.IsLinux());
    }
}

TEST_F(KdwControllerOverMock, UpdateCameraTypeKeepsTypeAndSubtypeOnlyWhenAllThreeReadsSucceed) {
    struct STypeCase {
        const char* failing;
        int code;
        int type, subtype; // afterwards
    };
    // The failure codes differ, so the returned value shows which read stopped the update.
    // GetReadout has no value checked here, yet its failure also discards the type and subtype.
    const STypeCase cases[] = {{nullptr, 0, 11, 4},
                               {"GetCameraType", 165, 0, 0},
                               {"GetCameraSubtype", 166, 0, 0},
                               {"GetReadout", 170, 0, 0}};
    for (const STypeCase& c : cases) {
        SCOPED_TRACE(c.failing ? c.failing : "all succeed");
        // Each case needs a new controller, because values kept by the successful first case would
        // hide whether a failing one wrote anything.
        CKDWController controller;
        controller.AttachForTests({}, m_handle);
        m_camera->failures.clear();
        m_camera->type = 11;
        m_camera->subtype = 4;
        if (c.failing)
            m_camera->failures[c.failing] = static_cast<std::uint32_t>(c.code);
        EXPECT_EQ(c.code, controller.UpdateCameraType());
        EXPECT_EQ(c.type, controller.cameraType());
        EXPECT_EQ(c.subtype, controller.cameraSubtype());
        // Detaches the local controller before it goes out of scope; the handle belongs to the
        // fixture and serves the next case.
        controller.AttachForTests({}, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// The configuration group.

struct SConfigRow {
    const char* key;
    long defaultValue; // bools as 0 and 1
    long changed;      // a value other than the default
    bool flag;
};

// TYX_CAM_KDW_CONFIG hands each setting's name and default to one of three macros. The first two
// kinds both become number rows. A number changes by adding 5, so 8 becomes 13, and a flag is
// negated, so the changed value always differs from the default.
#define TYX_KDW_TEST_CONFIG_NUMBER(member, value) SConfigRow{#member, value, value + 5, false},
#define TYX_KDW_TEST_CONFIG_FLAG(member, value) SConfigRow{#member, value, !(value), true},
const SConfigRow kConfigRows[] = {
    TYX_CAM_KDW_CONFIG(TYX_KDW_TEST_CONFIG_NUMBER, TYX_KDW_TEST_CONFIG_NUMBER, TYX_KDW_TEST_CONFIG_FLAG)};
#undef TYX_KDW_TEST_CONFIG_NUMBER
#undef TYX_KDW_TEST_CONFIG_FLAG

// Expands the settings list into a chain of comparisons that calls the getter named after the key,
// for example mReduceNoiseSetting() for "mReduceNoise". Flags come back as 0 or 1.
long Setting(const CKDWController& controller, const std::string& key) {
#define TYX_KDW_TEST_CONFIG_GET(member, value)                                                               \
    if (key == #member)                                                                                      \
        return static_cast<long>(controller.member##Setting());
    TYX_CAM_KDW_CONFIG(TYX_KDW_TEST_CONFIG_GET, TYX_KDW_TEST_CONFIG_GET, TYX_KDW_TEST_CONFIG_GET)
#undef TYX_KDW_TEST_CONFIG_GET
    ADD_FAILURE() << "no setting " << key;
    // Reached only for a key outside the list. No default or changed value is -1, so the caller's
    // comparison fails too.
    return -1;
}

TEST(KdwControllerConfig, TheGroupHoldsTwentyTwoKeysWithTheirDefaults) {
    // Written out by hand on purpose of comparison: kConfigRows comes from the macro list, so
    // checking it against itself would prove nothing. Renaming, reordering or changing a default
    // in that list makes this test fail.
    const std::vector<std::pair<std::string, long>> expected = {{"mFocusCreepByNarrowSlow", 8},
                                                                {"mFocusCreepByNarrowMedium", 64},
                                                                {"mFocusCreepByNarrowFast", 128},
                                                                {"mFocusCreepByWideSlow", 24},
                                                                {"mFocusCreepByWideMedium", 64},
                                                                {"mFocusCreepByWideFast", 128},
                                                                {"mFocusCreepTimerInitialInterval", 300},
                                                                {"mFocusCreepTimerInterval", 90},
                                                                {"mFocusNarrowSlowSpeed", 1},
                                                                {"mFocusNarrowMediumSpeed", 2},
                                                                {"mFocusNarrowFastSpeed", 3},
                                                                {"mFocusNarrowSlowUseCreep", 1},
                                                                {"mFocusNarrowMediumUseCreep", 0},
                                                                {"mFocusNarrowFastUseCreep", 0},
                                                                {"mFocusWideSlowSpeed", 1},
                                                                {"mFocusWideMediumSpeed", 2},
                                                                {"mFocusWideFastSpeed", 3},
                                                                {"mFocusWideSlowUseCreep", 1},
                                                                {"mFocusWideMediumUseCreep", 0},
                                                                {"mFocusWideFastUseCreep", 0},
                                                                {"mFocusRealtimeUpdate", 1},
                                                                {"mReduceNoise", 0}};
    CKDWController controller;
    std::vector<std::pair<std::string, long>> actual;
    for (const SConfigRow& row : kConfigRows)
        actual.emplace_back(row.key, Setting(controller, row.key));
    EXPECT_EQ(expected, actual);
}

TEST(KdwControllerConfig, SavedSettingsComeBackInAFreshController) {
    tyx::CXMLStore store;
    CKDWController first;
    // Change every setting through the store, then save and load it into a fresh controller.
    tyx::CXMLStore changes;
    // The keys must be written inside the group. The cdout after the loop returns to the top,
    // where LoadConfig looks for the group itself.
    changes.cdin(CString("ZephalCamPanel"));
    for (const SConfigRow& row : kConfigRows) {
        if (row.flag)
            changes.SetBool(row.key, row.changed != 0);
        else
            changes.SetLong(row.key, row.changed);
    }
    changes.cdout();
    first.LoadConfig(changes);
    EXPECT_TRUE(first.SaveConfigGroup(store));
    ASSERT_TRUE(store.cdin(CString("ZephalCamPanel")));
    // Counts the keys so that a setting saved under an extra or missing name is noticed, even if
    // the values below agree.
    EXPECT_EQ(22u, store.GetKeyNames().size());
    store.cdout();

    CKDWController second;
    EXPECT_TRUE(second.LoadConfigGroup(store));
    for (const SConfigRow& row : kConfigRows) {
        SCOPED_TRACE(row.key);
        // Every changed value differs from its default, so a setting lost while saving or loading
        // shows up as the default, for example 90 instead of 95 for mFocusCreepTimerInterval.
        EXPECT_EQ(row.changed, Setting(second, row.key));
    }
    EXPECT_TRUE(second.GetReduceNoise());
}

TEST(KdwControllerConfig, AnEmptyStoreKeepsTheDefaults) {
    tyx::CXMLStore store;
    CKDWController controller;
    // The expected answer is taken from the store itself: the load must succeed exactly when the
    // group can be entered. cdout runs only if cdin succeeded, so the store's position stays
    // balanced.
    EXPECT_EQ(store.cdin(CString("ZephalCamPanel")) && store.cdout(), controller.LoadConfigGroup(store));
    for (const SConfigRow& row : kConfigRows)
        EXPECT_EQ(row.defaultValue, Setting(controller, row.key)) << row.key;
}

TEST_F(KdwControllerOverMock, LoadingNoiseReductionWritesNothingToTheCamera) {
    tyx::CXMLStore store;
    store.cdin(CString("ZephalCamPanel"));
    store.SetBool("mReduceNoise", true);
    store.cdout();
    // The controller is attached to the camera in this fixture, so a write during LoadConfig would
    // be recorded. Clearing first leaves only the calls made by the load.
    m_camera->Clear();
    m_controller.LoadConfig(store);
    EXPECT_TRUE(m_controller.GetReduceNoise());
    EXPECT_TRUE(m_camera->Operations().empty());
}

} // namespace
