// The camera NUC file on disk: the header reader and writer over the C library's streams, the
// whole table and a sub-window of it in a chosen orientation. Table sizes come from the header, so
// they are computed in 64 bits and checked against what the file still holds before anything is
// read or allocated.
#include "NUCInternal.h"
#include "kdw/kdwNUC.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <new>

// The table's words are little-endian on disk and are read and written as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace kdw::nuc {
namespace {

// Closes the stream when the function leaves.
struct SFile {
    FILE* file;
    explicit SFile(const char* path, const char* mode) : file(path ? std::fopen(path, mode) : nullptr) {}
    SFile(const SFile&) = delete;
    SFile& operator=(const SFile&) = delete;
    ~SFile() {
        if (file)
            std::fclose(file);
    }
};

std::uint64_t TableBytes(const kdwSNUCInfo& info) {
    return std::uint64_t{info.windowWidth} * info.windowHeight * 4;
}

bool ReadExactly(FILE* file, void* buffer, std::uint64_t bytes) {
    return bytes == 0 || std::fread(buffer, 1, bytes, file) == bytes;
}

// Reads height rows of width words that lie stride words apart, the stream standing at the first
// word of the first row, into table (rows packed). One read per row costs a system call each, which
// outweighs reading the words between the rows: bands of whole rows go through a scratch buffer in
// one read each, and a row too wide for the buffer is read on its own.
bool ReadRows(FILE* file, std::uint32_t* table, std::size_t width, std::size_t height, std::size_t stride) {
    constexpr std::size_t kBandWords = 16 * 1024;
    const std::size_t bandRows = std::min(height, kBandWords / stride);
    if (bandRows < 2) {
        for (std::size_t r = 0; r < height; ++r) {
            if (!ReadExactly(file, table + r * width, std::uint64_t{width} * 4))
                return false;
            if (r + 1 < height && std::fseek(file, static_cast<long>((stride - width) * 4), SEEK_CUR) != 0)
                return false;
        }
        return true;
    }
    const std::unique_ptr<std::uint32_t[]> band(new (std::nothrow) std::uint32_t[bandRows * stride]);
    if (!band)
        return false;
    for (std::size_t r = 0; r < height; r += bandRows) {
        const std::size_t rows = std::min(bandRows, height - r);
        // The band ends with the last row's own words, so the stream stops where the per-row read
        // would have stopped.
        const std::size_t words = (rows - 1) * stride + width;
        if (!ReadExactly(file, band.get(), std::uint64_t{words} * 4))
            return false;
        for (std::size_t k = 0; k < rows; ++k)
            std::copy_n(band.get() + k * stride, width, table + (r + k) * width);
        if (r + rows < height && std::fseek(file, static_cast<long>((stride - width) * 4), SEEK_CUR) != 0)
            return false;
    }
    return true;
}

// Word at (r, c) swaps with (height-1-r, width-1-c): the whole table reversed.
void Orient(std::uint32_t* table, std::size_t width, std::size_t height, bool flipRows, bool flipColumns) {
    if (flipRows && flipColumns) {
        std::reverse(table, table + width * height);
    } else if (flipColumns) {
        for (std::size_t r = 0; r < height; ++r)
            std::reverse(table + r * width, table + (r + 1) * width);
    } else if (flipRows) {
        for (std::size_t r = 0; r < height / 2; ++r)
            std::swap_ranges(table + r * width, table + (r + 1) * width, table + (height - 1 - r) * width);
    }
}

} // namespace
} // namespace kdw::nuc

extern "C" uint32_t kdwReadNUCFileInfo(const char* path, kdwSNUCInfo* info) {
    using namespace kdw::nuc;
    SFile in(path, "rb");
    if (!in.file) {
        kdwDefaultNUCInfo(info);
        return kFail;
    }
    return _kdwReadNUCFileInfo(in.file, info) ? kOk : kFail;
}

extern "C" uint32_t kdwReadNUCFileTable(const char* path, uint32_t* table, uint16_t x, uint16_t y,
                                        uint16_t width, uint16_t height, bool invert, bool revert,
                                        uint16_t maxWidth, uint16_t maxHeight, kdwSNUCInfo* info) {
    using namespace kdw::nuc;
    kdwSNUCInfo local;
    kdwSNUCInfo& header = info ? *info : local;
    SFile in(path, "rb");
    if (!in.file) {
        kdwDefaultNUCInfo(&header);
        return kFail;
    }
    if (!_kdwReadNUCFileInfo(in.file, &header) || header.comprs)
        return kFail;
    if (header.maxWidth != maxWidth || header.maxHeight != maxHeight)
        return kFail;
    const long long left = header.windowOffsetX, top = header.windowOffsetY;
    const long long right = left + header.windowWidth, bottom = top + header.windowHeight;
    if (x < left || y < top || x + width > right || y + height > bottom)
        return kFail;
    const bool flipColumns = (header.revert != 0) != revert;
    const bool flipRows = (header.invert != 0) != invert;
    const long long xs = flipColumns ? maxWidth - (x + width) : x;
    const long long ys = flipRows ? maxHeight - (y + height) : y;
    // A window that does not reach across the mirrored sensor maps the request beside the stored
    // words: those would be words of other rows, so the request is refused.
    if (xs < left || ys < top || xs + width > right || ys + height > bottom)
        return kFail;
    const long long remaining = RemainingBytes(in.file);
    if (remaining < 0 || static_cast<std::uint64_t>(remaining) < TableBytes(header))
        return kFail;
    if (width == header.windowWidth && height == header.windowHeight && xs == left && ys == top) {
        if (!ReadExactly(in.file, table, TableBytes(header)))
            return kFail;
    } else if (width > 0 && height > 0) {
        const long long stride = header.windowWidth;
        if (std::fseek(in.file, static_cast<long>(((ys - top) * stride + (xs - left)) * 4), SEEK_CUR) != 0)
            return kFail;
        if (!ReadRows(in.file, table, width, height, static_cast<std::size_t>(stride)))
            return kFail;
    }
    Orient(table, width, height, flipRows, flipColumns);
    return kOk;
}

extern "C" uint32_t kdwLoadNUCFile(const char* path, kdwSNUCInfo* info, uint32_t** table) {
    using namespace kdw::nuc;
    SFile in(path, "rb");
    if (!in.file) {
        kdwDefaultNUCInfo(info);
        return kFail;
    }
    if (!_kdwReadNUCFileInfo(in.file, info) || info->comprs)
        return kFail;
    const std::uint64_t bytes = TableBytes(*info);
    const long long remaining = RemainingBytes(in.file);
    if (remaining < 0 || static_cast<std::uint64_t>(remaining) < bytes)
        return kFail;
    // One byte at least, so that an empty table is a pointer the caller can free like any other.
    auto* words = static_cast<std::uint32_t*>(std::malloc(bytes ? bytes : 1));
    if (!words)
        return kFail;
    if (!ReadExactly(in.file, words, bytes)) {
        std::free(words);
        return kFail;
    }
    *table = words;
    return kOk;
}

extern "C" uint32_t kdwSaveNUCFile(const char* path, const kdwSNUCInfo* info, const uint32_t* table) {
    using namespace kdw::nuc;
    CTextBuffer header;
    FormatHeader(*info, header);
    const std::uint64_t bytes = TableBytes(*info);
    if (header.Failed() || (bytes > 0 && !table))
        return kFail;
    SFile out(path, "wb");
    if (!out.file)
        return kFail;
    if (std::fwrite(header.Text(), 1, header.Length(), out.file) != header.Length())
        return kFail;
    if (bytes > 0 && std::fwrite(table, 1, bytes, out.file) != bytes)
        return kFail;
    // A failing close loses buffered bytes of the table.
    FILE* written = out.file;
    out.file = nullptr;
    return std::fclose(written) == 0 ? kOk : kFail;
}
