#pragma once
// A non-uniformity correction of one preset as a file of its own: the frame geometry, the
// gain (f32) and offset (i16) per pixel, the bad-pixel map (u8, 1 = bad) with its substitution
// table (u32, the pixel whose value replaces each one), and a few describing values. Any table
// may be missing. Pixel i is row i / width, column i % width. corrected = gain · raw + offset.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

class TYX_EXPORT CNucFile {
public:
    enum ETable : std::uint32_t { TableGain = 0x1, TableOffset = 0x2, TableBadPixels = 0x4, TableAll = 0x7 };

    // Makes the flagged tables exist at width × height with the neutral correction (gain 1,
    // offset 0, no bad pixel, each pixel its own substitute); other tables are dropped. False for
    // an empty geometry.
    bool Create(std::uint16_t width, std::uint16_t height, int preset, std::uint32_t flags);
    // Back to an empty file without tables.
    void Destroy();
    // Whether the file has a geometry and at least one table.
    bool IsValid() const { return width != 0 && height != 0 && flags() != 0; }
    std::uint32_t flags() const;
    std::uint32_t pixels() const { return std::uint32_t(width) * height; }

    bool Load(IFileSystem* fs, const CString& path);
    bool Load(TSharedPtr<IFile> file);
    bool Save(IFileSystem* fs, const CString& path) const;
    bool Save(TSharedPtr<IFile> file) const;

    friend TYX_EXPORT bool operator==(const CNucFile& a, const CNucFile& b);

    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t preset = -1;
    double intTime = 0.0; // ms, the integration time the correction was taken at
    CString description;
    CString cameraSerial;
    TArray<float> gain;
    TArray<std::int16_t> offset;
    TArray<std::uint8_t> badPixels;
    TArray<std::uint32_t> substitutions;
};

} // namespace tyx
