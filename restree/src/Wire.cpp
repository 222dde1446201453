#include "Wire.h"

#include "tyx/ByteOrder.h"
#include "tyx/Crc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

namespace tyx::res::wire {

// The wire is little-endian throughout; a double goes as the bits of its IEEE 754 form.
void CWriter::U32(std::uint32_t v) {
    std::uint8_t bytes[4];
    tyx::StoreLE32(bytes, v);
    m_data.insert(m_data.end(), bytes, bytes + 4);
}

void CWriter::U64(std::uint64_t v) {
    std::uint8_t bytes[8];
    tyx::StoreLE64(bytes, v);
    m_data.insert(m_data.end(), bytes, bytes + 8);
}

void CWriter::F64(double v) {
    U64(std::bit_cast<std::uint64_t>(v));
}

void CWriter::Str(const std::string& s) {
    Bytes(s.data(), static_cast<std::uint32_t>(s.size()));
}

void CWriter::Bytes(const void* data, std::uint32_t size) {
    U32(size);
    const auto* p = static_cast<const unsigned char*>(data);
    m_data.insert(m_data.end(), p, p + size);
}

void CWriter::Value(const SValue& v) {
    U8(v.type);
    switch (v.type) {
    case resTypeBool:
        U8(v.boolValue ? 1 : 0);
        break;
    case resTypeInt32:
        I32(v.int32Value);
        break;
    case resTypeDouble:
        F64(v.doubleValue);
        break;
    case resTypeASCII:
        Str(v.text);
        break;
    case resTypeUnicode:
        U32(static_cast<std::uint32_t>(v.unicode.size()));
        for (char16_t c : v.unicode) {
            U8(static_cast<std::uint8_t>(c & 0xFF));
            U8(static_cast<std::uint8_t>(c >> 8));
        }
        break;
    default:
        break;
    }
}

void CWriter::Attributes(const resSAttributes& a) {
    U8(a.type);
    U8(static_cast<std::uint8_t>((a.readable ? 1 : 0) | (a.writable ? 2 : 0) | (a.hintHex ? 4 : 0)));
}

void CWriter::Limits(const SLimits& l) {
    U8(l.kind);
    I32(l.minInt32);
    I32(l.maxInt32);
    F64(l.minDouble);
    F64(l.maxDouble);
    U32(static_cast<std::uint32_t>(l.allowed.size()));
    for (const std::string& s : l.allowed)
        Str(s);
}

bool CReader::Take(std::size_t n) {
    if (!m_ok || m_size - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

std::uint8_t CReader::U8() {
    if (!Take(1))
        return 0;
    return m_data[m_pos++];
}

std::uint32_t CReader::U32() {
    if (!Take(4))
        return 0;
    const std::uint32_t v = tyx::LoadLE32(m_data + m_pos);
    m_pos += 4;
    return v;
}

std::uint64_t CReader::U64() {
    if (!Take(8))
        return 0;
    const std::uint64_t v = tyx::LoadLE64(m_data + m_pos);
    m_pos += 8;
    return v;
}

double CReader::F64() {
    return std::bit_cast<double>(U64());
}

const unsigned char* CReader::Bytes(std::uint32_t& size) {
    size = U32();
    if (!Take(size)) {
        size = 0;
        return nullptr;
    }
    const unsigned char* p = m_data + m_pos;
    m_pos += size;
    return p;
}

std::string CReader::Str() {
    std::uint32_t size = 0;
    const unsigned char* p = Bytes(size);
    return p ? std::string(reinterpret_cast<const char*>(p), size) : std::string();
}

SValue CReader::Value() {
    SValue v;
    v.type = U8();
    switch (v.type) {
    case resTypeBool:
        v.boolValue = U8() != 0;
        break;
    case resTypeInt32:
        v.int32Value = I32();
        break;
    case resTypeDouble:
        v.doubleValue = F64();
        break;
    case resTypeASCII:
        v.text = Str();
        break;
    case resTypeUnicode: {
        std::uint32_t units = U32();
        if (units > (m_size - m_pos) / 2) {
            m_ok = false;
            break;
        }
        v.unicode.resize(units);
        for (std::uint32_t i = 0; i < units; ++i) {
            std::uint8_t lo = U8();
            std::uint8_t hi = U8();
            v.unicode[i] = static_cast<char16_t>(lo | (hi << 8));
        }
        break;
    }
    case 0:
    case resTypeEntry:
        break;
    default:
        m_ok = false;
        break;
    }
    return v;
}

resSAttributes CReader::Attributes() {
    resSAttributes a{};
    a.type = U8();
    std::uint8_t flags = U8();
    a.readable = flags & 1;
    a.writable = flags & 2;
    a.hintHex = flags & 4;
    return a;
}

SLimits CReader::Limits() {
    SLimits l;
    l.kind = U8();
    l.minInt32 = I32();
    l.maxInt32 = I32();
    l.minDouble = F64();
    l.maxDouble = F64();
    std::uint32_t count = Count(4);
    for (std::uint32_t i = 0; i < count && m_ok; ++i)
        l.allowed.push_back(Str());
    return l;
}

std::uint32_t CReader::Count(std::uint32_t minEntryBytes) {
    std::uint32_t count = U32();
    if (!m_ok)
        return 0;
    if (count > kMaxCount || (minEntryBytes && count > (m_size - m_pos) / minEntryBytes)) {
        m_ok = false;
        return 0;
    }
    return count;
}

namespace {
constexpr std::size_t kHeader = 8;
constexpr std::size_t kTrailer = 4;

} // namespace

SFrameEnds FrameEnds(std::size_t size, std::uint32_t crc) {
    SFrameEnds ends{{'R', 'T', 1, 0}, {}};
    tyx::StoreLE32(ends.header + 4, static_cast<std::uint32_t>(size));
    tyx::StoreLE32(ends.trailer, crc);
    return ends;
}

SFrameEnds FrameEnds(const unsigned char* payload, std::size_t size) {
    return FrameEnds(size, tyx::CalcCRC32(payload, size));
}

bool PayloadIntact(const unsigned char* payload, std::size_t size, const SPendingCheck& check) {
    return tyx::CalcCRC32(payload, size) == check.carried;
}

std::vector<unsigned char> Frame(const std::vector<unsigned char>& payload) {
    const SFrameEnds ends = FrameEnds(payload.data(), payload.size());
    std::vector<unsigned char> out(kHeader + payload.size() + kTrailer);
    std::memcpy(out.data(), ends.header, kHeader);
    if (!payload.empty())
        std::memcpy(out.data() + kHeader, payload.data(), payload.size());
    std::memcpy(out.data() + kHeader + payload.size(), ends.trailer, kTrailer);
    return out;
}

// The buffers one parser receives into. A buffer whose last holder lets it go comes back here
// (on whichever thread that is), keeping its storage, so that a stream of views does not
// allocate and clear a fresh buffer for every read.
struct CFrameParser::SBufferPool {
    std::mutex lock;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> free;
    // The most buffers kept free: a few more than a window of replies under way fills.
    static constexpr std::size_t kMostFree = 20;

    static std::shared_ptr<std::vector<unsigned char>> Take(const std::shared_ptr<SBufferPool>& pool) {
        std::unique_ptr<std::vector<unsigned char>> buffer;
        {
            std::lock_guard<std::mutex> guard(pool->lock);
            if (!pool->free.empty()) {
                buffer = std::move(pool->free.back());
                pool->free.pop_back();
            }
        }
        if (!buffer)
            buffer = std::make_unique<std::vector<unsigned char>>();
        return {buffer.release(), [pool](std::vector<unsigned char>* back) {
                    std::unique_ptr<std::vector<unsigned char>> owned(back);
                    std::lock_guard<std::mutex> guard(pool->lock);
                    if (pool->free.size() < kMostFree)
                        pool->free.push_back(std::move(owned));
                }};
    }
};

unsigned char* CFrameParser::Prepare(std::size_t capacity) {
    if (!m_pool)
        m_pool = std::make_shared<SBufferPool>();
    if (!m_buffer || m_viewed) {
        // Views of this buffer are out: what is left goes to the start of one that no view holds.
        std::shared_ptr<std::vector<unsigned char>> next = SBufferPool::Take(m_pool);
        if (next->size() < m_end - m_start + capacity)
            next->resize(m_end - m_start + capacity);
        if (m_end > m_start)
            std::memcpy(next->data(), m_buffer->data() + m_start, m_end - m_start);
        m_buffer = std::move(next);
        m_viewed = false;
    } else if (m_start) {
        // What is left is less than one frame when every whole one was taken: moving it down is
        // cheap.
        std::memmove(m_buffer->data(), m_buffer->data() + m_start, m_end - m_start);
    }
    m_end -= m_start;
    m_start = 0;
    if (m_buffer->size() < m_end + capacity)
        m_buffer->resize(m_end + capacity);
    return m_buffer->data() + m_end;
}

void CFrameParser::Commit(std::size_t size) {
    if (m_buffer)
        m_end += std::min(size, m_buffer->size() - m_end);
}

void CFrameParser::Feed(const unsigned char* data, std::size_t size) {
    if (size)
        std::memcpy(Prepare(size), data, size);
    Commit(size);
}

bool CFrameParser::Next(std::vector<unsigned char>& payload) {
    std::optional<SPendingCheck> pending;
    return Next(payload, nullptr, pending);
}

bool CFrameParser::Find(const FDefer& defer, std::optional<SPendingCheck>& pending, std::uint32_t& length) {
    pending.reset();
    if (!m_buffer)
        return false;
    const std::vector<unsigned char>& buffer = *m_buffer;
    for (;;) {
        // Find a frame start: "RT", or a lone "R" at the end that may become one.
        while (m_start < m_end &&
               !(buffer[m_start] == 'R' && (m_start + 1 == m_end || buffer[m_start + 1] == 'T')))
            ++m_start;
        const unsigned char* frame = buffer.data() + m_start;
        const std::size_t left = m_end - m_start;
        if (left < kHeader)
            return false;
        length = tyx::LoadLE32(frame + 4);
        if (frame[2] != 1 || frame[3] != 0 || length > kMaxPayload) {
            ++m_start; // not a frame start after all
            continue;
        }
        if (left < kHeader + length + kTrailer)
            return false;
        const std::uint32_t carried = tyx::LoadLE32(frame + kHeader + length);
        if (defer && defer(frame + kHeader, length)) {
            pending = SPendingCheck{carried};
        } else if (carried != tyx::CalcCRC32(frame + kHeader, length)) {
            ++m_start;
            continue;
        }
        return true;
    }
}

void CFrameParser::Consume(std::uint32_t length) {
    m_start += kHeader + length + kTrailer;
    if (m_start == m_end && !m_viewed)
        m_start = m_end = 0;
}

bool CFrameParser::Next(std::vector<unsigned char>& payload, const FDefer& defer,
                        std::optional<SPendingCheck>& pending) {
    std::uint32_t length = 0;
    if (!Find(defer, pending, length))
        return false;
    const unsigned char* data = m_buffer->data() + m_start + kHeader;
    payload.assign(data, data + length);
    Consume(length);
    return true;
}

bool CFrameParser::Next(SPayloadView& payload, const FDefer& defer, std::optional<SPendingCheck>& pending) {
    std::uint32_t length = 0;
    if (!Find(defer, pending, length))
        return false;
    payload.buffer = m_buffer;
    payload.data = m_buffer->data() + m_start + kHeader;
    payload.size = length;
    m_viewed = true;
    Consume(length);
    return true;
}

void Request(CWriter& w, std::uint32_t id, std::uint8_t op) {
    w.U32(id);
    w.U8(op);
}

void Reply(CWriter& w, std::uint32_t id, std::uint8_t op, std::int32_t status) {
    w.U32(id);
    w.U8(static_cast<std::uint8_t>(op | kReplyBit));
    w.I32(status);
}

} // namespace tyx::res::wire
