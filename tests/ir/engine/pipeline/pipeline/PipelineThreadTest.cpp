// A preview pipeline without listeners on a second thread beside a document's pipeline on the
// same movie: pipelines share no state, so both render the same frames to the same pictures
// while they run at the same time (the ThreadSanitizer tree checks that they touch nothing in
// common). And the pipeline's reduce objects, which other threads read under their read lock,
// change only under the write lock.
#include "PipelineFixture.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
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

namespace {

// Runs act while another thread (a plot's evaluation on the GUI thread, say) reads the objects
// over and over under their read lock, and answers how many of its reads found them other than
// read() expects. Some reads follow act before the reader stops.
unsigned MisreadsBeside(reduce::CReduceObjectArray& objects, const std::function<bool()>& read,
                        const std::function<void()>& act) {
    std::atomic<bool> stop{false};
    std::atomic<unsigned> passes{0};
    std::atomic<unsigned> misread{0};
    std::thread reader([&] {
        while (!stop.load()) {
            {
                reduce::CReduceObjectsReadLock lock(objects);
                if (!read())
                    ++misread;
            }
            ++passes;
        }
    });
    while (passes.load() == 0)
        std::this_thread::yield();
    act();
    const unsigned after = passes.load() + 2;
    while (passes.load() < after)
        std::this_thread::yield();
    stop = true;
    reader.join();
    return misread.load();
}

} // namespace

// The correction switches are made with their defaults the first time they are asked for, which
// appends a record to the pipeline's reduce objects. Another thread (a plot's evaluation on the GUI
// thread) reads those objects meanwhile under their read lock and borrows the object parameters:
// the append must hold the write lock, or the reader walks the array while it is moved (the
// ThreadSanitizer tree reports the unguarded append).
TEST(PipelineThreadTest, TheFirstCorrectionSwitchIsMadeWhileAReaderHoldsTheObjects) {
    const fx::CTempMovie temp;
    ASSERT_FALSE(temp.path().empty());
    struct SCase {
        const char* name;
        std::function<void(CPipeline&)> ask;
        bool applyNUC, applyBP;
    };
    const SCase cases[] = {
        {"applyNUC", [](CPipeline& p) { EXPECT_TRUE(p.applyNUC()); }, true, true},
        {"applyBP", [](CPipeline& p) { EXPECT_TRUE(p.applyBP()); }, true, true},
        {"setApplyNUC", [](CPipeline& p) { p.setApplyNUC(false); }, false, true},
        {"setApplyBP", [](CPipeline& p) { p.setApplyBP(false); }, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPipeline pipeline(nullptr, nullptr);
        ASSERT_TRUE(pipeline.Open(CString(temp.path().c_str())));
        reduce::CReduceObjectArray& objects = *pipeline.reduceObjects();
        {
            reduce::CReduceObjectsReadLock lock(objects);
            ASSERT_FALSE(objects.GetCorrectionCfg(false));
            ASSERT_NE(objects.FindObjectParameters(), nullptr);
        }
        const auto read = [&] {
            const reduce::CObjectParametersReduceObject* parameters = objects.FindObjectParameters();
            return parameters && parameters->emissivity == 1.0f;
        };
        EXPECT_EQ(MisreadsBeside(objects, read, [&] { c.ask(pipeline); }), 0u);
        reduce::CReduceObjectsReadLock lock(objects);
        const auto cfg = objects.GetCorrectionCfg(false);
        ASSERT_TRUE(cfg);
        EXPECT_EQ(cfg->applyNUC, c.applyNUC);
        EXPECT_EQ(cfg->applyBP, c.applyBP);
    }
}

// The same for the object parameters of a frame that has none, made with their defaults the first
// time a region's values are reduced: the reader keeps finding the source information while the
// record is appended.
TEST(PipelineThreadTest, FrameObjectParametersAreMadeWhileAReaderHoldsTheObjects) {
    const fx::CTempMovie temp;
    ASSERT_FALSE(temp.path().empty());
    CPipeline pipeline(nullptr, nullptr);
    ASSERT_TRUE(pipeline.Open(CString(temp.path().c_str())));
    reduce::CReduceObjectArray& objects = *pipeline.reduceObjects();
    {
        reduce::CReduceObjectsWriteLock lock(objects);
        objects.RemoveAllObjectsOfType(reduce::CObjectParametersReduceObject::classTypeID());
        ASSERT_TRUE(objects.GetSourceInfo(false));
    }
    const auto read = [&] { return bool(objects.GetSourceInfo(false)); };
    EXPECT_EQ(MisreadsBeside(objects, read, [&] { pipeline.ReduceRoi(0); }), 0u);
    reduce::CReduceObjectsReadLock lock(objects);
    EXPECT_NE(objects.FindObjectParameters(), nullptr);
}
