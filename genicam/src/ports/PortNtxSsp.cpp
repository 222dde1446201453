#include "PortSupport.h"
#include "tyx/ByteOrder.h"
#include "tyx/Crc.h"
#include "tyx/cam/gic/CommLink.h"
#include "tyx/cam/gic/SerialRegisterPorts.h"

#include <cstring>

namespace tyx::cam::gic {

namespace {
// Every reply must arrive within this time (ms).
constexpr int kReplyTimeoutMs = 3000;
constexpr unsigned int kHeader = 6;
constexpr std::uint16_t kWriteFlag = 0x8000;

std::uint16_t Crc(const std::uint8_t* data, std::size_t bytes) {
    return tyx::CalcBlockCRC16(data, bytes);
}
} // namespace

CPortNtxSsp::~CPortNtxSsp() = default;

bool CPortNtxSsp::Read(unsigned int address, void* data, unsigned int size) {
    const unsigned int n = size & 0xFFFF;
    ports::CWorkBuffer b(n + kHeader + 2);
    tyx::StoreLE16(b.data(), static_cast<std::uint16_t>(n));
    tyx::StoreLE32(b.data() + 2, address);
    tyx::StoreLE16(b.data() + 6, Crc(b.data(), kHeader));
    commFlush(m_port);
    commWrite(m_port, b.data(), kHeader + 2);
    if (commRead(m_port, b.data(), static_cast<int>(n + kHeader + 2), kReplyTimeoutMs) != 0)
        return false;
    if (tyx::LoadLE16(b.data()) != n || tyx::LoadLE32(b.data() + 2) != address)
        return false;
    if (tyx::LoadLE16(b.data() + kHeader + n) != Crc(b.data(), kHeader + n))
        return false;
    if (n)
        std::memcpy(data, b.data() + kHeader, n);
    return true;
}

bool CPortNtxSsp::Write(unsigned int address, const void* data, unsigned int size) {
    const unsigned int n = size & 0xFFFF;
    ports::CWorkBuffer b(n + kHeader + 2);
    tyx::StoreLE16(b.data(), static_cast<std::uint16_t>(n | kWriteFlag));
    tyx::StoreLE32(b.data() + 2, address);
    if (n)
        std::memcpy(b.data() + kHeader, data, n);
    tyx::StoreLE16(b.data() + kHeader + n, Crc(b.data(), kHeader + n));
    commFlush(m_port);
    commWrite(m_port, b.data(), static_cast<int>(n + kHeader + 2));
    if (commRead(m_port, b.data(), kHeader + 2, kReplyTimeoutMs) != 0)
        return false;
    return tyx::LoadLE16(b.data()) == 0 && tyx::LoadLE32(b.data() + 2) == address &&
           tyx::LoadLE16(b.data() + kHeader) == Crc(b.data(), kHeader);
}

} // namespace tyx::cam::gic
