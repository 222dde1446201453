#include "tyx/cam/gic/CoaXPressPort.h"

#include "PortSupport.h"
#include "tyx/ByteOrder.h"
#include "tyx/DateTime.h"
#include "tyx/Exceptions.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Numbers.h"
#include "tyx/Path.h"
#include "tyx/Thread.h"
#include "tyx/cam/gic/CommLink.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tyx::cam::gic {

namespace {

// Time-out of every acknowledge read that no wait acknowledge has lengthened (ms).
constexpr int kAckTimeoutMs = 200;
// Transactions that take this long (ms) or longer are reported in the log.
constexpr std::uint32_t kSlowMs = 51;

constexpr std::uint8_t kCxpReadCommand = 0x00;
constexpr std::uint8_t kCxpWriteCommand = 0x01;

enum EAckCode : std::uint8_t { ackData = 0, ackDone = 1, ackTentative = 2, ackWait = 4 };

unsigned int ClampPayload(unsigned int packetSize) {
    if (packetSize <= 24 + CGenICamCxp::kMinPayload)
        return CGenICamCxp::kMinPayload;
    return std::min(packetSize - 24, CGenICamCxp::kMaxPayload);
}

} // namespace

CGenICamCxp::CGenICamCxp() = default;

CGenICamCxp::~CGenICamCxp() {
    CGenICamAdapter::Disconnect();
}

void CGenICamCxp::Disconnect() {
    m_port = -1;
    CGenICamAdapter::Disconnect();
}

void CGenICamCxp::Open(int port) {
    m_port = port;
    m_reads = m_writes = m_tentative = 0;
    m_payloadLimit = ClampPayload(controlPacketSizeMax());
}

void CGenICamCxp::Connect(int port) {
    Open(port);
    DownloadXml(true);
    Connect();
}

void CGenICamCxp::Connect() {
    CGenICamAdapter::Connect(static_cast<IPort*>(this), nullptr);
}

void CGenICamCxp::setControlPacketSizeMax(unsigned int value) {
    m_payloadLimit = ClampPayload(value);
}

bool CGenICamCxp::Read(std::uint64_t address, void* data, unsigned int size) {
    if (size > m_payloadLimit) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        for (unsigned int done = 0; done < size;) {
            const unsigned int piece = std::min(m_payloadLimit, size - done);
            if (!Read(address + done, bytes + done, piece))
                return false;
            done += piece;
        }
        return true;
    }
    return Transaction(false, address, data, size);
}

bool CGenICamCxp::Write(std::uint64_t address, const void* data, unsigned int size) {
    if (size > m_payloadLimit) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (unsigned int done = 0; done < size;) {
            const unsigned int piece = std::min(m_payloadLimit, size - done);
            if (!Write(address + done, bytes + done, piece))
                return false;
            done += piece;
        }
        return true;
    }
    return Transaction(true, address, const_cast<void*>(data), size);
}

bool CGenICamCxp::Transaction(bool write, std::uint64_t address, void* data, unsigned int size) {
    const unsigned int addr = static_cast<unsigned int>(address);
    const char* op = write ? "Write" : "Read";
    const unsigned int padded = (size + 3) & ~3u;
    const unsigned int requestBytes = write ? padded + 12 : 12;
    // Holds the request, then every acknowledge: the largest is a read's code, size, data, CRC.
    ports::CWorkBuffer buffer(std::max(padded + 12, 16u));
    std::uint8_t* b = buffer.data();

    b[0] = write ? kCxpWriteCommand : kCxpReadCommand;
    b[1] = static_cast<std::uint8_t>(size >> 16);
    b[2] = static_cast<std::uint8_t>(size >> 8);
    b[3] = static_cast<std::uint8_t>(size);
    tyx::StoreBE32(b + 4, addr);
    if (write && size)
        std::memcpy(b + 8, data, size);
    // The running CRC goes out little-endian, without the final byte swap.
    tyx::StoreLE32(b + requestBytes - 4, UpdateCrcCxp(InitCrcCxp(), b, requestBytes - 4));

    commFlush(m_port);
    commWrite(m_port, b, static_cast<int>(requestBytes));
    const std::uint32_t start = tyx::CThread::GetTick();
    if (write)
        ++m_writes;
    else
        ++m_reads;

    auto fail = [&](const char* what) {
        tyx::logger().Write("CGenICamCxp::%s(0x%08X, %u): %s\n", op, addr, size, what);
        return false;
    };

    int timeout = kAckTimeoutMs;
    unsigned int intermediates = 0;
    for (;;) {
        if (commRead(m_port, b, 4, timeout) != 0)
            return false;
        if (b[0] != b[2] || b[2] != b[3])
            return fail("msg code mismatch");
        const std::uint8_t code = b[2];
        b[1] = code;

        if (code == ackTentative || code == ackWait) {
            ++m_tentative;
            if (++intermediates > kMaxTentative)
                return fail("Too many wait acks");
            if (code == ackTentative)
                continue;
            if (commRead(m_port, b + 4, 4, kAckTimeoutMs) != 0)
                return false;
            if (tyx::LoadBE32(b + 4) != 4)
                return fail("Wait ack must have a length of 4");
            if (commRead(m_port, b + 8, 8, kAckTimeoutMs) != 0)
                return false;
            if (tyx::LoadLE32(b + 12) != UpdateCrcCxp(InitCrcCxp(), b, 12))
                return fail("Wait ack CRC Error");
            const unsigned int waitMs = std::min(tyx::LoadBE32(b + 8), kMaxWaitMs);
            timeout = std::max(static_cast<int>(waitMs), kAckTimeoutMs);
            continue;
        }

        const std::uint32_t elapsed = tyx::CThread::GetTick() - start;
        if (write) {
            if (code == ackDone) {
                if (elapsed >= kSlowMs) {
                    const tyx::CString now = tyx::CDateTime::NewNow().Format("[%m-%D-%Y %H:%M:%S]");
                    tyx::logger().Write("%s: CGenICamCxp::Write(0x%08X, %u): took %u ms\n", now.c_str(), addr,
                                        size, elapsed);
                }
                return true;
            }
            if (code == ackData)
                return fail("Got reply data, but should not have");
            tyx::logger().Write("CGenICamCxp::Write(0x%08X, %u): Got error %d\n", addr, size, code);
            return false;
        }

        if (code == ackDone)
            return fail("No reply data, but expected it");
        if (code != ackData) {
            tyx::logger().Write("CGenICamCxp::Read(0x%08X, %u): Got error %d\n", addr, size, code);
            return false;
        }
        if (commRead(m_port, b + 4, 4, kAckTimeoutMs) != 0)
            return false;
        // The size is checked before the data is read, so the data always fits the buffer.
        if (tyx::LoadBE32(b + 4) != size)
            return fail("Response length doesn't match request length");
        if (commRead(m_port, b + 8, static_cast<int>(padded + 4), kAckTimeoutMs) != 0)
            return false;
        if (tyx::LoadLE32(b + padded + 8) != UpdateCrcCxp(InitCrcCxp(), b, padded + 8))
            return fail("CRC Error");
        if (size)
            std::memcpy(data, b + 8, size);
        const std::uint32_t took = tyx::CThread::GetTick() - start;
        if (took >= kSlowMs)
            tyx::logger().Write("CGenICamCxp::Read(0x%08X, %u): took %u ms\n", addr, size, took);
        return true;
    }
}

unsigned int CGenICamCxp::ReadReg(unsigned int address) {
    std::uint8_t v[4];
    if (!Read(address, v, 4))
        tyx::ThrowRuntimeException("Failed to read register at address 0x%08X, 4 bytes.", address);
    return tyx::LoadBE32(v);
}

void CGenICamCxp::WriteReg(unsigned int address, unsigned int value) {
    std::uint8_t v[4];
    tyx::StoreBE32(v, value);
    if (!Write(address, v, 4))
        tyx::ThrowRuntimeException("Failed to write register at address 0x%08X, 4 bytes.", address);
}

unsigned long long CGenICamCxp::ReadReg64(unsigned long long address) {
    const unsigned int addr = static_cast<unsigned int>(address);
    std::uint8_t v[8];
    if (!Read(addr, v, 8))
        tyx::ThrowRuntimeException("Failed to read register at address 0x%08X, 8 bytes.", addr);
    return tyx::LoadBE64(v);
}

void CGenICamCxp::WriteReg64(unsigned int address, unsigned long long value) {
    std::uint8_t v[8];
    tyx::StoreBE64(v, value);
    if (!Write(address, v, 8))
        tyx::ThrowRuntimeException("Failed to write register at address 0x%08X, 8 bytes.", address);
}

tyx::CString CGenICamCxp::ReadString(unsigned int address, unsigned int length) {
    ports::CWorkBuffer text(static_cast<std::size_t>(length) + 1);
    if (!Read(address, text.data(), length))
        tyx::ThrowRuntimeException("Failed to read string at address 0x%08X, %u bytes long.", address,
                                   length);
    text[length] = 0;
    return tyx::CString(reinterpret_cast<const char*>(text.data()));
}

void CGenICamCxp::WriteString(unsigned int address, const char* text, unsigned int length) {
    ports::CWorkBuffer bytes(length ? length : 1);
    if (text)
        std::memcpy(bytes.data(), text, std::min<std::size_t>(std::strlen(text), length));
    if (!Write(address, bytes.data(), length))
        tyx::ThrowRuntimeException("Failed to write string at address 0x%08X, %u bytes long.", address,
                                   length);
}

void CGenICamCxp::DownloadXml(bool useCache) {
    std::uint8_t reg[4];
    if (!Read(0x0018, reg, 4))
        throw std::runtime_error("Failed to read XmlUriAddress register.");
    const unsigned int urlAddress = tyx::LoadBE32(reg);

    // The URL is read 4 bytes at a time up to its first zero byte, at most 512 bytes; the byte
    // after them ends the text in any case.
    char url[513] = {};
    for (unsigned int offset = 0; offset < 512; offset += 4) {
        if (!Read(static_cast<std::uint64_t>(urlAddress) + offset, url + offset, 4))
            tyx::ThrowRuntimeException("Failed to read XmlUri register 0x%8X + %u.", urlAddress, offset);
        if (std::memchr(url + offset, 0, 4))
            break;
    }
    m_xmlUrl = url;

    // "<scheme>:<name>;<address>;<size>", the address and the size in hexadecimal.
    std::string text(url);
    const std::size_t sizeAt = text.rfind(';');
    if (sizeAt == std::string::npos)
        tyx::ThrowRuntimeException("Failed to parse XmlUri %s.", url);
    const unsigned int fileSize = tyx::CUInt32::ParseHex(text.substr(sizeAt + 1).c_str());
    text.resize(sizeAt);
    const std::size_t addressAt = text.rfind(';');
    if (addressAt == std::string::npos)
        tyx::ThrowRuntimeException("Failed to parse XmlUri %s.", url);
    const unsigned int fileAddress = tyx::CUInt32::ParseHex(text.substr(addressAt + 1).c_str());
    text.resize(addressAt);

    // The name comes from the device: it is made one safe file name so that the cache file stays
    // inside the cache folder whatever the text holds.
    const tyx::CString dir = ports::CameraCacheDir();
    const tyx::CString name =
        tyx::path::MakeSafeFilename(tyx::CString(text.size() > 6 ? text.c_str() + 6 : ""));
    const tyx::CString cachePath = tyx::path::MakePath(dir, name, '/');
    tyx::IFileSystem* fs = tyx::fileSystem();

    tyx::TSharedPtr<tyx::IFile> file;
    if (useCache && fs->FileExists(cachePath)) {
        file = fs->OpenFile(cachePath, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
        if (!file)
            tyx::ThrowRuntimeException("Failed to open cached xml file %s.", cachePath.c_str());
    } else {
        if (fileSize > kMaxXmlSize)
            tyx::ThrowRuntimeException("Failed to allocate memory for xml file (size too big?).");
        const unsigned int rounded = (fileSize + 3) & ~3u;
        tyx::TSharedPtr<tyx::CMemFile> memory = tyx::CMemFile::Create();
        if (!memory || !memory->SetSize(rounded) || memory->size() < rounded)
            tyx::ThrowRuntimeException("Failed to allocate memory for xml file (size too big?).");
        for (unsigned int offset = 0; offset < rounded;) {
            const unsigned int piece = std::min(m_payloadLimit, rounded - offset);
            if (!Read(static_cast<std::uint64_t>(fileAddress) + offset, memory->data() + offset, piece))
                tyx::ThrowRuntimeException("Failed to download xml file 0x%08X + %u.", fileAddress, offset);
            offset += piece;
        }
        memory->SetSize(fileSize);
        memory->SeekToBegin();
        file = memory;
    }

    LoadXMLFromZipFile(file, tyx::path::GetFilename(cachePath, '/'));

    if (!fs->FileExists(cachePath))
        tyx::IFileSystem::Copy(file, fs, cachePath, true);
}

} // namespace tyx::cam::gic
