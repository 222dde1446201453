// The export job engine: Export posts one ordered command that turns the settings into files,
// dispatched by mode and format through one table of jobs. The frame loops are in
// WorkerExportLoops.cpp, the picture composer in WorkerExportRender.cpp, the per-frame writers in
// WorkerExportFrames.cpp, WorkerExportCsv.cpp and WorkerExportStats.cpp.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportPicture.h"
#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/QMTFileSystem.h"

#include "ExportCompanions.h"
#include "ExportMovies.h"

#include "tyx/FileSystem.h"
#include "tyx/Memory.h"
#include "tyx/Path.h"
#include "tyx/TIFF.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyxir/export/ScaleArray.h"

#include <QDebug>
#include <QElapsedTimer>

#include <iterator>

using Mode = ExportEnums::EEXPORT_MODE;
using Format = ExportEnums::EEXPORT_FORMAT;

// One export as the command runs it: the settings with the geometry filled in, the frame range,
// and what the jobs share.
struct SExportRun {
    ExportSettings settings;
    // Run sets this once from ExportRangeOf, before the job starts. The movie jobs pass it on as
    // the expected number of pages or frames, and ProgressDone reports it as both the done and the
    // total value.
    std::uint32_t count = 0; // N, the size of the frame range
    // The workspace was stored against the output's folder and must be put back.
    bool workspaceMoved = false;
    // Whether the mode writes the ROI bitmasks after its frames.
    bool bitmasks = true;
};

// The jobs are static and the struct holds no state: what they share travels in `run`, and the
// document is reached through `w`. Being nested in the worker gives them its private members. Each
// job runs inside the ordered command that Export posts and returns whether its output was
// written. Anything that must be tidied up later is left as a flag in `run`, which Run reads after
// the job.
struct DocumentModelWorker::SExportJobs {
    using Job = bool (*)(DocumentModelWorker& w, SExportRun& run);
    struct SRow {
        Mode mode;
        Format format;
        Job job;
    };

    static void Run(DocumentModelWorker& w, ExportSettings settings);
    static Job Find(Mode mode, Format format);
    static void Prepare(DocumentModelWorker& w, ExportSettings& settings);
    static QString Message(const SExportRun& run, bool success, qint64 elapsedMs, bool aborted);

    // Closes the progress at the last frame of the last pass, so 50 frames in two passes give 50
    // of 50 and pass 2 of 2. The jobs call it after a failed or aborted loop as well. The outcome
    // is told only by exportDone.
    static void ProgressDone(DocumentModelWorker& w, const SExportRun& run, unsigned int passes = 1) {
        emit w.exportProgress(run.count, run.count, passes, passes, true, true);
    }
    // Whoever calls this changes the document's shared workspace record. The flag is set here and
    // not in the jobs, so that no caller can forget it and Run puts the record back against the
    // document's own folder.
    static void StoreWorkspaceForOutput(DocumentModelWorker& w, SExportRun& run, bool includeRois) {
        w.SaveWorkspaceToReduceObject(tyx::path::GetDirectory(run.settings.GetFilenameForFrame(-1)),
                                      includeRois);
        run.workspaceMoved = true;
    }

    // MODE_CURRENT_IMAGE: the document as it is shown, no frame fetched, no progress.
    static QImage CurrentPicture(DocumentModelWorker& w, const SExportRun& run) {
        // RGB888 is a requirement of the writer: ExportFrameImage refuses an image of any other
        // format.
        QImage output(w.GetExportRenderSize(run.settings), QImage::Format_RGB888);
        // A new QImage has undefined pixels, so any area that the overlay leaves unpainted would
        // otherwise show random memory.
        output.fill(Qt::black);
        w.RenderOverlay(output, w.d->m_renderedImage, run.settings);
        return output;
    }
    static bool CurrentRendered(DocumentModelWorker& w, SExportRun& run) {
        QImage output = CurrentPicture(w, run);
        return w.ExportFrameImage(run.settings, output, -1);
    }
    static bool CurrentRadiometric(DocumentModelWorker& w, SExportRun& run) {
        // The current picture takes the ROIs along whatever the settings say, while Package
        // follows includeRois. It has to come before the writer call, so that the record already
        // refers to the output's folder.
        StoreWorkspaceForOutput(w, run, true);
        QImage output = CurrentPicture(w, run);
        return w.ExportFrameRadiometic(run.settings, output, -1);
    }
    // The writer is a template argument, so one body serves the PNG and the TIFF data formats,
    // which share a signature.
    template <bool (DocumentModelWorker::*Writer)(const ExportSettings&, tyx::STypedData&, long long)>
    static bool CurrentData(DocumentModelWorker& w, SExportRun& run) {
        // The scratch buffer starts empty, and DataSamples allocates it only when the values need
        // scaling or another sample type. This function owns it and frees it after the writer
        // returns, on failure too.
        tyx::STypedData scratch;
        const bool ok = (w.*Writer)(run.settings, scratch, -1);
        tyx::Free(scratch.data);
        return ok;
    }
    static bool CurrentCsv(DocumentModelWorker& w, SExportRun& run) {
        return w.ExportFrameCsv(run.settings, -1);
    }

    // MODE_MULTIPLE_IMAGES: one file per frame, named by its absolute frame number.
    template <bool (DocumentModelWorker::*Writer)(const ExportSettings&, QImage&, long long)>
    static bool SeriesRendered(DocumentModelWorker& w, SExportRun& run) {
        // Each frame read brings the file's own records, the workspace record among them: the
        // radiometric pictures store the workspace against the output folder once per frame.
        const bool radiometric = Writer == &DocumentModelWorker::ExportFrameRadiometic;
        // The step captures `output` by reference and hands it to the writer, so the loop must
        // have finished rendering frame f into it before it calls the step.
        QImage output, rendered;
        const ExportSettings& s = run.settings;
        const bool ok = w.ExportRenderedLoop(
            s, output, rendered, 1, 1, tyx::delegate<bool(unsigned int)>::FromLamda([&](unsigned int f) {
                if (radiometric)
                    StoreWorkspaceForOutput(w, run, true);
                return (w.*Writer)(s, output, f);
            }));
        ProgressDone(w, run);
        return ok;
    }
    template <bool (DocumentModelWorker::*Writer)(const ExportSettings&, tyx::STypedData&, long long)>
    static bool SeriesData(DocumentModelWorker& w, SExportRun& run) {
        // One scratch buffer serves the whole series: the first frame that needs a conversion
        // allocates it and later frames write over it. It must therefore be freed after the loop
        // and not inside the step.
        tyx::STypedData scratch;
        const ExportSettings& s = run.settings;
        const bool ok = w.ExportLoop(s, tyx::delegate<bool(unsigned int)>::FromLamda(
                                            [&](unsigned int f) { return (w.*Writer)(s, scratch, f); }));
        tyx::Free(scratch.data);
        ProgressDone(w, run);
        return ok;
    }
    static bool SeriesCsv(DocumentModelWorker& w, SExportRun& run) {
        const ExportSettings& s = run.settings;
        const bool ok = w.ExportLoop(s, tyx::delegate<bool(unsigned int)>::FromLamda(
                                            [&](unsigned int f) { return w.ExportFrameCsv(s, f); }));
        ProgressDone(w, run);
        return ok;
    }

    // MODE_MOVIE.
    static bool MovieRenderedTiff(DocumentModelWorker& w, SExportRun& run) {
        const ExportSettings& s = run.settings;
        const QSize size = w.GetExportRenderSize(s);
        tyx::CMultiPageTIFFFile tiff;
        // A failed create shows as the first page that cannot be written.
        if (size.width() > 0 && size.height() > 0)
            tiff.Create(s.GetFilenameForFrame(-1), unsigned(size.width()), unsigned(size.height()),
                        tyx::RGB24, true, run.count);
        QImage output, rendered;
        // Qt pads RGB888 rows to four bytes: the page writer is told the row distance.
        const bool ok = w.ExportRenderedLoop(
            s, output, rendered, 1, 1, tyx::delegate<bool(unsigned int)>::FromLamda([&](unsigned int) {
                // As an example of the padding, a picture 101 pixels wide has 303 bytes of colour
                // per row but a row distance of 304. Without the second argument every row after
                // the first would be read one byte further off.
                return tiff.WriteImage(output.constBits(), std::size_t(output.bytesPerLine()));
            }));
        tiff.Close();
        ProgressDone(w, run);
        return ok;
    }
    static bool MovieDataTiff(DocumentModelWorker& w, SExportRun& run) {
        const ExportSettings& s = run.settings;
        // Only FORMAT_TIFF_DATA keeps fractions, as 32-bit floats; the counts and scaled formats
        // give 16-bit pages. ExportFrameTiff makes the same choice for single files, so the two
        // must be changed together.
        const tyx::EDataType target =
            s.exportFormat == ExportEnums::FORMAT_TIFF_DATA ? tyx::Flt32 : tyx::UInt16;
        tyx::CMultiPageTIFFFile tiff;
        tiff.Create(s.GetFilenameForFrame(-1), std::uint16_t(w.d->m_pipeline.width()),
                    std::uint16_t(w.d->m_pipeline.height()), target, true, run.count);
        tyx::STypedData scratch;
        const bool ok =
            w.ExportLoop(s, tyx::delegate<bool(unsigned int)>::FromLamda([&](unsigned int) {
                             // A frame of another size than the pages would be read past its end.
                             if (w.d->m_pipeline.numPixels() != std::uint64_t(tiff.width()) * tiff.height())
                                 return false;
                             // A document whose final samples already have the target type is
                             // written straight from the pipeline's buffer, unless scaling is
                             // asked for. Otherwise the result lies in `scratch`. A null pointer
                             // means that the buffer or the conversion failed, and the step then
                             // returns false.
                             const void* samples = exportcompanions::DataSamples(
                                 w.d->m_pipeline, scratch, target,
                                 s.exportFormat == ExportEnums::FORMAT_TIFF_DATA_SCALED, s.scaleFactor);
                             return samples && tiff.WriteImage(samples);
                         }));
        tyx::Free(scratch.data);
        tiff.Close();
        ProgressDone(w, run);
        return ok;
    }
    static bool MovieAvi(DocumentModelWorker& w, SExportRun& run) {
        return MovieThroughWriter(w, run, &exportmovies::WriteAviMovie, 1);
    }
    // The pass count given here only feeds the closing progress signal. The writer gets the
    // settings and starts the passes itself through runPass, so both must read twoPass in the same
    // way.
    static bool MovieEncoded(DocumentModelWorker& w, SExportRun& run) {
        return MovieThroughWriter(w, run, &exportmovies::WriteEncodedMovie, run.settings.twoPass ? 2 : 1);
    }
    using MovieWriter = bool (*)(const ExportSettings&, QSize, std::uint32_t, const QImage&,
                                 exportmovies::FRunRenderedPass);
    // Control is turned around here: the writer sets up its movie and calls runPass with a step,
    // runPass drives the frame loop, and the step takes each picture from `output`. The writer
    // receives that image by reference before anything is rendered. Both the image and runPass
    // refer to locals of this function, so a writer must not keep them after it returns.
    static bool MovieThroughWriter(DocumentModelWorker& w, SExportRun& run, MovieWriter writer,
                                   unsigned int passes) {
        const ExportSettings& s = run.settings;
        QImage output, rendered;
        const auto runPass = exportmovies::FRunRenderedPass::FromLamda(
            [&](unsigned int pass, unsigned int of, tyx::delegate<bool(unsigned int)> step) {
                return w.ExportRenderedLoop(s, output, rendered, pass, of, std::move(step));
            });
        const bool ok = writer(s, w.GetExportRenderSize(s), run.count, output, runPass);
        ProgressDone(w, run, passes);
        return ok;
    }

    // MODE_QMT_PLAYER: a package of the open movie's files with the workspace.
    static bool Package(DocumentModelWorker& w, SExportRun& run);
};

namespace {

constexpr Format kRendered[] = {ExportEnums::FORMAT_JPEG, ExportEnums::FORMAT_PNG, ExportEnums::FORMAT_TIFF,
                                ExportEnums::FORMAT_BMP};
constexpr Format kPngData[] = {ExportEnums::FORMAT_PNG_DATA_COUNTS, ExportEnums::FORMAT_PNG_DATA_SCALED};
constexpr Format kTiffData[] = {ExportEnums::FORMAT_TIFF_DATA_COUNTS, ExportEnums::FORMAT_TIFF_DATA_SCALED,
                                ExportEnums::FORMAT_TIFF_DATA};

} // namespace

// Looks for the first group with the right mode whose list holds the format. A pair without a row
// gives null, which Run reports as an unrecognized format: MODE_MOVIE with FORMAT_CSV passes all
// four movie rows without a match. A new format needs an entry in a list or a row of its own.
DocumentModelWorker::SExportJobs::Job DocumentModelWorker::SExportJobs::Find(Mode mode, Format format) {
    using W = DocumentModelWorker;
    using J = SExportJobs;
    // Mode by format; a group of formats stands for one row each. MODE_QMT_PLAYER takes any format.
    struct SGroup {
        Mode mode;
        // Only a pointer is kept, so the lists need static lifetime just like the table.
        const Format* formats;
        std::size_t count;
        Job job;
    };
    static const Format kRadiometric[] = {ExportEnums::FORMAT_RADIOMETRIC_JPEG};
    static const Format kCsv[] = {ExportEnums::FORMAT_CSV};
    static const Format kTiff[] = {ExportEnums::FORMAT_TIFF};
    static const Format kMp4Webm[] = {ExportEnums::FORMAT_MP4, ExportEnums::FORMAT_WEBM};
    static const Format kAvi[] = {ExportEnums::FORMAT_AVI};
// Writes a list and its length together, so that the count in a row cannot differ from the list it
// belongs to.
#define TYX_FORMATS(list) list, std::size(list)
    static const SGroup kTable[] = {
        {ExportEnums::MODE_CURRENT_IMAGE, TYX_FORMATS(kRendered), &J::CurrentRendered},
        {ExportEnums::MODE_CURRENT_IMAGE, TYX_FORMATS(kRadiometric), &J::CurrentRadiometric},
        {ExportEnums::MODE_CURRENT_IMAGE, TYX_FORMATS(kPngData), &J::CurrentData<&W::ExportFramePng>},
        {ExportEnums::MODE_CURRENT_IMAGE, TYX_FORMATS(kTiffData), &J::CurrentData<&W::ExportFrameTiff>},
        {ExportEnums::MODE_CURRENT_IMAGE, TYX_FORMATS(kCsv), &J::CurrentCsv},
        {ExportEnums::MODE_MULTIPLE_IMAGES, TYX_FORMATS(kRendered), &J::SeriesRendered<&W::ExportFrameImage>},
        {ExportEnums::MODE_MULTIPLE_IMAGES, TYX_FORMATS(kRadiometric),
         &J::SeriesRendered<&W::ExportFrameRadiometic>},
        {ExportEnums::MODE_MULTIPLE_IMAGES, TYX_FORMATS(kPngData), &J::SeriesData<&W::ExportFramePng>},
        {ExportEnums::MODE_MULTIPLE_IMAGES, TYX_FORMATS(kTiffData), &J::SeriesData<&W::ExportFrameTiff>},
        {ExportEnums::MODE_MULTIPLE_IMAGES, TYX_FORMATS(kCsv), &J::SeriesCsv},
        {ExportEnums::MODE_MOVIE, TYX_FORMATS(kTiff), &J::MovieRenderedTiff},
        {ExportEnums::MODE_MOVIE, TYX_FORMATS(kTiffData), &J::MovieDataTiff},
        // The movie writers' rows (ExportMovies.h).
        {ExportEnums::MODE_MOVIE, TYX_FORMATS(kMp4Webm), &J::MovieEncoded},
        {ExportEnums::MODE_MOVIE, TYX_FORMATS(kAvi), &J::MovieAvi},
    };
#undef TYX_FORMATS
    // Answered before the table is searched, because this mode ignores the format and has no row
    // there.
    if (mode == ExportEnums::MODE_QMT_PLAYER)
        return &J::Package;
    for (const SGroup& group : kTable) {
        if (group.mode != mode)
            continue;
        for (std::size_t i = 0; i < group.count; ++i)
            if (group.formats[i] == format)
                return group.job;
    }
    return nullptr;
}

// Stores the workspace against the output's folder, reads it back as text, collects the files that
// belong to the open movie and packs them all into one file. It fails if no files are found or the
// package cannot be created.
bool DocumentModelWorker::SExportJobs::Package(DocumentModelWorker& w, SExportRun& run) {
    run.bitmasks = false;
    const tyx::CString path = run.settings.GetFilenameForFrame(-1);
    // Must come before the record is read below, or the package would carry the workspace as it
    // was stored for the document's folder.
    StoreWorkspaceForOutput(w, run, run.settings.includeRois);
    tyx::CString xml;
    {
        // The text is copied in a scope of its own, so the lock is released before the long
        // packing starts. If there is no record, the text stays empty and the package is still
        // made.
        tyx::reduce::CReduceObjectsReadLock lock(*w.reduceObjects());
        const auto record =
            std::as_const(*w.reduceObjects()).GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
        if (record)
            xml = record->text;
    }
    const tyx::CString movie = w.d->m_pipeline.filePlayer()->fileName();
    tyx::TArray<tyx::CString> files;
    tyx::file::imagerFileFactory().GetFiles(files, tyx::fileSystem(), movie, 2);
    bool ok = false;
    if (!files.empty()) {
        // Named as the package names its entries, so that it is found also when a companion
        // lies in another folder.
        const tyx::CString defaultFile = CQMTFileSystem::DefaultFileFor(files, movie);
        const auto progress = CQMTFileSystem::FProgress::FromLamda([&w](long long done, long long total) {
            // The 64-bit counts are divided before they are narrowed to 32 bits. A total of
            // 5368709120 is reported as 5242880, whereas the undivided number would exceed the
            // 32-bit limit of 4294967295.
            emit w.exportProgress(std::uint32_t(done / 1024), std::uint32_t(total / 1024), 1, 1, false,
                                  false);
            // Hands the abort flag to the packer at each progress call, which is how StopExport
            // reaches an export that has no frame loop.
            return w.d->m_exportAbort.load();
        });
        ok = CQMTFileSystem::Create(path, files, defaultFile,
                                    reinterpret_cast<const unsigned char*>(xml.c_str()),
                                    unsigned(xml.length()), progress);
    }
    // The steps above counted data and not frames, so the end is reported as 1 of 1 instead of
    // through ProgressDone. It is sent after a failure too.
    emit w.exportProgress(1, 1, 1, 1, false, true);
    return ok;
}

void DocumentModelWorker::SExportJobs::Prepare(DocumentModelWorker& w, ExportSettings& settings) {
    DrawRoiSettings& draw = settings.drawRoiSettings;
    // The two sizes can differ: this one is the picture as rendered, the next one the measured
    // frame in the pipeline.
    draw.imageSize = w.d->m_renderedImage.size();
    draw.realSize = QSize(w.d->m_pipeline.width(), w.d->m_pipeline.height());
    // The on-image statistics as the view's settings hold them now.
    const DrawRoiSettings stored;
    draw.statCountPrecision = stored.statCountPrecision;
    draw.statRadiancePrecision = stored.statRadiancePrecision;
    draw.statTemperaturePrecision = stored.statTemperaturePrecision;
    if (settings.originalSize) {
        draw.flipX = draw.flipY = draw.swapXY = false;
        draw.zoom = 0; // the frame is fitted into the rectangle
        // With the classification band the picture moves down by the band's height and keeps its
        // size: a 640 by 480 image gets a rectangle from (0, kBandHeight), still 640 by 480.
        draw.rect = QRectF(0, settings.includeClassification ? ExportPicture::kBandHeight : 0,
                           w.d->m_renderedImage.width(), w.d->m_renderedImage.height());
    }
}

// A series names its file pattern, the other modes their single output. The abort flag matters
// only after a failure, so a stop request that comes too late to interrupt the job still gives the
// message of a complete export.
QString DocumentModelWorker::SExportJobs::Message(const SExportRun& run, bool success, qint64 elapsedMs,
                                                  bool aborted) {
    const ExportSettings& s = run.settings;
    const bool series = s.exportMode == ExportEnums::MODE_MULTIPLE_IMAGES;
    const QString output = QString::fromUtf8(
        (series ? s.GetMultipleFilenamePatternForDisplay() : s.GetFilenameForFrame(-1)).c_str());
    if (!success)
        return (aborted ? tr("Export aborted.\r\n%1") : tr("Export failed.\r\n%1")).arg(output);
    // The seconds are whole, so 2900 ms shows as 2. The path is filled in last on purpose:
    // QString::arg replaces the lowest placeholder left in the text, and a path containing
    // something like %1 would be altered by a later call.
    if (s.exportMode == ExportEnums::MODE_MOVIE || s.exportMode == ExportEnums::MODE_QMT_PLAYER)
        return tr("Export is complete.\r\nElapsed time: %1 seconds.\r\n%2").arg(elapsedMs / 1000).arg(output);
    return tr("Export is complete.\r\n%1").arg(output);
}

void DocumentModelWorker::SExportJobs::Run(DocumentModelWorker& w, ExportSettings settings) {
    QElapsedTimer elapsed;
    elapsed.start();
    Prepare(w, settings);
    // `settings` is moved from here on, so everything below must read run.settings. Prepare has to
    // be finished before this line.
    SExportRun run{std::move(settings)};
    run.count = w.ExportRangeOf(run.settings).count;

    // The byte array needs a name, because the pointers from constData() are valid only as long as
    // it lives.
    const QByteArray dir = run.settings.outputDir.toUtf8();
    if (!tyx::fileSystem()->IsDirectory(dir.constData()))
        tyx::fileSystem()->MakeDir(dir.constData(), true); // a failure shows at the first output

    const Job job = Find(run.settings.exportMode, run.settings.exportFormat);
    bool success = false;
    QString message;
    if (!job) {
        message = tr("Export aborted, unrecognized format.");
    } else {
        success = job(w, run);
        const Mode mode = run.settings.exportMode;
        if (run.bitmasks && run.settings.exportRoiBitmasks &&
            (mode == ExportEnums::MODE_CURRENT_IMAGE || mode == ExportEnums::MODE_MULTIPLE_IMAGES ||
             mode == ExportEnums::MODE_MOVIE))
            w.ExportRoiBitmasks(run.settings.GetFilenameForFrame(-1));
        // Depends on the flag and not on success, so the document gets its workspace back after a
        // failed or aborted job too. It follows the bitmasks, which are still written with the
        // workspace of the output.
        if (run.workspaceMoved)
            w.SaveWorkspaceToReduceObject(w.d->m_documentDirectory, true);
        message = Message(run, success, elapsed.elapsed(), w.d->m_exportAbort.load());
    }
    // Every path through Run arrives here, also the one without a job; an early return above would
    // leave the worker exporting for good. The flag is cleared before the signals, so that a
    // receiver that asks during exportDone no longer finds an export running.
    w.d->m_isExporting.store(false);
    emit w.isExportingChanged();
    emit w.exportDone(success, message);
    if (success && run.settings.snapshot)
        emit w.snapshotSaved(QString::fromUtf8(run.settings.GetFilenameForFrame(-1).c_str()));
}

void DocumentModelWorker::Export(ExportSettings settings) {
    // Both flags are set on the calling thread and not in the command. If the abort flag were
    // cleared only when the command starts, a StopExport made while the export still waits in the
    // queue would be lost.
    d->m_exportAbort.exchange(false);
    d->m_isExporting.store(true);
    emit isExportingChanged();
    // The geometry, the on-image statistics and the original-size reset read the pipeline: they
    // run first in the command, on the thread that owns it.
    Post(eOrdered,
         [this, settings = std::move(settings)]() mutable { SExportJobs::Run(*this, std::move(settings)); });
}

// Only raises the flag and returns without waiting for the export to end. The result is the
// earlier value: false for the first request, true if a stop was already asked for. The next
// Export clears it.
bool DocumentModelWorker::StopExport() {
    return d->m_exportAbort.exchange(true);
}
// Like exportError below, this only writes to the debug log; success is decided by what the job
// returns.
void DocumentModelWorker::exportExit(int exitcode, QProcess::ExitStatus exitStatus) {
    qDebug().nospace() << "Movie Export >> QProcess::finished(" << exitcode << "," << exitStatus << ")";
}
void DocumentModelWorker::exportError(QProcess::ProcessError error) {
    qDebug().nospace() << "Movie Export >> QProcess::errorOccurred(" << error << ")";
}
