#pragma once
// The movies of the recorder drive behind the local movie service as the files of one flat
// directory, reachable under the scheme "mat:" (mat://12-run is the movie numbered 12 named run).
// The instance keeps a copy of the service's movie list, refreshes it when the service reports a
// change and calls the files-changed handlers after every refresh.
//
// With a non-empty "TYXMAT_ENABLE_EMULATOR" the same interface serves the movies of the cache
// directory "$HOME/.cache/VURK Systems/MAT" instead, without any service.
#include "tyx/Delegate.h"
#include "tyx/FileSystem.h"
#include "tyxmat/Export.h"
#include "tyxmat/MatClient.h"

#include <cstdint>

namespace tyx::mat {

struct SMatInterfaceData;

class TYXMAT_EXPORT CMatInterface : public tyx::IFileSystem {
public:
    // Connects to the service and waits until the start-up exchanges are done (each bounded by
    // the request time-out), or switches to the emulator.
    CMatInterface();
    ~CMatInterface() override;
    CMatInterface(const CMatInterface&) = delete;
    CMatInterface& operator=(const CMatInterface&) = delete;

    bool drivePresent();
    bool emulator() const;
    void AddFilesChangedHandler(tyx::delegate<void()>&& handler);
    void AddFilesChangedHandler(const tyx::delegate<void()>& handler);
    void RemoveFilesChangedHandler(const tyx::delegate<void()>& handler);

    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString& path, std::uint32_t flags) override;
    CDirectoryListing GetDirectoryListing(const tyx::CString& path, const tyx::CString& pattern) override;
    CDirectoryEntry GetInfo(const tyx::CString& path) override;
    bool RemoveFile(const tyx::CString& path) override;
    bool MakeDir(const tyx::CString& path, bool recursive) override;
    bool RemoveDir(const tyx::CString& path, bool recursive) override;
    bool SetCurrentWorkingDirectory(const tyx::CString& path) override;
    tyx::CString GetCurrentWorkingDirectory() override;
    tyx::CString GetFullPath(const tyx::CString& path) override;

    // The request client, lent to the movie files.
    CMatClient* client();
    // The cache directory of the emulator.
    static tyx::CString CacheDirectory();

private:
    void refresh();
    void eventThread();
    void callHandlers();
    void fillEntry(CDirectoryEntry& entry, const SMatMovieInfo& info, std::uint64_t index) const;

    SMatInterfaceData* d;
};

// The process-wide instance, made at the first call.
TYXMAT_EXPORT CMatInterface* instance();

// The text of a movie time word: "DDD:HH:MM:SS.mmmuuu".
TYXMAT_EXPORT tyx::CString FormatTimeWord(std::uint64_t word);
// Microseconds from the start word to the end word.
TYXMAT_EXPORT std::uint64_t DurationOfTimeWords(std::uint64_t start, std::uint64_t end);
// The file name of a movie: "%llu-%s" of its number and name.
TYXMAT_EXPORT tyx::CString MovieFileName(const SMatMovieInfo& info);

} // namespace tyx::mat

// Fills the meta properties of one cache-directory entry whose name is the movie's file name
// without extension, writing its ".meta" settings file when it is missing. False when the
// settings cannot be had (no ".meta" and a ".dat" that does not open).
TYXMAT_EXPORT bool GetDirectoryEntryMeta(tyx::IFileSystem::CDirectoryEntry& entry);

// Flat interface over the process-wide instance; each creates the instance first.
TYXMAT_EXPORT void tyxmat_Load();
TYXMAT_EXPORT bool tyxmat_drivePresent();
TYXMAT_EXPORT tyx::delegate<void()> tyxmat_AddFilesChangedHandler(void (*callback)(void*), void* context);
TYXMAT_EXPORT void tyxmat_RemoveFilesChangedHandler(tyx::delegate<void()> handler);
TYXMAT_EXPORT tyx::IFileSystem::CDirectoryListing* tyxmat_GetDirectoryListing(const char* path,
                                                                              const char* pattern);
TYXMAT_EXPORT tyx::IFileSystem::CDirectoryEntry* tyxmat_GetInfo(const char* path);
TYXMAT_EXPORT bool tyxmat_RemoveFile(const char* path);
