// The parts of the service browser: the time-out rule, the adapters to browse on, and the browse
// from one adapter's address.
#pragma once

#include "dns/dns.h"

#include <cstdint>
#include <vector>

#include <netinet/in.h>

namespace dns {

inline constexpr int kDefaultTimeoutMs = 1000;
inline constexpr int kMaxTimeoutMs = 120000;
inline constexpr const char* kMulticastGroup = "224.0.0.251";
inline constexpr std::uint16_t kMulticastPort = 5353;

// A negative time-out counts as 1000 ms, one above 120000 ms as 120000 ms; 0 sends the question
// and listens no further.
int ClampTimeout(int timeoutMs);

// The IPv4 addresses (network byte order) of the adapters to browse on: every address of an
// adapter that is up, in enumeration order, loopback adapters left out.
std::vector<std::uint32_t> BrowseAdapters();

struct SBrowseRequest {
    std::vector<std::uint8_t> query; // the message to send
    sockaddr_in destination{};       // 224.0.0.251:5353 for multicast DNS
    int timeoutMs = 0;               // already clamped
    dns_sd_callback callback = nullptr;
    void* context = nullptr;
};

// Sends the query from `localAddress` (network byte order, bound with a port of the system's
// choosing, also the outgoing multicast interface) and reports every service answer that reaches
// that socket until the time-out has passed since sending. A socket that cannot be made, bound or
// sent from ends the browse silently.
void BrowseFrom(std::uint32_t localAddress, const SBrowseRequest& request);

} // namespace dns
