#pragma once
// CKdwWindowCamera: the timing mock camera (CTimingCamera, which answers the timing operations
// with the SDK's own steps) with what the frame format, the windows, the integration limits and
// the automatic NUC need besides: window offsets and limits, the header mode of a CameraLink
// transport, the link type and count, the integration limits of its constants, and the automatic
// NUC setup. Failures are named as CTimingCamera names them ("SetWindow 2", "GetHeaderMode" is
// not one: the header mode is read through "GetCameraLinkHeaderMode").
//
// It starts as a 10 MHz camera with four readout channels, 1000 dead clocks per frame and
// integration widths from 50 to 200000 clocks.
//
// CKdwPausingDevice: a device that writes "pause" and "resume" into a log shared with the test's
// events, and answers its pause as told. RecordEvents writes the controller's events into such a
// log; ModelRow finds a model of the SDK's table by its low-cost flag.
#include "TimingCamera.h"

#include "kdw/kdwIdentity.h"

#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"

#include <string>
#include <vector>

namespace tyx::cam::test {

class CKdwWindowCamera : public CTimingCamera {
public:
    unsigned short xOffset[4] = {0, 0, 0, 0};
    unsigned short yOffset[4] = {0, 0, 0, 0};
    unsigned short minWidth = 64, maxWidth = 640, minHeight = 64, maxHeight = 512;
    unsigned short xIncrement = 1, yIncrement = 1;
    unsigned char headerMode = 0;
    unsigned char cameraLinkType = 0, coaXPressLinks = 1;
    bool autoNUCEnabled = false, useDeltaTemperature = false, useDeltaTime = false;
    float deltaTemperature = 0.0f;
    unsigned int deltaTime = 0;

    CKdwWindowCamera() {
        constants.readoutChannels = 4;
        constants.clockFrequency = kClock10MHz;
        constants.frameDeadWidth = 1000;
        constants.minimumIntegrationWidth = 50;
        constants.maximumIntegrationWidth = 200000;
    }

    std::uint32_t GetWindow(unsigned char p, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override {
        const std::uint32_t result = CTimingCamera::GetWindow(p, x, y, w, h);
        if (result == 0) {
            *x = xOffset[p];
            *y = yOffset[p];
        }
        return result;
    }
    std::uint32_t SetWindow(unsigned char p, unsigned short x, unsigned short y, unsigned short w,
                            unsigned short h) override {
        std::uint32_t result = CTimingCamera::SetWindow(p, x, y, w, h);
        if (result == 0 && p >= kPresets)
            result = 166;
        if (result == 0) {
            xOffset[p] = x;
            yOffset[p] = y;
            windowWidth[p] = w;
            windowHeight[p] = h;
        }
        return result;
    }
    std::uint32_t GetWindowLimits(unsigned short* minimumWidth, unsigned short* maximumWidth,
                                  unsigned short* minimumHeight, unsigned short* maximumHeight,
                                  unsigned short* xStep, unsigned short* yStep) override {
        const std::uint32_t result = CTimingCamera::GetWindowLimits(minimumWidth, maximumWidth, minimumHeight,
                                                                    maximumHeight, xStep, yStep);
        if (result == 0) {
            *minimumWidth = minWidth;
            *maximumWidth = maxWidth;
            *minimumHeight = minHeight;
            *maximumHeight = maxHeight;
            *xStep = xIncrement;
            *yStep = yIncrement;
        }
        return result;
    }

    // The camera reports a CameraLink transport whose header mode is headerMode.
    std::uint32_t GetDeviceTLTypeAvailable(bool* available) override {
        return Put(CTimingCamera::GetDeviceTLTypeAvailable(available), available, true);
    }
    std::uint32_t GetDeviceTLType(unsigned char* type) override {
        return Put(CTimingCamera::GetDeviceTLType(type), type, static_cast<unsigned char>(1));
    }
    std::uint32_t GetCameraLinkHeaderModeAvailable(bool* available) override {
        return Put(CTimingCamera::GetCameraLinkHeaderModeAvailable(available), available, true);
    }
    std::uint32_t GetCameraLinkHeaderMode(unsigned char* mode) override {
        return Put(CTimingCamera::GetCameraLinkHeaderMode(mode), mode, headerMode);
    }
    std::uint32_t GetCameraLinkType(unsigned char* type) override {
        return Put(CTimingCamera::GetCameraLinkType(type), type, cameraLinkType);
    }
    std::uint32_t GetCoaXPressLinkCount(unsigned char* links) override {
        return Put(CTimingCamera::GetCoaXPressLinkCount(links), links, coaXPressLinks);
    }

    std::uint32_t GetMinIntWidth(unsigned int* width) override {
        return Put(CTimingCamera::GetMinIntWidth(width), width, constants.minimumIntegrationWidth);
    }
    std::uint32_t GetMaxIntWidth(unsigned int* width) override {
        return Put(CTimingCamera::GetMaxIntWidth(width), width, constants.maximumIntegrationWidth);
    }

    std::uint32_t GetAutoNUCSetup(bool* enabled, bool* deltaTemperatureOn, float* temperature,
                                  bool* deltaTimeOn, unsigned int* time) override {
        const std::uint32_t result =
            CTimingCamera::GetAutoNUCSetup(enabled, deltaTemperatureOn, temperature, deltaTimeOn, time);
        if (result == 0) {
            *enabled = autoNUCEnabled;
            *deltaTemperatureOn = useDeltaTemperature;
            *temperature = deltaTemperature;
            *deltaTimeOn = useDeltaTime;
            *time = deltaTime;
        }
        return result;
    }
    std::uint32_t SetAutoNUCSetup(bool enabled, bool deltaTemperatureOn, float temperature, bool deltaTimeOn,
                                  unsigned int time) override {
        const std::uint32_t result =
            CTimingCamera::SetAutoNUCSetup(enabled, deltaTemperatureOn, temperature, deltaTimeOn, time);
        if (result == 0) {
            autoNUCEnabled = enabled;
            useDeltaTemperature = deltaTemperatureOn;
            deltaTemperature = temperature;
            useDeltaTime = deltaTimeOn;
            deltaTime = time;
        }
        return result;
    }

    // The recorded calls of one operation, oldest first.
    std::vector<kdw::test::SMockCall> CallsOf(const std::string& operation) const {
        std::vector<kdw::test::SMockCall> found;
        for (const kdw::test::SMockCall& call : Calls())
            if (call.operation == operation)
                found.push_back(call);
        return found;
    }

private:
    template <class T> static std::uint32_t Put(std::uint32_t result, T* out, T value) {
        if (result == 0)
            *out = value;
        return result;
    }
};

class CKdwPausingDevice : public IDevice {
public:
    CKdwPausingDevice(std::vector<std::string>& log, bool pauses) : m_log(log), m_pauses(pauses) {}
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return true; }
    bool commOpen() override { return true; }
    void Close() override {}
    bool PauseContinuous() override {
        m_log.emplace_back("pause");
        return m_pauses;
    }
    bool ResumeContinuous() override {
        m_log.emplace_back("resume");
        return true;
    }

private:
    std::vector<std::string>& m_log;
    bool m_pauses;
};

// A frame of this many clocks is much longer than any window or integration of the tests needs.
inline constexpr unsigned int kKdwLongFrame = 10000000;

// The controller's value-changed names and events, as they are raised.
inline void RecordEvents(IController& controller, std::vector<std::string>& log) {
    controller.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
        [&log](tyx::CString name) { log.push_back(name.c_str()); });
    controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([&log](bool calibrations) {
        log.push_back(calibrations ? "ReduceObjects(true)" : "ReduceObjects(false)");
    });
    controller.AvailablePresetsChanged +=
        tyx::delegate<void()>::FromLamda([&log] { log.push_back("AvailablePresets"); });
    controller.FrameSizeChanged += tyx::delegate<void()>::FromLamda([&log] { log.push_back("FrameSize"); });
}

// The first row of the SDK's model table whose low-cost flag is as asked: the row that speaks for
// its camera type and subtype.
inline const kdwSModelInfo* ModelRow(bool lowCost) {
    for (const kdwSModelInfo* row = kdwGetModelInfoTable(); row->modelName; ++row) {
        bool flag = false;
        if (kdwGetIsLowCostEx(row->cameraType, row->subtype, &flag) == 0 && flag == lowCost)
            return row;
    }
    return nullptr;
}

} // namespace tyx::cam::test
