// The document's one-frame movie and frame-range jobs on movies written at test time: the
// snapshot movie, the radiometric JPEG opened again through the factory, the extraction by preset
// and range choice with its progress, abort and messages, its overwrite check, and the ROI pixel
// CSV read back by Python's csv module.
#include "ShownMovieFixture.h"

#include "tyxir/export/ExportSettings.h"

#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
namespace fs = std::filesystem;
using tyx::test::SMovieSpec;

// The radiometric JPEG renders the view: the program runs a GUI application (offscreen), made
// before the worker fixture asks for one.
const bool kGuiApplication = [] {
    static int argc = 1;
    static char name[] = "test_ir_document_extract";
    static char* argv[] = {name, nullptr};
    QCoreApplication::setOrganizationName("tyx-test");
    QCoreApplication::setApplicationName("extract");
    new QGuiApplication(argc, argv);
    return true;
}();

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Peer(const std::vector<std::string>& args) {
    return tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/document/extract_peers.py"), args);
}

QString Url(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

// What a movie holds: the presets and samples of its frames.
struct SFrames {
    std::vector<unsigned char> presets;
    std::vector<std::vector<std::uint8_t>> samples;
};

SFrames ReadFrames(const std::string& path) {
    SFrames read;
    auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
    if (!movie)
        return read;
    const std::size_t bytes =
        std::size_t(movie->xPixels()) * movie->yPixels() * tyx::DataTypeSize(movie->GetDaType());
    for (unsigned f = 0; f < movie->nFrames(); ++f) {
        std::vector<std::uint8_t> samples(bytes);
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray objects;
        if (!movie->GetFrame(samples.data(), f, preset, objects))
            break;
        read.presets.push_back(preset);
        read.samples.push_back(std::move(samples));
    }
    return read;
}

class WorkerExtract : public LoggedWorkerTest {
protected:
    void SetUp() override {
        LoggedWorkerTest::SetUp();
        ASSERT_TRUE(dir.valid());
        using W = DocumentModelWorker;
        doneSpy = std::make_unique<QSignalSpy>(worker, &W::exportDone);
        progressSpy = std::make_unique<QSignalSpy>(worker, &W::exportProgress);
        savedSpy = std::make_unique<QSignalSpy>(worker, &W::snapshotSaved);
        failedSpy = std::make_unique<QSignalSpy>(worker, &W::snapshotFailed);
        exportingSpy = std::make_unique<QSignalSpy>(worker, &W::isExportingChanged);
    }
    void ClearSpies() {
        for (QSignalSpy* spy :
             {doneSpy.get(), progressSpy.get(), savedSpy.get(), failedSpy.get(), exportingSpy.get()})
            spy->clear();
    }

    // A movie of the given size and kind whose frames carry the given presets (the header marks them
    // available); each frame's information record holds a "framenumber" entry of 40 + its index.
    std::string WriteMovie(const std::string& name, SMovieSpec spec,
                           const std::vector<unsigned char>& presets) {
        spec.frames = unsigned(presets.size());
        tyx::reduce::CReduceObjectArray header = tyx::test::MakeHeader(spec);
        auto info = header.GetSourceInfo(false);
        for (auto& p : info->presetInfo)
            p.available = false;
        for (unsigned char p : presets)
            info->presetInfo[p].available = true;
        std::vector<tyx::test::SMovieFrame> frames(presets.size());
        for (unsigned f = 0; f < frames.size(); ++f) {
            frames[f].bytes = tyx::test::FrameBytes(spec, f);
            frames[f].preset = presets[f];
            frames[f]
                .objects.GetFrameInfo(presets[f], true)
                ->extra.AddPlaceholder("framenumber", tyx::CString::FromFormat("%u", 40 + f), "");
        }
        return tyx::test::WriteMovie(dir.file(name), header, frames);
    }
    void Open(const std::string& path, bool canSuperframe = false) {
        worker->Init(canSuperframe, false);
        worker->Open(QString::fromStdString(path));
        worker->JumpTo(0);
        Sync();
        ASSERT_TRUE(log->has("opened"));
        ClearSpies();
    }
    std::string Message() const {
        return doneSpy->size() == 1 ? (*doneSpy)[0][1].toString().toStdString() : "<none>";
    }
    bool Succeeded() const { return doneSpy->size() == 1 && (*doneSpy)[0][0].toBool(); }

    static SMovieSpec Spec() {
        SMovieSpec spec;
        spec.width = 20;
        spec.height = 12;
        spec.calibration = false;
        return spec;
    }

    tyx::test::CTempDir dir{"tyx_extract"};
    std::unique_ptr<QSignalSpy> doneSpy, progressSpy, savedSpy, failedSpy, exportingSpy;
};

// A snapshot of a superframe writes each valid sub-frame under its index as preset; a target
// that cannot be made gives the failure signal and leaves no file.
TEST_F(WorkerExtract, SnapshotOfASuperframe) {
    SMovieSpec spec = Spec();
    spec.presets = 6;
    spec.superframing = true;
    const std::string path = WriteMovie("sf.zdq", spec, {0, 2, 5, 0, 2, 5});
    ASSERT_FALSE(path.empty());
    Open(path, true);
    ASSERT_TRUE(worker->run([this] { return Probe::pipeline(*worker).isSuperframe(); }).result());

    const std::string target = dir.file("snaps/one.zdq");
    worker->Snapshot(QString::fromStdString(target));
    Sync();
    ASSERT_EQ(savedSpy->size(), 1);
    EXPECT_EQ((*savedSpy)[0][0].toString().toStdString(), target);
    EXPECT_EQ(failedSpy->size(), 0);
    const SFrames read = ReadFrames(target);
    EXPECT_EQ(read.presets, (std::vector<unsigned char>{0, 2, 5}));
    ASSERT_EQ(read.samples.size(), 3u);
    for (unsigned f = 0; f < 3; ++f)
        EXPECT_EQ(read.samples[f], tyx::test::FrameBytes(spec, f)) << f;

    // Below a plain file no folder can be made.
    std::ofstream(dir.file("plain")) << "x";
    const std::string refused = dir.file("plain/one.zdq");
    ClearSpies();
    worker->Snapshot(QString::fromStdString(refused));
    Sync();
    EXPECT_EQ(savedSpy->size(), 0);
    EXPECT_EQ(failedSpy->size(), 1);
    EXPECT_FALSE(fs::exists(refused));
}

// The radiometric JPEG of a file document opens again through the factory: the shown frame, or
// every file frame of a shown superframe (all presets), with the workspace record when the
// document's objects carry one.
TEST_F(WorkerExtract, RadiometricJpegRoundTrip) {
    SMovieSpec superframes = Spec();
    superframes.presets = 2;
    superframes.superframing = true;
    struct Case {
        const char* name;
        SMovieSpec spec;
        std::vector<unsigned char> presets;
        bool canSuperframe;
        unsigned jumpTo;
        std::vector<unsigned> frames; // embedded file frames
        bool workspace;
    };
    const Case cases[] = {
        {"single frame", Spec(), {0, 0, 0}, false, 1, {1}, true},
        {"single frame without workspace", Spec(), {0, 0, 0}, false, 2, {2}, false},
        {"superframe", superframes, {0, 1, 0, 1}, true, 2, {2, 3}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = WriteMovie("rj" + std::to_string(n) + ".zdq", c.spec, c.presets);
        Open(movie, c.canSuperframe);
        worker->JumpTo(c.jumpTo);
        Sync();
        const std::string target = dir.file("pic" + std::to_string(n++) + ".jpg");
        ClearSpies();
        if (c.workspace) {
            worker->ExportRadiometricJpeg(Url(target));
            Sync();
            ASSERT_TRUE(Succeeded()) << Message();
        } else {
            // The export engine always stores the workspace first: the writer runs alone.
            const bool written =
                worker
                    ->run([this, &c, &target] {
                        auto& objects = *Probe::pipeline(*worker).reduceObjects();
                        {
                            tyx::reduce::CReduceObjectsWriteLock lock(objects);
                            objects.RemoveAllObjectsOfType(
                                tyx::reduce::CWorkspaceReduceObject::classTypeID());
                        }
                        ExportSettings s;
                        s.exportMode = ExportEnums::MODE_CURRENT_IMAGE;
                        s.exportFormat = ExportEnums::FORMAT_RADIOMETRIC_JPEG;
                        s.outputDir = QString::fromStdString(dir.path());
                        s.outputName = QString::fromStdString(fs::path(target).stem().string());
                        QImage image(int(c.spec.width), int(c.spec.height), QImage::Format_RGB888);
                        image.fill(Qt::gray);
                        return Probe::ExportFrameRadiometic(*worker, s, image);
                    })
                    .result();
            ASSERT_TRUE(written);
        }
        const QImage picture(QString::fromStdString(target));
        EXPECT_EQ(picture.size(), QSize(int(c.spec.width), int(c.spec.height)));
        auto copy = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), target.c_str(), 0);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetName(), "Radiometric JPEG Imager File");
        const SFrames read = ReadFrames(target);
        ASSERT_EQ(read.samples.size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(read.samples[i], tyx::test::FrameBytes(c.spec, c.frames[i]));
            EXPECT_EQ(read.presets[i], c.presets[c.frames[i]]);
        }
        EXPECT_EQ(Peer({"rjpeg", target, std::to_string(c.frames.size()), std::to_string(c.spec.width),
                        std::to_string(c.spec.height)}),
                  0);
        const auto workspace =
            std::as_const(copy->reduceObjects()).GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
        EXPECT_EQ(bool(workspace), c.workspace);
    }
}

// The preset and range choices: all presets, the document's selection (superframes: all), the
// whole file or the play bounds; progress for every frame read, then the final report.
TEST_F(WorkerExtract, PresetAndRangeChoices) {
    SMovieSpec spec = Spec();
    spec.presets = 2;
    spec.superframing = true;
    const std::vector<unsigned char> presets = {0, 1, 0, 1, 0, 1};
    const std::string path = WriteMovie("pr.zdq", spec, presets);
    ASSERT_FALSE(path.empty());
    struct Case {
        const char* name;
        bool canSuperframe;
        int activePreset; // -9: leave
        int preset, range;
        unsigned boundStart, boundEnd; // range 1 only
        std::vector<unsigned> frames;
    };
    const Case cases[] = {
        {"all presets, whole file", false, -9, -1, 0, 0, 0, {0, 1, 2, 3, 4, 5}},
        {"selection showing superframes", true, -9, -3, 0, 0, 0, {0, 1, 2, 3, 4, 5}},
        {"selection of preset 1", false, 1, -3, 0, 0, 0, {1, 3, 5}},
        {"all presets, play bounds", false, -9, -1, 1, 1, 3, {1, 2, 3}},
        {"preset 0, play bounds", false, 0, -3, 1, 2, 5, {2, 4}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(path, c.canSuperframe);
        if (c.activePreset != -9)
            worker->SetActivePreset(c.activePreset);
        if (c.range == 1)
            worker->SetBounds(c.boundStart, c.boundEnd, false);
        Sync();
        ClearSpies();
        const std::string target = dir.file("x" + std::to_string(n++));
        EXPECT_FALSE(worker->ExtractOverwriteCheck(Url(target)));
        worker->Extract(Url(target), c.preset, c.range, 3);
        Sync();
        ASSERT_TRUE(Succeeded()) << Message();
        EXPECT_EQ(Message(), "Extract is complete.\r\n" + target);
        EXPECT_TRUE(worker->ExtractOverwriteCheck(Url(target)));
        const SFrames read = ReadFrames(target + ".zdq");
        ASSERT_EQ(read.samples.size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(read.samples[i], tyx::test::FrameBytes(spec, c.frames[i])) << i;
            EXPECT_EQ(read.presets[i], presets[c.frames[i]]) << i;
        }
        // Every frame of the range read reports, then the end.
        const unsigned total = c.range == 0 ? 6u : c.boundEnd - c.boundStart + 1;
        ASSERT_EQ(progressSpy->size(), int(total) + 1);
        for (unsigned k = 0; k < total; ++k) {
            const QList<QVariant>& a = (*progressSpy)[int(k)];
            EXPECT_EQ(a[0].toUInt(), k + 1);
            EXPECT_EQ(a[1].toUInt(), total);
            EXPECT_TRUE(a[4].toBool());
            EXPECT_FALSE(a[5].toBool());
        }
        EXPECT_TRUE(progressSpy->last()[5].toBool());
        EXPECT_EQ(exportingSpy->size(), 2);
        EXPECT_FALSE(worker->isExporting());
    }
}

// A stop during the extraction, a target that cannot be written and a live document.
TEST_F(WorkerExtract, AbortFailureAndLive) {
    const std::string path = WriteMovie("ab.zdq", Spec(), {0, 0, 0, 0});
    Open(path);
    // The stop arrives while the first frame reports.
    const QMetaObject::Connection stop = QObject::connect(
        worker, &DocumentModelWorker::exportProgress, worker,
        [this](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, bool, bool done) {
            if (!done)
                worker->StopExport();
        },
        Qt::DirectConnection);
    const std::string stopped = dir.file("stopped");
    worker->Extract(Url(stopped), -1, 0, 0);
    Sync();
    QObject::disconnect(stop);
    EXPECT_FALSE(Succeeded());
    EXPECT_EQ(Message(), "Extract aborted.\r\n" + stopped);
    EXPECT_EQ(ReadFrames(stopped + ".zdq").samples.size(), 1u);

    ClearSpies();
    const std::string missing = dir.file("no/such/folder/x");
    worker->Extract(Url(missing), -1, 0, 0);
    Sync();
    EXPECT_FALSE(Succeeded());
    EXPECT_EQ(Message(), "Extract failed.\r\n" + missing);
    EXPECT_EQ(exportingSpy->size(), 2);

    // The overwrite check names the file an existing target with extension would be.
    std::ofstream(dir.file("named.zdq")) << "x";
    EXPECT_TRUE(worker->ExtractOverwriteCheck(Url(dir.file("named.zdq"))));
    EXPECT_TRUE(worker->ExtractOverwriteCheck(Url(dir.file("named"))));
    EXPECT_FALSE(worker->ExtractOverwriteCheck(Url(dir.file("named.mov"))));

    // A document that shows a camera extracts nothing, not even a signal.
    worker->Connect(tyx::cam::SCameraInfo());
    Sync();
    ASSERT_TRUE(worker->isLive());
    ClearSpies();
    worker->Extract(Url(dir.file("live")), -1, 0, 0);
    Sync();
    EXPECT_EQ(doneSpy->size() + progressSpy->size() + exportingSpy->size(), 0);
    EXPECT_FALSE(fs::exists(dir.file("live.zdq")));
}

// The ROI CSV: the cells of the region's box, empty outside its mask, its own values where it
// has them; the target's name; the header's frame number; the refusals.
class WorkerRoiCsv : public WorkerExtract {
protected:
    void SetUp() override {
        WorkerExtract::SetUp();
        const std::string path = WriteMovie("roi.zdq", Spec(), {0, 0});
        ASSERT_FALSE(path.empty());
        Open(path);
        worker->JumpTo(1);
        Sync();
    }
    tyx::reduce::SRoiPtr MakeActive(tyx::reduce::ERoiType type, QList<QPointF> points) {
        tyx::reduce::SRoiPtr roi = worker->CreateRoi(type);
        worker->UpdateRoi(roi, std::move(points));
        worker->SetActiveRoi(roi);
        Sync();
        return roi;
    }
    // The "%e" text of the shown frame's sample at (x, y).
    std::string Cell(unsigned x, unsigned y) {
        const double v = worker
                             ->run([this, x, y] {
                                 tyx::ir::CPipeline& p = Probe::pipeline(*worker);
                                 return tyx::GetSampleAsDouble(p.final(), std::size_t(y) * p.width() + x);
                             })
                             .result();
        char text[32];
        std::snprintf(text, sizeof text, "%e", v);
        return text;
    }
    std::string Export(const std::string& target, bool header) {
        ClearSpies();
        worker->ExportRoiCSV(Url(target), header);
        Sync();
        return Message();
    }
};

TEST_F(WorkerRoiCsv, CellsOfTheRegion) {
    MakeActive(tyx::reduce::ROI_RECT, {{10, 5}, {13, 7}});
    const std::string target = dir.file("rect.csv");
    EXPECT_EQ(Export(target, false), "ROI CSV Export is complete.\r\n" + target);
    EXPECT_TRUE(Succeeded());
    std::string expected;
    for (unsigned y = 5; y <= 6; ++y)
        expected += Cell(10, y) + "," + Cell(11, y) + "," + Cell(12, y) + "\r\n";
    EXPECT_EQ(ReadAll(target), expected);
    EXPECT_EQ(exportingSpy->size(), 2);

    // An ellipse leaves the corners of its box empty: such a line starts with its comma.
    MakeActive(tyx::reduce::ROI_ELLIPSE, {{4, 2}, {14, 10}});
    const std::string ellipse = dir.file("ellipse.csv");
    Export(ellipse, false);
    ASSERT_TRUE(Succeeded());
    const std::string text = ReadAll(ellipse);
    EXPECT_EQ(text.front(), ',');
    const std::string firstLine = text.substr(0, text.find("\r\n"));
    EXPECT_NE(firstLine.find_first_not_of(','), std::string::npos);
    EXPECT_EQ(firstLine.back(), ',');
    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    const std::size_t cells = std::size_t(std::count(firstLine.begin(), firstLine.end(), ',')) + 1;
    EXPECT_EQ(Peer({"roi-csv", ellipse, std::to_string(lines), std::to_string(cells), "corners"}), 0);
}

TEST_F(WorkerRoiCsv, OwnValues) {
    const tyx::reduce::SRoiPtr roi = MakeActive(tyx::reduce::ROI_RECT, {{10, 5}, {13, 7}});
    // The region's converted values replace the frame's, in mask order.
    worker
        ->run([roi] {
            roi->ownObjParApplied = true;
            roi->roiValues.clear();
            for (int i = 0; i < 6; ++i)
                roi->roiValues.push_back(0.5f + float(i));
        })
        .waitForFinished();
    const std::string target = dir.file("own.csv");
    Export(target, false);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(ReadAll(target),
              "5.000000e-01,1.500000e+00,2.500000e+00\r\n3.500000e+00,4.500000e+00,5.500000e+00\r\n");
}

TEST_F(WorkerRoiCsv, NamesHeaderAndRefusals) {
    MakeActive(tyx::reduce::ROI_RECT, {{10, 5}, {13, 7}});
    struct Case {
        std::string given, written;
    };
    const Case names[] = {{"a.CSV", "a.CSV.csv"}, {"b", "b.csv"}, {"c.csv", "c.csv"}};
    for (const Case& c : names) {
        SCOPED_TRACE(c.given);
        Export(dir.file(c.given), false);
        EXPECT_TRUE(Succeeded());
        EXPECT_TRUE(fs::exists(dir.file(c.written)));
    }
    const std::string target = dir.file("header.csv");
    Export(target, true);
    ASSERT_TRUE(Succeeded());
    const std::string text = ReadAll(target);
    EXPECT_EQ(text.rfind("Filename = " + dir.file("roi.zdq") + "\r\nUnits = Counts\r\n", 0), 0u) << text;
    // The shown frame (1) carries "framenumber" = 41: counted from one it is 42.
    EXPECT_NE(text.find("\r\nFrameNumber = 42\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\n" + Cell(10, 5) + ","), std::string::npos);

    const std::string unwritable = dir.file("no/such/folder/x.csv");
    EXPECT_EQ(Export(unwritable, false),
              "ROI CSV Export aborted.\r\nSpecified path+file could not be created.\r\n" + unwritable);
    EXPECT_FALSE(Succeeded());
    EXPECT_EQ(exportingSpy->size(), 2);
    EXPECT_FALSE(worker->isExporting());
    const std::string readOnly = dir.file("ro.csv");
    std::ofstream(readOnly) << "x";
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    if (::access(readOnly.c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_EQ(Export(readOnly, false),
                  "ROI CSV Export aborted.\r\nSpecified path+file is not writeable.\r\n" + readOnly);
        EXPECT_EQ(ReadAll(readOnly), "x");
    }
}

// The whole-image region (region 0, active when no other is) writes every row of the frame.
TEST_F(WorkerRoiCsv, WholeImageRegion) {
    const std::string target = dir.file("whole.csv");
    Export(target, false);
    ASSERT_TRUE(Succeeded()) << Message();
    const std::string text = ReadAll(target);
    const SMovieSpec spec = Spec();
    EXPECT_EQ(text.rfind(Cell(0, 0) + "," + Cell(1, 0) + ",", 0), 0u);
    EXPECT_NE(text.find("," + Cell(spec.width - 1, spec.height - 1) + "\r\n"), std::string::npos);
    EXPECT_EQ(Peer({"roi-csv", target, std::to_string(spec.height), std::to_string(spec.width)}), 0);
}

} // namespace
