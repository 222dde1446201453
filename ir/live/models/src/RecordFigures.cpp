#include "tyxir/live/RecordFigures.h"

#include <algorithm>
#include <climits>

namespace tyx::ir {
namespace {

bool Positive(double rate) {
    return rate > 0.0; // false for NaN too
}

// A non-negative figure truncated to an unsigned count; one beyond the range saturates, where a
// cast would be undefined.
std::uint64_t TruncatedFigure(double value) {
    if (!(value > 0.0))
        return 0;
    return value < 18446744073709551616.0 ? static_cast<std::uint64_t>(value) : UINT64_MAX;
}

// Hours, minutes, seconds and milliseconds of `ms`; a day or more stays an invalid time that
// carries as many of them as an int holds.
QTime TimeOfMs(std::uint64_t ms) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX)));
}

bool StretchesBuffer(const SPretriggerOptions& phase) {
    return phase.useFrameRateLimiter && phase.frameRateLimitType != EPretriggerLimitType::FrameRate;
}

float PhaseRate(const SPretriggerOptions& phase, float cameraRate) {
    return phase.useFrameRateLimiter ? phase.frameRate : cameraRate;
}

} // namespace

QTime MaxDurationPossible(std::uint64_t frames, float rate) {
    if (!Positive(rate))
        return QTime(0, 0);
    return TimeOfMs(TruncatedFigure(static_cast<double>(frames) * 1000.0 / rate));
}

QTime ExpectedDuration(const SPretriggerOptions& phase, float cameraRate) {
    if (phase.recordType == EPretriggerRecordType::TimeSpan || StretchesBuffer(phase))
        return TimeOfMs(static_cast<std::uint32_t>(phase.timeSpan.toMilliseconds()));
    const float rate = PhaseRate(phase, cameraRate);
    if (!Positive(rate))
        return QTime();
    const std::uint64_t ms = TruncatedFigure(1000.0 / rate * static_cast<double>(phase.numFrames));
    return TimeOfMs(static_cast<std::uint32_t>(ms));
}

double ExpectedRecordRate(const SPretriggerOptions& phase, float cameraRate) {
    if (!phase.useFrameRateLimiter)
        return cameraRate;
    if (phase.frameRateLimitType == EPretriggerLimitType::FrameRate)
        return phase.frameRate;
    const std::int64_t ms = phase.timeSpan.toMilliseconds();
    return ms == 0 ? 0.0 : static_cast<double>(phase.numFrames) / (static_cast<double>(ms) / 1000.0);
}

std::uint64_t ExpectedFrames(const SPretriggerOptions& phase, float cameraRate) {
    if (phase.recordType == EPretriggerRecordType::NumFrames || StretchesBuffer(phase))
        return phase.numFrames;
    const float rate = PhaseRate(phase, cameraRate);
    if (!Positive(rate))
        return 0;
    return TruncatedFigure(static_cast<double>(phase.timeSpan.toMilliseconds()) / 1000.0 * rate);
}

} // namespace tyx::ir
