#pragma once
// The GenTL C interface as the public GenTL standard defines it: handle and value types, error
// codes, the info, event and access enumerations used here, and the 57 functions of versions 1.0
// to 1.5 as one table.
//
// A producer ("*.cti") exports the functions under these names with C linkage. Every function
// answers a GC_ERROR (0 on success). Text and list outputs follow the standard's two-call size
// protocol: with a null buffer the producer writes the size it needs (terminating NULs counted)
// to *piSize; with a buffer of *piSize bytes it fills it.
#include <cstddef>
#include <cstdint>

namespace tyx::gentl {

using GC_ERROR = std::int32_t;
using bool8_t = std::uint8_t;

using TL_HANDLE = void*;
using IF_HANDLE = void*;
using DEV_HANDLE = void*;
using DS_HANDLE = void*;
using PORT_HANDLE = void*;
using BUFFER_HANDLE = void*;
using EVENTSRC_HANDLE = void*;
using EVENT_HANDLE = void*;

// Enumerations travel as 32-bit integers.
using INFO_DATATYPE = std::int32_t;
using TL_INFO_CMD = std::int32_t;
using INTERFACE_INFO_CMD = std::int32_t;
using DEVICE_INFO_CMD = std::int32_t;
using DEVICE_ACCESS_FLAGS = std::int32_t;
using PORT_INFO_CMD = std::int32_t;
using URL_INFO_CMD = std::int32_t;
using EVENT_TYPE = std::int32_t;
using EVENT_INFO_CMD = std::int32_t;
using EVENT_DATA_INFO_CMD = std::int32_t;
using STREAM_INFO_CMD = std::int32_t;
using BUFFER_INFO_CMD = std::int32_t;
using BUFFER_PART_INFO_CMD = std::int32_t;
using ACQ_QUEUE_TYPE = std::int32_t;
using ACQ_START_FLAGS = std::int32_t;
using ACQ_STOP_FLAGS = std::int32_t;

enum GC_ERROR_LIST : GC_ERROR {
    GC_ERR_SUCCESS = 0,
    GC_ERR_ERROR = -1001,
    GC_ERR_NOT_INITIALIZED = -1002,
    GC_ERR_NOT_IMPLEMENTED = -1003,
    GC_ERR_RESOURCE_IN_USE = -1004,
    GC_ERR_ACCESS_DENIED = -1005,
    GC_ERR_INVALID_HANDLE = -1006,
    GC_ERR_INVALID_ID = -1007,
    GC_ERR_NO_DATA = -1008,
    GC_ERR_INVALID_PARAMETER = -1009,
    GC_ERR_IO = -1010,
    GC_ERR_TIMEOUT = -1011,
    GC_ERR_ABORT = -1012,
    GC_ERR_INVALID_BUFFER = -1013,
    GC_ERR_NOT_AVAILABLE = -1014,
    GC_ERR_INVALID_ADDRESS = -1015,
    GC_ERR_BUFFER_TOO_SMALL = -1016,
    GC_ERR_INVALID_INDEX = -1017,
    GC_ERR_PARSING_CHUNK_DATA = -1018,
    GC_ERR_INVALID_VALUE = -1019,
    GC_ERR_RESOURCE_EXHAUSTED = -1020,
    GC_ERR_OUT_OF_MEMORY = -1021,
    GC_ERR_BUSY = -1022,
};

enum INFO_DATATYPE_LIST : INFO_DATATYPE {
    INFO_DATATYPE_UNKNOWN = 0,
    INFO_DATATYPE_STRING = 1,
    INFO_DATATYPE_STRINGLIST = 2,
    INFO_DATATYPE_INT16 = 3,
    INFO_DATATYPE_UINT16 = 4,
    INFO_DATATYPE_INT32 = 5,
    INFO_DATATYPE_UINT32 = 6,
    INFO_DATATYPE_INT64 = 7,
    INFO_DATATYPE_UINT64 = 8,
    INFO_DATATYPE_FLOAT64 = 9,
    INFO_DATATYPE_PTR = 10,
    INFO_DATATYPE_BOOL8 = 11,
    INFO_DATATYPE_SIZET = 12,
    INFO_DATATYPE_BUFFER = 13,
};

enum TL_INFO_CMD_LIST : TL_INFO_CMD {
    TL_INFO_ID = 0,
    TL_INFO_VENDOR = 1,
    TL_INFO_MODEL = 2,
    TL_INFO_VERSION = 3,
    TL_INFO_TLTYPE = 4,
    TL_INFO_NAME = 5,
    TL_INFO_PATHNAME = 6,
    TL_INFO_DISPLAYNAME = 7,
    TL_INFO_CHAR_ENCODING = 8,
    TL_INFO_GENTL_VER_MAJOR = 9,
    TL_INFO_GENTL_VER_MINOR = 10,
};

enum INTERFACE_INFO_CMD_LIST : INTERFACE_INFO_CMD {
    INTERFACE_INFO_ID = 0,
    INTERFACE_INFO_DISPLAYNAME = 1,
    INTERFACE_INFO_TLTYPE = 2,
};

enum DEVICE_INFO_CMD_LIST : DEVICE_INFO_CMD {
    DEVICE_INFO_ID = 0,
    DEVICE_INFO_VENDOR = 1,
    DEVICE_INFO_MODEL = 2,
    DEVICE_INFO_TLTYPE = 3,
    DEVICE_INFO_DISPLAYNAME = 4,
    DEVICE_INFO_ACCESS_STATUS = 5,
    DEVICE_INFO_USER_DEFINED_NAME = 6,
    DEVICE_INFO_SERIAL_NUMBER = 7,
    DEVICE_INFO_VERSION = 8,
    DEVICE_INFO_TIMESTAMP_FREQUENCY = 9,
};

enum DEVICE_ACCESS_FLAGS_LIST : DEVICE_ACCESS_FLAGS {
    DEVICE_ACCESS_UNKNOWN = 0,
    DEVICE_ACCESS_NONE = 1,
    DEVICE_ACCESS_READONLY = 2,
    DEVICE_ACCESS_CONTROL = 3,
    DEVICE_ACCESS_EXCLUSIVE = 4,
};

enum EVENT_TYPE_LIST : EVENT_TYPE {
    EVENT_ERROR = 0,
    EVENT_NEW_BUFFER = 1,
    EVENT_FEATURE_INVALIDATE = 2,
    EVENT_FEATURE_CHANGE = 3,
    EVENT_REMOTE_DEVICE = 4,
    EVENT_MODULE = 5,
};

enum STREAM_INFO_CMD_LIST : STREAM_INFO_CMD {
    STREAM_INFO_ID = 0,
    STREAM_INFO_NUM_DELIVERED = 1,
    STREAM_INFO_NUM_UNDERRUN = 2,
    STREAM_INFO_NUM_ANNOUNCED = 3,
    STREAM_INFO_NUM_QUEUED = 4,
    STREAM_INFO_NUM_AWAIT_DELIVERY = 5,
    STREAM_INFO_NUM_STARTED = 6,
    STREAM_INFO_PAYLOAD_SIZE = 7,
    STREAM_INFO_IS_GRABBING = 8,
    STREAM_INFO_DEFINES_PAYLOADSIZE = 9,
    STREAM_INFO_TLTYPE = 10,
};

enum BUFFER_INFO_CMD_LIST : BUFFER_INFO_CMD {
    BUFFER_INFO_BASE = 0,
    BUFFER_INFO_SIZE = 1,
    BUFFER_INFO_USER_PTR = 2,
    BUFFER_INFO_TIMESTAMP = 3,
    BUFFER_INFO_NEW_DATA = 4,
    BUFFER_INFO_IS_QUEUED = 5,
    BUFFER_INFO_IS_ACQUIRING = 6,
    BUFFER_INFO_IS_INCOMPLETE = 7,
    BUFFER_INFO_TLTYPE = 8,
    BUFFER_INFO_SIZE_FILLED = 9,
    BUFFER_INFO_WIDTH = 10,
    BUFFER_INFO_HEIGHT = 11,
    BUFFER_INFO_FRAMEID = 16,
};

enum ACQ_QUEUE_TYPE_LIST : ACQ_QUEUE_TYPE {
    ACQ_QUEUE_INPUT_TO_OUTPUT = 0,
    ACQ_QUEUE_OUTPUT_DISCARD = 1,
    ACQ_QUEUE_ALL_TO_INPUT = 2,
    ACQ_QUEUE_UNQUEUED_TO_INPUT = 3,
    ACQ_QUEUE_ALL_DISCARD = 4,
};

inline constexpr ACQ_START_FLAGS ACQ_START_FLAGS_DEFAULT = 0;
inline constexpr ACQ_STOP_FLAGS ACQ_STOP_FLAGS_DEFAULT = 0;
inline constexpr ACQ_STOP_FLAGS ACQ_STOP_FLAGS_KILL = 1;

// The data of an EVENT_NEW_BUFFER event that EventGetData delivers.
struct EVENT_NEW_BUFFER_DATA {
    BUFFER_HANDLE BufferHandle;
    void* pUserPointer;
};

// Waits without a time limit.
inline constexpr std::uint64_t GENTL_INFINITE = 0xFFFFFFFFFFFFFFFFull;

// The transport-layer type texts of the info commands ..._TLTYPE.
inline constexpr const char* TLTypeCustomName = "Custom";
inline constexpr const char* TLTypeGEVName = "GEV";
inline constexpr const char* TLTypeCLName = "CL";
inline constexpr const char* TLTypeCXPName = "CXP";
inline constexpr const char* TLTypeU3VName = "U3V";

// One entry of a stacked register access.
struct PORT_REGISTER_STACK_ENTRY {
    std::uint64_t Address;
    void* pBuffer;
    std::size_t Size;
};

// One chunk of a buffer's chunk data.
struct SINGLE_CHUNK_DATA {
    std::uint64_t ChunkID;
    std::ptrdiff_t ChunkOffset;
    std::size_t ChunkLength;
};

} // namespace tyx::gentl

// The 57 functions in the order of the consumer's function table:
// X(name, raising wrapper's name, added after 1.0 (1) or not (0), kept by the consumer's
// bookkeeping (1) or passed straight through (0), parameters, arguments). Functions added after 1.0
// are those a producer of an older version may lack.
// clang-format off
#define TYX_GENTL_FUNCTIONS(X) \
    X(GCGetInfo, gcGetInfo, 0, 0, (TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (iInfoCmd, piType, pBuffer, piSize)) \
    X(GCGetLastError, gcGetLastError, 0, 0, (GC_ERROR* piErrorCode, char* sErrText, size_t* piSize), (piErrorCode, sErrText, piSize)) \
    X(GCInitLib, gcInitLib, 0, 0, (), ()) \
    X(GCCloseLib, gcCloseLib, 0, 0, (), ()) \
    X(GCReadPort, gcReadPort, 0, 0, (PORT_HANDLE hPort, uint64_t iAddress, void* pBuffer, size_t* piSize), (hPort, iAddress, pBuffer, piSize)) \
    X(GCWritePort, gcWritePort, 0, 0, (PORT_HANDLE hPort, uint64_t iAddress, const void* pBuffer, size_t* piSize), (hPort, iAddress, pBuffer, piSize)) \
    X(GCGetPortURL, gcGetPortURL, 0, 0, (PORT_HANDLE hPort, char* sURL, size_t* piSize), (hPort, sURL, piSize)) \
    X(GCGetPortInfo, gcGetPortInfo, 0, 0, (PORT_HANDLE hPort, PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hPort, iInfoCmd, piType, pBuffer, piSize)) \
    X(GCRegisterEvent, gcRegisterEvent, 0, 0, (EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID, EVENT_HANDLE* phEvent), (hEventSrc, iEventID, phEvent)) \
    X(GCUnregisterEvent, gcUnregisterEvent, 0, 0, (EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID), (hEventSrc, iEventID)) \
    X(EventGetData, eventGetData, 0, 0, (EVENT_HANDLE hEvent, void* pBuffer, size_t* piSize, uint64_t iTimeout), (hEvent, pBuffer, piSize, iTimeout)) \
    X(EventGetDataInfo, eventGetDataInfo, 0, 0, (EVENT_HANDLE hEvent, const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pOutBuffer, size_t* piOutSize), (hEvent, pInBuffer, iInSize, iInfoCmd, piType, pOutBuffer, piOutSize)) \
    X(EventGetInfo, eventGetInfo, 0, 0, (EVENT_HANDLE hEvent, EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hEvent, iInfoCmd, piType, pBuffer, piSize)) \
    X(EventFlush, eventFlush, 0, 0, (EVENT_HANDLE hEvent), (hEvent)) \
    X(EventKill, eventKill, 0, 0, (EVENT_HANDLE hEvent), (hEvent)) \
    X(TLOpen, tlOpen, 0, 1, (TL_HANDLE* phTL), (phTL)) \
    X(TLClose, tlClose, 0, 1, (TL_HANDLE hTL), (hTL)) \
    X(TLGetInfo, tlGetInfo, 0, 0, (TL_HANDLE hTL, TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hTL, iInfoCmd, piType, pBuffer, piSize)) \
    X(TLGetNumInterfaces, tlGetNumInterfaces, 0, 0, (TL_HANDLE hTL, uint32_t* piNumIfaces), (hTL, piNumIfaces)) \
    X(TLGetInterfaceID, tlGetInterfaceID, 0, 0, (TL_HANDLE hTL, uint32_t iIndex, char* sID, size_t* piSize), (hTL, iIndex, sID, piSize)) \
    X(TLGetInterfaceInfo, tlGetInterfaceInfo, 0, 0, (TL_HANDLE hTL, const char* sIfaceID, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hTL, sIfaceID, iInfoCmd, piType, pBuffer, piSize)) \
    X(TLOpenInterface, tlOpenInterface, 0, 1, (TL_HANDLE hTL, const char* sIfaceID, IF_HANDLE* phIface), (hTL, sIfaceID, phIface)) \
    X(TLUpdateInterfaceList, tlUpdateInterfaceList, 0, 0, (TL_HANDLE hTL, bool8_t* pbChanged, uint64_t iTimeout), (hTL, pbChanged, iTimeout)) \
    X(IFClose, ifClose, 0, 1, (IF_HANDLE hIface), (hIface)) \
    X(IFGetInfo, ifGetInfo, 0, 0, (IF_HANDLE hIface, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hIface, iInfoCmd, piType, pBuffer, piSize)) \
    X(IFGetNumDevices, ifGetNumDevices, 0, 0, (IF_HANDLE hIface, uint32_t* piNumDevices), (hIface, piNumDevices)) \
    X(IFGetDeviceID, ifGetDeviceID, 0, 0, (IF_HANDLE hIface, uint32_t iIndex, char* sIDeviceID, size_t* piSize), (hIface, iIndex, sIDeviceID, piSize)) \
    X(IFUpdateDeviceList, ifUpdateDeviceList, 0, 0, (IF_HANDLE hIface, bool8_t* pbChanged, uint64_t iTimeout), (hIface, pbChanged, iTimeout)) \
    X(IFGetDeviceInfo, ifGetDeviceInfo, 0, 0, (IF_HANDLE hIface, const char* sDeviceID, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hIface, sDeviceID, iInfoCmd, piType, pBuffer, piSize)) \
    X(IFOpenDevice, ifOpenDevice, 0, 1, (IF_HANDLE hIface, const char* sDeviceID, DEVICE_ACCESS_FLAGS iOpenFlag, DEV_HANDLE* phDevice), (hIface, sDeviceID, iOpenFlag, phDevice)) \
    X(DevGetPort, devGetPort, 0, 0, (DEV_HANDLE hDevice, PORT_HANDLE* phRemoteDevice), (hDevice, phRemoteDevice)) \
    X(DevGetNumDataStreams, devGetNumDataStreams, 0, 0, (DEV_HANDLE hDevice, uint32_t* piNumDataStreams), (hDevice, piNumDataStreams)) \
    X(DevGetDataStreamID, devGetDataStreamID, 0, 0, (DEV_HANDLE hDevice, uint32_t iIndex, char* sDataStreamID, size_t* piSize), (hDevice, iIndex, sDataStreamID, piSize)) \
    X(DevOpenDataStream, devOpenDataStream, 0, 0, (DEV_HANDLE hDevice, const char* sDataStreamID, DS_HANDLE* phDataStream), (hDevice, sDataStreamID, phDataStream)) \
    X(DevGetInfo, devGetInfo, 0, 0, (DEV_HANDLE hDevice, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hDevice, iInfoCmd, piType, pBuffer, piSize)) \
    X(DevClose, devClose, 0, 1, (DEV_HANDLE hDevice), (hDevice)) \
    X(DSAnnounceBuffer, dsAnnounceBuffer, 0, 0, (DS_HANDLE hDataStream, void* pBuffer, size_t iSize, void* pPrivate, BUFFER_HANDLE* phBuffer), (hDataStream, pBuffer, iSize, pPrivate, phBuffer)) \
    X(DSAllocAndAnnounceBuffer, dsAllocAndAnnounceBuffer, 0, 0, (DS_HANDLE hDataStream, size_t iSize, void* pPrivate, BUFFER_HANDLE* phBuffer), (hDataStream, iSize, pPrivate, phBuffer)) \
    X(DSFlushQueue, dsFlushQueue, 0, 0, (DS_HANDLE hDataStream, ACQ_QUEUE_TYPE iOperation), (hDataStream, iOperation)) \
    X(DSStartAcquisition, dsStartAcquisition, 0, 0, (DS_HANDLE hDataStream, ACQ_START_FLAGS iStartFlags, uint64_t iNumToAcquire), (hDataStream, iStartFlags, iNumToAcquire)) \
    X(DSStopAcquisition, dsStopAcquisition, 0, 0, (DS_HANDLE hDataStream, ACQ_STOP_FLAGS iStopFlags), (hDataStream, iStopFlags)) \
    X(DSGetInfo, dsGetInfo, 0, 0, (DS_HANDLE hDataStream, STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hDataStream, iInfoCmd, piType, pBuffer, piSize)) \
    X(DSGetBufferID, dsGetBufferID, 0, 0, (DS_HANDLE hDataStream, uint32_t iIndex, BUFFER_HANDLE* phBuffer), (hDataStream, iIndex, phBuffer)) \
    X(DSClose, dsClose, 0, 0, (DS_HANDLE hDataStream), (hDataStream)) \
    X(DSRevokeBuffer, dsRevokeBuffer, 0, 0, (DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, void** pBuffer, void** pPrivate), (hDataStream, hBuffer, pBuffer, pPrivate)) \
    X(DSQueueBuffer, dsQueueBuffer, 0, 0, (DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer), (hDataStream, hBuffer)) \
    X(DSGetBufferInfo, dsGetBufferInfo, 0, 0, (DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, BUFFER_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hDataStream, hBuffer, iInfoCmd, piType, pBuffer, piSize)) \
    X(GCGetNumPortURLs, gcGetNumPortURLs, 1, 0, (PORT_HANDLE hPort, uint32_t* piNumURLs), (hPort, piNumURLs)) \
    X(GCGetPortURLInfo, gcGetPortURLInfo, 1, 0, (PORT_HANDLE hPort, uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hPort, iURLIndex, iInfoCmd, piType, pBuffer, piSize)) \
    X(GCReadPortStacked, gcReadPortStacked, 1, 0, (PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries, size_t* piNumEntries), (hPort, pEntries, piNumEntries)) \
    X(GCWritePortStacked, gcWritePortStacked, 1, 0, (PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries, size_t* piNumEntries), (hPort, pEntries, piNumEntries)) \
    X(DSGetBufferChunkData, dsGetBufferChunkData, 1, 0, (DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, SINGLE_CHUNK_DATA* pChunkData, size_t* piNumChunks), (hDataStream, hBuffer, pChunkData, piNumChunks)) \
    X(IFGetParentTL, ifGetParentTL, 1, 0, (IF_HANDLE hIface, TL_HANDLE* phSystem), (hIface, phSystem)) \
    X(DevGetParentIF, devGetParentIF, 1, 0, (DEV_HANDLE hDevice, IF_HANDLE* phIface), (hDevice, phIface)) \
    X(DSGetParentDev, dsGetParentDev, 1, 0, (DS_HANDLE hDataStream, DEV_HANDLE* phDevice), (hDataStream, phDevice)) \
    X(DSGetNumBufferParts, dsGetNumBufferParts, 1, 0, (DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t* piNumParts), (hDataStream, hBuffer, piNumParts)) \
    X(DSGetBufferPartInfo, dsGetBufferPartInfo, 1, 0, (DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t iPartIndex, BUFFER_PART_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize), (hDataStream, hBuffer, iPartIndex, iInfoCmd, piType, pBuffer, piSize))
// clang-format on

namespace tyx::gentl {
using std::size_t;
using std::uint32_t;
using std::uint64_t;

// One function-pointer type per function: P<name>.
#define TYX_GENTL_POINTER_TYPE(name, lower, later, kept, params, args) using P##name = GC_ERROR(*) params;
TYX_GENTL_FUNCTIONS(TYX_GENTL_POINTER_TYPE)
#undef TYX_GENTL_POINTER_TYPE

// The position of each function in the table: e<name>, and their number.
enum EFunction : int {
#define TYX_GENTL_INDEX(name, lower, later, kept, params, args) e##name,
    TYX_GENTL_FUNCTIONS(TYX_GENTL_INDEX)
#undef TYX_GENTL_INDEX
        kFunctionCount
};
static_assert(kFunctionCount == 57);

} // namespace tyx::gentl
