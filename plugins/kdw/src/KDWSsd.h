#pragma once
// The pieces of the recorder download and time search (KDWSsd.cpp): the rate meter, the guard of
// the device's own grabbing, the frame grabber that queues the recorder's played-back frames, and
// the waits that tell when the recorder sits paused on a frame.
//
// Raw header fields read here (byte offsets into a delivered frame, little-endian): word 5 at 10
// (bits 0-1 preset, bits 6-9 = 1001 for a played-back frame), the u32 at 20 (equal on repeats of
// one stored frame), word 16 at 32 (low 16 bits of the recorder frame number) and word 45 at 90
// (14 in every sound frame).
#include "KDWController.h"

#include "tyx/DateTime.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/BufferQueue.h"
#include "tyx/cam/Device.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tyx::cam {

namespace ssd {

// The raw image-line header that starts every delivered frame.
constexpr std::uint32_t kHeaderBytes = 126;
std::uint16_t HeaderWord(const void* frame, unsigned word);
std::uint32_t HeaderU32(const void* frame, unsigned offset);
// Word 45 is 14 in every sound frame.
bool IsSoundFrame(const void* frame, std::uint32_t bytes);
// Bits 6-9 of word 5 hold the pattern 1001 on frames the recorder plays back.
bool IsPlayedBack(const void* frame);

} // namespace ssd

// A moving average of events per second over the last 16 intervals between ticks of the
// controller's clock (milliseconds, 32 bits, wrapping).
struct SFrameRateMeter {
    static constexpr unsigned kSlots = 16;
    std::uint32_t lastTick = 0;
    std::uint32_t pending = 0;
    std::uint32_t index = 0;
    std::uint32_t sumTicks = 0;
    std::uint32_t sumEvents = 0;
    std::uint32_t ticks[kSlots] = {};
    std::uint32_t events[kSlots] = {};
    bool first = true;
    float rate = 0.0f;

    void Reset();
    // One event at tick now.
    void Update(std::uint32_t now);
};

// Pauses the device's own grabbing while it lives, and resumes it when it had been paused.
class CRestoreGrabbing {
public:
    explicit CRestoreGrabbing(tyx::TSharedPtr<IDevice> device);
    ~CRestoreGrabbing();
    CRestoreGrabbing(const CRestoreGrabbing&) = delete;
    CRestoreGrabbing& operator=(const CRestoreGrabbing&) = delete;

private:
    tyx::TSharedPtr<IDevice> m_device;
    bool m_paused = false;
};

// The queue of the recorder's played-back frames. The device's continuous grabbing delivers every
// frame to GotFrame on its acquisition thread from construction to destruction; a full queue drops
// its oldest frame. One frame number is queued at most four times in a row, so a paused recorder
// does not flood the queue with its frame.
class CSsdFrameGrabber : public tyx::CBufferQueue {
public:
    CSsdFrameGrabber(tyx::TSharedPtr<IDevice> device, unsigned int bufferSize, unsigned int queueSize,
                     const CKDWController::SRecorderClock& clock = {});
    ~CSsdFrameGrabber();

    static void staticGotFrameCallback(void* context, void* data, unsigned int bytes);
    void GotFrame(void* data, unsigned int bytes);

    bool started() const { return m_started; }
    bool frameSeen() const { return m_frameSeen.load(); }
    float grabRate() const { return m_grabRate.load(); }
    std::uint32_t highWaterMark() const { return m_highWaterMark; }
    // Before the frames are taken one by one: the meter, its rate and the repeat count start
    // afresh. Safe while frames still arrive.
    void ResetForPausing();

private:
    tyx::TSharedPtr<IDevice> m_device;
    CKDWController::SRecorderClock m_clock;
    std::atomic<bool> m_frameSeen{false};
    std::atomic<float> m_grabRate{0.0f};
    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_highWaterMark = 0;
    bool m_started = false;
    // Guards the meter and the repeat bookkeeping between GotFrame and ResetForPausing.
    std::mutex m_lock;
    SFrameRateMeter m_meter;
    std::uint32_t m_lastFrameNumber = 0xFFFFFFFFu;
    std::uint32_t m_repeatCount = 0;
};

// After a skip to frame: true once the recorder is seen paused on it, that is a frame of its
// 16-bit number arrives right after a frame with the same number and the same u32 at byte 20.
// The frame that showed it stays borrowed (data, size) for the caller to release; every other
// frame taken is released unfilled. False after 3,000 ms of the clock.
bool WaitPausedOnFrame(tyx::CBufferQueue* queue, unsigned int frame,
                       const CKDWController::SRecorderClock& clock, void*& data, std::uint32_t& size);
// The same, and the frame's IRIG time of its line header in year 0.
bool GetPausedFrameTime(tyx::CBufferQueue* queue, unsigned int frame, tyx::CDateTime& time,
                        const CKDWController::SRecorderClock& clock = {});
// Skips the recorder to target such that a fresh pause on it can be seen, going through another
// frame first when the recorder already sits on the same 16-bit frame number (current).
bool SafeSkipToFrame(void* sdk, tyx::CBufferQueue* queue, unsigned int target, unsigned int current,
                     const CKDWController::SRecorderClock& clock = {});

} // namespace tyx::cam
