// Control channels over POSIX serial lines. The channel's parameter is the line record; the
// record is freed, and the line closed, by the channel's close function.
#include "linklayer/SerialControl.h"
#include "linklayer/LinkLayer.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long a read collects bytes (and a write waits for room) at most: short,
// so that callers keep control of their own time-outs, long enough to avoid spinning.
constexpr int kPollMs = 5;

struct SSerialLine {
    int fd = -1;
    int baudRate = 0;
};

struct SRate {
    int rate;
    speed_t speed;
};

constexpr SRate kRates[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200},   {230400, B230400},   {460800, B460800},
    {500000, B500000}, {921600, B921600}, {1000000, B1000000}, {2000000, B2000000}, {3000000, B3000000},
};

bool speedOf(int rate, speed_t& speed) {
    for (const SRate& r : kRates)
        if (r.rate == rate) {
            speed = r.speed;
            return true;
        }
    return false;
}

// The ids of the channels this file made: only their parameters are line records.
std::mutex gSerialMutex;
std::set<int> gSerialIds;

SSerialLine* lineOf(int id) {
    {
        std::lock_guard<std::mutex> lock(gSerialMutex);
        if (!gSerialIds.count(id))
            return nullptr;
    }
    void* param = nullptr;
    if (commGetControlParam(id, &param) != 0)
        return nullptr;
    return static_cast<SSerialLine*>(param);
}

bool configure(int fd, int rate) {
    speed_t speed;
    if (!speedOf(rate, speed))
        return false;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Milliseconds of the monotonic clock.
long long nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Collects up to the wanted count for at most kPollMs, so that a reply that arrives in pieces
// usually comes back whole from one call; answers what it has then (also nothing).
int serialRead(int id, void* buffer, int* size) {
    SSerialLine* line = lineOf(id);
    const int wanted = *size;
    *size = 0;
    if (!line || line->fd < 0)
        return -1;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const long long deadline = nowMs() + kPollMs;
    int done = 0;
    while (done < wanted) {
        const long long left = deadline - nowMs();
        if (left <= 0)
            break;
        pollfd p{line->fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            *size = done;
            return done ? 0 : -1;
        }
        if (ready == 0)
            break;
        if (p.revents & (POLLERR | POLLNVAL)) {
            *size = done;
            return done ? 0 : -1;
        }
        const ssize_t n = ::read(line->fd, bytes + done, static_cast<size_t>(wanted - done));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            *size = done;
            return done ? 0 : -1;
        }
        if (n == 0) {
            // Hang-up of the other side: report it once nothing more is there.
            if (p.revents & POLLHUP)
                break;
            continue;
        }
        done += static_cast<int>(n);
    }
    *size = done;
    return 0;
}

int serialWrite(int id, void* buffer, int* size) {
    SSerialLine* line = lineOf(id);
    const int offered = *size;
    *size = 0;
    if (!line || line->fd < 0)
        return -1;
    if (offered == 0)
        return 0;
    pollfd p{line->fd, POLLOUT, 0};
    const int ready = poll(&p, 1, kPollMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    if (p.revents & (POLLERR | POLLNVAL))
        return -1;
    const ssize_t n = ::write(line->fd, buffer, static_cast<size_t>(offered));
    if (n < 0)
        return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    *size = static_cast<int>(n);
    return 0;
}

int serialFlush(int id) {
    SSerialLine* line = lineOf(id);
    if (!line || line->fd < 0)
        return -1;
    // Discards what arrived and what waits to be sent.
    return tcflush(line->fd, TCIOFLUSH) == 0 ? 0 : -1;
}

void serialClose(int id, void* param) {
    {
        std::lock_guard<std::mutex> lock(gSerialMutex);
        gSerialIds.erase(id);
    }
    auto* line = static_cast<SSerialLine*>(param);
    if (!line)
        return;
    if (line->fd >= 0)
        ::close(line->fd);
    delete line;
}

} // namespace

extern "C" {

int commOpenSerialControl(const char* device, int baudRate, int* id) {
    if (!device || !id)
        return -1;
    speed_t speed;
    if (!speedOf(baudRate, speed))
        return -1;
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!configure(fd, baudRate)) {
        ::close(fd);
        return -1;
    }
    auto* line = new SSerialLine{fd, baudRate};
    int channel = 0;
    if (commCreateControl(0, &channel) != 0) {
        serialClose(0, line);
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(gSerialMutex);
        gSerialIds.insert(channel);
    }
    commSetControlParam(channel, line);
    commCloseControlFunction(channel, serialClose);
    commReadControlFunction(channel, serialRead);
    commWriteControlFunction(channel, serialWrite);
    commFlushControlFunction(channel, serialFlush);
    *id = channel;
    return 0;
}

int commSetSerialBaudRate(int id, int baudRate) {
    SSerialLine* line = lineOf(id);
    if (!line || line->fd < 0)
        return -1;
    if (!configure(line->fd, baudRate))
        return -1;
    line->baudRate = baudRate;
    return 0;
}

int commGetSerialBaudRate(int id) {
    SSerialLine* line = lineOf(id);
    return line ? line->baudRate : 0;
}

} // extern "C"
