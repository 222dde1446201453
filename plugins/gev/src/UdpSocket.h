// A UDP socket owned for one call (a discovery, a FORCEIP, a packet-size probe), closed on every
// way out. Internal to the plug-in.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

class CUdpSocket {
public:
    CUdpSocket() : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~CUdpSocket() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};
