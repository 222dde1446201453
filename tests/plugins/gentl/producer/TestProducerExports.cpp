// The 57 exported GenTL functions of the test producer, written from the GenTL standard: every
// handle is checked against the open ones before it is used, texts follow the two-call size
// protocol, and each call counts itself and may answer an injected failure (TestProducer.h).
// Variants leave out GCInitLib (TYX_TEST_PRODUCER_NO_INITLIB) or the functions added after
// GenTL 1.0 (TYX_TEST_PRODUCER_NO_LATER).
#include "TestProducerCalls.h"

#include <algorithm>
#include <cstring>

using namespace tyx::gentl;
using tyx::gentl::test::CProducer;
using tyx::gentl::test::SDevice;
using tyx::gentl::test::SInterface;
using tyx::gentl::test::SPort;
using tyx::gentl::test::SStream;
using namespace tyx::gentl::test;

namespace {

// Exposes the configured model through the GenTL C interface, from the system down to interface,
// device and stream. A handle is the raw address of a model object, listed in p.handles with a
// kind letter while it is open; the system has no object, so the address of this token stands for
// it. Opening a level needs a handle of the level above, and closing one also closes what is open
// beneath it and removes those handles. The closing functions do that under the model's lock, then
// join the frame threads after releasing it.
int gSystemToken;

// Serves GCGetInfo and TLGetInfo alike. The name passed in is the key for refusals and forced
// sizes, so the two functions can be configured to behave differently.
GC_ERROR SystemInfo(CProducer& p, const char* name, TL_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                    size_t* size) {
    // The countdown moves on each matching call, size queries included. A text read in two calls
    // therefore uses two: with skip 1 the size is answered and the text itself refused.
    if (p.Refused(name, cmd))
        return GC_ERR_NOT_IMPLEMENTED;
    switch (cmd) {
    case TL_INFO_ID:
        return WriteText(p, name, "TyxTestProducer", type, buffer, size);
    case TL_INFO_VENDOR:
        return WriteText(p, name, "Tyx", type, buffer, size);
    case TL_INFO_MODEL:
        return WriteText(p, name, "Test producer", type, buffer, size);
    case TL_INFO_VERSION:
        return WriteText(p, name, "1.0", type, buffer, size);
    case TL_INFO_TLTYPE:
        return WriteText(p, name, p.tlType, type, buffer, size);
    case TL_INFO_DISPLAYNAME:
        return WriteText(p, name, "Tyx test producer", type, buffer, size);
    case TL_INFO_GENTL_VER_MAJOR:
        // Numbers go through WriteValue, which takes no function name, so a size forced by the
        // configuration does not apply to them.
        return WriteValue<std::uint32_t>(1, INFO_DATATYPE_UINT32, type, buffer, size);
    case TL_INFO_GENTL_VER_MINOR:
        return WriteValue<std::uint32_t>(5, INFO_DATATYPE_UINT32, type, buffer, size);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

// Works from the model object, not from a handle, so TLGetInterfaceInfo can ask about an interface
// that is not open.
GC_ERROR InterfaceInfo(CProducer& p, const char* name, const SInterface& iface, INTERFACE_INFO_CMD cmd,
                       INFO_DATATYPE* type, void* buffer, size_t* size) {
    if (p.Refused(name, cmd))
        return GC_ERR_NOT_IMPLEMENTED;
    switch (cmd) {
    case INTERFACE_INFO_ID:
        return WriteText(p, name, iface.id, type, buffer, size);
    case INTERFACE_INFO_DISPLAYNAME:
        return WriteText(p, name, "Interface " + iface.id, type, buffer, size);
    case INTERFACE_INFO_TLTYPE:
        return WriteText(p, name, iface.tlType, type, buffer, size);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

GC_ERROR DeviceInfo(CProducer& p, const char* name, const SDevice& device, DEVICE_INFO_CMD cmd,
                    INFO_DATATYPE* type, void* buffer, size_t* size) {
    if (p.Refused(name, cmd))
        return GC_ERR_NOT_IMPLEMENTED;
    switch (cmd) {
    case DEVICE_INFO_ID:
        return WriteText(p, name, device.id, type, buffer, size);
    case DEVICE_INFO_VENDOR:
        return WriteText(p, name, "Tyx", type, buffer, size);
    case DEVICE_INFO_MODEL:
        return WriteText(p, name, "Test camera", type, buffer, size);
    case DEVICE_INFO_TLTYPE:
        return WriteText(p, name, device.tlType, type, buffer, size);
    case DEVICE_INFO_DISPLAYNAME:
        return WriteText(p, name, "Camera " + device.id, type, buffer, size);
    case DEVICE_INFO_SERIAL_NUMBER:
        return WriteText(p, name, "SN-" + device.id, type, buffer, size);
    case DEVICE_INFO_ACCESS_STATUS:
        // 1 ready to open, 4 open by someone (the standard's access status values).
        return WriteValue<std::int32_t>(device.open ? 4 : 1, INFO_DATATYPE_INT32, type, buffer, size);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

// A null id matches nothing; the test comes before the comparison because comparing a std::string
// with a null pointer is undefined.
SInterface* FindInterface(CProducer& p, const char* id) {
    for (auto& iface : p.interfaces)
        if (id && iface->id == id)
            return iface.get();
    return nullptr;
}

// Searches this interface's devices alone, so an id such as IF1.DEV0 is not found through IF0.
SDevice* FindDevice(SInterface& iface, const char* id) {
    for (auto& device : iface.devices)
        if (id && device->id == id)
            return device.get();
    return nullptr;
}

// Undoes IFOpenDevice and DevOpenDataStream while leaving the SDevice in its interface, ready to
// be opened again. The caller holds the lock and must call JoinRetired after releasing it, because
// StopFrames only hands the frame threads over.
void CloseDevice(CProducer& p, SDevice& device) {
    device.open = false;
    p.handles.erase(&device);
    p.handles.erase(&device.port);
    // The predicate does the cleanup itself: handles are removed while the stream still exists,
    // since their keys are its address and that of its eventToken. Erasing a key that is not
    // listed does nothing.
    std::erase_if(p.streams, [&](const std::shared_ptr<SStream>& stream) {
        if (stream->device != &device)
            return false;
        StopFrames(p, *stream);
        p.handles.erase(stream.get());
        p.handles.erase(&stream->eventToken);
        return true;
    });
}

// Devices go first, so no device or stream handle outlives its interface's handle. Closed devices
// are passed over.
void CloseInterface(CProducer& p, SInterface& iface) {
    for (auto& device : iface.devices)
        if (device->open)
            CloseDevice(p, *device);
    iface.open = false;
    p.handles.erase(&iface);
}

// Also runs from GCCloseLib, which has no system handle to check; with nothing open it changes
// nothing.
void CloseSystem(CProducer& p) {
    for (auto& iface : p.interfaces)
        if (iface->open)
            CloseInterface(p, *iface);
    p.tlOpen = false;
    p.handles.erase(&gSystemToken);
}

// A register access: the memory from address 0, else the XML at its address.
GC_ERROR PortRead(const SPort& port, uint64_t address, void* buffer, size_t size) {
    // Subtracting after the first test keeps the range check from overflowing, which address +
    // size could do for a huge address. With 0x1000 bytes of memory, 4 bytes at 0xFFC are read
    // here and 8 are not.
    if (address <= port.memory.size() && size <= port.memory.size() - address) {
        std::memcpy(buffer, port.memory.data() + address, size);
        return GC_ERR_SUCCESS;
    }
    // With padding, the XML region ends at the next multiple of 4, read as zeros past the XML.
    const std::size_t region = port.padXml ? (port.xml.size() + 3) & ~std::size_t{3} : port.xml.size();
    // A 10-byte XML padded this way has a region of (10 + 3) & ~3 = 12 bytes. The access must lie
    // wholly inside; there are no partial reads, nor reads that span memory and XML.
    if (address >= port.xmlAddress && address - port.xmlAddress <= region &&
        size <= region - (address - port.xmlAddress)) {
        const std::size_t offset = static_cast<std::size_t>(address - port.xmlAddress);
        // Clearing the whole buffer first supplies the padding: 4 bytes read at offset 8 of that
        // 10-byte XML are its last two bytes and two zeros. The offset test below keeps the
        // subtraction from wrapping for a read that starts in the padding.
        std::memset(buffer, 0, size);
        if (offset < port.xml.size())
            std::memcpy(buffer, port.xml.data() + offset, std::min(size, port.xml.size() - offset));
        return GC_ERR_SUCCESS;
    }
    return GC_ERR_INVALID_ADDRESS;
}

GC_ERROR PortWrite(SPort& port, uint64_t address, const void* buffer, size_t size) {
    if (address <= port.memory.size() && size <= port.memory.size() - address) {
        std::memcpy(port.memory.data() + address, buffer, size);
        // Runs after each successful write, whatever its address, so such a register reads as 0
        // even right after being written. A register at 0x40 loses bytes 0x40 to 0x43.
        for (std::uint64_t cleared : port.selfClearing)
            if (cleared + 4 <= port.memory.size())
                std::memset(port.memory.data() + cleared, 0, 4);
        return GC_ERR_SUCCESS;
    }
    return GC_ERR_INVALID_ADDRESS;
}

// The port behind a handle: a device's remote port, or the own port of an interface, device or
// stream module.
SPort* PortOf(CProducer& p, void* handle) {
    auto it = p.handles.find(handle);
    if (it == p.handles.end())
        return nullptr;
    // The system handle, kind T, falls to the default: it is a listed handle without a port, and
    // callers report it as an invalid one.
    switch (it->second) {
    case 'P':
        return static_cast<SPort*>(handle);
    case 'I':
        return &static_cast<SInterface*>(handle)->module;
    case 'D':
        return &static_cast<SDevice*>(handle)->module;
    case 'S':
        return &static_cast<SStream*>(handle)->module;
    default:
        return nullptr;
    }
}

// The URLs of a port's list: the non-empty runs that a NUL ends.
[[maybe_unused]] std::vector<std::string> Urls(const SPort& port) {
    std::vector<std::string> urls;
    std::string current;
    // A list of a, NUL, NUL, b, NUL gives a and b. Text after the last NUL is dropped, because
    // entries are added only on reaching a NUL.
    for (char c : port.urls) {
        if (c != '\0') {
            current += c;
        } else {
            if (!current.empty())
                urls.push_back(current);
            current.clear();
        }
    }
    return urls;
}

// A stacked access: the entries in order until one fails; *count says how many were done.
template <class Access>
[[maybe_unused]] GC_ERROR Stacked(CProducer& p, void* handle, PORT_REGISTER_STACK_ENTRY* entries,
                                  size_t* count, Access access) {
    SPort* port = PortOf(p, handle);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    if (!entries || !count)
        return GC_ERR_INVALID_PARAMETER;
    for (size_t i = 0; i < *count; ++i) {
        // Entries before the failing one keep their effect. If the second of three fails, *count
        // becomes 1 and the third is not tried; on success *count stays as passed in, and a count
        // of 0 succeeds at once.
        if (const GC_ERROR code = access(*port, entries[i])) {
            *count = i;
            return code;
        }
    }
    return GC_ERR_SUCCESS;
}

// The owner is found by comparing the handle with each device's port address. The P check comes
// first, so handles of closed devices and of modules give null.
SDevice* DeviceOfPort(CProducer& p, void* handle) {
    if (!Handle<SPort>(p, handle, 'P'))
        return nullptr;
    for (auto& iface : p.interfaces)
        for (auto& device : iface->devices)
            if (&device->port == handle)
                return device.get();
    return nullptr;
}

} // namespace

// The false argument waives the initialisation check, so a consumer can identify the producer
// before GCInitLib; counting and injected failures still apply.
TYX_PRODUCER_API GC_ERROR GCGetInfo(TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                    size_t* piSize) {
    TYX_ENTER(GCGetInfo, false);
    return SystemInfo(p, "GCGetInfo", iInfoCmd, piType, pBuffer, piSize);
}

// The stored error is read without being cleared, so the size query and the text call that follows
// see the same code and text.
TYX_PRODUCER_API GC_ERROR GCGetLastError(GC_ERROR* piErrorCode, char* sErrText, size_t* piSize) {
    TYX_ENTER(GCGetLastError, false);
    if (!piErrorCode)
        return GC_ERR_INVALID_PARAMETER;
    *piErrorCode = p.lastError;
    return WriteBytes(p, "GCGetLastError", p.lastErrorText + '\0', sErrText, piSize);
}

#ifndef TYX_TEST_PRODUCER_NO_INITLIB
// Reads the configuration anew each time, so a change to the file takes effect after GCCloseLib
// and another GCInitLib. A second call in between is refused and keeps the model as it is.
TYX_PRODUCER_API GC_ERROR GCInitLib() {
    TYX_ENTER(GCInitLib, false);
    if (p.initialised)
        return GC_ERR_RESOURCE_IN_USE;
    p.Configure();
    p.initialised = true;
    return GC_ERR_SUCCESS;
}
#endif

TYX_PRODUCER_API GC_ERROR GCCloseLib() {
    // TYX_ENTER declares the lock and returns from the function around it. The lambda confines
    // both, so the lock is gone before JoinRetired takes it, and the join also runs after an early
    // return.
    const GC_ERROR code = [&]() -> GC_ERROR {
        TYX_ENTER(GCCloseLib);
        CloseSystem(p);
        // From here Enter refuses calls that need initialisation; in the variant without GCInitLib
        // the next entered call configures the model again instead.
        p.initialised = false;
        return GC_ERR_SUCCESS;
    }();
    // Frame threads of the streams it closed end outside the lock.
    JoinRetired();
    return code;
}

TYX_PRODUCER_API GC_ERROR GCReadPort(PORT_HANDLE hPort, uint64_t iAddress, void* pBuffer, size_t* piSize) {
    TYX_ENTER(GCReadPort);
    SPort* port = PortOf(p, hPort);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    if (!pBuffer || !piSize)
        return GC_ERR_INVALID_PARAMETER;
    // Logs the requested size of reads from a remote port's XML address upwards, before knowing
    // whether the read succeeds; tyxTestProducer_XmlReads hands the log out. Register reads below
    // that address stay out of it.
    if (Handle<SPort>(p, hPort, 'P') && iAddress >= port->xmlAddress)
        p.xmlReads.push_back(*piSize);
    // Must run before the copy, so that register values the hook sets are the ones returned.
    if (port->beforeRead)
        port->beforeRead(iAddress);
    return PortRead(*port, iAddress, pBuffer, *piSize);
}

TYX_PRODUCER_API GC_ERROR GCWritePort(PORT_HANDLE hPort, uint64_t iAddress, const void* pBuffer,
                                      size_t* piSize) {
    TYX_ENTER(GCWritePort);
    SPort* port = PortOf(p, hPort);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    if (!pBuffer || !piSize)
        return GC_ERR_INVALID_PARAMETER;
    const GC_ERROR code = PortWrite(*port, iAddress, pBuffer, *piSize);
    // Runs only after a successful write, and after PortWrite has cleared the self-clearing
    // registers, so the hook finds those at 0.
    if (code == GC_ERR_SUCCESS && port->afterWrite)
        port->afterWrite(iAddress);
    return code;
}

TYX_PRODUCER_API GC_ERROR GCGetPortURL(PORT_HANDLE hPort, char* sURL, size_t* piSize) {
    TYX_ENTER(GCGetPortURL);
    SPort* port = PortOf(p, hPort);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    // Hands out the whole list with its NULs as stored. WriteBytes adds none, so a configured URL
    // written without \0 arrives unterminated.
    return WriteBytes(p, "GCGetPortURL", port->urls, sURL, piSize);
}

TYX_PRODUCER_API GC_ERROR GCGetPortInfo(PORT_HANDLE hPort, PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                                        void* pBuffer, size_t* piSize) {
    TYX_ENTER(GCGetPortInfo);
    // Accepts remote ports alone; the module handles that PortOf also takes are invalid here.
    SDevice* device = DeviceOfPort(p, hPort);
    if (!device)
        return GC_ERR_INVALID_HANDLE;
    switch (iInfoCmd) {
    case 0: // PORT_INFO_ID
        return WriteText(p, "GCGetPortInfo", device->id + ".Port", piType, pBuffer, piSize);
    case 3: // PORT_INFO_TLTYPE
        return WriteText(p, "GCGetPortInfo", device->tlType, piType, pBuffer, piSize);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

TYX_PRODUCER_API GC_ERROR TLOpen(TL_HANDLE* phTL) {
    TYX_ENTER(TLOpen);
    if (!phTL)
        return GC_ERR_INVALID_PARAMETER;
    if (p.tlOpen)
        return GC_ERR_RESOURCE_IN_USE;
    p.tlOpen = true;
    // The token's address never changes, so a handle from an earlier TLOpen becomes valid again
    // after reopening.
    p.handles[&gSystemToken] = 'T';
    *phTL = &gSystemToken;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR TLClose(TL_HANDLE hTL) {
    const GC_ERROR code = [&]() -> GC_ERROR {
        TYX_ENTER(TLClose);
        if (!Handle<int>(p, hTL, 'T'))
            return GC_ERR_INVALID_HANDLE;
        CloseSystem(p);
        return GC_ERR_SUCCESS;
    }();
    // Frame threads of the streams it closed end outside the lock.
    JoinRetired();
    return code;
}

TYX_PRODUCER_API GC_ERROR TLGetInfo(TL_HANDLE hTL, TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                    size_t* piSize) {
    TYX_ENTER(TLGetInfo);
    if (!Handle<int>(p, hTL, 'T'))
        return GC_ERR_INVALID_HANDLE;
    return SystemInfo(p, "TLGetInfo", iInfoCmd, piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR TLGetNumInterfaces(TL_HANDLE hTL, uint32_t* piNumIfaces) {
    TYX_ENTER(TLGetNumInterfaces);
    if (!Handle<int>(p, hTL, 'T'))
        return GC_ERR_INVALID_HANDLE;
    if (!piNumIfaces)
        return GC_ERR_INVALID_PARAMETER;
    *piNumIfaces = static_cast<uint32_t>(p.interfaces.size());
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR TLGetInterfaceID(TL_HANDLE hTL, uint32_t iIndex, char* sID, size_t* piSize) {
    TYX_ENTER(TLGetInterfaceID);
    if (!Handle<int>(p, hTL, 'T'))
        return GC_ERR_INVALID_HANDLE;
    if (iIndex >= p.interfaces.size())
        return GC_ERR_INVALID_INDEX;
    return WriteText(p, "TLGetInterfaceID", p.interfaces[iIndex]->id, nullptr, sID, piSize);
}

TYX_PRODUCER_API GC_ERROR TLGetInterfaceInfo(TL_HANDLE hTL, const char* sIfaceID, INTERFACE_INFO_CMD iInfoCmd,
                                             INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) {
    TYX_ENTER(TLGetInterfaceInfo);
    if (!Handle<int>(p, hTL, 'T'))
        return GC_ERR_INVALID_HANDLE;
    SInterface* iface = FindInterface(p, sIfaceID);
    if (!iface)
        return GC_ERR_INVALID_ID;
    return InterfaceInfo(p, "TLGetInterfaceInfo", *iface, iInfoCmd, piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR TLOpenInterface(TL_HANDLE hTL, const char* sIfaceID, IF_HANDLE* phIface) {
    TYX_ENTER(TLOpenInterface);
    if (!Handle<int>(p, hTL, 'T'))
        return GC_ERR_INVALID_HANDLE;
    if (!phIface)
        return GC_ERR_INVALID_PARAMETER;
    SInterface* iface = FindInterface(p, sIfaceID);
    if (!iface)
        return GC_ERR_INVALID_ID;
    if (iface->open)
        return GC_ERR_RESOURCE_IN_USE;
    // The flag and the handle entry must change together: CloseSystem goes by the flag, handle
    // checks by the entry.
    iface->open = true;
    p.handles[iface] = 'I';
    *phIface = iface;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR TLUpdateInterfaceList(TL_HANDLE hTL, bool8_t* pbChanged, uint64_t) {
    TYX_ENTER(TLUpdateInterfaceList);
    if (!Handle<int>(p, hTL, 'T'))
        return GC_ERR_INVALID_HANDLE;
    // The interface list is fixed by Configure, so there is never a change to report, and the
    // timeout needs no wait. A null pbChanged is allowed.
    if (pbChanged)
        *pbChanged = 0;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR IFClose(IF_HANDLE hIface) {
    const GC_ERROR code = [&]() -> GC_ERROR {
        TYX_ENTER(IFClose);
        SInterface* iface = Handle<SInterface>(p, hIface, 'I');
        if (!iface)
            return GC_ERR_INVALID_HANDLE;
        CloseInterface(p, *iface);
        return GC_ERR_SUCCESS;
    }();
    // Frame threads of the streams it closed end outside the lock.
    JoinRetired();
    return code;
}

TYX_PRODUCER_API GC_ERROR IFGetInfo(IF_HANDLE hIface, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                                    void* pBuffer, size_t* piSize) {
    TYX_ENTER(IFGetInfo);
    SInterface* iface = Handle<SInterface>(p, hIface, 'I');
    if (!iface)
        return GC_ERR_INVALID_HANDLE;
    return InterfaceInfo(p, "IFGetInfo", *iface, iInfoCmd, piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR IFGetNumDevices(IF_HANDLE hIface, uint32_t* piNumDevices) {
    TYX_ENTER(IFGetNumDevices);
    SInterface* iface = Handle<SInterface>(p, hIface, 'I');
    if (!iface)
        return GC_ERR_INVALID_HANDLE;
    if (!piNumDevices)
        return GC_ERR_INVALID_PARAMETER;
    *piNumDevices = static_cast<uint32_t>(iface->devices.size());
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR IFGetDeviceID(IF_HANDLE hIface, uint32_t iIndex, char* sIDeviceID, size_t* piSize) {
    TYX_ENTER(IFGetDeviceID);
    SInterface* iface = Handle<SInterface>(p, hIface, 'I');
    if (!iface)
        return GC_ERR_INVALID_HANDLE;
    if (iIndex >= iface->devices.size())
        return GC_ERR_INVALID_INDEX;
    return WriteText(p, "IFGetDeviceID", iface->devices[iIndex]->id, nullptr, sIDeviceID, piSize);
}

TYX_PRODUCER_API GC_ERROR IFUpdateDeviceList(IF_HANDLE hIface, bool8_t* pbChanged, uint64_t) {
    TYX_ENTER(IFUpdateDeviceList);
    SInterface* iface = Handle<SInterface>(p, hIface, 'I');
    if (!iface)
        return GC_ERR_INVALID_HANDLE;
    DropVanished(*iface);
    if (pbChanged)
        *pbChanged = 0;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR IFGetDeviceInfo(IF_HANDLE hIface, const char* sDeviceID, DEVICE_INFO_CMD iInfoCmd,
                                          INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) {
    TYX_ENTER(IFGetDeviceInfo);
    SInterface* iface = Handle<SInterface>(p, hIface, 'I');
    if (!iface)
        return GC_ERR_INVALID_HANDLE;
    SDevice* device = FindDevice(*iface, sDeviceID);
    if (!device)
        return GC_ERR_INVALID_ID;
    return DeviceInfo(p, "IFGetDeviceInfo", *device, iInfoCmd, piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR IFOpenDevice(IF_HANDLE hIface, const char* sDeviceID, DEVICE_ACCESS_FLAGS iOpenFlag,
                                       DEV_HANDLE* phDevice) {
    TYX_ENTER(IFOpenDevice);
    SInterface* iface = Handle<SInterface>(p, hIface, 'I');
    if (!iface)
        return GC_ERR_INVALID_HANDLE;
    // Relies on the access flags being ordered, with read-only lowest and exclusive highest; a
    // value outside that range is refused before the id is looked up.
    if (!phDevice || iOpenFlag < DEVICE_ACCESS_READONLY || iOpenFlag > DEVICE_ACCESS_EXCLUSIVE)
        return GC_ERR_INVALID_PARAMETER;
    SDevice* device = FindDevice(*iface, sDeviceID);
    if (!device)
        return GC_ERR_INVALID_ID;
    // One open at a time, whatever the access asked: the test camera has a single control channel.
    if (device->open)
        return GC_ERR_RESOURCE_IN_USE;
    device->open = true;
    device->access = iOpenFlag;
    // One open registers two handles. The remote port's entry is made here, not in DevGetPort, so
    // CloseDevice can withdraw both together.
    p.handles[device] = 'D';
    p.handles[&device->port] = 'P';
    *phDevice = device;
    return GC_ERR_SUCCESS;
}

// Returns the same address on each call and adds no handle, since IFOpenDevice has already
// registered it.
TYX_PRODUCER_API GC_ERROR DevGetPort(DEV_HANDLE hDevice, PORT_HANDLE* phRemoteDevice) {
    TYX_ENTER(DevGetPort);
    SDevice* device = Handle<SDevice>(p, hDevice, 'D');
    if (!device)
        return GC_ERR_INVALID_HANDLE;
    if (!phRemoteDevice)
        return GC_ERR_INVALID_PARAMETER;
    *phRemoteDevice = &device->port;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DevGetNumDataStreams(DEV_HANDLE hDevice, uint32_t* piNumDataStreams) {
    TYX_ENTER(DevGetNumDataStreams);
    if (!Handle<SDevice>(p, hDevice, 'D'))
        return GC_ERR_INVALID_HANDLE;
    if (!piNumDataStreams)
        return GC_ERR_INVALID_PARAMETER;
    *piNumDataStreams = 1;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DevGetDataStreamID(DEV_HANDLE hDevice, uint32_t iIndex, char* sDataStreamID,
                                             size_t* piSize) {
    TYX_ENTER(DevGetDataStreamID);
    if (!Handle<SDevice>(p, hDevice, 'D'))
        return GC_ERR_INVALID_HANDLE;
    if (iIndex != 0)
        return GC_ERR_INVALID_INDEX;
    return WriteText(p, "DevGetDataStreamID", "Stream0", nullptr, sDataStreamID, piSize);
}

TYX_PRODUCER_API GC_ERROR DevOpenDataStream(DEV_HANDLE hDevice, const char* sDataStreamID,
                                            DS_HANDLE* phDataStream) {
    TYX_ENTER(DevOpenDataStream);
    SDevice* device = Handle<SDevice>(p, hDevice, 'D');
    if (!device)
        return GC_ERR_INVALID_HANDLE;
    if (!phDataStream)
        return GC_ERR_INVALID_PARAMETER;
    if (!sDataStreamID || std::strcmp(sDataStreamID, "Stream0") != 0)
        return GC_ERR_INVALID_ID;
    for (const auto& stream : p.streams)
        if (stream->device == device)
            return GC_ERR_RESOURCE_IN_USE;
    auto stream = std::make_shared<SStream>();
    stream->device = device;
    stream->module = StreamModulePort(p);
    p.streams.push_back(std::move(stream));
    // The local pointer was moved from on the line before, so the address is taken from the
    // vector's last entry.
    p.handles[p.streams.back().get()] = 'S';
    *phDataStream = p.streams.back().get();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DevGetInfo(DEV_HANDLE hDevice, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                                     void* pBuffer, size_t* piSize) {
    TYX_ENTER(DevGetInfo);
    SDevice* device = Handle<SDevice>(p, hDevice, 'D');
    if (!device)
        return GC_ERR_INVALID_HANDLE;
    return DeviceInfo(p, "DevGetInfo", *device, iInfoCmd, piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR DevClose(DEV_HANDLE hDevice) {
    const GC_ERROR code = [&]() -> GC_ERROR {
        TYX_ENTER(DevClose);
        SDevice* device = Handle<SDevice>(p, hDevice, 'D');
        if (!device)
            return GC_ERR_INVALID_HANDLE;
        CloseDevice(p, *device);
        return GC_ERR_SUCCESS;
    }();
    // Frame threads of the streams it closed end outside the lock.
    JoinRetired();
    return code;
}

#ifndef TYX_TEST_PRODUCER_NO_LATER
// Counts what Urls finds, so a configured URL without its closing NUL is not counted, though
// GCGetPortURL still returns its text.
TYX_PRODUCER_API GC_ERROR GCGetNumPortURLs(PORT_HANDLE hPort, uint32_t* piNumURLs) {
    TYX_ENTER(GCGetNumPortURLs);
    SPort* port = PortOf(p, hPort);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    if (!piNumURLs)
        return GC_ERR_INVALID_PARAMETER;
    *piNumURLs = static_cast<uint32_t>(Urls(*port).size());
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR GCGetPortURLInfo(PORT_HANDLE hPort, uint32_t iURLIndex, URL_INFO_CMD iInfoCmd,
                                           INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) {
    TYX_ENTER(GCGetPortURLInfo);
    SPort* port = PortOf(p, hPort);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    // Valid indexes match GCGetNumPortURLs, because both split the list the same way; WriteText
    // then restores the NUL that the split removed.
    const std::vector<std::string> urls = Urls(*port);
    if (iURLIndex >= urls.size())
        return GC_ERR_INVALID_INDEX;
    if (iInfoCmd != 0) // URL_INFO_URL
        return GC_ERR_NOT_IMPLEMENTED;
    return WriteText(p, "GCGetPortURLInfo", urls[iURLIndex], piType, pBuffer, piSize);
}

TYX_PRODUCER_API GC_ERROR GCReadPortStacked(PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries,
                                            size_t* piNumEntries) {
    TYX_ENTER(GCReadPortStacked);
    // Goes straight to PortRead: beforeRead is not run and the sizes are not logged, unlike in
    // GCReadPort.
    return Stacked(p, hPort, pEntries, piNumEntries, [](SPort& port, const PORT_REGISTER_STACK_ENTRY& entry) {
        return PortRead(port, entry.Address, entry.pBuffer, entry.Size);
    });
}

TYX_PRODUCER_API GC_ERROR GCWritePortStacked(PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries,
                                             size_t* piNumEntries) {
    TYX_ENTER(GCWritePortStacked);
    // PortWrite clears the self-clearing registers after each entry, not once at the end;
    // afterWrite is not run.
    return Stacked(p, hPort, pEntries, piNumEntries, [](SPort& port, const PORT_REGISTER_STACK_ENTRY& entry) {
        return PortWrite(port, entry.Address, entry.pBuffer, entry.Size);
    });
}

TYX_PRODUCER_API GC_ERROR IFGetParentTL(IF_HANDLE hIface, TL_HANDLE* phSystem) {
    TYX_ENTER(IFGetParentTL);
    if (!Handle<SInterface>(p, hIface, 'I'))
        return GC_ERR_INVALID_HANDLE;
    if (!phSystem)
        return GC_ERR_INVALID_PARAMETER;
    *phSystem = &gSystemToken;
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DevGetParentIF(DEV_HANDLE hDevice, IF_HANDLE* phIface) {
    TYX_ENTER(DevGetParentIF);
    SDevice* device = Handle<SDevice>(p, hDevice, 'D');
    if (!device)
        return GC_ERR_INVALID_HANDLE;
    if (!phIface)
        return GC_ERR_INVALID_PARAMETER;
    for (auto& iface : p.interfaces)
        for (auto& candidate : iface->devices)
            if (candidate.get() == device)
                *phIface = iface.get();
    return GC_ERR_SUCCESS;
}

TYX_PRODUCER_API GC_ERROR DSGetParentDev(DS_HANDLE hDataStream, DEV_HANDLE* phDevice) {
    TYX_ENTER(DSGetParentDev);
    SStream* stream = Handle<SStream>(p, hDataStream, 'S');
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    if (!phDevice)
        return GC_ERR_INVALID_PARAMETER;
    *phDevice = stream->device;
    return GC_ERR_SUCCESS;
}

#endif

// Probes of the tests.
TYX_PRODUCER_API int tyxTestProducer_Calls(const char* function) {
    // Probes bypass TYX_ENTER: they work without initialisation, are not counted and cannot be
    // made to fail, so measuring leaves the figures alone.
    CProducer& p = CProducer::instance();
    std::lock_guard lock(p.mutex);
    auto it = p.calls.find(function);
    return it == p.calls.end() ? 0 : it->second;
}

// A test can use this to see whether closing released everything. One system, interface, device
// and stream open together give 5, because the device brings its port's handle along.
TYX_PRODUCER_API int tyxTestProducer_OpenHandles() {
    CProducer& p = CProducer::instance();
    std::lock_guard lock(p.mutex);
    return static_cast<int>(p.handles.size());
}

// The result is the number logged, which may exceed max; at most max sizes are copied. A max of 0
// asks for the number alone and leaves sizes untouched.
TYX_PRODUCER_API int tyxTestProducer_XmlReads(std::size_t* sizes, int max) {
    CProducer& p = CProducer::instance();
    std::lock_guard lock(p.mutex);
    const int count = static_cast<int>(p.xmlReads.size());
    for (int i = 0; i < count && i < max; ++i)
        sizes[i] = p.xmlReads[static_cast<std::size_t>(i)];
    return count;
}

// Starts a new measurement without touching open handles, configuration or the countdowns of
// injected failures and refusals.
TYX_PRODUCER_API void tyxTestProducer_ResetCalls() {
    CProducer& p = CProducer::instance();
    std::lock_guard lock(p.mutex);
    p.calls.clear();
    p.xmlReads.clear();
}
