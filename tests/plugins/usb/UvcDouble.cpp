// The scripted bus behind the plug-in's table of uvc calls.
#include "UvcDouble.h"

#include "TreeFixture.h"
#include "Tunnel.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam::test {

namespace {

// Stands in for the USB video library with functions that work on cameras held in memory. The
// constructor installs the table of calls, AddCamera builds descriptors and a resource tree per
// camera, and the plug-in then reaches the SCalls functions, which find the double through this
// pointer. Opaque device and handle pointers are really SCamera and SHandle objects. One mutex
// guards the records, and one condition variable reports frames and stops from the stream threads.
// Because of the single pointer, only one double may exist at a time, and it must outlive whatever
// still calls the table.
CUvcDouble* gDouble = nullptr;

// Identifies an extension unit that is not the tunnel, for setups where the plug-in has to look
// past it.
const std::uint8_t kOtherGuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Puts up to four characters of the code in bytes 0 to 3. The fixed tail fills bytes 4 to 15,
// except for "MJPG", where they stay zero.
void FormatGuid(const std::string& fourcc, std::uint8_t guid[16]) {
    static const std::uint8_t tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                          0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    std::memset(guid, 0, 16);
    std::memcpy(guid, fourcc.data(), std::min<std::size_t>(4, fourcc.size()));
    if (fourcc != "MJPG")
        std::memcpy(guid + 4, tail, sizeof(tail));
}

} // namespace

// Owns everything that the raw descriptor pointers refer to. Formats and frames are held by
// unique_ptr, so their addresses stay the same while the vectors grow and the next and parent
// links remain valid.
struct CUvcDouble::SCamera {
    SCameraSetup setup;
    std::vector<uvc_extension_unit_t> units;
    std::vector<std::unique_ptr<uvc_format_desc_t>> formats;
    std::vector<std::unique_ptr<uvc_frame_desc_t>> frames;
    std::vector<std::vector<std::uint32_t>> intervals;
    resSResTree* tree = nullptr;
    std::unique_ptr<res::test::CTreeServer> server;
    std::unique_ptr<res::test::CUVCTunnelEndpoint> endpoint;
    // When set, these take the place of the endpoint for writes and reads of the tunnel control.
    std::function<void(const std::uint8_t*, int)> scriptSet;
    std::function<int(std::uint8_t*, int)> scriptGet;
    // The stream of the camera's open handle.
    std::thread stream;
    bool stop = false;
    // One payload of 64 bytes by default. The list must not be empty, as the stream thread takes
    // the frame number modulo its size.
    std::vector<std::vector<std::uint8_t>> payloads{std::vector<std::uint8_t>(64, 0x5a)};

    ~SCamera() {
        // Torn down from the user to the used: the endpoint refers to the server and the server to
        // the tree, so the tree goes last.
        endpoint.reset();
        if (server)
            server->Stop();
        server.reset();
        if (tree)
            resDestroy(tree);
    }
};

// A handle's control interface is held by the kernel's video driver until it is claimed with
// the driver detached; control requests to it fail until then, as usbfs refuses them.
struct CUvcDouble::SHandle {
    SCamera* camera = nullptr;
    bool autoDetach = false;
    bool claimed = false;
};

CUvcDouble::CUvcDouble() {
    // Set before the table is installed, since the functions in it use the pointer without
    // checking it.
    gDouble = this;
    priv::SetUvcCalls(&Calls());
}

CUvcDouble::~CUvcDouble() {
    priv::SetUvcCalls(nullptr);
    for (auto& camera : m_cameras) {
        // A test may end with a stream still running. Destroying a joinable std::thread terminates
        // the process, so each one is stopped and joined here.
        if (camera->stream.joinable()) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // Changed under the lock, so the stream thread cannot miss it between testing the
                // flag and going to sleep.
                camera->stop = true;
            }
            m_changed.notify_all();
            camera->stream.join();
        }
    }
    // Cleared only after the joins, because the stream threads lock and count through this pointer
    // until they end.
    gDouble = nullptr;
}

// Builds the complete camera before it is listed: extension units, then the linked format and
// frame descriptors, then the tree and the endpoint that answers tunnel requests.
std::unique_ptr<CUvcDouble::SCamera> CUvcDouble::MakeCamera(const SCameraSetup& setup) {
    auto camera = std::make_unique<SCamera>();
    camera->setup = setup;
    if (!setup.payloads.empty())
        camera->payloads = setup.payloads;
    // Puts a foreign unit at the head of the list, so the tunnel unit is found only by walking on
    // and comparing GUIDs.
    if (setup.otherUnitFirst) {
        uvc_extension_unit_t other{};
        other.bUnitID = 2;
        std::memcpy(other.guidExtensionCode, kOtherGuid, 16);
        camera->units.push_back(other);
    }
    if (setup.tunnelUnit) {
        uvc_extension_unit_t unit{};
        unit.bUnitID = setup.unitId;
        std::memcpy(unit.guidExtensionCode, priv::kTunnelUnitGuid, 16);
        camera->units.push_back(unit);
    }
    // Linked after the last push_back, because growth of the vector moves the units and would
    // leave earlier next pointers dangling.
    for (std::size_t i = 0; i < camera->units.size(); ++i)
        camera->units[i].next = i + 1 < camera->units.size() ? &camera->units[i + 1] : nullptr;

    camera->intervals.reserve(64);
    // Format numbers start at 1 and run through the camera; frame numbers start at 1 again in each
    // format.
    std::uint8_t formatIndex = 1;
    for (const SFormatSetup& f : setup.formats) {
        auto format = std::make_unique<uvc_format_desc_t>();
        *format = uvc_format_desc_t{};
        format->bDescriptorSubtype = f.subtype;
        format->bFormatIndex = formatIndex++;
        FormatGuid(f.fourcc, format->guidFormat);
        std::uint8_t frameIndex = 1;
        uvc_frame_desc_t* last = nullptr;
        for (const SFrameSetup& s : f.frames) {
            auto frame = std::make_unique<uvc_frame_desc_t>();
            *frame = uvc_frame_desc_t{};
            frame->parent = format.get();
            frame->bFrameIndex = frameIndex++;
            frame->wWidth = s.width;
            frame->wHeight = s.height;
            // Listed rates make a discrete frame size. Without them the interval type stays 0,
            // which marks a continuous range given by minimum, maximum and step.
            if (!s.rates.empty()) {
                std::vector<std::uint32_t> list;
                // Intervals are in units of 100 ns, so 30 fps becomes 333333 and 25 fps becomes
                // 400000. A rate of 0 is not allowed, as it would divide by zero.
                for (std::uint32_t rate : s.rates)
                    list.push_back(10000000 / rate);
                // The zero ends the list for readers that walk it without a count; it is not
                // included in bFrameIntervalType.
                list.push_back(0);
                camera->intervals.push_back(list);
                // Points into the copy kept by the camera, not into the local list, which is gone
                // after this block.
                frame->intervals = camera->intervals.back().data();
                frame->bFrameIntervalType = static_cast<std::uint8_t>(s.rates.size());
            } else {
                frame->dwMinFrameInterval = s.minInterval;
                frame->dwMaxFrameInterval = s.maxInterval;
                frame->dwFrameIntervalStep = s.step;
            }
            if (last)
                last->next = frame.get();
            else
                format->frame_descs = frame.get();
            last = frame.get();
            camera->frames.push_back(std::move(frame));
        }
        // The previous format is linked before the new one is moved into the vector; from then on
        // the local pointer is empty.
        if (!camera->formats.empty())
            camera->formats.back()->next = format.get();
        camera->formats.push_back(std::move(format));
    }

    std::vector<res::test::STreeNode> nodes = {{".version.product.name", resTypeASCII, "IRCAM"}};
    // A setup without a serial leaves the node out altogether, rather than storing an empty text.
    if (!setup.serial.empty())
        nodes.emplace_back(".version.product.serial", resTypeASCII, setup.serial);
    // The number of cameras so far makes the name unique: the first camera gets camera0.resdb, the
    // second camera1.resdb.
    const std::string file = m_dir.file("camera" + std::to_string(m_cameras.size()) + ".resdb");
    // If the tree cannot be written or opened, the camera exists without an endpoint: writes are
    // still recorded, and reads give zeros unless a script is set.
    if (res::test::CTreeFixture::Write(file, nodes) == 0 && resOpenDB(&camera->tree, file.c_str()) == 0) {
        camera->server = std::make_unique<res::test::CTreeServer>(camera->tree);
        camera->endpoint =
            std::make_unique<res::test::CUVCTunnelEndpoint>(*camera->server, res::test::kUVCCameraSegment, 1);
    }
    return camera;
}

// Returns the position of the camera, which is the number that Script and Handle take and that
// each recorded write carries.
std::size_t CUvcDouble::AddCamera(const SCameraSetup& setup) {
    auto camera = MakeCamera(setup);
    std::lock_guard<std::mutex> guard(m_lock);
    m_cameras.push_back(std::move(camera));
    return m_cameras.size() - 1;
}

// Replaces the endpoint for one camera. The scripts run with the double's lock held, so they must
// not call its methods that lock, such as sets(), or they would deadlock. The value returned by
// get becomes the result of the control read.
void CUvcDouble::Script(std::size_t camera, std::function<void(const std::uint8_t*, int)> set,
                        std::function<int(std::uint8_t*, int)> get) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_cameras[camera]->scriptSet = std::move(set);
    m_cameras[camera]->scriptGet = std::move(get);
}

// Gives a handle without going through Open, for tests of control requests alone. It is claimed
// from the start, so requests work at once, and it does not enter the count of open handles.
uvc_device_handle_t* CUvcDouble::Handle(std::size_t camera) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto handle = std::make_unique<SHandle>();
    handle->camera = m_cameras[camera].get();
    handle->claimed = true;
    m_handles.push_back(std::move(handle));
    return reinterpret_cast<uvc_device_handle_t*>(m_handles.back().get());
}

// Defines one accessor per record. Each returns a copy made under the lock, so a test can examine
// it while stream threads go on changing the original.
#define TYX_DOUBLE_RECORD(type, name, member)                                                                \
    type CUvcDouble::name() {                                                                                \
        std::lock_guard<std::mutex> guard(m_lock);                                                           \
        return member;                                                                                       \
    }
TYX_DOUBLE_RECORD(std::vector<CUvcDouble::SSet>, sets, m_sets)
TYX_DOUBLE_RECORD(int, gets, m_gets)
TYX_DOUBLE_RECORD(std::vector<unsigned>, waits, m_waits)
TYX_DOUBLE_RECORD(std::vector<uvc_stream_ctrl_t>, starts, m_starts)
TYX_DOUBLE_RECORD(int, stops, m_stops)
TYX_DOUBLE_RECORD(int, openNow, m_open)
TYX_DOUBLE_RECORD(int, maxOpen, m_maxOpen)
TYX_DOUBLE_RECORD(int, references, m_references)
TYX_DOUBLE_RECORD(int, contexts, m_contexts)
TYX_DOUBLE_RECORD(int, leftClaimed, m_leftClaimed)
#undef TYX_DOUBLE_RECORD

void CUvcDouble::ClearRecord() {
    // Clears what happened but not what is still held: open handles, their maximum, references,
    // contexts and handles closed while claimed keep their counts, so a leak check at the end of a
    // test still covers the whole run.
    std::lock_guard<std::mutex> guard(m_lock);
    m_sets.clear();
    m_waits.clear();
    m_starts.clear();
    m_gets = 0;
    m_stops = 0;
    m_frames = 0;
}

// True once n frames have been delivered since the last start or ClearRecord, false if the timeout
// passes first. A frame counts after its callback has returned, so the effects of n callbacks are
// complete.
bool CUvcDouble::WaitForFrames(int n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_frames >= n; });
}

// The count rises before the stream thread is joined, so a true result means that a stop was
// requested, not that the last callback has ended. Start does not reset this count; ClearRecord
// does.
bool CUvcDouble::WaitForStops(int n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_stops >= n; });
}

// The table's functions, over the one double of the test.
struct SCalls {
    using D = CUvcDouble;
    static D::SCamera* CameraOf(uvc_device_t* device) { return reinterpret_cast<D::SCamera*>(device); }
    static D::SHandle* HandleOf(uvc_device_handle_t* handle) { return reinterpret_cast<D::SHandle*>(handle); }

    static uvc_error_t Init(uvc_context_t** context, libusb_context*) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        if (gDouble->initResult != UVC_SUCCESS)
            return gDouble->initResult;
        // Raised here and lowered in Exit, so contexts() is back at 0 when each successful init
        // was paired with an exit. A failed init counts nothing.
        ++gDouble->m_contexts;
        *context = reinterpret_cast<uvc_context_t*>(new int(0));
        return UVC_SUCCESS;
    }
    static void Exit(uvc_context_t* context) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        --gDouble->m_contexts;
        delete reinterpret_cast<int*>(context);
    }
    // Selects by vendor alone; the product and serial arguments are ignored. No match is reported
    // as an error and leaves the list untouched.
    static uvc_error_t Find(uvc_context_t*, uvc_device_t*** list, int vid, int pid, const char*) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        std::vector<D::SCamera*> found;
        for (auto& camera : gDouble->m_cameras)
            if (camera->setup.vendor == vid)
                found.push_back(camera.get());
        if (found.empty())
            return UVC_ERROR_NO_DEVICE;
        // One entry more than the cameras found, for the null that ends the list.
        auto** out = new uvc_device_t*[found.size() + 1];
        for (std::size_t i = 0; i < found.size(); ++i)
            out[i] = reinterpret_cast<uvc_device_t*>(found[i]);
        out[found.size()] = nullptr;
        // Every listed device carries one reference, which is given back by FreeList with unref
        // set or by a separate Unref.
        gDouble->m_references += static_cast<int>(found.size());
        *list = out;
        return UVC_SUCCESS;
    }
    static void FreeList(uvc_device_t** list, std::uint8_t unref) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        // With unref 0 only the array is freed and the references stay with the caller.
        for (uvc_device_t** d = list; unref && *d; ++d)
            --gDouble->m_references;
        delete[] list;
    }
    static void Ref(uvc_device_t*) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        ++gDouble->m_references;
    }
    static void Unref(uvc_device_t*) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        --gDouble->m_references;
    }
    static std::uint8_t Bus(uvc_device_t* device) { return CameraOf(device)->setup.bus; }
    static std::uint8_t Address(uvc_device_t* device) { return CameraOf(device)->setup.address; }
    static uvc_error_t Open(uvc_device_t* device, uvc_device_handle_t** handle) {
        D::SCamera* camera = CameraOf(device);
        // Fails before anything is recorded, so a camera in use elsewhere does not change the open
        // counts.
        if (camera->setup.heldElsewhere)
            return UVC_ERROR_BUSY;
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        // A new handle has neither claim nor automatic detach, so control requests on it return
        // busy until AutoDetach and then Claim have been called.
        auto h = std::make_unique<D::SHandle>();
        h->camera = camera;
        *handle = reinterpret_cast<uvc_device_handle_t*>(h.get());
        // Kept in the list after Close as well, so the pointer given out is not freed by closing
        // it.
        gDouble->m_handles.push_back(std::move(h));
        gDouble->m_maxOpen = std::max(gDouble->m_maxOpen, ++gDouble->m_open);
        return UVC_SUCCESS;
    }
    static void Close(uvc_device_handle_t* handle) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        // Counts handles that are closed without a Release of the control interface.
        if (HandleOf(handle)->claimed)
            ++gDouble->m_leftClaimed;
        --gDouble->m_open;
    }
    static int AutoDetach(libusb_device_handle* handle, int enable) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        HandleOf(reinterpret_cast<uvc_device_handle_t*>(handle))->autoDetach = enable != 0;
        return LIBUSB_SUCCESS;
    }
    // Interface 0 is VideoControl (see Config).
    static int Claim(libusb_device_handle* handle, int number) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        D::SHandle* h = HandleOf(reinterpret_cast<uvc_device_handle_t*>(handle));
        // Only the control interface can be claimed here; any other number is reported as not
        // found.
        if (number != 0)
            return LIBUSB_ERROR_NOT_FOUND;
        if (!h->autoDetach)
            return LIBUSB_ERROR_BUSY; // the kernel's driver still holds it
        h->claimed = true;
        return LIBUSB_SUCCESS;
    }
    static int Release(libusb_device_handle* handle, int number) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        D::SHandle* h = HandleOf(reinterpret_cast<uvc_device_handle_t*>(handle));
        // A second release, or one without a claim, fails as not found. After a successful one,
        // control requests are busy again.
        if (number != 0 || !h->claimed)
            return LIBUSB_ERROR_NOT_FOUND;
        h->claimed = false;
        return LIBUSB_SUCCESS;
    }
    static const uvc_extension_unit_t* Units(uvc_device_handle_t* handle) {
        D::SCamera* camera = HandleOf(handle)->camera;
        return camera->units.empty() ? nullptr : camera->units.data();
    }
    // The one control that answers: selector 1 of the tunnel unit, and only if the setup has that
    // unit.
    static bool Tunnel(D::SCamera* camera, std::uint8_t unit, std::uint8_t ctrl) {
        return camera->setup.tunnelUnit && unit == camera->setup.unitId && ctrl == 1;
    }
    static int CtrlLen(uvc_device_handle_t* handle, std::uint8_t unit, std::uint8_t ctrl) {
        D::SCamera* camera = HandleOf(handle)->camera;
        // The length shares its return value with the error codes, which are negative.
        return Tunnel(camera, unit, ctrl) ? camera->setup.controlLength : UVC_ERROR_INVALID_PARAM;
    }
    static int Set(uvc_device_handle_t* handle, std::uint8_t unit, std::uint8_t ctrl, void* data, int len) {
        D::SCamera* camera = HandleOf(handle)->camera;
        if (!Tunnel(camera, unit, ctrl))
            return UVC_ERROR_INVALID_PARAM;
        // Refused requests return before the record below, so sets() holds only writes that
        // reached the camera.
        if (!HandleOf(handle)->claimed)
            return UVC_ERROR_BUSY;
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::size_t index = 0;
        // Finds the camera's number for the record. The loop has no end test, as a handle always
        // refers to a listed camera.
        while (gDouble->m_cameras[index].get() != camera)
            ++index;
        gDouble->m_sets.push_back({index, std::vector<std::uint8_t>(bytes, bytes + len)});
        // A script has priority over the endpoint. With neither, the write is recorded and still
        // reported as complete.
        if (camera->scriptSet)
            camera->scriptSet(bytes, len);
        else if (camera->endpoint)
            camera->endpoint->Write(bytes, static_cast<std::size_t>(len));
        return len;
    }
    static int Get(uvc_device_handle_t* handle, std::uint8_t unit, std::uint8_t ctrl, void* data, int len,
                   enum uvc_req_code code) {
        D::SCamera* camera = HandleOf(handle)->camera;
        if (!Tunnel(camera, unit, ctrl) || code != UVC_GET_CUR)
            return UVC_ERROR_INVALID_PARAM;
        if (!HandleOf(handle)->claimed)
            return UVC_ERROR_BUSY;
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        // Counts each accepted read, including those that find no reply yet, so polling shows up
        // in gets().
        ++gDouble->m_gets;
        auto* bytes = static_cast<std::uint8_t*>(data);
        if (camera->scriptGet)
            return camera->scriptGet(bytes, len);
        std::memset(bytes, 0, static_cast<std::size_t>(len));
        if (!camera->endpoint || camera->endpoint->pending().empty())
            return len; // no reply yet: the control reads zero
        const std::vector<unsigned char>& pending = camera->endpoint->pending();
        // Copies as much as both sides allow. With a buffer of 32 bytes and a reply of 10, the
        // result is 10 and the other 22 bytes stay zero.
        const int n = std::min(len, static_cast<int>(pending.size()));
        std::memcpy(bytes, pending.data(), static_cast<std::size_t>(n));
        return n;
    }
    static const uvc_format_desc_t* Formats(uvc_device_handle_t* handle) {
        D::SCamera* camera = HandleOf(handle)->camera;
        return camera->formats.empty() ? nullptr : camera->formats.front().get();
    }
    // The same object under another type, which is why AutoDetach, Claim and Release can cast the
    // pointer back to the handle.
    static libusb_device_handle* UsbHandle(uvc_device_handle_t* handle) {
        return reinterpret_cast<libusb_device_handle*>(handle);
    }
    static libusb_device* UsbDevice(libusb_device_handle* handle) {
        return reinterpret_cast<libusb_device*>(
            HandleOf(reinterpret_cast<uvc_device_handle_t*>(handle))->camera);
    }
    static int Config(libusb_device*, libusb_config_descriptor** config) {
        // VideoControl on interface 0, VideoStreaming on interface 1.
        auto* c = new libusb_config_descriptor{};
        auto* interfaces = new libusb_interface[2]{};
        // Both interfaces point into this one array, so FreeConfig releases it once, through
        // interface 0.
        auto* alts = new libusb_interface_descriptor[2]{};
        alts[0].bInterfaceNumber = 0;
        alts[0].bInterfaceClass = LIBUSB_CLASS_VIDEO;
        alts[0].bInterfaceSubClass = 1;
        alts[1].bInterfaceNumber = 1;
        alts[1].bInterfaceClass = LIBUSB_CLASS_VIDEO;
        alts[1].bInterfaceSubClass = 2;
        interfaces[0].altsetting = &alts[0];
        interfaces[0].num_altsetting = 1;
        interfaces[1].altsetting = &alts[1];
        interfaces[1].num_altsetting = 1;
        c->bNumInterfaces = 2;
        c->interface = interfaces;
        *config = c;
        return 0;
    }
    static void FreeConfig(libusb_config_descriptor* config) {
        // The array of settings is reached through the interfaces, so it has to be freed before
        // them.
        delete[] config->interface[0].altsetting;
        delete[] config->interface;
        delete config;
    }
    static uvc_error_t Probe(uvc_device_handle_t*, uvc_stream_ctrl_t*) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        return gDouble->probeResult;
    }
    static uvc_error_t Start(uvc_device_handle_t* handle, uvc_stream_ctrl_t* ctrl,
                             uvc_frame_callback_t* callback, void* user, std::uint8_t) {
        D::SCamera* camera = HandleOf(handle)->camera;
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        // Lets a set number of starts fail before one succeeds: with startFailures at 2, the third
        // call is the first to go on. Failed calls are not recorded in starts().
        if (gDouble->startFailures > 0) {
            --gDouble->startFailures;
            return UVC_ERROR_IO;
        }
        // The thread stays joinable until Stop joins it, so a second start without a stop in
        // between is busy.
        if (camera->stream.joinable())
            return UVC_ERROR_BUSY;
        gDouble->m_starts.push_back(*ctrl);
        // Frames are counted per start, so WaitForFrames does not return early on frames of the
        // previous stream. The counter is shared by the cameras of the double.
        gDouble->m_frames = 0;
        camera->stop = false;
        // Start still holds the lock here, so the thread waits at its first line until Start has
        // returned from the locked part, and no frame precedes the record above.
        camera->stream = std::thread([camera, callback, user] {
            std::unique_lock<std::mutex> lock(gDouble->m_lock);
            for (std::size_t sent = 0; !camera->stop; ++sent) {
                // Goes round the payloads in order: with three of them, frames 0 to 4 carry
                // payloads 0, 1, 2, 0 and 1.
                std::vector<std::uint8_t>& payload = camera->payloads[sent % camera->payloads.size()];
                uvc_frame_t frame{};
                frame.data = payload.data();
                frame.data_bytes = payload.size();
                // The callback runs without the lock, so it may take its time or call back into
                // the double without blocking other calls.
                lock.unlock();
                callback(&frame, user);
                lock.lock();
                ++gDouble->m_frames;
                gDouble->m_changed.notify_all();
                // The camera's frame period; a stop ends it at once.
                gDouble->m_changed.wait_for(lock, std::chrono::milliseconds(1),
                                            [camera] { return camera->stop; });
            }
        });
        return UVC_SUCCESS;
    }
    static void Stop(uvc_device_handle_t* handle) {
        D::SCamera* camera = HandleOf(handle)->camera;
        {
            std::lock_guard<std::mutex> guard(gDouble->m_lock);
            // Counted even if no stream is running, so stops() tells how often the plug-in asked.
            ++gDouble->m_stops;
            camera->stop = true;
        }
        gDouble->m_changed.notify_all();
        // Joined outside the lock, which the stream thread needs to wake up and see the flag. Once
        // this returns, no further callback comes. It must not be called from the callback, as a
        // thread cannot join itself.
        if (camera->stream.joinable())
            camera->stream.join();
    }
    // Records the wait and returns at once, so retries and polling take no real time and a test
    // can check the requested delays through waits().
    static void Sleep(unsigned ms) {
        std::lock_guard<std::mutex> guard(gDouble->m_lock);
        gDouble->m_waits.push_back(ms);
    }
};

const priv::SUvcCalls& CUvcDouble::Calls() {
    // Built once and kept for the whole run, so the address handed to the plug-in stays valid
    // after the double that installed it is gone.
    static const priv::SUvcCalls calls = [] {
        priv::SUvcCalls c;
        c.uvc_init = &SCalls::Init;
        c.uvc_exit = &SCalls::Exit;
        c.uvc_find_devices = &SCalls::Find;
        c.uvc_free_device_list = &SCalls::FreeList;
        c.uvc_ref_device = &SCalls::Ref;
        c.uvc_unref_device = &SCalls::Unref;
        c.uvc_get_bus_number = &SCalls::Bus;
        c.uvc_get_device_address = &SCalls::Address;
        c.uvc_open = &SCalls::Open;
        c.uvc_close = &SCalls::Close;
        c.uvc_get_extension_units = &SCalls::Units;
        c.uvc_get_ctrl_len = &SCalls::CtrlLen;
        c.uvc_get_ctrl = &SCalls::Get;
        c.uvc_set_ctrl = &SCalls::Set;
        c.uvc_get_format_descs = &SCalls::Formats;
        c.uvc_get_libusb_handle = &SCalls::UsbHandle;
        c.libusb_get_device = &SCalls::UsbDevice;
        c.libusb_get_active_config_descriptor = &SCalls::Config;
        c.libusb_free_config_descriptor = &SCalls::FreeConfig;
        c.libusb_set_auto_detach_kernel_driver = &SCalls::AutoDetach;
        c.libusb_claim_interface = &SCalls::Claim;
        c.libusb_release_interface = &SCalls::Release;
        c.uvc_probe_stream_ctrl = &SCalls::Probe;
        c.uvc_start_streaming = &SCalls::Start;
        c.uvc_stop_streaming = &SCalls::Stop;
        c.sleep_ms = &SCalls::Sleep;
        return c;
    }();
    return calls;
}

} // namespace tyx::cam::test
