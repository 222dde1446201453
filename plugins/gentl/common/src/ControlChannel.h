#pragma once
// A device's serial line as a control channel of the communication layer: the channel is made on
// first use for an owner (the device) with the device's write, read and flush functions;
// closing it waits until the layer reports that no call of it runs any more, so that the line can
// go right after. Used by the devices whose comm side is a serial line.
#include "linklayer/LinkLayer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tyx::cam {

class CControlChannel {
public:
    CControlChannel() = default;
    ~CControlChannel() { Close(); }
    CControlChannel(const CControlChannel&) = delete;
    CControlChannel& operator=(const CControlChannel&) = delete;

    // The channel's ID, creating it (kind 0, device ID = channel ID) on the first call; -1 when the
    // layer refuses.
    std::int32_t Get(void* owner, commReadWriteFunction write, commReadWriteFunction read,
                     commFlushFunction flush);
    // The same with the owner's commWrite, commRead and commFlush (TControlFunctions below).
    template <class Owner> std::int32_t Get(Owner* owner);
    std::int32_t id() const { return mID; }
    // Closes the channel and waits for its last call to return; nothing without a channel.
    void Close();
    // The owner bound to a channel; null when the channel is unknown.
    static void* OwnerOf(int id);

private:
    static void Closed(int id, void* param);

    std::int32_t mID = -1;
    void* mOwner = nullptr;
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mGone = true;
};

// The layer's functions of a channel whose owner is an Owner: the owner's own functions, or -1
// for a channel that belongs to no owner.
template <class Owner> struct TControlFunctions {
    static int Write(int id, void* buffer, int* size) {
        auto* owner = static_cast<Owner*>(CControlChannel::OwnerOf(id));
        return owner ? owner->commWrite(buffer, size) : -1;
    }
    static int Read(int id, void* buffer, int* size) {
        auto* owner = static_cast<Owner*>(CControlChannel::OwnerOf(id));
        return owner ? owner->commRead(buffer, size) : -1;
    }
    static int Flush(int id) {
        auto* owner = static_cast<Owner*>(CControlChannel::OwnerOf(id));
        return owner ? owner->commFlush() : -1;
    }
};

template <class Owner> std::int32_t CControlChannel::Get(Owner* owner) {
    return Get(owner, &TControlFunctions<Owner>::Write, &TControlFunctions<Owner>::Read,
               &TControlFunctions<Owner>::Flush);
}

} // namespace tyx::cam
