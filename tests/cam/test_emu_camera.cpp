// The emulated test camera through the camera framework: the loader finds the plug-in, discovery
// reports its camera, a connection follows the camera object's order (controller by name, comm
// device opened with 1 and Connect, video device opened with 2 and SetupVideo), and its frames
// travel from the device's acquisition thread through a buffer queue to the test, numbered
// without gaps, at the requested rate, and stop when acquisition stops.
#include "EmuFixture.h"

#include "tyx/cam/BufferQueue.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;
using namespace tyx::cam::test::emu;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kFrameBytes = std::uint32_t(kWidth) * kHeight * sizeof(std::uint16_t);

bool Contains(const TArray<CString>& names, const char* name) {
    for (const CString& entry : names)
        if (entry.Equals(name))
            return true;
    return false;
}

// What the device thread delivers, handed on as the camera object does: each packet is copied
// into a buffer of a queue, and the test reads the frames from the queue on its own thread. The
// queue holds as many frames as the device makes in half a second at the highest rate a test asks
// for. The reader only copies each frame out and decodes them all once it has read them: a
// queue that a slower reader lets fill up drops its oldest frames, as it should, and decoding
// each frame on the way (many times slower with ThreadSanitizer) let that happen.
class CFrameSink {
public:
    explicit CFrameSink(std::uint32_t buffers = 256) {
        m_queue.SetBufferSize(kFrameBytes);
        m_queue.SetQueueSize(buffers);
        m_times.reserve(buffers);
    }

    static void OnFrame(void* context, void* data, std::uint32_t bytes) {
        auto* sink = static_cast<CFrameSink*>(context);
        {
            std::lock_guard<std::mutex> lock(sink->m_mutex);
            sink->m_times.push_back(Clock::now());
        }
        void* buffer = nullptr;
        std::uint32_t size = 0;
        if (bytes <= kFrameBytes && sink->m_queue.GetWriteBuffer(&buffer, &size, true)) {
            std::memcpy(buffer, data, bytes);
            sink->m_queue.ReleaseBuffer(buffer, true);
        }
        sink->m_calls.fetch_add(1);
    }

    // The next count frames, decoded; fewer when none comes for two seconds.
    std::vector<SEmuFrame> Read(std::size_t count) {
        std::vector<std::vector<std::uint16_t>> copies;
        void* buffer = nullptr;
        std::uint32_t size = 0;
        while (copies.size() < count && m_queue.GetReadBuffer(&buffer, &size, 2000)) {
            copies.emplace_back(kFrameBytes / sizeof(std::uint16_t));
            std::memcpy(copies.back().data(), buffer, kFrameBytes);
            m_queue.ReleaseBuffer(buffer, true);
        }
        std::vector<SEmuFrame> frames;
        for (const std::vector<std::uint16_t>& copy : copies)
            frames.push_back(DecodeEmuFrame(copy.data(), kFrameBytes));
        return frames;
    }

    std::uint64_t calls() const { return m_calls.load(); }
    std::vector<Clock::time_point> times() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

private:
    CBufferQueue m_queue;
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_times; // guarded by m_mutex
    std::atomic<std::uint64_t> m_calls{0};
};

// Frame numbers 0, 1, 2 … (low bytes) from first on, every frame valid and carrying preset.
void ExpectConsecutive(const std::vector<SEmuFrame>& frames, int first, std::uint8_t preset) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(frames[i].valid) << i;
        ASSERT_EQ(frames[i].frameByte, int((first + i) & 0xFF)) << i;
        ASSERT_EQ(frames[i].preset, preset) << i;
    }
}

class EmuCamera : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CEmuPlugin::Get().ready());
        interfaces()->setEnableEmulators(true);
    }
    void TearDown() override {
        if (m_controller)
            m_controller->Disconnect();
        if (m_device)
            m_device->Close();
        interfaces()->setEnableEmulators(false);
    }

    static SCameraInfo FindEmuCamera() {
        TArray<SCameraInfo> found;
        cameras()->Find(found, kindComm | kindVideo | kindBoth);
        for (const SCameraInfo& info : found)
            if (info.name.Equals(kCameraName))
                return info;
        ADD_FAILURE() << "the emulated camera was not found";
        return SCameraInfo();
    }

    // Connects as the camera object does: devices from the description's interface (one object
    // for both channels, as they share the interface), the controller by name, the comm channel
    // opened with 1 and Connect, then the video channel opened with 2 and SetupVideo.
    void Connect() { Connect(FindEmuCamera()); }
    void Connect(const SCameraInfo& info) {
        ASSERT_TRUE(info.comm.interfaceName.Equals(info.video.interfaceName));
        TSharedPtr<IInterface> transport = interfaces()->getByName(info.comm.interfaceName);
        ASSERT_TRUE(transport);
        m_device = transport->CreateDevice();
        ASSERT_TRUE(m_device);
        m_controller = controllerFactory()->Create(info.controller);
        ASSERT_TRUE(m_controller);
        ASSERT_TRUE(m_device->Open(info.comm, IDevice::kCommChannel));
        EXPECT_TRUE(m_device->commOpen());
        EXPECT_FALSE(m_device->videoOpen());
        ASSERT_TRUE(m_controller->Connect(m_device, info));
        EXPECT_TRUE(m_controller->connected());
        ASSERT_TRUE(m_device->Open(info.video, IDevice::kVideoChannel));
        EXPECT_TRUE(m_device->videoOpen());
        ASSERT_TRUE(m_controller->SetupVideo(m_device));
    }

    TSharedPtr<IDevice> m_device;
    TSharedPtr<IController> m_controller;
};

TEST_F(EmuCamera, PluginRegistersOneTypeOfEachKind) {
    TArray<CString> names;
    interfaceFactory()->GetNames(names);
    EXPECT_TRUE(Contains(names, kInterfaceName));
    cameraFactory()->GetNames(names);
    EXPECT_TRUE(Contains(names, kCameraName));
    controllerFactory()->GetNames(names);
    EXPECT_TRUE(Contains(names, kControllerName));

    TSharedPtr<IInterface> transport = interfaces()->getByName(kInterfaceName);
    ASSERT_TRUE(transport);
    EXPECT_TRUE(transport->isEmulator);
    EXPECT_TRUE(transport->comm);
    EXPECT_TRUE(transport->video);
    // An emulator: listed only while emulators are switched on.
    interfaces()->GetNames(names);
    EXPECT_TRUE(Contains(names, kInterfaceName));
    interfaces()->setEnableEmulators(false);
    interfaces()->GetNames(names);
    EXPECT_FALSE(Contains(names, kInterfaceName));
}

TEST_F(EmuCamera, DiscoveryReportsTheEmulatedCamera) {
    const SCameraInfo info = FindEmuCamera();
    EXPECT_TRUE(info.identity.Equals(kDeviceName));
    EXPECT_TRUE(info.controller.Equals(kControllerName));
    EXPECT_TRUE(info.comm.interfaceName.Equals(kInterfaceName));
    EXPECT_TRUE(info.video.deviceName.Equals(kDeviceName));
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    EXPECT_EQ(info.dataType, tyx::UInt16);

    // The emulators-only kind finds it too; with emulators off nothing is found.
    TArray<SCameraInfo> found;
    EXPECT_TRUE(cameras()->Find(found, kindBoth | kindEmulatorsOnly));
    EXPECT_EQ(found.size(), 1u);
    interfaces()->setEnableEmulators(false);
    EXPECT_FALSE(cameras()->Find(found, kindComm | kindVideo | kindBoth));
    EXPECT_EQ(found.size(), 0u);

    // The blocking finder over the same registries.
    CCameraFinder::setEnableEmulators(true);
    CCameraFinder finder;
    EXPECT_TRUE(finder.Find(kindBoth));
    ASSERT_EQ(finder.size(), 1u);
    EXPECT_TRUE(finder.at(0).name.Equals(kCameraName));
}

TEST_F(EmuCamera, ConnectsInTheCameraObjectsOrder) {
    Connect();
    std::uint16_t width = 0, height = 0;
    SGuid pixelType;
    ETapGeometry tap = tap1X2_1Y;
    ASSERT_TRUE(m_device->GetFrameSize(width, height, pixelType, tap));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_TRUE(pixelType == tyx::pixelUInt16);
    EXPECT_EQ(tap, tap1X_1Y);
    std::uint32_t bytes = 0;
    ASSERT_TRUE(m_device->GetFrameSize(bytes));
    EXPECT_EQ(bytes, kFrameBytes);

    std::uint8_t presets = 0;
    EXPECT_TRUE(m_controller->GetNumberOfPresets(presets));
    EXPECT_EQ(presets, kPresets);
    double rate = 0;
    EXPECT_TRUE(m_controller->GetFrameRate(0, rate));
    EXPECT_EQ(rate, kDefaultFrameRate);
    EXPECT_TRUE(m_controller->uniqueIdentity().Equals(kDeviceName));
}

TEST_F(EmuCamera, RefusesWhatItCannotDo) {
    const SCameraInfo info = FindEmuCamera();
    TSharedPtr<IInterface> transport = interfaces()->getByName(kInterfaceName);
    ASSERT_TRUE(transport);
    m_device = transport->CreateDevice();
    m_controller = controllerFactory()->Create(kControllerName);
    ASSERT_TRUE(m_device && m_controller);
    // A device whose comm channel is not open, and no device at all.
    EXPECT_FALSE(m_controller->Connect(m_device, info));
    EXPECT_FALSE(m_controller->Connect(TSharedPtr<IDevice>(), info));
    // A description of another transport does not open.
    SDeviceInfo other = info.comm;
    other.interfaceName = "Elsewhere";
    EXPECT_FALSE(m_device->Open(other, IDevice::kCommChannel));

    ASSERT_TRUE(m_device->Open(info.comm, IDevice::kCommChannel));
    ASSERT_TRUE(m_controller->Connect(m_device, info));
    CFrameSink sink;
    // No video channel yet; then a video channel without a frame size.
    EXPECT_FALSE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
    EXPECT_FALSE(m_controller->SetupVideo(m_device));
    ASSERT_TRUE(m_device->Open(info.video, IDevice::kVideoChannel));
    EXPECT_FALSE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
    EXPECT_FALSE(m_device->StartContinuous(nullptr, &sink));
    EXPECT_TRUE(m_controller->SetupVideo(m_device));

    for (double rate : {0.0, -5.0, 5000.0, std::nan("")})
        EXPECT_FALSE(m_controller->SetFrameRate(0, rate, true)) << rate;
    EXPECT_FALSE(m_controller->SetActivePreset(kPresets));
    // Not a UInt16 format.
    EXPECT_FALSE(m_device->SetFrameSize(kWidth, kHeight, tyx::pixelFlt32, tap1X_1Y));
    EXPECT_FALSE(m_device->SetFrameSize(0, kHeight, tyx::pixelUInt16, tap1X_1Y));
    EXPECT_EQ(sink.calls(), 0u);
}

TEST_F(EmuCamera, DeliversNumberedFramesAtTheRequestedRate) {
    Connect();
    constexpr double kRate = 200.0;
    constexpr std::size_t kFrames = 100;
    ASSERT_TRUE(m_controller->SetFrameRate(0, kRate, true));
    CFrameSink sink;
    ASSERT_TRUE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
    EXPECT_TRUE(m_device->continuousRunning());
    const std::vector<SEmuFrame> frames = sink.Read(kFrames);
    ASSERT_TRUE(m_device->StopContinuous());
    EXPECT_FALSE(m_device->continuousRunning());

    ASSERT_EQ(frames.size(), kFrames);
    ExpectConsecutive(frames, 0, 0);

    // The mean interval over the run, in a wide band: the deadlines never run ahead of the rate,
    // and a loaded machine may stretch it.
    const std::vector<Clock::time_point> times = sink.times();
    ASSERT_GE(times.size(), kFrames);
    const double mean = std::chrono::duration<double>(times[kFrames - 1] - times[0]).count() / (kFrames - 1);
    EXPECT_GE(mean, 0.8 / kRate);
    EXPECT_LE(mean, 4.0 / kRate);

    // Stopping joined the thread: nothing is delivered afterwards.
    const std::uint64_t delivered = sink.calls();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sink.calls(), delivered);
    EXPECT_TRUE(m_device->StopContinuous());
}

TEST_F(EmuCamera, FramesCarryTheActivePreset) {
    Connect();
    ASSERT_TRUE(m_controller->SetFrameRate(0, 500.0, true));
    ASSERT_TRUE(m_controller->SetActivePreset(3));
    std::uint8_t preset = 0;
    EXPECT_TRUE(m_controller->GetActivePreset(preset));
    EXPECT_EQ(preset, 3);
    CFrameSink sink;
    ASSERT_TRUE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
    std::vector<SEmuFrame> frames = sink.Read(10);
    ASSERT_EQ(frames.size(), 10u);
    ExpectConsecutive(frames, 0, 3);

    // A change while frames flow reaches the frames from some frame on, and stays.
    ASSERT_TRUE(m_controller->SetActivePreset(1));
    frames = sink.Read(60);
    m_device->StopContinuous();
    ASSERT_EQ(frames.size(), 60u);
    std::size_t changed = 0;
    while (changed < frames.size() && frames[changed].preset == 3)
        ++changed;
    ASSERT_LT(changed, frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].valid) << i;
        EXPECT_EQ(frames[i].frameByte, int((10 + i) & 0xFF)) << i;
        EXPECT_EQ(frames[i].preset, i < changed ? 3 : 1) << i;
    }
}

// A description's "Presets" parameter: the controller offers only those presets, moves the active
// preset onto the lowest of them, refuses the others, and superframing cycles the frames through
// them in turn; without the parameter all four take part.
TEST_F(EmuCamera, ThePresetsParameterLimitsThePresetsAndTheSuperframeCycle) {
    struct SCase {
        bool parameter;
        unsigned mask;
        std::vector<std::uint8_t> cycle;
    };
    const SCase cases[] = {
        {false, 0, {0, 1, 2, 3}}, {true, 0x05, {0, 2}}, {true, 0x0C, {2, 3}},
        {true, 0x08, {3}},        {true, 0xFA, {1, 3}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mask);
        Connect(c.parameter ? WithPresets(FindEmuCamera(), c.mask) : FindEmuCamera());
        bool available[kPresets + 2];
        ASSERT_TRUE(m_controller->GetAvailablePresets(available, kPresets + 2));
        for (int p = 0; p < kPresets + 2; ++p)
            EXPECT_EQ(available[p], std::find(c.cycle.begin(), c.cycle.end(), p) != c.cycle.end()) << p;
        std::uint8_t active = 0xFF;
        EXPECT_TRUE(m_controller->GetActivePreset(active));
        EXPECT_EQ(active, c.cycle.front());
        for (std::uint8_t p = 0; p < kPresets; ++p)
            EXPECT_EQ(m_controller->SetActivePreset(p), available[p]) << int(p);

        ASSERT_TRUE(m_controller->SetFrameRate(0, 500.0, true));
        ASSERT_TRUE(m_controller->SetSequencingMode(IController::seqSuperframing));
        CFrameSink sink;
        ASSERT_TRUE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
        const std::vector<SEmuFrame> frames = sink.Read(3 * c.cycle.size());
        m_device->StopContinuous();
        ASSERT_EQ(frames.size(), 3 * c.cycle.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(frames[i].valid) << i;
            EXPECT_EQ(frames[i].preset, c.cycle[i % c.cycle.size()]) << i;
        }
        m_controller->Disconnect();
        m_device->Close();
    }

    // A mask that names none of the four presets does not connect.
    for (unsigned mask : {0x00u, 0x30u}) {
        const SCameraInfo info = WithPresets(FindEmuCamera(), mask);
        m_device = interfaces()->getByName(kInterfaceName)->CreateDevice();
        m_controller = controllerFactory()->Create(kControllerName);
        ASSERT_TRUE(m_device && m_controller);
        ASSERT_TRUE(m_device->Open(info.comm, IDevice::kCommChannel));
        EXPECT_FALSE(m_controller->Connect(m_device, info)) << mask;
        m_device->Close();
    }
}

TEST_F(EmuCamera, EveryStartNumbersFromZeroAndCloseStopsAcquisition) {
    Connect();
    ASSERT_TRUE(m_controller->SetFrameRate(0, 500.0, true));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CFrameSink sink;
        ASSERT_TRUE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
        // A second start while running is refused.
        EXPECT_FALSE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
        const std::vector<SEmuFrame> frames = sink.Read(5);
        if (run < 2) {
            ASSERT_TRUE(m_device->StopContinuous());
        } else {
            // Close stops and joins acquisition too, and may be called again.
            m_device->Close();
            EXPECT_FALSE(m_device->continuousRunning());
            EXPECT_FALSE(m_device->videoOpen());
            EXPECT_FALSE(m_device->commOpen());
            m_device->Close();
        }
        const std::uint64_t delivered = sink.calls();
        ASSERT_EQ(frames.size(), 5u);
        ExpectConsecutive(frames, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(sink.calls(), delivered);
    }
    CFrameSink sink;
    EXPECT_FALSE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
}

TEST_F(EmuCamera, DeviceDestroyedWhileStreamingStopsFirst) {
    Connect();
    CFrameSink sink;
    ASSERT_TRUE(m_device->StartContinuous(&CFrameSink::OnFrame, &sink));
    ASSERT_EQ(sink.Read(2).size(), 2u);
    m_controller->Disconnect();
    m_controller.reset();
    // The last holder goes: the device closes itself and joins its thread before the sink goes.
    m_device.reset();
    const std::uint64_t delivered = sink.calls();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.calls(), delivered);
}

} // namespace
