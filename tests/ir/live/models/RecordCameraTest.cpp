// The record models of a document connected to the emulated test camera through the real
// document worker: records to memory and to disk announce their status changes in the order of
// the status diff, and the record memory model counts the connected live documents.
#include "AllSignalsLog.h"
#include "DistanceFunction.h"
#include "EmuFixture.h"
#include "LiveDocument.h"
#include "QtTestApplication.h"
#include "tyx/ir/RecordMemoryLimit.h"
#include "tyx/ir/Recorder.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordMemoryLimitModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/live/SerialRemoteStartModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/root/PyrroxModel.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using RS = RecordSettingsModel;
using Names = std::vector<std::string>;

// The status diff's signals in the order the status model sends them.
const Names kDiffOrder = {"statusChanged",
                          "droppedFramesChanged",
                          "framesAcquiredChanged",
                          "framesWrittenChanged",
                          "totalFramesAcquiredChanged",
                          "durationChanged",
                          "totalDurationChanged",
                          "periodicDroppedFramesChanged",
                          "periodicFramesAcquiredChanged",
                          "periodicFramesWrittenChanged",
                          "periodicTotalFramesAcquiredChanged",
                          "filenameChanged",
                          "frameRateChanged",
                          "periodicFrameRateChanged",
                          "startTimeChanged",
                          "endTimeChanged",
                          "periodicStartTimeChanged",
                          "periodicEndTimeChanged",
                          "startCameraTimeChanged",
                          "endCameraTimeChanged",
                          "periodicStartCameraTimeChanged",
                          "periodicEndCameraTimeChanged",
                          "pretriggerFramesChanged",
                          "pretriggerDurationChanged",
                          "posttriggerFramesChanged",
                          "posttriggerDurationChanged",
                          "periodicPretriggerFramesChanged",
                          "periodicPretriggerDurationChanged",
                          "periodicPosttriggerFramesChanged",
                          "periodicPosttriggerDurationChanged",
                          "memoryLimitExceededChanged",
                          "unableToWriteFramesToFileChanged",
                          "queueSizeChanged",
                          "queueFramesChanged",
                          "queueFullPercentChanged",
                          "queueUsedChanged",
                          "periodicDurationChanged",
                          "periodicTotalDurationChanged",
                          "periodicSamplesAcquiredChanged",
                          "writeRateChanged",
                          "periodicChanged",
                          "periodicManualStopChanged",
                          "periodicNumSamplesChanged",
                          "memoryUsedGiBChanged",
                          "posttriggerEnabledChanged",
                          "posttriggerRecordingChanged"};

// The status model's signals of each refresh: the diff's, closed by the two progress fractions.
class CRefreshLog : public tyx::test::CAllSignalsLog {
public:
    explicit CRefreshLog(RecordStatusModel* status) : CAllSignalsLog(status) {}
    // One entry for each writeProgressChanged received. An entry can be empty when a refresh sent
    // none of the diff's signals, and signals that arrive after the last writeProgressChanged are
    // not in here.
    std::vector<Names> refreshes;

protected:
    // writeProgressChanged serves as the end mark: after "statusChanged", "durationChanged",
    // "writeProgressChanged" the log holds one refresh with the first two names. The move leaves
    // current empty for the next refresh. Names that are neither the mark nor in kDiffOrder are
    // dropped, otherwise InDiffOrder would fail on them.
    void Take(std::string name) override {
        if (name == "writeProgressChanged")
            refreshes.push_back(std::move(current));
        else if (std::find(kDiffOrder.begin(), kDiffOrder.end(), name) != kDiffOrder.end())
            current.push_back(std::move(name));
    }

private:
    // The diff signals seen since the last end mark.
    Names current;
};

// Whether names follow the diff order.
bool InDiffOrder(const Names& names) {
    // Index in kDiffOrder from which the next name may come. For "statusChanged",
    // "durationChanged" it goes from 0 to 1 to 6. In the reverse order it is 6 after the first
    // name, "statusChanged" is not found from there on, and the result is false.
    std::size_t at = 0;
    for (const std::string& name : names) {
        const auto found = std::find(kDiffOrder.begin() + at, kDiffOrder.end(), name);
        if (found == kDiffOrder.end())
            return false;
        // Moving one past the match makes a repeated name fail too, so a signal sent twice in one
        // refresh is reported as out of order.
        at = static_cast<std::size_t>(found - kDiffOrder.begin()) + 1;
    }
    // An empty list is in order, so callers must check separately that something was announced.
    return true;
}

// The base fixture supplies root, dir and camera; the helpers here add a connected document and a
// complete record on it.
class RecordCamera : public tyx::test::CEmuDocumentTest {
protected:
    RecordCamera() : CEmuDocumentTest("tyxir-record-camera") {}
    // A failed connection is recorded as a test failure, but the document is still returned and
    // the caller carries on with it.
    DocumentModel* ConnectedDocument() {
        DocumentModel* doc = tyx::test::NewLiveDocument(*root, dir.path());
        // The record memory model counts the document once its live camera model has the answer.
        EXPECT_TRUE(tyx::test::ConnectDocument(doc, camera));
        return doc;
    }
    // A record of 20 frames in the given mode, from the record model's start to the finish.
    std::vector<Names> Record(DocumentModel* doc, RS::ERECORD_MODE mode) {
        RecordModel* record = doc->record();
        RS* settings = record->settings();
        settings->setRecordDirectory(QString::fromStdString(dir.path()));
        settings->setStopCondition(RS::STOP_NUM_FRAMES);
        settings->setRecordMode(mode);
        settings->setNumFrames(20);
        // The settings take effect through apply, so it has to come after the setters and before
        // start.
        settings->apply();
        // Attached after apply, so the log holds what the record causes and not what the change of
        // settings causes.
        CRefreshLog log(record->status());
        // The spy must exist before start, because a change emitted inside start would otherwise
        // be missed and the wait for two changes would time out. The first change is the record
        // beginning, the second its end.
        QSignalSpy recording(record, &RecordModel::recordingChanged);
        record->start();
        EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return recording.count() >= 2; }, 20000));
        return log.refreshes;
    }
};

TEST_F(RecordCamera, RecordsAnnounceTheirStatusInTheDiffOrder) {
    DocumentModel* doc = ConnectedDocument();
    // Both modes run on the same document, so the second record also shows that the status starts
    // over: it has to end at 20 frames again, not at 40.
    for (RS::ERECORD_MODE mode : {RS::TO_MEMORY, RS::TO_DISK}) {
        SCOPED_TRACE(int(mode));
        const std::vector<Names> refreshes = Record(doc, mode);
        // Without any refresh the loop below would check nothing and the order would seem proven.
        ASSERT_FALSE(refreshes.empty());
        // A refresh may leave out statusChanged when the status stayed the same, so it is required
        // once over the whole record and not in each refresh.
        bool sawStatus = false;
        for (const Names& names : refreshes) {
            EXPECT_TRUE(InDiffOrder(names));
            sawStatus = sawStatus || std::find(names.begin(), names.end(), "statusChanged") != names.end();
        }
        EXPECT_TRUE(sawStatus);
        RecordStatusModel* status = doc->record()->status();
        // These figures follow from the frame count set in Record: 20 frames acquired of 20 wanted
        // give a progress of 1.0.
        EXPECT_EQ(status->framesAcquired(), 20u);
        EXPECT_FALSE(status->filename().isEmpty());
        EXPECT_EQ(status->acquireProgress(), 1.0);
        EXPECT_FALSE(doc->record()->recording());
    }
}

// Whether the armed recorder of doc starts a record within a short wait after `trigger`.
bool StartsAfter(DocumentModel* doc, const std::function<void()>& trigger, int waitMs) {
    RecordModel* record = doc->record();
    // Arming comes before the spy, so a recording change emitted while arming does not count as a
    // start caused by the trigger.
    record->arm();
    QSignalSpy recording(record, &RecordModel::recordingChanged);
    trigger();
    // With an expected start the wait ends as soon as the recording changes. Without one it lasts
    // the full waitMs, which is why callers pass a short time for the cases that must not start.
    const bool started = tyx::test::ProcessEventsUntil([&] { return recording.count() >= 1; }, waitMs);
    // A started record ends by its frame count.
    EXPECT_TRUE(
        tyx::test::ProcessEventsUntil([&] { return !doc->worker()->recorder()->isRecording(); }, 20000));
    // The worker's recorder can finish before the record model has heard of it, so the model gets
    // its own wait. Disarming after both leaves the document idle for the next call.
    tyx::test::ProcessEventsUntil([&] { return !record->recording(); }, 5000);
    record->disarm();
    return started;
}

// The recorder starts when edge and invert differ. A rising edge (true) starts with invert off, a
// falling edge (false) starts with invert on, and the two equal pairs do nothing.
TEST_F(RecordCamera, RemoteEdgesStartAnArmedRecorderByTheAppliedInvert) {
    DocumentModel* doc = ConnectedDocument();
    RS* settings = doc->record()->settings();
    settings->setRecordDirectory(QString::fromStdString(dir.path()));
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setNumFrames(5);
    settings->setStartCondition(RS::START_REMOTE_TRIGGER);
    struct SCase {
        bool edge, invert, starts;
    };
    const SCase cases[] = {
        {true, false, true}, {false, false, false}, {false, true, true}, {true, true, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.edge << c.invert);
        settings->setStartRemoteInvert(c.invert);
        // The invert is applied before StartsAfter arms the recorder, so each row is armed with
        // its own value.
        settings->apply();
        SerialRemoteStartModel* remote = root->remoteStart();
        // The signal is emitted directly on the remote start model, so no serial device is needed.
        // A row that must not start is given 300 ms, one that must start up to 10000 ms.
        EXPECT_EQ(StartsAfter(
                      doc, [&] { emit remote->trigger(c.edge); }, c.starts ? 10000 : 300),
                  c.starts);
    }
}

TEST_F(RecordCamera, TheStartTimerAndTheStartFunctionStartAnArmedRecorder) {
    DocumentModel* doc = ConnectedDocument();
    RS* settings = doc->record()->settings();
    settings->setRecordDirectory(QString::fromStdString(dir.path()));
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setNumFrames(5);
    settings->setStartCondition(RS::START_DATE_TIME);
    // The start lies 300 ms ahead, and the trigger passed below is empty, so the passing of time
    // is what starts the record.
    settings->setStartTime(QDateTime::currentDateTime().addMSecs(300));
    settings->apply();
    EXPECT_TRUE(StartsAfter(
        doc, [] {}, 10000));

    MeasurementFunctionModel* function = DistanceAbove5(*root, doc);
    // Gives the function a known value below its threshold of 5 before the recorder is armed. The
    // later step to 2 keeps the result false, and the step to 10 turns it true.
    SetDistance(doc, 1.0f);
    settings->setStartCondition(RS::START_MEASUREMENT_FUNCTION);
    settings->setStartFunction(function);
    settings->apply();
    // A value equal to the invert does not start; the other one does.
    EXPECT_FALSE(StartsAfter(
        doc, [&] { SetDistance(doc, 2.0f); }, 300));
    EXPECT_TRUE(StartsAfter(
        doc, [&] { SetDistance(doc, 10.0f); }, 10000));
    // Takes the function out of the settings model at the end. No apply follows, so this changes
    // the model's own selection.
    settings->setStartFunction(nullptr);
}

// The status model polls the pretrigger buffer every 500 ms while it fills and slows to 1000 ms
// once it is full. It does not stop then, since the recorder is still armed.
TEST_F(RecordCamera, AFullPretriggerBufferRefreshesOnceASecond) {
    DocumentModel* doc = ConnectedDocument();
    RS* settings = doc->record()->settings();
    RecordStatusModel* status = doc->record()->status();
    settings->setPretriggerEnabled(true);
    settings->setPretriggerFullCondition(RS::FULL_NUM_FRAMES);
    settings->setPretriggerNumFrames(3);
    settings->apply();
    doc->record()->arm();
    // Read right after arming, before this test processes further events, so the buffer has not
    // yet been reported as full and the faster interval applies.
    EXPECT_EQ(status->pretriggerInterval(), 500);
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return status->pretriggerBufferFull(); }, 10000));
    // The value is a fraction in spite of its name: 3 of 3 frames give 1.0, not 100.
    EXPECT_EQ(status->pretriggerBufferFullPercent(), 1.0);
    EXPECT_EQ(status->pretriggerInterval(), 1000);
    EXPECT_TRUE(status->pretriggerRefreshing());
    doc->record()->disarm();
    // Turns the pretrigger off again after disarming; with both done and applied, the polling has
    // ended.
    settings->setPretriggerEnabled(false);
    settings->apply();
    EXPECT_FALSE(status->pretriggerRefreshing());
}

TEST_F(RecordCamera, TheSourceRefreshOffersTheCamerasTriggerFields) {
    DocumentModel* doc = ConnectedDocument();
    RS* settings = doc->record()->settings();
    tyx::TArray<tyx::CString> fields;
    // The expected list is read straight from the worker's recorder, so the test holds for
    // whatever fields the camera offers, including none.
    doc->worker()->recorder()->GetTriggerFields(fields);
    QStringList expected;
    for (const tyx::CString& field : fields)
        expected.append(QString::fromUtf8(field.c_str()));
    // The list reaches the settings model through the event loop, so it is waited for and not read
    // at once.
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return settings->availableHeaderFields() == expected; }));
    if (!expected.isEmpty()) {
        // The last field is chosen so that, with more than one field, the index differs from 0 and
        // a setter that ignored it would be noticed.
        settings->setStartHeaderFieldIndex(static_cast<int>(expected.size()) - 1);
        EXPECT_EQ(settings->startHeaderField(), expected.last());
        // indexOf returns the first match, so if two fields share a name the expected index is
        // that of the first, not the one set above.
        EXPECT_EQ(settings->startHeaderFieldIndex(), static_cast<int>(expected.indexOf(expected.last())));
    }
    // The camera's average rate reaches the status model with the refresh.
    double average = 0.0;
    // The call reports whether the controller has an average rate; without one there is nothing to
    // compare.
    if (doc->worker()->controller()->GetAverageFrameRate(average)) {
        EXPECT_GT(doc->record()->status()->cameraFrameRate(), 0.0);
    }
    // The measured sequence rate is the frame rate over the camera's sequence length.
    std::uint64_t length = 0;
    const auto controller = doc->worker()->controller();
    ASSERT_TRUE(controller);
    // A failed query or a length of 0 counts as a sequence of one frame, which avoids a division
    // by 0. At a measured 100 Hz, a length of 4 gives 25 sequences a second and a length of 0
    // gives 100.
    const double n = controller->GetSequenceLength(length) && length != 0 ? static_cast<double>(length) : 1.0;
    EXPECT_EQ(doc->record()->measuredSequenceRate(), doc->record()->measuredFrameRate() / n);
}

TEST_F(RecordCamera, TheMemoryModelCountsTheConnectedLiveDocuments) {
    RecordMemoryLimitModel* memory = root->recordMemoryLimit();
    // Kept so that the original limit can be put back after each lowered budget below.
    const double limit = memory->limitGiB();
    // No live document: every camera can record.
    EXPECT_TRUE(memory->someCamerasCanRecord());
    // With no live document the expected use adds up to 0, so the answer depends on whether the
    // usable memory is at least 0.
    EXPECT_EQ(memory->allCamerasCanRecord(), memory->usableGiB() >= 0.0);
    root->createDocument(); // a file document does not count
    DocumentModel* live = ConnectedDocument();
    RecordStatusModel* status = live->record()->status();
    // The checks below need a positive use: a quarter of 0 would still be 0, and the lowered
    // budget would not be too small.
    ASSERT_GT(status->expectedMemoryUsageGiB(), 0.0);
    // With one live document, "some cameras" and "all cameras" both come down to this document's
    // own need.
    EXPECT_EQ(memory->someCamerasCanRecord(), status->enoughMemoryToRecord());
    EXPECT_EQ(memory->allCamerasCanRecord(), memory->usableGiB() >= status->expectedMemoryUsageGiB());
    // A budget below the expected use leaves no camera able to record.
    memory->setLimitGiB(status->expectedMemoryUsageGiB() / 4);
    // Read without processing events in between, so the new limit must reach the status model and
    // the memory model within setLimitGiB itself.
    EXPECT_FALSE(status->enoughMemoryToRecord());
    EXPECT_FALSE(memory->someCamerasCanRecord());
    EXPECT_FALSE(memory->allCamerasCanRecord());
    QSignalSpy limits(memory, &RecordMemoryLimitModel::limitGiBChanged);
    // Writing the current limit back must not announce a change.
    memory->setLimitGiB(memory->limitGiB());
    EXPECT_EQ(limits.count(), 0);
    // The original budget has to be back before the second document connects, as the checks on the
    // two together compare against it.
    memory->setLimitGiB(limit);
    // A second live document adds its expected use to what all cameras need.
    DocumentModel* second = ConnectedDocument();
    if (second->worker()->realtime()->isConnected()) {
        // To record on all cameras the memory must hold the sum of the needs, while one document
        // that fits is enough for some cameras.
        const double both =
            status->expectedMemoryUsageGiB() + second->record()->status()->expectedMemoryUsageGiB();
        EXPECT_EQ(memory->allCamerasCanRecord(), memory->usableGiB() >= both);
        EXPECT_TRUE(memory->someCamerasCanRecord());
        // Three quarters of the sum is too little for both. If each needs 2 GiB, both is 4 and the
        // limit becomes 3.
        memory->setLimitGiB(both * 0.75);
        EXPECT_FALSE(memory->allCamerasCanRecord());
        memory->setLimitGiB(limit);
    }
}

} // namespace
