#pragma once
// The emulated camera's device: one object serves the command and the video channel. Its
// acquisition thread draws pattern-generator frames at the frame rate that the controller set,
// tags them with the active preset and delivers them, paced by absolute deadlines so that the
// mean rate holds while single frames may be late. While the camera is switched away
// (EmuVanished), no frame is delivered and a running stream reports its link lost, as a device
// whose camera has gone does; switched back, frames flow again.
#include "tyx/cam/Device.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tyx::cam::test::emu {

// The switch that makes the camera vanish and come back; one for every device of the plug-in
// (tests reach it through tyxcamTestEmu_SetVanished, EmuFixture.h: SetEmuVanished).
std::atomic<bool>& EmuVanished();

class CEmuDevice final : public tyx::cam::CDeviceBase {
public:
    CEmuDevice();
    ~CEmuDevice() override;

    using IDevice::GetFrameSize;
    // UInt16 pixel types only, and not while acquisition runs.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      tyx::cam::ETapGeometry tap) override;
    // False until SetFrameSize has succeeded.
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      tyx::cam::ETapGeometry& tap) override;
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool linkLost() override { return EmuVanished().load() && continuousRunning(); }

    // Both take effect with the next frame, also while acquisition runs.
    void SetFrameRate(double framesPerSecond) {
        m_frameRate.store(framesPerSecond, std::memory_order_relaxed);
    }
    double frameRate() const { return m_frameRate.load(std::memory_order_relaxed); }
    void SetPreset(std::uint8_t preset) { m_preset.store(preset, std::memory_order_relaxed); }
    // While the mask names a preset, the frames cycle through its presets in turn, lowest first
    // (superframing); 0 keeps every frame on the active preset.
    void SetCyclePresets(std::uint8_t mask) { m_cyclePresets.store(mask, std::memory_order_relaxed); }
    // Whether frames carry their number in the last row (EmuNames.h, kFrameNumbersParameter).
    void SetStampFrameNumbers(bool stamp) { m_stampFrameNumbers.store(stamp, std::memory_order_relaxed); }

protected:
    bool OpenComm(const tyx::cam::SDeviceInfo& info, std::uint32_t channels) override;
    bool OpenVideo(const tyx::cam::SDeviceInfo& info, std::uint32_t channels) override;
    bool BeginAcquisition() override;
    void AcquisitionLoop() override;
    void InterruptAcquisition() override;

private:
    // The geometry is set on the controlling thread while no acquisition runs, and read by the
    // acquisition thread, which StartContinuous creates afterwards.
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    tyx::SGuid m_pixelType;
    std::atomic<double> m_frameRate;
    std::atomic<std::uint8_t> m_preset{0};
    std::atomic<std::uint8_t> m_cyclePresets{0};
    std::atomic<bool> m_stampFrameNumbers{false};
    // Wakes the paced wait of the acquisition thread when acquisition stops.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCondition;
    bool m_wake = false; // guarded by m_wakeMutex
};

} // namespace tyx::cam::test::emu
