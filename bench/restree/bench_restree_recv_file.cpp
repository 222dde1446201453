// resRecvFile of a 16 MiB camera file from the resource-tree test server over TCP on loopback,
// beside the same 16 MiB sent over a plain loopback TCP socket: the rate of the wire itself, with
// one sending and one receiving thread and nothing in between. Both servers run in this process,
// bound to port 0 on 127.0.0.1, the server's database mapped into memory. The server frames a
// chunk it served before with the CRC it kept of it, as a camera takes its CRCs in hardware: after
// the first transfer, which also checks the bytes, the figure is what the client costs (receiving,
// checking every reply's CRC, handing the bytes to the callback) beside the plain socket, with the
// server's read and send. Reports MB_per_s (resRecvFile), plain_MB_per_s, vs_plain (the first over
// the second) and the goal vs_plain_goal; the two are timed in alternating rounds.
#include "TreeFixture.h"
#include "TreeServer.h"
#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBytes = 16u << 20;
constexpr const char* kPath = "/data/big.bin";
constexpr double kGoal = 0.5;

// resRecvFile's write callback into a buffer of the file's size.
int IntoBuffer(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    auto* buffer = static_cast<std::vector<unsigned char>*>(context);
    if (offset > buffer->size() || count > buffer->size() - offset)
        return -1;
    std::memcpy(buffer->data() + offset, data, count);
    return 0;
}

// The plain peer: a loopback listener whose one connection answers every byte it receives with
// the whole of bytes, and the client end that asks and reads them into a buffer.
class CPlainPeer {
public:
    explicit CPlainPeer(const std::string& bytes) : m_bytes(bytes) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_server = std::thread([this] { Serve(); });
        m_client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_client >= 0 &&
            ::connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(m_client);
            m_client = -1;
        }
    }
    ~CPlainPeer() {
        if (m_client >= 0)
            ::close(m_client);
        if (m_listen >= 0)
            ::shutdown(m_listen, SHUT_RDWR);
        if (m_server.joinable())
            m_server.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    bool valid() const { return m_client >= 0; }

    // Asks for the bytes and reads them whole into buffer; false when the link broke.
    bool Receive(std::vector<unsigned char>& buffer) {
        const unsigned char ask = 1;
        if (::send(m_client, &ask, 1, MSG_NOSIGNAL) != 1)
            return false;
        std::size_t done = 0;
        while (done < m_bytes.size()) {
            ssize_t n = ::recv(m_client, buffer.data() + done, m_bytes.size() - done, 0);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    void Serve() {
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        unsigned char ask;
        while (::recv(fd, &ask, 1, 0) == 1) {
            std::size_t done = 0;
            while (done < m_bytes.size()) {
                ssize_t n = ::send(fd, m_bytes.data() + done, m_bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
        }
        ::close(fd);
    }

    const std::string& m_bytes;
    int m_listen = -1;
    int m_client = -1;
    std::thread m_server;
};

void BM_RecvFileBesidePlainSocket(benchmark::State& state) {
    // The server's database is mapped into memory, so that it serves the file from memory as the
    // plain peer sends it: SQLite's pager would read each page with a system call of its own.
    sqlite3_config(SQLITE_CONFIG_MMAP_SIZE, sqlite3_int64{256} << 20, sqlite3_int64{256} << 20);
    tyx::test::CTempDir dir("restree-recv-bench");
    std::string bytes(kBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + (i >> 12));
    resSResTree* served = nullptr;
    if (resOpenDB(&served, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(served, {}, {{kPath, bytes}}) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(served);
        return;
    }
    {
        tyx::res::test::CTreeServer server(served);
        const std::uint16_t port = server.ListenTCP(0);
        std::string address = "127.0.0.1:";
        address += std::to_string(port);
        resSResTree* tree = nullptr;
        CPlainPeer plain(bytes);
        std::vector<unsigned char> buffer(kBytes);
        const auto receive = [&] {
            benchmark::DoNotOptimize(resRecvFile(tree, kPath, IntoBuffer, &buffer, nullptr, nullptr));
        };
        const auto send = [&] { benchmark::DoNotOptimize(plain.Receive(buffer)); };
        if (!port || resConnect(&tree, address.c_str(), nullptr) != reserrOk || !plain.valid()) {
            state.SkipWithError("no connection");
        } else if (resRecvFile(tree, kPath, IntoBuffer, &buffer, nullptr, nullptr) != reserrOk ||
                   std::memcmp(buffer.data(), bytes.data(), kBytes) != 0) {
            state.SkipWithError("the file did not arrive whole");
        } else if (!plain.Receive(buffer) || std::memcmp(buffer.data(), bytes.data(), kBytes) != 0) {
            state.SkipWithError("the plain socket did not carry the bytes whole");
        } else {
            for (auto _ : state)
                receive();
            const auto [receiveSeconds, plainSeconds] = tyx::test::LeastSecondsPerCall(receive, send, 25);
            const double mbPerS = kBytes / 1e6 / receiveSeconds;
            const double plainMbPerS = kBytes / 1e6 / plainSeconds;
            state.counters["MB_per_s"] = mbPerS;
            state.counters["plain_MB_per_s"] = plainMbPerS;
            state.counters["vs_plain"] = mbPerS / plainMbPerS;
            state.counters["vs_plain_goal"] = kGoal;
        }
        resDestroy(tree);
    }
    resDestroy(served);
}

BENCHMARK(BM_RecvFileBesidePlainSocket)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
