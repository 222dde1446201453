// The recorder's and the live source's callbacks: those that change the document come back as
// signals from the worker thread, in order with the commands already waiting there.
#include "SignalLog.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <QThread>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using W = DocumentModelWorker;

// Keeps a second record beside the log: seen lists the recorder and source-information signals in
// the order they were emitted, and onWorkerThread tells whether the slots all ran on the worker's
// thread. SetRecords and SetScaleMode prepare the worker's state before a callback is called, and
// scaleMode reads the result back.
class CallbacksTest : public LoggedWorkerTest {
protected:
    void SetUp() override {
        LoggedWorkerTest::SetUp();
        Watch(&W::recordStarted, "recordStarted");
        Watch(&W::recordFinished, "recordFinished");
        Watch(&W::updateSourceInfo, "updateSourceInfo");
        // Connected apart from Watch because the path belongs in the note, while Watch drops the
        // arguments.
        QObject::connect(
            worker, &W::fileRecorded, worker,
            [this](QString path) { Note("fileRecorded(" + path.toStdString() + ")"); }, Qt::DirectConnection);
    }
    // The callback signals with whether each came from the worker's thread.
    template <class... A> void Watch(void (W::*signal)(A...), const char* name) {
        // A direct connection runs the slot in the emitting thread, which is what Note checks. A
        // queued one would run it in the receiver's thread whoever emitted, and the check would
        // prove nothing.
        QObject::connect(
            worker, signal, worker, [this, name](A...) { Note(name); }, Qt::DirectConnection);
    }
    void Note(const std::string& name) {
        // The slots write here while the test thread reads through seenNow.
        std::lock_guard lock(mutex);
        seen.push_back(name);
        // Once false it stays false, so a single signal from another thread fails the check at the
        // end of the test.
        onWorkerThread = onWorkerThread && QThread::currentThread() == &thread;
    }
    // Returns a copy made under the lock, so the caller compares without holding it.
    std::vector<std::string> seenNow() {
        std::lock_guard lock(mutex);
        return seen;
    }
    // Worker thread: the records that a live source reports.
    void SetRecords(std::optional<tyx::EDataType> info, bool objectParameters, bool fov) {
        // Runs as a worker command and waits for it, so the records are in place when the caller
        // goes on. Everything is captured by value.
        worker
            ->run([=, w = worker] {
                tyx::reduce::CReduceObjectArray& objects = *w->reduceObjects();
                // One write lock covers all the records, so a reader that takes the lock sees them
                // together.
                tyx::reduce::CReduceObjectsWriteLock lock(objects);
                if (info) {
                    const auto record = objects.GetSourceInfo(true);
                    record->dataType = *info;
                    // With the sequencing flag and the first preset set, the callback is expected
                    // to send sequencingUpdated(1,0); without a record it sends (0,0).
                    record->presetSequencing = true;
                    record->presetInfo[0].available = true;
                }
                if (objectParameters)
                    objects.GetObjectParameters(true);
                if (fov)
                    objects.GetFOV(true)->valid = true;
            })
            .waitForFinished();
    }
    // The pipeline is read on the worker's thread, and result() blocks until the value is there.
    // GetScaleOptions fills all five options, of which the mode is returned.
    tyx::ir::EScaleMode scaleMode() {
        return worker
            ->run([w = worker] {
                tyx::ir::EScaleMode mode{};
                unsigned int p = 0;
                unsigned char s = 0;
                int ignore = 0;
                bool useLog = false;
                DocumentModelWorkerProbe::pipeline(*w).GetScaleOptions(mode, p, s, ignore, useLog);
                return mode;
            })
            .result();
    }
    void SetScaleMode(tyx::ir::EScaleMode mode) {
        worker
            ->run([w = worker, mode] {
                // The fixed 3, 4 and 5 reappear in the expected initScaleOptions entries, which
                // shows that a forced change of mode keeps the other options.
                DocumentModelWorkerProbe::pipeline(*w).SetScaleOptions(mode, 3, 4, 5, false);
            })
            .waitForFinished();
    }

    std::mutex mutex;
    std::vector<std::string> seen;
    // Starts true, so it says something only together with a check that seen is not empty.
    bool onWorkerThread = true;
};

TEST_F(CallbacksTest, RecorderReportsComeBackInOrderOnTheWorkerThread) {
    HoldWorker();
    worker->RecordStarted();
    worker->FileRecorded("/records/run-0007.zdq");
    worker->RecordFinished();
    // The mask is logged in decimal, so 0x05 appears as availablePresetsUpdated(5). It is in the
    // log and not in seen, so its order against the recorder's signals is not checked.
    worker->AvailablePresetsChanged(0x05);
    // Posted, not run: the worker is still busy with the command before them.
    EXPECT_TRUE(seenNow().empty());
    OpenGate();
    Sync();
    EXPECT_EQ(seenNow(), (std::vector<std::string>{"recordStarted", "fileRecorded(/records/run-0007.zdq)",
                                                   "recordFinished"}));
    EXPECT_TRUE(onWorkerThread);
    EXPECT_EQ(log->only({"availablePresetsUpdated"}), std::vector<std::string>{"availablePresetsUpdated(5)"});
}

TEST_F(CallbacksTest, TriggerStartsTheRecorderAfterTheWaitingCommands) {
    HoldWorker();
    worker->TriggerStart();
    // The worker is still held, so a recorder already running here would mean that the trigger had
    // overtaken the waiting command.
    EXPECT_FALSE(worker->recorder()->isRecording());
    OpenGate();
    // Without a camera the recorder's record job reports its start and its end at once.
    ASSERT_TRUE(ProcessEventsUntil([this] { return seenNow().size() >= 2; }));
    EXPECT_EQ(seenNow(), (std::vector<std::string>{"recordStarted", "recordFinished"}));
    EXPECT_TRUE(onWorkerThread);
}

TEST_F(CallbacksTest, FrameSizeChangedSendsNothing) {
    // Lets the commands of the set-up finish before the log is cleared; a late entry from them
    // would otherwise look like a reaction to the frame size.
    Sync();
    log->clear();
    worker->FrameSizeChanged(320, 240);
    Sync();
    EXPECT_TRUE(log->entries().empty());
    EXPECT_TRUE(seenNow().empty());
}

TEST_F(CallbacksTest, ChangedRecordsAreSentAgainWithUnitsAndModesOnlyWhenFlagged) {
    SetRecords(tyx::UInt16, true, true);
    const std::vector<std::string> records = {"updateImageObjectParameters", "updateFov",
                                              "sequencingUpdated(1,0)"};
    const std::vector<std::string> choices = {"availableUnitsChanged", "availableScaleModesChanged"};
    log->clear();
    worker->ReduceObjectsChanged(false);
    Sync();
    EXPECT_EQ(log->only({"updateImageObjectParameters", "updateFov", "sequencingUpdated"}), records);
    EXPECT_TRUE(log->only({"availableUnitsChanged", "availableScaleModesChanged"}).empty());
    // Clearing the log does not clear seen, so this is checked before the second callback adds
    // another updateSourceInfo.
    EXPECT_EQ(seenNow(), std::vector<std::string>{"updateSourceInfo"});
    log->clear();
    worker->ReduceObjectsChanged(true);
    Sync();
    EXPECT_EQ(log->only({"updateImageObjectParameters", "updateFov", "sequencingUpdated"}), records);
    // The arguments are cut off at the first bracket because the lists offered are not the subject
    // here; which signals come, and in which order, is still compared.
    std::vector<std::string> names;
    for (const std::string& entry : log->only({"availableUnitsChanged", "availableScaleModesChanged"}))
        names.push_back(entry.substr(0, entry.find('(')));
    EXPECT_EQ(names, choices);
}

TEST_F(CallbacksTest, WithoutRecordsOnlyTheSourceInformationAndSequencingGo) {
    log->clear();
    worker->ReduceObjectsChanged(false);
    Sync();
    EXPECT_TRUE(log->only({"updateImageObjectParameters", "updateFov"}).empty());
    EXPECT_EQ(log->only({"sequencingUpdated"}), std::vector<std::string>{"sequencingUpdated(0,0)"});
    EXPECT_EQ(seenNow(), std::vector<std::string>{"updateSourceInfo"});
}

TEST_F(CallbacksTest, ColourStreamsShowChannelsAndRadiometricStreamsCannot) {
    using tyx::ir::EScaleMode;
    // Each row sets before, runs the flagged callback and expects after. A colour type moves a
    // mode that shows no channels to SCALE_RGB, UInt16 moves a channel mode to SCALE_PE, and a
    // mode that already fits, or a source without information, changes and announces nothing. In
    // initScaleOptions(6,3,4,5,0,0) the 6 is SCALE_RGB and 3,4,5 come from SetScaleMode.
    struct SCase {
        std::optional<tyx::EDataType> dataType; // empty: no source information
        EScaleMode before;
        EScaleMode after;
        const char* announced; // the initScaleOptions entry, empty when none
    };
    const SCase cases[] = {
        {tyx::RGB24, tyx::ir::SCALE_DDE, tyx::ir::SCALE_RGB, "initScaleOptions(6,3,4,5,0,0)"},
        {tyx::RGB48, tyx::ir::SCALE_PE, tyx::ir::SCALE_RGB, "initScaleOptions(6,3,4,5,0,0)"},
        {tyx::RGB24, tyx::ir::SCALE_RED, tyx::ir::SCALE_RED, ""},
        {tyx::RGB24, tyx::ir::SCALE_RGB, tyx::ir::SCALE_RGB, ""},
        {tyx::UInt16, tyx::ir::SCALE_RGB, tyx::ir::SCALE_PE, "initScaleOptions(0,3,4,5,0,0)"},
        {tyx::UInt16, tyx::ir::SCALE_BLUE, tyx::ir::SCALE_PE, "initScaleOptions(0,3,4,5,0,0)"},
        {tyx::UInt16, tyx::ir::SCALE_DDE, tyx::ir::SCALE_DDE, ""},
        {std::nullopt, tyx::ir::SCALE_RGB, tyx::ir::SCALE_RGB, ""},
        {std::nullopt, tyx::ir::SCALE_DDE, tyx::ir::SCALE_DDE, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "data type " << (c.dataType ? int(*c.dataType) : -1) << ", mode " << int(c.before));
        worker
            ->run([w = worker] {
                // SetRecords adds records but removes none, so without this the rows with no data
                // type would still find the source information of the row before.
                tyx::reduce::CReduceObjectsWriteLock lock(*w->reduceObjects());
                w->reduceObjects()->Reset();
            })
            .waitForFinished();
        SetRecords(c.dataType, false, false);
        SetScaleMode(c.before);
        // Cleared after the mode is set, so what the log holds next comes from the callback alone.
        log->clear();
        worker->ReduceObjectsChanged(true);
        Sync();
        EXPECT_EQ(scaleMode(), c.after);
        const std::vector<std::string> announced = log->only({"initScaleOptions"});
        if (*c.announced)
            EXPECT_EQ(announced, std::vector<std::string>{c.announced});
        else
            EXPECT_TRUE(announced.empty());
        // The flag false never touches the mode.
        SetScaleMode(c.before);
        // The mode was put back first because the flagged call may have moved it: the first row
        // would stand at SCALE_RGB and not at SCALE_DDE.
        log->clear();
        worker->ReduceObjectsChanged(false);
        Sync();
        EXPECT_EQ(scaleMode(), c.before);
        EXPECT_TRUE(log->only({"initScaleOptions"}).empty());
    }
}

} // namespace
