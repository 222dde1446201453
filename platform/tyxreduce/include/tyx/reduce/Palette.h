#pragma once
// False-colour palettes. A palette is a ramp of colour stops at positions 0 to 255, flattened by
// linear interpolation into the 256 colours of the image, followed by five special colours
// (entries 256 to 260 of the flattened form): below and above the segmentation range, above the
// calibrated range, bad pixel and below the calibrated range. A palette may also carry text tags
// ("title") and named special palettes (short colour lists such as "roi" for region colours).
// The file format is written down in docs/formats/palette.md.
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Types.h"
#include "tyx/reduce/Export.h"

#include <cstddef>
#include <cstdint>

namespace tyx {
class IFile;
class IFileSystem;
} // namespace tyx

namespace tyx::reduce {

class TYXREDUCE_EXPORT CPalette {
public:
    static constexpr unsigned int kRampColors = 256;
    static constexpr unsigned int kFlatColors = 261;
    // The special colours by flattened index 256 + i.
    static const char* const kSpecialColorNames[5];

    struct SStop {
        double position = 0.0; // 0 … 255
        tyx::SRGB color;
        friend TYXREDUCE_EXPORT bool operator==(const SStop&, const SStop&) = default;
    };

    CPalette();

    // Entries 0 to 255 interpolated between the stops (rounded to the nearest level; before the
    // first stop its colour, after the last stop its colour), 256 to 260 the special colours.
    // False for a palette without stops.
    bool Flatten(tyx::SRGB (&colors)[kFlatColors]) const;

    // Stops must have non-decreasing positions within 0 … 255; AddStop refuses others.
    bool AddStop(double position, const tyx::SRGB& color);
    const tyx::TArray<SStop>& stops() const { return m_stops; }
    void ClearStops() { m_stops.clear(); }

    bool GetTag(const tyx::CString& name, tyx::CString& value) const;
    void SetTag(const tyx::CString& name, const tyx::CString& value);

    // Special colours as 0x00BBGGRR (red in the lowest byte). Get answers whether the palette
    // sets the colour; unset ones flatten to their defaults.
    bool GetSpecialColor(const tyx::CString& name, std::uint32_t& color) const;
    void SetSpecialColor(const tyx::CString& name, std::uint32_t color);

    bool HasSpecialPalette(const tyx::CString& name) const;
    bool GetSpecialPaletteSize(const tyx::CString& name, unsigned int& count) const;
    // count in: room in colors; out: colours written. False when the palette has no such list.
    bool GetSpecialPalette(const tyx::CString& name, tyx::SRGB* colors, unsigned int& count) const;
    void SetSpecialPalette(const tyx::CString& name, const tyx::SRGB* colors, unsigned int count);

    // Reads a palette file from the file's position; false (palette unchanged) when it is not a
    // palette.
    bool Load(tyx::TSharedPtr<tyx::IFile> file);
    bool Load(tyx::IFileSystem* fileSystem, const tyx::CString& path);
    bool LoadFromString(const tyx::CString& text);
    // Either layout, told apart by content: text that starts "tyx-palette", otherwise the binary
    // colour table with its optional extension. False (palette unchanged) for anything else.
    bool LoadFromBytes(const void* data, std::size_t size);
    bool Save(tyx::TSharedPtr<tyx::IFile> file) const;
    bool Save(tyx::IFileSystem* fileSystem, const tyx::CString& path) const;
    tyx::CString SaveToString() const;

    // The built-in palettes: "Grayscale", "Iron", "Rainbow", "HighContrast".
    static void GetBuiltInNames(tyx::TArray<tyx::CString>& names);
    // False for a name that is not built in (letter case ignored).
    static bool GetBuiltIn(const tyx::CString& name, CPalette& palette);

    friend TYXREDUCE_EXPORT bool operator==(const CPalette& a, const CPalette& b);

private:
    struct STag {
        tyx::CString name;
        tyx::CString value;
    };
    struct SSpecialColor {
        tyx::CString name;
        std::uint32_t color = 0;
    };
    struct SSpecialPalette {
        tyx::CString name;
        tyx::TArray<tyx::SRGB> colors;
    };
    tyx::TArray<SStop> m_stops;
    tyx::TArray<STag> m_tags;
    tyx::TArray<SSpecialColor> m_specialColors;
    tyx::TArray<SSpecialPalette> m_specialPalettes;
};

// Fills colors with the flattened palette of name: a built-in palette, else the palette file at
// that path in fileSystem (tyx::fileSystem() when null). False when neither gives a palette.
TYXREDUCE_EXPORT bool LoadPalette(tyx::IFileSystem* fileSystem, const tyx::CString& name,
                                  tyx::SRGB (&colors)[CPalette::kFlatColors]);

} // namespace tyx::reduce
