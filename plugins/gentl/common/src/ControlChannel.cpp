// The control channel of a device's serial line.
#include "ControlChannel.h"

namespace tyx::cam {

std::int32_t CControlChannel::Get(void* owner, commReadWriteFunction write, commReadWriteFunction read,
                                  commFlushFunction flush) {
    if (mID >= 0)
        return mID;
    int id = -1;
    if (commCreateControl(0, &id) != 0)
        return -1;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mGone = false;
    }
    // The channel's parameter is this object, which names the owner (set before the layer can
    // hand it out, never changed while the channel lives) and receives the close notice.
    mOwner = owner;
    commSetDeviceID(id, id);
    commSetControlParam(id, this);
    commWriteControlFunction(id, write);
    commReadControlFunction(id, read);
    commFlushControlFunction(id, flush);
    commCloseControlFunction(id, &CControlChannel::Closed);
    mID = id;
    return mID;
}

void CControlChannel::Close() {
    if (mID < 0)
        return;
    // A write or read of another thread may still be under way on the channel: the line goes
    // only after the layer has reported the channel's last call returned.
    commCloseControl(mID);
    mID = -1;
    std::unique_lock<std::mutex> lock(mMutex);
    mEnded.wait(lock, [this] { return mGone; });
}

void* CControlChannel::OwnerOf(int id) {
    void* param = nullptr;
    if (commGetControlParam(id, &param) != 0 || !param)
        return nullptr;
    return static_cast<CControlChannel*>(param)->mOwner;
}

void CControlChannel::Closed(int, void* param) {
    auto* channel = static_cast<CControlChannel*>(param);
    std::lock_guard<std::mutex> lock(channel->mMutex);
    channel->mGone = true;
    channel->mEnded.notify_all();
}

} // namespace tyx::cam
