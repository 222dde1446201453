// Snapshots and export requests of a document: the unique snapshot name and the requests that
// go to the worker, whose export engine writes the files.
#include "tyxir/document/DocumentModel.h"

#include "tyxir/export/ExportSettings.h"
#include "tyxir/live/RealtimeModel.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/ir/Recorder.h"

#include <QUrl>

#include <cstdint>

namespace {

constexpr const char* kJpeg = ".jpg";

// The number k of a listed "name(k).jpg"; false for any other entry, a "(...)" that is not a
// decimal number among them.
bool SnapshotNumber(const tyx::CString& entry, const tyx::CString& name, std::uint64_t& k) {
    const std::size_t ext = std::char_traits<char>::length(kJpeg);
    return entry.size() > ext && entry.EndsWithNoCase(kJpeg) &&
           tyx::ir::CRecorder::NumberedStem(entry.substr(0, entry.size() - ext), name, k);
}

} // namespace

tyx::CString DocumentModel::IncrementFilenameUniqueSuffix(tyx::CString path) {
    return tyx::ir::CRecorder::IncrementFilenameUniqueSuffix(path);
}

void DocumentModel::setLastSnapshotFilename(QString name) {
    if (name == m_lastSnapshotFilename)
        return;
    m_lastSnapshotFilename = std::move(name);
    emit lastSnapshotFilenameChanged();
}

tyx::CString DocumentModel::UniqueSnapshotPath(const tyx::CString& path) {
    tyx::IFileSystem* fs = tyx::fileSystem();
    const tyx::CString folder = tyx::path::GetDirectory(path);
    const tyx::CString name = tyx::path::GetFilename(path);
    auto fileOf = [&folder](const tyx::CString& stem) {
        return QString::fromUtf8(tyx::path::MakePath(folder, stem + kJpeg, '/').c_str());
    };
    // Requests whose file now exists are seen in the folder from here on.
    for (auto it = m_pendingSnapshots.begin(); it != m_pendingSnapshots.end();)
        it = fs->GetInfo(tyx::CString(it->toUtf8().constData())).exists() ? m_pendingSnapshots.erase(it)
                                                                          : ++it;
    auto taken = [&](const tyx::CString& stem) {
        const QString file = fileOf(stem);
        return m_pendingSnapshots.count(file) != 0 ||
               fs->GetInfo(tyx::CString(file.toUtf8().constData())).exists();
    };

    // The number follows the highest one on disk, whatever the listing's order.
    bool numbered = false;
    std::uint64_t highest = 0;
    for (const auto& entry : fs->GetDirectoryListing(folder, name + "(*)" + kJpeg)) {
        std::uint64_t k = 0;
        if (SnapshotNumber(entry.name, name, k) && (!numbered || k > highest)) {
            highest = k;
            numbered = true;
        }
    }
    tyx::CString stem = name;
    if (numbered)
        stem = IncrementFilenameUniqueSuffix(
            name + tyx::strprintf("(%llu)", static_cast<unsigned long long>(highest)));
    else if (taken(stem))
        stem = IncrementFilenameUniqueSuffix(stem);
    // A file made meanwhile, or a request not written yet, moves the number on.
    while (taken(stem)) {
        const tyx::CString next = IncrementFilenameUniqueSuffix(stem);
        if (next == stem)
            break;
        stem = next;
    }
    return tyx::path::MakePath(folder, stem, '/');
}

void DocumentModel::saveSnapshot() {
    tyx::ir::CRecorder* recorder = m_worker->recorder();
    tyx::ir::CRecorder::SFileNameOptions options;
    options.usePrefix = m_realtime->filenameUsePrefix();
    options.prefix = tyx::CString(m_realtime->filenamePrefix().toUtf8().constData());
    options.useSuffix = m_realtime->filenameUseSuffix();
    options.suffix = tyx::CString(m_realtime->filenameSuffix().toUtf8().constData());
    options.useTime = m_realtime->filenameUseTime();
    options.useCount = m_realtime->filenameUseCount();
    options.countDigits = m_realtime->filenameCountDigits();
    options.useCameraIdentity = m_realtime->filenameUseCameraIdentity();
    // A name with no part enabled ("default_file") lands in the record folder like any other
    // snapshot, not in the working directory.
    options.directory = recorder->fileNameOptions().directory;
    const tyx::CString result = UniqueSnapshotPath(recorder->GetFilename(options));

    ExportSettings settings;
    settings.exportMode = ExportEnums::MODE_CURRENT_IMAGE;
    settings.exportFormat = ExportEnums::FORMAT_RADIOMETRIC_JPEG;
    settings.originalSize = true;
    settings.outputDir = QString::fromUtf8(tyx::path::GetDirectory(result).c_str());
    settings.outputName = QString::fromUtf8(tyx::path::GetFilename(result).c_str());
    settings.snapshot = true;
    m_pendingSnapshots.insert(QString::fromUtf8((result + kJpeg).c_str()));
    m_worker->Export(settings);
    setLastSnapshotFilename(QString::fromUtf8(tyx::path::GetFilename(result + kJpeg).c_str()));
}

void DocumentModel::saveSnapshotZdq(QString url) {
    m_worker->Snapshot(QUrl(url).toLocalFile());
}

void DocumentModel::exportRadiometricJpeg(QString fname) {
    m_worker->ExportRadiometricJpeg(fname);
}

void DocumentModel::extract(QString fname, int preset, int range, int decimation) {
    m_worker->Extract(fname, preset, range, decimation);
}

void DocumentModel::exportRoiCSV(QString fname, bool wHeader) {
    m_worker->ExportRoiCSV(fname, wHeader);
}

void DocumentModel::stopExport() {
    m_worker->StopExport();
}
