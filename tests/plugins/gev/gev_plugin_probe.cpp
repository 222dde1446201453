// The GigE Vision plug-in as the camera framework loads it, from a scenario folder that holds only
// it (the build tree's library folder also holds the Qvd GenTL plug-in, which makes the loader pass
// this one over). Prints "key value" lines for the test script:
//
//   gev_plugin_probe <folder> find
//       registered, again (a second entry call), then "device <DeviceName>|<IP>|<SubnetMask>|
//       <Vender>|<Model>" per camera found
//   gev_plugin_probe <folder> stream <ip> <control> <seconds>
//       open, restree (control 0), genicam (control 2), frames and size of the frames that came
//       in seconds of streaming at 640 x 480 Mono16 (pixel format set through the feature map)
//   gev_plugin_probe <folder> linkloss <ip> <seconds>
//       streams for seconds while the test stops and continues the camera: paused (the device was
//       seen paused), resumed (running again at the end), callback (still the probe's), late (frames
//       of the last 3 s)
#include "restree/ResTree.h"
#include "tyx/Pixel.h"
#include "tyx/Sync.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>

namespace {

using namespace tyx::cam;

struct SCount {
    std::atomic<unsigned> frames{0};
    std::atomic<std::uint32_t> size{0};
    static void Callback(void* context, void*, std::uint32_t bytes) {
        auto* self = static_cast<SCount*>(context);
        self->size = bytes;
        ++self->frames;
    }
};

std::string Text(const SDeviceInfo& info, const char* name) {
    return info.params[name].value().ToString().c_str();
}

int Find(IInterface& gev) {
    tyx::TArray<SDeviceInfo> found;
    tyx::CEvent cancel(false, true);
    gev.FindDevices(found, cancel);
    for (const SDeviceInfo& info : found)
        std::printf("device %s|%s|%s|%s|%s\n", info.deviceName.c_str(), Text(info, "IP").c_str(),
                    Text(info, "SubnetMask").c_str(), Text(info, "Vender").c_str(),
                    Text(info, "Model").c_str());
    return 0;
}

int Stream(IInterface& gev, const char* ip, int control, int seconds) {
    SDeviceInfo info = gev.defaultDevice;
    info.params["IP"].setValue(tyx::CVariant(ip));
    info.params["Control"].setValue(tyx::CVariant(std::int32_t(control)));
    tyx::TSharedPtr<IDevice> device = gev.CreateDevice();
    const bool open = device && device->Open(info, IDevice::kCommChannel | IDevice::kVideoChannel);
    std::printf("open %d\n", open ? 1 : 0);
    if (!open)
        return 1;
    resSResTree* tree = device->GetResTree();
    std::printf("restree %d\n", tree != nullptr && resVerify(tree, ".") == 0 ? 1 : 0);
    tyx::TSharedPtr<gic::IGenICam> map = device->GetGenICam(false);
    std::printf("genicam %d\n", map ? 1 : 0);
    if (tyx::TSharedPtr<gic::IGenICam> always = device->GetGenICam(true))
        std::printf("pixelformat %d\n", always->TrySetEnumValueString("PixelFormat", "Mono16") ? 1 : 0);
    std::printf("framesize %d\n", device->SetFrameSize(640, 480, tyx::pixelGrayscale, tap1X_1Y) ? 1 : 0);
    SCount count;
    std::printf("start %d\n", device->StartContinuous(&SCount::Callback, &count) ? 1 : 0);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::printf("stop %d\n", device->StopContinuous() ? 1 : 0);
    std::printf("frames %u\nsize %u\n", count.frames.load(), count.size.load());
    device->Close();
    return 0;
}

int LinkLoss(IInterface& gev, const char* ip, int seconds) {
    SDeviceInfo info = gev.defaultDevice;
    info.params["IP"].setValue(tyx::CVariant(ip));
    info.params["Control"].setValue(tyx::CVariant(std::int32_t(2)));
    tyx::TSharedPtr<IDevice> device = gev.CreateDevice();
    SCount count;
    const bool started = device && device->Open(info, IDevice::kCommChannel | IDevice::kVideoChannel) &&
                         device->StartContinuous(&SCount::Callback, &count);
    std::printf("start %d\n", started ? 1 : 0);
    std::fflush(stdout);
    if (!started)
        return 1;
    bool paused = false;
    unsigned lateFrom = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!paused && device->continuousPaused()) {
            paused = true;
            // The test continues the stopped camera once it reads this.
            std::printf("paused-seen 1\n");
            std::fflush(stdout);
        }
        if (end - std::chrono::steady_clock::now() <= std::chrono::seconds(3) && lateFrom == 0)
            lateFrom = count.frames.load() + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    device->GetContinuousCallback(callback, context);
    std::printf("paused %d\nresumed %d\ncallback %d\nlate %u\n", paused ? 1 : 0,
                !device->continuousPaused() && device->continuousRunning() ? 1 : 0,
                callback == &SCount::Callback && context == &count ? 1 : 0,
                lateFrom == 0 ? 0 : count.frames.load() - (lateFrom - 1));
    device->Close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gev_plugin_probe <folder> find | stream <ip> <control> <seconds> | "
                             "linkloss <ip> <seconds>\n");
        return 2;
    }
    const std::string folder = argv[1];
    priv::SetPluginDirectoryForTests(folder.c_str());
    tyx::TSharedPtr<IInterface> gev = interfaces()->getByName("GigE-Vision");
    std::printf("registered %d\n", interfaceFactory()->IsRegistered("GigE-Vision") ? 1 : 0);
    // The entry a second time: the name is taken, so it must refuse.
    void* handle = ::dlopen((folder + "/libtyxcamGEV.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    auto* entry =
        handle != nullptr ? reinterpret_cast<bool (*)()>(::dlsym(handle, "tyxInitPlugin")) : nullptr;
    std::printf("again %s\n", entry == nullptr ? "missing" : entry() ? "1" : "0");
    std::fflush(stdout);
    if (!gev)
        return 1;
    if (std::strcmp(argv[2], "find") == 0)
        return Find(*gev);
    if (std::strcmp(argv[2], "stream") == 0 && argc == 6)
        return Stream(*gev, argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    if (std::strcmp(argv[2], "linkloss") == 0 && argc == 5)
        return LinkLoss(*gev, argv[3], std::atoi(argv[4]));
    return 2;
}
