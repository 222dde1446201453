// The pool of rendered bitmaps without Qt: hand-out order, reuse and recreation by size, the
// abort of a waiting Get, deferred destruction, and a stress run of one getter and two releasing
// threads under changing sizes (run under ThreadSanitizer).
#include "tyxir/document/ImageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ImageQueue, HandsOutTheBitmapThatCameHomeLast) {
    ImageQueue queue(3);
    ImageQueueImage* a = queue.Get(8, 4);
    ImageQueueImage* b = queue.Get(8, 4);
    ASSERT_NE(a, b);
    queue.Release(a);
    queue.Release(b);
    EXPECT_EQ(queue.Get(8, 4), b);
    EXPECT_EQ(queue.Get(8, 4), a);
    queue.Release(a);
    queue.Release(b);
    EXPECT_EQ(queue.freeCount(), 3u);
}

struct SizeCase {
    unsigned int width, height;   // first hand-out
    unsigned int width2, height2; // second hand-out of the same image
    bool keepsPixels;
};

TEST(ImageQueue, KeepsABitmapOfTheAskedSizeAndRecreatesAnyOther) {
    const SizeCase cases[] = {
        {640, 480, 640, 480, true},
        {640, 480, 320, 240, false},
        {640, 480, 640, 481, false},
        {3, 1, 1, 3, false},
    };
    for (const SizeCase& c : cases) {
        ImageQueue queue(1);
        ImageQueueImage* image = queue.Get(c.width, c.height);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->queue, &queue);
        EXPECT_EQ(image->bitmap.width, c.width);
        EXPECT_EQ(image->bitmap.height, c.height);
        EXPECT_EQ(image->bitmap.depth, 24u);
        // Rows as a QImage of RGB888 reads them: 3 bytes a pixel, padded to 4 bytes.
        EXPECT_EQ(image->bitmap.stride, (c.width * 3 + 3) / 4 * 4);
        const std::uint8_t* firstPixels = image->bitmap.pixels;
        image->bitmap.pixels[0] = 0x5A;
        queue.Release(image);
        ImageQueueImage* again = queue.Get(c.width2, c.height2);
        ASSERT_EQ(again, image);
        EXPECT_EQ(again->bitmap.width, c.width2);
        EXPECT_EQ(again->bitmap.height, c.height2);
        if (c.keepsPixels) {
            EXPECT_EQ(again->bitmap.pixels, firstPixels);
            EXPECT_EQ(again->bitmap.pixels[0], 0x5A);
        }
        queue.Release(again);
    }
}

TEST(ImageQueue, SizeChangeRecreatesOnlyTheBitmapsHandedOut) {
    ImageQueue queue(3);
    ImageQueueImage* held[3];
    for (auto& image : held)
        image = queue.Get(64, 48);
    for (auto& image : held)
        queue.Release(image);
    // held[2] comes back first; the other two keep the old size until they are handed out.
    ImageQueueImage* resized = queue.Get(32, 16);
    EXPECT_EQ(resized, held[2]);
    EXPECT_EQ(resized->bitmap.width, 32u);
    EXPECT_EQ(held[0]->bitmap.width, 64u);
    EXPECT_EQ(held[1]->bitmap.width, 64u);
    queue.Release(resized);
}

TEST(ImageQueue, AbortEndsAWaitingGetAndEveryLaterOne) {
    ImageQueue queue(1);
    ImageQueueImage* only = queue.Get(4, 4);
    auto waiting = std::async(std::launch::async, [&] { return queue.Get(4, 4); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    queue.Abort();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), nullptr);
    queue.Release(only);
    EXPECT_EQ(queue.Get(4, 4), nullptr);
}

TEST(ImageQueue, AWaitingGetResumesWhenABitmapComesHome) {
    ImageQueue queue(1);
    ImageQueueImage* only = queue.Get(4, 4);
    auto waiting = std::async(std::launch::async, [&] { return queue.Get(4, 4); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    queue.Release(only);
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    ImageQueueImage* got = waiting.get();
    EXPECT_EQ(got, only);
    queue.Release(got);
}

TEST(ImageQueue, OwnerGoneFirstLeavesThePoolToTheLastRelease) {
    // The sanitizer trees see a bitmap freed too early (a read after free) or never (a leak).
    auto* queue = new ImageQueue(3);
    ImageQueueImage* a = queue->Get(16, 16);
    ImageQueueImage* b = queue->Get(16, 16);
    queue->DestroyWhenIdle();
    a->bitmap.pixels[0] = 1;
    queue->Release(a);
    b->bitmap.pixels[16 * 3 - 1] = 2;
    b->queue->Release(b);

    auto* idle = new ImageQueue(3);
    idle->Release(idle->Get(2, 2));
    idle->DestroyWhenIdle();
}

// A queue of images from the getter to one releasing thread.
class Handover {
public:
    void Push(ImageQueueImage* image) {
        std::lock_guard lock(m_mutex);
        m_images.push_back(image);
        m_ready.notify_one();
    }
    // Null ends the stream.
    ImageQueueImage* Pop() {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_images.empty(); });
        ImageQueueImage* image = m_images.front();
        m_images.pop_front();
        return image;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<ImageQueueImage*> m_images;
};

void Stress(bool ownerLeavesFirst) {
    constexpr int kGets = 3000;
    auto* queue = new ImageQueue(3);
    Handover handovers[2];
    std::atomic<int> wrongSize{0};
    auto releaser = [&](Handover& in) {
        while (ImageQueueImage* image = in.Pop()) {
            // The GUI side reads the pixels the worker wrote before it lets go of them.
            const std::uint8_t* last = image->bitmap.row(image->bitmap.height - 1);
            if (last[image->bitmap.width * 3 - 1] != static_cast<std::uint8_t>(image->bitmap.width))
                ++wrongSize;
            image->queue->Release(image);
        }
    };
    std::thread first(releaser, std::ref(handovers[0]));
    std::thread second(releaser, std::ref(handovers[1]));
    for (int i = 0; i < kGets; ++i) {
        const unsigned int width = 16 + (i / 97) % 5 * 8;
        const unsigned int height = 8 + (i / 131) % 3 * 4;
        ImageQueueImage* image = queue->Get(width, height);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->bitmap.width, width);
        ASSERT_EQ(image->bitmap.height, height);
        std::memset(image->bitmap.pixels, static_cast<int>(width),
                    std::size_t(image->bitmap.stride) * height);
        handovers[i % 2].Push(image);
    }
    if (ownerLeavesFirst)
        queue->DestroyWhenIdle();
    handovers[0].Push(nullptr);
    handovers[1].Push(nullptr);
    first.join();
    second.join();
    EXPECT_EQ(wrongSize.load(), 0);
    if (!ownerLeavesFirst) {
        EXPECT_EQ(queue->freeCount(), 3u);
        delete queue;
    }
}

TEST(ImageQueue, OneGetterAndTwoReleasingThreadsUnderSizeChanges) {
    Stress(false);
}

TEST(ImageQueue, ReleasingThreadsDestroyThePoolWhenTheOwnerLeftFirst) {
    Stress(true);
}

} // namespace
