// The listing of serial ports for the remote trigger.
#include "tyxir/live/SerialPorts.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// The serial device nodes of Linux: on-board UARTs, USB-serial adapters and USB modems (CDC ACM).
// The one place that knows how this platform names them.
constexpr const char* kSerialPortPrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};

bool IsSerialPortName(const char* name) {
    for (const char* prefix : kSerialPortPrefixes) {
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

} // namespace

QStringList EnumSerialPorts() {
    return EnumSerialPorts(QStringLiteral("/dev"));
}

QStringList EnumSerialPorts(const QString& directory) {
    QStringList ports;
    const QByteArray folder = directory.toLocal8Bit();
    DIR* handle = ::opendir(folder.constData());
    if (!handle)
        return ports;
    // readdir is safe here: the stream is this call's own.
    while (const dirent* entry = ::readdir(handle)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!IsSerialPortName(entry->d_name))
            continue;
        const QString path = directory + QLatin1Char('/') + QString::fromUtf8(entry->d_name);
        struct stat info;
        if (::stat(path.toLocal8Bit().constData(), &info) != 0)
            continue;
        ports.push_back(path);
    }
    ::closedir(handle);
    return ports;
}
