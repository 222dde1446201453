// The IP and MAC address helpers: text forms, classes, masks, subnets and the free-address search.
#include "dns/AddressHelpers.h"
#include "dns/internal/AddressSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Octets = std::array<std::uint8_t, 4>;

// Copies the octets in memory order, so the first octet sits at the lowest address on any host. As
// a number, {10, 1, 2, 3} reads 0x0302010A on a little-endian machine, which is why tests compare
// against this and not against a literal.
std::uint32_t IpOf(Octets o) {
    std::uint32_t ip;
    std::memcpy(&ip, o.data(), 4);
    return ip;
}

} // namespace

TEST(AddressText, ParseIPv4) {
    struct SCase {
        const char* text;
        bool ok;
        Octets octets;
    };
    // Accepted are one opening bracket, a leading blank and text after the fourth number, such as
    // "]" or ":3956"; a second bracket is refused. The range check goes by value, not by sign:
    // "-0" is 0 and passes, "-1" fails. 4294967297 is 2^32 + 1 and would turn into 1 if it were
    // cut to 32 bits before the check.
    const SCase cases[] = {
        {"10.1.2.3", true, {10, 1, 2, 3}},
        {"[192.168.1.10]", true, {192, 168, 1, 10}},
        {"192.168.1.10", true, {192, 168, 1, 10}},
        {" 10.1.2.3", true, {10, 1, 2, 3}},
        {"10.1.2.3:3956", true, {10, 1, 2, 3}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"192.168.1", false, {}},
        {"", false, {}},
        {"[[1.2.3.4", false, {}},
        {"a.b.c.d", false, {}},
        {"1..2.3", false, {}},
        {"1,2,3,4", false, {}},
        // Every octet in 0 to 255: a number outside would wrap into another address.
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"300.1.2.3", false, {}},
        {"1.2.3.256", false, {}},
        {"1.256.3.4", false, {}},
        {"-1.2.3.4", false, {}},
        {"1.2.3.-0", true, {1, 2, 3, 0}},
        {"4294967297.1.2.3", false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A starting value that no row expects, so both a missing write on success and a stray
        // write on failure show up.
        std::uint32_t ip = 0xDEADBEEF;
        ASSERT_EQ(StringToIP(c.text, ip), c.ok);
        EXPECT_EQ(ip, c.ok ? IpOf(c.octets) : 0xDEADBEEF) << "untouched on failure";
        EXPECT_EQ(StringToIP(std::string(c.text)), c.ok ? IpOf(c.octets) : 0u);

        int a = 7, b = 7, cc = 7, d = 7;
        EXPECT_EQ(SplitIP(c.text, a, b, cc, d), c.ok);
        if (c.ok) {
            EXPECT_EQ((Octets{std::uint8_t(a), std::uint8_t(b), std::uint8_t(cc), std::uint8_t(d)}),
                      c.octets);
        }
    }
    std::uint32_t ip = 5;
    EXPECT_FALSE(StringToIP(nullptr, ip));
    EXPECT_EQ(ip, 5u);
    int a = 1, b = 1, c = 1, d = 1;
    // Unlike StringToIP, SplitIP does write its outputs on failure: with two numbers given, the
    // missing third and fourth become 0 instead of keeping their 1.
    EXPECT_FALSE(SplitIP("10.20", a, b, c, d));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(SplitIP(nullptr, a, b, c, d));
    EXPECT_EQ(a, 0);
}

TEST(AddressText, FormatIPv4) {
    const std::uint32_t ip = IpOf({10, 1, 2, 3});
    EXPECT_EQ(IPToString(ip), "10.1.2.3");
    char out[16];
    IPToString(IpOf({255, 255, 255, 0}), out);
    EXPECT_STREQ(out, "255.255.255.0");
    // The form taking four ints prints them as given, with no range check.
    IPToString(300, -1, 0, 7, out);
    EXPECT_STREQ(out, "300.-1.0.7");
    // Earlier calls left terminators in the buffer; filling it with 'x' makes a missing one show.
    std::memset(out, 'x', sizeof out);
    // The full text would be 27 characters; the 16-byte field keeps 15 and the terminator.
    IPToString(-2000000000, -2000000000, 1, 1, out); // longer than the field: cut, still terminated
    EXPECT_EQ(std::strlen(out), 15u);
    EXPECT_EQ(StringToIP(IPToString(IpOf({192, 168, 7, 21}))), IpOf({192, 168, 7, 21}));
}

TEST(AddressText, FixedLengthFields) {
    const char field[] = {'a', 'b', 'c', 0, 'd', 'e'};
    // The text ends at the first zero byte or at the given length, whichever comes first, so the
    // field needs no terminator of its own.
    EXPECT_EQ(FixedLenString(field, sizeof field), "abc");
    EXPECT_EQ(FixedLenString("abcdef", 3), "abc");
    EXPECT_EQ(FixedLenString("abc", 0), "");
    EXPECT_EQ(FixedLenString(nullptr, 4), "");
}

TEST(AddressText, MacText) {
    struct SCase {
        const char* text;
        bool valid;
    };
    // Valid text is six pairs of hex digits in either case, with ':' or '-' between them, even
    // mixed. "0:01A:2B:3C:4D:5E" has the right 17 characters but a misplaced separator, so
    // checking the length alone would let it through.
    const SCase cases[] = {
        {"00:1a:2B-3c:4D:5e", true},  {"00:1A:2B:3C:4D:5E", true},
        {"ff-ff-ff-ff-ff-ff", true},  {"001A2B3C4D5E", false},
        {"00:1A:2B:3C:4D:5G", false}, {"00:1A:2B:3C:4D:5E:", false},
        {"00:1A:2B:3C:4D:5", false},  {"00.1A.2B.3C.4D.5E", false},
        {"0:01A:2B:3C:4D:5E", false}, {"", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidMAC(c.text), c.valid);
        std::uint8_t mac[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(MACStringToArray(c.text, mac), c.valid);
        if (!c.valid) {
            EXPECT_EQ(mac[0], 9) << "untouched";
        }
    }
    EXPECT_FALSE(IsValidMAC(nullptr));

    std::uint8_t mac[6];
    ASSERT_TRUE(MACStringToArray("00:1a:2B-3c:4D:5e", mac));
    const std::uint8_t expected[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(mac, expected, 6), 0);
    // Output is upper case with colons, whatever the case and separators of the text read in, so a
    // round trip normalises the address.
    EXPECT_EQ(MACArrayToString(mac), "00:1A:2B:3C:4D:5E");
    // Room for 17 characters and the terminator.
    char out[18];
    EXPECT_TRUE(MACArrayToString(mac, out));
    EXPECT_STREQ(out, "00:1A:2B:3C:4D:5E");
}

TEST(AddressText, GevMacHalves) {
    // The high half carries the first two bytes and the low half the last four: 0x001A gives 00:1A
    // and 0x2B3C4D5E gives the rest.
    EXPECT_EQ(GevMACToString(0x2B3C4D5E, 0x001A), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(GevMACToString(0xFFFFFFFF, 0xFFFF), "FF:FF:FF:FF:FF:FF");
    std::uint32_t low = 1;
    std::uint16_t high = 1;
    EXPECT_TRUE(GevStringToMAC("00:1a:2b:3c:4d:5e", low, high));
    EXPECT_EQ(low, 0x2B3C4D5Eu);
    EXPECT_EQ(high, 0x001A);
    // Five pairs are refused, and both halves are zeroed. MACStringToArray differs: it leaves its
    // array untouched.
    EXPECT_FALSE(GevStringToMAC("00:1A:2B:3C:4D", low, high));
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 0);
}

TEST(AddressClasses, ClassesAndMasks) {
    struct SCase {
        int first;
        char cls;
        const char* mask;
    };
    // The first octet alone decides, and the rows sit on both sides of each border: up to 127 is
    // A, 128 to 191 B, 192 to 223 C, 224 to 239 D, 240 to 255 E. Numbers outside an octet still
    // get an answer: -1 counts as A and 256 as C. D and E share the mask of C.
    const SCase cases[] = {
        {-1, 'A', "255.0.0.0"},      {0, 'A', "255.0.0.0"},       {127, 'A', "255.0.0.0"},
        {128, 'B', "255.255.0.0"},   {191, 'B', "255.255.0.0"},   {192, 'C', "255.255.255.0"},
        {223, 'C', "255.255.255.0"}, {224, 'D', "255.255.255.0"}, {239, 'D', "255.255.255.0"},
        {240, 'E', "255.255.255.0"}, {255, 'E', "255.255.255.0"}, {256, 'C', "255.255.255.0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(IPAddressClass(c.first, 1, 2, 3), c.cls);
        EXPECT_STREQ(GetSubnetMask(c.first, 1, 2, 3), c.mask);
        // The text forms must agree with the numeric ones even for -1 and 256, which StringToIP
        // would refuse.
        const std::string text = std::to_string(c.first) + ".1.2.3";
        EXPECT_EQ(IPAddressClass(text.c_str()), c.cls);
        EXPECT_STREQ(GetSubnetMask(text.c_str()), c.mask);
        EXPECT_EQ(GetSubnetMask(text), c.mask);
    }
    EXPECT_STREQ(GetSubnetMask("172.16.0.1"), "255.255.0.0");
    EXPECT_STREQ(GetSubnetMask("230.0.0.1"), "255.255.255.0");
    EXPECT_STREQ(GetSubnetMask("[192.168.0.1"), "255.255.255.0");
    // Unreadable text gets the same class and mask as a first octet of 0, so the result does not
    // reveal bad input; callers have to check the text separately.
    EXPECT_EQ(IPAddressClass("not an address"), 'A');
    EXPECT_STREQ(GetSubnetMask("not an address"), "255.0.0.0");

    const std::pair<char, const char*> byClass[] = {{'A', "255.0.0.0"},
                                                    {'B', "255.255.0.0"},
                                                    {'C', "255.255.255.0"},
                                                    {'D', "255.255.255.0"},
                                                    {'x', "255.255.255.0"}};
    // A letter that is no class falls back to the class C mask.
    for (const auto& [cls, mask] : byClass) {
        EXPECT_STREQ(GetSubnetMask(cls), mask) << cls;
    }
}

TEST(AddressClasses, SameSubnet) {
    struct SCase {
        const char* ip1;
        const char* ip2;
        bool same;
    };
    const SCase cases[] = {
        {"10.1.2.3", "10.200.0.1", true},      {"10.1.2.3", "11.1.2.3", false},
        {"192.168.1.5", "192.168.2.5", false}, {"192.168.1.5", "192.168.1.200", true},
        {"10.0.0.1", "172.16.0.1", false},     {"172.16.1.1", "172.16.200.9", true},
        {"172.16.1.1", "172.17.1.1", false},   {"224.0.0.1", "224.0.0.1", false},
        {"250.1.1.1", "250.1.1.1", false},     {"[192.168.1.5]", "192.168.1.6", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.ip1) + " " + c.ip2);
        EXPECT_EQ(OnSameSubnet(c.ip1, c.ip2), c.same);
        EXPECT_EQ(OnSameSubnet(StringToIP(std::string(c.ip1)), StringToIP(std::string(c.ip2))), c.same);
        int a1, b1, c1, d1, a2, b2, c2, d2;
        ASSERT_TRUE(SplitIP(c.ip1, a1, b1, c1, d1));
        ASSERT_TRUE(SplitIP(c.ip2, a2, b2, c2, d2));
        EXPECT_EQ(OnSameSubnet(a1, b1, c1, d1, a2, b2, c2, d2), c.same);
    }
    // Both texts would become 0 in the value form of StringToIP and look like equal addresses, so
    // a failed parse has to be noticed before comparing.
    EXPECT_FALSE(OnSameSubnet("bad", "bad"));
    EXPECT_FALSE(OnSameSubnet("10.1.2.3", "10.1.2.300")) << "an octet out of range is no address";
    EXPECT_FALSE(OnSameSubnet("10.0.0.1", nullptr));
}

TEST(AddressClasses, LinkLocal) {
    const std::pair<const char*, bool> cases[] = {{"169.254.3.4", true},
                                                  {"[169.254.0.1", true},
                                                  {"169.253.0.1", false},
                                                  {"10.254.0.1", false},
                                                  {"bad", false}};
    for (const auto& [text, lla] : cases) {
        EXPECT_EQ(IsLLA(text), lla) << text;
    }
    EXPECT_TRUE(IsLLA(169, 254, 0, 0));
    // The order matters: 169 must come first and 254 second.
    EXPECT_FALSE(IsLLA(254, 169, 0, 0));
}

TEST(FreeAddress, SearchAmongUsedAddresses) {
    // Covers hosts 1 to 254 without 17, the adapter's own 5 included. Since the "none left" row
    // finds nothing once 17 is added, 0 and 255 are never offered.
    std::vector<std::string> allButOne;
    for (int host = 1; host <= 254; ++host) {
        if (host != 17) {
            allButOne.push_back("10.0.0." + std::to_string(host));
        }
    }
    std::vector<std::string> allOthers = allButOne;
    allOthers.push_back("10.0.0.17");
    struct SCase {
        const char* what;
        const char* adapter;
        std::vector<std::string> used;
        const char* result; // empty: none free
    };
    const std::vector<SCase> cases = {
        {"next below the used one", "192.168.1.254", {"192.168.1.253"}, "192.168.1.252"},
        {"nothing used", "192.168.1.254", {}, "192.168.1.253"},
        {"the adapter's own number is skipped", "192.168.1.100", {"192.168.1.254"}, "192.168.1.253"},
        {"exact text comparison", "192.168.1.254", {"192.168.001.253"}, "192.168.1.253"},
        {"one left", "10.0.0.5", allButOne, "10.0.0.17"},
        {"none left", "10.0.0.5", allOthers, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts non-empty because a search without result must write an empty string, not leave
        // the buffer as it was.
        char out[16] = "junk";
        const bool found = dns::FindUnusedAddressAmong(StringToIP(std::string(c.adapter)), c.used, out);
        EXPECT_EQ(found, *c.result != 0);
        EXPECT_STREQ(out, c.result);
    }
}

TEST(FreeAddress, AdapterThatCannotBeRead) {
    char out[16] = "junk";
    EXPECT_FALSE(FindUnusedAddress(out, "not an address"));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(FindUnusedAddress(out, nullptr));
    // A null buffer is refused even though the address text is readable.
    EXPECT_FALSE(FindUnusedAddress(nullptr, "10.0.0.1"));
    EXPECT_EQ(FindUnusedAddress(std::string("192.168")), "");
}

TEST(FreeAddress, ArpTableText) {
    const std::string table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "192.168.1.253    0x1         0x2         52:54:00:12:34:56     *        eth0\n"
        "10.0.0.9         0x1         0x0         00:00:00:00:00:00     *        eth1\n"
        "\n";
    // The heading line is dropped and the first column of each row kept. An entry with flags 0x0
    // and an all-zero hardware address still counts as used, and the blank line adds nothing.
    EXPECT_EQ(dns::ParseArpTable(table), (std::vector<std::string>{"192.168.1.253", "10.0.0.9"}));
    EXPECT_TRUE(dns::ParseArpTable("").empty());
    EXPECT_TRUE(dns::ParseArpTable("IP address HW type\n").empty());
    // A line of 2000 characters with no blank in it yields no address.
    EXPECT_TRUE(dns::ParseArpTable(std::string("heading\n").append(2000, 'x').append("\n")).empty());
}

TEST(HostAdapters, ListedAddressesBelongToNamedAdapters) {
    // Reads the host's adapters only; nothing is sent.
    std::vector<std::string> ips = {"stale"};
    ASSERT_TRUE(GetAdapterIPs(ips));
    // A host without adapters to list passes too, as the body then does not run.
    for (const std::string& ip : ips) {
        SCOPED_TRACE(ip);
        EXPECT_NE(ip, "127.0.0.1");
        EXPECT_FALSE(GetAdapterName(ip).empty());
        const std::string mac = GetAdapterMAC(ip);
        // An adapter may have no MAC; if there is one, it has to be well formed.
        EXPECT_TRUE(mac.empty() || IsValidMAC(mac.c_str()));
    }
    // This address is from a block reserved for documentation, so no adapter of the host should
    // carry it.
    EXPECT_EQ(GetAdapterName("192.0.2.123"), "");
    EXPECT_EQ(GetAdapterName("bad"), "");
    EXPECT_EQ(GetAdapterMAC("bad"), "");
    EXPECT_EQ(GetAdapterIP("bad"), 0u);
    std::vector<std::string> used = {"stale"};
    GetUsedAddresses(used);
    EXPECT_TRUE(std::find(used.begin(), used.end(), "stale") == used.end());
}
