#include "tyx/cam/gic/GenCPPort.h"

#include "PortSupport.h"
#include "tyx/ByteOrder.h"
#include "tyx/Delegate.h"
#include "tyx/Exceptions.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"
#include "tyx/cam/gic/CommLink.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic {

namespace {

// Bootstrap registers (byte addresses).
constexpr unsigned int kRegVersion = 0x0000;
constexpr unsigned int kRegManufacturer = 0x0004;
constexpr unsigned int kRegModel = 0x0044;
constexpr unsigned int kRegFamily = 0x0084;
constexpr unsigned int kRegDeviceVersion = 0x00C4;
constexpr unsigned int kRegSerial = 0x0144;
constexpr unsigned int kRegCapability = 0x01C4;
constexpr unsigned int kRegResponseTime = 0x01CC;
constexpr unsigned int kRegManifest = 0x01D0;
constexpr unsigned int kRegSbrm = 0x01D8;
constexpr unsigned int kRegConfiguration = 0x01E0;
constexpr unsigned int kRegHeartbeat = 0x01E8;
constexpr unsigned int kRegAccess = 0x0204;
constexpr unsigned int kTextLength = 64;

constexpr std::uint16_t kPreamble = 0x0100;
constexpr std::uint16_t kFlagAck = 0x4000;
constexpr std::uint16_t kFlagResend = 0xC000;
constexpr std::uint16_t kGenCPReadCommand = 0x0800;
constexpr std::uint16_t kCmdReadAck = 0x0801;
constexpr std::uint16_t kGenCPWriteCommand = 0x0802;
constexpr std::uint16_t kCmdWriteAck = 0x0803;
constexpr std::uint16_t kCmdPending = 0x0805;
constexpr int kAttempts = 3;
// Acknowledges of earlier requests that one attempt skips before it counts as failed.
constexpr unsigned int kMaxStale = 16;
// The heartbeat reads this long (ms) before the device's heartbeat time-out would run out.
constexpr std::uint32_t kHeartbeatMargin = 500;

constexpr int kBaudRates[8] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

std::uint16_t NextRequestId(std::uint16_t id) {
    return id == 0xFFFF ? 1 : static_cast<std::uint16_t>(id + 1);
}

// Fills in the two checksums of a frame whose CCD is in place.
void SealFrame(std::uint8_t* frame) {
    const std::uint16_t scdLength = tyx::LoadBE16(frame + 12);
    tyx::StoreBE16(frame + 2, CalcCrcUdp(frame + 6, 10));
    tyx::StoreBE16(frame + 4, CalcCrcUdp(frame + 6, static_cast<unsigned short>(10 + scdLength)));
}

} // namespace

unsigned short CalcCrcUdp(const void* data, unsigned short length, unsigned int initial) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t sum = initial;
    unsigned int i = 0;
    for (; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>((p[i] << 8) | p[i + 1]);
    if (i < length)
        sum += static_cast<std::uint32_t>(p[i] << 8);
    while (sum > 0xFFFF)
        sum = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<unsigned short>(~sum & 0xFFFF);
}

struct CGenICamGenCP::SData {
    int port = -1;
    std::uint16_t requestId = 0;
    std::uint64_t sbrm = 0;
    std::uint32_t baudMask = 0;
    std::uint32_t maxResponseMs = 50;
    // Read by the heartbeat thread without the lock.
    std::atomic<std::uint32_t> heartbeatMs{3000};
    int baud = 9600;
    std::uint32_t schemaVersion = 0;
    std::uint32_t fileVersion = 0;
    std::uint64_t capability = 0;
    std::atomic<std::uint32_t> reads{0}, writes{0}, pending{0};
    // Serialises transactions: the heartbeat, the node map and direct calls share one line.
    tyx::CCriticalSection lock;
    tyx::CEvent stop;
    tyx::CThread heartbeat;
};

CGenICamGenCP::CGenICamGenCP() : m_d(std::make_unique<SData>()) {}

CGenICamGenCP::~CGenICamGenCP() {
    Disconnect();
}

unsigned int CGenICamGenCP::numReads() const {
    return m_d->reads;
}
unsigned int CGenICamGenCP::numWrites() const {
    return m_d->writes;
}
unsigned int CGenICamGenCP::numPending() const {
    return m_d->pending;
}
unsigned long long CGenICamGenCP::deviceCapability() const {
    return m_d->capability;
}

unsigned short CGenICamGenCP::requestId() const {
    tyx::CAutoCriticalSection guard(m_d->lock);
    return m_d->requestId;
}

bool CGenICamGenCP::Read(std::uint64_t address, void* data, unsigned int size) {
    return Transaction(false, address, data, size);
}

bool CGenICamGenCP::Write(std::uint64_t address, const void* data, unsigned int size) {
    return Transaction(true, address, const_cast<void*>(data), size);
}

bool CGenICamGenCP::Transaction(bool write, std::uint64_t address, void* data, unsigned int size) {
    if (size > kMaxPayload)
        return false;
    SData& d = *m_d;
    tyx::CAutoCriticalSection guard(d.lock);

    const unsigned int requestBytes = write ? size + 24 : 28;
    const unsigned int replyBytes = write ? 20 : size + 16;
    std::uint8_t request[kMaxPayload + 24] = {};
    // Prefix, CCD and the largest SCD an acknowledge of this port may carry.
    std::uint8_t ack[16 + kMaxPayload] = {};

    const std::uint16_t id = d.requestId;
    // Every transaction, whatever its outcome, leaves the next one a new id: an answer that
    // arrives late for this request then never matches the next.
    struct SAdvance {
        std::uint16_t& id;
        ~SAdvance() { id = NextRequestId(id); }
    } advance{d.requestId};

    tyx::StoreBE16(request, kPreamble);
    tyx::StoreBE16(request + 8, kFlagAck);
    tyx::StoreBE16(request + 10, write ? kGenCPWriteCommand : kGenCPReadCommand);
    tyx::StoreBE16(request + 12, static_cast<std::uint16_t>(write ? size + 8 : 12));
    tyx::StoreBE16(request + 14, id);
    tyx::StoreBE64(request + 16, address);
    if (write) {
        if (size)
            std::memcpy(request + 24, data, size);
    } else {
        tyx::StoreBE16(request + 26, static_cast<std::uint16_t>(size));
    }
    SealFrame(request);
    if (write)
        ++d.writes;
    else
        ++d.reads;

    // Line timing from the baud rate: bytes per millisecond at 10 bits per byte.
    const double bytesPerMs = std::max(d.baud, 1) / 10000.0;
    const std::uint64_t transferMs = static_cast<std::uint64_t>(std::ceil(requestBytes / bytesPerMs)) +
                                     static_cast<std::uint64_t>(std::ceil(replyBytes / bytesPerMs)) + 16;
    auto clampMs = [](std::uint64_t ms) { return static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX)); };
    const int ackTimeout = clampMs(d.maxResponseMs + transferMs);
    const std::uint32_t recoveryMs = static_cast<std::uint32_t>(std::ceil(1024 / bytesPerMs));
    const std::uint16_t expected = write ? kCmdWriteAck : kCmdReadAck;
    unsigned int pendings = 0;

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            tyx::StoreBE16(request + 8, kFlagResend);
            SealFrame(request);
        }
        if (commWrite(d.port, request, static_cast<int>(requestBytes)) != 0)
            return false;

        auto recover = [&] {
            tyx::CThread::Sleep(recoveryMs);
            commFlush(d.port);
        };
        int waitMs = ackTimeout;
        unsigned int stale = 0;
        for (;;) {
            if (commRead(d.port, ack, write ? 20 : 16, waitMs) != 0) {
                commFlush(d.port);
                break;
            }
            if (CalcCrcUdp(ack + 6, 10) != tyx::LoadBE16(ack + 2)) {
                recover();
                break;
            }
            const std::uint16_t status = tyx::LoadBE16(ack + 8);
            const std::uint16_t command = tyx::LoadBE16(ack + 10);
            const std::uint16_t scdLength = tyx::LoadBE16(ack + 12);
            const std::uint16_t ackId = tyx::LoadBE16(ack + 14);
            // An SCD longer than this port's buffer (or, for writes, than the 4 bytes read) is
            // not an acknowledge of ours.
            if (scdLength > (write ? 4u : kMaxPayload)) {
                recover();
                break;
            }
            if (!write && scdLength && commRead(d.port, ack + 16, scdLength, waitMs) != 0) {
                commFlush(d.port);
                break;
            }
            if (CalcCrcUdp(ack + 6, static_cast<unsigned short>(10 + scdLength)) != tyx::LoadBE16(ack + 4)) {
                recover();
                break;
            }
            if (ackId != id) {
                // An answer to an earlier request: skip it and keep waiting for ours.
                if (++stale > kMaxStale) {
                    recover();
                    break;
                }
                continue;
            }
            if (command == kCmdPending) {
                ++d.pending;
                if (++pendings > kMaxPending)
                    return false;
                const std::uint16_t temporaryMs = scdLength >= 4 ? tyx::LoadBE16(ack + 18) : 0;
                waitMs = clampMs(temporaryMs + transferMs);
                continue;
            }
            if (command == expected) {
                if (!write && scdLength)
                    std::memcpy(data, ack + 16, std::min<unsigned int>(scdLength, size));
                return status == 0;
            }
            recover();
            break;
        }
    }
    return false;
}

unsigned int CGenICamGenCP::Read32(unsigned int address, const char* error) {
    std::uint8_t v[4];
    if (!Read(address, v, 4))
        throw std::runtime_error(error);
    return tyx::LoadBE32(v);
}

unsigned long long CGenICamGenCP::Read64(unsigned int address, const char* error) {
    std::uint8_t v[8];
    if (!Read(address, v, 8))
        throw std::runtime_error(error);
    return tyx::LoadBE64(v);
}

void CGenICamGenCP::Write32(unsigned int address, unsigned int value, const char* error) {
    std::uint8_t v[4];
    tyx::StoreBE32(v, value);
    if (!Write(address, v, 4))
        throw std::runtime_error(error);
}

tyx::CString CGenICamGenCP::ReadText(unsigned int address, const char* error) {
    char text[kTextLength + 1] = {};
    if (!Read(address, text, kTextLength))
        throw std::runtime_error(error);
    return tyx::CString(text);
}

void CGenICamGenCP::Open(int port) {
    SData& d = *m_d;
    {
        tyx::CAutoCriticalSection guard(d.lock);
        d.port = port;
        d.reads = d.writes = d.pending = 0;
        d.requestId = 0;
        d.maxResponseMs = 50;
        d.baud = 9600;
        d.capability = 0;
    }
    const unsigned int version = Read32(kRegVersion, "Failed to read GenCP Version");
    if (version != 0x00010000u && version != 0x00010001u)
        throw std::runtime_error("Unsupported GenCP version, must be 1.0 or 1.1");
    const unsigned int responseMs = Read32(kRegResponseTime, "Failed to read Maximum Device Response Time");
    const unsigned int heartbeatMs = Read32(kRegHeartbeat, "Failed to read Heartbeat Timeout");
    if (heartbeatMs < 500)
        throw std::runtime_error("Heartbeat timeout too short");
    const unsigned long long sbrm = Read64(kRegSbrm, "Failed to read SBRM Address");
    const unsigned int mask = Read32(static_cast<unsigned int>(sbrm), "Failed to read supported baud rates");
    const unsigned long long capability =
        Read64(kRegCapability, "Failed to read device capability register.");
    {
        tyx::CAutoCriticalSection guard(d.lock);
        d.maxResponseMs = responseMs;
        d.heartbeatMs = heartbeatMs;
        d.sbrm = sbrm;
        d.baudMask = mask;
        d.capability = capability;
    }
    const int rate = baudRate();
    tyx::CAutoCriticalSection guard(d.lock);
    d.baud = rate;
}

int CGenICamGenCP::baudRate() {
    const unsigned int value =
        Read32(static_cast<unsigned int>(m_d->sbrm) + 4, "Failed to read current baud rate register");
    for (int bit = 0; bit < 8; ++bit)
        if (value == (1u << bit))
            return kBaudRates[bit];
    throw std::runtime_error("Unsupported baud rate");
}

void CGenICamGenCP::GetSupportedBaudRates(tyx::TArray<int>& rates) {
    rates.clear();
    for (int bit = 0; bit < 8; ++bit)
        if (m_d->baudMask & (1u << bit))
            rates.push_back(kBaudRates[bit]);
}

void CGenICamGenCP::setBaudRate(int rate) {
    const int* found = std::find(std::begin(kBaudRates), std::end(kBaudRates), rate);
    if (found == std::end(kBaudRates))
        throw std::runtime_error("Unsupported baud rate");
    const unsigned int bit = 1u << (found - std::begin(kBaudRates));
    Write32(static_cast<unsigned int>(m_d->sbrm) + 4, bit, "Failed to write to current baud rate register");
    tyx::CAutoCriticalSection guard(m_d->lock);
    m_d->baud = rate;
}

unsigned long long CGenICamGenCP::deviceConfiguration() {
    return Read64(kRegConfiguration, "Failed to read device configuration register.");
}

void CGenICamGenCP::setDeviceConfiguration(long long value) {
    std::uint8_t v[8];
    tyx::StoreBE64(v, static_cast<std::uint64_t>(value));
    if (!Write(kRegConfiguration, v, 8))
        throw std::runtime_error("Failed to write device configuration register.");
}

tyx::CString CGenICamGenCP::model() {
    return ReadText(kRegModel, "Failed to read model name register.");
}
tyx::CString CGenICamGenCP::version() {
    return ReadText(kRegDeviceVersion, "Failed to read device version register.");
}
tyx::CString CGenICamGenCP::familyName() {
    return ReadText(kRegFamily, "Failed to read family name register.");
}
tyx::CString CGenICamGenCP::vendorName() {
    return ReadText(kRegManufacturer, "Failed to read manufacturer name register.");
}
tyx::CString CGenICamGenCP::serial() {
    return ReadText(kRegSerial, "Failed to read serial number register.");
}

tyx::CString CGenICamGenCP::xmlSchemaVersionString() const {
    const std::uint32_t v = m_d->schemaVersion;
    return tyx::strprintf("%d.%d", static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF));
}

tyx::CString CGenICamGenCP::xmlVersionString() const {
    const std::uint32_t v = m_d->fileVersion;
    return tyx::strprintf("%d.%d.%d", static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                          static_cast<int>(v & 0xFFFF));
}

void CGenICamGenCP::DownloadXml(bool useCache) {
    SData& d = *m_d;
    const unsigned long long table = Read64(kRegManifest, "Failed to read manifest table address.");
    const unsigned int tableAddress = static_cast<unsigned int>(table);
    const unsigned long long count = Read64(tableAddress, "Failed to read manifest table entry count.");
    if (count == 0)
        throw std::runtime_error("There must be at least one entry in the manifest table.");
    const unsigned int entry = tableAddress + 8;
    const unsigned int fileVersion = Read32(entry, "Failed to read manifest entry genicam version.");
    const unsigned int schemaVersion = Read32(entry + 4, "Failed to read manifest entry schema version.");
    const unsigned int fileAddress =
        static_cast<unsigned int>(Read64(entry + 8, "Failed to read manifest entry file address."));
    const unsigned long long fileSize = Read64(entry + 16, "Failed to read manifest entry file size.");
    d.fileVersion = fileVersion;
    d.schemaVersion = schemaVersion;

    const tyx::CString dir = ports::CameraCacheDir();
    const bool zipped = (schemaVersion & (1u << 10)) != 0;
    tyx::CString name = tyx::strprintf("SchemaVersion.%s@GenICam#GenCP#%s#%s#%s@XMLVersion.%s",
                                       xmlSchemaVersionString().c_str(), vendorName().c_str(),
                                       familyName().c_str(), version().c_str(), xmlVersionString().c_str());
    name = tyx::path::MakeSafeFilename(name);
    name += zipped ? ".zip" : ".xml";
    const tyx::CString cachePath = tyx::path::MakePath(dir, name, '/');
    tyx::IFileSystem* fs = tyx::fileSystem();

    tyx::TSharedPtr<tyx::IFile> file;
    if (useCache && fs->FileExists(cachePath)) {
        file = fs->OpenFile(cachePath, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
        if (!file)
            throw std::runtime_error("Can't open cached xml file.");
    } else {
        // The size comes from the device: it is bounded before anything is allocated.
        tyx::TSharedPtr<tyx::CMemFile> memory = tyx::CMemFile::Create();
        if (fileSize > kMaxXmlSize || !memory || !memory->SetSize(static_cast<std::int64_t>(fileSize)) ||
            memory->size() < fileSize)
            throw std::runtime_error("Failed to allocate memory for xml file (size too big?).");
        const unsigned int total = static_cast<unsigned int>(fileSize);
        for (unsigned int offset = 0; offset < total;) {
            const unsigned int piece = std::min(kMaxPayload, total - offset);
            if (!Read(static_cast<std::uint64_t>(fileAddress) + offset, memory->data() + offset, piece))
                tyx::ThrowRuntimeException("Failed to download xml file at offset %u.", offset);
            offset += piece;
        }
        memory->SeekToBegin();
        file = memory;
    }

    auto load = [&] {
        if (zipped)
            LoadXMLFromZipFile(file, name);
        else
            LoadXMLFromFile(file, name);
    };
    if (d.capability & 2) {
        // The device wants its configuration bit 0 cleared while its XML is taken in.
        const unsigned long long configuration = deviceConfiguration();
        setDeviceConfiguration(static_cast<long long>(configuration & ~1ull));
        try {
            load();
        } catch (...) {
            setDeviceConfiguration(static_cast<long long>(configuration));
            throw;
        }
        setDeviceConfiguration(static_cast<long long>(configuration));
    } else {
        load();
    }

    if (!fs->FileExists(cachePath))
        tyx::IFileSystem::Copy(file, fs, cachePath, true);
}

void CGenICamGenCP::Connect() {
    SData& d = *m_d;
    d.stop.Reset();
    d.heartbeat.Create(
        tyx::delegate<void()>::FromMember<CGenICamGenCP, &CGenICamGenCP::HeartbeatThreadProc>(this));
    CGenICamAdapter::Connect(static_cast<IPort*>(this), nullptr);
    Write32(kRegAccess, 1, "Failed to write to access privilege register");
}

void CGenICamGenCP::Disconnect() {
    SData& d = *m_d;
    if (d.heartbeat.joinable()) {
        d.stop.Signal();
        d.heartbeat.Join();
    }
    std::uint8_t zero[4] = {};
    if (d.port != -1)
        Write(kRegAccess, zero, 4);
    CGenICamAdapter::Disconnect();
    tyx::CAutoCriticalSection guard(d.lock);
    d.port = -1;
}

void CGenICamGenCP::HeartbeatThreadProc() {
    SData& d = *m_d;
    for (;;) {
        const std::uint32_t timeout = d.heartbeatMs;
        if (d.stop.Wait(timeout > kHeartbeatMargin ? timeout - kHeartbeatMargin : 0))
            return;
        std::uint8_t v[4];
        if (!Read(kRegHeartbeat, v, 4))
            return;
    }
}

} // namespace tyx::cam::gic
