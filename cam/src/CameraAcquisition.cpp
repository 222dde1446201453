// The camera object's raw-frame acquisition: the device thread stores unpacked frames into the
// buffer queue, and the caller's thread waits for them, filters them by preset and gives them
// back.
#include "CameraObjectData.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

using namespace detail;

// ---- raw frames ------------------------------------------------------------------------------

std::uint32_t CCamera::timeout() const {
    return m_d->timeoutMs;
}

void CCamera::setTimeout(std::uint32_t ms) {
    m_d->timeoutMs = ms;
}

bool CCamera::StartAcquire() {
    SData& d = *m_d;
    if (d.acquiring)
        return false;
    d.acquiring = true;
    d.queue.SetQueueSize(d.acquireQueueSize);
    return true;
}

void CCamera::EndAcquire() {
    m_d->acquiring = false;
    m_d->queue.SetQueueSize(kIdleQueueSize);
}

bool CCamera::Pending() const {
    return m_d->queue.HasReadBuffers();
}

void CCamera::Flush() {
    // Taken first and given back afterwards, so that frames arriving meanwhile cannot keep the
    // loop going.
    tyx::TArray<void*> taken;
    void* data = nullptr;
    std::uint32_t size = 0;
    while (m_d->queue.GetReadBuffer(&data, &size))
        taken.push_back(data);
    for (void* frame : taken)
        m_d->queue.ReleaseBuffer(frame, true);
}

bool CCamera::WaitForRawFrame(void*& data, std::uint32_t& size) {
    SData& d = *m_d;
    data = nullptr;
    size = 0;
    if (d.timeoutMs == 0)
        return d.queue.GetReadBuffer(&data, &size);
    const std::uint32_t start = tyx::CThread::GetTick();
    for (;;) {
        if (d.queue.GetReadBuffer(&data, &size))
            return true;
        if (Elapsed(start) >= d.timeoutMs)
            return false;
        tyx::CThread::Sleep(1);
    }
}

void* CCamera::GrabFrame(std::uint32_t& size) {
    void* data = nullptr;
    WaitForRawFrame(data, size);
    return data;
}

void* CCamera::GrabFrame(std::uint32_t& size, signed char preset) {
    SData& d = *m_d;
    size = 0;
    if (!d.videoDevice || !d.frameUnpacker)
        return nullptr;
    std::uint16_t width = 0, height = 0;
    tyx::SGuid pixelType;
    if (!d.videoDevice->GetFrameSize(width, height, pixelType, d.tapGeometry))
        return nullptr;
    if (preset == -1)
        return GrabFrame(size);
    const std::uint8_t wanted = static_cast<std::uint8_t>(preset);
    if (wanted > 3 || !d.availablePresets[wanted])
        return nullptr;
    const std::uint32_t entry = tyx::CThread::GetTick();
    for (;;) {
        void* data = nullptr;
        std::uint32_t bytes = 0;
        if (!WaitForRawFrame(data, bytes))
            return nullptr;
        std::uint8_t found = 0;
        if (!d.frameUnpacker->ParsePreset(data, d.pixelType, d.imageWidth, d.imageHeight, bytes, found)) {
            d.queue.ReleaseBuffer(data, false);
            return nullptr;
        }
        if (found == wanted) {
            size = bytes;
            return data;
        }
        d.queue.ReleaseBuffer(data, false);
        if (Elapsed(entry) >= kPresetSearchMs)
            return nullptr;
    }
}

void CCamera::ReleaseFrame(void* frame) {
    if (frame)
        m_d->queue.ReleaseBuffer(frame, false);
}

namespace {

// Copies a grabbed frame into destination when it has exactly the size asked for, and gives the
// frame back to the queue either way.
bool CopyOut(CCamera& camera, void* frame, std::uint32_t bytes, void* destination, std::uint32_t size) {
    if (!frame)
        return false;
    const bool fits = bytes == size && destination;
    if (fits)
        std::memcpy(destination, frame, size);
    camera.ReleaseFrame(frame);
    return fits;
}

} // namespace

bool CCamera::GrabFrameRaw(void* destination, std::uint32_t size) {
    std::uint32_t bytes = 0;
    void* frame = GrabFrame(bytes);
    return CopyOut(*this, frame, bytes, destination, size);
}

bool CCamera::GrabFrameRaw(void* destination, std::uint32_t size, signed char preset) {
    std::uint32_t bytes = 0;
    void* frame = GrabFrame(bytes, preset);
    return CopyOut(*this, frame, bytes, destination, size);
}

void CCamera::staticGotFrame(void* context, void* data, std::uint32_t bytes) {
    if (context)
        static_cast<CCamera*>(context)->GotFrame(data, bytes);
}

void CCamera::GotFrame(void* data, std::uint32_t bytes) {
    SData& d = *m_d;
    const tyx::TSharedPtr<tyx::reduce::IFilter>& unpacker = d.frameUnpacker;
    if (!unpacker)
        return;
    // The geometry may change on another thread (the controller's frame-size event).
    std::shared_lock<std::shared_mutex> guard(d.geometryLock);
    const std::uint32_t frames = std::max<std::uint16_t>(1, d.framesPerPacket);
    for (std::uint32_t i = 0; i < frames; ++i) {
        void* buffer = nullptr;
        std::uint32_t size = 0;
        if (!d.queue.GetWriteBuffer(&buffer, &size, true))
            continue;
        const bool stored = unpacker->StoreFrame(data, bytes, d.pixelType, d.imageWidth, d.imageHeight,
                                                 d.framesPerPacket, i, buffer, size);
        d.queue.ReleaseBuffer(buffer, stored);
    }
}

} // namespace tyx::cam
