// GevStream: the GVSP receiver of one stream channel. It receives on a UDP socket of its own,
// reassembles the packets of each block (an image, a chunk-data block, a JPEG or a compressed
// image) in 16 slots and hands every complete block to a callback on its receive thread. Blocks
// with a gap are never delivered and no packet is asked for again.
//
// Where the process may open a packet socket, the datagrams to the stream's port are taken from a
// memory-mapped ring a block of packets at a time (the UDP socket then only holds the port);
// otherwise from the UDP socket in batches of up to 64 a receive call, the data of the payload
// packets a block expects written straight into its slot. Either holds a few frames.
// Only datagrams from the camera's address (SetCameraAddress) are accepted. StartGrabbing,
// StopGrabbing and SetCameraAddress belong to the owner's thread; the callback runs on the receive
// thread, which StopGrabbing joins before the socket is closed. IPv4 addresses cross this
// interface as GVCP registers hold them: the first octet in the most significant byte.
#pragma once

#include "tyx/gev/internal/GevChannel.h"

#include <cstdint>
#include <memory>

// (context, block data, delivered size, payload type, block id: the low 16 bits of the camera's).
namespace tyx::gev {
class CGevBlockAssembler;
class CGevReceiveRing;
class CGevPacketRing;
} // namespace tyx::gev

using GevBlockCallback = void (*)(void* context, const void* data, std::uint32_t size,
                                  std::uint16_t payloadType, std::uint64_t blockId);

// Bits per pixel from the occupied-bits field of a GigE Vision pixel format; 0 for sizes outside
// 1, 2, 4, 8, 12, 16, 24, 32, 36 and 48.
std::uint32_t GevPixelSizeBits(std::uint32_t pixelFormat);
// The exact data size of an image: width x height x bits per pixel / 8, rounded up.
std::uint64_t GevPayloadSize(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFormat);
// Whether a block id starts a newer block than the newest one: 16-bit ids 1 to 8191 ahead
// (modulo 65536), 64-bit ids less than 2^31 ahead.
bool Block16IsNew(std::uint16_t last, std::uint16_t id);
bool Block64IsNew(std::uint64_t last, std::uint64_t id);

class GevStream {
public:
    GevStream();
    ~GevStream();
    GevStream(const GevStream&) = delete;
    GevStream& operator=(const GevStream&) = delete;

    // False for an empty callback, while grabbing, or when the socket cannot be opened.
    bool StartGrabbing(GevBlockCallback callback, void* context);
    bool StopGrabbing();
    std::uint16_t localPort() const { return m_channel.localPort(); }
    bool grabbing() const { return m_channel.running(); }
    // Whether the next StartGrabbing may receive through a packet socket (true at construction),
    // and whether the running stream does.
    void SetUsePacketSocket(bool use) { m_usePacketSocket = use; }
    bool packetSocket() const { return m_packets != nullptr; }
    // Accept stream packets from this address only (0, the start: from none).
    void SetCameraAddress(std::uint32_t cameraIp) { m_channel.SetCameraAddress(cameraIp); }
    // 8 zero bytes from the stream socket to the camera, to open a path through firewalls.
    bool SendDummyPacket(std::uint32_t deviceIp, std::uint16_t port) {
        return m_channel.SendDummyPacket(deviceIp, port);
    }

private:
    // The slots, used by the receive thread only, and discarded once it has ended.
    std::unique_ptr<tyx::gev::CGevBlockAssembler> m_assembler;
    std::unique_ptr<tyx::gev::CGevReceiveRing> m_ring;
    std::unique_ptr<tyx::gev::CGevPacketRing> m_packets; // set while a packet socket receives
    bool m_usePacketSocket = true;
    tyx::gev::CGevChannel m_channel;
    GevBlockCallback m_callback = nullptr;
    void* m_context = nullptr;
};
