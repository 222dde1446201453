#pragma once
// The grab thread's loop of a GenTL camera device: wait without limit for the stream's next
// new-buffer event, hand a complete buffer's filled bytes to the callback, queue the buffer again
// while running. It ends when a producer call raises, which is how the stop wakes it (the event
// killed or unregistered), or when running is cleared.
#include "tyx/cam/Device.h"
#include "tyx/gentl/GenTL.h"

#include <atomic>
#include <cstddef>

namespace tyx::cam {

struct SGrabbedBuffer {
    void* base = nullptr;
    // The filled bytes (BUFFER_INFO_SIZE_FILLED, else BUFFER_INFO_SIZE), never more than the
    // buffer: the announced size would hand the stale bytes after the image to the callback.
    std::size_t size = 0;
    bool incomplete = false;
};

// The buffer's base, filled size and completeness; raises when the base cannot be read.
SGrabbedBuffer ReadGrabbedBuffer(CGenTL& gentl, void* stream, void* buffer);

// Runs until running is cleared or a producer call raises; never raises itself.
void RunGrabLoop(CGenTL& gentl, void* stream, void* newBufferEvent, const std::atomic<bool>& running,
                 IDevice::FrameCallback callback, void* context);

} // namespace tyx::cam
