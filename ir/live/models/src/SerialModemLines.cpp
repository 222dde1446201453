// The operating system's modem-control calls for the serial remote trigger.
#include "tyxir/live/SerialModemLines.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

ISerialModemLines::~ISerialModemLines() = default;

namespace {

class CSystemSerialModemLines final : public ISerialModemLines {
public:
    int Open(const QByteArray& path) override {
        return ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    void Close(int descriptor) override { ::close(descriptor); }
    int RaiseLines(int descriptor, int bits) override {
        return ::ioctl(descriptor, TIOCMBIS, &bits) == 0 ? 0 : errno;
    }
    int ReadLines(int descriptor, int& bits) override {
        return ::ioctl(descriptor, TIOCMGET, &bits) == 0 ? 0 : errno;
    }
};

} // namespace

ISerialModemLines& SystemSerialModemLines() {
    static CSystemSerialModemLines lines;
    return lines;
}
