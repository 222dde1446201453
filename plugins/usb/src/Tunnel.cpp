// The extension-unit tunnel: finding the unit, one transaction, and the channel callbacks.
//
// A camera answers a request some time after it was written: until then its control reads all
// zero in the first two bytes. The reply is polled with doubling waits; a reply that is still
// empty after the last poll is no reply at all, and the transaction fails rather than handing
// the resource tree a block of zeros to parse.
#include "Tunnel.h"

#include "linklayer/LinkLayer.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam::priv {

const std::uint8_t kTunnelUnitGuid[16] = {0xd4, 0x1f, 0x59, 0xfa, 0x50, 0x94, 0x46, 0x3a,
                                          0xb3, 0xbb, 0xe7, 0x85, 0x8a, 0x83, 0x1f, 0xa3};

namespace {

// The wait after writing a request, and the first wait between polls of an empty reply.
constexpr unsigned kSettleMs = 20;
constexpr unsigned kFirstPollMs = 50;
// Polls after the first: at most seven reads in all.
constexpr int kMorePolls = 6;

bool Empty(const std::uint8_t* buffer) {
    return buffer[0] == 0 && buffer[1] == 0;
}

// The transfer length for a control of length L: the tunnel's maximum above it, and also for a
// control that reports 2 bytes (cameras whose length request answers the size of its own field).
int TransferLength(int controlLength) {
    return controlLength > kTunnelMax || controlLength == 2 ? kTunnelMax : controlLength;
}

SControlRecord* RecordOf(int control) {
    void* param = nullptr;
    commGetControlParam(control, &param);
    return static_cast<SControlRecord*>(param);
}

} // namespace

bool FindExtensionNode(uvc_device_handle_t* handle, std::uint32_t& unit) {
    for (const uvc_extension_unit_t* u = uvcCalls().uvc_get_extension_units(handle); u; u = u->next) {
        if (std::memcmp(u->guidExtensionCode, kTunnelUnitGuid, sizeof(kTunnelUnitGuid)) == 0) {
            unit = u->bUnitID;
            return true;
        }
    }
    return false;
}

bool uvcTransact(uvc_device_handle_t* handle, std::uint32_t unit, const void* request,
                 std::uint16_t requestLength, std::uint8_t* reply, std::uint16_t& replyLength) {
    const SUvcCalls& uvc = uvcCalls();
    const auto id = static_cast<std::uint8_t>(unit);
    const int controlLength = uvc.uvc_get_ctrl_len(handle, id, kTunnelSelector);
    if (controlLength <= 0)
        return false;
    const int n = TransferLength(controlLength);
    std::uint8_t buffer[kTunnelMax] = {};
    std::memcpy(buffer, request, std::min<std::size_t>(requestLength, static_cast<std::size_t>(n)));
    if (uvc.uvc_set_ctrl(handle, id, kTunnelSelector, buffer, n) < 0)
        return false;
    uvc.sleep_ms(kSettleMs);
    unsigned delay = kFirstPollMs;
    int r = 0;
    for (int i = 0;; ++i) {
        std::memset(buffer, 0, sizeof(buffer));
        r = uvc.uvc_get_ctrl(handle, id, kTunnelSelector, buffer, n, UVC_GET_CUR);
        if (r < 0 || !Empty(buffer))
            break;
        if (r > 0) {
            uvc.sleep_ms(delay);
            delay *= 2;
        }
        if (i >= kMorePolls)
            break;
    }
    if (r <= 0 || Empty(buffer))
        return false;
    replyLength = static_cast<std::uint16_t>(std::min(n, r));
    std::memcpy(reply, buffer, replyLength);
    return true;
}

int TunnelWrite(uvc_device_handle_t* handle, std::uint32_t unit, SReplyBuffer& buffer, void* data,
                int* length) {
    const auto n = static_cast<unsigned>(*length);
    *length = 0;
    if (n <= kTunnelMax)
        uvcTransact(handle, unit, data, static_cast<std::uint16_t>(n), buffer.reply, buffer.replyLength);
    return 0;
}

int TunnelRead(SReplyBuffer& buffer, void* data, int* length) {
    const int capacity = *length;
    *length = 0;
    if (capacity < kTunnelMax)
        return 0;
    const std::uint16_t n = std::min<std::uint16_t>(buffer.replyLength, kTunnelMax);
    std::memcpy(data, buffer.reply, n);
    *length = n;
    buffer.replyLength = 0;
    return 0;
}

void TunnelFlush(SReplyBuffer& buffer) {
    buffer.replyLength = 0;
}

int uvcWriteControl(int control, void* data, int* length) {
    SControlRecord* record = RecordOf(control);
    if (!record)
        return -1;
    return TunnelWrite(record->handle, record->unit, *record, data, length);
}

int uvcReadControl(int control, void* data, int* length) {
    SControlRecord* record = RecordOf(control);
    if (!record)
        return -1;
    return TunnelRead(*record, data, length);
}

int uvcFlushControl(int control) {
    SControlRecord* record = RecordOf(control);
    if (!record)
        return -1;
    TunnelFlush(*record);
    return 0;
}

} // namespace tyx::cam::priv
