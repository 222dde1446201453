#pragma once
// kdw::backend: the lookup-table steps of GetCalInfo and GetCalLookupTable both back-ends share.
#include "kdw/IKDWSDK.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kdw::backend {

// Fills the tag and every field but the tables from the camera, by the back-end's own rules.
using CalFieldsRead = std::function<std::uint32_t(kdwSCalInfo* info)>;

// The most points a lookup table may have: a camera's size beyond it is refused with 169 (wrong
// in-data size) before anything is allocated or transferred.
inline constexpr std::uint32_t kMaxLookupTablePoints = 1048576;

// GetCalInfo: both table pointers NULL first, then the fields (a failure answered, the tables
// still NULL). With tables, a lutSize above kMaxLookupTablePoints gives 169 before any allocation;
// otherwise two arrays of lutSize doubles from kdwAlloc filled by the back-end's own
// GetCalLookupTable; when that fails, or an array cannot be had, both are freed, both pointers are
// NULL again and the failure (0xFFFFFFFF for the allocation) is answered.
std::uint32_t GetCalInfo(IKDWSDK& sdk, const char* tag, kdwSCalInfo* info, bool withTables,
                         const CalFieldsRead& readFields);

// The first step of GetCalLookupTable: the back-end's own GetCalLookupTableSize (its failure
// answered); more entries than capacity or than kMaxLookupTablePoints give 169 (wrong in-data
// size); else the entry count.
std::uint32_t CalLookupTableEntries(IKDWSDK& sdk, const char* tag, unsigned int capacity,
                                    unsigned int* entries);

// Copies a lookup-table file of 16 × entries bytes or more: the first 8 × entries bytes into
// table1, the next into table2, without conversion; a shorter file gives 0xFFFFFFFF with nothing
// written. Bytes beyond are not looked at.
std::uint32_t CopyCalLookupTables(const void* file, std::size_t bytes, unsigned int entries, double* table1,
                                  double* table2);

} // namespace kdw::backend
