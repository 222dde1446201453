// A radiometric JPEG of a 640 x 512 frame (its one-frame movie made in memory, then the picture
// written with the movie in its segments) beside a plain JPEG of the same bitmap: the ratio is
// the cost of embedding the movie.
#include "tyx/Bitmap.h"
#include "tyx/File.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr unsigned kWidth = 640, kHeight = 512;

tyx::reduce::CReduceObjectArray Header() {
    tyx::reduce::CReduceObjectArray objects;
    auto info = objects.GetSourceInfo(true);
    info->valid = true;
    info->dataType = tyx::UInt16;
    info->pixelType = tyx::pixelUInt16;
    info->imageWidth = info->frameWidth = kWidth;
    info->imageHeight = info->frameHeight = kHeight;
    info->presetInfo[0].available = true;
    return objects;
}

bool PlainJpeg(const tyx::SBitmap& bitmap) {
    auto target = tyx::CMemFile::Create();
    return tyx::SaveJPEG(bitmap, target);
}

bool RadiometricJpeg(const tyx::SBitmap& bitmap, const std::vector<std::uint16_t>& frame,
                     tyx::reduce::CReduceObjectArray& objects) {
    auto memory = tyx::CMemFile::Create();
    auto movie = tyx::file::imagerFileFactory().Create(memory, objects, tyx::file::kFlagsEmbeddedMovie, 0);
    if (!movie || !movie->PutFrame(frame.data(), 0, objects) || !movie->Close())
        return false;
    memory->Seek(0, tyx::SEEK_FROM_BEGIN);
    auto target = tyx::CMemFile::Create();
    return tyx::SaveJPEG(bitmap, target, memory);
}

void BM_RadiometricJpeg(benchmark::State& state) {
    std::vector<std::uint16_t> frame(std::size_t(kWidth) * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(3000 + (i * 2654435761u >> 20));
    tyx::SBitmap bitmap;
    if (!tyx::CreateBitmap(bitmap, kWidth, kHeight, 24)) {
        state.SkipWithError("no bitmap");
        return;
    }
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth * 3; ++x)
            bitmap.row(y)[x] = static_cast<std::uint8_t>(frame[std::size_t(y) * kWidth + x / 3] >> 4);
    tyx::reduce::CReduceObjectArray objects = Header();
    bool ok = true;
    std::pair<double, double> seconds;
    for (auto _ : state)
        seconds = tyx::test::LeastSecondsPerCall([&] { ok = RadiometricJpeg(bitmap, frame, objects) && ok; },
                                                 [&] { ok = PlainJpeg(bitmap) && ok; });
    tyx::DestroyBitmap(bitmap);
    if (!ok) {
        state.SkipWithError("a picture could not be written");
        return;
    }
    state.counters["radiometric_ms"] = seconds.first * 1e3;
    state.counters["plain_ms"] = seconds.second * 1e3;
    state.counters["radiometric_vs_plain"] = seconds.first / seconds.second;
}
BENCHMARK(BM_RadiometricJpeg)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
