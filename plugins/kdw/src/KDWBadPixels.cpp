// The controller's bad-pixel lists: download and upload of a camera's lists through "KDWBPLST"
// files in its file system, and the marking of single pixels, with the conversion between the
// delivered image's window coordinates and the camera's full-sensor coordinates.
//
// The camera keeps its lists unflipped and in full-sensor coordinates; the image shows the
// current window, with columns flipped when revert is on and rows when invert is on. Both flips
// mirror across the whole sensor (the window limits' maximum width and height), not the window.
#include "KDWController.h"

#include "tyx/cam/kdw/BadPixelList.h"

#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"

#include "tyx/FileSystem.h"

#include <cstdint>
#include <limits>

namespace tyx::cam {

namespace {

using tyx::cam::kdw::CBadPixelList;

constexpr std::uint32_t kWindowCoordinates = 1;
constexpr std::uint32_t kSensorCoordinates = 2;
// The list preset kdwPickBadPixel takes for the factory list.
constexpr signed char kCameraFactoryPreset = -2;
// The preset argument of PickBadPixel that names the preset in use.
constexpr int kCurrentPreset = -1;

bool IsListPreset(int preset) {
    return preset == IController::kFactoryBadPixelPreset ||
           (preset >= 0 && preset < CKDWController::kPresets);
}

// The window a list's coordinates refer to, the sensor size and the flips.
struct SGeometry {
    unsigned short xOffset = 0, yOffset = 0, width = 0, height = 0;
    unsigned short sensorWidth = 0, sensorHeight = 0;
    bool invert = false, revert = false;
};

enum class EReadOrder { windowFirst, limitsFirst };

bool ReadGeometry(void* sdk, unsigned char windowPreset, EReadOrder order, SGeometry& g) {
    unsigned short minimumWidth = 0, minimumHeight = 0, xIncrement = 0, yIncrement = 0;
    const auto window = [&] {
        return kdwGetWindow(sdk, windowPreset, &g.xOffset, &g.yOffset, &g.width, &g.height) == 0;
    };
    const auto limits = [&] {
        return kdwGetWindowLimits(sdk, &minimumWidth, &g.sensorWidth, &minimumHeight, &g.sensorHeight,
                                  &xIncrement, &yIncrement) == 0;
    };
    const auto flips = [&] {
        return kdwGetInvertEnabled(sdk, &g.invert) == 0 && kdwGetRevertEnabled(sdk, &g.revert) == 0;
    };
    if (order == EReadOrder::windowFirst)
        return window() && flips() && limits();
    return limits() && flips() && window();
}

// Sensor to window: false when the pixel lies outside the window.
bool SensorToWindow(const SGeometry& g, int x, int y, int& wx, int& wy) {
    const int fx = g.revert ? g.sensorWidth - 1 - x : x;
    const int fy = g.invert ? g.sensorHeight - 1 - y : y;
    if (fx < g.xOffset || fx >= g.xOffset + g.width || fy < g.yOffset || fy >= g.yOffset + g.height)
        return false;
    wx = fx - g.xOffset;
    wy = fy - g.yOffset;
    return true;
}

// Window to sensor, without a range check against the sensor.
void WindowToSensor(const SGeometry& g, int x, int y, int& sx, int& sy) {
    sx = x + g.xOffset;
    sy = y + g.yOffset;
    if (g.revert)
        sx = g.sensorWidth - 1 - sx;
    if (g.invert)
        sy = g.sensorHeight - 1 - sy;
}

// A coordinate the camera can be given: outside 0 to 65535 it would wrap onto another pixel.
bool FitsPixel(int x, int y) {
    constexpr int kMax = std::numeric_limits<std::uint16_t>::max();
    return x >= 0 && x <= kMax && y >= 0 && y <= kMax;
}

// A local temporary file (created by the file system, so the name is reserved), removed when the
// scope ends, whatever the transfer did.
class CLocalTempFile {
public:
    CLocalTempFile() : mPath(tyx::fileSystem()->GetTempFilename()) {}
    ~CLocalTempFile() {
        if (!mPath.empty())
            tyx::fileSystem()->RemoveFile(mPath);
    }
    CLocalTempFile(const CLocalTempFile&) = delete;
    CLocalTempFile& operator=(const CLocalTempFile&) = delete;

    bool valid() const { return !mPath.empty(); }
    const tyx::CString& path() const { return mPath; }

private:
    tyx::CString mPath;
};

tyx::CString CameraListPath(void* sdk, int preset) {
    unsigned char board = 0;
    tyx::nullable<std::uint8_t> boardType;
    if (kdwGetBoardType(sdk, &board) == 0)
        boardType = board;
    return tyx::cam::kdw::BadPixelListCameraPath(boardType, preset);
}

} // namespace

bool CKDWController::HasBadPixelListForPreset(int preset) {
    return IsListPreset(preset);
}

bool CKDWController::DownloadBadPixelList(int preset, tyx::TArray<SBadPixel>& pixels, std::uint32_t options) {
    pixels.clear();
    if (!mBadPixelListIOSupported)
        return true;
    if (!IsListPreset(preset))
        return false;
    const tyx::CString cameraPath = CameraListPath(mSdk, preset);
    const bool factory = preset == kFactoryBadPixelPreset;
    if (!factory && kdwSaveBadPixelList(mSdk, static_cast<unsigned char>(preset), cameraPath.c_str()) != 0)
        return false;

    CBadPixelList list;
    {
        const CLocalTempFile local;
        if (!local.valid() || kdwDownloadFileStd(mSdk, cameraPath.c_str(), local.path().c_str(), {}) != 0 ||
            !list.Load(local.path()))
            return false;
    }

    SGeometry g;
    if (!ReadGeometry(mSdk, factory ? 0 : static_cast<unsigned char>(preset), EReadOrder::windowFirst, g))
        return false;
    const unsigned count = list.GetCount();
    if (count == 0)
        return true;
    if (!(options & (kWindowCoordinates | kSensorCoordinates)))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        SBadPixel pixel;
        list.GetAt(i, pixel.x, pixel.y);
        if (options & kWindowCoordinates) {
            int x = 0, y = 0;
            if (!SensorToWindow(g, pixel.x, pixel.y, x, y))
                continue;
            pixel.x = static_cast<std::uint16_t>(x);
            pixel.y = static_cast<std::uint16_t>(y);
        }
        if (!pixels.Add(pixel)) {
            pixels.clear();
            return false;
        }
    }
    return true;
}

bool CKDWController::UploadBadPixelList(int preset, const tyx::TArray<SBadPixel>& pixels,
                                        std::uint32_t options) {
    if (!mBadPixelListIOSupported || !IsListPreset(preset))
        return false;
    const tyx::CString cameraPath = CameraListPath(mSdk, preset);
    const bool factory = preset == kFactoryBadPixelPreset;
    SGeometry g;
    if (!ReadGeometry(mSdk, factory ? 0 : static_cast<unsigned char>(preset), EReadOrder::limitsFirst, g))
        return false;
    if (!(options & (kWindowCoordinates | kSensorCoordinates)))
        return false;

    CBadPixelList list;
    list.Create(g.sensorWidth, g.sensorHeight);
    for (const SBadPixel& pixel : pixels) {
        int x = pixel.x, y = pixel.y;
        if (options & kWindowCoordinates) {
            WindowToSensor(g, pixel.x, pixel.y, x, y);
            // A window pixel that mirrors off the sensor would wrap onto another pixel.
            if (!FitsPixel(x, y))
                return false;
        }
        const auto sx = static_cast<std::uint16_t>(x);
        const auto sy = static_cast<std::uint16_t>(y);
        // A pixel listed twice is written once; a pixel that is still missing after Add found no
        // storage.
        if (!list.Add(sx, sy) && !list.IsBadPixel(sx, sy))
            return false;
    }

    {
        const CLocalTempFile local;
        if (!local.valid() || !list.Save(local.path()) ||
            kdwUploadFileStd(mSdk, cameraPath.c_str(), local.path().c_str(), {}) != 0)
            return false;
    }
    if (factory)
        return true;
    return kdwLoadBadPixelList(mSdk, static_cast<unsigned char>(preset), cameraPath.c_str()) == 0;
}

bool CKDWController::PickBadPixel(int x, int y, bool bad, int preset, std::uint32_t options) {
    if (!(options & (kWindowCoordinates | kSensorCoordinates)))
        return false;
    // The SDK takes the preset as a signed byte: any other number would name another list.
    if (!IsListPreset(preset) && preset != kCurrentPreset)
        return false;
    // Neither kind of coordinate reaches beyond 16 bits; outside them a pixel would wrap onto another.
    if (!FitsPixel(x, y))
        return false;
    const bool factory = preset == kFactoryBadPixelPreset;
    // The SDK takes sensor coordinates for the factory list and window coordinates for a preset's.
    int cx = x, cy = y;
    if (options & kWindowCoordinates) {
        if (factory) {
            SGeometry g;
            if (!ReadGeometry(mSdk, 0, EReadOrder::windowFirst, g))
                return false;
            WindowToSensor(g, x, y, cx, cy);
        }
    } else if (!factory) {
        SGeometry g;
        const unsigned char windowPreset = preset == kCurrentPreset ? 0 : static_cast<unsigned char>(preset);
        if (!ReadGeometry(mSdk, windowPreset, EReadOrder::windowFirst, g) || !SensorToWindow(g, x, y, cx, cy))
            return false;
    }
    if (!FitsPixel(cx, cy))
        return false;
    const signed char cameraPreset = factory ? kCameraFactoryPreset : static_cast<signed char>(preset);
    return kdwPickBadPixel(mSdk, static_cast<unsigned short>(cx), static_cast<unsigned short>(cy),
                           cameraPreset, bad) == 0;
}

} // namespace tyx::cam
