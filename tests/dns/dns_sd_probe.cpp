// Test-only command line around dns_sd: dns_sd_probe <service> <timeoutMs>
// Prints one line "<dotted address>\t<name>" per answer, then "elapsed_ms <n>" on standard error.
#include "dns/dns.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_outputLock; // answers of different adapters arrive on different threads

void PrintAnswer(std::uint32_t ip, const char* name, void*) {
    in_addr address{};
    address.s_addr = ip;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    std::lock_guard lock(g_outputLock);
    std::printf("%s\t%s\n", text, name);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <service> <timeoutMs>\n", argv[0]);
        return 2;
    }
    const int timeoutMs = std::atoi(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    dns_sd(argv[1], &PrintAnswer, nullptr, timeoutMs);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "elapsed_ms %lld\n", static_cast<long long>(elapsed.count()));
    return 0;
}
