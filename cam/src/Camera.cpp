// The camera-type contract's base searches, restricted to one type and run on the caller's thread.
#include "tyx/cam/Camera.h"

#include "tyx/cam/InterfaceRegistry.h"

namespace tyx::cam {
namespace {

// The array forms' collector; the discovery step reports from several threads.
struct SCameraCollector {
    TArray<SCameraInfo>* cameraInfos;
    CMutex lock;

    void CameraFound(SCameraInfo info) {
        CAutoLock guard(lock);
        cameraInfos->Add(info); // a description that cannot be stored is lost
    }
};

} // namespace

ICamera::~ICamera() = default;

bool ICamera::IsSupportedBaseDeviceType(const CString& baseType) const {
    for (const CString& supported : supportedBaseDeviceTypes) {
        if (supported.compare(baseType) == 0)
            return true;
    }
    return false;
}

bool ICamera::Find(delegate<void(SCameraInfo)> found, TArray<SDeviceInfo>& devices, CEvent& cancel) {
    bool any = false;
    for (SDeviceInfo& device : devices) {
        if (cancel.signaled())
            return false;
        SCameraInfo info; // fresh for every device: a decline leaves nothing for the next
        TSharedPtr<IInterface> transport = interfaces()->getByName(device.interfaceName);
        if (!transport || !IsSupportedBaseDeviceType(transport->baseType))
            continue;
        if (Find(info, device)) {
            found(info);
            any = true;
        }
    }
    return any;
}

bool ICamera::Find(TArray<SCameraInfo>& cameraInfos, TArray<SDeviceInfo>& devices, CEvent& cancel) {
    SCameraCollector collector{&cameraInfos, {}};
    cameraInfos.clear();
    return Find(
        delegate<void(SCameraInfo)>::FromMember<SCameraCollector, &SCameraCollector::CameraFound>(&collector),
        devices, cancel);
}

bool ICamera::Find(delegate<void(SCameraInfo)> found, CEvent& cancel) {
    TArray<CString> interfaceNames;
    interfaces()->GetNamesFromBaseTypes(interfaceNames, supportedBaseDeviceTypes);
    TArray<SDeviceInfo> devices;
    interfaces()->FindDevices(devices, interfaceNames, cancel, kindComm | kindVideo);
    return Find(std::move(found), devices, cancel);
}

bool ICamera::Find(TArray<SCameraInfo>& cameraInfos, CEvent& cancel) {
    SCameraCollector collector{&cameraInfos, {}};
    cameraInfos.clear();
    return Find(
        delegate<void(SCameraInfo)>::FromMember<SCameraCollector, &SCameraCollector::CameraFound>(&collector),
        cancel);
}

} // namespace tyx::cam
