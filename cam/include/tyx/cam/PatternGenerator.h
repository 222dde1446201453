#pragma once
// tyx::cam::CPatternGenerator, the source of synthetic camera frames for the emulated cameras: a
// constant frame, four ramps, moving balls drawn as discs or squares, and the unit-test pattern
// that stamps the frame number into the frame, in the eight integer sample types and as 24-bit
// colour through a palette.
//
// Use: construct; set width, height, pattern code, moving flag, sample type and value range;
// Init; Generate once per frame into a buffer of width × height samples; Fini when acquisition
// stops. Generate reads the settings at every call, but only Init clamps the range and makes the
// balls and the palette. Generate allocates nothing, takes no lock and calls no library function;
// a generator belongs to one thread at a time.
//
// Pattern code (patternType):
//   low four bits    base pattern: 0 constant, 1 horizontal ramp, 2 vertical ramp, 3 diagonal
//                    ramp, 4 raster ramp; 5 to 15 leave the buffer as it was
//   high four bits   1 balls drawn as discs, 2 balls drawn as squares; Init makes balls whenever
//                    code & 0x30 is set, so high nibble 3 makes balls that are never drawn
//   0x35             the unit-test pattern (integer sample types only)
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/Types.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx::cam {

// The value range of a sample type as Init clamps to it; RGB24 answers 0 and 255³. The 64-bit
// bounds are the floating-point numbers 2^63 and 2^64 themselves.
TYXCAM_EXPORT double GetMin(tyx::EDataType type);
TYXCAM_EXPORT double GetMax(tyx::EDataType type);
// Packs three components into a colour, the first (red) in the lowest byte.
using tyx::MakeRGB;

class TYXCAM_EXPORT CPatternGenerator {
public:
    // One moving ball. Positions are the top-left corner of the ball's box, in samples.
    struct SBouncingBall {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;    // change of x per frame
        float vy = 0.0f;    // change of y per frame
        float size = 0.0f;  // side of the box, diameter of a disc
        double value = 0.0; // sample value; for RGB24 a palette index
    };

    // The whole code that selects the unit-test pattern.
    static constexpr std::uint8_t kUnitTestPattern = 0x35;

    CPatternGenerator() = default;

    // Only the low 16 bits are kept.
    void setWidth(std::uint32_t width) { m_width = static_cast<std::uint16_t>(width); }
    void setHeight(std::uint32_t height) { m_height = static_cast<std::uint16_t>(height); }
    void setPatternType(std::uint8_t type) { m_patternType = type; }
    std::uint8_t getPatternType() const { return m_patternType; }
    void setPatternMoving(bool moving) { m_patternMoving = moving; }
    bool getPatternMoving() const { return m_patternMoving; }
    void setDataType(tyx::EDataType type) { m_dataType = type; }
    tyx::EDataType getDataType() const { return m_dataType; }
    void setMinValue(double value) { m_minValue = value; }
    double getMinValue() const { return m_minValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double getMaxValue() const { return m_maxValue; }
    // The number of the frame that the next Generate draws.
    void setFrameNumber(std::uint64_t number) { m_frameNumber = number; }
    std::uint64_t getFrameNumber() const { return m_frameNumber; }

    // The palette of the RGB24 path becomes a copy of count colours (none for null colours).
    void SetPalette(tyx::SRGB* colours, std::uint32_t count);
    const tyx::TArray<tyx::SRGB>& palette() const { return m_palette; }
    // The balls that Init made; their positions and velocities move on with every drawn frame.
    tyx::TArray<SBouncingBall>& balls() { return m_balls; }
    const tyx::TArray<SBouncingBall>& balls() const { return m_balls; }

    // Frame number 0; the range clamped into the sample type's (for RGB24: 0 to palette count - 1,
    // with the default palette made when none is set); the balls made when the code asks for them.
    // Raises the core library's allocation failure when the palette or the balls cannot grow.
    bool Init();
    // Draws frame number frameNumber into frame, then advances the number. Flt32, Flt64, RGB48
    // and unknown sample types write nothing.
    void Generate(void* frame);
    // Empties the palette and the balls, keeping their storage; the settings stay.
    void Fini();

    // The low byte of the frame number stamped into a frame of the unit-test pattern drawn with
    // the current width, height and range. False, with frameByte untouched, for sample types
    // other than the integer ones and for frames too small to hold the stamp (below 8 × 8).
    // The third argument is not read.
    bool DecodeUnitTestData(void* frame, unsigned char& frameByte, double* unused = nullptr);

private:
    template <class T> void GenerateFrame(T* frame);
    void GenerateFrameRGB(tyx::SRGB* frame, tyx::SRGB* palette, std::uint32_t count);
    // The decoder over T. Named apart from the public decoder so that a typed frame pointer
    // passed to DecodeUnitTestData still goes by the sample type setting.
    template <class T> bool DecodeUnitTestFrame(T* frame, unsigned char& frameByte, double* unused);
    void CreateBalls();
    void MoveBalls();

    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint8_t m_patternType = kUnitTestPattern;
    bool m_patternMoving = true;
    double m_minValue = 0.0;
    double m_maxValue = 65535.0;
    tyx::EDataType m_dataType = tyx::UInt16;
    std::uint64_t m_frameNumber = 0;
    tyx::TArray<tyx::SRGB> m_palette;
    tyx::TArray<SBouncingBall> m_balls;
};

} // namespace tyx::cam
