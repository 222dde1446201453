// The transfers, information, existence, delete and rename of each camera file store, each the
// generic member with the store fixed; the local-path forms are the Std transfers every back-end
// shares, and the NUC extras save the active correction into the NUC store.
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "FeatureAccess.h"

#include "kdw/internal/StoreSteps.h"
#include "kdw/kdwStdTransfers.hpp"

using kdw::backend::EStore;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;
using Progress = CKDWSDKGenICam::Progress;

namespace {

using kdw::internal::kFailed;

} // namespace

// ---- NUCs ---------------------------------------------------------------------------------------

std::uint32_t CKDWSDKGenICam::DeleteNUC(const char* nucName) {
    return FileDelete(storeNUCs, nucName);
}

std::uint32_t CKDWSDKGenICam::RenameNUC(const char* oldName, const char* newName) {
    return FileRename(storeNUCs, oldName, newName);
}

std::uint32_t CKDWSDKGenICam::DownloadNUC(const char* name, FilePtr file, Progress progress) {
    return FileDownload(storeNUCs, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::UploadNUC(const char* name, FilePtr file, Progress progress) {
    return FileUpload(storeNUCs, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::DownloadNUCStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::NUC, name, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadNUCStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::NUC, localPath, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadNUCStdEx(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::NUC, name, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::NUCExists(const char* nucName) {
    return FileExists(storeNUCs, nucName);
}

std::uint32_t CKDWSDKGenICam::GetNUCFileInfo(const char* nucName, unsigned int* size,
                                             unsigned long long* time) {
    return FileGetInfo(storeNUCs, nucName, size, time);
}

std::uint32_t CKDWSDKGenICam::GetNUCSize(const char* nucName, unsigned int* size) {
    return static_cast<IKDWSDK&>(*this).GetNUCFileInfo(nucName, size, nullptr);
}

std::uint32_t CKDWSDKGenICam::GuessNUCSize(unsigned short width, unsigned short height, unsigned int* size) {
    return kdw::backend::GuessNUCSize(width, height, size);
}

std::uint32_t CKDWSDKGenICam::SaveNUCAs(unsigned char preset, const char* nucName) {
    Lock lock(m_lock);
    if (!nucName || !*nucName)
        return kFailed;
    const tyx::CString prefix = PresetText(preset);
    if (const std::uint32_t code = gicSetString(m_genicam, (prefix + "CorrectionSaveName").c_str(), nucName))
        return code;
    return gicExecute(m_genicam, (prefix + "CorrectionSave").c_str(), true);
}

std::uint32_t CKDWSDKGenICam::SaveNUC(unsigned char preset) {
    return kdw::backend::SaveNUC(*this, preset);
}

// ---- Camera states and the factory-default state ------------------------------------------------

std::uint32_t CKDWSDKGenICam::DownloadState(const char* name, FilePtr file, Progress progress) {
    return FileDownload(storeStates, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::UploadState(const char* name, FilePtr file, Progress progress) {
    return FileUpload(storeStates, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::DownloadStateStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::State, name, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadStateStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::State, localPath, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::GetStateFileInfo(const char* stateName, unsigned int* size,
                                               unsigned long long* time) {
    return FileGetInfo(storeStates, stateName, size, time);
}

std::uint32_t CKDWSDKGenICam::StateExists(const char* name) {
    return FileExists(storeStates, name);
}

std::uint32_t CKDWSDKGenICam::DownloadFactoryDefaultState(FilePtr file, Progress progress) {
    return FileDownload(storeFactoryState, nullptr, file, progress);
}

std::uint32_t CKDWSDKGenICam::UploadFactoryDefaultState(FilePtr file, Progress progress) {
    return FileUpload(storeFactoryState, nullptr, file, progress);
}

std::uint32_t CKDWSDKGenICam::DownloadFactoryDefaultStateStd(const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::FactoryDefaultState, nullptr, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadFactoryDefaultStateStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::FactoryDefaultState, nullptr, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::GetFactoryDefaultStateFileInfo(unsigned int* size, unsigned long long* time) {
    return FileGetInfo(storeFactoryState, nullptr, size, time);
}

// ---- Lens states and palettes -------------------------------------------------------------------

std::uint32_t CKDWSDKGenICam::DownloadLensState(const char* name, FilePtr file, Progress progress) {
    return FileDownload(storeLensStates, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::UploadLensState(const char* name, FilePtr file, Progress progress) {
    return FileUpload(storeLensStates, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::DownloadLensStateStd(const char* name, const char* localPath,
                                                   Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::LensState, name, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadLensStateStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::LensState, localPath, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::GetLensStateFileInfo(const char* name, unsigned int* size,
                                                   unsigned long long* modified) {
    return FileGetInfo(storeLensStates, name, size, modified);
}

std::uint32_t CKDWSDKGenICam::DownloadPalette(const char* name, FilePtr file, Progress progress) {
    return FileDownload(storePalettes, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::UploadPalette(const char* name, FilePtr file, Progress progress) {
    return FileUpload(storePalettes, name, file, progress);
}

std::uint32_t CKDWSDKGenICam::DownloadPaletteStd(const char* name, const char* localPath, Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::Palette, name, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadPaletteStd(const char* localPath, Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::Palette, localPath, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::GetPaletteFileInfo(const char* paletteName, unsigned int* size,
                                                 unsigned long long* time) {
    return FileGetInfo(storePalettes, paletteName, size, time);
}

// ---- Paths given in full ------------------------------------------------------------------------

std::uint32_t CKDWSDKGenICam::DownloadFile(const char* cameraPath, FilePtr file, Progress progress) {
    return FileDownload(storePath, cameraPath, file, progress);
}

std::uint32_t CKDWSDKGenICam::UploadFile(const char* cameraPath, FilePtr file, Progress progress) {
    return FileUpload(storePath, cameraPath, file, progress);
}

std::uint32_t CKDWSDKGenICam::DownloadFileStd(const char* cameraPath, const char* localPath,
                                              Progress progress) {
    return kdw::backend::DownloadStd(*this, EStore::File, cameraPath, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::UploadFileStd(const char* cameraPath, const char* localPath,
                                            Progress progress) {
    return kdw::backend::UploadStd(*this, EStore::File, cameraPath, localPath, progress);
}

std::uint32_t CKDWSDKGenICam::RemoveFile(const char* path) {
    return FileDelete(storePath, path);
}

std::uint32_t CKDWSDKGenICam::RenameFile(const char* oldPath, const char* newPath) {
    return FileRename(storePath, oldPath, newPath);
}

std::uint32_t CKDWSDKGenICam::FileExists(const char* path) {
    return FileExists(storePath, path);
}

std::uint32_t CKDWSDKGenICam::GetFileInfo(const char* path, unsigned int* size, unsigned long long* time) {
    return FileGetInfo(storePath, path, size, time);
}
