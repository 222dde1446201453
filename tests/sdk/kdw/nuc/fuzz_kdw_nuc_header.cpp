// Fuzzes the camera NUC header reader and the table readers over it with arbitrary bytes: none may
// crash, read or write outside its buffers, or allocate by what the header claims alone; texts
// always end within their fields, and a loaded table holds the window's words.
#include "kdw/kdwNUC.hpp"
#include "tyx/test/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void ReadAll(const std::uint8_t* data, std::size_t size);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadAll(data, size);
    // The same bytes after a valid first line and all window keys, so that most inputs reach the
    // key parsers and the table readers; later lines override the window.
    std::string framed = "HDSize Auto\nwindowOffsetX 1\nwindowOffsetY 0\nwindowWidth 3\nwindowHeight 2\n"
                         "maxWidth 4\nmaxHeight 2\n";
    framed.append(reinterpret_cast<const char*>(data), size);
    ReadAll(reinterpret_cast<const std::uint8_t*>(framed.data()), framed.size());
    return 0;
}

namespace {

void ReadAll(const std::uint8_t* data, std::size_t size) {
    // A scratch folder of the process's own, removed when the fuzzer exits.
    static const tyx::test::CTempDir scratch("fuzz-kdw-nuc");
    static const std::string path = scratch.file("input.nuc");
    FILE* memory = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (memory) {
        kdwSNUCInfo info;
        _kdwReadNUCFileInfo(memory, &info);
        std::fclose(memory);
        for (const char* text : {info.cameraType, info.cameraSerial, info.lens, info.lensFilter})
            if (strnlen(text, 64) == 64)
                std::abort();
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    kdwSNUCInfo info;
    std::uint32_t* table = nullptr;
    if (kdwLoadNUCFile(path.c_str(), &info, &table) == 0) {
        const std::size_t words = std::size_t{info.windowWidth} * info.windowHeight;
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < words; ++k)
            sum += table[k];
        std::free(table);
        // The same window through the sub-window reader, mirrored both ways.
        std::vector<std::uint32_t> out(words);
        const std::uint32_t result = kdwReadNUCFileTable(
            path.c_str(), out.data(), info.windowOffsetX, info.windowOffsetY, info.windowWidth,
            info.windowHeight, !info.invert, !info.revert, info.maxWidth, info.maxHeight, nullptr);
        std::uint32_t again = 0;
        for (std::uint32_t word : out)
            again += word;
        if (result == 0 && again != sum)
            std::abort();
    }
    // A small sub-window at the window's corner in the file's own orientation.
    kdwSNUCInfo header;
    if (kdwReadNUCFileInfo(path.c_str(), &header) == 0) {
        std::uint32_t corner[4];
        kdwReadNUCFileTable(path.c_str(), corner, header.windowOffsetX, header.windowOffsetY, 2, 2,
                            header.invert, header.revert, header.maxWidth, header.maxHeight, nullptr);
    }
    std::remove(path.c_str());
}

} // namespace
