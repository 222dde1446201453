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

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*commReadWriteFunction)(int id, void* buffer, int* size);
typedef int (*commFlushFunction)(int id);
// Called once when a channel ends (commCloseControl), after its last function call returned.
typedef void (*commCloseFunction)(int id, void* param);

// Owner side. kind: 0 for a control channel (the only kind). 0 on success with the new id in
// *id; -1 for a bad kind or a null id pointer. Ids are positive and never reused in a process.
int commCreateControl(int kind, int* id);
// 0 on success, -1 when id is not a live channel.
int commCloseControl(int id);
int commSetDeviceID(int id, int deviceId);
int commGetDeviceID(int id, int* deviceId);
int commSetControlParam(int id, void* param);
// *param becomes the stored parameter (null when none was set); -1 when id is not live (and
// *param is then null).
int commGetControlParam(int id, void** param);
int commReadControlFunction(int id, commReadWriteFunction fn);
int commWriteControlFunction(int id, commReadWriteFunction fn);
int commFlushControlFunction(int id, commFlushFunction fn);
int commCloseControlFunction(int id, commCloseFunction fn);

// User side. A negative *size is refused with -1 (and *size becomes 0).
int commReadControl(int id, void* buffer, int* size);
int commWriteControl(int id, void* buffer, int* size);
int commFlushControl(int id);
// Exclusive use of a channel by one thread (recursive); other threads wait in commAcquireControl
// until the owner has released it as often as it acquired it. 0 on success; -1 for an id that
// is not live or a release by a thread that does not hold the channel.
int commAcquireControl(int id);
int commReleaseControl(int id);
// Non-zero for an id that is not a live channel, 0 for a live one.
int commValidControl(int id);

// One process-wide recursive lock, for callers that change several channels together.
void commMutexLock(void);
void commMutexUnlock(void);

#ifdef __cplusplus
}
#endif
