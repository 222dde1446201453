#pragma once
// A GenCP device inside the test process: it answers whole read and write request frames from a
// memory of registers and notes every request's id. The in-process channel hands it what the port
// writes; the pty device hands it what arrives on its end of the line.
#include "tyx/cam/gic/GenCPPort.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace porttest {

class CGenCPResponder {
public:
    using Bytes = std::vector<std::uint8_t>;

    CGenCPResponder() {
        set(0x0000, {0, 1, 0, 1});             // version 1.1
        set(0x01CC, {0, 0, 0, 20});            // response time
        set(0x01E8, {0, 0, 0x0B, 0xB8});       // heartbeat 3000 ms
        set(0x01D8, {0, 0, 0, 0, 0, 2, 0, 0}); // SBRM 0x20000
        set(0x20000, {0, 0, 0, 0x1F, 0, 0, 0, 0x10});
    }
    void set(std::uint32_t address, const Bytes& bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            m_mem[address + static_cast<std::uint32_t>(i)] = bytes[i];
    }
    // Read acknowledges carry this many bytes fewer than asked.
    void shorten(unsigned bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shorten = bytes;
    }
    // The ids of the requests answered so far, oldest first.
    std::vector<std::uint16_t> ids() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ids;
    }

    // Takes bytes the port sent and returns the acknowledges of the requests they complete.
    Bytes Receive(const std::uint8_t* data, std::size_t size) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_in.insert(m_in.end(), data, data + size);
        Bytes out;
        while (m_in.size() >= 16) {
            const std::uint16_t scdLength = be16(m_in.data() + 12);
            if (m_in.size() < 16u + scdLength)
                break;
            const Bytes f(m_in.begin(), m_in.begin() + 16 + scdLength);
            m_in.erase(m_in.begin(), m_in.begin() + 16 + scdLength);
            Answer(f, out);
        }
        return out;
    }

private:
    static std::uint16_t be16(const std::uint8_t* p) {
        return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
    }
    static void put16(Bytes& b, std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    }

    void Answer(const Bytes& f, Bytes& out) {
        const std::uint16_t command = be16(f.data() + 10);
        const std::uint16_t id = be16(f.data() + 14);
        m_ids.push_back(id);
        std::uint32_t address = 0;
        for (int i = 4; i < 8; ++i)
            address = (address << 8) | f[16 + i];
        Bytes scd;
        std::uint16_t ack = 0;
        if (command == 0x0800) {
            const std::uint16_t size = be16(f.data() + 26);
            for (std::uint16_t i = 0; i + m_shorten < size; ++i)
                scd.push_back(m_mem[address + i]);
            ack = 0x0801;
        } else {
            for (std::size_t i = 24; i < f.size(); ++i)
                m_mem[address + static_cast<std::uint32_t>(i - 24)] = f[i];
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
        const std::uint16_t ccd = tyx::cam::gic::CalcCrcUdp(frame.data() + 6, 10);
        const std::uint16_t all =
            tyx::cam::gic::CalcCrcUdp(frame.data() + 6, static_cast<unsigned short>(10 + scd.size()));
        frame[2] = ccd >> 8, frame[3] = ccd & 0xFF, frame[4] = all >> 8, frame[5] = all & 0xFF;
        out.insert(out.end(), frame.begin(), frame.end());
    }

    mutable std::mutex m_lock;
    std::map<std::uint32_t, std::uint8_t> m_mem;
    std::vector<std::uint16_t> m_ids;
    unsigned m_shorten = 0;
    Bytes m_in;
};

} // namespace porttest
