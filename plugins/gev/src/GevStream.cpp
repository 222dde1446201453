// The stream receiver: pixel sizes, block id order, and the receive thread around the assembler.
#include "tyx/gev/GevStream.h"

#include "GevBlockAssembler.h"
#include "GevPacketRing.h"
#include "GevReceiveRing.h"

#include <limits>
#include <memory>

namespace {

// The socket holds a few frames of 1280 x 1024 x 16 bits in 1500-byte packets (the system counts
// about 2.3 KiB a packet), so a receiver that loses its core for a while loses no datagram.
constexpr int kSocketBufferBytes = 32 << 20;

} // namespace

std::uint32_t GevPixelSizeBits(std::uint32_t pixelFormat) {
    const std::uint32_t bits = (pixelFormat >> 16) & 0xFF;
    switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 12:
    case 16:
    case 24:
    case 32:
    case 36:
    case 48:
        return bits;
    default:
        return 0;
    }
}

std::uint64_t GevPayloadSize(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFormat) {
    const std::uint64_t pixels = std::uint64_t(width) * height;
    const std::uint64_t bits = GevPixelSizeBits(pixelFormat);
    if (bits != 0 && pixels > (std::numeric_limits<std::uint64_t>::max() - 7) / bits) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return (pixels * bits + 7) / 8;
}

bool Block16IsNew(std::uint16_t last, std::uint16_t id) {
    const std::uint16_t ahead = static_cast<std::uint16_t>(id - last);
    return ahead >= 1 && ahead <= 8191;
}

bool Block64IsNew(std::uint64_t last, std::uint64_t id) {
    return id != last && id - last < 0x80000000ull;
}

GevStream::GevStream() = default;

GevStream::~GevStream() {
    StopGrabbing();
}

bool GevStream::StartGrabbing(GevBlockCallback callback, void* context) {
    if (callback == nullptr || m_channel.running()) {
        return false;
    }
    m_assembler = std::make_unique<tyx::gev::CGevBlockAssembler>(callback, context);
    m_ring = std::make_unique<tyx::gev::CGevReceiveRing>(*m_assembler);
    if (!m_channel.OpenSocket(kSocketBufferBytes)) {
        m_ring.reset();
        m_assembler.reset();
        return false;
    }
    m_packets = std::make_unique<tyx::gev::CGevPacketRing>();
    if (!m_usePacketSocket || !m_packets->Open(m_channel.localPort()) ||
        !tyx::gev::CGevPacketRing::DiscardAll(m_channel.socket())) {
        m_packets.reset(); // no right to raw sockets (or no ring): the UDP socket receives
    }
    tyx::gev::CGevReceiveRing* ring = m_ring.get();
    tyx::gev::CGevPacketRing* packets = m_packets.get();
    tyx::gev::CGevBlockAssembler* assembler = m_assembler.get();
    m_channel.Start([ring, packets, assembler](const tyx::gev::CGevChannel& channel) {
        if (packets != nullptr) {
            packets->Run(channel, *assembler);
        } else {
            ring->Run(channel);
        }
    });
    m_callback = callback;
    m_context = context;
    return true;
}

bool GevStream::StopGrabbing() {
    if (m_callback == nullptr) {
        return true;
    }
    m_channel.Close();
    m_packets.reset();
    m_ring.reset();
    m_assembler.reset();
    m_callback = nullptr;
    m_context = nullptr;
    return true;
}
