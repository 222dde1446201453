#pragma once
// The entries of the directory and information lists the SDK fills, and the C handles of those
// lists: a kdwDirEntryArray is the address of a tyx::TArray<kdwSDirEntry> on the heap, so C++
// callers pass the array itself where C callers pass the handle.
#include "tyx/Array.h"
#include "tyx/String.h"

#include <cstdint>

// One entry of a directory listing. timeLastModified counts 100-nanosecond intervals since
// 1601-01-01 00:00 UTC; attribute is the camera's attribute byte, given no meaning here.
struct kdwSDirEntry {
    tyx::CString name;
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;
    std::uint64_t timeLastModified = 0;
};

// One name and value of the camera's extra information (component versions, checksums, serials).
struct kdwSInfoEntry {
    tyx::CString name;
    tyx::CString value;
};

typedef tyx::TArray<kdwSDirEntry>* kdwDirEntryArray;
typedef tyx::TArray<kdwSInfoEntry>* kdwInfoEntryArray;
