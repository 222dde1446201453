#pragma once
// The resource tree client: named camera values (dotted paths such as ".system.ready") with
// attributes and limits, and the camera's file system, over TCP, a communication-layer control
// channel (serial line or USB Video Class tunnel) or a local SQLite database.
//
// Every function that takes a handle takes it first and checks it against the library's registry
// before touching it: a null, unknown or destroyed handle answers reserrFailed (0xFFFFFFFF as
// u32) and never crashes. Each call is one request and holds the handle's recursive lock for its
// duration; resAcquire/resRelease hold it across several calls.
//
// Typed getters set their output to 0 (false, null) first and write the value only on success.
// Texts and lists handed out by the library are released with resFreeString.
#include "restree/Export.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct resSResTree;
typedef struct resSResTree resSResTree;

// Result codes of every function.
enum {
    reserrOk = 0,
    reserrFailed = -1,
    reserrTimeout = 1,
    reserrNotSupported = 2,
    reserrPathNotFound = 160,
    reserrGetNotSupported = 161,
    reserrSetNotSupported = 162,
    reserrCreateNotSupported = 163,
    reserrDeleteNotSupported = 164,
    reserrOperationFailed = 165,
    reserrInvalidOperation = 166,
    reserrUnknownType = 167,
    reserrTypeMismatch = 168,
    reserrWrongInDataSize = 169,
    reserrPermissionDenied = 170,
    reserrAuthFailed = 171,
    reserrSessionFailed = 172,
    reserrNameNotUnique = 173,
};

// Node and value types. An entry is a branch: it has children and no value.
enum {
    resTypeBool = 1,
    resTypeInt32 = 2,
    resTypeDouble = 3,
    resTypeASCII = 4,
    resTypeEntry = 5,
    resTypeUnicode = 7,
};

// The TCP port of a camera's resource tree; resConnect takes "host:port" for another one.
#define RES_TCP_PORT 22136
// The request time-out of a new handle, in milliseconds.
#define RES_DEFAULT_TIMEOUT_MS 5000

// A tagged value. size is 1 (bool), 4 (int32), 8 (double), the text length + 1 (ascii) or the
// byte count including the terminating 0 code unit (unicode, UTF-16). Values filled by the
// library own their text; resFiniValue releases it.
typedef struct resSValue {
    uint8_t type;
    union {
        bool boolValue;
        int32_t int32Value;
        double doubleValue;
        char* asciiValue;
        uint16_t* unicodeValue;
    } value;
    uint32_t size;
} resSValue;

// A node's attributes: its type and what may be done with it. hintHex asks displays to show an
// int32 node in hexadecimal.
typedef struct resSAttributes {
    uint8_t type;
    bool readable;
    bool writable;
    bool hintHex;
} resSAttributes;

// Kinds of limits.
enum {
    resLimitsNone = 0,
    resLimitsInt32 = 1,  // minInt32 .. maxInt32
    resLimitsDouble = 2, // minDouble .. maxDouble
    resLimitsASCII = 3,  // allowedValues: the texts an ascii node may hold
};

// A node's limits. allowedValues is a list of NUL-terminated texts closed by an empty one, owned
// by the record when the library filled it (resFiniLimits releases it).
typedef struct resSLimits {
    uint8_t kind;
    int32_t minInt32;
    int32_t maxInt32;
    double minDouble;
    double maxDouble;
    char* allowedValues;
} resSLimits;

// A directory listing of resDirOpen.
struct resSDir;
typedef struct resSDir resSDir;

// Attribute bits of a file-system entry.
enum {
    resFileReadOnly = 0x01,
    resFileDirectory = 0x10,
};

// Callbacks. tree is the handle the call was made on.
typedef void (*resNotifyCallback)(void* tree, const char* path, const resSValue* value, void* user);
typedef int (*resValueSetCallback)(void* tree, const char* path, const resSValue* value, void* user);
typedef void (*resValueSetCallbackVoid)(void* tree, const char* path, const resSValue* value, void* user);
// File transfers: offset is the absolute offset of the chunk in the file; a non-zero answer
// aborts the transfer, which then answers reserrOperationFailed.
typedef int (*resFileWriteCallback)(uint32_t offset, void* data, uint32_t count, void* context);
typedef int (*resFileReadCallback)(uint32_t offset, void* data, uint32_t count, void* context);
typedef int (*resProgressCallback)(uint32_t done, uint32_t total, void* context);

// ---- Opening and closing ------------------------------------------------------------------------
// Each sets *out to null first and answers 0 with the new handle in *out on success.

// TCP to host (dotted address or name, optionally ":port"), from localAddress when not null.
RESTREE_EXPORT int resConnect(resSResTree** out, const char* host, const char* localAddress);
// Over the communication-layer control channel port (a serial line). Notifications arrive here.
RESTREE_EXPORT int resOpen(resSResTree** out, uint32_t port);
// Over the communication-layer control control, one request and one reply per transaction
// (requests of at most 256 bytes, replies of at most 512), as a USB Video Class unit carries them.
RESTREE_EXPORT int resOpenUVC(resSResTree** out, int control);
// An offline tree in the SQLite database file path, created when it does not exist.
RESTREE_EXPORT int resOpenDB(resSResTree** out, const char* path);
// The same through the registered SQLite file system vfsName.
RESTREE_EXPORT int resOpenDBEx(resSResTree** out, const char* path, const char* vfsName);
// Closes the connection and its threads and releases the handle, after a call in progress on it
// has returned. resClose and resDisconnect are the same.
RESTREE_EXPORT int resDestroy(resSResTree* tree);
RESTREE_EXPORT int resClose(resSResTree* tree);
RESTREE_EXPORT int resDisconnect(resSResTree* tree);
// Marks the handle shut down: calls waiting on it return, later calls fail. The handle stays
// registered until resDestroy.
RESTREE_EXPORT int resShutdown(resSResTree* tree);
RESTREE_EXPORT int resSetTimeout(resSResTree* tree, uint32_t milliseconds);
RESTREE_EXPORT int resAcquire(resSResTree* tree);
RESTREE_EXPORT int resRelease(resSResTree* tree);

RESTREE_EXPORT const char* resErrorToString(int32_t code);

// ---- Values ---------------------------------------------------------------------------------------
RESTREE_EXPORT int resVerify(resSResTree* tree, const char* path);
RESTREE_EXPORT int resGet(resSResTree* tree, const char* path, resSValue* value);
RESTREE_EXPORT int resSet(resSResTree* tree, const char* path, const resSValue* value, bool notify);
RESTREE_EXPORT void resFiniValue(resSValue* value);

// Integer getters read int32 and bool nodes, cutting to their width; float getters read double
// and int32 nodes; resGetBool reads bool and int32 nodes. Any other node gives reserrTypeMismatch.
RESTREE_EXPORT int resGetBool(resSResTree* tree, const char* path, bool* value);
RESTREE_EXPORT int resGetUInt8(resSResTree* tree, const char* path, uint8_t* value);
RESTREE_EXPORT int resGetInt8(resSResTree* tree, const char* path, int8_t* value);
RESTREE_EXPORT int resGetUInt16(resSResTree* tree, const char* path, uint16_t* value);
RESTREE_EXPORT int resGetInt16(resSResTree* tree, const char* path, int16_t* value);
RESTREE_EXPORT int resGetUInt32(resSResTree* tree, const char* path, uint32_t* value);
RESTREE_EXPORT int resGetInt32(resSResTree* tree, const char* path, int32_t* value);
RESTREE_EXPORT int resGetInt(resSResTree* tree, const char* path, int* value);
RESTREE_EXPORT int resGetFlt32(resSResTree* tree, const char* path, float* value);
RESTREE_EXPORT int resGetFlt64(resSResTree* tree, const char* path, double* value);
RESTREE_EXPORT int resGetDouble(resSResTree* tree, const char* path, double* value);
// An ascii or unicode node as UTF-8 text, released with resFreeString.
RESTREE_EXPORT int resGetString(resSResTree* tree, const char* path, char** value);

// Setters write through resSet: integers as int32 values, floats as double values.
RESTREE_EXPORT int resSetBool(resSResTree* tree, const char* path, bool value, bool notify);
RESTREE_EXPORT int resSetUInt8(resSResTree* tree, const char* path, uint8_t value, bool notify);
RESTREE_EXPORT int resSetInt8(resSResTree* tree, const char* path, int8_t value, bool notify);
RESTREE_EXPORT int resSetUInt16(resSResTree* tree, const char* path, uint16_t value, bool notify);
RESTREE_EXPORT int resSetInt16(resSResTree* tree, const char* path, int16_t value, bool notify);
RESTREE_EXPORT int resSetUInt32(resSResTree* tree, const char* path, uint32_t value, bool notify);
RESTREE_EXPORT int resSetInt32(resSResTree* tree, const char* path, int32_t value, bool notify);
RESTREE_EXPORT int resSetInt(resSResTree* tree, const char* path, int value, bool notify);
RESTREE_EXPORT int resSetFlt32(resSResTree* tree, const char* path, bool notify, float value);
RESTREE_EXPORT int resSetFlt64(resSResTree* tree, const char* path, double value, bool notify);
RESTREE_EXPORT int resSetDouble(resSResTree* tree, const char* path, double value, bool notify);
RESTREE_EXPORT int resSetString(resSResTree* tree, const char* path, const char* value, bool notify);

RESTREE_EXPORT int resGetAttributes(resSResTree* tree, const char* path, resSAttributes* attributes);
// 0 and the node's limits (kind resLimitsNone when it has none).
RESTREE_EXPORT int resGetLimits(resSResTree* tree, const char* path, resSLimits* limits);
RESTREE_EXPORT void resFiniLimits(resSLimits* limits);
// Numeric limits of a double or int32 node; reserrGetNotSupported when the node has none.
RESTREE_EXPORT int resGetLimitsFlt32Ex(resSResTree* tree, const char* path, float* min, float* max);
RESTREE_EXPORT int resGetLimitsFlt64Ex(resSResTree* tree, const char* path, double* min, double* max);
RESTREE_EXPORT int resGetLimitsInt32Ex(resSResTree* tree, const char* path, int32_t* min, int32_t* max);
// The allowed texts of a kind-3 record (reserrTypeMismatch for another kind), owned by the record.
RESTREE_EXPORT int resGetLimitsASCIIAllowedValues(const resSLimits* limits, const char** list);
RESTREE_EXPORT const char* resGetFirstASCIIAllowedValue(const char* list);
RESTREE_EXPORT const char* resGetNextASCIIAllowedValue(const char* value);

// ---- Children ---------------------------------------------------------------------------------------
// The child names in the tree's order as one list released with resFreeString;
// reserrInvalidOperation for a node that is no entry.
RESTREE_EXPORT int resGetChildren(resSResTree* tree, const char* path, char** list);
RESTREE_EXPORT const char* resGetFirstChild(const char* list);
RESTREE_EXPORT const char* resGetNextChild(const char* name);
// The last component of a dotted path (the path itself when it has no dot).
RESTREE_EXPORT const char* resGetNodeName(const char* path);

// ---- Memory ---------------------------------------------------------------------------------------
RESTREE_EXPORT void* resAlloc(uint32_t size);
RESTREE_EXPORT void resFree(void* pointer);
RESTREE_EXPORT void resFreeString(char** text);

// ---- Notifications ---------------------------------------------------------------------------
// One callback per handle, called on the transport's notification thread for each change of a
// subscribed node. Subscriptions travel over the serial transport; the database transport
// answers 0 and does nothing; TCP and UVC answer reserrNotSupported.
RESTREE_EXPORT int resSetNotifyCallback(resSResTree* tree, resNotifyCallback callback, void* user);
RESTREE_EXPORT int resSubscribe(resSResTree* tree, const char* path);
RESTREE_EXPORT int resUnsubscribe(resSResTree* tree, const char* path);
RESTREE_EXPORT int resUnsubscribeAll(resSResTree* tree);

// ---- Camera file system ---------------------------------------------------------------------------
// Paths are absolute ("/dir/name"); "." and ".." components are refused.
// pattern: wildcards ('*', '?') with '|' between alternatives; null or "" lists every entry.
RESTREE_EXPORT int resDirOpen(resSResTree* tree, resSDir** dir, const char* directory, const char* pattern);
// 0 for each entry (name valid until the next read or the close), -1 after the last.
RESTREE_EXPORT int resDirRead(resSDir* dir, const char** name, uint8_t* attribute, uint32_t* size,
                              uint64_t* time);
RESTREE_EXPORT int resDirClose(resSDir* dir);
RESTREE_EXPORT int resFileExists(resSResTree* tree, const char* path);
// time: seconds since 1970-01-01 UTC of the last change.
RESTREE_EXPORT int resGetFileInfo(resSResTree* tree, const char* path, uint8_t* attribute, uint32_t* size,
                                  uint64_t* time);
RESTREE_EXPORT int resCreateFile(resSResTree* tree, const char* path, uint32_t flags);
RESTREE_EXPORT int resDeleteFile(resSResTree* tree, const char* path);
RESTREE_EXPORT int resRenameFile(resSResTree* tree, const char* oldPath, const char* newPath);
RESTREE_EXPORT int resCreateDir(resSResTree* tree, const char* path);
RESTREE_EXPORT int resRemoveDir(resSResTree* tree, const char* path);
RESTREE_EXPORT int resRecvFile(resSResTree* tree, const char* path, resFileWriteCallback write, void* context,
                               resProgressCallback progress, void* progressContext);
// Replaces the file with size bytes; an aborted upload leaves the earlier file as it was.
RESTREE_EXPORT int resSendFile(resSResTree* tree, const char* path, uint32_t size, resFileReadCallback read,
                               void* context, resProgressCallback progress, void* progressContext);
RESTREE_EXPORT int resGetFileID(resSResTree* tree, const char* path, uint32_t* id);
// Copies size bytes at offset of file id into data; reserrWrongInDataSize past the end.
RESTREE_EXPORT int resReadFile(resSResTree* tree, uint32_t id, void* data, uint32_t offset, uint32_t size);

// ---- Database trees only (others answer reserrNotSupported) ---------------------------------------
// Adds a node below an existing entry: value may be null (the type's zero), limits may be null.
RESTREE_EXPORT int resAddResource(resSResTree* tree, const char* path, const resSAttributes* attributes,
                                  const resSLimits* limits, const resSValue* value);
// Removes a node and everything below it.
RESTREE_EXPORT int resUnlinkResource(resSResTree* tree, const char* path);
// Called after every successful write of a value (resSet and the typed setters), once the write
// is committed, on the writing thread inside the write call, with the handle's lock held: it may
// write the tree again. Node additions and removals do not call it. Its answer is not used.
RESTREE_EXPORT int resSetValueSetCallback(resSResTree* tree, resValueSetCallback callback, void* user);
RESTREE_EXPORT int resSetValueSetCallbackVoid(resSResTree* tree, resValueSetCallbackVoid callback,
                                              void* user);

#ifdef __cplusplus
}

// Callers whose callback answers nothing, and callers that remove the callback.
inline int resSetValueSetCallback(resSResTree* tree, resValueSetCallbackVoid callback, void* user) {
    return resSetValueSetCallbackVoid(tree, callback, user);
}
inline int resSetValueSetCallback(resSResTree* tree, decltype(nullptr), void* user) {
    return resSetValueSetCallback(tree, static_cast<resValueSetCallback>(nullptr), user);
}
#endif
