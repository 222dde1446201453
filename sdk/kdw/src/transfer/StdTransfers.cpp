// The Std transfers over a back-end's file-level operations (kdw/kdwStdTransfers.hpp).
#include "kdw/internal/Status.h"
#include "kdw/kdwStdTransfers.hpp"

#include "kdw/kdwLocalFiles.hpp"

#include "tyx/FileSystem.h"

#include <cstdio>
#include <random>
#include <string_view>

namespace kdw::backend {

namespace {

using kdw::internal::kFailed;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

std::uint32_t FileInfo(IKDWSDK& sdk, EStore store, const char* name) {
    unsigned int size = 0;
    unsigned long long time = 0;
    switch (store) {
    case EStore::NUC:
        return sdk.GetNUCFileInfo(name, &size, &time);
    case EStore::State:
        return sdk.GetStateFileInfo(name, &size, &time);
    case EStore::LensState:
        return sdk.GetLensStateFileInfo(name, &size, &time);
    case EStore::Palette:
        return sdk.GetPaletteFileInfo(name, &size, &time);
    case EStore::FactoryDefaultState:
        return sdk.GetFactoryDefaultStateFileInfo(&size, &time);
    case EStore::File:
        return sdk.GetFileInfo(name, &size, &time);
    }
    return kFailed;
}

std::uint32_t Download(IKDWSDK& sdk, EStore store, const char* name, FilePtr file, Progress progress) {
    switch (store) {
    case EStore::NUC:
        return sdk.DownloadNUC(name, file, progress);
    case EStore::State:
        return sdk.DownloadState(name, file, progress);
    case EStore::LensState:
        return sdk.DownloadLensState(name, file, progress);
    case EStore::Palette:
        return sdk.DownloadPalette(name, file, progress);
    case EStore::FactoryDefaultState:
        return sdk.DownloadFactoryDefaultState(file, progress);
    case EStore::File:
        return sdk.DownloadFile(name, file, progress);
    }
    return kFailed;
}

std::uint32_t Upload(IKDWSDK& sdk, EStore store, const char* name, FilePtr file, Progress progress) {
    switch (store) {
    case EStore::NUC:
        return sdk.UploadNUC(name, file, progress);
    case EStore::State:
        return sdk.UploadState(name, file, progress);
    case EStore::LensState:
        return sdk.UploadLensState(name, file, progress);
    case EStore::Palette:
        return sdk.UploadPalette(name, file, progress);
    case EStore::FactoryDefaultState:
        return sdk.UploadFactoryDefaultState(file, progress);
    case EStore::File:
        return sdk.UploadFile(name, file, progress);
    }
    return kFailed;
}

// A new file beside target that the download writes into; removed when it is not moved over the
// target. Its name carries a random suffix, so that downloads to one folder do not meet.
class CPartFile {
public:
    explicit CPartFile(const char* target) : m_target(target) {}
    ~CPartFile() {
        m_file = {};
        if (m_made)
            tyx::fileSystem()->RemoveFile(m_path);
    }
    CPartFile(const CPartFile&) = delete;
    CPartFile& operator=(const CPartFile&) = delete;

    bool Open() {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && !m_file; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", random(), random());
            tyx::CString path = m_target;
            path += suffix;
            if (tyx::fileSystem()->FileExists(path))
                continue;
            m_file = kdwOpenFileStdWrite(path.c_str());
            if (!m_file)
                return false;
            m_path = path;
            m_made = true;
        }
        return static_cast<bool>(m_file);
    }

    const FilePtr& file() const { return m_file; }

    // Closes the file and moves it over the target; false (the file then removed) when the move
    // fails.
    bool MoveOverTarget() {
        m_file = {};
        if (!tyx::fileSystem()->Rename(m_path, m_target))
            return false;
        m_made = false;
        return true;
    }

private:
    tyx::CString m_target;
    tyx::CString m_path;
    FilePtr m_file;
    bool m_made = false;
};

bool IsNamedStore(EStore store) {
    return store != EStore::FactoryDefaultState && store != EStore::File;
}

} // namespace

tyx::CString CameraNameFromPath(const char* path) {
    if (!path)
        return tyx::CString();
    std::string_view base(path);
    const std::size_t slash = base.rfind('/');
    const std::size_t backslash = base.rfind('\\');
    std::size_t separator = std::string_view::npos;
    if (slash != std::string_view::npos && (backslash == std::string_view::npos || slash > backslash))
        separator = slash;
    else if (backslash != std::string_view::npos)
        separator = backslash;
    if (separator != std::string_view::npos)
        base.remove_prefix(separator + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos)
        base = base.substr(0, dot);
    return tyx::CString(base.data(), static_cast<long long>(base.size()));
}

std::uint32_t DownloadStd(IKDWSDK& sdk, EStore store, const char* name, const char* localPath,
                          Progress progress) {
    if (!localPath)
        return kFailed;
    tyx::IFileSystem* const fs = tyx::fileSystem();
    const tyx::CString target(localPath);
    const tyx::IFileSystem::CDirectoryEntry before = fs->GetInfo(target);
    if (before.exists()) {
        // An existing target must take the result: a directory or a file that cannot be written
        // fails here, before the camera is addressed.
        if (!before.isFile() || !fs->OpenFile(target, tyx::FILE_WRITE | tyx::FILE_OPEN_EXISTING))
            return kFailed;
    }
    CPartFile part(localPath);
    if (!part.Open())
        return kFailed;

    // A camera file the back-end cannot report is missing: -1, whatever the back-end's own code.
    std::uint32_t result = FileInfo(sdk, store, name) == 0 ? 0 : kFailed;
    std::int64_t written = 0;
    if (result == 0) {
        result = Download(sdk, store, name, part.file(), progress);
        written = part.file()->GetSize();
    }
    // Success and partial transfers take the target's place, as does the empty file of a target that
    // was not there; a failure before the first byte leaves an existing target as it was.
    if (result == 0 || written > 0 || !before.exists()) {
        if (!part.MoveOverTarget() && result == 0)
            return kFailed;
    }
    return result;
}

std::uint32_t UploadStd(IKDWSDK& sdk, EStore store, const char* name, const char* localPath,
                        Progress progress) {
    const FilePtr file = kdwOpenFileStdRead(localPath);
    tyx::CString cameraName;
    const char* camera = name;
    if (IsNamedStore(store)) {
        if (!name)
            return kFailed;
        cameraName = CameraNameFromPath(name);
        if (cameraName.length() > kMaxCameraNameLength)
            return kFailed;
        camera = cameraName.c_str();
    }
    if (!file)
        return kFailed;
    return Upload(sdk, store, camera, file, progress);
}

} // namespace kdw::backend
