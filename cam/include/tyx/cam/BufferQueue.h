#pragma once
// tyx::CBufferQueue, the bounded pool of equally sized frame buffers through which frames pass
// from a device's acquisition thread (the producer) to the threads that process them (the
// consumers).
//
// The producer borrows a free buffer (GetWriteBuffer), fills it in place and gives it back as
// filled (ReleaseBuffer(data, true)); a consumer borrows the oldest filled buffer (GetReadBuffer),
// uses it in place and gives it back. Nothing is copied by the queue. With overwrite set, a
// producer that finds no free buffer takes the oldest filled one, so a slow consumer sees the
// newest frames and never blocks the device.
//
// Every payload address handed out is 16-byte aligned. Every operation is thread-safe and runs
// under one lock; no caller code runs while it is held. The queue raises no exceptions.
#include "tyx/cam/Export.h"
#include <cstdint>

namespace tyx {

class TYXCAM_EXPORT CBufferQueue {
public:
    CBufferQueue();
    ~CBufferQueue();
    CBufferQueue(const CBufferQueue&) = delete;
    CBufferQueue& operator=(const CBufferQueue&) = delete;

    // Number of buffers. Growing adds free buffers; shrinking keeps the buffers that callers hold
    // (so the slot count is at least the number held) and frees the rest beyond the new count.
    void SetQueueSize(std::uint32_t n);
    std::uint32_t queueSize() const;

    // Payload size in bytes of every buffer; 0 frees every buffer that is not held. Held buffers
    // keep their old size and are replaced when they come back.
    void SetBufferSize(std::uint32_t bytes);
    std::uint32_t bufferSize() const;

    // Producer side: takes the most recently freed buffer, or with overwrite the oldest filled one
    // (its frame is dropped). False when there is neither.
    bool GetWriteBuffer(void** data, std::uint32_t* size, bool overwrite);
    // Consumer side: takes the oldest filled buffer; false at once when none is filled.
    bool GetReadBuffer(void** data, std::uint32_t* size);
    // The same, waiting up to timeoutMs milliseconds for a filled buffer. At least one attempt is
    // always made; the wait sleeps until a buffer is filled or the time is up.
    bool GetReadBuffer(void** data, std::uint32_t* size, std::uint32_t timeoutMs);
    // Gives a borrowed buffer back. A producer buffer given back with filled true joins the end
    // of the filled list; every other buffer becomes free. An address that is not a buffer of
    // this queue currently held by a caller is ignored.
    void ReleaseBuffer(void* data, bool filled);

    bool HasReadBuffers() const;
    std::uint32_t numReadBuffers() const;  // filled buffers waiting
    std::uint32_t numWriteBuffers() const; // free buffers

    // Every filled buffer becomes free; held buffers are not touched.
    void Empty();
    // Frees every buffer (held ones included) and resets both sizes to 0.
    void Destroy();

private:
    struct SData;
    SData* m_d;
};

} // namespace tyx
