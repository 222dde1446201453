// A command-line face of the NUC-file library for the numpy reader and writer: it links kdwnuc
// alone and runs in the locale of its environment, so the same commands can be compared under a
// locale with a decimal comma. Floats are printed as their bit patterns, never as text.
//   save <nuc> <width> <height>           defaults with that window, word i = i * 2654435761
//   info <nuc>                            "key value" lines of the record, then "result <code>"
//   table <nuc> <x> <y> <w> <h> <invert> <revert> <maxW> <maxH> <out>   raw words into out
//   to-grevix <nuc> <base>                to-camera <base> <nuc> <invert> <revert>
//   sbp <path> <width> <height> <x> <y> ...
#include "kdw/kdwNUC.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

unsigned Number(const char* text) {
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

unsigned Bits(float value) {
    unsigned bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int Info(const char* path) {
    kdwSNUCInfo i;
    const unsigned result = kdwReadNUCFileInfo(path, &i);
    std::printf("cameraType %s\ncameraSerial %s\nlens %s\nlensFilter %s\n", i.cameraType, i.cameraSerial,
                i.lens, i.lensFilter);
    const unsigned numbers[] = {
        i.windowOffsetX, i.windowOffsetY, i.windowWidth, i.windowHeight, i.maxWidth,
        i.maxHeight,     i.comprs,        i.invert,      i.revert,       i.integrationWidth,
        i.filterID,      i.bpTotal,       i.bpUser,      i.bpNew};
    const char* const names[] = {
        "windowOffsetX", "windowOffsetY", "windowWidth", "windowHeight", "maxWidth",
        "maxHeight",     "comprs",        "invert",      "revert",       "integrationWidth",
        "filterID",      "bpTotal",       "bpUser",      "bpNew"};
    for (std::size_t k = 0; k < sizeof numbers / sizeof numbers[0]; ++k)
        std::printf("%s %u\n", names[k], numbers[k]);
    std::printf("fpaBias %08x\ndigitalGain %08x\nnucGainMin %08x\n", Bits(i.fpaBias), Bits(i.digitalGain),
                Bits(i.nucGainMin));
    std::printf("result %u\n", result);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc < 3)
        return 2;
    const char* command = argv[1];
    if (!std::strcmp(command, "save") && argc == 5) {
        kdwSNUCInfo info;
        kdwDefaultNUCInfo(&info);
        info.windowWidth = static_cast<uint16_t>(Number(argv[3]));
        info.windowHeight = static_cast<uint16_t>(Number(argv[4]));
        std::vector<uint32_t> table(std::size_t{info.windowWidth} * info.windowHeight);
        for (std::size_t k = 0; k < table.size(); ++k)
            table[k] = static_cast<uint32_t>(k * 2654435761u);
        return kdwSaveNUCFile(argv[2], &info, table.data()) == 0 ? 0 : 1;
    }
    if (!std::strcmp(command, "info"))
        return Info(argv[2]);
    if (!std::strcmp(command, "table") && argc == 12) {
        const auto w = static_cast<uint16_t>(Number(argv[5])), h = static_cast<uint16_t>(Number(argv[6]));
        std::vector<uint32_t> out(std::size_t{w} * h);
        const unsigned result = kdwReadNUCFileTable(
            argv[2], out.data(), static_cast<uint16_t>(Number(argv[3])),
            static_cast<uint16_t>(Number(argv[4])), w, h, Number(argv[7]) != 0, Number(argv[8]) != 0,
            static_cast<uint16_t>(Number(argv[9])), static_cast<uint16_t>(Number(argv[10])), nullptr);
        if (result != 0)
            return 1;
        FILE* f = std::fopen(argv[11], "wb");
        if (!f)
            return 1;
        std::fwrite(out.data(), 4, out.size(), f);
        return std::fclose(f) == 0 ? 0 : 1;
    }
    if (!std::strcmp(command, "to-grevix") && argc == 4)
        return kdwConvertCameraNUCToGrevixNUC(argv[2], argv[3]) == 0 ? 0 : 1;
    if (!std::strcmp(command, "to-camera") && argc == 6)
        return kdwConvertGrevixNUCToCameraNUC(argv[2], argv[3], Number(argv[4]) != 0, Number(argv[5]) != 0) ==
                       0
                   ? 0
                   : 1;
    if (!std::strcmp(command, "sbp") && argc >= 5 && argc % 2 == 1) {
        std::vector<uint16_t> xy;
        for (int k = 5; k < argc; ++k)
            xy.push_back(static_cast<uint16_t>(Number(argv[k])));
        return kdwSaveBplAsGrevixSbp(argv[2], static_cast<uint16_t>(Number(argv[3])),
                                     static_cast<uint16_t>(Number(argv[4])), xy.data(),
                                     static_cast<uint32_t>(xy.size() / 2)) == 0
                   ? 0
                   : 1;
    }
    return 2;
}
