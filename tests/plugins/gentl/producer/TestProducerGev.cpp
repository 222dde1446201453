// The test producer's GigE Vision interfaces: the interface module's features of address forcing
// over live registers of its port, and the device modules' packet-size discovery.
#include "TestProducerCalls.h"

#include <arpa/inet.h>

#include <algorithm>
#include <sstream>

namespace tyx::gentl::test {

namespace {

// One row describes a feature and the register behind it: Rows turns it into XML nodes, while Get
// and Set use the same address as a byte offset into the port's memory.
struct SRegister {
    const char* name;
    std::uint64_t address;
    int length;
    // Decides just the access mode written into the XML; Get and Set pay no heed to it.
    bool writable;
    bool command;
};

// The interface module's features; every value lies in the module port's memory, little-endian.
constexpr SRegister kInterfaceRegisters[] = {
    {"DeviceSelector", 0x10, 4, true, false},
    {"GevDeviceMACAddress", 0x18, 8, false, false},
    {"GevDeviceIPAddress", 0x20, 4, false, false},
    {"GevInterfaceMACAddress", 0x28, 8, false, false},
    {"GevInterfaceSubnetSelector", 0x30, 4, true, false},
    {"GevInterfaceSubnetIPAddress", 0x38, 4, false, false},
    {"GevInterfaceSubnetMask", 0x3c, 4, false, false},
    {"GevInterfaceGatewaySelector", 0x40, 4, true, false},
    {"GevInterfaceGateway", 0x44, 4, false, false},
    {"GevInterfaceIPAddress", 0x48, 4, false, false},
    {"GevDeviceForceIPAddress", 0x50, 4, true, false},
    {"GevDeviceForceSubnetMask", 0x54, 4, true, false},
    {"GevDeviceForceGateway", 0x58, 4, true, false},
    {"GevDeviceForceIP", 0x60, 4, true, true},
    {"GevDeviceAutoForceIP", 0x64, 4, true, true},
};

// The order matters: SetUpGevInterface picks the discovery command as row 1 and the maximum packet
// size as row 2.
constexpr SRegister kDeviceRegisters[] = {
    {"GevDeviceReadAndWriteTimeout", 0x20, 8, true, false},
    {"GevDeviceDiscoverMaximumPacketSize", 0x28, 4, true, true},
    {"GevDeviceMaximumPacketSize", 0x30, 4, false, false},
};

// Compares text, not pointers. An unknown name yields the first row, DeviceSelector, so names
// passed here must match the table exactly.
const SRegister& Reg(const char* name) {
    for (const SRegister& reg : kInterfaceRegisters)
        if (std::string(reg.name) == name)
            return reg;
    return kInterfaceRegisters[0];
}

// Starting from zero leaves the upper half clear after a 4-byte read on a little-endian host. The
// caller keeps address plus length inside the memory and length at 8 or less.
std::uint64_t Get(const SPort& port, std::uint64_t address, int length) {
    std::uint64_t value = 0;
    std::memcpy(&value, port.memory.data() + address, static_cast<std::size_t>(length));
    return value;
}

// Writes straight to memory without running the port's callbacks, so a callback may use it without
// calling itself again.
void Set(SPort& port, std::uint64_t address, int length, std::uint64_t value) {
    std::memcpy(port.memory.data() + address, &value, static_cast<std::size_t>(length));
}

bool Present(const std::map<std::string, bool>& given, const char* name, bool byDefault) {
    auto it = given.find(name);
    return it != given.end() ? it->second : byDefault;
}

// A feature node points by pValue at an IntReg of the same name plus "Reg". NoCache is needed
// because Refresh and the command handling change registers behind the reader's back. A command
// ignores max.
void Rows(std::ostringstream& xml, const SRegister& reg, std::int64_t max) {
    if (reg.command) {
        xml << "  <Command Name=\"" << reg.name << "\"><pValue>" << reg.name << "Reg</pValue>"
            << "<CommandValue>1</CommandValue></Command>\n";
    } else {
        xml << "  <Integer Name=\"" << reg.name << "\"><pValue>" << reg.name
            << "Reg</pValue><Min>0</Min><Max>" << max << "</Max></Integer>\n";
    }
    xml << "  <IntReg Name=\"" << reg.name << "Reg\"><Address>" << reg.address << "</Address><Length>"
        << reg.length << "</Length><Cachable>NoCache</Cachable><AccessMode>" << (reg.writable ? "RW" : "RO")
        << "</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n";
}

std::uint32_t Address(const char* text) {
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return ntohl(address.s_addr);
}

// The selected camera and subnet into the live registers.
void Refresh(CProducer& p, SInterface& iface) {
    SPort& port = iface.module;
    const std::uint64_t selected = Get(port, Reg("DeviceSelector").address, 4);
    // A selector beyond the list is tolerated: the registers keep the values of the last valid
    // selection.
    if (selected < iface.devices.size()) {
        const SDevice& device = *iface.devices[selected];
        Set(port, Reg("GevDeviceMACAddress").address, 8, device.mac);
        Set(port, Reg("GevDeviceIPAddress").address, 4, device.ip);
    }
    const std::uint64_t subnet = Get(port, Reg("GevInterfaceSubnetSelector").address, 4);
    if (subnet < p.subnets.size()) {
        Set(port, Reg("GevInterfaceSubnetIPAddress").address, 4, p.subnets[subnet].ip);
        Set(port, Reg("GevInterfaceSubnetMask").address, 4, p.subnets[subnet].mask);
    }
    const std::uint64_t gateway = Get(port, Reg("GevInterfaceGatewaySelector").address, 4);
    if (gateway < p.subnets.size())
        Set(port, Reg("GevInterfaceGateway").address, 4, p.subnets[gateway].gateway);
}

// Changes the device record and, where the device port has an IP register that fits its memory,
// the copy there. The interface registers follow with the next Refresh.
void MoveDevice(CProducer& p, SDevice& device, std::uint32_t ip, std::uint32_t mask, std::uint32_t gateway) {
    device.ip = ip;
    device.mask = mask;
    device.gateway = gateway;
    if (p.hasIpRegister && p.ipRegister + 4 <= device.port.memory.size())
        Set(device.port, p.ipRegister, 4, ip);
    // Just a mark; DropVanished takes the device off the list later.
    device.vanished = p.forceVanish;
}

// Runs after the written value is in memory. A command acts on a non-zero value, a selector takes
// effect through the closing Refresh.
void AfterInterfaceWrite(CProducer& p, SInterface& iface, std::uint64_t address) {
    SPort& port = iface.module;
    const std::uint64_t selected = Get(port, Reg("DeviceSelector").address, 4);
    SDevice* device = selected < iface.devices.size() ? iface.devices[selected].get() : nullptr;
    if (address == Reg("GevDeviceForceIP").address && Get(port, address, 4) != 0) {
        ++p.calls["GevDeviceForceIP"];
        // Back to zero means done to a client polling the command, and this happens even when no
        // device is selected.
        Set(port, address, 4, 0);
        if (device)
            MoveDevice(p, *device,
                       static_cast<std::uint32_t>(Get(port, Reg("GevDeviceForceIPAddress").address, 4)),
                       static_cast<std::uint32_t>(Get(port, Reg("GevDeviceForceSubnetMask").address, 4)),
                       static_cast<std::uint32_t>(Get(port, Reg("GevDeviceForceGateway").address, 4)));
    } else if (address == Reg("GevDeviceAutoForceIP").address && Get(port, address, 4) != 0) {
        ++p.calls["GevDeviceAutoForceIP"];
        Set(port, address, 4, 0);
        // The producer's own choice: host number 200 of the first subnet.
        if (device && !p.subnets.empty()) {
            const SSubnet& subnet = p.subnets.front();
            MoveDevice(p, *device, (subnet.ip & subnet.mask) | (~subnet.mask & 200), subnet.mask,
                       subnet.gateway);
        }
    }
    Refresh(p, iface);
}

} // namespace

std::string GevInterfaceXml(const CProducer& p) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RegisterDescription "
           "ModelName=\"TestGevInterface\">\n"
        << "  <Category Name=\"Root\"><pFeature>InterfaceUpdate</pFeature></Category>\n"
        << "  <IntReg Name=\"InterfaceUpdate\"><Address>0</Address><Length>4</Length>"
        << "<AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n";
    // Highest valid index, held at 0 for an empty list: two subnets give 1, none gives 0 rather
    // than -1.
    const std::int64_t lastSubnet =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(p.subnets.size()) - 1);
    for (const SRegister& reg : kInterfaceRegisters) {
        const std::string name = reg.name;
        // Features are present unless the test says otherwise, except GevDeviceAutoForceIP, which
        // has to be asked for.
        if (!Present(p.interfaceFeatures, reg.name, name != "GevDeviceAutoForceIP"))
            continue;
        // The 8-byte rows are MAC addresses, hence the 48-bit limit.
        const std::int64_t max = name == "GevInterfaceSubnetSelector"    ? lastSubnet
                                 : name == "GevInterfaceGatewaySelector" ? lastSubnet
                                 : reg.length == 8                       ? 0xFFFFFFFFFFFFll
                                                                         : 0xFFFFFFFFll;
        Rows(xml, reg, max);
    }
    xml << "</RegisterDescription>\n";
    return xml.str();
}

// Returns bare nodes without an enclosing RegisterDescription; the caller has to place them inside
// one.
std::string GevDeviceModuleRows(const CProducer& p) {
    std::ostringstream xml;
    for (const SRegister& reg : kDeviceRegisters)
        if (Present(p.deviceFeatures, reg.name, true))
            Rows(xml, reg, 0xFFFFFFFFll);
    return xml.str();
}

void SetUpGevInterface(CProducer& p, SInterface& iface, int index) {
    // Must come first: the code below reads subnets.front(), which needs a non-empty list.
    if (p.subnets.empty())
        p.subnets.push_back({Address("192.168.1.10"), Address("255.255.255.0"), Address("192.168.1.1")});
    iface.mac = 0x001122334400ull | static_cast<std::uint64_t>(index & 0xFF);
    Set(iface.module, Reg("GevInterfaceMACAddress").address, 8, iface.mac);
    Set(iface.module, Reg("GevInterfaceIPAddress").address, 4, p.subnets.front().ip);
    for (std::size_t d = 0; d < iface.devices.size(); ++d) {
        SDevice& device = *iface.devices[d];
        // The interface index goes into the second lowest byte and the device index into the
        // lowest: interface 1, device 2 gives 00:40:6A:00:01:02.
        device.mac = 0x00406A000000ull | (static_cast<std::uint64_t>(index & 0xFF) << 8) | (d & 0xFF);
        auto given = p.deviceIps.find({index, static_cast<int>(d)});
        // An address given for this interface and device pair wins; otherwise device 3 gets
        // 192.168.1.103.
        const std::uint32_t ip = given != p.deviceIps.end()
                                     ? given->second
                                     : (Address("192.168.1.0") | static_cast<std::uint32_t>(100 + d));
        MoveDevice(p, device, ip, p.subnets.front().mask, p.subnets.front().gateway);
        // MoveDevice has just copied forceVanish into the mark, but first placement is not a
        // forced move, so the device must stay listed.
        device.vanished = false;
        SPort& module = device.module;
        Set(module, kDeviceRegisters[2].address, 4, p.maxPacket);
        // The callbacks hold references, so the producer, the interface and the device must stay
        // at their addresses as long as the ports can be used.
        module.afterWrite = [&p, &module](std::uint64_t address) {
            if (address == kDeviceRegisters[1].address && Get(module, address, 4) != 0) {
                ++p.calls["GevDeviceDiscoverMaximumPacketSize"];
                Set(module, address, 4, 0);
            }
        };
    }
    Refresh(p, iface);
    // Counts address reads per selected device, for example under "GevDeviceIPAddress@1", so a
    // test can tell which camera was asked.
    iface.module.beforeRead = [&p, &iface](std::uint64_t address) {
        if (address == Reg("GevDeviceIPAddress").address)
            ++p.calls["GevDeviceIPAddress@" +
                      std::to_string(Get(iface.module, Reg("DeviceSelector").address, 4))];
    };
    iface.module.afterWrite = [&p, &iface](std::uint64_t address) { AfterInterfaceWrite(p, iface, address); };
}

// An open device survives until a call made after it is closed. Later devices move down one index,
// so the same DeviceSelector value may then mean another camera.
void DropVanished(SInterface& iface) {
    auto& devices = iface.devices;
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [](const std::unique_ptr<SDevice>& device) {
                                     return device->vanished && !device->open;
                                 }),
                  devices.end());
}

} // namespace tyx::gentl::test
