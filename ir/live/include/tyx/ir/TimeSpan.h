#pragma once
// tyx::ir::STimeSpan, a duration of hours, minutes, seconds and milliseconds. The fields are not
// normalised: 90 minutes are as valid as 1 hour 30 minutes, and every combination counts by the
// sum of its terms.
#include "tyxir/Export.h"
#include <cstdint>

namespace tyx::ir {

struct TYXIR_EXPORT STimeSpan {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t milliseconds = 0;

    constexpr STimeSpan() noexcept = default;
    constexpr STimeSpan(int h, int m, int s, int ms) noexcept
        : hours(h), minutes(m), seconds(s), milliseconds(ms) {}

    // Each term in signed 64 bits, so large field values cannot overflow the sum.
    constexpr std::int64_t toMilliseconds() const noexcept {
        return std::int64_t{hours} * 3600000 + std::int64_t{minutes} * 60000 + std::int64_t{seconds} * 1000 +
               std::int64_t{milliseconds};
    }

    // Whole hours and the minutes, seconds and milliseconds of the rest; the hours keep 32 bits.
    static constexpr STimeSpan fromMilliseconds(unsigned long long ms) noexcept {
        return STimeSpan(static_cast<int>(static_cast<std::int32_t>(ms / 3600000)),
                         static_cast<int>((ms % 3600000) / 60000), static_cast<int>((ms % 60000) / 1000),
                         static_cast<int>(ms % 1000));
    }
};

} // namespace tyx::ir
