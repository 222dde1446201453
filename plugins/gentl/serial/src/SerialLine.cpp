// The terminal settings of a camera's serial line.
#include "SerialLine.h"

namespace tyx::cam {

namespace {

struct SSpeedRow {
    std::uint32_t baud;
    speed_t speed;
};
constexpr SSpeedRow kSpeeds[] = {{9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                                 {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};

constexpr tcflag_t kCharacterSizes[] = {CS5, CS6, CS7, CS8};

} // namespace

bool SpeedOfRate(std::int64_t baud, speed_t& speed) {
    for (const SSpeedRow& row : kSpeeds)
        if (row.baud == baud) {
            speed = row.speed;
            return true;
        }
    return false;
}

bool MakeRawLine(termios& line, const SLineSettings& settings) {
    speed_t speed;
    if (!SpeedOfRate(settings.baud, speed) || settings.dataBits < 5 || settings.dataBits > 8)
        return false;
    cfmakeraw(&line);
    cfsetispeed(&line, speed);
    cfsetospeed(&line, speed);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = settings.readTimeout;
    line.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    line.c_cflag |= kCharacterSizes[settings.dataBits - 5] | CLOCAL | CREAD;
    if (settings.parity == 1)
        line.c_cflag |= PARENB | PARODD;
    else if (settings.parity == 2)
        line.c_cflag |= PARENB;
    if (settings.stopBits == 2)
        line.c_cflag |= CSTOPB;
    return true;
}

} // namespace tyx::cam
