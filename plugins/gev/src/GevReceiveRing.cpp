// Batched receive of GVSP datagrams. Each message of the batch is read into three parts: the
// 8-byte standard header, then the place in the current block's slot where the payload packet the
// block expects at that position would go (SPlacement), then the rest of the message's own buffer.
// A packet that turns out to be the expected one has its data in place already; any other has
// the bytes that went into the placement moved back behind its header (making its buffer the
// whole datagram again) and the placement zeroed, before any packet of the batch is handled, so a
// wrong guess never leaves foreign bytes in a block and costs only the copy it would have had.
#include "GevReceiveRing.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tyx::gev {

CGevReceiveRing::CGevReceiveRing(CGevBlockAssembler& assembler)
    : m_assembler(assembler), m_buffers(std::size_t(kBatch) * kCapacity), m_messages(kBatch),
      m_parts(kBatch * 3), m_from(kBatch), m_placements(kBatch), m_matched(kBatch) {}

int CGevReceiveRing::ReceiveBatch(const CGevChannel& channel, int flags) {
    constexpr std::size_t kHeader = CGevBlockAssembler::kStandardHeader;
    for (unsigned i = 0; i < kBatch; ++i) {
        std::uint8_t* buffer = m_buffers.data() + std::size_t(i) * kCapacity;
        SPlacement& placement = m_placements[i];
        placement = m_assembler.Predict(i);
        iovec* parts = &m_parts[std::size_t(i) * 3];
        parts[0] = {buffer, kHeader};
        parts[1] = {placement.data, placement.size};
        parts[2] = {buffer + kHeader + placement.size, kCapacity - kHeader - placement.size};
        mmsghdr& message = m_messages[i];
        message = {};
        message.msg_hdr.msg_name = &m_from[i];
        message.msg_hdr.msg_namelen = sizeof m_from[i];
        message.msg_hdr.msg_iov = parts;
        message.msg_hdr.msg_iovlen = 3;
    }
    const int received = recvmmsg(channel.socket(), m_messages.data(), kBatch, flags, nullptr);
    if (received <= 0) {
        return received;
    }
    // First every guess is checked and every wrong one undone, while no slot has changed.
    for (int i = 0; i < received; ++i) {
        const std::size_t size = m_messages[i].msg_len;
        const std::uint8_t* buffer = m_buffers.data() + std::size_t(i) * kCapacity;
        const SPlacement& placement = m_placements[i];
        const bool accepted = channel.Accepts(m_from[i], m_messages[i].msg_hdr.msg_flags);
        m_matched[i] =
            accepted && size >= kHeader && CGevBlockAssembler::Matches(placement, buffer, size - kHeader);
        if (!m_matched[i] && placement.data != nullptr && size > kHeader) {
            const std::size_t placed = std::min(size - kHeader, placement.size);
            std::memmove(m_buffers.data() + std::size_t(i) * kCapacity + kHeader, placement.data, placed);
            std::memset(placement.data, 0, placed);
        }
        if (!accepted) {
            m_messages[i].msg_len = 0; // handed to nobody
        }
    }
    for (int i = 0; i < received; ++i) {
        const std::size_t size = m_messages[i].msg_len;
        if (m_matched[i]) {
            m_assembler.HandlePlaced(m_placements[i], size - kHeader);
            ++m_placed;
        } else if (size != 0) {
            m_assembler.Handle(m_buffers.data() + std::size_t(i) * kCapacity, size);
        }
    }
    return received;
}

void CGevReceiveRing::Run(const CGevChannel& channel) {
    while (!channel.stopping()) {
        // Waits (at most the socket's 10 ms) for the first datagram, then takes what is queued.
        const int received = ReceiveBatch(channel, MSG_WAITFORONE);
        if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            break;
        }
        // The socket is drained in the middle of a block: let the rest of the block gather
        // rather than wake for every few packets. A complete block is never held back (it was
        // delivered in the batch); the pause only delays the end of one in progress.
        if (received > 0 && received < int(kBatch) && m_assembler.inProgress()) {
            const timespec pause{0, kGatherMicroseconds * 1000};
            nanosleep(&pause, nullptr);
        }
    }
}

} // namespace tyx::gev
