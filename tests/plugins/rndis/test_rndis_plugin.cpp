// The RNDIS plug-in: recognising the camera's link among the interface list (tables of lists made
// by hand, then real dummy links in a network of the test's own) and the control-only device
// against a resource-tree server on loopback.
#include "RndisDevice.h"
#include "RndisInterface.h"
#include "RndisLink.h"
#include "TreeFixture.h"
#include "TreeServer.h"

#include "restree/ResTree.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Network.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <list>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tyx::cam::CVURKRNDISDevice;
using tyx::cam::CVURKRNDISInterface;
using tyx::cam::SAdapterPrefix;
using tyx::cam::SDeviceInfo;

// One entry of a hand-made interface list.
struct SEntry {
    // Not copied by the list built from it, so the string must outlive that list; the tables here
    // use literals.
    const char* name;
    int family;                         // AF_PACKET, AF_INET or AF_UNSPEC for an entry without address
    // Its size becomes sll_halen, so a case picks the address length simply by the number of bytes
    // it lists.
    std::vector<std::uint8_t> hardware; // the link-layer address of an AF_PACKET entry
};

// An interface list in getifaddrs' layout, kept alive as long as the object.
class CInterfaceList {
public:
    // Chains the entries in the order given, which lets a case decide which link comes first. An
    // AF_UNSPEC entry takes neither branch and keeps a null ifa_addr, as getifaddrs reports an
    // interface without an address.
    explicit CInterfaceList(const std::vector<SEntry>& entries) {
        // Sized once, before any pointer is taken: ifa_next points into this vector, and a later
        // reallocation would leave the chain dangling. The new elements are zeroed, so fields not
        // set below are null.
        m_entries.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ifaddrs& entry = m_entries[i];
            entry.ifa_name = const_cast<char*>(entries[i].name);
            entry.ifa_next = i + 1 < entries.size() ? &m_entries[i + 1] : nullptr;
            if (entries[i].family == AF_PACKET) {
                sockaddr_ll& link = m_links.emplace_back();
                link.sll_family = AF_PACKET;
                // The stated length is the full size of the vector, while the copy below is
                // bounded by the sll_addr array. The eight-byte case just fills that array and the
                // four-byte case leaves its tail zero.
                link.sll_halen = static_cast<unsigned char>(entries[i].hardware.size());
                std::memcpy(link.sll_addr, entries[i].hardware.data(),
                            std::min(entries[i].hardware.size(), sizeof(link.sll_addr)));
                entry.ifa_addr = reinterpret_cast<sockaddr*>(&link);
            } else if (entries[i].family == AF_INET) {
                sockaddr_in& address = m_inet.emplace_back();
                address.sin_family = AF_INET;
                entry.ifa_addr = reinterpret_cast<sockaddr*>(&address);
            }
        }
    }
    // An empty list is a null head, so the lookup must accept null.
    const ifaddrs* head() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::vector<ifaddrs> m_entries;
    // A list rather than a vector, because ifa_addr keeps pointers to earlier elements while later
    // ones are added.
    std::list<sockaddr_ll> m_links; // stable addresses
    std::list<sockaddr_in> m_inet;
};

constexpr SAdapterPrefix kPrefix = {0x02, 0x56, 0x4B};

// A link matches when its address starts with the three prefix bytes and is exactly six bytes
// long. The ib0 and tun0 cases carry the right prefix with eight and four bytes and must be passed
// over. The AF_INET and address-less entries check that the search skips them and goes on to the
// links behind them.
TEST(RndisLink, TheFirstLinkWithThePrefixAndSixBytesIsTheCamera) {
    const std::vector<std::uint8_t> camera = {0x02, 0x56, 0x4B, 0x10, 0x20, 0x30};
    const std::vector<std::uint8_t> other = {0x02, 0x11, 0x22, 0x10, 0x20, 0x30};
    const struct {
        const char* what;
        std::vector<SEntry> entries;
        const char* found; // null: none
    } cases[] = {
        {"one prefixed link among others",
         {{"lo", AF_PACKET, {0, 0, 0, 0, 0, 0}}, {"usb0", AF_PACKET, camera}, {"eth0", AF_PACKET, other}},
         "usb0"},
        {"the prefixed link as the last entry",
         {{"lo", AF_PACKET, {0, 0, 0, 0, 0, 0}},
          {"eth0", AF_INET, {}},
          {"eth0", AF_PACKET, other},
          {"usb1", AF_PACKET, camera}},
         "usb1"},
        {"two prefixed links give the first",
         {{"usb0", AF_PACKET, camera}, {"usb1", AF_PACKET, camera}},
         "usb0"},
        {"another prefix", {{"eth0", AF_PACKET, other}}, nullptr},
        {"the prefix in a longer address", {{"ib0", AF_PACKET, {0x02, 0x56, 0x4B, 1, 2, 3, 4, 5}}}, nullptr},
        {"the prefix in a shorter address", {{"tun0", AF_PACKET, {0x02, 0x56, 0x4B, 1}}}, nullptr},
        {"an entry without address first", {{"x", AF_UNSPEC, {}}, {"usb2", AF_PACKET, camera}}, "usb2"},
        {"an empty list", {}, nullptr},
    };
    for (const auto& c : cases) {
        const CInterfaceList list(c.entries);
        const std::optional<std::string> link = tyx::cam::FindCameraLink(list.head(), kPrefix);
        if (c.found)
            EXPECT_EQ(link.value_or("(none)"), c.found) << c.what;
        else
            EXPECT_FALSE(link) << c.what << ": " << link.value_or("");
    }
}

// Exactly three groups of two hexadecimal digits, in either case, separated by colons or dashes:
// "0a-bc-DE" gives 0x0A, 0xBC, 0xDE. Two or four groups, a dot as separator, a non-hexadecimal
// digit, an empty text and a null pointer all give no prefix instead of a partial one.
TEST(RndisLink, PrefixSettingReadsThreeHexadecimalBytes) {
    const struct {
        const char* text;
        std::optional<SAdapterPrefix> prefix;
    } cases[] = {
        {"02:56:4B", SAdapterPrefix{0x02, 0x56, 0x4B}},
        {"0a-bc-DE", SAdapterPrefix{0x0A, 0xBC, 0xDE}},
        {"02:56", std::nullopt},
        {"02:56:4B:00", std::nullopt},
        {"02.56.4B", std::nullopt},
        {"0g:56:4B", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tyx::cam::ParseAdapterPrefix(c.text), c.prefix) << (c.text ? c.text : "(null)");
    // Bit 0x02 of the first byte marks a hardware address as locally administered, that is, not
    // taken from a vendor's assigned range.
    EXPECT_EQ(tyx::cam::kCameraAdapterPrefix[0] & 0x02, 0x02) << "a locally administered placeholder";
}

TEST(RndisInterface, DescribesTheTransportAndItsDefaultDevice) {
    CVURKRNDISInterface transport;
    EXPECT_STREQ(transport.name.c_str(), "VURKRNDIS");
    EXPECT_STREQ(transport.displayName.c_str(), "USB (VURK RNDIS)");
    EXPECT_STREQ(transport.description.c_str(), "Ethernet over USB interface for Corvath cameras.");
    EXPECT_STREQ(transport.baseType.c_str(), "VURKRNDIS");
    EXPECT_STREQ(transport.icon.c_str(), "USB");
    EXPECT_EQ(transport.sortOrder, 100);
    EXPECT_TRUE(transport.comm);
    EXPECT_FALSE(transport.video);
    EXPECT_FALSE(transport.isEmulator);
    const SDeviceInfo& info = transport.defaultDevice;
    EXPECT_STREQ(info.interfaceName.c_str(), "VURKRNDIS");
    EXPECT_STREQ(info.deviceName.c_str(), "Default");
    EXPECT_STREQ(info.baseType.c_str(), "VURKRNDIS");
    EXPECT_STREQ(info.icon.c_str(), "USB");
    // Fatal on a mismatch, since the lines below index the first parameter.
    ASSERT_EQ(info.params.count(), 1u);
    EXPECT_STREQ(info.params[0u].name.c_str(), "IP");
    EXPECT_STREQ(info.params[0u].displayName.c_str(), "IP Address");
    EXPECT_STREQ(info.params[0u].description.c_str(), "IP Address of the camera.");
    EXPECT_EQ(static_cast<int>(info.params[0u].editLevel), 2);
    // The default device has an empty address; a device described from a link that was found has
    // it filled in, as the check on Describe below shows.
    EXPECT_STREQ(info.params[0u].value().ToString().c_str(), "");
    const SDeviceInfo found = transport.Describe("usb0");
    EXPECT_STREQ(found.deviceName.c_str(), "usb0");
    EXPECT_STREQ(found.params["IP"].value().ToString().c_str(), "192.168.0.2");
    tyx::TSharedPtr<tyx::cam::IDevice> device = transport.CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->interfaceName.c_str(), "VURKRNDIS");
    EXPECT_STREQ(device->secondInterfaceName.c_str(), "VURKRNDIS");
    EXPECT_FALSE(device->videoOpen());
    EXPECT_FALSE(device->commOpen());
}

// The device against a resource tree served on a free port of loopback.
class RndisDeviceTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.valid());
        ASSERT_EQ(resOpenDB(&m_tree, m_dir.file("camera.resdb").c_str()), reserrOk);
        ASSERT_EQ(tyx::res::test::CTreeFixture::Build(m_tree, {{".version.hwtype", resTypeASCII, "rndis"}}),
                  0);
        m_server = std::make_unique<tyx::res::test::CTreeServer>(m_tree);
        // Port 0 asks for a free port; the return value is the one chosen, or 0 when listening
        // failed.
        const std::uint16_t port = m_server->ListenTCP(0);
        ASSERT_NE(port, 0);
        m_info = CVURKRNDISInterface().defaultDevice;
        std::string host = "127.0.0.1:";
        host += std::to_string(port);
        m_info.params["IP"].setValue(tyx::CVariant(host.c_str()));
    }
    // The order matters: the device lets go of its connection, then the server stops, and only
    // then is the tree it serves destroyed. GoogleTest calls this even after a fatal failure in
    // SetUp, and one case drops the server itself, hence the null checks.
    void TearDown() override {
        m_device.Close();
        if (m_server)
            m_server->Stop();
        m_server.reset();
        if (m_tree)
            resDestroy(m_tree);
    }

    tyx::test::CTempDir m_dir{"tyx-rndis"};
    resSResTree* m_tree = nullptr;
    std::unique_ptr<tyx::res::test::CTreeServer> m_server;
    SDeviceInfo m_info;
    CVURKRNDISDevice m_device;
};

// The two lowest bits decide: bit 0 must be set and bit 1 clear. 0x31 ends in binary 01 and opens,
// 0x33 ends in 11 and is refused, so the bits of 0x30 make no difference.
TEST_F(RndisDeviceTree, OnlyTheControlSideAloneConnects) {
    const struct {
        std::uint32_t flags;
        bool opens;
    } cases[] = {{3, false}, {2, false}, {0, false}, {1, true}, {0x31, true}, {0x33, false}};
    // Running total of connections the server should have seen: 0 through the three refused cases,
    // 1 after flags 1, 2 after 0x31, and still 2 after 0x33.
    int accepted = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(m_device.Open(m_info, c.flags), c.opens) << c.flags;
        EXPECT_EQ(m_device.commOpen(), c.opens) << c.flags;
        EXPECT_FALSE(m_device.videoOpen()) << c.flags;
        if (c.opens) {
            ++accepted;
            ASSERT_NE(m_device.GetResTree(), nullptr);
            // Starts as null so that a failed read shows up as a mismatch with the empty string
            // below instead of reading a stray pointer.
            char* text = nullptr;
            EXPECT_EQ(resGetString(m_device.GetResTree(), ".version.hwtype", &text), reserrOk) << c.flags;
            EXPECT_STREQ(text ? text : "", "rndis");
            resFreeString(&text);
        }
        if (c.opens) {
            // The server counts connections on its own side, possibly later than Open returns, so
            // the total is waited for before it is compared. The 1 asks for a single connection
            // still open, which also requires that the one from the previous round has gone.
            EXPECT_TRUE(m_server->WaitForConnections(accepted, 1, 5s)) << c.flags;
        }
        EXPECT_EQ(m_server->acceptedConnections(), accepted)
            << "flags " << c.flags << " connect only when they open";
        // Runs after refused opens too, so Close has to work on a device that never connected. It
        // also gives the next round a closed device to start from.
        m_device.Close();
        EXPECT_FALSE(m_device.commOpen());
        EXPECT_EQ(m_device.GetResTree(), nullptr);
    }
}

TEST_F(RndisDeviceTree, AnOpenReplacesTheConnectionAndAFailureLeavesItClosed) {
    ASSERT_TRUE(m_device.Open(m_info, 1));
    // No Close in between: the second Open must drop the first connection itself. The server then
    // sees two accepted in total but one open.
    ASSERT_TRUE(m_device.Open(m_info, 1));
    EXPECT_TRUE(m_server->WaitForConnections(2, 1, 5s)) << "the first connection was closed";
    EXPECT_EQ(m_server->openConnections(), 1);

    // Takes the listener away while the device still holds its earlier connection. The failed Open
    // must not leave that old connection or its tree in place.
    m_server->Stop();
    m_server.reset();
    EXPECT_FALSE(m_device.Open(m_info, 1)) << "nothing listens any more";
    EXPECT_FALSE(m_device.commOpen());
    EXPECT_EQ(m_device.GetResTree(), nullptr);
}

// Real links of a network of the test's own: veth pairs with set hardware addresses.
class RndisLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string means success; otherwise the text is the reason, which goes into the
        // skip message.
        const std::string failure = tyx::test::EnterOwnNetwork();
        if (!failure.empty())
            TYX_SKIP_MISSING() << "no network namespace of the test's own: " << failure;
        // Links of an earlier case of the same process go first (a peer goes with its link).
        for (const char* name : {"rn0", "rn1", "rn2", "rn3"})
            tyx::test::RunCommand(std::string("ip link del ") + name + " 2>/dev/null");
    }
    // A veth pair: the link of the test at its hardware address, its peer at one of another
    // prefix. False where the pair cannot be made.
    bool AddLink(const char* name, const char* mac) {
        // Starts as a failure, so a command that sets no status does not count as a link made.
        int status = -1;
        // The peer is a link in the same network and is listed as well, so its address must not
        // carry a prefix under test. The last byte is written from a decimal count: 10, 11, 12 for
        // successive pairs, which keeps it at two digits and the addresses distinct.
        const std::string peer = std::string(name) + "p";
        tyx::test::RunCommand(std::string("ip link add ") + name + " address " + mac +
                                  " type veth peer name " + peer +
                                  " address 02:11:22:00:00:" + std::to_string(10 + m_links++),
                              &status);
        return status == 0;
    }
    // Runs the real search over the links present at that moment. The event is never signalled, so
    // the search is not cancelled. EXPECT is used because GoogleTest's fatal assertions need a
    // function returning void.
    std::vector<SDeviceInfo> Find() {
        CVURKRNDISInterface transport;
        tyx::TArray<SDeviceInfo> devices;
        tyx::CEvent cancel;
        EXPECT_TRUE(transport.FindDevices(devices, cancel));
        return std::vector<SDeviceInfo>(devices.begin(), devices.end());
    }

    // Pairs attempted so far in this case. GoogleTest makes a new fixture object for each case, so
    // it restarts at 0.
    int m_links = 0;
};

// The links are added one at a time and the search repeated, so each result can be put down to the
// latest link. rn1 stays the answer after rn2 joins with the same prefix.
TEST_F(RndisLinks, ThePrefixedLinkIsReportedOnceByItsName) {
    if (!AddLink("rn0", "02:11:22:33:44:55"))
        TYX_SKIP_MISSING() << "no veth pair can be made here";
    EXPECT_TRUE(Find().empty()) << "another prefix";
    if (!AddLink("rn1", "02:56:4b:00:00:01"))
        TYX_SKIP_MISSING() << "no veth pair can be made here";
    std::vector<SDeviceInfo> devices = Find();
    ASSERT_EQ(devices.size(), 1u) << "the prefixed link, last in the list";
    EXPECT_STREQ(devices[0].deviceName.c_str(), "rn1");
    EXPECT_STREQ(devices[0].params["IP"].value().ToString().c_str(), "192.168.0.2");
    EXPECT_STREQ(devices[0].interfaceName.c_str(), "VURKRNDIS");
    if (!AddLink("rn2", "02:56:4b:00:00:02"))
        TYX_SKIP_MISSING() << "no veth pair can be made here";
    devices = Find();
    ASSERT_EQ(devices.size(), 1u) << "two such links give one device";
    EXPECT_STREQ(devices[0].deviceName.c_str(), "rn1");
}

TEST_F(RndisLinks, TheSettingNamesAnotherPrefix) {
    if (!AddLink("rn3", "0a:bc:de:00:00:03"))
        TYX_SKIP_MISSING() << "no veth pair can be made here";
    // Without the setting the default prefix applies and rn3 is not the camera, which shows that
    // the later match comes from the variable alone.
    EXPECT_TRUE(Find().empty());
    ::setenv(tyx::cam::kAdapterPrefixVariable, "0A:BC:DE", 1);
    // The search has already run once in this process, so the variable must be read on each search
    // and not kept from the first. It is unset before the assertions, because a fatal one would
    // return and leave it set for later cases.
    const std::vector<SDeviceInfo> devices = Find();
    ::unsetenv(tyx::cam::kAdapterPrefixVariable);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_STREQ(devices[0].deviceName.c_str(), "rn3");
}

// The built plug-ins through the framework's own loader: each entry registers its interface.
TEST(VurkPlugins, TheLoaderRegistersTheRndisAndRtspInterfaces) {
    ::setenv(tyx::cam::kWhitelistVariable, "*VURKRNDIS*|*VURKRTSP*", 1);
    // The whitelist is set first, so it is in force before the loader is pointed at the folder and
    // before the first lookup by name.
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(tyx::test::LibDir().c_str()));
    for (const char* name : {"VURKRNDIS", "VURKRTSP"}) {
        // Looked up by name rather than constructed, so it is found only if the plug-in's entry
        // registered it.
        tyx::TSharedPtr<tyx::cam::IInterface> transport = tyx::cam::interfaces()->getByName(name);
        ASSERT_TRUE(transport) << name;
        EXPECT_STREQ(transport->baseType.c_str(), name);
        tyx::TSharedPtr<tyx::cam::IDevice> device = transport->CreateDevice();
        ASSERT_TRUE(device) << name;
        EXPECT_STREQ(device->interfaceName.c_str(), name);
    }
}

} // namespace
