// Whether the overlay's text colours can be chosen, and the constant overlay palette: eight fixed
// colours and a piecewise-linear ramp through nine key colours, computed with single-precision
// running sums (which put some entries one below the exact quotient, as the cameras draw them).
#include "Version.h"
#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

#include <array>
#include <cstdint>

namespace {

struct SKey {
    int index;
    unsigned char red, green, blue;
};

// The last key lies one past the table and is never stored itself.
constexpr SKey kRampKeys[] = {{0, 0, 0, 0},       {42, 64, 0, 128},   {54, 0, 0, 255},
                              {98, 0, 255, 255},  {156, 24, 68, 17},  {191, 255, 0, 0},
                              {213, 255, 128, 0}, {233, 255, 255, 0}, {256, 255, 255, 255}};

constexpr kdwSRGB kFixed[] = {{0, 0, 0},   {0, 84, 155},  {0, 0, 0},   {255, 255, 255},
                              {0, 255, 0}, {255, 242, 0}, {255, 0, 0}, {0, 0, 255}};

using Palette = std::array<kdwSRGB, 256>;

Palette MakePalette() {
    Palette palette{};
    for (std::size_t k = 0; k + 1 < std::size(kRampKeys); ++k) {
        const SKey& a = kRampKeys[k];
        const SKey& b = kRampKeys[k + 1];
        const float span = static_cast<float>(b.index - a.index);
        const float start[3] = {float(a.red), float(a.green), float(a.blue)};
        const float step[3] = {(float(b.red) - start[0]) / span, (float(b.green) - start[1]) / span,
                               (float(b.blue) - start[2]) / span};
        float value[3] = {start[0], start[1], start[2]};
        for (int i = a.index; i < b.index; ++i) {
            palette[i] = {static_cast<unsigned char>(value[0]), static_cast<unsigned char>(value[1]),
                          static_cast<unsigned char>(value[2])};
            for (int c = 0; c < 3; ++c)
                value[c] += step[c];
        }
    }
    for (std::size_t i = 0; i < std::size(kFixed); ++i)
        palette[i] = kFixed[i];
    return palette;
}

} // namespace

extern "C" {

uint32_t kdwGetVideoOverlayTextColorsAvailable(void* handle, bool* available) {
    unsigned char board = 0;
    bool version34 = false;
    const std::uint32_t result = kdw::ReadBoardTypeAndVersion(handle, board, version34);
    if (result == 0)
        *available = !(board == 4 || (board == 3 && version34));
    return result;
}

uint32_t kdwGetVideoOverlayPalette(void*, kdwSRGB* palette) {
    static const Palette kPalette = MakePalette();
    for (std::size_t i = 0; i < kPalette.size(); ++i)
        palette[i] = kPalette[i];
    return 0;
}

void _kdwSetRGB(kdwSRGB* color, unsigned char red, unsigned char green, unsigned char blue) {
    color->red = red;
    color->green = green;
    color->blue = blue;
}

} // extern "C"
