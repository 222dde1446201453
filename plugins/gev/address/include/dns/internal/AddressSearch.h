// The free-address search with the list of used addresses given, so that it can be checked
// without the host's ARP table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dns {

// Writes the first free candidate next to `adapterIp` (u32 in address-helper order) into `out`
// (16 bytes); false and an empty text when every host number is used.
bool FindUnusedAddressAmong(std::uint32_t adapterIp, const std::vector<std::string>& used, char* out);

// The addresses listed in ARP table text in the form of "/proc/net/arp" (a heading line, then
// one entry a line with the address first).
std::vector<std::string> ParseArpTable(const std::string& text);

} // namespace dns
