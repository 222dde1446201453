// The GVCP wire format shared by the control channel, discovery, the stream receiver and the
// message channel: the command and acknowledge headers (big-endian), the command and answer codes,
// the bootstrap registers, the status texts and the socket helpers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gvcp {

constexpr std::uint16_t kPort = 3956;
constexpr std::uint8_t kKey = 0x42;
constexpr std::uint8_t kFlagAckRequired = 0x01;
constexpr std::uint8_t kFlagBroadcastAck = 0x10;
constexpr std::size_t kHeaderSize = 8;
// Answers fit a 576-byte datagram less the IP and UDP headers; that bounds a memory access.
constexpr std::size_t kAnswerBufferSize = 548;
constexpr std::size_t kMaxMemoryBytes = 536;

enum ECommand : std::uint16_t {
    eDiscoveryCmd = 0x0002,
    eDiscoveryAck = 0x0003,
    eForceIpCmd = 0x0004,
    eReadRegCmd = 0x0080,
    eReadRegAck = 0x0081,
    eWriteRegCmd = 0x0082,
    eWriteRegAck = 0x0083,
    eReadMemCmd = 0x0084,
    eReadMemAck = 0x0085,
    eWriteMemCmd = 0x0086,
    eWriteMemAck = 0x0087,
    ePendingAck = 0x0089,
};

enum ERegister : std::uint32_t {
    eRegVersion = 0x0000,
    eRegFirstUrl = 0x0200,
    eRegGvspCapability = 0x092C,
    eRegMessageCapability = 0x0930,
    eRegGvcpCapability = 0x0934,
    eRegHeartbeatTimeout = 0x0938,
    eRegPendingTimeout = 0x0958,
    eRegCCP = 0x0A00,
    eRegMCP = 0x0B00,
    eRegMCDA = 0x0B10,
    eRegMCSP = 0x0B1C,
    eRegSCP0 = 0x0D00,
    eRegSCPS0 = 0x0D04,
    eRegSCDA0 = 0x0D18,
    eRegSCSP0 = 0x0D1C,
};

// Control channel privilege values.
constexpr std::uint32_t kCcpRelease = 0;
constexpr std::uint32_t kCcpControl = 2;

struct SAckHeader {
    std::uint16_t status = 0;
    std::uint16_t answer = 0;
    std::uint16_t length = 0;
    std::uint16_t ackId = 0;
};

// Writes the 8-byte command header at p.
void StoreCommandHeader(std::uint8_t* p, std::uint8_t flags, std::uint16_t command, std::uint16_t length,
                        std::uint16_t requestId);
// Reads the acknowledge header; false when fewer than 8 bytes arrived.
bool LoadAckHeader(const std::uint8_t* p, std::size_t size, SAckHeader& header);

} // namespace gvcp

// The text of a GVCP status code; "UNKNOWN" for codes outside the table.
const char* GevStatusToString(std::uint16_t status);

// Sets the receive time-out of a socket; the result of setsockopt. A time-out of 0 would wait
// without end, so callers never pass one (see the control channel's floors).
int setsocktimeout(int socket, int milliseconds);

// Start-up and clean-up hooks of the socket layer: nothing to do on this platform.
void gevStartup();
void gevCleanup();
