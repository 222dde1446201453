// The Vexl GenICam access functions over the test camera's node map: how many attempts each kind
// makes for every number of tries, the 600 ms pause between time-outs, the failures that answer
// false at once, and the command with and without its wait for completion.
#include "VexlTestCamera.h"

#include "tyx/cam/vexl/GenICamAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using tyx::cam::vexl::test::CRecordedSleeps;
using tyx::cam::vexl::test::CVexlTestCamera;
using tyx::cam::vexl::test::MakeCamera;
using Map = tyx::TSharedPtr<gic::IGenICam>;

// One access function on one feature of its kind, and what a successful call leaves behind.
struct SAccess {
    const char* function;
    const char* feature;
    std::function<bool(Map, const char*, int)> call;
    // After a successful call: the value read matches the camera, or the camera holds the write.
    std::function<bool(CVexlTestCamera&)> done;
};

long long g_integer = 0;
double g_float = 0.0;
tyx::CString g_text;

const SAccess kAccesses[] = {
    {"gicGetInteger", "Width", [](Map m, const char* f, int t) { return gicGetInteger(m, f, g_integer, t); },
     [](CVexlTestCamera& c) { return g_integer == c.Int("Width"); }},
    {"gicSetInteger", "Width", [](Map m, const char* f, int t) { return gicSetInteger(m, f, 320, t); },
     [](CVexlTestCamera& c) { return c.Int("Width") == 320; }},
    {"gicGetFloat", "B", [](Map m, const char* f, int t) { return gicGetFloat(m, f, g_float, t); },
     [](CVexlTestCamera& c) { return g_float == c.Float("B"); }},
    {"gicSetFloat", "B", [](Map m, const char* f, int t) { return gicSetFloat(m, f, 1400.5, t); },
     [](CVexlTestCamera& c) { return c.Float("B") == 1400.5f; }},
    {"gicGetString", "DeviceModelName",
     [](Map m, const char* f, int t) { return gicGetString(m, f, g_text, t); },
     [](CVexlTestCamera&) { return g_text.Equals("VURK Korrin"); }},
    {"gicGetEnumValue", "SensorGainMode",
     [](Map m, const char* f, int t) { return gicGetEnumValue(m, f, g_text, t); },
     [](CVexlTestCamera&) { return g_text.Equals("HighGainMode"); }},
    {"gicSetEnumValue", "SyncMode",
     [](Map m, const char* f, int t) { return gicSetEnumValue(m, f, "SelfSyncSlave", t); },
     [](CVexlTestCamera& c) { return c.Int("SyncMode") == 2; }},
};

class VexlAccess : public ::testing::Test {
protected:
    void SetUp() override {
        map = MakeCamera(camera);
        camera->ClearLog();
    }
    CRecordedSleeps sleeps;
    CVexlTestCamera* camera = nullptr;
    Map map;
};

TEST_F(VexlAccess, TimeOutsAreRetriedAfterAPauseUntilTheTriesAreSpent) {
    // tries -> attempts while the camera never answers; at least two attempts are made.
    struct SCase {
        int tries;
        int attempts;
    };
    const SCase cases[] = {{3, 3}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {5, 5}};
    for (const SAccess& a : kAccesses)
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(a.function) + " tries " + std::to_string(c.tries));
            camera->ClearLog();
            CRecordedSleeps::Clear();
            camera->TimeOut(a.feature);
            EXPECT_FALSE(a.call(map, a.feature, c.tries));
            EXPECT_EQ(camera->accesses(a.feature), c.attempts);
            EXPECT_EQ(CRecordedSleeps::waits(), std::vector<std::uint32_t>(c.attempts - 1, 600));
            camera->TimeOut(a.feature, 0);
        }
}

TEST_F(VexlAccess, AnAttemptAfterATimeOutThatSucceedsAnswersTrue) {
    for (const SAccess& a : kAccesses) {
        SCOPED_TRACE(a.function);
        camera->ClearLog();
        CRecordedSleeps::Clear();
        camera->TimeOut(a.feature, 1);
        EXPECT_TRUE(a.call(map, a.feature, 3));
        EXPECT_TRUE(a.done(*camera));
        EXPECT_EQ(CRecordedSleeps::waits(), std::vector<std::uint32_t>{600});
    }
}

TEST_F(VexlAccess, OtherFailuresAnswerFalseAtOnce) {
    // Another exception of the camera: one attempt, no pause.
    for (const SAccess& a : kAccesses) {
        SCOPED_TRACE(a.function);
        if (std::string(a.function).find("Set") != std::string::npos)
            continue; // the port refuses reads only
        camera->ClearLog();
        CRecordedSleeps::Clear();
        map = MakeCamera(camera);
        camera->Refuse(a.feature);
        EXPECT_FALSE(a.call(map, a.feature, 3));
        EXPECT_EQ(camera->reads(a.feature), 1);
        EXPECT_TRUE(CRecordedSleeps::waits().empty());
    }
    // A missing feature, a feature of another kind, an empty map, a null name: no access at all.
    for (const SAccess& a : kAccesses) {
        SCOPED_TRACE(a.function);
        map = MakeCamera(camera);
        EXPECT_FALSE(a.call(map, "NoSuchFeature", 3));
        EXPECT_FALSE(a.call(map, "NUCAction", 3));
        EXPECT_FALSE(a.call(Map(), a.feature, 3));
        EXPECT_FALSE(a.call(map, nullptr, 3));
        EXPECT_TRUE(camera->log.empty());
    }
    const char* otherKind[][2] = {{"gicGetInteger", "B"},
                                  {"gicGetFloat", "Width"},
                                  {"gicGetString", "Width"},
                                  {"gicGetEnumValue", "Width"},
                                  {"gicGetInteger", "SyncMode"}};
    for (const auto& [function, feature] : otherKind)
        for (const SAccess& a : kAccesses)
            if (std::string(a.function) == function) {
                SCOPED_TRACE(std::string(function) + " on " + feature);
                EXPECT_FALSE(a.call(map, feature, 3));
            }
    EXPECT_TRUE(CRecordedSleeps::waits().empty());
}

TEST_F(VexlAccess, ExecuteWithoutWaitAnswersOnceTheCommandIsWritten) {
    EXPECT_TRUE(gicExecute(map, "NUCAction", false));
    EXPECT_EQ(camera->log, std::vector<std::string>{"NUCAction=1"});
    EXPECT_EQ(camera->reads("NUCAction"), 0);
    EXPECT_TRUE(CRecordedSleeps::waits().empty());
}

TEST_F(VexlAccess, ExecuteWithWaitPollsIsDoneEvery250ms) {
    // The camera clears the command register after the second poll: done on the third.
    camera->onRead = [this](const std::string& feature) {
        if (feature == "NUCAction" && camera->reads("NUCAction") == 2)
            camera->SetInt("NUCAction", 0);
    };
    EXPECT_TRUE(gicExecute(map, "NUCAction", true));
    EXPECT_EQ(camera->reads("NUCAction"), 3);
    EXPECT_EQ(CRecordedSleeps::waits(), (std::vector<std::uint32_t>{250, 250}));
}

TEST_F(VexlAccess, ExecuteEndsTheWaitWithTrueWhenIsDoneRaises) {
    camera->Refuse("NUCAction");
    EXPECT_TRUE(gicExecute(map, "NUCAction", true));
    EXPECT_EQ(camera->reads("NUCAction"), 1);
    EXPECT_EQ(CRecordedSleeps::waits(), std::vector<std::uint32_t>{250});
}

TEST_F(VexlAccess, ExecuteGivesUpAtTheAdaptersCommandBound) {
    // The register keeps the command number: never done.
    EXPECT_FALSE(gicExecute(map, "NUCAction", true));
    EXPECT_EQ(CRecordedSleeps::total(), gic::IGenICam::kCommandWaitLimitMs);
    for (std::uint32_t ms : CRecordedSleeps::waits())
        EXPECT_EQ(ms, 250u);
    EXPECT_EQ(camera->reads("NUCAction"), static_cast<int>(gic::IGenICam::kCommandWaitLimitMs / 250 + 1));
}

TEST_F(VexlAccess, ExecuteFailures) {
    EXPECT_FALSE(gicExecute(Map(), "NUCAction", false));
    EXPECT_FALSE(gicExecute(map, "NoSuchCommand", false));
    EXPECT_FALSE(gicExecute(map, "Width", true));
    EXPECT_FALSE(gicExecute(map, nullptr, true));
    // Execute itself raising: false, without a wait.
    camera->TimeOut("NUCAction");
    EXPECT_FALSE(gicExecute(map, "NUCAction", true));
    EXPECT_EQ(camera->accesses("NUCAction"), 1);
    EXPECT_TRUE(CRecordedSleeps::waits().empty());
}

TEST_F(VexlAccess, TimeoutRecoverWaits600ms) {
    EXPECT_TRUE(gicTimeoutRecover(map));
    EXPECT_TRUE(gicTimeoutRecover(Map()));
    EXPECT_EQ(CRecordedSleeps::waits(), (std::vector<std::uint32_t>{600, 600}));
}

} // namespace
