// The host's adapters and ARP table: the platform's interface enumeration (getifaddrs, with
// link-layer addresses in AF_PACKET entries) and the kernel's ARP table file.
#include "dns/AddressHelpers.h"

#include "dns/internal/AddressSearch.h"

#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>

namespace {

constexpr const char* kArpTablePath = "/proc/net/arp";
constexpr std::size_t kMaxArpLine = 1024;

class CAdapterList {
public:
    CAdapterList() : m_ok(getifaddrs(&m_list) == 0) {}
    ~CAdapterList() {
        if (m_ok) {
            freeifaddrs(m_list);
        }
    }
    CAdapterList(const CAdapterList&) = delete;
    CAdapterList& operator=(const CAdapterList&) = delete;
    bool ok() const { return m_ok; }
    const ifaddrs* first() const { return m_ok ? m_list : nullptr; }

private:
    ifaddrs* m_list = nullptr;
    bool m_ok;
};

bool IPv4Of(const ifaddrs* entry, std::uint32_t& ip) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
        return false;
    }
    ip = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    return true;
}

bool LinkAddressOf(const ifaddrs* entry, std::uint8_t mac[6]) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) {
        return false;
    }
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen != 6) {
        return false;
    }
    std::memcpy(mac, link->sll_addr, 6);
    return true;
}

bool SameName(const ifaddrs* entry, const std::string& name) {
    return entry->ifa_name != nullptr && name == entry->ifa_name;
}

} // namespace

bool GetAdapterIPs(std::vector<std::string>& ips) {
    ips.clear();
    CAdapterList adapters;
    if (!adapters.ok()) {
        return false;
    }
    for (const ifaddrs* entry = adapters.first(); entry != nullptr; entry = entry->ifa_next) {
        std::uint32_t ip = 0;
        if (IPv4Of(entry, ip)) {
            std::string text = IPToString(ip);
            if (text != "127.0.0.1") {
                ips.push_back(std::move(text));
            }
        }
    }
    return true;
}

std::string GetAdapterName(std::string ip) {
    std::uint32_t wanted = 0;
    if (!StringToIP(ip.c_str(), wanted)) {
        return {};
    }
    CAdapterList adapters;
    for (const ifaddrs* entry = adapters.first(); entry != nullptr; entry = entry->ifa_next) {
        std::uint32_t held = 0;
        if (IPv4Of(entry, held) && held == wanted && entry->ifa_name != nullptr) {
            return entry->ifa_name;
        }
    }
    return {};
}

std::string GetAdapterMAC(std::string ip) {
    const std::string name = GetAdapterName(ip);
    if (name.empty()) {
        return {};
    }
    CAdapterList adapters;
    for (const ifaddrs* entry = adapters.first(); entry != nullptr; entry = entry->ifa_next) {
        std::uint8_t mac[6];
        if (SameName(entry, name) && LinkAddressOf(entry, mac)) {
            return MACArrayToString(mac);
        }
    }
    return {};
}

std::uint32_t GetAdapterIP(const char* mac) {
    std::uint8_t wanted[6];
    if (!MACStringToArray(mac, wanted)) {
        return 0;
    }
    CAdapterList adapters;
    for (const ifaddrs* link = adapters.first(); link != nullptr; link = link->ifa_next) {
        std::uint8_t held[6];
        if (!LinkAddressOf(link, held) || std::memcmp(held, wanted, 6) != 0 || link->ifa_name == nullptr) {
            continue;
        }
        for (const ifaddrs* entry = adapters.first(); entry != nullptr; entry = entry->ifa_next) {
            std::uint32_t ip = 0;
            if (SameName(entry, link->ifa_name) && IPv4Of(entry, ip)) {
                return ip;
            }
        }
    }
    return 0;
}

namespace dns {

std::vector<std::string> ParseArpTable(const std::string& text) {
    std::vector<std::string> ips;
    std::istringstream lines(text);
    std::string line;
    bool heading = true;
    while (std::getline(lines, line)) {
        if (heading) {
            heading = false;
            continue;
        }
        if (line.size() > kMaxArpLine) {
            continue;
        }
        std::istringstream fields(line);
        std::string address;
        if (fields >> address) {
            ips.push_back(address);
        }
    }
    return ips;
}

} // namespace dns

void GetUsedAddresses(std::vector<std::string>& ips) {
    ips.clear();
    std::ifstream file(kArpTablePath);
    if (!file) {
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    ips = dns::ParseArpTable(text.str());
}
