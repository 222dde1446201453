// The expected memory of a record: whole blocks of 32 MiB rounded down to whole slots. A frame of
// 640 × 480 × 2 bytes gives a slot of 614408 bytes, 54 slots and 33178032 bytes a block.
#include "tyx/ir/RecordExpectedMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tyx::ir {
namespace {

constexpr std::uint32_t kFrame = 640 * 480 * 2;
constexpr std::uint64_t kSlot = kFrame + 8;
// A 55th slot would bring the block to 33792440 bytes, over the 33554432 of 32 MiB, so the last
// 376400 bytes are left out of the count.
constexpr std::uint64_t kBlock = 54 * kSlot;
// NaN compares false with everything, so a check such as rate <= 0 does not catch it. The NaN rows
// expect the same result as a rate of 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Sets only the mode and the type. The frame count and time span keep their defaults, and several
// expected sizes below rest on them.
SRecordOptions ToMemory(ERecordType type) {
    SRecordOptions r;
    r.mode = ERecordMode::ToMemory;
    r.type = type;
    return r;
}

SPretriggerOptions Phase(EPretriggerRecordType type) {
    SPretriggerOptions p;
    p.enabled = true;
    p.recordType = type;
    return p;
}

TEST(RecordExpectedMemory, Records) {
    // The disk rows follow a fixed budget, not a frame count: 655 slots fill 12 blocks and part of
    // a 13th, with no extra block added. With a post-trigger the budget grows by 128 MiB, and its
    // share is 218 slots even though the options ask for 50 frames.
    SRecordOptions disk; // to disk by default
    SRecordOptions oneFrame = ToMemory(ERecordType::NumFrames);
    oneFrame.numFrames = 1;
    SRecordOptions minute = ToMemory(ERecordType::TimeSpan); // one minute by default
    // The acquisition rate replaces the camera's 30: 60 s at 10 frames per second make 600 frames,
    // which is 12 blocks and one more.
    SRecordOptions minuteAt10 = minute;
    minuteAt10.useAcquisitionRate = true;
    minuteAt10.acquisitionRate = 10.0f;
    // Relies on the default count of 100 frames. With 50 post frames that makes 150, so 3 blocks
    // and one more.
    SRecordOptions hundred = ToMemory(ERecordType::NumFrames);
    SRecordOptions threeFrames = ToMemory(ERecordType::NumFrames);
    threeFrames.numFrames = 3;
    SRecordOptions startStop = ToMemory(ERecordType::StartStop); // sized by its one-minute span
    SPretriggerOptions off;
    SPretriggerOptions fiftyFrames = Phase(EPretriggerRecordType::NumFrames);
    fiftyFrames.numFrames = 50;
    SPretriggerOptions tenSecondsAt5 = Phase(EPretriggerRecordType::TimeSpan);
    // The limiter replaces the camera's rate: 10 s at 5 frames per second give 50 frames, the same
    // sizes as the row that asks for 50 outright.
    tenSecondsAt5.useFrameRateLimiter = true;
    tenSecondsAt5.frameRate = 5.0f;
    SPretriggerOptions tenSeconds = Phase(EPretriggerRecordType::TimeSpan);
    // Keeps the ten-second span, so only the cleared flag can bring its share to zero.
    SPretriggerOptions tenSecondsOff = tenSeconds;
    tenSecondsOff.enabled = false;
    struct SCase {
        const char* what;
        std::uint32_t frameSize;
        float cameraRate;
        const SRecordOptions& record;
        const SPretriggerOptions& post;
        std::uint64_t bytes;
        std::uint64_t postBytes;
    };
    // In the rows that record to memory, the frames, post frames included, are rounded up to whole
    // blocks and one block is added. One frame therefore takes 2 blocks, and a rate of 0 still
    // takes 1. An infinite rate gives the largest 64-bit value instead of wrapping round.
    const SCase cases[] = {
        // 384 MiB hold 655 slots: 13 blocks.
        {"to disk", kFrame, 30.0f, disk, off, 13 * kBlock, 0},
        // 512 MiB hold 873 slots: 17 blocks; 128 MiB hold 218 slots.
        {"to disk with post-trigger", kFrame, 30.0f, disk, fiftyFrames, 17 * kBlock, 218 * kSlot},
        {"one frame", kFrame, 30.0f, oneFrame, off, 2 * kBlock, 0},
        {"a disabled post-trigger adds nothing", kFrame, 30.0f, oneFrame, tenSecondsOff, 2 * kBlock, 0},
        // 1800 frames: 34 blocks and one more.
        {"a minute at the camera's rate", kFrame, 30.0f, minute, off, 35 * kBlock, 0},
        {"start-stop by its span", kFrame, 30.0f, startStop, off, 35 * kBlock, 0},
        {"a minute at the acquisition rate", kFrame, 30.0f, minuteAt10, off, 13 * kBlock, 0},
        {"camera rate 0", kFrame, 0.0f, minute, off, kBlock, 0},
        {"camera rate negative", kFrame, -30.0f, minute, off, kBlock, 0},
        {"camera rate NaN", kFrame, kNaN, minute, off, kBlock, 0},
        {"camera rate infinite", kFrame, std::numeric_limits<float>::infinity(), minute, off,
         std::numeric_limits<std::uint64_t>::max(), 0},
        {"frames and post frames", kFrame, 30.0f, hundred, fiftyFrames, 4 * kBlock, 50 * kSlot},
        {"post span at its limiter", kFrame, 30.0f, hundred, tenSecondsAt5, 4 * kBlock, 50 * kSlot},
        // 600 + 300 frames: 17 blocks and one more.
        {"post span at the camera's rate", kFrame, 30.0f, minuteAt10, tenSeconds, 18 * kBlock, 300 * kSlot},
        // A slot above one block takes a block of its own.
        {"a frame of 40 MiB", 40u << 20, 30.0f, threeFrames, off, 4 * ((40ull << 20) + 8), 0},
    };
    for (const SCase& c : cases) {
        // A non-zero start value shows that the function writes this output itself, also when the
        // post-trigger share is 0.
        std::uint64_t postBytes = 12345;
        EXPECT_EQ(ExpectedMemoryUsage(c.frameSize, c.cameraRate, c.record, c.post, postBytes), c.bytes)
            << c.what;
        EXPECT_EQ(postBytes, c.postBytes) << c.what;
    }
}

// The pretrigger follows the same rule: 100 frames take 2 blocks and one more, ten seconds at 30
// make 300 frames, so 6 and one more. Disabled, it takes nothing, not even the extra block.
TEST(RecordExpectedMemory, Pretrigger) {
    SPretriggerOptions hundred = Phase(EPretriggerRecordType::NumFrames);
    SPretriggerOptions disabled = hundred;
    disabled.enabled = false;
    SPretriggerOptions tenSeconds = Phase(EPretriggerRecordType::TimeSpan);
    struct SCase {
        const char* what;
        float cameraRate;
        const SPretriggerOptions& pre;
        std::uint64_t bytes;
    };
    const SCase cases[] = {
        {"disabled", 30.0f, disabled, 0},
        {"100 frames", 30.0f, hundred, 3 * kBlock},
        {"ten seconds", 30.0f, tenSeconds, 7 * kBlock},
        {"ten seconds at rate 0", 0.0f, tenSeconds, kBlock},
        {"ten seconds at rate NaN", kNaN, tenSeconds, kBlock},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ExpectedPretriggerMemoryUsage(kFrame, c.cameraRate, c.pre), c.bytes) << c.what;
}

} // namespace
} // namespace tyx::ir
