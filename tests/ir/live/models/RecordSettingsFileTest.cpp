// The record settings' working half on a document connected to the emulated test camera: apply
// into the recorder, revert with its signals, and the per-camera file "recordSettings.xml" read
// and written by load and save, checked against xmllint and against variants written by Python.
#include "RecordSettingsFile.h"
#include "AllSignalsLog.h"
#include "EmuFixture.h"
#include "LiveDocument.h"
#include "QtTestApplication.h"
#include "RecordSettingsClock.h"
#include "RecorderProbe.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Recorder.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/live/SettingsWords.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/root/PyrroxModel.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using RS = RecordSettingsModel;
using Probe = tyx::ir::SRecorderProbe;
using Names = std::vector<std::string>;
// A QTimer interval is an int of milliseconds, so one stretch ends at 2147483647 ms, a little
// under 25 days. The constant is 64 bits wide so that it can be subtracted from longer waits
// without overflow.
constexpr qint64 kLongestTimerMs = std::numeric_limits<int>::max();

// The clock of the date-and-time timers while a test plays a long wait.
QDateTime s_now;
// Reads s_now on each call, so a test moves the time by assigning s_now and needs to install the
// clock only once.
QDateTime FixedNow() {
    return s_now;
}

// The fields of the option records that the file and apply carry, for comparisons as a whole.
auto Fields(const tyx::ir::SRecordOptions& r) {
    // make_tuple copies the values, so a result stays a snapshot when the record changes later.
    // Time spans go in as milliseconds to compare as plain numbers.
    return std::make_tuple(r.mode, r.type, r.numFrames, r.timeSpan.toMilliseconds(), r.periodic,
                           r.periodicTimeSpan.toMilliseconds(), r.periodicManualStop, r.periodicNumSamples,
                           r.periodicSingleFile, r.useAcquisitionRate, r.acquisitionRate, r.useDisplay,
                           r.useDisplayRate, r.displayRate);
}
auto Fields(const tyx::ir::SPretriggerOptions& p) {
    return std::make_tuple(p.enabled, p.recordType, p.numFrames, p.useFrameRateLimiter, p.frameRateLimitType,
                           p.frameRate, p.timeSpan.toMilliseconds());
}
auto Fields(const tyx::ir::SFileNameOptions& f) {
    // The strings are copied into std::string so that they compare by content and do not point
    // into the record.
    return std::make_tuple(std::string(f.directory.c_str()), f.usePrefix, std::string(f.prefix.c_str()),
                           f.useCameraIdentity, f.useSuffix, std::string(f.suffix.c_str()), f.useCount,
                           f.countStep, f.countDigits, f.useTime, f.useOverwriteProtection);
}
// Equal only when every listed field is equal. The functions take part as the objects bound, not
// by name; the setup names are compared separately.
auto Fields(const RS::Settings& s) {
    return std::tuple_cat(
        Fields(s.record), Fields(s.pre), Fields(s.post), Fields(s.fileName),
        std::make_tuple(s.startCondition, s.stopCondition, s.startHeaderField, s.startHeaderInvert,
                        s.stopHeaderField, s.stopHeaderInvert, s.startTime, s.stopTime, s.startRemoteInvert,
                        s.stopRemoteInvert, s.startFunction, s.stopFunction, s.startFunctionSetupName,
                        s.stopFunctionSetupName, s.startFunctionInvert, s.stopFunctionInvert, s.autoRearm));
}

// A function without a registry whose connections a test can count.
class CCountedFunction : public MeasurementFunctionModel {
public:
    // receivers() is protected in QObject, hence the subclass. The SIGNAL text is matched at run
    // time, so it must follow the signal's signature exactly.
    int valueReceivers() const { return receivers(SIGNAL(valueChanged())); }
    int removedReceivers() const { return receivers(SIGNAL(removed(MeasurementFunctionModel*))); }
};

// Passes the first `limit` bytes on to the file and then fails, as a full disk does.
class CFailingDevice : public QIODevice {
public:
    // The device opens itself because QIODevice refuses writes while closed. It keeps only a
    // reference, so the file must outlive it.
    CFailingDevice(QIODevice& file, qint64 limit) : m_file(file), m_limit(limit) {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A block that would cross the limit is refused whole: with a limit of 200 and 150 bytes
    // written, a block of 60 fails and the file stays at 150.
    qint64 writeData(const char* data, qint64 size) override {
        if (m_written + size > m_limit)
            return -1;
        m_written += size;
        return m_file.write(data, size);
    }

private:
    QIODevice& m_file;
    qint64 m_limit;
    qint64 m_written = 0;
};

// A file that cannot be opened gives the same empty result as an empty one. Tests that use the
// bytes as a reference therefore assert first that they are not empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so a load right after it sees all bytes. A failed
// ASSERT leaves only this helper; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A test first calls Connect, or Unconnected for a document without a camera; both fill the
// pointers below. It then edits through settings, calls apply, load or save, and compares the
// applied copy, the recorder or the file at path.
class RecordSettingsFile : public tyx::test::CEmuDocumentTest {
protected:
    RecordSettingsFile() : CEmuDocumentTest("tyxir-record-settings") {}
    void SetUp() override {
        CEmuDocumentTest::SetUp();
        Probe::UnlimitBudget();
    }
    // The device maker and the clock are set through free functions and would outlast the fixture,
    // so they are reset here even when an ASSERT ended the test early. The recorder is disarmed
    // while the document still exists; doc is null if the test failed before creating one.
    void TearDown() override {
        tyx::ir::recordsettings::SetSaveDeviceMaker({});
        tyx::ir::recordsettings::SetClock(nullptr);
        if (doc)
            doc->worker()->recorder()->Disarm();
        CEmuDocumentTest::TearDown();
    }
    // Makes the document without a camera and takes the settings and recorder from it. Connect
    // builds on this, so the pointers are set in both cases.
    DocumentModel* Unconnected() {
        doc = tyx::test::NewLiveDocument(*root, dir.path());
        settings = doc->record()->settings();
        recorder = doc->worker()->recorder();
        return doc;
    }
    // The connection itself loads the settings; the camera's folder holds no file yet.
    void Connect() {
        // A failed ASSERT returns from Connect only, with path still empty. That is why the tests
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        Unconnected();
        ASSERT_TRUE(tyx::test::ConnectDocument(doc, camera));
        DocumentModelWorker* worker = doc->worker();
        // Asked for only after connecting, since the folder belongs to the camera.
        cameraDir = QString::fromUtf8(worker->realtime()->cameraSettingsDir().c_str());
        ASSERT_FALSE(cameraDir.isEmpty());
        // WriteAll opens the file directly and QFile creates no folders, so the folder has to
        // exist before a test writes a variant.
        QDir().mkpath(cameraDir);
        path = cameraDir + QStringLiteral("/recordSettings.xml");
        QFile::remove(path);
    }
    // Settings unlike the defaults in every field of the file, applied.
    void Distinct() {
        // Set before the record mode, because the stop condition has effects on the record:
        // STOP_MANUAL, for one, switches to disk. In the other order such an effect could
        // overwrite the mode.
        settings->setStopCondition(RS::STOP_NUM_FRAMES);
        settings->setRecordMode(RS::TO_MEMORY);
        settings->setNumFrames(12);
        // 3 s and 250 ms, which the file carries as timeSpan="3250".
        settings->setDuration(QTime(0, 0, 3, 250));
        settings->setPeriodicInterval(QTime(0, 2, 0));
        settings->setPeriodicNumSamples(3);
        settings->setPeriodicSingleFile(false);
        settings->setUseAcquisitionRate(true);
        // 12.5, like 7.25, 2.5 and 5.0 below, is exact in binary, so the trip through text can be
        // compared for equality.
        settings->setAcquisitionRate(12.5f);
        settings->setDisplayWhileRecording(false);
        settings->setDisplayRate(7.25f);
        settings->setAutoRearm(false);
        settings->setPretriggerEnabled(true);
        settings->setPretriggerFullCondition(RS::FULL_NUM_FRAMES);
        settings->setPretriggerNumFrames(8);
        settings->setPretriggerLimitRecordRate(true);
        settings->setPretriggerRecordRateLimitType(RS::LIMIT_STRETCH_TO_FILL_DURATION);
        settings->setPretriggerRecordRate(2.5);
        settings->setPretriggerDuration(QTime(0, 0, 4));
        settings->setPosttriggerEnabled(true);
        settings->setPosttriggerNumFrames(6);
        settings->setPosttriggerRecordRate(5.0);
        settings->setPosttriggerDuration(QTime(0, 0, 2));
        settings->setStartCondition(RS::START_HEADER_FIELD);
        // Fields are set for both sides whatever the condition is; the stop field is kept although
        // the stop condition here counts frames.
        settings->setStartHeaderField(QStringLiteral("frameCounter"));
        settings->setStartHeaderInvert(true);
        settings->setStopHeaderField(QStringLiteral("sequence"));
        // Whole seconds, because the file's time text, such as "2031-04-05 06:07:08", has no
        // fraction.
        settings->setStartTime(QDateTime(QDate(2031, 4, 5), QTime(6, 7, 8)));
        settings->setStopTime(QDateTime(QDate(2032, 12, 31), QTime(23, 59, 59)));
        settings->setStartRemoteInvert(true);
        settings->setStopFunctionInvert(true);
        // The accented letter takes two bytes in UTF-8, so a wrong encoding on either way would
        // show.
        settings->setRecordDirectory(QStringLiteral("/data/records \u00e9"));
        settings->setFilenamePrefix(QStringLiteral("Run"));
        settings->setFilenameUseSuffix(true);
        settings->setFilenameSuffix(QStringLiteral("Hot"));
        settings->setFilenameUseCameraIdentity(true);
        settings->setFilenameCountStep(5);
        settings->setFilenameCountDigits(6);
        settings->setFilenameUseTime(true);
        settings->setFilenameUseOverwriteProtection(false);
        // The live model has file name settings of its own, which the file carries as well. They
        // differ from those of the record (Shot against Run, 2 digits against 6), so mixing up the
        // two would be noticed.
        RealtimeModel* live = doc->realtime();
        live->setFilenamePrefix(QStringLiteral("Shot"));
        live->setFilenameUseSuffix(true);
        live->setFilenameCountDigits(2);
        live->setFilenameUseCameraIdentity(true);
        settings->apply();
    }
    // Every file that save writes is well-formed to xmllint.
    QByteArray Saved() {
        // EXPECT instead of ASSERT, because a function that returns a value cannot use ASSERT. A
        // caller still gets the bytes when the check fails.
        settings->save();
        EXPECT_TRUE(Xmllint(path));
        return ReadAll(path);
    }
    bool Xmllint(const QString& file) {
        // With --noout xmllint only parses and prints no document; exit code 0 means well-formed.
        // The tool has to be installed where the tests run.
        return tyx::test::Run({"xmllint", "--noout", file.toStdString()}) == 0;
    }

    // These stay null until Unconnected runs; TearDown relies on that for doc.
    DocumentModel* doc = nullptr;
    RS* settings = nullptr;
    tyx::ir::CRecorder* recorder = nullptr;
    QString cameraDir;
    QString path;
};

// Each family both ways; the first row of each table is also what an unknown text reads as and
// what a value outside the list writes.
TEST(RecordSettingsWords, EachWordBothWaysAndTheFallbacks) {
    using tyx::ir::EPretriggerLimitType;
    using tyx::ir::EPretriggerRecordType;
    using tyx::ir::ERecordMode;
    using tyx::ir::ERecordType;
    // Plain ints stand for the enumerators so that one loop can handle enums of different types;
    // the two functions cast on the way in and out.
    struct SFamily {
        const char* name;
        std::vector<std::pair<int, const char*>> words; // the fallback first
        std::function<const char*(int)> write;
        std::function<int(QStringView)> read;
    };
    // The numbers are the enumerators' own values, so reordering an enum breaks this test even if
    // its words stay the same.
    const SFamily families[] = {
        {"record mode",
         {{1, "ToDisk"}, {0, "ToMemory"}},
         [](int v) { return RecordModeToString(ERecordMode(v)); },
         [](QStringView t) { return int(ParseRecordMode(t)); }},
        {"record type",
         {{2, "StartStop"}, {0, "NumFrames"}, {1, "TimeSpan"}},
         [](int v) { return RecordTypeToString(ERecordType(v)); },
         [](QStringView t) { return int(ParseRecordType(t)); }},
        {"pretrigger record type",
         {{0, "NumFrames"}, {1, "TimeSpan"}},
         [](int v) { return PretriggerRecordTypeToString(EPretriggerRecordType(v)); },
         [](QStringView t) { return int(ParsePretriggerRecordType(t)); }},
        {"pretrigger limit type",
         {{0, "FrameRate"}, {1, "StretchBuffer"}},
         [](int v) { return PretriggerLimitTypeToString(EPretriggerLimitType(v)); },
         [](QStringView t) { return int(ParsePretriggerLimitType(t)); }},
        {"start condition",
         {{0, "Manual"},
          {1, "DateTime"},
          {2, "RemoteTrigger"},
          {3, "HeaderField"},
          {4, "MeasurementFunction"}},
         [](int v) { return StartConditionToString(RS::ESTART_CONDITION(v)); },
         [](QStringView t) { return int(ParseStartCondition(t)); }},
        {"stop condition",
         {{0, "Manual"},
          {1, "NumFrames"},
          {2, "Duration"},
          {3, "DateTime"},
          {4, "RemoteTrigger"},
          {5, "HeaderField"},
          {6, "MeasurementFunction"}},
         [](int v) { return StopConditionToString(RS::ESTOP_CONDITION(v)); },
         [](QStringView t) { return int(ParseStopCondition(t)); }},
        {"bool",
         {{0, "false"}, {1, "true"}},
         [](int v) { return BoolToString(v != 0); },
         [](QStringView t) { return int(ParseBool(t)); }},
    };
    for (const SFamily& family : families) {
        SCOPED_TRACE(family.name);
        for (const auto& [value, word] : family.words) {
            EXPECT_STREQ(family.write(value), word);
            EXPECT_EQ(family.read(QString::fromLatin1(word)), value);
            // Case-sensitive and exact: other spellings read as the fallback.
            const QString word16 = QString::fromLatin1(word);
            // A spelling equal to the word itself is skipped: "true" in lower case is still "true"
            // and correctly reads as 1, not as the fallback.
            for (const QString& other : {word16.toUpper(), word16.toLower(), word16 + QLatin1Char(' ')})
                if (other != word16) {
                    EXPECT_EQ(family.read(other), family.words[0].first) << other.toStdString();
                }
        }
        // The null string stands for an attribute without text. For bool, "1" reads as false,
        // since "true" is the one word that counts.
        for (const QString& unknown : {QString(), QStringLiteral("1"), QStringLiteral("Unknown")})
            EXPECT_EQ(family.read(unknown), family.words[0].first);
        // The bool family is left out because its writer tests for non-zero: -1 and 99 both write
        // "true", while the fallback is "false".
        if (std::string(family.name) != "bool") {
            EXPECT_STREQ(family.write(-1), family.words[0].second);
            EXPECT_STREQ(family.write(99), family.words[0].second);
        }
    }
    // The stop words count a duration as "Duration": "TimeSpan" is no stop word.
    EXPECT_EQ(ParseStopCondition(u"TimeSpan"), RS::STOP_MANUAL);
}

// An element that is present replaces its group: attributes it lacks read as zero, false, empty or
// the fallback word instead of keeping the applied value. The exception is autoRearm, which reads
// as true when absent. A group whose element is missing or never completed keeps what was applied.
TEST_F(RecordSettingsFile, TheEdgesOfTheFileTable) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct SCase {
        const char* name;
        QByteArray text;
        std::function<void(const RS::Settings&)> check;
    };
    // This helper writes an XML declaration and the next one does not, so the rows cover both
    // forms.
    const auto record = [](const char* attributes) {
        return QByteArray("<?xml version=\"1.0\"?><recordSettings><record ") + attributes +
               "/></recordSettings>";
    };
    const auto names = [](const char* attributes) {
        return QByteArray("<recordSettings><recordFilename ") + attributes + "/></recordSettings>";
    };
    const SCase cases[] = {
        {"autoRearm missing", record("mode=\"ToMemory\""),
         [](const RS::Settings& s) { EXPECT_TRUE(s.autoRearm); }},
        {"autoRearm in capitals", record("autoRearm=\"TRUE\""),
         [](const RS::Settings& s) { EXPECT_FALSE(s.autoRearm); }},
        {"record with only numFrames", record("numFrames=\"42\""),
         [](const RS::Settings& s) {
             // Starts from the default options and overrides the fields whose missing attribute
             // reads as something other than the default. Fields not named here, such as periodic,
             // are expected at their defaults.
             tyx::ir::SRecordOptions expected;
             expected.mode = tyx::ir::ERecordMode::ToDisk;
             expected.type = tyx::ir::ERecordType::StartStop;
             expected.numFrames = 42;
             expected.timeSpan = {};
             expected.periodicTimeSpan = {};
             expected.periodicNumSamples = 0;
             expected.periodicSingleFile = false;
             expected.acquisitionRate = 0.0f;
             expected.useDisplay = false;
             expected.useDisplayRate = false;
             expected.displayRate = 0.0f;
             EXPECT_EQ(Fields(s.record), Fields(expected));
             EXPECT_TRUE(s.autoRearm);
         }},
        {"countDigits at the 32-bit limit", names("countDigits=\"4294967295\""),
         [](const RS::Settings& s) { EXPECT_EQ(s.fileName.countDigits, 4294967295u); }},
        {"countDigits past the 32-bit limit", names("countDigits=\"4294967296\" countStep=\"4294967296\""),
         [](const RS::Settings& s) {
             // 4294967296 is one more than 32 bits can hold. It reads as 0 and is not clamped to
             // 4294967295, the value the row above still accepts.
             EXPECT_EQ(s.fileName.countDigits, 0u);
             EXPECT_EQ(s.fileName.countStep, 0u);
         }},
        {"negative numFrames", record("numFrames=\"-5\""),
         [](const RS::Settings& s) { EXPECT_EQ(s.record.numFrames, 0u); }},
        {"fractional numFrames", record("numFrames=\"1.5\""),
         [](const RS::Settings& s) { EXPECT_EQ(s.record.numFrames, 0u); }},
        {"unknown conditions",
         "<recordSettings><startCondition condition=\"Duration\"/><stopCondition condition=\"TimeSpan\"/>"
         "</recordSettings>",
         [](const RS::Settings& s) {
             // "Duration" is a word for the stop condition only and "TimeSpan" belongs to the
             // record types, so each is unknown where it stands here and falls back to manual.
             EXPECT_EQ(s.startCondition, RS::START_MANUAL);
             EXPECT_EQ(s.stopCondition, RS::STOP_MANUAL);
         }},
        {"month 13 and hour 25",
         "<recordSettings><startCondition condition=\"DateTime\" time=\"2031-13-01 10:00:00\"/>"
         "<stopCondition condition=\"DateTime\" time=\"2031-01-01 25:00:00\"/></recordSettings>",
         [this](const RS::Settings& s) {
             // The condition word is read independently of the time, so the date condition stands
             // with an invalid time beside it.
             EXPECT_EQ(s.startCondition, RS::START_DATE_TIME);
             EXPECT_FALSE(s.startTime.isValid());
             EXPECT_FALSE(s.stopTime.isValid());
             // load's own apply with an invalid time stops the timers.
             EXPECT_FALSE(settings->startTimer().isActive());
             EXPECT_FALSE(settings->stopTimer().isActive());
         }},
        {"empty file", "",
         [](const RS::Settings& s) {
             // With no record element at all, autoRearm stays false as applied. Only a record
             // element without the attribute turns it on.
             EXPECT_FALSE(s.autoRearm);
             EXPECT_EQ(s.record.numFrames, 99u);
         }},
        {"malformed after a good element",
         "<recordSettings><record numFrames=\"7\"/><recordFilename countDigits=\"3\" <broken",
         [](const RS::Settings& s) {
             // The record element was complete before the error, so its 7 counts. The start tag of
             // recordFilename never ends, so its attributes are not delivered and the 9 digits
             // stay.
             EXPECT_EQ(s.record.numFrames, 7u);
             EXPECT_EQ(s.fileName.countDigits, 9u);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before each file: no auto re-arm, 99 frames, 9 digits, timers running.
        settings->setAutoRearm(false);
        settings->setNumFrames(99);
        settings->setFilenameCountDigits(9);
        settings->setStartCondition(RS::START_DATE_TIME);
        // An hour ahead, so the timer cannot run out while the case is being checked.
        settings->setStartTime(QDateTime::currentDateTime().addSecs(3600));
        settings->setStopCondition(RS::STOP_DATE_TIME);
        settings->setStopTime(QDateTime::currentDateTime().addSecs(3600));
        settings->apply();
        // Without this, the row that expects stopped timers would also pass if they had never run.
        ASSERT_TRUE(settings->startTimer().isActive());
        WriteAll(path, c.text);
        QSignalSpy applied(settings, &RS::recordSettingsChanged);
        settings->load();
        // revert and apply follow every readable file, an empty or broken one too.
        EXPECT_EQ(applied.count(), 2);
        c.check(settings->applied());
        // After a load no edit is left pending: the edited and the applied copies agree.
        EXPECT_EQ(Fields(settings->edited()), Fields(settings->applied()));
        // The value must have gone on to the recorder too; one field is enough to show that apply
        // did it.
        EXPECT_EQ(recorder->recordOptions().numFrames, settings->applied().record.numFrames);
    }
}

TEST_F(RecordSettingsFile, SaveLoadSaveGivesTheSameBytesInTheStandardLayout) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Distinct();
    // Lives on this test's stack, so it is unbound by setStartFunction(nullptr) and apply before
    // the test ends.
    CCountedFunction start;
    start.setName(QStringLiteral("hot spot"));
    settings->setStartCondition(RS::START_MEASUREMENT_FUNCTION);
    settings->setStartFunction(&start);
    settings->apply();
    const QByteArray first = Saved();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QStringList elements;
    // A word character right after the bracket picks out start tags only: closing tags continue
    // with a slash and the declaration with a question mark.
    const QRegularExpression open(QStringLiteral("<(\\w+)"));
    for (auto it = open.globalMatch(QString::fromUtf8(first)); it.hasNext();)
        elements.append(it.next().captured(1));
    EXPECT_EQ(elements,
              QStringList({"recordSettings", "pretrigger", "posttrigger", "record", "startCondition",
                           "stopCondition", "recordFilename", "snapshotFilename"}));
    // The attribute holds the name of the bound function object; no setup name has been set in
    // this test.
    EXPECT_TRUE(first.contains("startFunctionName=\"hot spot\""));
    EXPECT_TRUE(first.contains("time=\"2031-04-05 06:07:08\""));
    EXPECT_TRUE(first.contains("acquisitionRate=\"12.5\""));
    EXPECT_TRUE(first.contains("timeSpan=\"3250\""));

    // The function's name comes back as the setup name; the bound function stays.
    RS::Settings expected = settings->applied();
    // The copy was taken before the load because load fills this field in the applied settings. It
    // is the single difference expected.
    expected.startFunctionSetupName = QStringLiteral("hot spot");
    settings->load();
    EXPECT_EQ(Fields(settings->applied()), Fields(expected));
    EXPECT_EQ(Saved(), first);

    // The function names are those bound when saving.
    settings->setStartFunction(nullptr);
    settings->apply();
    // The setup name is still "hot spot" from the load, yet the attribute is empty: save asks the
    // bound function and does not fall back to the setup name.
    const QByteArray unbound = Saved();
    EXPECT_TRUE(unbound.contains("startFunctionName=\"\""));
    EXPECT_TRUE(unbound.contains("stopFunctionName=\"\""));
}

TEST_F(RecordSettingsFile, PythonWrittenVariantsLoadAsTheStandardFile) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Distinct();
    const QByteArray standard = Saved();
    ASSERT_FALSE(standard.isEmpty());
    tyx::test::CTempDir out("tyxir-record-variants");
    ASSERT_TRUE(out.valid());
    // Holds all five characters that XML has predefined entities for.
    const std::string text = "a&b<c\"d'e>f";
    // The script gets the file just saved, the output folder and the special text, and writes the
    // variants that are read below.
    ASSERT_EQ(tyx::test::RunPython(tyx::test::SourcePath("tests/ir/live/models/record_settings_variants.py"),
                                   {path.toStdString(), out.path(), text}),
              0);
    // A variant the script did not write gives empty bytes. Loading those would keep the changed
    // values, so the comparisons below would fail.
    const auto variant = [&](const char* name) { return ReadAll(QString::fromStdString(out.file(name))); };
    RealtimeModel* live = doc->realtime();

    for (const char* name : {"reordered.xml", "nested.xml"}) {
        SCOPED_TRACE(name);
        // Moves one record value and one live value away from the standard file (12 to 1, Shot to
        // Other). Without this, a load that did nothing would also pass.
        settings->setNumFrames(1);
        live->setFilenamePrefix(QStringLiteral("Other"));
        settings->apply();
        WriteAll(path, variant(name));
        settings->load();
        // Written back in the standard order, byte for byte.
        EXPECT_EQ(Saved(), standard);
    }

    WriteAll(path, variant("escaped.xml"));
    settings->load();
    const QString escaped = QString::fromStdString(text);
    EXPECT_EQ(settings->filenamePrefix(), escaped);
    EXPECT_EQ(settings->startHeaderField(), escaped);
    EXPECT_EQ(live->filenameSuffix(), escaped);
    // The first load shows that the reader resolves escapes written elsewhere; saving and loading
    // again shows that the writer escapes the same text itself.
    Saved();
    settings->load();
    EXPECT_EQ(settings->filenamePrefix(), escaped);
    EXPECT_EQ(live->filenameSuffix(), escaped);

    WriteAll(path, variant("missing.xml"));
    settings->load();
    // Distinct had set autoRearm to false, the prefix to Run, a count step of 5 and 6 digits. They
    // now read as true, empty, 0 and 0, while the directory and the 12 frames still come from the
    // file.
    const RS::Settings& s = settings->applied();
    EXPECT_TRUE(s.autoRearm);
    EXPECT_EQ(std::string(s.fileName.directory.c_str()), "/data/records \u00e9");
    EXPECT_FALSE(s.fileName.usePrefix);
    EXPECT_STREQ(s.fileName.prefix.c_str(), "");
    EXPECT_EQ(s.fileName.countStep, 0u);
    EXPECT_EQ(s.fileName.countDigits, 0u);
    EXPECT_EQ(s.record.numFrames, 12u);

    // What stood before the break is read; the conditions after it stay as applied.
    WriteAll(path, standard);
    settings->load();
    // Values that differ from the standard file on both sides of the break: the two frame counts
    // have to return to 12 and 8, while the remote trigger must not turn back into the header
    // field.
    settings->setStartCondition(RS::START_REMOTE_TRIGGER);
    settings->setNumFrames(1);
    settings->setPretriggerNumFrames(1);
    settings->apply();
    WriteAll(path, variant("truncated.xml"));
    settings->load();
    EXPECT_EQ(settings->applied().record.numFrames, 12u);
    EXPECT_EQ(settings->applied().pre.numFrames, 8u);
    EXPECT_EQ(settings->applied().startCondition, RS::START_REMOTE_TRIGGER);
}

TEST_F(RecordSettingsFile, ApplyReachesTheRecorderUnlessItIsPrepared) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Distinct();
    // Distinct already starts on a header field; with the stop condition on one too, both recorder
    // triggers are switched on.
    settings->setStopCondition(RS::STOP_HEADER_FIELD);
    settings->setStopHeaderInvert(true);
    settings->apply();
    // A reference, so it shows the applied settings of the moment and follows later applies.
    const RS::Settings& a = settings->applied();
    EXPECT_EQ(Fields(recorder->recordOptions()), Fields(a.record));
    EXPECT_EQ(Fields(recorder->pretriggerOptions()), Fields(a.pre));
    EXPECT_EQ(Fields(recorder->posttriggerOptions()), Fields(a.post));
    EXPECT_EQ(Fields(recorder->fileNameOptions()), Fields(a.fileName));
    // The members are the field name, the inversion and whether the trigger is on. The last
    // depends on the condition, so after START_MANUAL below only it becomes false.
    EXPECT_EQ(Probe::startTrigger(*recorder), (Probe::STrigger{"frameCounter", true, true}));
    EXPECT_EQ(Probe::stopTrigger(*recorder), (Probe::STrigger{"sequence", true, true}));
    EXPECT_FALSE(recorder->autoRearm());
    settings->setStartCondition(RS::START_MANUAL);
    settings->setAutoRearm(true);
    settings->apply();
    EXPECT_EQ(Probe::startTrigger(*recorder), (Probe::STrigger{"frameCounter", true, false}));
    EXPECT_TRUE(recorder->autoRearm());

    // A prepared recorder keeps its options; the applied copy takes the edits all the same.
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setRecordMode(RS::TO_MEMORY);
    settings->setNumFrames(3);
    settings->apply();
    // From here until unprepare, apply must not reach the recorder.
    ASSERT_TRUE(doc->record()->prepare());
    settings->setNumFrames(4);
    settings->setFilenamePrefix(QStringLiteral("Late"));
    settings->setPosttriggerNumFrames(11);
    settings->apply();
    // The two copies now differ on purpose: 4 frames applied against 3 in the recorder, and
    // likewise Late against Run and 11 against 6.
    EXPECT_EQ(settings->applied().record.numFrames, 4u);
    EXPECT_EQ(recorder->recordOptions().numFrames, 3u);
    EXPECT_STREQ(recorder->fileNameOptions().prefix.c_str(), "Run");
    EXPECT_EQ(recorder->posttriggerOptions().numFrames, 6u);
    EXPECT_TRUE(doc->record()->unprepare());
    // No new edit is needed: once the recorder is free, another apply passes on the values it had
    // missed.
    settings->apply();
    EXPECT_EQ(recorder->recordOptions().numFrames, 4u);
}

TEST_F(RecordSettingsFile, ApplyFollowsWithThePretriggerStatusAndTheExpectedMemory) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    RecordStatusModel* status = doc->record()->status();
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    settings->setRecordMode(RS::TO_MEMORY);
    settings->setNumFrames(10);
    settings->apply();
    EXPECT_FALSE(status->pretriggerEnabled());
    // Measured here instead of written as a number, because memory use depends on the camera's
    // frames. Later values are compared with this one.
    const double tenFrames = status->expectedMemoryUsageGiB();
    EXPECT_GT(tenFrames, 0.0);
    // The spies start after the first apply, so their counts cover only the steps below.
    QSignalSpy expected(status, &RecordStatusModel::expectedMemoryUsageGiBChanged);
    QSignalSpy post(status, &RecordStatusModel::expectedPosttriggerMemoryUsageGiBChanged);
    // Edits alone leave the status at what was applied.
    settings->setNumFrames(1000);
    settings->setPretriggerEnabled(true);
    EXPECT_EQ(status->expectedMemoryUsageGiB(), tenFrames);
    EXPECT_FALSE(status->pretriggerEnabled());
    settings->apply();
    EXPECT_TRUE(status->pretriggerEnabled());
    EXPECT_GT(status->expectedMemoryUsageGiB(), tenFrames);
    EXPECT_EQ(status->expectedMemoryUsageGiB(), settings->expectedMemoryUsageGiB());
    // Two edits and one apply give one signal. The posttrigger is still off, so its own signal
    // stays at zero until the next step.
    EXPECT_EQ(expected.count(), 1);
    EXPECT_EQ(post.count(), 0);
    settings->setPosttriggerEnabled(true);
    settings->setPosttriggerStopCondition(RS::FULL_NUM_FRAMES);
    settings->setPosttriggerNumFrames(50);
    settings->apply();
    EXPECT_EQ(post.count(), 1);
    EXPECT_GT(status->expectedPosttriggerMemoryUsageGiB(), 0.0);
}

TEST_F(RecordSettingsFile, RepeatedAppliesKeepOneConnectionPerFunctionSignal) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CCountedFunction start;
    CCountedFunction stop;
    settings->setStartCondition(RS::START_MEASUREMENT_FUNCTION);
    settings->setStartFunction(&start);
    settings->setStopCondition(RS::STOP_MEASUREMENT_FUNCTION);
    settings->setStopFunction(&stop);
    settings->apply();
    // If apply connected again without dropping the old connection, the counts below would be 2.
    settings->apply();
    for (const CCountedFunction* function : {&start, &stop}) {
        EXPECT_EQ(function->valueReceivers(), 1);
        EXPECT_EQ(function->removedReceivers(), 1);
    }
    // The stop function stays set, but its condition is no longer selected, so apply has to
    // disconnect it and leave the start side alone.
    settings->setStopCondition(RS::STOP_MANUAL);
    settings->apply();
    EXPECT_EQ(start.valueReceivers(), 1);
    EXPECT_EQ(stop.valueReceivers(), 0);
    EXPECT_EQ(stop.removedReceivers(), 0);
    // Both functions are locals of this test and are released before they go out of scope.
    settings->setStartFunction(nullptr);
    settings->setStopFunction(nullptr);
    settings->apply();
}

TEST_F(RecordSettingsFile, DateTimersArmForTheWaitAndInStretchesBeyondTheLongestInterval) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    settings->setStopCondition(RS::STOP_NUM_FRAMES);
    // A small count, so the real recording at the end of this test stops by itself.
    settings->setNumFrames(5);
    // That recording may write files; they go into the test's temporary folder.
    settings->setRecordDirectory(QString::fromStdString(dir.path()));
    settings->apply();
    struct SSide {
        const char* name;
        std::function<void(const QDateTime&)> set;
        // Refers to the model's own timer, so each check sees its current state.
        const QTimer& timer;
        // The slot is called by this name through the meta-object system, so a renamed slot fails
        // at run time and not when compiling.
        const char* timeout;
    };
    const SSide sides[] = {
        {"start",
         [this](const QDateTime& at) {
             settings->setStartCondition(RS::START_DATE_TIME);
             settings->setStartTime(at);
         },
         settings->startTimer(), "timeoutStartTimer"},
        {"stop",
         [this](const QDateTime& at) {
             settings->setStopCondition(RS::STOP_DATE_TIME);
             settings->setStopTime(at);
         },
         settings->stopTimer(), "timeoutStopTimer"},
    };
    const QDateTime now = QDateTime::currentDateTime().addSecs(-1);
    s_now = now;
    // From now on waits are measured against s_now. With the system clock the interval would come
    // out slightly below 60000 and could not be compared exactly.
    tyx::ir::recordsettings::SetClock(FixedNow);
    // Thirty days are 2592000000 ms, more than an int holds, so the product has to start as a
    // qint64.
    const qint64 wait = qint64(30) * 24 * 3600 * 1000;
    for (const SSide& side : sides) {
        SCOPED_TRACE(side.name);
        // Armed so that the checks below mean something: a recorder that was not armed could not
        // start by mistake.
        doc->record()->arm();
        side.set(now.addSecs(60));
        settings->apply();
        EXPECT_TRUE(side.timer.isActive());
        EXPECT_EQ(side.timer.interval(), 60000);
        // A time in the past and the present moment itself both leave the timer off; only a later
        // time arms it.
        for (const QDateTime& at : {now.addSecs(-1), now}) {
            side.set(at);
            settings->apply();
            EXPECT_FALSE(side.timer.isActive());
        }
        side.set(now.addMSecs(wait));
        settings->apply();
        EXPECT_TRUE(side.timer.isActive());
        EXPECT_EQ(side.timer.interval(), kLongestTimerMs);
        // The first stretch runs out: the timer waits for the rest and nothing starts.
        s_now = now.addMSecs(kLongestTimerMs);
        // The slot is called by hand in place of waiting almost 25 days. It compares the target
        // with the clock and has to arm again instead of starting.
        ASSERT_TRUE(QMetaObject::invokeMethod(settings, side.timeout));
        EXPECT_TRUE(side.timer.isActive());
        // 2592000000 less 2147483647 leaves 444516353 ms, about five days, which fits in one
        // stretch.
        EXPECT_EQ(side.timer.interval(), wait - kLongestTimerMs);
        EXPECT_TRUE(recorder->isArmed());
        EXPECT_FALSE(recorder->isRecording());
        // The clock goes back and both conditions are cleared, so the stop side starts from the
        // same state as the start side did.
        s_now = now;
        settings->setStartCondition(RS::START_MANUAL);
        settings->setStopCondition(RS::STOP_NUM_FRAMES);
        settings->apply();
        doc->record()->disarm();
    }
    // The rest runs out at the time: the armed recorder starts.
    doc->record()->arm();
    sides[0].set(now.addMSecs(wait));
    settings->apply();
    QSignalSpy recording(doc->record(), &RecordModel::recordingChanged);
    s_now = now.addMSecs(wait);
    // The clock now stands at the target, so nothing is left to wait for and the same slot starts
    // the recording.
    ASSERT_TRUE(QMetaObject::invokeMethod(settings, "timeoutStartTimer"));
    EXPECT_FALSE(settings->startTimer().isActive());
    // Waits on the signal count and not on the recording state, because five frames may be over
    // before the state is looked at.
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return recording.count() >= 1; }, 10000));
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return !recorder->isRecording(); }, 20000));
    // The result is not checked: this only gives the model time to follow the recorder before the
    // settings change and it is disarmed.
    tyx::test::ProcessEventsUntil([&] { return !doc->record()->recording(); }, 5000);
    settings->setStartCondition(RS::START_MANUAL);
    settings->apply();
    doc->record()->disarm();
}

TEST_F(RecordSettingsFile, RevertAnnouncesExactlyWhatItTakesBack) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    settings->apply();
    // One more than the current value is an edit whatever the default is, so exactly one field
    // differs from the applied copy.
    settings->setFilenameCountDigits(settings->filenameCountDigits() + 1);
    {
        tyx::test::CAllSignalsLog log(settings);
        settings->revert();
        EXPECT_EQ(log.names, (Names{"filenameCountDigitsChanged", "recordSettingsChanged"}));
    }
    // Ends with an apply, so these values are what the second revert has to restore.
    Distinct();
    // Edits everywhere, the stop condition among them with its own effects on the record.
    settings->setStopCondition(RS::STOP_MANUAL); // also records to disk now
    settings->setStartCondition(RS::START_REMOTE_TRIGGER);
    settings->setStartHeaderField(QStringLiteral("other"));
    settings->setStopTime(QDateTime());
    settings->setAutoRearm(true);
    settings->setStartFunctionSetupName(QStringLiteral("name"));
    settings->setPretriggerNumFrames(77);
    settings->setPosttriggerEnabled(false);
    settings->setFilenameSuffix(QStringLiteral("Cold"));
    settings->setPeriodicInterval(QTime(0, 9, 0));
    settings->setDisplayRate(1.0f);
    // Created after the edits, so it holds only the signals of the revert. Their order is left
    // open except for the last one.
    tyx::test::CAllSignalsLog log(settings);
    settings->revert();
    EXPECT_EQ(Fields(settings->edited()), Fields(settings->applied()));
    for (const char* name :
         {"stopConditionChanged", "recordModeChanged", "startConditionChanged", "startHeaderFieldChanged",
          "stopTimeChanged", "autoRearmChanged", "startFunctionSetupNameChanged",
          "pretriggerNumFramesChanged", "posttriggerEnabledChanged", "filenameSuffixChanged",
          "periodicIntervalChanged", "displayRateChanged"})
        EXPECT_NE(std::find(log.names.begin(), log.names.end(), name), log.names.end()) << name;
    EXPECT_EQ(log.names.back(), "recordSettingsChanged");
}

TEST_F(RecordSettingsFile, LoadWithoutAFileChangesAndCallsNothing) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Distinct();
    // A pending edit that must survive: had load reverted without a file, the count would be back
    // at the applied 12.
    settings->setNumFrames(55);
    // A copy, not a reference; a reference would change along with the settings and the comparison
    // below could never fail.
    const RS::Settings applied = settings->applied();
    const auto options = Fields(recorder->recordOptions());
    tyx::test::CAllSignalsLog log(settings);
    tyx::test::CAllSignalsLog liveLog(doc->realtime());
    settings->load();
    EXPECT_EQ(log.names, Names{});
    EXPECT_EQ(liveLog.names, Names{});
    EXPECT_EQ(Fields(settings->applied()), Fields(applied));
    EXPECT_EQ(settings->numFrames(), 55u);
    EXPECT_EQ(Fields(recorder->recordOptions()), options);
}

TEST_F(RecordSettingsFile, WithoutAConnectedCameraLoadAndSaveDoNothing) {
    Unconnected();
    tyx::test::CAllSignalsLog log(settings);
    settings->save();
    settings->load();
    EXPECT_EQ(log.names, Names{});
    // Without a camera there is no settings folder to use, so neither call may leave anything in
    // the document's folder.
    EXPECT_TRUE(QDir(QString::fromStdString(dir.path())).isEmpty());
}

TEST_F(RecordSettingsFile, ASaveThatFailsHalfWayKeepsThePreviousFile) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Distinct();
    const QByteArray previous = Saved();
    ASSERT_FALSE(previous.isEmpty());
    settings->setFilenamePrefix(QStringLiteral("Changed"));
    settings->apply();
    // Save passes its file through the maker and writes to the device it gets back. 200 bytes end
    // well inside the settings file, so the failure comes after part of it has been written.
    tyx::ir::recordsettings::SetSaveDeviceMaker(
        [](QIODevice& file) { return std::make_unique<CFailingDevice>(file, 200); });
    settings->save();
    EXPECT_EQ(ReadAll(path), previous);
    // Only the settings file is left in the folder: the temporary one went with the failure.
    EXPECT_EQ(QDir(cameraDir).entryList({QStringLiteral("recordSettings*")}, QDir::Files),
              QStringList{QStringLiteral("recordSettings.xml")});
    // With the normal device back, the same settings save at once, which shows that the failed
    // attempt left nothing in the way.
    tyx::ir::recordsettings::SetSaveDeviceMaker({});
    const QByteArray next = Saved();
    EXPECT_NE(next, previous);
    EXPECT_TRUE(next.contains("prefix=\"Changed\""));
}

} // namespace
