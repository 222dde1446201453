// GigE Vision discovery (the DISCOVERY broadcast on every IPv4 adapter, in parallel) and IP
// forcing (the FORCEIP broadcast from every adapter). Nothing is kept between calls; callbacks run
// on the thread of the adapter that received the answer, several at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct gev_camera_t {
    std::uint16_t specVersionMajor = 0;
    std::uint16_t specVersionMinor = 0;
    std::uint32_t deviceMode = 0;
    std::string mac;
    std::uint32_t ipConfigOptions = 0;
    std::uint32_t ipConfigCurrent = 0;
    // Lowest byte = first octet, as the address helpers keep addresses.
    std::uint32_t currentIp = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t defaultGateway = 0;
    std::string manufacturerName;
    std::string modelName;
    std::string deviceVersion;
    std::string manufacturerInfo;
    std::string serialNumber;
    std::string userDefinedName;
    std::string adapterMac;
    std::uint32_t adapterIp = 0;
};

using gev_discover_callback = void (*)(gev_camera_t& camera, void* context);

// The collector of the list form: appends under its mutex, since adapters answer on their threads.
struct discover_callback_param {
    std::vector<gev_camera_t>* list = nullptr;
    std::mutex lock;
    void push_back(gev_camera_t& camera);
};

// Time-outs below 0 mean 1000 ms, above 120000 ms are held at 120000 ms; 0 sends and returns.
void gevDiscover(gev_discover_callback callback, void* context, int timeoutMs);
void gevDiscover(std::vector<gev_camera_t>& cameras); // appends; the list is not cleared
void DiscoverCallbackArray(gev_camera_t& camera, void* collector);
void gevDiscoverProc(std::uint32_t adapterIp, int timeoutMs, gev_discover_callback callback, void* context);
void gevDiscoverResponse(int socket, std::uint32_t adapterIp, int timeoutMs, gev_discover_callback callback,
                         void* context);

// FORCEIP from every adapter; false when the adapters cannot be listed or there is none. No
// answer is awaited.
bool gevSetIP(std::string mac, std::string ip, std::string subnet, std::string gateway);
void gevSetIPProc(std::uint32_t adapterIp, std::string mac, std::string ip, std::string subnet,
                  std::string gateway);

namespace gvcp {

constexpr std::size_t kDiscoveryAckSize = 256;
constexpr std::size_t kForceIpSize = 64;

// The 8-byte DISCOVERY command.
void StoreDiscoveryCommand(std::uint8_t* p);
// A datagram of `size` bytes as a discovery acknowledge: false unless it is exactly 256 bytes with
// status 0, answer code 0x0003, length 248 and acknowledge id 1. Adapter fields are left alone.
bool LoadDiscoveryAck(const std::uint8_t* p, std::size_t size, gev_camera_t& camera);
// The 64-byte FORCEIP command; fields whose text does not parse are 0.
void StoreForceIpCommand(std::uint8_t* p, const std::string& mac, const std::string& ip,
                         const std::string& subnet, const std::string& gateway);

} // namespace gvcp
