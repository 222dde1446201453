#pragma once
// The arithmetic of the emulated Kdw camera's frames, kept apart from the device so that every
// step runs without a thread, a tree or a clock of its own: the band radiance and its counts, the
// preset order of the sequencing modes, the climatic chamber and its profile text, the drift model
// of a preset, the 126-byte image-line header and the scenes of "/Pattern", and the wait that
// paces a frame.
//
// Units: temperatures in degrees Celsius, integration and frame widths in ticks of the 6.25 MHz
// camera clock, radiance in W/(sr·cm²), counts 14-bit (0 to 16383). Frames are 16-bit samples,
// width × height of them, whose line 0 carries the header and whose lines 1 to height − 1 are the
// image.
#include "tyx/DateTime.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace tyx::cam {

// The radiometric constants of the emulated 3-5 micrometre band.
inline constexpr double kEmuBandR = 23.2630078125;
inline constexpr double kEmuBandB = 3597.07499999999;
inline constexpr double kEmuCountsPerRadianceMs = 9294122.124;
inline constexpr double kEmuRadiance22 = 0.00011852245648255555; // ambient background
inline constexpr double kEmuRadiance24 = 0.00012865451919948;    // target surround
inline constexpr std::uint16_t kEmuFullScale = 16383;
// Clock ticks per millisecond of the camera clock.
inline constexpr std::uint32_t kEmuTicksPerMs = 6250;
// The header that line 0 begins with; a line shorter than this holds its first 2 × width bytes.
inline constexpr std::uint32_t kEmuHeaderBytes = 126;

// Radiance constants of a band from low to high micrometres.
void rbfInit(double low, double high, double& r, double& b, double& f);
// The band radiance of a temperature.
double invrbfValue(double temperature, double r, double b, double f);
// Counts of a radiance integrated for milliseconds, truncated and clamped to 0-16383.
std::uint16_t fakeCounts(double radiance, double milliseconds);

// The next preset in cyclic order whose flag is set (whose count is not 0): preset + 1, else
// preset + 2, else preset − 1, else preset itself, each modulo 4.
std::uint8_t NextPreset(std::uint8_t preset, const bool* enabled);
std::uint8_t NextPreset(std::uint8_t preset, const std::uint32_t* counts);

// Chooses the preset of each frame as the sequencing mode demands: 1 preset sequencing by dwell
// counts, 2 superframing by subframe flags, anything else the active preset. One per run of the
// acquisition, starting at preset 0.
class CPresetCycle {
public:
    std::uint8_t Next(std::uint8_t sequencingMode, std::uint8_t activePreset,
                      const std::uint32_t* dwellCounts, const bool* subframes);

private:
    std::uint8_t m_current = 0;
    std::uint32_t m_dwell = 0;
};

// The emulated climatic chamber: a list of (temperature, minutes) steps that it follows in order,
// approaching each target at 0.1 × min(1, |gap| / 25) degrees per second, slowed the further it is
// from 22 °C (down to a tenth), and staying at the last target. The clock is passed in, so that a
// test can move time itself.
class ChamberProfile {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    struct SStep {
        float temperature = 0; // °C
        std::int32_t minutes = 0;
    };

    std::vector<SStep> steps;
    std::uint64_t index = 0;
    float temperature = 0; // °C
    TimePoint lastUpdate{};
    TimePoint nextStep{};

    // The profile of a text of items "temperature,minutes" joined by ";" (minutes 0 when an item
    // has one field; items without fields skipped), started at now; null when it has no step.
    static std::shared_ptr<ChamberProfile> Parse(const char* text, TimePoint now);

    void Update() { Update(Clock::now()); }
    void Update(TimePoint now);
};

// The temperature-drift model of one preset (".system.settings.tdrift.pN.").
struct SDriftModel {
    bool enabled = false;
    std::int32_t order = 0;  // offset polynomial degree, 0-6
    std::int32_t gorder = 0; // gain: 0-6 polynomial degree, 7 exponential model
    std::int32_t model = 0;  // sensor-temperature mix: 0 linear, 1 radiance
    float TS[2] = {};
    float C[7] = {};
    float G[7] = {};
    float r = 0;
    float b = 0;
    float f = 0;
};

// Gain and offset of an enabled model for the sensor temperatures t1 and t2 (°C); false, with
// nothing written, for a gain model, mix or order outside those listed above.
bool ComputeTDrift(const SDriftModel& model, float t1, float t2, float& gain, float& offset);

// What the header of one frame says besides its constant fields.
struct SEmuHeaderFields {
    std::uint8_t preset = 0;
    bool recordStart = false;
    bool ssdTransfer = false;
    std::uint16_t ssdCounter = 0;
    std::uint16_t temperatures[3] = {30634, 30534, 30834}; // centikelvin
    std::uint32_t frameCounter = 0;
    std::uint32_t integrationWidth = 0;
    std::uint32_t frameWidth = 0;
    float digitalGain = 0;
    float digitalOffset = 0;
    tyx::CDateTime time;
};

// The constant fields of the header (every other byte 0).
void InitEmuHeader(std::uint8_t (&header)[kEmuHeaderBytes]);
// The fields of one frame over an initialised header.
void FillEmuHeader(std::uint8_t (&header)[kEmuHeaderBytes], const SEmuHeaderFields& fields);

// The counts a radiometric scene draws.
struct SSceneCounts {
    std::uint16_t bg = 0;
    std::uint16_t mid = 0;
    std::uint16_t bb1 = 0;
    std::uint16_t bb2 = 0;
};

// The counts of the scenes for an integration of milliseconds and two blackbodies (°C), shifted
// by a chamber at chamberTemperature when one is given.
SSceneCounts SceneCounts(double milliseconds, float blackbody1, float blackbody2,
                         const float* chamberTemperature);
// Header temperatures (centikelvin) of a chamber at temperature (°C).
void ChamberHeaderTemperatures(float temperature, std::uint16_t (&out)[3]);

// Draws scene 1, 2 or 3 of "/Pattern" into the image lines of a frame of width × height samples
// (height counts the header line), every count through gain and offset; other patterns leave the
// frame as it was.
void DrawScene(std::uint16_t* frame, std::uint16_t width, std::uint16_t height, std::int32_t pattern,
               const SSceneCounts& counts, float gain, float offset);
// x × gain + offset, truncated and clamped to 0-16383.
std::uint16_t EmuOutput(std::uint16_t counts, float gain, float offset);

// The wait (ms) after a frame whose production began at startTick and whose preset's period is
// frameWidth ticks: frameWidth / 6250 − elapsed, never below 0; the 32-bit tick may wrap.
std::uint32_t FrameWaitMs(std::uint32_t frameWidth, std::uint32_t startTick, std::uint32_t nowTick);

} // namespace tyx::cam
