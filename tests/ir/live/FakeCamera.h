#pragma once
// An in-process fake camera for the live source: interfaces, a device and a controller registered
// with the camera framework's factories, all steered by one process-wide SFakeWorld.
//
// Interfaces: "FakeBoth" (command and video), "FakeSerial" (command only: no video), "FakeOther"
// (command and video, a second transport) and "FakeNoDevice" (creates no device). The device
// records each Open mask and each Close, and, while streaming, delivers the packets that
// world.packet makes on its own thread. The controller answers from world.geometry and hands out
// world.reduceObjects; FireFrameSize changes the geometry and raises its event. The device thread
// holds world.streamLock over making and delivering a packet, and FireFrameSize over the change
// and its event: the fake switches its stream between packets, so no packet of an old geometry
// arrives after the event.
#include "tyx/ConfigStore.h"
#include "tyx/DataType.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/reduce/ReduceObject.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tyx::ir::test {

inline constexpr const char kFakeBoth[] = "FakeBoth";
inline constexpr const char kFakeSerial[] = "FakeSerial";
inline constexpr const char kFakeOther[] = "FakeOther";
inline constexpr const char kFakeNoDevice[] = "FakeNoDevice";
inline constexpr const char kFakeController[] = "FakeController";

struct SFakeGeometry {
    std::uint16_t width = 64, height = 48;           // image
    std::uint16_t frameWidth = 64, frameHeight = 48; // one frame
    std::uint16_t framesPerPacket = 1;
    tyx::SGuid pixelType = tyx::pixelUInt16;
    tyx::EDataType dataType = tyx::UInt16;
};

struct SFakeWorld {
    // Which step fails.
    bool failCommOpen = false, failVideoOpen = false, failConnect = false, failSetupVideo = false,
         failDeviceFrameSize = false, failControllerGeometry = false;
    std::string identity = "fake-1";
    std::mutex lock;       // guards geometry against the event thread
    std::mutex streamLock; // a packet, or a geometry change with its event
    SFakeGeometry geometry;
    std::uint8_t presets = 1; // bit i: preset i available
    tyx::reduce::CReduceObjectArray reduceObjects;
    // What the device did: "open1", "open2", "close", "start", "stop".
    std::vector<std::string> log;
    int disconnects = 0;
    std::string loadedConfig;                               // the value LoadConfig found
    std::function<bool(std::vector<std::uint8_t>&)> packet; // the next packet; false: none now

    void Reset() { *this = SFakeWorld(); }
    SFakeWorld() = default;
    SFakeWorld& operator=(const SFakeWorld& other) {
        failCommOpen = other.failCommOpen;
        failVideoOpen = other.failVideoOpen;
        failConnect = other.failConnect;
        failSetupVideo = other.failSetupVideo;
        failDeviceFrameSize = other.failDeviceFrameSize;
        failControllerGeometry = other.failControllerGeometry;
        identity = other.identity;
        geometry = other.geometry;
        presets = other.presets;
        reduceObjects = other.reduceObjects;
        log = other.log;
        disconnects = other.disconnects;
        loadedConfig = other.loadedConfig;
        packet = other.packet;
        return *this;
    }
    SFakeGeometry Geometry() {
        std::lock_guard<std::mutex> guard(lock);
        return geometry;
    }
};

inline SFakeWorld& world() {
    static SFakeWorld w;
    return w;
}

class CFakeDevice : public tyx::cam::CDeviceBase {
public:
    ~CFakeDevice() override { Close(); }
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      tyx::cam::ETapGeometry& tap) override {
        const SFakeGeometry g = world().Geometry();
        width = g.frameWidth;
        height = std::uint16_t(g.frameHeight * (g.framesPerPacket ? g.framesPerPacket : 1));
        pixelType = g.pixelType;
        tap = tyx::cam::tap1X_1Y;
        return !world().failDeviceFrameSize;
    }
    using IDevice::GetFrameSize;
    bool StopContinuous() override {
        if (continuousRunning())
            world().log.push_back("stop");
        return CDeviceBase::StopContinuous();
    }

protected:
    bool OpenComm(const tyx::cam::SDeviceInfo&, std::uint32_t) override {
        world().log.push_back("open1");
        return !world().failCommOpen;
    }
    bool OpenVideo(const tyx::cam::SDeviceInfo&, std::uint32_t) override {
        world().log.push_back("open2");
        return !world().failVideoOpen;
    }
    void CloseComm() override { world().log.push_back("close"); }
    void CloseVideo() override {}
    bool BeginAcquisition() override {
        world().log.push_back("start");
        return true;
    }
    void AcquisitionLoop() override {
        std::vector<std::uint8_t> packet;
        while (!stopRequested()) {
            std::unique_lock<std::mutex> stream(world().streamLock);
            if (world().packet && world().packet(packet)) {
                Deliver(packet.data(), std::uint32_t(packet.size()));
                stream.unlock();
                std::this_thread::sleep_for(std::chrono::microseconds(200)); // a camera's pace
            } else {
                stream.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
};

template <bool Video, bool Creates> class TFakeInterface : public tyx::cam::IInterface {
public:
    explicit TFakeInterface(const char* interfaceName) {
        name = interfaceName;
        comm = true;
        video = Video;
    }
    tyx::TSharedPtr<tyx::cam::IDevice> CreateDevice() override {
        if (!Creates)
            return {};
        tyx::TSharedPtr<tyx::cam::IDevice> device(new CFakeDevice);
        device->interfaceName = name;
        device->secondInterfaceName = name;
        return device;
    }
    bool FindDevices(tyx::delegate<void(tyx::cam::SDeviceInfo)>, tyx::CEvent&) override { return false; }
    using IInterface::FindDevices;
};
struct CFakeBoth : TFakeInterface<true, true> {
    CFakeBoth() : TFakeInterface(kFakeBoth) {}
};
struct CFakeSerial : TFakeInterface<false, true> {
    CFakeSerial() : TFakeInterface(kFakeSerial) {}
};
struct CFakeOther : TFakeInterface<true, true> {
    CFakeOther() : TFakeInterface(kFakeOther) {}
};
struct CFakeNoDevice : TFakeInterface<true, false> {
    CFakeNoDevice() : TFakeInterface(kFakeNoDevice) {}
};

class CFakeController : public tyx::cam::IController {
public:
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice>, tyx::cam::SCameraInfo) override {
        return !world().failConnect;
    }
    void Disconnect() override { ++world().disconnects; }
    bool connected() override { return true; }
    bool GetFrameSize(std::uint16_t& w, std::uint16_t& h) override {
        const SFakeGeometry g = world().Geometry();
        w = g.frameWidth;
        h = g.frameHeight;
        return !world().failControllerGeometry;
    }
    bool GetImageSize(std::uint16_t& w, std::uint16_t& h) override {
        const SFakeGeometry g = world().Geometry();
        w = g.width;
        h = g.height;
        return true;
    }
    bool GetPacketSize(std::uint16_t& w, std::uint16_t& h) override {
        const SFakeGeometry g = world().Geometry();
        w = g.frameWidth;
        h = g.frameHeight;
        return true;
    }
    bool GetPixelType(tyx::SGuid& type) override {
        type = world().Geometry().pixelType;
        return true;
    }
    bool GetDataType(tyx::EDataType& type) override {
        type = world().Geometry().dataType;
        return true;
    }
    bool GetNumFramesPerPacket(std::uint16_t& n) override {
        n = world().Geometry().framesPerPacket;
        return true;
    }
    bool SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice>) override { return !world().failSetupVideo; }
    bool GetDataBits(std::uint8_t& bits) override {
        bits = 14;
        return true;
    }
    bool GetBandpass(double& low, double& high) override {
        low = 8;
        high = 12;
        return true;
    }
    // The identity of the camera this controller was made for.
    tyx::CString uniqueIdentity() override { return m_identity; }
    bool GetAvailablePresets(bool* flags, int count) override {
        for (int i = 0; i < count; ++i)
            flags[i] = i < 8 && (world().presets & (1u << i)) != 0;
        return true;
    }
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override {
        for (std::size_t i = 0; i < world().reduceObjects.size(); ++i) {
            const tyx::TSharedPtr<tyx::reduce::IReduceObject>& mine = world().reduceObjects[i];
            objects.RemoveObjectOfType(mine->typeID(), mine->preset());
            objects.push_back(mine->Clone());
        }
        return true;
    }
    void LoadConfig(tyx::IConfigStore& store) override {
        world().loadedConfig = store.GetString("fake", "").c_str();
    }
    void SaveConfig(tyx::IConfigStore& store) override { store.SetString("fake", "saved"); }

    tyx::CString m_identity{world().identity.c_str()};

    // Changes the geometry and raises the event on the calling thread.
    void FireFrameSize(const SFakeGeometry& g) {
        std::lock_guard<std::mutex> stream(world().streamLock);
        {
            std::lock_guard<std::mutex> guard(world().lock);
            world().geometry = g;
        }
        FrameSizeChanged();
    }
};

// Registers the fakes once; call before the first use of the interface registry.
inline bool RegisterFakes() {
    static const bool done = tyx::cam::interfaceFactory()->Register<CFakeBoth>(kFakeBoth) &&
                             tyx::cam::interfaceFactory()->Register<CFakeSerial>(kFakeSerial) &&
                             tyx::cam::interfaceFactory()->Register<CFakeOther>(kFakeOther) &&
                             tyx::cam::interfaceFactory()->Register<CFakeNoDevice>(kFakeNoDevice) &&
                             tyx::cam::controllerFactory()->Register<CFakeController>(kFakeController);
    return done;
}

} // namespace tyx::ir::test
