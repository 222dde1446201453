#pragma once
// Whether a camera's video output has settings to show, from the zoom factors it offers (codes of
// kdwGetVideoZoomFactors): a camera whose only factor is "BestFit" (5) has none; every other list,
// the empty one included, has them.
#include <cstddef>

namespace tyx::cam::kdw {

constexpr unsigned char kBestFitZoom = 5;

constexpr bool HasVideoOutputSettings(const unsigned char* factors, std::size_t count) {
    return !(count == 1 && factors[0] == kBestFitZoom);
}

} // namespace tyx::cam::kdw
