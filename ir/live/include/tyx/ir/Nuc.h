#pragma once
// Non-uniformity corrections from correction acquisitions, on raw tables: the one-point NUC
// (unit gains, offsets that flatten one scene), the two-point NUC (gains that equalise the
// response between two scenes, offsets that flatten the first, bad-pixel detection), the offset
// update for existing gains, and bad-pixel detection alone. Corrected = gain x raw + offset.
//
// The tables hold one entry per pixel of A (width x height for BadPixelDetection). An
// acquisition whose size differs from A's (from width x height) or that lacks its arrays makes
// the function change nothing, so no table is ever read or written past its end.
#include "tyx/Array.h"
#include "tyx/cam/Controller.h"
#include "tyx/ir/AcquireBuffers.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

struct TYXIR_EXPORT SBadPixelSettings {
    bool detectGainBadPixels = true;
    bool detectADBadPixels = true;
    double gainMin = 0.5;
    double gainMax = 1.5;
    std::uint16_t adMin = 100;
    std::uint16_t adMax = 16000;
    bool detectTwinklingPixels = true;
    std::uint16_t twinklingPixelDelta = 100;
};

// The criterion counters count hits (one pixel may add to several); the last three split
// numBadPixels by the source that decided each pixel: factory list over existing map over
// criteria.
struct TYXIR_EXPORT SBadPixelResults {
    std::uint32_t numBadPixels = 0;
    std::uint32_t numPixelsAboveGainMax = 0;
    std::uint32_t numPixelsBelowGainMin = 0;
    std::uint32_t numPixelsAboveADMaxSrc1 = 0;
    std::uint32_t numPixelsBelowADMinSrc1 = 0;
    std::uint32_t numPixelsAboveADMaxSrc2 = 0;
    std::uint32_t numPixelsBelowADMinSrc2 = 0;
    std::uint32_t numTwinklingPixels = 0;
    std::uint32_t numFactoryBadPixels = 0;
    std::uint32_t numExistingBadPixels = 0;
    std::uint32_t numNewBadPixels = 0;
};

using BadPixelList = tyx::TArray<tyx::cam::IController::SBadPixel>;

TYXIR_EXPORT void OnePointNUC(const CCorrectionAcquireBuffer& a, float* gain, std::int16_t* offset,
                              std::uint8_t* map, std::uint32_t* substitutions);
TYXIR_EXPORT void OffsetUpdate(const CCorrectionAcquireBuffer& a, const float* gain, std::int16_t* offset);
// t may be null; existing (non-zero = bad) may be null.
TYXIR_EXPORT void TwoPointNUC(const CCorrectionAcquireBuffer& a, const CCorrectionAcquireBuffer& b,
                              const CCorrectionAcquireBuffer* t, float* gain, std::int16_t* offset,
                              std::uint8_t* map, std::uint32_t* substitutions,
                              const SBadPixelSettings& settings, SBadPixelResults& results,
                              const std::uint8_t* existing, const BadPixelList& factory);
// Each acquisition may be null; the gain criteria need both a and b.
TYXIR_EXPORT void BadPixelDetection(const CCorrectionAcquireBuffer* a, const CCorrectionAcquireBuffer* b,
                                    const CCorrectionAcquireBuffer* t, std::uint8_t* map,
                                    std::uint32_t* substitutions, std::uint16_t width, std::uint16_t height,
                                    const SBadPixelSettings& settings, SBadPixelResults& results,
                                    const std::uint8_t* existing, const BadPixelList& factory);

} // namespace tyx::ir
