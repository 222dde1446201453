#pragma once
// CGenTL: the system's client of one GenTL producer ("*.cti"), loaded by path at run time.
//
// Every standard function is offered twice: the raw form, named like the standard function, answers
// the producer's GC_ERROR; the lower-case form raises std::runtime_error with the text of
// TranslateException and answers the function's useful output. A function the producer does not
// export answers -1002 (GC_ERR_NOT_INITIALIZED); one added after GenTL 1.0 answers -1003
// (GC_ERR_NOT_IMPLEMENTED) while a producer is loaded.
//
// Bookkeeping that producers do not offer: one system (TL) handle shared by every TLOpen, counted
// down by TLClose; interface handles shared by interface ID, counted down by IFClose; a device ID
// open at most once per interface (-1004 for the second open until DevClose). The six calls that
// keep it (TLOpen, TLClose, TLOpenInterface, IFClose, IFOpenDevice, DevClose) run under one mutex,
// together with the producer's own call; every other call goes straight to the producer and relies
// on its thread safety.
//
// The layer is compiled into each GenTL-based plug-in with hidden symbols, so each plug-in has its
// own statics and its own producer instance.
#include "tyx/gentl/GenTLTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CGenTL;

// Raises std::runtime_error with the fixed text of a non-zero GenTL code; returns for 0.
void TranslateException(int code);
// The text TranslateException raises for code ("" for 0).
const char* GenTLErrorText(int code);

// A symbol of an open library; null when it is missing.
void* ResolveSymbol(void* library, const char* name);

// A move-only owner of one producer handle; releasing it is Traits::Release (the bookkeeping close,
// or DSClose for streams). The destructor ignores a failed release; the assignments raise it and
// then keep the old pair.
template <class Traits> class TGenTLHandle {
public:
    TGenTLHandle() = default;
    TGenTLHandle(CGenTL* gentl, void* handle) : m_gentl(gentl), m_handle(handle) {}
    TGenTLHandle(TGenTLHandle&& other) noexcept : m_gentl(other.m_gentl), m_handle(other.m_handle) {
        other.m_gentl = nullptr;
        other.m_handle = nullptr;
    }
    TGenTLHandle(const TGenTLHandle&) = delete;
    TGenTLHandle& operator=(const TGenTLHandle&) = delete;
    ~TGenTLHandle() {
        if (m_gentl && m_handle)
            (void)Traits::Release(*m_gentl, m_handle);
    }

    TGenTLHandle& operator=(TGenTLHandle&& other) {
        if (this != &other) {
            Release();
            m_gentl = other.m_gentl;
            m_handle = other.m_handle;
            other.m_gentl = nullptr;
            other.m_handle = nullptr;
        }
        return *this;
    }
    TGenTLHandle& operator=(std::nullptr_t) {
        Release();
        return *this;
    }

    operator void*() const { return m_handle; }
    bool operator==(std::nullptr_t) const { return m_handle == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_handle != nullptr; }
    CGenTL* gentl() const { return m_gentl; }

private:
    // Closes the handle and empties the owner; on failure raises and keeps the pair.
    void Release() {
        if (m_gentl && m_handle)
            TranslateException(Traits::Release(*m_gentl, m_handle));
        m_gentl = nullptr;
        m_handle = nullptr;
    }

    CGenTL* m_gentl = nullptr;
    void* m_handle = nullptr;
};

struct STLRelease {
    static tyx::gentl::GC_ERROR Release(CGenTL& gentl, void* handle);
};
struct SIFRelease {
    static tyx::gentl::GC_ERROR Release(CGenTL& gentl, void* handle);
};
struct SDevRelease {
    static tyx::gentl::GC_ERROR Release(CGenTL& gentl, void* handle);
};
struct SDSRelease {
    static tyx::gentl::GC_ERROR Release(CGenTL& gentl, void* handle);
};

using unique_tl_handle = TGenTLHandle<STLRelease>;
using unique_if_handle = TGenTLHandle<SIFRelease>;
using unique_dev_handle = TGenTLHandle<SDevRelease>;
using unique_ds_handle = TGenTLHandle<SDSRelease>;

class CGenTL {
public:
    using GC_ERROR = tyx::gentl::GC_ERROR;
    using TL_HANDLE = tyx::gentl::TL_HANDLE;
    using IF_HANDLE = tyx::gentl::IF_HANDLE;
    using DEV_HANDLE = tyx::gentl::DEV_HANDLE;
    using DS_HANDLE = tyx::gentl::DS_HANDLE;
    using PORT_HANDLE = tyx::gentl::PORT_HANDLE;
    using BUFFER_HANDLE = tyx::gentl::BUFFER_HANDLE;
    using EVENTSRC_HANDLE = tyx::gentl::EVENTSRC_HANDLE;
    using EVENT_HANDLE = tyx::gentl::EVENT_HANDLE;
    using INFO_DATATYPE = tyx::gentl::INFO_DATATYPE;
    using TL_INFO_CMD = tyx::gentl::TL_INFO_CMD;
    using INTERFACE_INFO_CMD = tyx::gentl::INTERFACE_INFO_CMD;
    using DEVICE_INFO_CMD = tyx::gentl::DEVICE_INFO_CMD;
    using DEVICE_ACCESS_FLAGS = tyx::gentl::DEVICE_ACCESS_FLAGS;
    using PORT_INFO_CMD = tyx::gentl::PORT_INFO_CMD;
    using URL_INFO_CMD = tyx::gentl::URL_INFO_CMD;
    using EVENT_TYPE = tyx::gentl::EVENT_TYPE;
    using EVENT_INFO_CMD = tyx::gentl::EVENT_INFO_CMD;
    using EVENT_DATA_INFO_CMD = tyx::gentl::EVENT_DATA_INFO_CMD;
    using STREAM_INFO_CMD = tyx::gentl::STREAM_INFO_CMD;
    using BUFFER_INFO_CMD = tyx::gentl::BUFFER_INFO_CMD;
    using BUFFER_PART_INFO_CMD = tyx::gentl::BUFFER_PART_INFO_CMD;
    using ACQ_QUEUE_TYPE = tyx::gentl::ACQ_QUEUE_TYPE;
    using ACQ_START_FLAGS = tyx::gentl::ACQ_START_FLAGS;
    using ACQ_STOP_FLAGS = tyx::gentl::ACQ_STOP_FLAGS;
    using PORT_REGISTER_STACK_ENTRY = tyx::gentl::PORT_REGISTER_STACK_ENTRY;
    using SINGLE_CHUNK_DATA = tyx::gentl::SINGLE_CHUNK_DATA;
    using bool8_t = tyx::gentl::bool8_t;
    using size_t = std::size_t;
    using uint32_t = std::uint32_t;
    using uint64_t = std::uint64_t;

    // Texts and lists a producer announces are at most this long; a larger size is refused as
    // GC_ERR_ERROR before anything is allocated for it.
    static constexpr size_t kMaxTextSize = 1u << 20;

    struct open_dev_t {
        std::string id;
        DEV_HANDLE handle = nullptr;
    };
    struct open_if_t {
        std::string id;
        uint32_t refCount = 0;
        IF_HANDLE handle = nullptr;
        std::vector<open_dev_t> devices;
    };

    // An empty consumer: nothing loaded, every call answers -1002.
    CGenTL();
    // Loads the producer ("failed to load cti library" when the file cannot be opened) and calls
    // its GCInitLib (a missing GCInitLib raises "GenTL: Not Initialized"); on failure the producer
    // is closed again before the exception leaves.
    explicit CGenTL(const char* path);
    // GCCloseLib (unless switched off), then closes the library. Handles still open are left to the
    // producer's GCCloseLib.
    ~CGenTL();
    CGenTL(const CGenTL&) = delete;
    CGenTL& operator=(const CGenTL&) = delete;

    // Opens the file with lazy binding and local symbols and resolves the 57 names; false when the
    // file cannot be opened. A loaded producer is unloaded first.
    bool Load(const char* path);
    // GCCloseLib (unless switched off), empties the table, closes the library.
    void Unload();
    bool isLoaded() const { return m_library != nullptr; }
    // Whether Unload and the destructor call the producer's GCCloseLib (on by default). A holder
    // that calls GCCloseLib itself switches it off, so that it runs once.
    void setCloseLibOnUnload(bool on) { m_closeLibOnUnload = on; }

    // Raw forms: the standard's arguments, the producer's code.
#define TYX_GENTL_RAW(name, lower, later, kept, params, args) GC_ERROR name params;
    TYX_GENTL_FUNCTIONS(TYX_GENTL_RAW)
#undef TYX_GENTL_RAW

    // Raising forms that answer nothing.
    void gcInitLib();
    void gcCloseLib();
    void gcGetInfo(TL_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size);
    void gcGetPortInfo(PORT_HANDLE port, PORT_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size);
    void gcUnregisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE type);
    void eventGetDataInfo(EVENT_HANDLE event, const void* in, size_t inSize, EVENT_DATA_INFO_CMD cmd,
                          INFO_DATATYPE* type, void* out, size_t* outSize);
    void eventGetInfo(EVENT_HANDLE event, EVENT_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                      size_t* size);
    void eventFlush(EVENT_HANDLE event);
    void eventKill(EVENT_HANDLE event);
    void tlClose(TL_HANDLE tl);
    void tlGetInfo(TL_HANDLE tl, TL_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size);
    void tlGetInterfaceInfo(TL_HANDLE tl, const char* id, INTERFACE_INFO_CMD cmd, INFO_DATATYPE* type,
                            void* buffer, size_t* size);
    void ifClose(IF_HANDLE iface);
    void ifGetInfo(IF_HANDLE iface, INTERFACE_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size);
    void ifGetDeviceInfo(IF_HANDLE iface, const char* id, DEVICE_INFO_CMD cmd, INFO_DATATYPE* type,
                         void* buffer, size_t* size);
    void devGetInfo(DEV_HANDLE device, DEVICE_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size);
    void devClose(DEV_HANDLE device);
    void dsFlushQueue(DS_HANDLE ds, ACQ_QUEUE_TYPE operation);
    void dsStartAcquisition(DS_HANDLE ds, ACQ_START_FLAGS flags, uint64_t count);
    void dsStopAcquisition(DS_HANDLE ds, ACQ_STOP_FLAGS flags);
    void dsGetInfo(DS_HANDLE ds, STREAM_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size);
    void dsClose(DS_HANDLE ds);
    void dsRevokeBuffer(DS_HANDLE ds, BUFFER_HANDLE buffer, void** data, void** privateData);
    void dsQueueBuffer(DS_HANDLE ds, BUFFER_HANDLE buffer);
    void dsGetBufferInfo(DS_HANDLE ds, BUFFER_HANDLE buffer, BUFFER_INFO_CMD cmd, INFO_DATATYPE* type,
                         void* data, size_t* size);
    void gcGetPortURLInfo(PORT_HANDLE port, uint32_t index, URL_INFO_CMD cmd, INFO_DATATYPE* type,
                          void* buffer, size_t* size);
    void gcReadPortStacked(PORT_HANDLE port, PORT_REGISTER_STACK_ENTRY* entries, size_t* count);
    void gcWritePortStacked(PORT_HANDLE port, PORT_REGISTER_STACK_ENTRY* entries, size_t* count);
    void dsGetBufferChunkData(DS_HANDLE ds, BUFFER_HANDLE buffer, SINGLE_CHUNK_DATA* chunks, size_t* count);
    void dsGetBufferPartInfo(DS_HANDLE ds, BUFFER_HANDLE buffer, uint32_t part, BUFFER_PART_INFO_CMD cmd,
                             INFO_DATATYPE* type, void* data, size_t* size);

    // Raising forms that answer the function's output.
    GC_ERROR gcGetLastError();
    GC_ERROR gcGetLastError(std::string& text);
    size_t gcReadPort(PORT_HANDLE port, uint64_t address, void* buffer, size_t size);
    size_t gcWritePort(PORT_HANDLE port, uint64_t address, const void* buffer, size_t size);
    // The port's URLs: the non-empty runs of the producer's list that a NUL ends, in list order.
    std::vector<std::string> gcGetPortURL(PORT_HANDLE port);
    EVENT_HANDLE gcRegisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE type);
    size_t eventGetData(EVENT_HANDLE event, void* buffer, size_t size, uint64_t timeout);
    unique_tl_handle tlOpen();
    uint32_t tlGetNumInterfaces(TL_HANDLE tl);
    std::string tlGetInterfaceID(TL_HANDLE tl, uint32_t index);
    unique_if_handle tlOpenInterface(TL_HANDLE tl, const char* id);
    unique_if_handle tlOpenInterface(TL_HANDLE tl, const std::string& id) {
        return tlOpenInterface(tl, id.c_str());
    }
    bool tlUpdateInterfaceList(TL_HANDLE tl, uint64_t timeout);
    uint32_t ifGetNumDevices(IF_HANDLE iface);
    std::string ifGetDeviceID(IF_HANDLE iface, uint32_t index);
    bool ifUpdateDeviceList(IF_HANDLE iface, uint64_t timeout);
    unique_dev_handle ifOpenDevice(IF_HANDLE iface, const char* id, DEVICE_ACCESS_FLAGS flags);
    unique_dev_handle ifOpenDevice(IF_HANDLE iface, const std::string& id, DEVICE_ACCESS_FLAGS flags) {
        return ifOpenDevice(iface, id.c_str(), flags);
    }
    PORT_HANDLE devGetPort(DEV_HANDLE device);
    uint32_t devGetNumDataStreams(DEV_HANDLE device);
    std::string devGetDataStreamID(DEV_HANDLE device, uint32_t index);
    unique_ds_handle devOpenDataStream(DEV_HANDLE device, const char* id);
    unique_ds_handle devOpenDataStream(DEV_HANDLE device, const std::string& id) {
        return devOpenDataStream(device, id.c_str());
    }
    BUFFER_HANDLE dsAnnounceBuffer(DS_HANDLE ds, void* buffer, size_t size, void* privateData);
    BUFFER_HANDLE dsAllocAndAnnounceBuffer(DS_HANDLE ds, size_t size, void* privateData);
    BUFFER_HANDLE dsGetBufferID(DS_HANDLE ds, uint32_t index);
    uint32_t gcGetNumPortURLs(PORT_HANDLE port);
    TL_HANDLE ifGetParentTL(IF_HANDLE iface);
    IF_HANDLE devGetParentIF(DEV_HANDLE device);
    DEV_HANDLE dsGetParentDev(DS_HANDLE ds);
    uint32_t dsGetNumBufferParts(DS_HANDLE ds, BUFFER_HANDLE buffer);

private:
    // The code of a call whose entry is empty.
    GC_ERROR MissingCode(int function) const;
    template <class Pointer> Pointer Entry(int function) const {
        return reinterpret_cast<Pointer>(m_functions[function]);
    }
    void CloseLibrary();

    std::array<void*, tyx::gentl::kFunctionCount> m_functions{};
    void* m_library = nullptr;
    bool m_closeLibOnUnload = true;
    // Guards the shared TL handle, its count and the interface records.
    std::mutex m_mutex;
    uint32_t m_tlRefCount = 0;
    TL_HANDLE m_tlHandle = nullptr;
    std::vector<open_if_t> m_openInterfaces;
};
