// Sustained recording to disk: UInt16 frames acquired on one thread while the file writer takes
// them from the ring queue into a Zdq movie, in MB/s as a ratio to a plain sequential write of
// the same bytes into the same folder; and 1280x1024 frames per second as a ratio to a 100 Hz
// camera (at least 1). Both sides are timed until their file is closed: the recorder's until
// FinishFile has handed the file to its write-out thread, the plain write's until fclose; neither
// waits for the disk inside the time.
#include "RecordFileHooks.h"

#include "tyx/Pixel.h"
#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace tyx::ir {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A connected recorder whose queue is prepared once and touched by a first record, as in a
// recording that has run for a while.
class CRecording {
public:
    CRecording(std::uint16_t width, std::uint16_t height, std::uint32_t frames)
        : m_frameSize(2u * width * height), m_frames(frames), m_frame(std::size_t{width} * height) {
        test::MakeSourceObjects(m_objects, width, height);
        m_recorder.Connect(width, height, 1, tyx::pixelUInt16, m_frameSize);
        CRecorder::SRecordOptions o;
        o.mode = ERecordMode::ToDisk;
        o.type = ERecordType::NumFrames;
        o.numFrames = frames;
        o.useDisplayRate = false;
        m_recorder.setRecordOptions(o);
        m_prepared = m_recorder.Prepare();
        for (std::size_t i = 0; i < m_frame.size(); ++i)
            m_frame[i] = static_cast<std::uint16_t>(i * 31);
    }
    ~CRecording() { m_recorder.UnprepareEx(); }

    // Seconds to record the frames through the queue into a new file; negative on failure.
    double Record(const std::string& path) {
        CRecorder& r = m_recorder;
        if (!m_prepared)
            return -1;
        r.InitRecordSet();
        r.InitRecord();
        if (!r.StartFile(path.c_str(), false))
            return -1;
        const auto start = Clock::now();
        r.StartAcquire();
        std::thread writer([&r] { r.WriteToFileFromQueue(); });
        while (r.GotFrame(m_frame.data(), m_frameSize))
            ;
        writer.join();
        r.WaitForAcquireDone();
        r.FinishFile();
        const double seconds = Seconds(start);
        // The file's write-out to the disk runs on past FinishFile, as the plain write's does past
        // fclose; it ends here, outside the time, so that it does not slow the plain write.
        r.WaitForFilesWritten();
        const bool whole = r.recordStatus().framesWritten == m_frames;
        r.FiniRecord();
        r.FiniRecordSet();
        return whole ? seconds : -1;
    }

private:
    tyx::reduce::CReduceObjectArray m_objects;
    CRecorder m_recorder{&m_objects, nullptr};
    unsigned int m_frameSize;
    std::uint32_t m_frames;
    std::vector<std::uint16_t> m_frame;
    bool m_prepared = false;
};

// Seconds to write the same bytes with one sequential write per frame.
double PlainWrite(const std::string& path, std::size_t frameBytes, std::uint32_t frames) {
    std::vector<unsigned char> frame(frameBytes, 7);
    const auto start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return -1;
    for (std::uint32_t k = 0; k < frames; ++k)
        std::fwrite(frame.data(), 1, frame.size(), file);
    std::fclose(file);
    return Seconds(start);
}

void RecordToDisk(benchmark::State& state, std::uint16_t width, std::uint16_t height, std::uint32_t frames) {
    ::tyx::test::CTempDir dir{"tyx-bench-record"};
    const std::size_t frameBytes = 2u * width * height;
    CRecording recording(width, height, frames);
    const std::string file = dir.file("recording");
    const bool warm = recording.Record(file) >= 0;
    std::filesystem::remove(file + ".zdq");
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const double recorded = warm ? recording.Record(file) : -1;
        std::filesystem::remove(file + ".zdq");
        const double plain = PlainWrite(dir.file("plain.raw"), frameBytes, frames);
        std::filesystem::remove(dir.file("plain.raw"));
        if (recorded < 0 || plain < 0) {
            state.SkipWithError("recording failed");
            return;
        }
        ours += recorded;
        peer += plain;
    }
    const double bytes = static_cast<double>(state.iterations()) * frames * static_cast<double>(frameBytes);
    state.counters["MB_per_s"] = bytes / ours / 1e6;
    state.counters["plain_MB_per_s"] = bytes / peer / 1e6;
    state.counters["vs_plain_write"] = peer / ours; // 1.0: as fast as the plain write
    state.counters["vs_plain_write_goal"] = 0.9;    // the least it may be
    state.counters["frames_per_s"] = static_cast<double>(state.iterations()) * frames / ours;
}

void BM_RecordToDisk640x512(benchmark::State& state) {
    RecordToDisk(state, 640, 512, 400);
}
BENCHMARK(BM_RecordToDisk640x512)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RecordToDisk1280x1024(benchmark::State& state) {
    RecordToDisk(state, 1280, 1024, 100);
    // Frames per second over those of a 100 Hz camera; the limit is 1.
    state.counters["vs_100Hz"] = state.counters["frames_per_s"] / 100.0;
    state.counters["vs_100Hz_limit"] = 1.0;
}
BENCHMARK(BM_RecordToDisk1280x1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace tyx::ir

BENCHMARK_MAIN();
