// A test transport named "PureGEV", which no plug-in of the suite registers, for the IP settings
// tool's tests: it finds one camera, "pure-gev-camera", whose base type is GigE Vision (so the test
// kind "KDW-SC" claims it). Its device opens only under GenICam control ("Control" 2) and then
// serves the description TYX_PUREGEV_DESCRIPTION over registers kept in memory for the process:
// current address 10.233.9.2, persistent 10.233.9.100/255.255.255.0 via 10.233.9.1, DHCP.
#include "tyx/ByteOrder.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace tyx::cam::test {
namespace {

constexpr const char kPureGev[] = "PureGEV";

// The camera's registers: big-endian words, shared by every device of the process so that what
// one device wrote the next one reads.
class CMemoryPort : public gic::IPort {
public:
    CMemoryPort() {
        Set(0x0014, 0x2);
        Set(0x0024, 0x0AE90902);
        Set(0x064C, 0x0AE90964);
        Set(0x065C, 0xFFFFFF00);
        Set(0x066C, 0x0AE90901);
    }
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        std::lock_guard lock(m_mutex);
        if (address > m_bytes.size() || length > m_bytes.size() - address)
            return false;
        std::memcpy(buffer, m_bytes.data() + address, length);
        return true;
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        std::lock_guard lock(m_mutex);
        if (address > m_bytes.size() || length > m_bytes.size() - address)
            return false;
        std::memcpy(m_bytes.data() + address, buffer, length);
        return true;
    }

private:
    void Set(std::size_t address, std::uint32_t value) { StoreBE32(m_bytes.data() + address, value); }

    std::mutex m_mutex;
    std::array<std::uint8_t, 0x1000> m_bytes{};
};

CMemoryPort& Registers() {
    static CMemoryPort port;
    return port;
}

class CPureGevDevice : public CDeviceBase {
public:
    ~CPureGevDevice() override { Close(); }
    TSharedPtr<gic::IGenICam> GetGenICam(bool) override { return m_map; }

protected:
    bool OpenComm(const SDeviceInfo& info, std::uint32_t) override {
        if (info.params["Control"].value().ToInt32() != 2)
            return false;
        std::ifstream file(TYX_PUREGEV_DESCRIPTION);
        const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        TSharedPtr<gic::CGenICamAdapter> map(new gic::CGenICamAdapter());
        try {
            map->LoadXMLFromString(xml.c_str(), "ipcamera.xml");
        } catch (...) {
            return false;
        }
        if (!map->Connect(&Registers()))
            return false;
        m_map = map;
        return true;
    }

private:
    TSharedPtr<gic::IGenICam> m_map;
};

class CPureGevInterface : public IInterface {
public:
    CPureGevInterface() {
        icon = "Ethernet";
        name = kPureGev;
        displayName = "Test GigE Vision transport";
        description = "Finds one camera of the IP settings tests.";
        baseType = "GigE-Vision";
        comm = true;
        defaultDevice.interfaceName = name;
        defaultDevice.baseType = baseType;
        CVariant control;
        control.AddEnum("ResTree", 0);
        control.AddEnum("Gen<i>cam", 2);
        control.setEnumValue(0);
        defaultDevice.params.Add(
            CParameters::CEntry("Control", "Control", "Control method.", CParameters::Custom, control));
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return TSharedPtr<IDevice>(new CPureGevDevice); }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        if (!cancel.signaled()) {
            SDeviceInfo device = defaultDevice;
            device.deviceName = "pure-gev-camera";
            found(device);
        }
        return true;
    }
};

} // namespace
} // namespace tyx::cam::test

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return tyx::cam::interfaceFactory()->Register<tyx::cam::test::CPureGevInterface>(
        tyx::cam::test::kPureGev);
}
