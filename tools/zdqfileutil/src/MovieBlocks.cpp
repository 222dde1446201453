// Opening and scanning a movie, and the size of an open-ended last block (a recording that was
// never finished).
#include "Commands.h"
#include "tyx/FileSystem.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace zdqfileutil {

int Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return 1;
}

bool ParseInteger(const char* text, long long min, long long max, long long& value) {
    if (!text || !*text || std::isspace(static_cast<unsigned char>(*text)))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || read < min || read > max)
        return false;
    value = read;
    return true;
}

bool FixLastBlock(tyx::TSharedPtr<tyx::IFile> file, tyx::TArray<tyx::file::SInfoFileBlock>& blocks) {
    if (!file || blocks.empty())
        return true;
    tyx::file::SInfoFileBlock& last = blocks[blocks.size() - 1];
    if (!last.openEnded)
        return true;
    last.size = static_cast<std::uint64_t>(file->GetSize() - last.payloadPosition());
    last.openEnded = false;
    // A command that only reads leaves the file as it is.
    if (!file->canWrite())
        return true;
    return file->Seek(last.position, tyx::SEEK_FROM_BEGIN) == last.position &&
           tyx::file::WriteBlockHeader(*file, tyx::file::kZdqMagic, last) && file->Flush();
}

bool SameFile(const char* a, const char* b) {
    struct stat first {
    }, second{};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

namespace {

// Why a path gives no movie, for the line after the message: a missing file and a folder are
// told apart from a file whose blocks do not read.
std::string Reason(const char* path) {
    struct stat info {};
    if (::stat(path, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    return "not a movie, or its blocks are damaged";
}

} // namespace

bool OpenMovie(const char* path, std::uint32_t mode, tyx::TSharedPtr<tyx::IFile>& file,
               tyx::TArray<tyx::file::SInfoFileBlock>& blocks) {
    file = tyx::fileSystem()->OpenFile(path, mode);
    if (!file)
        return Fail("Can't open input file.\n%s: %s", path, Reason(path).c_str()) == 0;
    if (!tyx::file::ScanBlocks(*file, tyx::file::kZdqMagic, blocks))
        return Fail("Can't scan input file.\n%s: %s", path, Reason(path).c_str()) == 0;
    return true;
}

} // namespace zdqfileutil
