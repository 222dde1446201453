// The two acquisitions from the live stream. The frame intake copies every idle frame into the
// acquisition queue while the feed flag is set; an acquisition sets the queue up, polls it and
// tears it down. Each holds the geometry (and so the copy filter) that was current at its start,
// so a geometry change or a disconnect meanwhile cannot pull the filter from under it: the
// acquisition then ends by its own checks (short frames, no frames for 1000 ms).
#include "tyx/ir/Recorder.h"

#include "tyx/Memory.h"
#include "tyx/Thread.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <memory>
#include <mutex>
#include <thread>

namespace tyx::ir {
namespace {

constexpr std::uint32_t kQueueDepth = 4;
constexpr std::uint32_t kNoFrameLimitMs = 1000;
// Frames of other presets passed over in a row; the next one ends the acquisition.
constexpr std::uint32_t kMaxSkips = 100;

// The frame's source information as the scratch objects the copy filter decodes against.
void CopySourceInfo(tyx::reduce::CReduceObjectArray* objects, tyx::reduce::CReduceObjectArray& scratch) {
    if (!objects)
        return;
    tyx::reduce::CReduceObjectsReadLock lock(*objects);
    if (const auto info = objects->GetSourceInfo(false))
        scratch.push_back(info->Clone());
}

// One filled queue buffer, taken without waiting; empty attempts yield until the limit since
// the last frame has passed (false then).
bool TakeFrame(tyx::CBufferQueue& queue, std::uint32_t lastFrame, void*& data, std::uint32_t& bytes) {
    while (!queue.GetReadBuffer(&data, &bytes)) {
        if (tyx::CThread::GetTick() - lastFrame > kNoFrameLimitMs)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

void CRecorder::BeginFeed(std::uint32_t frameSize) {
    m_acquireQueue.SetBufferSize(frameSize);
    m_acquireQueue.SetQueueSize(kQueueDepth);
    m_feedQueue.exchange(1);
}

void CRecorder::EndFeed() {
    m_feedQueue.exchange(0);
    // A store that saw the flag set still finishes into the queue; emptying after it leaves no
    // frame behind for the next acquisition.
    while (m_feeding.load())
        std::this_thread::yield();
    m_acquireQueue.SetQueueSize(0);
    m_acquireQueue.Empty();
}

CRecorder::CCorrectionAcquireBuffer* CRecorder::CorrectionAcquire(std::uint32_t count, std::uint8_t preset,
                                                                  std::atomic<bool>& abort,
                                                                  std::atomic<std::uint32_t>& progress) {
    const GeometryPtr g = LoadGeometry();
    if (!m_connected.load() || !g || !g->copyFilter || tyx::PixelTypeToDataType(g->pixelType) != tyx::UInt16)
        return nullptr;
    std::lock_guard<tyx::CCriticalSection> lock(m_acquisitionLock);

    auto buffer = std::make_unique<CCorrectionAcquireBuffer>();
    const std::uint32_t n = std::uint32_t{g->width} * g->height;
    buffer->preset = preset;
    buffer->width = g->width;
    buffer->height = g->height;
    buffer->numPixels = n;
    buffer->numFrames = count;
    buffer->sum = new std::uint64_t[n]();
    buffer->min = new std::uint16_t[n];
    buffer->max = new std::uint16_t[n]();
    buffer->span = new std::uint16_t[n]();
    buffer->average = new double[n]();
    std::fill(buffer->min, buffer->min + n, std::uint16_t{0xFFFF});

    tyx::reduce::CReduceObjectArray scratch;
    CopySourceInfo(m_reduceObjects, scratch);
    BeginFeed(g->frameSize);
    std::uint32_t lastFrame = tyx::CThread::GetTick();
    const std::unique_ptr<std::uint16_t[]> frame(new std::uint16_t[n]);
    const tyx::STypedData target(frame.get(), tyx::UInt16);
    progress.store(0);

    std::uint32_t i = 0;
    std::uint32_t skips = 0;
    while (i < count) {
        if (abort.load())
            break;
        void* data = nullptr;
        std::uint32_t bytes = 0;
        if (!TakeFrame(m_acquireQueue, lastFrame, data, bytes))
            break;
        if (bytes < g->frameSize) {
            m_acquireQueue.ReleaseBuffer(data, false);
            break;
        }
        lastFrame = tyx::CThread::GetTick();
        std::uint8_t got = 0;
        if (!g->copyFilter->ParsePreset(data, g->pixelType, g->width, g->height, bytes, got) ||
            got != preset) {
            m_acquireQueue.ReleaseBuffer(data, false);
            if (skips >= kMaxSkips)
                break;
            ++skips;
            continue;
        }
        const bool parsed =
            g->copyFilter->ParseFrame(data, g->pixelType, g->width, g->height, bytes, target, scratch, got);
        m_acquireQueue.ReleaseBuffer(data, false);
        if (!parsed)
            break;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint16_t value = frame[k];
            if (value < buffer->min[k])
                buffer->min[k] = value;
            if (value > buffer->max[k])
                buffer->max[k] = value;
            buffer->sum[k] += value;
        }
        progress.store(i + 1);
        skips = 0;
        ++i;
    }
    EndFeed();
    if (i < count)
        return nullptr;
    buffer->CalcSpanAndAverage();
    return buffer.release();
}

CRecorder::CSimpleAcquireBuffer* CRecorder::SimpleAcquire(std::uint16_t count, int preset) {
    const GeometryPtr g = LoadGeometry();
    if (!m_connected.load() || !g || !g->copyFilter)
        return nullptr;
    std::lock_guard<tyx::CCriticalSection> lock(m_acquisitionLock);

    auto buffer = std::make_unique<CSimpleAcquireBuffer>();
    buffer->dataType = tyx::PixelTypeToDataType(g->pixelType);
    buffer->width = g->width;
    buffer->height = g->height;
    buffer->frames.reserve(count);
    const std::size_t frameBytes = std::size_t{g->width} * g->height * tyx::DataTypeSize(buffer->dataType);

    tyx::reduce::CReduceObjectArray scratch;
    CopySourceInfo(m_reduceObjects, scratch);
    BeginFeed(g->frameSize);
    std::uint32_t lastFrame = tyx::CThread::GetTick();

    std::uint32_t i = 0;
    std::uint32_t skips = 0;
    while (i < count) {
        void* data = nullptr;
        std::uint32_t bytes = 0;
        if (!TakeFrame(m_acquireQueue, lastFrame, data, bytes))
            break;
        if (bytes < g->frameSize) {
            m_acquireQueue.ReleaseBuffer(data, false);
            break;
        }
        lastFrame = tyx::CThread::GetTick();
        std::uint8_t got = 0;
        const bool known = g->copyFilter->ParsePreset(data, g->pixelType, g->width, g->height, bytes, got);
        if (preset != -1 && (!known || got != preset)) {
            m_acquireQueue.ReleaseBuffer(data, false);
            if (skips >= kMaxSkips)
                break;
            ++skips;
            continue;
        }
        skips = 0;
        buffer->frames.resize(i + 1);
        CSimpleAcquireBuffer::FRAME& entry = buffer->frames[i];
        entry.data = tyx::STypedData(tyx::Alloc(frameBytes), buffer->dataType);
        entry.preset = got;
        const bool parsed =
            entry.data.data && g->copyFilter->ParseFrame(data, g->pixelType, g->width, g->height, bytes,
                                                         entry.data, scratch, got);
        m_acquireQueue.ReleaseBuffer(data, false);
        if (!parsed)
            break;
        ++i;
    }
    EndFeed();
    if (i < count)
        return nullptr;
    return buffer.release();
}

} // namespace tyx::ir
