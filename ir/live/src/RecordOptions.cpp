#include "tyx/ir/RecordOptions.h"

#include <cmath>

namespace tyx::ir {

namespace {

// 1000 / rate, kept in single precision and truncated to whole milliseconds. A rate below 0.001
// frames per second (0, negative, or not a number) counts as 0.001, so the division always has a
// value. The floor is the double 0.001: in float it would give 999,999 ms instead of 1,000,000.
std::int64_t MillisecondsPerFrame(float rate) {
    const double r = (std::isnan(rate) || double{rate} < 0.001) ? 0.001 : double{rate};
    return static_cast<std::int64_t>(static_cast<float>(1000.0 / r));
}

} // namespace

std::int64_t SRecordOptions::acquireDeadTime() const noexcept {
    return useAcquisitionRate ? MillisecondsPerFrame(acquisitionRate) : 0;
}

std::int64_t SRecordOptions::displayDeadTime() const noexcept {
    return MillisecondsPerFrame(displayRate);
}

std::uint32_t SPretriggerOptions::deadTime() const noexcept {
    if (!useFrameRateLimiter)
        return 0;
    if (frameRateLimitType == EPretriggerLimitType::StretchBuffer &&
        recordType == EPretriggerRecordType::NumFrames) {
        // The frame count spread over the span; no frames leave nothing to spread.
        if (numFrames == 0)
            return 0;
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(timeSpan.toMilliseconds()) / numFrames);
    }
    return static_cast<std::uint32_t>(MillisecondsPerFrame(frameRate));
}

bool SPretriggerOptions::equals(const SPretriggerOptions& other) const noexcept {
    if (enabled != other.enabled || recordType != other.recordType || numFrames != other.numFrames ||
        timeSpan.toMilliseconds() != other.timeSpan.toMilliseconds() ||
        useFrameRateLimiter != other.useFrameRateLimiter || frameRateLimitType != other.frameRateLimitType)
        return false;
    return !useFrameRateLimiter || deadTime() == other.deadTime();
}

} // namespace tyx::ir
