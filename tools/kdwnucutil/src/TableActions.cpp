// The actions on the words of one camera NUC file: clearing flags of a class, flagging gains out
// of a range and swapping adjacent columns.
#include "NucTable.h"
#include "Numbers.h"
#include "Report.h"
#include "kdwnucutil/KdwNucUtil.h"

#include <utility>

namespace kdwnucutil {

namespace {

constexpr std::uint8_t kAnyFlags = 0xFF;

// argv[2] the NUC file, argv[outIndex] the out file when present.
int Clear(int argc, char** argv, std::uint8_t flags) {
    CNucTable nuc;
    if (!LoadOrReport(nuc, argv[2]))
        return kFailed;
    std::uint32_t* words = nuc.words();
    for (std::size_t i = 0; i < nuc.size(); ++i) {
        const std::uint8_t found = Flags(words[i]);
        if (found != 0 && (flags == kAnyFlags || found == flags))
            words[i] = WithFlags(words[i], 0);
    }
    return SaveOrReport(nuc, argv[2], argc > 3 ? argv[3] : nullptr);
}

} // namespace

int ClearBadPixels(int argc, char** argv) {
    return Clear(argc, argv, kAnyFlags);
}

int ClearFactoryBadPixels(int argc, char** argv) {
    return Clear(argc, argv, 3);
}

int ClearTwinklingBadPixels(int argc, char** argv) {
    return Clear(argc, argv, 2);
}

int ClearGainBadPixels(int argc, char** argv) {
    return Clear(argc, argv, 1);
}

int CalcGainBadPixels(int argc, char** argv) {
    const auto minimum = static_cast<float>(ReadReal(argv[3]));
    const auto maximum = static_cast<float>(ReadReal(argv[4]));
    CNucTable nuc;
    if (!LoadOrReport(nuc, argv[2]))
        return kFailed;
    std::uint32_t* words = nuc.words();
    for (std::size_t i = 0; i < nuc.size(); ++i) {
        if (Flags(words[i]) != 0)
            continue;
        float gain = 0;
        std::int16_t offset = 0;
        std::uint8_t flags = 0;
        kdwDecodeNUC(words[i], &gain, &offset, &flags);
        if (gain < minimum || gain > maximum)
            words[i] = kdwEncodeNUC(offset, 1, gain);
    }
    return SaveOrReport(nuc, argv[2], argc > 5 ? argv[5] : nullptr);
}

int SwapColumns(int /*argc*/, char** argv) {
    CNucTable nuc;
    if (!LoadOrReport(nuc, argv[2]))
        return kFailed;
    // Pairs run through the table as one sequence: with an odd width they cross the ends of rows,
    // and with an odd number of words the last one stays.
    std::uint32_t* words = nuc.words();
    for (std::size_t k = 0; k < nuc.size() / 2; ++k)
        std::swap(words[2 * k], words[2 * k + 1]);
    return SaveOrReport(nuc, argv[2], argv[3]);
}

} // namespace kdwnucutil
