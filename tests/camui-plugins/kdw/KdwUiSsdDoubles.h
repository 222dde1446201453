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

// The single values the recorder answers: (operation, type, member).
#define TYX_KDW_UI_SSD_VALUES(V)                                                                             \
    V(GetSsdDrivePresent, bool, drivePresent)                                                                \
    V(GetSsdDriveRecognized, bool, driveRecognized)                                                          \
    V(GetSsdNumFrames, unsigned int, numFrames)                                                              \
    V(GetSsdMaxNumFrames, unsigned int, maxFrames)                                                           \
    V(GetSsdMaxNumFramesDisk, unsigned int, diskFrames)                                                      \
    V(GetSsdNumFramesAcquired, unsigned int, acquired)                                                       \
    V(GetSsdPretriggerFrames, unsigned int, pretrigger)                                                      \
    V(GetSsdPlaybackFrame, unsigned int, playbackFrame)                                                      \
    V(GetSsdRecordModeAvailable, bool, recordModes)

class CKdwUiSsdCamera : public CKdwUiCamera {
public:
    CKdwUiSsdCamera();
    ~CKdwUiSsdCamera() override;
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
    void SetSsdStates(std::deque<unsigned char> next);
    std::uint32_t GetSsdState(unsigned char* out) override;
#define TYX_KDW_UI_SSD_VALUE(name, type, member) std::uint32_t name(type* out) override;
    TYX_KDW_UI_SSD_VALUES(TYX_KDW_UI_SSD_VALUE)
#undef TYX_KDW_UI_SSD_VALUE
    std::uint32_t GetSsdSaveName(char* buffer, int size) override;
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override;
    std::uint32_t GetSsdMovieCount(unsigned int* out) override;
    std::uint32_t GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) override;
    std::uint32_t GetSsdDriveSpaceTotal(long long* out) override;
    std::uint32_t GetSsdDriveSpaceUsed(long long* out) override;

private:
    std::mutex m_lock;
};

class CKdwUiSsdController : public CKdwUiController {
public:
    CKdwUiSsdController();
    ~CKdwUiSsdController() override;
    double averageRate = 50.0;
    bool downloads = true;
    bool windowWritable = true;
    std::vector<std::string> windows; // "x,y,w,h" of each SetWindow

    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override;
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override;
    bool GetAverageFrameRate(double& rate) override;
    bool canDownloadSsdMovie() override;
};

} // namespace tyx::cam::test
