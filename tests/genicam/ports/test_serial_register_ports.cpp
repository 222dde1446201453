// The two simple serial register ports: their request and reply frames as tables, over a
// scripted in-process channel that records what was sent and plays back one reply.
#include "linklayer/LinkLayer.h"
#include "tyx/cam/gic/SerialRegisterPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

using tyx::cam::gic::CPortNtxSer;
using tyx::cam::gic::CPortNtxSsp;

namespace {

using Bytes = std::vector<std::uint8_t>;

// CRC-16/CCITT-FALSE bit by bit, independent of the core library's table.
std::uint16_t crc16(const Bytes& b, std::size_t n) {
    // The register starts at all ones, so an empty range returns 0xFFFF.
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte enters at the top of the register because the loop below shifts left and tests
        // bit 15, which takes the bits highest first.
        crc ^= static_cast<std::uint16_t>(b[i] << 8);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}
// Appends the checksum low byte first: a checksum of 0x1234 adds 0x34, then 0x12. It is computed
// before the first push_back, so it covers the frame alone, and a six-byte header becomes eight
// bytes on the line.
Bytes withCrc(Bytes b) {
    const std::uint16_t c = crc16(b, b.size());
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
    return b;
}

// The channel's parameter is this object's address, through which the static callbacks find their
// state. A write records the request and makes the reply readable, reads drain it, and a flush
// discards what is still unread.
class CLine {
public:
    CLine() {
        commCreateControl(0, &m_id);
        commSetControlParam(m_id, this);
        commWriteControlFunction(m_id, &CLine::writeFn);
        commReadControlFunction(m_id, &CLine::readFn);
        commFlushControlFunction(m_id, &CLine::flushFn);
    }
    ~CLine() { commCloseControl(m_id); }
    int id() const { return m_id; }
    // Must be called before the port sends, since the write callback copies the reply at that
    // moment.
    void reply(const Bytes& b) { m_reply = b; }
    Bytes sent;

private:
    static CLine* self(int id) {
        void* p = nullptr;
        commGetControlParam(id, &p);
        return static_cast<CLine*>(p);
    }
    // Takes the whole buffer in one call and leaves *size as it came. Requests are appended, so a
    // frame sent in several writes is still compared whole, while the reply is assigned anew and
    // never queued twice.
    static int writeFn(int id, void* buffer, int* size) {
        CLine* l = self(id);
        auto* p = static_cast<std::uint8_t*>(buffer);
        l->sent.insert(l->sent.end(), p, p + *size);
        // The reply becomes readable once a request went out.
        l->m_out.assign(l->m_reply.begin(), l->m_reply.end());
        return 0;
    }
    static int readFn(int id, void* buffer, int* size) {
        CLine* l = self(id);
        // With nothing queued n is 0 and the call still succeeds with a size of 0, so silence
        // looks like a line without data, not an error.
        const int n = std::min<int>(*size, static_cast<int>(l->m_out.size()));
        std::copy(l->m_out.begin(), l->m_out.begin() + n, static_cast<std::uint8_t*>(buffer));
        l->m_out.erase(l->m_out.begin(), l->m_out.begin() + n);
        *size = n;
        return 0;
    }
    // Only the readable bytes go; m_reply stays, so a flush ahead of a request does not lose the
    // scripted answer.
    static int flushFn(int id) {
        self(id)->m_out.clear();
        return 0;
    }
    int m_id = 0;
    Bytes m_reply;
    std::deque<std::uint8_t> m_out;
};

// The ports leave the 64-bit IPort operations to a derived class.
class CSer : public CPortNtxSer {
public:
    using CPortNtxSer::CPortNtxSer;
    // The qualified call is needed: this override hides the base overloads, so a plain Read would
    // call itself without end. The address is cut to unsigned.
    bool Read(std::uint64_t a, void* d, std::uint32_t n) override {
        return CPortNtxSer::Read(unsigned(a), d, n);
    }
    bool Write(std::uint64_t a, const void* d, std::uint32_t n) override {
        return CPortNtxSer::Write(unsigned(a), d, n);
    }
};
class CSsp : public CPortNtxSsp {
public:
    using CPortNtxSsp::CPortNtxSsp;
    bool Read(std::uint64_t a, void* d, std::uint32_t n) override {
        return CPortNtxSsp::Read(unsigned(a), d, n);
    }
    bool Write(std::uint64_t a, const void* d, std::uint32_t n) override {
        return CPortNtxSsp::Write(unsigned(a), d, n);
    }
};

struct SCase {
    const char* name;
    // In ssp frames the top bit of the second byte marks a write: three bytes give 3, 0x80, where
    // a read of two gives 2, 0.
    bool ssp, write;
    // Passed to the port separately from data.size(), because the 65536 cases ask for a count but
    // expect no data.
    unsigned size;
    Bytes data;    // written bytes, or the bytes expected in the caller's buffer after a read
    Bytes request; // expected on the line
    Bytes reply;   // played back
    bool ok;
};

TEST(SerialRegisterPorts, Frames) {
    const Bytes none;
    // Address and count travel low byte first: 0x11223344 becomes 44 33 22 11, and a count of 3
    // becomes 3, 0. The count has 16 bits, so 65536 (0x10000) goes out as 0, 0.
    const std::vector<SCase> cases = {
        {"ser read",
         false,
         false,
         3,
         {7, 8, 9},
         {'R', 0x44, 0x33, 0x22, 0x11, 3, 0},
         {'R', 0x44, 0x33, 0x22, 0x11, 3, 0, 7, 8, 9},
         true},
        {"ser read wrong echo",
         false,
         false,
         3,
         {0, 0, 0},
         {'R', 0x44, 0x33, 0x22, 0x11, 3, 0},
         {'R', 0x45, 0x33, 0x22, 0x11, 3, 0, 7, 8, 9},
         false},
        {"ser read of 65536 moves nothing",
         false,
         false,
         65536,
         {},
         {'R', 0x44, 0x33, 0x22, 0x11, 0, 0},
         {'R', 0x44, 0x33, 0x22, 0x11, 0, 0},
         true},
        {"ser write",
         false,
         true,
         2,
         {0xAA, 0xBB},
         {'W', 0x44, 0x33, 0x22, 0x11, 2, 0, 0xAA, 0xBB},
         {'W', 0x44, 0x33, 0x22, 0x11, 2, 0},
         true},
        {"ser write short count",
         false,
         true,
         2,
         {0xAA, 0xBB},
         {'W', 0x44, 0x33, 0x22, 0x11, 2, 0, 0xAA, 0xBB},
         {'W', 0x44, 0x33, 0x22, 0x11, 1, 0},
         false},
        {"ser write wrong letter",
         false,
         true,
         2,
         {0xAA, 0xBB},
         {'W', 0x44, 0x33, 0x22, 0x11, 2, 0, 0xAA, 0xBB},
         {'R', 0x44, 0x33, 0x22, 0x11, 2, 0},
         false},
        {"ssp read",
         true,
         false,
         2,
         {5, 6},
         withCrc({2, 0, 0x44, 0x33, 0x22, 0x11}),
         withCrc({2, 0, 0x44, 0x33, 0x22, 0x11, 5, 6}),
         true},
        {"ssp read bad crc",
         true,
         false,
         2,
         {0, 0},
         withCrc({2, 0, 0x44, 0x33, 0x22, 0x11}),
         [] {
             // One flipped bit in the last checksum byte leaves header and data valid, so only the
             // checksum test can refuse this reply.
             Bytes b = withCrc({2, 0, 0x44, 0x33, 0x22, 0x11, 5, 6});
             b.back() ^= 1;
             return b;
         }(),
         false},
        {"ssp read wrong size echo",
         true,
         false,
         2,
         {0, 0},
         withCrc({2, 0, 0x44, 0x33, 0x22, 0x11}),
         withCrc({3, 0, 0x44, 0x33, 0x22, 0x11, 5, 6}),
         false},
        {"ssp write",
         true,
         true,
         3,
         {1, 2, 3},
         withCrc({3, 0x80, 0x44, 0x33, 0x22, 0x11, 1, 2, 3}),
         withCrc({0, 0, 0x44, 0x33, 0x22, 0x11}),
         true},
        {"ssp write refused",
         true,
         true,
         3,
         {1, 2, 3},
         withCrc({3, 0x80, 0x44, 0x33, 0x22, 0x11, 1, 2, 3}),
         withCrc({1, 0, 0x44, 0x33, 0x22, 0x11}),
         false},
        {"ssp write of 65536 moves nothing",
         true,
         true,
         65536,
         {},
         withCrc({0, 0x80, 0x44, 0x33, 0x22, 0x11}),
         withCrc({0, 0, 0x44, 0x33, 0x22, 0x11}),
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLine line;
        line.reply(c.reply);
        CSer ser(line.id());
        CSsp ssp(line.id());
        // The extra zero byte is a guard behind the data. In the 65536 cases it is the whole
        // buffer.
        std::vector<std::uint8_t> buffer(c.data.size() + 1, 0);
        if (c.write)
            std::copy(c.data.begin(), c.data.end(), buffer.begin());
        // Calls through the base type reach the 32-bit overloads directly, past the overrides that
        // hide them.
        bool ok;
        if (c.ssp)
            ok = c.write ? static_cast<CPortNtxSsp&>(ssp).Write(0x11223344, buffer.data(), c.size)
                         : static_cast<CPortNtxSsp&>(ssp).Read(0x11223344, buffer.data(), c.size);
        else
            ok = c.write ? static_cast<CPortNtxSer&>(ser).Write(0x11223344, buffer.data(), c.size)
                         : static_cast<CPortNtxSer&>(ser).Read(0x11223344, buffer.data(), c.size);
        EXPECT_EQ(ok, c.ok);
        // Holds for refused replies too: a resend would append a second frame and fail here.
        EXPECT_EQ(line.sent, c.request);
        if (!c.write) {
            // A refused read expects zeros, so rejected data must not reach the caller's buffer.
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.data.size()), c.data);
            EXPECT_EQ(buffer.back(), 0); // nothing written past the data
        }
    }
}

TEST(SerialRegisterPorts, SilenceTimesOut) {
    // No reply is set, so the request goes out and every read then delivers zero bytes.
    CLine line;
    CSer ser(line.id());
    std::uint8_t v[2] = {};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(static_cast<CPortNtxSer&>(ser).Read(0x10, v, 2));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
    // One letter, four address bytes and two count bytes: the request was sent once and not
    // repeated during the wait.
    EXPECT_EQ(line.sent.size(), 7u);
}

} // namespace
