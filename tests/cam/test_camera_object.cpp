// The camera object over the emulated test camera: connection order, queue sizing, raw grabs
// with their frame numbers and presets, flushing, disconnection and reconnection, and the handlers
// it keeps on the controller.
#include "EmuFixture.h"

#include "tyx/Thread.h"
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/Filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;
using namespace tyx::cam::test::emu;

constexpr std::uint32_t kFrameBytes = std::uint32_t(kWidth) * kHeight * sizeof(std::uint16_t);

// A controller that claims more presets than a camera can have, every one available.
class CManyPresetsController final : public CGenericController {
public:
    static constexpr const char* kName = "TestManyPresets";
    bool GetNumberOfPresets(std::uint8_t& count) override {
        count = 12;
        return true;
    }
    bool GetAvailablePresets(bool* available, int count) override {
        for (int i = 0; i < count; ++i)
            available[i] = true;
        return available && count > 0;
    }
};

class CameraObject : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CEmuPlugin::Get().ready());
        interfaces()->setEnableEmulators(true);
        m_info = FindEmuCamera();
    }
    void TearDown() override { interfaces()->setEnableEmulators(false); }

    static SCameraInfo FindEmuCamera() {
        TArray<SCameraInfo> found;
        cameras()->Find(found, kindComm | kindVideo | kindBoth);
        for (const SCameraInfo& info : found)
            if (info.name.Equals(kCameraName))
                return info;
        ADD_FAILURE() << "the emulated camera was not found";
        return SCameraInfo();
    }

    // Connects with the frames' two top bits read as the preset.
    void ConnectWithPresets(CCamera& camera, bool start = true) {
        SCameraInfo info = m_info;
        info.pixelType = tyx::pixelUInt16PS;
        camera.setCameraInfo(info);
        ASSERT_TRUE(camera.Connect(true, start));
    }

    SCameraInfo m_info;
};

TEST_F(CameraObject, ConnectsControllerFirstThenCommThenVideo) {
    CCamera camera;
    camera.setCameraInfo(m_info);
    struct SSeen {
        bool called = false;
        bool controller = false;
        bool devices = false;
        bool commOpen = true;
        bool videoOpen = true;
    } seen;
    camera.BeforeConnect = delegate<void(CCamera*)>::FromLamda([&seen](CCamera* c) {
        seen.called = true;
        seen.controller = static_cast<bool>(c->controller());
        seen.devices = c->commDevice() && c->videoDevice();
        seen.commOpen = c->commDevice() && c->commDevice()->commOpen();
        seen.videoOpen = c->videoDevice() && c->videoDevice()->videoOpen();
    });
    ASSERT_TRUE(camera.Connect(true, false));
    // The hook ran with the controller made and the devices created but not yet opened.
    EXPECT_TRUE(seen.called);
    EXPECT_TRUE(seen.controller);
    EXPECT_TRUE(seen.devices);
    EXPECT_FALSE(seen.commOpen);
    EXPECT_FALSE(seen.videoOpen);
    // The emulated controller connects only over an open command channel and sets video up only
    // over an open video channel: both succeeded, so the order held.
    EXPECT_TRUE(camera.isConnected());
    ASSERT_TRUE(camera.commDevice());
    // One transport: one device object for both channels.
    EXPECT_EQ(camera.commDevice().get(), camera.videoDevice().get());
    EXPECT_TRUE(camera.commDevice()->commOpen());
    EXPECT_TRUE(camera.videoDevice()->videoOpen());
    EXPECT_FALSE(camera.videoStarted());
    EXPECT_TRUE(camera.filter());

    std::uint16_t width = 0, height = 0;
    SGuid pixelType;
    ETapGeometry tap = tap2X;
    EXPECT_TRUE(camera.GetFrameSize(width, height, pixelType, tap));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_TRUE(pixelType == tyx::pixelUInt16);
    EXPECT_EQ(tap, tap1X_1Y);
    EXPECT_TRUE(camera.GetImageSize(width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(camera.width(), kWidth);
    EXPECT_EQ(camera.numPixels(), std::uint32_t(kWidth) * kHeight);
    EXPECT_EQ(camera.dataType(), tyx::UInt16);
    EXPECT_EQ(camera.queueSize(), CCamera::kIdleQueueSize);

    bool flags[12];
    std::fill(std::begin(flags), std::end(flags), true);
    camera.GetAvailablePresets(flags, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(flags[i], i < kPresets) << i;
    EXPECT_EQ(camera.GetInitialPreset(), 0);
    EXPECT_EQ(camera.commID(), 0xFFFFFFFFu); // the emulated device has no comm port number
}

TEST_F(CameraObject, CommandChannelOnlyStartsNothing) {
    CCamera camera;
    camera.setCameraInfo(m_info);
    ASSERT_TRUE(camera.Connect(false, true));
    EXPECT_TRUE(camera.isConnected());
    EXPECT_TRUE(camera.commDevice()->commOpen());
    EXPECT_FALSE(camera.videoDevice());
    EXPECT_FALSE(camera.filter());
    EXPECT_FALSE(camera.StartVideo());
    EXPECT_FALSE(camera.videoStarted());
    camera.setTimeout(0);
    std::uint32_t size = 0;
    EXPECT_EQ(camera.GrabFrame(size, -1), nullptr);
    EXPECT_FALSE(camera.GrabFrame(-1));
}

TEST_F(CameraObject, RefusesWhatDoesNotExist) {
    CCamera camera;
    // Not connected: the grabs and accessors answer empty values.
    EXPECT_FALSE(camera.isConnected());
    EXPECT_EQ(camera.commID(), 0xFFFFFFFFu);
    EXPECT_EQ(camera.resTree(), nullptr);
    EXPECT_FALSE(camera.genICam());
    EXPECT_FALSE(camera.StartVideo());
    EXPECT_FALSE(camera.UpdateFrame());
    EXPECT_FALSE(camera.GrabFrame(-1));
    camera.setTimeout(0);
    std::uint32_t size = 0;
    EXPECT_EQ(camera.GrabFrame(size), nullptr);

    struct SCase {
        const char* what;
        const char* interfaceName;
        const char* controller;
    } cases[] = {
        {"unknown interface", "Nowhere", kControllerName},
        {"unknown controller", kInterfaceName, "NoSuchController"},
    };
    for (const SCase& c : cases) {
        SCameraInfo info = m_info;
        info.comm.interfaceName = c.interfaceName;
        info.video.interfaceName = c.interfaceName;
        info.controller = c.controller;
        camera.setCameraInfo(info);
        EXPECT_FALSE(camera.Connect(true, true)) << c.what;
        EXPECT_FALSE(camera.controller()) << c.what;
        EXPECT_FALSE(camera.commDevice()) << c.what;
    }
    // A frame size of zero cannot be set up.
    SCameraInfo info = m_info;
    info.width = 0;
    camera.setCameraInfo(info);
    EXPECT_FALSE(camera.Connect(true, false));
    EXPECT_FALSE(camera.controller());
    // No camera type of that name.
    EXPECT_FALSE(camera.Connect(TSharedPtr<IDevice>(), TSharedPtr<IDevice>(), true, "NoSuchCamera", false));
}

TEST_F(CameraObject, QueueFollowsTheTwoMebibyteBudget) {
    struct SCase {
        std::uint16_t width, height;
        std::uint32_t acquireBuffers;
    } cases[] = {
        {kWidth, kHeight, 12}, // 163 840 bytes
        {640, 512, 4},         // 655 360 bytes: 3, raised to 4
        {64, 64, 256},         // 8 192 bytes
        {160, 120, 54},        // 38 400 bytes
        {1024, 1024, 4},       // 2 MiB: 1, raised to 4
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CCamera camera;
        SCameraInfo info = m_info;
        info.width = c.width;
        info.height = c.height;
        camera.setCameraInfo(info);
        ASSERT_TRUE(camera.Connect(true, false));
        EXPECT_EQ(camera.acquireQueueSize(), c.acquireBuffers);
        EXPECT_EQ(camera.queueSize(), CCamera::kIdleQueueSize);
        EXPECT_TRUE(camera.StartAcquire());
        EXPECT_FALSE(camera.StartAcquire());
        EXPECT_EQ(camera.queueSize(), c.acquireBuffers);
        camera.EndAcquire();
        EXPECT_EQ(camera.queueSize(), CCamera::kIdleQueueSize);
    }
}

TEST_F(CameraObject, FrameSizeChangeToZeroKeepsTheQueue) {
    CCamera camera;
    camera.setCameraInfo(m_info);
    ASSERT_TRUE(camera.Connect(true, false));
    int raised = 0;
    camera.FrameSizeChanged += delegate<void()>::FromLamda([&raised] { ++raised; });
    TSharedPtr<CGenericController> generic(camera.controller());
    ASSERT_TRUE(generic);
    generic->cameraInfo.width = 0;
    camera.FireFrameSizeChanged();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(camera.acquireQueueSize(), 12u);
    // A real change resizes.
    generic->cameraInfo.width = 640;
    generic->cameraInfo.height = 512;
    camera.FireFrameSizeChanged();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(camera.acquireQueueSize(), 4u);
    std::uint16_t width = 0, height = 0;
    EXPECT_TRUE(camera.GetImageSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 512);
}

TEST_F(CameraObject, GrabsDecodeRisingFrameNumbers) {
    CCamera camera;
    camera.setCameraInfo(m_info);
    ASSERT_TRUE(camera.Connect(true, false));
    ASSERT_TRUE(camera.controller()->SetFrameRate(0, 200.0, true));
    ASSERT_TRUE(camera.StartVideo());
    EXPECT_TRUE(camera.videoStarted());
    ASSERT_TRUE(camera.StartAcquire());
    int previous = -1;
    for (int i = 0; i < 20; ++i) {
        std::uint32_t size = 0;
        void* frame = camera.GrabFrame(size);
        ASSERT_NE(frame, nullptr) << i;
        ASSERT_EQ(size, kFrameBytes);
        const SEmuFrame decoded = DecodeEmuFrame(frame, size);
        camera.ReleaseFrame(frame);
        ASSERT_TRUE(decoded.valid) << i;
        if (previous >= 0) {
            // Later frames only; a slow reader may lose some to overwriting.
            const int step = (decoded.frameByte - previous + 256) % 256;
            EXPECT_GE(step, 1) << i;
            EXPECT_LT(step, 128) << i;
        }
        previous = decoded.frameByte;
    }
    // Copies into the caller's memory, refused for the wrong size.
    std::vector<std::uint8_t> copy(kFrameBytes);
    EXPECT_TRUE(camera.GrabFrameRaw(copy.data(), kFrameBytes));
    EXPECT_TRUE(DecodeEmuFrame(copy.data(), kFrameBytes).valid);
    EXPECT_FALSE(camera.GrabFrameRaw(copy.data(), kFrameBytes - 2));
    camera.EndAcquire();
    camera.StopVideo();
}

TEST_F(CameraObject, PresetFilterSkipsOtherPresets) {
    CCamera camera;
    ConnectWithPresets(camera, false);
    ASSERT_TRUE(camera.controller()->SetFrameRate(0, 500.0, true));
    ASSERT_TRUE(camera.controller()->SetActivePreset(2));
    ASSERT_TRUE(camera.StartVideo());
    std::uint32_t size = 0;
    void* frame = camera.GrabFrame(size, 2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(DecodeEmuFrame(frame, size).preset, 2);
    camera.ReleaseFrame(frame);
    std::vector<std::uint8_t> copy(kFrameBytes);
    EXPECT_TRUE(camera.GrabFrameRaw(copy.data(), kFrameBytes, 2));
    EXPECT_EQ(DecodeEmuFrame(copy.data(), kFrameBytes).preset, 2);
    // Presets 4 to 7 never yield a frame; the grab answers at once.
    EXPECT_EQ(camera.GrabFrame(size, 5), nullptr);
    EXPECT_EQ(camera.GrabFrame(size, 8), nullptr);
    // Processed grabs of one preset report it; values outside -2 … 7 are refused.
    ASSERT_TRUE(camera.GrabFrame(static_cast<signed char>(2)));
    EXPECT_EQ(camera.preset(), 2);
    EXPECT_FALSE(camera.GrabFrame(static_cast<signed char>(8)));
    EXPECT_FALSE(camera.GrabFrame(static_cast<signed char>(-3)));
    // The preset bits are gone from the unpacked pixels.
    TSharedPtr<ITypedBuffer> original = camera.original();
    ASSERT_TRUE(original);
    const auto* samples = static_cast<const std::uint16_t*>(original->data());
    for (std::uint32_t i = 0; i < original->size(); ++i)
        ASSERT_LE(samples[i], kSampleMask) << i;
    camera.StopVideo();
}

TEST_F(CameraObject, FlushGivesEveryWaitingFrameBack) {
    CCamera camera;
    camera.setCameraInfo(m_info);
    ASSERT_TRUE(camera.Connect(true, false));
    camera.Flush(); // nothing waits: nothing happens
    EXPECT_FALSE(camera.Pending());
    ASSERT_TRUE(camera.controller()->SetFrameRate(0, 500.0, true));
    ASSERT_TRUE(camera.StartVideo());
    // Both buffers fill (the device overwrites the older frame when no buffer is free).
    for (int i = 0; i < 2000 && camera.Pending() == false; ++i)
        tyx::CThread::Sleep(1);
    tyx::CThread::Sleep(20);
    camera.StopVideo();
    EXPECT_TRUE(camera.Pending());
    camera.Flush();
    EXPECT_FALSE(camera.Pending());
    camera.setTimeout(0);
    std::vector<std::uint8_t> copy(kFrameBytes);
    EXPECT_FALSE(camera.GrabFrameRaw(copy.data(), kFrameBytes));
}

TEST_F(CameraObject, DisconnectUnsubscribesAndReconnectSubscribesOnce) {
    CCamera camera;
    camera.setCameraInfo(m_info);
    ASSERT_TRUE(camera.Connect(true, true));
    TSharedPtr<IController> first = camera.controller();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FrameSizeChanged.size(), 1u);
    EXPECT_EQ(first->AvailablePresetsChanged.size(), 1u);
    EXPECT_EQ(first->ReduceObjectsChanged.size(), 1u);

    // A second Connect replaces the connection: the old controller carries nothing of ours.
    ASSERT_TRUE(camera.Connect(true, true));
    TSharedPtr<IController> second = camera.controller();
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->FrameSizeChanged.size(), 0u);
    EXPECT_EQ(first->ReduceObjectsChanged.size(), 0u);
    EXPECT_EQ(second->FrameSizeChanged.size(), 1u);
    EXPECT_EQ(second->AvailablePresetsChanged.size(), 1u);
    EXPECT_TRUE(camera.isConnected());
    std::uint32_t size = 0;
    void* frame = camera.GrabFrame(size);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(DecodeEmuFrame(frame, size).valid);
    camera.ReleaseFrame(frame);

    camera.Disconnect();
    EXPECT_FALSE(camera.isConnected());
    EXPECT_FALSE(camera.controller());
    EXPECT_FALSE(camera.commDevice());
    EXPECT_EQ(second->FrameSizeChanged.size(), 0u);
    EXPECT_EQ(second->AvailablePresetsChanged.size(), 0u);
    EXPECT_EQ(second->ReduceObjectsChanged.size(), 0u);
    // Raising the events of a controller the camera let go reaches nothing of the camera.
    second->FrameSizeChanged();
    second->ReduceObjectsChanged(false);

    // Reconnects, and its own events and C callbacks survived.
    int raised = 0;
    camera.AvailablePresetsChanged += delegate<void()>::FromLamda([&raised] { ++raised; });
    int calledC = 0;
    camera.SetAvailablePresetsChangedCallbackC([](void* context) { ++*static_cast<int*>(context); },
                                               &calledC);
    ASSERT_TRUE(camera.Connect(true, true));
    camera.FireAvailablePresetsChanged();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(calledC, 1);
    EXPECT_TRUE(camera.GrabFrame(-1));
}

TEST_F(CameraObject, ConnectsOverTheCallersDevices) {
    TSharedPtr<IInterface> transport = interfaces()->getByName(kInterfaceName);
    ASSERT_TRUE(transport);
    TSharedPtr<IDevice> device = transport->CreateDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->Open(m_info.comm, IDevice::kCommChannel));
    CCamera camera;
    int hooked = 0;
    camera.BeforeConnect = delegate<void(CCamera*)>::FromLamda([&hooked](CCamera*) { ++hooked; });
    // The command channel alone, kept open at disconnection as asked.
    ASSERT_TRUE(camera.Connect(device, TSharedPtr<IDevice>(), false, kCameraName, true));
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(camera.isConnected());
    EXPECT_EQ(camera.commDevice().get(), device.get());
    EXPECT_FALSE(camera.videoDevice());
    std::uint16_t width = 0, height = 0;
    EXPECT_TRUE(camera.GetImageSize(width, height));
    EXPECT_EQ(width, kWidth);
    camera.Disconnect();
    EXPECT_TRUE(device->commOpen());
    // A device the controller refuses (its command channel is closed): false, nothing kept.
    device->Close();
    EXPECT_FALSE(camera.Connect(device, TSharedPtr<IDevice>(), true, kCameraName, false));
    EXPECT_FALSE(camera.controller());
    EXPECT_FALSE(camera.commDevice());
}

TEST_F(CameraObject, BuffersComeFromTheAllocationHook) {
    static int calls = 0;
    calls = 0;
    CCamera camera;
    camera.setCameraInfo(m_info);
    ASSERT_TRUE(camera.Connect(true, true));
    camera.setAllocator([](EDataType type, std::uint32_t count) {
        ++calls;
        return tyx::AllocTypedBuffer(type, count);
    });
    ASSERT_TRUE(camera.GrabFrame(static_cast<signed char>(-1)));
    const int first = calls;
    EXPECT_GE(first, 2); // the original and the status buffers
    // Buffers of the same type and size are reused.
    ASSERT_TRUE(camera.GrabFrame(static_cast<signed char>(-1)));
    EXPECT_EQ(calls, first);
    // A C hook hands a heap box over; an empty answer leaves the buffer empty without a crash.
    camera.setAllocatorC([](EDataType, std::uint32_t) -> TSharedPtr<ITypedBuffer>* { return nullptr; });
    EXPECT_TRUE(camera.AllocOriginal(tyx::UInt16, std::uint32_t(kWidth) * kHeight));
    EXPECT_FALSE(camera.AllocOriginal(tyx::UInt8, 16));
    EXPECT_FALSE(camera.original());
    camera.setAllocatorC([](EDataType type, std::uint32_t count) {
        return new TSharedPtr<ITypedBuffer>(tyx::AllocTypedBuffer(type, count));
    });
    EXPECT_TRUE(camera.AllocOriginal(tyx::UInt8, 16));
    ASSERT_TRUE(camera.original());
    EXPECT_EQ(camera.original()->size(), 16u);
    camera.setAllocatorC(nullptr);
    EXPECT_TRUE(camera.GrabFrame(static_cast<signed char>(-1)));
}

TEST_F(CameraObject, MorePresetsThanEightAreCutToEight) {
    controllerFactory()->Register<CManyPresetsController>(CManyPresetsController::kName);
    SCameraInfo info = m_info;
    info.controller = CManyPresetsController::kName;
    info.pixelType = tyx::pixelUInt16PS;
    CCamera camera;
    camera.setCameraInfo(info);
    ASSERT_TRUE(camera.Connect(true, true));
    bool flags[12] = {};
    camera.GetAvailablePresets(flags, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(flags[i], i < 8) << i;
    // Only preset 0 arrives: the superframe is answered when its time is up, with eight
    // sub-frame buffers and no more.
    ASSERT_TRUE(camera.GrabFrame(static_cast<signed char>(-2)));
    EXPECT_TRUE(camera.isSuperframe());
    EXPECT_TRUE(camera.subframe(7));
    EXPECT_FALSE(camera.subframe(8));
    EXPECT_FALSE(camera.subframe(11));
}

TEST_F(CameraObject, ControllerOutlivesTheCamera) {
    TSharedPtr<IController> kept;
    {
        CCamera camera;
        camera.setCameraInfo(m_info);
        ASSERT_TRUE(camera.Connect(true, true));
        kept = camera.controller();
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->FrameSizeChanged.size(), 0u);
    kept->FrameSizeChanged();
    kept->AvailablePresetsChanged();
    kept->ReduceObjectsChanged(true);
}

} // namespace
