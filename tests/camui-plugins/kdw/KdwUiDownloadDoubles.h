#pragma once
// CKdwUiDownloadController: the SSD tab's controller double with a scripted recorder download.
// DownloadSsdMovie writes a fixture Zdq movie of the frames asked for (the window's size, 16-bit
// samples) with the imager-file stand-in, reporting stage 0 for each frame and, when dropped
// frames are scripted, stage 1 for them; it stops and answers false on a non-zero answer of the
// progress callback. A gate can hold the download after its first report until the test opens it.
// FindSsdFrameLimitsForTime answers the scripted frames, or none.
#include "KdwUiSsdDoubles.h"

#include "tyx/FileSystem.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/test/MovieFixture.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tyx::cam::test {

// The SSD camera whose movie loads fail for the scripted indexes.
class CKdwUiDownloadCamera : public CKdwUiSsdCamera {
public:
    std::set<int> failingLoads;
    std::uint32_t SsdLoadMovie(int index) override {
        const std::uint32_t result = CKdwUiSsdCamera::SsdLoadMovie(index);
        return failingLoads.count(index) ? 1u : result;
    }
};

class CKdwUiDownloadController : public CKdwUiSsdController {
public:
    // The frames a whole recording has.
    unsigned recordedFrames = 6;
    // Frames the first pass "misses", fetched again in stage 1.
    unsigned droppedFrames = 0;
    bool downloadFails = false;
    std::optional<std::pair<unsigned, unsigned>> framesForTime;
    std::uint16_t windowWidth = 640, windowHeight = 512;
    bool windowReadable = true;
    // Keeps reporting after the last frame until the callback answers non-zero (at most 10 s), as
    // a long download does.
    bool untilStopped = false;
    // Called on the download's thread once the movie is written.
    std::function<void()> afterDownload;

    struct SDownload {
        std::string path;
        unsigned first, last;
    };
    std::vector<SDownload> downloads() const {
        std::lock_guard lock(m_lock);
        return m_downloads;
    }
    std::vector<std::pair<CDateTime, CDateTime>> searches() const {
        std::lock_guard lock(m_lock);
        return m_searches;
    }

    // Holds the next downloads after their first report until open() is called.
    void hold() {
        std::lock_guard lock(m_lock);
        m_held = true;
        m_waiting = false;
    }
    // Whether a download waits at the gate; open() lets it go on.
    bool waiting() const {
        std::lock_guard lock(m_lock);
        return m_waiting;
    }
    void open() {
        std::lock_guard lock(m_lock);
        m_held = false;
        m_gate.notify_all();
    }

    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override {
        x = y = 0;
        width = windowWidth;
        height = windowHeight;
        return windowReadable;
    }
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override {
        const bool ok = CKdwUiSsdController::SetWindow(x, y, width, height);
        if (ok) {
            windowWidth = width;
            windowHeight = height;
        }
        return ok;
    }
    bool FindSsdFrameLimitsForTime(CDateTime start, CDateTime end, unsigned& first, unsigned& last) override {
        std::lock_guard lock(m_lock);
        m_searches.emplace_back(start, end);
        if (!framesForTime)
            return false;
        first = framesForTime->first;
        last = framesForTime->second;
        return true;
    }
    bool DownloadSsdMovie(CString path, DownloadProgress progress, unsigned first, unsigned last) override {
        {
            std::lock_guard lock(m_lock);
            m_downloads.push_back({path.str(), first, last});
        }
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
            stopped = Report(progress, 0, f + 1, spec.frames);
        }
        for (unsigned f = 0; f < droppedFrames && !stopped; ++f)
            stopped = Report(progress, 1, f + 1, droppedFrames);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (untilStopped && !stopped && std::chrono::steady_clock::now() < deadline)
            stopped = Report(progress, 0, spec.frames, spec.frames);
        const bool ok = movie.Close() && !stopped && !downloadFails;
        if (afterDownload)
            afterDownload();
        return ok;
    }

private:
    // One progress report, held at the gate when asked; true when the answer stops the download.
    bool Report(const DownloadProgress& progress, int stage, unsigned current, unsigned total) {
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

public:
    std::vector<int> progressAnswers() const {
        std::lock_guard lock(m_lock);
        return m_answers;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_gate;
    bool m_held = false, m_waiting = false;
    std::vector<SDownload> m_downloads;
    std::vector<std::pair<CDateTime, CDateTime>> m_searches;
    std::vector<int> m_answers;
};

} // namespace tyx::cam::test
