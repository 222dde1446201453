// Renders one frame with the PE renderer for the NumPy oracle test.
// Input (little-endian): u32 type, u32 width, u32 height, u8 useRange, u8 log, u8 fixedSet, u8 0,
// f64 low, f64 high, f32 fixed, u32 plateau, u32 valueCount, f32 values[valueCount], samples.
// Output: width x height index bytes, 257 f64 scale entries, valueCount index bytes.
#include "tyx/ir/PERenderer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Loads the whole input into memory, decodes it through one moving offset, renders once and writes
// three raw arrays in a row. Read copies a field at the offset and advances only on success, so
// the order of the calls is the file layout and a short file ends the run with code 2.
template <class T> bool Read(const std::vector<char>& in, std::size_t& pos, T& out) {
    if (pos + sizeof(T) > in.size())
        return false;
    std::memcpy(&out, in.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pe_render_tool input output\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    std::uint32_t type = 0, width = 0, height = 0, plateau = 0, valueCount = 0;
    std::uint8_t useRange = 0, useLog = 0, fixedSet = 0, pad = 0;
    double low = 0, high = 0;
    float fixed = 0;
    // Fields are read one by one, so struct padding plays no part; the short-circuiting || keeps
    // them in file order. They take 44 bytes, so the values start at offset 44.
    if (!Read(in, pos, type) || !Read(in, pos, width) || !Read(in, pos, height) || !Read(in, pos, useRange) ||
        !Read(in, pos, useLog) || !Read(in, pos, fixedSet) || !Read(in, pos, pad) || !Read(in, pos, low) ||
        !Read(in, pos, high) || !Read(in, pos, fixed) || !Read(in, pos, plateau) ||
        !Read(in, pos, valueCount)) {
        std::fprintf(stderr, "short header\n");
        return 2;
    }
    tyx::TArray<float> values;
    values.resize(valueCount);
    for (std::uint32_t i = 0; i < valueCount; ++i)
        if (!Read(in, pos, values[i]))
            return 2;
    const std::size_t n = std::size_t(width) * height;
    const std::size_t bytes = n * tyx::DataTypeSize(tyx::EDataType(type));
    // The size must match exactly, so trailing bytes are refused too: 4 x 2 samples of 4 bytes
    // with no values need 44 + 32 = 76 bytes.
    if (pos + bytes != in.size()) {
        std::fprintf(stderr, "sample bytes do not match the size\n");
        return 2;
    }
    // The 16 added zero bytes keep a read slightly past the last sample inside the buffer.
    std::vector<char> samples(in.begin() + long(pos), in.end());
    samples.resize(samples.size() + 16);

    tyx::ir::CPERenderer renderer;
    renderer.Init();
    renderer.setP(plateau);
    renderer.setUseLog(useLog != 0);
    if (fixedSet)
        renderer.SetScale(fixed);
    std::vector<std::uint8_t> image(n + 1, 0);
    double scale[257] = {};
    tyx::TArray<unsigned char> indexes;
    renderer.BuildPaletteIndexes(image.data(), tyx::STypedData(samples.data(), tyx::EDataType(type)), width,
                                 height, values, indexes, useRange != 0, low, high, scale);

    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(n));
    out.write(reinterpret_cast<const char*>(scale), sizeof scale);
    out.write(reinterpret_cast<const char*>(indexes.data()), std::streamsize(indexes.size()));
    // A failed open also shows here, as 1, apart from the 2 for bad input.
    return out ? 0 : 1;
}
