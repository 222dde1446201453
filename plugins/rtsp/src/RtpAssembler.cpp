#include "RtpAssembler.h"

#include <algorithm>

namespace tyx::cam {

bool CRtpAssembler::Feed(std::uint16_t sequence, std::uint32_t timestamp, bool marker,
                         const std::uint8_t* payload, std::size_t size) {
    if (!Readable(payload, size))
        return false;
    if (!m_waiting && IsBehind(sequence))
        return false;
    const bool sameFrame = !m_waiting && timestamp == m_timestamp;
    if (sameFrame) {
        if (sequence != static_cast<std::uint16_t>(m_lastSequence + 1)) {
            m_waiting = true;
            return false;
        }
    } else {
        if (!IsFrameStart(payload, size)) {
            m_waiting = true;
            return false;
        }
        // Whether begun from waiting or because the timestamp changed, a frame starts empty:
        // bytes left from an unfinished frame must not reach this one.
        m_waiting = false;
        m_timestamp = timestamp;
        m_firstSequence = sequence;
        m_size = 0;
    }
    if (!Append(payload, size, marker)) {
        m_waiting = true;
        return false;
    }
    m_lastSequence = sequence;
    if (!marker)
        return false;
    m_waiting = true;
    return true;
}

bool CRtpAssembler::IsBehind(std::uint16_t sequence) const {
    const auto held = static_cast<std::uint16_t>(m_lastSequence - m_firstSequence);
    if (static_cast<std::uint16_t>(m_lastSequence - sequence) <= held)
        return true;
    const auto before = static_cast<std::uint16_t>(m_firstSequence - sequence);
    return before >= 1 && before <= kMaxLate;
}

void CRtpAssembler::Reserve(std::size_t bytes, std::size_t limit) {
    if (bytes <= m_buffer.size())
        return;
    // Grown geometrically so that frames of growing size reallocate rarely.
    m_buffer.resize(std::max(bytes, std::min(m_buffer.size() * 2, limit)));
}

} // namespace tyx::cam
