// The bodies of the camera and the logging device of the Advanced tab of KdwUiAdvancedDoubles.h, compiled
// once for the test programs.
#include "KdwUiAdvancedDoubles.h"

namespace tyx::cam::test {

#define TYX_KDW_UI_ADVANCED_GETTER(operation, type, member)                                                  \
    std::uint32_t CAdvancedCamera::operation(type* out) {                                                    \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
TYX_KDW_UI_ADVANCED_VALUES(TYX_KDW_UI_ADVANCED_GETTER)
#undef TYX_KDW_UI_ADVANCED_GETTER

#define TYX_KDW_UI_ADVANCED_LIMITS_GETTER(operation, member)                                                 \
    std::uint32_t CAdvancedCamera::operation(float* min, float* max) {                                       \
        const std::uint32_t result = CKDWSDKMock::operation(min, max);                                       \
        if (result == 0) {                                                                                   \
            *min = member[0];                                                                                \
            *max = member[1];                                                                                \
        }                                                                                                    \
        return result;                                                                                       \
    }
TYX_KDW_UI_ADVANCED_LIMITS(TYX_KDW_UI_ADVANCED_LIMITS_GETTER)
#undef TYX_KDW_UI_ADVANCED_LIMITS_GETTER

#define TYX_KDW_UI_ADVANCED_PRESET_GETTER(operation, type, member)                                           \
    std::uint32_t CAdvancedCamera::operation(unsigned char preset, type* out) {                              \
        return Put(CKDWSDKMock::operation(preset, out), out, member[preset % 4]);                            \
    }
TYX_KDW_UI_ADVANCED_PRESET_VALUES(TYX_KDW_UI_ADVANCED_PRESET_GETTER)
#undef TYX_KDW_UI_ADVANCED_PRESET_GETTER

CAdvancedCamera::CAdvancedCamera() = default;

CAdvancedCamera::~CAdvancedCamera() = default;

CStreamDevice::~CStreamDevice() = default;

std::uint32_t CAdvancedCamera::SetLockinAlphaFilter(unsigned char filter) {
    return Keep(CKDWSDKMock::SetLockinAlphaFilter(filter), lockinFilter, filter);
}

std::uint32_t CAdvancedCamera::SetLockinEstInputFreq(float frequency) {
    return Keep(CKDWSDKMock::SetLockinEstInputFreq(frequency), lockinEstFrequency, frequency);
}

CStreamDevice::CStreamDevice() : CKdwUiDevice("KdwUiTest") {}

bool CStreamDevice::PauseContinuous() {
    Log("Pause");
    return true;
}

bool CStreamDevice::ResumeContinuous() {
    Log("Resume");
    return true;
}

std::vector<std::string> CStreamDevice::log() const {
    std::lock_guard lock(m_lock);
    return m_log;
}

void CStreamDevice::Log(const char* entry) {
    std::lock_guard lock(m_lock);
    m_log.push_back(entry);
}

} // namespace tyx::cam::test
