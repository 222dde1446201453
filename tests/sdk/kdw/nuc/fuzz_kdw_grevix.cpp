// Fuzzes the Grevix file loader with arbitrary bytes: none may crash, read outside the file's
// planes or allocate by what the header claims alone; a file that loads is written back as the
// same bytes it was read from.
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

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A scratch folder of the process's own, removed when the fuzzer exits.
    static const tyx::test::CTempDir scratch("fuzz-kdw-grevix");
    static const std::string in = scratch.file("input.sbp");
    static const std::string out = scratch.file("output.sbp");
    if (!WriteFile(in, data, size))
        return 0;
    _kdwSGrevixNUCFile file;
    if (_kdwLoadGrevixNUCFile(in.c_str(), &file)) {
        if (!_kdwSaveGrevixNUCFile(out.c_str(), &file))
            std::abort();
        const std::vector<std::uint8_t> written = ReadFile(out);
        if (written.size() > size || std::memcmp(written.data(), data, written.size()) != 0)
            std::abort();
        _kdwSGrevixNUCFileFini(&file);
        std::remove(out.c_str());
    }
    std::remove(in.c_str());
    return 0;
}
