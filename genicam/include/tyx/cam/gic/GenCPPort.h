#pragma once
// CGenICamGenCP: GenCP (the GenICam Control Protocol) over a serial line that the communication
// layer holds open, and at the same time the camera's GenICam node map.
//
// Every frame is a serial prefix (preamble 0x0100, CCD checksum, SCD checksum, channel 0), a
// CCD (flags or status, command id, SCD length, request id) and the SCD, all big-endian. A
// transaction makes up to three attempts; the acknowledge time-out follows the device's
// maximum response time and the time the bytes need on the line at its baud rate. An
// acknowledge is taken as the answer only when it carries the request id of the outstanding
// request, so that a late answer to an earlier request is never mistaken for the current one.
//
// Calling order: Open, optionally the baud-rate operations, DownloadXml, Connect. Connect starts
// a heartbeat thread that reads the heartbeat register while connected. Every transaction holds
// the object's lock, so the heartbeat, the node map and direct register calls may come from any
// thread.
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/Export.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdint>
#include <memory>

namespace tyx::cam::gic {

// The GenCP serial checksum of length bytes taken as big-endian 16-bit words (an odd last byte
// is the high byte of a word), added to initial, the carries folded back, complemented.
GENICAMADAPTER_EXPORT unsigned short CalcCrcUdp(const void* data, unsigned short length,
                                                unsigned int initial = 0);

class GENICAMADAPTER_EXPORT CGenICamGenCP : public CGenICamAdapter, private IPort {
public:
    // Largest data size of one transaction (bytes).
    static constexpr unsigned int kMaxPayload = 512;
    // Largest XML file a device may announce (bytes); more is refused before anything is
    // allocated.
    static constexpr unsigned long long kMaxXmlSize = 64ull * 1024ull * 1024ull;
    // How many pending acknowledges one transaction accepts before it gives up.
    static constexpr unsigned int kMaxPending = 100;

    CGenICamGenCP();
    ~CGenICamGenCP() override;
    CGenICamGenCP(const CGenICamGenCP&) = delete;
    CGenICamGenCP& operator=(const CGenICamGenCP&) = delete;

    void Disconnect() override;
    bool Read(std::uint64_t address, void* data, unsigned int size) override;
    bool Write(std::uint64_t address, const void* data, unsigned int size) override;

    // Binds the communication layer's port and reads the bootstrap values; raises
    // std::runtime_error when the device is not a GenCP 1.0 or 1.1 device or does not answer.
    void Open(int port);
    int baudRate();
    void GetSupportedBaudRates(tyx::TArray<int>& rates);
    // Writes the rate to the device; the host side of the line is the caller's business.
    void setBaudRate(int rate);

    unsigned int numReads() const;
    unsigned int numWrites() const;
    unsigned int numPending() const;
    unsigned long long deviceCapability() const;
    unsigned long long deviceConfiguration();
    void setDeviceConfiguration(long long value);

    tyx::CString model();
    tyx::CString version();
    tyx::CString familyName();
    tyx::CString vendorName();
    tyx::CString serial();
    tyx::CString xmlSchemaVersionString() const;
    tyx::CString xmlVersionString() const;

    void DownloadXml(bool useCache);
    void Connect();

    // The request id the next transaction uses (statistics and tests).
    unsigned short requestId() const;

private:
    struct SData;
    bool Transaction(bool write, std::uint64_t address, void* data, unsigned int size);
    void HeartbeatThreadProc();
    tyx::CString ReadText(unsigned int address, const char* error);
    unsigned int Read32(unsigned int address, const char* error);
    unsigned long long Read64(unsigned int address, const char* error);
    void Write32(unsigned int address, unsigned int value, const char* error);

    std::unique_ptr<SData> m_d;
};

} // namespace tyx::cam::gic
