#pragma once
// The names and fixed figures of the emulated test camera (libtyxcamTestEmu), shared by the
// plug-in and the tests that drive it.
//
// Frames: kWidth × kHeight UInt16 samples of the pattern generator's unit-test pattern, moving,
// from 0 to kMaxValue (14 bits), numbered from 0 at every start of acquisition. The two top bits
// of every sample carry the active preset (0 to kPresets - 1).
#include <cstdint>

namespace tyx::cam::test::emu {

inline constexpr const char kInterfaceName[] = "TestEmu";
inline constexpr const char kCameraName[] = "TestEmuCamera";
inline constexpr const char kControllerName[] = "TestEmuController";
// The one device the interface reports, and the "Model" parameter by which the camera type
// recognises it.
inline constexpr const char kDeviceName[] = "Emu0";
inline constexpr const char kModelParameter[] = "Model";
inline constexpr const char kModel[] = "TestEmu";

inline constexpr std::uint16_t kWidth = 320;
inline constexpr std::uint16_t kHeight = 256;
inline constexpr double kMaxValue = 16383.0;
inline constexpr int kDataBits = 14;
inline constexpr std::uint16_t kSampleMask = 0x3FFF;
inline constexpr int kPresetShift = 14;
inline constexpr int kPresets = 4;
// A description whose device carries this parameter offers only the presets of its value, a bit
// mask (bit p: preset p); without it all kPresets are available. A mask naming none of them does
// not connect.
inline constexpr const char kPresetsParameter[] = "Presets";
inline constexpr std::uint8_t kAllPresets = 0x0F;
// A description whose device carries this parameter as true gets frames whose last row begins
// with the frame's number since the start of acquisition: 14 bits to a sample (under the preset
// tag), low bits first, in kFrameNumberSamples samples (28 bits).
inline constexpr const char kFrameNumbersParameter[] = "FrameNumbers";
inline constexpr int kFrameNumberSamples = 2;
inline constexpr int kFrameNumberBits = 14;

// Frames per second.
inline constexpr double kDefaultFrameRate = 100.0;
inline constexpr double kMinFrameRate = 1.0;
inline constexpr double kMaxFrameRate = 1000.0;

} // namespace tyx::cam::test::emu
