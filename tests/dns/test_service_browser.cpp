// The service browser: the time-out rule, the C entry's refusals, and the browse from one adapter
// against a scripted responder on loopback (late answers, malformed answers, a flood).
#include "MessageBuilder.h"

#include "dns/dns.h"
#include "dns/internal/DnsMessage.h"
#include "dns/internal/ServiceBrowser.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace dns;
using namespace dns::test;
using namespace std::chrono_literals;

TEST(ServiceBrowser, TimeoutClamping) {
    const std::pair<int, int> cases[] = {
        {INT_MIN, 1000},  {-100000, 1000},  {-1, 1000},        {0, 0},
        {1, 1},           {100, 100},       {1000, 1000},      {119999, 119999},
        {120000, 120000}, {120001, 120000}, {INT_MAX, 120000},
    };
    for (const auto& [given, used] : cases) {
        EXPECT_EQ(ClampTimeout(given), used) << given;
    }
}

namespace {

struct SFound {
    std::uint32_t ip;
    std::string name;
};

struct SCollector {
    std::mutex mutex;
    std::vector<SFound> found;

    static void Callback(std::uint32_t ip, const char* name, void* context) {
        auto* self = static_cast<SCollector*>(context);
        std::lock_guard lock(self->mutex);
        self->found.push_back({ip, name});
    }
};

std::uint32_t Ip(const char* text) {
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

struct SScripted {
    std::chrono::milliseconds delay; // after the question arrived
    Bytes message;
};

// A responder on 127.0.0.1 that waits for one question and answers the sender with its script.
// With `flood`, it keeps sending the first message until stopped.
class CLoopbackResponder {
public:
    explicit CLoopbackResponder(std::vector<SScripted> script, bool flood = false)
        : m_script(std::move(script)), m_flood(flood) {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = Ip("127.0.0.1");
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            return;
        }
        socklen_t len = sizeof m_address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&m_address), &len);
        m_thread = std::thread([this] { Run(); });
    }
    ~CLoopbackResponder() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    bool ok() const { return m_thread.joinable(); }

    SBrowseRequest Request(int timeoutMs, SCollector& collector) const {
        SBrowseRequest request;
        BuildPtrQuery("_tyx._tcp.local", request.query);
        request.destination = m_address;
        request.timeoutMs = timeoutMs;
        request.callback = &SCollector::Callback;
        request.context = &collector;
        return request;
    }
    Bytes question() {
        std::lock_guard lock(m_mutex);
        return m_question;
    }
    void stop() { m_stop = true; }

private:
    void Run() {
        pollfd waiter{m_fd, POLLIN, 0};
        int ready = 0;
        for (int slice = 0; slice < 100 && ready == 0 && !m_stop; ++slice) {
            ready = poll(&waiter, 1, 50);
        }
        if (ready != 1) {
            return;
        }
        Bytes buffer(2048);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_question.assign(buffer.begin(), buffer.begin() + n);
        }
        const auto start = std::chrono::steady_clock::now();
        auto sendMessage = [&](const Bytes& m) {
            sendto(m_fd, m.data(), m.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
        };
        if (m_flood) {
            for (int i = 0; i < 2000 && !m_stop; ++i) {
                sendMessage(m_script.front().message);
                std::this_thread::sleep_for(2ms);
            }
            return;
        }
        for (const SScripted& step : m_script) {
            while (!m_stop && std::chrono::steady_clock::now() - start < step.delay) {
                std::this_thread::sleep_for(5ms);
            }
            if (m_stop) {
                return;
            }
            sendMessage(step.message);
        }
    }

    std::vector<SScripted> m_script;
    bool m_flood;
    int m_fd = -1;
    sockaddr_in m_address{};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    Bytes m_question;
};

} // namespace

TEST(ServiceBrowser, ReportsAnswersAndSendsTheQuestion) {
    CLoopbackResponder responder({{0ms, ServiceResponse("Cam A", {10, 0, 0, 5})},
                                  {150ms, ServiceResponse("Late Cam", {10, 0, 0, 6})}});
    ASSERT_TRUE(responder.ok());
    SCollector collector;
    BrowseFrom(Ip("127.0.0.1"), responder.Request(1000, collector));
    ASSERT_EQ(collector.found.size(), 2u);
    EXPECT_EQ(collector.found[0].ip, Ip("10.0.0.5"));
    EXPECT_EQ(collector.found[0].name, "Cam A");
    EXPECT_EQ(collector.found[1].ip, Ip("10.0.0.6"));
    EXPECT_EQ(collector.found[1].name, "Late Cam");
    Bytes expected;
    BuildPtrQuery("_tyx._tcp.local", expected);
    EXPECT_EQ(responder.question(), expected);
}

TEST(ServiceBrowser, MalformedAnswersAreSkipped) {
    const Bytes good = ServiceResponse("good", {10, 0, 0, 9});
    Bytes longData = good;
    longData[longData.size() - 5] = 9;
    std::vector<SScripted> script;
    for (const Bytes& bad :
         {Bytes{}, Bytes(good.begin(), good.begin() + 7), Bytes(good.begin(), good.end() - 2), longData,
          Message(kResponseFlags, {{Pointer(33), 12, 1, Name({"a"})}}, {A({1, 2, 3, 4})}),
          Message(kResponseFlags, {Ptr(Pointer(45))}, {A({1, 2, 3, 4})}),
          Message(0, {Ptr(Name({"query"}))}, {A({1, 2, 3, 4})})}) {
        script.push_back({0ms, bad});
    }
    script.push_back({20ms, good});
    CLoopbackResponder responder(script);
    ASSERT_TRUE(responder.ok());
    SCollector collector;
    BrowseFrom(Ip("127.0.0.1"), responder.Request(500, collector));
    ASSERT_EQ(collector.found.size(), 1u);
    EXPECT_EQ(collector.found[0].name, "good");
    EXPECT_EQ(collector.found[0].ip, Ip("10.0.0.9"));
}

TEST(ServiceBrowser, ListensOnlyForTheTimeout) {
    struct SCase {
        int timeoutMs;
        std::chrono::milliseconds answerDelay;
        bool reported;
    };
    const SCase cases[] = {{0, 0ms, false}, {100, 400ms, false}, {400, 100ms, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        CLoopbackResponder responder({{c.answerDelay, ServiceResponse("cam", {10, 0, 0, 1})}});
        ASSERT_TRUE(responder.ok());
        SCollector collector;
        const auto start = std::chrono::steady_clock::now();
        BrowseFrom(Ip("127.0.0.1"), responder.Request(c.timeoutMs, collector));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(c.timeoutMs));
        EXPECT_LT(elapsed, std::chrono::milliseconds(c.timeoutMs) + 1500ms);
        EXPECT_EQ(collector.found.size(), c.reported ? 1u : 0u);
        responder.stop();
    }
}

TEST(ServiceBrowser, AFloodDoesNotExtendTheListen) {
    CLoopbackResponder responder({{0ms, ServiceResponse("busy", {10, 0, 0, 2})}}, true);
    ASSERT_TRUE(responder.ok());
    SCollector collector;
    const auto start = std::chrono::steady_clock::now();
    BrowseFrom(Ip("127.0.0.1"), responder.Request(200, collector));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_FALSE(collector.found.empty());
    responder.stop();
}

TEST(ServiceBrowser, UnusableRequestsEndQuietly) {
    SCollector collector;
    CLoopbackResponder responder({});
    ASSERT_TRUE(responder.ok());
    // An address this host does not hold cannot be bound.
    BrowseFrom(Ip("192.0.2.77"), responder.Request(100, collector));
    SBrowseRequest noCallback = responder.Request(100, collector);
    noCallback.callback = nullptr;
    BrowseFrom(Ip("127.0.0.1"), noCallback);
    EXPECT_TRUE(collector.found.empty());
    responder.stop();
}

TEST(DnsSd, RefusesBadArgumentsAtOnce) {
    // None of these reaches the network: each is refused before an adapter is looked at.
    SCollector collector;
    const auto start = std::chrono::steady_clock::now();
    dns_sd(nullptr, &SCollector::Callback, &collector, 5000);
    dns_sd("_tyx._tcp.local", nullptr, &collector, 5000);
    dns_sd("", &SCollector::Callback, &collector, 5000);
    dns_sd("bad..service", &SCollector::Callback, &collector, 5000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_TRUE(collector.found.empty());
}
