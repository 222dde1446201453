// Runs the thick-profile kernel over the cases of a file for thick_profile_oracle.py. Each case:
// seven little-endian uint32 (sample type, width, height, mask stride, has mask, direction,
// statistic), the samples, then height x stride mask bytes when there is a mask. Each result: the
// sample count n (uint32), n float values, n float lengths.
#include "tyxir/plots/ThickProfile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: thick_profile_probe <cases> <results>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ofstream out(argv[2], std::ios::binary);
    if (!in || !out)
        return 2;
    for (;;) {
        std::uint32_t h[7];
        if (!in.read(reinterpret_cast<char*>(h), sizeof h))
            break;
        const auto type = tyx::EDataType(h[0]);
        const std::uint32_t width = h[1], height = h[2], stride = h[3];
        std::vector<std::uint8_t> samples(std::size_t(width) * height * tyx::DataTypeSize(type));
        std::vector<std::uint8_t> mask(h[4] ? std::size_t(height) * stride : 0);
        if (!in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size())) ||
            !in.read(reinterpret_cast<char*>(mask.data()), std::streamsize(mask.size())))
            return 3;
        QList<float> values, length;
        GetThickProfileData<float>(tyx::STypedData(samples.data(), type), width, height,
                                   h[4] ? mask.data() : nullptr, stride, values, length,
                                   EThickProfileType(h[5]), EThickProfileStat(h[6]));
        const auto n = std::uint32_t(values.size());
        out.write(reinterpret_cast<const char*>(&n), sizeof n);
        out.write(reinterpret_cast<const char*>(values.constData()), std::streamsize(n * sizeof(float)));
        out.write(reinterpret_cast<const char*>(length.constData()),
                  std::streamsize(length.size() * sizeof(float)));
    }
    return out ? 0 : 4;
}
