// CSerialDevice: the line, its control channel and the three ways of controlling the camera.
#include "SerialDevice.h"

#include "SerialLine.h"

#include "LogCaught.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/cam/gic/GenCPPort.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

bool gGenICamSupport = false;

namespace tyx::cam {

CSerialDevice::CSerialDevice() {
    interfaceName = "Serial";
    secondInterfaceName = "Serial";
    properties.add("/BaudRate", 1, 3, tyx::CVariant::typeUInt32,
                   CProperties::FGetter::FromMember<CSerialDevice, &CSerialDevice::getBaudRate>(this),
                   CProperties::FSetter::FromMember<CSerialDevice, &CSerialDevice::setBaudRate>(this));
}

CSerialDevice::~CSerialDevice() {
    try {
        Close();
    } catch (...) {
        tyx::cam::LogCaught("CSerialDevice::~CSerialDevice");
    }
}

bool CSerialDevice::getBaudRate(tyx::CString, tyx::CVariant& value) {
    value = tyx::CVariant(mBaudRate);
    return true;
}

bool CSerialDevice::setBaudRate(tyx::CString, tyx::CVariant value) {
    const std::int32_t baud = value.ToInt32();
    speed_t speed;
    const int fd = mFd.load();
    // The rate is kept only once the line runs at it: a refused rate leaves the old one reported.
    if (!SpeedOfRate(baud, speed) || fd < 0 || !ApplySpeed(fd, static_cast<std::uint32_t>(baud)))
        return false;
    mBaudRate = static_cast<std::uint32_t>(baud);
    return true;
}

bool CSerialDevice::ApplySpeed(int fd, std::uint32_t baud) {
    speed_t speed;
    termios line{};
    if (!SpeedOfRate(baud, speed) || tcgetattr(fd, &line) != 0)
        return false;
    if (cfsetispeed(&line, speed) != 0 || cfsetospeed(&line, speed) != 0 ||
        tcsetattr(fd, TCSANOW, &line) != 0)
        return false;
    // tcsetattr succeeds when any part of the change was made: the speed is read back.
    termios now{};
    return tcgetattr(fd, &now) == 0 && cfgetospeed(&now) == speed && cfgetispeed(&now) == speed;
}

bool CSerialDevice::Open(const SDeviceInfo& info, std::uint32_t what) {
    Close();
    if ((what & 3) != kCommChannel)
        return false;
    mBaudRate = info.params["BaudRate"].value().ToUInt32();
    mDataBits = info.params["DataBits"].value().ToUInt32();
    mParity = info.params["Parity"].value().ToUInt32();
    mStopBits = info.params["StopBits"].value().ToUInt32();
    const CParameters::CEntry& control = info.params["Control"];
    mControl = control.exists ? control.value().ToUInt32() : kControlSerial;
    mPortPath = info.params["CommPort"].value().ToString();
    speed_t speed;
    if (!SpeedOfRate(mBaudRate, speed) || mDataBits < 5 || mDataBits > 8)
        return false;
    if (!OpenPort())
        return false;
    if (mControl != kControlGenICam)
        return true;
    return OpenGenCP();
}

bool CSerialDevice::OpenPort() {
    const int fd = ::open(mPortPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    SLineSettings settings;
    settings.baud = mBaudRate;
    settings.dataBits = mDataBits;
    settings.parity = mParity;
    settings.stopBits = mStopBits;
    settings.readTimeout = mControl == kControlGenICam ? kGenCPReadTimeout : kReadTimeout;
    termios line{};
    // The descriptor stays non-blocking; commRead waits as the line's VMIN 0 / VTIME would.
    const bool configured =
        tcgetattr(fd, &line) == 0 && MakeRawLine(line, settings) && tcsetattr(fd, TCSANOW, &line) == 0;
    if (!configured) {
        ::close(fd);
        return false;
    }
    mReadTimeout = settings.readTimeout;
    mClosing.store(false);
    mFd.store(fd);
    return true;
}

bool CSerialDevice::OpenGenCP() {
    if (!gGenICamSupport) {
        Close();
        return false;
    }
    try {
        auto* genCP = new gic::CGenICamGenCP();
        tyx::TSharedPtr<gic::IGenICam> map(genCP);
        genCP->Open(GetCommID());
        tyx::TArray<int> rates;
        genCP->GetSupportedBaudRates(rates);
        if (rates.size() > 0) {
            std::int32_t best = rates[0];
            for (std::size_t i = 1; i < rates.size(); ++i)
                if (rates[i] > best)
                    best = rates[i];
            genCP->setBaudRate(best);
            // The camera runs at the new rate now: a port that cannot follow leaves the two
            // talking past each other, so the open fails here.
            if (!properties.set("/BaudRate", tyx::CVariant(static_cast<std::uint32_t>(best)))) {
                tyx::logger().WriteLine("CSerialDevice::Open: Failed to set baud rate to %d.", best);
                Close();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            genCP->setBaudRate(best);
        }
        genCP->DownloadXml(true);
        genCP->Connect();
        mCameraMap = map;
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CSerialDevice::Open: Caught Exception: %s\n", e.what());
    } catch (...) {
        tyx::cam::LogCaught("CSerialDevice::OpenGenCP");
    }
    return false;
}

void CSerialDevice::Close() {
    if (mCameraMap) {
        if (auto* genCP = dynamic_cast<gic::CGenICamGenCP*>(mCameraMap.get())) {
            try {
                genCP->Disconnect();
            } catch (...) {
                tyx::cam::LogCaught("CSerialDevice::Close");
            }
        }
        mCameraMap = tyx::TSharedPtr<gic::IGenICam>();
    }
    if (mResTree)
        resDestroy(mResTree);
    mResTree = nullptr;
    // A write of another thread waiting for room on the line ends now instead of when a reader
    // that closing has stopped makes room.
    mClosing.store(true);
    mChannel.Close();
    ClosePort();
}

void CSerialDevice::ClosePort() {
    const int fd = mFd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

std::int32_t CSerialDevice::GetCommID() {
    return mChannel.Get(this);
}

resSResTree* CSerialDevice::GetResTree() {
    if (mControl == kControlGenICam)
        return nullptr;
    if (mResTree)
        return mResTree;
    // Without a line there is nobody to answer: no channel is made and no request waits out its
    // time-out.
    if (mFd.load() < 0)
        return nullptr;
    const std::int32_t id = GetCommID();
    if (id < 0)
        return nullptr;
    resSResTree* tree = nullptr;
    if (resOpen(&tree, static_cast<std::uint32_t>(id)) != 0)
        return nullptr;
    mResTree = tree;
    return mResTree;
}

int CSerialDevice::commWrite(void* buffer, int* size) {
    const int fd = mFd.load();
    if (fd < 0 || *size < 0) {
        *size = 0;
        return kControlFailed;
    }
    // Waits for room in short polls, at most kWriteTimeout in all, and gives up when the device
    // closes: a line whose far end stopped reading never holds a writer for good.
    const auto deadline = std::chrono::steady_clock::now() + kWriteTimeout;
    const auto* bytes = static_cast<const char*>(buffer);
    int written = 0;
    while (written < *size) {
        const ssize_t done = ::write(fd, bytes + written, static_cast<std::size_t>(*size - written));
        if (done > 0) {
            written += static_cast<int>(done);
            continue;
        }
        if (done < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (mClosing.load() || std::chrono::steady_clock::now() >= deadline)
            break;
        pollfd wait{fd, POLLOUT, 0};
        (void)::poll(&wait, 1, 20);
    }
    // As with a plain write, a partial write is reported by its size; nothing written is a failure.
    const bool any = written > 0 || *size == 0;
    *size = written;
    return any ? kControlOk : kControlFailed;
}

int CSerialDevice::commRead(void* buffer, int* size) {
    const int fd = mFd.load();
    if (fd < 0 || *size < 0) {
        *size = 0;
        return kControlFailed;
    }
    // As a blocking read with VMIN 0: whatever has arrived, waiting up to the read time-out for the
    // first byte; nothing arriving is a read of 0 bytes.
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(mReadTimeout) * 100);
    if (ready < 0 && errno != EINTR) {
        *size = 0;
        return kControlFailed;
    }
    const ssize_t done = ready > 0 ? ::read(fd, buffer, static_cast<std::size_t>(*size)) : 0;
    if (done < 0 && errno != EAGAIN && errno != EINTR) {
        *size = 0;
        return kControlFailed;
    }
    *size = done > 0 ? static_cast<int>(done) : 0;
    return kControlOk;
}

int CSerialDevice::commFlush() {
    const int fd = mFd.load();
    if (fd >= 0)
        (void)tcflush(fd, TCIOFLUSH);
    return kControlOk;
}

} // namespace tyx::cam
