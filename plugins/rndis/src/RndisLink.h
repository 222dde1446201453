#pragma once
// Recognising the camera's Ethernet-over-USB link among the system's network interfaces: the
// first link-layer entry whose 6-byte hardware address begins with the camera adapter prefix.
// On Linux the link-layer entries of getifaddrs are AF_PACKET entries with a sockaddr_ll.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct ifaddrs;

namespace tyx::cam {

using SAdapterPrefix = std::array<std::uint8_t, 3>;

// The prefix of the camera's network adapter: a locally administered placeholder (bit 1 of the
// first byte set), replaced through the environment variable "TYXCAM_RNDIS_ADAPTER_PREFIX".
inline constexpr SAdapterPrefix kCameraAdapterPrefix = {0x02, 0x56, 0x4B};
inline constexpr const char* kAdapterPrefixVariable = "TYXCAM_RNDIS_ADAPTER_PREFIX";

// "XX:XX:XX" (hexadecimal, either case, ":" or "-" between the bytes); nothing for other text.
std::optional<SAdapterPrefix> ParseAdapterPrefix(const char* text);
// The prefix of the environment variable when it holds one, else kCameraAdapterPrefix.
SAdapterPrefix AdapterPrefixSetting();

// The interface name of the first entry of list (in list order, every entry examined) whose
// address is a 6-byte link-layer address beginning with prefix; nothing when there is none.
std::optional<std::string> FindCameraLink(const ifaddrs* list, const SAdapterPrefix& prefix);

} // namespace tyx::cam
