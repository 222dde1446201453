// IP and MAC address helpers: IPv4 and MAC address text, the host's network adapters, and the
// search for a free address next to an adapter. Stateless; callable from any thread; they never
// throw for bad input and never log.
//
// An IPv4 address as a u32 holds the four octets in memory order: the lowest byte is the first
// octet, as in a socket address. IPv4 text is dotted decimal; every parser skips one leading "["
// and reads four decimal numbers separated by ".". MAC text is six pairs of hexadecimal digits
// separated by ":" or "-"; text made here uses upper-case digits and ":".
#pragma once

#include "dns/Export.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Text and numbers
DNS_EXPORT std::uint32_t StringToIP(std::string text);           // 0 when four numbers cannot be read
DNS_EXPORT bool StringToIP(const char* text, std::uint32_t& ip); // ip untouched on false
DNS_EXPORT bool SplitIP(const char* text, int& a, int& b, int& c, int& d); // outputs zeroed first
DNS_EXPORT std::string IPToString(std::uint32_t ip);
DNS_EXPORT void IPToString(std::uint32_t ip, char* out);                 // at most 16 bytes with the zero
DNS_EXPORT void IPToString(int a, int b, int c, int d, char* out);       // at most 16 bytes with the zero
DNS_EXPORT std::string FixedLenString(const char* field, std::size_t n); // up to n bytes or the first zero
DNS_EXPORT bool IsValidMAC(const char* text);
DNS_EXPORT bool MACStringToArray(const char* text, std::uint8_t mac[6]); // mac untouched on false
DNS_EXPORT std::string MACArrayToString(const std::uint8_t mac[6]);
DNS_EXPORT bool MACArrayToString(const std::uint8_t mac[6], char* out); // writes 18 bytes; always true
// The MAC whose bytes are `high` then `low`, each most significant byte first.
DNS_EXPORT std::string GevMACToString(std::uint32_t low, std::uint16_t high);
DNS_EXPORT bool GevStringToMAC(std::string text, std::uint32_t& low,
                               std::uint16_t& high); // 0 and false on bad text

// Classes, masks and subnets. Classes by first octet: below 128 'A', to 191 'B', to 223 'C', to
// 239 'D', to 255 'E', anything else 'C'. Text that cannot be read counts as first octet 0.
DNS_EXPORT char IPAddressClass(int a, int b, int c, int d);
DNS_EXPORT char IPAddressClass(const char* text);
DNS_EXPORT const char* GetSubnetMask(char cls); // 'A' "255.0.0.0", 'B' "255.255.0.0", others "255.255.255.0"
DNS_EXPORT const char* GetSubnetMask(int a, int b, int c, int d);
DNS_EXPORT const char* GetSubnetMask(const char* text);
DNS_EXPORT std::string GetSubnetMask(std::string text);
// Same class, and equal network octets for that class (A one, B two, C three); D and E never.
DNS_EXPORT bool OnSameSubnet(int a1, int b1, int c1, int d1, int a2, int b2, int c2, int d2);
DNS_EXPORT bool OnSameSubnet(const char* ip1, const char* ip2); // false when either text cannot be read
DNS_EXPORT bool OnSameSubnet(std::uint32_t ip1, std::uint32_t ip2);
DNS_EXPORT bool IsLLA(int a, int b, int c, int d); // link-local: 169.254.x.x
DNS_EXPORT bool IsLLA(const char* text);

// Adapters of the host
// Every IPv4 address of every adapter entry in enumeration order, "127.0.0.1" left out; false
// only when the enumeration fails.
DNS_EXPORT bool GetAdapterIPs(std::vector<std::string>& ips);
DNS_EXPORT std::string GetAdapterName(std::string ip);  // empty when no adapter holds the address
DNS_EXPORT std::string GetAdapterMAC(std::string ip);   // empty when the adapter has no 6-byte link address
DNS_EXPORT std::uint32_t GetAdapterIP(const char* mac); // first IPv4 address of that adapter; 0 when none

// Used and free addresses
// The addresses in the system's ARP table; empty when it cannot be read.
DNS_EXPORT void GetUsedAddresses(std::vector<std::string>& ips);
// The first of host numbers 254 down to 1 in the adapter's /24 (not the adapter's own) that the
// ARP table does not list. `adapter` is IPv4 text or the adapter's MAC text; `out` holds 16 bytes.
DNS_EXPORT bool FindUnusedAddress(char* out, const char* adapter);
DNS_EXPORT std::string FindUnusedAddress(std::string adapter); // empty when none
