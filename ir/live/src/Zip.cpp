// NewZip and OpenZip: minizip over a file of the core library. minizip's stream is the holder of
// the opened file; the archive owns it from the open on and destroys it through mzClose.
//
// A new archive is written to a temporary file beside its target and renamed over the target
// when the archive closes with every transfer whole, so an archive that fails half way (a full
// disk, a failing file system) leaves the previous file as it was.
#include "tyx/ir/Zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "tyx/Path.h"

#include <atomic>
#include <cstdint>
#include <limits>

#include <unistd.h>

namespace tyx::ir {
namespace {

// The opened file, held by the archive alone once minizip accepted the stream. minizip closes the
// stream itself when it refuses it after the open; the opener then still destroys the holder.
struct SZipStream {
    tyx::TSharedPtr<tyx::IFile> file;
    bool archiveOwns = false;
    // A new archive: its file system, the temporary file and the target.
    tyx::IFileSystem* fs = nullptr;
    tyx::CString temporary, target;
    // A transfer came up short or a seek missed its place (minizip reads only what the archive
    // says is there, so a short read means the archive was cut).
    bool failed = false;
};

SZipStream& StreamOf(voidpf stream) {
    return *static_cast<SZipStream*>(stream);
}

tyx::IFile& FileOf(voidpf stream) {
    return *static_cast<SZipStream*>(stream)->file;
}

// Transfers are cut to 32 bits, the width of the core library's counts.
std::uint32_t Count32(uLong size) {
    return size > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                            : static_cast<std::uint32_t>(size);
}

voidpf ZCALLBACK mzOpen(voidpf opaque, const char*, int) {
    return opaque;
}

uLong ZCALLBACK mzRead(voidpf, voidpf stream, void* buffer, uLong size) {
    const std::uint32_t got = FileOf(stream).Read(buffer, Count32(size));
    if (got != size)
        StreamOf(stream).failed = true;
    return got;
}

// Once a write of a new archive failed, the archive is lost: it is removed when it closes and its
// close reports the failure. Later writes and seeks are taken without effect, so that minizip runs
// its usual path to the close (on a failed write inside a member's header it would drop that
// member's memory).
uLong ZCALLBACK mzWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    SZipStream& s = StreamOf(stream);
    if (s.failed && s.fs)
        return size;
    const std::uint32_t put = FileOf(stream).Write(buffer, Count32(size));
    if (put == size)
        return size;
    s.failed = true;
    return s.fs ? size : put;
}

long ZCALLBACK mzTell(voidpf, voidpf stream) {
    return static_cast<long>(FileOf(stream).GetPosition());
}

// The core library's Seek answers the position it reached; a seek that did not reach the wanted
// position fails, so that minizip never reads or writes at a place it did not ask for.
long ZCALLBACK mzSeek(voidpf, voidpf stream, uLong offset, int origin) {
    if (origin < 0 || origin > 2)
        return -1;
    if (StreamOf(stream).failed && StreamOf(stream).fs)
        return 0;
    tyx::IFile& file = FileOf(stream);
    std::int64_t wanted = static_cast<std::int64_t>(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        wanted += file.GetPosition();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        wanted += file.GetSize();
    if (file.Seek(static_cast<std::int64_t>(offset), static_cast<std::uint32_t>(origin) + 1) == wanted)
        return 0;
    StreamOf(stream).failed = true;
    return StreamOf(stream).fs ? 0 : -1;
}

// A new archive's file closed: renamed over the target when whole, otherwise removed.
bool Finish(SZipStream& s) {
    bool ok = !s.failed && s.file->Flush();
    s.file->Close();
    s.file = tyx::TSharedPtr<tyx::IFile>();
    if (ok)
        ok = s.fs->Rename(s.temporary, s.target);
    if (!ok)
        s.fs->RemoveFile(s.temporary);
    return ok;
}

int ZCALLBACK mzClose(voidpf, voidpf stream) {
    auto* s = static_cast<SZipStream*>(stream);
    if (!s)
        return 0;
    if (!s->archiveOwns) {
        // Refused by minizip right after the open; the opener destroys the holder.
        s->file = tyx::TSharedPtr<tyx::IFile>();
        return 0;
    }
    const bool ok = !s->fs || Finish(*s);
    delete s;
    return ok ? 0 : -1;
}

// minizip asks after a read that came up short: an archive cut short is an error, not the end of
// a field (minizip would otherwise read the missing bytes of a field as zeros).
int ZCALLBACK mzTestError(voidpf, voidpf stream) {
    return stream && StreamOf(stream).failed ? 1 : 0;
}

// The opened file in a holder of its own; null when it cannot be opened or another owner keeps
// a reference (the file then stays with that owner).
SZipStream* OpenStream(tyx::IFileSystem* fs, const tyx::CString& path, std::uint32_t mode) {
    if (!fs)
        return nullptr;
    tyx::TSharedPtr<tyx::IFile> file = fs->OpenFile(path, mode);
    if (!file || file.use_count() != 1)
        return nullptr;
    auto* stream = new SZipStream;
    stream->file = std::move(file);
    return stream;
}

zlib_filefunc_def Functions(SZipStream* stream) {
    zlib_filefunc_def functions{};
    functions.zopen_file = mzOpen;
    functions.zread_file = mzRead;
    functions.zwrite_file = mzWrite;
    functions.ztell_file = mzTell;
    functions.zseek_file = mzSeek;
    functions.zclose_file = mzClose;
    functions.zerror_file = mzTestError;
    functions.opaque = stream;
    return functions;
}

// After minizip's answer: the archive owns an accepted stream; a refused one goes here, with its
// temporary file.
void Settle(SZipStream* stream, bool accepted) {
    if (accepted) {
        stream->archiveOwns = true;
        return;
    }
    stream->file = tyx::TSharedPtr<tyx::IFile>();
    if (stream->fs)
        stream->fs->RemoveFile(stream->temporary);
    delete stream;
}

// A name in the target's folder that no other writer of this process uses at the same time.
tyx::CString TemporaryBeside(const tyx::CString& target) {
    static std::atomic<unsigned> counter{0};
    const tyx::CString directory = tyx::path::GetDirectory(target);
    const tyx::CString name =
        tyx::CString::FromFormat(".%s.%d-%u.tmp", tyx::path::GetFilename(target).c_str(),
                                 static_cast<int>(::getpid()), counter.fetch_add(1));
    return directory.empty() ? name : tyx::path::MakePath(directory, name, '/');
}

// The core library's modes: a new file for reading and writing at any position, an existing file
// for reading.
constexpr std::uint32_t kNewMode = tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE;
constexpr std::uint32_t kReadMode = tyx::FILE_OPEN_EXISTING | tyx::FILE_READ;

} // namespace

void* NewZip(tyx::IFileSystem* fs, const tyx::CString& path) {
    if (!fs || path.empty())
        return nullptr;
    const tyx::CString temporary = TemporaryBeside(path);
    SZipStream* stream = OpenStream(fs, temporary, kNewMode);
    if (!stream) {
        fs->RemoveFile(temporary);
        return nullptr;
    }
    stream->fs = fs;
    stream->temporary = temporary;
    stream->target = path;
    zlib_filefunc_def functions = Functions(stream);
    // The name is a placeholder that mzOpen ignores.
    zipFile zip = zipOpen2("file", APPEND_STATUS_CREATE, nullptr, &functions);
    Settle(stream, zip != nullptr);
    return zip;
}

void* OpenZip(tyx::IFileSystem* fs, const tyx::CString& path) {
    SZipStream* stream = OpenStream(fs, path, kReadMode);
    if (!stream)
        return nullptr;
    zlib_filefunc_def functions = Functions(stream);
    unzFile zip = unzOpen2("file", &functions);
    Settle(stream, zip != nullptr);
    return zip;
}

} // namespace tyx::ir
