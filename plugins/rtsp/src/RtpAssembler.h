#pragma once
// Frame reassembly from RTP payloads, one packet at a time. The base class tracks frames the same
// way for every payload kind; each kind says what starts a frame and where a packet's data goes.
//
// In the waiting state only a frame start is taken (it begins a frame with its timestamp). Inside
// a frame, a packet of the same timestamp must carry the next sequence number (16 bits) or the
// frame is abandoned; a packet of another timestamp begins a new frame when it is a frame start
// and abandons the frame otherwise. A frame is never delivered incomplete.
//
// Duplicates are passed over without harm: a packet whose sequence number lies within the frame's
// packets already held (first to last), or at most kMaxLate numbers before the frame's first, is a
// copy or a straggler of what came before and is ignored; the frame goes on.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::cam {

class CRtpAssembler {
public:
    // How far behind the frame's first packet a sequence number still counts as late rather than
    // as a sender that started over (the reordering bound of RTP's own statistics).
    static constexpr std::uint16_t kMaxLate = 100;

    virtual ~CRtpAssembler() = default;

    // Takes one packet's payload; true when its marker completed a frame, which frame() and
    // frameSize() then give until the next call.
    bool Feed(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const std::uint8_t* payload,
              std::size_t size);

    const std::uint8_t* frame() const { return m_buffer.data(); }
    std::size_t frameSize() const { return m_size; }
    bool waiting() const { return m_waiting; }
    // Bytes the frame buffer holds (at least frameSize()).
    std::size_t capacity() const { return m_buffer.size(); }

protected:
    // False for a payload too short for the headers the kind reads: such a packet is dropped.
    virtual bool Readable(const std::uint8_t* payload, std::size_t size) const = 0;
    virtual bool IsFrameStart(const std::uint8_t* payload, std::size_t size) const = 0;
    // Places the packet's data into the frame; false abandons the frame.
    virtual bool Append(const std::uint8_t* payload, std::size_t size, bool marker) = 0;

    // Grows the frame buffer to at least bytes, keeping its contents; new bytes are zero. Growth
    // beyond what is asked stops at limit.
    void Reserve(std::size_t bytes, std::size_t limit = SIZE_MAX);
    std::uint8_t* buffer() { return m_buffer.data(); }

    // Bytes of the frame so far; a new frame starts at 0.
    std::size_t m_size = 0;

private:
    std::vector<std::uint8_t> m_buffer;
    // A copy of a packet already held, or a late one from before the frame.
    bool IsBehind(std::uint16_t sequence) const;

    std::uint32_t m_timestamp = 0;
    std::uint16_t m_firstSequence = 0;
    std::uint16_t m_lastSequence = 0;
    bool m_waiting = true;
};

} // namespace tyx::cam
