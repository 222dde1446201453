#pragma once
// The resource tree's own wire protocol (written down in docs/formats/restree-protocol.md): the
// encoding of requests, replies and notifications, and the frames that carry them over a byte
// stream (TCP, a serial line). Readers check every size and count against the bytes they have.
#include "Tree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tyx::res::wire {

enum EOp : std::uint8_t {
    opVerify = 1,
    opGet = 2,
    opSet = 3,
    opGetAttributes = 4,
    opGetLimits = 5,
    opGetChildren = 6,
    opSubscribe = 7,
    opUnsubscribe = 8,
    opUnsubscribeAll = 9,
    opListDir = 10,
    opFileInfo = 11,
    opCreateFile = 12,
    opDeleteFile = 13,
    opRenameFile = 14,
    opCreateDir = 15,
    opRemoveDir = 16,
    opGetFileID = 17,
    opReadFile = 18,
    opWriteBegin = 19,
    opWriteChunk = 20,
    opWriteEnd = 21,
    opWriteAbort = 22,
    opNotify = 64,
};

// A reply carries the op of its request with this bit set.
constexpr std::uint8_t kReplyBit = 0x80;
// The largest payload of one message; readers refuse larger ones before allocating.
constexpr std::uint32_t kMaxPayload = 1u << 20;
// Most entries of one list (children, directory entries, allowed texts).
constexpr std::uint32_t kMaxCount = 1u << 16;

class CWriter {
public:
    void U8(std::uint8_t v) { m_data.push_back(v); }
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v);
    void F64(double v);
    void Str(const std::string& s);
    void Bytes(const void* data, std::uint32_t size);
    void Value(const SValue& v);
    void Attributes(const resSAttributes& a);
    void Limits(const SLimits& l);
    const std::vector<unsigned char>& data() const { return m_data; }
    std::vector<unsigned char>& data() { return m_data; }

private:
    std::vector<unsigned char> m_data;
};

// Reads fields in order; the first short or malformed field makes ok() false and every later
// read answers zeros.
class CReader {
public:
    CReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t U8();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64();
    double F64();
    std::string Str();
    // A byte field: its start and length inside the message (null when short).
    const unsigned char* Bytes(std::uint32_t& size);
    SValue Value();
    resSAttributes Attributes();
    SLimits Limits();
    // A count of list entries, refused above kMaxCount or above what the bytes left can hold at
    // minEntryBytes each.
    std::uint32_t Count(std::uint32_t minEntryBytes);
    bool ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_size; }

private:
    bool Take(std::size_t n);
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Frames on a byte stream: "RT", version 1, a reserved 0 byte, the payload length (u32), the
// payload and its CRC-32 (u32), all little-endian.
std::vector<unsigned char> Frame(const std::vector<unsigned char>& payload);

// The bytes before and after a payload that frame it, for a sender that writes the three parts
// without copying the payload into one buffer.
struct SFrameEnds {
    unsigned char header[8];
    unsigned char trailer[4];
};
SFrameEnds FrameEnds(const unsigned char* payload, std::size_t size);
// The ends of a payload of size bytes whose CRC-32 is crc.
SFrameEnds FrameEnds(std::size_t size, std::uint32_t crc);
// The check of a frame that a parser handed out before checking it: the CRC the frame carries.
struct SPendingCheck {
    std::uint32_t carried = 0;
};
// Whether payload's CRC-32 is the one its frame carried: the check done.
bool PayloadIntact(const unsigned char* payload, std::size_t size, const SPendingCheck& check);
inline bool PayloadIntact(const std::vector<unsigned char>& payload, const SPendingCheck& check) {
    return PayloadIntact(payload.data(), payload.size(), check);
}

// A payload handed out where it was received: its bytes inside the parser's buffer, which no
// later read writes into while a view of it is held.
struct SPayloadView {
    std::shared_ptr<const std::vector<unsigned char>> buffer;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Collects stream bytes and hands out whole payloads; bytes that do not start a valid frame
// (a line that picked up noise) are skipped until the next frame start.
class CFrameParser {
public:
    void Feed(const unsigned char* data, std::size_t size);
    // Room for up to capacity more bytes, which a reader fills in place and hands in with
    // Commit (the bytes it read): Feed without a copy.
    unsigned char* Prepare(std::size_t capacity);
    void Commit(std::size_t size);
    // True with the next payload when a whole, intact frame is there.
    bool Next(std::vector<unsigned char>& payload);
    // Next, except that a whole frame whose payload defer picks is handed out before its CRC is
    // checked: pending holds the check, which the taker finishes (PayloadIntact) on whichever
    // thread has the time before it trusts the payload, so that the parsing thread goes on
    // reading. Frames defer leaves come checked whole, pending empty. A deferred frame that turns
    // out damaged is not searched again for a frame start.
    using FDefer = std::function<bool(const unsigned char* payload, std::size_t size)>;
    bool Next(std::vector<unsigned char>& payload, const FDefer& defer,
              std::optional<SPendingCheck>& pending);
    // The same, the payload handed out in place rather than copied: once a view was handed out,
    // the bytes that follow are collected in another buffer (one that no view holds any more).
    bool Next(SPayloadView& payload, const FDefer& defer, std::optional<SPendingCheck>& pending);

private:
    struct SBufferPool;
    // The next whole frame: its payload at m_start + kHeader, length bytes, checked as Next says;
    // false when none is whole yet. The caller steps past it (Consume).
    bool Find(const FDefer& defer, std::optional<SPendingCheck>& pending, std::uint32_t& length);
    void Consume(std::uint32_t length);

    // The bytes collected are [m_start, m_end) of m_buffer: those before are handed out or
    // skipped already, so that a buffer of several frames is not moved down once per frame, and
    // the storage stays allocated between reads. Buffers come from m_pool, to which each goes
    // back once neither the parser nor a view holds it.
    std::shared_ptr<SBufferPool> m_pool;
    std::shared_ptr<std::vector<unsigned char>> m_buffer;
    bool m_viewed = false; // a view of m_buffer was handed out
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

// Message headers: requests start with id (u32) and op (u8); replies with id, op | kReplyBit and
// the status (i32); notifications with id 0, opNotify, the path and the value.
void Request(CWriter& w, std::uint32_t id, std::uint8_t op);
void Reply(CWriter& w, std::uint32_t id, std::uint8_t op, std::int32_t status);

} // namespace tyx::res::wire
