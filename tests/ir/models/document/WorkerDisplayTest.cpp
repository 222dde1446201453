// The display settings commands over fixture movies: coalescing of quick changes, the pushes of
// the offered scale and fusion modes and of the default picture-in-picture window, the size of
// the scale push, and the palette with its ROI colours.
#include "ShownMovieFixture.h"

#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using Entries = std::vector<std::string>;

// Adds two things to the shown-movie fixture: movies written to order with a chosen type, size and
// source information, and a list of the ROI palettes sent. Probe calls on the worker go through
// run, so the pipeline is read on its own thread.
class WorkerDisplay : public ShownMovieTest {
protected:
    // Opens a movie of spec whose source information edit changes, and runs the open.
    void OpenMovie(const tyx::test::SMovieSpec& spec, const std::string& name,
                   const std::function<void(tyx::reduce::CSourceInfoReduceObject&)>& edit = {}) {
        auto header = tyx::test::MakeHeader(spec);
        // Edits the header before the movie is written, so the worker reads the change from the
        // file like any other. The source information is dereferenced unchecked, so the header
        // must have it.
        if (edit)
            edit(*header.GetSourceInfo(false));
        std::vector<tyx::test::SMovieFrame> frames(spec.frames);
        for (unsigned f = 0; f < spec.frames; ++f)
            frames[f].bytes = tyx::test::FrameBytes(spec, f);
        const std::string path = tyx::test::WriteMovie(dir.file(name), header, frames);
        ASSERT_FALSE(path.empty());
        worker->Open(QString::fromStdString(path));
        Sync();
        // An entry of an earlier open would also pass, so a test that opens several movies clears
        // the log before each.
        ASSERT_TRUE(log->has("opened"));
    }
    // Keeps the ROI palettes the worker sends in roiPalettes.
    void CaptureRoiPalettes() {
        // Call it once per test, as a second connection would store each palette twice. The list
        // grows on the worker's thread; read it after a Sync.
        QObject::connect(
            worker, &DocumentModelWorker::initRoiPalette, worker,
            [this](QList<QColor> colors) { roiPalettes.push_back(colors); }, Qt::DirectConnection);
    }

    tyx::test::CTempDir dir{"tyx_docworker_display"};
    std::vector<QList<QColor>> roiPalettes;
};

TEST_F(WorkerDisplay, QuickChangesReachThePipelineOnceWithTheLastValuesAndALockBetweenStillRuns) {
    // One row serves both commands: the scale options use the first five fields, the level and
    // span the last two.
    struct SValues {
        tyx::ir::EScaleMode mode;
        unsigned plateau;
        unsigned char sharpness;
        int ignore;
        bool useLog;
        double min, max;
    };
    // post queues the command with a row's values, and holds tells whether the pipeline now has
    // exactly those.
    struct Case {
        const char* name;
        std::function<void(DocumentModelWorker&, const SValues&)> post;
        std::function<bool(tyx::ir::CPipeline&, const SValues&)> holds;
    };
    // Any two rows differ in what each command sets, so at most one index can match at a time.
    const SValues values[] = {
        {tyx::ir::SCALE_PE, 3, 4, 1, false, 1000.0, 2000.0},
        {tyx::ir::SCALE_DDE, 5, 6, 2, true, 1500.0, 2500.0},
        {tyx::ir::SCALE_LINEAR, 7, 2, 3, true, 3000.0, 4000.0},
    };
    const Case cases[] = {
        {"scale options",
         [](DocumentModelWorker& w, const SValues& v) {
             w.SetScaleOptions(v.mode, v.plateau, v.sharpness, v.ignore, v.useLog);
         },
         [](tyx::ir::CPipeline& p, const SValues& v) {
             tyx::ir::EScaleMode mode{};
             unsigned plateau = 0;
             unsigned char sharpness = 0;
             int ignore = 0;
             bool useLog = false;
             p.GetScaleOptions(mode, plateau, sharpness, ignore, useLog);
             return mode == v.mode && plateau == v.plateau && sharpness == v.sharpness &&
                    ignore == v.ignore && useLog == v.useLog;
         }},
        {"level and span",
         [](DocumentModelWorker& w, const SValues& v) {
             w.SetLevelAndSpan(tyx::ir::LS_MANUAL, v.min, v.max);
         },
         [](tyx::ir::CPipeline& p, const SValues& v) {
             double min = 0.0;
             double max = 0.0;
             p.GetLevelAndSpan(min, max);
             return p.levelAndSpan() == tyx::ir::LS_MANUAL && min == v.min && max == v.max;
         }},
    };
    OpenShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the scale locked. The unlock runs to its end before the log is
        // cleared, so its own push is not counted.
        worker->SetLockScale(false);
        Sync();
        log->clear();
        // What each body saw of the pipeline, in order: whether it held the first, second or
        // third values.
        std::vector<int> seen;
        // scaleUpdated serves as a window on the pipeline: the direct connection runs this on the
        // worker's thread in the middle of the command, so it sees what had been applied by then.
        auto conn = QObject::connect(
            worker, &DocumentModelWorker::scaleUpdated, worker,
            [&](QList<double>, QList<std::uint8_t>) {
                for (int i = 0; i < 3; ++i)
                    if (c.holds(Probe::pipeline(*worker), values[i]))
                        seen.push_back(i);
            },
            Qt::DirectConnection);
        // With the worker held, all four commands are waiting before the first one runs; otherwise
        // the first values could be applied before the second arrive, and there would be nothing
        // to merge.
        HoldWorker();
        c.post(*worker, values[0]);
        c.post(*worker, values[1]);
        worker->SetLockScale(true);
        c.post(*worker, values[2]);
        OpenGate();
        Sync();
        // The slot refers to seen and c, which end with this round of the loop, so it must be gone
        // before the next.
        QObject::disconnect(conn);
        // The lock ran first (before any of the three was applied), then the last values once.
        EXPECT_EQ(log->only({"scaleUpdated"}).size(), 2u);
        // Of the two pushes, the lock's matched no row and added nothing; the other saw the third
        // row, index 2. Had the first or second row been applied, its index would be here too.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], 2);
        EXPECT_TRUE(worker->run([this] { return Probe::pipeline(*worker).lockScale(); }).result());
    }
}

TEST_F(WorkerDisplay, TheOpenOffersTheModesOfItsSource) {
    struct Case {
        const char* name;
        tyx::EDataType type;
        unsigned width, height;
        bool visual;
        Entries expected;
    };
    // The scale modes are compared in the order offered: the RGB48 source adds 3 to 6 at the end.
    // For 640x480 the default window runs from (120,90) to (519,389), which is 400x300 counted
    // with both corners, and leaves 120 columns and 90 rows free on each side.
    const Case cases[] = {
        {"grey",
         tyx::UInt16,
         7,
         5,
         false,
         {"availableScaleModesChanged([7 8 0 1 2])", "vbqFusionAvailableChanged(0)"}},
        {"rgb48",
         tyx::RGB48,
         7,
         5,
         false,
         {"availableScaleModesChanged([7 8 0 1 2 3 4 5 6])", "vbqFusionAvailableChanged(0)"}},
        {"visual 640x480",
         tyx::UInt16,
         640,
         480,
         true,
         {"availableScaleModesChanged([7 8 0 1 2])", "availableVBQFusionModesChanged([0 1 2 3 4 5])",
          "vbqFusionAvailableChanged(1)", "vbqFusionModeChanged(0)", "vbqFusionBlendChanged(0.5)",
          "vbqFusionHcfAlphaChanged(2)", "vbqFusionPIPWindowChanged(120 90 519 389)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tyx::test::SMovieSpec spec;
        spec.type = c.type;
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = 1;
        spec.calibration = false;
        // Needed twice over: OpenMovie looks for an opened entry, and the comparison below must
        // not find the signals of the movie before.
        log->clear();
        OpenMovie(spec, std::string(c.name) + ".zdq",
                  [&c](tyx::reduce::CSourceInfoReduceObject& info) { info.visualImageAvailable = c.visual; });
        // The filter names all the fusion signals, so the two entries expected for the sources
        // without a visual image also prove that the modes, blend, alpha and window were not sent.
        EXPECT_EQ(log->only({"availableScaleModesChanged", "availableVBQFusionModesChanged",
                             "vbqFusionAvailableChanged", "vbqFusionModeChanged", "vbqFusionBlendChanged",
                             "vbqFusionHcfAlphaChanged", "vbqFusionPIPWindowChanged"}),
                  c.expected);
    }
}

TEST_F(WorkerDisplay, WithoutSourceInformationOnlyTheFusionFlagIsSent) {
    // Calls the push directly with no movie open, and compares the log unfiltered, so any
    // additional signal would fail.
    worker->run([this] { Probe::PushDisplay(*worker); }).waitForFinished();
    EXPECT_EQ(log->entries(), Entries{"vbqFusionAvailableChanged(0)"});
}

TEST_F(WorkerDisplay, TheScalePushAlwaysSends257ValuesAnd256StatusBytes) {
    // Takes the sizes of each push on the worker's thread, so the checks at the end cover those
    // that come with the open as well.
    std::vector<std::pair<qsizetype, qsizetype>> sizes;
    QObject::connect(
        worker, &DocumentModelWorker::scaleUpdated, worker,
        [&sizes](QList<double> scale, QList<std::uint8_t> status) {
            sizes.emplace_back(scale.size(), status.size());
        },
        Qt::DirectConnection);
    // Without a frame, after a frame and after a rescale.
    worker->run([this] { Probe::PushScaleUpdate(*worker); }).waitForFinished();
    // Comes after the direct push because the case without a frame can only be had before a movie
    // is shown.
    OpenShown();
    worker->SetLevelAndSpan(tyx::ir::LS_MANUAL, 2000.0, 3000.0);
    Sync();
    // At least one push for each of the three situations; without this an empty list would pass
    // the loop unchecked.
    ASSERT_GE(sizes.size(), 3u);
    for (const auto& [values, status] : sizes) {
        EXPECT_EQ(values, 257);
        EXPECT_EQ(status, 256);
    }
}

// A palette from its file text.
QSharedPointer<tyx::reduce::CPalette> PaletteOf(const char* text) {
    // The load is checked with EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value; a failed load is reported and the palette returned all the same.
    auto palette = QSharedPointer<tyx::reduce::CPalette>::create();
    EXPECT_TRUE(palette->LoadFromString(text));
    return palette;
}

// The sixteen colours expected when a palette has no ROI list. Their order counts, since the lists
// are compared element by element.
QList<QColor> DefaultRoiColours() {
    return {QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),   QColor(128, 0, 0),
            QColor(0, 255, 0),   QColor(0, 0, 128),   QColor(128, 64, 64), QColor(64, 128, 64),
            QColor(64, 64, 128), QColor(0, 64, 0),    QColor(0, 0, 64),    QColor(64, 0, 64),
            QColor(128, 0, 128), QColor(128, 0, 255), QColor(64, 0, 128),  QColor(255, 0, 255)};
}

TEST_F(WorkerDisplay, APaletteGivesItsRoiColoursOrTheDefaults) {
    QList<QColor> own;
    std::string list = "list roi";
    // Builds the same sixteen colours twice, as text for the palette and as the expected list: i =
    // 3 gives 30 225 3, and i = 15 gives 150 105 15, so each part stays within 0 to 255.
    for (int i = 0; i < 16; ++i) {
        own.append(QColor(i * 10, 255 - i * 10, i));
        list += " " + std::to_string(i * 10) + " " + std::to_string(255 - i * 10) + " " + std::to_string(i);
    }
    const std::string withRoi = "tyx-palette 1\ntag title=Own\nstop 0 0 0 0\nstop 255 255 255 255\n"
                                "special imageROI 10 20 30\n" +
                                list + "\n";
    struct Case {
        const char* name;
        std::string text;
        QList<QColor> expected;
        const char* title;
    };
    // The list sent begins with the image colour, grey 128 unless the palette names one, and the
    // ROI colours follow. A missing ROI list brings the sixteen defaults, but a list that is
    // present and empty is taken as it is, which leaves the image colour alone.
    const Case cases[] = {
        {"no special colours", "tyx-palette 1\nstop 0 0 0 0\nstop 255 255 255 255\n",
         QList<QColor>{QColor(128, 128, 128)} + DefaultRoiColours(), ""},
        {"roi list and image colour", withRoi, QList<QColor>{QColor(10, 20, 30)} + own, "Own"},
        {"empty roi list", "tyx-palette 1\nstop 0 0 0 0\nlist roi\n", QList<QColor>{QColor(128, 128, 128)},
         ""},
    };
    CaptureRoiPalettes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture stays connected for all the cases, so the list is emptied to count this
        // palette's push only.
        roiPalettes.clear();
        worker->SetPalette(PaletteOf(c.text.c_str()));
        Sync();
        ASSERT_EQ(roiPalettes.size(), 1u);
        EXPECT_EQ(roiPalettes[0], c.expected);
        // The name comes from the title tag and is empty for a palette without one.
        EXPECT_EQ(std::string(worker->run([this] { return Probe::paletteName(*worker); }).result().c_str()),
                  c.title);
    }
}

TEST_F(WorkerDisplay, APaletteBeforeTheFirstFrameRendersNothing) {
    // Opened by hand because OpenShown would already show a frame. The member keeps the temporary
    // movie for the rest of the test.
    movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 3});
    worker->Open(QString::fromStdString(movie->path()));
    Sync();
    log->clear();
    worker->SetPalette(PaletteOf("tyx-palette 1\nstop 0 0 0 0\nstop 255 255 255 255\n"));
    Sync();
    EXPECT_EQ(log->only({"renderedImage", "initRoiPalette"}), Entries{"initRoiPalette"});
    // Once a frame was shown a palette renders again.
    worker->JumpTo(0);
    worker->SetPalette(PaletteOf("tyx-palette 1\nstop 0 255 0 0\nstop 255 0 0 255\n"));
    Sync();
    // The log was not cleared in between: the first entry belongs to the first palette, the next
    // to the jump, and the last two to the second palette, which renders before it sends its ROI
    // colours.
    EXPECT_EQ(log->only({"renderedImage", "initRoiPalette"}),
              (Entries{"initRoiPalette", "renderedImage", "renderedImage", "initRoiPalette"}));
}

TEST_F(WorkerDisplay, APaletteThatDoesNotFlattenKeepsTheColoursButIsNamedAndPushed) {
    OpenShown();
    QImage before;
    // Replaced by each render. copy() gives the test its own pixels, whatever becomes of the
    // buffer behind the worker's image.
    QObject::connect(
        worker, &DocumentModelWorker::renderedImage, worker,
        [&before](QImage image) { before = image.copy(); }, Qt::DirectConnection);
    // A blue to yellow palette, so a fall back to plain grey after the broken one would change the
    // picture.
    worker->SetPalette(PaletteOf("tyx-palette 1\nstop 0 0 0 255\nstop 255 255 255 0\n"));
    Sync();
    const QImage shown = before;
    ASSERT_FALSE(shown.isNull());
    // Starts after the first palette has run, so the single entry expected later belongs to the
    // broken one.
    CaptureRoiPalettes();
    // A palette without stops cannot be flattened.
    tyx::SRGB flat[tyx::reduce::CPalette::kFlatColors];
    auto unflattened = QSharedPointer<tyx::reduce::CPalette>::create();
    // Confirms the precondition: if a palette without stops could be flattened, the rest would
    // test an ordinary change.
    ASSERT_FALSE(unflattened->Flatten(flat));
    unflattened->SetTag("title", "Broken");
    worker->SetPalette(unflattened);
    Sync();
    // Holds whether the frame was not rendered again or was rendered with the same colours; both
    // count as keeping them.
    EXPECT_EQ(before, shown);
    ASSERT_EQ(roiPalettes.size(), 1u);
    // One image colour and the sixteen defaults: the ROI colours are sent even though the palette
    // could not be flattened.
    EXPECT_EQ(roiPalettes[0].size(), 17);
    EXPECT_EQ(std::string(worker->run([this] { return Probe::paletteName(*worker); }).result().c_str()),
              "Broken");
}

TEST_F(WorkerDisplay, BadPixelMarksWithoutAFrameTouchNothing) {
    movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 3});
    worker->Open(QString::fromStdString(movie->path()));
    Sync();
    auto workspace = [this] {
        return worker
            ->run([this] {
                tyx::reduce::CReduceObjectsReadLock lock(*worker->reduceObjects());
                const auto record = worker->reduceObjects()->GetWorkspace(false);
                return record ? std::string(record->text.c_str()) : std::string("<none>");
            })
            .result();
    };
    const std::string before = workspace();
    log->clear();
    // Both directions are tried, since switching the marks off must leave the workspace as
    // untouched as switching them on.
    for (bool show : {true, false})
        worker->setShowBadPixels(show);
    Sync();
    EXPECT_EQ(log->only({"renderedImage", "workspaceDirtyChanged"}), Entries{});
    EXPECT_EQ(workspace(), before);
    EXPECT_FALSE(
        worker->run([this] { return Probe::pipeline(*worker).imageRenderer()->showBadPixels(); }).result());
}

} // namespace
