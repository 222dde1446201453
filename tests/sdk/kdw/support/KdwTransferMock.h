/*
 * Declares a mock that a test controls through its public data: it fills the maps and failure
 * settings, runs the code under test, then looks at the files and at the calls the base class
 * recorded. All stores share one map and are told apart by the prefix of the key. Downloads,
 * information calls and listings only read that map, while uploads write to it, so a file uploaded
 * in one call can be fetched or listed by the next. The private helpers carry the file-level work
 * for every store.
 */
#pragma once
// CKdwTransferMock: a recording back-end that holds camera files in memory. Its file-level
// transfers move a file in blocks of kBlock bytes with a progress call after each; its Std
// transfers are the shared helpers over them; its file information answers from the files it holds;
// its listings fill the arrays from its files and its extra information. Every operation is still
// recorded. A file missing from the camera answers kMissing.
#include "KDWSDKMock.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The overrides keep the signatures of the base class, so the mock can stand wherever a
// CKDWSDKMock is expected. Nothing here locks, so calls from several threads must not overlap
// while one of them uploads.
class CKdwTransferMock : public CKDWSDKMock {
public:
    // The largest block; the last one carries the rest. A file of exactly 65536 bytes is one
    // block, and one of 65537 bytes is two, the second a single byte.
    static constexpr std::uint32_t kBlock = 64 * 1024;
    // Also returned when the local file takes or gives fewer bytes than asked, so it does not
    // prove that the camera file is absent.
    static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;
    // The camera path of the factory default state.
    static constexpr const char* kFactoryDefault = "<factory default>";

    // Camera files by store-qualified name ("nuc:hot", "state:a", "file:/tmp/x", see Key()).
    std::map<std::string, std::string> files;
    // Name and value pairs for GetCameraExtraInfo. It is a vector rather than a map, so the order
    // is the test's own and a name may occur twice.
    std::vector<std::pair<std::string, std::string>> extraInfo;
    // A download fails with this result after this many blocks (never when failAfterBlocks < 0).
    int failAfterBlocks = -1;
    // Set it together with failAfterBlocks: the default 0 is also what a complete download
    // returns, so a cut transfer would look like a full one.
    std::uint32_t failResult = 0;

    // Public and static so that a test can build the same keys as the overrides when it fills or
    // checks the map.
    static std::string Key(const char* store, const char* name);

    std::uint32_t DownloadNUC(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                              tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadNUC(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                            tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t DownloadNUCStd(const char* name, const char* localPath,
                                 tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    // Takes the local path only; use UploadNUCStdEx where the name on the camera has to differ
    // from it.
    std::uint32_t UploadNUCStd(const char* localPath,
                               tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadNUCStdEx(const char* name, const char* localPath,
                                 tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    // Answers kMissing and leaves size and time unchanged when the file is not in the map; the
    // other information calls do the same.
    std::uint32_t GetNUCFileInfo(const char* nucName, unsigned int* size, unsigned long long* time) override;

    std::uint32_t DownloadState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                              tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t DownloadStateStd(const char* name, const char* localPath,
                                   tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadStateStd(const char* localPath,
                                 tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t GetStateFileInfo(const char* stateName, unsigned int* size,
                                   unsigned long long* time) override;

    std::uint32_t DownloadLensState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                    tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadLensState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                  tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t DownloadLensStateStd(const char* name, const char* localPath,
                                       tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadLensStateStd(const char* localPath,
                                     tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t GetLensStateFileInfo(const char* name, unsigned int* size,
                                       unsigned long long* modified) override;

    std::uint32_t DownloadPalette(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                  tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadPalette(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t DownloadPaletteStd(const char* name, const char* localPath,
                                     tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadPaletteStd(const char* localPath,
                                   tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t GetPaletteFileInfo(const char* paletteName, unsigned int* size,
                                     unsigned long long* time) override;

    // The factory default state has no name, so a test supplies it under Key("factory",
    // kFactoryDefault).
    std::uint32_t
    DownloadFactoryDefaultState(tyx::TSharedPtr<tyx::IFile> file,
                                tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadFactoryDefaultState(tyx::TSharedPtr<tyx::IFile> file,
                                            tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t
    DownloadFactoryDefaultStateStd(const char* localPath,
                                   tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t
    UploadFactoryDefaultStateStd(const char* localPath,
                                 tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t GetFactoryDefaultStateFileInfo(unsigned int* size, unsigned long long* time) override;

    std::uint32_t DownloadFile(const char* cameraPath, tyx::TSharedPtr<tyx::IFile> file,
                               tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadFile(const char* cameraPath, tyx::TSharedPtr<tyx::IFile> file,
                             tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t DownloadFileStd(const char* cameraPath, const char* localPath,
                                  tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    // Takes both paths, so the name on the camera does not depend on the local one.
    std::uint32_t UploadFileStd(const char* cameraPath, const char* localPath,
                                tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t GetFileInfo(const char* path, unsigned int* size, unsigned long long* time) override;

    // Every camera file whose key starts with "file:" and path, its name the rest of the key.
    std::uint32_t ListDir(const char* path, tyx::TArray<kdwSDirEntry>& list) override;
    // Replaces the contents of entries and returns 0, also when there is nothing to report.
    std::uint32_t GetCameraExtraInfo(tyx::TArray<kdwSInfoEntry>& entries) override;

private:
    // Camera to local file. This is the only helper that applies failAfterBlocks, and blocks
    // written before a failure stay in the local file.
    std::uint32_t Send(const std::string& key, const tyx::TSharedPtr<tyx::IFile>& file,
                       const tyx::delegate<int(unsigned int, unsigned int)>& progress);
    // Local file to camera. The data is gathered in full before the map changes, so a half-read
    // file never appears there.
    std::uint32_t Receive(const std::string& key, const tyx::TSharedPtr<tyx::IFile>& file,
                          const tyx::delegate<int(unsigned int, unsigned int)>& progress);
    // Reports the size of the stored data and one fixed time for every file, so a test cannot tell
    // files apart by their age.
    std::uint32_t Info(const std::string& key, unsigned int* size, unsigned long long* time);
};
