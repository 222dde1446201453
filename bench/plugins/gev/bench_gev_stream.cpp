// Blocks per second reassembled by the stream receiver from 640 x 512 Mono16 blocks in 1444-byte
// datagrams sent over loopback, against a plain loop that receives the same datagrams and copies
// their data into place (the limit). Each block is sent once the previous one has arrived, so
// neither side loses datagrams to a full socket buffer; the least time per block is compared.
#include "tyx/gev/GevStream.h"

#include "tyx/ByteOrder.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 640, kHeight = 512;
constexpr std::size_t kBlockBytes = std::size_t(kWidth) * kHeight * 2;
constexpr std::size_t kDatagram = 1444;
constexpr std::size_t kHeader = 8;
constexpr std::size_t kPayload = kDatagram - kHeader;
constexpr std::uint32_t kPayloads = (kBlockBytes + kPayload - 1) / kPayload;

using Datagram = std::vector<std::uint8_t>;

Datagram Packet(std::uint8_t format, std::uint32_t packetId, std::size_t bodySize) {
    Datagram p(kHeader + bodySize, 0);
    p[4] = format;
    p[5] = static_cast<std::uint8_t>(packetId >> 16);
    p[6] = static_cast<std::uint8_t>(packetId >> 8);
    p[7] = static_cast<std::uint8_t>(packetId);
    return p;
}

// Leader, payloads and trailer of one block; the block id is set per send.
std::vector<Datagram> Block() {
    std::vector<Datagram> block;
    Datagram leader = Packet(1, 0, 36);
    tyx::StoreBE16(leader.data() + kHeader + 2, 0x0001);
    tyx::StoreBE32(leader.data() + kHeader + 12, 0x01100007);
    tyx::StoreBE32(leader.data() + kHeader + 16, kWidth);
    tyx::StoreBE32(leader.data() + kHeader + 20, kHeight);
    block.push_back(leader);
    for (std::uint32_t k = 1; k <= kPayloads; ++k) {
        const std::size_t size = k < kPayloads ? kPayload : kBlockBytes - (kPayloads - 1) * kPayload;
        Datagram p = Packet(3, k, size);
        std::memset(p.data() + kHeader, static_cast<int>(k), size);
        block.push_back(p);
    }
    Datagram trailer = Packet(2, kPayloads + 1, 8);
    tyx::StoreBE16(trailer.data() + kHeader + 2, 0x0001);
    block.push_back(trailer);
    return block;
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

class CSender {
public:
    explicit CSender(std::uint16_t port) : m_to(Loopback(port)), m_block(Block()) {
        sockaddr_in from = Loopback(0);
        bind(m_socket, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    ~CSender() { close(m_socket); }
    // Sends the next block and waits (1 s at most) until delivered reaches its number.
    bool SendBlock(const std::atomic<std::uint64_t>& delivered) {
        ++m_sent;
        for (Datagram& d : m_block) {
            tyx::StoreBE16(d.data() + 2, static_cast<std::uint16_t>(m_sent % 65535 + 1));
            sendto(m_socket, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (delivered.load(std::memory_order_acquire) < m_sent) {
            if (std::chrono::steady_clock::now() > deadline) {
                m_sent = delivered.load(); // a lost block: carry on from what arrived
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

private:
    int m_socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in m_to;
    std::vector<Datagram> m_block;
    std::uint64_t m_sent = 0;
};

void OnBlock(void* context, const void* data, std::uint32_t size, std::uint16_t, std::uint64_t) {
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(size);
    static_cast<std::atomic<std::uint64_t>*>(context)->fetch_add(1, std::memory_order_release);
}

// The limit: receive each datagram and copy its data to its place, a block counted at its trailer.
class CPlainLoop {
public:
    CPlainLoop() {
        sockaddr_in any = Loopback(0);
        socklen_t length = sizeof any;
        bind(m_socket, reinterpret_cast<sockaddr*>(&any), sizeof any);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&any), &length);
        m_port = ntohs(any.sin_port);
        int size = 0;
        length = sizeof size;
        getsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, &length);
        size = size / 2 * 8; // as the receiver enlarges its own
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        timeval tv{0, 10000};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        m_thread = std::thread([this] { Run(); });
    }
    ~CPlainLoop() {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    std::uint16_t port() const { return m_port; }
    std::atomic<std::uint64_t> delivered{0};

private:
    void Run() {
        std::vector<std::uint8_t> buffer(16384), block(kBlockBytes + kPayload);
        while (!m_stop) {
            const ssize_t n = recv(m_socket, buffer.data(), buffer.size(), 0);
            if (n < static_cast<ssize_t>(kHeader)) {
                continue;
            }
            const std::uint32_t packetId = (buffer[5] << 16) | (buffer[6] << 8) | buffer[7];
            if ((buffer[4] & 0x0F) == 3) {
                std::memcpy(block.data() + (packetId - 1) * kPayload, buffer.data() + kHeader, n - kHeader);
            } else if ((buffer[4] & 0x0F) == 2) {
                benchmark::DoNotOptimize(block.data());
                delivered.fetch_add(1, std::memory_order_release);
            }
        }
    }
    int m_socket = socket(AF_INET, SOCK_DGRAM, 0);
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_GevStream(benchmark::State& state) {
    std::atomic<std::uint64_t> delivered{0};
    GevStream stream;
    stream.SetCameraAddress(INADDR_LOOPBACK);
    if (!stream.StartGrabbing(&OnBlock, &delivered)) {
        state.SkipWithError("the receiver did not start");
        return;
    }
    CSender sender(stream.localPort());
    CPlainLoop plain;
    CSender plainSender(plain.port());
    std::uint64_t lost = 0;
    for (auto _ : state) {
        lost += sender.SendBlock(delivered) ? 0 : 1;
    }
    // Rounds of the two alternate, so that a busy spell of the machine falls on both.
    double streamSeconds = 1e9, loopSeconds = 1e9;
    for (int round = 0; round < 10; ++round) {
        streamSeconds = std::min(
            streamSeconds, tyx::test::SecondsPerCall([&] { lost += sender.SendBlock(delivered) ? 0 : 1; }));
        loopSeconds = std::min(loopSeconds, tyx::test::SecondsPerCall([&] {
                                   lost += plainSender.SendBlock(plain.delivered) ? 0 : 1;
                               }));
    }
    stream.StopGrabbing();

    state.counters["blocks_per_s"] = 1.0 / streamSeconds;
    state.counters["loop_blocks_per_s"] = 1.0 / loopSeconds;
    state.counters["ratio"] = loopSeconds / streamSeconds;
    state.counters["lost"] = static_cast<double>(lost);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBlockBytes));
}

BENCHMARK(BM_GevStream)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
