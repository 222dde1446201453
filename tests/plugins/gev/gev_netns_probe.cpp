// Discovery, IP forcing and packet-size negotiation run inside a test's network namespace:
//   gev_netns_probe discover <timeout ms>
//   gev_netns_probe setip <mac> <ip> <mask> <gateway>
//   gev_netns_probe packetsize <device ip> <host ip>
// One "key value..." line per finding; discover also reports how many threads it started.
#include "dns/AddressHelpers.h"
#include "tyx/ByteOrder.h"
#include "tyx/gev/GevControl.h"
#include "tyx/gev/GevDiscovery.h"
#include "tyx/gev/Gvcp.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <string>

namespace {

std::mutex g_print;
std::atomic<int> g_threadsStarted{0};

} // namespace

// Counts the threads the discovery starts: the plug-in's code is linked into this program, so its
// thread starts resolve here first and are passed on to the system's.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
    using FCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<FCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    ++g_threadsStarted;
    return real(thread, attr, start, arg);
}

namespace {

void PrintCamera(gev_camera_t& camera, void*) {
    std::lock_guard<std::mutex> lock(g_print);
    std::printf("camera %s %s %s %s %s\n", IPToString(camera.currentIp).c_str(), camera.mac.c_str(),
                IPToString(camera.adapterIp).c_str(), camera.adapterMac.c_str(), camera.serialNumber.c_str());
}

std::uint32_t RegisterAddress(const char* text) {
    // The helpers' u32 holds the octets in memory order; registers want the first one most
    // significant, which is that memory read big-endian.
    const std::uint32_t ip = StringToIP(std::string(text));
    std::uint8_t bytes[4];
    std::memcpy(bytes, &ip, 4);
    return tyx::LoadBE32(bytes);
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "discover" && argc == 3) {
        const auto start = std::chrono::steady_clock::now();
        gevDiscover(PrintCamera, nullptr, std::atoi(argv[2]));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("elapsed_ms %lld\nthreads %d\n", static_cast<long long>(elapsed.count()),
                    g_threadsStarted.load());
        return 0;
    }
    if (what == "setip" && argc == 6) {
        std::printf("setip %d\n", gevSetIP(argv[2], argv[3], argv[4], argv[5]));
        return 0;
    }
    if (what == "packetsize" && argc == 4) {
        GevControl control;
        if (!control.Connect(argv[2])) {
            std::printf("connect 0\n");
            return 1;
        }
        std::uint32_t size = 0;
        if (control.ReadReg(gvcp::eRegSCPS0, size)) {
            std::printf("reported %u\n", size & 0xFFFF);
        }
        const bool negotiated = control.NegotiatePacketSize(RegisterAddress(argv[3]));
        const bool read = control.ReadReg(gvcp::eRegSCPS0, size);
        std::printf("negotiated %d\nsize %d %u\n", negotiated, read, size & 0xFFFF);
        return 0;
    }
    std::fprintf(
        stderr,
        "usage: gev_netns_probe discover <ms> | setip <mac> <ip> <mask> <gw> | packetsize <dev> <host>\n");
    return 2;
}
