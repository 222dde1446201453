// The interface registry and device discovery, one thread per selected interface.
#include "InterfacesImpl.h"

#include "TypeInstances.h"
#include "tyx/Thread.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"

#include <memory>

namespace tyx::cam {
namespace {

using priv::Contains;

// Whether the bits 1, 2 and 4 of kinds select an interface.
bool KindsSelect(unsigned kinds, const IInterface& candidate) {
    return ((kinds & kindComm) && candidate.comm) || ((kinds & kindVideo) && candidate.video) ||
           ((kinds & kindBoth) && candidate.comm && candidate.video);
}

// The array forms' collector: interfaces report from several threads at once.
struct SDeviceCollector {
    TArray<SDeviceInfo>* devices;
    CMutex lock;

    void DeviceFound(SDeviceInfo device) {
        CAutoLock guard(lock);
        devices->Add(device); // a description that cannot be stored is lost
    }
};

} // namespace

CInterfaces::~CInterfaces() = default;

bool CInterfaces::FindDevices(FoundDevice found, TArray<CString> interfaceNames, unsigned kinds) {
    CEvent cancel(false, true);
    return FindDevices(std::move(found), std::move(interfaceNames), cancel, kinds);
}

bool CInterfaces::FindDevices(TArray<SDeviceInfo>& devices, TArray<CString> interfaceNames, CEvent& cancel,
                              unsigned kinds) {
    SDeviceCollector collector{&devices, {}};
    devices.clear();
    return FindDevices(FoundDevice::FromMember<SDeviceCollector, &SDeviceCollector::DeviceFound>(&collector),
                       std::move(interfaceNames), cancel, kinds);
}

bool CInterfaces::FindDevices(TArray<SDeviceInfo>& devices, TArray<CString> interfaceNames, unsigned kinds) {
    CEvent cancel(false, true);
    return FindDevices(devices, std::move(interfaceNames), cancel, kinds);
}

bool CInterfaces::FindDevices(FoundDevice found, CEvent& cancel, unsigned kinds) {
    TArray<CString> names;
    GetNames(names);
    return FindDevices(std::move(found), std::move(names), cancel, kinds);
}

bool CInterfaces::FindDevices(FoundDevice found, unsigned kinds) {
    CEvent cancel(false, true);
    return FindDevices(std::move(found), cancel, kinds);
}

bool CInterfaces::FindDevices(TArray<SDeviceInfo>& devices, CEvent& cancel, unsigned kinds) {
    TArray<CString> names;
    GetNames(names);
    return FindDevices(devices, std::move(names), cancel, kinds);
}

bool CInterfaces::FindDevices(TArray<SDeviceInfo>& devices, unsigned kinds) {
    CEvent cancel(false, true);
    return FindDevices(devices, cancel, kinds);
}

CInterfacesImpl::CInterfacesImpl() {
    priv::LoadDLLs(true);
    priv::CreateEveryType<IInterface>(*interfaceFactory(), m_interfaces);
}

CInterfacesImpl::~CInterfacesImpl() = default;

TSharedPtr<IInterface> CInterfacesImpl::getByIndex(int index) {
    return priv::InstanceAt(m_interfaces, index);
}

TSharedPtr<IInterface> CInterfacesImpl::getByName(const CString& name) {
    const int index = GetIndexFromName(name);
    return index < 0 ? TSharedPtr<IInterface>() : m_interfaces.data()[index];
}

int CInterfacesImpl::count() {
    return static_cast<int>(m_interfaces.size());
}

bool CInterfacesImpl::enableEmulators() {
    return m_enableEmulators.load(std::memory_order_relaxed);
}

void CInterfacesImpl::setEnableEmulators(bool on) {
    m_enableEmulators.store(on, std::memory_order_relaxed);
}

void CInterfacesImpl::GetNames(TArray<CString>& names) {
    names.clear();
    const bool emulators = enableEmulators();
    for (const TSharedPtr<IInterface>& instance : m_interfaces) {
        if (emulators || !instance->isEmulator)
            names.Add(instance->name);
    }
}

void CInterfacesImpl::GetNamesFromBaseTypes(TArray<CString>& names, TArray<CString> baseTypes) {
    names.clear();
    const bool emulators = enableEmulators();
    for (const TSharedPtr<IInterface>& instance : m_interfaces) {
        if ((emulators || !instance->isEmulator) && Contains(baseTypes, instance->baseType) &&
            !Contains(names, instance->name))
            names.Add(instance->name);
    }
}

int CInterfacesImpl::GetIndexFromName(const CString& name) {
    return priv::IndexOfName(m_interfaces, name);
}

bool CInterfacesImpl::FindDevices(FoundDevice found, TArray<CString> interfaceNames, CEvent& cancel,
                                  unsigned kinds) {
    const int n = count();
    for (TArray<CString>::size_type i = interfaceNames.size(); i-- > 0;) {
        if (GetIndexFromName(interfaceNames.data()[i]) < 0)
            interfaceNames.remove(i);
    }
    if (n == 0)
        return true;

    // One thread per selected interface; each holds its own reference to the instance and its
    // own copy of found. cancel outlives them all: they are joined before the call returns.
    std::unique_ptr<CThread[]> threads(new CThread[n]);
    const bool emulators = enableEmulators();
    for (int i = 0; i < n; ++i) {
        TSharedPtr<IInterface> instance = m_interfaces.data()[i];
        if (instance->isEmulator && !emulators)
            continue;
        if ((kinds & kindEmulatorsOnly) && !instance->isEmulator)
            continue;
        if (!KindsSelect(kinds, *instance) || !Contains(interfaceNames, instance->name))
            continue;
        CEvent* cancelEvent = &cancel;
        threads[i].Create(delegate<void()>::FromLamda(
            [instance, found, cancelEvent]() { instance->FindDevices(found, *cancelEvent); }));
    }
    for (int i = 0; i < n; ++i) {
        if (threads[i].joinable())
            threads[i].Join();
    }
    // The interfaces' own answers do not change this one: the search ran.
    return true;
}

CInterfaces* interfaces() {
    static CInterfacesImpl registry;
    return &registry;
}

} // namespace tyx::cam
