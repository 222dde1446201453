#pragma once
// Link-layer helpers of the register ports: whole transfers over a control channel of the
// communication layer (linklayer/LinkLayer.h), which itself may move fewer bytes per call.
#include "tyx/cam/gic/Export.h"

namespace tyx::cam::gic {

// Result of commRead when the bytes did not all arrive in time, and of commWrite when the line
// took nothing for that long.
constexpr int kCommTimeout = 4;

// Reads exactly length bytes into buffer, retrying short or failed reads after 1 ms until more
// than timeoutMs milliseconds have passed since the call began. 0 when all arrived, otherwise
// kCommTimeout (the bytes that came are in the buffer).
GENICAMADAPTER_EXPORT int commRead(int port, void* buffer, int length, int timeoutMs);
// Writes all length bytes. 0 on success, or the first non-zero result of the layer; a line that
// takes nothing for a second gives kCommTimeout, so that a stuck line cannot hold the caller.
GENICAMADAPTER_EXPORT int commWrite(int port, void* buffer, int length);
// Discards what the line holds.
GENICAMADAPTER_EXPORT int commFlush(int port);

} // namespace tyx::cam::gic
