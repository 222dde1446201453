// The record worker and record files: names, overwrite protection, the status over manual,
// triggered and periodic recordings, abort and disconnect in every phase, and failing files. The
// recorder runs its jobs on its own thread; the test plays the camera.
#include "RecordFileHooks.h"
#include "RecorderProbe.h"

#include "tyx/Path.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
using S = SRecordStatus;
using namespace std::chrono_literals;
using test::fileHooks;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_ir_record_worker";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::atomic<std::uint32_t> g_tick{1000};
std::uint32_t SteppedTick() {
    return g_tick.load();
}

// Hears the recorder and notes the status at every call.
class CListener : public IRecordListener {
public:
    void RecordStarted() override {
        Note();
        std::lock_guard<std::mutex> guard(lock);
        ++started;
        changed.notify_all();
    }
    void RecordFinished() override {
        Note();
        std::lock_guard<std::mutex> guard(lock);
        ++finished;
        changed.notify_all();
    }
    void TriggerStart() override {}
    void FileRecorded(QString path) override {
        Note();
        std::lock_guard<std::mutex> guard(lock);
        files.push_back(path.toStdString());
    }
    void SaveRecordCount(unsigned int c) override { count = c; }
    unsigned int LoadRecordCount() override { return count; }
    unsigned int GetRecordCount(unsigned int step) override {
        const unsigned int before = count;
        count += step;
        return before;
    }
    tyx::CString GetCameraIdentity() override { return identity; }

    void Note() {
        const std::uint32_t s = recorder->recordStatus().status;
        std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(s);
    }
    bool WaitFinished(int n, std::chrono::milliseconds limit = 10s) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, limit, [&] { return finished >= n; });
    }
    bool WaitStarted() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 10s, [&] { return started >= 1; });
    }
    std::vector<std::uint32_t> seen() {
        std::lock_guard<std::mutex> guard(lock);
        return statuses;
    }
    std::vector<std::string> recorded() {
        std::lock_guard<std::mutex> guard(lock);
        return files;
    }

    CRecorder* recorder = nullptr;
    std::atomic<unsigned int> count{0};
    tyx::CString identity{"Cam 12"};
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    int finished = 0;
    std::vector<std::uint32_t> statuses;
    std::vector<std::string> files;
};

constexpr std::uint16_t kWidth = 64;
constexpr std::uint16_t kHeight = 16;

// A connected recorder over the copy filter, its record directory a folder of its own, and the
// camera's packets of numbered frames with a tick of 5 ms per packet.
class Rig {
public:
    explicit Rig(tyx::SGuid pixel = test::kCountedPixel) {
        App();
        test::CCopyRowFilter::Register();
        test::CHookedZdqFile::Register();
        fileHooks().Reset();
        test::MakeSourceObjects(objects, kWidth, kHeight);
        recorder = std::make_unique<CRecorder>(&objects, &listener);
        listener.recorder = recorder.get();
        P::setTick(*recorder, &SteppedTick);
        recorder->Connect(kWidth, kHeight, 1, pixel, kWidth * kHeight * 2u);
        CRecorder::SFileNameOptions names;
        names.directory = dir.path().c_str();
        recorder->setFileNameOptions(names);
    }
    ~Rig() {
        fileHooks().holdFrame = -1;
        fileHooks().holdCreate = false;
        fileHooks().Release();
        recorder.reset();
    }
    bool Send(bool start = false) {
        g_tick += 5;
        auto packet = test::MakePacket({kWidth, kHeight, 1}, seq++, start);
        return recorder->GotFrame(packet.data(), static_cast<unsigned int>(packet.size() * 2));
    }
    // Waits (bounded) until the worker has started the acquisition.
    bool WaitAcquiring() {
        for (int i = 0; i < 5000 && P::acquireState(*recorder) != 1; ++i)
            std::this_thread::sleep_for(1ms);
        return P::acquireState(*recorder) == 1;
    }
    std::uint32_t status() { return recorder->recordStatus().status; }
    void Options(ERecordMode mode, ERecordType type, std::uint64_t frames = 5) {
        CRecorder::SRecordOptions o;
        o.mode = mode;
        o.type = type;
        o.numFrames = frames;
        o.useDisplayRate = false;
        recorder->setRecordOptions(o);
    }
    std::string file() { return recorder->recordStatus().filename.c_str(); }

    ::tyx::test::CTempDir dir{"tyx-record"};
    tyx::reduce::CReduceObjectArray objects;
    CListener listener;
    std::unique_ptr<CRecorder> recorder;
    std::uint32_t seq = 0;
};

// --- Names ---------------------------------------------------------------------------------------

TEST(RecordNames, FromTheFileNameOptions) {
    struct Case {
        const char* what;
        void (*set)(CRecorder::SFileNameOptions&);
        const char* identity;
        const char* name;
        unsigned int countAfter;
    };
    const Case cases[] = {
        {"defaults", [](CRecorder::SFileNameOptions&) {}, "Cam 12", "Rec-0007", 8},
        {"every part",
         [](CRecorder::SFileNameOptions& o) {
             o.useCameraIdentity = true;
             o.useSuffix = true;
             o.countDigits = 2;
         },
         "Cam 12", "Rec-Cam_12-07-IR", 8},
        {"nothing", [](CRecorder::SFileNameOptions& o) { o.usePrefix = o.useCount = false; }, "Cam 12",
         "default_file", 7},
        {"preview keeps the counter",
         [](CRecorder::SFileNameOptions& o) {
             o.preview = true;
             o.useTime = true;
             o.previewTime = "123_10_20_30.456";
         },
         "Cam 12", "Rec-123_10_20_30.456-0007", 7},
        {"identity with separators",
         [](CRecorder::SFileNameOptions& o) {
             o.useCameraIdentity = true;
             o.useCount = false;
         },
         "../../x", "Rec-.._.._x", 7},
        {"wide counter", [](CRecorder::SFileNameOptions& o) { o.countDigits = 6; }, "", "Rec-000007", 8},
    };
    Rig rig;
    for (const Case& c : cases) {
        rig.listener.count = 7;
        rig.listener.identity = c.identity;
        CRecorder::SFileNameOptions o = rig.recorder->fileNameOptions();
        c.set(o);
        const tyx::CString path = rig.recorder->GetFilename(o);
        EXPECT_EQ(std::string(tyx::path::GetDirectory(path).c_str()), rig.dir.path()) << c.what;
        EXPECT_EQ(std::string(tyx::path::GetFilename(path).c_str()), c.name) << c.what;
        EXPECT_EQ(rig.listener.count.load(), c.countAfter) << c.what;
    }
    // The recorder's own step advances the counter; the time part names day, time and ms.
    CRecorder::SFileNameOptions own = rig.recorder->fileNameOptions();
    own.countStep = 5;
    rig.recorder->setFileNameOptions(own);
    rig.listener.count = 7;
    CRecorder::SFileNameOptions timed = own;
    timed.useTime = true;
    const std::string name = tyx::path::GetFilename(rig.recorder->GetFilename(timed)).c_str();
    // '#' stands for a digit.
    const std::string shape = "Rec-###_##_##_##.###-0007";
    bool fits = name.size() == shape.size();
    for (std::size_t i = 0; fits && i < shape.size(); ++i)
        fits = shape[i] == '#' ? name[i] >= '0' && name[i] <= '9' : name[i] == shape[i];
    EXPECT_TRUE(fits) << name;
    EXPECT_EQ(rig.listener.count.load(), 12u);
}

TEST(RecordNames, NumberedSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"d/Rec.zdq", "d/Rec(1)"},         {"d/Rec(9).xyz", "d/Rec(10)"}, {"d/Rec(ab).zdq", "d/Rec(ab)(1)"},
        {"d/Rec().zdq", "d/Rec()(1)"},     {"d/Rec(1)x", "d/Rec(1)x(1)"}, {"d/R(2)(3)", "d/R(2)(4)"},
        {"d/Rec(-1).zdq", "d/Rec(-1)(1)"},
    };
    for (const auto& [path, next] : cases)
        EXPECT_EQ(std::string(CRecorder::IncrementFilenameUniqueSuffix(path).c_str()), next) << path;
}

TEST(RecordNames, DroppedFramesBetweenCounters) {
    struct Case {
        std::uint64_t last, counter, max, missing;
    };
    const Case cases[] = {
        {10, 13, 999, 2}, {65535, 1, 65535, 1}, {5, 6, 999, 0},
        {999, 0, 999, 0}, {998, 1, 999, 2},     {7, 7, 999, 999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRecorder::MissingFrames(c.last, c.counter, c.max), c.missing)
            << c.last << " → " << c.counter;
}

// --- Overwrite protection ------------------------------------------------------------------------

TEST(RecordFiles, OverwriteProtectionNeverReplacesARecording) {
    struct Case {
        const char* what;
        std::vector<const char*> existing; // made in this order
        const char* prefix;
        bool count;
        const char* created;
    };
    const Case cases[] = {
        {"free name", {}, "Rec", true, "Rec-0001.zdq"},
        {"other format", {"Rec-0001.xyz"}, "Rec", true, "Rec-0001(1).zdq"},
        {"highest number",
         {"Rec-0001.zdq", "Rec-0001(9).xyz", "Rec-0001(10).xyz"},
         "Rec",
         true,
         "Rec-0001(11).zdq"},
        {"one then two",
         {"Rec-0001.zdq", "Rec-0001(1).zdq", "Rec-0001(2).zdq"},
         "Rec",
         true,
         "Rec-0001(3).zdq"},
        {"two then one",
         {"Rec-0001.zdq", "Rec-0001(2).zdq", "Rec-0001(1).zdq"},
         "Rec",
         true,
         "Rec-0001(3).zdq"},
        {"two without one", {"Rec-0001(2).zdq", "Rec-0001.zdq"}, "Rec", true, "Rec-0001(3).zdq"},
        {"letters count as none", {"Rec(ab).zdq"}, "Rec(ab)", false, "Rec(ab)(1).zdq"},
        {"letters beside numbers", {"Rec-0001.zdq", "Rec-0001(ab).zdq"}, "Rec", true, "Rec-0001(1).zdq"},
        {"a longer name is another", {"Rec-00010.zdq"}, "Rec", true, "Rec-0001.zdq"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.listener.count = 1;
        for (const char* name : c.existing)
            std::ofstream(rig.dir.file(name)) << "old";
        CRecorder::SFileNameOptions o = rig.recorder->fileNameOptions();
        o.prefix = c.prefix;
        o.useCount = c.count;
        ASSERT_TRUE(rig.recorder->StartFile(rig.recorder->GetFilename(o), true)) << c.what;
        rig.recorder->FinishFile();
        EXPECT_EQ(rig.file(), rig.dir.file(c.created)) << c.what;
        for (const char* name : c.existing) {
            std::ifstream in(rig.dir.file(name));
            std::string text;
            in >> text;
            EXPECT_EQ(text, "old") << c.what << ": " << name;
        }
    }
}

TEST(RecordFiles, ANameWithATimePartKeepsItsWholeName) {
    Rig rig;
    CRecorder::SFileNameOptions o = rig.recorder->fileNameOptions();
    o.useTime = true;
    o.preview = true;
    o.useCount = false;
    o.previewTime = "361:23:59:59.999";
    for (const char* expected :
         {"Rec-361_23_59_59.999.zdq", "Rec-361_23_59_59.999(1).zdq", "Rec-361_23_59_59.999(2).zdq"}) {
        ASSERT_TRUE(rig.recorder->StartFile(rig.recorder->GetFilename(o), true));
        rig.recorder->FinishFile();
        EXPECT_EQ(rig.file(), rig.dir.file(expected));
        EXPECT_TRUE(std::filesystem::exists(rig.dir.file(expected))) << expected;
    }
}

// --- Status sequences ----------------------------------------------------------------------------

// Records of five frames; the last frame's write (to disk) or the file's creation (to memory)
// waits at the gate, so the status between the acquisition's end and the file's end is seen.
TEST(RecordStatus, ManualRecords) {
    for (ERecordMode mode : {ERecordMode::ToDisk, ERecordMode::ToMemory}) {
        Rig rig;
        rig.Options(mode, ERecordType::NumFrames, 5);
        if (mode == ERecordMode::ToDisk)
            fileHooks().holdFrame = 4;
        else
            fileHooks().holdCreate = true;
        std::vector<std::uint32_t> seen;
        rig.recorder->Start();
        seen.push_back(rig.status());
        ASSERT_TRUE(rig.WaitAcquiring());
        rig.Send();
        seen.push_back(rig.status());
        for (int i = 0; i < 3; ++i)
            rig.Send();
        EXPECT_FALSE(rig.Send()); // the fifth frame ends the record
        ASSERT_TRUE(fileHooks().WaitHeld());
        seen.push_back(rig.status());
        fileHooks().Release();
        ASSERT_TRUE(rig.listener.WaitFinished(1));
        const std::vector<std::uint32_t> heard = rig.listener.seen(); // started, file, finished
        ASSERT_EQ(heard.size(), 3u);
        const std::vector<std::uint32_t> all = {seen[0], heard[0], seen[1], seen[2], heard[1], heard[2]};
        EXPECT_EQ(all, (std::vector<std::uint32_t>{S::STARTING, S::STARTING, S::RECORDING, S::WRITING,
                                                   S::STOPPING, S::DONE}))
            << static_cast<int>(mode);
        EXPECT_EQ(fileHooks().written(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
        EXPECT_EQ(rig.listener.recorded(), (std::vector<std::string>{rig.dir.file("Rec-0000.zdq")}));
        EXPECT_FALSE(rig.recorder->isRecording());
        EXPECT_FALSE(rig.recorder->isPrepared()); // the buffer the record prepared went with it
    }
}

TEST(RecordStatus, TriggeredRecordBeginsAtRecording) {
    for (ERecordMode mode : {ERecordMode::ToDisk, ERecordMode::ToMemory}) {
        Rig rig;
        rig.Options(mode, ERecordType::NumFrames, 4);
        ASSERT_TRUE(rig.recorder->Prepare());
        rig.recorder->Arm();
        rig.recorder->SetStartTriggerField("Start", false, true);
        if (mode == ERecordMode::ToDisk)
            fileHooks().holdFrame = 3;
        else
            fileHooks().holdCreate = true;
        rig.Send();
        rig.Send(true); // fires: the record's first frame
        std::vector<std::uint32_t> seen = {rig.status()};
        ASSERT_TRUE(rig.listener.WaitStarted());
        rig.Send();
        rig.Send();
        EXPECT_FALSE(rig.Send());
        ASSERT_TRUE(fileHooks().WaitHeld());
        seen.push_back(rig.status());
        fileHooks().Release();
        ASSERT_TRUE(rig.listener.WaitFinished(1));
        const std::vector<std::uint32_t> heard = rig.listener.seen();
        ASSERT_EQ(heard.size(), 3u);
        const std::vector<std::uint32_t> all = {seen[0], heard[0], seen[1], heard[1], heard[2]};
        EXPECT_EQ(all,
                  (std::vector<std::uint32_t>{S::RECORDING, S::RECORDING, S::WRITING, S::STOPPING, S::DONE}))
            << static_cast<int>(mode);
        EXPECT_EQ(fileHooks().written(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
        EXPECT_TRUE(rig.recorder->isPrepared()); // the buffer stays prepared
        EXPECT_FALSE(rig.recorder->isArmed());   // no auto re-arm
    }
}

TEST(RecordStatus, AStartThatCannotPrepareEndsDone) {
    Rig rig;
    rig.Options(ERecordMode::ToMemory, ERecordType::NumFrames, 5);
    P::LimitBudget(0, CRecorder::kBlockBytes); // not one block more
    rig.recorder->Start();
    const bool finished = rig.listener.WaitFinished(1);
    P::UnlimitBudget();
    ASSERT_TRUE(finished);
    EXPECT_EQ(rig.listener.seen(), (std::vector<std::uint32_t>{S::STARTING, S::DONE}));
    EXPECT_FALSE(rig.recorder->isPrepared());
    EXPECT_FALSE(rig.recorder->isRecording());
    EXPECT_TRUE(rig.listener.recorded().empty());
    EXPECT_TRUE(rig.Send()); // nothing records
    EXPECT_EQ(P::acquireState(*rig.recorder), 0u);
}

// A periodic recording whose camera sends a sample's two frames whenever a sample waits for them;
// the status is noted at each of those moments (it shows what the sample began from) and at the
// end.
struct PeriodicRun {
    std::vector<std::uint32_t> statuses;
    std::uint64_t samples = 0;
};

PeriodicRun RunPeriodic(Rig& rig, ERecordMode mode, bool singleFile, bool manualStop) {
    CRecorder::SRecordOptions o;
    o.mode = mode;
    o.type = ERecordType::NumFrames;
    o.numFrames = 2;
    o.periodic = true;
    o.periodicNumSamples = 3;
    o.periodicManualStop = manualStop;
    o.periodicSingleFile = singleFile;
    o.periodicTimeSpan = STimeSpan{0, 0, 0, 50};
    o.useDisplayRate = false;
    rig.recorder->setRecordOptions(o);
    PeriodicRun run;
    rig.recorder->Start();
    const auto end = std::chrono::steady_clock::now() + 20s;
    bool stopped = false;
    while (!rig.listener.WaitFinished(1, 0ms) && std::chrono::steady_clock::now() < end) {
        if (P::acquireState(*rig.recorder) == 1) {
            run.statuses.push_back(rig.status());
            rig.Send();
            rig.Send();
        } else if (manualStop && !stopped && rig.recorder->recordStatus().periodicSamplesAcquired >= 4) {
            rig.recorder->Stop();
            stopped = true;
        } else {
            std::this_thread::sleep_for(100us);
        }
    }
    run.samples = rig.recorder->recordStatus().periodicSamplesAcquired;
    run.statuses.push_back(rig.status());
    return run;
}

TEST(RecordStatus, PeriodicRecordingOfThreeSamples) {
    for (const auto& [mode, single] :
         {std::pair{ERecordMode::ToMemory, true}, std::pair{ERecordMode::ToMemory, false},
          std::pair{ERecordMode::ToDisk, true}, std::pair{ERecordMode::ToDisk, false}}) {
        Rig rig;
        const PeriodicRun run = RunPeriodic(rig, mode, single, false);
        ASSERT_TRUE(rig.listener.WaitFinished(1, 0ms)) << single;
        EXPECT_EQ(run.statuses, (std::vector<std::uint32_t>{S::STARTING, S::WAITING, S::WAITING, S::DONE}))
            << single;
        EXPECT_EQ(run.samples, 3u);
        EXPECT_EQ(rig.recorder->recordStatus().periodicFramesWritten, 6u);
        EXPECT_EQ(rig.listener.recorded().size(), single ? 1u : 3u);
        EXPECT_FALSE(rig.recorder->isPrepared());
    }
}

TEST(RecordStatus, PeriodicRecordingWithManualStop) {
    Rig rig;
    const PeriodicRun run = RunPeriodic(rig, ERecordMode::ToMemory, true, true);
    ASSERT_TRUE(rig.listener.WaitFinished(1, 0ms));
    EXPECT_GE(run.samples, 4u); // beyond the sample count, until Stop
    std::vector<std::uint32_t> expected(run.samples + 1, S::WAITING);
    expected.front() = S::STARTING;
    expected.back() = S::DONE;
    EXPECT_EQ(run.statuses, expected);
    EXPECT_EQ(rig.recorder->recordStatus().periodicFramesWritten, 2 * run.samples);
    EXPECT_EQ(fileHooks().written().size(), 2 * run.samples);
    EXPECT_EQ(rig.listener.recorded().size(), 1u);
}

// --- Abort, disconnect and destruction in every phase --------------------------------------------

// Runs f on a thread of its own; false when it has not returned within the bound.
template <class F> bool Bounded(F&& f, std::chrono::milliseconds limit = 10s) {
    auto done = std::async(std::launch::async, std::forward<F>(f));
    return done.wait_for(limit) == std::future_status::ready;
}

TEST(RecordAbort, ToDiskEndsTheWriterAtItsNextFrame) {
    Rig rig;
    rig.Options(ERecordMode::ToDisk, ERecordType::StartStop);
    fileHooks().holdFrame = 0;
    rig.recorder->Start();
    ASSERT_TRUE(rig.WaitAcquiring());
    for (int i = 0; i < 10; ++i)
        rig.Send();
    ASSERT_TRUE(fileHooks().WaitHeld());
    rig.recorder->Abort();
    fileHooks().Release();
    ASSERT_TRUE(rig.listener.WaitFinished(1));
    EXPECT_EQ(fileHooks().written(), std::vector<std::uint32_t>{0}); // the nine queued are not
    EXPECT_EQ(rig.recorder->recordStatus().framesWritten, 1u);
    EXPECT_EQ(rig.status(), S::DONE);
    EXPECT_TRUE(rig.Send()); // nothing records any more
    EXPECT_EQ(P::acquireState(*rig.recorder), 0u);
}

// Abort and disconnect during a manual record to disk (the writer held in a frame) and to memory
// (the worker waiting for the acquisition's end), and the recorder destroyed then: each ends the
// record in bounded time, and nothing is freed while the writer still reads it.
TEST(RecordAbort, EveryWayOfEndingARecordUnderWay) {
    enum class EEnd { Abort, Disconnect, Destroy };
    for (ERecordMode mode : {ERecordMode::ToDisk, ERecordMode::ToMemory}) {
        for (EEnd end : {EEnd::Abort, EEnd::Disconnect, EEnd::Destroy}) {
            const std::string what =
                std::to_string(static_cast<int>(mode)) + "/" + std::to_string(static_cast<int>(end));
            Rig rig;
            rig.Options(mode, ERecordType::StartStop);
            if (mode == ERecordMode::ToDisk)
                fileHooks().holdFrame = 1;
            rig.recorder->Start();
            ASSERT_TRUE(rig.WaitAcquiring()) << what;
            for (int i = 0; i < 6; ++i)
                rig.Send();
            if (mode == ERecordMode::ToDisk) {
                ASSERT_TRUE(fileHooks().WaitHeld()) << what;
            }
            // The recorder lives until the held writer lets the ending below go on.
            const CRecorder* recorder = rig.recorder.get();
            std::future<void> ending = std::async(std::launch::async, [&] {
                if (end == EEnd::Abort)
                    rig.recorder->Abort();
                else if (end == EEnd::Disconnect)
                    rig.recorder->Disconnect();
                else
                    rig.recorder.reset();
            });
            if (mode == ERecordMode::ToDisk && end != EEnd::Abort) {
                // The writer goes on only once the end has been asked for: the thread that ends
                // the record can start late on a loaded machine.
                bool asked = false;
                for (int i = 0; i < 10000 && !(asked = P::abortRequested(*recorder)); ++i)
                    std::this_thread::sleep_for(1ms);
                EXPECT_TRUE(asked) << what;
                // The writer still reads the buffer: the disconnect waits for it.
                EXPECT_EQ(ending.wait_for(100ms), std::future_status::timeout) << what;
            } else {
                ASSERT_EQ(ending.wait_for(10s), std::future_status::ready) << what;
            }
            fileHooks().Release();
            ASSERT_EQ(ending.wait_for(10s), std::future_status::ready) << what;
            ASSERT_TRUE(rig.listener.WaitFinished(1)) << what;
            // To disk the writer stops at its next frame; to memory the frames taken are written.
            const std::size_t frames = mode == ERecordMode::ToDisk ? 2u : 6u;
            EXPECT_EQ(fileHooks().written().size(), frames) << what;
            if (rig.recorder) {
                EXPECT_EQ(rig.status(), S::DONE) << what;
                EXPECT_FALSE(rig.recorder->isPrepared()) << what;
            }
        }
    }
}

TEST(RecordAbort, ATriggeredRecordWhoseFileFailsEndsItsAcquisition) {
    Rig rig;
    rig.Options(ERecordMode::ToDisk, ERecordType::StartStop);
    ASSERT_TRUE(rig.recorder->Prepare());
    rig.recorder->Arm();
    rig.recorder->SetStartTriggerField("Start", false, true);
    fileHooks().failCreate = true;
    rig.Send(true);
    ASSERT_TRUE(rig.listener.WaitFinished(1));
    EXPECT_EQ(P::acquireState(*rig.recorder), 0u);
    EXPECT_EQ(rig.status(), S::DONE);
    const std::uint64_t acquired = rig.recorder->recordStatus().framesAcquired;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rig.Send());
    EXPECT_EQ(rig.recorder->recordStatus().framesAcquired, acquired);
    EXPECT_TRUE(rig.recorder->isPrepared()); // the buffer came back and stays prepared
    EXPECT_TRUE(rig.listener.recorded().empty());
}

// --- Failing files and frame counters ------------------------------------------------------------

TEST(RecordFiles, AFailedWriteKeepsTheFileButReportsNoRecording) {
    struct Case {
        ERecordMode mode;
        long failFrame;
        bool failClose;
        bool failWriteOut; // the file's bytes do not reach the disk after its close
        std::size_t written;
    };
    const Case cases[] = {
        {ERecordMode::ToDisk, 2, false, false, 2}, {ERecordMode::ToMemory, 2, false, false, 2},
        {ERecordMode::ToDisk, -1, true, false, 5}, {ERecordMode::ToMemory, -1, true, false, 5},
        {ERecordMode::ToDisk, -1, false, true, 5}, {ERecordMode::ToMemory, -1, false, true, 5},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Options(c.mode, ERecordType::NumFrames, 5);
        fileHooks().failFrame = c.failFrame;
        fileHooks().failClose = c.failClose;
        fileHooks().failWriteOut = c.failWriteOut;
        rig.recorder->Start();
        ASSERT_TRUE(rig.WaitAcquiring());
        for (int i = 0; i < 5; ++i)
            rig.Send();
        ASSERT_TRUE(rig.listener.WaitFinished(1));
        const SRecordStatus s = rig.recorder->recordStatus();
        EXPECT_TRUE(s.unableToWriteFramesToFile) << c.failFrame;
        EXPECT_EQ(fileHooks().written().size(), c.written) << c.failFrame;
        EXPECT_TRUE(std::filesystem::exists(s.filename.c_str())) << c.failFrame;
        EXPECT_TRUE(rig.listener.recorded().empty()) << c.failFrame;
        EXPECT_EQ(s.status, S::DONE);
        EXPECT_EQ(P::acquireState(*rig.recorder), 0u);
    }
}

TEST(RecordFiles, DroppedFramesFromTheCounter) {
    struct Case {
        tyx::SGuid pixel;
        std::uint32_t skip; // sequence numbers left out after the second frame
        std::uint64_t dropped;
    };
    const Case cases[] = {
        {test::kCountedPixel, 0, 0}, {test::kCountedPixel, 2, 2}, {test::kUncountedPixel, 2, UINT64_MAX}};
    for (const Case& c : cases) {
        for (ERecordMode mode : {ERecordMode::ToDisk, ERecordMode::ToMemory}) {
            Rig rig(c.pixel);
            rig.Options(mode, ERecordType::NumFrames, 4);
            rig.recorder->Start();
            ASSERT_TRUE(rig.WaitAcquiring());
            rig.Send();
            rig.Send();
            rig.seq += c.skip;
            rig.Send();
            rig.Send();
            ASSERT_TRUE(rig.listener.WaitFinished(1));
            const SRecordStatus s = rig.recorder->recordStatus();
            EXPECT_EQ(s.droppedFrames, c.dropped) << c.skip;
            EXPECT_EQ(s.periodicDroppedFrames, c.dropped) << c.skip;
            EXPECT_EQ(s.framesWritten, 4u);
        }
    }
}

} // namespace
} // namespace tyx::ir
