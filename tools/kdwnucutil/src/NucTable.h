#pragma once
// A camera NUC file loaded whole, the table released when the record leaves scope, and what the
// table actions share: changing a word's flags and saving the file back.
#include "kdw/kdwNUC.h"

#include <cstddef>
#include <cstdint>

namespace kdwnucutil {

class CNucTable {
public:
    CNucTable() = default;
    CNucTable(const CNucTable&) = delete;
    CNucTable& operator=(const CNucTable&) = delete;
    ~CNucTable();

    // kdwLoadNUCFile; false, and an empty table, when it fails.
    bool Load(const char* path);
    // kdwSaveNUCFile to out when given; otherwise over the loaded file through a temporary file,
    // so a failed save leaves that file as it was.
    bool Save(const char* loadedPath, const char* out) const;

    const kdwSNUCInfo& info() const { return m_info; }
    std::size_t size() const { return std::size_t{m_info.windowWidth} * m_info.windowHeight; }
    std::uint32_t* words() { return m_words; }
    const std::uint32_t* words() const { return m_words; }

    // The sensor coordinates of the word at index: window column and row plus the window's
    // offset, each kept in 16 bits.
    std::uint16_t SensorX(std::size_t index) const;
    std::uint16_t SensorY(std::size_t index) const;

private:
    kdwSNUCInfo m_info{};
    std::uint32_t* m_words = nullptr;
};

// Load, reporting "Failed to load nuc." and the file when it fails.
bool LoadOrReport(CNucTable& nuc, const char* path);
// Save, reporting "Failed to save file." and the file when it fails; answers the exit status, 0
// or kFailed.
int SaveOrReport(const CNucTable& nuc, const char* loadedPath, const char* out);

// The flags of a NUC word: 0 good, 1 bad gain, 2 twinkling, 3 factory bad.
std::uint8_t Flags(std::uint32_t word);
// The word with gain and offset kept (a gain field above 65532 comes back as 65532) and new flags.
std::uint32_t WithFlags(std::uint32_t word, std::uint8_t flags);

} // namespace kdwnucutil
