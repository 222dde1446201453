#pragma once
// ImageQueue, the pool of rendered bitmaps of one document worker.
//
// The worker takes a bitmap with Get, renders into it and lends it to the GUI wrapped in an
// image; whoever drops the last copy of that image hands the bitmap back with Release, on
// whatever thread that happens. Get waits without a time limit while every bitmap is out, which
// keeps the worker at most a couple of frames ahead of the display. Get is called by one thread
// (the worker's); Release and Abort by any.
//
// The pool may outlive its owner: DestroyWhenIdle deletes it at once when every bitmap is home,
// otherwise the last bitmap to come home deletes it. Abort ends the owner's wait for good, so a
// closing document whose GUI still holds all bitmaps can stop its worker thread.
#include "tyx/Bitmap.h"
#include "tyxir/Export.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class ImageQueue;

// One pooled 24-bit bitmap and the pool it goes back to.
struct TYXIR_EXPORT ImageQueueImage {
    tyx::SBitmap bitmap;
    ImageQueue* queue = nullptr;
};

class TYXIR_EXPORT ImageQueue {
public:
    // `count` images with empty bitmaps, all free.
    explicit ImageQueue(unsigned long count);
    ~ImageQueue();
    ImageQueue(const ImageQueue&) = delete;
    ImageQueue& operator=(const ImageQueue&) = delete;

    // The bitmap that came home last, (re)created at width x height when its size differs; waits
    // while none is free. Null once Abort was called, also for a Get already waiting.
    ImageQueueImage* Get(unsigned int width, unsigned int height);
    // Puts the image back; deletes the pool when its owner is gone and this was the last one out.
    void Release(ImageQueueImage* image);
    // Every waiting and later Get answers null.
    void Abort();
    // The owner lets go of the pool: deleted now when every bitmap is home, else by the last
    // Release. The pool must not be used by its owner afterwards.
    void DestroyWhenIdle();

    unsigned long count() const { return m_count; }
    // Free images right now (for tests and statistics; stale as soon as it returns).
    std::size_t freeCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<ImageQueueImage*> m_free; // last in, first out: the warmest bitmap goes next
    unsigned long m_count;
    bool m_destroyPending = false;
    bool m_aborted = false;
};
