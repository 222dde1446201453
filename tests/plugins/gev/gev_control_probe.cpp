// A controller for the fake-camera test: connects, reads the privilege and heartbeat registers
// back, downloads the description into a file, holds control for a while (a second controller
// tries to take it meanwhile) and reports one "key value" line per finding, each as it is made.
// A value is printed after the read that fills it: an argument list of printf does not order the
// read before the value.
#include "tyx/gev/GevControl.h"
#include "tyx/gev/Gvcp.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gev_control_probe <device ip> <xml file> <hold seconds>\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    GevControl control;
    std::atomic<int> lost{0};
    control.SetLinkDisconnectedCallback([&] { ++lost; });
    const bool connected = control.Connect(argv[1]);
    std::printf("connect %d\npending %u\n", connected, control.pendingTimeout());
    if (!connected) {
        return 1;
    }
    std::uint32_t ccp = 0, heartbeat = 0;
    const bool ccpRead = control.ReadReg(gvcp::eRegCCP, ccp);
    std::printf("ccp %d %u\n", ccpRead, ccp);
    const bool heartbeatRead = control.ReadReg(gvcp::eRegHeartbeatTimeout, heartbeat);
    std::printf("heartbeat %d %u\n", heartbeatRead, heartbeat);
    const bool xml = control.DownloadXml();
    std::printf("xml %d %s %u\n", xml, control.xmlFilename().c_str(), control.xmlRawSize());
    if (FILE* out = std::fopen(argv[2], "wb")) {
        std::fwrite(control.xmlRawData(), 1, control.xmlRawSize(), out);
        std::fclose(out);
    }
    const int hold = std::atoi(argv[3]);
    std::this_thread::sleep_for(std::chrono::seconds(hold / 2));
    {
        GevControl second;
        std::printf("second %d\n", second.Connect(argv[1]));
    }
    std::this_thread::sleep_for(std::chrono::seconds(hold - hold / 2));
    ccp = 0;
    const bool held = control.ReadReg(gvcp::eRegCCP, ccp);
    std::printf("held %d %u\n", held, ccp);
    std::printf("lost %d\n", lost.load());
    control.Disconnect();
    std::fflush(stdout);
    return 0;
}
