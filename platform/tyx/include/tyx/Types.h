#pragma once
// Small records and enumerations shared by every library: the unit of frame values, colours,
// points, sizes and rectangles. The temperature scale tyx::ETempType and the sample type
// tyx::EDataType have headers of their own and are included here.
#include "tyx/DataType.h"
#include "tyx/Export.h"
#include "tyx/String.h"
#include "tyx/TempType.h"

#include <cstdint>

namespace tyx {

// The unit of frame values. The numbers are written into files and must not change.
enum EUnit : int {
    unitCounts = 0,
    unitRadianceUser = 1,
    unitTemperatureUser = 2,
    unitObjectSignal = 3,
    unitRadianceFactory = 4,
    unitTemperatureFactory = 5,
    // Colour frames (screen video, visual images): their pixels carry no measured quantity.
    unitColor = 6,
    unitRedChannel = 8,
    unitGreenChannel = 9,
    unitBlueChannel = 10,
    unitRGBAverage = 11,
    unitError = 12,
};

// A colour: three bytes, red first (the lowest byte when read as a little-endian number).
struct TYX_EXPORT SRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr SRGB() noexcept = default;
    constexpr SRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept : red(r), green(g), blue(b) {}
    friend constexpr bool operator==(const SRGB& a, const SRGB& b) noexcept {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};
static_assert(sizeof(SRGB) == 3, "SRGB is three bytes");

constexpr SRGB MakeRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept {
    return SRGB(red, green, blue);
}

struct TYX_EXPORT SPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr SPoint() noexcept = default;
    constexpr SPoint(std::int32_t px, std::int32_t py) noexcept : x(px), y(py) {}
    friend constexpr bool operator==(const SPoint& a, const SPoint& b) noexcept {
        return a.x == b.x && a.y == b.y;
    }
};

struct TYX_EXPORT SSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    constexpr SSize() noexcept = default;
    constexpr SSize(std::int32_t w, std::int32_t h) noexcept : width(w), height(h) {}
    friend constexpr bool operator==(const SSize& a, const SSize& b) noexcept {
        return a.width == b.width && a.height == b.height;
    }
};

// A rectangle with inclusive edges: width() is right - left + 1 and height() bottom - top + 1,
// so the rectangle of one pixel has the same left and right.
struct TYX_EXPORT SRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr SRect() noexcept = default;
    constexpr SRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) noexcept
        : left(l), top(t), right(r), bottom(b) {}
    constexpr void Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) noexcept {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    constexpr std::int32_t width() const noexcept { return right - left + 1; }
    constexpr std::int32_t height() const noexcept { return bottom - top + 1; }
    constexpr bool Contains(std::int32_t x, std::int32_t y) const noexcept {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    friend constexpr bool operator==(const SRect& a, const SRect& b) noexcept {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// A position from a GPS receiver, in degrees, with the hemisphere letters ('N'/'S', 'E'/'W')
// and the altitude in metres. A default record is not valid.
struct TYX_EXPORT SGPSData {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    char latitudeHemisphere = 'N';
    char longitudeHemisphere = 'E';
    bool valid = false;

    bool isValid() const noexcept { return valid; }
};

// Texts of the temperature scales: "Celsius", "Fahrenheit", "Kelvin", "Rankine" ("Unknown" for
// any other value). ParseTempType reads these names and the letters "C", "F", "K", "R" in any
// letter case; false (the scale untouched) for anything else.
TYX_EXPORT CString TempTypeToString(ETempType type);
TYX_EXPORT bool ParseTempType(const char* text, ETempType& type) noexcept;
// The scale of a text, Celsius for an unknown one.
TYX_EXPORT ETempType ParseTempType(const char* text) noexcept;

} // namespace tyx
