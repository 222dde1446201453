#pragma once
// Single correction tables as files: gain (f32), offset (i16), and the bad-pixel map (u8) with
// its substitution table (u32), each with the geometry and the preset it belongs to. A load
// answers true only for a file of the wanted table kind and geometry whose content is whole.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

class TYX_EXPORT CNormFile {
public:
    static bool SaveGainTable(IFileSystem* fs, const CString& path, std::uint16_t width, std::uint16_t height,
                              int preset, const float* table);
    static bool SaveGainTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height, int preset,
                              const float* table);
    static bool SaveOffsetTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                std::uint16_t height, int preset, const std::int16_t* table);
    static bool SaveOffsetTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height, int preset,
                                const std::int16_t* table);
    static bool SaveBadPixelTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                  std::uint16_t height, int preset, const std::uint8_t* map,
                                  const std::uint32_t* substitutions);
    static bool SaveBadPixelTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height,
                                  int preset, const std::uint8_t* map, const std::uint32_t* substitutions);

    // The destination tables hold width × height entries; preset (when given) receives the
    // preset the file names.
    static bool LoadGainTable(IFileSystem* fs, const CString& path, std::uint16_t width, std::uint16_t height,
                              float* table, int* preset = nullptr);
    static bool LoadGainTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height, float* table,
                              int* preset = nullptr);
    static bool LoadOffsetTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                std::uint16_t height, std::int16_t* table, int* preset = nullptr);
    static bool LoadOffsetTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height,
                                std::int16_t* table, int* preset = nullptr);
    static bool LoadBadPixelTable(IFileSystem* fs, const CString& path, std::uint16_t width,
                                  std::uint16_t height, std::uint8_t* map, std::uint32_t* substitutions,
                                  int* preset = nullptr);
    static bool LoadBadPixelTable(TSharedPtr<IFile> file, std::uint16_t width, std::uint16_t height,
                                  std::uint8_t* map, std::uint32_t* substitutions, int* preset = nullptr);

    // Fills the substitution table from the map: a good pixel names itself, a bad one the
    // nearest good pixel (the ring of Chebyshev distance 1, then 2, …; within a ring left, right,
    // up, down before the rest, in row order), or itself when the frame has no good pixel.
    static void SetupBPSubs(const std::uint8_t* map, std::uint32_t* substitutions, std::uint16_t width,
                            std::uint16_t height);
};

} // namespace tyx
