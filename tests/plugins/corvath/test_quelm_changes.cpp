// The Quelm controller's window sizes, frame rates and measurement cases: the lists that sets of
// working environments offer and what selecting one ("CurrentWE") changes; the frame-rate write of
// a tree camera; the cases offered as factory calibrations and switched in both channels; the
// ChangeInProgress bracket around every change, failed or raising; the wait for valid data; two
// changing threads against a third that hands over frame information; and the emulated camera.
#include "FakeKdwNodeMap.h"
#include "LogCapture.h"
#include "QuelmController.h"
#include "QuelmFixture.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::quelm_test;
using kdw::test::EAccess;
using kdw::test::EFault;
using tyx::CString;

// One working environment: case number, rate code, windowing code.
struct SEnv {
    int caseNumber, rate, windowing;
};

// The Quelm map with these working environments (none: without the environment features), the
// camera at the given case and codes, and "CurrentWE".
tyx::TSharedPtr<FakeKdwNodeMap> EnvMap(const std::vector<SEnv>* envs, int activeCase, int windowing,
                                       int rate) {
    tyx::TSharedPtr<FakeKdwNodeMap> m = QuelmMap();
    m->PokeInteger("CurrentCase", activeCase);
    m->PokeInteger("IRWindowing", windowing);
    m->PokeInteger("IRFrameRate", rate);
    m->AddInteger("CurrentWE", 0, 0, 255);
    if (!envs) {
        m->Remove("QueryWEDescription");
        return m;
    }
    m->PokeInteger("NumWE", static_cast<long long>(envs->size()));
    for (std::size_t j = 0; j < envs->size(); ++j) {
        m->PokeInteger("QueryWE", static_cast<long long>(j));
        m->PokeInteger("QueryWECase", (*envs)[j].caseNumber);
        m->PokeInteger("QueryWERate", (*envs)[j].rate);
        m->PokeInteger("QueryWEWindowing", (*envs)[j].windowing);
    }
    m->PokeInteger("QueryWE", 0);
    return m;
}

// A controller connected to a device it shares with the test, which records every event in order.
struct SChangeConnection : SConnection {
    SChangeConnection() {
        controller.ChangeInProgress += tyx::delegate<void(bool)>::FromLamda(
            [this](bool on) { events.push_back(on ? "change:1" : "change:0"); });
        controller.FrameSizeChanged +=
            tyx::delegate<void()>::FromLamda([this] { events.push_back("frameSize"); });
        controller.ReduceObjectsChanged +=
            tyx::delegate<void(bool)>::FromLamda([this](bool) { events.push_back("reduce"); });
    }
    bool ConnectDevice(const CCameraTree* tree, tyx::TSharedPtr<gic::IGenICam> map) {
        if (tree)
            served = std::make_unique<CServedTree>(*tree);
        device = tyx::TSharedPtr<CChannelDevice>(new CChannelDevice(served ? served->address() : "", map));
        return Connect(tyx::TSharedPtr<IDevice>(device));
    }
    // The lists, codes and indexes a failed change must leave alone.
    std::string State() const {
        const CQuelmController& q = controller;
        std::string s;
        for (const IController::SWindowSize& w : q.getWindowSizes())
            s += std::to_string(w.height) + " ";
        for (const int c : q.getWindowingCodes())
            s += "w" + std::to_string(c) + " ";
        for (const double r : q.getFrameRateList())
            s += std::to_string(r) + " ";
        for (const int c : q.getFrameRateCodes())
            s += "r" + std::to_string(c) + " ";
        s += "i" + std::to_string(q.getWindowSizeIndex()) + "/" + std::to_string(q.getFrameRateIndex());
        s += " c" + std::to_string(q.getActiveCase()) + "/" + std::to_string(q.getIRWindowing()) + "/" +
             std::to_string(q.getIRFrameRate());
        return s;
    }

    tyx::TSharedPtr<CChannelDevice> device;
};

std::vector<int> Heights(const CQuelmController& q) {
    std::vector<int> heights;
    for (const IController::SWindowSize& s : q.getWindowSizes())
        heights.push_back(s.height);
    return heights;
}

std::vector<double> RateList(const CQuelmController& q) {
    return std::vector<double>(q.getFrameRateList().begin(), q.getFrameRateList().end());
}

class QuelmChanges : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
};

// ---- sets of working environments ----

struct SEnvRow {
    const char* label;
    bool hasEnvs;
    std::vector<SEnv> envs;
    int activeCase, windowing, rate;
    long long capabilities; // -1: no "CameraCapabilities"
    std::vector<int> heights;
    int windowIndex;
    std::vector<double> rates;
    int rateIndex;
    // SetWindowSizeIndex(setIndex): its answer, the "CurrentWE" written (-1: none), the rates after.
    int setIndex;
    bool setAnswer;
    int currentWE;
    std::vector<double> ratesAfter;
    int rateIndexAfter;
};

void PrintTo(const SEnvRow& row, std::ostream* os) {
    *os << row.label;
}

// clang-format off
const SEnvRow kEnvRows[] = {
    {"None", false, {}, 0, 0, 6, -1, {768, 384, 192}, 0, {120, 60, 30}, 0, 1, false, -1, {120, 60, 30}, 0},
    {"FourAtCaseZero", true, {{0, 1, 0}, {0, 6, 0}, {0, 7, 1}, {1, 1, 2}}, 0, 0, 6, -1,
     {768, 384}, 0, {30, 120}, 1, 1, true, 2, {240}, 0},
    {"TwoEqual", true, {{0, 6, 0}, {0, 6, 0}}, 0, 0, 6, -1, {768}, 0, {120, 120}, 1, 0, true, 0, {120, 120}, 1},
    {"ActiveCaseWithoutEnvironments", true, {{1, 1, 0}, {1, 6, 1}}, 0, 0, 6, -1, {}, 0, {}, 0, 0, false, -1, {}, 0},
    {"CannotWindow", true, {{0, 6, 0}, {0, 6, 1}}, 0, 0, 6, 0, {768}, 0, {120}, 0, 1, false, -1, {120}, 0},
};
// clang-format on

class QuelmEnvironmentSets : public QuelmChanges, public ::testing::WithParamInterface<SEnvRow> {};

TEST_P(QuelmEnvironmentSets, OfferTheirListsAndSelectOnWindowChange) {
    const SEnvRow& row = GetParam();
    tyx::TSharedPtr<FakeKdwNodeMap> map =
        EnvMap(row.hasEnvs ? &row.envs : nullptr, row.activeCase, row.windowing, row.rate);
    if (row.capabilities >= 0)
        map->AddInteger("CameraCapabilities", row.capabilities);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    CQuelmController& q = c.controller;
    EXPECT_EQ(Heights(q), row.heights);
    EXPECT_EQ(q.getWindowSizeIndex(), row.windowIndex);
    EXPECT_EQ(RateList(q), row.rates);
    EXPECT_EQ(q.getFrameRateIndex(), row.rateIndex);
    tyx::TArray<IController::SWindowSize> sizes;
    EXPECT_EQ(q.GetWindowSizes(sizes), !row.heights.empty());

    const std::string before = c.State();
    c.events.clear();
    map->ClearLog();
    EXPECT_EQ(q.SetWindowSizeIndex(row.setIndex), row.setAnswer);
    EXPECT_EQ(RateList(q), row.ratesAfter);
    EXPECT_EQ(q.getFrameRateIndex(), row.rateIndexAfter);
    EXPECT_EQ(map->Touched("CurrentWE"), row.currentWE >= 0);
    if (row.currentWE >= 0) {
        EXPECT_EQ(map->PeekInteger("CurrentWE"), row.currentWE);
    }
    ASSERT_FALSE(c.events.empty());
    EXPECT_EQ(c.events.front(), "change:1");
    EXPECT_EQ(c.events.back(), "change:0");
    if (!row.setAnswer) {
        EXPECT_EQ(c.State(), before);
        EXPECT_EQ(c.events, (std::vector<std::string>{"change:1", "change:0"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmEnvironmentSets, ::testing::ValuesIn(kEnvRows),
                         [](const ::testing::TestParamInfo<SEnvRow>& info) { return info.param.label; });

// The window change of the four environments: the codes follow the selected one and the events
// come in order, inside the bracket.
TEST_F(QuelmChanges, WindowChangeEventsAndCodes) {
    const std::vector<SEnv> envs = {{0, 1, 0}, {0, 6, 0}, {0, 7, 1}, {1, 1, 2}};
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, EnvMap(&envs, 0, 0, 6)));
    c.events.clear();
    ASSERT_TRUE(c.controller.SetWindowSizeIndex(1));
    EXPECT_EQ(c.controller.getIRWindowing(), 1);
    EXPECT_EQ(c.controller.getIRFrameRate(), 7);
    EXPECT_EQ(c.controller.getWindowSizeIndex(), 1);
    EXPECT_EQ(c.events,
              (std::vector<std::string>{"change:1", "PS0.FrameRates", "PS0.FrameRateIndex", "PS0.FrameRate",
                                        "frameSize", "reduce", "Window", "WindowSizeIndex", "change:0"}));
    // Out of range either way.
    for (const int bad : {-1, 2}) {
        c.events.clear();
        EXPECT_FALSE(c.controller.SetWindowSizeIndex(bad)) << bad;
        EXPECT_EQ(c.events, (std::vector<std::string>{"change:1", "change:0"}));
    }
}

// A camera that cannot window takes index 0 and nothing else, with no value change and no wait.
TEST_F(QuelmChanges, CameraWithoutWindowingTakesOnlyIndexZero) {
    const std::vector<SEnv> envs = {{0, 6, 0}};
    tyx::TSharedPtr<FakeKdwNodeMap> map = EnvMap(&envs, 0, 0, 6);
    map->AddInteger("CameraCapabilities", 0);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    // Frame information held and the device streaming: a wait would clear the flag.
    tyx::reduce::CReduceObjectArray objects;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        c.controller.GetReduceObjects(objects);
        objects.GetFrameInfo(0, false)->dataValid = true;
    }
    c.device->streaming = true;
    c.events.clear();
    EXPECT_TRUE(c.controller.SetWindowSizeIndex(0));
    EXPECT_FALSE(c.controller.SetWindowSizeIndex(1));
    EXPECT_EQ(c.events, (std::vector<std::string>{"change:1", "change:0", "change:1", "change:0"}));
    EXPECT_TRUE(objects.GetFrameInfo(0, false)->dataValid);
}

// Frame-rate changes select the first environment of the active case, window code and rate code.
TEST_F(QuelmChanges, FrameRateChangeOverTheMap) {
    const std::vector<SEnv> envs = {{0, 1, 0}, {1, 6, 0}, {0, 6, 1}, {0, 6, 0}, {0, 6, 0}};
    tyx::TSharedPtr<FakeKdwNodeMap> map = EnvMap(&envs, 0, 0, 1);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    ASSERT_EQ(RateList(c.controller), (std::vector<double>{30, 120, 120}));
    c.events.clear();
    ASSERT_TRUE(c.controller.SetFrameRateIndex(0, 2));
    EXPECT_EQ(map->PeekInteger("CurrentWE"), 3);
    EXPECT_EQ(c.controller.getIRFrameRate(), 6);
    EXPECT_EQ(c.controller.getFrameRateIndex(), 2);
    double hz = 0;
    EXPECT_TRUE(c.controller.GetFrameRate(0, hz));
    EXPECT_EQ(hz, 120.0);
    EXPECT_EQ(c.events,
              (std::vector<std::string>{"change:1", "PS0.FrameRateIndex", "PS0.FrameRate", "change:0"}));
    EXPECT_FALSE(c.controller.SetFrameRateIndex(0, 3));
    EXPECT_FALSE(c.controller.SetFrameRateIndex(0, -1));
}

// Failed selections: "CurrentWE" missing, of another kind or raising; the change answers false
// and leaves everything as it was, inside its bracket.
TEST_F(QuelmChanges, FailedSelectionChangesNothing) {
    struct SRow {
        const char* label;
        std::function<void(FakeKdwNodeMap&)> edit;
    };
    const SRow rows[] = {
        {"missing", [](FakeKdwNodeMap& m) { m.Remove("CurrentWE"); }},
        {"of another kind", [](FakeKdwNodeMap& m) { m.AddString("CurrentWE", "0"); }},
        {"write raises",
         [](FakeKdwNodeMap& m) { m.Fail("CurrentWE", EAccess::SetValue, EFault::Timeout, 10); }},
        {"write raises non-standard",
         [](FakeKdwNodeMap& m) { m.Fail("CurrentWE", EAccess::SetValue, EFault::NonStandard, 10); }},
    };
    const std::vector<SEnv> envs = {{0, 1, 0}, {0, 6, 0}, {0, 7, 1}, {1, 1, 2}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        tyx::TSharedPtr<FakeKdwNodeMap> map = EnvMap(&envs, 0, 0, 6);
        row.edit(*map);
        SChangeConnection c;
        ASSERT_TRUE(c.ConnectDevice(nullptr, map));
        ASSERT_EQ(c.controller.getCases().size(), 2u);
        const std::string before = c.State();
        c.events.clear();
        EXPECT_FALSE(c.controller.SetWindowSizeIndex(1));
        EXPECT_FALSE(c.controller.SetFrameRateIndex(0, 0));
        EXPECT_FALSE(c.controller.SetActiveFactoryCalibration(0, 0, false));
        EXPECT_EQ(c.State(), before);
        EXPECT_EQ(c.events, (std::vector<std::string>{"change:1", "change:0", "change:1", "change:0",
                                                      "change:1", "change:0"}));
    }
}

// ---- the tree camera ----

// The property the transport offers: records what was set, or raises.
void AddFrameRateProperty(CChannelDevice& device, std::vector<double>& set, bool raise) {
    device.properties.add(
        "/FrameRate", CProperties::kindValue, CProperties::accessRead | CProperties::accessWrite,
        tyx::CVariant::typeFlt64, CProperties::FGetter(),
        CProperties::FSetter::FromLamda([&set, raise](CString, tyx::CVariant value) -> bool {
            if (raise)
                throw std::runtime_error("property tree failure");
            set.push_back(value.ToFlt64());
            return true;
        }));
}

TEST_F(QuelmChanges, TreeFrameRateGoesToTheDeviceProperty) {
    SChangeConnection c;
    const CCameraTree tree = QuelmTree();
    ASSERT_TRUE(c.ConnectDevice(&tree, {}));
    std::vector<double> set;
    AddFrameRateProperty(*c.device, set, false);
    c.events.clear();
    ASSERT_TRUE(c.controller.SetFrameRateIndex(0, 2));
    EXPECT_EQ(set, std::vector<double>{10.0});
    EXPECT_EQ(c.controller.getFrameRateIndex(), 2);
    EXPECT_EQ(c.events,
              (std::vector<std::string>{"change:1", "PS0.FrameRateIndex", "PS0.FrameRate", "change:0"}));
    EXPECT_FALSE(c.controller.SetFrameRateIndex(0, 3));
    EXPECT_EQ(set.size(), 1u);
}

// An exception from the device's property tree leaves the change with the bracket closed and the
// lock free; the index stays.
TEST_F(QuelmChanges, RaisingPropertyTreeClosesTheBracket) {
    SChangeConnection c;
    const CCameraTree tree = QuelmTree();
    ASSERT_TRUE(c.ConnectDevice(&tree, {}));
    std::vector<double> set;
    AddFrameRateProperty(*c.device, set, true);
    c.events.clear();
    EXPECT_THROW(c.controller.SetFrameRateIndex(0, 1), std::runtime_error);
    EXPECT_EQ(c.events, (std::vector<std::string>{"change:1", "change:0"}));
    EXPECT_EQ(c.controller.getFrameRateIndex(), 0);
    // The lock was released: another change runs (on another thread, so a held lock fails the
    // test by time-out rather than by deadlock of the test thread alone).
    std::thread other([&] { EXPECT_TRUE(c.controller.SetWindowSizeIndex(0)); });
    other.join();
}

// ---- measurement cases ----

TEST_F(QuelmChanges, TreeCasesThreeAndFive) {
    SChangeConnection c;
    const CCameraTree tree = QuelmTreeWithCases("ccase: 3 5", {3, 5}, 273.15, 373.15, "plain");
    ASSERT_TRUE(c.ConnectDevice(&tree, {}));
    bool calibrated = false;
    EXPECT_TRUE(c.controller.GetIsFactoryCalibrated(calibrated));
    EXPECT_TRUE(calibrated);
    tyx::TArray<IController::SFactoryCalibration> list;
    ASSERT_TRUE(c.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, CString("case 5"));
    EXPECT_FLOAT_EQ(list[0].minTemp, 0.0f);
    EXPECT_FLOAT_EQ(list[0].maxTemp, 100.0f);
    // An ID naming neither lens nor filter keeps the defaults.
    EXPECT_EQ(list[0].lens, CString("Default Lens"));
    EXPECT_EQ(list[0].filter, CString("No Filter"));
    EXPECT_TRUE(list[0].lensFilter.IsEmpty());
    // Case number 0 is not among the cases: no active position.
    int index = -7;
    EXPECT_FALSE(c.controller.GetActiveFactoryCalibration(0, index));
    EXPECT_EQ(index, 0);

    c.events.clear();
    ASSERT_TRUE(c.controller.SetActiveFactoryCalibration(0, 1, false));
    EXPECT_EQ(c.controller.getActiveCase(), 5);
    EXPECT_TRUE(c.controller.GetActiveFactoryCalibration(0, index));
    EXPECT_EQ(index, 1);
    std::vector<std::string> writes;
    for (const auto& w : c.served->server().writes())
        if (w.path.rfind(".image.services.range.", 0) == 0)
            writes.push_back(w.path + "=" + w.value + (w.notify ? " notify" : ""));
    EXPECT_EQ(writes, (std::vector<std::string>{".image.services.range.caseIndex=1 notify",
                                                ".image.services.range.commit=true notify"}));
    ASSERT_GE(c.events.size(), 2u);
    EXPECT_EQ(c.events.front(), "change:1");
    EXPECT_EQ(c.events.back(), "change:0");
    EXPECT_EQ(c.events[c.events.size() - 2], "PS0.ActiveFactoryCalibration");
    EXPECT_FALSE(c.controller.SetActiveFactoryCalibration(0, 2, false));
    EXPECT_FALSE(c.controller.SetActiveFactoryCalibration(0, -1, false));
    EXPECT_EQ(c.controller.getActiveCase(), 5);
}

// Three GenICam cases, the first disabled; each enabled case runs at windowing code 0.
tyx::TSharedPtr<FakeKdwNodeMap> ThreeCaseMap(const std::vector<SEnv>& envs) {
    tyx::TSharedPtr<FakeKdwNodeMap> m = EnvMap(&envs, 0, 0, 6);
    m->PokeInteger("NumCases", 3);
    const double limits[3][2] = {{278.0, 773.0}, {273.15, 373.15}, {373.15, 573.15}};
    for (int i = 0; i < 3; ++i) {
        m->PokeInteger("QueryCase", i);
        m->Poke("QueryCaseLowLimit", {0, limits[i][0], {}});
        m->Poke("QueryCaseHighLimit", {0, limits[i][1], {}});
        m->PokeInteger("QueryCaseEnabled", i == 0 ? 0 : 1);
        m->PokeText("QueryCaseDescription", "case " + std::to_string(i));
    }
    m->PokeInteger("QueryCase", 0);
    return m;
}

TEST_F(QuelmChanges, GenICamCasesByEnabledPosition) {
    const std::vector<SEnv> envs = {{0, 6, 0}, {1, 1, 0}, {1, 6, 0}, {2, 6, 0}};
    tyx::TSharedPtr<FakeKdwNodeMap> map = ThreeCaseMap(envs);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    tyx::TArray<IController::SFactoryCalibration> list;
    ASSERT_TRUE(c.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, CString("case 1"));
    EXPECT_FLOAT_EQ(list[0].minTemp, 0.0f);
    EXPECT_FLOAT_EQ(list[0].maxTemp, 100.0f);
    EXPECT_EQ(list[1].name, CString("case 2"));
    EXPECT_EQ(list[1].lens, CString("KRB21"));
    // The active case 0 is disabled: no position.
    int index = -1;
    EXPECT_FALSE(c.controller.GetActiveFactoryCalibration(0, index));

    struct SRow {
        int index;
        int caseNumber;
        int currentWE; // chosen by the rate nearest the camera's 120 Hz
        int position;
    };
    for (const SRow& row : {SRow{0, 1, 2, 0}, SRow{2, 2, 3, 1}, SRow{1, 2, 3, 1}}) {
        SCOPED_TRACE(row.index);
        c.events.clear();
        ASSERT_TRUE(c.controller.SetActiveFactoryCalibration(0, row.index, false));
        EXPECT_EQ(c.controller.getActiveCase(), row.caseNumber);
        EXPECT_EQ(map->PeekInteger("CurrentWE"), row.currentWE);
        EXPECT_TRUE(c.controller.GetActiveFactoryCalibration(0, index));
        EXPECT_EQ(index, row.position);
        // The window mode stayed: no frame-size change.
        EXPECT_EQ(std::count(c.events.begin(), c.events.end(), "frameSize"), 0);
        EXPECT_EQ(c.events.back(), "change:0");
    }
    EXPECT_FALSE(c.controller.SetActiveFactoryCalibration(0, 3, false));
    EXPECT_EQ(c.controller.getActiveCase(), 2);
}

// A case whose enabled flag cannot be read is offered with the others.
TEST_F(QuelmChanges, CaseWithRaisingEnabledFlagIsOffered) {
    const std::vector<SEnv> envs = {{0, 6, 0}, {1, 6, 0}};
    tyx::TSharedPtr<FakeKdwNodeMap> map = EnvMap(&envs, 0, 0, 6);
    // The second case (disabled in the map) raises when its flag is read.
    map->Fail("QueryCaseEnabled", EAccess::Value, EFault::Access, 2);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    tyx::TArray<IController::SFactoryCalibration> list;
    ASSERT_TRUE(c.controller.GetFactoryCalibrations(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, CString("0C - 100C"));
    EXPECT_FLOAT_EQ(list[1].minTemp, 0.0f);
    EXPECT_FLOAT_EQ(list[1].maxTemp, 100.0f);
    ASSERT_TRUE(c.controller.SetActiveFactoryCalibration(0, 1, false));
    EXPECT_EQ(c.controller.getActiveCase(), 1);
    EXPECT_EQ(map->PeekInteger("CurrentWE"), 1);
}

// A case that runs only with windowing code 2 moves the camera there: the nearest code, then the
// rate nearest the current one.
TEST_F(QuelmChanges, CaseOnlyInAnotherWindowModeChangesTheWindow) {
    const std::vector<SEnv> envs = {{0, 6, 0}, {1, 1, 2}, {1, 6, 2}};
    tyx::TSharedPtr<FakeKdwNodeMap> map = EnvMap(&envs, 0, 0, 6);
    // Case 1 enabled as well.
    map->PokeInteger("QueryCase", 1);
    map->PokeInteger("QueryCaseEnabled", 1);
    map->PokeInteger("QueryCase", 0);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    ASSERT_EQ(Heights(c.controller), std::vector<int>{768});
    c.events.clear();
    ASSERT_TRUE(c.controller.SetActiveFactoryCalibration(0, 1, false));
    EXPECT_EQ(c.controller.getActiveCase(), 1);
    EXPECT_EQ(c.controller.getIRWindowing(), 2);
    // Of the code-2 environments, the one nearest the camera's 120 Hz.
    EXPECT_EQ(map->PeekInteger("CurrentWE"), 2);
    EXPECT_EQ(Heights(c.controller), std::vector<int>{192});
    ASSERT_GE(c.events.size(), 2u);
    EXPECT_EQ(c.events[1], "frameSize");
    EXPECT_EQ(RateList(c.controller), (std::vector<double>{30, 120}));
    EXPECT_EQ(c.controller.getFrameRateIndex(), 1);
}

TEST_F(QuelmChanges, CaseWithoutEnvironmentsIsRefused) {
    const std::vector<SEnv> envs = {{0, 6, 0}};
    tyx::TSharedPtr<FakeKdwNodeMap> map = EnvMap(&envs, 0, 0, 6);
    SChangeConnection c;
    ASSERT_TRUE(c.ConnectDevice(nullptr, map));
    const std::string before = c.State();
    EXPECT_FALSE(c.controller.SetActiveFactoryCalibration(0, 1, false));
    EXPECT_EQ(c.State(), before);
    EXPECT_FALSE(map->Touched("CurrentWE"));
    // Without any working environment the camera cannot switch at all.
    SChangeConnection none;
    ASSERT_TRUE(none.ConnectDevice(nullptr, EnvMap(nullptr, 0, 0, 6)));
    EXPECT_FALSE(none.controller.SetActiveFactoryCalibration(0, 0, false));
}

// ---- the wait for valid data ----

// A change with frame information held, the device streaming and a "filter" thread that sets the
// flag again once the controller has cleared it.
struct SWaitRig {
    SWaitRig() {
        static const std::vector<SEnv> envs = {{0, 1, 0}, {0, 6, 0}};
        map = EnvMap(&envs, 0, 0, 6);
        EXPECT_TRUE(c.ConnectDevice(nullptr, map));
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        c.controller.GetReduceObjects(objects);
        objects.GetFrameInfo(0, false)->dataValid = true;
    }
    bool valid() {
        tyx::reduce::CReduceObjectsReadLock lock(objects);
        return objects.GetFrameInfo(0, false)->dataValid;
    }

    tyx::TSharedPtr<FakeKdwNodeMap> map;
    SChangeConnection c;
    tyx::reduce::CReduceObjectArray objects;
};

TEST_F(QuelmChanges, WaitEndsWhenAnotherThreadSetsTheFlag) {
    SWaitRig rig;
    rig.c.device->streaming = true;
    std::atomic<bool> sawCleared{false};
    std::atomic<bool> stop{false};
    std::thread filter([&] {
        while (!stop) {
            {
                tyx::reduce::CReduceObjectsWriteLock lock(rig.objects);
                tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info =
                    rig.objects.GetFrameInfo(0, false);
                if (!info->dataValid) {
                    sawCleared = true;
                    info->dataValid = true;
                }
            }
            std::this_thread::yield();
        }
    });
    // The default bound (about six seconds) is far above what the filter needs.
    EXPECT_TRUE(rig.c.controller.SetFrameRateIndex(0, 0));
    stop = true;
    filter.join();
    EXPECT_TRUE(sawCleared);
    EXPECT_TRUE(rig.valid());
}

// Skipped without streaming and without frame information: the flag is not cleared.
TEST_F(QuelmChanges, WaitIsSkippedWithoutStreamingOrFrameInformation) {
    SWaitRig rig;
    rig.c.controller.setDataValidWait({1, 1000000});
    EXPECT_TRUE(rig.c.controller.SetFrameRateIndex(0, 0));
    EXPECT_TRUE(rig.valid());
    // The held record forgotten (an array without frame information), the device streaming.
    rig.c.device->streaming = true;
    tyx::reduce::CReduceObjectArray empty;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(empty);
        rig.c.controller.TakeFrameInfo(&empty);
    }
    EXPECT_FALSE(rig.c.controller.holdsFrameInfo());
    EXPECT_TRUE(rig.c.controller.SetFrameRateIndex(0, 1));
    EXPECT_TRUE(rig.valid());
    // A controller that never had frame information changes without reading through it.
    SChangeConnection fresh;
    const std::vector<SEnv> envs = {{0, 1, 0}, {0, 6, 0}};
    ASSERT_TRUE(fresh.ConnectDevice(nullptr, EnvMap(&envs, 0, 0, 6)));
    fresh.device->streaming = true;
    fresh.controller.setDataValidWait({1, 1000000});
    EXPECT_TRUE(fresh.controller.SetFrameRateIndex(0, 0));
    EXPECT_TRUE(fresh.controller.SetWindowSizeIndex(0));
}

TEST_F(QuelmChanges, WaitTimesOutAndTheChangeStillAnswersTrue) {
    SWaitRig rig;
    rig.c.device->streaming = true;
    rig.c.controller.setDataValidWait({1, 3});
    CLogCapture log;
    EXPECT_TRUE(rig.c.controller.SetFrameRateIndex(0, 0));
    EXPECT_FALSE(rig.valid());
    EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("CQuelmController::SetFrameRateIndex(") +
                                                    kIdentity + "): Timed out waiting for valid data."});
    EXPECT_EQ(rig.c.controller.getFrameRateIndex(), 0);
    EXPECT_EQ(rig.c.events.back(), "change:0");
}

// Two threads changing at once are serialised, while a third hands over frame information in a
// loop (as the camera object does under the array's write lock) and sets the flag as the filter.
TEST_F(QuelmChanges, ConcurrentChangesAreSerialised) {
    SWaitRig rig;
    rig.c.device->streaming = true;
    rig.c.controller.setDataValidWait({1, 20});
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    rig.c.controller.ChangeInProgress += tyx::delegate<void(bool)>::FromLamda([&](bool on) {
        const int now = on ? ++inside : --inside;
        int seen = maxInside.load();
        while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
        }
    });
    // The recording subscriber of SChangeConnection runs under the change lock as well.
    std::atomic<bool> stop{false};
    std::thread handOver([&] {
        while (!stop) {
            tyx::reduce::CReduceObjectsWriteLock lock(rig.objects);
            rig.objects.RemoveAllObjectsOfType(tyx::reduce::CFrameInfoReduceObject::classTypeID());
            rig.c.controller.GetReduceObjects(rig.objects);
            rig.objects.GetFrameInfo(0, false)->dataValid = true;
        }
        std::this_thread::yield();
    });
    auto changer = [&](bool windows) {
        for (int i = 0; i < 40; ++i) {
            if (windows)
                EXPECT_TRUE(rig.c.controller.SetWindowSizeIndex(0));
            else
                EXPECT_TRUE(rig.c.controller.SetFrameRateIndex(0, i % 2));
        }
    };
    std::thread a(changer, true);
    std::thread b(changer, false);
    a.join();
    b.join();
    stop = true;
    handOver.join();
    EXPECT_EQ(maxInside.load(), 1);
    EXPECT_EQ(inside.load(), 0);
}

// ---- the emulated camera ----

TEST_F(QuelmChanges, EmulatorSelectsItsEnvironment) {
    tyx::TSharedPtr<IDevice> device = OpenEmulatorDevice();
    ASSERT_TRUE(device);
    SConnection c;
    ASSERT_TRUE(c.Connect(device));
    tyx::TSharedPtr<gic::IGenICam> map = device->GetGenICam(false);
    ASSERT_TRUE(map);
    std::int64_t we = -1;
    ASSERT_TRUE(map->TryGetIntegerValue("CurrentWE", we));
    ASSERT_TRUE(map->TrySetIntegerValue("CurrentWE", 5));
    ASSERT_TRUE(c.controller.SetFrameRateIndex(0, 0));
    ASSERT_TRUE(map->TryGetIntegerValue("CurrentWE", we));
    EXPECT_EQ(we, 0);
    EXPECT_EQ(c.controller.getIRFrameRate(), 1);
    double hz = 0;
    EXPECT_TRUE(c.controller.GetFrameRate(0, hz));
    EXPECT_EQ(hz, 30.0);
    ASSERT_TRUE(map->TrySetIntegerValue("CurrentWE", 5));
    ASSERT_TRUE(c.controller.SetWindowSizeIndex(0));
    ASSERT_TRUE(map->TryGetIntegerValue("CurrentWE", we));
    EXPECT_EQ(we, 0);
    ASSERT_TRUE(c.controller.SetActiveFactoryCalibration(0, 0, false));
    int index = -1;
    EXPECT_TRUE(c.controller.GetActiveFactoryCalibration(0, index));
    EXPECT_EQ(index, 0);
    int windowing = -1;
    EXPECT_TRUE(c.controller.GetIRWindowing(windowing));
    EXPECT_EQ(windowing, 0);
    c.controller.Disconnect();
}

} // namespace
