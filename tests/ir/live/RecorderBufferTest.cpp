/*
 * Checks how a recorder sizes, reserves, grows and releases its frame buffers, with no camera or
 * recording thread: the tests call the recorder directly and use the probe to connect it, limit
 * the memory budget and read internal state. Frames sit in slots of the frame size plus 8 bytes,
 * and memory is taken in whole blocks of slots, so capacities are rounded up to block multiples.
 * The budget and the locked-byte count are shared by the process, which is why the fixture records
 * both before a test and compares against them afterwards.
 */
#include "RecorderProbe.h"
#include "tyx/Log.h"
#include "tyx/Memory.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
constexpr unsigned int kFrame = 640 * 512 * 2; // 655,360 bytes of UInt16 pixels

// Holds the baseline of the two process-wide counters. Comparing with the starting values rather
// than with zero keeps a test independent of what the process already held.
class RecorderBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        m_reserved = CRecordMemoryLimit::instance().reserved();
        m_locked = tyx::lockedBytes();
    }
    // A failed ASSERT leaves a test before its own UnlimitBudget, and the limit would then carry
    // over into the next test, so it is lifted here as well.
    void TearDown() override { P::UnlimitBudget(); }
    // Nothing is held any more: not by the budget, not by the locked-memory accounting.
    void ExpectAllGivenBack(const CRecorder& r) {
        EXPECT_EQ(CRecordMemoryLimit::instance().reserved(), m_reserved);
        // The recorder's own count must reach zero, while the process-wide count below only has to
        // return to its baseline.
        EXPECT_EQ(P::lockedBytes(r), 0u);
        EXPECT_EQ(tyx::lockedBytes(), m_locked);
        EXPECT_EQ(P::layout(r), nullptr);
    }
    std::uint64_t m_reserved = 0;
    std::size_t m_locked = 0;
};

TEST_F(RecorderBuffer, FiguresOfA640x512Frame) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    unsigned long long got = 0;
    ASSERT_TRUE(r.PrepareAcquireBuffer(kFrame, 100, got, false));
    // 655,360 bytes of pixels plus 8 make a slot of 655,368 bytes; 51 slots make the block of
    // 33,423,768.
    EXPECT_EQ(P::slotSize(r), 655368u);
    EXPECT_EQ(P::framesPerBlock(r), 51u);
    EXPECT_EQ(P::blockSize(r), 33423768u);
    EXPECT_EQ(got, 102u); // two blocks
    EXPECT_EQ(CRecordMemoryLimit::instance().reserved(), m_reserved + 2 * 33423768u);
    // The locked count is 16 bytes above what the budget has reserved. That surplus does not scale
    // with the blocks: it is still 16 with five of them in GrowsWhileRecordingToMemory.
    EXPECT_EQ(P::lockedBytes(r), 2 * 33423768u + 16);
    EXPECT_EQ(r.recordStatus().memoryUsed, 102u * 655368);
    r.FreeAcquireBuffer();
    ExpectAllGivenBack(r);

    // Recording to disk: a ring queue of 614 frames (13 blocks), 819 with the post-trigger (17).
    struct Case {
        bool post;
        std::uint64_t blocks;
    };
    // Both queue lengths round up to whole blocks: 614 / 51 is just over 12, so 13 blocks with 663
    // slots; 819 / 51 is just over 16, so 17 blocks with 867.
    for (const Case c : {Case{false, 13}, Case{true, 17}}) {
        CRecorder::SRecordOptions o;
        o.mode = CRecorder::ERecordMode::ToDisk;
        r.setRecordOptions(o);
        CRecorder::SPretriggerOptions post;
        post.enabled = c.post;
        r.setPosttriggerOptions(post);
        ASSERT_TRUE(r.Prepare());
        const CRecorder::SRecordStatus s = r.recordStatus();
        EXPECT_EQ(s.queueSize, c.blocks * 51);
        EXPECT_TRUE(s.queueUsed);
        EXPECT_FALSE(s.memoryLimitExceeded);
        EXPECT_EQ(P::layout(r)->blockCount, c.blocks);
        // The refusal must leave the first buffer in place, since the Unprepare that follows still
        // has to succeed.
        EXPECT_FALSE(r.PrepareEx(false)); // already prepared
        ASSERT_TRUE(r.Unprepare());
        ExpectAllGivenBack(r);
    }
}

// Setting the options is enough to build the ring; no Prepare is involved. Its size is the blocks
// needed for the target plus one more: 500 frames need 10 blocks of 51, which gives 11, and 250
// need 5, which gives 6.
TEST_F(RecorderBuffer, PretriggerSizing) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    struct Case {
        CRecorder::EPretriggerRecordType type;
        std::uint64_t frames;
        bool limiter;
        // Counts only with the limiter on. The second case sets 30 with the limiter off and still
        // gets 10 s * 50 = 500 frames, not 300.
        float rate;
        std::uint64_t target, blocks, spanLimit;
        // Milliseconds between frames under the limiter: 1000 / 25 = 40. It stays 0 without one.
        std::uint32_t deadTime;
    };
    const Case cases[] = {
        // 100 frames: 2 blocks for them and one more, at most 100 held.
        {CRecorder::EPretriggerRecordType::NumFrames, 100, false, 30.0f, 100, 3, 0, 0},
        // 10 s at the measured 50 frames per second.
        {CRecorder::EPretriggerRecordType::TimeSpan, 0, false, 30.0f, 500, 11, 1000000, 0},
        // 10 s at the limit of 25 frames per second.
        {CRecorder::EPretriggerRecordType::TimeSpan, 0, true, 25.0f, 250, 6, 1000000, 40},
    };
    for (const Case& c : cases) {
        CRecorder::SPretriggerOptions o;
        o.enabled = true;
        o.recordType = c.type;
        o.numFrames = c.frames;
        o.useFrameRateLimiter = c.limiter;
        o.frameRate = c.rate;
        r.setPretriggerOptions(o);
        const P::Ring& g = P::ring(r);
        EXPECT_EQ(g.target, c.target);
        // With no budget limit the ring may hold its whole target. The capacity checked below is
        // larger, 153 slots for 100 frames, because of block rounding and the extra block.
        EXPECT_EQ(g.allowed, c.target);
        EXPECT_EQ(g.blockCount, c.blocks);
        EXPECT_EQ(g.capacity, c.blocks * 51);
        EXPECT_EQ(g.spanLimit, c.spanLimit);
        EXPECT_EQ(g.deadTime, c.deadTime);
        EXPECT_EQ(g.state.load(), 1u);
        const CRecorder::SPretriggerStatus s = r.pretriggerStatus();
        EXPECT_TRUE(s.active);
        EXPECT_EQ(s.memoryUsed, 655368u * 51 * c.blocks);
    }
    r.setPretriggerOptions(CRecorder::SPretriggerOptions{}); // disabled: released
    EXPECT_EQ(P::ring(r).blockCount, 0u);
    EXPECT_FALSE(r.pretriggerStatus().active);
    EXPECT_EQ(CRecordMemoryLimit::instance().reserved(), m_reserved);
    EXPECT_EQ(tyx::lockedBytes(), m_locked);
}

// A strict prepare takes the full size or nothing; a non-strict one settles for less, down to two
// blocks, and reports that the limit was exceeded. 204 frames are exactly four blocks of 51, and
// 10 frames need one.
TEST_F(RecorderBuffer, PrepareWithinTheBudget) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    const std::uint64_t block = 33423768;
    struct Case {
        std::uint64_t frames; // record frames to memory
        std::uint64_t budget; // blocks the budget admits
        bool strict;
        bool prepared;
        std::uint64_t queueSize;
        bool limitExceeded;
    };
    const Case cases[] = {
        {204, 1, true, false, 0, false},  // four blocks wanted, one admitted
        {204, 1, false, false, 0, false}, // a partial buffer needs two blocks
        {204, 2, true, false, 0, false},  // strict refuses a partial buffer
        {204, 2, false, true, 102, true}, // the record worker takes it
        {204, 4, true, true, 204, false}, // all blocks
        {204, 4, false, true, 204, false}, {10, 1, true, true, 51, false}, // one block wanted and had
        {10, 0, false, false, 0, false},
    };
    for (const Case& c : cases) {
        CRecorder::SRecordOptions o;
        o.mode = CRecorder::ERecordMode::ToMemory;
        o.type = CRecorder::ERecordType::NumFrames;
        o.numFrames = c.frames;
        r.setRecordOptions(o);
        // The limit has to be in place before PrepareEx, which is the call that reserves the
        // blocks.
        P::LimitBudget(c.budget, block);
        EXPECT_EQ(r.PrepareEx(c.strict), c.prepared) << c.frames << " " << c.budget << " " << c.strict;
        EXPECT_EQ(r.isPrepared(), c.prepared);
        if (c.prepared) {
            const CRecorder::SRecordStatus s = r.recordStatus();
            EXPECT_EQ(s.queueSize, c.queueSize);
            EXPECT_EQ(s.memoryLimitExceeded, c.limitExceeded);
            EXPECT_FALSE(s.queueUsed);
            EXPECT_TRUE(r.UnprepareEx());
        }
        P::UnlimitBudget();
        // Runs after refusals too: a prepare that fails must not keep the blocks it could have
        // had, such as the one admitted of four.
        ExpectAllGivenBack(r);
    }
}

// A buffer prepared before the frame size changes is prepared again for the new size, so that no
// larger frame meets a slot it does not fit; where the memory does not allow that, nothing stays
// prepared.
TEST_F(RecorderBuffer, AFrameSizeChangePreparesTheBufferAnew) {
    struct Case {
        const char* name;
        unsigned int newFrame;
        std::uint64_t budgetBytes; // 0: unlimited
        bool prepared;
        std::uint64_t slotSize;
    };
    // In the last case 100 slots of 2,621,448 bytes need 262,144,800 bytes, far more than the
    // 100,271,304 of three old blocks.
    const Case cases[] = {
        {"larger frames", 2 * kFrame, 0, true, 2 * kFrame + 8},
        {"smaller frames", kFrame / 2, 0, true, kFrame / 2 + 8},
        {"the same size", kFrame, 0, true, kFrame + 8},
        {"larger frames beyond the budget", 4 * kFrame, 3 * 33423768ull, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecorder r(nullptr, nullptr);
        P::Connect(r, kFrame, 50.0f);
        CRecorder::SRecordOptions o;
        o.mode = CRecorder::ERecordMode::ToMemory;
        o.type = CRecorder::ERecordType::NumFrames;
        o.numFrames = 100;
        r.setRecordOptions(o);
        ASSERT_TRUE(r.Prepare());
        ASSERT_EQ(P::slotSize(r), kFrame + 8u);
        // Kept only to compare addresses in the same-size case. After a real size change it may
        // point to a released layout, so it must not be dereferenced.
        const SRecordBufferState* before = P::layout(r);
        // The limit comes after the first Prepare, so that it is the second preparation, triggered
        // by the new frame size, that meets it.
        if (c.budgetBytes)
            P::LimitBudget(c.budgetBytes / 33423768ull, 33423768ull);
        P::Connect(r, c.newFrame, 50.0f);
        EXPECT_EQ(r.isPrepared(), c.prepared);
        EXPECT_EQ(P::slotSize(r), c.slotSize);
        if (c.prepared) {
            EXPECT_EQ(P::layout(r)->frameSize, c.newFrame);
            // The new buffer still honours the 100 frames asked for; whole blocks may make it
            // larger.
            EXPECT_GE(r.recordStatus().queueSize, 100u);
            if (c.newFrame == kFrame) {
                EXPECT_EQ(P::layout(r), before); // nothing to do
            }
            EXPECT_TRUE(r.Unprepare());
        }
        P::UnlimitBudget();
        ExpectAllGivenBack(r);
    }
}

// A frame larger than the slots of the buffer it meets is not stored, and never unseen: the record
// status counts it and the log says so once per record.
TEST_F(RecorderBuffer, AFrameLargerThanTheSlotsIsCountedAndLogged) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    unsigned long long got = 0;
    ASSERT_TRUE(r.PrepareAcquireBuffer(kFrame, 10, got, false));
    std::vector<std::string> lines;
    std::mutex linesLock;
    // The listener captures locals by reference, so it has to be removed before they go out of
    // scope; no ASSERT may stand between adding and removing it.
    const int listener = tyx::logger().AddListener([&](const tyx::CString& line) {
        std::lock_guard<std::mutex> guard(linesLock);
        lines.emplace_back(line.c_str());
    });
    // Two bytes too many would still fit the slot, which has 8 bytes beyond the frame. The refusal
    // shows that the limit is the frame size the buffer was prepared for, not the slot size.
    EXPECT_FALSE(P::StoreRecordFrame(r, kFrame + 2));
    EXPECT_FALSE(P::StoreRecordFrame(r, 2 * kFrame));
    tyx::logger().RemoveListener(listener);
    EXPECT_EQ(r.recordStatus().framesTooLarge, 2u);
    // The second frame raises the count to 2 but adds no line; the one line names the size of the
    // first refused frame and the size that fits.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::to_string(kFrame + 2)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::to_string(kFrame)), std::string::npos) << lines[0];
    r.FreeAcquireBuffer();
    ExpectAllGivenBack(r);
}

TEST_F(RecorderBuffer, UnprepareRefusals) {
    CRecorder r(nullptr, nullptr);
    EXPECT_FALSE(r.Unprepare()); // not connected
    P::Connect(r, kFrame, 50.0f);
    EXPECT_FALSE(r.Unprepare()); // nothing prepared
    CRecorder::SRecordOptions o;
    o.mode = CRecorder::ERecordMode::ToMemory;
    o.type = CRecorder::ERecordType::NumFrames;
    o.numFrames = 10;
    r.setRecordOptions(o);
    ASSERT_TRUE(r.Prepare());
    CRecorder::SRecordOptions other = o;
    other.numFrames = 999;
    r.setRecordOptions(other); // refused while prepared
    EXPECT_EQ(r.recordOptions().numFrames, 10u);
    // Only the state is set through the probe; no record runs. It is enough to make Unprepare
    // refuse and keep the buffer.
    P::setRecording(r, true);
    EXPECT_FALSE(r.Unprepare());
    EXPECT_TRUE(r.isPrepared());
    P::setRecording(r, false);
    EXPECT_TRUE(r.Unprepare());
    ExpectAllGivenBack(r);
}

TEST_F(RecorderBuffer, GrowsWhileRecordingToMemory) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    unsigned long long got = 0;
    ASSERT_TRUE(r.PrepareAcquireBuffer(kFrame, 102, got, false));
    SRecordBufferState* layout = P::layout(r);
    // Frames already stored must keep their address while the buffer grows, so the first block may
    // not move.
    void* first = layout->blocks[0];
    // Each call adds one block: 2 + 3 = 5 blocks, 5 * 51 = 255 slots.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(r.ExpandAcquireBuffer(layout, 0));
    EXPECT_EQ(layout, P::layout(r)); // the same layout, grown in place
    EXPECT_EQ(layout->blockCount, 5u);
    EXPECT_EQ(layout->frameCapacity, 255u);
    EXPECT_EQ(layout->blocks[0], first);
    EXPECT_EQ(r.recordStatus().queueSize, 255u);
    EXPECT_EQ(P::lockedBytes(r), 5 * 33423768u + 16);
    // Every slot of the grown buffer is memory of its own.
    for (std::uint64_t k = 0; k < layout->frameCapacity; ++k)
        *r.QueueSlot(layout, k) = static_cast<unsigned char>(k);
    for (std::uint64_t k = 0; k < layout->frameCapacity; ++k)
        EXPECT_EQ(*r.QueueSlot(layout, k), static_cast<unsigned char>(k));

    P::LimitBudget(0, 33423768);
    EXPECT_FALSE(r.ExpandAcquireBuffer(layout, 0)); // refused: nothing changes
    EXPECT_EQ(layout->blockCount, 5u);
    P::UnlimitBudget();
    r.FreeAcquireBuffer();
    ExpectAllGivenBack(r);
}

// A frame of 40 MiB exceeds the 33,423,768-byte block of the other tests, so a block is then one
// slot of 41,943,048 bytes and every count of frames equals the count of blocks.
TEST_F(RecorderBuffer, SlotAboveABlockGetsABlockOfItsOwn) {
    CRecorder r(nullptr, nullptr);
    const unsigned int big = 40u << 20;
    P::Connect(r, big, 10.0f);
    unsigned long long got = 0;
    ASSERT_TRUE(r.PrepareAcquireBuffer(big, 3, got, false));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(P::framesPerBlock(r), 1u);
    EXPECT_EQ(P::blockSize(r), big + 8u);
    SRecordBufferState* layout = P::layout(r);
    ASSERT_TRUE(r.ExpandAcquireBuffer(layout, 0));
    EXPECT_EQ(layout->frameCapacity, 4u);
    r.FreeAcquireBuffer();

    // The ring follows the same rule as for small frames: two blocks for two frames and one more.
    ASSERT_TRUE(r.SetupPretriggerBuffer(true, 2, big, 0));
    EXPECT_EQ(P::ring(r).blockCount, 3u);
    EXPECT_EQ(P::ring(r).capacity, 3u);
    ASSERT_TRUE(r.SetupPretriggerBuffer(false, 0, 0, 0));
    ExpectAllGivenBack(r);
}

TEST_F(RecorderBuffer, FramesThatStillFit) {
    CRecorder r(nullptr, nullptr);
    EXPECT_EQ(r.GuessMaxFramesPossible(), 0u);
    EXPECT_EQ(r.TotalMaxFramesPossible(), 0u);
    P::Connect(r, kFrame, 50.0f);
    P::LimitBudget(10, 33423768);
    const CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
    // Counts bare frame bytes, without the 8 that a slot adds, and takes the whole limit whether
    // or not part of it is reserved.
    EXPECT_EQ(r.TotalMaxFramesPossible(), budget.limit() / kFrame);
    // An upper bound only: the guess must stay within what is not yet reserved, but may be lower.
    EXPECT_LE(r.GuessMaxFramesPossible(), (budget.limit() - budget.reserved()) / kFrame);
}

} // namespace
} // namespace tyx::ir
