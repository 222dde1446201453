// Opening and scanning a movie, and the size of an open-ended last block (a recording that was
// never finished).
#include "Commands.h"
#include "tyx/FileSystem.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>
#include <sys/stat.h>

namespace zdqfileutil {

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

bool OpenMovie(const char* path, std::uint32_t mode, tyx::TSharedPtr<tyx::IFile>& file,
               tyx::TArray<tyx::file::SInfoFileBlock>& blocks) {
    file = tyx::fileSystem()->OpenFile(path, mode);
    if (!file) {
        std::printf("Can't open input file.\n");
        return false;
    }
    if (!tyx::file::ScanBlocks(*file, tyx::file::kZdqMagic, blocks)) {
        std::printf("Can't scan input file.\n");
        return false;
    }
    return true;
}

} // namespace zdqfileutil
