#pragma once
// The interface registry: one instance of every registered interface type for the life of the
// process, lookups by index, name and base type, the emulator switch, and device discovery over
// many interfaces at once, one thread per interface.
//
// Discovery kinds (a bit mask): 1 interfaces with command devices, 2 interfaces with video
// devices, 4 interfaces with both; 8 restricts the selection to emulator interfaces. An interface
// takes part when one of the bits 1, 2 and 4 selects it; a mask without any of them selects
// nothing. Emulator interfaces take part only while emulators are switched on.
//
// The callback forms call found from several discovery threads at the same time, without a lock:
// the caller makes found safe for that. The array forms collect under a lock of their own. Every
// search blocks its caller until all its threads have ended; cancel, signalled by another thread,
// is the only way to shorten it (each interface decides how soon it honours it).
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Sync.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Interface.h"

#include <cstdint>

namespace tyx::cam {

// The discovery kinds.
enum EDiscoveryKinds : unsigned {
    kindComm = 1,
    kindVideo = 2,
    kindBoth = 4,
    kindEmulatorsOnly = 8,
};

class TYXCAM_EXPORT CInterfaces {
public:
    using FoundDevice = tyx::delegate<void(SDeviceInfo)>;

    virtual ~CInterfaces();

    TSharedPtr<IInterface> operator[](int index) { return getByIndex(index); }
    TSharedPtr<IInterface> operator[](const tyx::CString& name) { return getByName(name); }
    // Lookups see hidden emulators too; only the name lists and discovery apply the switch.
    virtual TSharedPtr<IInterface> getByIndex(int index) = 0;
    // The first instance of that name (exactly, case counts), else empty.
    virtual TSharedPtr<IInterface> getByName(const tyx::CString& name) = 0;
    // Emulators included.
    virtual int count() = 0;
    virtual bool enableEmulators() = 0;
    virtual void setEnableEmulators(bool on) = 0;
    // Empties names, then appends the name of every instance in registry order, emulators only
    // while they are switched on.
    virtual void GetNames(tyx::TArray<tyx::CString>& names) = 0;
    // Likewise for the instances whose base type is one of baseTypes, each name once.
    virtual void GetNamesFromBaseTypes(tyx::TArray<tyx::CString>& names,
                                       tyx::TArray<tyx::CString> baseTypes) = 0;
    // Index of the first instance of that name, or -1.
    virtual int GetIndexFromName(const tyx::CString& name) = 0;

    // Discovery over the named interfaces that kinds selects (names that name no interface are
    // dropped; an empty list searches nothing). Answers true whenever it ran.
    virtual bool FindDevices(FoundDevice found, tyx::TArray<tyx::CString> interfaceNames, tyx::CEvent& cancel,
                             unsigned kinds) = 0;
    virtual bool FindDevices(FoundDevice found, tyx::TArray<tyx::CString> interfaceNames, unsigned kinds);
    // Empty devices, then collect what the interfaces report, in the order it arrives.
    virtual bool FindDevices(tyx::TArray<SDeviceInfo>& devices, tyx::TArray<tyx::CString> interfaceNames,
                             tyx::CEvent& cancel, unsigned kinds);
    virtual bool FindDevices(tyx::TArray<SDeviceInfo>& devices, tyx::TArray<tyx::CString> interfaceNames,
                             unsigned kinds);
    // Every visible interface.
    virtual bool FindDevices(FoundDevice found, tyx::CEvent& cancel, unsigned kinds);
    virtual bool FindDevices(FoundDevice found, unsigned kinds);
    virtual bool FindDevices(tyx::TArray<SDeviceInfo>& devices, tyx::CEvent& cancel, unsigned kinds);
    virtual bool FindDevices(tyx::TArray<SDeviceInfo>& devices, unsigned kinds);
};

// The process-wide registry, built on the first call (which waits for the plug-in loader).
TYXCAM_EXPORT CInterfaces* interfaces();

} // namespace tyx::cam
