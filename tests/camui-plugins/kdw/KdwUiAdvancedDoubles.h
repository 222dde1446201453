#pragma once
// CAdvancedCamera, the mock camera of the Advanced tab's models: every value those models read is
// scripted (see the tables; the capability queries too, so that the controller's record can be
// configured from it), an operation named in failures answers 1 and writes nothing (CKdwUiCamera),
// and the gate holds every call of one operation until it is opened. The lock-in filter code and
// estimated frequency keep what is written to them, as the camera does.
// CStreamDevice logs the pauses and resumes of its stream. SAdvancedFixture is the camera model
// over that camera and the controller double; Refreshed (KdwUiFixture.h) runs a model's full read
// to its end.
#include "KdwUiFixture.h"

#include <QTest>

#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {

// The values the camera answers: (operation, type, member).
#define TYX_KDW_UI_ADVANCED_VALUES(V)                                                                        \
    V(GetCameraLinkTypeAvailable, bool, cameraLinkAvailable)                                                 \
    V(GetCoaXPressLinkCountAvailable, bool, coaXPressAvailable)                                              \
    V(GetSkimmingAvailable, bool, skimmingAvailable)                                                         \
    V(GetLockinAvailable, bool, lockinAvailable)                                                             \
    V(GetCameraLinkType, unsigned char, cameraLinkType)                                                      \
    V(GetCameraLinkTypeWritable, bool, cameraLinkWritable)                                                   \
    V(GetCoaXPressLinkCount, unsigned char, coaXPressLinks)                                                  \
    V(GetCoaXPressLinkCountWritable, bool, coaXPressWritable)                                                \
    V(GetBlackHotAvailable, bool, blackHotAvailable)                                                         \
    V(GetBlackHotEnabled, bool, blackHotEnabled)                                                             \
    V(GetGlobalOffsetVoltage, float, globalOffset)                                                           \
    V(GetFPABias, float, fpaBias)                                                                            \
    V(GetSkimmingVoltage, float, skimmingVoltage)                                                            \
    V(GetSkimmingEnabled, bool, skimmingEnabled)                                                             \
    V(GetLockinCoupling, unsigned char, lockinCoupling)                                                      \
    V(GetLockinAlphaFilter, unsigned char, lockinFilter)                                                     \
    V(GetLockinEstInputFreq, float, lockinEstFrequency)                                                      \
    V(GetLockinSampleFreq, float, lockinSampleFrequency)                                                     \
    V(GetIntegrateOutPolarity, unsigned char, integrateOutPolarity)                                          \
    V(GetIRIGLatchSource, unsigned char, irigLatchSource)                                                    \
    V(GetGigEHeaderModeAvailable, bool, gigeHeaderAvailable)                                                 \
    V(GetGigEHeaderMode, unsigned char, gigeHeaderMode)                                                      \
    V(GetCameraLinkHeaderModeAvailable, bool, clHeaderAvailable)                                             \
    V(GetCameraLinkHeaderMode, unsigned char, clHeaderMode)                                                  \
    V(GetCoaXPressHeaderModeAvailable, bool, cxpHeaderAvailable)                                             \
    V(GetCoaXPressHeaderMode, unsigned char, cxpHeaderMode)                                                  \
    V(GetDeviceTLTypeAvailable, bool, transportAvailable)                                                    \
    V(GetDeviceTLType, unsigned char, transport)

// The limits pairs: (operation, member), each member a {minimum, maximum} pair.
#define TYX_KDW_UI_ADVANCED_LIMITS(V)                                                                        \
    V(GetGlobalOffsetVoltageLimits, globalOffsetLimits)                                                      \
    V(GetFPABiasLimits, fpaBiasLimits)                                                                       \
    V(GetSkimmingVoltageLimits, skimmingLimits)

// The values of each preset: (operation, type, member), each member an array of four.
#define TYX_KDW_UI_ADVANCED_PRESET_VALUES(V)                                                                 \
    V(GetDigitalGain, float, digitalGain)                                                                    \
    V(GetDigitalOffset, float, digitalOffset)                                                                \
    V(GetSaturationCountThreshold, unsigned short, countThreshold)                                           \
    V(GetSaturationPixelThreshold, unsigned int, pixelThreshold)                                             \
    V(GetSaturatedPixels, unsigned int, saturatedPixels)

class CAdvancedCamera : public CKdwUiCamera {
public:
    CAdvancedCamera();
    ~CAdvancedCamera() override;
#define TYX_KDW_UI_ADVANCED_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_ADVANCED_VALUES(TYX_KDW_UI_ADVANCED_MEMBER)
#undef TYX_KDW_UI_ADVANCED_MEMBER
#define TYX_KDW_UI_ADVANCED_LIMITS_MEMBER(operation, member) float member[2] = {};
    TYX_KDW_UI_ADVANCED_LIMITS(TYX_KDW_UI_ADVANCED_LIMITS_MEMBER)
#undef TYX_KDW_UI_ADVANCED_LIMITS_MEMBER
#define TYX_KDW_UI_ADVANCED_PRESET_MEMBER(operation, type, member) type member[4] = {};
    TYX_KDW_UI_ADVANCED_PRESET_VALUES(TYX_KDW_UI_ADVANCED_PRESET_MEMBER)
#undef TYX_KDW_UI_ADVANCED_PRESET_MEMBER

#define TYX_KDW_UI_ADVANCED_GETTER(operation, type, member) std::uint32_t operation(type* out) override;
    TYX_KDW_UI_ADVANCED_VALUES(TYX_KDW_UI_ADVANCED_GETTER)
#undef TYX_KDW_UI_ADVANCED_GETTER
#define TYX_KDW_UI_ADVANCED_LIMITS_GETTER(operation, member)                                                 \
    std::uint32_t operation(float* min, float* max) override;
    TYX_KDW_UI_ADVANCED_LIMITS(TYX_KDW_UI_ADVANCED_LIMITS_GETTER)
#undef TYX_KDW_UI_ADVANCED_LIMITS_GETTER
#define TYX_KDW_UI_ADVANCED_PRESET_GETTER(operation, type, member)                                           \
    std::uint32_t operation(unsigned char preset, type* out) override;
    TYX_KDW_UI_ADVANCED_PRESET_VALUES(TYX_KDW_UI_ADVANCED_PRESET_GETTER)
#undef TYX_KDW_UI_ADVANCED_PRESET_GETTER

    std::uint32_t SetLockinAlphaFilter(unsigned char filter) override;
    std::uint32_t SetLockinEstInputFreq(float frequency) override;

private:
    template <class T> static std::uint32_t Keep(std::uint32_t result, T& member, T value) {
        if (result == 0)
            member = value;
        return result;
    }
};

// A device whose stream pauses and resumes are logged ("Pause", "Resume"), in order.
class CStreamDevice : public CKdwUiDevice {
public:
    ~CStreamDevice() override;
    CStreamDevice();

    bool PauseContinuous() override;
    bool ResumeContinuous() override;
    std::vector<std::string> log() const;
    // Appends an entry of the test's own (a FrameSizeChanged subscriber writes one), so that the
    // order of events shows in one list.
    void Log(const char* entry);

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
};

struct SAdvancedFixture : TUiFixture<CAdvancedCamera, CKdwUiController> {
    // Gives the controller a logging device whose FrameSizeChanged is logged as "FrameSizeChanged".
    CStreamDevice& Stream() {
        auto* device = new CStreamDevice;
        controller->connectedDevice = TSharedPtr<IDevice>(device);
        controller->FrameSizeChanged +=
            tyx::delegate<void()>::FromLamda([device] { device->Log("FrameSizeChanged"); });
        return *device;
    }
};

} // namespace tyx::cam::test
