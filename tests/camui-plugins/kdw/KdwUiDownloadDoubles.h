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
    CKdwUiDownloadCamera();
    ~CKdwUiDownloadCamera() override;
    std::set<int> failingLoads;
    std::uint32_t SsdLoadMovie(int index) override;
};

class CKdwUiDownloadController : public CKdwUiSsdController {
public:
    CKdwUiDownloadController();
    ~CKdwUiDownloadController() override;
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
    std::vector<SDownload> downloads() const;
    std::vector<std::pair<CDateTime, CDateTime>> searches() const;

    // Holds the next downloads after their first report until open() is called.
    void hold();
    // Whether a download waits at the gate; open() lets it go on.
    bool waiting() const;
    void open();

    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override;
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override;
    bool FindSsdFrameLimitsForTime(CDateTime start, CDateTime end, unsigned& first, unsigned& last) override;
    bool DownloadSsdMovie(CString path, DownloadProgress progress, unsigned first, unsigned last) override;

private:
    // One progress report, held at the gate when asked; true when the answer stops the download.
    bool Report(const DownloadProgress& progress, int stage, unsigned current, unsigned total);

public:
    std::vector<int> progressAnswers() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_gate;
    bool m_held = false, m_waiting = false;
    std::vector<SDownload> m_downloads;
    std::vector<std::pair<CDateTime, CDateTime>> m_searches;
    std::vector<int> m_answers;
};

} // namespace tyx::cam::test
