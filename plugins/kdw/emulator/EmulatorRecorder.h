#pragma once
// tyx::cam::CEmulatorRecorder, the on-camera recorder of the emulated Kdw camera: it keeps frames
// of the live stream in memory when triggered and plays them back into the video stream, as the
// camera's recorder does, so that a movie can be recorded and downloaded without a camera.
//
// The tree drives it (Write, from the device's value-set callback): ".system.ssd.arm", "disarm",
// "trigger" and "recordStop" record; "playBuffer", "pauseBuffer", "resumeBuffer", "stopBuffer",
// "skipToFrame", "skipForward" and "skipBackward" play; "saveInfoFile" writes the movie's info
// file to the camera file system at ".system.ssd.saveInfoFilename". The start and end frame, loop
// flag, playback rate and frame count to record are taken as they are written. With
// ".system.ssd.autoDownload" set, a finished recording leaves the recorder in "RequestAutoDownload"
// until the host writes "autoDownloadDone".
//
// The acquisition thread calls Next with each live frame: while recording, the frame is kept;
// while playing or paused, the stored frame of the playback position goes out in its place, its
// header marked as played back (status bits 6 and 9) with the frame's number in the recorder
// counter (word 16), at the playback rate. The stored frame keeps the u32 at byte 20 it was
// recorded with, so a paused frame repeats identically. Stopped, disarmed or armed, the live
// frame goes out.
//
// The recorder's own frame clock: a camera's recorder records what its sensor sees whether or not
// the host takes the live stream. While triggered or playing and while the host runs no live
// stream (SetLiveStream), the clock thread takes the sensor's next frame from the device's sense
// function and calls Next with it at the frame period the function answers (the playback rate
// while playing), so a recording completes and playback advances without a live stream. With the
// live stream running, its frames alone feed the recorder.
//
// Threads: Write runs on the writing thread with the tree's lock held; Next on the acquisition
// thread or the clock thread. One lock guards the state, never held across a tree call: the tree
// updates Next makes (state text, frames acquired, range, playback frame) are written after it is
// released, and the sense function is called without it. The clock runs from StartClock until
// StopClock or Clear; the device stops it before its tree goes.
#include "restree/ResTree.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"
#include "tyx/cam/Export.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace tyx::cam {

// Exported so that tests can see what the recorder holds.
class TYXCAM_PLUGIN_EXPORT CEmulatorRecorder {
public:
    // The most frames the recorder keeps (about 64 MiB at 640 x 513).
    static constexpr std::uint32_t kMaxFrames = 100;

    // Fills frame with the sensor's next frame (samples of one frame, header line first) and
    // answers the frame period in clock ticks.
    using FSense = std::function<std::uint32_t(std::vector<std::uint16_t>& frame)>;

    CEmulatorRecorder() = default;
    ~CEmulatorRecorder();
    CEmulatorRecorder(const CEmulatorRecorder&) = delete;
    CEmulatorRecorder& operator=(const CEmulatorRecorder&) = delete;

    // The recorder's settings as the tree holds them at open; nothing stored.
    void Load(resSResTree* tree);
    // Forgets the recording and stops the clock (the device closed).
    void Clear();
    // Starts the clock thread over tree (idle until the recorder needs frames); false when it
    // runs already or cannot start.
    bool StartClock(resSResTree* tree, double clockHz, FSense sense);
    // Stops the clock thread and waits for it; nothing when it is not running.
    void StopClock();
    // Whether the host's live stream feeds Next (the clock idles meanwhile).
    void SetLiveStream(bool running);
    // The frames the recorder holds, recording or recorded, and the samples of one of them (0
    // outside the recording).
    std::uint32_t framesHeld();
    std::size_t frameSamples(std::uint32_t frame);
    // A write to the tree: true when path is one of the recorder's nodes.
    bool Write(resSResTree* tree, const char* path, const resSValue& value);
    // The frame to send in place of live (samples of one frame, header line first) and the period
    // until the next one in clock ticks (0: the preset's own frame period).
    std::vector<std::uint16_t>& Next(resSResTree* tree, std::vector<std::uint16_t>& live, double clockHz,
                                     std::uint32_t& periodTicks);

private:
    // What Next or a command changed that the tree must show.
    struct SPublish {
        const char* state = nullptr;
        bool acquired = false;
        bool position = false;
        std::uint32_t frames = 0, start = 0, end = 0, at = 0;
    };
    void Publish(resSResTree* tree, const SPublish& p);
    void SaveInfoFile(resSResTree* tree);
    // The stored frame at the playback position into m_out; under m_lock.
    void PlayFrame();
    // Under m_lock: the recording stops with what it holds.
    void FinishRecording(SPublish& p);
    // Under m_lock: a pause on frame (clamped to the recording).
    void PauseOn(std::uint32_t frame, SPublish& p);
    // Under m_lock: one frame's step of the recorder (kept, played or passed over); the stored
    // frame goes to m_out when out is true. True when a stored frame goes out in place of live.
    bool Step(std::vector<std::uint16_t>& live, double clockHz, std::uint32_t& periodTicks, SPublish& p,
              bool out);
    // The clock thread: the sensor's frames into the recorder while it needs them.
    void ClockProc();
    // Under m_lock: the clock has frames to give.
    bool ClockNeeded() const;

    std::mutex m_lock;
    unsigned char m_state = 0;
    std::vector<std::vector<std::uint16_t>> m_frames;
    std::uint32_t m_toRecord = 30;
    std::uint32_t m_start = 0, m_end = 0, m_position = 0;
    bool m_loop = false;
    float m_rate = 0.0f;
    // A finished recording asks for its download (".system.ssd.autoDownload").
    bool m_autoDownload = false;
    // The frame that goes out; the acquisition thread's own (the clock's frames go nowhere).
    std::vector<std::uint16_t> m_out;

    // The clock: its thread, its wake-up (a state change, the live stream stopping, the stop) and
    // what StartClock gave it. m_liveStream and m_clockStop are under m_lock.
    tyx::CThread m_clock;
    tyx::CEvent m_clockWake{false, false};
    resSResTree* m_clockTree = nullptr;
    double m_clockHz = 0.0;
    FSense m_sense;
    bool m_liveStream = false;
    bool m_clockStop = false;
};

} // namespace tyx::cam
