// The local-file openers of the Std transfers, over the host's file system.
#include "kdw/kdwLocalFiles.hpp"

#include "tyx/FileSystem.h"

namespace {

tyx::TSharedPtr<tyx::IFile> Open(const char* path, std::uint32_t mode) {
    if (!path)
        return {};
    return tyx::fileSystem()->OpenFile(tyx::CString(path), mode);
}

} // namespace

tyx::TSharedPtr<tyx::IFile> kdwOpenFileStdWrite(const char* path) {
    return Open(path, tyx::FILE_WRITE | tyx::FILE_CREATE);
}

tyx::TSharedPtr<tyx::IFile> kdwOpenFileStdRead(const char* path) {
    return Open(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
}
