// The message channel: EVENT commands delivered by event id and acknowledged to their sender.
#include "tyx/gev/GevMessage.h"

#include "tyx/ByteOrder.h"
#include "tyx/gev/Gvcp.h"

namespace {

// Receives EVENT datagrams on the channel, hands the id of each event record to one callback and
// acknowledges the command if its sender asks for that. A set m_callback also marks the object as
// started: Start sets it before the channel opens, so that Handle finds it with the first
// datagram, and Stop clears it only after the channel is closed. A command that repeats the last
// request id is not delivered again but is still acknowledged, since the first acknowledge may
// have been lost.
constexpr std::uint16_t kEventCmd = 0x00C0;
constexpr std::uint16_t kEventAck = 0x00C1;
constexpr std::uint8_t kFlagExtendedIds = 0x10;
constexpr std::size_t kStandardRecord = 16;
constexpr std::size_t kExtendedRecord = 24;
// The smallest datagram that can hold the header and one byte of a record.
constexpr std::size_t kMinimumDatagram = 9;

} // namespace

GevMessage::~GevMessage() {
    Stop();
}

bool GevMessage::Start(std::function<void(std::uint16_t)> callback) {
    if (!callback || m_channel.running()) {
        return false;
    }
    m_callback = std::move(callback);
    m_lastRequestId = 0;
    if (!m_channel.Open(gvcp::kAnswerBufferSize, 1,
                        [this](const std::uint8_t* datagram, std::size_t size, const sockaddr_in& from) {
                            Handle(datagram, size, from);
                        })) {
        m_callback = nullptr;
        return false;
    }
    return true;
}

bool GevMessage::Stop() {
    if (!m_callback) {
        return true;
    }
    m_channel.Close();
    m_callback = nullptr;
    return true;
}

void GevMessage::Handle(const std::uint8_t* p, std::size_t size, const sockaddr_in& from) {
    if (size < kMinimumDatagram) {
        return;
    }
    const std::uint8_t flags = p[1];
    const std::uint16_t command = tyx::LoadBE16(p + 2);
    const std::uint16_t length = tyx::LoadBE16(p + 4);
    const std::uint16_t requestId = tyx::LoadBE16(p + 6);
    // The size is at least 9 here, so subtracting the 8-byte header cannot wrap.
    if (length > size - gvcp::kHeaderSize || command != kEventCmd) {
        return;
    }
    if (requestId != m_lastRequestId) {
        const std::size_t record = (flags & kFlagExtendedIds) != 0 ? kExtendedRecord : kStandardRecord;
        // Only whole records are read: a length of 40 with 16-byte records gives those at 0 and
        // 16, and the last 8 bytes are ignored.
        for (std::size_t offset = 0; offset + record <= length; offset += record) {
            m_callback(tyx::LoadBE16(p + gvcp::kHeaderSize + offset + 2));
        }
    }
    m_lastRequestId = requestId;
    // The acknowledge leaves after the callbacks have returned, so a slow callback delays it.
    if ((flags & gvcp::kFlagAckRequired) != 0) {
        std::uint8_t ack[gvcp::kHeaderSize];
        tyx::StoreBE16(ack, 0);
        tyx::StoreBE16(ack + 2, kEventAck);
        tyx::StoreBE16(ack + 4, 0);
        tyx::StoreBE16(ack + 6, requestId);
        m_channel.SendTo(ack, sizeof ack, from);
    }
}
