// ConfigureIPAddress against the fixed producer's GigE Vision interface, inside the network
// namespace that qvdgentl_netns.py makes: an adapter at 192.168.1.10/24 with 192.168.1.254 free
// and 10.77.0.1/24 whose every other host number is in the ARP table. A gtest program, run by the
// script only: outside that namespace the free-address search would read the host's ARP table.
#include "IPConfiguration.h"
#include "QvdFixture.h"
#include "QvdGenTLDevice.h"
#include "QvdGenTLInterface.h"
#include "QvdSharedGenTL.h"

#include "restree/ResTree.h"
#include "tyx/Sync.h"
#include "tyx/gentl/GenTLGenICam.h"

using tyx::test::CQvdFixture;

namespace {

class QvdIPConfiguration : public CQvdFixture {};

TEST_F(QvdIPConfiguration, ConfigureIPAddress) {
    const struct {
        const char* name;
        const char* more;
        bool forced;
        const char* ip; // the camera's address afterwards
        std::int64_t mask, gateway, selector;
        int forceIP, autoForceIP;
    } rows[] = {
        {"inside the second of three subnets",
         "subnet 10.0.0.1 255.0.0.0 10.0.0.254\nsubnet 192.168.1.10 255.255.255.0 192.168.1.1\n"
         "subnet 172.16.0.1 255.255.0.0 172.16.0.254\n",
         false, "192.168.1.100", 0, 0, 2, 0, 0},
        {"outside, ForceIP only", "deviceip 0 0 169.254.7.9\n", true, "192.168.1.254", 0xFFFFFF00, 0xC0A80101,
         0, 1, 0},
        {"outside, AutoForceIP", "deviceip 0 0 169.254.7.9\niffeature +GevDeviceAutoForceIP\n", true,
         "192.168.1.200", 0xFFFFFF00, 0xC0A80101, 0, 0, 1},
        {"no subnet features",
         "deviceip 0 0 169.254.7.9\niffeature -GevInterfaceSubnetSelector\niffeature "
         "-GevInterfaceIPAddress\n",
         false, "169.254.7.9", 0, 0, -1, 0, 0},
        {"only the adapter's address, inside", "iffeature -GevInterfaceSubnetSelector\n", false,
         "192.168.1.100", 0, 0, -1, 0, 0},
        {"no force features", "deviceip 0 0 169.254.7.9\niffeature -GevDeviceForceIP\n", false, "169.254.7.9",
         0, 0, 0, 0, 0},
        {"no free address", "deviceip 0 0 169.254.7.9\nsubnet 10.77.0.1 255.255.255.0 10.77.0.254\n", false,
         "169.254.7.9", 0, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigureQvd(row.more);
        tyx::cam::SharedGenTL holder;
        CGenTL& gentl = *tyx::cam::SharedGenTL::get();
        unique_tl_handle tl = gentl.tlOpen();
        gentl.tlUpdateInterfaceList(tl, tyx::gentl::GENTL_INFINITE);
        unique_if_handle iface = gentl.tlOpenInterface(tl, gentl.tlGetInterfaceID(tl, 0));
        tyx::cam::GenTLGenICam map(&gentl, iface);
        map.SetIntegerValue("DeviceSelector", 0);
        ResetCalls();
        EXPECT_EQ(tyx::cam::ConfigureIPAddress(map), row.forced);
        EXPECT_STREQ(tyx::cam::GevIPToString(map.GetIntegerValue("GevDeviceIPAddress")).c_str(), row.ip);
        EXPECT_EQ(Calls("GevDeviceForceIP"), row.forceIP);
        EXPECT_EQ(Calls("GevDeviceAutoForceIP"), row.autoForceIP);
        if (row.forceIP) {
            EXPECT_EQ(map.GetIntegerValue("GevDeviceForceSubnetMask"), row.mask);
            EXPECT_EQ(map.GetIntegerValue("GevDeviceForceGateway"), row.gateway);
        }
        if (row.selector >= 0) {
            EXPECT_EQ(map.GetIntegerValue("GevInterfaceSubnetSelector"), row.selector);
        }
    }
}

TEST_F(QvdIPConfiguration, ASearchReportsAForcedCameraAtItsNewAddress) {
    ConfigureQvd("devices 2\ndeviceip 0 1 169.254.7.9\n");
    tyx::cam::CQvdGenTLInterface iface;
    tyx::CEvent cancel;
    std::vector<std::string> ips;
    iface.FindDevices(tyx::delegate<void(tyx::cam::SDeviceInfo)>::FromLamda([&](tyx::cam::SDeviceInfo info) {
                          ips.push_back(info.params["IP"].value().ToString().c_str());
                      }),
                      cancel);
    EXPECT_EQ(ips, (std::vector<std::string>{"192.168.1.100", "192.168.1.254"}));
}

// The camera's resource tree with "Control" 0 is reached at its current address on the tree's TCP
// port, where the script's test server listens on the namespace's own loopback; with "Control" 1 it
// goes to the device's control channel, which this device has none of.
TEST_F(QvdIPConfiguration, TheResourceTreeIsReachedAtTheCamerasAddress) {
    ConfigureQvd("subnet 127.0.0.1 255.0.0.0 127.0.0.1\ndeviceip 0 0 127.0.0.1\n");
    const struct {
        int control;
        bool connects;
    } rows[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        tyx::cam::CQvdGenTLDevice device;
        ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00", row.control), 1));
        EXPECT_EQ(device.ip(), "127.0.0.1");
        resSResTree* tree = device.GetResTree();
        EXPECT_EQ(tree != nullptr, row.connects);
        if (tree) {
            EXPECT_EQ(resVerify(tree, "."), reserrOk);
            // One handle for the device's life.
            EXPECT_EQ(device.GetResTree(), tree);
        }
        device.Close();
    }
}

} // namespace
