#include "tyx/DataType.h"

#include "tyx/String.h"

namespace tyx {
namespace {

struct SDataTypeInfo {
    const char* name;
    std::size_t size;
};

// Indexed by EDataType.
constexpr SDataTypeInfo kDataTypes[] = {
    {"Int8", 1},  {"UInt8", 1},  {"Int16", 2}, {"UInt16", 2}, {"Int32", 4}, {"UInt32", 4},
    {"Int64", 8}, {"UInt64", 8}, {"Flt32", 4}, {"Flt64", 8},  {"RGB24", 3}, {"RGB48", 6},
};
constexpr int kDataTypeCount = static_cast<int>(sizeof(kDataTypes) / sizeof(kDataTypes[0]));
static_assert(kDataTypeCount == DataTypeError, "one entry per sample type");

} // namespace

bool IsValidDataType(int type) noexcept {
    return type >= 0 && type < kDataTypeCount;
}

std::size_t DataTypeSize(EDataType type) noexcept {
    return IsValidDataType(type) ? kDataTypes[type].size : 1;
}

CString DataTypeToString(EDataType type) {
    return CString(IsValidDataType(type) ? kDataTypes[type].name : "Error");
}

bool ParseDataType(const char* text, EDataType& type) noexcept {
    for (int i = 0; i < kDataTypeCount; ++i) {
        if (scasecmp(text, kDataTypes[i].name) == 0) {
            type = static_cast<EDataType>(i);
            return true;
        }
    }
    type = DataTypeError;
    return false;
}

EDataType ParseDataType(const char* text) noexcept {
    EDataType type;
    ParseDataType(text, type);
    return type;
}

} // namespace tyx
