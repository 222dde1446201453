// The recorder download and time search over the simulated recorder (FakeRecorder.h) on its
// virtual clock: every produced movie is opened with the imager-file reader and each slot's header
// frame number checked against its position; the time search is checked against a brute-force
// scan of the same recording. The grabber's repeat limit and the rate meter on their own.
#include "FakeRecorder.h"
#include "KDWController.h"
#include "KDWSsd.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.h"

#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using kdw::test::CFakeRecorder;
using kdw::test::CFakeRecorderDevice;
using kdw::test::SRecorderSim;
using tyx::cam::CKDWController;
using tyx::cam::IDevice;

// Passed as the last frame it stands for the newest acquired one: with 100 frames acquired, a
// download from 90 to kLast covers 90 to 99, ten frames. The time search test also uses it as the
// "nothing found yet" value of its scan.
constexpr unsigned int kLast = 0xFFFFFFFFu;

// The log's lines while it lives.
class CLogCatcher {
public:
    // The previous verbosity is read in the initialiser list, before the body changes it, so that
    // the destructor can put it back. Echo has no such memory: the destructor simply turns it on.
    explicit CLogCatcher(bool verbose) : m_verbose(tyx::logger().verbose()) {
        tyx::logger().setVerbose(verbose);
        tyx::logger().setEcho(false);
        // The listener keeps a bare pointer to this object, so the catcher must outlive its
        // registration; the id is what the destructor needs to end it.
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard guard(m_lock);
            m_lines.push_back(line.c_str());
        });
    }
    ~CLogCatcher() {
        // Goes first, so that no line is delivered to the object while the rest of it is being
        // torn down.
        tyx::logger().RemoveListener(m_id);
        tyx::logger().setVerbose(m_verbose);
        tyx::logger().setEcho(true);
    }
    // Matches a substring within a single logged line, so a test can name just the telling part of
    // a message; text spread over two lines is not found.
    bool Has(const std::string& text) {
        std::lock_guard guard(m_lock);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    int Count(const std::string& text) {
        std::lock_guard guard(m_lock);
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

private:
    // Guards m_lines, since a line may be logged by the device's thread while the test's thread is
    // searching.
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_id = 0;
    bool m_verbose;
};

const std::string kPeer = "tests/plugins/kdw/kdw_ssd_peer.py";
// The number of headers asked of the script and also the number SetUp insists on; a change here
// changes both together.
constexpr unsigned int kPeerHeaders = 100;

// The raw headers of frames 0 to 99 as the outside builder makes them, once per program.
const std::vector<std::string>& PeerHeaders() {
    // The static is filled once, also when the script fails: the table then stays empty for the
    // rest of the program, and the size check in SetUp fails for each test of the fixture.
    static const std::vector<std::string> headers = [] {
        std::vector<std::string> table;
        tyx::test::CTempDir dir("kdwcam-ssd-headers");
        const std::string file = dir.file("headers.bin");
        if (tyx::test::RunPython(tyx::test::SourcePath(kPeer),
                                 {"headers", file, std::to_string(kPeerHeaders)}) != 0)
            return table;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Cuts the file into records of 126 bytes. A shorter remainder at the end is dropped,
        // which shows up as a wrong count rather than as a damaged header.
        for (std::size_t at = 0; at + 126 <= bytes.size(); at += 126)
            table.push_back(bytes.substr(at, 126));
        return table;
    }();
    return headers;
}

// Frames 10 ms apart from 12:00:00 of day 100, with a one-second gap before frame 50.
tyx::CDateTime FrameTime(unsigned int frame) {
    // Frame 49 lies at 490 ms and frame 50 at 500 + 1000 = 1500 ms, so 1010 ms pass between them;
    // frame 99 lies at 1990 ms. Times rise strictly with the frame number, which the brute-force
    // scan of the time search relies on.
    const long long ms = 10LL * frame + (frame >= 50 ? 1000 : 0);
    // Built without a year, so limits that carry one must have it taken off before they are
    // compared with these times.
    return tyx::CDateTime::NewYDHMS(100, 12, 0, 0, 0, 0) +
           tyx::CDateTime::NewTimestamp(ms * tyx::CDateTime::kTicksPerMillisecond, 0);
}

// The recorder as every test finds it: paused on frame 7 of a 100-frame movie, looping at 30 Hz
// over the whole movie.
struct SRecorderStart {
    unsigned char state = SRecorderSim::kPaused;
    unsigned int position = 7, start = 0, end = 99;
    bool loop = true;
    float rate = 30.0f;
};

// Ties one simulated recorder to a controller through a fake handle, a fake device and a virtual
// clock. SetUp writes the state in m_start to the simulation and ExpectRestored later compares
// against the same m_start, so a test that wants another start state changes m_start before SetUp
// runs. Table tests call TearDown and SetUp themselves to get a fresh recorder for each case.
class KdwSsd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.valid());
        m_sim = std::make_shared<SRecorderSim>();
        m_sim->frameTime = FrameTime;
        // Gives presets 0, 1 and 2 in turn: frames 0 to 99 hold 34, 33 and 33 of them, and preset
        // 3 stays empty. Values must stay below 4, because ExpectMovie uses them as an index into
        // four counters.
        m_sim->framePreset = [](unsigned int frame) { return static_cast<unsigned char>(frame % 3); };
        ASSERT_EQ(kPeerHeaders, PeerHeaders().size());
        m_sim->headers = PeerHeaders();
        const SRecorderStart& start = m_start;
        m_sim->state = start.state;
        m_sim->position = start.position;
        m_sim->start = start.start;
        m_sim->end = start.end;
        m_sim->loop = start.loop;
        m_sim->rate = start.rate;
        m_recorder = new CFakeRecorder(m_sim);
        // The download needs an info object to fetch; the "no info file" case clears this list to
        // make that step fail.
        auto info = tyx::TSharedPtr<tyx::reduce::IReduceObject>(new tyx::reduce::CSourceInfoReduceObject);
        m_recorder->infoObjects.push_back(info);
        // From here on the recorder is reached through the handle, and TearDown ends it with
        // kdwDestroy. The test keeps the raw pointer just to arrange info objects and never
        // deletes it.
        m_handle = sdks().Add(m_recorder);
        ASSERT_NE(nullptr, m_handle);
        m_device = tyx::TSharedPtr<IDevice>(new CFakeRecorderDevice(m_sim));
        m_controller.AttachForTests(m_device, m_handle);
        CKDWController::SRecorderClock clock;
        // The clock's lambdas hold this bare pointer, so they are good only as long as m_sim is.
        // Each SetUp makes a new simulation and must therefore install a new clock as well.
        SRecorderSim* sim = m_sim.get();
        clock.tick = tyx::delegate<std::uint32_t()>::FromLamda([sim] { return sim->Tick(); });
        // Waiting advances the simulation's own time instead of blocking, so that timeouts of
        // several seconds can be tested without spending them.
        clock.sleep =
            tyx::delegate<void(std::uint32_t)>::FromLamda([sim](std::uint32_t ms) { sim->Sleep(ms); });
        clock.waitRead = decltype(clock.waitRead)::FromLamda(
            [sim](tyx::CBufferQueue* queue, void** data, std::uint32_t* size, std::uint32_t ms) {
                return sim->WaitRead(queue, data, size, ms);
            });
        m_controller.SetRecorderClockForTests(clock);
    }
    void TearDown() override {
        // The controller lets go of device and handle before the handle is destroyed; in the other
        // order it would be left attached to a recorder that is gone.
        m_controller.AttachForTests({}, nullptr);
        m_device = {};
        kdwDestroy(m_handle);
    }

    // Checks that an operation left the recorder as it found it, after success and failure alike.
    // It reads the simulation directly under its lock.
    void ExpectRestored(const char* name) {
        const SRecorderStart& start = m_start;
        std::lock_guard guard(m_sim->lock);
        EXPECT_EQ(start.state, m_sim->state) << name;
        // A recorder that started out stopped is not held to its old position; one that was paused
        // must be back on its frame, 7 by default.
        if (start.state != SRecorderSim::kStopped) {
            EXPECT_EQ(start.position, m_sim->position) << name;
        }
        EXPECT_EQ(start.start, m_sim->start) << name;
        EXPECT_EQ(start.end, m_sim->end) << name;
        EXPECT_EQ(start.loop, m_sim->loop) << name;
        EXPECT_EQ(start.rate, m_sim->rate) << name;
        // Each pause of the device's own grabbing must have been matched by a resume, on the
        // failing paths too.
        EXPECT_EQ(m_sim->pauses, m_sim->resumes) << name;
    }
    // Returns a copy made under the lock, so the caller can walk it while the simulation goes on
    // recording operations.
    std::vector<std::string> Ops() {
        std::lock_guard guard(m_sim->lock);
        return m_sim->ops;
    }
    std::string Path(const char* name) const { return m_tmp.file(name); }

    tyx::test::CTempDir m_tmp{"kdwcam-ssd"};
    SRecorderStart m_start;
    std::shared_ptr<SRecorderSim> m_sim;
    CFakeRecorder* m_recorder = nullptr;
    void* m_handle = nullptr;
    tyx::TSharedPtr<IDevice> m_device;
    // Declared last and so destroyed first, while the simulation its clock points to still exists.
    CKDWController m_controller;
};

// The movie at path: every slot holds the frame of its position (header word 16 and the frame
// number written into its pixels), and the end block counts the frames of each preset.
struct SMovieShape {
    // A copy of the size and preset rule taken from the simulation before the download, so that
    // the expected movie does not depend on the recorder's later state.
    unsigned int width = 0, height = 0;
    std::function<unsigned char(unsigned int)> preset;
};

// Both limits are inclusive. The movie is checked twice, first through the library's reader and
// then by the Python script, so that an error shared by writer and reader does not go unnoticed.
void ExpectMovie(const std::string& path, const SMovieShape& sim, unsigned int first, unsigned int last,
                 const char* name) {
    auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
    ASSERT_TRUE(movie) << name << ": " << tyx::file::imagerFileFactory().lastError().c_str();
    const unsigned int count = last - first + 1;
    ASSERT_EQ(count, movie->nFrames()) << name;
    // One line more than the image height, since a header line precedes the pixels, and two bytes
    // per pixel: a 64 by 7 frame takes 64 * 8 * 2 = 1024 bytes.
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(sim.width) * (sim.height + 1u) * 2u;
    ASSERT_EQ(frameBytes, movie->GetStoredFrameSize()) << name;
    std::vector<std::uint8_t> frame(frameBytes);
    unsigned int presets[4] = {};
    for (unsigned int k = 0; k < count; ++k) {
        ASSERT_TRUE(movie->GetFrame(frame.data(), k)) << name << " slot " << k;
        const unsigned int expected = first + k;
        // Bytes 32 and 33, low byte first, carry just the low 16 bits of the frame number: frame
        // 65536 reads as 0 here.
        const auto word16 = static_cast<unsigned int>(frame[32] | (frame[33] << 8));
        ASSERT_EQ(expected & 0xFFFF, word16) << name << " slot " << k;
        unsigned int stamped = 0;
        // Skips the header line of 2 * width bytes and reads the full 32-bit number from the first
        // pixels, which tells frame 65536 from frame 0 where the header word cannot.
        std::memcpy(&stamped, &frame[2u * sim.width], 4);
        ASSERT_EQ(expected, stamped) << name << " slot " << k;
        ++presets[sim.preset(expected)];
    }
    for (unsigned int p = 0; p < 4; ++p)
        EXPECT_EQ(presets[p], movie->nFramesOfPreset(p)) << name << " preset " << p;
    // Gives up the reader before the script opens the same file.
    movie = {};
    EXPECT_EQ(0, tyx::test::RunPython(tyx::test::SourcePath(kPeer),
                                      {"slots", path, std::to_string(first), std::to_string(count)}))
        << name;
}

struct SProgressCall {
    // Stage 0 is the first pass over the recording, stage 1 the pass that fetches missing frames
    // again.
    int stage;
    unsigned int done, total;
};

// The cases are written as positional lists, so the order of these fields is part of the table: a
// case that sets a late field has to spell out the ones before it, as in "{}, {}, -1, 0". A new
// field belongs at the end, with a default.
struct SDownloadCase {
    const char* name;
    // Runs after SetUp has filled the simulation and before the download, so it can override
    // anything SetUp chose.
    std::function<void(SRecorderSim&, CFakeRecorder&)> arrange;
    // Both inclusive; last may be kLast.
    unsigned int first, last;
    bool succeeds;
    // Frames missing after the first pass (0: no second pass).
    unsigned int missing;
    // Log lines that must appear, and must not.
    std::vector<std::string> lines = {}, absent = {};
    // Progress answers non-zero at this call (stage, done); -1: never.
    int abortStage = -1;
    unsigned int abortDone = 0;
    // Recorder writes that must appear in this order among the others.
    std::vector<std::string> ops = {};
    // Whether the download got as far as the grabber (the device's own grabbing paused).
    bool grabbed = true;
    // The recorder's state before the download.
    unsigned char state = SRecorderSim::kPaused;
};

// Some frames missing after the first pass, however many.
constexpr unsigned int kSome = 0xFFFFFFFFu;

// Both ends are included, so Range(1, 91) holds 91 frames and leaves 0 and 92 to 99 of a 100-frame
// movie.
std::set<unsigned int> Range(unsigned int from, unsigned int to) {
    std::set<unsigned int> frames;
    for (unsigned int f = from; f <= to; ++f)
        frames.insert(f);
    return frames;
}

TEST_F(KdwSsd, DownloadScenarios) {
    const auto none = [](SRecorderSim&, CFakeRecorder&) {};
    const std::string prefix = "CKDWController::DownloadSsdMovie: ";
    const std::string lowering = prefix + "Lowering playback rate to ";
    // The warning needs more than 90%, hence the pair of cases with 91 and with exactly 90 of 100
    // frames missing.
    const std::string ninety = prefix + "Dropped more than 90% of frames, something must have gone wrong.";
    const std::string timeout = prefix + "Timeout while trying to grab frames.";
    const std::vector<SDownloadCase> cases = {
        {"no loss", none, 0, 99, true, 0, {}, {"missing after first download pass", lowering}},
        {"drops, duplicates and a garbled frame",
         [](SRecorderSim& s, CFakeRecorder&) {
             // Four dropped frames and the garbled frame 40 make the five missing ones; the
             // duplicates of 5 and 60 must neither add to the count nor take a slot of their own.
             s.drop = {3, 17, 18, 50};
             s.duplicate = {5, 60};
             s.garble = {40};
         },
         0,
         99,
         true,
         5,
         {prefix + "5 frames missing after first download pass.", prefix + "Re-getting frame 3.",
          prefix + "Re-getting frame 40.",
          "CSsdFrameGrabber::GotFrame: Frame appears to be garbled, discarding."},
         {ninety}},
        {"frame numbers across a multiple of 65,536",
         [](SRecorderSim& s, CFakeRecorder&) {
             // The range 65500 to 65599 crosses the point where the 16-bit header number starts
             // again: 65535 is followed by 0 for frame 65536. Dropping frames on both sides of it
             // makes the re-get pass work across the restart too.
             s.acquired = 65600;
             s.drop = {65535, 65536, 65540};
         },
         65500,
         65599,
         true,
         3,
         {prefix + "Re-getting frame 65536."}},
        {"a frame beyond the last ends the first pass",
         [](SRecorderSim& s, CFakeRecorder&) {
             // Playback runs on past frame 49, and because 49 itself is dropped, the pass has to
             // end on a higher number rather than on the last frame. Both 30 and 49 are then
             // fetched again.
             s.ignoreEnd = true;
             s.drop = {30, 49};
         },
         10,
         49,
         true,
         2,
         {prefix + "Re-getting frame 49."}},
        {"four silent seconds",
         [](SRecorderSim& s, CFakeRecorder&) {
             // A pause of 4500 ms, longer than the four seconds of silence that end a download
             // with the timeout line.
             s.stallAfter = 30;
             s.stallMs = 4500;
         },
         0,
         99,
         false,
         0,
         {timeout}},
        {"progress stops the first pass", none, 0, 99, false, 0, {}, {}, 0, 10},
        {"progress stops the re-get pass",
         [](SRecorderSim& s, CFakeRecorder&) {
             // Two frames to fetch again and a stop at stage 1, done 1, so the download ends after
             // the first of them.
             s.drop = {20, 21};
         },
         0,
         99,
         false,
         2,
         {},
         {},
         1,
         1},
        {"91 of 100 missing warns",
         [](SRecorderSim& s, CFakeRecorder&) { s.drop = Range(1, 91); },
         0,
         99,
         true,
         91,
         {ninety}},
        {"90 of 100 missing does not warn",
         [](SRecorderSim& s, CFakeRecorder&) { s.drop = Range(1, 90); },
         0,
         99,
         true,
         90,
         {},
         {ninety}},
        {"the recorder already sits on the wanted frame",
         [](SRecorderSim& s, CFakeRecorder&) {
             // With frame 0 wanted again, the expected operations first skip to frame 1 and then
             // to 0: the recorder is moved off the wanted frame so that going back to it is a real
             // change.
             s.drop = {0};
             s.pauseOnStartAtEnd = true;
         },
         0,
         99,
         true,
         1,
         {},
         {},
         -1,
         0,
         {"SsdSkipToFrame 1", "SsdSkipToFrame 0", "SsdStopBuffer"},
         true,
         SRecorderSim::kStopped},
        {"more than four drops lower the rate",
         [](SRecorderSim& s, CFakeRecorder&) { s.linkRate = 100.0f; },
         0,
         99,
         true,
         kSome,
         {lowering},
         {},
         -1,
         0,
         {}},
        {"the last acquired frame", none, 90, kLast, true, 0},
        {"last before first", none, 50, 10, false, 0, {}, {}, -1, 0, {}, false},
        {"no info file",
         [](SRecorderSim&, CFakeRecorder& r) { r.infoObjects.clear(); },
         0,
         99,
         false,
         0,
         {prefix + "Failed to download info file."}},
        {"an unreadable info file",
         [](SRecorderSim&, CFakeRecorder& r) { r.infoOverride = "[garbage\n\x01"; },
         0,
         99,
         false,
         0,
         {prefix + "Failed to load info file, it may be corrupt."}},
        {"frames before the first are passed over",
         [](SRecorderSim& s, CFakeRecorder&) {
             // Frames 17 to 19 arrive before the wanted 20. They must not be stored or counted, so
             // no second pass is expected.
             s.leadIn = {17, 18, 19};
         },
         20,
         59,
         true,
         0,
         {},
         {},
         -1,
         0,
         {},
         true,
         SRecorderSim::kStopped},
        {"a window of width 0",
         [](SRecorderSim& s, CFakeRecorder&) { s.width = 0; },
         0,
         99,
         false,
         0,
         {},
         {},
         -1,
         0,
         {},
         false},
        {"a frame beyond 4 GiB",
         [](SRecorderSim& s, CFakeRecorder&) {
             // 65535 * 65536 * 2 is 8,589,803,520 bytes, more than 32 bits can hold, so the
             // download has to be refused before any grabbing starts.
             s.width = 65535;
             s.height = 65535;
         },
         0,
         99,
         false,
         0,
         {},
         {},
         -1,
         0,
         {},
         false},
        {"nothing acquired",
         [](SRecorderSim& s, CFakeRecorder&) { s.acquired = 0; },
         0,
         kLast,
         false,
         0,
         {},
         {},
         -1,
         0,
         {},
         false},
    };
    // Numbers the movie files, because all cases share the fixture's one folder.
    int index = 0;
    for (const auto& c : cases) {
        // The framework has already run SetUp for this test, so each round first ends the previous
        // recorder. The framework's final TearDown then pairs with the last SetUp here.
        TearDown();
        m_start.state = c.state;
        SetUp();
        c.arrange(*m_sim, *m_recorder);
        const SMovieShape snapshot{m_sim->width, m_sim->height, m_sim->framePreset};
        CLogCatcher log(true);
        std::vector<SProgressCall> calls;
        // Each call is noted before it is answered, so the call that stops the download is the
        // last entry. Zero means go on.
        auto progress = tyx::cam::IKDWController::DownloadProgress::FromLamda(
            [&](int stage, unsigned int done, unsigned int total) {
                calls.push_back({stage, done, total});
                return stage == c.abortStage && done == c.abortDone ? 1 : 0;
            });
        const std::string path = Path(("movie" + std::to_string(index++) + ".zdq").c_str());
        EXPECT_EQ(c.succeeds, m_controller.DownloadSsdMovie(path.c_str(), progress, c.first, c.last))
            << c.name;
        for (const auto& line : c.lines)
            EXPECT_TRUE(log.Has(line)) << c.name << ": " << line;
        for (const auto& line : c.absent)
            EXPECT_FALSE(log.Has(line)) << c.name << ": " << line;
        ExpectRestored(c.name);
        {
            std::lock_guard guard(m_sim->lock);
            EXPECT_EQ(c.grabbed ? 1 : 0, m_sim->pauses) << c.name;
        }
        const auto ops = Ops();
        auto at = ops.begin();
        // Each search starts at the previous match, so the order counts while other operations may
        // lie in between.
        for (const auto& op : c.ops) {
            at = std::find(at, ops.end(), op);
            EXPECT_NE(ops.end(), at) << c.name << ": " << op;
        }
        // A request refused before the grabber starts must not have touched loop playback or
        // reported progress, and there is no movie to look at.
        if (!c.grabbed) {
            EXPECT_EQ(ops.end(), std::find(ops.begin(), ops.end(), "SetSsdLoopPlayback off")) << c.name;
            EXPECT_TRUE(calls.empty()) << c.name;
            continue;
        }
        // Resolves kLast as the controller is expected to: 100 acquired frames give 99.
        const unsigned int last = c.last == kLast ? m_sim->acquired - 1 : c.last;
        const unsigned int count = last - c.first + 1;
        const bool secondPass = std::any_of(calls.begin(), calls.end(), [](auto& p) { return p.stage == 1; });
        if (c.abortStage < 0 && c.succeeds) {
            EXPECT_EQ(c.missing != 0, secondPass) << c.name;
            if (c.missing != 0) {
                const auto start =
                    std::find_if(calls.begin(), calls.end(), [](auto& p) { return p.stage == 1; });
                // Where the loss depends on the simulated link, the number missing is taken from
                // the first stage 1 call, and the rest is checked for agreement with it.
                const unsigned int missing = c.missing == kSome ? start->total : c.missing;
                // The second pass announces itself with done 0 before fetching anything and ends
                // with done equal to total.
                EXPECT_EQ(0u, start->done) << c.name;
                EXPECT_EQ(missing, start->total) << c.name;
                EXPECT_EQ(missing, calls.back().done) << c.name;
                EXPECT_EQ(missing, calls.back().total) << c.name;
            }
            for (const auto& p : calls) {
                if (p.stage == 0) {
                    ASSERT_EQ(count, p.total) << c.name;
                }
            }
            ExpectMovie(path, snapshot, c.first, last, c.name);
        }
        // No progress call may follow the one that asked to stop.
        if (c.abortStage >= 0) {
            EXPECT_EQ(c.abortStage, calls.back().stage) << c.name;
            EXPECT_EQ(c.abortDone, calls.back().done) << c.name;
        }
    }
}

// The first playback rate: 78,796,800 bytes per second of frames; lowered once frames are lost.
TEST_F(KdwSsd, PlaybackRateStartsFromTheByteBudget) {
    // The empty progress delegate is accepted and means that nobody is told and nothing stops the
    // download.
    ASSERT_TRUE(m_controller.DownloadSsdMovie(Path("rate.zdq").c_str(), {}, 0, 99));
    const auto ops = Ops();
    char expected[64];
    // The budget divided by 131,072 bytes per frame is 601.17, logged as 601.2.
    std::snprintf(expected, sizeof expected, "SetSsdPlaybackRate %.1f", 78796800.0 / (256 * 256 * 2));
    EXPECT_NE(ops.end(), std::find(ops.begin(), ops.end(), expected));
}

TEST(KdwSsdGrabber, QueuesAtMostFourCopiesOfARepeatedFrame) {
    SRecorderSim sim;
    sim.width = 64;
    sim.height = 7;
    // The second argument is the frame size in bytes: 64 pixels, 7 lines and the header line, two
    // bytes each.
    tyx::cam::CSsdFrameGrabber grabber({}, 64 * 8 * 2, 32);
    EXPECT_FALSE(grabber.started());
    auto five = sim.MakeFrame(5, true, true);
    auto six = sim.MakeFrame(6, true, true);
    auto live = sim.MakeFrame(0, false, true);
    auto garbled = sim.MakeFrame(5, true, false);
    grabber.GotFrame(garbled.data(), static_cast<unsigned>(garbled.size()));
    // A garbled frame does not even count as a sign of life, whereas the live frame below does,
    // although it is not queued.
    EXPECT_FALSE(grabber.frameSeen());
    grabber.GotFrame(live.data(), static_cast<unsigned>(live.size()));
    EXPECT_TRUE(grabber.frameSeen());
    EXPECT_EQ(0u, grabber.numReadBuffers());
    for (int i = 0; i < 10; ++i)
        grabber.GotFrame(five.data(), static_cast<unsigned>(five.size()));
    // The first four of the ten copies are kept and the other six discarded.
    EXPECT_EQ(4u, grabber.numReadBuffers());
    grabber.GotFrame(six.data(), static_cast<unsigned>(six.size()));
    grabber.GotFrame(five.data(), static_cast<unsigned>(five.size()));
    // Frame 6 ends the run of fives, so the next 5 is counted afresh: 4 + 1 + 1 = 6.
    EXPECT_EQ(6u, grabber.numReadBuffers());
    // A header shorter than its line is garbled, not read past its end.
    grabber.GotFrame(five.data(), 40);
    EXPECT_EQ(6u, grabber.numReadBuffers());
}

TEST(KdwSsdMeter, RateOverEvenAndWrappedTicks) {
    struct SCase {
        const char* name;
        std::uint32_t start, step;
        int events;
        float rate;
    };
    const SCase cases[] = {
        {"every 10 ms", 1000, 10, 40, 100.0f},
        {"every 4 ms across the 32-bit wrap", 0xFFFFFFF0u, 4, 40, 250.0f},
        {"one interval only", 0, 50, 2, 20.0f},
    };
    for (const auto& c : cases) {
        tyx::cam::SFrameRateMeter meter;
        // The addition is meant to wrap: from 0xFFFFFFF0 in steps of 4 the fifth event falls on
        // tick 0, and the unsigned difference to the one before is still 4.
        for (int i = 0; i < c.events; ++i)
            meter.Update(c.start + static_cast<std::uint32_t>(i) * c.step);
        EXPECT_FLOAT_EQ(c.rate, meter.rate) << c.name;
    }
    // Events at one tick wait for the next interval.
    tyx::cam::SFrameRateMeter meter;
    meter.Update(0);
    meter.Update(10);
    meter.Update(10);
    meter.Update(20);
    // Four events span three intervals in 20 ms, 6.67 ms each, which is 150 per second; the second
    // event at tick 10 counts although no time passed.
    EXPECT_FLOAT_EQ(1000.0f / (20.0f / 3.0f), meter.rate);
}

// The time search against the brute-force answer of the same recording.
struct SSearchCase {
    const char* name;
    tyx::CDateTime start, end;
    bool succeeds;
    unsigned int acquired = 100;
    // Recorder skips that must appear, in this order, and whether they must be all of them.
    std::vector<std::string> skips = {};
    bool onlySkips = false;
};

TEST_F(KdwSsd, TimeSearchMatchesAScan) {
    const auto ms = [](long long value) {
        return tyx::CDateTime::NewTimestamp(value * tyx::CDateTime::kTicksPerMillisecond, 0);
    };
    // A window inside the gap still succeeds, with first 50 and last 49, so a caller can get a
    // first above the last. In the last case frames 0 and 65536 share the 16-bit number 0, and the
    // expected skips go by way of 65535 so that the number changes in between.
    const std::vector<SSearchCase> cases = {
        {"around the whole recording",
         FrameTime(0) - ms(5000),
         FrameTime(99) + ms(5000),
         true,
         100,
         {"SsdSkipToFrame 0", "SsdSkipToFrame 99", "SsdSkipToFrame 7"},
         true},
        {"inside the gap", FrameTime(49) + ms(100), FrameTime(50) - ms(100), true},
        {"wholly before", FrameTime(0) - ms(5000), FrameTime(0) - ms(1), false},
        {"wholly after", FrameTime(99) + ms(1), FrameTime(99) + ms(5000), false},
        {"exact frame times", FrameTime(13), FrameTime(71), true},
        {"between frames", FrameTime(13) + ms(3), FrameTime(71) + ms(3), true},
        {"one frame", FrameTime(42), FrameTime(42), true},
        {"limits with a year", tyx::CDateTime::NewYYDHMS(2026, 100, 12, 0, 0, 205, 0),
         tyx::CDateTime::NewYYDHMS(2026, 100, 12, 0, 1, 500, 0), true},
        {"a probe on the recorder's current 16-bit number",
         FrameTime(0) - ms(1),
         FrameTime(3),
         true,
         65537,
         {"SsdSkipToFrame 0", "SsdSkipToFrame 65535", "SsdSkipToFrame 65536"}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        m_sim->acquired = c.acquired;
        m_sim->end = 99;
        // The brute-force scan.
        const auto start =
            tyx::CDateTime::NewYDHMS(c.start.dayOfYear(), c.start.hour(), c.start.minute(), c.start.second(),
                                     c.start.millisecond(), c.start.microsecond());
        // Both limits are rebuilt from their fields without the year, so that they compare with
        // FrameTime.
        const auto end = tyx::CDateTime::NewYDHMS(c.end.dayOfYear(), c.end.hour(), c.end.minute(),
                                                  c.end.second(), c.end.millisecond(), c.end.microsecond());
        unsigned int wantFirst = c.acquired, wantLast = kLast;
        for (unsigned int f = 0; f < c.acquired; ++f) {
            // Keeps the first frame at or after the start, while the last one at or before the end
            // is overwritten until the times pass it. For 133 ms the first is frame 14, at 140 ms.
            if (FrameTime(f) >= start && wantFirst == c.acquired)
                wantFirst = f;
            if (FrameTime(f) <= end)
                wantLast = f;
        }
        // Starting values that no succeeding case expects, so a result left unwritten fails the
        // comparison.
        unsigned int first = 123, last = 456;
        EXPECT_EQ(c.succeeds, m_controller.FindSsdFrameLimitsForTime(c.start, c.end, first, last)) << c.name;
        if (c.succeeds) {
            EXPECT_EQ(wantFirst, first) << c.name;
            EXPECT_EQ(wantLast, last) << c.name;
        }
        ExpectRestored(c.name);
        std::vector<std::string> skips;
        for (const auto& op : Ops())
            if (op.rfind("SsdSkipToFrame", 0) == 0)
                skips.push_back(op);
        if (c.onlySkips) {
            // For the whole recording this allows just the two end probes and the return to frame
            // 7, with no search in between.
            EXPECT_EQ(c.skips, skips) << c.name;
        } else {
            auto at = skips.begin();
            for (const auto& skip : c.skips) {
                at = std::find(at, skips.end(), skip);
                EXPECT_NE(skips.end(), at) << c.name << ": " << skip;
            }
        }
    }
}

// The device paces itself by the system's clock and the controller waits with its own: the
// grabber's queue and counters are shared with the device's thread for real.
TEST_F(KdwSsd, RealTimeDownloadAndSearch) {
    m_sim->realTime = true;
    // Two lost frames make the second pass run against the real clock as well.
    m_sim->drop = {12, 13};
    // An empty clock replaces the virtual one that SetUp installed.
    m_controller.SetRecorderClockForTests({});
    const std::string path = Path("realtime.zdq");
    ASSERT_TRUE(m_controller.DownloadSsdMovie(path.c_str(), {}, 0, 59));
    ExpectMovie(path, {m_sim->width, m_sim->height, m_sim->framePreset}, 0, 59, "real time");
    ExpectRestored("real time download");
    unsigned int first = 0, last = 0;
    // Runs on the recorder the download has just used, so it also shows that the download left it
    // fit for the next operation.
    ASSERT_TRUE(m_controller.FindSsdFrameLimitsForTime(FrameTime(20), FrameTime(80), first, last));
    EXPECT_EQ(20u, first);
    EXPECT_EQ(80u, last);
    ExpectRestored("real time search");
}

} // namespace
