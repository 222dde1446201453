// The plug-in's receive path as a process of its own, for bench_gev_receive to run beside the
// peer receiver: connects to the fake camera, sets a Mono8 image of the size asked at 100 frames
// a second, negotiates the packet size (or sets the one given), receives the stream for the seconds given and
// prints what arrived as "key value" lines: frames delivered whole at the image size, frames missing from the
// block ids, and the packet size the camera kept.
#include "tyx/gev/GevControl.h"
#include "tyx/gev/GevStream.h"
#include "tyx/gev/Gvcp.h"
#include "tyx/test/FakeGvCameraRegisters.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace tyx::test::fakegv;
constexpr std::uint32_t kMono8 = 0x01080001;
constexpr std::uint32_t kFramePeriodUs = 10000;

struct SCount {
    std::uint32_t size = 0;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint64_t> wrongSize{0};
    std::atomic<std::uint64_t> missing{0};
    bool first = true;
    std::uint16_t last = 0;
    // Signalled for every block, so that the end of the run can wait for the stream to go quiet.
    std::mutex mutex;
    std::condition_variable arrived;
    std::uint64_t blocks = 0; // under mutex
};

void Arrived(SCount& c) {
    {
        std::lock_guard lock(c.mutex);
        ++c.blocks;
    }
    c.arrived.notify_one();
}

// Waits until no block has arrived for two frame periods (at most a second in all), so the frame
// the camera was sending when acquisition stopped is taken rather than cut off.
void WaitForQuiet(SCount& c) {
    const auto quiet = std::chrono::microseconds(2 * kFramePeriodUs);
    const auto by = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::unique_lock lock(c.mutex);
    for (std::uint64_t seen = c.blocks; std::chrono::steady_clock::now() < by; seen = c.blocks) {
        if (!c.arrived.wait_for(lock, quiet, [&] { return c.blocks != seen; })) {
            return;
        }
    }
}

void OnBlock(void* context, const void*, std::uint32_t size, std::uint16_t type, std::uint64_t id) {
    auto& c = *static_cast<SCount*>(context);
    if (type != 1 || size != c.size) {
        ++c.wrongSize;
        Arrived(c);
        return;
    }
    const auto block = static_cast<std::uint16_t>(id);
    if (!c.first) {
        // Ids run 1 to 65535 and wrap past 0.
        int ahead = int(std::uint16_t(block - c.last));
        if (block < c.last) {
            ahead -= 1;
        }
        c.missing += ahead > 1 ? std::uint64_t(ahead - 1) : 0;
    }
    c.first = false;
    c.last = block;
    ++c.frames;
    Arrived(c);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr,
                     "usage: gev_receive_peer <camera ip> <host ip> <width> <height> <seconds> [packet "
                     "size, 0: as negotiated] [udp]\n");
        return 2;
    }
    // A packet size given is written after the negotiation, as a user would set one; "udp" keeps
    // the receiver off the packet socket, as for a process without the right to raw sockets.
    const std::uint32_t forced = argc >= 7 ? std::uint32_t(std::atoi(argv[6])) : 0;
    const bool udp = argc == 8 && std::strcmp(argv[7], "udp") == 0;
    const std::uint32_t width = std::uint32_t(std::atoi(argv[3])), height = std::uint32_t(std::atoi(argv[4]));
    const std::uint32_t camera = ntohl(inet_addr(argv[1])), host = ntohl(inet_addr(argv[2]));
    SCount count;
    count.size = width * height;
    GevControl control;
    // The camera was just started: give it a few seconds to bind its port.
    const auto connectBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool connected = false;
    while (!(connected = control.Connect(argv[1])) && std::chrono::steady_clock::now() < connectBy) {
    }
    if (!connected) {
        std::printf("connect 0\n");
        return 1;
    }
    std::uint32_t packetSize = 0;
    const bool set = control.WriteReg(kRegWidth, width) && control.WriteReg(kRegHeight, height) &&
                     control.WriteReg(kRegPixelFormat, kMono8) && control.WriteReg(kRegAcquisitionMode, 1) &&
                     control.WriteReg(kRegFramePeriodUs, kFramePeriodUs) &&
                     control.NegotiatePacketSize(host) &&
                     (forced == 0 || control.WriteReg(gvcp::eRegSCPS0, forced)) &&
                     control.ReadReg(gvcp::eRegSCPS0, packetSize);
    GevStream stream;
    stream.SetCameraAddress(camera);
    stream.SetUsePacketSocket(!udp);
    const bool started = stream.StartGrabbing(&OnBlock, &count) &&
                         control.OpenStream(host, stream.localPort()) &&
                         control.WriteReg(kRegAcquisitionCommand, 1);
    std::printf("started %d %d\npacket_size %u\npacket_socket %d\n", set, started, packetSize & 0xFFFF,
                stream.packetSocket());
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[5])));
    control.WriteReg(kRegAcquisitionCommand, 0);
    WaitForQuiet(count);
    control.CloseStream();
    stream.StopGrabbing();
    control.Disconnect();
    std::printf("frames %llu\nmissing %llu\nwrong_size %llu\n",
                static_cast<unsigned long long>(count.frames.load()),
                static_cast<unsigned long long>(count.missing.load()),
                static_cast<unsigned long long>(count.wrongSize.load()));
    std::fflush(stdout);
    return 0;
}
