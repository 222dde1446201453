#pragma once
// The registry behind tyx::cam::interfaces(): the interface types' instances and the device
// searches. Internal to libtyxcam.
#include "tyx/cam/InterfaceRegistry.h"

#include <atomic>

namespace tyx::cam {

class CInterfacesImpl final : public CInterfaces {
public:
    // Waits for the plug-in loader, then makes one instance of every registered interface type in
    // registration order (a type whose create function yields nothing is left out).
    CInterfacesImpl();
    ~CInterfacesImpl() override;

    using CInterfaces::FindDevices;
    TSharedPtr<IInterface> getByIndex(int index) override;
    TSharedPtr<IInterface> getByName(const tyx::CString& name) override;
    int count() override;
    bool enableEmulators() override;
    void setEnableEmulators(bool on) override;
    void GetNames(tyx::TArray<tyx::CString>& names) override;
    void GetNamesFromBaseTypes(tyx::TArray<tyx::CString>& names,
                               tyx::TArray<tyx::CString> baseTypes) override;
    int GetIndexFromName(const tyx::CString& name) override;
    bool FindDevices(FoundDevice found, tyx::TArray<tyx::CString> interfaceNames, tyx::CEvent& cancel,
                     unsigned kinds) override;

private:
    tyx::TArray<TSharedPtr<IInterface>> m_interfaces;
    // Read by discovery threads while another thread may switch it.
    std::atomic<bool> m_enableEmulators{false};
};

} // namespace tyx::cam
