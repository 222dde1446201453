#include "tyx/cam/BufferQueue.h"

#include "tyx/Log.h"
#include "tyx/Memory.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace tyx {

namespace {

// Buffer states; a holder's bit is added while a caller has the buffer.
constexpr std::uint8_t kFree = 0;
constexpr std::uint8_t kFilled = 1;
constexpr std::uint8_t kHeldByConsumer = 2;
constexpr std::uint8_t kHeldByProducer = 4;
constexpr std::uint8_t kHeld = kHeldByConsumer | kHeldByProducer;

// Each buffer is one page-allocated block: this header, then the payload. The header is padded
// to 16 bytes so that the payload (what callers see) is as aligned as any pixel type needs.
struct alignas(16) SBufferHeader {
    std::uint32_t index; // slot that holds the buffer
    std::uint32_t size;  // payload bytes the buffer was made for
    std::uint8_t state;
};
static_assert(sizeof(SBufferHeader) == 16, "the payload must start 16-byte aligned");

constexpr std::size_t kHeaderBytes = sizeof(SBufferHeader);

SBufferHeader* NewBuffer(std::uint32_t slot, std::uint32_t size) {
    void* block = tyx::virtAlloc(kHeaderBytes + size);
    if (!block)
        return nullptr;
    auto* header = ::new (block) SBufferHeader{};
    header->index = slot;
    header->size = size;
    header->state = kFree;
    return header;
}

void FreeBuffer(SBufferHeader* header) {
    tyx::virtFree(header, kHeaderBytes + header->size);
}

void* Payload(SBufferHeader* header) {
    return reinterpret_cast<unsigned char*>(header) + kHeaderBytes;
}

bool IsHeld(const SBufferHeader* header) {
    return (header->state & kHeld) != 0;
}

} // namespace

struct CBufferQueue::SData {
    // One entry per slot; null while a slot has no buffer. Every non-null slot is in exactly one
    // of: the free stack, the ready list, or held by a caller (state has a holder's bit).
    std::vector<SBufferHeader*> slots;
    std::uint32_t bufferSize = 0; // 0 = no buffers are made
    std::uint32_t queueSize = 0;  // the count last asked for
    // Filled buffers, oldest first.
    std::vector<SBufferHeader*> ready;
    // Free buffers; the back is the top (given back last, handed out first).
    std::vector<SBufferHeader*> freeStack;

    // Guards every field above and every buffer header.
    mutable std::mutex lock;
    // Signalled whenever a buffer joins the ready list.
    std::condition_variable readyAdded;

    // Both lists hold at most one entry per slot; reserving that much up front keeps every later
    // push from allocating.
    bool ReserveLists() {
        try {
            ready.reserve(slots.size());
            freeStack.reserve(slots.size());
            return true;
        } catch (...) {
            return false;
        }
    }

    void Drop(std::vector<SBufferHeader*>& list, SBufferHeader* header) {
        list.erase(std::remove(list.begin(), list.end(), header), list.end());
    }

    // Gives every empty slot below the queue size a new free buffer, pushed in slot order.
    void FillEmptySlots() {
        if (bufferSize == 0)
            return;
        const std::size_t limit = std::min<std::size_t>(slots.size(), queueSize);
        for (std::size_t i = 0; i < limit; ++i) {
            if (slots[i])
                continue;
            slots[i] = NewBuffer(static_cast<std::uint32_t>(i), bufferSize);
            if (slots[i])
                freeStack.push_back(slots[i]);
        }
    }

    SBufferHeader* FindHeld(void* data) const {
        if (!data)
            return nullptr;
        // Compare addresses only: a pointer that is not one of ours is never dereferenced.
        auto* header = reinterpret_cast<SBufferHeader*>(static_cast<unsigned char*>(data) - kHeaderBytes);
        for (SBufferHeader* slot : slots)
            if (slot == header)
                return IsHeld(header) ? header : nullptr;
        return nullptr;
    }

    bool TakeRead(void** data, std::uint32_t* size) {
        if (ready.empty())
            return false;
        SBufferHeader* header = ready.front();
        ready.erase(ready.begin());
        header->state += kHeldByConsumer;
        *data = Payload(header);
        if (size)
            *size = header->size;
        return true;
    }

    void FreeAll() {
        for (SBufferHeader*& slot : slots) {
            if (slot)
                FreeBuffer(slot);
            slot = nullptr;
        }
    }
};

namespace {

// SetQueueSize answers nothing: a size it has no memory for leaves the queue as it was, and says so
// in the log.
void LogNoRoom(std::uint32_t n) {
    tyx::logger().WriteLine("CBufferQueue: no memory to change the queue to %u buffers", n);
}

} // namespace

CBufferQueue::CBufferQueue() : m_d(new SData) {}

CBufferQueue::~CBufferQueue() {
    Destroy();
    delete m_d;
}

void CBufferQueue::SetQueueSize(std::uint32_t n) {
    std::lock_guard guard(m_d->lock);
    std::vector<SBufferHeader*>& slots = m_d->slots;
    const std::size_t current = slots.size();
    if (n > current) {
        try {
            slots.resize(n, nullptr);
        } catch (...) {
            return LogNoRoom(n);
        }
        if (!m_d->ReserveLists()) {
            slots.resize(current);
            return LogNoRoom(n);
        }
    } else if (n < current) {
        // Held buffers move to the lowest slots in their order, then the other buffers in theirs;
        // the queue keeps at least as many slots as buffers are held.
        std::vector<SBufferHeader*> order;
        try {
            order.reserve(current);
        } catch (...) {
            return LogNoRoom(n);
        }
        std::size_t held = 0;
        for (SBufferHeader* slot : slots)
            if (slot && IsHeld(slot)) {
                order.push_back(slot);
                ++held;
            }
        for (SBufferHeader* slot : slots)
            if (slot && !IsHeld(slot))
                order.push_back(slot);
        const std::size_t keep = std::max<std::size_t>(n, held);
        for (std::size_t i = keep; i < order.size(); ++i) {
            m_d->Drop(m_d->ready, order[i]);
            m_d->Drop(m_d->freeStack, order[i]);
            FreeBuffer(order[i]);
        }
        order.resize(std::min(order.size(), keep));
        std::fill(slots.begin(), slots.end(), nullptr);
        slots.resize(keep);
        for (std::size_t i = 0; i < order.size(); ++i) {
            slots[i] = order[i];
            slots[i]->index = static_cast<std::uint32_t>(i);
        }
        // The lists keep their order (filled frames stay oldest first) minus the freed buffers.
    }
    m_d->queueSize = n;
    m_d->FillEmptySlots();
}

std::uint32_t CBufferQueue::queueSize() const {
    std::lock_guard guard(m_d->lock);
    return m_d->queueSize;
}

void CBufferQueue::SetBufferSize(std::uint32_t bytes) {
    std::lock_guard guard(m_d->lock);
    if (bytes == m_d->bufferSize)
        return;
    // Every buffer in the lists has the current size, so all of them are replaced (filled frames
    // are dropped); held buffers are replaced when they come back.
    for (SBufferHeader*& slot : m_d->slots) {
        if (slot && !IsHeld(slot)) {
            FreeBuffer(slot);
            slot = nullptr;
        }
    }
    m_d->ready.clear();
    m_d->freeStack.clear();
    m_d->bufferSize = bytes;
    m_d->FillEmptySlots();
}

std::uint32_t CBufferQueue::bufferSize() const {
    std::lock_guard guard(m_d->lock);
    return m_d->bufferSize;
}

bool CBufferQueue::GetWriteBuffer(void** data, std::uint32_t* size, bool overwrite) {
    if (!data)
        return false;
    std::lock_guard guard(m_d->lock);
    SBufferHeader* header = nullptr;
    if (!m_d->freeStack.empty()) {
        header = m_d->freeStack.back();
        m_d->freeStack.pop_back();
    } else if (overwrite && !m_d->ready.empty()) {
        header = m_d->ready.front(); // the oldest frame is dropped
        m_d->ready.erase(m_d->ready.begin());
    } else {
        return false;
    }
    header->state += kHeldByProducer;
    *data = Payload(header);
    if (size)
        *size = header->size;
    return true;
}

bool CBufferQueue::GetReadBuffer(void** data, std::uint32_t* size) {
    if (!data)
        return false;
    std::lock_guard guard(m_d->lock);
    return m_d->TakeRead(data, size);
}

bool CBufferQueue::GetReadBuffer(void** data, std::uint32_t* size, std::uint32_t timeoutMs) {
    if (!data)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock guard(m_d->lock);
    for (;;) {
        if (m_d->TakeRead(data, size))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        m_d->readyAdded.wait_until(guard, deadline);
    }
}

void CBufferQueue::ReleaseBuffer(void* data, bool filled) {
    bool signal = false;
    {
        std::lock_guard guard(m_d->lock);
        SBufferHeader* header = m_d->FindHeld(data);
        if (!header)
            return;
        const std::uint32_t slot = header->index;
        if (slot >= m_d->queueSize) {
            // Held while the queue shrank below it.
            FreeBuffer(header);
            m_d->slots[slot] = nullptr;
            return;
        }
        if (header->size != m_d->bufferSize) {
            // Made before the size changed: a fresh free buffer of the current size takes its place.
            FreeBuffer(header);
            m_d->slots[slot] = nullptr;
            if (m_d->bufferSize == 0)
                return;
            header = NewBuffer(slot, m_d->bufferSize);
            if (!header)
                return;
            m_d->slots[slot] = header;
        }
        if ((header->state & kHeldByProducer) && filled) {
            header->state = kFilled;
            m_d->ready.push_back(header);
            signal = true;
        } else {
            header->state = kFree;
            m_d->freeStack.push_back(header);
        }
    }
    if (signal)
        m_d->readyAdded.notify_all();
}

bool CBufferQueue::HasReadBuffers() const {
    std::lock_guard guard(m_d->lock);
    return !m_d->ready.empty();
}

std::uint32_t CBufferQueue::numReadBuffers() const {
    std::lock_guard guard(m_d->lock);
    return static_cast<std::uint32_t>(m_d->ready.size());
}

std::uint32_t CBufferQueue::numWriteBuffers() const {
    std::lock_guard guard(m_d->lock);
    return static_cast<std::uint32_t>(m_d->freeStack.size());
}

void CBufferQueue::Empty() {
    std::lock_guard guard(m_d->lock);
    // Oldest first onto the stack, so the newest filled buffer ends on top.
    for (SBufferHeader* header : m_d->ready) {
        header->state = kFree;
        m_d->freeStack.push_back(header);
    }
    m_d->ready.clear();
}

void CBufferQueue::Destroy() {
    std::lock_guard guard(m_d->lock);
    m_d->FreeAll();
    std::vector<SBufferHeader*>().swap(m_d->slots);
    std::vector<SBufferHeader*>().swap(m_d->ready);
    std::vector<SBufferHeader*>().swap(m_d->freeStack);
    m_d->bufferSize = 0;
    m_d->queueSize = 0;
}

} // namespace tyx
