#pragma once
// CQMTFileSystem, the package file system: writes ".qmt" packages (a movie, its companion files
// and a workspace block in one file, docs/formats/qmt-package.md) and serves an open package as a
// read-only tyx::IFileSystem whose files are the packed files.
//
// Apart from the magic, two reserved bytes and the trailing settings block, a package is stored
// scrambled (an obfuscation of the format, not a protection), and a 32-bit checksum covers the
// header, the directory and the first 4096 bytes of every packed file, so opening reads no more
// than that whatever the size of the movie. Open checks every stored offset, count and size
// against the file before it uses it. One thread uses an object at a time.
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyxir/Export.h"

#include <cstdint>

class CScrambleQmtFile;

class TYXIR_EXPORT CQMTFileSystem : public tyx::CFlatFileSystem {
public:
    // Progress of Create: content bytes written so far, content bytes in all. Answering true
    // stops the package, which is then deleted.
    using FProgress = tyx::delegate<bool(long long, long long)>;

    CQMTFileSystem();
    ~CQMTFileSystem() override;
    CQMTFileSystem(const CQMTFileSystem&) = delete;
    CQMTFileSystem& operator=(const CQMTFileSystem&) = delete;

    // Whether the local file at path starts with the package magic (the checksum is not looked at).
    static bool IsQMTFile(const tyx::CString& path);

    // Opens the package at path of fs for reading. False (and the object closed) when it cannot
    // be read, is no package, holds a number that does not fit the file, or fails its checksum.
    bool Open(tyx::IFileSystem* fs, const tyx::CString& path);

    // Writes a package of files (local paths; each is stored under its path relative to the common
    // parent folder of all) with defaultFile as the main file's name and settings as the plain
    // block at the end. False when an input is missing (nothing is written then), the output
    // cannot be made, a write stores fewer bytes than asked, an input cannot be read whole, or
    // progress asks to stop; the partly written package is deleted in those cases.
    static bool Create(const tyx::CString& path, const tyx::TArray<tyx::CString>& files,
                       tyx::CString defaultFile, const unsigned char* settings, unsigned int settingsSize,
                       FProgress progress);

    // The default file name under which Create stores `main`, one of `files`: its path relative
    // to the files' common parent folder (the bare name when they all share a folder), so that
    // OpenFile(default) finds it also when a companion lies in another folder.
    static tyx::CString DefaultFileFor(const tyx::TArray<tyx::CString>& files, const tyx::CString& main);

    // Drops the package and its entries; the default name and dataEnd stay.
    void Close();
    tyx::CString defaultFile() const { return m_defaultFileName; }
    bool isOpen() const { return static_cast<bool>(m_file); }
    // The end of the packed contents, where the settings block begins.
    std::int64_t dataEnd() const { return m_dataEnd; }

    // The settings block of an open package (length 0 when it has none); empty when closed.
    tyx::TSharedPtr<tyx::IFile> OpenSettings();
    // Replaces the settings block; the package ends right after the new block afterwards.
    bool WriteSettings(const unsigned char* data, unsigned int size);

    // A packed file by name, read unscrambled; empty for an unknown name. flags are not used.
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString& name, std::uint32_t flags) override;
    // The package is read-only through the file-system interface: these refuse.
    bool RemoveFile(const tyx::CString& path) override;
    bool MakeDir(const tyx::CString& path, bool recursive) override;
    bool RemoveDir(const tyx::CString& path, bool recursive) override;

private:
    bool ReadPackage();

    // The package seen through the scrambler (which m_scrambler points at while it is set).
    tyx::TSharedPtr<tyx::IFile> m_file;
    CScrambleQmtFile* m_scrambler = nullptr;
    std::int64_t m_dataEnd = 0;
    tyx::CString m_defaultFileName;
};
