// "resizenuc": a window cut out of a PC-side NUC set and saved as a smaller set. The planes the
// input has are copied row by row; the substitution table is built again for the new map, since
// the input's names pixels of the whole sensor.
#include "Commands.h"
#include "tyx/FileSystem.h"
#include "tyx/NormFile.h"
#include "tyx/Numbers.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <cstdio>
#include <cstring>

namespace zdqfileutil {

namespace {

using tyx::reduce::CCorrectionReduceObject;

// Copies the window's rows of one plane (elements of T) when the input has it.
template <class T>
void CopyPlane(const tyx::TArray<T>& from, tyx::TArray<T>& to, std::uint32_t inWidth, std::uint32_t x,
               std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    if (from.empty() || to.size() != std::size_t(width) * height)
        return;
    for (std::uint32_t r = 0; r < height; ++r)
        std::memcpy(to.data() + std::size_t(r) * width, from.data() + x + std::size_t(y + r) * inWidth,
                    width * sizeof(T));
}

} // namespace

int CommandResizeNuc(int, char** argv) {
    CCorrectionReduceObject input;
    if (!input.Load(tyx::fileSystem(), argv[2])) {
        std::fprintf(stderr, "Can't open input nuc file(s).\n");
        return 1;
    }
    const std::int64_t x = tyx::stoi(argv[4], nullptr, 10), y = tyx::stoi(argv[5], nullptr, 10);
    const std::int64_t width = tyx::stoi(argv[6], nullptr, 10), height = tyx::stoi(argv[7], nullptr, 10);
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > input.width || y + height > input.height) {
        std::fprintf(stderr, "invalid window.\n");
        return 1;
    }
    CCorrectionReduceObject output;
    const auto w = static_cast<std::uint16_t>(width), h = static_cast<std::uint16_t>(height);
    if (!output.Create(w, h, input.preset(), CCorrectionReduceObject::TableAll)) {
        std::fprintf(stderr, "Can't save output nuc file(s).\n");
        return 1;
    }
    const auto column = static_cast<std::uint32_t>(x), row = static_cast<std::uint32_t>(y);
    CopyPlane(input.gainTable, output.gainTable, input.width, column, row, w, h);
    CopyPlane(input.offsetTable, output.offsetTable, input.width, column, row, w, h);
    CopyPlane(input.badPixelTable, output.badPixelTable, input.width, column, row, w, h);
    if (output.badPixelMap() && output.substitutions())
        tyx::CNormFile::SetupBPSubs(output.badPixelMap(), output.substitutions(), w, h);
    if (!output.Save(tyx::fileSystem(), argv[3])) {
        std::fprintf(stderr, "Can't save output nuc file(s).\n");
        return 1;
    }
    return 0;
}

} // namespace zdqfileutil
