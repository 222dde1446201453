// Renders the Vbq effect for given thermal colours and edges and prints the results, for the
// YCbCr check against an independent implementation.
//
// Usage: vbq_probe ALPHA < lines "R G B EDGE"; prints "R G B" per input line.
#include "RendererFixture.h"

#include "tyx/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

struct SSample {
    int r, g, b, edge;
};

// Renders up to 256 samples as one row: each thermal colour is its own palette entry, and the
// visual object's edge cache is filled with the edges beforehand, so the effect uses them as
// they are.
bool RenderRow(const std::vector<SSample>& samples, double alpha) {
    const auto n = std::uint16_t(samples.size());
    test::SRendererFixture f(n, 1);
    std::vector<SRGB> palette(kPaletteSize);
    for (std::uint16_t i = 0; i < n; ++i)
        palette[i] = SRGB(std::uint8_t(samples[i].r), std::uint8_t(samples[i].g), std::uint8_t(samples[i].b));
    f.renderer.SetPalette(palette.data());
    f.SetIndexes([](std::uint32_t x, std::uint32_t) { return std::uint8_t(x); });
    auto& visual =
        f.AddVisual(n, 1, [](std::uint32_t, std::uint32_t, std::uint8_t* p) { p[0] = p[1] = p[2] = 0; });
    f.AddFusion();
    visual.FreeEdgeCache();
    visual.edgeLuminance = static_cast<std::uint16_t*>(Alloc(std::size_t(n) * 2));
    visual.edgeBlurred = static_cast<std::uint16_t*>(Alloc(std::size_t(n) * 2));
    visual.edgeImage = static_cast<std::int16_t*>(Alloc(std::size_t(n) * 2));
    if (!visual.edgeLuminance || !visual.edgeBlurred || !visual.edgeImage)
        return false;
    for (std::uint16_t i = 0; i < n; ++i)
        visual.edgeImage[i] = std::int16_t(samples[i].edge);
    visual.edgePixelCount = n;
    f.renderer.setVbqFusionMode(VBQ_FUSION_THERMAL_VBQ);
    f.renderer.setVbqFusionHcfAlpha(alpha);
    if (f.renderer.renderedSize() != SSize(n, 1))
        return false;
    test::SOwnedBitmap out(n, 1);
    if (!f.renderer.Render(out.bitmap))
        return false;
    for (std::uint16_t i = 0; i < n; ++i) {
        const std::uint8_t* p = out.at(i, 0);
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vbq_probe ALPHA < samples\n");
        return 2;
    }
    const double alpha = std::strtod(argv[1], nullptr);
    std::vector<SSample> row;
    SSample s{};
    while (std::scanf("%d %d %d %d", &s.r, &s.g, &s.b, &s.edge) == 4) {
        if (s.r < 0 || s.r > 255 || s.g < 0 || s.g > 255 || s.b < 0 || s.b > 255 || s.edge < -128 ||
            s.edge > 127) {
            std::fprintf(stderr, "sample out of range\n");
            return 2;
        }
        row.push_back(s);
        if (row.size() == 256) {
            if (!RenderRow(row, alpha))
                return 1;
            row.clear();
        }
    }
    if (!row.empty() && !RenderRow(row, alpha))
        return 1;
    return 0;
}
