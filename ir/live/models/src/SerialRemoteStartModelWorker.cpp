// The serial remote trigger's port: opening, raising DTR and RTS, and the CTS poll.
#include "SerialRemoteStartModelWorker.h"

#include "tyxir/live/SerialModemLines.h"

#include <cerrno>
#include <sys/ioctl.h>

namespace {

constexpr int kPollIntervalMs = 10;

// Failures of TIOCMGET that mean the device is gone rather than a passing refusal.
bool IsDeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

} // namespace

SerialRemoteStartModelWorker::SerialRemoteStartModelWorker(ISerialModemLines& lines, QObject* parent)
    : QObject(parent), m_lines(lines) {
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SerialRemoteStartModelWorker::timeout);
}

SerialRemoteStartModelWorker::~SerialRemoteStartModelWorker() {
    close();
}

bool SerialRemoteStartModelWorker::open(const QString& path) {
    close();
    m_descriptor = m_lines.Open(path.toLocal8Bit());
    if (m_descriptor < 0) {
        m_descriptor = -1;
        return false;
    }
    if (m_lines.RaiseLines(m_descriptor, TIOCM_DTR | TIOCM_RTS) != 0)
        return false;
    m_lastLines = -1;
    m_timer.start();
    return true;
}

void SerialRemoteStartModelWorker::close() {
    m_timer.stop();
    if (m_descriptor != -1)
        m_lines.Close(m_descriptor);
    m_descriptor = -1;
    m_lastLines = -1;
}

void SerialRemoteStartModelWorker::timeout() {
    int bits = 0;
    if (const int error = m_lines.ReadLines(m_descriptor, bits); error != 0) {
        if (IsDeviceGone(error)) {
            close();
            emit lost();
        }
        return; // any other failure skips this poll
    }
    if (m_lastLines != -1) {
        const bool was = (m_lastLines & TIOCM_CTS) != 0;
        const bool is = (bits & TIOCM_CTS) != 0;
        if (!was && is)
            emit trigger(true);
        if (was && !is)
            emit trigger(false);
    }
    m_lastLines = bits;
}
