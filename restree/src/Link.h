#pragma once
// The links that carry the wire protocol: a byte stream (TCP socket, serial control channel) with
// a receiving thread, and the request-reply tunnel of a USB Video Class control.
#include "Tree.h"
#include "Wire.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tyx::res {

class ILink {
public:
    virtual ~ILink() = default;
    // Sends one request and waits up to timeoutMs for the reply that carries the same id.
    // reserrTimeout without a reply, reserrFailed when the link is down or shut down.
    virtual int Transact(const std::vector<unsigned char>& request, std::uint32_t id,
                         std::vector<unsigned char>& reply, std::uint32_t timeoutMs) = 0;
    // Links that carry several requests at once answer true and implement Post and Await: Post
    // sends requests without waiting, Await takes the reply with its id (waiting up to
    // timeoutMs, with the codes of Transact), Abandon forgets a posted request whose reply is no
    // longer wanted (it is dropped when it comes). The peer answers the requests of one link in
    // the order they arrive.
    // Post sends several requests in one write.
    struct SRequest {
        std::vector<unsigned char> message;
        std::uint32_t id = 0;
    };
    virtual bool Pipelines() const { return false; }
    virtual int Post(const std::vector<SRequest>& requests) { return reserrNotSupported; }
    virtual int Await(std::uint32_t id, std::vector<unsigned char>& reply, std::uint32_t timeoutMs) {
        return reserrNotSupported;
    }
    // Await, the reply's bytes left where the link received them (no copy); they stay valid
    // while reply holds them.
    virtual int AwaitView(std::uint32_t id, wire::SPayloadView& reply, std::uint32_t timeoutMs) {
        return reserrNotSupported;
    }
    virtual void Abandon(std::uint32_t id) {}
    // Wakes a waiting Transact; later ones fail.
    virtual void Shutdown() = 0;
    // Ends the link and joins its threads.
    virtual void Close() = 0;
    // Notifications that arrive are handed to this function on the link's notification thread.
    std::function<void(const std::string& path, const SValue& value)> onNotify;
};

// A TCP connection to host:port (localAddress: the address to bind first, or null).
std::unique_ptr<ILink> ConnectTCP(const char* host, std::uint16_t port, const char* localAddress,
                                  std::uint32_t timeoutMs, int& rc);
// A stream over a communication-layer control channel.
std::unique_ptr<ILink> OpenControlStream(int control, int& rc);
// The UVC tunnel over a communication-layer control channel.
std::unique_ptr<ILink> OpenUVCTunnel(int control, int& rc);

// The UVC tunnel's segments: requests of at most 256 bytes, replies of at most 512, each
// starting with a flag byte and a reserved byte.
constexpr std::size_t kUVCRequestSegment = 256;
constexpr std::size_t kUVCReplySegment = 512;
constexpr std::uint8_t kUVCMore = 0x01;  // more segments of this message follow
constexpr std::uint8_t kUVCFetch = 0x02; // a request for the next segment of the reply

} // namespace tyx::res
