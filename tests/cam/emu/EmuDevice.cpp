#include "EmuDevice.h"

#include "EmuNames.h"

#include "tyx/cam/PatternGenerator.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace tyx::cam::test::emu {
namespace {

// Superframing: frame k carries the (k mod n)-th of the n presets of the mask, lowest first.
std::uint8_t CyclePreset(std::uint8_t mask, std::uint32_t frameIndex) {
    int count = 0;
    for (int p = 0; p < kPresets; ++p)
        count += (mask >> p) & 1;
    if (count == 0)
        return 0;
    int nth = static_cast<int>(frameIndex % static_cast<std::uint32_t>(count));
    for (int p = 0; p < kPresets; ++p) {
        if (((mask >> p) & 1) != 0 && nth-- == 0)
            return static_cast<std::uint8_t>(p);
    }
    return 0;
}

} // namespace

std::atomic<bool>& EmuVanished() {
    static std::atomic<bool> vanished{false};
    return vanished;
}

CEmuDevice::CEmuDevice() : m_pixelType(tyx::pixelError), m_frameRate(kDefaultFrameRate) {
    interfaceName = kInterfaceName;
    secondInterfaceName = kInterfaceName;
}

CEmuDevice::~CEmuDevice() {
    Close();
}

bool CEmuDevice::OpenComm(const tyx::cam::SDeviceInfo& info, std::uint32_t channels) {
    return info.interfaceName.Equals(kInterfaceName);
}

bool CEmuDevice::OpenVideo(const tyx::cam::SDeviceInfo& info, std::uint32_t channels) {
    return info.interfaceName.Equals(kInterfaceName);
}

bool CEmuDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                              tyx::cam::ETapGeometry tap) {
    if (continuousRunning() || width == 0 || height == 0 ||
        tyx::PixelTypeToDataType(pixelType) != tyx::UInt16)
        return false;
    m_width = width;
    m_height = height;
    m_pixelType = pixelType;
    return true;
}

bool CEmuDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                              tyx::cam::ETapGeometry& tap) {
    width = m_width;
    height = m_height;
    pixelType = m_width ? m_pixelType : tyx::pixelError;
    tap = tyx::cam::tap1X_1Y;
    return m_width != 0;
}

bool CEmuDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(kWidth, kHeight, tyx::pixelUInt16));
    return true;
}

bool CEmuDevice::BeginAcquisition() {
    if (m_width == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_wake = false;
    return true;
}

void CEmuDevice::InterruptAcquisition() {
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_wake = true;
    }
    m_wakeCondition.notify_all();
}

void CEmuDevice::AcquisitionLoop() {
    using Clock = std::chrono::steady_clock;
    // The generator and the frame live on the acquisition thread for one run, so every start
    // numbers its frames from 0.
    tyx::cam::CPatternGenerator generator;
    generator.setWidth(m_width);
    generator.setHeight(m_height);
    generator.setPatternType(tyx::cam::CPatternGenerator::kUnitTestPattern);
    generator.setPatternMoving(true);
    generator.setDataType(tyx::UInt16);
    generator.setMinValue(0.0);
    generator.setMaxValue(kMaxValue);
    generator.Init();
    std::vector<std::uint16_t> frame(std::size_t(m_width) * m_height);
    const std::uint32_t bytes = static_cast<std::uint32_t>(frame.size() * sizeof(std::uint16_t));

    Clock::time_point deadline = Clock::now();
    std::uint32_t frameIndex = 0;
    while (!stopRequested()) {
        generator.Generate(frame.data());
        const std::uint8_t cycle = m_cyclePresets.load(std::memory_order_relaxed);
        const std::uint8_t preset =
            cycle ? CyclePreset(cycle, frameIndex) : m_preset.load(std::memory_order_relaxed);
        if (m_stampFrameNumbers.load(std::memory_order_relaxed) && frame.size() >= kFrameNumberSamples) {
            std::uint16_t* stamp = frame.data() + (std::size_t(m_height) - 1) * m_width;
            for (int i = 0; i < kFrameNumberSamples; ++i)
                stamp[i] = static_cast<std::uint16_t>((frameIndex >> (i * kFrameNumberBits)) & kSampleMask);
        }
        ++frameIndex;
        const std::uint16_t tag = static_cast<std::uint16_t>((preset & 3) << kPresetShift);
        if (tag) {
            for (std::uint16_t& sample : frame)
                sample = static_cast<std::uint16_t>((sample & kSampleMask) | tag);
        }
        if (!EmuVanished().load())
            Deliver(frame.data(), bytes);

        // The next frame is due one period after this one was; a thread that fell more than a
        // period behind starts afresh from now instead of delivering a burst to catch up.
        const double rate = std::clamp(frameRate(), kMinFrameRate, kMaxFrameRate);
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        const Clock::time_point now = Clock::now();
        if (deadline +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate)) <
            now)
            deadline = now;
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wakeCondition.wait_until(lock, deadline, [this] { return m_wake; });
    }
    generator.Fini();
}

} // namespace tyx::cam::test::emu
