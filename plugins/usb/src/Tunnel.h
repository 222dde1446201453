#pragma once
// The resource-tree tunnel through a vendor extension unit of a camera's UVC control interface:
// a request is written into control selector 1 of the unit and the reply read back from it.
// The tunnel sits behind a control channel of the communication layer, whose three callbacks
// here work on a control record (SControlRecord) given to the channel as its parameter.
#include "UvcCalls.h"

#include <cstdint>

namespace tyx::cam::priv {

// Bytes a transaction moves each way at most.
constexpr std::uint16_t kTunnelMax = 256;
// The control selector of the unit that carries the tunnel.
constexpr std::uint8_t kTunnelSelector = 1;
// The unit's guidExtensionCode in descriptor byte order ({FA591FD4-9450-3A46-B3BB-E7858A831FA3}).
extern const std::uint8_t kTunnelUnitGuid[16];

// The reply side of one open tunnel: the reply waiting to be read (replyLength 0: none).
struct SReplyBuffer {
    std::uint8_t reply[kTunnelMax] = {};
    std::uint16_t replyLength = 0;
};

// A discovery step's tunnel: the libuvc handle, the unit and the reply.
struct SControlRecord : SReplyBuffer {
    uvc_device_handle_t* handle = nullptr;
    std::uint32_t unit = 0;
};

// The first extension unit of the handle with the tunnel's GUID; false when there is none.
bool FindExtensionNode(uvc_device_handle_t* handle, std::uint32_t& unit);

// One request-reply exchange. False leaves reply and replyLength untouched: the control's length
// cannot be read, the request is refused, a read fails, or the camera's reply stays empty after
// the last poll (waits of 50 ms doubling to 3200 ms).
bool uvcTransact(uvc_device_handle_t* handle, std::uint32_t unit, const void* request,
                 std::uint16_t requestLength, std::uint8_t* reply, std::uint16_t& replyLength);

// What the write callback does: *length becomes 0; a request of at most kTunnelMax bytes is sent
// and its reply left in the buffer (a failed exchange is not reported). Always 0.
int TunnelWrite(uvc_device_handle_t* handle, std::uint32_t unit, SReplyBuffer& buffer, void* data,
                int* length);
// What the read callback does: a capacity below kTunnelMax reads nothing; otherwise the waiting
// reply is taken (at most once) and its length stored in *length. Always 0.
int TunnelRead(SReplyBuffer& buffer, void* data, int* length);
// Forgets the waiting reply.
void TunnelFlush(SReplyBuffer& buffer);

// The communication-layer callbacks over the SControlRecord of the control; -1 without one.
int uvcWriteControl(int control, void* data, int* length);
int uvcReadControl(int control, void* data, int* length);
int uvcFlushControl(int control);

} // namespace tyx::cam::priv
