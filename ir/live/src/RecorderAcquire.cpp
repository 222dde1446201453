// The two acquisitions from the live stream. The frame intake copies every idle frame into the
// acquisition queue while the feed flag is set; an acquisition sets the queue up, polls it and
// tears it down. Each holds the geometry (and so the copy filter) that was current at its start,
// so a geometry change or a disconnect meanwhile cannot pull the filter from under it: the
// acquisition then ends by its own checks (short frames, no frames for 1000 ms).
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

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

    enum class ENext { Take, Skip, End };
    // The next frame: a filled buffer, taken without waiting (empty attempts yield), and its
    // preset against the wanted one (-1: any). End: more than 1000 ms since the last frame, a
    // frame smaller than the frame size, or the 101st frame in a row of another preset (or of a
    // preset that cannot be read); such frames go back to the queue. Take hands out the buffer.
    ENext Next(int wanted, void*& data, std::uint32_t& bytes, std::uint8_t& got) {
        while (!m_queue.GetReadBuffer(&data, &bytes)) {
            if (tyx::CThread::GetTick() - m_lastFrame > kNoFrameLimitMs)
                return ENext::End;
            std::this_thread::yield();
        }
        if (bytes < m_frameSize) {
            m_queue.ReleaseBuffer(data, false);
            return ENext::End;
        }
        m_lastFrame = tyx::CThread::GetTick();
        got = 0;
        const bool known = m_filter.ParsePreset(data, m_type, m_width, m_height, bytes, got);
        if (wanted == -1 || (known && got == wanted)) {
            m_skips = 0;
            return ENext::Take;
        }
        m_queue.ReleaseBuffer(data, false);
        if (m_skips >= kMaxSkips)
            return ENext::End;
        ++m_skips;
        return ENext::Skip;
    }

    // Hands frames of the wanted preset to take (data, bytes, preset, index), which gives the
    // buffer back and answers whether the frame counts, until count frames were taken or the
    // acquisition ends; an abort flag is read before each take. The frames taken.
    template <class Take>
    std::uint32_t Run(std::uint32_t count, int wanted, const std::atomic<bool>* abort, Take&& take) {
        std::uint32_t i = 0;
        while (i < count && !(abort && abort->load())) {
            void* data = nullptr;
            std::uint32_t bytes = 0;
            std::uint8_t got = 0;
            const ENext next = Next(wanted, data, bytes, got);
            if (next == ENext::End)
                break;
            if (next == ENext::Take && !take(data, bytes, got, i++))
                return i - 1;
        }
        return i;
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
    d->m_acquireQueue.SetBufferSize(frameSize);
    d->m_acquireQueue.SetQueueSize(kQueueDepth);
    d->m_feedQueue.exchange(1);
}

void CRecorder::EndFeed() {
    d->m_feedQueue.exchange(0);
    // A store that saw the flag set still finishes into the queue; emptying after it leaves no
    // frame behind for the next acquisition.
    while (d->m_feeding.load())
        std::this_thread::yield();
    d->m_acquireQueue.SetQueueSize(0);
    d->m_acquireQueue.Empty();
}

CRecorder::CCorrectionAcquireBuffer* CRecorder::CorrectionAcquire(std::uint32_t count, std::uint8_t preset,
                                                                  std::atomic<bool>& abort,
                                                                  std::atomic<std::uint32_t>& progress) {
    const GeometryPtr g = LoadGeometry();
    if (!d->m_connected.load() || !g || !g->copyFilter ||
        tyx::PixelTypeToDataType(g->pixelType) != tyx::UInt16)
        return nullptr;
    std::lock_guard<tyx::CCriticalSection> lock(d->m_acquisitionLock);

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
    CopySourceInfo(d->m_reduceObjects, scratch);
    BeginFeed(g->frameSize);
    CFramePoll poll(d->m_acquireQueue, *g->copyFilter, g->pixelType, g->width, g->height, g->frameSize);
    const std::unique_ptr<std::uint16_t[]> frame(new std::uint16_t[n]);
    const tyx::STypedData target(frame.get(), tyx::UInt16);
    progress.store(0);

    const std::uint32_t taken = poll.Run(
        count, preset, &abort, [&](void* data, std::uint32_t bytes, std::uint8_t got, std::uint32_t i) {
            const bool parsed = g->copyFilter->ParseFrame(data, g->pixelType, g->width, g->height, bytes,
                                                          target, scratch, got);
            d->m_acquireQueue.ReleaseBuffer(data, false);
            if (!parsed)
                return false;
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint16_t value = frame[k];
                if (value < buffer->min[k])
                    buffer->min[k] = value;
                if (value > buffer->max[k])
                    buffer->max[k] = value;
                buffer->sum[k] += value;
            }
            progress.store(i + 1);
            return true;
        });
    EndFeed();
    if (taken < count)
        return nullptr;
    buffer->CalcSpanAndAverage();
    return buffer.release();
}

CRecorder::CSimpleAcquireBuffer* CRecorder::SimpleAcquire(std::uint16_t count, int preset) {
    const GeometryPtr g = LoadGeometry();
    if (!d->m_connected.load() || !g || !g->copyFilter)
        return nullptr;
    std::lock_guard<tyx::CCriticalSection> lock(d->m_acquisitionLock);

    auto buffer = std::make_unique<CSimpleAcquireBuffer>();
    buffer->dataType = tyx::PixelTypeToDataType(g->pixelType);
    buffer->width = g->width;
    buffer->height = g->height;
    buffer->frames.reserve(count);
    const std::size_t frameBytes = std::size_t{g->width} * g->height * tyx::DataTypeSize(buffer->dataType);

    tyx::reduce::CReduceObjectArray scratch;
    CopySourceInfo(d->m_reduceObjects, scratch);
    BeginFeed(g->frameSize);
    CFramePoll poll(d->m_acquireQueue, *g->copyFilter, g->pixelType, g->width, g->height, g->frameSize);

    const std::uint32_t taken = poll.Run(
        count, preset, nullptr, [&](void* data, std::uint32_t bytes, std::uint8_t got, std::uint32_t i) {
            buffer->frames.resize(i + 1);
            CSimpleAcquireBuffer::FRAME& entry = buffer->frames[i];
            entry.data = tyx::STypedData(tyx::Alloc(frameBytes), buffer->dataType);
            entry.preset = got;
            const bool parsed =
                entry.data.data && g->copyFilter->ParseFrame(data, g->pixelType, g->width, g->height, bytes,
                                                             entry.data, scratch, got);
            d->m_acquireQueue.ReleaseBuffer(data, false);
            return parsed;
        });
    EndFeed();
    if (taken < count)
        return nullptr;
    return buffer.release();
}

} // namespace tyx::ir
