/*
 * Serves a camera's file operations from the in-memory map, so code that moves files can run
 * without a device. An override first calls the base class to have the call recorded, then does
 * the work and returns its own result, so a transfer that fails is recorded as well. File-level
 * downloads end in Send, uploads in Receive and information calls in Info, and the overrides
 * differ mainly in the key they build. The Std variants hand the mock itself to the shared
 * helpers, together with the store. What an upload leaves in the map is what later downloads,
 * information calls and listings see.
 */
#include "KdwTransferMock.h"

#include "kdw/kdwStdTransfers.hpp"

#include <algorithm>

using kdw::backend::EStore;
using Progress = tyx::delegate<int(unsigned int, unsigned int)>;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

namespace {
// The last-modified time every camera file reports: 1970-01-01 00:00 UTC.
constexpr unsigned long long kUnixEpoch = 116444736000000000ull;
} // namespace

// The store prefix keeps equal names apart: "hot" becomes "nuc:hot" in one store and "state:hot"
// in another. A null name counts as empty and gives "nuc:".
std::string CKdwTransferMock::Key(const char* store, const char* name) {
    return std::string(store) + ":" + (name ? name : "");
}

// Copies a camera file into the local one. A file of 150000 bytes goes out as blocks of 65536,
// 65536 and 18928, with progress called at 65536, 131072 and 150000. An empty file succeeds with
// no write and no progress call.
std::uint32_t CKdwTransferMock::Send(const std::string& key, const FilePtr& file, const Progress& progress) {
    const auto found = files.find(key);
    if (found == files.end())
        return kMissing;
    const std::string& data = found->second;
    const auto total = static_cast<unsigned int>(data.size());
    unsigned int done = 0;
    int blocks = 0;
    while (done < total) {
        // Tested before a block is written: with failAfterBlocks at 1 the first block has been
        // written and reported when the call fails, and at 0 nothing has. A file that ends after
        // exactly that many blocks still succeeds, because the loop is over by then.
        if (blocks == failAfterBlocks)
            return failResult;
        const unsigned int count = std::min(kBlock, total - done);
        // A short write to the local file gives the same result as a missing camera file, so a
        // caller cannot tell the two apart by the code.
        if (file->Write(data.data() + done, count) != count)
            return kMissing;
        done += count;
        ++blocks;
        // An empty delegate is skipped, and the int a callback returns is ignored, so progress
        // cannot stop the transfer.
        if (progress)
            progress(done, total);
    }
    return 0;
}

// Copies a local file into the map. failAfterBlocks and failResult play no part here; an upload
// fails only when a read comes up short.
std::uint32_t CKdwTransferMock::Receive(const std::string& key, const FilePtr& file,
                                        const Progress& progress) {
    const auto total = static_cast<unsigned int>(file->GetSize());
    std::string data(total, '\0');
    unsigned int done = 0;
    while (done < total) {
        const unsigned int count = std::min(kBlock, total - done);
        if (file->Read(data.data() + done, count) != count)
            return kMissing;
        done += count;
        if (progress)
            progress(done, total);
    }
    // Stored only after the last block has been read, so a failed upload leaves an earlier file
    // under this key as it was. A successful one replaces it, and an empty local file is stored as
    // an empty camera file.
    files[key] = std::move(data);
    return 0;
}

// The outputs are written only when the file exists; for a missing one they keep what the caller
// had in them. Both pointers are used without a null check.
std::uint32_t CKdwTransferMock::Info(const std::string& key, unsigned int* size, unsigned long long* time) {
    const auto found = files.find(key);
    if (found == files.end())
        return kMissing;
    *size = static_cast<unsigned int>(found->second.size());
    *time = kUnixEpoch;
    return 0;
}

// The order is the same in the other overrides: record first, then transfer. The result of the
// recording call is dropped, and the caller gets the one from Send.
std::uint32_t CKdwTransferMock::DownloadNUC(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::DownloadNUC(name, file, progress);
    return Send(Key("nuc", name), file, progress);
}
std::uint32_t CKdwTransferMock::UploadNUC(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::UploadNUC(name, file, progress);
    return Receive(Key("nuc", name), file, progress);
}
// Passing *this lets the helper work through this mock's own file-level transfers, so the block
// size and the failure settings apply to Std downloads too.
std::uint32_t CKdwTransferMock::DownloadNUCStd(const char* name, const char* localPath, Progress progress) {
    CKDWSDKMock::DownloadNUCStd(name, localPath, progress);
    return kdw::backend::DownloadStd(*this, EStore::NUC, name, localPath, progress);
}
// There is no separate camera name here, so localPath is passed both as the name and as the local
// path.
std::uint32_t CKdwTransferMock::UploadNUCStd(const char* localPath, Progress progress) {
    CKDWSDKMock::UploadNUCStd(localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::NUC, localPath, localPath, progress);
}
// The one Std upload among the named stores that takes a camera name of its own.
std::uint32_t CKdwTransferMock::UploadNUCStdEx(const char* name, const char* localPath, Progress progress) {
    CKDWSDKMock::UploadNUCStdEx(name, localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::NUC, name, localPath, progress);
}
std::uint32_t CKdwTransferMock::GetNUCFileInfo(const char* nucName, unsigned int* size,
                                               unsigned long long* time) {
    CKDWSDKMock::GetNUCFileInfo(nucName, size, time);
    return Info(Key("nuc", nucName), size, time);
}

std::uint32_t CKdwTransferMock::DownloadState(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::DownloadState(name, file, progress);
    return Send(Key("state", name), file, progress);
}
std::uint32_t CKdwTransferMock::UploadState(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::UploadState(name, file, progress);
    return Receive(Key("state", name), file, progress);
}
std::uint32_t CKdwTransferMock::DownloadStateStd(const char* name, const char* localPath, Progress progress) {
    CKDWSDKMock::DownloadStateStd(name, localPath, progress);
    return kdw::backend::DownloadStd(*this, EStore::State, name, localPath, progress);
}
std::uint32_t CKdwTransferMock::UploadStateStd(const char* localPath, Progress progress) {
    CKDWSDKMock::UploadStateStd(localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::State, localPath, localPath, progress);
}
std::uint32_t CKdwTransferMock::GetStateFileInfo(const char* stateName, unsigned int* size,
                                                 unsigned long long* time) {
    CKDWSDKMock::GetStateFileInfo(stateName, size, time);
    return Info(Key("state", stateName), size, time);
}

// The key prefix is "lens" although the helpers' store is called LensState; a test that fills the
// map must use "lens:".
std::uint32_t CKdwTransferMock::DownloadLensState(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::DownloadLensState(name, file, progress);
    return Send(Key("lens", name), file, progress);
}
std::uint32_t CKdwTransferMock::UploadLensState(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::UploadLensState(name, file, progress);
    return Receive(Key("lens", name), file, progress);
}
std::uint32_t CKdwTransferMock::DownloadLensStateStd(const char* name, const char* localPath,
                                                     Progress progress) {
    CKDWSDKMock::DownloadLensStateStd(name, localPath, progress);
    return kdw::backend::DownloadStd(*this, EStore::LensState, name, localPath, progress);
}
std::uint32_t CKdwTransferMock::UploadLensStateStd(const char* localPath, Progress progress) {
    CKDWSDKMock::UploadLensStateStd(localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::LensState, localPath, localPath, progress);
}
std::uint32_t CKdwTransferMock::GetLensStateFileInfo(const char* name, unsigned int* size,
                                                     unsigned long long* modified) {
    CKDWSDKMock::GetLensStateFileInfo(name, size, modified);
    return Info(Key("lens", name), size, modified);
}

std::uint32_t CKdwTransferMock::DownloadPalette(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::DownloadPalette(name, file, progress);
    return Send(Key("palette", name), file, progress);
}
std::uint32_t CKdwTransferMock::UploadPalette(const char* name, FilePtr file, Progress progress) {
    CKDWSDKMock::UploadPalette(name, file, progress);
    return Receive(Key("palette", name), file, progress);
}
std::uint32_t CKdwTransferMock::DownloadPaletteStd(const char* name, const char* localPath,
                                                   Progress progress) {
    CKDWSDKMock::DownloadPaletteStd(name, localPath, progress);
    return kdw::backend::DownloadStd(*this, EStore::Palette, name, localPath, progress);
}
std::uint32_t CKdwTransferMock::UploadPaletteStd(const char* localPath, Progress progress) {
    CKDWSDKMock::UploadPaletteStd(localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::Palette, localPath, localPath, progress);
}
std::uint32_t CKdwTransferMock::GetPaletteFileInfo(const char* paletteName, unsigned int* size,
                                                   unsigned long long* time) {
    CKDWSDKMock::GetPaletteFileInfo(paletteName, size, time);
    return Info(Key("palette", paletteName), size, time);
}

// This store holds a single file, so there is no name parameter and the fixed kFactoryDefault
// completes the key.
std::uint32_t CKdwTransferMock::DownloadFactoryDefaultState(FilePtr file, Progress progress) {
    CKDWSDKMock::DownloadFactoryDefaultState(file, progress);
    return Send(Key("factory", kFactoryDefault), file, progress);
}
std::uint32_t CKdwTransferMock::UploadFactoryDefaultState(FilePtr file, Progress progress) {
    CKDWSDKMock::UploadFactoryDefaultState(file, progress);
    return Receive(Key("factory", kFactoryDefault), file, progress);
}
std::uint32_t CKdwTransferMock::DownloadFactoryDefaultStateStd(const char* localPath, Progress progress) {
    CKDWSDKMock::DownloadFactoryDefaultStateStd(localPath, progress);
    // The helper is given a null name, as the store alone identifies the file.
    return kdw::backend::DownloadStd(*this, EStore::FactoryDefaultState, nullptr, localPath, progress);
}
std::uint32_t CKdwTransferMock::UploadFactoryDefaultStateStd(const char* localPath, Progress progress) {
    CKDWSDKMock::UploadFactoryDefaultStateStd(localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::FactoryDefaultState, nullptr, localPath, progress);
}
std::uint32_t CKdwTransferMock::GetFactoryDefaultStateFileInfo(unsigned int* size, unsigned long long* time) {
    CKDWSDKMock::GetFactoryDefaultStateFileInfo(size, time);
    return Info(Key("factory", kFactoryDefault), size, time);
}

// The path goes into the key exactly as given, so "/tmp/x" and "/tmp//x" are two different files.
std::uint32_t CKdwTransferMock::DownloadFile(const char* cameraPath, FilePtr file, Progress progress) {
    CKDWSDKMock::DownloadFile(cameraPath, file, progress);
    return Send(Key("file", cameraPath), file, progress);
}
std::uint32_t CKdwTransferMock::UploadFile(const char* cameraPath, FilePtr file, Progress progress) {
    CKDWSDKMock::UploadFile(cameraPath, file, progress);
    return Receive(Key("file", cameraPath), file, progress);
}
std::uint32_t CKdwTransferMock::DownloadFileStd(const char* cameraPath, const char* localPath,
                                                Progress progress) {
    CKDWSDKMock::DownloadFileStd(cameraPath, localPath, progress);
    return kdw::backend::DownloadStd(*this, EStore::File, cameraPath, localPath, progress);
}
std::uint32_t CKdwTransferMock::UploadFileStd(const char* cameraPath, const char* localPath,
                                              Progress progress) {
    CKDWSDKMock::UploadFileStd(cameraPath, localPath, progress);
    return kdw::backend::UploadStd(*this, EStore::File, cameraPath, localPath, progress);
}
std::uint32_t CKdwTransferMock::GetFileInfo(const char* path, unsigned int* size, unsigned long long* time) {
    CKDWSDKMock::GetFileInfo(path, size, time);
    return Info(Key("file", path), size, time);
}

std::uint32_t CKdwTransferMock::ListDir(const char* path, tyx::TArray<kdwSDirEntry>& list) {
    CKDWSDKMock::ListDir(path, list);
    // Entries the caller left in the array are dropped, so a path that matches nothing gives an
    // empty list and still returns 0.
    list.clear();
    // A plain text prefix, with no knowledge of directories: for "/tmp/" the key "file:/tmp/a/b"
    // is listed as "a/b", and for "/tmp" the same key as "/a/b". A null or empty path lists the
    // whole file store.
    const std::string prefix = Key("file", path);
    for (const auto& [key, data] : files) {
        // The second test skips a key equal to the prefix, whose entry would have an empty name.
        if (key.compare(0, prefix.size(), prefix) != 0 || key.size() == prefix.size())
            continue;
        kdwSDirEntry entry;
        const std::string name = key.substr(prefix.size());
        entry.name = tyx::CString(name.c_str());
        entry.attribute = 0x20;
        entry.size = static_cast<std::uint32_t>(data.size());
        entry.timeLastModified = kUnixEpoch;
        list.Add(entry);
    }
    return 0;
}

std::uint32_t CKdwTransferMock::GetCameraExtraInfo(tyx::TArray<kdwSInfoEntry>& entries) {
    CKDWSDKMock::GetCameraExtraInfo(entries);
    entries.clear();
    // The entries keep the order of the vector, duplicates included.
    for (const auto& [name, value] : extraInfo)
        entries.Add(kdwSInfoEntry{tyx::CString(name.c_str()), tyx::CString(value.c_str())});
    return 0;
}
