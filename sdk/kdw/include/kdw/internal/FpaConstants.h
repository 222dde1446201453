#pragma once
// kdw::SFpaConstants: the detector timing constants a back-end holds for its camera. Every width
// counts periods of the FPA clock. The manufacturing setters replace the dead widths and re-read
// the dead rows while other threads may be converting with them, so those four are atomic; the
// others are written only while the back-end is made, before it is registered.
#include <atomic>
#include <cstdint>

namespace kdw {

struct SFpaConstants {
    std::uint8_t readoutChannels = 0;
    std::uint32_t clockFrequency = 0; // Hz
    std::atomic<std::uint32_t> lineDeadWidth{0};
    std::atomic<std::uint32_t> deadRows{0}; // rows read besides the window height
    std::atomic<std::uint32_t> preIntegrationDeadWidth{0};
    std::atomic<std::uint32_t> postIntegrationDeadWidth{0};
    std::uint32_t minimumIntegrationWidth = 0;
    std::uint32_t maximumIntegrationWidth = 0;
    std::uint32_t minimumFrameWidth = 0;
    std::uint32_t maximumFrameWidth = 0;
    std::uint32_t pipelineDelay = 0;
    std::uint8_t maximumGainLevel = 0;
    std::uint32_t intDeadWidth = 0;
    std::uint32_t frameDeadWidth = 0;
};

} // namespace kdw
