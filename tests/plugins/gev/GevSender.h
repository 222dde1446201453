// The scripted sender of the stream and message tests (gvsp_sender.py): datagrams leave from given
// loopback addresses in order, and the answers they get are read back.
#pragma once

#include "tyx/ByteOrder.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gevtest {

using Bytes = std::vector<std::uint8_t>;

// The camera's address in the tests, and a stranger on the same segment.
constexpr const char* kCamera = "127.72.0.1";
constexpr const char* kStranger = "127.72.0.2";

inline std::uint32_t Ip(const char* address) {
    return ntohl(inet_addr(address));
}

struct SDatagram {
    std::string source;
    Bytes bytes;
};

// A datagram from the camera's address.
inline SDatagram Cam(Bytes bytes) {
    return {kCamera, std::move(bytes)};
}

struct SAnswer {
    std::string source;
    Bytes bytes;
};

inline std::string Hex(const Bytes& bytes) {
    if (bytes.empty()) {
        return "-";
    }
    std::string text;
    char b[3];
    for (std::uint8_t c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        text += b;
    }
    return text;
}

// GVSP packets. Standard ids unless the id needs more than 16 bits.
enum EFormat : std::uint8_t { eLeader = 1, eTrailer = 2, ePayload = 3, eAllIn = 4 };

inline Bytes Packet(std::uint64_t blockId, std::uint8_t format, std::uint32_t packetId, const Bytes& body,
                    std::uint16_t status = 0) {
    const bool extended = blockId > 0xFFFF;
    Bytes p(extended ? 20 : 8, 0);
    tyx::StoreBE16(p.data(), status);
    p[4] = static_cast<std::uint8_t>(format | (extended ? 0x80 : 0));
    if (extended) {
        tyx::StoreBE64(p.data() + 8, blockId);
        tyx::StoreBE32(p.data() + 16, packetId);
    } else {
        tyx::StoreBE16(p.data() + 2, static_cast<std::uint16_t>(blockId));
        p[5] = static_cast<std::uint8_t>(packetId >> 16);
        p[6] = static_cast<std::uint8_t>(packetId >> 8);
        p[7] = static_cast<std::uint8_t>(packetId);
    }
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// The leader and all-in fields: payload type at 2, then per type (see the receiver).
inline Bytes ImageFields(std::uint32_t pixelFormat, std::uint32_t width, std::uint32_t height) {
    Bytes f(36, 0);
    tyx::StoreBE16(f.data() + 2, 0x0001);
    tyx::StoreBE32(f.data() + 12, pixelFormat);
    tyx::StoreBE32(f.data() + 16, width);
    tyx::StoreBE32(f.data() + 20, height);
    return f;
}

inline Bytes TypeFields(std::uint16_t type, std::size_t size = 36) {
    Bytes f(size, 0);
    tyx::StoreBE16(f.data() + 2, type);
    return f;
}

// Sends the datagrams to port on 127.0.0.1 and returns the answers that arrive within listen
// seconds after the last one.
inline std::vector<SAnswer> Send(const std::vector<SDatagram>& datagrams, std::uint16_t port,
                                 double listen = 0) {
    tyx::test::CTempDir dir("tyx-gvsp");
    {
        std::ofstream script(dir.file("script"));
        for (const SDatagram& d : datagrams) {
            script << d.source << ' ' << port << ' ' << Hex(d.bytes) << '\n';
        }
    }
    tyx::test::RunPython(tyx::test::SourcePath("tests/plugins/gev/gvsp_sender.py"),
                         {dir.file("script"), dir.file("answers"), std::to_string(listen)});
    std::vector<SAnswer> answers;
    std::ifstream log(dir.file("answers"));
    std::string source, hex;
    while (log >> source >> hex) {
        Bytes bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        answers.push_back({source, bytes});
    }
    return answers;
}

// What a receiver delivered, from its thread; a test's last datagram is a sentinel that ends it.
template <class T> class CDeliveries {
public:
    explicit CDeliveries(T sentinel) : m_sentinel(std::move(sentinel)) {}
    void Add(T item) {
        std::lock_guard lock(m_lock);
        m_items.push_back(std::move(item));
        m_changed.notify_all();
    }
    // What came before the sentinel; fails the test when the sentinel does not come within 5 s.
    std::vector<T> UntilSentinel() {
        std::unique_lock lock(m_lock);
        const bool seen = m_changed.wait_for(
            lock, std::chrono::seconds(5), [&] { return !m_items.empty() && m_items.back() == m_sentinel; });
        EXPECT_TRUE(seen) << "the sentinel was not delivered";
        std::vector<T> items = m_items;
        if (seen) {
            items.pop_back();
        }
        return items;
    }
    std::size_t count() {
        std::lock_guard lock(m_lock);
        return m_items.size();
    }

private:
    const T m_sentinel;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<T> m_items;
};

// Starts a sender that repeats the datagrams from the camera's address for seconds, each round
// with the next 16-bit count at counterOffset (a block id or a request id).
inline pid_t Flood(std::uint16_t port, const std::vector<Bytes>& datagrams, double seconds,
                   int counterOffset) {
    std::vector<std::string> argv{tyx::test::Python(),
                                  tyx::test::SourcePath("tests/plugins/gev/gvsp_sender.py"),
                                  "flood",
                                  kCamera,
                                  std::to_string(port),
                                  std::to_string(seconds),
                                  std::to_string(counterOffset)};
    for (const Bytes& d : datagrams) {
        argv.push_back(Hex(d));
    }
    return tyx::test::Spawn(argv);
}

// Floods the receiver's port from the camera's address until 20 deliveries have come, then stops it
// by stop() or by its destructor: stop must end the thread, and nothing may be delivered after it.
template <class Receiver>
void StopWhileFlooded(std::unique_ptr<Receiver> receiver, const std::function<std::size_t()>& delivered,
                      const std::function<bool(Receiver&)>& stop, const std::vector<Bytes>& flood,
                      int counterOffset, bool byDestructor) {
    using namespace std::chrono_literals;
    pid_t sender = Flood(receiver->localPort(), flood, 20, counterOffset);
    for (int i = 0; i < 500 && delivered() < 20; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(delivered(), 20u) << "the flood reached the receiver";
    if (byDestructor) {
        receiver.reset();
    } else {
        EXPECT_TRUE(stop(*receiver));
    }
    const std::size_t before = delivered();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(delivered(), before) << "nothing delivered after the stop";
    tyx::test::Stop(sender);
}

} // namespace gevtest
