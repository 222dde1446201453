#pragma once
// Pseudo-terminals that tests make with socat.
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tyx::test {

// Whether the pty at path has socat's "raw,echo=0" settings. socat makes an end's link before it
// applies them, so a test that sets the line as soon as the link is there can have its settings
// overwritten (its VMIN and VTIME above all): wait for both ends to be raw before using a pair.
inline bool IsRawPty(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios settings{};
    const bool read = tcgetattr(fd, &settings) == 0;
    close(fd);
    return read && (settings.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (settings.c_oflag & OPOST) == 0 &&
           settings.c_cc[VMIN] == 1 && settings.c_cc[VTIME] == 0;
}

} // namespace tyx::test
