// The "GigE-Vision" interface's search with discovery, free addresses and FORCEIP answered by the
// test: cameras outside their adapter's subnet are moved and reported at the new address.
#include "GevInterface.h"

#include "tyx/Sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lowest byte = first octet, as discovery keeps addresses.
constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a | b << 8 | c << 16 | d << 24;
}

class CTestInterface : public tyx::cam::CGevInterface {
public:
    std::vector<gev_camera_t> cameras;
    std::string freeAddress; // empty: none free
    std::vector<std::string> forced;

protected:
    void DiscoverCameras(std::vector<gev_camera_t>& out) override { out = cameras; }
    bool FindFreeAddress(std::string& address, const std::string&) override {
        address = freeAddress;
        return !address.empty();
    }
    bool ForceIP(const std::string& mac, const std::string& ip, const std::string& mask,
                 const std::string& gateway) override {
        forced.push_back(mac + " " + ip + " " + mask + " " + gateway);
        return true;
    }
};

gev_camera_t Camera(std::uint32_t ip, std::uint32_t adapterIp, const char* adapterMac) {
    gev_camera_t c;
    c.mac = "00:AA:BB:00:00:01";
    c.adapterMac = adapterMac;
    c.currentIp = ip;
    c.subnetMask = Ip(255, 255, 0, 0);
    c.defaultGateway = Ip(169, 254, 0, 1);
    c.adapterIp = adapterIp;
    c.manufacturerName = "Maker";
    c.modelName = "Model-1";
    c.manufacturerInfo = "Info";
    c.serialNumber = "SN-1";
    c.userDefinedName = "Bench";
    return c;
}

std::string Text(const tyx::cam::SDeviceInfo& info, const char* name) {
    return info.params[name].value().ToString().c_str();
}

} // namespace

TEST(GevInterface, ReportsEachCameraOnEachAdapter) {
    struct SCase {
        const char* what;
        std::vector<gev_camera_t> cameras;
        std::string freeAddress;
        std::vector<std::string> names, ips, masks, forced;
    };
    const SCase cases[] = {
        {"off its subnet: moved",
         {Camera(Ip(169, 254, 10, 20), Ip(192, 168, 1, 254), "02:00:00:00:00:01")},
         "192.168.1.253",
         {"00:AA:BB:00:00:01 02:00:00:00:00:01"},
         {"192.168.1.253"},
         {"255.255.255.0"},
         {"00:AA:BB:00:00:01 192.168.1.253 255.255.255.0 169.254.0.1"}},
        {"off its subnet, no free address: as it is",
         {Camera(Ip(169, 254, 10, 20), Ip(192, 168, 1, 254), "02:00:00:00:00:01")},
         "",
         {"00:AA:BB:00:00:01 02:00:00:00:00:01"},
         {"169.254.10.20"},
         {"255.255.0.0"},
         {}},
        {"on its subnet: unchanged",
         {Camera(Ip(192, 168, 1, 7), Ip(192, 168, 1, 254), "02:00:00:00:00:01")},
         "192.168.1.253",
         {"00:AA:BB:00:00:01 02:00:00:00:00:01"},
         {"192.168.1.7"},
         {"255.255.0.0"},
         {}},
        {"one camera on two adapters: twice",
         {Camera(Ip(10, 0, 0, 2), Ip(10, 0, 0, 1), "02:00:00:00:00:01"),
          Camera(Ip(10, 0, 0, 2), Ip(10, 0, 0, 3), "02:00:00:00:00:02")},
         "",
         {"00:AA:BB:00:00:01 02:00:00:00:00:01", "00:AA:BB:00:00:01 02:00:00:00:00:02"},
         {"10.0.0.2", "10.0.0.2"},
         {"255.255.0.0", "255.255.0.0"},
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTestInterface gev;
        gev.cameras = c.cameras;
        gev.freeAddress = c.freeAddress;
        tyx::TArray<tyx::cam::SDeviceInfo> found;
        tyx::CEvent cancel(false, true);
        EXPECT_TRUE(gev.FindDevices(found, cancel));
        std::vector<std::string> names, ips, masks;
        for (const auto& info : found) {
            names.emplace_back(info.deviceName.c_str());
            ips.push_back(Text(info, "IP"));
            masks.push_back(Text(info, "SubnetMask"));
            EXPECT_EQ(info.interfaceName, "GigE-Vision");
            EXPECT_EQ(Text(info, "Vender"), "Maker");
            EXPECT_EQ(Text(info, "Model"), "Model-1");
            EXPECT_EQ(Text(info, "Manufacturer"), "Info");
            EXPECT_EQ(Text(info, "SerialNumber"), "SN-1");
            EXPECT_EQ(Text(info, "UserDefinedName"), "Bench");
            EXPECT_EQ(Text(info, "Gateway"), "169.254.0.1");
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(ips, c.ips);
        EXPECT_EQ(masks, c.masks);
        EXPECT_EQ(gev.forced, c.forced);
    }
}

TEST(GevInterface, DefaultDeviceParameters) {
    tyx::cam::CGevInterface gev;
    EXPECT_EQ(gev.name, "GigE-Vision");
    EXPECT_TRUE(gev.comm && gev.video);
    EXPECT_FALSE(gev.isEmulator);
    const char* const order[] = {"IP",           "MACAddress",      "AdapterMAC", "SubnetMask",
                                 "Gateway",      "Model",           "Vender",     "Manufacturer",
                                 "SerialNumber", "UserDefinedName", "Control"};
    ASSERT_EQ(gev.defaultDevice.params.count(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(gev.defaultDevice.params.GetAt(static_cast<std::uint32_t>(i)).name, order[i]) << i;
    EXPECT_EQ(gev.defaultDevice.params["Control"].value().ToInt32(), 0) << "the resource tree by default";
    EXPECT_TRUE(gev.CreateDevice());
}
