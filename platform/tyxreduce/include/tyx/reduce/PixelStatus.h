#pragma once
// Per-pixel status bits that the conversion writes beside each converted value. The statistics
// leave flagged pixels out of their plain figures, and the image renderer tints them: bit 1 as a
// value below the calibrated range, bit 2 as one above it, bit 0 as a bad pixel. Bits 3 and 4
// belong to the pipeline's segmentation; the conversion leaves bits 3 to 7 at 0 unless it is
// told to mark its values along (CConvertContext::MarkValuesAlong).
#include <cstdint>

namespace tyx::reduce {

enum EPixelStatus : std::uint8_t {
    kStatusBadPixel = 0x01,   // bad in the applied correction (its value is replaced)
    kStatusUnderRange = 0x02, // below the preset's calibrated range, or at the A/D floor
    kStatusOverRange = 0x04,  // above the preset's calibrated range, or at the A/D ceiling
    kStatusConversionMask = 0x07,
};

constexpr std::uint8_t kStatusBelowRange = kStatusUnderRange;
constexpr std::uint8_t kStatusAboveRange = kStatusOverRange;
// The bits that keep a pixel out of the plain figures.
constexpr std::uint8_t kStatusExcluded = kStatusConversionMask;

} // namespace tyx::reduce
