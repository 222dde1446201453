#pragma once
// The registry behind tyx::cam::cameras(): the camera types' instances and the searches. Internal
// to libtyxcam.
#include "tyx/cam/CameraRegistry.h"

#include <atomic>

namespace tyx::cam {

class CCamerasImpl final : public CCameras {
public:
    // Waits for the plug-in loader, then makes one instance of every registered camera type in
    // registration order (a type whose create function yields nothing is left out).
    CCamerasImpl();
    ~CCamerasImpl() override;

    using CCameras::Find;
    TSharedPtr<ICamera> getByIndex(int index) override;
    TSharedPtr<ICamera> getByName(const tyx::CString& name) override;
    int count() override;
    bool enableAutomationCameras() override;
    void setEnableAutomationCameras(bool on) override;
    bool enableCooledCameras() override;
    void setEnableCooledCameras(bool on) override;
    void GetNames(Names& names) override;
    int GetIndexFromName(const tyx::CString& name) override;
    bool Find(FoundCamera found, DeviceInfos& devices, Names cameraNames, tyx::CEvent& cancel) override;
    bool Find(FoundCamera found, Names cameraNames, tyx::CEvent& cancel, unsigned kinds) override;

    // Recognises one device with the types of the (pruned) filter and reports a claimed camera to
    // found, setting foundFlag. Runs on discovery and recognition threads.
    void Recognize(SDeviceInfo& device, const Names& filter, tyx::CEvent& cancel, const FoundCamera& found,
                   std::atomic<bool>& foundFlag);

private:
    void Prune(Names& cameraNames);

    tyx::TArray<TSharedPtr<ICamera>> m_cameraTypes;
    // Switches read by search threads while another thread may change them.
    std::atomic<bool> m_automationCamerasEnabled{true};
    std::atomic<bool> m_cooledCamerasEnabled{true};
};

} // namespace tyx::cam
