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

#include <algorithm>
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

// The queue polling both acquisitions share: the next whole frame, and the preset check with its
// run of frames passed over.
class CFramePoll {
public:
    CFramePoll(tyx::CBufferQueue& queue, const tyx::reduce::IFilter& filter, const tyx::SGuid& type,
               std::uint16_t width, std::uint16_t height, std::uint32_t frameSize)
        : m_queue(queue), m_filter(filter), m_type(type), m_width(width), m_height(height),
          m_frameSize(frameSize), m_lastFrame(tyx::CThread::GetTick()) {}

    // A filled buffer, taken without waiting; empty attempts yield. False when the acquisition
    // ends: more than 1000 ms since the last frame, or a frame smaller than the frame size.
    bool Next(void*& data, std::uint32_t& bytes) {
        while (!m_queue.GetReadBuffer(&data, &bytes)) {
            if (tyx::CThread::GetTick() - m_lastFrame > kNoFrameLimitMs)
                return false;
            std::this_thread::yield();
        }
        if (bytes < m_frameSize) {
            m_queue.ReleaseBuffer(data, false);
            return false;
        }
        m_lastFrame = tyx::CThread::GetTick();
        return true;
    }

    enum class EPreset { Take, Skip, End };
    // The frame's preset against the wanted one (-1: any). A frame of another preset (or whose
    // preset cannot be read) goes back to the queue; the 101st of them in a row ends.
    EPreset Check(void* data, std::uint32_t bytes, int wanted, std::uint8_t& got) {
        got = 0;
        const bool known = m_filter.ParsePreset(data, m_type, m_width, m_height, bytes, got);
        if (wanted == -1 || (known && got == wanted)) {
            m_skips = 0;
            return EPreset::Take;
        }
        m_queue.ReleaseBuffer(data, false);
        if (m_skips >= kMaxSkips)
            return EPreset::End;
        ++m_skips;
        return EPreset::Skip;
    }

private:
    tyx::CBufferQueue& m_queue;
    const tyx::reduce::IFilter& m_filter;
    tyx::SGuid m_type;
    std::uint16_t m_width, m_height;
    std::uint32_t m_frameSize;
    std::uint32_t m_lastFrame;
    std::uint32_t m_skips = 0;
};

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
    CFramePoll poll(m_acquireQueue, *g->copyFilter, g->pixelType, g->width, g->height, g->frameSize);
    const std::unique_ptr<std::uint16_t[]> frame(new std::uint16_t[n]);
    const tyx::STypedData target(frame.get(), tyx::UInt16);
    progress.store(0);

    std::uint32_t i = 0;
    while (i < count) {
        if (abort.load())
            break;
        void* data = nullptr;
        std::uint32_t bytes = 0;
        if (!poll.Next(data, bytes))
            break;
        std::uint8_t got = 0;
        const CFramePoll::EPreset check = poll.Check(data, bytes, preset, got);
        if (check == CFramePoll::EPreset::End)
            break;
        if (check == CFramePoll::EPreset::Skip)
            continue;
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
    CFramePoll poll(m_acquireQueue, *g->copyFilter, g->pixelType, g->width, g->height, g->frameSize);

    std::uint32_t i = 0;
    while (i < count) {
        void* data = nullptr;
        std::uint32_t bytes = 0;
        if (!poll.Next(data, bytes))
            break;
        std::uint8_t got = 0;
        const CFramePoll::EPreset check = poll.Check(data, bytes, preset, got);
        if (check == CFramePoll::EPreset::End)
            break;
        if (check == CFramePoll::EPreset::Skip)
            continue;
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
