#pragma once
// tyx::cam::kdw::CBadPixelList, a Kdw camera's bad-pixel list in memory and its "KDWBPLST" file
// (docs/formats/kdw-bad-pixel-list.md), and BadPixelListCameraPath, the names of the list files in
// the camera's own file system.
//
// This library is compiled into the Kdw camera plug-in, which exports it, and into the NUC tool: it
// needs the core library alone (no Qt, no SDK).
//
// Coordinates are full-sensor column and row in the camera's own orientation whenever a list
// comes from or goes to the camera; the controller converts them to and from window coordinates.
// The list keeps insertion order and Add keeps it free of duplicates; a loaded file is taken as it
// stands (a pixel it lists twice stays twice). One list belongs to one thread at a time.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/String.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx::cam::kdw {

class TYXCAM_PLUGIN_EXPORT CBadPixelList {
public:
    struct SBadPixel {
        std::uint16_t x = 0; // column
        std::uint16_t y = 0; // row
    };

    // The file's first bytes, without a terminator, and the size of everything before the entries.
    static constexpr char kMagic[] = "KDWBPLST";
    static constexpr std::uint32_t kMagicSize = 8;
    static constexpr std::uint32_t kHeaderSize = 18;
    static constexpr std::uint32_t kEntrySize = 4;

    CBadPixelList() = default;
    ~CBadPixelList();

    // Empties the list, frees its storage and sets the sensor size to 0 x 0.
    void Destroy();
    // Empties the list (storage freed) and sets the sensor size; always true.
    bool Create(std::uint16_t width, std::uint16_t height);
    // Appends (x, y); false when it is listed already or the storage cannot grow.
    bool Add(std::uint16_t x, std::uint16_t y);
    // Appends (x, y) without searching the list first, for a caller that already knows the pixel
    // is not listed (a search per pixel makes listing a whole sensor quadratic); false when the
    // storage cannot grow.
    bool Append(std::uint16_t x, std::uint16_t y);
    bool IsBadPixel(std::uint16_t x, std::uint16_t y) const;
    // Removes the first entry equal to (x, y), the others keeping their order; false when absent.
    bool Remove(std::uint16_t x, std::uint16_t y);
    // The index of the first entry equal to (x, y); false, and index the entry count, when absent.
    bool Find(std::uint16_t x, std::uint16_t y, unsigned& index) const;
    // The sensor size the list was made for; always true.
    bool GetSize(std::uint16_t& width, std::uint16_t& height) const;
    unsigned GetCount() const;
    // The entry at index; false, and the outputs untouched, at or beyond the count.
    bool GetAt(unsigned index, std::uint16_t& x, std::uint16_t& y) const;

    // Reads a list file from its current position. Every failure (unreadable or short file,
    // wrong magic, non-zero reserved bytes, a count above the entries the file holds or above
    // width x height) answers false and leaves an empty 0 x 0 list. Bytes after the counted
    // entries are not read.
    bool Load(const tyx::CString& path);
    bool Load(tyx::IFile* file);
    // Writes the list file; false when the file cannot be created or any byte cannot be written,
    // so a half-written list is never taken for a whole one.
    bool Save(const tyx::CString& path) const;
    bool Save(tyx::IFile* file) const;

private:
    tyx::TArray<SBadPixel> mEntries;
    std::uint16_t mWidth = 0;
    std::uint16_t mHeight = 0;
};

// The list preset of the factory list, beside the preset lists 0 to 3.
inline constexpr int kFactoryBadPixelListPreset = -100;
// The board types from which on a camera's file system is laid out as on a Linux-based board.
inline constexpr std::uint8_t kFirstLinuxBoardType = 3;

// The camera-side file of a preset's list (0 to 3) or of the factory list (-100), by board type;
// an absent board type (unreadable) takes the paths of the older boards. "" for any other preset.
// The names are the camera's own and are passed to it verbatim.
TYXCAM_PLUGIN_EXPORT tyx::CString BadPixelListCameraPath(tyx::nullable<std::uint8_t> boardType, int preset);

} // namespace tyx::cam::kdw
