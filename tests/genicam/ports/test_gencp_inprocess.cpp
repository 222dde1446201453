// The GenCP port against a GenCP responder inside the test process (a channel of the
// communication layer whose write function answers at once): long runs of transactions, such
// as the request id running through all its values.
#include "GenCPResponder.h"
#include "linklayer/LinkLayer.h"
#include "tyx/cam/gic/GenCPPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

using tyx::cam::gic::CGenICamGenCP;

namespace {

// A channel of the communication layer whose write hands the bytes to the responder and whose
// read returns its answers.
class CResponder : public porttest::CGenCPResponder {
public:
    CResponder() {
        commCreateControl(0, &m_id);
        commSetControlParam(m_id, this);
        commWriteControlFunction(m_id, &CResponder::writeFn);
        commReadControlFunction(m_id, &CResponder::readFn);
        commFlushControlFunction(m_id, &CResponder::flushFn);
    }
    ~CResponder() { commCloseControl(m_id); }
    int id() const { return m_id; }

private:
    static CResponder* self(int id) {
        void* p = nullptr;
        commGetControlParam(id, &p);
        return static_cast<CResponder*>(p);
    }
    static int writeFn(int id, void* buffer, int* size) {
        CResponder* r = self(id);
        const Bytes answers = r->Receive(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(*size));
        r->m_out.insert(r->m_out.end(), answers.begin(), answers.end());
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
    std::deque<std::uint8_t> m_out;
};

TEST(GenCPPortInProcess, RequestIdRunsThroughAllValuesAndSkipsZero) {
    CResponder device;
    CGenICamGenCP port;
    port.Open(device.id());
    EXPECT_EQ(device.ids().front(), 0u); // Open starts at 0
    std::uint8_t v[1];
    while (port.requestId() != 0xFFFF)
        ASSERT_TRUE(port.Read(0x8000, v, 1));
    ASSERT_TRUE(port.Read(0x8000, v, 1));
    EXPECT_EQ(port.requestId(), 1u);
    ASSERT_TRUE(port.Write(0x8000, v, 1));
    const std::vector<std::uint16_t> ids = device.ids();
    const std::size_t n = ids.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(ids[n - 3], 0xFFFEu);
    EXPECT_EQ(ids[n - 2], 0xFFFFu);
    EXPECT_EQ(ids[n - 1], 1u);
    for (std::size_t i = 1; i < n; ++i)
        ASSERT_NE(ids[i], 0u) << i;
    EXPECT_EQ(port.numReads() + port.numWrites(), n);
}

TEST(GenCPPortInProcess, ReadAcknowledgeWithFewerBytesFillsOnlyThose) {
    CResponder device;
    CGenICamGenCP port;
    port.Open(device.id());
    device.set(0x9000, {1, 2, 3, 4});
    device.shorten(2);
    std::uint8_t v[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(port.Read(0x9000, v, 4));
    EXPECT_EQ(std::vector<std::uint8_t>(v, v + 4), (std::vector<std::uint8_t>{1, 2, 0xEE, 0xEE}));
}

} // namespace
