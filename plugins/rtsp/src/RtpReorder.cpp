/*
 * Stores early packets in slots and hands them back; the templates in the header decide when.
 */
#include "RtpReorder.h"

namespace tyx::cam {

void CRtpReorderWindow::Hold(const SRtpPacket& packet, Clock::time_point now) {
    SSlot& slot = SlotOf(packet.sequence);
    // A second copy of a packet already held changes nothing.
    if (slot.used)
        return;
    slot.used = true;
    slot.packet = packet;
    slot.payload.assign(packet.payload, packet.payload + packet.payloadSize);
    slot.arrived = now;
    ++m_held;
}

SRtpPacket CRtpReorderWindow::Take(SSlot& slot) {
    SRtpPacket packet = slot.packet;
    // The stored pointer still refers to the caller's datagram, which may have been reused. The
    // slot's copy lasts until Hold fills the slot again.
    packet.payload = slot.payload.data();
    packet.payloadSize = slot.payload.size();
    slot.used = false;
    --m_held;
    return packet;
}

void CRtpReorderWindow::Reset() {
    for (SSlot& slot : m_slots)
        slot.used = false;
    m_held = 0;
    m_next = 0;
    m_started = false;
}

} // namespace tyx::cam
