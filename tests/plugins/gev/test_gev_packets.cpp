// The GVCP packets and texts that need no device: status texts, the description URL, the
// discovery acknowledge and the FORCEIP command. Bad input gives false, never a crash.
#include "tyx/gev/GevControl.h"
#include "tyx/gev/GevDiscovery.h"
#include "tyx/gev/Gvcp.h"
#include "tyx/gev/XmlUrl.h"

#include "tyx/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(GvcpStatus, Texts) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0000, "GEV_STATUS_SUCCESS"},
        {0x0100, "GEV_STATUS_PACKET_RESEND"},
        {0x8006, "GEV_STATUS_ACCESS_DENIED"},
        {0x800C, "GEV_STATUS_PACKET_UNAVAILABLE"},
        {0x8016, "GEV_STATUS_ACTION_LATE"},
        {0x8FFF, "GEV_STATUS_ERROR"},
        {0x8008, "UNKNOWN"},
        {0xFFFF, "UNKNOWN"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_STREQ(GevStatusToString(code), text) << code;
    }
}

TEST(GvcpXmlUrl, Cases) {
    struct SCase {
        const char* url;
        bool ok;
        const char* file;
        std::uint32_t address;
        std::uint32_t length;
    };
    const SCase cases[] = {
        {"Local:camera.zip;10000;2A0", true, "camera.zip", 0x10000, 672},
        {"LOCAL:camera.zip;0x10000;0X2a0", true, "camera.zip", 0x10000, 672},
        {"Local:cam.xml;8000;100?SchemaVersion=1.0.0", true, "cam.xml", 0x8000, 0x100},
        {"Local:a;b;0;10", true, "a;b", 0, 0x10},
        {"Local:;0;0", true, "", 0, 0},
        // Blanks after the colon and the semicolons, as some cameras write them, are not kept.
        {"Local: file.zip; 00010000; 06c5", true, "file.zip", 0x10000, 0x6c5},
        {"Local:\tfile.zip \t;\t0x10000 ; 6c5 ", true, "file.zip", 0x10000, 0x6c5},
        {"Local: file.zip; ; 6c5", false, "", 0, 0},
        {"Local:camera.zip;10000", false, "", 0, 0},
        {"Local:camera.zip", false, "", 0, 0},
        {"File:///camera.zip;10000;2A0", false, "", 0, 0}, // another scheme
        {"http://host/a.zip;10000;2A0", false, "", 0, 0},
        {"Loc", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"Local:camera.zip;0x;2A0", false, "", 0, 0},
        {"Local:camera.zip;-10;2A0", false, "", 0, 0},
        {"Local:camera.zip;10000;+2A0", false, "", 0, 0},
        {"Local:camera.zip;10000;", false, "", 0, 0},
        {"Local:camera.zip;10000;4000000", true, "camera.zip", 0x10000, 64u << 20},
        {"Local:camera.zip;10000;4000001", false, "", 0, 0}, // above 64 MiB, refused before allocating
        {"Local:camera.zip;FFFFFF00;200", false, "", 0, 0},  // past the end of the address space
        {"Local:camera.zip;100000000;10", false, "", 0, 0},  // above 32 bits
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.url);
        SXmlLocation location;
        ASSERT_EQ(ParseXmlUrl(c.url, location), c.ok);
        if (c.ok) {
            EXPECT_EQ(location.fileName, c.file);
            EXPECT_EQ(location.address, c.address);
            EXPECT_EQ(location.length, c.length);
        }
    }
}

namespace {

std::vector<std::uint8_t> DiscoveryAck() {
    std::vector<std::uint8_t> p(256, 0);
    tyx::StoreBE16(&p[2], 0x0003);
    tyx::StoreBE16(&p[4], 248);
    tyx::StoreBE16(&p[6], 1);
    tyx::StoreBE16(&p[8], 2);
    tyx::StoreBE16(&p[10], 1);
    tyx::StoreBE32(&p[12], 0x80000000);
    tyx::StoreBE16(&p[18], 0x001A);
    tyx::StoreBE32(&p[20], 0x2B3C4D5E);
    tyx::StoreBE32(&p[24], 0x7);
    tyx::StoreBE32(&p[28], 0x5);
    const std::uint8_t ip[4] = {192, 168, 1, 20}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 168, 1, 1};
    std::memcpy(&p[44], ip, 4);
    std::memcpy(&p[60], mask, 4);
    std::memcpy(&p[76], gw, 4);
    std::memcpy(&p[80], "Maker", 5);
    std::memset(&p[112], 'M', 32); // a full field has no terminating zero
    std::memcpy(&p[224], "SN1", 3);
    std::memcpy(&p[240], "user", 4);
    return p;
}

} // namespace

TEST(GvcpDiscovery, AcknowledgeFields) {
    const auto p = DiscoveryAck();
    gev_camera_t camera;
    ASSERT_TRUE(gvcp::LoadDiscoveryAck(p.data(), p.size(), camera));
    EXPECT_EQ(camera.specVersionMajor, 2);
    EXPECT_EQ(camera.specVersionMinor, 1);
    EXPECT_EQ(camera.deviceMode, 0x80000000u);
    EXPECT_EQ(camera.mac, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(camera.ipConfigOptions, 7u);
    EXPECT_EQ(camera.ipConfigCurrent, 5u);
    const std::uint8_t ip[4] = {192, 168, 1, 20};
    EXPECT_EQ(std::memcmp(&camera.currentIp, ip, 4), 0) << "lowest byte is the first octet";
    EXPECT_EQ(camera.manufacturerName, "Maker");
    EXPECT_EQ(camera.modelName, std::string(32, 'M'));
    EXPECT_EQ(camera.serialNumber, "SN1");
    EXPECT_EQ(camera.userDefinedName, "user");
}

TEST(GvcpDiscovery, AcknowledgesIgnored) {
    struct SCase {
        const char* what;
        std::size_t size;
        std::size_t offset;
        std::uint16_t value;
    };
    const SCase cases[] = {
        {"255 bytes", 255, 0, 0},      {"257 bytes", 257, 0, 0},        {"8 bytes", 8, 0, 0},
        {"status", 256, 0, 0x8001},    {"acknowledge id 2", 256, 6, 2}, {"answer code", 256, 2, 0x0005},
        {"length field", 256, 4, 247},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = DiscoveryAck();
        p.resize(std::max<std::size_t>(c.size, 256));
        if (c.value != 0) {
            tyx::StoreBE16(&p[c.offset], c.value);
        }
        gev_camera_t camera;
        EXPECT_FALSE(gvcp::LoadDiscoveryAck(p.data(), c.size, camera));
    }
}

TEST(GvcpForceIp, Fields) {
    struct SCase {
        const char* mac;
        const char* ip;
        std::uint16_t high;
        std::uint32_t low;
        std::uint32_t address; // first octet most significant, as on the wire
    };
    const SCase cases[] = {
        {"00:1a:2b:3c:4d:5e", "192.168.1.20", 0x001A, 0x2B3C4D5E, 0xC0A80114},
        {"not a mac", "192.168.1.20", 0, 0, 0xC0A80114},
        {"00:1A:2B:3C:4D:5E", "300.1.2.3", 0x001A, 0x2B3C4D5E, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mac);
        std::uint8_t p[64];
        std::memset(p, 0xAA, sizeof p);
        gvcp::StoreForceIpCommand(p, c.mac, c.ip, "255.255.255.0", "bad");
        EXPECT_EQ(p[0], 0x42);
        EXPECT_EQ(p[1], 0x00) << "no acknowledge asked for";
        EXPECT_EQ(tyx::LoadBE16(p + 2), 0x0004);
        EXPECT_EQ(tyx::LoadBE16(p + 4), 56);
        EXPECT_EQ(tyx::LoadBE16(p + 6), 1);
        EXPECT_EQ(tyx::LoadBE16(p + 10), c.high);
        EXPECT_EQ(tyx::LoadBE32(p + 12), c.low);
        EXPECT_EQ(tyx::LoadBE32(p + 28), c.address);
        EXPECT_EQ(tyx::LoadBE32(p + 44), 0xFFFFFF00u);
        EXPECT_EQ(tyx::LoadBE32(p + 60), 0u);
        for (std::size_t reserved : {8, 9, 16, 27, 32, 43, 48, 59}) {
            EXPECT_EQ(p[reserved], 0) << reserved;
        }
    }
    std::uint8_t d[8];
    gvcp::StoreDiscoveryCommand(d);
    const std::uint8_t expected[8] = {0x42, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(std::memcmp(d, expected, 8), 0);
}

TEST(GvcpPacketSize, LargestForMtu) {
    const std::pair<int, std::uint32_t> cases[] = {
        {0, 0},       {-1, 0},      {575, 0},     {576, 576},     {1500, 1500},
        {1501, 1500}, {1503, 1500}, {9000, 9000}, {16384, 16384}, {65536, 16384},
    };
    for (const auto& [mtu, size] : cases) {
        EXPECT_EQ(GevLargestPacketForMtu(mtu), size) << mtu;
    }
}
