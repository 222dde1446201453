#include "PortSupport.h"
#include "tyx/ByteOrder.h"
#include "tyx/Crc.h"
#include "tyx/cam/gic/CommLink.h"
#include "tyx/cam/gic/SerialRegisterPorts.h"

#include <cstring>

namespace tyx::cam::gic {

namespace {
// Every reply must arrive within this time (ms).
constexpr int kSspReplyTimeoutMs = 3000;
constexpr unsigned int kSspHeaderBytes = 6;
constexpr std::uint16_t kWriteFlag = 0x8000;

std::uint16_t Crc(const std::uint8_t* data, std::size_t bytes) {
    return tyx::CalcBlockCRC16(data, bytes);
}
} // namespace

CPortNtxSsp::~CPortNtxSsp() = default;

bool CPortNtxSsp::Read(unsigned int address, void* data, unsigned int size) {
    const unsigned int n = size & 0xFFFF;
    ports::CWorkBuffer b(n + kSspHeaderBytes + 2);
    tyx::StoreLE16(b.data(), static_cast<std::uint16_t>(n));
    tyx::StoreLE32(b.data() + 2, address);
    tyx::StoreLE16(b.data() + 6, Crc(b.data(), kSspHeaderBytes));
    commFlush(m_port);
    commWrite(m_port, b.data(), kSspHeaderBytes + 2);
    if (commRead(m_port, b.data(), static_cast<int>(n + kSspHeaderBytes + 2), kSspReplyTimeoutMs) != 0)
        return false;
    if (tyx::LoadLE16(b.data()) != n || tyx::LoadLE32(b.data() + 2) != address)
        return false;
    if (tyx::LoadLE16(b.data() + kSspHeaderBytes + n) != Crc(b.data(), kSspHeaderBytes + n))
        return false;
    if (n)
        std::memcpy(data, b.data() + kSspHeaderBytes, n);
    return true;
}

bool CPortNtxSsp::Write(unsigned int address, const void* data, unsigned int size) {
    const unsigned int n = size & 0xFFFF;
    ports::CWorkBuffer b(n + kSspHeaderBytes + 2);
    tyx::StoreLE16(b.data(), static_cast<std::uint16_t>(n | kWriteFlag));
    tyx::StoreLE32(b.data() + 2, address);
    if (n)
        std::memcpy(b.data() + kSspHeaderBytes, data, n);
    tyx::StoreLE16(b.data() + kSspHeaderBytes + n, Crc(b.data(), kSspHeaderBytes + n));
    commFlush(m_port);
    commWrite(m_port, b.data(), static_cast<int>(n + kSspHeaderBytes + 2));
    if (commRead(m_port, b.data(), kSspHeaderBytes + 2, kSspReplyTimeoutMs) != 0)
        return false;
    return tyx::LoadLE16(b.data()) == 0 && tyx::LoadLE32(b.data() + 2) == address &&
           tyx::LoadLE16(b.data() + kSspHeaderBytes) == Crc(b.data(), kSspHeaderBytes);
}

} // namespace tyx::cam::gic
