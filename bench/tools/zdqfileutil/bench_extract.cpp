// "extract" (no normalizing) and "abate" (250 superframes of four presets) over a movie of 1000
// frames of 640 x 512 UInt16, in MB/s of the input's frames, beside a plain read-and-write copy
// of the same bytes in frame-sized chunks on the same disk, in the same run, as a ratio.
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/bench/FileRates.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/test/MovieFixture.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 640, kHeight = 512, kFrames = 1000, kPresets = 4;
// 640 x 512 pixels of 2 bytes make 655360 bytes a frame. Every rate here counts 1000 such frames,
// 655.36 MB, and leaves out the file header and the per-frame information blocks.
constexpr std::size_t kPixelBytes = kWidth * kHeight * 2;

using tyx::bench::MBps;
using tyx::bench::Path;

// A superframing movie: frame f has preset f % 4 in its basic frame information.
bool WriteMovie(const std::string& path) {
    tyx::test::SMovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.presets = kPresets;
    spec.superframing = true;
    spec.calibration = false;
    auto objects = tyx::test::MakeHeader(spec);
    tyx::file::SPixelsHeader header;
    auto file =
        tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    if (!file || !tyx::file::MakePixelsHeader(objects, header) ||
        !tyx::file::StartZdqFile(file, objects, header))
        return false;
    // MakePixelsHeader must have succeeded first, since it fills in both sizes used here. The
    // buffer is reused for all frames, so block bytes other than the first stay zero.
    std::vector<std::uint8_t> frame(header.totalFrameSize);
    auto* pixels = reinterpret_cast<std::uint16_t*>(frame.data() + header.totalFrameBlockSize);
    for (unsigned f = 0; f < kFrames; ++f) {
        frame[0] = static_cast<std::uint8_t>(f % kPresets);
        // f * 977 reaches 976023 at the last frame, about 3.7 steps of 2^18, so a pixel drifts by
        // only 3 or 4 counts over the whole movie.
        for (std::size_t i = 0; i < kWidth * kHeight; ++i)
            pixels[i] = static_cast<std::uint16_t>((i * 2654435761u + f * 977u) >> 18);
        if (!file->WriteBytes(frame.data(), frame.size()))
            return false;
    }
    // 250 frames for each preset, which matches f % kPresets only while kFrames is a multiple of
    // 4.
    const std::uint32_t counts[4] = {kFrames / 4, kFrames / 4, kFrames / 4, kFrames / 4};
    return tyx::file::FinishZdqFile(file, counts, true);
}

// Gives the rate of one command, or 0 when it exits with a nonzero code.
double Run(std::vector<std::string> args) {
    args.insert(args.begin(), "zdqfileutil");
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so the program name has to be inserted before
    // this loop.
    for (auto& a : args)
        argv.push_back(a.data());
    const auto start = std::chrono::steady_clock::now();
    if (zdqfileutil::Main(static_cast<int>(argv.size()), argv.data()) != 0)
        return 0;
    return MBps(kFrames * kPixelBytes, start);
}

// Copies the file's first 655360000 bytes, header included, so the volume equals the one credited
// to Run. Opening both files and closing the output are timed; 0 means failure.
double PlainCopy(const std::string& from, const std::string& to) {
    std::vector<std::uint8_t> frame(kPixelBytes);
    const auto start = std::chrono::steady_clock::now();
    auto in = tyx::fileSystem()->OpenFile(from.c_str(), tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    auto out = tyx::fileSystem()->OpenFile(to.c_str(), tyx::FILE_CREATE | tyx::FILE_WRITE);
    if (!in || !out)
        return 0;
    for (unsigned f = 0; f < kFrames; ++f)
        if (!in->ReadBytes(frame.data(), kPixelBytes) || !out->WriteBytes(frame.data(), kPixelBytes))
            return 0;
    out->Close();
    return MBps(kFrames * kPixelBytes, start);
}

void BM_ZdqFileUtilExtract(benchmark::State& state) {
    const std::string movie = Path("bench_zdqfileutil_in.zdq"), out = Path("bench_zdqfileutil_out.zdq"),
                      plain = Path("bench_zdqfileutil.plain");
    if (!WriteMovie(movie)) {
        state.SkipWithError("the movie could not be written");
        return;
    }
    double extract = 0, abate = 0, copy = 0;
    for (auto _ : state) {
        // The best of the rounds is kept. A failed run contributes 0, so a figure ends at 0 only
        // if all of its runs failed.
        copy = std::max(copy, PlainCopy(movie, plain));
        extract = std::max(extract, Run({"extract", movie, out}));
        abate = std::max(abate, Run({"abate", movie, out}));
    }
    // Removal comes before the check below, so a failed command leaves no large files behind.
    for (const auto& p : {movie, out, plain})
        std::remove(p.c_str());
    if (!extract || !abate || !copy) {
        state.SkipWithError("a command or the copy failed");
        return;
    }
    state.counters["extract_MBps"] = extract;
    state.counters["abate_MBps"] = abate;
    state.counters["copy_MBps"] = copy;
    state.counters["extract_vs_copy"] = extract / copy;
    state.counters["abate_vs_copy"] = abate / copy;
}

} // namespace

// The count is fixed because each iteration passes over the movie three times; the reported time
// covers the copy and both commands together.
BENCHMARK(BM_ZdqFileUtilExtract)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
