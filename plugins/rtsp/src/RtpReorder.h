#pragma once
// Puts the RTP packets of one stream back in sequence order before reassembly, so that a network
// that swaps neighbouring datagrams costs no frame. The window holds at most kSlots packets that
// arrived ahead of the one expected next, each for at most kMaxHold: a packet that does not come
// by then (or before the window overflows) is taken as lost, and what follows it goes on in order.
// The assembler then sees the gap and drops only the frame the lost packet belonged to.
//
// Packets behind the expected one (copies, stragglers of a frame given up on) go on at once: the
// assembler passes over them. A jump of more than kMaxJump ahead, or of more than
// CRtpAssembler::kMaxLate behind, is a sender that started over: the window gives up what it
// holds, in order, and starts again from that packet.
#include "RtpAssembler.h"
#include "RtpPacket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tyx::cam {

class CRtpReorderWindow {
public:
    using Clock = std::chrono::steady_clock;
    // Packets held at most: a few more than a network's usual misordering depth.
    static constexpr std::uint16_t kSlots = 8;
    // How long a held packet waits for those before it.
    static constexpr std::chrono::milliseconds kMaxHold{20};
    // The reordering and dropout bounds of RTP's own statistics.
    static constexpr std::uint16_t kMaxJump = 3000;

    // Takes one parsed packet; release(const SRtpPacket&) is called for it and for every held
    // packet that is now in order, in sequence order. A packet that is held is copied, so the
    // caller's datagram may be reused once Push returns. release returns false to stop the
    // releases (the receiver is stopping); Push then returns false too.
    template <class F> bool Push(const SRtpPacket& packet, Clock::time_point now, F&& release);
    // Gives up waiting for packets missing before one held longer than kMaxHold, releasing what
    // follows them in order.
    template <class F> bool Expire(Clock::time_point now, F&& release);
    // Forgets what is held and the expected sequence number.
    void Reset();

    bool holding() const { return m_held != 0; }

private:
    struct SSlot {
        bool used = false;
        SRtpPacket packet;
        std::vector<std::uint8_t> payload;
        Clock::time_point arrived;
    };

    SSlot& SlotOf(std::uint16_t sequence) { return m_slots[sequence % kSlots]; }
    void Hold(const SRtpPacket& packet, Clock::time_point now);
    // The held packet's header with its payload pointing into the slot's copy.
    SRtpPacket Take(SSlot& slot);
    // Releases the expected packet and those after it while they are held.
    template <class F> bool Drain(F&& release);
    // Moves the expected sequence number to the oldest held packet's and drains from there.
    template <class F> bool SkipToHeld(F&& release);

    std::array<SSlot, kSlots> m_slots;
    unsigned m_held = 0;
    std::uint16_t m_next = 0;
    bool m_started = false;
};

template <class F> bool CRtpReorderWindow::Drain(F&& release) {
    while (m_held != 0) {
        SSlot& slot = SlotOf(m_next);
        if (!slot.used || slot.packet.sequence != m_next)
            break;
        const SRtpPacket packet = Take(slot);
        ++m_next;
        if (!release(packet))
            return false;
    }
    return true;
}

template <class F> bool CRtpReorderWindow::SkipToHeld(F&& release) {
    for (std::uint16_t step = 0; step < kSlots && m_held != 0; ++step, ++m_next) {
        const SSlot& slot = SlotOf(m_next);
        if (slot.used && slot.packet.sequence == m_next)
            break;
    }
    return Drain(release);
}

template <class F>
bool CRtpReorderWindow::Push(const SRtpPacket& packet, Clock::time_point now, F&& release) {
    if (!m_started) {
        m_started = true;
        m_next = packet.sequence;
    }
    const int ahead = static_cast<std::int16_t>(static_cast<std::uint16_t>(packet.sequence - m_next));
    if (ahead < 0 && ahead >= -static_cast<int>(CRtpAssembler::kMaxLate))
        return release(packet);
    if (ahead < 0 || ahead > static_cast<int>(kMaxJump)) {
        // A sender that started over: what is held goes first, then the stream goes on from here.
        while (m_held != 0)
            if (!SkipToHeld(release))
                return false;
        m_next = packet.sequence;
    }
    // Too far ahead for the window: the oldest missing packets are given up until it fits.
    while (static_cast<std::uint16_t>(packet.sequence - m_next) >= kSlots) {
        if (m_held == 0) {
            m_next = static_cast<std::uint16_t>(packet.sequence - (kSlots - 1));
            break;
        }
        SSlot& slot = SlotOf(m_next);
        const bool held = slot.used && slot.packet.sequence == m_next;
        const SRtpPacket oldest = held ? Take(slot) : SRtpPacket{};
        ++m_next;
        if (held && !release(oldest))
            return false;
    }
    if (packet.sequence != m_next) {
        Hold(packet, now);
        return Drain(release);
    }
    ++m_next;
    return release(packet) && Drain(release);
}

template <class F> bool CRtpReorderWindow::Expire(Clock::time_point now, F&& release) {
    while (m_held != 0) {
        Clock::time_point oldest = Clock::time_point::max();
        for (const SSlot& slot : m_slots)
            if (slot.used && slot.arrived < oldest)
                oldest = slot.arrived;
        if (now - oldest < kMaxHold)
            return true;
        if (!SkipToHeld(release))
            return false;
    }
    return true;
}

} // namespace tyx::cam
