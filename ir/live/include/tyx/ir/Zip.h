#pragma once
// ZIP archives over the core library's file systems: minizip runs on a file that a file system
// opened, through file callbacks of our own. The handles are minizip's own (zipFile, unzFile):
// the caller closes them with zipClose (global comment null) or unzClose, which also closes and
// destroys the file.
#include "tyx/FileSystem.h"
#include "tyx/String.h"
#include "tyxir/Export.h"

namespace tyx::ir {

// A new archive at path, to be written; null when the file cannot be created, when the file
// system keeps a reference of its own to the opened file, or when minizip refuses the stream.
TYXIR_EXPORT void* NewZip(tyx::IFileSystem* fs, const tyx::CString& path);
// The archive at path, to be read; null under the same conditions or when it is no archive.
TYXIR_EXPORT void* OpenZip(tyx::IFileSystem* fs, const tyx::CString& path);

} // namespace tyx::ir
