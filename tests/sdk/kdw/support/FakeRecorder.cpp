// The simulated recorder and its video device (FakeRecorder.h).
#include "FakeRecorder.h"

#include "tyx/File.h"
#include "tyx/cam/BufferQueue.h"
#include "tyx/reduce/InfoFile.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace kdw::test {

namespace {

void PutWord(std::vector<std::uint8_t>& frame, unsigned word, std::uint16_t value) {
    frame[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
    frame[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The u32 at byte 20 of a stored frame: the same whenever that frame is output again.
std::uint32_t StoredStamp(unsigned int frame) {
    return 0x5A000000u ^ (frame * 2654435761u);
}

std::string Text(const char* op, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.1f", op, value);
    return text;
}

} // namespace

void EncodeIrig(const tyx::CDateTime& time, std::uint16_t words[4]) {
    const unsigned day = static_cast<unsigned>(time.dayOfYear());
    const unsigned hour = static_cast<unsigned>(time.hour());
    const unsigned micro =
        static_cast<unsigned>(time.millisecond()) * 1000u + static_cast<unsigned>(time.microsecond());
    words[0] = static_cast<std::uint16_t>(((day & 0x1FF) << 2) | (hour >> 4));
    words[1] = static_cast<std::uint16_t>(((hour & 0xF) << 12) | ((time.minute() & 0x3F) << 6) |
                                          (time.second() & 0x3F));
    words[2] = static_cast<std::uint16_t>(micro >> 16);
    words[3] = static_cast<std::uint16_t>(micro & 0xFFFF);
}

std::vector<std::uint8_t> SRecorderSim::MakeFrame(unsigned int frame, bool playedBack, bool sound) const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * (height + 1u) * 2u, 0);
    if (bytes.size() < 126)
        bytes.resize(126);
    std::uint16_t irig[4] = {};
    if (playedBack && frameTime)
        EncodeIrig(frameTime(frame), irig);
    for (unsigned i = 0; i < 4; ++i)
        PutWord(bytes, 1 + i, irig[i]);
    const unsigned preset = playedBack && framePreset ? framePreset(frame) & 3u : 0u;
    PutWord(bytes, 5, static_cast<std::uint16_t>(preset | (playedBack ? 0x240u : 0u)));
    const std::uint32_t stamp = playedBack ? StoredStamp(frame) : 0x11111111u;
    for (unsigned i = 0; i < 4; ++i)
        bytes[20 + i] = static_cast<std::uint8_t>(stamp >> (8 * i));
    PutWord(bytes, 16, playedBack ? static_cast<std::uint16_t>(frame & 0xFFFF) : 0);
    PutWord(bytes, 45, sound ? 14 : 0);
    if (playedBack && frame < headers.size() && headers[frame].size() == 126) {
        std::memcpy(bytes.data(), headers[frame].data(), 126);
        if (!sound)
            PutWord(bytes, 45, 0);
    }
    // Pixels after the header line that tell frames apart.
    for (std::size_t at = 2u * width; at + 4 <= bytes.size(); at += 4097)
        std::memcpy(&bytes[at], &frame, 4);
    return bytes;
}

std::vector<std::vector<std::uint8_t>> SRecorderSim::Output(long long& periodUs) {
    std::vector<std::vector<std::uint8_t>> out;
    periodUs = static_cast<long long>(pausedPeriodMs) * 1000;
    if (state == kPaused) {
        out.push_back(MakeFrame(position, true, true));
        return out;
    }
    if (state != kPlaying) {
        out.push_back(MakeFrame(0, false, true));
        return out;
    }
    periodUs = rate > 0.0f ? static_cast<long long>(1e6 / rate) : periodUs;
    if (periodUs <= 0)
        periodUs = 1;
    if (!leadIn.empty()) {
        for (unsigned int frame : leadIn)
            out.push_back(MakeFrame(frame, true, true));
        leadIn.clear();
    }
    const unsigned int frame = position;
    const bool firstTime = playedOnce.insert(frame).second;
    bool deliver = true;
    if (linkRate > 0.0f && rate > linkRate) {
        linkBudget += linkRate / rate;
        if (linkBudget >= 1.0)
            linkBudget -= 1.0;
        else
            deliver = false;
    }
    if (firstTime && drop.count(frame))
        deliver = false;
    if (deliver) {
        out.push_back(MakeFrame(frame, true, !(firstTime && garble.count(frame))));
        if (firstTime && duplicate.count(frame))
            out.push_back(out.back());
    }
    const unsigned int last = ignoreEnd ? acquired - 1 : end;
    if (frame >= last) {
        if (loop) {
            position = start;
        } else {
            state = kPaused;
            if (pauseOnStartAtEnd)
                position = start;
        }
    } else {
        position = frame + 1;
    }
    if (stallAfter >= 0 && frame == static_cast<unsigned long long>(stallAfter) && !stalled) {
        stalled = true;
        periodUs += static_cast<long long>(stallMs) * 1000;
    }
    return out;
}

std::uint32_t SRecorderSim::Tick() const {
    std::lock_guard guard(lock);
    return static_cast<std::uint32_t>(nowUs / 1000);
}

void SRecorderSim::AdvanceTo(long long us) {
    std::unique_lock guard(lock);
    if (us < nowUs)
        us = nowUs;
    if (running) {
        targetUs = us;
        const std::uint64_t ticket = ++requested;
        changed.notify_all();
        changed.wait(guard, [&] { return done >= ticket || !running; });
    }
    nowUs = us;
}

void SRecorderSim::Sleep(std::uint32_t ms) {
    long long now = 0;
    {
        std::lock_guard guard(lock);
        now = nowUs;
    }
    AdvanceTo(now + static_cast<long long>(ms) * 1000);
}

bool SRecorderSim::WaitRead(tyx::CBufferQueue* queue, void** data, std::uint32_t* size, std::uint32_t ms) {
    long long deadline = 0;
    {
        std::lock_guard guard(lock);
        deadline = nowUs + static_cast<long long>(ms) * 1000;
    }
    for (;;) {
        if (queue->GetReadBuffer(data, size))
            return true;
        long long now = 0, next = 0;
        bool live = false;
        {
            std::lock_guard guard(lock);
            now = nowUs;
            next = nextFrameUs;
            live = running;
        }
        if (now >= deadline)
            return false;
        AdvanceTo(live && next <= deadline ? std::max(next, now) : deadline);
    }
}

std::uint32_t CFakeRecorder::Fails(const std::string& operation) const {
    std::lock_guard guard(m_sim->lock);
    const auto found = m_sim->failures.find(operation);
    return found == m_sim->failures.end() ? 0 : found->second;
}

void CFakeRecorder::Note(const std::string& op) {
    std::lock_guard guard(m_sim->lock);
    m_sim->ops.push_back(op);
}

std::uint32_t CFakeRecorder::GetWindow(unsigned char preset, unsigned short* x, unsigned short* y,
                                       unsigned short* w, unsigned short* h) {
    CKdwTransferMock::GetWindow(preset, x, y, w, h);
    if (const std::uint32_t code = Fails("GetWindow"))
        return code;
    std::lock_guard guard(m_sim->lock);
    *x = 0;
    *y = 0;
    *w = m_sim->width;
    *h = m_sim->height;
    return 0;
}

#define TYX_FAKE_RECORDER_GET(name, field)                                                                   \
    if (const std::uint32_t code = Fails(#name))                                                             \
        return code;                                                                                         \
    std::lock_guard guard(m_sim->lock);                                                                      \
    *out = m_sim->field;                                                                                     \
    return 0;

std::uint32_t CFakeRecorder::GetSsdNumFramesAcquired(unsigned int* out){
    TYX_FAKE_RECORDER_GET(GetSsdNumFramesAcquired,
                          acquired)} std::uint32_t CFakeRecorder::GetSsdState(unsigned char* out){
    TYX_FAKE_RECORDER_GET(GetSsdState,
                          state)} std::uint32_t CFakeRecorder::GetSsdStartFrame(unsigned int* out){
    TYX_FAKE_RECORDER_GET(GetSsdStartFrame,
                          start)} std::uint32_t CFakeRecorder::GetSsdEndFrame(unsigned int* out){
    TYX_FAKE_RECORDER_GET(GetSsdEndFrame,
                          end)} std::uint32_t CFakeRecorder::GetSsdPlaybackFrame(unsigned int* out){
    TYX_FAKE_RECORDER_GET(GetSsdPlaybackFrame,
                          position)} std::uint32_t CFakeRecorder::GetSsdLoopPlayback(bool* out){
    TYX_FAKE_RECORDER_GET(GetSsdLoopPlayback,
                          loop)} std::uint32_t CFakeRecorder::GetSsdPlaybackRate(float* out){
    TYX_FAKE_RECORDER_GET(GetSsdPlaybackRate,
                          rate)} std::uint32_t CFakeRecorder::GetSsdMovieLoaded(bool* out) {
    TYX_FAKE_RECORDER_GET(GetSsdMovieLoaded, movieLoaded)
}
#undef TYX_FAKE_RECORDER_GET

// A write: noted, then applied unless it fails.
#define TYX_FAKE_RECORDER_SET(name, text, apply)                                                             \
    Note(text);                                                                                              \
    if (const std::uint32_t code = Fails(#name))                                                             \
        return code;                                                                                         \
    std::lock_guard guard(m_sim->lock);                                                                      \
    apply;                                                                                                   \
    return 0;

std::uint32_t CFakeRecorder::SetSsdStartFrame(unsigned int frame){TYX_FAKE_RECORDER_SET(
    SetSsdStartFrame, "SetSsdStartFrame " + std::to_string(frame),
    m_sim->start = frame)} std::uint32_t CFakeRecorder::SetSsdEndFrame(unsigned int frame){
    TYX_FAKE_RECORDER_SET(SetSsdEndFrame, "SetSsdEndFrame " + std::to_string(frame),
                          m_sim->end = frame)} std::uint32_t CFakeRecorder::SetSsdLoopPlayback(bool value){
    TYX_FAKE_RECORDER_SET(SetSsdLoopPlayback, std::string("SetSsdLoopPlayback ") + (value ? "on" : "off"),
                          m_sim->loop = value)} std::uint32_t CFakeRecorder::SetSsdPlaybackRate(float hertz){
    TYX_FAKE_RECORDER_SET(SetSsdPlaybackRate, Text("SetSsdPlaybackRate", hertz), m_sim->rate = hertz)}
// A skip leaves the recorder paused on the frame (within the recording).
std::uint32_t CFakeRecorder::SsdSkipToFrame(unsigned int frame){
    TYX_FAKE_RECORDER_SET(SsdSkipToFrame, "SsdSkipToFrame " + std::to_string(frame),
                          {
                              m_sim->position = frame < m_sim->acquired || m_sim->acquired == 0
                                                    ? frame
                                                    : m_sim->acquired - 1;
                              m_sim->state = SRecorderSim::kPaused;
                          })} // Play goes on from a paused position, else from the start frame.
std::uint32_t CFakeRecorder::SsdPlayBuffer(){
    TYX_FAKE_RECORDER_SET(SsdPlayBuffer, "SsdPlayBuffer",
                          {
                              if (m_sim->state != SRecorderSim::kPaused)
                                  m_sim->position = m_sim->start;
                              m_sim->state = SRecorderSim::kPlaying;
                          })} std::uint32_t CFakeRecorder::SsdStopBuffer(){
    TYX_FAKE_RECORDER_SET(SsdStopBuffer, "SsdStopBuffer", m_sim->state = SRecorderSim::kStopped)}
#undef TYX_FAKE_RECORDER_SET

std::uint32_t CFakeRecorder::SsdSaveInfoFile(const char* cameraPath) {
    CKdwTransferMock::SsdSaveInfoFile(cameraPath);
    if (const std::uint32_t code = Fails("SsdSaveInfoFile"))
        return code;
    if (!infoOverride.empty()) {
        files[Key("file", cameraPath)] = infoOverride;
        return 0;
    }
    if (infoObjects.empty())
        return 0;
    auto memory = tyx::CMemFile::Create();
    tyx::TSharedPtr<tyx::IFile> file = memory;
    if (!tyx::reduce::SaveInfoFile(file, infoObjects, 0))
        return 0xFFFFFFFFu;
    const std::int64_t size = file->GetSize();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (file->SeekToBegin() != 0 || (size > 0 && !file->ReadBytes(bytes.data(), bytes.size())))
        return 0xFFFFFFFFu;
    files[Key("file", cameraPath)] = bytes;
    return 0;
}

CFakeRecorderDevice::~CFakeRecorderDevice() {
    StopContinuous();
}

bool CFakeRecorderDevice::StartContinuous(FrameCallback callback, void* context) {
    if (m_thread.joinable() || !callback)
        return false;
    {
        std::lock_guard guard(m_sim->lock);
        if (m_sim->failures.count("StartContinuous"))
            return false;
        m_sim->running = true;
        m_sim->nextFrameUs = m_sim->nowUs;
        m_stop = false;
    }
    m_callback = callback;
    m_context = context;
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CFakeRecorderDevice::StopContinuous() {
    if (!m_thread.joinable())
        return false;
    {
        std::lock_guard guard(m_sim->lock);
        m_stop = true;
        m_sim->changed.notify_all();
    }
    m_thread.join();
    std::lock_guard guard(m_sim->lock);
    m_sim->running = false;
    m_sim->changed.notify_all();
    return true;
}

bool CFakeRecorderDevice::PauseContinuous() {
    std::lock_guard guard(m_sim->lock);
    if (!m_sim->ownGrabbing)
        return false;
    ++m_sim->pauses;
    return true;
}

bool CFakeRecorderDevice::ResumeContinuous() {
    std::lock_guard guard(m_sim->lock);
    ++m_sim->resumes;
    return true;
}

// Delivers the recorder's output: in virtual time every frame due up to each requested time, then
// the request is answered; in real time one tick after another at the recorder's pace.
void CFakeRecorderDevice::Run() {
    std::unique_lock guard(m_sim->lock);
    const auto deliver = [&](std::vector<std::vector<std::uint8_t>>& frames) {
        guard.unlock();
        for (auto& frame : frames)
            m_callback(m_context, frame.data(), static_cast<std::uint32_t>(frame.size()));
        guard.lock();
    };
    if (m_sim->realTime) {
        auto next = std::chrono::steady_clock::now();
        while (!m_stop) {
            long long period = 0;
            auto frames = m_sim->Output(period);
            deliver(frames);
            next += std::chrono::microseconds(period);
            m_sim->changed.wait_until(guard, next, [&] { return m_stop; });
        }
        return;
    }
    while (!m_stop) {
        m_sim->changed.wait(guard, [&] { return m_stop || m_sim->requested > m_sim->done; });
        if (m_stop)
            break;
        const std::uint64_t ticket = m_sim->requested;
        while (!m_stop && m_sim->nextFrameUs <= m_sim->targetUs) {
            m_sim->nowUs = m_sim->nextFrameUs;
            long long period = 0;
            auto frames = m_sim->Output(period);
            deliver(frames);
            m_sim->nextFrameUs += period;
        }
        m_sim->done = ticket;
        m_sim->changed.notify_all();
    }
}

} // namespace kdw::test
