// Drives the RTSP plug-in's discovery for test_rtsp_discovery_netns.py, in the namespace the
// script runs it in:
//   rtsp_discovery_probe write-db FILE VARIANT   a camera's resource tree (ok, gcam, disabled,
//                                                unreadable, missing, nortp)
//   rtsp_discovery_probe find RUNS PACE_MS [INSTANCE...]
//       RUNS searches, each starting PACE_MS after the one before: "run I N", then "device NAME
//       IP INSTANCE" per device; then opens the control side by each INSTANCE name: "open
//       INSTANCE 0|1 ADDRESS 0|1" (opened, address, tree); then one search without verbose
//       logging, after the line "quiet" on standard error. Lines are tab-separated.
#include "RtspDevice.h"
#include "RtspInterface.h"
#include "TreeFixture.h"
#include "tyx/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::res::test::STreeNode;

int WriteDatabase(const char* file, const std::string& variant) {
    std::vector<STreeNode> nodes = {{".version.hwtype", resTypeASCII, "rtsp-test"},
                                    {".version.product.name", resTypeASCII, "Test camera"},
                                    {".version.product.serial", resTypeASCII, "42"},
                                    {".caps.config.segment", resTypeASCII, "ir"}};
    const char* enabled = ".rtp.caps.config.rtsp.streaming.enabled";
    if (variant == "ok" || variant == "gcam")
        nodes.emplace_back(enabled, resTypeBool, "true");
    else if (variant == "disabled")
        nodes.emplace_back(enabled, resTypeBool, "false");
    else if (variant == "unreadable")
        nodes.emplace_back(enabled, resTypeASCII, "yes"); // not a bool: the read fails
    else if (variant == "missing")
        nodes.emplace_back(".rtp.frequency", resTypeDouble, "30");
    else if (variant != "nortp")
        return 2;
    if (variant == "gcam")
        nodes.emplace_back(".gcam.version", resTypeASCII, "1");
    return tyx::res::test::CTreeFixture::Write(file, nodes) == 0 ? 0 : 1;
}

// A responder multicasts a record at most once a second (RFC 6762, section 6) and answers a
// search that asks again sooner with nothing: every search of the probe starts paceMs after the
// one before, as a user repeats a search.
class CPacer {
public:
    explicit CPacer(int paceMs) : m_pace(paceMs) {}
    void Next() {
        std::this_thread::sleep_until(m_next);
        m_next = std::chrono::steady_clock::now() + m_pace;
    }

private:
    std::chrono::milliseconds m_pace;
    std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now();
};

bool Find(int runs, CPacer& pacer) {
    tyx::cam::CVURKRTSPInterface transport;
    for (int run = 0; run < runs; ++run) {
        pacer.Next();
        tyx::TArray<tyx::cam::SDeviceInfo> devices;
        tyx::CEvent cancel;
        if (!transport.FindDevices(devices, cancel))
            return false;
        std::printf("run %d %u\n", run, static_cast<unsigned>(devices.size()));
        for (const tyx::cam::SDeviceInfo& info : devices)
            std::printf("device\t%s\t%s\t%s\n", info.deviceName.c_str(),
                        info.params["IP"].value().ToString().c_str(),
                        info.params["Name"].value().ToString().c_str());
        std::fflush(stdout);
    }
    return true;
}

void Open(const char* instance, CPacer& pacer) {
    pacer.Next();
    tyx::cam::SDeviceInfo info = tyx::cam::CVURKRTSPInterface().defaultDevice;
    info.params["Name"].setValue(tyx::CVariant(instance));
    tyx::cam::CVURKRTSPDevice device;
    const bool opened = device.Open(info, 1);
    std::printf("open\t%s\t%d\t%s\t%d\n", instance, opened ? 1 : 0, device.ip().c_str(),
                device.GetResTree() ? 1 : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "write-db"))
        return WriteDatabase(argv[2], argv[3]);
    if (argc >= 4 && !std::strcmp(argv[1], "find")) {
        CPacer pacer(std::atoi(argv[3]));
        if (!Find(std::atoi(argv[2]), pacer))
            return 1;
        for (int i = 4; i < argc; ++i)
            Open(argv[i], pacer);
        // One more search without verbose logging, its log lines after a marker.
        tyx::logger().setVerbose(false);
        std::fprintf(stderr, "quiet\n");
        return Find(1, pacer) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s write-db FILE VARIANT | find RUNS PACE_MS [INSTANCE...]\n", argv[0]);
    return 2;
}
