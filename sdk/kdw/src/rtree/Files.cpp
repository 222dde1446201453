// The camera's file system over the resource tree: the plain path operations, the named stores (NUC
// files, camera states, the factory-default state, lens states, palettes) with their whole-file
// transfers and listings, the Std variants over local files, free space and the current palette.
#include "FileStores.h"
#include "KDWSDKRTree.h"

#include "kdw/internal/StoreSteps.h"
#include "kdw/kdwStdTransfers.hpp"

#include <cstring>

using kdw::backend::EStore;
using kdw::backend::Progress;
using kdw::rtree::Code;
using kdw::rtree::kFailed;
using kdw::rtree::SContext;
using kdw::rtree::SFileName;
using kdw::rtree::SSettingsCache;
using kdw::rtree::SStore;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

namespace {

constexpr const char* kDriveFreeSpace = ".system.info.driveFreeSpace";
constexpr const char* kNUCDriveFreeSpace = ".system.settings.nuc.driveFreeSpace";
constexpr const char* kPaletteName = ".system.palette.name";
constexpr const char* kPaletteCommit = ".system.palette.commit";
constexpr std::uint64_t kBytesPerKiB = 1024;
// Kept free on the NUC drive: the space reported for NUCs is what lies beyond it.
constexpr std::uint64_t kNUCReserveBytes = 10485760;
// The longest name LoadPalette takes: with ".pal" and the terminator it fits the camera's buffer.
constexpr std::size_t kMaxPaletteName = 506;

std::uint32_t PathInfo(const SContext& c, const char* path, unsigned int* size, unsigned long long* time) {
    if (!path)
        return kFailed;
    std::uint8_t attribute = 0;
    std::uint32_t bytes = 0;
    std::uint64_t seconds = 0;
    if (const int code = c.api.getFileInfo(c.tree, path, &attribute, &bytes, &seconds))
        return Code(code);
    if (size)
        *size = bytes;
    if (time)
        *time = kdw::rtree::EntryTime(seconds);
    return 0;
}

// The camera path of a store's name handed to use; a refused name or a failed directory read is
// answered.
template <class F> std::uint32_t InStore(const SContext& c, const SStore& store, const char* name, F&& use) {
    SFileName path;
    if (const std::uint32_t code = kdw::rtree::StoreFilePath(c, store, name, path))
        return code;
    return use(static_cast<const char*>(path.text));
}

template <class F> std::uint32_t AtFactoryDefault(const SContext& c, F&& use) {
    SFileName path;
    if (const std::uint32_t code = kdw::rtree::FactoryDefaultPath(c, path))
        return code;
    return use(static_cast<const char*>(path.text));
}

std::uint32_t StoreExists(const SContext& c, const SStore& store, const char* name) {
    return InStore(c, store, name, [&](const char* path) { return Code(c.api.fileExists(c.tree, path)); });
}

std::uint32_t StoreDelete(const SContext& c, const SStore& store, const char* name) {
    return InStore(c, store, name, [&](const char* path) { return Code(c.api.deleteFile(c.tree, path)); });
}

std::uint32_t StoreRename(const SContext& c, const SStore& store, const char* oldName, const char* newName) {
    // Both names are refused before any request.
    SFileName accepted;
    for (const char* name : {oldName, newName}) {
        if (!name || std::strlen(name) > kdw::rtree::kMaxNameLength)
            return kFailed;
        if (store.checkName && kdw::rtree::AcceptedName(name, store.extension, accepted))
            return kFailed;
    }
    return InStore(c, store, oldName, [&](const char* from) {
        return InStore(c, store, newName,
                       [&](const char* to) { return Code(c.api.renameFile(c.tree, from, to)); });
    });
}

std::uint32_t StoreInfo(const SContext& c, const SStore& store, const char* name, unsigned int* size,
                        unsigned long long* time) {
    return InStore(c, store, name, [&](const char* path) { return PathInfo(c, path, size, time); });
}

std::uint32_t StoreDownload(const SContext& c, const SStore& store, const char* name, const FilePtr& file,
                            const Progress& progress) {
    return InStore(c, store, name,
                   [&](const char* path) { return kdw::rtree::Receive(c, path, file, progress); });
}

std::uint32_t StoreUpload(const SContext& c, const SStore& store, const char* name, const FilePtr& file,
                          const Progress& progress) {
    return InStore(c, store, name,
                   [&](const char* path) { return kdw::rtree::Send(c, path, file, progress); });
}

std::uint32_t FreeKiB(const SContext& c, const char* node, std::uint64_t* bytes) {
    std::uint32_t kib = 0;
    const std::uint32_t code = kdw::rtree::Read<std::uint32_t>(c, node, nullptr, &kib);
    *bytes = code == 0 ? std::uint64_t{kib} * kBytesPerKiB : 0;
    return code;
}

} // namespace

// ---- Plain paths --------------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::CreateDir(const char* path) {
    const SContext c = FileContext();
    return path ? Code(c.api.createDir(c.tree, path)) : kFailed;
}

std::uint32_t CKDWSDKRTree::RemoveDir(const char* path) {
    const SContext c = FileContext();
    return path ? Code(c.api.removeDir(c.tree, path)) : kFailed;
}

std::uint32_t CKDWSDKRTree::RemoveFile(const char* path) {
    const SContext c = FileContext();
    return path ? Code(c.api.deleteFile(c.tree, path)) : kFailed;
}

std::uint32_t CKDWSDKRTree::RenameFile(const char* oldPath, const char* newPath) {
    const SContext c = FileContext();
    return oldPath && newPath ? Code(c.api.renameFile(c.tree, oldPath, newPath)) : kFailed;
}

std::uint32_t CKDWSDKRTree::FileExists(const char* path) {
    const SContext c = FileContext();
    return path ? Code(c.api.fileExists(c.tree, path)) : kFailed;
}

std::uint32_t CKDWSDKRTree::GetFileInfo(const char* path, unsigned int* size, unsigned long long* time) {
    return PathInfo(FileContext(), path, size, time);
}

std::uint32_t CKDWSDKRTree::ListDir(const char* path, tyx::TArray<kdwSDirEntry>& list) {
    return kdw::rtree::ListDirectory(FileContext(), path, "*", false, list);
}

std::uint32_t CKDWSDKRTree::DownloadFile(const char* cameraPath, FilePtr file, Progress progress) {
    return cameraPath ? kdw::rtree::Receive(FileContext(), cameraPath, file, progress) : kFailed;
}

std::uint32_t CKDWSDKRTree::UploadFile(const char* cameraPath, FilePtr file, Progress progress) {
    return cameraPath ? kdw::rtree::Send(FileContext(), cameraPath, file, progress) : kFailed;
}

std::uint32_t CKDWSDKRTree::DownloadFileStd(const char* cameraPath, const char* localPath,
                                            Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::File, cameraPath, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadFileStd(const char* cameraPath, const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::File, cameraPath, localPath, progress);
}

// ---- NUC files ----------------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::NUCExists(const char* nucName) {
    return StoreExists(FileContext(), kdw::rtree::kNUCStore, nucName);
}

std::uint32_t CKDWSDKRTree::DeleteNUC(const char* nucName) {
    return StoreDelete(FileContext(), kdw::rtree::kNUCStore, nucName);
}

std::uint32_t CKDWSDKRTree::RenameNUC(const char* oldName, const char* newName) {
    return StoreRename(FileContext(), kdw::rtree::kNUCStore, oldName, newName);
}

std::uint32_t CKDWSDKRTree::GetNUCFileInfo(const char* nucName, unsigned int* size,
                                           unsigned long long* time) {
    return StoreInfo(FileContext(), kdw::rtree::kNUCStore, nucName, size, time);
}

std::uint32_t CKDWSDKRTree::GetNUCSize(const char* nucName, unsigned int* size) {
    return StoreInfo(FileContext(), kdw::rtree::kNUCStore, nucName, size, nullptr);
}

std::uint32_t CKDWSDKRTree::GuessNUCSize(unsigned short width, unsigned short height, unsigned int* size) {
    return kdw::backend::GuessNUCSize(width, height, size);
}

std::uint32_t CKDWSDKRTree::ListNUCs(tyx::TArray<kdwSDirEntry>& list) {
    return kdw::rtree::ListStore(FileContext(), kdw::rtree::kNUCStore, list);
}

std::uint32_t CKDWSDKRTree::DownloadNUC(const char* name, FilePtr file, Progress progress) {
    return StoreDownload(FileContext(), kdw::rtree::kNUCStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::UploadNUC(const char* name, FilePtr file, Progress progress) {
    return StoreUpload(FileContext(), kdw::rtree::kNUCStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::DownloadNUCStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::NUC, name, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadNUCStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::NUC, localPath, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadNUCStdEx(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::NUC, name, localPath, progress);
}

// ---- Camera states ------------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::StateExists(const char* name) {
    return StoreExists(FileContext(), kdw::rtree::kStateStore, name);
}

std::uint32_t CKDWSDKRTree::GetStateFileInfo(const char* stateName, unsigned int* size,
                                             unsigned long long* time) {
    return StoreInfo(FileContext(), kdw::rtree::kStateStore, stateName, size, time);
}

std::uint32_t CKDWSDKRTree::ListStates(tyx::TArray<kdwSDirEntry>& list) {
    return kdw::rtree::ListStore(FileContext(), kdw::rtree::kStateStore, list);
}

std::uint32_t CKDWSDKRTree::DownloadState(const char* name, FilePtr file, Progress progress) {
    return StoreDownload(FileContext(), kdw::rtree::kStateStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::UploadState(const char* name, FilePtr file, Progress progress) {
    return StoreUpload(FileContext(), kdw::rtree::kStateStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::DownloadStateStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::State, name, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadStateStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::State, localPath, localPath, progress);
}

// ---- The factory-default state --------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::GetFactoryDefaultStateFileInfo(unsigned int* size, unsigned long long* time) {
    const SContext c = FileContext();
    return AtFactoryDefault(c, [&](const char* path) { return PathInfo(c, path, size, time); });
}

std::uint32_t CKDWSDKRTree::DownloadFactoryDefaultState(FilePtr file, Progress progress) {
    const SContext c = FileContext();
    return AtFactoryDefault(c,
                            [&](const char* path) { return kdw::rtree::Receive(c, path, file, progress); });
}

std::uint32_t CKDWSDKRTree::UploadFactoryDefaultState(FilePtr file, Progress progress) {
    const SContext c = FileContext();
    return AtFactoryDefault(c, [&](const char* path) { return kdw::rtree::Send(c, path, file, progress); });
}

std::uint32_t CKDWSDKRTree::DownloadFactoryDefaultStateStd(const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::FactoryDefaultState, nullptr, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadFactoryDefaultStateStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::FactoryDefaultState, nullptr, localPath, progress);
}

// ---- Lens states --------------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::GetLensStateFileInfo(const char* name, unsigned int* size,
                                                 unsigned long long* modified) {
    return StoreInfo(FileContext(), kdw::rtree::kLensStateStore, name, size, modified);
}

std::uint32_t CKDWSDKRTree::DownloadLensState(const char* name, FilePtr file, Progress progress) {
    return StoreDownload(FileContext(), kdw::rtree::kLensStateStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::UploadLensState(const char* name, FilePtr file, Progress progress) {
    return StoreUpload(FileContext(), kdw::rtree::kLensStateStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::DownloadLensStateStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::LensState, name, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadLensStateStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::LensState, localPath, localPath, progress);
}

// ---- Palettes -----------------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::PaletteExists(const char* paletteName) {
    return StoreExists(FileContext(), kdw::rtree::kPaletteStore, paletteName);
}

std::uint32_t CKDWSDKRTree::DeletePalette(const char* paletteName) {
    return StoreDelete(FileContext(), kdw::rtree::kPaletteStore, paletteName);
}

std::uint32_t CKDWSDKRTree::RenamePalette(const char* oldName, const char* newName) {
    return StoreRename(FileContext(), kdw::rtree::kPaletteStore, oldName, newName);
}

std::uint32_t CKDWSDKRTree::GetPaletteFileInfo(const char* paletteName, unsigned int* size,
                                               unsigned long long* time) {
    return StoreInfo(FileContext(), kdw::rtree::kPaletteStore, paletteName, size, time);
}

std::uint32_t CKDWSDKRTree::ListPalettes(tyx::TArray<kdwSDirEntry>& palettes) {
    return kdw::rtree::ListStore(FileContext(), kdw::rtree::kPaletteStore, palettes);
}

std::uint32_t CKDWSDKRTree::DownloadPalette(const char* name, FilePtr file, Progress progress) {
    return StoreDownload(FileContext(), kdw::rtree::kPaletteStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::UploadPalette(const char* name, FilePtr file, Progress progress) {
    return StoreUpload(FileContext(), kdw::rtree::kPaletteStore, name, file, progress);
}

std::uint32_t CKDWSDKRTree::DownloadPaletteStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::Palette, name, localPath, progress);
}

std::uint32_t CKDWSDKRTree::UploadPaletteStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::Palette, localPath, localPath, progress);
}

std::uint32_t CKDWSDKRTree::LoadPalette(const char* name) {
    if (!name || std::strlen(name) > kMaxPaletteName)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        SFileName file;
        std::strcpy(file.text, name);
        std::strcat(file.text, ".pal");
        if (const int code = c.api.setString(c.tree, kPaletteName, file.text, true))
            return Code(code);
        if (const std::uint32_t code = kdw::rtree::Command(c, kPaletteCommit))
            return code;
        if (c.cacheEnabled) {
            const std::size_t length = std::strlen(name);
            k.paletteName.valid = length <= kdw::rtree::kNameText;
            if (k.paletteName.valid)
                std::memcpy(k.paletteName.text, name, length + 1);
        }
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetPalette(char* buffer, int size) {
    return Locked([&](const SContext& c, SSettingsCache& k) {
        // The camera's name ends in ".pal"; whatever follows its last point is cut.
        const auto cut = [](char* name) {
            if (char* dot = std::strrchr(name, '.'))
                *dot = '\0';
        };
        return kdw::rtree::ReadCutName(c, kPaletteName, cut, k.paletteName, buffer, size);
    });
}

// ---- Free space -----------------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::GetDriveFreeSpace(unsigned long long* bytes) {
    std::uint64_t free = 0;
    const std::uint32_t code = FreeKiB(FileContext(), kDriveFreeSpace, &free);
    *bytes = free;
    return code;
}

std::uint32_t CKDWSDKRTree::GetNUCFreeSpace(unsigned long long* bytes) {
    const SContext c = FileContext();
    std::uint64_t free = 0;
    std::uint32_t code = FreeKiB(c, kNUCDriveFreeSpace, &free);
    if (code != 0)
        code = FreeKiB(c, kDriveFreeSpace, &free);
    *bytes = free > kNUCReserveBytes ? free - kNUCReserveBytes : 0;
    return code;
}
