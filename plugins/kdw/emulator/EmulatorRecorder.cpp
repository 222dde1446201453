// The emulated camera's recorder (EmulatorRecorder.h).
#include "EmulatorRecorder.h"
#include "EmulatorFrames.h"
#include "KDWEmulatorDevice.h"
#include "KDWPixelTypes.h"

#include "kdw/kdwEnums.h"
#include "tyx/File.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tyx::cam {

namespace {

// Runs a state machine that keeps camera frames in memory and plays them back. Commands written to
// the tree enter through Write and frames through Next or the clock thread; both work on the same
// state under m_lock, where Write picks the state and Step keeps, plays or passes over a frame
// accordingly. Changes the tree must show are noted in an SPublish and handed to Publish once the
// lock is free, because a tree write leads back into Write. StartClock has to run before a
// recording can fill without a live stream.
constexpr const char* kPrefix = ".system.ssd.";
// Recorder states by their enumeration numbers.
constexpr unsigned char kDisarmed = 0;
constexpr unsigned char kArmed = 1;
constexpr unsigned char kTriggered = 2;
constexpr unsigned char kComplete = 3;
constexpr unsigned char kPlaying = 4;
constexpr unsigned char kPaused = 6;
constexpr unsigned char kRequestAutoDownload = 12;
// Header words of a frame: the status word and the recorder's frame counter.
constexpr std::size_t kStatusWord = 5;
constexpr std::size_t kCounterWord = 16;
// PlayFrame clears bits 6 to 9 with this mask before it sets kPlayedBack, so nothing of the
// recorded values of these four bits remains.
constexpr std::uint16_t kPlaybackBits = 0x3C0;
constexpr std::uint16_t kPlayedBack = 0x240;

// Accepts a bool or an int32. Other types count as false, so a double 1.0 or a text triggers no
// command.
bool IsTrueValue(const resSValue& v) {
    return (v.type == resTypeBool && v.value.boolValue) ||
           (v.type == resTypeInt32 && v.value.int32Value != 0);
}

// Leaves out untouched when it returns false, which makes Write ignore the number.
bool AsUnsigned(const resSValue& v, std::uint32_t& out) {
    if (v.type == resTypeInt32 && v.value.int32Value >= 0) {
        out = static_cast<std::uint32_t>(v.value.int32Value);
        return true;
    }
    // The upper bound is 2^32, because casting a larger double to uint32 is undefined. NaN fails
    // the first comparison and is refused; 2.9 becomes 2.
    if (v.type == resTypeDouble && v.value.doubleValue >= 0 && v.value.doubleValue < 4294967296.0) {
        out = static_cast<std::uint32_t>(v.value.doubleValue);
        return true;
    }
    return false;
}

// Creates the folders above an absolute path that the camera file system lacks.
void CreateParents(resSResTree* tree, const std::string& path) {
    // The search starts at index 1 to skip the root slash, and outer folders come first. For
    // "/a/b/c.txt" it visits "/a" and then "/a/b"; the last part is the file itself and is not
    // created.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (resFileExists(tree, folder.c_str()) != reserrOk)
            resCreateDir(tree, folder.c_str());
    }
}

// SaveInfoFile uses kPresets - 1 as a bit mask, so this has to stay a power of two.
constexpr int kPresets = 4;
// The camera type whose frames have the pixel type of the "RS" family.
constexpr std::int32_t kCameraTypeRS = 7;
constexpr std::int32_t kADBits = 14;

// The source record of a recording whose frames carry the presets flagged in recorded.
void DescribeRecording(resSResTree* tree, const bool (&recorded)[kPresets],
                       tyx::reduce::CSourceInfoReduceObject& source) {
    // A window leaf that cannot be read gives a size of 0.
    const auto width = static_cast<std::uint16_t>(TreeInt32(tree, ".system.settings.p0.window.width", 0));
    const auto height = static_cast<std::uint16_t>(TreeInt32(tree, ".system.settings.p0.window.height", 0));
    const bool rs = TreeInt32(tree, ".version.product.cameraType", 0) == kCameraTypeRS;
    const tyx::CString model(TreeText(tree, ".version.product.name").c_str());
    source.adBits = kADBits;
    source.camera = model;
    source.cameraModel = model;
    source.cameraSerial = TreeText(tree, ".version.product.serial").c_str();
    source.dataType = tyx::UInt16;
    source.pixelType = rs ? guidKDWRS : guidKDWSC;
    source.unit = tyx::unitCounts;
    // The header line sits above the image.
    source.setOffset(tyx::SRect(0, 1, 0, 0));
    source.imageWidth = width;
    source.imageHeight = height;
    source.frameWidth = width;
    // One row more than the image, for the header line: a window 512 high gives frames of 513
    // rows.
    source.frameHeight = static_cast<std::uint16_t>(height + 1);
    source.packedWidth = source.frameWidth;
    source.packedHeight = source.frameHeight;
    source.numFramesPerPackedFrame = 1;
    const std::string sequencing = TreeText(tree, ".system.settings.presetSequencingMode");
    // Superframing counts as a form of preset sequencing, so it sets both flags.
    source.presetSequencing = sequencing == "Preset Sequencing" || sequencing == "Superframing";
    source.superframing = sequencing == "Superframing";
    for (int p = 0; p < kPresets; ++p) {
        if (!recorded[p])
            continue;
        tyx::reduce::CSourceInfoReduceObject::SPresetInfo& info = source.presetInfo[p];
        const std::string preset = ".system.settings.p" + std::to_string(p);
        // A missing or zero width leaves its value at 0 with the valid flag false, which also
        // keeps a zero period out of the division below.
        const std::int32_t integration = TreeInt32(tree, preset + ".integrationWidth", 0);
        const std::int32_t period = TreeInt32(tree, preset + ".frameWidth", 0);
        info.available = true;
        info.intTimeValid = integration > 0;
        // Ticks divided by ticks per millisecond give milliseconds.
        info.intTime = info.intTimeValid ? static_cast<double>(integration) / kEmuTicksPerMs : 0.0;
        info.frameRateValid = period > 0;
        // Ticks per second divided by the period give frames per second: a period of 10 ms worth
        // of ticks gives 100.
        info.frameRate = info.frameRateValid ? static_cast<float>(kEmuTicksPerMs * 1000.0 / period) : 0.0f;
    }
}

} // namespace

void CEmulatorRecorder::Load(resSResTree* tree) {
    // All leaves are read into locals before m_lock is taken, since a writing thread holds the
    // tree's lock when it asks for m_lock and the opposite order could deadlock. A leaf that
    // cannot be read keeps the member's present value.
    std::uint32_t toRecord = 0, start = 0, end = 0;
    bool loop = false;
    float rate = 0.0f;
    const bool haveCount = resGetUInt32(tree, ".system.ssd.numFrames", &toRecord) == reserrOk;
    const bool haveStart = resGetUInt32(tree, ".system.ssd.startFrame", &start) == reserrOk;
    const bool haveEnd = resGetUInt32(tree, ".system.ssd.endFrame", &end) == reserrOk;
    const bool haveLoop = resGetBool(tree, ".system.ssd.loopPlayback", &loop) == reserrOk;
    const bool haveRate = resGetFlt32(tree, ".system.ssd.playbackRate", &rate) == reserrOk;
    bool autoDownload = false;
    const bool haveAutoDownload = resGetBool(tree, ".system.ssd.autoDownload", &autoDownload) == reserrOk;
    std::lock_guard<std::mutex> guard(m_lock);
    if (haveAutoDownload)
        m_autoDownload = autoDownload;
    if (haveCount)
        m_toRecord = toRecord;
    if (haveStart)
        m_start = start;
    if (haveEnd)
        m_end = end;
    if (haveLoop)
        m_loop = loop;
    if (haveRate)
        m_rate = rate;
}

CEmulatorRecorder::~CEmulatorRecorder() {
    // The clock thread uses the members, so it has to end before they are destroyed.
    StopClock();
}

void CEmulatorRecorder::Clear() {
    // Has to come before the guard: StopClock takes m_lock itself, and the clock thread needs it
    // to see the stop and end.
    StopClock();
    std::lock_guard<std::mutex> guard(m_lock);
    // The range, loop flag, rate and count to record are kept, and nothing is written to the tree.
    m_frames.clear();
    m_state = kDisarmed;
    m_position = 0;
}

void CEmulatorRecorder::FinishRecording(SPublish& p) {
    const auto frames = static_cast<std::uint32_t>(m_frames.size());
    // With automatic download on, a finished recording asks the host to download it.
    m_state = frames == 0 ? kDisarmed : m_autoDownload ? kRequestAutoDownload : kComplete;
    // A new recording resets the playback range to its whole length: 30 frames give 0 to 29. With
    // no frames the end stays 0, where frames - 1 would wrap to 4294967295.
    m_start = 0;
    m_end = frames == 0 ? 0 : frames - 1;
    m_position = 0;
    p.state = kdwSsdStateText(m_state);
    p.acquired = true;
    p.frames = frames;
    p.start = m_start;
    p.end = m_end;
}

// Does nothing without frames or while recording. From any other state it pauses, so a skip on a
// complete or armed recorder leaves it paused.
void CEmulatorRecorder::PauseOn(std::uint32_t frame, SPublish& p) {
    if (m_frames.empty() || m_state == kTriggered)
        return;
    // The clamp keeps m_position a valid index for PlayFrame: a skip forward on the last frame
    // stays there.
    m_position = std::min<std::uint32_t>(frame, static_cast<std::uint32_t>(m_frames.size() - 1));
    m_state = kPaused;
    p.state = kdwSsdStateText(m_state);
    p.position = true;
    p.at = m_position;
}

bool CEmulatorRecorder::Write(resSResTree* tree, const char* path, const resSValue& value) {
    const std::size_t prefix = std::strlen(kPrefix);
    // Any path under the prefix returns true at the end, even one without an effect here, so the
    // caller tries no further rules on it.
    if (std::strncmp(path, kPrefix, prefix) != 0)
        return false;
    const std::string leaf(path + prefix);
    const bool command = IsTrueValue(value);
    SPublish p;
    bool saveInfo = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::uint32_t number = 0;
        // While recording, m_frames is still filling, so playback and the info file treat it as
        // empty.
        const bool haveFrames = !m_frames.empty() && m_state != kTriggered;
        if (leaf == "numFrames" && AsUnsigned(value, number)) {
            // Step reads this with each frame, so a new count also applies to a recording under
            // way.
            m_toRecord = number;
        } else if (leaf == "startFrame" && AsUnsigned(value, number)) {
            m_start = number;
        } else if (leaf == "endFrame" && AsUnsigned(value, number)) {
            m_end = number;
        } else if (leaf == "loopPlayback") {
            // False is a setting here and not a missing command, so this branch has to stand
            // before the one that drops false values.
            m_loop = command;
        } else if (leaf == "autoDownload") {
            m_autoDownload = command;
        } else if (leaf == "playbackRate") {
            if (value.type == resTypeDouble)
                m_rate = static_cast<float>(value.value.doubleValue);
            else if (value.type == resTypeInt32)
                m_rate = static_cast<float>(value.value.int32Value);
        } else if (leaf == "skipToFrame" && AsUnsigned(value, number)) {
            // Also ahead of the false check, because frame 0 is a valid target although its value
            // reads as false.
            PauseOn(number, p);
        } else if (!command) {
            // A command written false does nothing; so does any other recorder node.
        } else if (leaf == "arm") {
            // Arming keeps the frames held; they are dropped at the trigger. A recorder that is
            // recording, playing or paused ignores it.
            if (m_state != kTriggered && m_state != kPlaying && m_state != kPaused) {
                m_state = kArmed;
                p.state = kdwSsdStateText(m_state);
            }
        } else if (leaf == "disarm") {
            // Disarming during a recording ends it like recordStop and keeps the frames taken so
            // far.
            if (m_state == kTriggered) {
                FinishRecording(p);
            } else if (m_state == kArmed) {
                // The earlier recording survived the arming, so the recorder goes back to offering
                // it.
                m_state = m_frames.empty() ? kDisarmed : kComplete;
                p.state = kdwSsdStateText(m_state);
            }
        } else if (leaf == "trigger") {
            // Recording starts from an armed recorder only, as on the camera.
            if (m_state == kArmed) {
                m_frames.clear();
                m_state = kTriggered;
                p.state = kdwSsdStateText(m_state);
            }
        } else if (leaf == "recordStop") {
            if (m_state == kTriggered)
                FinishRecording(p);
        } else if (leaf == "playBuffer") {
            if (haveFrames) {
                // A paused recorder plays on from its position. From other states, playing
                // included, it begins at the start frame, clamped to the recording: start 50 with
                // 30 frames held begins at 29.
                if (m_state != kPaused)
                    m_position =
                        std::min<std::uint32_t>(m_start, static_cast<std::uint32_t>(m_frames.size() - 1));
                m_state = kPlaying;
                p.state = kdwSsdStateText(m_state);
            }
        } else if (leaf == "pauseBuffer") {
            if (m_state == kPlaying)
                PauseOn(m_position, p);
        } else if (leaf == "resumeBuffer") {
            if (m_state == kPaused) {
                m_state = kPlaying;
                p.state = kdwSsdStateText(m_state);
            }
        } else if (leaf == "stopBuffer") {
            if (m_state == kPlaying || m_state == kPaused) {
                m_state = m_frames.empty() ? kDisarmed : kComplete;
                p.state = kdwSsdStateText(m_state);
            }
        } else if (leaf == "skipForward") {
            PauseOn(m_position + 1, p);
        } else if (leaf == "skipBackward") {
            PauseOn(m_position == 0 ? 0 : m_position - 1, p);
        } else if (leaf == "saveInfoFile") {
            saveInfo = haveFrames;
        } else if (leaf == "autoDownloadDone") {
            // The host has the recording: the request ends, the recording stays.
            if (m_state == kRequestAutoDownload) {
                m_state = kComplete;
                p.state = kdwSsdStateText(m_state);
            }
        }
    }
    // Outside the block because setting the start or end frame re-enters Write on this thread,
    // which locks m_lock again; std::mutex is not recursive.
    Publish(tree, p);
    // A state change may start or stop the clock's frames.
    if (p.state)
        m_clockWake.Signal();
    if (saveInfo)
        SaveInfoFile(tree);
    return true;
}

void CEmulatorRecorder::PlayFrame() {
    // Works on a copy, so the stored frame keeps its recorded header. Needs m_position below the
    // frame count, which the callers' empty check and the clamps in PauseOn, playBuffer and Step
    // ensure.
    m_out = m_frames[m_position];
    // A frame too short to hold the counter word goes out unmarked.
    if (m_out.size() > kCounterWord) {
        // The other bits survive, among them the preset in the lowest two: 0x0182 becomes 0x0002
        // after the mask and 0x0242 after the mark.
        m_out[kStatusWord] = static_cast<std::uint16_t>((m_out[kStatusWord] & ~kPlaybackBits) | kPlayedBack);
        m_out[kCounterWord] = static_cast<std::uint16_t>(m_position & 0xFFFF);
    }
}

bool CEmulatorRecorder::Step(std::vector<std::uint16_t>& live, double clockHz, std::uint32_t& periodTicks,
                             SPublish& p, bool out) {
    // Stays 0 unless playback sets a rate below, which tells the caller to use the frame's own
    // period.
    periodTicks = 0;
    bool played = false;
    if (m_state == kTriggered) {
        // The clamp turns a count of 0 into 1 and 500 into 100. If the count was lowered below
        // what is already held, this frame is not kept and the recording ends.
        if (m_frames.size() < std::clamp<std::uint32_t>(m_toRecord, 1, kMaxFrames))
            m_frames.push_back(live);
        if (m_frames.size() >= std::clamp<std::uint32_t>(m_toRecord, 1, kMaxFrames))
            FinishRecording(p);
    } else if (m_state == kPaused && !m_frames.empty()) {
        if (out)
            PlayFrame();
        played = out;
    } else if (m_state == kPlaying && !m_frames.empty()) {
        if (out)
            PlayFrame();
        played = out;
        // The end frame may have been written beyond the recording, so the last frame held limits
        // it.
        const auto last = std::min<std::uint32_t>(m_end, static_cast<std::uint32_t>(m_frames.size() - 1));
        // Greater is possible too, after a skip past the end frame or a lowered end. With start 2
        // and end 5, frames 2, 3, 4 and 5 play, then 2 again when looping, else the recorder
        // pauses on 5.
        if (m_position >= last) {
            // The end of the range: around again, or paused on the end frame.
            if (m_loop) {
                m_position = std::min(m_start, last);
            } else {
                m_state = kPaused;
                p.state = kdwSsdStateText(m_state);
            }
        } else {
            ++m_position;
        }
        p.position = true;
        p.at = m_position;
        // A rate of 0 or less leaves the period at 0. A clock of 1000000 Hz at rate 50 gives 20000
        // ticks; the limit keeps the cast within uint32 for very small rates.
        if (m_rate > 0.0f)
            periodTicks = static_cast<std::uint32_t>(std::min(clockHz / m_rate, 4294967295.0));
    }
    return played;
}

std::vector<std::uint16_t>& CEmulatorRecorder::Next(resSResTree* tree, std::vector<std::uint16_t>& live,
                                                    double clockHz, std::uint32_t& periodTicks) {
    SPublish p;
    bool played = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        played = Step(live, clockHz, periodTicks, p, true);
    }
    Publish(tree, p);
    // The reference to m_out is used after the lock is released and holds until the next call.
    // That is why the clock thread passes out as false to Step and leaves m_out alone.
    return played ? m_out : live;
}

bool CEmulatorRecorder::ClockNeeded() const {
    // A paused recorder needs no clock, since its position does not move.
    return !m_clockStop && !m_liveStream && (m_state == kTriggered || m_state == kPlaying);
}

void CEmulatorRecorder::ClockProc() {
    std::vector<std::uint16_t> frame;
    for (;;) {
        bool needed = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Checked in each round before any waiting, so a stop set while a frame was being
            // taken ends the thread here.
            if (m_clockStop)
                return;
            needed = ClockNeeded();
        }
        if (!needed) {
            m_clockWake.Wait();
            continue;
        }
        const std::uint32_t startTick = tyx::CThread::GetTick();
        const std::uint32_t frameWidth = m_sense(frame);
        std::uint32_t period = 0;
        SPublish p;
        {
            // The live stream may have started meanwhile: then its frame is this one.
            std::lock_guard<std::mutex> guard(m_lock);
            // Checked again because the state may have changed during the sense call, which runs
            // without the lock.
            if (ClockNeeded())
                Step(frame, m_clockHz, period, p, false);
        }
        Publish(m_clockTree, p);
        // Waits out the rest of the frame period, measured from before the sense call. A signal
        // cuts the wait short, so a stop or a new state takes effect without waiting for the
        // period to end.
        m_clockWake.Wait(FrameWaitMs(period != 0 ? period : frameWidth, startTick, tyx::CThread::GetTick()));
    }
}

bool CEmulatorRecorder::StartClock(resSResTree* tree, double clockHz, FSense sense) {
    if (m_clock.joinable() || !sense)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // StopClock leaves this flag set; without the reset a restarted thread would return at its
        // first check.
        m_clockStop = false;
    }
    // The thread reads these three members without the lock, so they are set before it is created
    // and cleared after it is joined.
    m_clockTree = tree;
    m_clockHz = clockHz;
    m_sense = std::move(sense);
    // Drops a signal left from before, such as one from SetLiveStream while no thread was waiting.
    m_clockWake.Reset();
    return m_clock.Create(tyx::delegate<void()>::FromLamda([this] { ClockProc(); }));
}

void CEmulatorRecorder::StopClock() {
    if (!m_clock.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_clockStop = true;
    }
    m_clockWake.Signal();
    // The caller must not hold m_lock here, as the thread takes it before it can end.
    m_clock.Join();
    m_clockTree = nullptr;
    m_sense = nullptr;
}

void CEmulatorRecorder::SetLiveStream(bool running) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_liveStream = running;
    }
    // Signalled on start and stop alike: the thread checks ClockNeeded again and either sleeps or
    // begins to take frames.
    m_clockWake.Signal();
}

std::uint32_t CEmulatorRecorder::framesHeld() {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<std::uint32_t>(m_frames.size());
}

std::size_t CEmulatorRecorder::frameSamples(std::uint32_t frame) {
    std::lock_guard<std::mutex> guard(m_lock);
    return frame < m_frames.size() ? m_frames[frame].size() : 0;
}

void CEmulatorRecorder::Publish(resSResTree* tree, const SPublish& p) {
    if (!tree)
        return;
    // The count and range go out before the state text, so a reader that sees the finished state
    // finds them already in the tree.
    if (p.acquired) {
        resSetUInt32(tree, ".system.ssd.numFramesAcquired", p.frames, true);
        resSetUInt32(tree, ".system.ssd.startFrame", p.start, true);
        resSetUInt32(tree, ".system.ssd.endFrame", p.end, true);
        resSetUInt32(tree, ".system.ssd.playbackFrame", 0, true);
    }
    if (p.position)
        resSetUInt32(tree, ".system.ssd.playbackFrame", p.at, true);
    if (p.state)
        resSetString(tree, ".system.ssd.state", p.state, true);
}

// The info file of the recorded movie: the source record of what the recording holds, as the
// camera describes its movies: the camera's model and serial, the window of preset 0 behind a
// header line, the pixel type of the camera's frames, and the integration time and frame rate of
// each preset that recorded frames carry.
void CEmulatorRecorder::SaveInfoFile(resSResTree* tree) {
    char* name = nullptr;
    std::string path;
    if (resGetString(tree, ".system.ssd.saveInfoFilename", &name) == reserrOk && name)
        path = name;
    resFreeString(&name);
    // CreateParents relies on an absolute path; with an empty or relative name nothing is written.
    if (path.empty() || path[0] != '/')
        return;
    bool recorded[kPresets] = {};
    {
        // The lock covers just this scan, as the tree calls and the file building that follow must
        // run without it.
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::vector<std::uint16_t>& frame : m_frames)
            if (frame.size() > kStatusWord)
                recorded[frame[kStatusWord] & (kPresets - 1)] = true;
    }
    tyx::TSharedPtr<tyx::reduce::CSourceInfoReduceObject> source(new tyx::reduce::CSourceInfoReduceObject);
    DescribeRecording(tree, recorded, *source);
    tyx::reduce::CReduceObjectArray objects;
    objects.push_back(source);
    tyx::TSharedPtr<tyx::IFile> file = tyx::CMemFile::Create();
    if (!file || !tyx::reduce::SaveInfoFile(file, objects, 0))
        return;
    const std::int64_t size = file->GetSize();
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    // Saving leaves the file position behind the data, so it is rewound before the bytes are read
    // back.
    if (file->SeekToBegin() != 0 || (!bytes.empty() && !file->ReadBytes(bytes.data(), bytes.size())))
        return;
    CreateParents(tree, path);
    SendTreeFile(tree, path.c_str(), bytes);
}

} // namespace tyx::cam
