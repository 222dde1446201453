#pragma once
// CKdwTestController: a Kdw controller for tests and benchmarks. Every operation of the extension
// table raises ValueChanged with its slot number as text ("0" to "11") when announceSlots is on,
// so a caller that holds only an IController can tell which body ran. sdk() answers handle,
// device() the device field; the other table operations answer false. The window questions
// answer their fields, and the state-load sequence is open to the tests.
#include "tyx/cam/kdw/IKDWController.h"

#include "tyx/Pixel.h"

#include <cstdint>
#include <type_traits>

namespace tyx::cam::test {

class CKdwTestController : public IKDWController {
public:
    bool Connect(tyx::TSharedPtr<IDevice>, SCameraInfo) override { return true; }
    void Disconnect() override {}
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override {
        return GetImageSize(width, height);
    }
    bool GetPixelType(tyx::SGuid& type) override {
        type = tyx::pixelUInt16;
        return true;
    }
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override {
        width = 640;
        height = 512;
        return true;
    }
    bool GetDataType(tyx::EDataType& type) override {
        type = tyx::UInt16;
        return true;
    }
    bool GetDataBits(std::uint8_t& bits) override {
        bits = 14;
        return true;
    }
    bool GetBandpass(double& low, double& high) override {
        low = 3.0;
        high = 5.0;
        return true;
    }
    tyx::CString uniqueIdentity() override { return "KdwTest"; }
    bool connected() override { return handle != nullptr; }

    bool GetCanWindow(bool& can) override {
        can = canWindow;
        return true;
    }
    bool GetCanWindowCustom(bool& can) override {
        can = canWindowCustom;
        return true;
    }

#define TYX_KDW_TEST_OPERATION(slot, ret, name, params)                                                      \
    ret name params override {                                                                               \
        Called(slot);                                                                                        \
        return Answer<ret>();                                                                                \
    }
    TYX_CAM_KDW_CONTROLLER_OPERATIONS(TYX_KDW_TEST_OPERATION)
#undef TYX_KDW_TEST_OPERATION

    using IKDWController::LoadCameraState;

    void* handle = nullptr;
    tyx::TSharedPtr<IDevice> connectedDevice;
    bool canWindow = false;
    bool canWindowCustom = false;
    bool announceSlots = true;

private:
    void Called(int slot) {
        if (announceSlots)
            FireValueChanged(tyx::CString::FromInt(slot));
    }
    template <class R> R Answer() {
        if constexpr (std::is_same_v<R, void*>)
            return handle;
        else if constexpr (std::is_same_v<R, tyx::TSharedPtr<IDevice>>)
            return connectedDevice;
        else if constexpr (std::is_same_v<R, bool>)
            return false;
    }
};

} // namespace tyx::cam::test
