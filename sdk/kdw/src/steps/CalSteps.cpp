// The lookup tables of a calibration description: they belong to the caller once handed out, so a
// failure after their allocation frees them again and leaves NULL, never a dangling pointer.
#include "kdw/internal/CalSteps.h"
#include "kdw/internal/Status.h"

#include "kdw/kdwRegistry.h"

#include <cstring>

namespace kdw::backend {

namespace {

using kdw::internal::kFailed;
constexpr std::uint32_t kWrongInDataSize = 169;

void FreeTables(kdwSCalInfo* info) {
    kdwFree(info->lutTable1);
    kdwFree(info->lutTable2);
    info->lutTable1 = nullptr;
    info->lutTable2 = nullptr;
}

} // namespace

std::uint32_t GetCalInfo(IKDWSDK& sdk, const char* tag, kdwSCalInfo* info, bool withTables,
                         const CalFieldsRead& readFields) {
    info->lutTable1 = nullptr;
    info->lutTable2 = nullptr;
    if (const std::uint32_t result = readFields(info))
        return result;
    if (!withTables)
        return 0;
    // Sized in 64 bits: a 32-bit product of a camera's size would wrap to a short buffer.
    if (info->lutSize > kMaxLookupTablePoints)
        return kWrongInDataSize;
    const std::uint64_t bytes = std::uint64_t{info->lutSize} * sizeof(double);
    const auto size = static_cast<std::uint32_t>(bytes);
    info->lutTable1 = static_cast<double*>(kdwAlloc(size));
    info->lutTable2 = static_cast<double*>(kdwAlloc(size));
    if (info->lutTable1 == nullptr || info->lutTable2 == nullptr) {
        FreeTables(info);
        return kFailed;
    }
    const std::uint32_t result = sdk.GetCalLookupTable(tag, info->lutTable1, info->lutTable2, info->lutSize);
    if (result != 0)
        FreeTables(info);
    return result;
}

std::uint32_t CalLookupTableEntries(IKDWSDK& sdk, const char* tag, unsigned int capacity,
                                    unsigned int* entries) {
    unsigned int n = 0;
    if (const std::uint32_t result = sdk.GetCalLookupTableSize(tag, &n))
        return result;
    if (n > capacity || n > kMaxLookupTablePoints)
        return kWrongInDataSize;
    *entries = n;
    return 0;
}

std::uint32_t CopyCalLookupTables(const void* file, std::size_t bytes, unsigned int entries, double* table1,
                                  double* table2) {
    const std::size_t tableBytes = std::size_t{entries} * sizeof(double);
    if (bytes / 2 < tableBytes)
        return kFailed;
    if (tableBytes == 0)
        return 0;
    const auto* data = static_cast<const unsigned char*>(file);
    std::memcpy(table1, data, tableBytes);
    std::memcpy(table2, data + tableBytes, tableBytes);
    return 0;
}

} // namespace kdw::backend
