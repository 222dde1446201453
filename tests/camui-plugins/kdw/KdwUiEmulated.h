#pragma once
// The tests of the Kdw camera UI over the plug-in's emulated cameras: the built Kdw camera plug-in
// (TYX_KDW_PLUGIN) loaded by the camera loader from a scratch folder of the test's, and the
// emulated cameras that a search over its interface "KDWEmu" finds with emulators enabled.
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/kdw/IKDWController.h"
#include "tyx/test/TempDir.h"

#include <filesystem>
#include <system_error>

namespace tyx::cam::test {

// Links the plug-in into the folder and points the loader at it; false when either fails.
inline bool LoadKdwPluginFrom(tyx::test::CTempDir& folder) {
    const std::filesystem::path plugin(TYX_KDW_PLUGIN);
    std::error_code error;
    std::filesystem::create_symlink(plugin, folder.file(plugin.filename().string()), error);
    return !error && tyx::cam::priv::SetPluginDirectoryForTests(folder.path().c_str());
}

// The emulated cameras' devices and descriptions, one of each per emulated model in the
// interface's model order; false when the search finds none.
inline bool FindEmulatedKdwCameras(tyx::TArray<tyx::cam::SDeviceInfo>& devices,
                                   tyx::TArray<tyx::cam::SCameraInfo>& cameras) {
    tyx::cam::interfaces()->setEnableEmulators(true);
    tyx::TArray<tyx::CString> names;
    names.Add(tyx::CString("KDWEmu"));
    tyx::CEvent cancel(false, true);
    tyx::cam::interfaces()->FindDevices(devices, names, cancel, tyx::cam::kindComm | tyx::cam::kindVideo);
    return devices.size() > 0 && tyx::cam::cameras()->Find(cameras, devices) && cameras.size() > 0;
}

// The Kdw controller connected to a newly opened emulated camera (its first model) on both
// channels, with the device in opened where given; null when the interface, the device, the open or
// the connection fails.
inline tyx::TSharedPtr<tyx::cam::IKDWController>
ConnectEmulatedKdwController(tyx::TSharedPtr<tyx::cam::IDevice>* opened = nullptr) {
    const tyx::TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
    if (!emulator)
        return {};
    tyx::TSharedPtr<tyx::cam::IDevice> device = emulator->CreateDevice();
    tyx::cam::SDeviceInfo info;
    info.interfaceName = "KDWEmu";
    info.baseType = "KDWEmu";
    if (!device || !device->Open(info, tyx::cam::IDevice::kCommChannel | tyx::cam::IDevice::kVideoChannel))
        return {};
    tyx::TSharedPtr<tyx::cam::IKDWController> controller(tyx::cam::controllerFactory()->Create("KDW"));
    if (!controller || !controller->Connect(device, tyx::cam::SCameraInfo()))
        return {};
    if (opened)
        *opened = device;
    return controller;
}

} // namespace tyx::cam::test
