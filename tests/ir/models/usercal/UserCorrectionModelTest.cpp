// The user NUC wizard's steps over stand-ins of its live document: the state sequences per type
// and detection switch, the entries and their order, the factory route, cancel at every stage,
// failed acquisitions, the A/D limits of a 16-bit camera and the operations that are ignored.
#include "FakeCorrectionPeers.h"
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCorrectionBadPixelStatusModel.h"
#include "tyxir/usercal/UserCorrectionModel.h"

#include "tyxui/ObjectListModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using UC = UserCorrectionModel;
using Entry = UserCorrectionBadPixelStatusModel;
using Calls = std::vector<std::string>;
using States = std::vector<int>;

using usercaltest::Until;

// The wizard works against the peers, and the test holds the same object: it steers a run through
// the public fields of the peers and reads back their log of calls. Each state change is also
// recorded in order, so a test can compare whole sequences.
class UserCorrection : public ::testing::Test {
protected:
    void SetUp() override {
        usercaltest::App();
        // The raw pointer is for setting up the camera from the tests. The shared pointer in the
        // peers owns the object, so the raw one is valid only while some shared pointer still
        // holds it.
        controller = new nuctest::CFakeController;
        peers->camera = tyx::TSharedPtr<tyx::cam::IController>(controller);
        wizard = std::make_unique<UC>(nullptr, peers);
        QObject::connect(wizard.get(), &UC::nucStateChanged,
                         [this] { states.push_back(wizard->nucState()); });
    }
    // The wizard must go first. The states vector is declared after it and would otherwise be
    // destroyed earlier, leaving the connected handler with a dead vector for any late signal.
    void TearDown() override { wizard.reset(); }

    // A failed run ends in DONE too, so tests have to look at nucResult() to tell failure from
    // success.
    bool Ended() const { return wizard->nucState() == UC::DONE || wizard->nucState() == UC::CANCELED; }
    // Starts the run and confirms every source until the run ends.
    void RunToEnd() {
        wizard->start();
        // Each poll confirms a waiting source, so the same loop serves runs with two sources, one
        // or none. The ASSERT leaves only this helper; the caller goes on with its own checks.
        ASSERT_TRUE(Until([&] {
            if (wizard->canNext())
                wizard->next();
            return Ended();
        }));
        // The entries' last announcements come with the end state.
        QCoreApplication::processEvents();
    }
    // The list is a snapshot of plain pointers. A later init() may build new entries, so tests
    // fetch the list again after it.
    QList<Entry*> Entries() const { return wizard->nucPresets()->toList<Entry>(); }
    // Searching backwards from position 0 matches only at the start of the call. Without("backup")
    // drops "backup @0" and "backup @2" but keeps "push".
    Calls Without(const char* prefix) {
        Calls kept;
        for (const std::string& call : peers->Calls())
            if (call.rfind(prefix, 0) != 0)
                kept.push_back(call);
        return kept;
    }

    std::shared_ptr<nuctest::CFakePeers> peers = std::make_shared<nuctest::CFakePeers>();
    nuctest::CFakeController* controller = nullptr;
    std::unique_ptr<UC> wizard;
    States states;
};

// Short names that let a row of the table show its whole sequence of states on one line.
constexpr int W1 = UC::WAIT_SOURCE_ONE, A1 = UC::ACQUIRE_SOURCE_ONE, W2 = UC::WAIT_SOURCE_TWO,
              A2 = UC::ACQUIRE_SOURCE_TWO, AT = UC::ACQUIRE_TWINKLER_SOURCE, C = UC::COMPUTING_COEFFS,
              D = UC::DONE;

// One wizard runs all rows, so each row sets every switch itself and ends with accept() before the
// next init().
TEST_F(UserCorrection, EachTypeAndSwitchSettingPassesItsStates) {
    struct SCase {
        const char* what;
        UC::ENUC_TYPE type;
        bool gain, ad, twinkle;
        int sources;
        bool canGain, canOthers;
        States states;
        Calls calls; // what the live source and recorder saw, without backups and pushes
    };
    // In the computation calls a dash stands where the row acquired no such source: "bad-pixels 1
    // - t128 f0 @0" had the first source and the twinkler frames but no second source. One-point
    // needs a separate bad-pixel call when A/D or twinkling detection is on, while two-point does
    // both in one call.
    const SCase cases[] = {
        {"one-point",
         UC::ONE_POINT,
         true,
         false,
         false,
         1,
         false,
         true,
         {W1, A1, C, D},
         {"acquire 16 @0", "one-point @0"}},
        {"one-point, twinkling",
         UC::ONE_POINT,
         true,
         true,
         true,
         1,
         false,
         true,
         {W1, A1, AT, C, D},
         {"acquire 16 @0", "acquire 128 @0", "one-point @0", "bad-pixels 1 - t128 f0 @0"}},
        {"two-point",
         UC::TWO_POINT,
         true,
         true,
         false,
         2,
         true,
         true,
         {W1, A1, W2, A2, C, D},
         {"acquire 16 @0", "acquire 16 @0", "two-point 1 2 - f0 @0"}},
        {"two-point, twinkling",
         UC::TWO_POINT,
         false,
         false,
         true,
         2,
         true,
         true,
         {W1, A1, W2, A2, AT, C, D},
         {"acquire 16 @0", "acquire 16 @0", "acquire 128 @0", "two-point 1 2 t128 f0 @0"}},
        {"offset, switches ignored",
         UC::UPDATE_OFFSET,
         true,
         true,
         true,
         1,
         false,
         false,
         {W1, A1, C, D},
         {"acquire 16 @0", "offset @0"}},
        {"bad pixels, gain",
         UC::BAD_PIXEL_DETECTION,
         true,
         false,
         false,
         2,
         true,
         true,
         {W1, A1, W2, A2, C, D},
         {"acquire 16 @0", "acquire 16 @0", "bad-pixels 1 2 - f0 @0"}},
        {"bad pixels, A/D and twinkling",
         UC::BAD_PIXEL_DETECTION,
         false,
         true,
         true,
         1,
         true,
         true,
         {W1, A1, AT, C, D},
         {"acquire 16 @0", "acquire 128 @0", "bad-pixels 1 - t128 f0 @0"}},
        {"bad pixels, A/D",
         UC::BAD_PIXEL_DETECTION,
         false,
         true,
         false,
         1,
         true,
         true,
         {W1, A1, C, D},
         {"acquire 16 @0", "bad-pixels 1 - - f0 @0"}},
        {"bad pixels, only twinkling",
         UC::BAD_PIXEL_DETECTION,
         false,
         false,
         true,
         1,
         true,
         true,
         {W1, AT, C, D},
         {"acquire 128 @0", "bad-pixels - - t128 f0 @0"}},
        {"bad pixels, none",
         UC::BAD_PIXEL_DETECTION,
         false,
         false,
         false,
         0,
         true,
         true,
         {C, D},
         {"bad-pixels - - - f0 @0"}},
        {"default", UC::DEFAULT, true, true, true, 0, false, false, {C, D}, {"clear @0"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        wizard->init();
        wizard->setNucType(c.type);
        wizard->setDetectGainBadPixels(c.gain);
        wizard->setDetectADBadPixels(c.ad);
        wizard->setDetectTwinklingPixels(c.twinkle);
        // These values follow from type and switches before the run starts. For bad-pixel
        // detection the gain switch needs two sources, A/D or twinkling alone one, and no switch
        // none.
        EXPECT_EQ(wizard->numSources(), c.sources);
        EXPECT_EQ(wizard->needSourceOne(), c.sources > 0);
        EXPECT_EQ(wizard->needSourceTwo(), c.sources > 1);
        EXPECT_EQ(wizard->canDetectGainBadPixels(), c.canGain);
        EXPECT_EQ(wizard->canDetectADBadPixels(), c.canOthers);
        EXPECT_EQ(wizard->canDetectTwinklingPixels(), c.canOthers);
        EXPECT_EQ(wizard->canDetectBadPixels(), c.canOthers);
        // Clears what init() and the setters may have caused, so that the comparison covers the
        // run alone.
        states.clear();
        peers->ClearCalls();
        QSignalSpy completed(wizard.get(), &UC::completed);
        // The entry is fetched after init(), so the spy watches the entry that this run fills.
        QSignalSpy counts(Entries().front(), &Entry::numBadPixelsDetectedChanged);
        RunToEnd();
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(wizard->nucResult(), UC::SUCCESS);
        EXPECT_EQ(completed.count(), 1);
        EXPECT_EQ(counts.count(), 1);
        EXPECT_EQ(Entries().front()->nucState(), int(UC::DONE));
        Calls seen;
        for (const std::string& call : Without("backup"))
            if (call != "push")
                seen.push_back(call);
        EXPECT_EQ(seen, c.calls);
        // The backup has to come before anything that changes the correction, as discarding
        // restores from it. The push comes last, when the new correction is complete.
        EXPECT_EQ(peers->Calls().front(), "backup @0");
        EXPECT_EQ(peers->Calls().back(), "push");
        // Needing a source and having its frames are different things. With only twinkling
        // detection the wizard still waits for source one but goes straight on to the twinkler
        // frames, so the second state is AT and no source-one buffer exists.
        EXPECT_EQ(wizard->haveSourceOne(), c.sources > 0 && c.states[1] == A1);
        EXPECT_EQ(wizard->haveTwinklerSource(),
                  std::find(c.states.begin(), c.states.end(), AT) != c.states.end());
        wizard->accept();
    }
}

TEST_F(UserCorrection, AllPresetsAndSuperframingGetOneEntryPerAvailablePresetAcquiredInTurn) {
    for (int active : {-1, -2}) {
        SCOPED_TRACE(active);
        // The mask 0x05 has bits 0 and 2 set, so presets 0 and 2 are available and preset 1 is
        // skipped.
        peers->mask = 0x05;
        peers->active = active;
        wizard->init();
        const QList<Entry*> entries = Entries();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->preset(), 0);
        EXPECT_EQ(entries[1]->preset(), 2);
        EXPECT_TRUE(wizard->multiPreset());
        wizard->setNucType(UC::TWO_POINT);
        wizard->setDetectTwinklingPixels(true);
        std::vector<int> current;
        auto watch = QObject::connect(wizard.get(), &UC::currentPresetChanged,
                                      [&] { current.push_back(wizard->currentPreset()); });
        peers->ClearCalls();
        RunToEnd();
        // The handler writes to a vector that ends with this pass of the loop, so it is
        // disconnected before the next run can signal.
        QObject::disconnect(watch);
        // The current preset is a position in the entry list and not a preset number: it reaches 1
        // for preset 2. Three rounds, for source one, source two and the twinkler, each step to
        // the second entry and back to the first.
        EXPECT_EQ(current, (std::vector<int>{1, 0, 1, 0, 1, 0}));
        // Every preset is backed up first. Then each source is acquired for all presets before the
        // next source is due, so the user sets up a source once and not once per preset. The
        // computations follow at the end.
        EXPECT_EQ(Without("push"),
                  (Calls{"backup @0", "backup @2", "acquire 16 @0", "acquire 16 @2", "acquire 16 @0",
                         "acquire 16 @2", "acquire 128 @0", "acquire 128 @2", "two-point 1 2 t128 f0 @0",
                         "two-point 1 2 t128 f0 @2"}));
        EXPECT_EQ(entries[1]->numBadPixels(), 5u);
        wizard->accept();
    }
    // A preset number of zero or more picks that single preset, although the mask still offers
    // two.
    peers->active = 2;
    wizard->init();
    ASSERT_EQ(Entries().size(), 1);
    EXPECT_EQ(Entries().front()->preset(), 2);
    EXPECT_FALSE(wizard->multiPreset());
}

// The download counts only for types that detect bad pixels. The f3 in the computation call shows
// that the list arrived, and f0 that the run went on without it.
TEST_F(UserCorrection, TheFactoryListIsDownloadedOnThePoolAndAFailedDownloadStillApplies) {
    struct SCase {
        const char* what;
        UC::ENUC_TYPE type;
        bool fail;
        UC::ENUC_RESULT result;
        int downloads;
        const char* computation;
    };
    const SCase cases[] = {
        {"downloaded", UC::TWO_POINT, false, UC::SUCCESS, 1, "two-point 1 2 - f3 @0"},
        {"download fails", UC::TWO_POINT, true, UC::FAILED_TO_DOWNLOAD_FACTORY_BPL, 1,
         "two-point 1 2 - f0 @0"},
        {"offset never downloads", UC::UPDATE_OFFSET, false, UC::SUCCESS, 0, "offset @0"},
        {"default never downloads", UC::DEFAULT, false, UC::SUCCESS, 0, "clear @0"},
    };
    controller->hasFactoryList = true;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        controller->failDownload = c.fail;
        controller->downloads = 0;
        wizard->init();
        EXPECT_TRUE(wizard->canUseFactoryBadPixels());
        wizard->setNucType(c.type);
        // Without twinkler frames the third place of the computation call is a dash, as the table
        // expects.
        wizard->setDetectTwinklingPixels(false);
        QSignalSpy failed(wizard.get(), &UC::failed);
        QSignalSpy completed(wizard.get(), &UC::completed);
        peers->ClearCalls();
        RunToEnd();
        // A failed download does not stop the run. It still ends in DONE with a correction
        // computed, but reports failed instead of completed and keeps the error as its result.
        EXPECT_EQ(wizard->nucState(), UC::DONE);
        EXPECT_EQ(wizard->nucResult(), c.result);
        EXPECT_EQ(failed.count(), c.fail ? 1 : 0);
        EXPECT_EQ(completed.count(), c.fail ? 0 : 1);
        EXPECT_EQ(controller->downloads.load(), c.downloads);
        // Looks only for the presence of the expected computation among the backups and pushes;
        // the order of calls is covered by the first test.
        const Calls calls = Without("acquire");
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.computation), calls.end());
        wizard->accept();
    }
    // Switched off by the user: no download.
    controller->downloads = 0;
    // The camera still offers its list and the last row left downloads working, so this switch
    // alone prevents the download. It is set before init() and has to survive it.
    wizard->setUseFactoryBadPixels(false);
    wizard->setNucType(UC::TWO_POINT);
    wizard->init();
    RunToEnd();
    EXPECT_EQ(controller->downloads.load(), 0);
}

TEST_F(UserCorrection, UpdateOffsetNeverAcquiresATwinklerSource) {
    wizard->init();
    wizard->setNucType(UC::UPDATE_OFFSET);
    // Twinkling is the only switch left on. Bad-pixel detection with the same switches would go
    // from W1 to AT; here the run takes A1 and has no twinkler state.
    wizard->setDetectTwinklingPixels(true);
    wizard->setDetectGainBadPixels(false);
    wizard->setDetectADBadPixels(false);
    RunToEnd();
    EXPECT_EQ(states, (States{W1, A1, C, D}));
    EXPECT_FALSE(wizard->haveTwinklerSource());
}

TEST_F(UserCorrection, DefaultNeedsNoConfirmation) {
    peers->mask = 0x03;
    peers->active = -1;
    wizard->init();
    wizard->setNucType(UC::DEFAULT);
    QSignalSpy canNext(wizard.get(), &UC::canNextChanged);
    QSignalSpy completed(wizard.get(), &UC::completed);
    wizard->start();
    // Waits without confirming anything, unlike RunToEnd(), so a run that stopped for a source
    // would time out here.
    ASSERT_TRUE(Until([&] { return wizard->nucState() == UC::DONE; }));
    EXPECT_EQ(canNext.count(), 0);
    EXPECT_EQ(completed.count(), 1);
    // With mask 0x03 there are two presets, and each is cleared and pushed before the next one is
    // touched.
    EXPECT_EQ(Without("backup"), (Calls{"clear @0", "push", "clear @1", "push"}));
}

TEST_F(UserCorrection, CancelWhileWaitingEndsAtOnceWithoutTouchingTheCorrections) {
    wizard->init();
    wizard->start();
    ASSERT_TRUE(Until([&] { return wizard->canNext(); }));
    QSignalSpy canceled(wizard.get(), &UC::canceled);
    wizard->cancel();
    // Checked right after the call without running events: while waiting there is no worker to
    // stop, so cancel() ends the run itself.
    EXPECT_EQ(wizard->nucState(), UC::CANCELED);
    EXPECT_EQ(wizard->nucResult(), UC::CANCELED_BY_USER);
    EXPECT_FALSE(wizard->canNext());
    EXPECT_EQ(canceled.count(), 1);
    // The backup is the only call. Nothing has changed the correction yet, so there is nothing to
    // restore or push.
    EXPECT_EQ(peers->Calls(), (Calls{"backup @0"}));
}

TEST_F(UserCorrection, CancelDuringAnAcquisitionStopsItAndAFailedOneFails) {
    struct SCase {
        const char* what;
        nuctest::CFakePeers::EAcquire mode;
        bool cancel;
        UC::ENUC_STATE state;
        UC::ENUC_RESULT result;
    };
    using A = nuctest::CFakePeers::EAcquire;
    const SCase cases[] = {
        {"cancel", A::WaitForCancel, true, UC::CANCELED, UC::CANCELED_BY_USER},
        {"failure", A::Fail, false, UC::DONE, UC::FAILED_TO_ACQUIRE_FRAMES},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        peers->acquire = c.mode;
        // Reset for each row, so that the wait below cannot be satisfied by the acquisition of an
        // earlier row.
        peers->acquiring = false;
        wizard->init();
        QSignalSpy canceled(wizard.get(), &UC::canceled);
        QSignalSpy failed(wizard.get(), &UC::failed);
        wizard->start();
        ASSERT_TRUE(Until([&] { return wizard->canNext(); }));
        wizard->next();
        if (c.cancel) {
            // The cancel must come while frames are being acquired. Without this wait it could
            // arrive before the worker has started and test another path.
            ASSERT_TRUE(Until([&] { return peers->acquiring.load(); }));
            wizard->cancel();
        }
        // Here the end has to be awaited, since the acquisition must first notice the cancel.
        ASSERT_TRUE(Until([&] { return Ended(); }));
        EXPECT_EQ(wizard->nucState(), c.state);
        EXPECT_EQ(wizard->nucResult(), c.result);
        EXPECT_EQ(canceled.count(), c.cancel ? 1 : 0);
        EXPECT_EQ(failed.count(), c.cancel ? 0 : 1);
        // Neither a cancelled nor a failed acquisition leaves a partly filled buffer behind.
        EXPECT_EQ(Entries().front()->sourceOneBuffer, nullptr);
        // Restores, then builds new entries and starts over.
        Entry* old = Entries().front();
        wizard->discardAndRestart();
        // The old pointer is only compared, not followed: a different first entry is the sign that
        // the restart has finished.
        ASSERT_TRUE(Until([&] { return Entries().front() != old; }));
        EXPECT_EQ(wizard->nucState(), UC::NOT_STARTED);
        EXPECT_EQ(Without("acquire").back(), "push");
        // The restore comes just before the push, so that what goes out is the old correction.
        EXPECT_EQ(Without("acquire").end()[-2], "restore @0");
    }
}

// A cancel asked for during the computation has nothing to stop; it must not linger and end the
// next recompute, which would drop the backups that discard restores.
TEST_F(UserCorrection, CancelDuringTheComputationIsClearedWhenItCompletes) {
    wizard->init();
    wizard->setDetectTwinklingPixels(false);
    // Holds the worker inside the computation until Release(), which gives the test time to cancel
    // and to call init() in that state.
    peers->holdComputation = true;
    wizard->start();
    // RunToEnd() cannot be used here, as the run does not end while the computation is held.
    ASSERT_TRUE(Until([&] {
        if (wizard->canNext())
            wizard->next();
        return peers->computing.load();
    }));
    wizard->cancel();
    // Refused while the worker uses the entries.
    const QList<Entry*> before = Entries();
    wizard->init();
    EXPECT_EQ(Entries(), before);
    peers->Release();
    ASSERT_TRUE(Until([&] { return Ended(); }));
    EXPECT_EQ(wizard->nucState(), UC::DONE);
    EXPECT_EQ(wizard->nucResult(), UC::SUCCESS);
    // The recompute below needs the acquired frames, so the run must have kept them.
    ASSERT_NE(Entries().front()->sourceOneBuffer, nullptr);
    peers->ClearCalls();
    wizard->recompute();
    ASSERT_TRUE(Until([&] { return wizard->nucState() == UC::DONE; }));
    EXPECT_EQ(wizard->nucResult(), UC::SUCCESS);
    // A recompute uses the kept buffers: no new backup and no acquisition, just the computation
    // and a push. No type was set in this test, so the call also shows that a new wizard starts
    // with two-point.
    EXPECT_EQ(peers->Calls(), (Calls{"two-point 1 2 - f0 @0", "push"}));
    wizard->discard();
    // The freed buffer is the sign that the discard is through. By then the restore and the push
    // are in the log.
    ASSERT_TRUE(Until([&] { return Entries().front()->sourceOneBuffer == nullptr; }));
    EXPECT_EQ(peers->Calls().back(), "push");
    EXPECT_EQ(peers->Calls()[peers->Calls().size() - 2], "restore @0");
}

TEST_F(UserCorrection, NextAndRecomputeAreIgnoredWhenNotAllowed) {
    wizard->init();
    // Before start() there is neither a source to confirm nor a buffer to compute from, so both
    // calls leave the state as it was.
    wizard->next();
    wizard->recompute();
    EXPECT_EQ(wizard->nucState(), UC::NOT_STARTED);
    wizard->setDetectTwinklingPixels(false);
    RunToEnd();
    wizard->accept();
    // The buffers are gone: nothing to compute from.
    peers->ClearCalls();
    wizard->recompute();
    // Gives a run that was started against the rules the chance to show up before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(wizard->nucState(), UC::DONE);
    EXPECT_TRUE(peers->Calls().empty());
}

TEST_F(UserCorrection, ASixteenBitCameraGetsItsLimitsOnlyAtTheFirstInit) {
    struct SCase {
        const char* what;
        bool camera;
        std::uint8_t bits;
        int adMin, adMax;
        bool adjustAfter;
    };
    const SCase cases[] = {
        {"no camera", false, 16, 100, 16000, true},
        {"14 bits", true, 14, 100, 16000, false},
        {"16 bits", true, 16, 400, 64000, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The limits are adjusted only once per wizard, so each row needs a new one.
        UC fresh(nullptr, peers);
        controller->dataBits = c.bits;
        // This copy keeps the controller alive while the peers have no camera. Without it the raw
        // controller pointer would dangle for the following rows.
        auto keep = peers->camera;
        if (!c.camera)
            peers->camera = {};
        fresh.init();
        peers->camera = keep;
        EXPECT_EQ(fresh.adMin(), c.adMin);
        EXPECT_EQ(fresh.adMax(), c.adMax);
        // The flag stays set when there was no camera, so a later init() can still adjust the
        // limits. A 14-bit camera uses it up as well, although its limits stay at 100 and 16000.
        // For 16 bits both are multiplied by four, giving 400 and 64000.
        EXPECT_EQ(fresh.adjustLimitsToCamera(), c.adjustAfter);
        EXPECT_FALSE(fresh.canUseFactoryBadPixels());
    }
    controller->dataBits = 16;
    wizard->init();
    // The first init() has already raised the minimum to 400. The second must leave the user's 500
    // alone and not adjust the limits again.
    wizard->setAdMin(500);
    wizard->init();
    EXPECT_EQ(wizard->adMin(), 500);
    EXPECT_EQ(wizard->adMax(), 64000);
}

TEST_F(UserCorrection, SixteenBitPropertiesKeepTheLowBits) {
    QSignalSpy changed(wizard.get(), &UC::adMinChanged);
    wizard->setAdMin(70000);
    // 70000 does not fit in 16 bits; 70000 - 65536 = 4464 is what remains. Setting 4464 afterwards
    // is therefore no change and gives no second signal.
    EXPECT_EQ(wizard->adMin(), 4464);
    wizard->setAdMin(4464);
    EXPECT_EQ(changed.count(), 1);
    wizard->setTwinklingPixelDelta(-1);
    // By the same rule -1 becomes 65535, the value with all 16 bits set.
    EXPECT_EQ(wizard->twinklingPixelDelta(), 65535);
}

TEST(UserCorrectionEntry, StartsAtZeroAndKeepsItsCountsWhenItsMemoryGoes) {
    // An entry works without a wizard or a parent, so its starting values can be checked alone.
    Entry entry(nullptr, 3);
    EXPECT_EQ(entry.preset(), 3);
    EXPECT_EQ(entry.nucState(), 0);
    EXPECT_EQ(entry.curFrameValue(), 0u);
    for (uint count :
         {entry.numBadPixels(), entry.numNewBadPixels(), entry.numExistingBadPixels(),
          entry.numFactoryBadPixels(), entry.numPixelsAboveGainMax(), entry.numPixelsBelowGainMin(),
          entry.numPixelsAboveADMaxSrc1(), entry.numPixelsBelowADMinSrc1(), entry.numPixelsAboveADMaxSrc2(),
          entry.numPixelsBelowADMinSrc2(), entry.numTwinklingPixels()})
        EXPECT_EQ(count, 0u);
    EXPECT_EQ(entry.sourceOneBuffer, nullptr);
    EXPECT_FALSE(entry.correctionBackup);
    // The entry takes over buffers allocated with new: the test does not delete them but leaves
    // that to FreeMemory().
    entry.sourceOneBuffer = new Entry::Buffer;
    entry.twinklerBuffer = new Entry::Buffer;
    entry.results.numBadPixels = 9;
    entry.results.numTwinklingPixels = 4;
    entry.setNucState(UC::DONE);
    // The second call finds the pointers already null and must change nothing, as freeing may be
    // asked for more than once.
    entry.FreeMemory();
    entry.FreeMemory();
    EXPECT_EQ(entry.sourceOneBuffer, nullptr);
    EXPECT_EQ(entry.twinklerBuffer, nullptr);
    // The counts are kept apart from the buffers, so the result of a run can still be shown after
    // its memory has been freed.
    EXPECT_EQ(entry.numBadPixels(), 9u);
    EXPECT_EQ(entry.numTwinklingPixels(), 4u);
    EXPECT_EQ(entry.nucState(), int(UC::DONE));
}

} // namespace
