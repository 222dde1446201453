// Test-only command line around the adapter helpers: address_helpers_probe <ip> <mac>
// Prints one "key value" line per result, for a namespace test that knows the adapters.
#include "dns/AddressHelpers.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <ip> <mac>\n", argv[0]);
        return 2;
    }
    const std::string ip = argv[1];
    const std::string mac = argv[2];
    std::vector<std::string> list;
    std::printf("adapters_ok %d\n", GetAdapterIPs(list) ? 1 : 0);
    for (const std::string& entry : list) {
        std::printf("adapter %s\n", entry.c_str());
    }
    std::printf("name %s\n", GetAdapterName(ip).c_str());
    std::printf("mac %s\n", GetAdapterMAC(ip).c_str());
    std::printf("ip_of_mac %s\n", IPToString(GetAdapterIP(mac.c_str())).c_str());
    GetUsedAddresses(list);
    for (const std::string& entry : list) {
        std::printf("used %s\n", entry.c_str());
    }
    std::printf("free_by_ip %s\n", FindUnusedAddress(ip).c_str());
    std::printf("free_by_mac %s\n", FindUnusedAddress(mac).c_str());
    return 0;
}
