// The camera registry: recognition of given devices (one thread per device) and discovery (one
// thread per interface, recognition on the reporting thread).
#include "CamerasImpl.h"

#include "TypeInstances.h"
#include "tyx/Thread.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <memory>

namespace tyx::cam {
namespace {

using priv::Contains;

// The array forms' collector: recognitions report from several threads at once.
struct SCameraCollector {
    TArray<SCameraInfo>* cameraInfos;
    CMutex lock;

    void CameraFound(SCameraInfo info) {
        CAutoLock guard(lock);
        cameraInfos->Add(info); // a description that cannot be stored is lost
    }
    CCameras::FoundCamera Delegate() {
        return CCameras::FoundCamera::FromMember<SCameraCollector, &SCameraCollector::CameraFound>(this);
    }
};

// Discovery's device callback: every device an interface reports is recognised on that
// interface's thread. All threads share the one found flag.
struct SDiscoveryInner {
    std::atomic<bool> found{false};
    CCameras::FoundCamera report;
    const TArray<CString>* filter;
    CEvent* cancel;
    CCamerasImpl* registry;

    void DeviceFound(SDeviceInfo device) { registry->Recognize(device, *filter, *cancel, report, found); }
};

} // namespace

CCameras::~CCameras() = default;

bool CCameras::Find(CameraInfos& cameraInfos, DeviceInfos& devices, CEvent& cancel) {
    Names names;
    GetNames(names);
    return Find(cameraInfos, devices, std::move(names), cancel);
}

bool CCameras::Find(CameraInfos& cameraInfos, DeviceInfos& devices) {
    CEvent cancel(false, true);
    return Find(cameraInfos, devices, cancel);
}

bool CCameras::Find(FoundCamera found, DeviceInfos& devices, CEvent& cancel) {
    Names names;
    GetNames(names);
    return Find(std::move(found), devices, std::move(names), cancel);
}

bool CCameras::Find(FoundCamera found, DeviceInfos& devices) {
    CEvent cancel(false, true);
    return Find(std::move(found), devices, cancel);
}

bool CCameras::Find(CameraInfos& cameraInfos, CEvent& cancel, unsigned kinds) {
    Names names;
    GetNames(names);
    return Find(cameraInfos, std::move(names), cancel, kinds);
}

bool CCameras::Find(CameraInfos& cameraInfos, unsigned kinds) {
    CEvent cancel(false, true);
    return Find(cameraInfos, cancel, kinds);
}

bool CCameras::Find(FoundCamera found, CEvent& cancel, unsigned kinds) {
    Names names;
    GetNames(names);
    return Find(std::move(found), std::move(names), cancel, kinds);
}

bool CCameras::Find(FoundCamera found, unsigned kinds) {
    CEvent cancel(false, true);
    return Find(std::move(found), cancel, kinds);
}

bool CCameras::Find(CameraInfos& cameraInfos, DeviceInfos& devices, Names cameraNames, CEvent& cancel) {
    SCameraCollector collector{&cameraInfos, {}};
    cameraInfos.clear();
    return Find(collector.Delegate(), devices, std::move(cameraNames), cancel);
}

bool CCameras::Find(CameraInfos& cameraInfos, DeviceInfos& devices, Names cameraNames) {
    CEvent cancel(false, true);
    return Find(cameraInfos, devices, std::move(cameraNames), cancel);
}

bool CCameras::Find(FoundCamera found, DeviceInfos& devices, Names cameraNames) {
    CEvent cancel(false, true);
    return Find(std::move(found), devices, std::move(cameraNames), cancel);
}

bool CCameras::Find(CameraInfos& cameraInfos, Names cameraNames, CEvent& cancel, unsigned kinds) {
    SCameraCollector collector{&cameraInfos, {}};
    cameraInfos.clear();
    return Find(collector.Delegate(), std::move(cameraNames), cancel, kinds);
}

bool CCameras::Find(CameraInfos& cameraInfos, Names cameraNames, unsigned kinds) {
    CEvent cancel(false, true);
    return Find(cameraInfos, std::move(cameraNames), cancel, kinds);
}

bool CCameras::Find(FoundCamera found, Names cameraNames, unsigned kinds) {
    CEvent cancel(false, true);
    return Find(std::move(found), std::move(cameraNames), cancel, kinds);
}

CCamerasImpl::CCamerasImpl() {
    priv::LoadDLLs(true);
    priv::CreateEveryType<ICamera>(*cameraFactory(), m_cameraTypes);
}

CCamerasImpl::~CCamerasImpl() = default;

TSharedPtr<ICamera> CCamerasImpl::getByIndex(int index) {
    return priv::InstanceAt(m_cameraTypes, index);
}

TSharedPtr<ICamera> CCamerasImpl::getByName(const CString& name) {
    const int index = GetIndexFromName(name);
    return index < 0 ? TSharedPtr<ICamera>() : m_cameraTypes.data()[index];
}

int CCamerasImpl::count() {
    return static_cast<int>(m_cameraTypes.size());
}

bool CCamerasImpl::enableAutomationCameras() {
    return m_automationCamerasEnabled.load(std::memory_order_relaxed);
}

void CCamerasImpl::setEnableAutomationCameras(bool on) {
    m_automationCamerasEnabled.store(on, std::memory_order_relaxed);
}

bool CCamerasImpl::enableCooledCameras() {
    return m_cooledCamerasEnabled.load(std::memory_order_relaxed);
}

void CCamerasImpl::setEnableCooledCameras(bool on) {
    m_cooledCamerasEnabled.store(on, std::memory_order_relaxed);
}

void CCamerasImpl::GetNames(Names& names) {
    names.clear();
    for (const TSharedPtr<ICamera>& type : m_cameraTypes)
        names.Add(type->name);
}

int CCamerasImpl::GetIndexFromName(const CString& name) {
    return priv::IndexOfName(m_cameraTypes, name);
}

void CCamerasImpl::Prune(Names& cameraNames) {
    for (Names::size_type i = cameraNames.size(); i-- > 0;) {
        if (GetIndexFromName(cameraNames.data()[i]) < 0)
            cameraNames.remove(i);
    }
}

void CCamerasImpl::Recognize(SDeviceInfo& device, const Names& filter, CEvent& cancel,
                             const FoundCamera& found, std::atomic<bool>& foundFlag) {
    SCameraInfo info; // the one description every type asked about this device fills
    Names familiesMet;
    const bool cooledEnabled = enableCooledCameras();
    for (int i = 0; i < count(); ++i) {
        if (cancel.signaled())
            return;
        const TSharedPtr<ICamera>& type = m_cameraTypes.data()[i];
        if (type->isCooled && !cooledEnabled)
            continue;
        if (!Contains(filter, type->name))
            continue;
        // A family member outside the filter has been passed over above, so it leaves the
        // family's turn to a later member that the filter lists.
        if (!type->familyName.empty()) {
            if (Contains(familiesMet, type->familyName))
                continue;
            familiesMet.push_back(type->familyName);
        }
        TSharedPtr<IInterface> transport = interfaces()->getByName(device.interfaceName);
        if (!transport || !type->IsSupportedBaseDeviceType(transport->baseType))
            continue;
        if (!type->Find(info, device))
            continue;
        // A family type may have named another member of its family; that one must be wanted.
        if (type->familyName.empty() || Contains(filter, info.name)) {
            foundFlag.store(true, std::memory_order_relaxed);
            found(info);
        }
        return; // the first claim decides
    }
}

bool CCamerasImpl::Find(FoundCamera found, DeviceInfos& devices, Names cameraNames, CEvent& cancel) {
    Prune(cameraNames);
    const auto n = devices.size();
    if (n == 0)
        return false;
    // One found flag per device, each written by its own thread and read after the joins.
    std::unique_ptr<std::atomic<bool>[]> flags(new std::atomic<bool>[n]);
    std::unique_ptr<CThread[]> threads(new CThread[n]);
    for (Names::size_type i = 0; i < n; ++i) {
        flags[i].store(false);
        std::atomic<bool>* flag = &flags[i];
        SDeviceInfo* device = devices.data() + i;
        const Names* filter = &cameraNames;
        CEvent* cancelEvent = &cancel;
        threads[i].Create(delegate<void()>::FromLamda([this, flag, found, device, filter, cancelEvent]() {
            Recognize(*device, *filter, *cancelEvent, found, *flag);
        }));
    }
    bool any = false;
    for (Names::size_type i = 0; i < n; ++i) {
        if (threads[i].joinable())
            threads[i].Join();
        any = any || flags[i].load();
    }
    return any;
}

bool CCamerasImpl::Find(FoundCamera found, Names cameraNames, CEvent& cancel, unsigned kinds) {
    Prune(cameraNames);
    const bool cooledEnabled = enableCooledCameras();
    CInterfaces* transports = interfaces();
    Names interfaceNames;
    for (int k = 0; k < transports->count(); ++k) {
        TSharedPtr<IInterface> transport = transports->getByIndex(k);
        for (const CString& name : cameraNames) {
            TSharedPtr<ICamera> type = getByName(name);
            if (!type || (type->isCooled && !cooledEnabled))
                continue;
            if (type->IsSupportedBaseDeviceType(transport->baseType)) {
                interfaceNames.push_back(transport->name);
                break;
            }
        }
    }
    SDiscoveryInner inner;
    inner.report = std::move(found);
    inner.filter = &cameraNames;
    inner.cancel = &cancel;
    inner.registry = this;
    transports->FindDevices(
        CInterfaces::FoundDevice::FromMember<SDiscoveryInner, &SDiscoveryInner::DeviceFound>(&inner),
        std::move(interfaceNames), cancel, kinds);
    return inner.found.load();
}

CCameras* cameras() {
    static CCamerasImpl registry;
    return &registry;
}

} // namespace tyx::cam
