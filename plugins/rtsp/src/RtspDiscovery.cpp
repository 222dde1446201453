// Discovery of the RTSP cameras by DNS service discovery and their resource trees.
#include "RtspDiscovery.h"

#include "dns/dns.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"

#include <cstring>

namespace tyx::cam::priv {

namespace {

// A text node of the tree, or "Error" when it cannot be read.
tyx::CString TextOrError(resSResTree* tree, const char* path) {
    // Stays null if the read fails, so the check below can tell an unread node from a text.
    char* text = nullptr;
    tyx::CString value("Error");
    // The text has to be taken over before resFreeString releases it; a failed read leaves "Error"
    // in place.
    if (resGetString(tree, path, &text) == reserrOk && text)
        value = text;
    resFreeString(&text);
    return value;
}

void LogSkip(const tyx::CString& address, const char* why) {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("VURKRTSP::FindCaptureDevices(%s): %s", address.c_str(), why);
}

// The tree's verdict; the caller disconnects.
bool IsRtspCameraTree(resSResTree* tree, const tyx::CString& address) {
    // This test comes first, so a tree with both .gcam and .rtp is skipped.
    if (resVerify(tree, ".gcam") == reserrOk) {
        LogSkip(address, ".gcam tree found, skipping.");
        return false;
    }
    if (resVerify(tree, ".rtp") != reserrOk) {
        LogSkip(address, ".rtp tree not found, skipping.");
        return false;
    }
    static constexpr const char* kEnabled = ".rtp.caps.config.rtsp.streaming.enabled";
    // A tree without this node counts as streaming; the node can only rule a camera out.
    if (resVerify(tree, kEnabled) != reserrOk)
        return true;
    // Here the node exists, so a value that cannot be read rejects the camera just as false does.
    bool enabled = false;
    if (resGetBool(tree, kEnabled, &enabled) == reserrOk && enabled)
        return true;
    LogSkip(address, "rtsp streaming not enabled, skipping.");
    return false;
}

} // namespace

tyx::CString DottedAddress(std::uint32_t ip) {
    unsigned char bytes[4];
    std::memcpy(bytes, &ip, sizeof(bytes));
    return tyx::CString::FromFormat("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

void dns_sd_cb(std::uint32_t ip, const char* name, void* context) {
    auto* found = static_cast<SCaptureDeviceList*>(context);
    if (!found || !name)
        return;
    try {
        SCaptureDevice device;
        device.ip = ip;
        device.name = name;
        // The search and the Add share one hold of the lock; otherwise two adapter threads could
        // both miss the same address and add it twice. The device is built beforehand to keep the
        // hold short.
        tyx::CAutoLock lock(found->mutex);
        for (const SCaptureDevice& known : found->list)
            if (known.ip == ip)
                return;
        found->list.Add(device); // out of memory drops this answer and keeps the others
    } catch (...) {
        // The name could not be copied: this answer is lost, the others are kept.
    }
}

bool CheckCaptureDevice(const tyx::CString& address, bool details) {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("VURKRTSP::FindCaptureDevices(): Found device %s.", address.c_str());
    resSResTree* tree = nullptr;
    if (resConnect(&tree, address.c_str(), nullptr) != reserrOk) {
        tyx::logger().WriteLine("VURKRTSP::FindCaptureDevices(%s): Failed to connect.", address.c_str());
        return false;
    }
    // These four reads serve the log alone, so they are made only when it will show them, and a
    // node that fails does not affect the verdict.
    if (details && tyx::logger().verbose()) {
        const tyx::CString hwtype = TextOrError(tree, ".version.hwtype");
        const tyx::CString name = TextOrError(tree, ".version.product.name");
        const tyx::CString serial = TextOrError(tree, ".version.product.serial");
        const tyx::CString segment = TextOrError(tree, ".caps.config.segment");
        tyx::logger().WriteLine(
            "VURKRTSP::FindCaptureDevices(%s): hwtype: %s, name: %s, serial: %s, segment: %s.",
            address.c_str(), hwtype.c_str(), name.c_str(), serial.c_str(), segment.c_str());
    }
    // The verdict is kept in a variable so that the tree is disconnected whether the camera passes
    // or not.
    const bool keep = IsRtspCameraTree(tree, address);
    resDisconnect(tree);
    return keep;
}

bool FindCaptureDevices(tyx::TArray<SCaptureDevice>& list, bool details) {
    list.clear();
    tyx::TArray<SCaptureDevice> candidates;
    {
        // found refers to candidates, so the callbacks fill that array directly. It lives in this
        // block, so no callback may run once dns_sd has returned.
        SCaptureDeviceList found{candidates, {}};
        dns_sd(kCaptureService, &dns_sd_cb, &found, kBrowseWindowMs);
    }
    // The cameras are contacted one after another once the browse is over, so a slow connection
    // holds up neither the callbacks nor their lock.
    for (const SCaptureDevice& candidate : candidates)
        if (CheckCaptureDevice(DottedAddress(candidate.ip), details))
            list.Add(candidate);
    return !list.empty();
}

} // namespace tyx::cam::priv
