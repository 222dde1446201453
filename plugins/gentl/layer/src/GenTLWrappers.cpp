// The raising forms of CGenTL: each calls its raw form, raises the translated code and answers the
// output the standard function writes.
#include "tyx/gentl/GenTL.h"

using namespace tyx::gentl;

namespace {

// Checks a size the producer announced for a text or list before anything is allocated for it.
void CheckAnnouncedSize(std::size_t size) {
    if (size > CGenTL::kMaxTextSize)
        TranslateException(GC_ERR_ERROR);
}

// The text of a buffer the producer filled: up to its first NUL, at most size - 1 characters.
std::string TextOf(const std::vector<char>& buffer) {
    std::size_t length = 0;
    while (length + 1 < buffer.size() && buffer[length] != '\0')
        ++length;
    return std::string(buffer.data(), length);
}

// The two-call size protocol of the ID functions: the size with an empty buffer (NUL counted),
// then the text. A size of 0 announces nothing to read: the ID is empty.
template <class Call> std::string ReadText(Call call) {
    std::size_t size = 0;
    TranslateException(call(nullptr, &size));
    if (size == 0)
        return {};
    CheckAnnouncedSize(size);
    std::vector<char> buffer(size, '\0');
    TranslateException(call(buffer.data(), &size));
    return TextOf(buffer);
}

} // namespace

void CGenTL::gcInitLib() {
    TranslateException(GCInitLib());
}
void CGenTL::gcCloseLib() {
    TranslateException(GCCloseLib());
}
void CGenTL::gcGetInfo(TL_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size) {
    TranslateException(GCGetInfo(cmd, type, buffer, size));
}
void CGenTL::gcGetPortInfo(PORT_HANDLE port, PORT_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                           size_t* size) {
    TranslateException(GCGetPortInfo(port, cmd, type, buffer, size));
}
void CGenTL::gcUnregisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE type) {
    TranslateException(GCUnregisterEvent(source, type));
}
void CGenTL::eventGetDataInfo(EVENT_HANDLE event, const void* in, size_t inSize, EVENT_DATA_INFO_CMD cmd,
                              INFO_DATATYPE* type, void* out, size_t* outSize) {
    TranslateException(EventGetDataInfo(event, in, inSize, cmd, type, out, outSize));
}
void CGenTL::eventGetInfo(EVENT_HANDLE event, EVENT_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                          size_t* size) {
    TranslateException(EventGetInfo(event, cmd, type, buffer, size));
}
void CGenTL::eventFlush(EVENT_HANDLE event) {
    TranslateException(EventFlush(event));
}
void CGenTL::eventKill(EVENT_HANDLE event) {
    TranslateException(EventKill(event));
}
void CGenTL::tlClose(TL_HANDLE tl) {
    TranslateException(TLClose(tl));
}
void CGenTL::tlGetInfo(TL_HANDLE tl, TL_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size) {
    TranslateException(TLGetInfo(tl, cmd, type, buffer, size));
}
void CGenTL::tlGetInterfaceInfo(TL_HANDLE tl, const char* id, INTERFACE_INFO_CMD cmd, INFO_DATATYPE* type,
                                void* buffer, size_t* size) {
    TranslateException(TLGetInterfaceInfo(tl, id, cmd, type, buffer, size));
}
void CGenTL::ifClose(IF_HANDLE iface) {
    TranslateException(IFClose(iface));
}
void CGenTL::ifGetInfo(IF_HANDLE iface, INTERFACE_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                       size_t* size) {
    TranslateException(IFGetInfo(iface, cmd, type, buffer, size));
}
void CGenTL::ifGetDeviceInfo(IF_HANDLE iface, const char* id, DEVICE_INFO_CMD cmd, INFO_DATATYPE* type,
                             void* buffer, size_t* size) {
    TranslateException(IFGetDeviceInfo(iface, id, cmd, type, buffer, size));
}
void CGenTL::devGetInfo(DEV_HANDLE device, DEVICE_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                        size_t* size) {
    TranslateException(DevGetInfo(device, cmd, type, buffer, size));
}
void CGenTL::devClose(DEV_HANDLE device) {
    TranslateException(DevClose(device));
}
void CGenTL::dsFlushQueue(DS_HANDLE ds, ACQ_QUEUE_TYPE operation) {
    TranslateException(DSFlushQueue(ds, operation));
}
void CGenTL::dsStartAcquisition(DS_HANDLE ds, ACQ_START_FLAGS flags, uint64_t count) {
    TranslateException(DSStartAcquisition(ds, flags, count));
}
void CGenTL::dsStopAcquisition(DS_HANDLE ds, ACQ_STOP_FLAGS flags) {
    TranslateException(DSStopAcquisition(ds, flags));
}
void CGenTL::dsGetInfo(DS_HANDLE ds, STREAM_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size) {
    TranslateException(DSGetInfo(ds, cmd, type, buffer, size));
}
void CGenTL::dsClose(DS_HANDLE ds) {
    TranslateException(DSClose(ds));
}
void CGenTL::dsRevokeBuffer(DS_HANDLE ds, BUFFER_HANDLE buffer, void** data, void** privateData) {
    TranslateException(DSRevokeBuffer(ds, buffer, data, privateData));
}
void CGenTL::dsQueueBuffer(DS_HANDLE ds, BUFFER_HANDLE buffer) {
    TranslateException(DSQueueBuffer(ds, buffer));
}
void CGenTL::dsGetBufferInfo(DS_HANDLE ds, BUFFER_HANDLE buffer, BUFFER_INFO_CMD cmd, INFO_DATATYPE* type,
                             void* data, size_t* size) {
    TranslateException(DSGetBufferInfo(ds, buffer, cmd, type, data, size));
}
void CGenTL::gcGetPortURLInfo(PORT_HANDLE port, uint32_t index, URL_INFO_CMD cmd, INFO_DATATYPE* type,
                              void* buffer, size_t* size) {
    TranslateException(GCGetPortURLInfo(port, index, cmd, type, buffer, size));
}
void CGenTL::gcReadPortStacked(PORT_HANDLE port, PORT_REGISTER_STACK_ENTRY* entries, size_t* count) {
    TranslateException(GCReadPortStacked(port, entries, count));
}
void CGenTL::gcWritePortStacked(PORT_HANDLE port, PORT_REGISTER_STACK_ENTRY* entries, size_t* count) {
    TranslateException(GCWritePortStacked(port, entries, count));
}
void CGenTL::dsGetBufferChunkData(DS_HANDLE ds, BUFFER_HANDLE buffer, SINGLE_CHUNK_DATA* chunks,
                                  size_t* count) {
    TranslateException(DSGetBufferChunkData(ds, buffer, chunks, count));
}
void CGenTL::dsGetBufferPartInfo(DS_HANDLE ds, BUFFER_HANDLE buffer, uint32_t part, BUFFER_PART_INFO_CMD cmd,
                                 INFO_DATATYPE* type, void* data, size_t* size) {
    TranslateException(DSGetBufferPartInfo(ds, buffer, part, cmd, type, data, size));
}

CGenTL::GC_ERROR CGenTL::gcGetLastError() {
    GC_ERROR code = 0;
    size_t size = 0;
    TranslateException(GCGetLastError(&code, nullptr, &size));
    return code;
}

CGenTL::GC_ERROR CGenTL::gcGetLastError(std::string& text) {
    GC_ERROR code = 0;
    text = ReadText([&](char* buffer, size_t* size) { return GCGetLastError(&code, buffer, size); });
    return code;
}

CGenTL::size_t CGenTL::gcReadPort(PORT_HANDLE port, uint64_t address, void* buffer, size_t size) {
    TranslateException(GCReadPort(port, address, buffer, &size));
    return size;
}

CGenTL::size_t CGenTL::gcWritePort(PORT_HANDLE port, uint64_t address, const void* buffer, size_t size) {
    TranslateException(GCWritePort(port, address, buffer, &size));
    return size;
}

std::vector<std::string> CGenTL::gcGetPortURL(PORT_HANDLE port) {
    size_t size = 0;
    TranslateException(GCGetPortURL(port, nullptr, &size));
    std::vector<std::string> urls;
    if (size == 0)
        return urls;
    CheckAnnouncedSize(size);
    std::vector<char> buffer(size, '\0');
    TranslateException(GCGetPortURL(port, buffer.data(), &size));
    // Runs of characters that a NUL ends; what follows the last NUL is no URL.
    std::string current;
    for (char c : buffer) {
        if (c != '\0') {
            current += c;
            continue;
        }
        if (!current.empty())
            urls.push_back(current);
        current.clear();
    }
    return urls;
}

CGenTL::EVENT_HANDLE CGenTL::gcRegisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE type) {
    EVENT_HANDLE event = nullptr;
    TranslateException(GCRegisterEvent(source, type, &event));
    return event;
}

CGenTL::size_t CGenTL::eventGetData(EVENT_HANDLE event, void* buffer, size_t size, uint64_t timeout) {
    TranslateException(EventGetData(event, buffer, &size, timeout));
    return size;
}

unique_tl_handle CGenTL::tlOpen() {
    TL_HANDLE handle = nullptr;
    TranslateException(TLOpen(&handle));
    return unique_tl_handle(this, handle);
}

CGenTL::uint32_t CGenTL::tlGetNumInterfaces(TL_HANDLE tl) {
    uint32_t count = 0;
    TranslateException(TLGetNumInterfaces(tl, &count));
    return count;
}

std::string CGenTL::tlGetInterfaceID(TL_HANDLE tl, uint32_t index) {
    return ReadText([&](char* buffer, size_t* size) { return TLGetInterfaceID(tl, index, buffer, size); });
}

unique_if_handle CGenTL::tlOpenInterface(TL_HANDLE tl, const char* id) {
    IF_HANDLE handle = nullptr;
    TranslateException(TLOpenInterface(tl, id, &handle));
    return unique_if_handle(this, handle);
}

bool CGenTL::tlUpdateInterfaceList(TL_HANDLE tl, uint64_t timeout) {
    bool8_t changed = 0;
    TranslateException(TLUpdateInterfaceList(tl, &changed, timeout));
    return changed != 0;
}

CGenTL::uint32_t CGenTL::ifGetNumDevices(IF_HANDLE iface) {
    uint32_t count = 0;
    TranslateException(IFGetNumDevices(iface, &count));
    return count;
}

std::string CGenTL::ifGetDeviceID(IF_HANDLE iface, uint32_t index) {
    return ReadText([&](char* buffer, size_t* size) { return IFGetDeviceID(iface, index, buffer, size); });
}

bool CGenTL::ifUpdateDeviceList(IF_HANDLE iface, uint64_t timeout) {
    bool8_t changed = 0;
    TranslateException(IFUpdateDeviceList(iface, &changed, timeout));
    return changed != 0;
}

unique_dev_handle CGenTL::ifOpenDevice(IF_HANDLE iface, const char* id, DEVICE_ACCESS_FLAGS flags) {
    DEV_HANDLE handle = nullptr;
    TranslateException(IFOpenDevice(iface, id, flags, &handle));
    return unique_dev_handle(this, handle);
}

CGenTL::PORT_HANDLE CGenTL::devGetPort(DEV_HANDLE device) {
    PORT_HANDLE port = nullptr;
    TranslateException(DevGetPort(device, &port));
    return port;
}

CGenTL::uint32_t CGenTL::devGetNumDataStreams(DEV_HANDLE device) {
    uint32_t count = 0;
    TranslateException(DevGetNumDataStreams(device, &count));
    return count;
}

std::string CGenTL::devGetDataStreamID(DEV_HANDLE device, uint32_t index) {
    return ReadText(
        [&](char* buffer, size_t* size) { return DevGetDataStreamID(device, index, buffer, size); });
}

unique_ds_handle CGenTL::devOpenDataStream(DEV_HANDLE device, const char* id) {
    DS_HANDLE handle = nullptr;
    TranslateException(DevOpenDataStream(device, id, &handle));
    return unique_ds_handle(this, handle);
}

CGenTL::BUFFER_HANDLE CGenTL::dsAnnounceBuffer(DS_HANDLE ds, void* buffer, size_t size, void* privateData) {
    BUFFER_HANDLE handle = nullptr;
    TranslateException(DSAnnounceBuffer(ds, buffer, size, privateData, &handle));
    return handle;
}

CGenTL::BUFFER_HANDLE CGenTL::dsAllocAndAnnounceBuffer(DS_HANDLE ds, size_t size, void* privateData) {
    BUFFER_HANDLE handle = nullptr;
    TranslateException(DSAllocAndAnnounceBuffer(ds, size, privateData, &handle));
    return handle;
}

CGenTL::BUFFER_HANDLE CGenTL::dsGetBufferID(DS_HANDLE ds, uint32_t index) {
    BUFFER_HANDLE handle = nullptr;
    TranslateException(DSGetBufferID(ds, index, &handle));
    return handle;
}

CGenTL::uint32_t CGenTL::gcGetNumPortURLs(PORT_HANDLE port) {
    uint32_t count = 0;
    TranslateException(GCGetNumPortURLs(port, &count));
    return count;
}

CGenTL::TL_HANDLE CGenTL::ifGetParentTL(IF_HANDLE iface) {
    TL_HANDLE parent = nullptr;
    TranslateException(IFGetParentTL(iface, &parent));
    return parent;
}

CGenTL::IF_HANDLE CGenTL::devGetParentIF(DEV_HANDLE device) {
    IF_HANDLE parent = nullptr;
    TranslateException(DevGetParentIF(device, &parent));
    return parent;
}

CGenTL::DEV_HANDLE CGenTL::dsGetParentDev(DS_HANDLE ds) {
    DEV_HANDLE parent = nullptr;
    TranslateException(DSGetParentDev(ds, &parent));
    return parent;
}

CGenTL::uint32_t CGenTL::dsGetNumBufferParts(DS_HANDLE ds, BUFFER_HANDLE buffer) {
    uint32_t count = 0;
    TranslateException(DSGetNumBufferParts(ds, buffer, &count));
    return count;
}
