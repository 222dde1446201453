#pragma once
// Pixel types: tyx::SGuid identifiers, the process-wide tree of registered pixel types and the
// built-in constants.
//
// A pixel type has an identifier, a name (stable: names are written into XML files), a width in
// bytes per pixel, a sample type and a parent type. The tree starts at pixelRoot; the built-in
// types are registered before the first use of any function below. Lookups and registration
// are safe from any thread.
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstdint>
#include <cstring>

namespace tyx {

// A 16-byte identifier in the usual GUID layout: a 32-bit field, two 16-bit fields and eight
// bytes, the fields little-endian.
struct TYX_EXPORT SGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    constexpr SGuid() noexcept = default;
    constexpr SGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint8_t b0, std::uint8_t b1,
                    std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                    std::uint8_t b7) noexcept
        : data1(d1), data2(d2), data3(d3), data4{b0, b1, b2, b3, b4, b5, b6, b7} {}
    // From the 16 bytes read as two little-endian 64-bit words, first word first: the first word
    // holds the 32-bit field in its low half, then the two 16-bit fields; the second word holds
    // the eight bytes from its lowest byte up.
    static constexpr SGuid FromWords(std::uint64_t first, std::uint64_t second) noexcept {
        return SGuid(static_cast<std::uint32_t>(first), static_cast<std::uint16_t>(first >> 32),
                     static_cast<std::uint16_t>(first >> 48), static_cast<std::uint8_t>(second),
                     static_cast<std::uint8_t>(second >> 8), static_cast<std::uint8_t>(second >> 16),
                     static_cast<std::uint8_t>(second >> 24), static_cast<std::uint8_t>(second >> 32),
                     static_cast<std::uint8_t>(second >> 40), static_cast<std::uint8_t>(second >> 48),
                     static_cast<std::uint8_t>(second >> 56));
    }

    constexpr bool IsEmpty() const noexcept {
        if (data1 || data2 || data3)
            return false;
        for (std::uint8_t b : data4)
            if (b)
                return false;
        return true;
    }
    friend constexpr bool operator==(const SGuid& a, const SGuid& b) noexcept {
        if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.data4[i] != b.data4[i])
                return false;
        return true;
    }
    friend bool operator<(const SGuid& a, const SGuid& b) noexcept {
        return std::memcmp(&a, &b, sizeof(SGuid)) < 0;
    }
};
static_assert(sizeof(SGuid) == 16, "SGuid is 16 bytes");

// Helpers over identifiers.
class TYX_EXPORT CGUID {
public:
    // The all-zero identifier.
    static constexpr SGuid empty() noexcept { return SGuid(); }
    // "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C00}": the registry form, upper-case digits.
    static CString ToString(const SGuid& guid);
    // Reads the registry form, with or without braces, either letter case; false for anything
    // else, the identifier untouched.
    static bool Parse(const char* text, SGuid& guid) noexcept;
    // A new random identifier (version 4).
    static SGuid Create();
};

// Built-in pixel types.
TYX_EXPORT extern const SGuid pixelRoot;      // "Root": the root of the tree, no samples
TYX_EXPORT extern const SGuid pixelError;     // "I AM ERROR": the answer for unknown types and names
TYX_EXPORT extern const SGuid pixelGrayscale; // "Grayscale": the family of one-channel types
TYX_EXPORT extern const SGuid pixelInt8;
TYX_EXPORT extern const SGuid pixelUInt8;
TYX_EXPORT extern const SGuid pixelInt16;
TYX_EXPORT extern const SGuid pixelUInt16;
TYX_EXPORT extern const SGuid pixelUInt16PS; // 16-bit samples with the preset in the two top bits
TYX_EXPORT extern const SGuid pixelInt32;
TYX_EXPORT extern const SGuid pixelUInt32;
TYX_EXPORT extern const SGuid pixelInt64;
TYX_EXPORT extern const SGuid pixelUInt64;
TYX_EXPORT extern const SGuid pixelFlt32;
TYX_EXPORT extern const SGuid pixelFlt64;
TYX_EXPORT extern const SGuid pixelRGB; // the family of colour types
TYX_EXPORT extern const SGuid pixelRGB24;
TYX_EXPORT extern const SGuid pixelRGB48;
TYX_EXPORT extern const SGuid pixelYUV;

// Enters a pixel type below parent, which must be registered. Registering a known identifier
// again is harmless and answers true (the first registration stays). False when the parent is
// unknown, or the name is empty or belongs to another identifier. bytesPerPixel is the width
// that PixelWidth answers.
TYX_EXPORT bool RegisterPixelType(SGuid guid, const CString& name, unsigned char bytesPerPixel,
                                  EDataType type, SGuid parent);

// The name of a pixel type, "I AM ERROR" for an unknown one.
TYX_EXPORT CString PixelTypeToString(SGuid type);
// The type of a name (exact, then ignoring letter case); pixelError when unknown.
TYX_EXPORT SGuid ParsePixelType(const CString& name);
TYX_EXPORT SGuid ParsePixelType(const char* name);
// Every registered name, in the order of registration (built-in types first). The array is
// emptied first.
TYX_EXPORT void GetPixelTypeNames(TArray<CString>& names);
// True when type is base or lies below it in the tree.
TYX_EXPORT bool IsPixelBaseType(SGuid type, SGuid base);
// True for a registered type.
TYX_EXPORT bool IsPixelTypeRegistered(SGuid type);
// Bytes per pixel; 0 for an unknown type.
TYX_EXPORT std::uint32_t PixelWidth(SGuid type);
// The sample type; DataTypeError for an unknown type.
TYX_EXPORT EDataType PixelTypeToDataType(SGuid type);
// The built-in pixel type of a sample type (pixelUInt16 for UInt16 …); pixelError otherwise.
TYX_EXPORT SGuid DataTypeToPixelType(EDataType type);
// True for one of the built-in pixel types of a sample type (pixelInt8 … pixelRGB48).
TYX_EXPORT bool IsBasicPixelType(SGuid type);
// The parent of a type; pixelError for an unknown type and for the root.
TYX_EXPORT SGuid GetPixelTypeParent(SGuid type);

} // namespace tyx
