#pragma once
// The communication layer: a process-wide registry of control channels, each known by a 32-bit
// id. A device that owns a link creates a channel and installs its read, write and flush
// functions; protocol code (GenCP, CoaXPress, the resource tree) then reaches the link by id.
//
// Read and write functions take the id, a buffer and a byte count (in: wanted, out: done) and
// answer 0 or a non-zero error. A read may deliver fewer bytes than wanted (also none), and a
// write may take fewer than offered: callers loop. Results of the installed functions are passed
// on unchanged; a channel without the function answers -1.
//
// Every function may be called from any thread. The installed functions run without the
// registry's lock held, so they may call back into the layer; a channel that is closed while one
// of its functions runs stays alive until that call has returned.
#include "linklayer/Export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*commReadWriteFunction)(int id, void* buffer, int* size);
typedef int (*commFlushFunction)(int id);
// Called once when a channel ends (commCloseControl), after its last function call returned.
typedef void (*commCloseFunction)(int id, void* param);

// Owner side. kind: 0 for a control channel (the only kind). 0 on success with the new id in
// *id; -1 for a bad kind or a null id pointer. Ids are positive and never reused in a process.
LINKLAYER_EXPORT int commCreateControl(int kind, int* id);
// 0 on success, -1 when id is not a live channel.
LINKLAYER_EXPORT int commCloseControl(int id);
LINKLAYER_EXPORT int commSetDeviceID(int id, int deviceId);
LINKLAYER_EXPORT int commGetDeviceID(int id, int* deviceId);
LINKLAYER_EXPORT int commSetControlParam(int id, void* param);
// *param becomes the stored parameter (null when none was set); -1 when id is not live (and
// *param is then null).
LINKLAYER_EXPORT int commGetControlParam(int id, void** param);
LINKLAYER_EXPORT int commReadControlFunction(int id, commReadWriteFunction fn);
LINKLAYER_EXPORT int commWriteControlFunction(int id, commReadWriteFunction fn);
LINKLAYER_EXPORT int commFlushControlFunction(int id, commFlushFunction fn);
LINKLAYER_EXPORT int commCloseControlFunction(int id, commCloseFunction fn);

// User side. A negative *size is refused with -1 (and *size becomes 0).
LINKLAYER_EXPORT int commReadControl(int id, void* buffer, int* size);
LINKLAYER_EXPORT int commWriteControl(int id, void* buffer, int* size);
LINKLAYER_EXPORT int commFlushControl(int id);
// Exclusive use of a channel by one thread (recursive); other threads wait in commAcquireControl
// until the owner has released it as often as it acquired it. 0 on success; -1 for an id that
// is not live or a release by a thread that does not hold the channel.
LINKLAYER_EXPORT int commAcquireControl(int id);
LINKLAYER_EXPORT int commReleaseControl(int id);
// Non-zero for an id that is not a live channel, 0 for a live one.
LINKLAYER_EXPORT int commValidControl(int id);

// One process-wide recursive lock, for callers that change several channels together.
LINKLAYER_EXPORT void commMutexLock(void);
LINKLAYER_EXPORT void commMutexUnlock(void);

#ifdef __cplusplus
}
#endif
