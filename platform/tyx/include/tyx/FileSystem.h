#pragma once
// File systems of the core library: the interface tyx::IFileSystem, the local file system
// (tyx::fileSystem()), a file system over a flat list of entries (CFlatFileSystem) and the
// resource file system of zip archives held in memory (CRFSFileSystem, tyx::exeResources()).
#include "tyx/Array.h"
#include "tyx/DateTime.h"
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/PropertyArray.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstdint>
#include <memory>

namespace tyx {

class TYX_EXPORT IFileSystem {
public:
    // Entry kinds (attributes): a directory, a file, or no entry at all (the top bit; the
    // attributes then read as negative through type()).
    enum EAttributes : std::uint32_t { ATTR_DIRECTORY = 1, ATTR_FILE = 2, ATTR_MISSING = 0x80000000u };

    class CDirectoryEntry {
    public:
        CString name;     // the last component
        CString fullPath; // the path the entry was found under
        std::uint32_t attributes = ATTR_MISSING;
        std::int64_t size = 0;
        // Last modification (UTC).
        CDateTime time;
        CPropertyArray properties;

        bool exists() const { return (attributes & ATTR_MISSING) == 0; }
        bool isFile() const { return exists() && (attributes & ATTR_FILE) != 0; }
        bool isDirectory() const { return exists() && (attributes & ATTR_DIRECTORY) != 0; }
        std::int32_t type() const { return static_cast<std::int32_t>(attributes); }
        const CString& GetName() const { return name; }
        const CString& GetFullPath() const { return fullPath; }
    };

    using CDirectoryListing = TArray<CDirectoryEntry>;
    // Copy progress: bytes done, bytes in all, the caller's context.
    using FProgress = void (*)(std::int64_t done, std::int64_t total, void* context);

    virtual ~IFileSystem();

    // Capability bits: 1 files can be written, 2 directories exist.
    virtual std::uint32_t GetCapabilities() const;
    // The file at path with an open mode of tyx/File.h; empty when it cannot be opened.
    virtual TSharedPtr<IFile> OpenFile(const CString& path, std::uint32_t mode) = 0;

    // Copies. Each answers true when every byte arrived. overwrite false refuses an existing
    // target. An open source file is copied whole, from its start, wherever its position stood
    // (files just written or loaded are handed over as they are); a copy into an open
    // destination writes from the destination's current position.
    virtual bool Copy(const CString& from, const CString& to, bool overwrite, FProgress progress = nullptr,
                      void* context = nullptr);
    virtual bool Copy(const CString& from, IFileSystem* target, const CString& to, bool overwrite,
                      FProgress progress = nullptr, void* context = nullptr);
    virtual bool Copy(const CString& from, TSharedPtr<IFile> destination, FProgress progress = nullptr,
                      void* context = nullptr);
    virtual bool Copy(TSharedPtr<IFile> source, const CString& to, bool overwrite,
                      FProgress progress = nullptr, void* context = nullptr);
    static bool Copy(TSharedPtr<IFile> source, IFileSystem* target, const CString& path, bool overwrite,
                     FProgress progress = nullptr, void* context = nullptr);
    static bool Copy(IFileSystem* source, const CString& path, TSharedPtr<IFile> destination,
                     FProgress progress = nullptr, void* context = nullptr);
    // Copies the whole source into destination at the destination's position.
    static bool Copy(TSharedPtr<IFile> source, TSharedPtr<IFile> destination, FProgress progress = nullptr,
                     void* context = nullptr);

    // The entries of directory whose names match the wildcard pattern (tyx::path::WildcardMatch;
    // an empty pattern lists every entry), in the file system's order; "." and ".." are never
    // listed.
    virtual CDirectoryListing GetDirectoryListing(const CString& directory, const CString& pattern) = 0;
    // The entry of path; attributes ATTR_MISSING when there is none.
    virtual CDirectoryEntry GetInfo(const CString& path) = 0;
    virtual bool RemoveFile(const CString& path) = 0;
    // With recursive the missing parents are made too; true when the directory exists afterwards.
    virtual bool MakeDir(const CString& path, bool recursive) = 0;
    // With recursive the content goes too; otherwise only an empty directory is removed.
    virtual bool RemoveDir(const CString& path, bool recursive) = 0;
    virtual bool SetCurrentWorkingDirectory(const CString& path);
    virtual bool FileExists(const CString& path);
    virtual bool IsFile(const CString& path);
    virtual bool IsDirectory(const CString& path);
    virtual CString GetCurrentWorkingDirectory();
    // path expanded against the working directory and normalised.
    virtual CString GetFullPath(const CString& path);
    // Refreshes an entry from the file system (size, time, attributes); false when it is gone.
    virtual bool UpdateDirectoryEntry(CDirectoryEntry& entry);
    // The path of a new, empty temporary file (created, so the name is reserved); "" on failure.
    virtual CString GetTempFilename();
    // Moves from to to, replacing an existing target. The default copies and removes the source;
    // the local file system renames atomically.
    virtual bool Rename(const CString& from, const CString& to);

protected:
    CString m_workingDirectory;
};

// The local file system of the host.
class TYX_EXPORT CFileSystem : public IFileSystem {
public:
    CFileSystem();
    ~CFileSystem() override;

    std::uint32_t GetCapabilities() const override;
    TSharedPtr<IFile> OpenFile(const CString& path, std::uint32_t mode) override;
    CDirectoryListing GetDirectoryListing(const CString& directory, const CString& pattern) override;
    CDirectoryEntry GetInfo(const CString& path) override;
    bool RemoveFile(const CString& path) override;
    bool MakeDir(const CString& path, bool recursive) override;
    bool RemoveDir(const CString& path, bool recursive) override;
    bool SetCurrentWorkingDirectory(const CString& path) override;
    CString GetCurrentWorkingDirectory() override;
    CString GetFullPath(const CString& path) override;
    CString GetTempFilename() override;
    bool Rename(const CString& from, const CString& to) override;
};

// A read-only file system over a flat list of entries that a derived class fills (for example
// the members of a package file). Listing and look-up work on the entries' full paths; opening
// is the derived class's.
class TYX_EXPORT CFlatFileSystem : public IFileSystem {
public:
    CFlatFileSystem();
    ~CFlatFileSystem() override;

    void AddEntry(const CDirectoryEntry& entry);
    void RemoveAllEntries();

    // Opening is the derived class's: the flat list alone opens nothing.
    TSharedPtr<IFile> OpenFile(const CString& path, std::uint32_t mode) override;
    const CDirectoryListing& entries() const { return m_entries; }

    CDirectoryListing GetDirectoryListing(const CString& directory, const CString& pattern) override;
    CDirectoryEntry GetInfo(const CString& path) override;
    bool RemoveFile(const CString& path) override;
    bool MakeDir(const CString& path, bool recursive) override;
    bool RemoveDir(const CString& path, bool recursive) override;

protected:
    CDirectoryListing m_entries;
};

// Resource file system: zip archives held in memory ("modules"), read-only, whose members are
// readable under "/" followed by the member path ("/data/x.resdb"). Modules added later hide
// members of the same path in earlier ones. Members are inflated on open into memory files.
class TYX_EXPORT CRFSFileSystem : public IFileSystem {
public:
    CRFSFileSystem();
    ~CRFSFileSystem() override;

    // Adds a zip archive whose bytes stay valid for the life of the file system (they are not
    // copied). False when the bytes are not a readable zip archive; nothing is added then.
    bool AddModule(const void* data, unsigned long size);
    std::size_t moduleCount() const;

    std::uint32_t GetCapabilities() const override;
    TSharedPtr<IFile> OpenFile(const CString& path, std::uint32_t mode) override;
    CDirectoryListing GetDirectoryListing(const CString& directory, const CString& pattern) override;
    CDirectoryEntry GetInfo(const CString& path) override;
    bool RemoveFile(const CString& path) override;
    bool MakeDir(const CString& path, bool recursive) override;
    bool RemoveDir(const CString& path, bool recursive) override;

private:
    struct SData;
    std::unique_ptr<SData> m_data;
};

// The process's local file system; never null, never released by callers.
TYX_EXPORT IFileSystem* fileSystem();
// The process-wide resource file system into which libraries and plug-ins mount their
// embedded archives (see tyx/Resources.h).
TYX_EXPORT CRFSFileSystem* exeResources();

} // namespace tyx
