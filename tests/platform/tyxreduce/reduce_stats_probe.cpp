// Reads frames written by stats_oracle.py and prints the library's statistics of each, in both
// forms (over the frame with a mask, and over the list of the mask's samples).
//
// Input: repeated records of u32 width, u32 height, u32 data type, the samples, then width x
// height status bytes and width x height mask bytes (little-endian). Output: one line per record
// and form: "mask|list ok mean sum stdDev min max minX minY maxX maxY rawMin rawMax numPixels
// numRawPixels left top right bottom".
#include "tyx/DataType.h"
#include "tyx/reduce/Stats.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

void print(const char* form, bool ok, const tyx::reduce::CStats& s) {
    std::printf("%s %d %.17g %.17g %.17g %.17g %.17g %d %d %d %d %.17g %.17g %u %u %d %d %d %d\n", form,
                ok ? 1 : 0, s.mean, s.sum, s.stdDev, s.minValue, s.maxValue, s.minPos.x, s.minPos.y,
                s.maxPos.x, s.maxPos.y, s.rawMinValue, s.rawMaxValue, s.numPixels, s.numRawPixels, s.left,
                s.top, s.right, s.bottom);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reduce_stats_probe <frames file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    for (;;) {
        std::uint32_t head[3];
        if (!in.read(reinterpret_cast<char*>(head), sizeof head))
            break;
        const std::uint32_t width = head[0], height = head[1];
        const auto type = static_cast<tyx::EDataType>(head[2]);
        const std::size_t n = std::size_t(width) * height;
        if (!tyx::IsValidDataType(type) || n > (1u << 24))
            return 2;
        std::vector<std::uint8_t> samples(n * tyx::DataTypeSize(type)), status(n), mask(n);
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size()));
        in.read(reinterpret_cast<char*>(status.data()), std::streamsize(n));
        in.read(reinterpret_cast<char*>(mask.data()), std::streamsize(n));
        if (!in)
            return 2;
        const tyx::STypedData data(samples.data(), type);

        tyx::reduce::CStats byMask;
        const bool okMask =
            tyx::reduce::GetStats(data, width, height, mask.data(), width, status.data(), byMask);
        print("mask", okMask, byMask);

        // The same pixels as a sample list; the per-sample flags carry the status too.
        std::vector<std::uint32_t> indices;
        std::vector<std::uint8_t> listSamples, listStatus;
        const std::size_t size = tyx::DataTypeSize(type);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!mask[i])
                continue;
            indices.push_back(i);
            listSamples.insert(listSamples.end(), samples.begin() + std::ptrdiff_t(i * size),
                               samples.begin() + std::ptrdiff_t((i + 1) * size));
            listStatus.push_back(status[i]);
        }
        listSamples.resize(listSamples.size() + size); // keeps data() non-null for an empty list
        tyx::reduce::CStats byList;
        const bool okList = tyx::reduce::GetStats(
            tyx::STypedData(listSamples.data(), type), listStatus.data(), indices.data(),
            static_cast<std::uint32_t>(indices.size()), nullptr, width, height, byList);
        print("list", okList, byList);
    }
    return 0;
}
