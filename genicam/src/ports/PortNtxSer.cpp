#include "PortSupport.h"
#include "tyx/ByteOrder.h"
#include "tyx/cam/gic/CommLink.h"
#include "tyx/cam/gic/SerialRegisterPorts.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam::gic {

namespace {
// Every reply must arrive within this time (ms).
constexpr int kSerReplyTimeoutMs = 3000;
constexpr unsigned int kSerHeaderBytes = 7;
} // namespace

CPortNtxSer::~CPortNtxSer() = default;

bool CPortNtxSer::Read(unsigned int address, void* data, unsigned int size) {
    const unsigned int n = size & 0xFFFF;
    ports::CWorkBuffer b(n + kSerHeaderBytes);
    b[0] = 'R';
    tyx::StoreLE32(b.data() + 1, address);
    tyx::StoreLE16(b.data() + 5, static_cast<std::uint16_t>(n));
    std::uint8_t request[kSerHeaderBytes];
    std::memcpy(request, b.data(), kSerHeaderBytes);
    commFlush(m_port);
    commWrite(m_port, b.data(), kSerHeaderBytes);
    if (commRead(m_port, b.data(), static_cast<int>(n + kSerHeaderBytes), kSerReplyTimeoutMs) != 0)
        return false;
    if (std::memcmp(b.data(), request, kSerHeaderBytes) != 0)
        return false;
    if (n)
        std::memcpy(data, b.data() + kSerHeaderBytes, n);
    return true;
}

bool CPortNtxSer::Write(unsigned int address, const void* data, unsigned int size) {
    const unsigned int n = size & 0xFFFF;
    ports::CWorkBuffer b(n + kSerHeaderBytes);
    b[0] = 'W';
    tyx::StoreLE32(b.data() + 1, address);
    tyx::StoreLE16(b.data() + 5, static_cast<std::uint16_t>(n));
    if (n)
        std::memcpy(b.data() + kSerHeaderBytes, data, n);
    commFlush(m_port);
    commWrite(m_port, b.data(), static_cast<int>(n + kSerHeaderBytes));
    if (commRead(m_port, b.data(), kSerHeaderBytes, kSerReplyTimeoutMs) != 0)
        return false;
    return b[0] == 'W' && tyx::LoadLE32(b.data() + 1) == address && tyx::LoadLE16(b.data() + 5) == n;
}

} // namespace tyx::cam::gic
