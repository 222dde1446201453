// The serial interface: its description, the ports it lists from prepared folders, the devices
// it creates.
#include "SerialDevice.h"
#include "SerialFixture.h"
#include "SerialInterface.h"

#include "tyx/Event.h"

#include <filesystem>
#include <fstream>

using namespace tyx::cam;

namespace {

class SerialInterface : public serialtest::CSerialBench {};

TEST_F(SerialInterface, DescribesTheTransport) {
    CSerialInterface iface;
    EXPECT_EQ(std::string(iface.name.c_str()), "Serial");
    EXPECT_EQ(std::string(iface.description.c_str()), "RS-232/RS-422 serial interface.");
    EXPECT_TRUE(iface.comm);
    EXPECT_FALSE(iface.video);
    EXPECT_EQ(std::string(iface.defaultDevice.deviceName.c_str()), "COMM1");
    const struct {
        const char* name;
        CParameters::EEditLevel level;
        std::uint32_t value;
    } rows[] = {{"CommPort", CParameters::CustomSelect, 0}, {"BaudRate", CParameters::Always, 38400},
                {"DataBits", CParameters::Always, 8},       {"Parity", CParameters::Always, 0},
                {"StopBits", CParameters::Always, 1},       {"Control", CParameters::Custom, 1}};
    // Entries are fetched by position, so the order of the parameters is checked along with their
    // names.
    for (std::uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].name);
        const CParameters::CEntry& entry = iface.defaultDevice.params[i];
        EXPECT_EQ(std::string(entry.name.c_str()), rows[i].name);
        EXPECT_EQ(entry.editLevel, rows[i].level);
        // The port entry is left out, because its 0 in the table is only a filler.
        if (i > 0) {
            EXPECT_EQ(entry.value().ToUInt32(), rows[i].value);
        }
    }
    // A created device carries the interface's name and starts closed.
    tyx::TSharedPtr<IDevice> device = iface.CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(std::string(device->interfaceName.c_str()), "Serial");
    EXPECT_FALSE(device->commOpen());
}

TEST_F(SerialInterface, ListsThePortsWithADriverByPath) {
    const std::string dev = m_dir.file("dev"), sys = m_dir.file("class");
    std::filesystem::create_directories(dev);
    // Two things decide: a "device" entry in the class folder and the name. ttyUSB0 and ttyS0 lack
    // the entry; tty0, console, ttyS, cu.usb and ttyprintk have it but aren't names of serial
    // ports, ttyS for want of a number.
    const struct {
        const char* name;
        bool driver;
    } nodes[] = {{"ttyUSB1", true}, {"ttyUSB0", false}, {"ttyS0", false},   {"ttyS3", true},
                 {"ttyACM0", true}, {"ttyAMA0", true},  {"tty0", true},     {"console", true},
                 {"ttyS", true},    {"cu.usb", true},   {"ttyprintk", true}};
    for (const auto& node : nodes) {
        // Plain files do for the device nodes, so listing can't depend on opening a port.
        std::ofstream(dev + "/" + node.name) << "";
        std::filesystem::create_directories(sys + "/" + node.name);
        if (node.driver)
            std::filesystem::create_directories(sys + "/" + node.name + "/device");
    }
    CSerialInterface iface;
    // Both folders are replaced, so the machine's own ports stay out of the result.
    iface.setPortFolders(dev, sys);
    std::vector<SDeviceInfo> found;
    tyx::CEvent cancel;
    auto collect = [&](SDeviceInfo info) { found.push_back(info); };
    EXPECT_TRUE(iface.FindDevices(tyx::delegate<void(SDeviceInfo)>::FromLamda(collect), cancel));
    // The order is by path, not by creation: ttyUSB1 was made first and comes last.
    const std::vector<std::string> expected = {dev + "/ttyACM0", dev + "/ttyAMA0", dev + "/ttyS3",
                                               dev + "/ttyUSB1"};
    // Stops the test on a wrong count, as the loop below indexes both lists.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::string(found[i].deviceName.c_str()), expected[i]);
        EXPECT_EQ(std::string(found[i].params["CommPort"].value().ToString().c_str()), expected[i]);
        // Apart from its name and port, a found device carries the default settings.
        EXPECT_EQ(found[i].params["BaudRate"].value().ToUInt32(), 38400u);
    }
    // A missing device folder counts as a search without results, not as a failure.
    iface.setPortFolders(m_dir.file("none"), sys);
    // Clears the four ports of the first search, which would otherwise hide an empty result.
    found.clear();
    EXPECT_TRUE(iface.FindDevices(tyx::delegate<void(SDeviceInfo)>::FromLamda(collect), cancel));
    EXPECT_TRUE(found.empty());
}

} // namespace
