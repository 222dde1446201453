// The two file writers: a record gathered in memory, written after its acquisition, and a record
// to disk, written from the ring queue while the camera fills it.
#include "RecordFile.h"

#include "tyx/TypedBuffer.h"
#include "tyx/reduce/FrameInfoReduceObject.h"

#include <QThread>

#include <cstring>

namespace tyx::ir {

namespace {

// Both writers take a stored frame through the same steps: Convert has the copy filter parse the
// header and settle where the pixels lie, Account brings drop counts and camera times up to date,
// Put hands the frame to the file, and Written counts it. Each writer calls BeginWriting first,
// because the steps share the record's per-run state in SRecordFile and the status cells. The
// memory writer reads the pretrigger ring and then the acquire buffer, both by index. The queue
// writer consumes entries while they arrive and must give back each slot exactly once, after its
// last read of it.
constexpr auto kRelaxedOrder = std::memory_order_relaxed;

template <class T, class U> void Add(std::atomic<T>& cell, U value) {
    // A separate load and store, not one atomic step: the sum is exact only while no other thread
    // changes the same cell.
    cell.store(static_cast<T>(cell.load(kRelaxedOrder) + value), kRelaxedOrder);
}

// A frame that the filter refuses no longer counts as acquired.
template <class T> void TakeOne(std::atomic<T>& cell) {
    const T value = cell.load(kRelaxedOrder);
    // A count already at zero stays there instead of going below it.
    if (value > 0)
        cell.store(value - 1, kRelaxedOrder);
}

std::uint64_t StampOf(const unsigned char* slot, std::uint32_t frameSize) {
    std::uint64_t stamp;
    // The stamp lies directly behind the frame's bytes, at an offset that need not be aligned for
    // 64 bits, hence the copy.
    std::memcpy(&stamp, slot + frameSize, sizeof stamp);
    return stamp;
}

} // namespace

std::uint64_t CRecorder::MissingFrames(std::uint64_t last, std::uint64_t counter, std::uint64_t max) {
    // The counter runs from 0 to max, so after max the next expected value is 0 and the counter
    // itself is the gap. Taking this case first also keeps last + 1 from overflowing when max is
    // the largest 64-bit value.
    if (last == max)
        return counter;
    if (counter == last + 1)
        return 0;
    // A smaller counter has wrapped: with last 65533, max 65535 and counter 2, the result is 2 + 2
    // = 4, for 65534, 65535, 0 and 1. Without a wrap, last 10 and counter 14 give 14 - 11 = 3.
    return counter < last + 1 ? (max - last) + counter : counter - (last + 1);
}

void CRecorder::SRecordFile::BeginWriting(CRecorder& r) {
    // Makes Account put its questions to the filter again at this run's first accepted frame.
    asked = false;
    counting = false;
    framesHaveTime = false;
    haveLast = false;
    started = false;
    rate.reset = true;
    r.d->m_status.framesWritten = 0;
    r.d->m_status.writeRate = 0.0f;
}

bool CRecorder::SRecordFile::Convert(const SGeometry& g, const unsigned char* slot, std::uint32_t bytes,
                                     std::uint8_t& preset) {
    if (!g.copyFilter)
        return false;
    if (raw())
        return g.copyFilter->ParseReduceObjects(slot, g.pixelType, g.width, g.height, bytes, header, preset);
    if (!frameBuffer)
        return false;
    // Pixels that the filter would copy unchanged are written from the stored frame itself, so
    // a frame is copied once between the queue and the file.
    if (const void* inPlace = g.copyFilter->PixelsInPlace(slot, g.pixelType, g.width, g.height, bytes)) {
        // The queue writer compares this pointer with frameBuffer to learn whether the slot must
        // be kept until the frame is written.
        pixels = inPlace;
        return g.copyFilter->ParseFrame(slot, g.pixelType, g.width, g.height, bytes, tyx::STypedData(),
                                        header, preset);
    }
    pixels = frameBuffer;
    return g.copyFilter->ParseFrame(slot, g.pixelType, g.width, g.height, bytes,
                                    tyx::STypedData(frameBuffer, dataType), header, preset);
}

void CRecorder::SRecordFile::Account(CRecorder& r, const SGeometry& g, std::uint8_t preset,
                                     std::uint64_t stamp, bool pretrigger) {
    SStatusCells& c = r.d->m_status;
    if (!asked) {
        asked = true;
        // Asked at the first accepted frame; the filter is known to be there, since Convert
        // refuses a geometry without one.
        counting = g.copyFilter->HasFrameCounter(g.pixelType);
        counterMax = g.copyFilter->GetFrameCounterMax(g.pixelType);
        framesHaveTime = g.copyFilter->HasFrameTime(g.pixelType);
        if (counting) {
            c.droppedFrames = 0;
        } else {
            // The largest value marks that no count exists. Add does not touch these cells while
            // counting is false, so the mark cannot wrap round to a small number.
            c.droppedFrames = UINT64_MAX;
            c.periodicDroppedFrames = UINT64_MAX;
        }
    }
    const auto info = header.GetFrameInfo(preset, true);
    // The caller still writes such a frame, but lastCounter stays as it was, so the next frame
    // with information counts this one as missing.
    if (!info)
        return;
    if (counting) {
        const std::uint64_t counter = info->frameNumber;
        if (haveLast) {
            const std::uint64_t missing = MissingFrames(lastCounter, counter, counterMax);
            Add(c.droppedFrames, missing);
            Add(c.periodicDroppedFrames, missing);
        }
        lastCounter = counter;
        haveLast = true;
    }
    if (!framesHaveTime) {
        // Stamps are 10 µs units, date-time ticks 100 ns.
        const std::int64_t base = c.startTime.load();
        // One stamp unit is 100 ticks. A frame stamped 4900 in a record started at stamp 5000 gets
        // the start time less 10000 ticks, which is 1 ms. The stamps are made signed first, as the
        // difference can be negative.
        const std::int64_t start = static_cast<std::int64_t>(r.d->m_recordStartStamp);
        const std::int64_t at = static_cast<std::int64_t>(stamp);
        info->time.SetTimestamp(pretrigger ? base - 100 * (start - at) : base + 100 * (at - start), 0);
    }
    const std::int64_t time = info->time.ticks();
    if (!started) {
        started = true;
        c.startCameraTime = time;
        // Written raises this count only after Account, so zero here means that the period has no
        // frame yet and this one opens it.
        if (c.periodicFramesWritten.load(kRelaxedOrder) == 0)
            c.periodicStartCameraTime = time;
    }
    c.endCameraTime = time;
    c.periodicEndCameraTime = time;
}

bool CRecorder::SRecordFile::Put(CRecorder& r, const unsigned char* slot, std::uint32_t bytes,
                                 std::uint8_t preset) {
    // A raw file reads the slot itself, so the slot must still hold the frame at this point.
    const bool ok = raw() ? file->PutFrame(slot, bytes) : file->PutFrame(pixels, preset, header);
    if (!ok) {
        writeFailed = true;
        r.d->m_status.unableToWriteFramesToFile = true;
    }
    return ok;
}

void CRecorder::SRecordFile::Written(CRecorder& r) {
    Add(r.d->m_status.framesWritten, 1);
    Add(r.d->m_status.periodicFramesWritten, 1);
    float written = 0.0f;
    if (rate.Add(r.Tick(), 1, written))
        r.d->m_status.writeRate = written;
}

void CRecorder::WriteToFileFromMemory() {
    if (!d->m_file || !d->m_file->file)
        return;
    SRecordFile& f = *d->m_file;
    f.BeginWriting(*this);
    const GeometryPtr geometry = LoadGeometry();
    const SRecordBufferState* layout = d->m_acquireBuffer.load(std::memory_order_acquire);
    // Without a layout the size is 0, which matches no geometry of a real frame size; the
    // pretrigger frames are then not written either.
    const std::uint32_t bufferFrameSize = layout ? layout->frameSize : 0;
    // Frames stored under another geometry (the record ended for a change) are not read as this.
    bool ok = geometry && geometry->frameSize == bufferFrameSize;
    std::uint8_t preset = 0;
    if (ok && d->m_pretriggerTaken && d->m_ring.frameSize == geometry->frameSize && d->m_ring.capacity) {
        const SPretriggerRing& ring = d->m_ring;
        const std::uint64_t stored =
            std::min<std::uint64_t>(d->m_status.pretriggerFrames.load(), ring.stored);
        for (std::uint64_t i = 0; ok && i < stored; ++i) {
            // Walks from the oldest frame to the newest across the ring's end: capacity 8, oldest
            // 6 and 4 stored frames give slots 6, 7, 0, 1.
            const std::uint64_t k = (ring.oldest + i) % ring.capacity;
            const unsigned char* slot = RingSlot(k);
            if (!f.Convert(*geometry, slot, ring.frameSize, preset))
                continue;
            f.Account(*this, *geometry, preset, ring.stamps[k], true);
            if (!(ok = f.Put(*this, slot, ring.frameSize, preset)))
                break;
            f.Written(*this);
        }
    }
    if (ok && layout) {
        // Fixed before the loop, because each refused frame lowers framesAcquired and a bound read
        // anew would cut off the last frames.
        const std::uint64_t frames = std::min<std::uint64_t>(
            d->m_status.framesAcquired.load() + d->m_status.posttriggerFrames.load(), d->m_writeIndex);
        for (std::uint64_t k = 0; k < frames; ++k) {
            const unsigned char* slot = BufferSlot(layout, k);
            if (!f.Convert(*geometry, slot, bufferFrameSize, preset)) {
                TakeOne(d->m_status.framesAcquired);
                TakeOne(d->m_status.periodicFramesAcquired);
                continue;
            }
            f.Account(*this, *geometry, preset, StampOf(slot, bufferFrameSize), false);
            if (!f.Put(*this, slot, bufferFrameSize, preset))
                break;
            f.Written(*this);
        }
    }
    if (!d->m_status.periodic.load())
        d->m_status.status = SRecordStatus::STOPPING;
}

void CRecorder::WriteToFileFromQueue() {
    if (!d->m_file || !d->m_file->file)
        return;
    SRecordFile& f = *d->m_file;
    f.BeginWriting(*this);
    const bool raw = f.raw();
    // Nothing is to be read before the record's first packet has set the queue up. An abort or
    // a disconnect before it ends the wait.
    while (d->m_acquireState.load() == 1 && !d->m_abortRequested.load() && d->m_connected.load())
        QThread::yieldCurrentThread();
    // Loaded only after the wait, so that it belongs to the queue that the first packet set up.
    const GeometryPtr geometry = LoadGeometry();
    // Every layout of one preparation has the frame size of its first.
    const SRecordBufferState* first = d->m_acquireBuffer.load(std::memory_order_acquire);
    const std::uint32_t bufferFrameSize = first ? first->frameSize : 0;
    const bool readable = geometry && geometry->frameSize == bufferFrameSize;
    auto release = [this] {
        ++d->m_readIndex;
        // Once the count drops, the slot may be filled again, so nothing may read it afterwards.
        d->m_queued.fetch_sub(1, std::memory_order_release);
    };
    for (;;) {
        // The writer polls and yields: a sleep would cost the queue its headroom at high rates.
        bool finished = false;
        for (;;) {
            int looks = 0;
            while (looks < 100 && d->m_queued.load(std::memory_order_acquire) == 0)
                ++looks;
            if (looks < 100)
                break;
            QThread::yieldCurrentThread();
            // The state is read before the queue count, so entries queued before the acquisition
            // ended are still seen and written. A disconnect is tested only here, after 100 looks
            // found nothing.
            if ((d->m_acquireState.load() == 0 && d->m_queued.load(std::memory_order_acquire) == 0) ||
                d->m_abortRequested.load() || !d->m_connected.load()) {
                finished = true;
                break;
            }
        }
        if (finished)
            break;
        const SRecordBufferState* layout = d->m_acquireBuffer.load(std::memory_order_acquire);
        const unsigned char* slot = QueueSlot(layout, d->m_readIndex);
        // Taken before release moves m_readIndex on; the stamp too must be copied while the slot
        // is still held.
        const std::uint64_t read = d->m_readIndex - d->m_recordHeadOffset; // queue entries read before
        const std::uint64_t stamp = StampOf(slot, bufferFrameSize);
        std::uint8_t preset = 0;
        // When the geometry does not match, entries are still consumed and released, so the queue
        // keeps draining.
        const bool converted = readable && f.Convert(*geometry, slot, bufferFrameSize, preset);
        // A frame converted into the frame buffer frees its slot at once; a raw file, and pixels
        // written from the slot itself, still read it until the frame is written.
        const bool holdsSlot = converted && (raw || f.pixels != f.frameBuffer);
        if (!holdsSlot)
            release();
        if (!converted) {
            // Pretrigger frames come first in the record's entries; a refused one is not taken off
            // the acquired counts.
            if (!(d->m_pretriggerTaken && read < d->m_status.pretriggerFrames.load())) {
                TakeOne(d->m_status.framesAcquired);
                TakeOne(d->m_status.periodicFramesAcquired);
            }
            if (d->m_abortRequested.load())
                break;
            continue;
        }
        const bool pretrigger = d->m_status.framesWritten.load() < d->m_status.pretriggerFrames.load();
        f.Account(*this, *geometry, preset, stamp, pretrigger);
        const bool ok = f.Put(*this, slot, bufferFrameSize, preset);
        // Comes before the test of ok, so a failed write gives its slot back as well.
        if (holdsSlot)
            release();
        if (!ok)
            break;
        f.Written(*this);
        if (d->m_abortRequested.load())
            break;
    }
    // Reached from every exit of the loop, including an abort and a failed write.
    AcquireDone();
    if (!d->m_status.periodic.load())
        d->m_status.status = SRecordStatus::STOPPING;
}

} // namespace tyx::ir
