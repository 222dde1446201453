// The camera link among the interface list.
#include "RndisLink.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace tyx::cam {

std::optional<SAdapterPrefix> ParseAdapterPrefix(const char* text) {
    if (!text || std::strlen(text) != 8)
        return std::nullopt;
    SAdapterPrefix prefix{};
    for (int i = 0; i < 3; ++i) {
        const char* byte = text + 3 * i;
        if (i > 0 && byte[-1] != ':' && byte[-1] != '-')
            return std::nullopt;
        const char digits[3] = {byte[0], byte[1], '\0'};
        if (!std::isxdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[1])))
            return std::nullopt;
        prefix[i] = static_cast<std::uint8_t>(std::strtoul(digits, nullptr, 16));
    }
    return prefix;
}

SAdapterPrefix AdapterPrefixSetting() {
    return ParseAdapterPrefix(std::getenv(kAdapterPrefixVariable)).value_or(kCameraAdapterPrefix);
}

std::optional<std::string> FindCameraLink(const ifaddrs* list, const SAdapterPrefix& prefix) {
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen == 6 && std::memcmp(link->sll_addr, prefix.data(), prefix.size()) == 0)
            return std::string(entry->ifa_name);
    }
    return std::nullopt;
}

} // namespace tyx::cam
