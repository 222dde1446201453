#include "tyx/ir/RecordExpectedMemory.h"

#include "RecorderGeometry.h"

namespace tyx::ir {
namespace {

constexpr std::uint64_t kDiskBufferBytes = 402653184; // 384 MiB
constexpr std::uint64_t kPostBufferBytes = 134217728; // 128 MiB

// The frames of a pre- or post-trigger phase; the limiter's rate, when on, is the one stored.
std::uint64_t PhaseFrames(float cameraRate, const SPretriggerOptions& phase) {
    if (phase.recordType == EPretriggerRecordType::NumFrames)
        return phase.numFrames;
    const float rate = phase.useFrameRateLimiter ? phase.frameRate : cameraRate;
    return FramesForSpan(rate, phase.timeSpan.toMilliseconds());
}

// Saturating, so that a frame count near 2^64 does not wrap into a small figure.
std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The frames and one block more, as a ring or a record to memory allocates them.
std::uint64_t BlocksWithSpare(const SSlotGeometry& geometry, std::uint64_t frames) {
    return Multiply(geometry.blockSize, Add(BlocksFor(frames, geometry.framesPerBlock), 1));
}

} // namespace

std::uint64_t ExpectedMemoryUsage(std::uint32_t frameSize, float cameraRate, const SRecordOptions& record,
                                  const SPretriggerOptions& post, std::uint64_t& postBytes) {
    const SSlotGeometry geometry = SlotGeometry(frameSize);
    if (record.mode == ERecordMode::ToDisk) {
        const std::uint64_t postFrames = post.enabled ? kPostBufferBytes / geometry.slotSize : 0;
        const std::uint64_t frames =
            ((post.enabled ? kPostBufferBytes : 0) + kDiskBufferBytes) / geometry.slotSize;
        postBytes = geometry.slotSize * postFrames;
        return geometry.blockSize * BlocksFor(frames, geometry.framesPerBlock);
    }
    const std::uint64_t postFrames = post.enabled ? PhaseFrames(cameraRate, post) : 0;
    std::uint64_t frames = 0;
    if (record.type == ERecordType::NumFrames) {
        frames = Add(record.numFrames, postFrames);
    } else {
        const float rate = record.useAcquisitionRate ? record.acquisitionRate : cameraRate;
        frames = Add(postFrames, FramesForSpan(rate, record.timeSpanMS()));
    }
    postBytes = Multiply(geometry.slotSize, postFrames);
    return BlocksWithSpare(geometry, frames);
}

std::uint64_t ExpectedPretriggerMemoryUsage(std::uint32_t frameSize, float cameraRate,
                                            const SPretriggerOptions& pre) {
    if (!pre.enabled)
        return 0;
    return BlocksWithSpare(SlotGeometry(frameSize), PhaseFrames(cameraRate, pre));
}

} // namespace tyx::ir
