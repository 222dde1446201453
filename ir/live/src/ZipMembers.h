#pragma once
// Members of the archives that NewZip and OpenZip give: read whole and checked, written deflated
// without time stamp, extra fields or comment.
#include "tyx/File.h"
#include "tyx/SharedPtr.h"

#include <cstddef>
#include <cstdint>

namespace tyx::ir {

enum class EMemberRead { Missing, Read, Failed };

// Reads the member of exactly this name into a new memory file; a member of no bytes counts as
// missing. Failed when the directory is
// damaged, the stated size passes maxSize or what deflate can make of the stored bytes, or the
// member does not inflate to its stated size with a matching CRC.
EMemberRead ReadMember(void* unz, const char* name, std::uint64_t maxSize,
                       tyx::TSharedPtr<tyx::CMemFile>& out);

// Writes the bytes as a member (method 8, default level); true when the archive took it whole.
bool WriteMember(void* zip, const char* name, const void* data, std::size_t size);

} // namespace tyx::ir
