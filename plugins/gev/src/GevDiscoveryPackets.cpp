// The DISCOVERY and FORCEIP packets.
#include "dns/AddressHelpers.h"
#include "tyx/ByteOrder.h"
#include "tyx/gev/GevDiscovery.h"
#include "tyx/gev/Gvcp.h"

#include <cstring>

namespace gvcp {

namespace {

// Builds the DISCOVERY and FORCEIP commands in buffers supplied by the caller and reads a
// discovery acknowledge into a gev_camera_t. Both commands carry the same fixed request id, and
// LoadDiscoveryAck demands it back, so no state is kept between a command and its answer. Numbers
// are converted from or to big-endian, while IP addresses are copied byte for byte.
constexpr std::uint16_t kDiscoveryAckLength = 248;
constexpr std::uint16_t kForceIpLength = 56;
constexpr std::uint16_t kFixedRequestId = 1;

std::string Field(const std::uint8_t* p, std::size_t offset, std::size_t width) {
    return FixedLenString(reinterpret_cast<const char*>(p + offset), width);
}

// The address as it travels, first octet first: the helpers' u32 already has that memory order.
void StoreAddress(std::uint8_t* p, const std::string& text) {
    std::uint32_t ip = 0;
    if (!StringToIP(text.c_str(), ip)) {
        // Text that is no address travels as 0.0.0.0.
        ip = 0;
    }
    std::memcpy(p, &ip, 4);
}

} // namespace

void StoreDiscoveryCommand(std::uint8_t* p) {
    StoreCommandHeader(p, kFlagAckRequired | kFlagBroadcastAck, eDiscoveryCmd, 0, kFixedRequestId);
}

bool LoadDiscoveryAck(const std::uint8_t* p, std::size_t size, gev_camera_t& camera) {
    SAckHeader header;
    // The exact size is checked first, so every fixed offset below lies inside the datagram: the
    // last field ends at 240 + 16 = 256, the 8-byte header plus 248. On false the camera is left
    // untouched.
    if (size != kDiscoveryAckSize || !LoadAckHeader(p, size, header) || header.status != 0 ||
        header.answer != eDiscoveryAck || header.length != kDiscoveryAckLength ||
        header.ackId != kFixedRequestId) {
        return false;
    }
    camera.specVersionMajor = tyx::LoadBE16(p + 8);
    camera.specVersionMinor = tyx::LoadBE16(p + 10);
    camera.deviceMode = tyx::LoadBE32(p + 12);
    camera.mac = GevMACToString(tyx::LoadBE32(p + 20), tyx::LoadBE16(p + 18));
    camera.ipConfigOptions = tyx::LoadBE32(p + 24);
    camera.ipConfigCurrent = tyx::LoadBE32(p + 28);
    std::memcpy(&camera.currentIp, p + 44, 4);
    std::memcpy(&camera.subnetMask, p + 60, 4);
    std::memcpy(&camera.defaultGateway, p + 76, 4);
    camera.manufacturerName = Field(p, 80, 32);
    camera.modelName = Field(p, 112, 32);
    camera.deviceVersion = Field(p, 144, 32);
    camera.manufacturerInfo = Field(p, 176, 48);
    camera.serialNumber = Field(p, 224, 16);
    camera.userDefinedName = Field(p, 240, 16);
    return true;
}

void StoreForceIpCommand(std::uint8_t* p, const std::string& mac, const std::string& ip,
                         const std::string& subnet, const std::string& gateway) {
    // Must come before the fields, which leave gaps between them that would otherwise carry stale
    // stack bytes from the caller.
    std::memset(p, 0, kForceIpSize);
    // Flags of 0 request no acknowledge, which fits gevSetIPProc, as it does not listen after
    // sending.
    StoreCommandHeader(p, 0, eForceIpCmd, kForceIpLength, kFixedRequestId);
    std::uint32_t low = 0;
    std::uint16_t high = 0;
    GevStringToMAC(mac, low, high); // both 0 for text that is no MAC
    tyx::StoreBE16(p + 10, high);
    tyx::StoreBE32(p + 12, low);
    StoreAddress(p + 28, ip);
    StoreAddress(p + 44, subnet);
    StoreAddress(p + 60, gateway);
}

} // namespace gvcp
