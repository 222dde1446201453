// Address text, classes and subnets, and the free-address search.
#include "dns/AddressHelpers.h"

#include "dns/internal/AddressSearch.h"
#include "tyx/ByteOrder.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Reads one number the way "%d" does: blanks, an optional sign, at least one digit. Values past
// the range of int are held at its ends.
bool ReadNumber(const char*& p, int& value) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return false;
    }
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = std::min<long long>(magnitude * 10 + (*p - '0'), LLONG_MAX / 16);
    }
    const long long v = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

// The four numbers of dotted text; returns how many were read, as "%d.%d.%d.%d" would.
int ReadDotted(const char* text, int (&n)[4]) {
    if (text == nullptr) {
        return 0;
    }
    const char* p = text;
    if (*p == '[') {
        ++p;
    }
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.') {
                return i;
            }
            ++p;
        }
        if (!ReadNumber(p, n[i])) {
            return i;
        }
    }
    return 4;
}

// An address needs four octets of 0 to 255: a number outside would wrap into another address.
bool ReadAddress(const char* text, int (&n)[4]) {
    return ReadDotted(text, n) == 4 && std::all_of(n, n + 4, [](int v) { return v >= 0 && v <= 255; });
}

std::uint32_t PackIP(const int (&n)[4]) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(n[0]), static_cast<std::uint8_t>(n[1]),
                                   static_cast<std::uint8_t>(n[2]), static_cast<std::uint8_t>(n[3])};
    std::uint32_t ip = 0;
    std::memcpy(&ip, bytes, 4);
    return ip;
}

void UnpackIP(std::uint32_t ip, std::uint8_t (&bytes)[4]) {
    std::memcpy(bytes, &ip, 4);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

constexpr std::size_t kMacTextLength = 17;
constexpr std::size_t kIpTextSize = 16;

} // namespace

std::uint32_t StringToIP(std::string text) {
    std::uint32_t ip = 0;
    return StringToIP(text.c_str(), ip) ? ip : 0;
}

bool StringToIP(const char* text, std::uint32_t& ip) {
    int n[4] = {};
    if (!ReadAddress(text, n)) {
        return false;
    }
    ip = PackIP(n);
    return true;
}

bool SplitIP(const char* text, int& a, int& b, int& c, int& d) {
    a = b = c = d = 0;
    int n[4] = {};
    const int read = ReadDotted(text, n);
    int* outputs[4] = {&a, &b, &c, &d};
    for (int i = 0; i < read; ++i) {
        *outputs[i] = n[i];
    }
    return read == 4 && ReadAddress(text, n);
}

namespace {

// The first of four dotted numbers, whatever its range (0 when four cannot be read): the class of
// "256.1.2.3" is that of its first number, not that of unreadable text.
int FirstNumber(const char* text) {
    int n[4] = {};
    return ReadDotted(text, n) == 4 ? n[0] : 0;
}

} // namespace

std::string IPToString(std::uint32_t ip) {
    char text[kIpTextSize];
    IPToString(ip, text);
    return text;
}

void IPToString(std::uint32_t ip, char* out) {
    std::uint8_t bytes[4];
    UnpackIP(ip, bytes);
    IPToString(bytes[0], bytes[1], bytes[2], bytes[3], out);
}

void IPToString(int a, int b, int c, int d, char* out) {
    if (out != nullptr) {
        std::snprintf(out, kIpTextSize, "%d.%d.%d.%d", a, b, c, d);
    }
}

std::string FixedLenString(const char* field, std::size_t n) {
    if (field == nullptr) {
        return {};
    }
    return std::string(field, strnlen(field, n));
}

bool IsValidMAC(const char* text) {
    if (text == nullptr || strnlen(text, kMacTextLength + 1) != kMacTextLength) {
        return false;
    }
    for (std::size_t i = 0; i < kMacTextLength; ++i) {
        if (i % 3 == 2) {
            if (text[i] != ':' && text[i] != '-') {
                return false;
            }
        } else if (HexValue(text[i]) < 0) {
            return false;
        }
    }
    return true;
}

bool MACStringToArray(const char* text, std::uint8_t mac[6]) {
    if (mac == nullptr || !IsValidMAC(text)) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        mac[i] = static_cast<std::uint8_t>(HexValue(text[3 * i]) * 16 + HexValue(text[3 * i + 1]));
    }
    return true;
}

std::string MACArrayToString(const std::uint8_t mac[6]) {
    char text[kMacTextLength + 1];
    MACArrayToString(mac, text);
    return text;
}

bool MACArrayToString(const std::uint8_t mac[6], char* out) {
    if (out == nullptr) {
        return true;
    }
    if (mac == nullptr) {
        out[0] = 0;
        return true;
    }
    std::snprintf(out, kMacTextLength + 1, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return true;
}

std::string GevMACToString(std::uint32_t low, std::uint16_t high) {
    // The register pair holds the address big-endian: high the first two bytes, low the last four.
    std::uint8_t mac[6];
    tyx::StoreBE16(mac, high);
    tyx::StoreBE32(mac + 2, low);
    return MACArrayToString(mac);
}

bool GevStringToMAC(std::string text, std::uint32_t& low, std::uint16_t& high) {
    low = 0;
    high = 0;
    std::uint8_t mac[6];
    if (!MACStringToArray(text.c_str(), mac)) {
        return false;
    }
    high = tyx::LoadBE16(mac);
    low = tyx::LoadBE32(mac + 2);
    return true;
}

char IPAddressClass(int a, int, int, int) {
    if (a < 128) {
        return 'A';
    }
    if (a < 192) {
        return 'B';
    }
    if (a < 224) {
        return 'C';
    }
    if (a < 240) {
        return 'D';
    }
    if (a < 256) {
        return 'E';
    }
    return 'C';
}

char IPAddressClass(const char* text) {
    return IPAddressClass(FirstNumber(text), 0, 0, 0);
}

const char* GetSubnetMask(char cls) {
    switch (cls) {
    case 'A':
        return "255.0.0.0";
    case 'B':
        return "255.255.0.0";
    default:
        return "255.255.255.0";
    }
}

const char* GetSubnetMask(int a, int, int, int) {
    if (a < 128) {
        return "255.0.0.0";
    }
    return a < 192 ? "255.255.0.0" : "255.255.255.0";
}

const char* GetSubnetMask(const char* text) {
    return GetSubnetMask(FirstNumber(text), 0, 0, 0);
}

std::string GetSubnetMask(std::string text) {
    return GetSubnetMask(text.c_str());
}

bool OnSameSubnet(int a1, int b1, int c1, int d1, int a2, int b2, int c2, int d2) {
    const char cls = IPAddressClass(a1, b1, c1, d1);
    if (cls != IPAddressClass(a2, b2, c2, d2)) {
        return false;
    }
    switch (cls) {
    case 'A':
        return a1 == a2;
    case 'B':
        return a1 == a2 && b1 == b2;
    case 'C':
        return a1 == a2 && b1 == b2 && c1 == c2;
    default:
        return false;
    }
}

bool OnSameSubnet(const char* ip1, const char* ip2) {
    int a1, b1, c1, d1, a2, b2, c2, d2;
    if (!SplitIP(ip1, a1, b1, c1, d1) || !SplitIP(ip2, a2, b2, c2, d2)) {
        return false;
    }
    return OnSameSubnet(a1, b1, c1, d1, a2, b2, c2, d2);
}

bool OnSameSubnet(std::uint32_t ip1, std::uint32_t ip2) {
    return OnSameSubnet(IPToString(ip1).c_str(), IPToString(ip2).c_str());
}

bool IsLLA(int a, int b, int, int) {
    return a == 169 && b == 254;
}

bool IsLLA(const char* text) {
    int a, b, c, d;
    return SplitIP(text, a, b, c, d) && IsLLA(a, b, c, d);
}

namespace dns {

bool FindUnusedAddressAmong(std::uint32_t adapterIp, const std::vector<std::string>& used, char* out) {
    out[0] = 0;
    std::uint8_t bytes[4];
    UnpackIP(adapterIp, bytes);
    for (int host = 254; host >= 1; --host) {
        if (host == bytes[3]) {
            continue;
        }
        char candidate[kIpTextSize];
        IPToString(bytes[0], bytes[1], bytes[2], host, candidate);
        if (std::find(used.begin(), used.end(), candidate) == used.end()) {
            std::memcpy(out, candidate, kIpTextSize);
            return true;
        }
    }
    return false;
}

} // namespace dns

bool FindUnusedAddress(char* out, const char* adapter) {
    if (out == nullptr) {
        return false;
    }
    out[0] = 0;
    std::uint32_t ip = 0;
    if (IsValidMAC(adapter)) {
        ip = GetAdapterIP(adapter);
        if (ip == 0) {
            return false;
        }
    } else if (!StringToIP(adapter, ip)) {
        return false;
    }
    std::vector<std::string> used;
    GetUsedAddresses(used);
    return dns::FindUnusedAddressAmong(ip, used, out);
}

std::string FindUnusedAddress(std::string adapter) {
    char out[kIpTextSize];
    return FindUnusedAddress(out, adapter.c_str()) ? std::string(out) : std::string();
}
