#pragma once
// The GenTL test producer's model: one system of N interfaces with M devices each, every device
// with a remote port (a register memory and an XML of plain or zipped text that the port's URL
// list announces), configured from the file that the environment variable
// TYX_GENTL_PRODUCER_CONFIG names. One line per setting:
//
//   interfaces <N>                  number of interfaces (default 1), IDs "IF0", "IF1", ...
//   devices <M>                     devices per interface (default 1), IDs "IF0.DEV0", ...
//   tltype <type>                   TL type of the system, interfaces and devices (default "GEV")
//   iftype <index> <type>           TL type of one interface and its devices
//   xml <path>                      the devices' XML file, served as it is (text or ZIP)
//   xmlname <name>                  its file name in the URL (default "device.xml")
//   xmladdress <hex>                where the XML lies in the port's memory (default 100000)
//   url <text>                      the port's URL list, exactly these bytes ("\0" is a NUL);
//                                   default "Local:<xmlname>;<xmladdress>;<size>" and one NUL
//   memsize <hex>                   register memory from address 0 (default 1000)
//   xmlpad                          reads of the XML may go on to the next multiple of 4 (zeros)
//   selfclear <hex>                 a 32-bit register of the remote port that reads 0 again right
//                                   after a write (a command that is done at once)
//   fail <function> <code> [skip [times]]
//                                   the function answers code, after skip calls that did not,
//                                   times calls in a row (default every later call)
//   refuse <function> <cmd> [skip [times]]
//                                   the info command cmd of the function answers
//                                   GC_ERR_NOT_IMPLEMENTED, after skip calls that did not, times
//                                   calls in a row (default every later call)
//   size <function> <bytes>         a size query of the function answers this size
//   moduleurl <I|D|S> <text>        the URL list of the interface, device or stream modules'
//                                   own ports (default: their built-in XML, as plain text)
//   payload <bytes>                 STREAM_INFO_PAYLOAD_SIZE (default 4096)
//   definespayload <0|1>            STREAM_INFO_DEFINES_PAYLOADSIZE (default 1)
//   filled <bytes>                  bytes a frame fills (default the payload), at most the buffer
//   incomplete <n>                  every n-th frame (numbers n, 2n, ...) is incomplete
//   frames <count>                  frames per acquisition (default unlimited)
//   interval <microseconds>         pause between frames (default 1000; 0 none)
//
// GigE Vision interfaces (TL type "GEV") carry the interface features of address forcing in their
// module's port (see TestProducerGev.cpp): a device selector with the selected camera's MAC and
// address, the adapter's MAC, subnets and gateway, and the force commands, which really move the
// selected camera. Their devices' modules add the packet-size discovery and the command time-out.
//   subnet <ip> <mask> <gateway>    one subnet of every GEV adapter, in selector order (default
//                                   192.168.1.10 255.255.255.0 192.168.1.1)
//   deviceip <if> <dev> <ip>        a camera's address (default 192.168.1.<100 + dev>)
//   iffeature <+|-><name>           adds or removes an interface feature (all but
//                                   GevDeviceAutoForceIP by default)
//   devfeature -<name>              removes a device-module feature
//   maxpacket <bytes>               GevDeviceMaximumPacketSize (default 9014)
//   ipregister <hex>                the remote port's 32-bit register that holds the camera's
//                                   current address (first octet in the most significant byte)
//   forcevanish                     a forced camera is gone from the next device list
// Reads of GevDeviceIPAddress are counted as "GevDeviceIPAddress@<selector>", the force commands
// as "GevDeviceForceIP" and "GevDeviceAutoForceIP", the discovery as
// "GevDeviceDiscoverMaximumPacketSize".
//
// Streaming: DSStartAcquisition starts a frame thread per stream that takes the oldest queued
// buffer, writes the frame pattern (FramePattern) over the filled bytes and delivers it to the
// stream's EVENT_NEW_BUFFER event; EventGetData waits for a delivered buffer and is woken with
// GC_ERR_ABORT when the event is unregistered or killed.
//
// Every exported function counts its calls; the probes tyxTestProducer_Calls and
// tyxTestProducer_OpenHandles read them; tyxTestProducer_XmlReads the sizes of the XML reads. The probe
// tyxTestProducer_FillLoop runs the frame fill alone, handing each frame straight to a callback: the limit a
// consumer's grab loop is measured against.
#include "tyx/gentl/GenTLTypes.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tyx::gentl::test {

struct SPort {
    std::vector<std::uint8_t> memory;
    std::vector<std::uint8_t> xml;
    std::uint64_t xmlAddress = 0x100000;
    std::string urls;
    // Reads of the XML may go on to the next multiple of 4 (zeros), as register maps allow.
    bool padXml = false;
    // 32-bit registers that read 0 again right after a write.
    std::vector<std::uint64_t> selfClearing;
    // Live registers: called under the model's lock before a read and after a write.
    std::function<void(std::uint64_t address)> beforeRead;
    std::function<void(std::uint64_t address)> afterWrite;
};

// Byte i of frame number n: the frame number in the first 8 bytes (little-endian), then
// (n + i) & 0xFF, so that a consumer can tell frames apart and find stale bytes.
std::uint8_t FramePattern(std::uint64_t frame, std::size_t i);
// Writes bytes bytes of frame's pattern to base.
void FillFrame(std::uint8_t* base, std::size_t bytes, std::uint64_t frame);

struct SDevice {
    std::string id;
    std::string tlType;
    SPort port;
    // The device module's own port (DeviceWidth, DeviceHeight, DevicePixelFormat).
    SPort module;
    bool open = false;
    DEVICE_ACCESS_FLAGS access = 0;
    // GigE Vision identity; addresses with the first octet in the most significant byte.
    std::uint64_t mac = 0;
    std::uint32_t ip = 0;
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    bool vanished = false; // forced away; dropped at the next IFUpdateDeviceList
};

struct SInterface {
    std::string id;
    std::string tlType;
    std::vector<std::unique_ptr<SDevice>> devices;
    // The interface module's own port.
    SPort module;
    bool open = false;
    std::uint64_t mac = 0;
};

struct SSubnet {
    std::uint32_t ip = 0, mask = 0, gateway = 0;
};

struct SBuffer {
    std::vector<std::uint8_t> owned; // DSAllocAndAnnounceBuffer's memory
    std::uint8_t* base = nullptr;
    std::size_t size = 0;
    void* user = nullptr;
    std::size_t filled = 0;
    std::uint64_t frame = 0;
    bool queued = false;  // in the input pool
    bool waiting = false; // in the output queue
    bool incomplete = false;
};

struct SStream {
    SDevice* device = nullptr;
    // The stream module's own port (Width, Height, PixelFormat).
    SPort module;
    std::vector<std::unique_ptr<SBuffer>> buffers;
    std::deque<SBuffer*> input;
    std::deque<SBuffer*> output;
    bool eventRegistered = false;
    // Wakes a pending EventGetData once; set by unregistering or killing the event.
    bool eventAborted = false;
    // The event handle's address.
    char eventToken = 0;
    bool acquiring = false;
    bool stopFrames = false;
    std::uint64_t frameCount = 0;
    std::thread frameThread;
};

struct SRefusal {
    int cmd = 0;
    int skip = 0;
    int times = -1; // -1: unlimited
};

struct SFailure {
    GC_ERROR code = 0;
    int skip = 0;
    int times = -1; // -1: unlimited
};

class CProducer {
public:
    static CProducer& instance();

    ~CProducer();
    // Reads the configuration and builds the model afresh; counters are kept.
    void Configure();
    // Whether the info command cmd of function is refused now (counts down a refusal's skip).
    bool Refused(const std::string& function, int cmd);

    std::mutex mutex;
    bool initialised = false;
    bool tlOpen = false;
    std::string tlType = "GEV";
    std::vector<std::unique_ptr<SInterface>> interfaces;
    // Open handles by kind: 'T' system, 'I' interface, 'D' device, 'P' port, 'S' stream.
    std::map<void*, char> handles;
    std::map<std::string, int> calls;
    // Sizes of the remote-port reads inside an XML region, in order (kept with the counters).
    std::vector<std::size_t> xmlReads;
    std::map<std::string, SFailure> failures;
    std::map<std::string, std::size_t> sizes;
    // One record per open data stream; its address is the stream handle. Shared with its frame
    // thread and with a pending EventGetData, which may outlive its closing.
    std::vector<std::shared_ptr<SStream>> streams;
    // Frame threads of closed or stopped streams, joined outside the lock (JoinRetired).
    std::vector<std::thread> retired;
    // Signalled when a buffer is delivered or an event is aborted.
    std::condition_variable delivered;
    std::map<std::string, SRefusal> refusals;
    std::map<char, std::string> moduleUrls;
    std::uint64_t remoteSelfClear = 0;
    bool hasSelfClear = false;
    std::size_t payload = 4096;
    bool definesPayload = true;
    std::size_t filled = 0; // 0: the payload
    std::uint64_t incompleteEvery = 0;
    std::uint64_t framesPerAcquisition = 0; // 0: unlimited
    std::uint64_t intervalUs = 1000;
    std::vector<SSubnet> subnets;
    std::map<std::pair<int, int>, std::uint32_t> deviceIps;
    std::map<std::string, bool> interfaceFeatures; // name to present, over the defaults
    std::map<std::string, bool> deviceFeatures;
    std::uint64_t maxPacket = 9014;
    std::uint64_t ipRegister = 0;
    bool hasIpRegister = false;
    bool forceVanish = false;
    GC_ERROR lastError = 0;
    std::string lastErrorText;
};

// The GigE Vision parts: the interface module's XML and live registers, the device modules'
// further features, the cameras' identities (TestProducerGev.cpp). Under the lock.
std::string GevInterfaceXml(const CProducer& p);
std::string GevDeviceModuleRows(const CProducer& p);
void SetUpGevInterface(CProducer& p, SInterface& iface, int index);
// Drops the cameras that a force sent away.
void DropVanished(SInterface& iface);

// The port of a newly opened stream module.
SPort StreamModulePort(const CProducer& p);

} // namespace tyx::gentl::test
