// The CoaXPress control port over a scripted in-process channel of the communication layer: the
// packet layout and CRC, acknowledge codes, splitting at the payload limit, waits, log lines,
// registers and the XML download with its cache.
#include "PortTestSupport.h"
#include "linklayer/LinkLayer.h"
#include "tyx/Crc.h"
#include "tyx/Thread.h"
#include "tyx/cam/gic/CoaXPressPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

using tyx::cam::gic::CGenICamCxp;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The packet CRC as zlib computes CRC-32: zlib inverts at the end, the port does not.
std::uint32_t ZlibRegister(const std::uint8_t* p, std::size_t n) {
    return tyx::CalcCRC32(p, n) ^ 0xFFFFFFFFu;
}

void appendLE32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void appendBE32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
Bytes code(std::uint8_t c, std::uint8_t byte1) {
    return {c, byte1, c, c};
}
Bytes withCrc(Bytes b) {
    appendLE32(b, ZlibRegister(b.data(), b.size()));
    return b;
}
Bytes waitAck(std::uint32_t ms, std::uint32_t length = 4, bool goodCrc = true) {
    Bytes b = code(4, 4);
    appendBE32(b, length);
    appendBE32(b, ms);
    Bytes sealed = withCrc(b);
    if (!goodCrc)
        sealed.back() ^= 0xFF;
    return sealed;
}

// A CoaXPress device behind a link-layer channel. Requests are parsed as they complete; the
// answer (or the scripted replacement) becomes readable after its delay. A flush drops what waits.
class CCxpDevice {
public:
    struct SRequest {
        bool write;
        std::uint32_t size, address;
        Bytes raw;
        bool crcOk;
    };
    // Replaces the answer to one request: segments become readable in turn, each after its delay
    // (ms, counted from the request); with answer, the normal answer follows the segments.
    struct SScript {
        std::vector<std::pair<int, Bytes>> segments;
        bool answer = true;
        int answerDelayMs = 0;
    };

    CCxpDevice() {
        commCreateControl(0, &m_id);
        commSetControlParam(m_id, this);
        commWriteControlFunction(m_id, &CCxpDevice::writeFn);
        commReadControlFunction(m_id, &CCxpDevice::readFn);
        commFlushControlFunction(m_id, &CCxpDevice::flushFn);
        setReg(0x400C, 512 + 24);
    }
    ~CCxpDevice() { commCloseControl(m_id); }
    int id() const { return m_id; }

    void setReg(std::uint32_t address, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            mem[address + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
    }
    void setBytes(std::uint32_t address, const Bytes& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            mem[address + static_cast<std::uint32_t>(i)] = bytes[i];
    }
    Bytes bytesAt(std::uint32_t address, std::uint32_t n) {
        Bytes b;
        for (std::uint32_t i = 0; i < n; ++i)
            b.push_back(mem[address + i]);
        return b;
    }
    void script(SScript s) { m_scripts.push_back(std::move(s)); }
    // Called for each request before the answer is built; may change the answer bytes.
    std::function<void(const SRequest&, Bytes&)> tamper;

    std::map<std::uint32_t, std::uint8_t> mem;
    std::vector<SRequest> requests;
    int flushes = 0;

private:
    void received() {
        for (;;) {
            if (m_inbox.size() < 12)
                return;
            const bool write = m_inbox[0] == 1;
            const std::uint32_t size = (m_inbox[1] << 16) | (m_inbox[2] << 8) | m_inbox[3];
            const std::uint32_t padded = (size + 3) & ~3u;
            const std::size_t total = write ? padded + 12 : 12;
            if (m_inbox.size() < total)
                return;
            SRequest r{write, size, be32(m_inbox.data() + 4), Bytes(m_inbox.begin(), m_inbox.begin() + total),
                       false};
            std::uint32_t crc = 0;
            std::memcpy(&crc, r.raw.data() + total - 4, 4);
            r.crcOk = crc == ZlibRegister(r.raw.data(), total - 4);
            m_inbox.erase(m_inbox.begin(), m_inbox.begin() + total);
            requests.push_back(r);
            answer(r);
        }
    }

    void answer(const SRequest& r) {
        Bytes reply;
        if (r.write) {
            for (std::uint32_t i = 0; i < r.size; ++i)
                mem[r.address + i] = r.raw[8 + i];
            reply = code(1, 1);
        } else {
            reply = code(0, 0);
            appendBE32(reply, r.size);
            const std::uint32_t padded = (r.size + 3) & ~3u;
            for (std::uint32_t i = 0; i < padded; ++i)
                reply.push_back(i < r.size ? mem[r.address + i] : 0);
            reply = withCrc(reply);
        }
        if (tamper)
            tamper(r, reply);
        const auto now = Clock::now();
        SScript s;
        if (!m_scripts.empty()) {
            s = m_scripts.front();
            m_scripts.pop_front();
        }
        for (auto& [delay, bytes] : s.segments)
            m_outbox.push_back({now + std::chrono::milliseconds(delay), bytes});
        if (s.answer)
            m_outbox.push_back({now + std::chrono::milliseconds(s.answerDelayMs), reply});
    }

    static CCxpDevice* self(int id) {
        void* p = nullptr;
        commGetControlParam(id, &p);
        return static_cast<CCxpDevice*>(p);
    }
    static int writeFn(int id, void* buffer, int* size) {
        CCxpDevice* d = self(id);
        auto* p = static_cast<std::uint8_t*>(buffer);
        d->m_inbox.insert(d->m_inbox.end(), p, p + *size);
        d->received();
        return 0;
    }
    static int readFn(int id, void* buffer, int* size) {
        CCxpDevice* d = self(id);
        auto* p = static_cast<std::uint8_t*>(buffer);
        int done = 0;
        const auto now = Clock::now();
        while (done < *size && !d->m_outbox.empty() && d->m_outbox.front().first <= now) {
            Bytes& front = d->m_outbox.front().second;
            const int n = std::min<int>(*size - done, static_cast<int>(front.size()));
            std::memcpy(p + done, front.data(), n);
            front.erase(front.begin(), front.begin() + n);
            done += n;
            if (front.empty())
                d->m_outbox.pop_front();
        }
        *size = done;
        return 0;
    }
    static int flushFn(int id) {
        CCxpDevice* d = self(id);
        d->m_outbox.clear();
        d->flushes++;
        return 0;
    }

    int m_id = 0;
    Bytes m_inbox;
    std::deque<std::pair<Clock::time_point, Bytes>> m_outbox;
    std::deque<SScript> m_scripts;
};

class CoaXPressPort : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::uint32_t a = 0x1000; a < 0x1000 + 2048; ++a)
            device.mem[a] = static_cast<std::uint8_t>(a * 31 + 7);
        port.Open(device.id());
        device.requests.clear();
    }
    bool logged(const std::string& line) {
        for (const std::string& l : log.lines())
            if (l == line)
                return true;
        return false;
    }

    porttest::CTempHome home;
    porttest::CLogCapture log;
    CCxpDevice device;
    CGenICamCxp port;
};

TEST(CrcCxp, KnownValuesAndBlockForms) {
    const char* check = "123456789";
    // Reflected CRC-32 without the final inversion is the complement of the well-known CRC-32.
    EXPECT_EQ(tyx::cam::gic::UpdateCrcCxp(tyx::cam::gic::InitCrcCxp(), check, 9), ~0xCBF43926u);
    EXPECT_EQ(tyx::cam::gic::CalcCrcCxp(check, 9), __builtin_bswap32(~0xCBF43926u));
    EXPECT_EQ(tyx::cam::gic::CalcCrcCxp(check, 0), 0xFFFFFFFFu);
    // In pieces as in one block.
    unsigned int crc = tyx::cam::gic::InitCrcCxp();
    crc = tyx::cam::gic::UpdateCrcCxp(crc, check, 4);
    crc = tyx::cam::gic::UpdateCrcCxp(crc, check + 4, 5);
    EXPECT_EQ(tyx::cam::gic::FiniCrcCxp(crc), tyx::cam::gic::CalcCrcCxp(check, 9));
}

TEST_F(CoaXPressPort, OpenTakesThePayloadLimitFromThePacketSize) {
    EXPECT_EQ(port.payloadLimit(), 512u);
    device.setReg(0x400C, 124);
    port.Open(device.id());
    EXPECT_EQ(port.payloadLimit(), 100u);
    EXPECT_EQ(port.numReads(), 1u);
    // A packet size of 24 or less still leaves a usable limit, so splitting ends.
    device.setReg(0x400C, 20);
    port.Open(device.id());
    EXPECT_EQ(port.payloadLimit(), CGenICamCxp::kMinPayload);
    std::uint8_t buffer[10];
    EXPECT_TRUE(port.Read(0x1000, buffer, 10));
    // A huge packet size cannot make a transaction allocate by it.
    device.setReg(0x400C, 0xFFFFFFFF);
    port.Open(device.id());
    EXPECT_EQ(port.payloadLimit(), CGenICamCxp::kMaxPayload);
    port.setControlPacketSizeMax(1024);
    EXPECT_EQ(port.payloadLimit(), 1000u);
}

TEST_F(CoaXPressPort, ReadRequestLayoutAndReplyOfThreeBytes) {
    std::uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(port.Read(0x1001, buffer, 3));
    ASSERT_EQ(device.requests.size(), 1u);
    const Bytes& r = device.requests[0].raw;
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 8), (Bytes{0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x10, 0x01}));
    EXPECT_TRUE(device.requests[0].crcOk);
    // The reply carried 4 data bytes; only 3 reach the caller.
    EXPECT_EQ(Bytes(buffer, buffer + 3), device.bytesAt(0x1001, 3));
    EXPECT_EQ(buffer[3], 0xEE);
    EXPECT_EQ(port.numReads(), 2u); // with the packet-size read of Open
    EXPECT_GE(device.flushes, 1);
}

TEST_F(CoaXPressPort, WriteRequestIsPaddedAndSealed) {
    const std::uint8_t data[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(port.Write(0xABCD0010, data, 5));
    ASSERT_EQ(device.requests.size(), 1u);
    const Bytes& r = device.requests[0].raw;
    ASSERT_EQ(r.size(), 8u + 12u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 16),
              (Bytes{0x01, 0x00, 0x00, 0x05, 0xAB, 0xCD, 0x00, 0x10, 1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_TRUE(device.requests[0].crcOk);
    EXPECT_EQ(device.bytesAt(0xABCD0010, 5), Bytes(data, data + 5));
    EXPECT_EQ(port.numWrites(), 1u);
}

TEST_F(CoaXPressPort, SplitsAtThePayloadLimit) {
    std::vector<std::uint8_t> buffer(1025);
    ASSERT_TRUE(port.Read(0x1000, buffer.data(), 513));
    ASSERT_EQ(device.requests.size(), 2u);
    EXPECT_EQ(device.requests[0].size, 512u);
    EXPECT_EQ(device.requests[1].size, 1u);
    EXPECT_EQ(device.requests[1].address, 0x1000u + 512);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 513), device.bytesAt(0x1000, 513));

    device.requests.clear();
    port.setControlPacketSizeMax(124);
    Bytes data(250, 0x5A);
    ASSERT_TRUE(port.Write(0x8000, data.data(), 250));
    ASSERT_EQ(device.requests.size(), 3u);
    EXPECT_EQ(device.requests[0].size, 100u);
    EXPECT_EQ(device.requests[2].size, 50u);
    EXPECT_EQ(device.requests[2].address, 0x8000u + 200);
    EXPECT_EQ(device.bytesAt(0x8000, 250), data);

    // The first failing piece fails the whole transfer and ends it.
    device.requests.clear();
    device.script({});
    device.script({{{0, code(9, 9)}}, false, 0});
    EXPECT_FALSE(port.Read(0x1000, buffer.data(), 250));
    EXPECT_EQ(device.requests.size(), 2u);
}

struct SAckCase {
    const char* name;
    bool write;
    std::vector<std::pair<int, Bytes>> segments;
    bool answer;
    bool ok;
    const char* line; // expected log line (without the operation prefix), or null
    unsigned tentative;
};

TEST_F(CoaXPressPort, AcknowledgeCodes) {
    Bytes badLength = code(0, 0);
    appendBE32(badLength, 8);
    const std::vector<SAckCase> cases = {
        {"tentative then data", false, {{0, code(2, 2)}}, true, true, nullptr, 1},
        {"two tentatives then done", true, {{0, code(2, 2)}, {0, code(2, 0)}}, true, true, nullptr, 2},
        {"byte 1 ignored", false, {{0, code(0, 0x77)}}, false, false, nullptr, 0},
        {"code mismatch", false, {{0, {0, 0, 2, 2}}}, false, false, "msg code mismatch", 0},
        {"code mismatch on write", true, {{0, {1, 1, 1, 0}}}, false, false, "msg code mismatch", 0},
        {"done on read", false, {{0, code(1, 1)}}, false, false, "No reply data, but expected it", 0},
        {"data on write", true, {{0, code(0, 0)}}, false, false, "Got reply data, but should not have", 0},
        {"error code on read", false, {{0, code(0x41, 0x41)}}, false, false, "Got error 65", 0},
        {"error code on write", true, {{0, code(3, 3)}}, false, false, "Got error 3", 0},
        {"wait ack length",
         false,
         {{0, waitAck(10, 8)}},
         false,
         false,
         "Wait ack must have a length of 4",
         1},
        {"wait ack crc", true, {{0, waitAck(10, 4, false)}}, false, false, "Wait ack CRC Error", 1},
        {"wait then data", false, {{0, waitAck(10)}}, true, true, nullptr, 1},
        {"length mismatch",
         false,
         {{0, badLength}},
         false,
         false,
         "Response length doesn't match request length",
         0},
        {"silence", false, {}, false, false, nullptr, 0},
    };
    for (const SAckCase& c : cases) {
        SCOPED_TRACE(c.name);
        port.Open(device.id());
        log.clear();
        device.script({c.segments, c.answer, 0});
        std::uint8_t buffer[4] = {9, 9, 9, 9};
        const bool ok = c.write ? port.Write(0x1000, buffer, 4) : port.Read(0x1000, buffer, 4);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(port.numTenative(), c.tentative);
        const std::string prefix =
            std::string("CGenICamCxp::") + (c.write ? "Write" : "Read") + "(0x00001000, 4): ";
        if (c.line) {
            EXPECT_TRUE(logged(prefix + c.line)) << prefix + c.line;
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(CoaXPressPort, AcknowledgeWithByteOneDifferentIsAccepted) {
    device.tamper = [](const CCxpDevice::SRequest&, Bytes& reply) {
        // The CRC covers the code with byte 1 replaced by the code, so it stays valid.
        reply[1] = 0x5C;
    };
    std::uint8_t buffer[4];
    EXPECT_TRUE(port.Read(0x1000, buffer, 4));
    EXPECT_EQ(Bytes(buffer, buffer + 4), device.bytesAt(0x1000, 4));
}

TEST_F(CoaXPressPort, DataCrcErrorIsReported) {
    device.tamper = [](const CCxpDevice::SRequest&, Bytes& reply) { reply[8] ^= 1; };
    std::uint8_t buffer[4];
    EXPECT_FALSE(port.Read(0x1000, buffer, 4));
    EXPECT_TRUE(logged("CGenICamCxp::Read(0x00001000, 4): CRC Error"));
    // A failed transaction is not repeated.
    EXPECT_EQ(device.requests.size(), 1u);
}

TEST_F(CoaXPressPort, WaitAcknowledgesSetTheNextTimeOut) {
    std::uint8_t buffer[4];
    // Asking for 50 ms still leaves 200 ms for the next code.
    device.script({{{0, waitAck(50)}}, true, 150});
    EXPECT_TRUE(port.Read(0x1000, buffer, 4));
    // Asking for 700 ms lets an answer after 450 ms arrive.
    device.script({{{0, waitAck(700)}}, true, 450});
    EXPECT_TRUE(port.Read(0x1000, buffer, 4));
    // Without a wait acknowledge, 200 ms is all an answer gets.
    device.script({{}, true, 450});
    EXPECT_FALSE(port.Read(0x1000, buffer, 4));
    EXPECT_EQ(port.numTenative(), 2u);
}

TEST_F(CoaXPressPort, EndlessTentativeAcknowledgesAreCut) {
    std::vector<std::pair<int, Bytes>> many;
    for (unsigned i = 0; i <= CGenICamCxp::kMaxTentative; ++i)
        many.push_back({0, code(2, 2)});
    device.script({many, true, 0});
    std::uint8_t buffer[4];
    EXPECT_FALSE(port.Read(0x1000, buffer, 4));
    EXPECT_TRUE(logged("CGenICamCxp::Read(0x00001000, 4): Too many wait acks"));
}

TEST_F(CoaXPressPort, SlowTransactionsAreLogged) {
    std::uint8_t buffer[4] = {};
    device.script({{}, true, 80});
    ASSERT_TRUE(port.Read(0x1000, buffer, 4));
    device.script({{}, true, 80});
    ASSERT_TRUE(port.Write(0x1000, buffer, 4));
    device.script({{}, true, 0});
    ASSERT_TRUE(port.Read(0x1000, buffer, 4));
    const std::regex readLine(R"(CGenICamCxp::Read\(0x00001000, 4\): took (\d+) ms)");
    const std::regex writeLine(
        R"(\[\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\]: CGenICamCxp::Write\(0x00001000, 4\): took (\d+) ms)");
    int reads = 0, writes = 0;
    for (const std::string& l : log.lines()) {
        std::smatch m;
        if (std::regex_match(l, m, readLine)) {
            ++reads;
            EXPECT_GE(std::stoi(m[1]), 51);
        } else if (std::regex_match(l, m, writeLine)) {
            ++writes;
            EXPECT_GE(std::stoi(m[1]), 51);
        } else {
            ADD_FAILURE() << "unexpected line: " << l;
        }
    }
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
}

TEST_F(CoaXPressPort, RegistersAndTheirErrors) {
    device.setBytes(0x4028, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(port.testPacketCountTx(), 0x0102030405060708ull);
    // Only the low 32 bits of a 64-bit read address reach the device.
    EXPECT_EQ(port.ReadReg64(0x100004028ull), 0x0102030405060708ull);
    EXPECT_EQ(device.requests.back().address, 0x00004028u);
    port.setTestPacketCountRx(0x1122334455667788ull);
    EXPECT_EQ(device.bytesAt(0x4030, 8), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    device.setReg(0x0000, 0xC0A79AE5);
    EXPECT_EQ(port.standard(), 0xC0A79AE5u);
    device.setReg(0x301C + 8, 0x12345678);
    EXPECT_EQ(port.imageStreamIdAddress(2), 0x12345678u);
    port.ConnectionReset();
    EXPECT_EQ(device.bytesAt(0x4000, 4), (Bytes{0, 0, 0, 1}));

    // Text registers: the text ends at its first zero; writes pad with zeros.
    device.setBytes(0x2000, Bytes(32, 'V'));
    EXPECT_EQ(std::string(port.deviceVendorName().c_str()), std::string(32, 'V'));
    device.setBytes(0x20C0, Bytes(16, 0xFF));
    port.setDeviceUserId("cam-7");
    EXPECT_EQ(device.bytesAt(0x20C0, 16), (Bytes{'c', 'a', 'm', '-', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(port.deviceUserId().c_str()), "cam-7");
    port.WriteString(0x20C0, "much longer than sixteen", 16);
    EXPECT_EQ(std::string(port.deviceUserId().c_str()), "much longer than");

    struct SCase {
        std::function<void()> call;
        const char* message;
    };
    const std::vector<SCase> failing = {
        {[&] { port.ReadReg(0x300C); }, "Failed to read register at address 0x0000300C, 4 bytes."},
        {[&] { port.WriteReg(0x4014, 1); }, "Failed to write register at address 0x00004014, 4 bytes."},
        {[&] { port.ReadReg64(0x100004028ull); }, "Failed to read register at address 0x00004028, 8 bytes."},
        {[&] { port.WriteReg64(0x4030, 1); }, "Failed to write register at address 0x00004030, 8 bytes."},
        {[&] { port.deviceModelName(); }, "Failed to read string at address 0x00002020, 32 bytes long."},
    };
    for (const SCase& c : failing) {
        device.script({{{0, code(6, 6)}}, false, 0});
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Places a URL and a file in device memory.
void placeXml(CCxpDevice& device, const std::string& url, const Bytes& file, std::uint32_t fileAddress) {
    device.setReg(0x0018, 0x9000);
    Bytes text(url.begin(), url.end());
    text.push_back(0);
    device.setBytes(0x9000, text);
    device.setBytes(fileAddress, file);
}

TEST_F(CoaXPressPort, DownloadXmlCachesInsideTheCacheFolderAndReusesIt) {
    const std::string xml = porttest::MinimalXml(0x1000);
    const Bytes zip = porttest::MakeStoredZip("camera.xml", xml);
    char url[128];
    std::snprintf(url, sizeof url, "Local:../../escape/evil.zip;20000;%zx", zip.size());
    placeXml(device, url, zip, 0x20000);
    device.setReg(0x1000, 640);

    port.DownloadXml(true);
    EXPECT_EQ(std::string(port.xmlUri().c_str()), url);
    port.Connect();
    EXPECT_EQ(port.GetIntegerValue("Width"), 640);

    // The cache file is one safe name inside the cache folder; nothing was written above it.
    std::vector<std::filesystem::path> cached;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.dir()))
        if (e.is_regular_file())
            cached.push_back(e.path());
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].parent_path(), std::filesystem::path(home.cacheDir()));
    EXPECT_EQ(cached[0].filename().string(), ".._.._escape_evil.zip");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home.dir()) / ".cache/escape"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home.dir()) / "escape"));
    EXPECT_EQ(std::filesystem::file_size(cached[0]), zip.size());

    // A second port takes the cached file without reading the device's file.
    CGenICamCxp second;
    second.Open(device.id());
    device.requests.clear();
    second.DownloadXml(true);
    for (const auto& r : device.requests)
        EXPECT_LT(r.address, 0x20000u);
    second.Connect();
    EXPECT_EQ(second.GetIntegerValue("Width"), 640);

    // Without the cache the device's file is read and loaded, and the cache file stays as it was.
    std::ofstream(cached[0], std::ios::binary | std::ios::trunc) << "not a zip";
    CGenICamCxp third;
    third.Open(device.id());
    device.requests.clear();
    third.DownloadXml(false);
    bool readFile = false;
    for (const auto& r : device.requests)
        readFile |= r.address >= 0x20000u;
    EXPECT_TRUE(readFile);
    EXPECT_EQ(std::filesystem::file_size(cached[0]), 9u);
}

TEST_F(CoaXPressPort, DownloadXmlErrors) {
    struct SCase {
        const char* url;
        const char* message;
    };
    const std::vector<SCase> cases = {
        {"Local:camera.zip", "Failed to parse XmlUri Local:camera.zip."},
        {"Local:camera.zip;20000", "Failed to parse XmlUri Local:camera.zip;20000."},
        {"Local:huge.zip;20000;FFFFFFFF", "Failed to allocate memory for xml file (size too big?)."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.url);
        CGenICamCxp p;
        p.Open(device.id());
        placeXml(device, c.url, {}, 0x20000);
        device.requests.clear();
        try {
            p.DownloadXml(true);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        for (const auto& r : device.requests)
            EXPECT_LT(r.address, 0x20000u);
    }
    // A URL register that cannot be read.
    CGenICamCxp p;
    p.Open(device.id());
    device.script({{{0, code(6, 6)}}, false, 0});
    try {
        p.DownloadXml(true);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to read XmlUriAddress register.");
    }
    // A URL without a terminating zero ends after 512 bytes.
    device.setReg(0x0018, 0x9000);
    device.setBytes(0x9000, Bytes(600, 'x'));
    try {
        p.DownloadXml(true);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.xmlUri().length(), 512u);
}

} // namespace
