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
//       streams while the test stops and continues the camera, until 20 frames have arrived since
//       the device was seen running again after its pause, or at most for seconds: paused (the
//       device was seen paused), resumed (running again at the end), callback (still the probe's),
//       late (frames since it was seen running again)
//   gev_plugin_probe <folder> restart <ip> <seconds>
//       streams 640 x 512 at 100 frames/s (set through the feature map) while the test kills the
//       camera (once "counted" shows that 100 frames arrived) and starts it again: early (frames
//       before "counted"), lost (the device reported the loss), back (it was streaming again at the
//       end), late (frames since it was back, until 60 arrived or the time ran out), wrong (frames of
//       another size than the device's), stayed (still paused by the loss at the end) and why (the
//       log line that says why, when it stayed). The counts wait on frames, not on a time, so a loaded
//       machine that streams slowly only takes longer.
//   gev_plugin_probe <folder> stoplate <ip>
//       streams until a line arrives on standard input (the test has killed the camera by then),
//       then stops and closes: stopped, stop-ms and close-ms
#include "restree/ResTree.h"
#include "tyx/Log.h"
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
#include <iostream>
#include <mutex>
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
    // Frames once the device runs again: the stream reaches the callback after the pause.
    constexpr unsigned kLateFrames = 20;
    bool paused = false, back = false;
    unsigned at = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && !(back && count.frames.load() - at >= kLateFrames)) {
        if (!paused && device->continuousPaused()) {
            paused = true;
            // The test continues the stopped camera once it reads this.
            std::printf("paused-seen 1\n");
            std::fflush(stdout);
        } else if (paused && !back && !device->continuousPaused() && device->continuousRunning()) {
            back = true;
            at = count.frames.load();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    device->GetContinuousCallback(callback, context);
    std::printf("paused %d\nresumed %d\ncallback %d\nlate %u\n", paused ? 1 : 0,
                !device->continuousPaused() && device->continuousRunning() ? 1 : 0,
                callback == &SCount::Callback && context == &count ? 1 : 0,
                back ? count.frames.load() - at : 0);
    device->Close();
    return 0;
}

// Frames counted by whether their size is the device's: the frame bytes the device answers.
struct SSized {
    std::atomic<unsigned> frames{0};
    std::atomic<unsigned> wrong{0};
    std::atomic<std::uint32_t> expected{0};
    static void Callback(void* context, void*, std::uint32_t bytes) {
        auto* self = static_cast<SSized*>(context);
        ++self->frames;
        if (bytes != self->expected.load())
            ++self->wrong;
    }
};

using Clock = std::chrono::steady_clock;

tyx::TSharedPtr<IDevice> OpenStreaming(IInterface& gev, const char* ip, SSized& count) {
    SDeviceInfo info = gev.defaultDevice;
    info.params["IP"].setValue(tyx::CVariant(ip));
    info.params["Control"].setValue(tyx::CVariant(std::int32_t(2)));
    tyx::TSharedPtr<IDevice> device = gev.CreateDevice();
    if (!device || !device->Open(info, IDevice::kCommChannel | IDevice::kVideoChannel))
        return {};
    if (tyx::TSharedPtr<gic::IGenICam> map = device->GetGenICam(true)) {
        map->TrySetEnumValueString("PixelFormat", "Mono8");
        map->TrySetIntegerValue("Width", 640);
        map->TrySetIntegerValue("Height", 512);
        map->TrySetFloatValue("AcquisitionFrameRate", 100.0);
    }
    std::uint32_t bytes = 0;
    if (!device->SetFrameSize(640, 512, tyx::pixelUInt8, tap1X_1Y) || !device->GetFrameSize(bytes))
        return {};
    count.expected = bytes;
    if (!device->StartContinuous(&SSized::Callback, &count))
        return {};
    return device;
}

int Restart(IInterface& gev, const char* ip, int seconds) {
    std::mutex lock;
    std::string why;
    const int listener = tyx::logger().AddListener([&](const tyx::CString& line) {
        std::lock_guard<std::mutex> guard(lock);
        if (std::strstr(line.c_str(), "did not take back") != nullptr)
            why = line.c_str();
    });
    SSized count;
    tyx::TSharedPtr<IDevice> device = OpenStreaming(gev, ip, count);
    std::printf("start %d\n", device ? 1 : 0);
    std::fflush(stdout);
    if (!device)
        return 1;
    // Frames before the camera is killed, and frames once the device is back.
    constexpr unsigned kEarlyFrames = 100, kLateFrames = 60;
    unsigned early = 0, late = 0, at = 0;
    bool counted = false, lost = false, back = false;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end && !(back && late >= kLateFrames)) {
        const bool nowLost = device->linkLost();
        if (!lost && nowLost) {
            lost = true;
            std::printf("lost 1\n");
            std::fflush(stdout);
        } else if (!lost && !counted && count.frames - at >= kEarlyFrames) {
            counted = true;
            early = count.frames - at;
            // The test kills the camera once it reads this.
            std::printf("counted 1\n");
            std::fflush(stdout);
        } else if (lost && !back && !nowLost) {
            back = true;
            at = count.frames;
        } else if (back) {
            late = count.frames - at;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool stayed = device->linkLost();
    device->StopContinuous();
    device->Close();
    tyx::logger().RemoveListener(listener);
    std::lock_guard<std::mutex> guard(lock);
    std::printf("early %u\nlost %d\nback %d\nlate %u\nwrong %u\nstayed %d\nwhy %s\n", early, lost ? 1 : 0,
                back ? 1 : 0, late, count.wrong.load(), stayed ? 1 : 0, why.empty() ? "-" : why.c_str());
    return 0;
}

int StopLate(IInterface& gev, const char* ip) {
    SSized count;
    tyx::TSharedPtr<IDevice> device = OpenStreaming(gev, ip, count);
    std::printf("start %d\n", device ? 1 : 0);
    std::fflush(stdout);
    if (!device)
        return 1;
    std::string line;
    std::getline(std::cin, line);
    const auto stopping = Clock::now();
    const bool stopped = device->StopContinuous();
    const auto closing = Clock::now();
    device->Close();
    const auto closed = Clock::now();
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("stopped %d\nstop-ms %lld\nclose-ms %lld\nwrong %u\n", stopped ? 1 : 0,
                static_cast<long long>(duration_cast<milliseconds>(closing - stopping).count()),
                static_cast<long long>(duration_cast<milliseconds>(closed - closing).count()),
                count.wrong.load());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gev_plugin_probe <folder> find | stream <ip> <control> <seconds> | "
                             "linkloss <ip> <seconds> | restart <ip> <seconds> | stoplate <ip>\n");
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
    if (std::strcmp(argv[2], "restart") == 0 && argc == 5)
        return Restart(*gev, argv[3], std::atoi(argv[4]));
    if (std::strcmp(argv[2], "stoplate") == 0 && argc == 4)
        return StopLate(*gev, argv[3]);
    return 2;
}
