// Record files: naming, overwrite protection, making a file through the imager-file factory, and
// finishing it.
#include "RecordFile.h"
#include "RecordWriteOut.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include "tyx/DateTime.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Memory.h"
#include "tyx/Path.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstring>

namespace tyx::ir {

namespace {

// The number of a "name(n)" stem, when stem is exactly name followed by a decimal number in
// parentheses.
bool NumberedSuffix(const tyx::CString& stem, const tyx::CString& name, std::uint64_t& n) {
    if (stem.size() < name.size() + 3 || stem.substr(0, name.size()).CompareNoCase(name.c_str()) != 0)
        return false;
    const tyx::CString rest = stem.substr(name.size());
    if (rest[0] != '(' || rest[rest.size() - 1] != ')')
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = 1; i + 1 < rest.size(); ++i) {
        const char c = rest[i];
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    n = value;
    return true;
}

// Whether a file of this name exists with any extension, or none.
bool Taken(tyx::IFileSystem* fs, const tyx::CString& dir, const tyx::CString& name) {
    return !fs->GetDirectoryListing(dir, name + ".*|" + name).empty();
}

// "stem(n)" → "stem(n+1)"; any other stem gets "(1)".
tyx::CString NextNumbered(const tyx::CString& stem) {
    const std::size_t open = stem.rfind('(');
    std::uint64_t n = 0;
    if (open != tyx::CString::npos && NumberedSuffix(stem, stem.substr(0, open), n) && n < UINT64_MAX)
        return stem.substr(0, open) + tyx::strprintf("(%llu)", static_cast<unsigned long long>(n + 1));
    return stem + "(1)";
}

} // namespace

tyx::CString CRecorder::GetFilename(SFileNameOptions options) {
    const SFileNameOptions own = fileNameOptions();
    const SFileNameOptions& o = options;
    if (!o.useCount && !o.usePrefix && !o.useSuffix && !o.useTime && !o.useCameraIdentity)
        return tyx::path::MakePath(own.directory, "default_file");
    tyx::CString name = o.usePrefix ? o.prefix : tyx::CString();
    auto separate = [&name] {
        if (!name.empty())
            name += "-";
    };
    if (o.useCameraIdentity) {
        separate();
        if (d->m_listener) {
            tyx::CString identity = d->m_listener->GetCameraIdentity();
            identity.Replace(' ', '_');
            name += identity;
        }
    }
    if (o.useTime) {
        separate();
        name += o.preview ? o.previewTime : tyx::CDateTime::NewNow().Format("%j:%H:%M:%S.%T");
    }
    if (o.useCount) {
        separate();
        const unsigned int count =
            d->m_listener ? d->m_listener->GetRecordCount(o.preview ? 0 : own.countStep) : 1;
        name += tyx::strprintf("%0*u", static_cast<int>(o.countDigits), count);
    }
    if (o.useSuffix) {
        separate();
        name += o.suffix;
    }
    return tyx::path::MakePath(own.directory, tyx::path::MakeSafeFilename(name));
}

bool CRecorder::NumberedStem(const tyx::CString& stem, const tyx::CString& name, std::uint64_t& n) {
    return NumberedSuffix(stem, name, n);
}

tyx::CString CRecorder::IncrementFilenameUniqueSuffix(const tyx::CString& path) {
    return tyx::path::MakePath(tyx::path::GetDirectory(path),
                               NextNumbered(tyx::path::RemoveExtension(tyx::path::GetFilename(path))));
}

bool CRecorder::StartFile(tyx::CString path, bool overwriteProtection) {
    if (!d->m_file)
        d->m_file = std::make_unique<SRecordFile>();
    SRecordFile& f = *d->m_file;
    f.header = tyx::reduce::CReduceObjectArray();
    if (d->m_reduceObjects) {
        tyx::reduce::CReduceObjectsReadLock lock(*d->m_reduceObjects);
        f.header.Duplicate(*d->m_reduceObjects);
    }
    tyx::IFileSystem* fs = tyx::fileSystem();
    const tyx::CString dir = tyx::path::GetDirectory(path);
    if (!fs->IsDirectory(dir))
        fs->MakeDir(dir, true);

    // Names are matched whole: a name may hold a '.' of its own (the time part), so the patterns
    // and the extension are appended to it rather than put in place of an "extension".
    if (overwriteProtection) {
        const tyx::CString name = tyx::path::GetFilename(path);
        tyx::CString next;
        bool numbered = false;
        std::uint64_t highest = 0;
        for (const auto& entry : fs->GetDirectoryListing(dir, name + "(*).*|" + name + "(*)")) {
            std::uint64_t n = 0;
            if (NumberedSuffix(tyx::path::RemoveExtension(entry.name), name, n) &&
                (!numbered || n > highest)) {
                highest = n;
                numbered = true;
            }
        }
        if (numbered)
            next = NextNumbered(name + tyx::strprintf("(%llu)", static_cast<unsigned long long>(highest)));
        else if (Taken(fs, dir, name))
            next = NextNumbered(name);
        // The highest number moves on while a file of the name exists (one made meanwhile).
        while (!next.empty() && Taken(fs, dir, next)) {
            const tyx::CString again = NextNumbered(next);
            if (again == next)
                break;
            next = again;
        }
        if (!next.empty()) {
            path = tyx::path::MakePath(dir, next);
            tyx::logger().WriteLine("CRecorder::StartFile: Used overwrite protection, new file is %s.",
                                    path.c_str());
        }
    }

    if (f.file) {
        f.file->Close();
        f.file.reset();
    }
    const tyx::CString full = path + tyx::file::imagerFileFactory().GetExtension(0);
    f.file = tyx::file::imagerFileFactory().Create(fs, full, f.header, 0, 0);
    if (!f.file) {
        tyx::logger().WriteLine("CRecorder::StartFile: Failed to create file.");
        return false;
    }
    f.writeFailed = false;
    {
        std::lock_guard<std::mutex> lock(d->m_status.filenameLock);
        d->m_status.filename = f.file->GetFilename(-1);
        d->m_status.filenameCleared = false;
    }
    tyx::Free(f.frameBuffer);
    f.frameBuffer = nullptr;
    const GeometryPtr g = LoadGeometry();
    f.dataType = g ? tyx::PixelTypeToDataType(g->pixelType) : tyx::DataTypeError;
    if (g) {
        // A filter converts the image alone into this buffer, which the file stores; the buffer
        // also holds the source's whole frame, should that be the larger.
        const std::size_t image = std::size_t{g->width} * g->height * tyx::DataTypeSize(f.dataType);
        const std::size_t bytes = std::max<std::size_t>(image, g->frameSize);
        f.frameBuffer = tyx::Alloc(bytes);
        if (f.frameBuffer)
            std::memset(f.frameBuffer, 0, bytes);
    }
    return true;
}

void CRecorder::FinishFile() {
    if (!d->m_file)
        return;
    SRecordFile& f = *d->m_file;
    if (f.file) {
        const QString path = QString::fromUtf8(f.file->GetFilename(-1).c_str());
        tyx::IFilePtr written;
        const bool closed = f.file->CloseForWriteOut(written);
        f.file.reset();
        if (!closed) {
            f.writeFailed = true;
            d->m_status.unableToWriteFramesToFile = true;
        }
        // A file whose frames, end or write-out failed stays on disk, but is no recording.
        const bool whole = closed && !f.writeFailed;
        auto report = [this, path, whole](bool reachedDisk) {
            if (!reachedDisk) {
                d->m_status.unableToWriteFramesToFile = true;
                tyx::logger().WriteLine("CRecorder::FinishFile: Failed to write %s to the disk.",
                                        path.toUtf8().constData());
            } else if (whole && d->m_listener && QFileInfo::exists(path)) {
                d->m_listener->FileRecorded(path);
            }
        };
        if (written)
            d->m_writeOut->Post(std::move(written), std::move(report));
        else if (closed)
            report(true);
    }
    tyx::Free(f.frameBuffer);
    f.frameBuffer = nullptr;
}

void CRecorder::WaitForFilesWritten() {
    d->m_writeOut->Wait();
}

} // namespace tyx::ir
