// The C accessors of the directory and information lists. A handle is the address of the array
// itself; the index is compared with the count widened to 64 bits, and an index past the end
// answers an empty text or 0, as the C callers expect.
#include "kdw/kdwTransfer.h"

#include "tyx/Memory.h"

#include <cstdint>

namespace {

template <class T> const T* EntryAt(const tyx::TArray<T>* array, unsigned int index) {
    if (static_cast<std::uint64_t>(index) >= static_cast<std::uint64_t>(array->size()))
        return nullptr;
    return &(*array)[index];
}

char* Copy(const tyx::CString* text) {
    return tyxStrDup(text ? text->c_str() : "");
}

} // namespace

extern "C" {

kdwDirEntryArray kdwDirEntryArray_Alloc(void) {
    return new tyx::TArray<kdwSDirEntry>();
}

std::uint32_t kdwDirEntryArray_size(kdwDirEntryArray array) {
    return static_cast<std::uint32_t>(array->size());
}

char* kdwDirEntryArray_fnameAt(kdwDirEntryArray array, unsigned int index) {
    const kdwSDirEntry* entry = EntryAt(array, index);
    return Copy(entry ? &entry->name : nullptr);
}

std::uint8_t kdwDirEntryArray_attribAt(kdwDirEntryArray array, unsigned int index) {
    const kdwSDirEntry* entry = EntryAt(array, index);
    return entry ? entry->attribute : 0;
}

std::uint32_t kdwDirEntryArray_sizeAt(kdwDirEntryArray array, unsigned int index) {
    const kdwSDirEntry* entry = EntryAt(array, index);
    return entry ? entry->size : 0;
}

std::uint64_t kdwDirEntryArray_timeLastModifiedAt(kdwDirEntryArray array, unsigned int index) {
    const kdwSDirEntry* entry = EntryAt(array, index);
    return entry ? entry->timeLastModified : 0;
}

void kdwDirEntryArray_Free(kdwDirEntryArray array) {
    delete array;
}

kdwInfoEntryArray kdwInfoEntryArray_Alloc(void) {
    return new tyx::TArray<kdwSInfoEntry>();
}

std::uint32_t kdwInfoEntryArray_size(kdwInfoEntryArray array) {
    return static_cast<std::uint32_t>(array->size());
}

char* kdwInfoEntryArray_nameAt(kdwInfoEntryArray array, unsigned int index) {
    const kdwSInfoEntry* entry = EntryAt(array, index);
    return Copy(entry ? &entry->name : nullptr);
}

char* kdwInfoEntryArray_valueAt(kdwInfoEntryArray array, unsigned int index) {
    const kdwSInfoEntry* entry = EntryAt(array, index);
    return Copy(entry ? &entry->value : nullptr);
}

void kdwInfoEntryArray_Free(kdwInfoEntryArray array) {
    delete array;
}
}
