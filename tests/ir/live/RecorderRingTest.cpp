// The ring queue of a record to disk, whose first entries are the pre-trigger ring's frames: a
// producer fills it at the write index and grows it, a reader empties it at the read index, on
// threads of their own, as the camera thread and the file writer do.
#include "RecorderProbe.h"
#include "tyx/Memory.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
// Slots of 1 MiB: 32 frames per block of 32 MiB, so a few hundred frames cross many blocks.
constexpr unsigned int kFrame = (1u << 20) - 8;
constexpr std::uint32_t kPerBlock = 32;

std::uint64_t SeqAt(const unsigned char* slot) {
    std::uint64_t seq;
    std::memcpy(&seq, slot, sizeof seq);
    return seq;
}

std::uint64_t StampAt(const unsigned char* slot) {
    std::uint64_t stamp;
    std::memcpy(&stamp, slot + kFrame, sizeof stamp);
    return stamp;
}

bool SharesABlock(const P::Ring& ring, const SRecordBufferState* layout) {
    std::set<void*> own(layout->blocks, layout->blocks + layout->blockCount);
    for (std::uint64_t i = 0; i < ring.blockCount; ++i)
        if (own.count(ring.blocks[i]))
            return true;
    return false;
}

class RecorderRing : public ::testing::Test {
protected:
    void SetUp() override {
        m_reserved = CRecordMemoryLimit::instance().reserved();
        m_locked = tyx::lockedBytes();
    }
    void TearDown() override { P::UnlimitBudget(); }
    std::uint64_t m_reserved = 0;
    std::size_t m_locked = 0;
};

TEST_F(RecorderRing, GrowthWithTheOldestFrameMidBlockKeepsTheOrder) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    // Room for two of the three blocks a ring of 80 frames wants: it holds one block's worth.
    P::LimitBudget(2, kPerBlock * (1u << 20));
    ASSERT_TRUE(r.SetupPretriggerBuffer(true, 80, kFrame, 0));
    P::Ring& g = P::ring(r);
    ASSERT_EQ(g.blockCount, 2u);
    EXPECT_EQ(g.allowed, kPerBlock);
    EXPECT_TRUE(r.pretriggerStatus().memoryLimitExceeded);
    std::uint64_t seq = 0;
    for (; seq < 82; ++seq) // full; the oldest frame lies 18 slots into the second block
        P::StoreIdleFrame(r, seq, 1000 + seq);
    ASSERT_EQ(g.oldest, 50u);
    ASSERT_EQ(g.stored, kPerBlock);

    P::UnlimitBudget();
    for (; seq < 152; ++seq) // grows twice while the oldest frame moves on
        P::StoreIdleFrame(r, seq, 1000 + seq);
    EXPECT_EQ(g.blockCount, 4u);
    EXPECT_EQ(g.allowed, 80u);
    EXPECT_EQ(g.stored, 80u);
    EXPECT_FALSE(r.pretriggerStatus().memoryLimitExceeded);
    const std::uint64_t first = seq - g.stored;
    for (std::uint64_t i = 0; i < g.stored; ++i) {
        const std::uint64_t k = (g.oldest + i) % g.capacity;
        const unsigned char* slot =
            static_cast<unsigned char*>(g.blocks[k / kPerBlock]) + (k % kPerBlock) * (kFrame + 8);
        ASSERT_EQ(SeqAt(slot), first + i) << i;
        EXPECT_EQ(StampAt(slot), 1000 + first + i);
        EXPECT_EQ(g.stamps[k], 1000 + first + i);
    }
    ASSERT_TRUE(r.SetupPretriggerBuffer(false, 0, 0, 0));
    EXPECT_EQ(CRecordMemoryLimit::instance().reserved(), m_reserved);
    EXPECT_EQ(tyx::lockedBytes(), m_locked);
}

// One record to disk with head frames in the ring, filled and emptied at random on two threads.
void RunRecord(CRecorder& r, unsigned seed, std::uint64_t frames, std::uint64_t budgetBlocks) {
    P::Ring& g = P::ring(r);
    ASSERT_TRUE(r.SetupPretriggerBuffer(true, 40, kFrame, 0));
    std::mt19937 random(seed);
    const std::uint64_t before = 40 + random() % 60; // the ring keeps the last 40
    for (std::uint64_t seq = 0; seq < before; ++seq)
        P::StoreIdleFrame(r, seq, seq);
    const std::uint64_t firstKept = before - 40;

    unsigned long long got = 0;
    ASSERT_TRUE(r.PrepareAcquireBuffer(kFrame, kPerBlock, got, true));
    P::TakeRingIntoQueue(r);
    P::LimitBudget(budgetBlocks, kPerBlock * (1u << 20));

    std::atomic<bool> producing{true};
    std::uint64_t dropped = 0, stored = 0;
    std::thread producer([&] {
        std::mt19937 dice(seed * 7 + 1);
        SRecordBufferState* layout = P::layout(r);
        std::uint64_t& write = P::writeIndex(r);
        for (std::uint64_t seq = before; stored < frames; ++seq) {
            if (dice() % 17 == 0) // a growth at any moment
                r.ExpandAcquireBuffer(layout, static_cast<long>(P::queued(r).load()));
            if (P::queued(r).load() == layout->totalFrames - kPerBlock &&
                !r.ExpandAcquireBuffer(layout, static_cast<long>(P::queued(r).load()))) {
                ++dropped; // no room: this frame is lost and not counted
                std::this_thread::yield();
                continue;
            }
            unsigned char* slot = r.QueueSlot(layout, write);
            const std::uint64_t number = before + stored;
            std::memcpy(slot, &number, sizeof number);
            std::memcpy(slot + kFrame, &number, sizeof number);
            write = write + 1 == layout->totalFrames ? 0 : write + 1;
            ++P::status(r).framesAcquired;
            ++stored;
            P::queued(r).fetch_add(1, std::memory_order_release);
            if (dice() % 5 == 0)
                std::this_thread::yield();
        }
        producing = false;
    });

    std::uint64_t expected = firstKept, mismatches = 0;
    std::thread reader([&] {
        std::mt19937 dice(seed * 13 + 5);
        std::uint64_t& read = P::readIndex(r);
        for (;;) {
            if (P::queued(r).load(std::memory_order_acquire) == 0) {
                if (!producing.load())
                    if (P::queued(r).load(std::memory_order_acquire) == 0)
                        break;
                std::this_thread::yield();
                continue;
            }
            const SRecordBufferState* layout = P::layout(r);
            const unsigned char* slot = r.QueueSlot(layout, read);
            if (SeqAt(slot) != expected || StampAt(slot) != expected)
                ++mismatches;
            ++expected;
            ++read;
            P::queued(r).fetch_sub(1, std::memory_order_release);
            if (dice() % 3 == 0) // the writer is slower at times
                for (unsigned n = dice() % 50; n > 0; --n)
                    std::this_thread::yield();
        }
    });
    producer.join();
    reader.join();
    EXPECT_EQ(mismatches, 0u) << "seed " << seed;
    EXPECT_EQ(expected, before + stored) << "seed " << seed;
    (void)dropped;

    // The first growth took the ring's blocks over; enabling the ring again gives it fresh ones.
    const SRecordBufferState* layout = P::layout(r);
    if (layout->headFrames == 0) {
        EXPECT_TRUE(g.absorbed);
    }
    P::UnlimitBudget();
    r.EnablePretrigger();
    EXPECT_EQ(g.state.load(), 1u);
    EXPECT_FALSE(g.absorbed);
    EXPECT_EQ(g.blockCount, 3u);
    EXPECT_FALSE(SharesABlock(g, P::layout(r))) << "seed " << seed;
    r.FreeAcquireBuffer();
    ASSERT_TRUE(r.SetupPretriggerBuffer(false, 0, 0, 0));
}

TEST_F(RecorderRing, EveryFrameReadEqualsTheOneWrittenInOrder) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    struct Case {
        unsigned seed;
        std::uint64_t frames, budget;
    };
    // A budget that runs out drops frames but never mixes them up.
    const Case cases[] = {{1, 600, 24}, {2, 600, 8}, {3, 400, 3}, {4, 800, 40}, {5, 300, 1}};
    for (const Case& c : cases) {
        RunRecord(r, c.seed, c.frames, c.budget);
        EXPECT_EQ(CRecordMemoryLimit::instance().reserved(), m_reserved) << c.seed;
        EXPECT_EQ(tyx::lockedBytes(), m_locked) << c.seed;
        EXPECT_EQ(P::lockedBytes(r), 0u);
    }
}

TEST_F(RecorderRing, GrowthAbsorbsTheRingWithoutSharingBlocks) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    ASSERT_TRUE(r.SetupPretriggerBuffer(true, 40, kFrame, 0));
    for (std::uint64_t seq = 0; seq < 70; ++seq)
        P::StoreIdleFrame(r, seq, seq);
    unsigned long long got = 0;
    ASSERT_TRUE(r.PrepareAcquireBuffer(kFrame, kPerBlock, got, true));
    P::TakeRingIntoQueue(r);
    SRecordBufferState* layout = P::layout(r);
    EXPECT_EQ(layout->headFrames, 96u);
    EXPECT_EQ(P::readIndex(r), 30u); // the oldest kept frame lies 30 slots into its block
    EXPECT_EQ(SeqAt(r.QueueSlot(layout, 30)), 30u);
    ASSERT_TRUE(r.ExpandAcquireBuffer(layout, static_cast<long>(P::queued(r).load())));
    EXPECT_EQ(layout->headFrames, 0u);
    EXPECT_EQ(layout->blockCount, 5u); // 3 of the ring, 1 of its own, 1 new
    EXPECT_TRUE(P::ring(r).absorbed);
    for (std::uint64_t i = 0; i < 40; ++i)
        ASSERT_EQ(SeqAt(r.QueueSlot(layout, 30 + i)), 30 + i) << i;
    r.EnablePretrigger();
    EXPECT_FALSE(SharesABlock(P::ring(r), layout));
    r.FreeAcquireBuffer();
    ASSERT_TRUE(r.SetupPretriggerBuffer(false, 0, 0, 0));
    EXPECT_EQ(CRecordMemoryLimit::instance().reserved(), m_reserved);
    EXPECT_EQ(tyx::lockedBytes(), m_locked);
}

} // namespace
} // namespace tyx::ir
