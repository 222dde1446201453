// The GenCP port against a GenCP responder inside the test process (a channel of the
// communication layer whose write function answers at once): long runs of transactions, such
// as the request id running through all its values.
#include "linklayer/LinkLayer.h"
#include "tyx/cam/gic/GenCPPort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

using tyx::cam::gic::CalcCrcUdp;
using tyx::cam::gic::CGenICamGenCP;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

class CResponder {
public:
    CResponder() {
        commCreateControl(0, &m_id);
        commSetControlParam(m_id, this);
        commWriteControlFunction(m_id, &CResponder::writeFn);
        commReadControlFunction(m_id, &CResponder::readFn);
        commFlushControlFunction(m_id, &CResponder::flushFn);
        set(0x0000, {0, 1, 0, 1});             // version 1.1
        set(0x01CC, {0, 0, 0, 20});            // response time
        set(0x01E8, {0, 0, 0x0B, 0xB8});       // heartbeat 3000 ms
        set(0x01D8, {0, 0, 0, 0, 0, 2, 0, 0}); // SBRM 0x20000
        set(0x20000, {0, 0, 0, 0x1F, 0, 0, 0, 0x10});
    }
    ~CResponder() { commCloseControl(m_id); }
    int id() const { return m_id; }
    void set(std::uint32_t address, const Bytes& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            mem[address + static_cast<std::uint32_t>(i)] = bytes[i];
    }

    std::map<std::uint32_t, std::uint8_t> mem;
    std::vector<std::uint16_t> ids;
    // Read acknowledges carry this many bytes fewer than asked.
    unsigned shorten = 0;

private:
    void received() {
        while (m_in.size() >= 16) {
            const std::uint16_t scdLength = be16(m_in.data() + 12);
            if (m_in.size() < 16u + scdLength)
                return;
            Bytes f(m_in.begin(), m_in.begin() + 16 + scdLength);
            m_in.erase(m_in.begin(), m_in.begin() + 16 + scdLength);
            const std::uint16_t command = be16(f.data() + 10);
            const std::uint16_t id = be16(f.data() + 14);
            ids.push_back(id);
            std::uint32_t address = 0;
            for (int i = 4; i < 8; ++i)
                address = (address << 8) | f[16 + i];
            Bytes scd;
            std::uint16_t ack = 0;
            if (command == 0x0800) {
                const std::uint16_t size = be16(f.data() + 26);
                for (std::uint16_t i = 0; i + shorten < size; ++i)
                    scd.push_back(mem[address + i]);
                ack = 0x0801;
            } else {
                for (std::size_t i = 24; i < f.size(); ++i)
                    mem[address + static_cast<std::uint32_t>(i - 24)] = f[i];
                put16(scd, 0);
                put16(scd, static_cast<std::uint16_t>(f.size() - 24));
                ack = 0x0803;
            }
            Bytes frame = {0x01, 0x00, 0, 0, 0, 0, 0, 0};
            put16(frame, 0);
            put16(frame, ack);
            put16(frame, static_cast<std::uint16_t>(scd.size()));
            put16(frame, id);
            frame.insert(frame.end(), scd.begin(), scd.end());
            const std::uint16_t ccd = CalcCrcUdp(frame.data() + 6, 10);
            const std::uint16_t all =
                CalcCrcUdp(frame.data() + 6, static_cast<unsigned short>(10 + scd.size()));
            frame[2] = ccd >> 8, frame[3] = ccd & 0xFF, frame[4] = all >> 8, frame[5] = all & 0xFF;
            m_out.insert(m_out.end(), frame.begin(), frame.end());
        }
    }
    static CResponder* self(int id) {
        void* p = nullptr;
        commGetControlParam(id, &p);
        return static_cast<CResponder*>(p);
    }
    static int writeFn(int id, void* buffer, int* size) {
        CResponder* r = self(id);
        auto* p = static_cast<std::uint8_t*>(buffer);
        r->m_in.insert(r->m_in.end(), p, p + *size);
        r->received();
        return 0;
    }
    static int readFn(int id, void* buffer, int* size) {
        CResponder* r = self(id);
        const int n = std::min<int>(*size, static_cast<int>(r->m_out.size()));
        std::copy(r->m_out.begin(), r->m_out.begin() + n, static_cast<std::uint8_t*>(buffer));
        r->m_out.erase(r->m_out.begin(), r->m_out.begin() + n);
        *size = n;
        return 0;
    }
    static int flushFn(int id) {
        self(id)->m_out.clear();
        return 0;
    }

    int m_id = 0;
    Bytes m_in;
    std::deque<std::uint8_t> m_out;
};

TEST(GenCPPortInProcess, RequestIdRunsThroughAllValuesAndSkipsZero) {
    CResponder device;
    CGenICamGenCP port;
    port.Open(device.id());
    EXPECT_EQ(device.ids.front(), 0u); // Open starts at 0
    std::uint8_t v[1];
    while (port.requestId() != 0xFFFF)
        ASSERT_TRUE(port.Read(0x8000, v, 1));
    ASSERT_TRUE(port.Read(0x8000, v, 1));
    EXPECT_EQ(port.requestId(), 1u);
    ASSERT_TRUE(port.Write(0x8000, v, 1));
    const std::size_t n = device.ids.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(device.ids[n - 3], 0xFFFEu);
    EXPECT_EQ(device.ids[n - 2], 0xFFFFu);
    EXPECT_EQ(device.ids[n - 1], 1u);
    for (std::size_t i = 1; i < n; ++i)
        ASSERT_NE(device.ids[i], 0u) << i;
    EXPECT_EQ(port.numReads() + port.numWrites(), n);
}

TEST(GenCPPortInProcess, ReadAcknowledgeWithFewerBytesFillsOnlyThose) {
    CResponder device;
    CGenICamGenCP port;
    port.Open(device.id());
    device.set(0x9000, {1, 2, 3, 4});
    device.shorten = 2;
    std::uint8_t v[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(port.Read(0x9000, v, 4));
    EXPECT_EQ(std::vector<std::uint8_t>(v, v + 4), (std::vector<std::uint8_t>{1, 2, 0xEE, 0xEE}));
}

} // namespace
