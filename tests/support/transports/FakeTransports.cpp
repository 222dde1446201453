// The fake transports and their process-wide record.
#include "FakeTransports.h"

#include "restree/ResTree.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace tyx::cam::test {

namespace {

struct SRecord {
    std::mutex lock;
    std::vector<SFakeOpen> opens;
    std::vector<SFakePropertyWrite> writes;
    std::map<std::string, std::vector<IDevice::SFormat>> formats;
    std::map<std::string, std::vector<SDeviceInfo>> devices;
    std::map<std::string, TSharedPtr<gic::IGenICam>> maps;
    std::map<std::string, std::vector<std::uint32_t>> failingOpens;
    int live = 0;
};

SRecord& Record() {
    static SRecord record;
    return record;
}

// The selected entry's name of an enumeration entry, or the value's text.
std::string EntryText(const CParameters& params, const char* name) {
    if (!params.Exists(name))
        return {};
    const CVariant value = params[name].value();
    if (value.GetEnumCount() > 0) {
        const int index = value.FindEnumValue(value.getEnumValue());
        return value.GetEnumName(index).c_str();
    }
    return value.ToString().c_str();
}

// Whether the transport's devices speak GenCP over a serial line while "Control" is "Gen<i>cam".
bool IsSerialLink(const std::string& transport) {
    return transport == kFakeSerial || transport == kFakeCameraLink || transport == kFakeCoaXPress;
}

// A device of one of the fake transports. The control mode comes from "Control" at Open, as
// the GenTL and GigE Vision devices take it; the RTSP and RNDIS devices connect at Open, the
// USB, serial, grabber and emulator devices open their database tree at Open, the others connect
// on the first GetResTree.
class CFakeDevice : public CDeviceBase {
public:
    explicit CFakeDevice(const char* transport) : m_transport(transport) {
        interfaceName = transport;
        secondInterfaceName = transport;
        AddProperty("/FrameRate", CVariant::typeFlt64, CVariant(0.0));
        AddProperty("/UseInitialFrameRate", CVariant::typeBool, CVariant(false));
        AddProperty("/InitialFrameRate", CVariant::typeFlt64, CVariant(0.0));
        if (std::string(transport) == kFakeRtsp)
            AddProperty("/Paused", CVariant::typeBool, CVariant(false));
        // The rate text of the GigE Vision transport's GenICam-style property path.
        if (std::string(transport) == kFakePureGev)
            AddProperty("/genicam/ImageStreamControl/IRFrameRate", CVariant::typeString,
                        CVariant("Rate30Hz"));
        CFakeTransports::DeviceMade(+1);
    }
    ~CFakeDevice() override {
        Close();
        CFakeTransports::DeviceMade(-1);
    }

    bool Open(const SDeviceInfo& info, std::uint32_t channels) override {
        SFakeOpen open{info.interfaceName.c_str(),
                       info.deviceName.c_str(),
                       channels,
                       EntryText(info.params, "Control"),
                       EntryText(info.params, "BaudRate"),
                       std::chrono::steady_clock::now(),
                       false};
        open.opened =
            !CFakeTransports::OpenFails(open.deviceName, channels) && CDeviceBase::Open(info, channels);
        CFakeTransports::RecordOpen(open);
        return open.opened;
    }

    TSharedPtr<gic::IGenICam> GetGenICam(bool) override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_map;
    }

    resSResTree* GetResTree() override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_tree && m_connectLazily && !m_address.empty())
            if (resConnect(&m_tree, m_address.c_str(), nullptr) != reserrOk)
                m_tree = nullptr;
        // The first call decides: later calls answer the same handle, or none.
        m_connectLazily = false;
        return m_tree;
    }

    bool EnumFormats(TArray<SFormat>& list) override {
        list.clear();
        const std::vector<SFormat> scripted = CFakeTransports::formats(m_transport);
        for (const SFormat& format : scripted)
            list.push_back(format);
        return !scripted.empty();
    }
    // The format a controller chose; streaming delivers frames of it from then on.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_format = SFormat(width, height, pixelType);
        m_tap = tap;
        return true;
    }
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override {
        std::lock_guard<std::mutex> guard(m_lock);
        width = m_format.width;
        height = m_format.height;
        pixelType = m_format.pixelType;
        tap = m_tap;
        return m_format.width != 0;
    }
    using IDevice::GetFrameSize;

protected:
    bool OpenComm(const SDeviceInfo& info, std::uint32_t channels) override {
        const std::string transport = m_transport;
        m_address = EntryText(info.params, "IP");
        const bool genCP = IsSerialLink(transport) && EntryText(info.params, "Control") == "Gen<i>cam";
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!IsSerialLink(transport) || genCP)
                m_map = CFakeTransports::genicam(info.deviceName.c_str());
        }
        if (IsSerialLink(transport) || transport == kFakeKdwEmu) {
            const std::string file = EntryText(info.params, "Tree");
            if (!genCP && !file.empty() && resOpenDB(&m_tree, file.c_str()) != reserrOk)
                m_tree = nullptr;
            return true;
        }
        if (transport == kFakeRndis)
            return !m_address.empty() && resConnect(&m_tree, m_address.c_str(), nullptr) == reserrOk;
        if (transport == kFakeUsb) {
            const std::string file = EntryText(info.params, "Tree");
            return !file.empty() && resOpenDB(&m_tree, file.c_str()) == reserrOk;
        }
        if (transport == kFakeRtsp)
            return !m_address.empty() && resConnect(&m_tree, m_address.c_str(), nullptr) == reserrOk;
        // GenTL and GigE Vision: only the resource-tree mode hands out a tree, on first use.
        const CVariant control = info.params["Control"].value();
        const long long fallback = transport == kFakeGenTL ? 2 : 0;
        const long long mode = info.params.Exists("Control") ? control.getEnumValue() : fallback;
        m_connectLazily = mode == 0;
        return true;
    }
    void CloseComm() override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_tree)
            resDestroy(m_tree);
        m_tree = nullptr;
        m_map.reset();
        m_connectLazily = false;
    }
    bool OpenVideo(const SDeviceInfo&, std::uint32_t) override { return true; }

    // Streaming: a frame of the format set last, about every millisecond. Each 16-bit sample holds
    // its row number, so a reader sees which rows of the frame it got.
    bool BeginAcquisition() override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_format.width != 0;
    }
    void AcquisitionLoop() override {
        std::vector<std::uint8_t> frame;
        while (!stopRequested()) {
            SFormat format;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                format = m_format;
            }
            const std::size_t sampleBytes = std::max<std::uint32_t>(1, PixelWidth(format.pixelType));
            frame.assign(sampleBytes * format.width * format.height, 0);
            for (std::size_t row = 0; row < format.height; ++row)
                for (std::size_t i = 0; i + 1 < sampleBytes * format.width; i += 2) {
                    const auto value = static_cast<std::uint16_t>(row);
                    std::memcpy(&frame[row * sampleBytes * format.width + i], &value, 2);
                }
            Deliver(frame.data(), static_cast<std::uint32_t>(frame.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    // A readable and writable value whose writes the record keeps.
    void AddProperty(const char* path, CVariant::EType type, CVariant initial) {
        m_values[path] = initial;
        auto getter = CProperties::FGetter::FromLamda([this](CString p, CVariant& value) {
            std::lock_guard<std::mutex> guard(m_lock);
            value = m_values[p.c_str()];
            return true;
        });
        auto setter = CProperties::FSetter::FromLamda([this](CString p, CVariant value) {
            CFakeTransports::RecordPropertyWrite({m_transport, p.c_str(), value.ToString().c_str()});
            std::lock_guard<std::mutex> guard(m_lock);
            m_values[p.c_str()] = value;
            return true;
        });
        properties.add(path, CProperties::kindValue, CProperties::accessRead | CProperties::accessWrite, type,
                       getter, setter);
    }

    const char* m_transport;
    std::mutex m_lock; // guards the tree, the map and the property values
    std::map<std::string, CVariant> m_values;
    resSResTree* m_tree = nullptr;
    TSharedPtr<gic::IGenICam> m_map;
    std::string m_address;
    bool m_connectLazily = false;
    SFormat m_format;
    ETapGeometry m_tap = tap1X_1Y;
};

template <const char* Name> class TFakeInterface : public IInterface {
public:
    TFakeInterface() {
        name = Name;
        displayName = Name;
        baseType = Name;
        comm = true;
        video = true;
        defaultDevice.interfaceName = name;
        defaultDevice.deviceName = "Default";
        defaultDevice.baseType = baseType;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return TSharedPtr<IDevice>(new CFakeDevice(Name)); }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        for (const SDeviceInfo& device : CFakeTransports::devices(Name))
            found(device);
        return true;
    }
};

SDeviceInfo Describe(const char* transport, const std::string& name) {
    SDeviceInfo device;
    device.interfaceName = transport;
    device.deviceName = name.c_str();
    device.baseType = transport;
    return device;
}

void AddText(SDeviceInfo& device, const char* name, const std::string& value) {
    device.params.Add(CParameters::CEntry(name, name, name, CParameters::Custom, CVariant(value.c_str())));
}

void AddEnum(SDeviceInfo& device, const char* name,
             std::initializer_list<std::pair<const char*, int>> entries, int selected) {
    CVariant value;
    for (const auto& [text, number] : entries)
        value.AddEnum(text, number);
    value.setEnumValue(selected);
    device.params.Add(CParameters::CEntry(name, name, name, CParameters::Custom, value));
}

void AddControl(SDeviceInfo& device, bool serial, int control) {
    CVariant value;
    value.AddEnum("ResTree", 0);
    if (serial)
        value.AddEnum("Serial", 1);
    value.AddEnum("Gen<i>cam", 2);
    value.setEnumValue(control);
    device.params.Add(
        CParameters::CEntry("Control", "Control", "Control method", CParameters::Custom, value));
}

} // namespace

void CFakeTransports::Reset() {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.opens.clear();
    r.writes.clear();
    r.devices.clear();
    r.formats.clear();
    r.maps.clear();
    r.failingOpens.clear();
}

void CFakeTransports::SetGenICam(const std::string& deviceName, TSharedPtr<gic::IGenICam> map) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.maps[deviceName] = std::move(map);
}

TSharedPtr<gic::IGenICam> CFakeTransports::genicam(const std::string& deviceName) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.maps.find(deviceName);
    return it == r.maps.end() ? TSharedPtr<gic::IGenICam>() : it->second;
}

void CFakeTransports::SetFailingOpens(const std::string& deviceName, std::vector<std::uint32_t> flags) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.failingOpens[deviceName] = std::move(flags);
}

bool CFakeTransports::OpenFails(const std::string& deviceName, std::uint32_t flags) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.failingOpens.find(deviceName);
    return it != r.failingOpens.end() &&
           std::find(it->second.begin(), it->second.end(), flags) != it->second.end();
}

std::vector<SFakeOpen> CFakeTransports::opens() {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.opens;
}

int CFakeTransports::liveDevices() {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.live;
}

void CFakeTransports::SetDevices(const std::string& interfaceName, std::vector<SDeviceInfo> devices) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.devices[interfaceName] = std::move(devices);
}

std::vector<SDeviceInfo> CFakeTransports::devices(const std::string& interfaceName) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.devices.find(interfaceName);
    return it == r.devices.end() ? std::vector<SDeviceInfo>{} : it->second;
}

std::vector<SFakePropertyWrite> CFakeTransports::propertyWrites() {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.writes;
}

void CFakeTransports::SetFormats(const std::string& interfaceName, std::vector<IDevice::SFormat> formats) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.formats[interfaceName] = std::move(formats);
}

std::vector<IDevice::SFormat> CFakeTransports::formats(const std::string& interfaceName) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.formats.find(interfaceName);
    return it == r.formats.end() ? std::vector<IDevice::SFormat>{} : it->second;
}

void CFakeTransports::RecordPropertyWrite(SFakePropertyWrite write) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.writes.push_back(std::move(write));
}

void CFakeTransports::RecordOpen(SFakeOpen open) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.opens.push_back(std::move(open));
}

void CFakeTransports::DeviceMade(int delta) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.live += delta;
}

void CFakeTransports::RegisterTransports() {
    interfaceFactory()->Register<TFakeInterface<kFakeRtsp>>(kFakeRtsp);
    interfaceFactory()->Register<TFakeInterface<kFakeUsb>>(kFakeUsb);
    interfaceFactory()->Register<TFakeInterface<kFakeGigE>>(kFakeGigE);
    interfaceFactory()->Register<TFakeInterface<kFakePureGev>>(kFakePureGev);
    interfaceFactory()->Register<TFakeInterface<kFakeSerial>>(kFakeSerial);
    interfaceFactory()->Register<TFakeInterface<kFakeCameraLink>>(kFakeCameraLink);
    interfaceFactory()->Register<TFakeInterface<kFakeCoaXPress>>(kFakeCoaXPress);
    interfaceFactory()->Register<TFakeInterface<kFakeRndis>>(kFakeRndis);
    interfaceFactory()->Register<TFakeInterface<kFakeKdwEmu>>(kFakeKdwEmu);
}

void CFakeTransports::RegisterGenTL() {
    interfaceFactory()->Register<TFakeInterface<kFakeGenTL>>(kFakeGenTL);
}

SDeviceInfo CFakeTransports::RtspDevice(const std::string& name, const std::string& address) {
    SDeviceInfo device = Describe(kFakeRtsp, name);
    AddText(device, "IP", address);
    AddText(device, "Name", name);
    return device;
}

SDeviceInfo CFakeTransports::UsbDevice(const std::string& name, const std::string& treeFile) {
    SDeviceInfo device = Describe(kFakeUsb, name);
    AddText(device, "SN", name);
    AddText(device, "ID", "0");
    AddText(device, "Tree", treeFile);
    return device;
}

SDeviceInfo CFakeTransports::GenTLDevice(const std::string& name, const std::string& address, int control) {
    SDeviceInfo device = Describe(kFakeGenTL, name);
    if (!address.empty())
        AddText(device, "IP", address);
    AddControl(device, true, control);
    return device;
}

SDeviceInfo CFakeTransports::GigEDevice(const std::string& name, const std::string& address, int control) {
    SDeviceInfo device = Describe(kFakeGigE, name);
    AddText(device, "IP", address);
    AddControl(device, false, control);
    return device;
}

SDeviceInfo CFakeTransports::PureGevDevice(const std::string& name, const std::string& address,
                                           const std::string& model, const std::string& mode) {
    SDeviceInfo device = Describe(kFakePureGev, name);
    if (!address.empty())
        AddText(device, "IP", address);
    if (!model.empty())
        AddText(device, "Model", model);
    if (!mode.empty())
        AddText(device, "Mode", mode);
    AddControl(device, false, address.empty() ? 2 : 0);
    return device;
}

namespace {

void AddSerialEntries(SDeviceInfo& device, const std::string& treeFile, int control) {
    AddEnum(device, "BaudRate", {{"9600", 9600}, {"38400", 38400}, {"115200", 115200}}, 38400);
    AddControl(device, true, control);
    if (!treeFile.empty())
        AddText(device, "Tree", treeFile);
}

} // namespace

SDeviceInfo CFakeTransports::SerialDevice(const std::string& name, const std::string& treeFile, int control) {
    SDeviceInfo device = Describe(kFakeSerial, name);
    AddSerialEntries(device, treeFile, control);
    return device;
}

SDeviceInfo CFakeTransports::GrabberDevice(const char* link, const std::string& name,
                                           const std::string& treeFile, int control, bool withVideoEntries) {
    SDeviceInfo device = Describe(link, name);
    AddSerialEntries(device, treeFile, control);
    if (withVideoEntries) {
        AddEnum(device, "TapGeometry", {{"1X-1Y", 0}, {"1X4-1Y", 1}, {"1X2-1Y", 2}}, 0);
        device.params.Add(
            CParameters::CEntry("HasHeader", "HasHeader", "HasHeader", CParameters::Custom, CVariant(false)));
    }
    return device;
}

SDeviceInfo CFakeTransports::RndisDevice(const std::string& name, const std::string& address) {
    SDeviceInfo device = Describe(kFakeRndis, name);
    AddText(device, "IP", address);
    return device;
}

SDeviceInfo CFakeTransports::KdwEmuDevice(const std::string& name, const std::string& treeFile) {
    SDeviceInfo device = Describe(kFakeKdwEmu, name);
    AddEnum(device, "Model", {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}}, 0);
    AddText(device, "Tree", treeFile);
    return device;
}

void CFakeTransports::SetText(SDeviceInfo& device, const char* name, const std::string& value) {
    if (device.params.Exists(name))
        device.params[name].setValue(CVariant(value.c_str()));
    else
        AddText(device, name, value);
}

} // namespace tyx::cam::test
