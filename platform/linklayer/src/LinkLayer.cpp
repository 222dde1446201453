// The registry of control channels. Each channel record is shared: a call into an installed
// function holds its own reference, so closing a channel while a call runs frees the record (and
// runs the close function) only after that call has returned.
#include "linklayer/LinkLayer.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct SChannel {
    int id = 0;
    int deviceId = 0;
    void* param = nullptr;
    commReadWriteFunction read = nullptr;
    commReadWriteFunction write = nullptr;
    commFlushFunction flush = nullptr;
    commCloseFunction close = nullptr;

    // Exclusive use (commAcquireControl): the owning thread and how often it acquired.
    std::mutex ownerMutex;
    std::condition_variable ownerFree;
    std::thread::id owner;
    int ownerCount = 0;

    ~SChannel() {
        if (close)
            close(id, param);
    }
};

using ChannelPtr = std::shared_ptr<SChannel>;

struct SRegistry {
    std::mutex mutex; // guards channels and nextId
    std::map<int, ChannelPtr> channels;
    int nextId = 1;
};

SRegistry& registry() {
    static SRegistry instance;
    return instance;
}

std::recursive_mutex& globalMutex() {
    static std::recursive_mutex instance;
    return instance;
}

ChannelPtr find(int id) {
    SRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.channels.find(id);
    return it == r.channels.end() ? ChannelPtr() : it->second;
}

template <class F> int withChannel(int id, F&& f) {
    SRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.channels.find(id);
    if (it == r.channels.end())
        return -1;
    f(*it->second);
    return 0;
}

int transfer(int id, void* buffer, int* size, commReadWriteFunction SChannel::*which) {
    if (!size)
        return -1;
    if (*size < 0 || (*size > 0 && !buffer)) {
        *size = 0;
        return -1;
    }
    ChannelPtr channel = find(id);
    commReadWriteFunction fn = nullptr;
    if (channel) {
        std::lock_guard<std::mutex> lock(registry().mutex);
        fn = (*channel).*which;
    }
    if (!fn) {
        *size = 0;
        return -1;
    }
    const int wanted = *size;
    const int result = fn(id, buffer, size);
    // A function that reports more than it was offered would make callers run past their buffers.
    if (*size < 0 || *size > wanted) {
        *size = 0;
        return -1;
    }
    return result;
}

} // namespace

extern "C" {

int commCreateControl(int kind, int* id) {
    if (kind != 0 || !id)
        return -1;
    auto channel = std::make_shared<SChannel>();
    SRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    channel->id = r.nextId++;
    channel->deviceId = channel->id;
    r.channels.emplace(channel->id, channel);
    *id = channel->id;
    return 0;
}

int commCloseControl(int id) {
    ChannelPtr channel;
    {
        SRegistry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.channels.find(id);
        if (it == r.channels.end())
            return -1;
        channel = std::move(it->second);
        r.channels.erase(it);
    }
    // The record (and its close function) goes with the last reference, here or in a running call.
    return 0;
}

int commSetDeviceID(int id, int deviceId) {
    return withChannel(id, [&](SChannel& c) { c.deviceId = deviceId; });
}

int commGetDeviceID(int id, int* deviceId) {
    if (!deviceId)
        return -1;
    return withChannel(id, [&](SChannel& c) { *deviceId = c.deviceId; });
}

int commSetControlParam(int id, void* param) {
    return withChannel(id, [&](SChannel& c) { c.param = param; });
}

int commGetControlParam(int id, void** param) {
    if (!param)
        return -1;
    *param = nullptr;
    return withChannel(id, [&](SChannel& c) { *param = c.param; });
}

int commReadControlFunction(int id, commReadWriteFunction fn) {
    return withChannel(id, [&](SChannel& c) { c.read = fn; });
}

int commWriteControlFunction(int id, commReadWriteFunction fn) {
    return withChannel(id, [&](SChannel& c) { c.write = fn; });
}

int commFlushControlFunction(int id, commFlushFunction fn) {
    return withChannel(id, [&](SChannel& c) { c.flush = fn; });
}

int commCloseControlFunction(int id, commCloseFunction fn) {
    return withChannel(id, [&](SChannel& c) { c.close = fn; });
}

int commReadControl(int id, void* buffer, int* size) {
    return transfer(id, buffer, size, &SChannel::read);
}

int commWriteControl(int id, void* buffer, int* size) {
    return transfer(id, buffer, size, &SChannel::write);
}

int commFlushControl(int id) {
    ChannelPtr channel = find(id);
    commFlushFunction fn = nullptr;
    if (channel) {
        std::lock_guard<std::mutex> lock(registry().mutex);
        fn = channel->flush;
    }
    return fn ? fn(id) : -1;
}

int commAcquireControl(int id) {
    ChannelPtr channel = find(id);
    if (!channel)
        return -1;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(channel->ownerMutex);
    channel->ownerFree.wait(lock, [&] { return channel->ownerCount == 0 || channel->owner == self; });
    channel->owner = self;
    ++channel->ownerCount;
    return 0;
}

int commReleaseControl(int id) {
    ChannelPtr channel = find(id);
    if (!channel)
        return -1;
    std::lock_guard<std::mutex> lock(channel->ownerMutex);
    if (channel->ownerCount == 0 || channel->owner != std::this_thread::get_id())
        return -1;
    if (--channel->ownerCount == 0) {
        channel->owner = std::thread::id();
        channel->ownerFree.notify_all();
    }
    return 0;
}

int commValidControl(int id) {
    return find(id) ? 0 : 1;
}

void commMutexLock(void) {
    globalMutex().lock();
}

void commMutexUnlock(void) {
    globalMutex().unlock();
}

} // extern "C"
