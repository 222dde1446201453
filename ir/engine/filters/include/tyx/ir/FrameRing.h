#pragma once
// A ring of up to N frame slots, the history of the filters that look back over earlier frames.
// Slots come from the core library's allocator and are owned by the ring.
#include "tyx/Memory.h"
#include "tyx/TypedBuffer.h"

#include <cstddef>
#include <cstring>

namespace tyx::ir {

template <int N> struct TFrameRing {
    static constexpr int kSlots = N;

    STypedData frames[N];
    int filled = 0;   // slots that hold a frame since the ring was built
    int ringSize = 0; // slots allocated
    int next = 0;     // the oldest frame once full, overwritten by the next one

    TFrameRing() = default;
    TFrameRing(const TFrameRing&) = delete;
    TFrameRing& operator=(const TFrameRing&) = delete;
    ~TFrameRing() { release(); }

    void release() noexcept {
        for (STypedData& slot : frames) {
            Free(slot.data);
            slot = STypedData();
        }
        filled = ringSize = next = 0;
    }
    // depth slots of bytes each, typed; false (and an empty ring) when the memory cannot be had.
    bool build(int depth, EDataType type, std::size_t bytes) noexcept {
        release();
        if (depth < 1 || depth > N)
            return false;
        for (int i = 0; i < depth; ++i) {
            void* block = Alloc(bytes == 0 ? 1 : bytes);
            if (!block) {
                release();
                return false;
            }
            frames[i] = STypedData(block, type);
        }
        ringSize = depth;
        return true;
    }
    bool filling() const noexcept { return filled != ringSize; }
    // While filling: the frame goes into the next free slot.
    void append(const void* frame, std::size_t bytes) noexcept {
        std::memcpy(frames[filled].data, frame, bytes);
        ++filled;
    }
    // Once full: the frame replaces the oldest one.
    void replaceOldest(const void* frame, std::size_t bytes) noexcept {
        std::memcpy(frames[next].data, frame, bytes);
        next = next + 1 == filled ? 0 : next + 1;
    }
};

} // namespace tyx::ir
