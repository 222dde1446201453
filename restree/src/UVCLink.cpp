// The UVC tunnel: each transaction writes one request segment into the control and reads one
// reply segment back. Longer messages go in several segments (see restree-protocol.md).
#include "Link.h"

#include "linklayer/LinkLayer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tyx::res {

namespace {

class CUVCLink final : public ILink {
public:
    explicit CUVCLink(int control) : m_control(control) {}

    int Transact(const std::vector<unsigned char>& request, std::uint32_t id,
                 std::vector<unsigned char>& reply, std::uint32_t timeoutMs) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_shutdown.load())
            return reserrFailed;
        if (commAcquireControl(m_control) != 0)
            return reserrFailed;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int rc = Run(request, reply, deadline);
        commReleaseControl(m_control);
        return rc;
    }

    void Shutdown() override { m_shutdown.store(true); }
    void Close() override { m_shutdown.store(true); }

private:
    using Clock = std::chrono::steady_clock;

    int Run(const std::vector<unsigned char>& request, std::vector<unsigned char>& reply,
            Clock::time_point deadline) {
        const std::size_t room = kUVCRequestSegment - 2;
        std::size_t sent = 0;
        std::vector<unsigned char> segment;
        std::uint8_t flags = 0;
        do {
            std::size_t count = std::min(room, request.size() - sent);
            bool last = sent + count == request.size();
            segment.assign({static_cast<unsigned char>(last ? 0 : kUVCMore), 0});
            segment.insert(segment.end(), request.begin() + static_cast<std::ptrdiff_t>(sent),
                           request.begin() + static_cast<std::ptrdiff_t>(sent + count));
            sent += count;
            int rc = Exchange(segment, flags, reply, deadline);
            if (rc != reserrOk)
                return rc;
            if (!last && (flags != 0 || !reply.empty()))
                return reserrSessionFailed; // an intermediate segment is answered by an empty ack
        } while (sent < request.size());
        std::vector<unsigned char> part;
        // Bounded like every stream frame: a peer that keeps saying "more" is cut off.
        while (flags & kUVCMore) {
            if (reply.size() > (1u << 20))
                return reserrSessionFailed;
            segment.assign({kUVCFetch, 0});
            int rc = Exchange(segment, flags, part, deadline);
            if (rc != reserrOk)
                return rc;
            reply.insert(reply.end(), part.begin(), part.end());
        }
        return reserrOk;
    }

    int Exchange(std::vector<unsigned char>& segment, std::uint8_t& flags,
                 std::vector<unsigned char>& payload, Clock::time_point deadline) {
        // A control write moves the segment whole or not at all; a camera's tunnel does not
        // report a count (it leaves it 0), so only the result tells.
        int n = static_cast<int>(segment.size());
        if (commWriteControl(m_control, segment.data(), &n) != 0)
            return reserrFailed;
        unsigned char buffer[kUVCReplySegment];
        for (;;) {
            if (m_shutdown.load())
                return reserrFailed;
            int got = static_cast<int>(sizeof(buffer));
            if (commReadControl(m_control, buffer, &got) != 0)
                return reserrFailed;
            if (got >= 2) {
                flags = buffer[0];
                payload.assign(buffer + 2, buffer + got);
                return reserrOk;
            }
            if (got != 0)
                return reserrSessionFailed;
            if (Clock::now() > deadline)
                return reserrTimeout;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int m_control;
    std::mutex m_mutex;
    std::atomic<bool> m_shutdown{false};
};

} // namespace

std::unique_ptr<ILink> OpenUVCTunnel(int control, int& rc) {
    if (commValidControl(control) != 0) {
        rc = reserrFailed;
        return nullptr;
    }
    rc = reserrOk;
    return std::make_unique<CUVCLink>(control);
}

} // namespace tyx::res
