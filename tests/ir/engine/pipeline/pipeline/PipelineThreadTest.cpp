// A preview pipeline without listeners on a second thread beside a document's pipeline on the
// same movie: pipelines share no state, so both render the same frames to the same pictures
// while they run at the same time (the ThreadSanitizer tree checks that they touch nothing in
// common).
#include "PipelineFixture.h"

#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
namespace fx = pipelinefixture;

namespace {

struct SRun {
    bool ok = true;
    std::vector<std::vector<std::uint8_t>> pictures; // one per frame, rows packed
};

// Opens the movie and renders `rounds` passes over its frames in the scale mode, keeping each
// picture.
void Render(const std::string& movie, EScaleMode mode, unsigned rounds, SRun& run) {
    CPipeline pipeline(nullptr, nullptr);
    reduce::CPalette palette = fx::Palette();
    SBitmap bitmap;
    InitBitmap(bitmap);
    run.ok = pipeline.Open(CString(movie.c_str()));
    pipeline.setUnit(unitTemperatureFactory);
    pipeline.setTemperatureType(eTempCelsius);
    pipeline.SetPalette(&palette);
    pipeline.SetScaleOptions(mode, 2, 5, 0, false);
    const unsigned frames = pipeline.numFrames();
    for (unsigned i = 0; run.ok && i < rounds * frames; ++i) {
        run.ok = fx::RunFrame(pipeline, i % frames, i == 0, bitmap);
        if (!run.ok)
            break;
        std::vector<std::uint8_t> picture(std::size_t(bitmap.width) * bitmap.height * 3);
        for (std::uint32_t y = 0; y < bitmap.height; ++y)
            std::memcpy(picture.data() + std::size_t(y) * bitmap.width * 3, bitmap.row(y), bitmap.width * 3);
        run.pictures.push_back(std::move(picture));
    }
    DestroyBitmap(bitmap);
}

} // namespace

TEST(PipelineThreadTest, PreviewOnASecondThreadBesideTheDocument) {
    const fx::CTempMovie temp;
    const std::string& movie = temp.path();
    ASSERT_FALSE(movie.empty());

#if defined(__SANITIZE_THREAD__)
    // The system's oneTBB is not built for the ThreadSanitizer, which then sees its hand-over of
    // tasks to its workers as races. Its loops run on the calling threads here, so every report
    // left is about the two pipelines themselves.
    tbb::global_control serialLoops(tbb::global_control::max_allowed_parallelism, 1);
#endif
    // The modes with parallel inner loops and the plain ones alike.
    const EScaleMode modes[] = {SCALE_PE, SCALE_APE, SCALE_DDE, SCALE_LINEAR};
    for (EScaleMode mode : modes) {
        SCOPED_TRACE(int(mode));
        SRun document, preview, alone;
        std::thread previewThread([&] { Render(movie, mode, 2, preview); });
        Render(movie, mode, 2, document);
        previewThread.join();
        Render(movie, mode, 2, alone);
        ASSERT_TRUE(document.ok);
        ASSERT_TRUE(preview.ok);
        ASSERT_TRUE(alone.ok);
        ASSERT_EQ(document.pictures.size(), 6u);
        EXPECT_EQ(preview.pictures, alone.pictures);
        EXPECT_EQ(document.pictures, alone.pictures);
    }
}
