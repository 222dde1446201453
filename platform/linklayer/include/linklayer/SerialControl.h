#pragma once
// A control channel of the communication layer over a POSIX serial line: the device node is
// opened in raw mode (8 data bits, no parity, one stop bit, no flow control) at the given rate.
// A pty stands in for a camera's serial line in the same way.
//
// Reads collect up to the wanted count for a few milliseconds and answer what they have (also
// nothing); writes answer how many bytes the line took. commCloseControl closes the line.
#include "linklayer/Export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Opens the device node and creates a channel for it. 0 on success with the id in *id; -1 when
// the node cannot be opened or set up, or the rate is not one of the standard rates.
LINKLAYER_EXPORT int commOpenSerialControl(const char* device, int baudRate, int* id);
// Changes the rate of the line behind a channel of commOpenSerialControl. 0 on success.
LINKLAYER_EXPORT int commSetSerialBaudRate(int id, int baudRate);
// The rate set last (0 for an id that is not a serial channel).
LINKLAYER_EXPORT int commGetSerialBaudRate(int id);

#ifdef __cplusplus
}
#endif
