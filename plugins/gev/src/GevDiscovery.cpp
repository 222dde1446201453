// Discovery and IP forcing on every adapter: one socket per adapter, restricted to it by name so
// that the broadcast leaves through that adapter and its answers arrive on that socket.
#include "tyx/gev/GevDiscovery.h"

#include "UdpSocket.h"
#include "dns/AddressHelpers.h"
#include "tyx/gev/Gvcp.h"

#include <algorithm>
#include <chrono>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace {

// Sends a discovery command or a forced address out of every local adapter at once and returns
// when all adapters are done. Both go through ForEveryAdapter, which runs a Proc per adapter with
// a socket of its own. A discovery sends one command and then collects answers until its deadline,
// while a forced address is sent once and no answer is awaited. Discovery callbacks can therefore
// run on several threads at the same time; the vector overload of gevDiscover puts a mutex between
// them and its list.
constexpr int kDefaultTimeoutMs = 1000;
constexpr int kMaxTimeoutMs = 120000;
// Larger than any acknowledge, so that one longer than 256 bytes is seen as such, not cut to fit.
constexpr std::size_t kReceiveBufferSize = 1024;

// Broadcast allowed and the socket restricted to the adapter that holds adapterIp.
bool PrepareAdapterSocket(const CUdpSocket& s, std::uint32_t adapterIp) {
    const std::string name = GetAdapterName(IPToString(adapterIp));
    const int on = 1;
    // An empty name has to be refused here, because SO_BINDTODEVICE takes it as a request to lift
    // the restriction. IFNAMSIZ counts the terminating zero, so with 16 a name may have 15
    // characters at most.
    return !name.empty() && name.size() < IFNAMSIZ && s.fd() >= 0 &&
           setsockopt(s.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
           setsockopt(s.fd(), SOL_SOCKET, SO_BINDTODEVICE, name.c_str(),
                      static_cast<socklen_t>(name.size())) == 0;
}

sockaddr_in Broadcast() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(gvcp::kPort);
    return to;
}

// Runs proc for every adapter, the first on the calling thread, the others on threads of their own.
template <class F> bool ForEveryAdapter(F proc) {
    std::vector<std::string> adapters;
    // False means that no adapter could be listed. True says only that proc ran for each of them,
    // not that a packet was sent or answered.
    if (!GetAdapterIPs(adapters) || adapters.empty()) {
        return false;
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < adapters.size(); ++i) {
        threads.emplace_back(proc, StringToIP(adapters[i]));
    }
    proc(StringToIP(adapters[0]));
    // The lambdas passed in capture their caller's locals by reference, so no thread may outlive
    // this call.
    for (std::thread& t : threads) {
        t.join();
    }
    return true;
}

} // namespace

void discover_callback_param::push_back(gev_camera_t& camera) {
    std::lock_guard<std::mutex> guard(lock);
    list->push_back(camera);
}

void DiscoverCallbackArray(gev_camera_t& camera, void* collector) {
    static_cast<discover_callback_param*>(collector)->push_back(camera);
}

void gevDiscover(gev_discover_callback callback, void* context, int timeoutMs) {
    // A negative time asks for the default. Zero is kept, and gevDiscoverResponse then returns
    // without listening; 500000 is cut to 120000.
    if (timeoutMs < 0) {
        timeoutMs = kDefaultTimeoutMs;
    }
    timeoutMs = std::min(timeoutMs, kMaxTimeoutMs);
    ForEveryAdapter(
        [&](std::uint32_t adapterIp) { gevDiscoverProc(adapterIp, timeoutMs, callback, context); });
}

void gevDiscover(std::vector<gev_camera_t>& cameras) {
    discover_callback_param collector;
    collector.list = &cameras;
    // The adapter threads are joined before this returns, so the collector on the stack outlives
    // every callback and the caller can read the list without the lock.
    gevDiscover(DiscoverCallbackArray, &collector, -1);
}

void gevDiscoverProc(std::uint32_t adapterIp, int timeoutMs, gev_discover_callback callback, void* context) {
    CUdpSocket s;
    if (!PrepareAdapterSocket(s, adapterIp)) {
        return;
    }
    std::uint8_t command[gvcp::kHeaderSize];
    gvcp::StoreDiscoveryCommand(command);
    const sockaddr_in to = Broadcast();
    if (sendto(s.fd(), command, sizeof command, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) !=
        static_cast<ssize_t>(sizeof command)) {
        return;
    }
    gevDiscoverResponse(s.fd(), adapterIp, timeoutMs, callback, context);
}

void gevDiscoverResponse(int socket, std::uint32_t adapterIp, int timeoutMs, gev_discover_callback callback,
                         void* context) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (timeoutMs < 1) {
        return;
    }
    const auto end = start + std::chrono::milliseconds(timeoutMs);
    const std::string adapterText = IPToString(adapterIp);
    std::uint8_t buffer[kReceiveBufferSize];
    for (;;) {
        // Rounded up, so that 0.3 ms left still gives a wait of 1 ms and the timeout passed on
        // below is never 0. It is computed anew each round, so a stream of answers cannot extend
        // the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            return;
        }
        setsocktimeout(socket, static_cast<int>(left));
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        gev_camera_t camera;
        // A timeout, an error or a foreign datagram just leads to the next round; only the
        // deadline ends the loop. Nothing filters repeats, so a camera that answers on two
        // adapters is reported once for each.
        if (n > 0 && gvcp::LoadDiscoveryAck(buffer, static_cast<std::size_t>(n), camera)) {
            camera.adapterIp = adapterIp;
            camera.adapterMac = GetAdapterMAC(adapterText);
            if (callback != nullptr) {
                callback(camera, context);
            }
        }
    }
}

bool gevSetIP(std::string mac, std::string ip, std::string subnet, std::string gateway) {
    return ForEveryAdapter(
        [&](std::uint32_t adapterIp) { gevSetIPProc(adapterIp, mac, ip, subnet, gateway); });
}

void gevSetIPProc(std::uint32_t adapterIp, std::string mac, std::string ip, std::string subnet,
                  std::string gateway) {
    std::uint8_t command[gvcp::kForceIpSize];
    gvcp::StoreForceIpCommand(command, mac, ip, subnet, gateway);
    CUdpSocket s;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The address is already in network byte order, hence no htonl. The port stays 0, which lets
    // the system choose one.
    local.sin_addr.s_addr = adapterIp;
    if (!PrepareAdapterSocket(s, adapterIp) ||
        bind(s.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return;
    }
    const sockaddr_in to = Broadcast();
    sendto(s.fd(), command, sizeof command, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}
