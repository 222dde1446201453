#include "tyx/cam/gic/CommLink.h"

#include "linklayer/LinkLayer.h"
#include "tyx/Thread.h"

#include <cstdint>

namespace tyx::cam::gic {

namespace {
// How long commWrite waits for a line that takes no bytes at all (ms).
constexpr std::uint32_t kStuckWriteMs = 1000;
} // namespace

int commRead(int port, void* buffer, int length, int timeoutMs) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const std::uint32_t start = tyx::CThread::GetTick();
    const std::uint32_t limit = timeoutMs < 0 ? 0u : static_cast<std::uint32_t>(timeoutMs);
    int done = 0;
    for (;;) {
        if (done >= length)
            return 0;
        int size = length - done;
        if (commReadControl(port, bytes + done, &size) == 0 && size > 0) {
            done += size;
            if (done >= length)
                return 0;
        }
        if (tyx::CThread::GetTick() - start > limit)
            return kCommTimeout;
        tyx::CThread::Sleep(1);
    }
}

int commWrite(int port, void* buffer, int length) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    int done = 0;
    std::uint32_t idleSince = tyx::CThread::GetTick();
    while (done < length) {
        int size = length - done;
        const int result = commWriteControl(port, bytes + done, &size);
        if (result != 0)
            return result;
        if (size > 0) {
            done += size;
            idleSince = tyx::CThread::GetTick();
            continue;
        }
        if (tyx::CThread::GetTick() - idleSince > kStuckWriteMs)
            return kCommTimeout;
        tyx::CThread::Sleep(1);
    }
    return 0;
}

int commFlush(int port) {
    return commFlushControl(port);
}

} // namespace tyx::cam::gic
