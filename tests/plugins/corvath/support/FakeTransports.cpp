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

// Holds what the tests script and what the fake devices report, shared by the whole process. Tests
// fill devices and formats per interface name; TFakeInterface reads the devices in its search and
// creates a CFakeDevice, which reads the formats. In return each device reports its creation,
// opens, property writes and destruction through CFakeTransports. The CFakeTransports methods that
// touch the record take its lock once and hand lists out as copies, so no caller keeps a reference
// into it. The lock is not recursive: none of these methods may call another while holding it.
struct SRecord {
    std::mutex lock;
    std::vector<SFakeOpen> opens;
    std::vector<SFakePropertyWrite> writes;
    std::map<std::string, std::vector<IDevice::SFormat>> formats;
    std::map<std::string, std::vector<SDeviceInfo>> devices;
    int live = 0;
};

SRecord& Record() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static SRecord record;
    return record;
}

// The selected entry's name of an enumeration entry, or the value's text.
std::string EntryText(const CParameters& params, const char* name) {
    // A missing entry reads as empty text, which OpenComm treats like an empty value.
    if (!params.Exists(name))
        return {};
    const CVariant value = params[name].value();
    if (value.GetEnumCount() > 0) {
        // Value and position can differ: AddControl without serial puts value 2 in the second
        // place, so the name has to be looked up through its index.
        const int index = value.FindEnumValue(value.getEnumValue());
        return value.GetEnumName(index).c_str();
    }
    return value.ToString().c_str();
}

// A device of one of the fake transports. The control mode comes from "Control" at Open, as
// the GenTL and GigE Vision devices take it; the RTSP device connects at Open, the USB device
// opens its database tree at Open, the others connect on the first GetResTree.
class CFakeDevice : public CDeviceBase {
public:
    // Only the pointer is kept, so the name must outlive the device; the kFake arrays last as long
    // as the process.
    explicit CFakeDevice(const char* transport) : m_transport(transport) {
        interfaceName = transport;
        secondInterfaceName = transport;
        AddProperty("/FrameRate", CVariant::typeFlt64, CVariant(0.0));
        AddProperty("/UseInitialFrameRate", CVariant::typeBool, CVariant(false));
        AddProperty("/InitialFrameRate", CVariant::typeFlt64, CVariant(0.0));
        // Compared as std::string because two const char pointers would compare by address, not by
        // text.
        if (std::string(transport) == kFakeRtsp)
            AddProperty("/Paused", CVariant::typeBool, CVariant(false));
        // Counted last: if something above throws, the destructor does not run and the count stays
        // balanced.
        CFakeTransports::DeviceMade(+1);
    }
    ~CFakeDevice() override {
        // Closed here rather than left to the base destructor, where virtual calls would no longer
        // reach this class's CloseComm.
        Close();
        CFakeTransports::DeviceMade(-1);
    }

    bool Open(const SDeviceInfo& info, std::uint32_t channels) override {
        // Recorded before the base opens anything, so an open that fails shows up as well.
        CFakeTransports::RecordOpen({info.interfaceName.c_str(), info.deviceName.c_str(), channels,
                                     EntryText(info.params, "Control")});
        return CDeviceBase::Open(info, channels);
    }

    // Answers the tree opened by OpenComm or, in resource-tree mode, connects on the first call.
    // The device owns the handle: CloseComm destroys it, so callers must not use it after that.
    resSResTree* GetResTree() override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_tree && m_connectLazily && !m_address.empty())
            if (resConnect(&m_tree, m_address.c_str(), nullptr) != reserrOk)
                m_tree = nullptr;
        // The first call decides: later calls answer the same handle, or none.
        m_connectLazily = false;
        // Null when the mode hands out no tree, the address is empty or the connection failed. A
        // failed first connection is not tried again until the device is opened anew.
        return m_tree;
    }

    bool EnumFormats(TArray<SFormat>& list) override {
        list.clear();
        // Looked up by transport, so all devices of one interface list the same formats.
        const std::vector<SFormat> scripted = CFakeTransports::formats(m_transport);
        for (const SFormat& format : scripted)
            list.push_back(format);
        return !scripted.empty();
    }
    // The format a controller chose; streaming delivers frames of it from then on.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override {
        std::lock_guard<std::mutex> guard(m_lock);
        // Any size is accepted. A width of 0 counts as no format: GetFrameSize and
        // BeginAcquisition then answer false.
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
        if (transport == kFakeUsb) {
            const std::string file = EntryText(info.params, "Tree");
            // Without a "Tree" entry the open fails before the database is touched.
            return !file.empty() && resOpenDB(&m_tree, file.c_str()) == reserrOk;
        }
        if (transport == kFakeRtsp)
            return !m_address.empty() && resConnect(&m_tree, m_address.c_str(), nullptr) == reserrOk;
        // GenTL and GigE Vision: only the resource-tree mode hands out a tree, on first use.
        const CVariant control = info.params["Control"].value();
        // Used when the device has no "Control" entry: GenTL then falls to 2 and hands out no
        // tree, while GigE Vision and PureGEV fall to 0 and connect on demand.
        const long long fallback = transport == kFakeGenTL ? 2 : 0;
        const long long mode = info.params.Exists("Control") ? control.getEnumValue() : fallback;
        // Only noted here: Open succeeds even if the address is empty or nobody answers there, and
        // the failure appears as a null GetResTree.
        m_connectLazily = mode == 0;
        return true;
    }
    void CloseComm() override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_tree)
            resDestroy(m_tree);
        // Cleared so that closing again, as the destructor does after an explicit Close, cannot
        // destroy the handle twice.
        m_tree = nullptr;
    }
    bool OpenVideo(const SDeviceInfo&, std::uint32_t) override { return true; }

    // Streaming: a frame of the format set last, about every millisecond. Each 16-bit sample holds
    // its row number, so a reader sees which rows of the frame it got.
    bool BeginAcquisition() override {
        std::lock_guard<std::mutex> guard(m_lock);
        // Streaming needs a format first; without a width the loop would have no samples to
        // deliver.
        return m_format.width != 0;
    }
    void AcquisitionLoop() override {
        std::vector<std::uint8_t> frame;
        while (!stopRequested()) {
            SFormat format;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // Copied anew for each frame, so a SetFrameSize during streaming takes effect with
                // the next one, and the lock is free while the frame is built and delivered.
                format = m_format;
            }
            // A PixelWidth of 0 is raised to one byte per sample, so the buffer is not empty.
            const std::size_t sampleBytes = std::max<std::uint32_t>(1, PixelWidth(format.pixelType));
            frame.assign(sampleBytes * format.width * format.height, 0);
            // With 2-byte samples and width 4 a row takes 8 bytes, and row 3 gets the value 3 at
            // offsets 0, 2, 4 and 6. With 1-byte samples and width 5 the pairs start at 0 and 2,
            // and the last byte stays 0.
            for (std::size_t row = 0; row < format.height; ++row)
                for (std::size_t i = 0; i + 1 < sampleBytes * format.width; i += 2) {
                    // The cast loses nothing, since the height is itself a 16-bit number.
                    const auto value = static_cast<std::uint16_t>(row);
                    std::memcpy(&frame[row * sampleBytes * format.width + i], &value, 2);
                }
            // The buffer belongs to this loop and is overwritten on the next pass.
            Deliver(frame.data(), static_cast<std::uint32_t>(frame.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    // A readable and writable value whose writes the record keeps.
    void AddProperty(const char* path, CVariant::EType type, CVariant initial) {
        // Stored directly rather than through the setter, so initial values do not appear among
        // the recorded writes.
        m_values[path] = initial;
        auto getter = CProperties::FGetter::FromLamda([this](CString p, CVariant& value) {
            std::lock_guard<std::mutex> guard(m_lock);
            value = m_values[p.c_str()];
            return true;
        });
        auto setter = CProperties::FSetter::FromLamda([this](CString p, CVariant value) {
            // Recorded before m_lock is taken, so the record's lock and the device's are not held
            // together and cannot deadlock.
            CFakeTransports::RecordPropertyWrite({m_transport, p.c_str(), value.ToString().c_str()});
            std::lock_guard<std::mutex> guard(m_lock);
            m_values[p.c_str()] = value;
            return true;
        });
        properties.add(path, CProperties::kindValue, CProperties::accessRead | CProperties::accessWrite, type,
                       getter, setter);
    }

    const char* m_transport;
    std::mutex m_lock; // guards the tree and the property values
    std::map<std::string, CVariant> m_values;
    resSResTree* m_tree = nullptr;
    std::string m_address;
    bool m_connectLazily = false;
    // Also under m_lock, together with m_tap: the acquisition loop reads the format while a
    // controller may be setting it.
    SFormat m_format;
    ETapGeometry m_tap = tap1X_1Y;
};

// The name is a template argument, so each transport is a type of its own that the factory can
// create without arguments.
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
        // Walks a copy of the scripted list, so found may call CFakeTransports without meeting a
        // held lock.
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

// Builds the "Control" enumeration. control is an entry's value, not its position: 0 or 2, and 1
// only when serial is set.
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

// Clears the scripted formats and the property writes too. The live count stays because devices
// that still exist will subtract themselves later.
void CFakeTransports::Reset() {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.opens.clear();
    r.writes.clear();
    r.devices.clear();
    r.formats.clear();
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
    // Replaces the interface's earlier list; nothing is appended.
    r.devices[interfaceName] = std::move(devices);
}

std::vector<SDeviceInfo> CFakeTransports::devices(const std::string& interfaceName) {
    SRecord& r = Record();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.devices.find(interfaceName);
    // An interface without a script reports no devices, and the lookup adds no entry for it.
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
    // PureGEV devices take the same path through OpenComm as GigE Vision ones.
    interfaceFactory()->Register<TFakeInterface<kFakePureGev>>(kFakePureGev);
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
    // The serial number is the device name, so distinct names give distinct serial numbers.
    AddText(device, "SN", name);
    AddText(device, "ID", "0");
    AddText(device, "Tree", treeFile);
    return device;
}

SDeviceInfo CFakeTransports::GenTLDevice(const std::string& name, const std::string& address, int control) {
    SDeviceInfo device = Describe(kFakeGenTL, name);
    // Without the entry even control 0 yields no tree, because GetResTree connects only to a
    // non-empty address.
    if (!address.empty())
        AddText(device, "IP", address);
    AddControl(device, true, control);
    return device;
}

SDeviceInfo CFakeTransports::GigEDevice(const std::string& name, const std::string& address, int control) {
    SDeviceInfo device = Describe(kFakeGigE, name);
    // Added even when empty, which OpenComm reads the same way as a missing entry.
    AddText(device, "IP", address);
    AddControl(device, false, control);
    return device;
}

} // namespace tyx::cam::test
