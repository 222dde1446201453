#pragma once
// The terminal settings of a camera's serial line: raw 8-bit-clean mode at one of the offered
// rates, with the configured character size, parity and stop bits, modem lines ignored, and reads
// that return what has arrived or, when nothing does, after the control method's time-out.
#include <cstdint>
#include <termios.h>

namespace tyx::cam {

struct SLineSettings {
    std::uint32_t baud = 38400;
    std::uint32_t dataBits = 8; // 5 to 8
    std::uint32_t parity = 0;   // 1 odd, 2 even, anything else none
    std::uint32_t stopBits = 1; // 2 for two, anything else one
    // Tenths of a second a read waits when nothing arrives.
    std::uint8_t readTimeout = 30;
};

// The terminal speed of one of the offered rates (9600 to 921600); false for any other rate.
bool SpeedOfRate(std::int64_t baud, speed_t& speed);

// Turns line (the port's current settings) into the settings above; false for a rate or a
// character size outside the offered ones, leaving line as it was.
bool MakeRawLine(termios& line, const SLineSettings& settings);

} // namespace tyx::cam
