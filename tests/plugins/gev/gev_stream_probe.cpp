// A receiver for the fake-camera stream test: connects, sets the image format, points stream
// channel 0 at a GevStream, starts the acquisition through the camera's registers, checks every
// delivered frame against the camera's ramp over x + y + block id (modulo the largest pixel
// value), and reports one "key value" line per finding. It streams for the seconds given, or, with
// a frame count, until that many frames have come (the seconds then bound the wait).
#include "tyx/gev/GevControl.h"
#include "tyx/gev/GevStream.h"
#include "tyx/gev/Gvcp.h"
#include "tyx/test/FakeGvCameraRegisters.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tyx::test::fakegv;
constexpr std::uint32_t kSide = 512;

struct SFindings {
    std::mutex lock;
    std::uint32_t pixelBytes = 1;
    std::vector<std::uint64_t> ids;
    int wrongSize = 0;
    int wrongData = 0;
    std::vector<std::uint8_t> first;
};

// The value the camera puts at (x, y) of block id, in the pixel's width.
std::uint32_t Expected(std::uint32_t x, std::uint32_t y, std::uint64_t id, std::uint32_t pixelBytes) {
    // The ramp runs modulo the largest pixel value, not one more.
    return static_cast<std::uint32_t>((x + y + id) % (pixelBytes == 1 ? 0xFF : 0xFFFF));
}

void OnBlock(void* context, const void* data, std::uint32_t size, std::uint16_t type, std::uint64_t id) {
    auto& f = *static_cast<SFindings*>(context);
    std::lock_guard lock(f.lock);
    f.ids.push_back(id);
    if (type != 1 || size != kSide * kSide * f.pixelBytes) {
        ++f.wrongSize;
        return;
    }
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (f.first.empty()) {
        f.first.assign(p, p + 64);
    }
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const std::size_t i = (std::size_t(y) * kSide + x) * f.pixelBytes;
            const std::uint32_t value = f.pixelBytes == 1 ? p[i] : std::uint32_t((p[i] << 8) | p[i + 1]);
            if (value != Expected(x, y, id, f.pixelBytes)) {
                if (f.wrongData == 0) {
                    std::printf("mismatch %u %u %u %u\n", x, y, value, Expected(x, y, id, f.pixelBytes));
                }
                ++f.wrongData;
                return;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr,
                     "usage: gev_stream_probe <camera ip> <Mono8|Mono16> <seconds> [packet size, 0: the "
                     "camera's] [frames]\n");
        return 2;
    }
    const std::uint32_t packetSize = argc >= 5 ? std::uint32_t(std::atoi(argv[4])) : 0;
    const std::size_t wanted = argc >= 6 ? std::size_t(std::atoi(argv[5])) : 0;
    const bool mono16 = std::strcmp(argv[2], "Mono16") == 0;
    SFindings findings;
    findings.pixelBytes = mono16 ? 2 : 1;
    GevControl control;
    if (!control.Connect(argv[1])) {
        std::printf("connect 0\n");
        return 1;
    }
    const std::uint32_t camera = ntohl(inet_addr(argv[1]));
    GevStream stream;
    stream.SetCameraAddress(camera);
    const bool started = stream.StartGrabbing(&OnBlock, &findings);
    const bool set = control.WriteReg(kRegWidth, kSide) && control.WriteReg(kRegHeight, kSide) &&
                     control.WriteReg(kRegPixelFormat, mono16 ? 0x01100007 : 0x01080001) &&
                     control.WriteReg(kRegAcquisitionMode, 1) && control.WriteReg(kRegFramePeriodUs, 40000) &&
                     (packetSize == 0 || control.WriteReg(gvcp::eRegSCPS0, packetSize));
    // The host is the camera's own loopback address here.
    const bool opened = control.OpenStream(camera, stream.localPort());
    const bool acquiring = control.WriteReg(kRegAcquisitionCommand, 1);
    std::printf("started %d %d %d %d\n", started, set, opened, acquiring);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    const auto enough = [&] {
        std::lock_guard lock(findings.lock);
        return wanted != 0 && findings.ids.size() >= wanted;
    };
    while (!enough() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    control.WriteReg(kRegAcquisitionCommand, 0);
    control.CloseStream();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stream.StopGrabbing();
    control.Disconnect();
    std::lock_guard lock(findings.lock);
    std::printf("frames %zu\nwrong_size %d\nwrong_data %d\n", findings.ids.size(), findings.wrongSize,
                findings.wrongData);
    std::printf("ids");
    for (std::uint64_t id : findings.ids) {
        std::printf(" %llu", static_cast<unsigned long long>(id));
    }
    std::printf("\nfirst");
    for (std::uint8_t b : findings.first) {
        std::printf(" %u", b);
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}
