// Stream links: frames of the wire protocol over a TCP socket or a serial control channel. A
// receiving thread parses frames and hands replies to the waiting request; notifications go to a
// thread of their own, so that a notification callback may itself make requests on the handle.
#include "Link.h"
#include "Wire.h"

#include "linklayer/LinkLayer.h"
#include "tyx/ByteOrder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace tyx::res {

namespace {

// Tells the processor that this thread spins waiting.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

class CStreamLink : public ILink {
public:
    ~CStreamLink() override = default;

    int Transact(const std::vector<unsigned char>& request, std::uint32_t id,
                 std::vector<unsigned char>& reply, std::uint32_t timeoutMs) override {
        std::vector<unsigned char> frame = wire::Frame(request);
        int rc = Send(frame, &id, 1);
        return rc == reserrOk ? Await(id, reply, timeoutMs) : rc;
    }

    int Post(const std::vector<SRequest>& requests) override {
        std::vector<unsigned char> frames;
        std::vector<std::uint32_t> ids;
        for (const SRequest& request : requests) {
            const std::vector<unsigned char> frame = wire::Frame(request.message);
            frames.insert(frames.end(), frame.begin(), frame.end());
            ids.push_back(request.id);
        }
        return Send(frames, ids.data(), ids.size());
    }

    int Await(std::uint32_t id, std::vector<unsigned char>& reply, std::uint32_t timeoutMs) override {
        wire::SPayloadView view;
        const int rc = AwaitView(id, view, timeoutMs);
        if (rc == reserrOk)
            reply.assign(view.data, view.data + view.size);
        return rc;
    }

    int AwaitView(std::uint32_t id, wire::SPayloadView& reply, std::uint32_t timeoutMs) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::unique_lock<std::mutex> guard(m_mutex);
        auto found = m_replies.end();
        // Replies of a transfer come close together: before it sleeps, this thread watches for a
        // short while (kSpinFor) for the receiving thread to deliver or finish a check, which
        // costs less than a wake-up.
        const auto spinUntil = std::chrono::steady_clock::now() + kSpinFor;
        for (;;) {
            found = m_replies.find(id);
            if (found != m_replies.end() && !found->second.checking) {
                if (!found->second.pending)
                    break;
                // The receiving thread handed the reply on unchecked: its check is finished here.
                Check(guard, found);
                continue;
            }
            if (found == m_replies.end() && (m_down || m_shutdown))
                break;
            // While the reply is not there, or the receiving thread is checking it, this thread
            // checks a reply that came in for a later request.
            if (CheckQueued(guard, m_replies.upper_bound(id), m_replies.end()))
                continue;
            if (std::chrono::steady_clock::now() < spinUntil) {
                const std::uint64_t seen = m_changes.load(std::memory_order_relaxed);
                guard.unlock();
                while (m_changes.load(std::memory_order_relaxed) == seen &&
                       std::chrono::steady_clock::now() < spinUntil)
                    Relax();
                guard.lock();
                continue;
            }
            if (m_replied.wait_until(guard, deadline) == std::cv_status::timeout) {
                // A reply that came at the last moment is still taken; one that the receiving
                // thread is checking just then is dropped with the request.
                found = m_replies.find(id);
                if (found != m_replies.end() && !found->second.checking)
                    continue;
                if (found != m_replies.end())
                    m_replies.erase(found);
                found = m_replies.end();
                break;
            }
        }
        m_waiting.erase(id);
        if (found == m_replies.end())
            return m_down || m_shutdown ? reserrFailed : reserrTimeout;
        reply = std::move(found->second.payload);
        const bool damaged = found->second.damaged;
        m_replies.erase(found);
        // A damaged reply fails its request.
        return damaged ? reserrSessionFailed : reserrOk;
    }

    void Abandon(std::uint32_t id) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_waiting.erase(id);
        m_replies.erase(id);
    }

    void Shutdown() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_shutdown = true;
        m_replied.notify_all();
    }

    void Close() override {
        m_stop.store(true);
        Interrupt();
        if (m_reader.joinable())
            m_reader.join();
        {
            std::lock_guard<std::mutex> guard(m_notifyMutex);
            m_notifyStop = true;
            m_notifyWake.notify_all();
        }
        if (m_notifier.joinable())
            m_notifier.join();
        CloseLink();
    }

protected:
    // Writes every byte; false when the link is broken.
    virtual bool WriteAll(const unsigned char* data, std::size_t size) = 0;
    // Bytes read (when wait, waiting a short while if none are there), 0 for none yet, -1 when
    // broken.
    virtual int ReadSome(unsigned char* buffer, std::size_t capacity, bool wait) = 0;
    // Makes a waiting ReadSome return soon.
    virtual void Interrupt() {}
    virtual void CloseLink() {}

    void Start() {
        m_reader = std::thread([this] { ReaderLoop(); });
        m_notifier = std::thread([this] { NotifierLoop(); });
    }

private:
    struct SReply;
    using FReplies = std::map<std::uint32_t, SReply>;

    // Finishes the check of the reply at found, outside the lock (which guard holds again on
    // return). The reply is marked as being checked meanwhile, so that no other thread checks or
    // takes it; it may be abandoned meanwhile, its bytes held by the view copied here.
    void Check(std::unique_lock<std::mutex>& guard, FReplies::iterator found) {
        const std::uint32_t id = found->first;
        const wire::SPayloadView payload = found->second.payload;
        const wire::SPendingCheck pending = *found->second.pending;
        found->second.checking = true;
        guard.unlock();
        const bool intact = wire::PayloadIntact(payload.data, payload.size, pending);
        guard.lock();
        found = m_replies.find(id);
        if (found == m_replies.end())
            return;
        found->second.checking = false;
        found->second.pending.reset();
        found->second.damaged = !intact;
        // The waiting thread may be waiting for this very reply.
        m_changes.fetch_add(1, std::memory_order_relaxed);
        m_replied.notify_all();
    }

    // Checks the first reply of [from, to) that is left unchecked; false when there is none.
    bool CheckQueued(std::unique_lock<std::mutex>& guard, FReplies::iterator from, FReplies::iterator to) {
        for (; from != to; ++from)
            if (from->second.pending && !from->second.checking) {
                Check(guard, from);
                return true;
            }
        return false;
    }

    // Writes the frames of the requests ids in one go, their replies awaited from then on.
    int Send(const std::vector<unsigned char>& frames, const std::uint32_t* ids, std::size_t count) {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_down || m_shutdown)
                return reserrFailed;
            m_waiting.insert(ids, ids + count);
        }
        std::lock_guard<std::mutex> guard(m_writeMutex);
        if (!WriteAll(frames.data(), frames.size())) {
            std::lock_guard<std::mutex> state(m_mutex);
            for (std::size_t i = 0; i < count; ++i)
                m_waiting.erase(ids[i]);
            m_down = true;
            m_replied.notify_all();
            return reserrFailed;
        }
        return reserrOk;
    }

    void ReaderLoop() {
        wire::CFrameParser parser;
        // Payloads stay where they were received: a reply goes to its request without a copy.
        wire::SPayloadView payload;
        std::optional<wire::SPendingCheck> pending;
        // Over TCP, whose stream is checked and carries no line noise, a reply that a request
        // awaits is handed on before its CRC is checked: the waiting thread checks it, and any later
        // ones that came in, while this one receives the next; this thread checks queued replies
        // when the stream has nothing for it, or when more than a few wait unchecked. Everything
        // else is checked here, and damage is searched past.
        wire::CFrameParser::FDefer defer;
        if (Pipelines())
            defer = [this](const unsigned char* message, std::size_t size) {
                if (size < 4)
                    return false;
                const std::uint32_t id = tyx::LoadLE32(message);
                std::lock_guard<std::mutex> guard(m_mutex);
                return id != 0 && m_waiting.count(id) != 0;
            };
        // Whether the next read waits for bytes: not while there may be replies left to check.
        bool wait = true;
        // Since when reads found nothing and nothing was left to check: on a link that carries
        // several requests, this thread looks again without sleeping for a short while
        // (kSpinFor), as the next bytes of a transfer come soon, and sleeping and waking costs
        // more than a look.
        bool idle = false;
        std::chrono::steady_clock::time_point idleSince;
        while (!m_stop.load()) {
            int n = ReadSome(parser.Prepare(kReadBytes), kReadBytes, wait);
            if (n < 0) {
                std::lock_guard<std::mutex> guard(m_mutex);
                m_down = true;
                m_replied.notify_all();
                return;
            }
            if (n == 0) {
                if (CheckLastQueued()) {
                    idle = false;
                    wait = false;
                } else {
                    const auto now = std::chrono::steady_clock::now();
                    if (!idle)
                        idleSince = now;
                    idle = true;
                    wait = !defer || now - idleSince > kSpinFor;
                }
                continue;
            }
            idle = false;
            wait = !defer;
            parser.Commit(static_cast<std::size_t>(n));
            // The waiting request is woken once for all the replies that one read brought.
            std::size_t replies = 0;
            while (parser.Next(payload, defer, pending))
                replies += Deliver(payload, pending) ? 1 : 0;
            if (replies > 0) {
                std::lock_guard<std::mutex> guard(m_mutex);
                m_changes.fetch_add(1, std::memory_order_relaxed);
                m_replied.notify_all();
            }
            // A waiting thread that checks every reply it takes is slower than this thread
            // receives them: while more than a few wait unchecked, this thread checks the latest,
            // at most as many as this read brought, so that the two share the checks.
            for (std::size_t checked = 0; checked < replies && CheckLastQueued(kBehind); ++checked) {
            }
        }
    }

    // Checks the latest reply left unchecked, leaving the earliest to the waiting thread, which
    // takes it next, and only while more than leave wait unchecked; false when it checked none.
    bool CheckLastQueued(std::size_t leave = 0) {
        std::unique_lock<std::mutex> guard(m_mutex);
        auto first = m_replies.begin();
        while (first != m_replies.end() && !first->second.pending)
            ++first;
        if (first == m_replies.end())
            return false;
        if (leave > 0) {
            std::size_t unchecked = 0;
            for (auto at = first; at != m_replies.end() && unchecked <= leave; ++at)
                unchecked += at->second.pending && !at->second.checking ? 1 : 0;
            if (unchecked <= leave)
                return false;
        }
        for (auto last = m_replies.end(); --last != first;)
            if (last->second.pending && !last->second.checking) {
                Check(guard, last);
                return true;
            }
        return false;
    }

    // Queues a notification, or keeps a reply that is awaited (true); pending is what is left of
    // the check of a reply handed on early.
    bool Deliver(wire::SPayloadView& payload, const std::optional<wire::SPendingCheck>& pending) {
        wire::CReader r(payload.data, payload.size);
        std::uint32_t id = r.U32();
        std::uint8_t op = r.U8();
        if (!r.ok())
            return false;
        if (id == 0 && op == wire::opNotify) {
            SValue value;
            std::string path = r.Str();
            value = r.Value();
            if (!r.ok())
                return false;
            std::lock_guard<std::mutex> guard(m_notifyMutex);
            // A peer that floods notifications must not grow the queue without bound.
            if (m_notifications.size() < 4096)
                m_notifications.emplace_back(std::move(path), std::move(value));
            m_notifyWake.notify_one();
            return false;
        }
        std::lock_guard<std::mutex> guard(m_mutex);
        // A late reply to a request that timed out or was abandoned is dropped.
        if (id == 0 || !m_waiting.count(id))
            return false;
        auto [slot, added] = m_replies.try_emplace(id);
        if (added) {
            slot->second.payload = std::move(payload);
            slot->second.pending = pending;
        }
        return added;
    }

    void NotifierLoop() {
        std::unique_lock<std::mutex> guard(m_notifyMutex);
        for (;;) {
            m_notifyWake.wait(guard, [&] { return m_notifyStop || !m_notifications.empty(); });
            if (m_notifyStop)
                return;
            auto item = std::move(m_notifications.front());
            m_notifications.pop_front();
            guard.unlock();
            if (onNotify)
                onNotify(item.first, item.second);
            guard.lock();
        }
    }

    // How long a thread that would sleep for the next bytes or replies of a transfer looks for
    // them first.
    static constexpr std::chrono::microseconds kSpinFor{120};

    // How many replies may wait unchecked for the waiting thread before the receiving thread
    // helps check them.
    static constexpr std::size_t kBehind = 4;

    // The most bytes one read takes: several file chunks at once while a transfer streams in.
    static constexpr std::size_t kReadBytes = 256 * 1024;

    std::thread m_reader;
    std::thread m_notifier;
    std::atomic<bool> m_stop{false};
    std::mutex m_writeMutex;

    // Guards the posted requests' state: the ids whose replies are awaited and the replies that
    // arrived for them and are not taken yet.
    std::mutex m_mutex;
    std::condition_variable m_replied;
    std::set<std::uint32_t> m_waiting;
    struct SReply {
        wire::SPayloadView payload;
        std::optional<wire::SPendingCheck> pending; // set while the payload is not checked whole
        bool checking = false;                      // a thread finishes the check outside the lock
        bool damaged = false;                       // checked, and its CRC did not match
    };
    FReplies m_replies;
    bool m_down = false;
    bool m_shutdown = false;
    // Counts the reads that delivered replies and the checks finished, for a thread that watches
    // for them without sleeping.
    std::atomic<std::uint64_t> m_changes{0};

    std::mutex m_notifyMutex;
    std::condition_variable m_notifyWake;
    bool m_notifyStop = false;
    std::deque<std::pair<std::string, SValue>> m_notifications;
};

class CSocketLink final : public CStreamLink {
public:
    explicit CSocketLink(int fd) : m_fd(fd) { Start(); }
    ~CSocketLink() override { Close(); }
    // TCP buffers requests on both sides, so a peer reading its stream in order takes them all.
    bool Pipelines() const override { return true; }

protected:
    bool WriteAll(const unsigned char* data, std::size_t size) override {
        while (size) {
            ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    int ReadSome(unsigned char* buffer, std::size_t capacity, bool wait) override {
        // While bytes stream in, a read finds them there: it waits (polls) only when it found none.
        ssize_t n = ::recv(m_fd, buffer, capacity, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait) {
            pollfd p{m_fd, POLLIN, 0};
            int ready = ::poll(&p, 1, 50);
            if (ready == 0 || (ready < 0 && errno == EINTR))
                return 0;
            if (ready < 0)
                return -1;
            n = ::recv(m_fd, buffer, capacity, MSG_DONTWAIT);
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return n <= 0 ? -1 : static_cast<int>(n);
    }
    void Interrupt() override { ::shutdown(m_fd, SHUT_RDWR); }
    void CloseLink() override {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class CControlLink final : public CStreamLink {
public:
    explicit CControlLink(int control) : m_control(control) { Start(); }
    ~CControlLink() override { Close(); }

protected:
    bool WriteAll(const unsigned char* data, std::size_t size) override {
        // A line that takes nothing for this long is not going to take the rest.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (size) {
            int n = static_cast<int>(std::min<std::size_t>(size, 4096));
            if (commWriteControl(m_control, const_cast<unsigned char*>(data), &n) != 0)
                return false;
            if (n <= 0) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    int ReadSome(unsigned char* buffer, std::size_t capacity, bool wait) override {
        // A serial line delivers little at a time: reads stay as small as a line's buffers.
        int n = static_cast<int>(std::min<std::size_t>(capacity, 4096));
        if (commReadControl(m_control, buffer, &n) != 0)
            return commValidControl(m_control) != 0 ? -1 : 0;
        if (n <= 0) {
            if (wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        }
        return n;
    }

private:
    int m_control;
};

} // namespace

std::unique_ptr<ILink> ConnectTCP(const char* host, std::uint16_t port, const char* localAddress,
                                  std::uint32_t timeoutMs, int& rc) {
    rc = reserrFailed;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found)
        return nullptr;
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    ::freeaddrinfo(found);

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (localAddress && *localAddress) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, localAddress, &local.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            ::close(fd);
            return nullptr;
        }
    }
    // Connect without blocking so that an unreachable camera costs at most the time-out.
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int r = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    if (r != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return nullptr;
    }
    if (r != 0) {
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, static_cast<int>(timeoutMs));
        int error = 0;
        socklen_t length = sizeof(error);
        if (ready == 0) {
            ::close(fd);
            rc = reserrTimeout;
            return nullptr;
        }
        if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(fd);
            return nullptr;
        }
    }
    ::fcntl(fd, F_SETFL, flags);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    rc = reserrOk;
    return std::make_unique<CSocketLink>(fd);
}

std::unique_ptr<ILink> OpenControlStream(int control, int& rc) {
    if (commValidControl(control) != 0) {
        rc = reserrFailed;
        return nullptr;
    }
    rc = reserrOk;
    return std::make_unique<CControlLink>(control);
}

} // namespace tyx::res
