#pragma once
// Finding the maker's RTSP cameras: DNS service discovery of "_vurk-ircam._tcp.local" on every
// adapter, then a look at each candidate's resource tree, which must be an RTSP camera's (an
// ".rtp" tree, no ".gcam" tree, streaming not switched off).
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/Sync.h"

#include <cstdint>

namespace tyx::cam::priv {

// One camera that answered the browse.
struct SCaptureDevice {
    std::uint32_t ip = 0; // network byte order: the first byte in memory is the first dotted number
    tyx::CString name;    // the DNS-SD instance name
};

// What the browse callback fills, from one thread per adapter at once.
struct SCaptureDeviceList {
    tyx::TArray<SCaptureDevice>& list;
    tyx::CMutex mutex;
};

// The service that the cameras announce.
inline constexpr const char* kCaptureService = "_vurk-ircam._tcp.local";
// How long each adapter listens. Responders delay shared (PTR) answers by 20 to 120 ms, so the
// window holds the latest of them with room to spare.
inline constexpr int kBrowseWindowMs = 250;

// "%d.%d.%d.%d" of the four bytes of ip in memory order.
tyx::CString DottedAddress(std::uint32_t ip);

// Appends {ip, name} to the SCaptureDeviceList that context points to, unless the address is in
// it already (the first name seen for an address wins).
void dns_sd_cb(std::uint32_t ip, const char* name, void* context);

// Whether the camera at the dotted address has an RTSP camera's resource tree; every skip is
// logged when the log is verbose, a tree that cannot be reached always. details adds the
// camera's identity to the verbose log.
bool CheckCaptureDevice(const tyx::CString& address, bool details);

// Browses, then keeps the cameras that pass CheckCaptureDevice in the order found; true when at
// least one is left. list is emptied first.
bool FindCaptureDevices(tyx::TArray<SCaptureDevice>& list, bool details);

} // namespace tyx::cam::priv
