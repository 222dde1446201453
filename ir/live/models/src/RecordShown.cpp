#include "RecordShown.h"

namespace tyx::ir::shown {

namespace {

// Non-finite or negative products count no frames.
std::uint64_t Truncated(double value) {
    return value > 0.0 && value < 1.8446744073709552e19 ? static_cast<std::uint64_t>(value) : 0;
}

} // namespace

double AcquireProgress(const SRecordStatus& s, const SRecordOptions& r, const SPretriggerOptions& p,
                       float frameRate) {
    const double postSpanMs = static_cast<double>(p.timeSpan.toMilliseconds());
    switch (r.type) {
    case ERecordType::NumFrames: {
        const double frames = static_cast<double>(r.numFrames);
        if (!p.enabled)
            return Quotient(static_cast<double>(s.framesAcquired), frames);
        if (p.recordType == EPretriggerRecordType::NumFrames)
            return Quotient(static_cast<double>(s.posttriggerFrames + s.framesAcquired),
                            static_cast<double>(r.numFrames + p.numFrames));
        const double f = Quotient(static_cast<double>(s.framesAcquired), frames);
        const double t = Quotient(s.posttriggerDuration, postSpanMs);
        const std::uint64_t postFrames = Truncated(postSpanMs * frameRate / 1000.0);
        const std::uint64_t total = r.numFrames + postFrames;
        if (total == 0)
            return 0.0;
        const double w = frames / static_cast<double>(total);
        return t * (1.0 - w) + f * w;
    }
    case ERecordType::StartStop:
        if (!p.enabled)
            return 0.0;
        if (p.recordType == EPretriggerRecordType::NumFrames)
            return Quotient(static_cast<double>(s.posttriggerFrames), static_cast<double>(p.numFrames));
        return Quotient(s.posttriggerDuration, postSpanMs);
    default: {
        const double spanMs = static_cast<double>(r.timeSpan.toMilliseconds());
        if (!p.enabled)
            return Quotient(s.duration, spanMs);
        std::uint32_t extra = 0;
        if (p.recordType == EPretriggerRecordType::TimeSpan)
            extra = static_cast<std::uint32_t>(p.timeSpan.toMilliseconds());
        else if (frameRate != 0.0f)
            extra = static_cast<std::uint32_t>(
                Truncated(static_cast<double>(p.numFrames) / (frameRate / 1000.0)));
        const auto target =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(r.timeSpan.toMilliseconds()) + extra);
        return Quotient(s.duration, target);
    }
    }
}

} // namespace tyx::ir::shown
