// The grab loop shared by the GenTL camera devices.
#include "GrabLoop.h"

#include "ValuePointer.h"

#include <algorithm>
#include <stdexcept>

namespace tyx::cam {

using namespace tyx::gentl;

SGrabbedBuffer ReadGrabbedBuffer(CGenTL& gentl, void* stream, void* buffer) {
    const auto info = [&](BUFFER_INFO_CMD cmd, auto& value) {
        return ReadInfoValue([&](std::int32_t* t, void* b,
                                 std::size_t* s) { gentl.dsGetBufferInfo(stream, buffer, cmd, t, b, s); },
                             value);
    };
    SGrabbedBuffer grabbed;
    if (!info(BUFFER_INFO_BASE, grabbed.base))
        throw std::runtime_error("no buffer base");
    std::size_t announced = 0;
    info(BUFFER_INFO_SIZE, announced);
    if (!info(BUFFER_INFO_SIZE_FILLED, grabbed.size))
        grabbed.size = announced;
    grabbed.size = std::min(grabbed.size, announced);
    bool8_t incomplete = 0;
    info(BUFFER_INFO_IS_INCOMPLETE, incomplete);
    grabbed.incomplete = incomplete != 0;
    return grabbed;
}

void RunGrabLoop(CGenTL& gentl, void* stream, void* newBufferEvent, const std::atomic<bool>& running,
                 IDevice::FrameCallback callback, void* context) {
    try {
        while (running.load()) {
            EVENT_NEW_BUFFER_DATA data{};
            gentl.eventGetData(newBufferEvent, &data, sizeof data, GENTL_INFINITE);
            const SGrabbedBuffer grabbed = ReadGrabbedBuffer(gentl, stream, data.BufferHandle);
            if (!grabbed.incomplete && callback && grabbed.base)
                callback(context, grabbed.base, static_cast<std::uint32_t>(grabbed.size));
            if (running.load())
                gentl.dsQueueBuffer(stream, data.BufferHandle);
        }
    } catch (...) {
        // A failed wait (the event killed or unregistered by the stop) or a failed producer call
        // ends the thread.
    }
}

} // namespace tyx::cam
