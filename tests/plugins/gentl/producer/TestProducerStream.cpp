// The test producer's data streams: announced buffers, the input pool and output queue, a frame
// thread per acquiring stream, and the EVENT_NEW_BUFFER event through which buffers are delivered.
#include "TestProducerCalls.h"

#include <algorithm>
#include <chrono>

using namespace tyx::gentl;
using namespace tyx::gentl::test;

namespace tyx::gentl::test {

// Asks the frame thread to end but does not wait for it. The caller holds the producer's mutex,
// which the thread needs in order to finish, so the thread is parked in retired for a later join.
void StopFrames(CProducer& p, SStream& stream) {
    stream.acquiring = false;
    stream.stopFrames = true;
    if (stream.frameThread.joinable())
        p.retired.push_back(std::move(stream.frameThread));
    // One condition variable serves frame threads and event waiters alike, so everyone is woken
    // and checks its own condition.
    p.delivered.notify_all();
}

// Call it without holding the mutex. The list is swapped out under the lock and joined after
// release, since a frame thread has to take the lock again before it can see stopFrames.
void JoinRetired() {
    CProducer& p = CProducer::instance();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(p.mutex);
        threads.swap(p.retired);
    }
    for (std::thread& thread : threads)
        thread.join();
}

CProducer::~CProducer() {
    {
        std::lock_guard lock(mutex);
        for (auto& stream : streams)
            StopFrames(*this, *stream);
    }
    // Frame threads use this object's mutex and condition variable, so they must be gone before
    // the members are destroyed.
    for (std::thread& thread : retired)
        thread.join();
}

} // namespace tyx::gentl::test

namespace {

// Matches the handle by address and does not dereference it, so a stale or foreign handle ends in
// null.
SBuffer* BufferOf(SStream& stream, void* handle) {
    for (auto& buffer : stream.buffers)
        if (buffer.get() == handle)
            return buffer.get();
    return nullptr;
}

// The stream and the announced buffer of two handles; the buffer is null when either is unknown.
std::pair<SStream*, SBuffer*> StreamBuffer(CProducer& p, void* ds, void* handle) {
    SStream* stream = Handle<SStream>(p, ds, 'S');
    return {stream, stream ? BufferOf(*stream, handle) : nullptr};
}

// Gives a share in the ownership, for callers that use the stream after letting go of the mutex.
std::shared_ptr<SStream> SharedStream(CProducer& p, void* handle) {
    for (auto& stream : p.streams)
        if (stream.get() == handle)
            return stream;
    return nullptr;
}

// An event handle is the address of the eventToken inside a stream, so comparing addresses finds
// the owner. After unregistering, the token is no longer in the handle table and the lookup fails.
SStream* StreamOfEvent(CProducer& p, void* handle) {
    if (!Handle<char>(p, handle, 'E'))
        return nullptr;
    for (auto& stream : p.streams)
        if (&stream->eventToken == handle)
            return stream.get();
    return nullptr;
}

// The frame thread: the oldest queued buffer gets the next frame, then waits in the output queue.
// The stream record is shared, so it stays valid until the thread has seen stopFrames.
void FrameLoop(std::shared_ptr<SStream> stream) {
    CProducer& p = CProducer::instance();
    // Held except while sleeping or waiting, so API calls see a buffer's flags and its place in
    // the queues change together.
    std::unique_lock lock(p.mutex);
    while (!stream->stopFrames) {
        if (p.intervalUs > 0) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(p.intervalUs));
            lock.lock();
            // A stop may have come during the unlocked sleep; without this check one more frame
            // would be written after it.
            if (stream->stopFrames)
                break;
        }
        // Zero means no limit. With a limit of 5 the thread parks after frame 5 until it is
        // stopped, and the stream still reports grabbing. Frames lost to an underrun count towards
        // the limit.
        if (p.framesPerAcquisition && stream->frameCount >= p.framesPerAcquisition) {
            p.delivered.wait(lock, [&] { return stream->stopFrames; });
            break;
        }
        if (stream->input.empty()) {
            if (p.intervalUs > 0) {
                // An underrun: the frame is lost, as a camera's would be.
                ++stream->frameCount;
            } else {
                // Free-running: the next frame waits for a buffer.
                p.delivered.wait(lock, [&] { return stream->stopFrames || !stream->input.empty(); });
            }
            continue;
        }
        // Taken out of the pool before filling, with queued cleared, so that the buffer is in one
        // queue at most.
        SBuffer* buffer = stream->input.front();
        stream->input.pop_front();
        buffer->queued = false;
        const std::uint64_t frame = ++stream->frameCount;
        // A filled setting of zero stands for the whole payload. The buffer size caps the result:
        // a payload of 1000 in a buffer of 600 fills 600.
        const std::size_t wanted = p.filled ? p.filled : p.payload;
        buffer->filled = std::min(wanted, buffer->size);
        buffer->frame = frame;
        // With a setting of 3, frames 3, 6 and 9 are marked incomplete. The first test switches
        // this off at zero and also prevents a division by zero.
        buffer->incomplete = p.incompleteEvery && frame % p.incompleteEvery == 0;
        FillFrame(buffer->base, buffer->filled, frame);
        if (stream->eventRegistered) {
            // Set along with the push: while it is true, DSQueueBuffer and DSRevokeBuffer refuse
            // the buffer.
            buffer->waiting = true;
            stream->output.push_back(buffer);
            p.delivered.notify_all();
        } else {
            // No one listens: the buffer goes back to the pool.
            buffer->queued = true;
            stream->input.push_back(buffer);
        }
    }
}

GC_ERROR BufferInfo(CProducer& p, const SBuffer& buffer, BUFFER_INFO_CMD cmd, INFO_DATATYPE* type, void* data,
                    size_t* size) {
    // Asked before the switch, so a refused command looks unimplemented even though a value
    // exists.
    if (p.Refused("DSGetBufferInfo", cmd))
        return GC_ERR_NOT_IMPLEMENTED;
    switch (cmd) {
    case BUFFER_INFO_BASE:
        return WriteValue<void*>(buffer.base, INFO_DATATYPE_PTR, type, data, size);
    case BUFFER_INFO_SIZE:
        return WriteValue<std::size_t>(buffer.size, INFO_DATATYPE_SIZET, type, data, size);
    case BUFFER_INFO_USER_PTR:
        return WriteValue<void*>(buffer.user, INFO_DATATYPE_PTR, type, data, size);
    case BUFFER_INFO_IS_QUEUED:
        // The explicit template type keeps the written size in step with the data type reported to
        // the caller, here one bool8_t for BOOL8.
        return WriteValue<bool8_t>(buffer.queued, INFO_DATATYPE_BOOL8, type, data, size);
    case BUFFER_INFO_IS_INCOMPLETE:
        return WriteValue<bool8_t>(buffer.incomplete, INFO_DATATYPE_BOOL8, type, data, size);
    case BUFFER_INFO_SIZE_FILLED:
        return WriteValue<std::size_t>(buffer.filled, INFO_DATATYPE_SIZET, type, data, size);
    case BUFFER_INFO_FRAMEID:
        return WriteValue<std::uint64_t>(buffer.frame, INFO_DATATYPE_UINT64, type, data, size);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

// Takes ownership: on an error the record is destroyed with the argument and phBuffer stays
// untouched. The handle is the record's address, which remains valid when the list grows, because
// the list moves pointers and not records.
GC_ERROR Announce(CProducer& p, SStream* stream, std::unique_ptr<SBuffer> buffer, BUFFER_HANDLE* phBuffer) {
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    if (!phBuffer)
        return GC_ERR_INVALID_PARAMETER;
    *phBuffer = buffer.get();
    stream->buffers.push_back(std::move(buffer));
    (void)p;
    return GC_ERR_SUCCESS;
}

} // namespace

TYX_PRODUCER_API GC_ERROR GCRegisterEvent(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID,
                                          EVENT_HANDLE* phEvent) {
    TYX_ENTER(GCRegisterEvent);
    if (!phEvent)
        return GC_ERR_INVALID_PARAMETER;
    SStream* stream = Handle<SStream>(p, hEventSrc, 'S');
    // A known device or interface is a legal event source without events here, which is a
    // different answer from an unknown handle.
    if (!stream)
        return Handle<void>(p, hEventSrc, 'D') || Handle<void>(p, hEventSrc, 'I') ? GC_ERR_NOT_IMPLEMENTED
                                                                                  : GC_ERR_INVALID_HANDLE;
    if (iEventID != EVENT_NEW_BUFFER)
        return GC_ERR_NOT_IMPLEMENTED;
    if (stream->eventRegistered)
        return GC_ERR_RESOURCE_IN_USE;
    stream->eventRegistered = true;
    // Unregistering leaves this flag set; without the reset the first EventGetData of the new
    // registration would report an abort.
    stream->eventAborted = false;
    // Enters the token as a handle of its own, which StreamOfEvent later checks.
    p.handles[&stream->eventToken] = 'E';
    *phEvent = &stream->eventToken;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR GCUnregisterEvent(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID) {
    TYX_ENTER(GCUnregisterEvent);
    SStream* stream = Handle<SStream>(p, hEventSrc, 'S');
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    if (iEventID != EVENT_NEW_BUFFER || !stream->eventRegistered)
        return GC_ERR_NOT_AVAILABLE;
    stream->eventRegistered = false;
    // Ends waits already under way; they hold the stream itself and no longer depend on the handle
    // erased next.
    stream->eventAborted = true;
    p.handles.erase(&stream->eventToken);
    // Undelivered buffers go back to where they came from: the output queue is the event's.
    for (SBuffer* buffer : stream->output)
        buffer->waiting = false;
    // The buffers are now in neither queue, so they can be queued again or revoked.
    stream->output.clear();
    p.delivered.notify_all();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR EventGetData(EVENT_HANDLE hEvent, void* pBuffer, size_t* piSize,
                                       uint64_t iTimeout) {
    TYX_ENTER(EventGetData);
    SStream* found = StreamOfEvent(p, hEvent);
    if (!found)
        return GC_ERR_INVALID_HANDLE;
    if (!piSize)
        return GC_ERR_INVALID_PARAMETER;
    // Held while waiting: closing the stream meanwhile must not free what the wait looks at.
    const std::shared_ptr<SStream> stream = SharedStream(p, found);
    // Checked under the lock before any wait, so a buffer that is already there is delivered at
    // once, even with a timeout of 0.
    const auto ready = [&] { return stream->eventAborted || !stream->output.empty(); };
    if (iTimeout == GENTL_INFINITE) {
        p.delivered.wait(lock, ready);
    } else if (!p.delivered.wait_for(lock, std::chrono::milliseconds(iTimeout), ready)) {
        return GC_ERR_TIMEOUT;
    }
    // Abort wins over waiting buffers, which stay in the output queue. Clearing the flag makes one
    // kill end one call.
    if (stream->eventAborted) {
        stream->eventAborted = false;
        return GC_ERR_ABORT;
    }
    // Comes before the pop, so a call with too little room learns the size needed and loses no
    // buffer. The check follows the wait, so such a call can also time out.
    if (!pBuffer || *piSize < sizeof(EVENT_NEW_BUFFER_DATA)) {
        *piSize = sizeof(EVENT_NEW_BUFFER_DATA);
        return pBuffer ? GC_ERR_BUFFER_TOO_SMALL : GC_ERR_INVALID_PARAMETER;
    }
    SBuffer* buffer = stream->output.front();
    stream->output.pop_front();
    // From here on the buffer belongs to the consumer, who may read it, queue it again or revoke
    // it.
    buffer->waiting = false;
    const EVENT_NEW_BUFFER_DATA data{buffer, buffer->user};
    std::memcpy(pBuffer, &data, sizeof data);
    *piSize = sizeof data;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR EventGetDataInfo(EVENT_HANDLE hEvent, const void*, size_t, EVENT_DATA_INFO_CMD,
                                           INFO_DATATYPE*, void*, size_t*) {
    TYX_ENTER(EventGetDataInfo);
    return StreamOfEvent(p, hEvent) ? GC_ERR_NOT_IMPLEMENTED : GC_ERR_INVALID_HANDLE;
}

TYX_PRODUCER_API GC_ERROR EventGetInfo(EVENT_HANDLE hEvent, EVENT_INFO_CMD, INFO_DATATYPE*, void*, size_t*) {
    TYX_ENTER(EventGetInfo);
    return StreamOfEvent(p, hEvent) ? GC_ERR_NOT_IMPLEMENTED : GC_ERR_INVALID_HANDLE;
}

TYX_PRODUCER_API GC_ERROR EventFlush(EVENT_HANDLE hEvent) {
    TYX_ENTER(EventFlush);
    SStream* stream = StreamOfEvent(p, hEvent);
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    // Clearing the flags along with the queue matters: a buffer still marked waiting could be
    // neither queued nor revoked.
    for (SBuffer* buffer : stream->output)
        buffer->waiting = false;
    stream->output.clear();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR EventKill(EVENT_HANDLE hEvent) {
    TYX_ENTER(EventKill);
    SStream* stream = StreamOfEvent(p, hEvent);
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    // Stays set until an EventGetData takes it, so a kill with nobody waiting ends the next call.
    stream->eventAborted = true;
    p.delivered.notify_all();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSAnnounceBuffer(DS_HANDLE hDataStream, void* pBuffer, size_t iSize, void* pPrivate,
                                           BUFFER_HANDLE* phBuffer) {
    TYX_ENTER(DSAnnounceBuffer);
    if (!pBuffer || iSize == 0)
        return GC_ERR_INVALID_PARAMETER;
    auto buffer = std::make_unique<SBuffer>();
    // The memory remains the caller's and must stay valid while the buffer is announced, since the
    // frame thread writes into it. Leaving owned empty records this for DSRevokeBuffer.
    buffer->base = static_cast<std::uint8_t*>(pBuffer);
    buffer->size = iSize;
    buffer->user = pPrivate;
    return Announce(p, Handle<SStream>(p, hDataStream, 'S'), std::move(buffer), phBuffer);
}

TYX_PRODUCER_API GC_ERROR DSAllocAndAnnounceBuffer(DS_HANDLE hDataStream, size_t iBufferSize, void* pPrivate,
                                                   BUFFER_HANDLE* phBuffer) {
    TYX_ENTER(DSAllocAndAnnounceBuffer);
    // No camera frame comes close to this; a larger request is a consumer's fault.
    if (iBufferSize == 0 || iBufferSize > (std::size_t{256} << 20))
        return GC_ERR_INVALID_PARAMETER;
    // Checked ahead of the allocation, so a bad handle costs no memory. The limit above is
    // inclusive: 268435456 bytes are still accepted.
    if (!Handle<SStream>(p, hDataStream, 'S'))
        return GC_ERR_INVALID_HANDLE;
    auto buffer = std::make_unique<SBuffer>();
    buffer->owned.assign(iBufferSize, 0);
    // Points into owned, which must not be resized afterwards.
    buffer->base = buffer->owned.data();
    buffer->size = iBufferSize;
    buffer->user = pPrivate;
    return Announce(p, Handle<SStream>(p, hDataStream, 'S'), std::move(buffer), phBuffer);
}

TYX_PRODUCER_API GC_ERROR DSRevokeBuffer(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, void** pBuffer,
                                         void** pPrivate) {
    TYX_ENTER(DSRevokeBuffer);
    const auto [stream, buffer] = StreamBuffer(p, hDataStream, hBuffer);
    if (!buffer)
        return GC_ERR_INVALID_HANDLE;
    // The standard allows revoking only buffers that are in neither the pool nor the queue.
    if (buffer->queued || buffer->waiting)
        return GC_ERR_BUSY;
    // Announced memory is handed back to its owner. For memory allocated here the answer is null,
    // as it is freed with the record below.
    if (pBuffer)
        *pBuffer = buffer->owned.empty() ? buffer->base : nullptr;
    if (pPrivate)
        *pPrivate = buffer->user;
    // Must be last, since it destroys the record that the outputs above are read from. Later
    // buffers move down one index for DSGetBufferID.
    std::erase_if(stream->buffers, [&](const std::unique_ptr<SBuffer>& b) { return b.get() == buffer; });
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSQueueBuffer(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer) {
    TYX_ENTER(DSQueueBuffer);
    const auto [stream, buffer] = StreamBuffer(p, hDataStream, hBuffer);
    if (!buffer)
        return GC_ERR_INVALID_HANDLE;
    if (buffer->queued || buffer->waiting)
        return GC_ERR_RESOURCE_IN_USE;
    buffer->queued = true;
    stream->input.push_back(buffer);
    // Wakes a free-running frame thread that waits for the pool to fill.
    p.delivered.notify_all();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSFlushQueue(DS_HANDLE hDataStream, ACQ_QUEUE_TYPE iOperation) {
    TYX_ENTER(DSFlushQueue);
    SStream* stream = Handle<SStream>(p, hDataStream, 'S');
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    // Resets the flags together with the queue, for they decide whether a buffer may be queued or
    // revoked.
    const auto clear = [](std::deque<SBuffer*>& queue) {
        for (SBuffer* buffer : queue)
            buffer->queued = buffer->waiting = false;
        queue.clear();
    };
    switch (iOperation) {
    case ACQ_QUEUE_OUTPUT_DISCARD:
        clear(stream->output);
        return GC_ERR_SUCCESS;
    case ACQ_QUEUE_ALL_DISCARD:
        clear(stream->output);
        clear(stream->input);
        return GC_ERR_SUCCESS;
    case ACQ_QUEUE_ALL_TO_INPUT:
    case ACQ_QUEUE_UNQUEUED_TO_INPUT:
        clear(stream->output);
        // Appends in order of announcement and skips what is already pooled, so no buffer is
        // entered twice: with A pooled, B waiting and C idle, the pool becomes A, B, C.
        for (auto& buffer : stream->buffers)
            if (!buffer->queued) {
                buffer->queued = true;
                stream->input.push_back(buffer.get());
            }
        return GC_ERR_SUCCESS;
    default:
        return GC_ERR_INVALID_PARAMETER;
    }
}

TYX_PRODUCER_API GC_ERROR DSStartAcquisition(DS_HANDLE hDataStream, ACQ_START_FLAGS, uint64_t) {
    TYX_ENTER(DSStartAcquisition);
    const std::shared_ptr<SStream> stream =
        Handle<SStream>(p, hDataStream, 'S') ? SharedStream(p, hDataStream) : nullptr;
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    // Assigning to a std::thread that is still joinable would terminate the process, hence the
    // second condition.
    if (stream->acquiring || stream->frameThread.joinable())
        return GC_ERR_RESOURCE_IN_USE;
    stream->acquiring = true;
    stream->stopFrames = false;
    // Frame numbers begin again at 1 with each start.
    stream->frameCount = 0;
    // The thread gets its own share of the stream, so DSClose can drop the stream from the list
    // while the thread is still ending.
    stream->frameThread = std::thread(FrameLoop, stream);
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSStopAcquisition(DS_HANDLE hDataStream, ACQ_STOP_FLAGS) {
    // The lambda limits the lock to its body. JoinRetired takes the same mutex and waits for
    // threads that need it, so calling it inside would deadlock.
    const GC_ERROR code = [&]() -> GC_ERROR {
        TYX_ENTER(DSStopAcquisition);
        SStream* stream = Handle<SStream>(p, hDataStream, 'S');
        if (!stream)
            return GC_ERR_INVALID_HANDLE;
        if (!stream->acquiring)
            return GC_ERR_RESOURCE_IN_USE;
        StopFrames(p, *stream);
        return GC_ERR_SUCCESS;
    }();
    JoinRetired();
    return code;
}

TYX_PRODUCER_API GC_ERROR DSGetInfo(DS_HANDLE hDataStream, STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                                    void* pBuffer, size_t* piSize) {
    TYX_ENTER(DSGetInfo);
    SStream* stream = Handle<SStream>(p, hDataStream, 'S');
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    if (p.Refused("DSGetInfo", iInfoCmd))
        return GC_ERR_NOT_IMPLEMENTED;
    switch (iInfoCmd) {
    case STREAM_INFO_ID:
        return WriteText(p, "DSGetInfo", "Stream0", piType, pBuffer, piSize);
    case STREAM_INFO_NUM_ANNOUNCED:
        return WriteValue<std::size_t>(stream->buffers.size(), INFO_DATATYPE_SIZET, piType, pBuffer, piSize);
    case STREAM_INFO_NUM_QUEUED:
        // Counts the input pool alone; buffers waiting for delivery are not included.
        return WriteValue<std::size_t>(stream->input.size(), INFO_DATATYPE_SIZET, piType, pBuffer, piSize);
    case STREAM_INFO_PAYLOAD_SIZE:
        return WriteValue<std::size_t>(p.payload, INFO_DATATYPE_SIZET, piType, pBuffer, piSize);
    case STREAM_INFO_IS_GRABBING:
        return WriteValue<bool8_t>(stream->acquiring, INFO_DATATYPE_BOOL8, piType, pBuffer, piSize);
    case STREAM_INFO_DEFINES_PAYLOADSIZE:
        return WriteValue<bool8_t>(p.definesPayload, INFO_DATATYPE_BOOL8, piType, pBuffer, piSize);
    case STREAM_INFO_TLTYPE:
        return WriteText(p, "DSGetInfo", stream->device->tlType, piType, pBuffer, piSize);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

// Indices follow the order of announcement and are valid until the next revoke.
TYX_PRODUCER_API GC_ERROR DSGetBufferID(DS_HANDLE hDataStream, uint32_t iIndex, BUFFER_HANDLE* phBuffer) {
    TYX_ENTER(DSGetBufferID);
    SStream* stream = Handle<SStream>(p, hDataStream, 'S');
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    if (!phBuffer)
        return GC_ERR_INVALID_PARAMETER;
    if (iIndex >= stream->buffers.size())
        return GC_ERR_INVALID_INDEX;
    *phBuffer = stream->buffers[iIndex].get();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSGetBufferInfo(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer,
                                          BUFFER_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                          size_t* piSize) {
    TYX_ENTER(DSGetBufferInfo);
    const auto [stream, buffer] = StreamBuffer(p, hDataStream, hBuffer);
    if (!buffer)
        return GC_ERR_INVALID_HANDLE;
    return BufferInfo(p, *buffer, iInfoCmd, piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR DSClose(DS_HANDLE hDataStream) {
    const GC_ERROR code = [&]() -> GC_ERROR {
        TYX_ENTER(DSClose);
        if (!Handle<SStream>(p, hDataStream, 'S'))
            return GC_ERR_INVALID_HANDLE;
        // Erasing drops the list's share of the stream; a frame thread or a waiting EventGetData
        // keeps the record alive with its own.
        std::erase_if(p.streams, [&](const std::shared_ptr<SStream>& stream) {
            if (stream.get() != hDataStream)
                return false;
            StopFrames(p, *stream);
            // Lets an EventGetData still waiting on this stream return with an abort; StopFrames
            // has already notified, and the waiter looks once the lock is free.
            stream->eventAborted = true;
            p.handles.erase(&stream->eventToken);
            return true;
        });
        // Uses the handle purely as a key, as the stream behind it may be gone by now.
        p.handles.erase(hDataStream);
        return GC_ERR_SUCCESS;
    }();
    JoinRetired();
    return code;
}

// The frame fill of the frame thread without a stream: frames frames of bytes bytes, each handed
// to callback as soon as it is written.
TYX_PRODUCER_API void tyxTestProducer_FillLoop(std::size_t bytes, unsigned frames,
                                               void (*callback)(void*, void*, std::uint32_t), void* context) {
    // One buffer serves all frames, so the callback has to finish with the data, or copy it,
    // before it returns.
    std::vector<std::uint8_t> buffer(bytes);
    // Numbered from 1, as in FrameLoop; with zero frames the callback is not called.
    for (unsigned frame = 1; frame <= frames; ++frame) {
        FillFrame(buffer.data(), bytes, frame);
        callback(context, buffer.data(), static_cast<std::uint32_t>(bytes));
    }
}

#ifndef TYX_TEST_PRODUCER_NO_LATER
TYX_PRODUCER_API GC_ERROR DSGetBufferChunkData(DS_HANDLE hDataStream, BUFFER_HANDLE, SINGLE_CHUNK_DATA*,
                                               size_t*) {
    TYX_ENTER(DSGetBufferChunkData);
    return Handle<SStream>(p, hDataStream, 'S') ? GC_ERR_NOT_IMPLEMENTED : GC_ERR_INVALID_HANDLE;
}

TYX_PRODUCER_API GC_ERROR DSGetNumBufferParts(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer,
                                              uint32_t* piNumParts) {
    TYX_ENTER(DSGetNumBufferParts);
    // The buffer is verified before the output pointer, so an unknown buffer is reported as a bad
    // handle even when piNumParts is null.
    if (!StreamBuffer(p, hDataStream, hBuffer).second)
        return GC_ERR_INVALID_HANDLE;
    if (!piNumParts)
        return GC_ERR_INVALID_PARAMETER;
    *piNumParts = 0;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSGetBufferPartInfo(DS_HANDLE hDataStream, BUFFER_HANDLE, uint32_t,
                                              BUFFER_PART_INFO_CMD, INFO_DATATYPE*, void*, size_t*) {
    TYX_ENTER(DSGetBufferPartInfo);
    return Handle<SStream>(p, hDataStream, 'S') ? GC_ERR_NOT_IMPLEMENTED : GC_ERR_INVALID_HANDLE;
}
#endif
