#pragma once
// tyx::cam::CEmulatorRecorder, the on-camera recorder of the emulated Kdw camera: it keeps frames
// of the live stream in memory when triggered and plays them back into the video stream, as the
// camera's recorder does, so that a movie can be recorded and downloaded without a camera.
//
// The tree drives it (Write, from the device's value-set callback): ".system.ssd.arm", "disarm",
// "trigger" and "recordStop" record; "playBuffer", "pauseBuffer", "resumeBuffer", "stopBuffer",
// "skipToFrame", "skipForward" and "skipBackward" play; "saveInfoFile" writes the movie's info
// file to the camera file system at ".system.ssd.saveInfoFilename". The start and end frame, loop
// flag, playback rate and frame count to record are taken as they are written.
//
// The acquisition thread calls Next with each live frame: while recording, the frame is kept;
// while playing or paused, the stored frame of the playback position goes out in its place, its
// header marked as played back (status bits 6 and 9) with the frame's number in the recorder
// counter (word 16), at the playback rate. The stored frame keeps the u32 at byte 20 it was
// recorded with, so a paused frame repeats identically. Stopped, disarmed or armed, the live
// frame goes out.
//
// Threads: Write runs on the writing thread with the tree's lock held; Next on the acquisition
// thread. One lock guards the state, never held across a tree call: the tree updates Next makes
// (state text, frames acquired, range, playback frame) are written after it is released.
#include "restree/ResTree.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace tyx::cam {

class CEmulatorRecorder {
public:
    // The most frames the recorder keeps (about 64 MiB at 640 x 513).
    static constexpr std::uint32_t kMaxFrames = 100;

    // The recorder's settings as the tree holds them at open; nothing stored.
    void Load(resSResTree* tree);
    // Forgets the recording (the device closed).
    void Clear();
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

    std::mutex m_lock;
    unsigned char m_state = 0;
    std::vector<std::vector<std::uint16_t>> m_frames;
    std::uint32_t m_toRecord = 30;
    std::uint32_t m_start = 0, m_end = 0, m_position = 0;
    bool m_loop = false;
    float m_rate = 0.0f;
    // The frame that goes out; the acquisition thread's own.
    std::vector<std::uint16_t> m_out;
};

} // namespace tyx::cam
