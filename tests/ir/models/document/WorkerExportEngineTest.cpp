// The export job engine on a worker whose document is a movie written at test time: the dispatch
// by mode and format, progress and outcome signals, abort, the workspace carried into packages,
// and the multi-page TIFF files read back by tiffinfo and tifffile.
#include "ShownMovieFixture.h"

#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/QMTFileSystem.h"

#include "tyx/Bitmap.h"
#include "tyx/DateTime.h"
#include "tyx/File.h"
#include "tyx/TIFF.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using M = ExportEnums;
namespace fs = std::filesystem;

// The overlay paints text: the program runs a GUI application (offscreen), made before the
// worker fixture asks for one.
const bool kGuiApplication = [] {
    static int argc = 1;
    static char name[] = "test_ir_document_export_engine";
    static char* argv[] = {name, nullptr};
    QCoreApplication::setOrganizationName("tyx-test");
    QCoreApplication::setApplicationName("export-engine");
    new QGuiApplication(argc, argv);
    return true;
}();

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class T> void AppendRaw(const std::string& path, const T* values, std::size_t count) {
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(values), std::streamsize(count * sizeof(T)));
}

int Peer(const std::vector<std::string>& args) {
    return tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/document/export_peers.py"), args);
}

struct SProgress {
    std::uint32_t current, total, pass, passes;
    bool frames, done;
    friend bool operator==(const SProgress& a, const SProgress& b) {
        return a.current == b.current && a.total == b.total && a.pass == b.pass && a.passes == b.passes &&
               a.frames == b.frames && a.done == b.done;
    }
    friend std::ostream& operator<<(std::ostream& os, const SProgress& p) {
        return os << "(" << p.current << "," << p.total << "," << p.pass << "," << p.passes << "," << p.frames
                  << "," << p.done << ")";
    }
};

// A movie of frames with presets and, optionally, a frame time each.
struct SInfoMovie {
    pipelinefixture::SMovie size;
    std::vector<unsigned char> presets; // one per frame
    bool withTime = false;
    tyx::CDateTime time;
};

std::string WriteInfoMovie(const std::string& path, const SInfoMovie& m) {
    tyx::reduce::CReduceObjectArray header = pipelinefixture::Header(m.size);
    auto info = header.GetSourceInfo(false);
    for (unsigned char p : m.presets)
        info->presetInfo[p].available = true;
    std::vector<tyx::test::SMovieFrame> frames(m.presets.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        frames[f].bytes = tyx::test::SampleBytes(pipelinefixture::Frame(m.size, unsigned(f)));
        frames[f].preset = m.presets[f];
        if (m.withTime)
            frames[f].objects.GetFrameInfo(m.presets[f], true)->time = m.time;
    }
    return tyx::test::WriteMovie(path, header, frames);
}

class ExportEngine : public ShownMovieTest {
protected:
    void SetUp() override {
        ShownMovieTest::SetUp();
        ASSERT_TRUE(out.valid());
        using W = DocumentModelWorker;
        doneSpy = std::make_unique<QSignalSpy>(worker, &W::exportDone);
        progressSpy = std::make_unique<QSignalSpy>(worker, &W::exportProgress);
        snapshotSpy = std::make_unique<QSignalSpy>(worker, &W::snapshotSaved);
        exportingSpy = std::make_unique<QSignalSpy>(worker, &W::isExportingChanged);
    }
    void TearDown() override {
        tyx::CMultiPageTIFFFile::SetBigTiffThreshold(0);
        ShownMovieTest::TearDown();
    }

    ExportSettings Settings(M::EEXPORT_MODE mode, M::EEXPORT_FORMAT format, const std::string& folder) const {
        ExportSettings s;
        s.exportMode = mode;
        s.exportFormat = format;
        s.originalSize = true;
        s.outputDir = QString::fromStdString(folder);
        s.outputName = QStringLiteral("out");
        return s;
    }

    // Runs one export to its end; the spies hold its signals.
    void RunExport(const ExportSettings& s) {
        for (QSignalSpy* spy : {doneSpy.get(), progressSpy.get(), snapshotSpy.get(), exportingSpy.get()})
            spy->clear();
        worker->Export(s);
        Sync();
    }
    std::vector<SProgress> Progress() const {
        std::vector<SProgress> list;
        for (const QList<QVariant>& a : *progressSpy)
            list.push_back({a[0].value<std::uint32_t>(), a[1].value<std::uint32_t>(),
                            a[2].value<std::uint32_t>(), a[3].value<std::uint32_t>(), a[4].toBool(),
                            a[5].toBool()});
        return list;
    }
    bool Succeeded() const { return doneSpy->size() == 1 && (*doneSpy)[0][0].toBool(); }
    std::string Message() const {
        return doneSpy->size() == 1 ? (*doneSpy)[0][1].toString().toStdString() : "<none>";
    }

    void Open(const std::string& path) {
        worker->Open(QString::fromStdString(path));
        worker->JumpTo(0);
        Sync();
    }
    std::vector<double> FinalFrame() {
        return worker
            ->run([this] {
                tyx::ir::CPipeline& p = Probe::pipeline(*worker);
                std::vector<double> v;
                for (std::uint32_t i = 0; i < p.numPixels(); ++i)
                    v.push_back(tyx::GetSampleAsDouble(p.final(), i));
                return v;
            })
            .result();
    }
    static std::vector<double> FixtureFrame(const pipelinefixture::SMovie& m, unsigned f) {
        const std::vector<std::uint16_t> s = pipelinefixture::Frame(m, f);
        return std::vector<double>(s.begin(), s.end());
    }

    tyx::test::CTempDir out{"tyx_export_engine"};
    std::unique_ptr<QSignalSpy> doneSpy, progressSpy, snapshotSpy, exportingSpy;
};

// Every mode by every format: the pairs of the table write their files and end complete; every
// other pair ends at once as an unrecognized format, writing nothing. A package takes any format.
// The movie rows run the real encoders: Debian's vpxenc and x264 through our MP4 wrapper.
TEST_F(ExportEngine, DispatchByModeAndFormat) {
    OpenShown();
    const tyx::test::CTempDir encoders{"tyx_export_engine_encoders"};
    std::filesystem::create_symlink("/usr/bin/vpxenc", encoders.file("vpxenc"));
    std::filesystem::create_symlink(
        std::filesystem::absolute(tyx::test::SourcePath("ir/models/export/encoders/x264")),
        encoders.file("x264"));
    setenv("TYX_ENCODER_DIR", encoders.path().c_str(), 1);
    struct SUnsetEncoderDir {
        ~SUnsetEncoderDir() { unsetenv("TYX_ENCODER_DIR"); }
    } unsetEncoderDir;
    enum class EExpect { Writes, Refused };
    const std::vector<M::EEXPORT_FORMAT> rendered = {M::FORMAT_JPEG, M::FORMAT_PNG, M::FORMAT_TIFF,
                                                     M::FORMAT_BMP};
    const std::vector<M::EEXPORT_FORMAT> data = {M::FORMAT_PNG_DATA_COUNTS,  M::FORMAT_PNG_DATA_SCALED,
                                                 M::FORMAT_TIFF_DATA_COUNTS, M::FORMAT_TIFF_DATA_SCALED,
                                                 M::FORMAT_TIFF_DATA,        M::FORMAT_CSV};
    auto in = [](const std::vector<M::EEXPORT_FORMAT>& list, M::EEXPORT_FORMAT f) {
        return std::find(list.begin(), list.end(), f) != list.end();
    };
    auto expect = [&](M::EEXPORT_MODE mode, M::EEXPORT_FORMAT f) {
        switch (mode) {
        case M::MODE_CURRENT_IMAGE:
        case M::MODE_MULTIPLE_IMAGES:
            return in(rendered, f) || in(data, f) || f == M::FORMAT_RADIOMETRIC_JPEG ? EExpect::Writes
                                                                                     : EExpect::Refused;
        case M::MODE_MOVIE:
            if (f == M::FORMAT_TIFF || f == M::FORMAT_TIFF_DATA_COUNTS || f == M::FORMAT_TIFF_DATA_SCALED ||
                f == M::FORMAT_TIFF_DATA || f == M::FORMAT_MP4 || f == M::FORMAT_WEBM || f == M::FORMAT_AVI)
                return EExpect::Writes;
            return EExpect::Refused;
        default:
            return EExpect::Writes;
        }
    };
    int folder = 0;
    for (M::EEXPORT_MODE mode :
         {M::MODE_CURRENT_IMAGE, M::MODE_MULTIPLE_IMAGES, M::MODE_MOVIE, M::MODE_QMT_PLAYER})
        for (int fi = M::FORMAT_JPEG; fi <= M::FORMAT_AVI; ++fi) {
            const auto f = M::EEXPORT_FORMAT(fi);
            SCOPED_TRACE("mode " + std::to_string(mode) + " format " + ExportFormatToString(f).toStdString());
            const std::string dir = out.file("d" + std::to_string(folder++));
            RunExport(Settings(mode, f, dir));
            EXPECT_FALSE(worker->isExporting());
            ASSERT_EQ(doneSpy->size(), 1);
            // Set when asked, cleared at the end.
            EXPECT_EQ(exportingSpy->size(), 2);
            const std::vector<std::string> files = FilesIn(dir);
            switch (expect(mode, f)) {
            case EExpect::Writes: {
                EXPECT_TRUE(Succeeded()) << Message();
                EXPECT_EQ(Message().rfind("Export is complete.\r\n", 0), 0u) << Message();
                const std::size_t count = mode == M::MODE_MULTIPLE_IMAGES ? 3 : 1;
                EXPECT_EQ(files.size(), count);
                // A package is named by the format's extension, as every output is.
                if (mode == M::MODE_QMT_PLAYER && !files.empty()) {
                    EXPECT_TRUE(CQMTFileSystem::IsQMTFile(dir + "/" + files[0])) << files[0];
                }
                break;
            }
            case EExpect::Refused:
                EXPECT_FALSE(Succeeded());
                EXPECT_EQ(Message(), "Export aborted, unrecognized format.");
                EXPECT_TRUE(files.empty());
                EXPECT_TRUE(progressSpy->empty());
                break;
            }
        }
}

// A radiometric JPEG per frame: a picture any JPEG reader opens, at the rendered size, that
// carries a one-frame movie of the raw frame with the document's workspace, and the statistics
// text beside it.
TEST_F(ExportEngine, RadiometricJpegCarriesTheFrame) {
    const pipelinefixture::SMovie m{64, 48, 3};
    movie = std::make_unique<pipelinefixture::CTempMovie>(m);
    OpenShown();
    // The embedded data are the raw counts, whatever the unit shown.
    worker->SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius);
    worker->JumpTo(1);
    Sync();
    struct Case {
        M::EEXPORT_MODE mode;
        std::vector<std::pair<std::string, unsigned>> files; // name, frame embedded
    };
    const Case cases[] = {
        {M::MODE_CURRENT_IMAGE, {{"out.jpg", 1}}},
        {M::MODE_MULTIPLE_IMAGES, {{"out_0.jpg", 0}, {"out_1.jpg", 1}, {"out_2.jpg", 2}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string dir = out.file("r" + std::to_string(n++));
        ExportSettings s = Settings(c.mode, M::FORMAT_RADIOMETRIC_JPEG, dir);
        s.exportStats = true;
        RunExport(s);
        ASSERT_TRUE(Succeeded()) << Message();
        for (const auto& [name, frame] : c.files) {
            SCOPED_TRACE(name);
            const std::string path = dir + "/" + name;
            const QImage picture(QString::fromStdString(path));
            EXPECT_EQ(picture.size(), QSize(64, 48));
            EXPECT_TRUE(fs::exists(dir + "/" + fs::path(name).stem().string() + " - Stats.txt"));
            const tyx::TSharedPtr<tyx::CMemFile> embedded = tyx::CMemFile::Create();
            ASSERT_TRUE(tyx::RadiometricJPEG(tyx::fileSystem(), path.c_str(), embedded));
            embedded->Seek(0, tyx::SEEK_FROM_BEGIN);
            const auto copy = tyx::file::imagerFileFactory().Open(embedded, 0);
            ASSERT_TRUE(copy);
            ASSERT_EQ(copy->nFrames(), 1u);
            ASSERT_EQ(copy->xPixels() * copy->yPixels(), 64u * 48u);
            std::vector<std::uint16_t> samples(64 * 48);
            ASSERT_TRUE(copy->GetFrame(samples.data(), 0));
            EXPECT_EQ(samples, pipelinefixture::Frame(m, frame));
            const auto workspace =
                std::as_const(copy->reduceObjects()).GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
            ASSERT_TRUE(workspace);
            EXPECT_NE(workspace->text.str().find("workspaceFileSettings"), std::string::npos);
        }
    }
}

// Progress of the frame loops and the outcome messages, per range and preset selection.
TEST_F(ExportEngine, ProgressOfTheFrameLoops) {
    const std::string movie =
        WriteInfoMovie(out.file("presets.zdq"), {{64, 48, 6}, {0, 1, 0, 1, 0, 1}, false, tyx::CDateTime()});
    ASSERT_FALSE(movie.empty());
    struct Case {
        const char* name;
        int preset;              // -1 every frame
        int boundLow, boundHigh; // -1: the whole file
        std::vector<SProgress> reports;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"whole file",
         -1,
         -1,
         -1,
         {{0, 6, 1, 1, true, false},
          {0, 6, 1, 1, true, false},
          {1, 6, 1, 1, true, false},
          {2, 6, 1, 1, true, false},
          {3, 6, 1, 1, true, false},
          {4, 6, 1, 1, true, false},
          {5, 6, 1, 1, true, false},
          {6, 6, 1, 1, true, true}},
         {"out_0.tif", "out_1.tif", "out_2.tif", "out_3.tif", "out_4.tif", "out_5.tif"}},
        {"one frame",
         -1,
         2,
         2,
         {{0, 1, 1, 1, true, false}, {0, 1, 1, 1, true, false}, {1, 1, 1, 1, true, true}},
         {"out_2.tif"}},
        // Frames of preset 1 only: the reports jump, the last still carries N.
        {"preset 1",
         1,
         -1,
         -1,
         {{0, 6, 1, 1, true, false},
          {1, 6, 1, 1, true, false},
          {3, 6, 1, 1, true, false},
          {5, 6, 1, 1, true, false},
          {6, 6, 1, 1, true, true}},
         {"out_1.tif", "out_3.tif", "out_5.tif"}},
        {"preset 1 within bounds",
         1,
         2,
         4,
         {{0, 3, 1, 1, true, false}, {1, 3, 1, 1, true, false}, {3, 3, 1, 1, true, true}},
         {"out_3.tif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(movie);
        worker->SetActivePreset(c.preset);
        if (c.boundLow >= 0)
            worker->SetBounds(unsigned(c.boundLow), unsigned(c.boundHigh), false);
        Sync();
        const std::string dir = out.file(std::string("p_") + c.name);
        ExportSettings s = Settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA_COUNTS, dir);
        s.restrictToBounds = c.boundLow >= 0;
        RunExport(s);
        EXPECT_TRUE(Succeeded()) << Message();
        EXPECT_EQ(Progress(), c.reports);
        EXPECT_EQ(FilesIn(dir), c.files);
        EXPECT_EQ(Message(), "Export is complete.\r\n" + dir + "/out_*.tif");
    }
}

// A stop asked before the first frame or between frames ends the loop at its next frame check;
// the pipeline stays on the last exported frame. A loop that ran to its end shows the document's
// current frame again.
TEST_F(ExportEngine, AbortAndTheFrameShownAfterwards) {
    movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 3});
    OpenShown();
    worker->SetUnit(tyx::unitCounts, tyx::eTempCelsius);
    Sync();
    const pipelinefixture::SMovie m{64, 48, 3};
    ASSERT_EQ(FinalFrame(), FixtureFrame(m, 0));
    struct Case {
        const char* name;
        int stopAt; // -2 no stop, -1 before the first frame, else after that frame's report
        bool success;
        std::vector<std::string> files;
        unsigned shownAfter;
    };
    const Case cases[] = {
        {"to the end", -2, true, {"out_0.tif", "out_1.tif", "out_2.tif"}, 0},
        {"before the first frame", -1, false, {}, 0},
        {"after frame 1", 1, false, {"out_0.tif", "out_1.tif"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = out.file(std::string("a_") + c.name);
        QMetaObject::Connection stopper;
        if (c.stopAt >= 0) {
            const std::uint32_t at = std::uint32_t(c.stopAt);
            DocumentModelWorker* w = worker;
            stopper = QObject::connect(
                worker, &DocumentModelWorker::exportProgress, worker,
                [w, at, reports = 0](std::uint32_t current, std::uint32_t, std::uint32_t, std::uint32_t, bool,
                                     bool) mutable {
                    if (++reports > 1 && current == at)
                        w->StopExport();
                },
                Qt::DirectConnection);
        }
        if (c.stopAt == -1) {
            // The stop arrives while the export waits behind another command.
            doneSpy->clear();
            HoldWorker();
            worker->Export(Settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA_COUNTS, dir));
            EXPECT_TRUE(worker->isExporting());
            EXPECT_FALSE(worker->StopExport());
            OpenGate();
            Sync();
            EXPECT_EQ(doneSpy->size(), 1);
            EXPECT_EQ(Message(), "Export aborted.\r\n" + dir + "/out_*.tif");
            EXPECT_FALSE(Succeeded());
        } else {
            RunExport(Settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA_COUNTS, dir));
            EXPECT_EQ(Succeeded(), c.success);
            EXPECT_EQ(Message(), std::string(c.success ? "Export is complete.\r\n" : "Export aborted.\r\n") +
                                     dir + "/out_*.tif");
        }
        QObject::disconnect(stopper);
        EXPECT_FALSE(worker->isExporting());
        EXPECT_EQ(FilesIn(dir), c.files);
        EXPECT_EQ(FinalFrame(), FixtureFrame(m, c.shownAfter));
        doneSpy->clear();
        // The next export starts with the stop cleared.
        const std::string again = dir + "_again";
        RunExport(Settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA_COUNTS, again));
        EXPECT_TRUE(Succeeded()) << Message();
        EXPECT_EQ(FilesIn(again).size(), 3u);
        worker->JumpTo(0);
        Sync();
    }
}

// The completion texts per mode: movies and packages name the elapsed seconds; a snapshot
// export reports its file as saved only when it succeeded.
TEST_F(ExportEngine, CompletionTextsAndSnapshots) {
    OpenShown();
    struct Case {
        M::EEXPORT_MODE mode;
        M::EEXPORT_FORMAT format;
        const char* output; // relative to the folder
        bool elapsed;
    };
    const Case cases[] = {
        {M::MODE_CURRENT_IMAGE, M::FORMAT_PNG, "out.png", false},
        {M::MODE_CURRENT_IMAGE, M::FORMAT_CSV, "out.csv", false},
        {M::MODE_MULTIPLE_IMAGES, M::FORMAT_JPEG, "out_*.jpg", false},
        {M::MODE_MOVIE, M::FORMAT_TIFF, "out.tif", true},
        {M::MODE_MOVIE, M::FORMAT_TIFF_DATA, "out.tif", true},
        {M::MODE_QMT_PLAYER, M::FORMAT_QMT, "out.qmt", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (bool snapshot : {false, true}) {
            SCOPED_TRACE(std::string(c.output) + (snapshot ? " as a snapshot" : ""));
            const std::string dir = out.file("c" + std::to_string(n++));
            ExportSettings s = Settings(c.mode, c.format, dir);
            s.snapshot = snapshot;
            RunExport(s);
            ASSERT_TRUE(Succeeded()) << Message();
            const std::string path = dir + "/" + c.output;
            EXPECT_EQ(Message(), c.elapsed ? "Export is complete.\r\nElapsed time: 0 seconds.\r\n" + path
                                           : "Export is complete.\r\n" + path);
            ASSERT_EQ(snapshotSpy->size(), snapshot ? 1 : 0);
            // The snapshot names the single output, also for a series.
            if (snapshot) {
                EXPECT_EQ((*snapshotSpy)[0][0].toString().toStdString(),
                          dir + "/out" + fs::path(c.output).extension().string());
            }
        }
    }
}

// An output folder that cannot be made fails at the first output; nothing is reported saved.
TEST_F(ExportEngine, AFolderThatCannotBeMadeFailsAtTheFirstOutput) {
    OpenShown();
    std::ofstream(out.file("blocker")) << "a file where the folder should go";
    const std::string dir = out.file("blocker") + "/sub";
    struct Case {
        M::EEXPORT_MODE mode;
        M::EEXPORT_FORMAT format;
        const char* output;
        std::size_t reports; // only the start of a loop: no frame was written
    };
    const Case cases[] = {
        {M::MODE_CURRENT_IMAGE, M::FORMAT_PNG, "out.png", 0},
        {M::MODE_CURRENT_IMAGE, M::FORMAT_TIFF_DATA_COUNTS, "out.tif", 0},
        {M::MODE_MULTIPLE_IMAGES, M::FORMAT_BMP, "out_*.bmp", 2},
        {M::MODE_MULTIPLE_IMAGES, M::FORMAT_CSV, "out_*.csv", 2},
        {M::MODE_MOVIE, M::FORMAT_TIFF, "out.tif", 2},
        {M::MODE_MOVIE, M::FORMAT_TIFF_DATA_SCALED, "out.tif", 2},
        {M::MODE_QMT_PLAYER, M::FORMAT_QMT, "out.qmt", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ExportSettings s = Settings(c.mode, c.format, dir);
        s.snapshot = true;
        RunExport(s);
        EXPECT_FALSE(Succeeded());
        EXPECT_EQ(Message(), "Export failed.\r\n" + dir + "/" + c.output);
        EXPECT_FALSE(worker->isExporting());
        EXPECT_TRUE(snapshotSpy->empty());
        // The loops report their start and their last report, never a written frame.
        const std::vector<SProgress> reports = Progress();
        EXPECT_EQ(reports.size(), c.reports);
        for (const SProgress& p : reports) {
            EXPECT_TRUE(p.current == 0 || p.done) << p;
        }
    }
}

// A package: its progress in KiB, the workspace stored against the package's folder without the
// ROIs when they are not asked for and put back afterwards, its main file found by the package
// reader; a stop asked during the package leaves no file.
TEST_F(ExportEngine, PackageProgressWorkspaceAndAbort) {
    movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{160, 120, 4});
    OpenShown();
    const std::string movieBytes = ReadAll(movie->path());
    const std::string dir = out.file("pkg");
    ExportSettings s = Settings(M::MODE_QMT_PLAYER, M::FORMAT_QMT, dir);
    s.includeRois = false;
    RunExport(s);
    ASSERT_TRUE(Succeeded()) << Message();
    const std::vector<SProgress> reports = Progress();
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), (SProgress{1, 1, 1, 1, false, true}));
    const std::uint32_t kib = std::uint32_t(movieBytes.size() / 1024);
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_FALSE(reports[i].frames);
        EXPECT_FALSE(reports[i].done);
        EXPECT_LE(reports[i].current, reports[i].total);
        EXPECT_EQ(reports[i].total, kib);
    }
    EXPECT_EQ(reports[reports.size() - 2].current, kib);

    // The package reader: the main file under its bare name, the movie's bytes, the workspace.
    const std::string unpacked = out.file("unpacked");
    int status = -1;
    const std::string printed = tyx::test::RunCommand(
        tyx::test::ShellQuote(tyx::test::Python()) + " " +
            tyx::test::ShellQuote(tyx::test::SourcePath("tests/ir/models/export/qmt_package.py")) +
            " extract " + tyx::test::ShellQuote(dir + "/out.qmt") + " " + tyx::test::ShellQuote(unpacked),
        &status);
    ASSERT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("default fixture.zdq"), std::string::npos) << printed;
    EXPECT_EQ(ReadAll(unpacked + "/fixture.zdq"), movieBytes);
    const std::string block = ReadAll(unpacked + "/settings.block");
    EXPECT_NE(block.find("workspaceFileSettings"), std::string::npos);
    EXPECT_EQ(block.find("roiList"), std::string::npos);
    // Put back against the document with its ROIs.
    const std::string record =
        worker
            ->run([this] {
                auto* objects = worker->reduceObjects();
                tyx::reduce::CReduceObjectsReadLock lock(*objects);
                auto r = std::as_const(*objects).GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
                return r ? r->text.str() : std::string();
            })
            .result();
    EXPECT_NE(record.find("roiList"), std::string::npos);
    CQMTFileSystem package;
    ASSERT_TRUE(package.Open(tyx::fileSystem(), dir + "/out.qmt"));
    EXPECT_EQ(package.defaultFile().str(), "fixture.zdq");
    EXPECT_TRUE(package.OpenFile(package.defaultFile(), 0));

    // Stopped at its first report: no package remains.
    const std::string stopped = out.file("pkg_stopped");
    DocumentModelWorker* w = worker;
    const auto stopper = QObject::connect(
        worker, &DocumentModelWorker::exportProgress, worker,
        [w](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, bool frames, bool) {
            if (!frames)
                w->StopExport();
        },
        Qt::DirectConnection);
    RunExport(Settings(M::MODE_QMT_PLAYER, M::FORMAT_QMT, stopped));
    QObject::disconnect(stopper);
    EXPECT_FALSE(Succeeded());
    EXPECT_EQ(Message(), "Export aborted.\r\n" + stopped + "/out.qmt");
    EXPECT_TRUE(FilesIn(stopped).empty());
    EXPECT_EQ(Progress().back(), (SProgress{1, 1, 1, 1, false, true}));
}

// ---- the overlay ----

const QColor kFrame(200, 0, 0);
const QColor kBand(17, 17, 17);

bool Near(QColor got, QColor want, int tolerance = 2) {
    return std::abs(got.red() - want.red()) <= tolerance &&
           std::abs(got.green() - want.green()) <= tolerance &&
           std::abs(got.blue() - want.blue()) <= tolerance;
}

// The columns of a row range that hold anything but `background`: first and last, -1 when none.
std::pair<int, int> InkColumns(const QImage& image, int top, int bottom, QColor background) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (!Near(image.pixelColor(x, y), background, 8)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

class ExportOverlay : public ExportEngine {
protected:
    // The overlay over a uniform frame: the frame area is (0, 0, width x height) of the output,
    // fitted without keeping the aspect ratio.
    ExportSettings Overlay(int width, int height) const {
        ExportSettings s = Settings(M::MODE_CURRENT_IMAGE, M::FORMAT_PNG, out.path());
        s.originalSize = false;
        DrawRoiSettings& d = s.drawRoiSettings;
        d.rect = QRectF(0, 0, width, height);
        d.zoom = 0;
        d.preserveAspectRatio = false;
        d.showRois = false;
        d.imageSize = QSize(64, 48);
        d.realSize = QSize(64, 48);
        return s;
    }
    QImage Compose(const ExportSettings& s) {
        return worker
            ->run([this, s] {
                QImage output(Probe::GetExportRenderSize(*worker, s), QImage::Format_RGB888);
                output.fill(Qt::black);
                QImage rendered(64, 48, QImage::Format_RGB888);
                rendered.fill(kFrame);
                EXPECT_TRUE(Probe::RenderOverlay(*worker, output, rendered, s));
                if (const char* dump = std::getenv("TYX_DUMP_OVERLAY"))
                    output.save(QString::fromLatin1(dump) + QString::number(++m_dumped) + ".png");
                return output;
            })
            .result();
    }
    // The frame information of the shown frame taken away, as for a source that gives none.
    void DropFrameInfo() {
        worker
            ->run([this] {
                auto* objects = worker->reduceObjects();
                tyx::reduce::CReduceObjectsWriteLock lock(*objects);
                objects->RemoveAllObjectsOfType(tyx::reduce::CFrameInfoReduceObject::classTypeID());
            })
            .waitForFinished();
    }
    int m_dumped = 0;
    static QFont TextFont() {
        QFont font = QGuiApplication::font();
        font.setPixelSize(13);
        return font;
    }
};

// Bands, strips and their background colour at each time-stamp location (text pixels are not
// compared, only the background around them).
TEST_F(ExportOverlay, BandsAndTimeStampStrips) {
    OpenShown();
    DropFrameInfo();
    struct Probe {
        int x, y;
        QColor colour;
    };
    struct Case {
        const char* name;
        bool classification;
        bool timestamp;
        M::ETIMESTAMP_LOCATION location;
        QSize size;
        std::vector<Probe> probes;
    };
    const QColor black(0, 0, 0);
    const Case cases[] = {
        {"nothing but the frame",
         false,
         false,
         M::TIMESTAMP_OVERLAY,
         {100, 60},
         {{0, 0, kFrame}, {99, 59, kFrame}}},
        {"classification",
         true,
         false,
         M::TIMESTAMP_OVERLAY,
         {100, 100},
         // The frame area is not moved: the top band covers its first rows.
         {{1, 1, kBand},
          {98, 19, kBand},
          {50, 20, kFrame},
          {50, 59, kFrame},
          {50, 60, black},
          {1, 80, kBand},
          {98, 99, kBand}}},
        {"appended stamp",
         false,
         true,
         M::TIMESTAMP_APPEND,
         {100, 80},
         {{50, 59, kFrame}, {1, 60, kBand}, {98, 79, kBand}}},
        {"appended stamp above the band",
         true,
         true,
         M::TIMESTAMP_APPEND,
         {100, 120},
         {{1, 60, black}, {1, 79, black}, {1, 80, kBand}, {98, 99, kBand}, {1, 100, kBand}}},
        {"merged stamp without the band",
         false,
         true,
         M::TIMESTAMP_MERGE_WITH_CLASSIFICATION,
         {100, 80},
         {{1, 60, kBand}, {98, 79, kBand}}},
        {"merged stamp in the band",
         true,
         true,
         M::TIMESTAMP_MERGE_WITH_CLASSIFICATION,
         {100, 100},
         {{1, 80, kBand}, {98, 99, kBand}, {50, 70, black}}},
        {"overlaid stamp", false, true, M::TIMESTAMP_OVERLAY, {100, 60}, {{1, 45, kFrame}, {50, 33, kFrame}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportSettings s = Overlay(100, 60);
        s.includeClassification = c.classification;
        s.includeTimestamp = c.timestamp;
        s.timestampLocation = c.location;
        const QImage image = Compose(s);
        ASSERT_EQ(image.size(), c.size);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Near(image.pixelColor(p.x, p.y), p.colour))
                << p.x << "," << p.y << " " << image.pixelColor(p.x, p.y).name().toStdString();
    }
}

// The overlaid stamp's half-transparent box lies 4 rows above the frame area's lower edge (as if
// the area began below the band when the band is on), centred around the text.
TEST_F(ExportOverlay, OverlaidStampBox) {
    OpenShown();
    DropFrameInfo();
    const QColor black(0, 0, 0);
    for (bool classification : {false, true}) {
        SCOPED_TRACE(classification);
        ExportSettings s = Overlay(200, 60);
        s.includeTimestamp = true;
        s.includeClassification = classification;
        const QImage image = Compose(s);
        const int stripTop = (classification ? 20 : 0) + 60 - 24;
        const QRect text = QFontMetrics(TextFont()).boundingRect(QStringLiteral("No Time"));
        const int bw = text.right() - text.left(), bh = text.bottom() - text.top();
        const int left = -(bw + 13) / 2 + 100, top = stripTop - (bh + 5) / 2 + 10;
        // What lies under the box: the frame (drawn at rows 0 to 59 in both cases), else black.
        const auto under = [&](int row) { return row < 60 ? kFrame : black; };
        const auto halved = [&](int row) {
            const QColor c = under(row);
            return QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
        };
        const int row = top + 3;
        EXPECT_TRUE(Near(image.pixelColor(left + 4, row), halved(row), 3));
        EXPECT_TRUE(Near(image.pixelColor(left + bw + 8, row), halved(row), 3));
        EXPECT_TRUE(Near(image.pixelColor(left - 2, row), under(row)));
        EXPECT_TRUE(Near(image.pixelColor(left + bw + 15, row), under(row)));
        EXPECT_TRUE(Near(image.pixelColor(100, top - 2), under(top - 2)));
        EXPECT_TRUE(Near(image.pixelColor(100, top + bh + 7), under(top + bh + 7)));
    }
}

// The time stamp's text: "No Time" without frame information, else the frame time with its date
// or, for a time without one, its day of the year; measured by the width of its ink.
TEST_F(ExportOverlay, TimeStampTexts) {
    const tyx::CDateTime dated = tyx::CDateTime::NewYMDHMS(2026, 5, 4, 12, 34, 56, 789);
    const tyx::CDateTime dateless = tyx::CDateTime::NewYDHMS(123, 1, 2, 3, 4, 5);
    struct Case {
        const char* name;
        bool withTime;
        tyx::CDateTime time;
        std::string text;
    };
    const Case cases[] = {
        {"no frame information", false, {}, "No Time"},
        {"dated", true, dated, dated.Format("%n/%D/%Y %H:%M:%S.%T%U").str()},
        {"without a date", true, dateless, dateless.Format("%j:%H:%M:%S.%T%U").str()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SInfoMovie m{{64, 48, 2}, {0, 0}, c.withTime, c.time};
        const std::string path = WriteInfoMovie(out.file("time" + std::to_string(n++) + ".zdq"), m);
        ASSERT_FALSE(path.empty());
        Open(path);
        if (!c.withTime)
            DropFrameInfo();
        ExportSettings s = Overlay(300, 60);
        s.includeTimestamp = true;
        s.timestampLocation = M::TIMESTAMP_APPEND;
        const QImage image = Compose(s);
        const auto [first, last] = InkColumns(image, 60, 79, kBand);
        ASSERT_GE(first, 0);
        const int want = QFontMetrics(TextFont()).horizontalAdvance(QString::fromStdString(c.text));
        EXPECT_NEAR(last - first + 1, want, 3) << c.text;
        // Centred in the strip.
        EXPECT_NEAR((first + last) / 2.0, 150.0, 3.0);
    }
}

// The colour bar: the appended area and its boxes, the white frame of the bar, the strip's
// colours from the top colour down (mixed where the segmentation says), and the tick labels.
TEST_F(ExportOverlay, ColourBar) {
    OpenShown();
    // Segmentation over the middle of the scale.
    struct SScale {
        double values[257];
        tyx::SRGB palette[258];
    };
    const auto readScale = [this] {
        return worker
            ->run([this] {
                SScale sc{};
                unsigned char status[256];
                Probe::pipeline(*worker).GetScale(sc.values, status);
                std::copy_n(Probe::pipeline(*worker).imageRenderer()->palette(), 258, sc.palette);
                return sc;
            })
            .result();
    };
    const SScale before = readScale();
    worker->SetSegmentation(true, before.values[128], before.values[200]);
    Sync();
    const SScale sc = readScale();
    bool enabled = false;
    double segMin = 0, segMax = 0;
    worker->run([&] { Probe::pipeline(*worker).GetSegmentation(enabled, segMin, segMax); }).waitForFinished();
    ASSERT_TRUE(enabled);

    // 336 rows: the bar's inside is rows 40 to 295, one row per colour.
    ExportSettings s = Overlay(100, 336);
    s.includeColorBar = true;
    s.colorBarLocation = M::COLORBAR_APPEND;
    const QImage image = Compose(s);
    ASSERT_EQ(image.size(), QSize(188, 336));
    const QColor white(255, 255, 255);
    EXPECT_TRUE(Near(image.pixelColor(101, 2), kBand));
    EXPECT_TRUE(Near(image.pixelColor(99, 2), kFrame));
    for (const QPoint p : {QPoint(165, 150), QPoint(182, 150), QPoint(170, 39), QPoint(170, 296)})
        EXPECT_TRUE(Near(image.pixelColor(p), white, 0)) << p.x() << "," << p.y();
    EXPECT_TRUE(Near(image.pixelColor(164, 150), kBand));
    EXPECT_TRUE(Near(image.pixelColor(183, 150), kBand));
    auto expected = [&](int step) {
        tyx::SRGB c = sc.palette[step];
        const tyx::SRGB* mix = sc.values[step + 1] < segMin ? &sc.palette[256]
                               : sc.values[step] > segMax   ? &sc.palette[257]
                                                            : nullptr;
        if (mix)
            c = tyx::SRGB(std::uint8_t((c.red + mix->red) >> 1), std::uint8_t((c.green + mix->green) >> 1),
                          std::uint8_t((c.blue + mix->blue) >> 1));
        return QColor(c.red, c.green, c.blue);
    };
    for (int step : {0, 60, 127, 160, 201, 255}) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(Near(image.pixelColor(173, 40 + 255 - step), expected(step), 0))
            << image.pixelColor(173, 40 + 255 - step).name().toStdString();
    }
    // The mixing is really there at both ends.
    EXPECT_NE(expected(0), QColor(sc.palette[0].red, sc.palette[0].green, sc.palette[0].blue));

    // Tick labels by bar height: 29 rows none, 30 one, 300 ten of 30 rows each.
    struct Ticks {
        int barHeight;
        int labels;
    };
    for (const Ticks t : {Ticks{29, 0}, Ticks{30, 1}, Ticks{300, 10}}) {
        SCOPED_TRACE(t.barHeight);
        const int height = t.barHeight + 78;
        ExportSettings bar = Overlay(100, height);
        bar.includeColorBar = true;
        bar.colorBarLocation = M::COLORBAR_APPEND;
        const QImage picture = Compose(bar);
        int inked = 0;
        for (int k = 0; k * 30 < t.barHeight && t.barHeight >= 30; ++k) {
            QImage slot = picture.copy(104, 39 + k * 30, 54, 30);
            if (InkColumns(slot, 0, 29, kBand).first >= 0)
                ++inked;
        }
        EXPECT_EQ(inked, t.labels);
        // Nothing between the boxes in the label column beyond the labels.
        // (The boxes' outlines reach one row past their last row.)
        if (t.labels == 0) {
            EXPECT_EQ(InkColumns(picture.copy(104, 34, 54, height - 68), 0, height - 69, kBand).first, -1);
        }
    }

    // Overlaid: no band and no labels, the frame shows through.
    s.colorBarLocation = M::COLORBAR_OVERLAY;
    const QImage overlaid = Compose(s);
    ASSERT_EQ(overlaid.size(), QSize(100, 336));
    EXPECT_TRUE(Near(overlaid.pixelColor(2, 150), kFrame));
    EXPECT_TRUE(Near(overlaid.pixelColor(20, 150), kFrame));
    EXPECT_TRUE(Near(overlaid.pixelColor(13, 6), kFrame));
    EXPECT_TRUE(Near(overlaid.pixelColor(19, 10), QColor(100, 0, 0), 3)); // a half-transparent box
    EXPECT_TRUE(Near(overlaid.pixelColor(85, 150), expected(255 - 110), 0));
}

// The number texts follow the pipeline's unit.
TEST_F(ExportOverlay, FormatValueByUnit) {
    OpenShown();
    worker->SetUnit(tyx::unitCounts, tyx::eTempCelsius);
    Sync();
    const auto text = [this](double v) {
        return worker->run([this, v] { return Probe::FormatValue(*worker, v).toStdString(); }).result();
    };
    EXPECT_EQ(text(12.6), "13");
    worker->SetUnit(tyx::unitRadianceFactory, tyx::eTempCelsius);
    Sync();
    EXPECT_EQ(text(0.000123), "1.230e-04");
    worker->SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius);
    Sync();
    EXPECT_EQ(text(21.456), "21.46");
}

// ---- multi-page TIFF files read by tiffinfo and tifffile ----

// Rendered RGB pages, 16-bit counts and 32-bit temperatures of an odd-width movie: N pages equal
// to the rendered or final frames; past the lowered threshold the same file as a BigTIFF.
TEST_F(ExportEngine, MultiPageTiffPeers) {
    const pipelinefixture::SMovie m{641, 5, 3};
    movie = std::make_unique<pipelinefixture::CTempMovie>(m);
    OpenShown();
    struct Case {
        const char* name;
        M::EEXPORT_FORMAT format;
        tyx::EUnit unit;
        std::uint64_t threshold; // 0: the default
        const char* dtype;
        int width, channels;
        bool big;
    };
    const Case cases[] = {
        {"rendered with an appended bar", M::FORMAT_TIFF, tyx::unitCounts, 0, "uint8", 641 + 88, 3, false},
        {"counts", M::FORMAT_TIFF_DATA_COUNTS, tyx::unitCounts, 0, "uint16", 641, 1, false},
        {"temperatures", M::FORMAT_TIFF_DATA, tyx::unitTemperatureFactory, 0, "float32", 641, 1, false},
        {"counts past the threshold", M::FORMAT_TIFF_DATA_COUNTS, tyx::unitCounts, 3 * 641 * 5 * 2, "uint16",
         641, 1, true},
        {"rendered past the threshold", M::FORMAT_TIFF, tyx::unitCounts, 3 * 729 * 5 * 3, "uint8", 641 + 88,
         3, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        worker->SetUnit(c.unit, tyx::eTempCelsius);
        Sync();
        tyx::CMultiPageTIFFFile::SetBigTiffThreshold(c.threshold);
        const std::string dir = out.file("t" + std::to_string(n++));
        ExportSettings s = Settings(M::MODE_MOVIE, c.format, dir);
        s.includeColorBar = c.channels == 3;
        s.colorBarLocation = M::COLORBAR_APPEND;
        RunExport(s);
        ASSERT_TRUE(Succeeded()) << Message();
        EXPECT_EQ(Progress().back(), (SProgress{3, 3, 1, 1, true, true}));
        const std::string expected = out.file("expected" + std::to_string(n) + ".raw");
        for (unsigned f = 0; f < 3; ++f) {
            if (c.channels == 3) {
                // The picture the engine composes for the frame, as the export prepares it.
                const QImage page =
                    worker
                        ->run([this, s, f] {
                            ExportSettings p = s;
                            DocumentModelWorker& w = *worker;
                            const tyx::SSize r = Probe::pipeline(w).renderedSize();
                            DrawRoiSettings& d = p.drawRoiSettings;
                            d.imageSize = QSize(r.width, r.height);
                            d.realSize = QSize(Probe::pipeline(w).width(), Probe::pipeline(w).height());
                            d.flipX = d.flipY = d.swapXY = false;
                            d.zoom = 0;
                            d.rect = QRectF(0, 0, r.width, r.height);
                            Probe::GetFrameForExport(w, p, f, -1);
                            QImage output(Probe::GetExportRenderSize(w, p), QImage::Format_RGB888);
                            output.fill(Qt::black);
                            QImage rendered(r.width, r.height, QImage::Format_RGB888);
                            Probe::RenderFrame(w, output, rendered, p);
                            return output;
                        })
                        .result();
                ASSERT_EQ(page.width(), c.width);
                for (int y = 0; y < page.height(); ++y)
                    AppendRaw(expected, page.constScanLine(y), std::size_t(page.width()) * 3);
            } else if (c.unit == tyx::unitCounts) {
                const std::vector<std::uint16_t> frame = pipelinefixture::Frame(m, f);
                AppendRaw(expected, frame.data(), frame.size());
            } else {
                std::vector<float> frame;
                worker
                    ->run([&] {
                        DocumentModelWorker& w = *worker;
                        Probe::GetFrameForExport(w, s, f, -1);
                        const tyx::STypedData final = Probe::pipeline(w).final();
                        for (std::uint32_t i = 0; i < Probe::pipeline(w).numPixels(); ++i)
                            frame.push_back(float(tyx::GetSampleAsDouble(final, i)));
                    })
                    .waitForFinished();
                AppendRaw(expected, frame.data(), frame.size());
            }
        }
        EXPECT_EQ(Peer({"pages", dir + "/out.tif", expected, c.dtype, std::to_string(c.width), "5",
                        std::to_string(c.channels), "3", c.big ? "1" : "0"}),
                  0);
    }
}

} // namespace
