#pragma once
// Small helpers of the NUC-file tests: files written byte for byte, read back whole, and a saved
// NUC file whose words name their own stored row and column.
#include "kdw/kdwNUC.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kdw::test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// The stored word of row r, column c (in the file's own order).
inline std::uint32_t StoredWord(std::size_t r, std::size_t c) {
    return static_cast<std::uint32_t>(r << 16 | c);
}

inline std::vector<std::uint32_t> StoredTable(std::size_t width, std::size_t height) {
    std::vector<std::uint32_t> table(width * height);
    for (std::size_t r = 0; r < height; ++r)
        for (std::size_t c = 0; c < width; ++c)
            table[r * width + c] = StoredWord(r, c);
    return table;
}

} // namespace kdw::test
