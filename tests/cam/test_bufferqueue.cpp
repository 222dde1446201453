#include "tyx/cam/BufferQueue.h"
#include "tyx/test/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <thread>
#include <vector>

namespace {

using tyx::CBufferQueue;

// A borrowed buffer: its payload address and the size the queue reported.
struct SBorrowed {
    void* data = nullptr;
    std::uint32_t size = 0;
};

SBorrowed Write(CBufferQueue& q, bool overwrite = true) {
    SBorrowed b;
    EXPECT_TRUE(q.GetWriteBuffer(&b.data, &b.size, overwrite));
    return b;
}

SBorrowed Read(CBufferQueue& q) {
    SBorrowed b;
    EXPECT_TRUE(q.GetReadBuffer(&b.data, &b.size));
    return b;
}

// Produces one frame tagged with its number in the first word.
void* Produce(CBufferQueue& q, std::uint32_t tag) {
    SBorrowed b = Write(q);
    if (!b.data)
        return nullptr;
    std::memcpy(b.data, &tag, sizeof tag);
    q.ReleaseBuffer(b.data, true);
    return b.data;
}

std::uint32_t Tag(const SBorrowed& b) {
    std::uint32_t tag = 0;
    std::memcpy(&tag, b.data, sizeof tag);
    return tag;
}

// Reads every waiting frame, giving each back, and answers their tags in reading order.
std::vector<std::uint32_t> Drain(CBufferQueue& q) {
    std::vector<std::uint32_t> tags;
    SBorrowed b;
    while (q.GetReadBuffer(&b.data, &b.size)) {
        tags.push_back(Tag(b));
        q.ReleaseBuffer(b.data, true);
    }
    return tags;
}

// A queue of n buffers of the given size.
struct SQueue {
    CBufferQueue q;
    SQueue(std::uint32_t n, std::uint32_t bytes) {
        q.SetQueueSize(n);
        q.SetBufferSize(bytes);
    }
};

TEST(BufferQueue, HoldsNoBuffersUntilBothSizesAreSet) {
    for (bool queueSizeFirst : {true, false}) {
        SCOPED_TRACE(queueSizeFirst ? "queue size first" : "buffer size first");
        CBufferQueue q;
        void* data = nullptr;
        std::uint32_t size = 0;
        if (queueSizeFirst)
            q.SetQueueSize(2);
        else
            q.SetBufferSize(256);
        EXPECT_FALSE(q.GetWriteBuffer(&data, &size, true));
        EXPECT_EQ(q.numWriteBuffers(), 0u);
        if (queueSizeFirst)
            q.SetBufferSize(256);
        else
            q.SetQueueSize(2);
        EXPECT_EQ(q.numWriteBuffers(), 2u);
        EXPECT_EQ(q.numReadBuffers(), 0u);
        EXPECT_EQ(q.queueSize(), 2u);
        EXPECT_EQ(q.bufferSize(), 256u);
    }
}

TEST(BufferQueue, PayloadsStartSixteenByteAligned) {
    for (std::uint32_t bytes : {1u, 9u, 16u, 4095u, 4096u, 655360u}) {
        SQueue s(3, bytes);
        std::vector<SBorrowed> held;
        for (int i = 0; i < 3; ++i) {
            held.push_back(Write(s.q));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(held.back().data) % 16, 0u) << bytes;
            EXPECT_EQ(held.back().size, bytes);
            std::memset(held.back().data, 0xA5, bytes); // the whole payload is writable
        }
        for (const SBorrowed& b : held)
            s.q.ReleaseBuffer(b.data, false);
    }
}

TEST(BufferQueue, FramesAreReadOldestFirst) {
    SQueue s(4, 64);
    for (std::uint32_t tag = 0; tag < 3; ++tag)
        Produce(s.q, tag);
    EXPECT_TRUE(s.q.HasReadBuffers());
    EXPECT_EQ(s.q.numReadBuffers(), 3u);
    EXPECT_EQ(s.q.numWriteBuffers(), 1u);
    EXPECT_EQ(Drain(s.q), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_FALSE(s.q.HasReadBuffers());
    EXPECT_EQ(s.q.numWriteBuffers(), 4u);
}

TEST(BufferQueue, OverwriteTakesTheOldestFilledBuffer) {
    SQueue s(2, 64);
    void* oldest = Produce(s.q, 0);
    Produce(s.q, 1);

    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_FALSE(s.q.GetWriteBuffer(&data, &size, false)) << "without overwrite nothing is free";
    EXPECT_EQ(s.q.numReadBuffers(), 2u);

    SBorrowed b = Write(s.q, true);
    EXPECT_EQ(b.data, oldest);
    EXPECT_EQ(s.q.numReadBuffers(), 1u);
    const std::uint32_t tag = 2;
    std::memcpy(b.data, &tag, sizeof tag);
    s.q.ReleaseBuffer(b.data, true);
    EXPECT_EQ(Drain(s.q), (std::vector<std::uint32_t>{1, 2}));
}

TEST(BufferQueue, FreeBuffersAreHandedOutLastReturnedFirst) {
    SQueue s(3, 64);
    SBorrowed a = Write(s.q);
    SBorrowed b = Write(s.q);
    s.q.ReleaseBuffer(a.data, false);
    EXPECT_EQ(Write(s.q).data, a.data) << "a producer buffer given back unfilled is next";
    s.q.ReleaseBuffer(a.data, false);
    s.q.ReleaseBuffer(b.data, false);
    EXPECT_EQ(Write(s.q).data, b.data);
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
}

TEST(BufferQueue, ConsumerBufferAlwaysReturnsFree) {
    SQueue s(2, 64);
    Produce(s.q, 7);
    SBorrowed r = Read(s.q);
    s.q.ReleaseBuffer(r.data, true); // filled means nothing for a consumer's buffer
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
    EXPECT_EQ(s.q.numWriteBuffers(), 2u);
}

TEST(BufferQueue, ReleasesOfBuffersNotHeldAreIgnored) {
    SQueue s(2, 64);
    SBorrowed b = Write(s.q);
    s.q.ReleaseBuffer(b.data, true);
    s.q.ReleaseBuffer(b.data, true); // a second release of the same buffer
    alignas(16) unsigned char foreign[64] = {};
    s.q.ReleaseBuffer(foreign + 16, true);
    s.q.ReleaseBuffer(nullptr, true);
    EXPECT_EQ(s.q.numReadBuffers(), 1u);
    EXPECT_EQ(s.q.numWriteBuffers(), 1u);
}

TEST(BufferQueue, NullOutputIsRefused) {
    SQueue s(1, 64);
    std::uint32_t size = 0;
    EXPECT_FALSE(s.q.GetWriteBuffer(nullptr, &size, true));
    EXPECT_FALSE(s.q.GetReadBuffer(nullptr, &size));
    EXPECT_FALSE(s.q.GetReadBuffer(nullptr, &size, 0));
    EXPECT_EQ(s.q.numWriteBuffers(), 1u);
}

TEST(BufferQueue, WaitingReadWithTimeoutZeroMakesOneAttempt) {
    SQueue s(2, 64);
    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_FALSE(s.q.GetReadBuffer(&data, &size, 0));
    Produce(s.q, 5);
    ASSERT_TRUE(s.q.GetReadBuffer(&data, &size, 0));
    EXPECT_EQ(size, 64u);
}

TEST(BufferQueue, WaitingReadGivesUpAfterItsTimeout) {
    SQueue s(2, 64);
    void* data = nullptr;
    std::uint32_t size = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.q.GetReadBuffer(&data, &size, 30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

// The waiting read sleeps: the thread's processor time stays far below the time it waits.
TEST(BufferQueue, WaitingReadDoesNotSpin) {
    SQueue s(2, 64);
    const auto cpuNow = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    void* data = nullptr;
    std::uint32_t size = 0;
    const auto cpuStart = cpuNow();
    EXPECT_FALSE(s.q.GetReadBuffer(&data, &size, 200));
    EXPECT_LT(cpuNow() - cpuStart, std::chrono::milliseconds(50));
}

TEST(BufferQueue, WaitingReadWakesWhenAFrameArrives) {
    SQueue s(2, 64);
    // The frame comes once the reader sleeps, waiting for one.
    const pid_t reader = tyx::test::CurrentThreadId();
    std::thread producer([&] {
        EXPECT_TRUE(tyx::test::WaitInSystemCall(reader, {SYS_futex}));
        Produce(s.q, 42);
    });
    SBorrowed b;
    const bool got = s.q.GetReadBuffer(&b.data, &b.size, 60000);
    producer.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(Tag(b), 42u);
    s.q.ReleaseBuffer(b.data, true);
}

TEST(BufferQueue, BufferSizeChangeWhileBuffersAreHeld) {
    SQueue s(3, 64);
    Produce(s.q, 1);
    SBorrowed consumer = Read(s.q);
    SBorrowed producer = Write(s.q);
    Produce(s.q, 2); // a filled frame that the size change drops

    s.q.SetBufferSize(128);
    EXPECT_EQ(s.q.bufferSize(), 128u);
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
    EXPECT_EQ(s.q.numWriteBuffers(), 1u);
    std::memset(consumer.data, 0, 64); // held buffers keep their old size and stay usable
    std::memset(producer.data, 0, 64);

    // Both come back as free buffers of the new size; the producer's content counts as unfilled.
    s.q.ReleaseBuffer(consumer.data, true);
    s.q.ReleaseBuffer(producer.data, true);
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
    EXPECT_EQ(s.q.numWriteBuffers(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Write(s.q).size, 128u);
}

TEST(BufferQueue, BufferSizeZeroFreesEveryBufferNotHeld) {
    SQueue s(3, 64);
    SBorrowed held = Write(s.q);
    s.q.SetBufferSize(0);
    EXPECT_EQ(s.q.numWriteBuffers(), 0u);
    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_FALSE(s.q.GetWriteBuffer(&data, &size, true));
    s.q.ReleaseBuffer(held.data, true); // freed, its slot stays empty
    EXPECT_EQ(s.q.numWriteBuffers(), 0u);
    s.q.SetBufferSize(32);
    EXPECT_EQ(s.q.numWriteBuffers(), 3u);
}

TEST(BufferQueue, SettingTheSameBufferSizeChangesNothing) {
    SQueue s(2, 64);
    void* filled = Produce(s.q, 9);
    SBorrowed free = Write(s.q);
    s.q.ReleaseBuffer(free.data, false);
    s.q.SetBufferSize(64);
    EXPECT_EQ(s.q.numReadBuffers(), 1u);
    EXPECT_EQ(Write(s.q).data, free.data) << "the same buffers, nothing reallocated";
    SBorrowed r = Read(s.q);
    EXPECT_EQ(r.data, filled);
    EXPECT_EQ(Tag(r), 9u);
}

TEST(BufferQueue, ShrinkingKeepsHeldBuffers) {
    SQueue s(4, 64);
    Produce(s.q, 1);
    SBorrowed consumer = Read(s.q);
    SBorrowed producer = Write(s.q);

    s.q.SetQueueSize(1);
    EXPECT_EQ(s.q.queueSize(), 1u);
    // Two slots stay (both held); the two unheld buffers are gone.
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
    EXPECT_EQ(s.q.numWriteBuffers(), 0u);
    std::memset(consumer.data, 1, 64);
    std::memset(producer.data, 2, 64);

    // The buffer now beyond the queue size is freed when it comes back; the other stays.
    s.q.ReleaseBuffer(producer.data, true);
    s.q.ReleaseBuffer(consumer.data, true);
    EXPECT_EQ(s.q.numReadBuffers() + s.q.numWriteBuffers(), 1u);

    s.q.SetQueueSize(4);
    EXPECT_EQ(s.q.numReadBuffers() + s.q.numWriteBuffers(), 4u);
}

TEST(BufferQueue, ShrinkingKeepsFilledFramesInOrder) {
    SQueue s(4, 64);
    for (std::uint32_t tag = 0; tag < 4; ++tag)
        Produce(s.q, tag);
    s.q.SetQueueSize(2);
    const std::vector<std::uint32_t> tags = Drain(s.q);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_LT(tags[0], tags[1]);
    EXPECT_EQ(s.q.numWriteBuffers(), 2u);
}

TEST(BufferQueue, GrowingWhileBuffersAreHeld) {
    SQueue s(2, 64);
    Produce(s.q, 0);
    SBorrowed consumer = Read(s.q);
    s.q.SetQueueSize(5);
    EXPECT_EQ(s.q.numWriteBuffers(), 4u);
    s.q.ReleaseBuffer(consumer.data, true);
    EXPECT_EQ(s.q.numWriteBuffers(), 5u);
}

TEST(BufferQueue, EmptyFreesFilledBuffersNewestOnTop) {
    SQueue s(3, 64);
    Produce(s.q, 0);
    void* newest = Produce(s.q, 1);
    SBorrowed held = Write(s.q);
    s.q.Empty();
    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_FALSE(s.q.GetReadBuffer(&data, &size));
    EXPECT_EQ(s.q.numWriteBuffers(), 2u);
    EXPECT_EQ(Write(s.q).data, newest);
    s.q.ReleaseBuffer(held.data, true); // untouched by Empty: still the producer's
    EXPECT_EQ(s.q.numReadBuffers(), 1u);
}

TEST(BufferQueue, DestroyFreesEverything) {
    SQueue s(3, 64);
    Produce(s.q, 0);
    SBorrowed held = Write(s.q);
    s.q.Destroy();
    EXPECT_EQ(s.q.queueSize(), 0u);
    EXPECT_EQ(s.q.bufferSize(), 0u);
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
    EXPECT_EQ(s.q.numWriteBuffers(), 0u);
    s.q.ReleaseBuffer(held.data, true); // no longer a buffer of the queue: ignored
    EXPECT_EQ(s.q.numReadBuffers(), 0u);
    s.q.SetQueueSize(2);
    s.q.SetBufferSize(16);
    EXPECT_EQ(s.q.numWriteBuffers(), 2u);
}

// One producer, one or more consumers, as an acquisition thread and its readers run. Word 0 of
// each payload holds the frame number and the rest a pattern of it; every consumer checks the
// whole payload in place.
constexpr std::uint32_t kSoakFrames = 20000;
constexpr std::uint32_t kSoakBytes = 1024;
constexpr std::uint32_t kSoakSlots = 4;

void FillFrame(void* data, std::uint32_t frame) {
    auto* words = static_cast<std::uint32_t*>(data);
    words[0] = frame;
    for (std::uint32_t i = 1; i < kSoakBytes / 4; ++i)
        words[i] = frame * 2654435761u + i;
}

bool FrameIntact(const void* data, std::uint32_t frame) {
    const auto* words = static_cast<const std::uint32_t*>(data);
    for (std::uint32_t i = 1; i < kSoakBytes / 4; ++i)
        if (words[i] != frame * 2654435761u + i)
            return false;
    return true;
}

struct SSoakResult {
    std::vector<std::vector<std::uint32_t>> delivered; // per consumer, in reading order
    bool intact = true;
};

SSoakResult RunSoak(CBufferQueue& q, int consumers, bool overwrite) {
    SSoakResult result;
    result.delivered.resize(consumers);
    std::atomic<bool> producerDone{false};
    std::atomic<bool> corrupt{false};

    std::thread producer([&] {
        for (std::uint32_t frame = 0; frame < kSoakFrames; ++frame) {
            void* data = nullptr;
            std::uint32_t size = 0;
            while (!q.GetWriteBuffer(&data, &size, overwrite))
                std::this_thread::yield();
            FillFrame(data, frame);
            q.ReleaseBuffer(data, true);
        }
        producerDone = true;
    });
    std::vector<std::thread> readers;
    for (int c = 0; c < consumers; ++c) {
        readers.emplace_back([&, c] {
            std::vector<std::uint32_t>& seen = result.delivered[c];
            for (;;) {
                const bool finished = producerDone.load();
                void* data = nullptr;
                std::uint32_t size = 0;
                if (!q.GetReadBuffer(&data, &size, 20)) {
                    if (finished)
                        return; // nothing left after the producer ended
                    continue;
                }
                const std::uint32_t frame = *static_cast<const std::uint32_t*>(data);
                if (size != kSoakBytes || !FrameIntact(data, frame))
                    corrupt = true;
                seen.push_back(frame);
                q.ReleaseBuffer(data, true);
            }
        });
    }
    producer.join();
    for (std::thread& t : readers)
        t.join();
    result.intact = !corrupt;
    return result;
}

TEST(BufferQueueSoak, LosslessHandOffDeliversEveryFrameOnceInOrder) {
    for (int consumers : {1, 2}) {
        SCOPED_TRACE(consumers);
        SQueue s(kSoakSlots, kSoakBytes);
        const SSoakResult r = RunSoak(s.q, consumers, false);
        EXPECT_TRUE(r.intact);
        std::vector<int> count(kSoakFrames, 0);
        for (const auto& seen : r.delivered) {
            for (std::size_t i = 1; i < seen.size(); ++i)
                ASSERT_LT(seen[i - 1], seen[i]) << "each consumer sees frames in order";
            for (std::uint32_t frame : seen) {
                ASSERT_LT(frame, kSoakFrames);
                ++count[frame];
            }
        }
        if (consumers == 1) {
            EXPECT_EQ(r.delivered[0].size(), kSoakFrames);
        }
        for (std::uint32_t frame = 0; frame < kSoakFrames; ++frame)
            ASSERT_EQ(count[frame], 1) << "frame " << frame;
        EXPECT_EQ(s.q.numReadBuffers(), 0u);
        EXPECT_EQ(s.q.numWriteBuffers(), kSoakSlots) << "ready + free + held = slots";
    }
}

TEST(BufferQueueSoak, OverwritingProducerNeverBlocksAndKeepsTheNewest) {
    SQueue s(kSoakSlots, kSoakBytes);
    const SSoakResult r = RunSoak(s.q, 1, true);
    EXPECT_TRUE(r.intact);
    const std::vector<std::uint32_t>& seen = r.delivered[0];
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i)
        ASSERT_LT(seen[i - 1], seen[i]) << "frames are dropped, never repeated or reordered";
    EXPECT_EQ(seen.back(), kSoakFrames - 1) << "the newest frame is never dropped";
    EXPECT_EQ(s.q.numReadBuffers() + s.q.numWriteBuffers(), kSoakSlots);
}

// Sizes change from a third thread while the producer and the consumer hold buffers: frames are
// dropped but never repeated or reordered, every payload holds what its producer wrote for the
// size it was given, and no buffer is lost.
TEST(BufferQueueSoak, SizesChangeWhileFramesFlow) {
    CBufferQueue q;
    q.SetQueueSize(3);
    q.SetBufferSize(1024);
    std::atomic<bool> stop{false};
    std::atomic<bool> producerDone{false};
    std::atomic<bool> corrupt{false};
    std::atomic<std::uint32_t> produced{0};

    // Word 0: frame number, word 1: payload size, the rest a pattern of both.
    std::thread producer([&] {
        for (std::uint32_t frame = 0; !stop; ++frame) {
            void* data = nullptr;
            std::uint32_t size = 0;
            if (!q.GetWriteBuffer(&data, &size, true)) {
                std::this_thread::yield();
                --frame;
                continue;
            }
            auto* words = static_cast<std::uint32_t*>(data);
            words[0] = frame;
            words[1] = size;
            for (std::uint32_t i = 2; i < size / 4; ++i)
                words[i] = frame ^ (i * 40503u);
            q.ReleaseBuffer(data, true);
            produced = frame + 1;
        }
        producerDone = true;
    });
    std::vector<std::uint32_t> seen;
    std::thread consumer([&] {
        for (;;) {
            const bool finished = producerDone.load();
            void* data = nullptr;
            std::uint32_t size = 0;
            if (!q.GetReadBuffer(&data, &size, 5)) {
                if (finished)
                    return;
                continue;
            }
            const auto* words = static_cast<const std::uint32_t*>(data);
            bool intact = words[1] == size;
            for (std::uint32_t i = 2; intact && i < size / 4; ++i)
                intact = words[i] == (words[0] ^ (i * 40503u));
            if (!intact)
                corrupt = true;
            seen.push_back(words[0]);
            q.ReleaseBuffer(data, true);
        }
    });

    const std::uint32_t queueSizes[] = {1, 5, 2, 6, 3};
    const std::uint32_t bufferSizes[] = {512, 2048, 64, 1024};
    for (int round = 0; round < 400; ++round) {
        if (round % 2)
            q.SetBufferSize(bufferSizes[round % 4]);
        else
            q.SetQueueSize(queueSizes[round % 5]);
        if (round % 50 == 0)
            q.Empty();
        std::this_thread::yield();
    }
    stop = true;
    producer.join();
    consumer.join();

    EXPECT_FALSE(corrupt);
    EXPECT_GT(produced.load(), 0u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        ASSERT_LT(seen[i - 1], seen[i]);
    // Nothing is held now: after settling the sizes every slot has a buffer in one of the lists.
    q.SetQueueSize(4);
    q.SetBufferSize(256);
    EXPECT_EQ(q.numReadBuffers() + q.numWriteBuffers(), 4u);
    std::vector<SBorrowed> all;
    for (int i = 0; i < 4; ++i) {
        all.push_back(Write(q));
        EXPECT_EQ(all.back().size, 256u);
    }
    for (const SBorrowed& b : all)
        q.ReleaseBuffer(b.data, false);
}

} // namespace
