#pragma once
// A Kdw camera with an on-board recorder, for the recorder download and time search.
//
// CFakeRecorder is the SDK back-end (a CKdwTransferMock, so kdwDownloadFile serves its files): its
// recorder functions drive the simulated recorder, and SsdSaveInfoFile writes the movie's info file
// (tyx::reduce::SaveInfoFile of infoObjects) into its files. CFakeRecorderDevice is the camera's
// video device: from StartContinuous to StopContinuous its own thread delivers what the recorder
// outputs: a live frame while it is stopped, the stored frame it sits on while paused (repeated,
// with the same u32 at byte 20), and the frames of its range while playing, at its playback rate.
// Both share one SRecorderSim.
//
// Time: with realTime off (the default) the simulation runs on a virtual millisecond clock that
// only moves when the code under test sleeps or waits for a frame through clock(): the device
// thread then delivers every frame due up to the new time before the wait goes on, so every run
// sees the same frames at the same ticks. With realTime on the device paces itself by the
// system's clock and the code under test uses its own clock.
#include "KdwTransferMock.h"

#include "tyx/DateTime.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/Device.h"
#include "tyx/reduce/ReduceObject.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tyx {
class CBufferQueue;
}

namespace kdw::test {

struct SRecorderSim {
    static constexpr unsigned char kStopped = 1;
    static constexpr unsigned char kPlaying = 4;
    static constexpr unsigned char kPaused = 6;

    // The recording: frames, window (preset 0), the IRIG time of each frame (year 0).
    unsigned int acquired = 100;
    unsigned short width = 256, height = 255;
    std::function<tyx::CDateTime(unsigned int frame)> frameTime;
    std::function<unsigned char(unsigned int frame)> framePreset;
    // Raw line headers (126 bytes each) of the first stored frames as an outside builder made
    // them; frames past the table get headers built here from frameTime and framePreset.
    std::vector<std::string> headers;

    // The recorder.
    unsigned char state = kStopped;
    unsigned int start = 0, end = 99, position = 0;
    bool loop = true;
    float rate = 30.0f;
    bool movieLoaded = true;

    // What goes wrong, each at the first time a frame is played: frames not delivered, delivered
    // twice, delivered garbled (word 45 not 14); after stallAfter is played, nothing for stallMs.
    std::set<unsigned int> drop, duplicate, garble;
    long long stallAfter = -1;
    unsigned int stallMs = 0;
    // Playback runs past the end frame to the end of the recording.
    bool ignoreEnd = false;
    // At the end of a playback without loop the recorder pauses on its start frame (else on its
    // end frame).
    bool pauseOnStartAtEnd = false;
    // Frames the recorder sends as it starts to play, before its position (older stored frames).
    std::vector<unsigned int> leadIn;
    // The most frames per second the link carries; faster playback loses the rest (0: no limit).
    float linkRate = 0.0f;
    // A paused recorder repeats its frame every pausedPeriodMs; a stopped one sends live frames.
    unsigned int pausedPeriodMs = 10;

    // Recorder calls answered with a code instead of 0 (by operation name).
    std::map<std::string, std::uint32_t> failures;
    // The recorder's writes in order ("SetSsdPlaybackRate 30.0", "SsdSkipToFrame 7", ...).
    std::vector<std::string> ops;
    // The device's own grabbing: paused by the download, resumed after it.
    bool ownGrabbing = true;
    int pauses = 0, resumes = 0;

    bool realTime = false;

    // The frame number as its raw line header holds it, byte-built: width x (height + 1) x 2 bytes.
    std::vector<std::uint8_t> MakeFrame(unsigned int frame, bool playedBack, bool sound) const;

    // The virtual clock (realTime off).
    std::uint32_t Tick() const;
    void Sleep(std::uint32_t ms);
    bool WaitRead(tyx::CBufferQueue* queue, void** data, std::uint32_t* size, std::uint32_t ms);

    // Shared by the two halves, guarded by lock.
    mutable std::mutex lock;
    std::condition_variable changed;
    std::set<unsigned int> playedOnce;
    bool stalled = false;
    long long nowUs = 0;
    long long nextFrameUs = 0;
    std::uint64_t requested = 0, done = 0;
    long long targetUs = 0;
    bool running = false;
    double linkBudget = 1.0;

    void AdvanceTo(long long us);
    // What the recorder outputs at one video tick, and the time to the next one (microseconds).
    // Empty when nothing is delivered.
    std::vector<std::vector<std::uint8_t>> Output(long long& periodUs);
};

class CFakeRecorder : public CKdwTransferMock {
public:
    explicit CFakeRecorder(std::shared_ptr<SRecorderSim> sim) : m_sim(std::move(sim)) {}

    // The movie's records as the info file carries them; an empty array writes no file.
    tyx::reduce::CReduceObjectArray infoObjects;
    // The info file is written as these bytes instead (an unreadable file).
    std::string infoOverride;

    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override;
    std::uint32_t GetSsdNumFramesAcquired(unsigned int* frames) override;
    std::uint32_t GetSsdState(unsigned char* state) override;
    std::uint32_t GetSsdStartFrame(unsigned int* frame) override;
    std::uint32_t SetSsdStartFrame(unsigned int frame) override;
    std::uint32_t GetSsdEndFrame(unsigned int* frame) override;
    std::uint32_t SetSsdEndFrame(unsigned int frame) override;
    std::uint32_t GetSsdPlaybackFrame(unsigned int* frame) override;
    std::uint32_t SsdSkipToFrame(unsigned int frame) override;
    std::uint32_t SsdPlayBuffer() override;
    std::uint32_t SsdStopBuffer() override;
    std::uint32_t GetSsdLoopPlayback(bool* value) override;
    std::uint32_t SetSsdLoopPlayback(bool value) override;
    std::uint32_t GetSsdPlaybackRate(float* hertz) override;
    std::uint32_t SetSsdPlaybackRate(float hertz) override;
    std::uint32_t GetSsdMovieLoaded(bool* loaded) override;
    std::uint32_t SsdSaveInfoFile(const char* cameraPath) override;

private:
    // The failure code of an operation (0 when it succeeds); a write is recorded in ops.
    std::uint32_t Fails(const std::string& operation) const;
    void Note(const std::string& op);
    std::shared_ptr<SRecorderSim> m_sim;
};

class CFakeRecorderDevice : public tyx::cam::IDevice {
public:
    explicit CFakeRecorderDevice(std::shared_ptr<SRecorderSim> sim) : m_sim(std::move(sim)) {}
    ~CFakeRecorderDevice() override;

    bool Open(const tyx::cam::SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return true; }
    bool commOpen() override { return true; }
    void Close() override { StopContinuous(); }
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

private:
    void Run();
    std::shared_ptr<SRecorderSim> m_sim;
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    bool m_stop = false;
    std::thread m_thread;
};

// The IRIG words 1 to 4 of a time (day of year, hour, minute, second, microsecond of the second).
void EncodeIrig(const tyx::CDateTime& time, std::uint16_t words[4]);

} // namespace kdw::test
