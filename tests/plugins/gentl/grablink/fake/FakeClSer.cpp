// A stand-in for the grabber's CameraLink serial library, for tests only: the standard's 13 C
// functions over ptys. The file that TYX_FAKE_CLSER_CONFIG names is read afresh at every call,
// one setting per line:
//
//   port <tty|-> <identifier>   one serial port (in index order); "-" has no line behind it
//   badid <index>               reading that port's identifier fails (-10005)
//   lateid <index>              reading it fails from the second read on
//   mask <hex>                  the supported baud-rate codes (default ff)
//   refuse <code>               clSetBaudRate refuses that code (-10008)
//   readerror <code>            clSerialRead answers code
//   writeerror <code>           clSerialWrite answers code
//   log <file>                  appends one line per call: "init <index>", "baud <code>",
//                               "write <n>", "read <n>", "flush", "close"
//
// Built in two variants: the full one, and one without clGetNumSerialPorts and clGetErrorText
// (TYX_FAKE_CLSER_PARTIAL). The full one's error texts start "clseregl: ".
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

struct SConfig {
    std::vector<std::pair<std::string, std::string>> ports; // tty, identifier
    std::vector<unsigned> badIds;
    std::vector<unsigned> lateIds;
    std::uint32_t mask = 0xFF;
    std::vector<std::uint32_t> refused;
    int readError = 0;
    int writeError = 0;
    std::string log;
};

SConfig ReadConfig() {
    SConfig config;
    const char* path = std::getenv("TYX_FAKE_CLSER_CONFIG");
    std::ifstream in(path ? path : "");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "port") {
            std::string tty, id;
            words >> tty;
            std::getline(words >> std::ws, id);
            config.ports.emplace_back(tty, id);
        } else if (key == "badid") {
            unsigned index = 0;
            words >> index;
            config.badIds.push_back(index);
        } else if (key == "lateid") {
            unsigned index = 0;
            words >> index;
            config.lateIds.push_back(index);
        } else if (key == "mask") {
            words >> std::hex >> config.mask;
        } else if (key == "refuse") {
            std::uint32_t code = 0;
            words >> code;
            config.refused.push_back(code);
        } else if (key == "readerror") {
            words >> config.readError;
        } else if (key == "writeerror") {
            words >> config.writeError;
        } else if (key == "log") {
            words >> config.log;
        }
    }
    return config;
}

void Log(const SConfig& config, const std::string& line) {
    if (config.log.empty())
        return;
    std::ofstream out(config.log, std::ios::app);
    out << line << '\n';
}

struct SPort {
    int fd = -1;
};

[[maybe_unused]] const char* Text(int code) {
    switch (code) {
    case -10001:
        return "Buffer too small";
    case -10003:
        return "Unable to open port";
    case -10004:
        return "Timeout";
    case -10005:
        return "Invalid index";
    case -10006:
        return "Invalid reference";
    case -10008:
        return "Baud rate not supported";
    default:
        return nullptr;
    }
}

// The two-call protocol of texts: the size with a null or short buffer (-10001), else the text.
int GiveText(const std::string& text, char* buffer, std::uint32_t* size) {
    if (!size)
        return -10006;
    const auto needed = static_cast<std::uint32_t>(text.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        return -10001;
    }
    std::memcpy(buffer, text.c_str(), needed);
    *size = needed;
    return 0;
}

} // namespace

FAKE_API int clSerialInit(std::uint32_t index, void** ref) {
    const SConfig config = ReadConfig();
    Log(config, "init " + std::to_string(index));
    if (!ref)
        return -10006;
    if (index >= config.ports.size())
        return -10005;
    const std::string& tty = config.ports[index].first;
    if (tty == "-")
        return -10003;
    const int fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -10003;
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    *ref = new SPort{fd};
    return 0;
}

FAKE_API int clSerialWrite(void* ref, char* buffer, std::uint32_t* size, std::uint32_t timeoutMs) {
    const SConfig config = ReadConfig();
    if (!ref || !size)
        return -10006;
    if (config.writeError != 0)
        return config.writeError;
    auto* port = static_cast<SPort*>(ref);
    std::uint32_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (done < *size) {
        const ssize_t n = ::write(port->fd, buffer + done, *size - done);
        if (n > 0) {
            done += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -10006;
        if (std::chrono::steady_clock::now() > deadline) {
            *size = done;
            return -10004;
        }
        pollfd p{port->fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    Log(config, "write " + std::to_string(done));
    *size = done;
    return 0;
}

// Waits a little for the first byte, then hands over what has arrived (possibly nothing), as a
// line with a receive buffer does; the caller loops.
FAKE_API int clSerialRead(void* ref, char* buffer, std::uint32_t* size, std::uint32_t timeoutMs) {
    const SConfig config = ReadConfig();
    if (!ref || !size)
        return -10006;
    if (config.readError != 0)
        return config.readError;
    auto* port = static_cast<SPort*>(ref);
    pollfd p{port->fd, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 20)));
    const ssize_t n = *size == 0 ? 0 : ::read(port->fd, buffer, *size);
    if (n < 0 && errno != EAGAIN && errno != EINTR)
        return -10006;
    *size = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    if (*size)
        Log(config, "read " + std::to_string(*size));
    return 0;
}

FAKE_API void clSerialClose(void* ref) {
    Log(ReadConfig(), "close");
    auto* port = static_cast<SPort*>(ref);
    if (!port)
        return;
    ::close(port->fd);
    delete port;
}

FAKE_API int clGetManufacturerInfo(char* name, std::uint32_t* size, std::uint32_t* version) {
    if (version)
        *version = 0x0101;
    return GiveText("Tyx Test Grabber", name, size);
}

#ifndef TYX_FAKE_CLSER_PARTIAL
FAKE_API int clGetNumSerialPorts(std::uint32_t* count) {
    if (!count)
        return -10006;
    *count = static_cast<std::uint32_t>(ReadConfig().ports.size());
    return 0;
}
#endif

FAKE_API int clGetSerialPortIdentifier(std::uint32_t index, char* buffer, std::uint32_t* size) {
    const SConfig config = ReadConfig();
    if (index >= config.ports.size() ||
        std::find(config.badIds.begin(), config.badIds.end(), index) != config.badIds.end())
        return -10005;
    static std::vector<unsigned> readBefore;
    const bool again = std::find(readBefore.begin(), readBefore.end(), index) != readBefore.end();
    if (!again)
        readBefore.push_back(index);
    if (again && std::find(config.lateIds.begin(), config.lateIds.end(), index) != config.lateIds.end())
        return -10005;
    return GiveText(config.ports[index].second, buffer, size);
}

FAKE_API int clGetSupportedBaudRates(void* ref, std::uint32_t* mask) {
    if (!ref || !mask)
        return -10006;
    *mask = ReadConfig().mask;
    return 0;
}

FAKE_API int clSetBaudRate(void* ref, std::uint32_t code) {
    const SConfig config = ReadConfig();
    Log(config, "baud " + std::to_string(code));
    if (!ref)
        return -10006;
    if (std::find(config.refused.begin(), config.refused.end(), code) != config.refused.end())
        return -10008;
    return 0;
}

#ifndef TYX_FAKE_CLSER_PARTIAL
FAKE_API int clGetErrorText(int code, char* buffer, std::uint32_t* size) {
    const char* text = Text(code);
    if (!text)
        return -10007;
    return GiveText(std::string("clseregl: ") + text, buffer, size);
}
#endif

FAKE_API int clGetNumBytesAvail(void* ref, std::uint32_t* count) {
    if (!ref || !count)
        return -10006;
    int pending = 0;
    ::ioctl(static_cast<SPort*>(ref)->fd, FIONREAD, &pending);
    *count = static_cast<std::uint32_t>(pending);
    return 0;
}

FAKE_API int clFlushInputBuffer(void* ref) {
    if (!ref)
        return -10006;
    tcflush(static_cast<SPort*>(ref)->fd, TCIFLUSH);
    return 0;
}

FAKE_API int clFlushPort(void* ref) {
    Log(ReadConfig(), "flush");
    if (!ref)
        return -10006;
    tcflush(static_cast<SPort*>(ref)->fd, TCIFLUSH);
    return 0;
}
