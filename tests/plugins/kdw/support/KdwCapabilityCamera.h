#pragma once
// CKdwCapabilityCamera: the SDK's recording mock with scripted answers to the reads behind the
// capability queries. A read writes its entry of values when it succeeds (nothing without an
// entry); an operation named in failures answers that code. With trace set, every operation's
// name is appended to it as the call arrives. Script it before handing it to the SDK registry;
// the maps are only read afterwards, so several threads may call it.
#include "KDWSDKMock.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tyx::cam::test {

class CKdwCapabilityCamera : public CKDWSDKMock {
public:
    std::map<std::string, unsigned> values;
    std::map<std::string, std::uint32_t> failures;
    std::vector<std::string>* trace = nullptr;
    unsigned short major = 3, minor = 3;

    CKdwCapabilityCamera() {
        SetHook([this](const kdw::test::SMockCall& call) {
            if (trace)
                trace->push_back(call.operation);
            const auto failure = failures.find(call.operation);
            return failure == failures.end() ? 0u : failure->second;
        });
    }

#define TYX_KDW_CAMERA_READ(type, op)                                                                        \
    std::uint32_t op(type* out) override {                                                                   \
        return Put(CKDWSDKMock::op(out), out, #op);                                                          \
    }
#define TYX_KDW_CAMERA_BOOL(op) TYX_KDW_CAMERA_READ(bool, op)
#define TYX_KDW_CAMERA_BYTE(op) TYX_KDW_CAMERA_READ(unsigned char, op)
    TYX_KDW_CAMERA_BOOL(GetFilterReplaceable)
    TYX_KDW_CAMERA_BOOL(GetFocusPresent)
    TYX_KDW_CAMERA_BOOL(GetFlagPresent)
    TYX_KDW_CAMERA_BOOL(GetFlagTemperatureControlled)
    TYX_KDW_CAMERA_BOOL(GetLensCoverPresent)
    TYX_KDW_CAMERA_BOOL(GetFocusToDistanceAvailable)
    TYX_KDW_CAMERA_BOOL(GetFOVPresent)
    TYX_KDW_CAMERA_BOOL(GetFOVIsContinuous)
    TYX_KDW_CAMERA_BOOL(GetFocusMovePercentAvailable)
    TYX_KDW_CAMERA_BOOL(GetFOVMovePercentAvailable)
    TYX_KDW_CAMERA_BOOL(GetSkimmingAvailable)
    TYX_KDW_CAMERA_BOOL(GetFilterWheelPresent)
    TYX_KDW_CAMERA_BOOL(GetCameraLinkTypeAvailable)
    TYX_KDW_CAMERA_BOOL(GetCoaXPressLinkCountAvailable)
    TYX_KDW_CAMERA_BOOL(GetSsdPresent)
    TYX_KDW_CAMERA_BOOL(GetGigEPresetSupported)
    TYX_KDW_CAMERA_BOOL(GetLockinAvailable)
    TYX_KDW_CAMERA_BOOL(GetLegacyVFPGA)
    TYX_KDW_CAMERA_BYTE(GetCameraType)
    TYX_KDW_CAMERA_BYTE(GetSupportedGainLevels)
    TYX_KDW_CAMERA_BYTE(GetLensControlType)
    TYX_KDW_CAMERA_BYTE(GetBoardType)
    TYX_KDW_CAMERA_BYTE(MfgGetCoolerType)
#undef TYX_KDW_CAMERA_READ
#undef TYX_KDW_CAMERA_BOOL
#undef TYX_KDW_CAMERA_BYTE

    std::uint32_t GetMainAppVersion(unsigned short* major_, unsigned short* minor_,
                                    unsigned short* build) override {
        const std::uint32_t result = CKDWSDKMock::GetMainAppVersion(major_, minor_, build);
        if (result == 0) {
            *major_ = major;
            *minor_ = minor;
            *build = 0;
        }
        return result;
    }

private:
    template <class T> std::uint32_t Put(std::uint32_t result, T* out, const char* op) {
        const auto value = values.find(op);
        if (result == 0 && value != values.end())
            *out = static_cast<T>(value->second);
        return result;
    }
};

} // namespace tyx::cam::test
