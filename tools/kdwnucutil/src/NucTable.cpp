// Loading, saving and re-flagging a camera NUC file's table.
#include "NucTable.h"

#include "ReplaceFile.h"
#include "Report.h"
#include "kdw/kdwRegistry.h"

namespace kdwnucutil {

// Owns the table that kdwLoadNUCFile hands out, from Load until the next Load or the destructor
// frees it. Actions load through LoadOrReport, change words in place with Flags and WithFlags,
// then write through SaveOrReport.
CNucTable::~CNucTable() {
    kdwFree(m_words);
}

bool CNucTable::Load(const char* path) {
    kdwFree(m_words);
    // Cleared at once, so that a failed load leaves no freed pointer for the destructor to free
    // again.
    m_words = nullptr;
    std::uint32_t* words = nullptr;
    if (kdwLoadNUCFile(path, &m_info, &words) != 0) {
        // Makes size() 0, so loops over the words do not run.
        m_info.windowWidth = m_info.windowHeight = 0;
        return false;
    }
    m_words = words;
    return true;
}

bool CNucTable::Save(const char* loadedPath, const char* out) const {
    if (out)
        return kdwSaveNUCFile(out, &m_info, m_words) == 0;
    return ReplaceFile(loadedPath,
                       [this](const char* path) { return kdwSaveNUCFile(path, &m_info, m_words) == 0; });
}

std::uint16_t CNucTable::SensorX(std::size_t index) const {
    // Needs a loaded table with a nonzero width. With width 640 and offset 16, index 1285 is
    // column 5, giving 21.
    return static_cast<std::uint16_t>(index % m_info.windowWidth + m_info.windowOffsetX);
}

std::uint16_t CNucTable::SensorY(std::size_t index) const {
    return static_cast<std::uint16_t>(index / m_info.windowWidth + m_info.windowOffsetY);
}

bool LoadOrReport(CNucTable& nuc, const char* path) {
    if (nuc.Load(path))
        return true;
    Fail("Failed to load nuc.\n%s: %s", path, WhyUnreadable(path, "not a camera NUC file").c_str());
    return false;
}

int SaveOrReport(const CNucTable& nuc, const char* loadedPath, const char* out) {
    if (nuc.Save(loadedPath, out))
        return 0;
    return Fail("Failed to save file.\n%s: could not be written", out ? out : loadedPath);
}

std::uint8_t Flags(std::uint32_t word) {
    return static_cast<std::uint8_t>(word & 3);
}

std::uint32_t WithFlags(std::uint32_t word, std::uint8_t flags) {
    float gain = 0;
    std::int16_t offset = 0;
    std::uint8_t old = 0;
    // The old flags are decoded only to be dropped.
    kdwDecodeNUC(word, &gain, &offset, &old);
    return kdwEncodeNUC(offset, flags, gain);
}

} // namespace kdwnucutil
