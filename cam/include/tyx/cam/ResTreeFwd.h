#pragma once
// What the camera library knows of the resource tree: its connection handle, as an opaque type,
// and the two byte helpers that register and packet code shares with it.
//
// libtyxcam never links the resource-tree library. Devices hand the handle out from
// IDevice::GetResTree; only code that links the resource tree looks inside it. The handle belongs
// to the device: it is opened on first use and destroyed when the device closes, so callers hold
// it only while the device is open and never free it.
#include "tyx/ByteOrder.h"

struct resSResTree;

namespace tyx::cam {

// The unsigned int stored at buffer + offset in host byte order; no alignment is required.
inline unsigned int memReadUInt32(const void* buffer, unsigned int offset) {
    return tyx::LoadHost<unsigned int>(static_cast<const unsigned char*>(buffer) + offset);
}

// Stores value at buffer + offset in host byte order, unaligned; answers the offset behind it.
inline unsigned int memWriteUInt32(void* buffer, unsigned int offset, unsigned int value) {
    tyx::StoreHost(static_cast<unsigned char*>(buffer) + offset, value);
    return offset + static_cast<unsigned int>(sizeof(value));
}

} // namespace tyx::cam
