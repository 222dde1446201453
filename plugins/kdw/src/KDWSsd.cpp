// The download of a movie from the camera's recorder into a Zdq movie file, and the search of the
// recorder frames that bound a time range. The recorder plays its movie back into the camera's
// video stream; the frames come from the device's acquisition thread through CSsdFrameGrabber.
//
// Every way out after the recorder's range, loop flag, rate or playback position were changed
// gives them back (CRestoreRecorder); a failure answers false all the same.
#include "KDWSsd.h"

#include "kdw/kdwHeader.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"

#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Thread.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ReduceObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tyx::cam {

namespace ssd {

// Joins two bytes, low byte first, so neither the buffer's alignment nor the host's byte order
// matters. The index counts 16-bit words: word 16 is bytes 32 and 33. The caller must already know
// that the frame is long enough.
std::uint16_t HeaderWord(const void* frame, unsigned word) {
    const auto* bytes = static_cast<const std::uint8_t*>(frame) + 2 * word;
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Unlike HeaderWord this takes a byte offset, so offset 20 covers words 10 and 11. The bytes are
// widened before the shift because a byte shifted left by 24 as a plain int could reach the sign
// bit.
std::uint32_t HeaderU32(const void* frame, unsigned offset) {
    const auto* bytes = static_cast<const std::uint8_t*>(frame) + offset;
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The null and size tests stand first because word 45 lies at bytes 90 and 91 and must not be read
// from a shorter buffer.
bool IsSoundFrame(const void* frame, std::uint32_t bytes) {
    return frame && bytes >= kHeaderBytes && HeaderWord(frame, 45) == 14;
}

// The mask keeps bits 6 to 9 of word 5, and the frame passes when bits 6 and 9 are set and bits 7
// and 8 are clear. Bits 0 and 1 of the same word are the preset number that WriteSlot counts. Call
// it only on a frame that IsSoundFrame has accepted.
bool IsPlayedBack(const void* frame) {
    return (HeaderWord(frame, 5) & 0x3C0) == 0x240;
}

} // namespace ssd

namespace {

constexpr unsigned char kStatePlaying = 4;
constexpr unsigned char kStatePaused = 6;
// As the last argument of a download it stands for the newest acquired frame. The time search also
// puts it in both results before it has found anything.
constexpr std::uint32_t kLastFrame = 0xFFFFFFFFu;
// Frame buffers of a download: 256 MiB at most, plus one.
constexpr std::uint64_t kQueueBudget = 268435456;
// Bytes per second of the first playback rate (120 frames per second of 640 x 512 with their
// header line), and the most a loaded movie is played at on transports 1 and 3 (250 MiB/s).
constexpr double kInitialByteRate = 78796800.0;
constexpr double kMaximumByteRate = 262144000.0;
constexpr std::uint32_t kPauseTimeoutMs = 3000;
constexpr std::uint32_t kFirstFrameTimeoutMs = 3000;
constexpr std::uint32_t kReadTimeoutMs = 1000;
// With kReadTimeoutMs this lets the first pass wait four times 1,000 ms, about 4 seconds, for a
// frame before it gives up.
constexpr int kReadAttempts = 4;
// Counted in frames written, not in frames received or in time.
constexpr unsigned kRateCheckInterval = 16;
constexpr unsigned int kTimeSearchBuffers = 8;
constexpr const char* kInfoFilePath = "/tmp/ssd.info";

bool Ok(std::uint32_t code) {
    return code == 0;
}

void Log(const char* line) {
    tyx::logger().WriteLine("CKDWController::DownloadSsdMovie: %s", line);
}

// Waits until the grabber has seen a sound frame, checking every 10 ms; false after 3,000 ms.
bool WaitFrameSeen(const CSsdFrameGrabber& grabber, const CKDWController::SRecorderClock& clock) {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms. Live frames count as seen too, so this can be used before the recorder plays
    // anything.
    const std::uint32_t start = clock.Tick();
    while (!grabber.frameSeen()) {
        if (clock.Tick() - start > kFirstFrameTimeoutMs)
            return false;
        clock.Sleep(10);
    }
    return true;
}

// The recorder's settings and playback as a download or search found them. Each part is given
// back only once it was changed; Restore runs on the successful road, the destructor on the others.
class CRestoreRecorder {
public:
    explicit CRestoreRecorder(void* sdk) : m_sdk(sdk) {}
    ~CRestoreRecorder() {
        if (!m_done)
            Restore();
    }
    CRestoreRecorder(const CRestoreRecorder&) = delete;
    CRestoreRecorder& operator=(const CRestoreRecorder&) = delete;

    // The state and range read at the start; the playback position when playing or paused.
    void KeepState(unsigned char state, unsigned int start, unsigned int end) {
        m_state = state;
        m_start = start;
        m_end = end;
    }
    void KeepPosition(unsigned int position) { m_position = position; }
    // Call it with the values read from the recorder and before the first change to either,
    // because it also marks both as needing to be given back.
    void KeepLoopAndRate(bool loop, float rate) {
        m_loop = loop;
        m_rate = rate;
        m_loopAndRateKept = true;
    }
    void PlaybackChanged() { m_playbackChanged = true; }
    // Set before the first range call rather than after it, so that a failure between the start
    // and the end frame still puts both back.
    void RangeChanged() { m_rangeChanged = true; }

    // Gives back what was changed; false when a call fails (the rest is still tried).
    bool Restore() {
        // Marked done before the calls, so the destructor does not repeat them even when one of
        // them fails.
        m_done = true;
        bool ok = true;
        if (m_loopAndRateKept) {
            // The SDK call stands to the left of "&& ok" here and below. The other way round, one
            // earlier failure would skip the remaining calls.
            ok = Ok(kdwSetSsdLoopPlayback(m_sdk, m_loop)) && ok;
            ok = Ok(kdwSetSsdPlaybackRate(m_sdk, m_rate)) && ok;
        }
        if (m_rangeChanged) {
            ok = Ok(kdwSetSsdStartFrame(m_sdk, m_start)) && ok;
            ok = Ok(kdwSetSsdEndFrame(m_sdk, m_end)) && ok;
        }
        // A change of range, loop flag or rate alone is enough to put the playback state back as
        // well. A recorder that was playing is moved to its old frame and started only if that
        // move worked, a paused one is just moved, and one in another state is stopped.
        if (m_playbackChanged || m_rangeChanged || m_loopAndRateKept) {
            if (m_state == kStatePlaying)
                ok = Ok(kdwSsdSkipToFrame(m_sdk, m_position)) && Ok(kdwSsdPlayBuffer(m_sdk)) && ok;
            else if (m_state == kStatePaused)
                ok = Ok(kdwSsdSkipToFrame(m_sdk, m_position)) && ok;
            else
                ok = Ok(kdwSsdStopBuffer(m_sdk)) && ok;
        }
        return ok;
    }

private:
    void* m_sdk;
    unsigned char m_state = 0;
    unsigned int m_start = 0, m_end = 0, m_position = 0;
    bool m_loop = false;
    float m_rate = 0.0f;
    bool m_loopAndRateKept = false;
    bool m_playbackChanged = false;
    bool m_rangeChanged = false;
    bool m_done = false;
};

// A year-0 time, as the frames' IRIG stamps are compared.
tyx::CDateTime WithoutYear(const tyx::CDateTime& time) {
    // GetPausedFrameTime builds its times with year 0 as well. Without this step the year of the
    // caller's limits would decide each comparison before day and time were looked at.
    return tyx::CDateTime::NewYDHMS(time.dayOfYear(), time.hour(), time.minute(), time.second(),
                                    time.millisecond(), time.microsecond());
}

} // namespace

// Each of the three clock methods uses its replaceable function when one is set and the real
// thread or queue call otherwise. The waits in this file go through them, so a substitute clock
// controls all the timeouts together.
std::uint32_t CKDWController::SRecorderClock::Tick() const {
    return tick ? tick() : tyx::CThread::GetTick();
}

void CKDWController::SRecorderClock::Sleep(std::uint32_t ms) const {
    if (sleep)
        sleep(ms);
    else
        tyx::CThread::Sleep(ms);
}

bool CKDWController::SRecorderClock::WaitRead(tyx::CBufferQueue* queue, void** data, std::uint32_t* size,
                                              std::uint32_t ms) const {
    return waitRead ? waitRead(queue, data, size, ms) : queue->GetReadBuffer(data, size, ms);
}

void SFrameRateMeter::Reset() {
    *this = SFrameRateMeter();
}

// Keeps a moving rate over the last kSlots intervals. The first event only sets the starting tick;
// each later one closes an interval and replaces the oldest slot's share of the two sums, so
// nothing is summed anew. With the sums at zero, events at 0, 10 and 20 ms give two intervals of
// 10 ms with one event each, and 1000 / (20 / 2) = 100 per second.
void SFrameRateMeter::Update(std::uint32_t now) {
    if (first) {
        Reset();
        lastTick = now;
        first = false;
        return;
    }
    ++pending;
    const std::uint32_t dt = now - lastTick;
    // Events within the same tick are gathered in pending until the clock moves, which keeps an
    // interval of zero out of the division. After the first event, three more at 0, 0 and 10 ms
    // make one interval of 10 ms with three events, or 300 per second.
    if (dt == 0)
        return;
    sumTicks += dt - ticks[index];
    sumEvents += pending - events[index];
    ticks[index] = dt;
    events[index] = pending;
    index = (index + 1) % kSlots;
    rate = 1000.0f / (static_cast<float>(sumTicks) / static_cast<float>(sumEvents));
    pending = 0;
    lastTick = now;
}

// Takes the consumers' continuous acquisition off the device so that the grabber can start its
// own. It must be declared before the grabber: locals are destroyed in reverse order, so the
// grabber has stopped before the consumers resume.
CRestoreGrabbing::CRestoreGrabbing(tyx::TSharedPtr<IDevice> device) : m_device(std::move(device)) {
    m_paused = m_device && m_device->PauseContinuous();
}

CRestoreGrabbing::~CRestoreGrabbing() {
    // Resumes only what its own pause stopped; a device that was idle stays idle.
    if (m_paused)
        m_device->ResumeContinuous();
    m_device = {};
}

CSsdFrameGrabber::CSsdFrameGrabber(tyx::TSharedPtr<IDevice> device, unsigned int bufferSize,
                                   unsigned int queueSize, const CKDWController::SRecorderClock& clock)
    : m_device(std::move(device)), m_clock(clock), m_bufferSize(bufferSize) {
    m_meter.Reset();
    SetBufferSize(bufferSize);
    SetQueueSize(queueSize);
    // Three quarters of the queue, dividing first: 409 buffers give 102 * 3 = 306, and the 8
    // buffers of a time search give 6. The first download pass slows playback once this many
    // frames wait.
    m_highWaterMark = (queueSize / 4) * 3;
    // Starting comes last because frames may arrive on the acquisition thread as soon as the call
    // is made, and GotFrame needs the buffers and the meter ready. A queue that did not reach the
    // requested size leaves the grabber unstarted, which callers must test with started().
    m_started = m_device && this->queueSize() == queueSize &&
                m_device->StartContinuous(&CSsdFrameGrabber::staticGotFrameCallback, this);
}

// The acquisition stops before Destroy takes the queue down, because the callback writes into its
// buffers.
CSsdFrameGrabber::~CSsdFrameGrabber() {
    if (m_started)
        m_device->StopContinuous();
    m_device = {};
    Destroy();
}

// The context is the this pointer handed to StartContinuous, so the grabber must outlive the
// acquisition it started.
void CSsdFrameGrabber::staticGotFrameCallback(void* context, void* data, unsigned int bytes) {
    static_cast<CSsdFrameGrabber*>(context)->GotFrame(data, bytes);
}

// Runs on the device's acquisition thread and copies each played-back frame into the queue that
// the download or search reads from. Garbled frames, live frames and surplus repeats are dropped,
// and so is a frame that finds no free buffer, because the device must not be held up. The
// download finds such losses through its received list.
void CSsdFrameGrabber::GotFrame(void* data, unsigned int bytes) {
    if (!ssd::IsSoundFrame(data, bytes)) {
        tyx::logger().WriteLine("CSsdFrameGrabber::GotFrame: Frame appears to be garbled, discarding.");
        return;
    }
    // Set before the playback test, since WaitFrameSeen runs in a download before playback begins
    // and live frames must satisfy it.
    m_frameSeen.exchange(true);
    if (!ssd::IsPlayedBack(data))
        return;
    // Guards the repeat state and the meter, which ResetForPausing changes from the downloading
    // thread.
    std::lock_guard guard(m_lock);
    const std::uint32_t number = ssd::HeaderWord(data, 16);
    // A paused recorder sends the same frame again and again. The first copy and three repeats are
    // queued and the fifth copy onwards is dropped, so a pause cannot fill the queue. At least two
    // copies must get through, because WaitPausedOnFrame looks for a pair.
    if (number == m_lastFrameNumber) {
        if (++m_repeatCount > 3)
            return;
    } else {
        m_repeatCount = 0;
    }
    m_lastFrameNumber = number;
    void* buffer = nullptr;
    std::uint32_t size = 0;
    if (!GetWriteBuffer(&buffer, &size, true)) {
        // A repeat that found no buffer is taken off the count again, so that it does not use up
        // one of the three allowed repeats.
        if (m_repeatCount > 0)
            --m_repeatCount;
        return;
    }
    // A frame longer than the buffer is cut to the buffer's size.
    const std::uint32_t copied = std::min(size, bytes);
    std::memcpy(buffer, data, copied);
    // A short frame leaves no bytes of an earlier one behind it.
    if (copied < size)
        std::memset(static_cast<std::uint8_t*>(buffer) + copied, 0, size - copied);
    ReleaseBuffer(buffer, true);
    // Metered only after the frame is in the queue, so the grab rate counts stored frames and not
    // those that were dropped.
    m_meter.Update(m_clock.Tick());
    m_grabRate.store(m_meter.rate);
}

// Called between the first pass and the re-get pass, so that neither the old repeat count nor the
// playing rate carries over into paused frames.
void CSsdFrameGrabber::ResetForPausing() {
    std::lock_guard guard(m_lock);
    m_meter.Reset();
    m_grabRate.store(0.0f);
    // Header frame numbers have 16 bits and cannot equal this value, so the next frame counts as
    // new whatever its number.
    m_lastFrameNumber = 0xFFFFFFFFu;
    m_repeatCount = 0;
}

// Reads the queue until two frames in a row carry the wanted number and the same 32-bit stamp,
// which shows that the recorder is holding that frame and not just passing it. On true the caller
// owns the buffer and must release it; on false no buffer is held.
bool WaitPausedOnFrame(tyx::CBufferQueue* queue, unsigned int frame,
                       const CKDWController::SRecorderClock& clock, void*& data, std::uint32_t& size) {
    const std::uint32_t start = clock.Tick();
    // The header holds only the low 16 bits of the frame number, so frame 70000 is looked for as
    // 4464. Frames 65536 apart look alike here, which is why callers detour over a neighbour
    // first.
    const std::uint16_t wanted = static_cast<std::uint16_t>(frame & 0xFFFF);
    bool havePrevious = false;
    std::uint16_t previousNumber = 0;
    std::uint32_t previousStamp = 0;
    while (clock.Tick() - start <= kPauseTimeoutMs) {
        void* buffer = nullptr;
        std::uint32_t bytes = 0;
        // The wait is only 1 ms, so the overall timeout is checked often even when no frame comes.
        if (!clock.WaitRead(queue, &buffer, &bytes, 1))
            continue;
        if (bytes < ssd::kHeaderBytes) {
            queue->ReleaseBuffer(buffer, false);
            continue;
        }
        const std::uint16_t number = ssd::HeaderWord(buffer, 16);
        const std::uint32_t stamp = ssd::HeaderU32(buffer, 20);
        if (number == wanted && havePrevious && previousNumber == number && previousStamp == stamp) {
            data = buffer;
            size = bytes;
            return true;
        }
        // Number and stamp are copied out before the release, because the buffer may be filled
        // again afterwards.
        havePrevious = true;
        previousNumber = number;
        previousStamp = stamp;
        queue->ReleaseBuffer(buffer, false);
    }
    return false;
}

// Turns the stamp of the frame the recorder is paused on into a time. The recorder must already
// have been sent to that frame; this only waits for it to show up.
bool GetPausedFrameTime(tyx::CBufferQueue* queue, unsigned int frame, tyx::CDateTime& time,
                        const CKDWController::SRecorderClock& clock) {
    void* data = nullptr;
    std::uint32_t size = 0;
    if (!WaitPausedOnFrame(queue, frame, clock, data, size))
        return false;
    kdwSHeader header;
    const bool decoded = Ok(kdwDecodeHeader(&header, data));
    // Released before the decoding result is looked at, so the failing road returns the buffer
    // too.
    queue->ReleaseBuffer(data, false);
    if (!decoded)
        return false;
    const kdwSIRIG& irig = header.irigTime;
    // Year 0 matches what WithoutYear makes of the search limits.
    time.SetYYDHMS(0, irig.day, irig.hour, irig.minute, irig.second, irig.millisecond, irig.microsecond);
    return true;
}

// Moves the recorder so that a following WaitPausedOnFrame cannot take the old frame for the new
// one. When both share their low 16 bits, it first pauses on a neighbour: from 5 to 65541 it goes
// by way of 65540, whose low bits are 4. The current argument must be the frame the recorder
// really stands on.
bool SafeSkipToFrame(void* sdk, tyx::CBufferQueue* queue, unsigned int target, unsigned int current,
                     const CKDWController::SRecorderClock& clock) {
    if ((target & 0xFFFF) != (current & 0xFFFF))
        return Ok(kdwSsdSkipToFrame(sdk, target));
    // Frame 0 has no predecessor, so its detour goes over frame 1.
    const unsigned int alternate = target == 0 ? 1 : target - 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!Ok(kdwSsdSkipToFrame(sdk, alternate)))
            continue;
        void* data = nullptr;
        std::uint32_t size = 0;
        if (WaitPausedOnFrame(queue, alternate, clock, data, size)) {
            // The buffer only proves that the old frame has left the stream; its content is not
            // needed.
            queue->ReleaseBuffer(data, false);
            return Ok(kdwSsdSkipToFrame(sdk, target));
        }
    }
    return false;
}

namespace {

// The state of one download between its steps.
struct SDownload {
    void* sdk = nullptr;
    const CKDWController::SRecorderClock* clock = nullptr;
    const IKDWController::DownloadProgress* progress = nullptr;
    tyx::TSharedPtr<tyx::IFile> file;
    std::int64_t dataStart = 0;
    std::uint32_t frameBytes = 0;
    unsigned int first = 0, last = 0;
    std::uint32_t count = 0;
    // One byte per frame of the range, 0 until its slot has been written. The first pass uses it
    // to pass over duplicates and the re-get pass to find the gaps.
    std::vector<std::uint8_t> received;
    std::uint32_t presetCounts[4] = {};

    // Frame first + k into its slot.
    bool WriteSlot(std::uint32_t k, const void* data, std::uint32_t bytes) {
        // Computed in 64 bits because movies outgrow 32: slot 10000 of 656640-byte frames starts
        // 6,566,400,000 bytes after dataStart. Slots may be filled in any order.
        const std::int64_t at = dataStart + static_cast<std::int64_t>(k) * frameBytes;
        if (file->Seek(at, tyx::SEEK_FROM_BEGIN) != at ||
            !file->WriteBytes(data, std::min(bytes, frameBytes)))
            return false;
        // Only a frame that was written is counted and marked. The mask keeps the preset number
        // within the four counters.
        ++presetCounts[ssd::HeaderWord(data, 5) & 3];
        received[k] = 1;
        return true;
    }
    // True means carry on: either no callback was given or it answered 0. Any other answer makes
    // the callers abandon the download.
    bool Report(int stage, unsigned int done, unsigned int total) const {
        return !*progress || (*progress)(stage, done, total) == 0;
    }
};

} // namespace

// Sets up the grabber, fetches the recorder's info file, starts the movie file and then fills it
// in two passes: one at playing speed that may lose frames, and one that pauses on each frame
// still absent. The range includes both ends. The device's video must already be open.
bool CKDWController::DownloadSsdMovie(tyx::CString path, DownloadProgress progress, unsigned int first,
                                      unsigned int last) {
    if (!mDevice || !mDevice->videoOpen())
        return false;
    void* const sdk = mSdk;
    unsigned short x = 0, y = 0, width = 0, height = 0;
    unsigned int acquired = 0, startFrame = 0, endFrame = 0, position = 0;
    unsigned char state = 0;
    // All of this is read before the restorer exists, so a failure here has changed nothing that
    // would need giving back.
    if (!Ok(kdwGetWindow(sdk, 0, &x, &y, &width, &height)) ||
        !Ok(kdwGetSsdNumFramesAcquired(sdk, &acquired)) || !Ok(kdwGetSsdState(sdk, &state)) ||
        !Ok(kdwGetSsdStartFrame(sdk, &startFrame)) || !Ok(kdwGetSsdEndFrame(sdk, &endFrame)))
        return false;
    CRestoreRecorder recorder(sdk);
    recorder.KeepState(state, startFrame, endFrame);
    // Only these two states have a playback position to return to, so it is read and kept before
    // the skip replaces it.
    if (state == kStatePlaying || state == kStatePaused) {
        if (!Ok(kdwGetSsdPlaybackFrame(sdk, &position)))
            return false;
        recorder.KeepPosition(position);
        recorder.PlaybackChanged();
        if (!Ok(kdwSsdSkipToFrame(sdk, first)))
            return false;
    }
    // No frame acquired leaves no last frame to download.
    if (last == kLastFrame) {
        if (acquired == 0)
            return false;
        last = acquired - 1;
    }
    if (last < first)
        return false;
    // A frame must hold its header line and fit a buffer's 32-bit size.
    const std::uint64_t frameBytes64 =
        static_cast<std::uint64_t>(width) * (static_cast<std::uint64_t>(height) + 1) * 2;
    if (frameBytes64 < ssd::kHeaderBytes || frameBytes64 > 0xFFFFFFFFu)
        return false;
    SDownload d;
    d.sdk = sdk;
    d.clock = &mRecorderClock;
    d.progress = &progress;
    d.frameBytes = static_cast<std::uint32_t>(frameBytes64);
    d.first = first;
    d.last = last;
    // Cannot overflow: kLastFrame was replaced by acquired - 1 above, so last is at most
    // 0xFFFFFFFE.
    d.count = last - first + 1;
    // For 640 x 512 a frame with its header line is 640 * 513 * 2 = 656640 bytes, which gives 408
    // + 1 = 409 buffers.
    const auto queueSize = static_cast<unsigned int>(kQueueBudget / frameBytes64 + 1);

    CRestoreGrabbing grabbing(mDevice);
    CSsdFrameGrabber grabber(mDevice, d.frameBytes, queueSize, mRecorderClock);
    if (!grabber.started()) {
        Log("Failed to start grabber.");
        return false;
    }
    if (!Ok(kdwSsdSaveInfoFile(sdk, kInfoFilePath))) {
        Log("Failed to save info file.");
        return false;
    }
    tyx::TSharedPtr<tyx::IFile> info = tyx::CMemFile::Create();
    if (!info || !Ok(kdwDownloadFile(sdk, kInfoFilePath, info, {}))) {
        Log("Failed to download info file.");
        return false;
    }
    tyx::reduce::CReduceObjectArray objects;
    // The download has left the file position behind the data, so the loader needs it moved back
    // to the start.
    if (info->SeekToBegin() != 0 || !tyx::reduce::LoadInfoFile(info, objects, 0)) {
        Log("Failed to load info file, it may be corrupt.");
        return false;
    }
    // The frames' header values, as a recording of the live stream declares them.
    DeclareFrameHeaderValues(objects);
    d.file = tyx::fileSystem()->OpenFile(path, tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    if (!d.file) {
        Log("Failed to create output file.");
        return false;
    }
    // Raw frames as delivered, header line included, and no frame blocks: slot k of the pixels
    // block is frame first + k.
    tyx::file::SPixelsHeader pixels;
    pixels.pixelType = HeaderLinePixelType();
    pixels.pixelWidth = 2;
    pixels.imageWidth = width;
    pixels.imageHeight = height;
    pixels.frameWidth = width;
    pixels.frameHeight = static_cast<std::uint32_t>(height) + 1;
    pixels.packedWidth = pixels.frameWidth;
    pixels.packedHeight = pixels.frameHeight;
    pixels.packedSize = d.frameBytes;
    pixels.totalFrameSize = d.frameBytes;
    if (!tyx::file::StartZdqFile(d.file, objects, pixels)) {
        Log("Failed to start output file.");
        return false;
    }
    // The position right after the file's opening part is where slot 0 begins; WriteSlot measures
    // every slot from it.
    d.dataStart = d.file->GetPosition();

    // The playback rate, frames per second.
    float rate = static_cast<float>(kInitialByteRate / d.frameBytes);
    bool tlAvailable = false, loaded = false;
    unsigned char tlType = 0;
    unsigned int clocks = 0;
    double hertz = 0.0;
    // If any of these calls fails, the initial rate simply stays. Otherwise the rate is what the
    // camera computes for this window size, capped for a loaded movie: at 656640 bytes per frame
    // the cap is about 399 frames per second.
    if (Ok(kdwGetDeviceTLTypeAvailable(sdk, &tlAvailable)) && tlAvailable &&
        Ok(kdwGetDeviceTLType(sdk, &tlType)) && (tlType == 1 || tlType == 3) &&
        Ok(kdwGetSsdMovieLoaded(sdk, &loaded)) && Ok(kdwCalcMinFrameWidth(sdk, &clocks, width, height)) &&
        Ok(kdwClocksToHertz(sdk, clocks, &hertz))) {
        rate = static_cast<float>(hertz);
        if (loaded)
            rate = static_cast<float>(std::min(kMaximumByteRate / d.frameBytes, hertz));
    }
    // Kept as the ceiling for later changes, so that lowering the rate cannot end up raising it.
    const float initialRate = rate;

    bool loop = false;
    float keptRate = 0.0f;
    if (!Ok(kdwGetSsdLoopPlayback(sdk, &loop)) || !Ok(kdwGetSsdPlaybackRate(sdk, &keptRate)))
        return false;
    // Both marks are set before the first setter runs, so a failure halfway through the four calls
    // below still gives everything back.
    recorder.KeepLoopAndRate(loop, keptRate);
    recorder.RangeChanged();
    if (!Ok(kdwSetSsdLoopPlayback(sdk, false)) || !Ok(kdwSetSsdPlaybackRate(sdk, rate)) ||
        !Ok(kdwSetSsdStartFrame(sdk, first)) || !Ok(kdwSetSsdEndFrame(sdk, last)))
        return false;

    // Playback begins only once frames are known to reach the grabber; otherwise the first
    // recorded frames could play before anything catches them.
    if (!WaitFrameSeen(grabber, mRecorderClock)) {
        Log("Timeout waiting for grabber to get frames.");
        return false;
    }
    recorder.PlaybackChanged();
    if (!Ok(kdwSsdPlayBuffer(sdk)))
        return false;

    // First pass: every frame that arrives goes to its slot.
    d.received.assign(d.count, 0);
    // The header gives only the low 16 bits, so the upper half is tracked here. Starting from
    // frame 65530, a low word of 2 after 65535 raises high from 0 to 1 and yields frame 65538.
    std::uint32_t high = first >> 16;
    std::uint32_t previousLow = first & 0xFFFF;
    std::uint64_t expected = first;
    std::uint32_t dropped = 0;
    unsigned checkCountdown = kRateCheckInterval;
    bool firstTaken = false;
    SFrameRateMeter writeMeter;
    for (;;) {
        void* buffer = nullptr;
        std::uint32_t bytes = 0;
        bool got = false;
        for (int attempt = 0; attempt < kReadAttempts && !got; ++attempt)
            got = mRecorderClock.WaitRead(&grabber, &buffer, &bytes, kReadTimeoutMs);
        if (!got) {
            Log("Timeout while trying to grab frames.");
            return false;
        }
        const std::uint32_t low = ssd::HeaderWord(buffer, 16);
        // A low word smaller than the one before means the 16-bit number has wrapped. The first
        // frame is exempt, because nothing has been received to compare it with.
        if (firstTaken && low < previousLow)
            ++high;
        firstTaken = true;
        previousLow = low;
        const std::uint64_t frameNumber = (static_cast<std::uint64_t>(high) << 16) | low;
        // A number past the range ends the pass; frames still absent are left to the re-get pass.
        if (frameNumber > last) {
            grabber.ReleaseBuffer(buffer, false);
            break;
        }
        // A frame before the range has no slot: passed over like a duplicate.
        if (frameNumber < first || d.received[frameNumber - first]) {
            grabber.ReleaseBuffer(buffer, false);
            continue;
        }
        const auto k = static_cast<std::uint32_t>(frameNumber - first);
        // Frames skipped since the last one written: with 100 expected and 103 arriving, the gap
        // is 3.
        const std::uint64_t gap = frameNumber > expected ? frameNumber - expected : 0;
        const bool written = d.WriteSlot(k, buffer, bytes);
        grabber.ReleaseBuffer(buffer, false);
        if (!written) {
            Log("Failed to write output file.");
            return false;
        }
        if (!d.Report(0, k, d.count))
            return false;
        writeMeter.Update(mRecorderClock.Tick());
        // The addend is limited to the room left, so the counter stops at its maximum instead of
        // wrapping to a small value.
        dropped += static_cast<std::uint32_t>(std::min<std::uint64_t>(gap, 0xFFFFFFFFu - dropped));
        if (--checkCountdown == 0) {
            checkCountdown = kRateCheckInterval;
            const std::uint32_t waiting = grabber.numReadBuffers();
            // Playback is too fast when more than 4 frames were lost since the last lowering or
            // when the queue has reached its high-water mark.
            if (dropped > 4 || waiting >= grabber.highWaterMark()) {
                const float grab = grabber.grabRate();
                // The slowest of the starting rate, the grabbing rate and the writing rate becomes
                // the new playback rate, so the recorder follows whichever side lags.
                const float lowered = std::min({initialRate, grab, writeMeter.rate});
                kdwSetSsdPlaybackRate(sdk, lowered);
                if (tyx::logger().verbose())
                    tyx::logger().WriteLine(
                        "CKDWController::DownloadSsdMovie: Lowering playback rate to %0.1f "
                        "(write: %0.1f, grab: %0.1f, dropped: %u, water mark: %u)",
                        lowered, writeMeter.rate, grab, dropped, waiting);
                // Cleared only when the rate was lowered, so small losses add up over several
                // checks until they exceed 4.
                dropped = 0;
            }
        }
        expected = frameNumber + 1;
        // Leaves at the last frame at once, because playback ends there and waiting for another
        // frame would run into the timeout.
        if (frameNumber == last)
            break;
    }

    const auto missing = static_cast<std::uint32_t>(std::count(d.received.begin(), d.received.end(), 0));
    if (missing != 0) {
        tyx::logger().WriteLine(
            "CKDWController::DownloadSsdMovie: %u frames missing after first download pass.", missing);
        if (progress)
            progress(1, 0, missing);
        // This only logs; the re-get pass still tries to fetch every absent frame.
        if (static_cast<double>(missing) / d.count > 0.9)
            Log("Dropped more than 90% of frames, something must have gone wrong.");

        // Re-get pass: the recorder pauses on each missing frame in turn.
        grabber.ResetForPausing();
        if (!Ok(kdwGetSsdPlaybackFrame(sdk, &position)))
            return false;
        unsigned int regot = 0;
        for (std::uint64_t f = first; f <= last; ++f) {
            const auto frame = static_cast<unsigned int>(f);
            if (d.received[frame - first])
                continue;
            tyx::logger().WriteLine("CKDWController::DownloadSsdMovie: Re-getting frame %u.", frame);
            // The same detour as in SafeSkipToFrame, but over a neighbour of the current position.
            // It steps up at or below first and down otherwise: with first 100, position 100 goes
            // over 101 and position 150 over 149.
            if ((position & 0xFFFF) == (frame & 0xFFFF)) {
                const unsigned int alternate = position <= first ? position + 1 : position - 1;
                bool paused = false;
                for (int attempt = 0; attempt < 3 && !paused; ++attempt) {
                    if (!Ok(kdwSsdSkipToFrame(sdk, alternate)))
                        continue;
                    void* data = nullptr;
                    std::uint32_t size = 0;
                    paused = WaitPausedOnFrame(&grabber, alternate, mRecorderClock, data, size);
                    if (paused)
                        grabber.ReleaseBuffer(data, false);
                }
                if (!paused) {
                    Log("Failed to pause playback on alternate frame.");
                    return false;
                }
            }
            bool got = false;
            // Each attempt repeats the skip as well as the wait, so a lost command is sent again.
            // A frame that cannot be held after three tries ends the whole download.
            for (int attempt = 0; attempt < 3 && !got; ++attempt) {
                if (!Ok(kdwSsdSkipToFrame(sdk, frame))) {
                    if (attempt == 2)
                        break;
                    continue;
                }
                void* data = nullptr;
                std::uint32_t size = 0;
                if (!WaitPausedOnFrame(&grabber, frame, mRecorderClock, data, size))
                    continue;
                const bool written = d.WriteSlot(frame - first, data, size);
                grabber.ReleaseBuffer(data, false);
                if (!written) {
                    Log("Failed to write output file.");
                    return false;
                }
                got = true;
            }
            if (!got) {
                Log("Failed to pause playback on desired frame.");
                return false;
            }
            // Must follow the recorder, since the next round compares its low 16 bits with this
            // position to decide on a detour.
            position = frame;
            ++regot;
            if (!d.Report(1, regot, missing))
                return false;
        }
    }

    if (!tyx::file::FinishZdqFile(d.file, d.presetCounts, true)) {
        Log("Failed to finish output file.");
        return false;
    }
    // The movie file is complete by now, but the answer is still false when the recorder's
    // settings could not be given back.
    return recorder.Restore();
}

// Finds the first frame not before start and the last one not after end by halving the recording,
// pausing on each probed frame to read its time. This relies on times rising with the frame
// number. Both results are meaningful only when the answer is true.
bool CKDWController::FindSsdFrameLimitsForTime(tyx::CDateTime start, tyx::CDateTime end, unsigned int& first,
                                               unsigned int& last) {
    if (!mDevice || !mDevice->videoOpen())
        return false;
    void* const sdk = mSdk;
    start = WithoutYear(start);
    end = WithoutYear(end);
    unsigned short x = 0, y = 0, width = 0, height = 0;
    unsigned int acquired = 0, startFrame = 0, endFrame = 0, position = 0;
    unsigned char state = 0;
    if (!Ok(kdwGetWindow(sdk, 0, &x, &y, &width, &height)) ||
        !Ok(kdwGetSsdNumFramesAcquired(sdk, &acquired)) || !Ok(kdwGetSsdState(sdk, &state)) ||
        !Ok(kdwGetSsdStartFrame(sdk, &startFrame)) || !Ok(kdwGetSsdEndFrame(sdk, &endFrame)))
        return false;
    // Nothing to search in an empty recording; a frame must hold its header line.
    const std::uint64_t frameBytes =
        static_cast<std::uint64_t>(width) * (static_cast<std::uint64_t>(height) + 1) * 2;
    if (acquired == 0 || frameBytes < ssd::kHeaderBytes || frameBytes > 0xFFFFFFFFu)
        return false;
    CRestoreRecorder recorder(sdk);
    recorder.KeepState(state, startFrame, endFrame);
    recorder.RangeChanged();
    // The range is opened to the whole recording, since the probes may land on any acquired frame.
    if (!Ok(kdwSetSsdStartFrame(sdk, 0)) || !Ok(kdwSetSsdEndFrame(sdk, acquired - 1)))
        return false;
    if (state == kStatePlaying || state == kStatePaused) {
        if (!Ok(kdwGetSsdPlaybackFrame(sdk, &position)))
            return false;
        recorder.KeepPosition(position);
    } else {
        recorder.PlaybackChanged();
        if (!Ok(kdwSsdPlayBuffer(sdk)))
            return false;
    }
    recorder.PlaybackChanged();
    if (!Ok(kdwSsdSkipToFrame(sdk, 0)))
        return false;

    const SRecorderClock& clock = mRecorderClock;
    CRestoreGrabbing grabbing(mDevice);
    CSsdFrameGrabber grabber(mDevice, static_cast<unsigned int>(frameBytes), kTimeSearchBuffers, clock);
    if (!grabber.started() || !WaitFrameSeen(grabber, clock))
        return false;
    first = last = kLastFrame;

    // Signed and 64 bits wide, so that mid - 1 becomes -1 when the probe was frame 0 and closes
    // the window instead of wrapping.
    const std::int64_t lastFrame = static_cast<std::int64_t>(acquired) - 1;
    tyx::CDateTime t0, tEnd;
    if (!GetPausedFrameTime(&grabber, 0, t0, clock) ||
        !SafeSkipToFrame(sdk, &grabber, static_cast<unsigned int>(lastFrame), 0, clock) ||
        !GetPausedFrameTime(&grabber, static_cast<unsigned int>(lastFrame), tEnd, clock))
        return false;
    // The recording lies wholly after or wholly before the wanted range, so there is no frame to
    // report.
    if (t0 > end || tEnd < start)
        return false;
    bool lastFound = false;
    if (tEnd <= end) {
        last = static_cast<unsigned int>(lastFrame);
        lastFound = true;
    }
    // The window for the last frame is set up before the search for the first one, whose probes
    // already narrow it. current holds the frame the recorder is paused on, which at this point is
    // the last one.
    std::int64_t lastLow = 0, lastHigh = lastFrame, current = lastFrame;
    // Skips to a probe and reads its time.
    const auto probe = [&](std::int64_t mid, tyx::CDateTime& t) {
        const bool ok = SafeSkipToFrame(sdk, &grabber, static_cast<unsigned int>(mid),
                                        static_cast<unsigned int>(current), clock) &&
                        GetPausedFrameTime(&grabber, static_cast<unsigned int>(mid), t, clock);
        current = mid;
        return ok;
    };
    if (t0 >= start) {
        first = 0;
    } else {
        // With frames 0 to 9 at 0, 10 ... 90 ms, start 35 and end 62, the probes are 4, 1, 2 and 3
        // and first becomes 4. Probe 4 also moves lastLow to 5, so the second loop probes only 7,
        // 5 and 6 and ends with last = 6.
        std::int64_t firstLow = 0, firstHigh = lastFrame;
        while (firstLow <= firstHigh) {
            const std::int64_t mid = (firstLow + firstHigh) / 2;
            tyx::CDateTime t;
            if (!probe(mid, t))
                return false;
            // The time is compared with end before start, because an exact hit on start leaves the
            // loop and the probe would otherwise be lost to the other search.
            if (t == end) {
                last = static_cast<unsigned int>(mid);
                lastFound = true;
            } else if (t > end) {
                lastHigh = std::min(lastHigh, mid - 1);
            } else if (mid + 1 > lastLow) {
                // The largest probe before end so far: the answer when the probes of this
                // search close the last frame's window before that search runs.
                lastLow = mid + 1;
                last = static_cast<unsigned int>(mid);
            }
            if (t == start) {
                first = static_cast<unsigned int>(mid);
                break;
            }
            if (t > start) {
                // The best candidate so far; the search goes on below it for an earlier frame that
                // still is not before start.
                first = static_cast<unsigned int>(mid);
                firstHigh = mid - 1;
            } else {
                firstLow = mid + 1;
            }
        }
    }
    // Skipped when the last frame is already known, either because the recording ends within the
    // range or because a probe hit end exactly.
    while (!lastFound && lastLow <= lastHigh) {
        const std::int64_t mid = (lastLow + lastHigh) / 2;
        tyx::CDateTime t;
        if (!probe(mid, t))
            return false;
        if (t == end) {
            last = static_cast<unsigned int>(mid);
            break;
        }
        if (t > end) {
            lastHigh = mid - 1;
        } else {
            last = static_cast<unsigned int>(mid);
            lastLow = mid + 1;
        }
    }
    // As with the download, limits that were found still count as a failure when the recorder
    // cannot be put back.
    return recorder.Restore();
}

} // namespace tyx::cam
