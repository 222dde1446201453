// The Corvath plug-in's emulator interface as the framework's loader registers it, in a process
// of its own: loads the folder, then prints as "key=value" lines the interface names and the
// devices that discovery reports with emulators off and on, and what the registered interface's
// device answers when opened and streamed.
//
//   corvath_emulator_probe <folder>
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

using namespace tyx;

std::string Join(const TArray<CString>& names) {
    std::string text;
    for (const CString& name : names) {
        if (!text.empty())
            text += ',';
        text += name.c_str();
    }
    return text;
}

void PrintDiscovery(const char* suffix) {
    TArray<CString> names;
    cam::interfaces()->GetNames(names);
    std::printf("interfaces%s=%s\n", suffix, Join(names).c_str());
    TArray<CString> emulator;
    emulator.push_back(CString("CorvathEmu"));
    TArray<cam::SDeviceInfo> devices;
    cam::interfaces()->FindDevices(devices, emulator, cam::kindBoth | cam::kindComm | cam::kindVideo);
    TArray<CString> found;
    for (const cam::SDeviceInfo& device : devices) {
        CString text = device.interfaceName;
        text += "/";
        text += device.deviceName;
        found.push_back(text);
    }
    std::printf("found%s=%s\n", suffix, Join(found).c_str());
}

struct SFirstFrame {
    std::mutex mutex;
    std::condition_variable arrived;
    long long bytes = -1;

    static void Callback(void* context, void*, std::uint32_t bytes) {
        auto* self = static_cast<SFirstFrame*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->bytes < 0)
            self->bytes = bytes;
        self->arrived.notify_all();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    if (!cam::priv::SetPluginDirectoryForTests(argv[1]))
        return 3;
    cam::priv::LoadDLLs(true);
    cam::CCameraFinder::setEnableEmulators(false);
    PrintDiscovery("Off");
    cam::CCameraFinder::setEnableEmulators(true);
    PrintDiscovery("On");

    TSharedPtr<cam::IInterface> emu = cam::interfaces()->getByName("CorvathEmu");
    if (!emu)
        return 0;
    TSharedPtr<cam::IDevice> device = emu->CreateDevice();
    std::printf("opened=%d\n", device->Open(emu->defaultDevice, 3) ? 1 : 0);
    if (TSharedPtr<cam::gic::IGenICam> map = device->GetGenICam(false)) {
        CString model;
        map->TryGetStringValue("CameraName", model);
        std::printf("cameraName=%s\n", model.c_str());
    }
    SFirstFrame first;
    if (device->StartContinuous(&SFirstFrame::Callback, &first)) {
        std::unique_lock<std::mutex> lock(first.mutex);
        first.arrived.wait_for(lock, std::chrono::seconds(20), [&] { return first.bytes >= 0; });
        std::printf("frameBytes=%lld\n", first.bytes);
    }
    device->Close();
    return 0;
}
