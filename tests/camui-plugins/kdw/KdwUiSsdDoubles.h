#pragma once
// CKdwUiSsdCamera: the camera of the SSD tab's tests, CKdwUiCamera with a recorder scripted on
// top: the state byte each poll reads (one per read from the front of states, the last one
// repeating), the drive, the frame counts, preset 0's window and the recorder drive's movies,
// some of whose records fail. CKdwUiSsdController adds the window, the average frame rate and
// the download capability to the controller double.
#include "KdwUiDoubles.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tyx::cam::test {

class CKdwUiSsdCamera : public CKdwUiCamera {
public:
    std::deque<unsigned char> states{0};
    bool drivePresent = true, driveRecognized = true;
    unsigned int numFrames = 1000, maxFrames = 2000, diskFrames = 50000, acquired = 700, pretrigger = 100;
    unsigned int playbackFrame = 5;
    bool recordModes = true;
    std::string saveName = "run";
    unsigned short windowWidth = 640, windowHeight = 512;
    std::vector<kdwSSsdMovieInfo> movies;
    std::set<unsigned int> failingMovies;

    // Replaces the states the polls read, as the recorder's thread may read them meanwhile.
    void SetSsdStates(std::deque<unsigned char> next) {
        std::lock_guard lock(m_lock);
        states = std::move(next);
    }
    std::uint32_t GetSsdState(unsigned char* out) override {
        const std::uint32_t result = CKdwUiCamera::GetSsdState(out);
        std::lock_guard lock(m_lock);
        const unsigned char state = states.front();
        if (result == 0 && states.size() > 1)
            states.pop_front();
        return Put(result, out, state);
    }
#define TYX_KDW_UI_SSD_VALUE(name, type, member)                                                             \
    std::uint32_t name(type* out) override {                                                                 \
        return Put(CKdwUiCamera::name(out), out, member);                                                    \
    }
    TYX_KDW_UI_SSD_VALUE(GetSsdDrivePresent, bool, drivePresent)
    TYX_KDW_UI_SSD_VALUE(GetSsdDriveRecognized, bool, driveRecognized)
    TYX_KDW_UI_SSD_VALUE(GetSsdNumFrames, unsigned int, numFrames)
    TYX_KDW_UI_SSD_VALUE(GetSsdMaxNumFrames, unsigned int, maxFrames)
    TYX_KDW_UI_SSD_VALUE(GetSsdMaxNumFramesDisk, unsigned int, diskFrames)
    TYX_KDW_UI_SSD_VALUE(GetSsdNumFramesAcquired, unsigned int, acquired)
    TYX_KDW_UI_SSD_VALUE(GetSsdPretriggerFrames, unsigned int, pretrigger)
    TYX_KDW_UI_SSD_VALUE(GetSsdPlaybackFrame, unsigned int, playbackFrame)
    TYX_KDW_UI_SSD_VALUE(GetSsdRecordModeAvailable, bool, recordModes)
#undef TYX_KDW_UI_SSD_VALUE
    std::uint32_t GetSsdSaveName(char* buffer, int size) override {
        return Text(CKdwUiCamera::GetSsdSaveName(buffer, size), saveName, buffer, size);
    }
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override {
        const std::uint32_t result = CKdwUiCamera::GetWindow(preset, x, y, w, h);
        if (result == 0) {
            *x = 0;
            *y = 0;
            *w = windowWidth;
            *h = windowHeight;
        }
        return result;
    }
    std::uint32_t GetSsdMovieCount(unsigned int* out) override {
        return Put(CKdwUiCamera::GetSsdMovieCount(out), out, static_cast<unsigned int>(movies.size()));
    }
    std::uint32_t GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) override {
        const std::uint32_t result = CKdwUiCamera::GetSsdMovieInfo(index, info);
        if (result != 0 || failingMovies.count(index) || index >= movies.size())
            return 1;
        *info = movies[index];
        return 0;
    }
    std::uint32_t GetSsdDriveSpaceTotal(long long* out) override {
        return Put(CKdwUiCamera::GetSsdDriveSpaceTotal(out), out, 1024ll * 1024 * 1024 * 1024);
    }
    std::uint32_t GetSsdDriveSpaceUsed(long long* out) override {
        return Put(CKdwUiCamera::GetSsdDriveSpaceUsed(out), out, 1536ll);
    }

private:
    std::mutex m_lock;
};

class CKdwUiSsdController : public CKdwUiController {
public:
    double averageRate = 50.0;
    bool downloads = true;
    bool windowWritable = true;
    std::vector<std::string> windows; // "x,y,w,h" of each SetWindow

    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override {
        x = 0;
        y = 0;
        width = 640;
        height = 512;
        return true;
    }
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override {
        windows.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                          std::to_string(height));
        return windowWritable;
    }
    bool GetAverageFrameRate(double& rate) override {
        rate = averageRate;
        return true;
    }
    bool canDownloadSsdMovie() override { return downloads; }
};

} // namespace tyx::cam::test
