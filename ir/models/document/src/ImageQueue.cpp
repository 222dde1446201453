#include "tyxir/document/ImageQueue.h"

ImageQueue::ImageQueue(unsigned long count) : m_count(count) {
    m_free.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
        auto* image = new ImageQueueImage;
        tyx::InitBitmap(image->bitmap);
        image->queue = this;
        m_free.push_back(image);
    }
}

ImageQueue::~ImageQueue() {
    for (ImageQueueImage* image : m_free) {
        tyx::DestroyBitmap(image->bitmap);
        delete image;
    }
}

ImageQueueImage* ImageQueue::Get(unsigned int width, unsigned int height) {
    ImageQueueImage* image = nullptr;
    {
        std::unique_lock lock(m_mutex);
        m_freed.wait(lock, [this] { return m_aborted || !m_free.empty(); });
        if (m_aborted)
            return nullptr;
        image = m_free.back();
        m_free.pop_back();
    }
    // Only this thread holds the image now; a bitmap of the right size keeps its pixels, which
    // the next render overwrites.
    if (image->bitmap.width != width || image->bitmap.height != height || image->bitmap.pixels == nullptr) {
        tyx::DestroyBitmap(image->bitmap);
        tyx::CreateBitmap(image->bitmap, width, height, 24);
    }
    return image;
}

void ImageQueue::Release(ImageQueueImage* image) {
    if (image == nullptr)
        return;
    std::unique_lock lock(m_mutex);
    const bool wasEmpty = m_free.empty();
    m_free.push_back(image);
    if (m_destroyPending && m_free.size() == m_count) {
        lock.unlock();
        delete this;
        return;
    }
    // Woken under the lock: once it is released another thread may bring the last bitmap home
    // and delete the pool, condition variable included.
    if (wasEmpty)
        m_freed.notify_one();
}

void ImageQueue::Abort() {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_freed.notify_all();
}

void ImageQueue::DestroyWhenIdle() {
    std::unique_lock lock(m_mutex);
    if (m_free.size() == m_count) {
        lock.unlock();
        delete this;
        return;
    }
    m_destroyPending = true;
}

std::size_t ImageQueue::freeCount() const {
    std::lock_guard lock(m_mutex);
    return m_free.size();
}
