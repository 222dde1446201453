#pragma once
// tyx::res::SResApi: the resource-tree functions a client calls, as one table of pointers.
// A client that reaches the tree only through such a table lets a test put a recorder between
// itself and a real tree (log each request, inject a code for a path) without a second build.
// LibraryApi() is the table of the library's own functions; it is defined here, inline, so that
// it adds no export of its own to the library.
#include "restree/ResTree.h"

#include <cstdint>

namespace tyx::res {

struct SResApi {
    int (*verify)(resSResTree*, const char*);
    int (*getBool)(resSResTree*, const char*, bool*);
    int (*getUInt8)(resSResTree*, const char*, std::uint8_t*);
    int (*getInt8)(resSResTree*, const char*, std::int8_t*);
    int (*getUInt16)(resSResTree*, const char*, std::uint16_t*);
    int (*getInt16)(resSResTree*, const char*, std::int16_t*);
    int (*getUInt32)(resSResTree*, const char*, std::uint32_t*);
    int (*getInt32)(resSResTree*, const char*, std::int32_t*);
    int (*getFlt32)(resSResTree*, const char*, float*);
    int (*getFlt64)(resSResTree*, const char*, double*);
    int (*getString)(resSResTree*, const char*, char**);
    void (*freeString)(char**);
    int (*setBool)(resSResTree*, const char*, bool, bool);
    int (*setUInt8)(resSResTree*, const char*, std::uint8_t, bool);
    int (*setInt8)(resSResTree*, const char*, std::int8_t, bool);
    int (*setUInt16)(resSResTree*, const char*, std::uint16_t, bool);
    int (*setInt16)(resSResTree*, const char*, std::int16_t, bool);
    int (*setUInt32)(resSResTree*, const char*, std::uint32_t, bool);
    int (*setInt32)(resSResTree*, const char*, std::int32_t, bool);
    int (*setFlt32)(resSResTree*, const char*, bool, float); // the flag before the value
    int (*setFlt64)(resSResTree*, const char*, double, bool);
    int (*setString)(resSResTree*, const char*, const char*, bool);
    int (*setTimeout)(resSResTree*, std::uint32_t);
    int (*acquire)(resSResTree*);
    int (*release)(resSResTree*);
    // The camera's file system.
    int (*fileExists)(resSResTree*, const char*);
    int (*deleteFile)(resSResTree*, const char*);
    int (*renameFile)(resSResTree*, const char*, const char*);
    int (*dirOpen)(resSResTree*, resSDir**, const char*, const char*);
    int (*dirRead)(resSDir*, const char**, std::uint8_t*, std::uint32_t*, std::uint64_t*);
    int (*dirClose)(resSDir*);
    int (*getFileInfo)(resSResTree*, const char*, std::uint8_t*, std::uint32_t*, std::uint64_t*);
    int (*createDir)(resSResTree*, const char*);
    int (*removeDir)(resSResTree*, const char*);
    int (*recvFile)(resSResTree*, const char*, resFileWriteCallback, void*, resProgressCallback, void*);
    int (*sendFile)(resSResTree*, const char*, std::uint32_t, resFileReadCallback, void*, resProgressCallback,
                    void*);
    int (*getChildren)(resSResTree*, const char*, char**);
    // A node's value of whatever type it holds, released with finiValue, and its attributes.
    int (*getValue)(resSResTree*, const char*, resSValue*);
    void (*finiValue)(resSValue*);
    int (*getAttributes)(resSResTree*, const char*, resSAttributes*);
    int (*getLimitsFlt32Ex)(resSResTree*, const char*, float*, float*);
    // Change notifications (delivered by the serial transport only).
    int (*setNotifyCallback)(resSResTree*, resNotifyCallback, void*);
    int (*subscribe)(resSResTree*, const char*);
    int (*unsubscribeAll)(resSResTree*);
};

// The table of the tree library's own functions.
inline const SResApi& LibraryApi() {
    static const SResApi api = {
        resVerify,           resGetBool,           resGetUInt8,   resGetInt8,        resGetUInt16,
        resGetInt16,         resGetUInt32,         resGetInt32,   resGetFlt32,       resGetFlt64,
        resGetString,        resFreeString,        resSetBool,    resSetUInt8,       resSetInt8,
        resSetUInt16,        resSetInt16,          resSetUInt32,  resSetInt32,       resSetFlt32,
        resSetFlt64,         resSetString,         resSetTimeout, resAcquire,        resRelease,
        resFileExists,       resDeleteFile,        resRenameFile, resDirOpen,        resDirRead,
        resDirClose,         resGetFileInfo,       resCreateDir,  resRemoveDir,      resRecvFile,
        resSendFile,         resGetChildren,       resGet,        resFiniValue,      resGetAttributes,
        resGetLimitsFlt32Ex, resSetNotifyCallback, resSubscribe,  resUnsubscribeAll,
    };
    return api;
}

} // namespace tyx::res
