// The one-frame movie and frame-range jobs of a document: the snapshot movie, the radiometric
// JPEG of the current view, the extraction of a frame range into a new movie and its overwrite
// check.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportSettings.h"

#include "ExportCompanions.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/file/ImagerFile.h"

#include <QUrl>

namespace {

tyx::CString ExtractUtf8(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return tyx::CString(utf8.constData(), utf8.size());
}

// The path a job writes to: the URL's local file, or the text itself when it is no file URL.
QString LocalTarget(const QString& url) {
    const QString local = QUrl(url).toLocalFile();
    return local.isEmpty() ? url : local;
}

} // namespace

void DocumentModelWorker::Snapshot(QString path) {
    Post(eOrdered, [this, path] {
        const tyx::CString target = ExtractUtf8(path);
        const tyx::CString directory = tyx::path::GetDirectory(target);
        tyx::fileSystem()->MakeDir(directory, true);
        SaveWorkspaceToReduceObject(directory, true);
        bool saved = false;
        {
            tyx::reduce::CReduceObjectArray& objects = *d->m_pipeline.reduceObjects();
            tyx::reduce::CReduceObjectsReadLock lock(objects);
            auto movie = tyx::file::imagerFileFactory().Create(tyx::fileSystem(), target, objects,
                                                               tyx::file::kFlagsSnapshot, 0);
            if (movie) {
                saved = exportcompanions::PutShownFrames(d->m_pipeline, *movie, objects);
                saved = movie->Close() && saved;
                const tyx::CString written = movie->GetFilename();
                movie.reset();
                // A movie that lost a frame or its end is no snapshot: nothing partial stays.
                if (!saved && !written.empty())
                    tyx::fileSystem()->RemoveFile(written);
            }
        }
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
        if (saved)
            emit snapshotSaved(path);
        else
            emit snapshotFailed();
    });
}

void DocumentModelWorker::ExportRadiometricJpeg(QString url) {
    const tyx::CString path = ExtractUtf8(QUrl(url).toLocalFile());
    ExportSettings settings;
    settings.exportMode = ExportEnums::MODE_CURRENT_IMAGE;
    settings.exportFormat = ExportEnums::FORMAT_RADIOMETRIC_JPEG;
    settings.originalSize = true;
    settings.outputDir = QString::fromUtf8(tyx::path::GetDirectory(path).c_str());
    settings.outputName = QString::fromUtf8(tyx::path::RemoveExtension(tyx::path::GetFilename(path)).c_str());
    settings.outputExtension = QString::fromUtf8(tyx::path::GetExtension(path).c_str());
    Export(settings);
}

void DocumentModelWorker::NoteExtractExtension() {
    tyx::CString extension = tyx::file::imagerFileFactory().GetExtension(tyx::file::kFlagExtraction);
    if (extension.empty() && d->m_pipeline.filePlayer()->isOpen())
        extension = tyx::path::GetExtension(d->m_pipeline.filePlayer()->fileName());
    std::lock_guard<std::mutex> guard(d->m_extractExtensionLock);
    d->m_extractExtension = extension;
}

bool DocumentModelWorker::ExtractOverwriteCheck(QString url) {
    tyx::CString target = ExtractUtf8(LocalTarget(url));
    // The extraction adds the new file's extension to a target without one.
    if (tyx::path::GetExtension(target).empty()) {
        std::lock_guard<std::mutex> guard(d->m_extractExtensionLock);
        target += d->m_extractExtension;
    }
    return tyx::fileSystem()->FileExists(target);
}

void DocumentModelWorker::Extract(QString file, int preset, int range, int decimation) {
    // A live source has no frames to extract. The decimation thins out nothing.
    (void)decimation;
    if (isLive())
        return;
    Post(eOrdered, [this, file, preset, range] {
        const QString targetText = LocalTarget(file);
        const tyx::CString target = ExtractUtf8(targetText);
        d->m_exportAbort.store(false);
        d->m_isExporting.store(true);
        emit isExportingChanged();
        SaveWorkspaceToReduceObject(tyx::path::GetDirectory(target), true);

        tyx::file::IImagerFile::SExtractOptions options;
        // Any choice but "all" takes the document's selection, whose superframes are all presets.
        options.preset = preset == -1 || d->m_activePreset < 0 ? -1 : int(d->m_activePreset);
        if (range == 0) {
            const unsigned frames = d->m_pipeline.filePlayer()->numFrames();
            options.firstFrame = 0;
            options.lastFrame = frames ? frames - 1 : 0;
        } else {
            options.firstFrame = d->m_boundStart;
            options.lastFrame = d->m_boundEnd;
        }
        options.currentFrame = options.firstFrame;
        options.progress = [this](unsigned current, unsigned total) {
            emit exportProgress(current, total, 1, 1, true, false);
            return d->m_exportAbort.load();
        };
        const bool extracted = tyx::file::IImagerFile::Extract(d->m_pipeline.filePlayer()->file().get(),
                                                               tyx::fileSystem(), target, options);
        // A stop the library ends with false is still the user's stop.
        const bool aborted = d->m_exportAbort.load();
        QString message;
        if (aborted)
            message = tr("Extract aborted.\r\n%1").arg(targetText);
        else if (!extracted)
            message = tr("Extract failed.\r\n%1").arg(targetText);
        else
            message = tr("Extract is complete.\r\n%1").arg(targetText);
        const bool success = extracted && !aborted;
        emit exportProgress(1, 1, 1, 1, true, true);
        d->m_isExporting.store(false);
        emit isExportingChanged();
        emit exportDone(success, message);
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}
