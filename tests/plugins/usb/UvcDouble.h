#pragma once
// CUvcDouble: a scripted USB bus in place of libuvc (through the plug-in's table of uvc calls).
// Each camera has a vendor, a bus place, extension units, a tunnel control of some length, format
// descriptors and a streaming thread. Behind the tunnel unit a resource-tree test server's session
// answers from a database tree of the camera's own, so the resource-tree library runs for real
// through the plug-in's tunnel. A handle's control interface answers only once claimed with the
// kernel driver detached. Waits of the plug-in are recorded and return at once.
#include "UvcCalls.h"

#include "TreeServer.h"
#include "tyx/test/TempDir.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tyx::cam::test {

// One frame descriptor: its size and either listed rates or a continuous range of intervals.
struct SFrameSetup {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint32_t> rates; // listed frames per second; empty: the range below
    std::uint32_t minInterval = 0;    // 100 ns units
    std::uint32_t maxInterval = 0;
    std::uint32_t step = 0;
};

// One format descriptor: its GUID (a FourCC's or MJPEG's) and subtype.
struct SFormatSetup {
    std::string fourcc; // "YUY2", "MJPG" (zero tail), anything else
    enum uvc_vs_desc_subtype subtype = UVC_VS_FORMAT_UNCOMPRESSED;
    std::vector<SFrameSetup> frames;
};

struct SCameraSetup {
    std::uint16_t vendor = 0;
    std::uint8_t bus = 1;
    std::uint8_t address = 1;
    std::string serial; // empty: the camera's tree has no serial node
    bool tunnelUnit = true;
    bool otherUnitFirst = true; // a unit of another GUID ahead of the tunnel's
    std::uint8_t unitId = 4;
    int controlLength = 256;
    bool heldElsewhere = false; // uvc_open fails with UVC_ERROR_BUSY
    std::vector<SFormatSetup> formats;
    // The payloads the stream sends, one a frame, in turn and over again; empty: 64 bytes of 0x5a.
    std::vector<std::vector<std::uint8_t>> payloads;
};

class CUvcDouble {
public:
    CUvcDouble();
    ~CUvcDouble();

    // Adds a camera; answers its index.
    std::size_t AddCamera(const SCameraSetup& setup);
    // The camera whose unit's GET_CUR answers come from script instead of its tree (set: the
    // request written; get: fill data of len bytes, answer uvc_get_ctrl's result).
    void Script(std::size_t camera, std::function<void(const std::uint8_t*, int)> set,
                std::function<int(std::uint8_t*, int)> get);
    // A handle on camera, as uvc_open gives it (for tests that call the tunnel directly).
    uvc_device_handle_t* Handle(std::size_t camera);

    uvc_error_t initResult = UVC_SUCCESS;
    int startFailures = 0; // uvc_start_streaming calls that fail before one succeeds
    uvc_error_t probeResult = UVC_SUCCESS;

    // What the plug-in did.
    struct SSet {
        std::size_t camera;
        std::vector<std::uint8_t> data;
    };
    std::vector<SSet> sets();
    int gets();
    std::vector<unsigned> waits();
    std::vector<uvc_stream_ctrl_t> starts(); // the records of successful starts
    int stops();
    int openNow();    // handles open at this moment
    int maxOpen();    // the most handles open at once
    int references(); // device references outstanding (lists and uvc_ref_device)
    int contexts();   // contexts initialised and not yet ended
    // Handles closed with the control interface still claimed (the kernel's driver not given
    // back).
    int leftClaimed();
    // Waits until at least n frames were delivered since the last start.
    bool WaitForFrames(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until uvc_stop_streaming has been called at least n times (it counts before it joins
    // the streaming thread, so a frame callback may wait for it).
    bool WaitForStops(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void ClearRecord();

    // The table the plug-in calls while this double lives.
    static const priv::SUvcCalls& Calls();

private:
    struct SCamera;
    struct SHandle;
    friend struct SCalls;
    std::unique_ptr<SCamera> MakeCamera(const SCameraSetup& setup);
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<SCamera>> m_cameras;
    std::vector<std::unique_ptr<SHandle>> m_handles;
    std::vector<SSet> m_sets;
    std::vector<unsigned> m_waits;
    std::vector<uvc_stream_ctrl_t> m_starts;
    int m_gets = 0;
    int m_stops = 0;
    int m_open = 0;
    int m_maxOpen = 0;
    int m_references = 0;
    int m_contexts = 0;
    int m_leftClaimed = 0;
    int m_frames = 0;
    tyx::test::CTempDir m_dir{"tyx-usb"};
};

} // namespace tyx::cam::test
