#pragma once
// CGenICamCxp: the registers of a CoaXPress device through a control channel of the
// communication layer, and at the same time the device's GenICam node map. It offers typed
// accessors for the bootstrap registers and downloads the device's XML into a cache on disk.
//
// Control packets (every number big-endian but the CRC):
//   read request   0x00, size (24 bits), address (32 bits), CRC of the 8 bytes before it
//   write request  0x01, size, address, data padded to 4 bytes, CRC of everything before it
//   acknowledge    4 code bytes (0, 2, 3 equal; byte 1 ignored), then by code:
//                  0 data: size, padded data, CRC;  1 done;  2 tentative;  4 wait: 4, ms, CRC
// The port has no lock: one transaction owns the line from its flush to its last acknowledge,
// so one object must not run two transactions at once.
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/Export.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdint>

namespace tyx::cam::gic {

// The CoaXPress CRC: reflected CRC-32 (polynomial 0x04C11DB7), start 0xFFFFFFFF, no final
// inversion. Packets carry the register (not swapped) as a little-endian 32-bit value.
GENICAMADAPTER_EXPORT unsigned int InitCrcCxp();
GENICAMADAPTER_EXPORT unsigned int UpdateCrcCxp(unsigned int crc, const void* data, unsigned int length);
// The register with its four bytes swapped.
GENICAMADAPTER_EXPORT unsigned int FiniCrcCxp(unsigned int crc);
GENICAMADAPTER_EXPORT unsigned int CalcCrcCxp(const void* data, unsigned int length);

class GENICAMADAPTER_EXPORT CGenICamCxp : public CGenICamAdapter, private IPort {
public:
    // Bounds of the payload limit: a device that reports a control packet size of 24 bytes or
    // less still moves data 4 bytes at a time, and one that reports a huge size cannot make a
    // transaction allocate more than this.
    static constexpr unsigned int kMinPayload = 4;
    static constexpr unsigned int kMaxPayload = 65536;
    // Largest XML file a device may announce (bytes); more is refused before anything is
    // allocated.
    static constexpr unsigned int kMaxXmlSize = 64u * 1024u * 1024u;
    // Longest wait a wait acknowledge may ask for (ms), and how many intermediate acknowledges
    // one transaction accepts: a device that keeps answering "wait" cannot hold the caller.
    static constexpr unsigned int kMaxWaitMs = 60000;
    static constexpr unsigned int kMaxTentative = 256;

    CGenICamCxp();
    ~CGenICamCxp() override;
    CGenICamCxp(const CGenICamCxp&) = delete;
    CGenICamCxp& operator=(const CGenICamCxp&) = delete;

    void Disconnect() override;
    // One register transaction, split into pieces of the payload limit; false on any failure
    // (most failures also write a log line).
    bool Read(std::uint64_t address, void* data, unsigned int size) override;
    bool Write(std::uint64_t address, const void* data, unsigned int size) override;

    // Binds the communication layer's port, zeroes the counters and takes the payload limit from
    // the device's control packet size.
    void Open(int port);
    // Open, DownloadXml(true), then connects the node map to this port.
    void Connect(int port);
    void Connect();
    void DownloadXml(bool useCache);

    tyx::CString xmlUri() const { return m_xmlUrl; }
    unsigned int numReads() const { return m_reads; }
    unsigned int numWrites() const { return m_writes; }
    unsigned int numTenative() const { return m_tentative; }
    unsigned int payloadLimit() const { return m_payloadLimit; }
    int port() const { return m_port; }

    unsigned int ReadReg(unsigned int address);
    void WriteReg(unsigned int address, unsigned int value);
    unsigned long long ReadReg64(unsigned long long address);
    void WriteReg64(unsigned int address, unsigned long long value);
    tyx::CString ReadString(unsigned int address, unsigned int length);
    void WriteString(unsigned int address, const char* text, unsigned int length);

    // Bootstrap registers.
    unsigned int standard() { return ReadReg(0x0000); }
    unsigned int revision() { return ReadReg(0x0004); }
    unsigned int xmlManifestSize() { return ReadReg(0x0008); }
    unsigned int xmlManifestSelector() { return ReadReg(0x000C); }
    void setXmlManifestSelector(unsigned int value) { WriteReg(0x000C, value); }
    unsigned int xmlVersion() { return ReadReg(0x0010); }
    unsigned int xmlSchemaVersion() { return ReadReg(0x0014); }
    unsigned int xmlUriAddress() { return ReadReg(0x0018); }
    unsigned int lidc2Address() { return ReadReg(0x001C); }
    tyx::CString deviceVendorName() { return ReadString(0x2000, 32); }
    tyx::CString deviceModelName() { return ReadString(0x2020, 32); }
    tyx::CString deviceManufacturerInfo() { return ReadString(0x2040, 48); }
    tyx::CString deviceVersion() { return ReadString(0x2070, 32); }
    tyx::CString deviceSerialNumber() { return ReadString(0x20B0, 16); }
    tyx::CString deviceUserId() { return ReadString(0x20C0, 16); }
    void setDeviceUserId(const char* text) { WriteString(0x20C0, text, 16); }
    unsigned int widthAddress() { return ReadReg(0x3000); }
    unsigned int heightAddress() { return ReadReg(0x3004); }
    unsigned int acquisitionModeAddress() { return ReadReg(0x3008); }
    unsigned int acquisitionStartAddress() { return ReadReg(0x300C); }
    unsigned int acquisitionStopAddress() { return ReadReg(0x3010); }
    unsigned int pixelFormatAddress() { return ReadReg(0x3014); }
    unsigned int deviceTapGeometryAddress() { return ReadReg(0x3018); }
    unsigned int imageStreamIdAddress(unsigned int n) { return ReadReg(0x301C + 4 * n); }
    void ConnectionReset() { WriteReg(0x4000, 1); }
    unsigned int deviceConnectionId() { return ReadReg(0x4004); }
    unsigned int masterHostConnectionId() { return ReadReg(0x4008); }
    void setMasterHostConnectionId(unsigned int value) { WriteReg(0x4008, value); }
    unsigned int controlPacketSizeMax() { return ReadReg(0x400C); }
    // Does not touch the device: the payload limit becomes value - 24 (within the bounds above).
    void setControlPacketSizeMax(unsigned int value);
    unsigned int streamPacketSizeMax() { return ReadReg(0x4010); }
    void setStreamPacketSizeMax(unsigned int value) { WriteReg(0x4010, value); }
    unsigned int connectionConfig() { return ReadReg(0x4014); }
    void setConnectionConfig(unsigned int value) { WriteReg(0x4014, value); }
    unsigned int connectionConfigDefault() { return ReadReg(0x4018); }
    unsigned int testMode() { return ReadReg(0x401C); }
    void setTestMode(unsigned int value) { WriteReg(0x401C, value); }
    unsigned int testErrorCountSelector() { return ReadReg(0x4020); }
    void setTestErrorCountSelector(unsigned int value) { WriteReg(0x4020, value); }
    unsigned int testErrorCount() { return ReadReg(0x4024); }
    void setTestErrorCount(unsigned int value) { WriteReg(0x4024, value); }
    unsigned long long testPacketCountTx() { return ReadReg64(0x4028); }
    void setTestPacketCountTx(unsigned long long value) { WriteReg64(0x4028, value); }
    unsigned long long testPacketCountRx() { return ReadReg64(0x4030); }
    void setTestPacketCountRx(unsigned long long value) { WriteReg64(0x4030, value); }
    unsigned int electricalComplianceTest() { return ReadReg(0x4038); }
    void setElectricalComplianceTest(unsigned int value) { WriteReg(0x4038, value); }
    unsigned int hsUpconnection() { return ReadReg(0x403C); }

private:
    bool Transaction(bool write, std::uint64_t address, void* data, unsigned int size);

    int m_port = -1;
    tyx::CString m_xmlUrl;
    unsigned int m_reads = 0;
    unsigned int m_writes = 0;
    unsigned int m_tentative = 0;
    unsigned int m_payloadLimit = 512;
};

} // namespace tyx::cam::gic
