// The bodies of the scripted download's camera and controller of KdwUiDownloadDoubles.h, compiled once for
// the test programs.
#include "KdwUiDownloadDoubles.h"

namespace tyx::cam::test {

// Plays a recorder download without a recorder: the controller writes a real movie file of
// generated frames at the scripted window size and reports progress after each one. Every report
// goes through Report, which logs the callback's answer, can hold the download there until open()
// is called, and turns a nonzero answer into a stop. A test calls hold() before the download,
// polls waiting() from another thread and then calls open(). The camera adds movie loads that fail
// by index.
CKdwUiDownloadCamera::CKdwUiDownloadCamera() = default;

CKdwUiDownloadCamera::~CKdwUiDownloadCamera() = default;

CKdwUiDownloadController::CKdwUiDownloadController() = default;

CKdwUiDownloadController::~CKdwUiDownloadController() = default;

std::uint32_t CKdwUiDownloadCamera::SsdLoadMovie(int index) {
    // The base call runs for a failing index as well; only its result is replaced by 1.
    const std::uint32_t result = CKdwUiSsdCamera::SsdLoadMovie(index);
    return failingLoads.count(index) ? 1u : result;
}

std::vector<CKdwUiDownloadController::SDownload> CKdwUiDownloadController::downloads() const {
    std::lock_guard lock(m_lock);
    return m_downloads;
}

std::vector<std::pair<CDateTime, CDateTime>> CKdwUiDownloadController::searches() const {
    std::lock_guard lock(m_lock);
    return m_searches;
}

void CKdwUiDownloadController::hold() {
    std::lock_guard lock(m_lock);
    m_held = true;
    // Cleared so that waiting() speaks only of a report stopped after this hold.
    m_waiting = false;
}

bool CKdwUiDownloadController::waiting() const {
    std::lock_guard lock(m_lock);
    return m_waiting;
}

void CKdwUiDownloadController::open() {
    std::lock_guard lock(m_lock);
    m_held = false;
    m_gate.notify_all();
}

bool CKdwUiDownloadController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width,
                                         std::uint16_t& height) {
    x = y = 0;
    width = windowWidth;
    height = windowHeight;
    return windowReadable;
}

bool CKdwUiDownloadController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                                         std::uint16_t height) {
    const bool ok = CKdwUiSsdController::SetWindow(x, y, width, height);
    // The size is kept only when the base accepts the window, and later downloads write frames of
    // that size. The offset is not kept: GetWindow answers 0, 0.
    if (ok) {
        windowWidth = width;
        windowHeight = height;
    }
    return ok;
}

bool CKdwUiDownloadController::FindSsdFrameLimitsForTime(CDateTime start, CDateTime end, unsigned& first,
                                                         unsigned& last) {
    std::lock_guard lock(m_lock);
    // Noted before the answer is chosen, so searches that find nothing are listed too; those leave
    // first and last untouched.
    m_searches.emplace_back(start, end);
    if (!framesForTime)
        return false;
    first = framesForTime->first;
    last = framesForTime->second;
    return true;
}

bool CKdwUiDownloadController::DownloadSsdMovie(CString path, DownloadProgress progress, unsigned first,
                                                unsigned last) {
    {
        // The lock ends with this block because Report takes m_lock itself further down.
        std::lock_guard lock(m_lock);
        m_downloads.push_back({path.str(), first, last});
    }
    // The last frame is cut to the recording: with 100 recorded frames, a request for 10 to 250
    // ends at 99 and gives 90 frames. A first frame of 120 lies past that end and gives 0.
    const unsigned end = last == kLastFrame || last >= recordedFrames ? recordedFrames - 1 : last;
    tyx::test::SMovieSpec spec;
    spec.width = windowWidth;
    spec.height = windowHeight;
    spec.calibration = false;
    spec.frames = first <= end ? end - first + 1 : 0;
    const auto header = tyx::test::MakeHeader(spec);
    tyx::file::CZDQImagerFile movie;
    auto objects = header;
    if (!movie.Create(tyx::fileSystem(), path, objects, 0))
        return false;
    bool stopped = false;
    for (unsigned f = 0; f < spec.frames && !stopped; ++f) {
        auto frameObjects = tyx::test::FrameObjects(header, spec, f);
        auto bytes = tyx::test::FrameBytes(spec, f);
        if (!movie.PutFrame(bytes.data(), 0, frameObjects))
            return false;
        // The frame is written before its report, so a callback that stops at the first report
        // leaves one frame in the file.
        stopped = Report(progress, 0, f + 1, spec.frames);
    }
    for (unsigned f = 0; f < droppedFrames && !stopped; ++f)
        stopped = Report(progress, 1, f + 1, droppedFrames);
    // With untilStopped the final report repeats until the callback asks to stop; the ten seconds
    // keep a test whose callback never does from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (untilStopped && !stopped && std::chrono::steady_clock::now() < deadline)
        stopped = Report(progress, 0, spec.frames, spec.frames);
    // Close stands first so that the file is closed even when the download was stopped or is
    // scripted to fail. The afterDownload hook then finds it closed.
    const bool ok = movie.Close() && !stopped && !downloadFails;
    if (afterDownload)
        afterDownload();
    return ok;
}

bool CKdwUiDownloadController::Report(const DownloadProgress& progress, int stage, unsigned current,
                                      unsigned total) {
    // Called without the lock, so the callback may itself use waiting() or progressAnswers(). Its
    // answer is logged before the wait below, so a test that sees waiting() true already finds it
    // in the list.
    const int answer = progress(stage, current, total);
    {
        std::lock_guard lock(m_lock);
        m_answers.push_back(answer);
    }
    std::unique_lock lock(m_lock);
    if (m_held) {
        m_waiting = true;
        m_gate.wait(lock, [this] { return !m_held; });
        m_waiting = false;
    }
    return answer != 0;
}

std::vector<int> CKdwUiDownloadController::progressAnswers() const {
    std::lock_guard lock(m_lock);
    return m_answers;
}

} // namespace tyx::cam::test
