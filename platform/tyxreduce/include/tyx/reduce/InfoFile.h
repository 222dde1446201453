#pragma once
// Info files: the reduce objects of a source or frame as text, one section per object (format
// in docs/formats/info-file.md). The callers hold the array's lock as they need it; these
// functions take none.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/reduce/Export.h"

#include <cstdint>

namespace tyx {
class IFile;
class IFileSystem;
} // namespace tyx

namespace tyx::reduce {

class CReduceObjectArray;

// Writes every object of the array (empty entries are passed over). flags are reserved (0).
TYXREDUCE_EXPORT bool SaveInfoFile(tyx::TSharedPtr<tyx::IFile> file, const CReduceObjectArray& objects,
                                   std::uint32_t flags = 0);
TYXREDUCE_EXPORT bool SaveInfoFile(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                   const CReduceObjectArray& objects, std::uint32_t flags = 0);
TYXREDUCE_EXPORT bool SaveInfoFile(const tyx::CString& path, const CReduceObjectArray& objects,
                                   std::uint32_t flags = 0);

// Reads the objects of an info file. Each object replaces the array's object of the same kind
// and preset, or is appended. Sections of kinds this process does not know are passed over.
// False, with the array unchanged, for a damaged file or a field that does not fit its record.
TYXREDUCE_EXPORT bool LoadInfoFile(tyx::TSharedPtr<tyx::IFile> file, CReduceObjectArray& objects,
                                   std::uint32_t flags = 0);
TYXREDUCE_EXPORT bool LoadInfoFile(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                   CReduceObjectArray& objects, std::uint32_t flags = 0);
TYXREDUCE_EXPORT bool LoadInfoFile(const tyx::CString& path, CReduceObjectArray& objects,
                                   std::uint32_t flags = 0);

// The same in memory.
TYXREDUCE_EXPORT tyx::CString SaveInfoText(const CReduceObjectArray& objects);
TYXREDUCE_EXPORT bool LoadInfoText(const tyx::CString& text, CReduceObjectArray& objects);

} // namespace tyx::reduce
