#pragma once
// tyx::EDataType, the sample type of a frame or a typed buffer. The numbers and the names are
// written into files and must not change.
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstddef>

namespace tyx {

enum EDataType : int {
    Int8 = 0,
    UInt8 = 1,
    Int16 = 2,
    UInt16 = 3,
    Int32 = 4,
    UInt32 = 5,
    Int64 = 6,
    UInt64 = 7,
    Flt32 = 8,
    Flt64 = 9,
    RGB24 = 10,
    RGB48 = 11,
    // One past the last sample type: the type of empty typed data.
    DataTypeError = 12,
};

// Bytes per sample: 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 3, 6; 1 for any other value.
TYX_EXPORT std::size_t DataTypeSize(EDataType type) noexcept;
// "Int8" … "RGB48"; "Error" for any other value.
TYX_EXPORT CString DataTypeToString(EDataType type);
// The type of a name (letter case ignored); false and DataTypeError when the name is unknown.
TYX_EXPORT bool ParseDataType(const char* text, EDataType& type) noexcept;
TYX_EXPORT EDataType ParseDataType(const char* text) noexcept;
TYX_EXPORT bool IsValidDataType(int type) noexcept;

} // namespace tyx
