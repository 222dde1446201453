#pragma once
// The frame rates a movie export accepts, checked where a rate enters the settings and again by
// the movie writers, which turn it into a whole frame period and a whole stream rate.
#include <cmath>

// The fastest movie rate: one microsecond per frame, the finest step of a movie's frame period.
inline constexpr double kMaxExportFrameRate = 1000000.0;

// Whether rate may be a movie's frames per second: finite, above 0 and at most
// kMaxExportFrameRate. NaN compares false with everything and is refused too.
inline bool IsExportFrameRate(double rate) {
    return std::isfinite(rate) && rate > 0.0 && rate <= kMaxExportFrameRate;
}
