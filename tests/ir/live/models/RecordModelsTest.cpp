// The record models of a document under the root model, over the document's own recorder with
// the frame geometry a live source would give: the setter cascades of the settings, their texts
// and figures, the trigger slots, the record model's commands and the status mirror.
#include "AllSignalsLog.h"
#include "DistanceFunction.h"
#include "QtTestApplication.h"
#include "RecordShown.h"
#include "RecorderProbe.h"
#include "tyx/ir/RecordExpectedMemory.h"
#include "tyx/ir/RecordMemoryLimit.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RecordMemoryLimitModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using RS = RecordSettingsModel;
using Probe = tyx::ir::SRecorderProbe;
using Names = std::vector<std::string>;
constexpr std::uint64_t kMiB = 1ull << 20;

using CSignalLog = tyx::test::CAllSignalsLog;

// Each test gets its own root model and document, built by SetUp after the application exists. The
// raw pointers are borrowed from the object tree under root and are valid only until TearDown
// resets it. The memory budget reached through CRecordMemoryLimit::instance() is not part of that
// tree, so a limit set in one test outlives it.
class RecordModels : public ::testing::Test {
protected:
    void SetUp() override {
        tyx::test::TestApplication();
        // Must come before the root model is built, so that paths it takes from QStandardPaths lie
        // in Qt's test locations and not in the user's own.
        QStandardPaths::setTestModeEnabled(true);
        root = std::make_unique<PyrroxModel>();
        doc = root->createDocument();
        record = doc->record();
        settings = record->settings();
        status = record->status();
        recorder = doc->worker()->recorder();
        // Gives the recorder 614400 bytes per frame at 30 Hz without a camera. The expected
        // figures in the tests below rest on these two numbers.
        Probe::Connect(*recorder, kFrameSize, 30.0f);
        // The budget is shared by the whole process, and some tests end with a limit of 0 or 1 GiB
        // still set, so each test starts by resetting it here.
        Probe::UnlimitBudget();
        // As the rate timer does once the frame size is known.
        settings->CalcExpectedMemoryUsage();
        settings->CalcExpectedPretriggerMemoryUsage();
    }
    void TearDown() override {
        // Disarm first: the recorder is reached through the document's worker, and the pointer
        // must not be used once root is gone.
        recorder->Disarm();
        root.reset();
    }
    // Writes a property by name as QML does.
    static void Write(QObject* object, const char* name, const QVariant& value) {
        // setProperty returns false for a name that is not a declared property or a value that
        // cannot be converted, so a misspelt row fails here. The assertion leaves only this
        // helper; the calling loop goes on to its next check.
        ASSERT_TRUE(object->setProperty(name, value)) << name;
    }

    static constexpr unsigned kFrameSize = 640 * 480 * 2;
    std::unique_ptr<PyrroxModel> root;
    DocumentModel* doc = nullptr;
    RecordModel* record = nullptr;
    RS* settings = nullptr;
    RecordStatusModel* status = nullptr;
    tyx::ir::CRecorder* recorder = nullptr;
};

// One settings object goes through the whole table, so a row starts from the state the rows before
// it left. Moving or removing a row can change what later rows emit: the duration row, for
// example, announces the expected memory because the first row chose recording to memory.
TEST_F(RecordModels, EachSetterAnnouncesItsCascadeInOrder) {
    struct SCase {
        const char* property;
        QVariant value;
        Names emitted;
    };
    const Names pre = {"pretriggerExpectedValuesChanged", "pretriggerDetailsChanged",
                       "expectedPretriggerMemoryUsageGiBChanged"};
    // Puts a setter's own signal in front of the three shared ones. For
    // "pretriggerNumFramesChanged" the list has four names: that one, then the expected values,
    // the details and the expected pre-trigger memory. Rows that leave the memory untouched spell
    // out their shorter list instead.
    auto prePattern = [&pre](const char* own) {
        Names all{own};
        all.insert(all.end(), pre.begin(), pre.end());
        return all;
    };
    const SCase cases[] = {
        {"recordMode",
         RS::TO_MEMORY,
         {"recordModeChanged", "expectedMemoryUsageGiBChanged", "enoughMemoryToRecordChanged"}},
        {"startCondition",
         RS::START_REMOTE_TRIGGER,
         {"startConditionChanged", "startConditionDetailsChanged"}},
        {"autoRearm", false, {"autoRearmChanged"}},
        {"startHeaderField", "Frame", {"startHeaderFieldChanged", "startConditionDetailsChanged"}},
        {"stopHeaderInvert", true, {"stopHeaderInvertChanged", "stopConditionDetailsChanged"}},
        {"startRemoteInvert", true, {"startRemoteInvertChanged", "startConditionDetailsChanged"}},
        {"stopTime",
         QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)),
         {"stopTimeChanged", "stopConditionDetailsChanged"}},
        {"startTimeString", "2031-02-03 04:05:06", {"startTimeChanged", "startConditionDetailsChanged"}},
        {"startFunctionSetupName", "f1", {"startFunctionSetupNameChanged"}},
        {"stopFunctionInvert", true, {"stopFunctionInvertChanged", "stopConditionDetailsChanged"}},
        {"numFrames", 250u, {"numFramesChanged", "stopConditionDetailsChanged"}},
        // To memory (above) the record's time span enters the expected memory.
        {"duration",
         QTime(0, 2, 0),
         {"durationChanged", "stopConditionDetailsChanged", "expectedMemoryUsageGiBChanged",
          "enoughMemoryToRecordChanged"}},
        {"pretriggerEnabled",
         true,
         {"pretriggerEnabledChanged", "pretriggerDetailsChanged", "expectedPretriggerMemoryUsageGiBChanged"}},
        {"pretriggerFullCondition", RS::FULL_NUM_FRAMES, prePattern("pretriggerFullConditionChanged")},
        {"pretriggerNumFrames", 300ull, prePattern("pretriggerNumFramesChanged")},
        {"pretriggerLimitRecordRate",
         true,
         {"pretriggerLimitRecordRateChanged", "pretriggerExpectedValuesChanged", "pretriggerDetailsChanged"}},
        // Filled by frame count (above), the rate does not enter the pre-trigger memory.
        {"pretriggerRecordRate",
         10.0,
         {"pretriggerRecordRateChanged", "pretriggerExpectedValuesChanged", "pretriggerDetailsChanged"}},
        {"posttriggerEnabled",
         true,
         {"posttriggerEnabledChanged", "posttriggerDetailsChanged", "expectedMemoryUsageGiBChanged",
          "enoughMemoryToRecordChanged", "expectedPosttriggerMemoryUsageGiBChanged"}},
        {"posttriggerRecordRateLimitType",
         RS::LIMIT_STRETCH_TO_FILL_DURATION,
         {"posttriggerRecordRateLimitTypeChanged", "posttriggerExpectedValuesChanged",
          "posttriggerDetailsChanged"}},
        {"filenamePrefix", "Run", {"filenamePrefixChanged"}},
        {"filenameCountDigits", 6u, {"filenameCountDigitsChanged"}},
        {"recordDirectoryUrl", "file:///tmp/records", {"recordDirectoryChanged"}},
        {"periodic", true, {"periodicChanged"}},
        {"periodicNumSamples", 3u, {"periodicNumSamplesChanged"}},
        {"useAcquisitionRate", true, {"useAcquisitionRateChanged"}},
        {"displayRate", 12.5f, {"displayRateChanged"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.property);
        // A new log for each row, so that it holds just this write's signals. The comparison below
        // is exact: an extra, repeated or reordered signal fails the row.
        CSignalLog log(settings);
        Write(settings, c.property, c.value);
        EXPECT_EQ(log.names, c.emitted);
        // The same value again changes nothing.
        log.names.clear();
        // Writes back what the getter returns rather than the row's value. This also checks that a
        // value survives the way out through the getter and in again without counting as a change,
        // even where the property stores it in another form, as with the date string or the
        // directory URL.
        Write(settings, c.property, settings->property(c.property));
        EXPECT_EQ(log.names, Names{});
    }
    EXPECT_EQ(settings->recordDirectory(), QStringLiteral("/tmp/records"));
    EXPECT_EQ(settings->pretriggerRecordRate(), 10.0);
}

// The five conditions with no length known in advance force the mode to disk and turn periodic
// recording off. A frame count or a duration leaves both as they were, and only the expected
// memory is announced again.
TEST_F(RecordModels, StopConditionsThatEndOnDemandRecordStraightToDiskAndNotPeriodically) {
    struct SCase {
        RS::ESTOP_CONDITION condition;
        bool switches;
    };
    const SCase cases[] = {{RS::STOP_MANUAL, true},
                           {RS::STOP_DATE_TIME, true},
                           {RS::STOP_REMOTE_TRIGGER, true},
                           {RS::STOP_HEADER_FIELD, true},
                           {RS::STOP_MEASUREMENT_FUNCTION, true},
                           {RS::STOP_NUM_FRAMES, false},
                           {RS::STOP_DURATION, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.condition));
        // From a condition that differs, to memory and periodic.
        settings->setStopCondition(c.condition == RS::STOP_DURATION ? RS::STOP_NUM_FRAMES
                                                                    : RS::STOP_DURATION);
        // The condition set just before is a frame count or a duration, neither of which switches
        // anything, so memory mode and periodic are still in place when the tested condition
        // arrives. They have to be set again for each case, because the previous one may have
        // switched them.
        settings->setRecordMode(RS::TO_MEMORY);
        settings->setPeriodic(true);
        CSignalLog log(settings);
        settings->setStopCondition(c.condition);
        Names expected = {"stopConditionChanged", "stopConditionDetailsChanged"};
        if (c.switches)
            expected.insert(expected.end(), {"recordModeChanged", "expectedMemoryUsageGiBChanged",
                                             "enoughMemoryToRecordChanged", "periodicChanged"});
        else
            expected.insert(expected.end(), {"expectedMemoryUsageGiBChanged", "enoughMemoryToRecordChanged"});
        Names shown;
        // The expected post-trigger memory signal is left out of the comparison, so neither its
        // presence nor its place in the order is checked here. The remaining names must match
        // exactly.
        for (const std::string& name : log.names)
            if (name != "expectedPosttriggerMemoryUsageGiBChanged")
                shown.push_back(name);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(settings->recordMode(), c.switches ? RS::TO_DISK : RS::TO_MEMORY);
        EXPECT_EQ(settings->periodic(), !c.switches);
        // The recorder knows three record types where the model has seven conditions: the frame
        // count and the duration have their own, and the five on-demand conditions share
        // StartStop.
        const auto type = c.condition == RS::STOP_NUM_FRAMES ? tyx::ir::ERecordType::NumFrames
                          : c.condition == RS::STOP_DURATION ? tyx::ir::ERecordType::TimeSpan
                                                             : tyx::ir::ERecordType::StartStop;
        EXPECT_EQ(settings->edited().record.type, type);
    }
}

// The list of available fields is empty throughout, so "Frame" has no index and reads as -1, and
// the three indexes tried are all out of range. Writing such an index clears the field name
// instead of keeping the old one.
TEST_F(RecordModels, HeaderFieldIndexFollowsTheAvailableList) {
    ASSERT_TRUE(settings->availableHeaderFields().isEmpty());
    settings->setStartHeaderField(QStringLiteral("Frame"));
    EXPECT_EQ(settings->startHeaderFieldIndex(), -1);
    for (int index : {-1, 0, 5}) {
        SCOPED_TRACE(index);
        // The name is set again before each index, since the previous round emptied it; otherwise
        // the check for an empty name would pass even if the index setter did nothing.
        settings->setStartHeaderField(QStringLiteral("Frame"));
        settings->setStartHeaderFieldIndex(index);
        EXPECT_EQ(settings->startHeaderField(), QString());
        settings->setStopHeaderField(QStringLiteral("Frame"));
        settings->setStopHeaderFieldIndex(index);
        EXPECT_EQ(settings->stopHeaderField(), QString());
    }
}

// Some expected texts come from defaults that no line here sets: a pre-trigger duration of 10 s,
// shown as 00:00:10, and a pre-trigger length of 100 frames. Changing those defaults changes these
// texts.
TEST_F(RecordModels, TextsDescribeTheEditedSettings) {
    settings->setPretriggerEnabled(true);
    settings->setPretriggerLimitRecordRate(true);
    settings->setPretriggerRecordRate(25.0);
    EXPECT_EQ(settings->pretriggerDetailsString(), QStringLiteral("Limit Frame Rate\n25.0 Hz"));
    // The second line of the details follows the limit type: the rate of 25.0 Hz gives way to the
    // duration to be filled, although the rate itself is still set.
    settings->setPretriggerRecordRateLimitType(RS::LIMIT_STRETCH_TO_FILL_DURATION);
    EXPECT_EQ(settings->pretriggerDetailsString(), QStringLiteral("Stretch to Fill\n00:00:10"));
    EXPECT_EQ(settings->pretriggerString(), QStringLiteral("Duration\n00:00:10"));
    settings->setPretriggerFullCondition(RS::FULL_NUM_FRAMES);
    EXPECT_EQ(settings->pretriggerString(), QStringLiteral("Number of Frames\n100"));
    EXPECT_EQ(settings->posttriggerString(), QStringLiteral("Off"));
    EXPECT_EQ(settings->posttriggerDetailsString(), QString());

    struct SCase {
        int condition;
        QString start, stop;
    };
    // The start and stop enumerations number their conditions differently, so one integer gives
    // two texts: 2 is the remote trigger for a start but the duration for a stop. 6 is past the
    // start conditions yet still a stop condition, and 9 is unknown to both.
    const SCase cases[] = {{0, "Manual", "Manual"},
                           {2, "Remote Trigger", "Duration"},
                           {4, "Measurement Function", "Remote Trigger"},
                           {6, "Unknown", "Measurement Function"},
                           {9, "Unknown", "Unknown"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.condition);
        settings->setStartCondition(static_cast<RS::ESTART_CONDITION>(c.condition));
        settings->setStopCondition(static_cast<RS::ESTOP_CONDITION>(c.condition));
        EXPECT_EQ(settings->startConditionString(), c.start);
        EXPECT_EQ(settings->stopConditionString(), c.stop);
    }
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setNumFrames(42);
    EXPECT_EQ(settings->stopConditionDetailsString(), QStringLiteral("42"));
    settings->setStartCondition(RS::START_MEASUREMENT_FUNCTION);
    // With the function condition chosen but no function set, the details read "Unknown"; a null
    // function is a valid state for the text.
    EXPECT_EQ(settings->startConditionDetailsString(), QStringLiteral("Unknown"));
    MeasurementFunctionModel function;
    function.setName(QStringLiteral("hot"));
    settings->setStartFunction(&function);
    settings->setStartFunctionInvert(true);
    EXPECT_EQ(settings->startConditionDetailsString(), QStringLiteral("hot - Inverted"));
    // The function is a local object and is destroyed before the settings are, so the settings
    // must let go of it while it still exists.
    settings->setStartFunction(nullptr);
}

// An invalid string replaces the start time with an invalid one instead of keeping the old value,
// and a later valid string sets it again.
TEST_F(RecordModels, AStartTimeOfMonth13IsInvalid) {
    settings->setStartTimeString(QStringLiteral("2030-13-01 10:00:00"));
    EXPECT_FALSE(settings->startTime().isValid());
    settings->setStartTimeString(QStringLiteral("2030-12-01 10:00:00"));
    EXPECT_EQ(settings->startTime(), QDateTime(QDate(2030, 12, 1), QTime(10, 0)));
}

TEST_F(RecordModels, TheFileCountReachesTheRecorderAtOnce) {
    CSignalLog log(settings);
    // Starting from the recorder's present count guarantees a different value, so the setter has
    // something to announce. No apply() follows: unlike the trigger conditions, the count goes
    // straight to the recorder.
    settings->setFilenameCount(recorder->count() + 7);
    const unsigned expected = settings->filenameCount();
    EXPECT_EQ(recorder->count(), expected);
    // The recorder's own announcement of the stored count follows the setter's.
    ASSERT_FALSE(log.names.empty());
    // The number of announcements is left open, because both the setter and the recorder may
    // report the count; only their name is checked.
    for (const std::string& name : log.names)
        EXPECT_EQ(name, "filenameCountChanged");
}

TEST_F(RecordModels, ExpectedFiguresOfTheEditedSettings) {
    // In these figures a stored frame takes 8 bytes more than its image data: 614408 bytes for the
    // 614400 of the fixture.
    const std::uint64_t slot = kFrameSize + 8;
    const std::uint64_t perBlock = tyx::ir::CRecorder::kBlockBytes / slot;
    // Rounds a frame count up to full blocks and returns bytes. The integer division makes this
    // work: one frame more than a block holds gives two blocks, while an exact multiple stays as
    // it is. The result counts only the slots in a block, not the unused bytes at its end.
    auto wholeBlocks = [&](std::uint64_t frames) {
        return (frames + perBlock - 1) / perBlock * perBlock * slot;
    };
    settings->setRecordMode(RS::TO_DISK);
    // Recording to disk needs a fixed buffer, not the record's length: 384 MiB hold 655 whole
    // frames of 614408 bytes, which are then rounded up to full blocks.
    EXPECT_EQ(settings->expectedMemoryUsageGiB(), tyx::ir::shown::GiB(wholeBlocks(384 * kMiB / slot)));
    settings->setPosttriggerEnabled(true);
    // The post-trigger adds 128 MiB to the buffer. The total is rounded once, from the 873 frames
    // that fit into 512 MiB, and not as the sum of two rounded parts. The post-trigger's own
    // figure below is cut to 218 whole frames and is not raised to full blocks.
    EXPECT_EQ(settings->expectedMemoryUsageGiB(), tyx::ir::shown::GiB(wholeBlocks(512 * kMiB / slot)));
    EXPECT_EQ(settings->expectedPosttriggerMemoryUsageGiB(), tyx::ir::shown::GiB(128 * kMiB / slot * slot));
    settings->setPosttriggerEnabled(false);
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setRecordMode(RS::TO_MEMORY);
    settings->setNumFrames(1);
    // Even a single frame to memory counts as two blocks, so a short record does not cost just its
    // frames.
    EXPECT_EQ(settings->expectedMemoryUsageGiB(), tyx::ir::shown::GiB(2 * perBlock * slot));
    EXPECT_EQ(settings->expectedPretriggerMemoryUsageGiB(), 0.0);

    // At a camera rate of 0 a frame count gives no duration.
    settings->setPretriggerFullCondition(RS::FULL_NUM_FRAMES);
    EXPECT_EQ(status->cameraFrameRate(), 0.0);
    EXPECT_FALSE(settings->pretriggerExpectedDuration().isValid());
    CSignalLog log(settings);
    // The rate is set on the status model, yet the settings announce both expected figures. The
    // default of 100 frames at 50 Hz then gives the 2 s checked below, where a rate of 0 had given
    // an invalid time.
    status->setCameraFrameRate(50.0);
    EXPECT_EQ(log.names, (Names{"pretriggerExpectedValuesChanged", "posttriggerExpectedValuesChanged"}));
    EXPECT_EQ(settings->pretriggerExpectedDuration(), QTime(0, 0, 2));
}

// An edge asks for a stop when it differs from the invert flag while the recorder is both armed
// and recording. Edge true with invert false stops, and so does false with true; equal values do
// not, and neither does a matching edge when the recorder is idle.
TEST_F(RecordModels, RemoteEdgesFollowTheAppliedConditionsAndTheRecorderState) {
    struct SCase {
        bool edge, invert, armed, recording;
        bool stops;
    };
    settings->setStopCondition(RS::STOP_REMOTE_TRIGGER);
    const SCase cases[] = {
        {true, false, true, true, true},    {false, false, true, true, false},
        {false, true, true, true, true},    {true, true, true, true, false},
        {true, false, false, false, false}, {false, true, true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.edge << c.invert << c.armed << c.recording);
        settings->setStopRemoteInvert(c.invert);
        // Edges are judged by the applied settings, so the new invert flag has to be applied
        // before the edge is sent.
        settings->apply();
        Probe::setRecording(*recorder, c.recording);
        Probe::status(*recorder).status = tyx::ir::SRecordStatus::NOT_STARTED;
        if (c.armed)
            recorder->Arm();
        else
            recorder->Disarm();
        Probe::clearStop(*recorder);
        // The slot is invoked by name through the meta-object. The settings live in the calling
        // thread, so the call runs at once and its effect can be checked on the next line.
        QMetaObject::invokeMethod(settings, "triggerRemoteStart", Q_ARG(bool, c.edge));
        EXPECT_EQ(Probe::stopRequested(*recorder), c.stops);
        // The start condition is not the remote one, so no edge starts.
        EXPECT_EQ(recorder->isRecording(), c.recording);
        Probe::setRecording(*recorder, false);
        recorder->Disarm();
    }
}

// Removing the function must not leave a pointer to it in either copy of the settings. Both the
// edited and the applied ones fall back to a manual start with no function, and the recorder is
// disarmed because its start condition is gone.
TEST_F(RecordModels, RemovingTheStartFunctionOfAnArmedRecorderDisarmsIt) {
    MeasurementFunctionModel* function = DistanceAbove5(*root, doc);
    settings->setStartCondition(RS::START_MEASUREMENT_FUNCTION);
    settings->setStartFunction(function);
    settings->apply();
    record->arm();
    ASSERT_TRUE(record->armed());
    CSignalLog recordLog(record);
    CSignalLog log(settings);
    root->measurementFunctions()->removeFunction(function);
    EXPECT_FALSE(recorder->isArmed());
    EXPECT_EQ(recordLog.names, Names{"armedChanged"});
    // The details are announced twice, because their text depends on the condition and on the
    // function, and each of these changes in turn.
    EXPECT_EQ(log.names, (Names{"startConditionChanged", "startConditionDetailsChanged",
                                "startFunctionChanged", "startConditionDetailsChanged"}));
    EXPECT_EQ(settings->startCondition(), RS::START_MANUAL);
    EXPECT_EQ(settings->startFunction(), nullptr);
    EXPECT_EQ(settings->applied().startCondition, RS::START_MANUAL);
    EXPECT_EQ(settings->applied().startFunction, nullptr);
}

TEST_F(RecordModels, TheStopFunctionStopsARecordingWhenItsValueDiffersFromTheInvert) {
    // Also when the stop function reads another function: that one's current value counts.
    for (bool chained : {false, true}) {
        SCOPED_TRACE(chained);
        // Clears what the previous pass created, so that the chained pass builds its functions
        // anew. That pass has already taken its function out of the settings at the end of the
        // loop body.
        root->measurementFunctions()->removeAllFunctions();
        MeasurementFunctionModel* function = DistanceAbove5(*root, doc, chained);
        SetDistance(doc, 1.0f);
        settings->setStopCondition(RS::STOP_MEASUREMENT_FUNCTION);
        settings->setStopFunction(function);
        settings->apply();
        recorder->Arm();
        // The second round shows that the stop works again once the value has returned. With the
        // invert flag off, a distance of 2 keeps the function false and 10 makes it true; going
        // back to 1 at the end provides the next change from false to true.
        for (int round = 0; round < 2; ++round) {
            Probe::setRecording(*recorder, true);
            Probe::clearStop(*recorder);
            SetDistance(doc, 2.0f);
            EXPECT_FALSE(Probe::stopRequested(*recorder));
            SetDistance(doc, 10.0f);
            EXPECT_TRUE(Probe::stopRequested(*recorder));
            SetDistance(doc, 1.0f);
        }
        Probe::setRecording(*recorder, false);
        recorder->Disarm();
        settings->setStopFunction(nullptr);
    }
}

// A command that changes nothing returns false and emits nothing: unprepare() before any
// prepare(), and a second prepare() while already prepared.
TEST_F(RecordModels, PrepareAndUnprepareAnnounceOnlyWhatHappened) {
    CSignalLog log(record);
    EXPECT_FALSE(record->unprepare());
    EXPECT_EQ(log.names, Names{});
    // A record of one frame to memory: two blocks.
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setRecordMode(RS::TO_MEMORY);
    settings->setNumFrames(1);
    settings->apply();
    // Both logs start after apply(), so they hold only what prepare() causes. The record model's
    // change reaches the status and the settings as one signal each.
    CSignalLog statusLog(status);
    CSignalLog settingsLog(settings);
    ASSERT_TRUE(record->prepare());
    EXPECT_EQ(log.names, Names{"preparedChanged"});
    EXPECT_EQ(statusLog.names, Names{"enoughMemoryToRecordChanged"});
    EXPECT_EQ(settingsLog.names, Names{"enoughMemoryToRecordChanged"});
    // Prepared, the recorder has its memory whatever the budget says now.
    root->recordMemoryLimit()->setLimitGiB(0.0);
    EXPECT_TRUE(status->enoughMemoryToRecord());
    EXPECT_TRUE(settings->enoughMemoryToRecord());
    log.names.clear();
    EXPECT_FALSE(record->prepare());
    EXPECT_EQ(log.names, Names{});
    EXPECT_TRUE(record->unprepare());
    EXPECT_EQ(log.names, Names{"preparedChanged"});
    // Once the memory is given back, the budget decides again, and its limit is still the 0 set
    // above.
    EXPECT_FALSE(status->enoughMemoryToRecord());
}

TEST_F(RecordModels, ANewMemoryLimitReachesBothModelsThroughTheRecordModel) {
    RecordMemoryLimitModel* limit = root->recordMemoryLimit();
    ASSERT_NE(limit, nullptr);
    const double before = limit->limitGiB();
    CSignalLog statusLog(status);
    CSignalLog settingsLog(settings);
    limit->setLimitGiB(before + 1.0);
    // The limit and what is usable under it each say so once they change; each news is relayed.
    const auto count = [](const Names& names, const std::string& name) {
        return std::count(names.begin(), names.end(), name);
    };
    EXPECT_GE(count(statusLog.names, "enoughMemoryToRecordChanged"), 1);
    EXPECT_GE(count(settingsLog.names, "enoughMemoryToRecordChanged"), 1);
    // The settings announce the two figures in pairs, since both depend on what the budget leaves
    // usable. The number of pairs is left open, because one change of the limit may be relayed
    // more than once.
    EXPECT_EQ(count(settingsLog.names, "enoughMemoryToRecordChanged"),
              count(settingsLog.names, "maxFramesPossibleChanged"));
    limit->setLimitGiB(before);
}

TEST_F(RecordModels, TheLongestRecordThatFitsAtTheRecordRate) {
    // A frame size that lets exactly 3000 frames fit into what the budget leaves usable.
    // A limit well below the host's free memory keeps what is usable steady. The spare block of
    // the frame size counts against the budget, so the size settles in a few steps.
    tyx::ir::CRecordMemoryLimit::instance().setLimitGiB(1.0);
    // Each step divides the usable memory by 3000 to get a new frame size, which in turn changes
    // what is usable. With a limit of 1 GiB the size is at most 357913 bytes. The loop ends as
    // soon as the count is right, and the assertion below stops the test if five steps were not
    // enough.
    for (int step = 0; step < 5 && settings->maxFramesPossible() != 3000; ++step)
        Probe::Connect(*recorder,
                       static_cast<unsigned>(tyx::ir::CRecordMemoryLimit::instance().usable() / 3000), 30.0f);
    ASSERT_EQ(settings->maxFramesPossible(), 3000u);
    // 3000 frames at the measured 30 Hz last 100 s. With the acquisition rate switched on, 60 Hz
    // gives 50 s. A rate of zero, below zero or NaN gives a valid time of 0, not an invalid one,
    // and does not reach a division.
    EXPECT_EQ(settings->maxDurationPossible(), QTime(0, 1, 40));
    struct SCase {
        float rate;
        QTime expected;
    };
    const SCase cases[] = {{60.0f, QTime(0, 0, 50)},
                           {0.0f, QTime(0, 0)},
                           {-5.0f, QTime(0, 0)},
                           {std::numeric_limits<float>::quiet_NaN(), QTime(0, 0)}};
    settings->setUseAcquisitionRate(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        settings->setAcquisitionRate(c.rate);
        EXPECT_EQ(settings->maxDurationPossible(), c.expected);
    }
}

// Both rates are the 30 Hz given to the recorder in SetUp.
TEST_F(RecordModels, TheSequenceRateFallsBackToTheFrameRateWithoutAController) {
    EXPECT_EQ(record->measuredFrameRate(), 30.0);
    EXPECT_EQ(record->measuredSequenceRate(), 30.0);
}

TEST_F(RecordModels, ArmedIsAnnouncedAfterAFinishOnlyWithoutAutoRearm) {
    for (bool rearm : {true, false}) {
        SCOPED_TRACE(rearm);
        recorder->setAutoRearm(rearm);
        CSignalLog log(record);
        emit doc->worker()->recordFinished();
        // The condition is never true, so events are processed for the whole time. That is needed
        // to show that a signal does not come: with automatic rearming the recorder stays armed
        // and there is nothing to announce.
        tyx::test::ProcessEventsUntil([] { return false; }, 50);
        const bool announced =
            std::find(log.names.begin(), log.names.end(), "armedChanged") != log.names.end();
        EXPECT_EQ(announced, !rearm);
    }
}

TEST_F(RecordModels, TheStatusIsAllZeroBeforeTheFirstRecord) {
    EXPECT_EQ(status->status(), RecordStatusModel::NOT_STARTED);
    EXPECT_EQ(status->framesAcquired(), 0u);
    EXPECT_EQ(status->totalFramesAcquired(), 0u);
    EXPECT_EQ(status->acquireProgress(), 0.0);
    EXPECT_EQ(status->writeProgress(), 0.0);
    // The duration is still 0 here, so the rate must be given as 0 and not be computed from frames
    // and time.
    EXPECT_EQ(status->frameRate(), 0.0);
    EXPECT_EQ(status->periodicFrameRate(), 0.0);
    EXPECT_TRUE(status->filename().isEmpty());
}

TEST_F(RecordModels, TheStatusDiffAnnouncesWhatChangedInItsOrder) {
    // A reference to the recorder's own status, so values written later in the test are picked up
    // by the next Update.
    auto& cells = Probe::status(*recorder);
    cells.framesAcquired = 60;
    // The largest 64-bit value shows that the count passes through the model without being
    // narrowed. The rate follows from the other two cells: 60 frames in 2000 ms are 30 Hz.
    cells.droppedFrames = std::numeric_limits<std::uint64_t>::max();
    cells.duration = 2000;
    CSignalLog log(status);
    emit doc->worker()->recordStarted();
    tyx::test::ProcessEventsUntil([&] { return record->recording(); });
    EXPECT_EQ(log.names, (Names{"droppedFramesChanged", "framesAcquiredChanged", "totalFramesAcquiredChanged",
                                "durationChanged", "totalDurationChanged", "frameRateChanged",
                                "acquireProgressChanged", "writeProgressChanged"}));
    EXPECT_EQ(status->droppedFrames(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(status->frameRate(), 30.0);
    EXPECT_EQ(status->updateInterval(), 500);
    // 25 hours are 90000000 ms, more than the 86400000 of a day. QTime then reports itself invalid
    // but still gives back the milliseconds, so a reader of long durations has to use those and
    // not the validity.
    cells.duration = 25 * 3600 * 1000u;
    QMetaObject::invokeMethod(status, "Update");
    EXPECT_FALSE(status->duration().isValid());
    EXPECT_EQ(status->duration().msecsSinceStartOfDay(), 25 * 3600 * 1000);
    emit doc->worker()->recordFinished();
    tyx::test::ProcessEventsUntil([&] { return !record->recording(); });
    EXPECT_EQ(status->updateInterval(), 0);
}

// Progress is what has been acquired over what is expected, with the post-trigger added to both
// when it is enabled. Mixed units are converted at the given rate: 100 frames plus 5 s at 10 Hz
// are 150 of 200 frames, so 0.75. A start-stop record has no known length, so only its
// post-trigger counts, and without one the progress is 0.
TEST_F(RecordModels, AcquireProgressFormulas) {
    using tyx::ir::EPretriggerRecordType;
    using tyx::ir::ERecordType;
    struct SCase {
        const char* what;
        ERecordType type;
        bool post;
        EPretriggerRecordType postType;
        std::uint64_t acquired, postFrames;
        std::uint32_t duration, postDuration;
        double expected;
    };
    const SCase cases[] = {
        {"frames alone", ERecordType::NumFrames, false, EPretriggerRecordType::NumFrames, 25, 0, 0, 0, 0.25},
        {"frames and post frames", ERecordType::NumFrames, true, EPretriggerRecordType::NumFrames, 100, 50, 0,
         0, 0.75},
        // 10 s of post-trigger at 10 Hz: 100 frames weigh as much as the record's.
        {"frames and post span", ERecordType::NumFrames, true, EPretriggerRecordType::TimeSpan, 100, 0, 0,
         5000, 0.75},
        {"start-stop without post", ERecordType::StartStop, false, EPretriggerRecordType::NumFrames, 9, 9, 0,
         0, 0.0},
        {"start-stop post frames", ERecordType::StartStop, true, EPretriggerRecordType::NumFrames, 0, 20, 0,
         0, 0.2},
        {"start-stop post span", ERecordType::StartStop, true, EPretriggerRecordType::TimeSpan, 0, 0, 0, 2500,
         0.25},
        {"span alone", ERecordType::TimeSpan, false, EPretriggerRecordType::NumFrames, 0, 0, 30000, 0, 0.5},
        {"span and post span", ERecordType::TimeSpan, true, EPretriggerRecordType::TimeSpan, 0, 0, 35000, 0,
         0.5},
        // 100 post frames at 10 Hz add 10 s.
        {"span and post frames", ERecordType::TimeSpan, true, EPretriggerRecordType::NumFrames, 0, 0, 35000,
         0, 0.5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh options for each case, so the lengths are the defaults: 100 frames or 60 s for the
        // record, 100 frames or 10 s for the post-trigger. The expected fractions hold only for
        // these.
        tyx::ir::SRecordStatus s;
        s.status = tyx::ir::SRecordStatus::RECORDING;
        s.framesAcquired = c.acquired;
        s.posttriggerFrames = c.postFrames;
        s.duration = c.duration;
        s.posttriggerDuration = c.postDuration;
        tyx::ir::SRecordOptions r;
        r.type = c.type;
        tyx::ir::SPretriggerOptions p;
        p.enabled = c.post;
        p.recordType = c.postType;
        EXPECT_DOUBLE_EQ(tyx::ir::shown::AcquireProgress(s, r, p, 10.0f), c.expected);
    }
}

TEST_F(RecordModels, ThePretriggerRefreshSlowsWhenFullAndStopsAfterDisableAndApply) {
    settings->setPretriggerEnabled(true);
    settings->apply();
    EXPECT_TRUE(status->pretriggerRefreshing());
    EXPECT_EQ(status->pretriggerInterval(), 500);
    EXPECT_TRUE(status->pretriggerEnabled());
    settings->setPretriggerEnabled(false);
    // Disabling changes the edited settings; the refresh and the status are checked after apply()
    // has handed the change on.
    settings->apply();
    EXPECT_FALSE(status->pretriggerRefreshing());
    EXPECT_FALSE(status->pretriggerEnabled());
}

TEST_F(RecordModels, APreviewWithEveryPartOffIsTheRecordersNameWithoutParts) {
    tyx::ir::SFileNameOptions none;
    none.usePrefix = false;
    none.useCount = false;
    none.preview = true;
    const QString expected = QString::fromUtf8(recorder->GetFilename(none).c_str());
    // The texts, the 4 digits and the suffix are passed with their switches off, so they must
    // leave no trace in the name. The comparison with the recorder's own preview avoids fixing the
    // exact form of a bare name.
    EXPECT_EQ(settings->generatePreviewFilename(false, "Rec", false, false, "", false, 4, false, "IR"),
              expected);
    // The model's own options are left alone.
    EXPECT_TRUE(settings->filenameUsePrefix());
    EXPECT_TRUE(settings->filenameUseCount());
}

// QML can create the three types on their own: they answer defaults and ignore commands.
TEST(RecordModelsOnTheirOwn, AnswerDefaultsAndIgnoreCommands) {
    tyx::test::TestApplication();
    RecordModel record;
    EXPECT_EQ(record.documentModel(), nullptr);
    record.arm();
    EXPECT_FALSE(record.armed());
    EXPECT_FALSE(record.prepare());
    EXPECT_FALSE(record.unprepare());
    record.start();
    record.stop();
    record.abort();
    EXPECT_EQ(record.measuredSequenceRate(), 0.0);
    RecordSettingsModel* settings = record.settings();
    settings->setFilenameCount(5);
    // The count written above is lost rather than kept in the model, as it belongs to the
    // recorder.
    EXPECT_EQ(settings->filenameCount(), 0u);
    settings->apply();
    QMetaObject::invokeMethod(settings, "triggerRemoteStart", Q_ARG(bool, true));
    QMetaObject::invokeMethod(settings, "updatedSourceInfo");
    EXPECT_EQ(settings->maxFramesPossible(), 0u);
    EXPECT_EQ(settings->generatePreviewFilename(true, "Rec", false, false, "", true, 4, false, ""),
              QString());
    RecordStatusModel status;
    EXPECT_EQ(status.recordModel(), nullptr);
    QMetaObject::invokeMethod(&status, "Update");
    status.PretriggerOptionsChanged();
    EXPECT_EQ(status.acquireProgress(), 0.0);
    // Settings created without a record model still describe their default mode.
    RecordSettingsModel alone;
    EXPECT_EQ(alone.recordModeString(), QStringLiteral("Direct To Disk"));
}

} // namespace
