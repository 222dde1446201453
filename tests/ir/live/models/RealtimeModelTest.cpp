// The live camera model of a document without a camera: its initial state, the display rate's
// timer interval, the snapshot options' signals and the display's start and stop.
#include "tyxir/live/RealtimeModel.h"
#include "AllSignalsLog.h"
#include "QtTestApplication.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/usercal/UserCorrectionModel.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// gtest builds a new fixture for each test, so the rate, pause state and filename settings one
// test changes never reach the next.
class RealtimeModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the application object and the redirected standard paths are in place
        // before the document and its models are constructed, so the construction already runs
        // under both.
        tyx::test::TestApplication();
        QStandardPaths::setTestModeEnabled(true);
        doc = std::make_unique<DocumentModel>();
        model = doc->realtime();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use model
        // without a null check of their own.
        ASSERT_NE(model, nullptr);
    }
    std::unique_ptr<DocumentModel> doc;
    // Borrowed from doc. The first test pins that the document is its parent, so it goes away with
    // doc and must not be deleted here.
    RealtimeModel* model = nullptr;
};

TEST_F(RealtimeModelTest, ANewModelIsPausedIdleAtSixteenHertzWithTheSnapshotDefaults) {
    EXPECT_EQ(model->parent(), doc.get());
    EXPECT_TRUE(model->isPaused());
    EXPECT_FALSE(model->connecting());
    EXPECT_FALSE(model->connected());
    EXPECT_EQ(model->cameraInfo(), nullptr);
    EXPECT_EQ(model->cameraModel(), nullptr);
    EXPECT_TRUE(model->controllerQml().isEmpty());
    EXPECT_FALSE(model->controller());
    EXPECT_EQ(model->targetDisplayRate(), 16.0f);
    // 1000 / 16 is 62.5 ms. The initial interval is 62, while setting the same 16 Hz through the
    // setter after another rate gives 63, as the next test shows. The two values differ on purpose
    // here; do not merge them.
    EXPECT_EQ(model->displayInterval(), 62);
    EXPECT_TRUE(model->filenameUsePrefix());
    EXPECT_EQ(model->filenamePrefix(), QStringLiteral("Snap"));
    EXPECT_FALSE(model->filenameUseSuffix());
    EXPECT_EQ(model->filenameSuffix(), QStringLiteral("IR"));
    EXPECT_FALSE(model->filenameUseTime());
    EXPECT_TRUE(model->filenameUseCount());
    EXPECT_EQ(model->filenameCountDigits(), 4u);
    EXPECT_FALSE(model->filenameUseCameraIdentity());
    ASSERT_NE(model->userCorrection(), nullptr);
    EXPECT_EQ(model->userCorrection()->parent(), model);
}

// The interval is 1000 / rate in whole milliseconds: 25 Hz gives 40, 3 Hz gives 333.3 and so 333.
// At 5000 Hz it would be 0.2, which rounds to 0 and is raised to 1. Infinity counts as a usable
// rate and also ends at 1 ms, while 0, negative and NaN rates leave both the stored rate and the
// interval as they were.
TEST_F(RealtimeModelTest, TheRateSetsTheNearestIntervalAndUnusableRatesChangeNothing) {
    struct SCase {
        float rate;
        float storedRate; // afterwards
        int interval;     // ms afterwards
    };
    // NaN compares false with everything, so a setter that merely tested for rate <= 0 would let
    // it through; its row covers that case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In sequence: each row starts from the state the row before left.
    const SCase cases[] = {
        {25.0f, 25.0f, 40},
        {16.0f, 16.0f, 63}, // 62.5 rounds away from zero
        {16.0f, 16.0f, 63},
        {0.0f, 16.0f, 63},
        {-1.0f, 16.0f, 63},
        {nan, 16.0f, 63},
        {5000.0f, 5000.0f, 1}, // never a 0 ms timer
        {3.0f, 3.0f, 333},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 1},
    };
    // One log spans all rows, so the empty list at the end covers accepted, repeated and rejected
    // rates together: the rate has no change signal.
    tyx::test::CAllSignalsLog log(model);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        model->setTargetDisplayRate(c.rate);
        EXPECT_EQ(model->targetDisplayRate(), c.storedRate);
        EXPECT_EQ(model->displayInterval(), c.interval);
    }
    EXPECT_EQ(log.names, Names{});
}

TEST_F(RealtimeModelTest, EachSnapshotSetterEmitsItsSignalThenTheSettingsSignalOnce) {
    struct SCase {
        const char* signal;
        // setNew moves the option away from its default and setSame writes that value again. The
        // new strings differ from the defaults in case alone, "snap" against "Snap", so a
        // comparison that ignores case would miss the change.
        std::function<void()> setNew, setSame;
    };
    RealtimeModel* m = model;
    const SCase cases[] = {
        {"filenameUsePrefixChanged", [m] { m->setFilenameUsePrefix(false); },
         [m] { m->setFilenameUsePrefix(false); }},
        {"filenamePrefixChanged", [m] { m->setFilenamePrefix("snap"); },
         [m] { m->setFilenamePrefix("snap"); }},
        {"filenameUseSuffixChanged", [m] { m->setFilenameUseSuffix(true); },
         [m] { m->setFilenameUseSuffix(true); }},
        {"filenameSuffixChanged", [m] { m->setFilenameSuffix("Ir"); }, [m] { m->setFilenameSuffix("Ir"); }},
        {"filenameUseTimeChanged", [m] { m->setFilenameUseTime(true); },
         [m] { m->setFilenameUseTime(true); }},
        {"filenameUseCountChanged", [m] { m->setFilenameUseCount(false); },
         [m] { m->setFilenameUseCount(false); }},
        {"filenameCountDigitsChanged", [m] { m->setFilenameCountDigits(6); },
         [m] { m->setFilenameCountDigits(6); }},
        {"filenameUseCameraIdentityChanged", [m] { m->setFilenameUseCameraIdentity(true); },
         [m] { m->setFilenameUseCameraIdentity(true); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.signal);
        // The log is attached after the earlier rows have run and is checked before setSame, so it
        // holds the signals of a single setter call.
        tyx::test::CAllSignalsLog changed(model);
        c.setNew();
        // The whole list is compared: the option's own signal comes first, the shared one second,
        // and neither may repeat.
        EXPECT_EQ(changed.names, (Names{c.signal, "snapshotFilenameSettingsChanged"}));
        tyx::test::CAllSignalsLog same(model);
        c.setSame();
        EXPECT_EQ(same.names, Names{});
    }
    // Read after all rows have run, so this also shows that no later setter disturbed the values
    // written earlier.
    EXPECT_EQ(model->filenamePrefix(), QStringLiteral("snap"));
    EXPECT_EQ(model->filenameSuffix(), QStringLiteral("Ir"));
    EXPECT_EQ(model->filenameCountDigits(), 6u);
}

// The rows build on each other, starting from the paused state of a new model. start and stop act
// like setIsPaused(false) and setIsPaused(true), and a call that asks for the current state emits
// nothing.
TEST_F(RealtimeModelTest, StartAndStopSignalOnlyAChange) {
    struct SCase {
        const char* what;
        std::function<void()> act;
        bool pausedAfter;
        Names emitted;
    };
    // A lambda cannot capture a member by name, so a local copy of the pointer is captured
    // instead.
    RealtimeModel* m = model;
    const SCase cases[] = {
        {"stop paused", [m] { m->stop(); }, true, {}},
        {"start paused", [m] { m->start(); }, false, {"isPausedChanged"}},
        {"start running", [m] { m->start(); }, false, {}},
        {"write running", [m] { m->setIsPaused(false); }, false, {}},
        {"write paused", [m] { m->setIsPaused(true); }, true, {"isPausedChanged"}},
        {"write running again", [m] { m->setIsPaused(false); }, false, {"isPausedChanged"}},
        {"stop running", [m] { m->stop(); }, true, {"isPausedChanged"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        tyx::test::CAllSignalsLog log(model);
        c.act();
        EXPECT_EQ(model->isPaused(), c.pausedAfter);
        EXPECT_EQ(log.names, c.emitted);
    }
}

TEST_F(RealtimeModelTest, ConnectingNothingChangesNothing) {
    tyx::test::CAllSignalsLog log(model);
    // The document is watched as well, since a connection attempt could show up there, for example
    // in its uuid, without any signal from the live model.
    tyx::test::CAllSignalsLog docLog(doc.get());
    model->connect(nullptr);
    EXPECT_FALSE(model->connecting());
    EXPECT_EQ(model->cameraInfo(), nullptr);
    EXPECT_TRUE(doc->uuid().isNull());
    EXPECT_EQ(log.names, Names{});
    EXPECT_EQ(docLog.names, Names{});
}

} // namespace
