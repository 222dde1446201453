// CPU time per delivered frame of the plug-in's receive path (gev_receive_peer) beside the
// receiver of Debian's aravis-tools (arv-camera-test-0.8), each pinned to the same core in turn,
// against the fake GigE Vision camera of aravis-tools (arv-fake-gv-camera-0.8). The camera and the
// receivers live in two network namespaces this program makes, joined by a veth pair of the MTU
// of the row; each receiver's CPU is its whole process's (user + system, from wait4), divided by
// the frames it delivered. Each receiver's frames stand beside the frames the camera sent while it
// ran (from the packets on the camera's link), so receivers whose windows catch different numbers
// of frames compare fairly; delivered_ratio is the plug-in's share of the frames sent over the peer's. Rows:
// 640 x 512 and 1280 x 1024 Mono8 at 100 frames a second, MTU 1500 (the camera's own 1400-byte packets) and
// 9000 (8944-byte packets, and 1400-byte ones, set on both); the peer on its default receive path (a packet
// socket, as root) and on a UDP socket
// (--no-packet-socket), the latter beside the plug-in on its UDP socket too; 5 % packet loss at MTU 9000
// against the peer without resends; and 640 x 512 with a busy process on the receiver's core, counting frames
// and datagrams lost. Needs root (namespaces); built by CI, not run by it.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSeconds = 5;
constexpr const char* kCamera = "arv-fake-gv-camera-0.8";
constexpr const char* kPeer = "arv-camera-test-0.8";

struct SRun {
    bool ok = false;
    double cpuSeconds = 0;
    double systemSeconds = 0; // the part of cpuSeconds spent in the kernel
    std::string out;
};

// Runs argv to its end with its standard output captured; CPU from its rusage.
SRun Run(const std::vector<std::string>& args) {
    SRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        run.out.append(buffer, n > 0 ? std::size_t(n) : 0);
    }
    close(pipeFds[0]);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.systemSeconds = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool Sh(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The number after key (and any of " =:") on the first line that starts with key; -1 without.
double Value(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key, 0) == 0) {
            const std::size_t at = line.find_first_not_of(" =:", key.size());
            return at == std::string::npos ? -1 : std::atof(line.c_str() + at);
        }
    }
    return -1;
}

struct SLinkPackets {
    double sent = -1, received = -1;
};

// Two namespaces joined by a veth pair: the camera at 10.236.<n>.2, the receivers at .1.
class CNetwork {
public:
    explicit CNetwork(int mtu) {
        static int counter = 0;
        const std::string id = std::to_string(getpid()) + "x" + std::to_string(++counter);
        camera = "tyxbc" + id;
        receiver = "tyxbr" + id;
        m_link = "vb" + std::to_string(counter) + "p" + std::to_string(getpid() % 100000);
        const std::string peer = m_link + "r";
        const std::string net = "10.236." + std::to_string(counter % 250) + ".";
        cameraIp = net + "2";
        receiverIp = net + "1";
        const std::string m = std::to_string(mtu);
        ok = Sh("ip netns add " + camera) && Sh("ip netns add " + receiver) &&
             Sh("ip link add " + m_link + " mtu " + m + " type veth peer name " + peer + " mtu " + m) &&
             Sh("ip link set " + m_link + " netns " + camera) &&
             Sh("ip link set " + peer + " netns " + receiver) &&
             Sh("ip -n " + camera + " addr add " + cameraIp + "/24 dev " + m_link) &&
             Sh("ip -n " + receiver + " addr add " + receiverIp + "/24 dev " + peer) &&
             Sh("ip -n " + camera + " link set " + m_link + " up") &&
             Sh("ip -n " + receiver + " link set " + peer + " up") &&
             Sh("ip -n " + camera + " link set lo up") && Sh("ip -n " + receiver + " link set lo up");
        cameraLink = m_link;
    }
    ~CNetwork() {
        Sh("ip netns del " + camera + " 2>/dev/null");
        Sh("ip netns del " + receiver + " 2>/dev/null");
    }
    // Datagrams the receiver namespace dropped for a full socket buffer, so far.
    double RcvbufErrors() const {
        const SRun r = Run({"ip", "netns", "exec", receiver, "cat", "/proc/net/snmp"});
        std::istringstream lines(r.out);
        std::string names, values, line;
        while (std::getline(lines, line)) {
            if (line.rfind("Udp:", 0) == 0) {
                (names.empty() ? names : values) = line;
            }
        }
        std::istringstream n(names), v(values);
        for (std::string name, value; n >> name && v >> value;) {
            if (name == "RcvbufErrors") {
                return std::atof(value.c_str());
            }
        }
        return -1;
    }
    // Packets the camera's end of the link has sent and received so far.
    SLinkPackets Packets() const {
        const std::string dir = "/sys/class/net/" + cameraLink + "/statistics/";
        const SRun r = Run({"ip", "netns", "exec", camera, "cat", dir + "tx_packets", dir + "rx_packets"});
        std::istringstream values(r.out);
        SLinkPackets p;
        values >> p.sent >> p.received;
        return p;
    }
    bool ok = false;
    std::string camera, receiver, cameraIp, receiverIp, cameraLink;

private:
    std::string m_link;
};

// A process that runs until this object ends it (by its id).
class CBackground {
public:
    explicit CBackground(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child that spins on one core.
    static pid_t Spin(int core) {
        const pid_t pid = fork();
        if (pid == 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(core, &set);
            sched_setaffinity(0, sizeof set, &set);
            for (unsigned long i = 0;; ++i) {
                benchmark::DoNotOptimize(i);
            }
        }
        return pid;
    }
    explicit CBackground(pid_t pid) : m_pid(pid) {}
    ~CBackground() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool ok() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

// The last core this process may run on: the receivers take it in turn.
int ReceiverCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    for (int core = CPU_SETSIZE - 1; core >= 0; --core) {
        if (CPU_ISSET(core, &set)) {
            return core;
        }
    }
    return 0;
}

std::string PeerPath() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.find_last_of('/') + 1) + "gev_receive_peer";
}

struct SReceiver {
    double frames = -1, usPerFrame = 0, packetSize = -1, systemShare = 0, missing = -1;
    // Frames the camera sent while this receiver ran (acquisition runs only then).
    double sent = -1;
};

// Frames the camera sent between two readings of its link, at the packet size the receiver kept:
// each frame is a leader, the payload in packets of packetSize less the IP, UDP and stream
// headers, and a trailer. Every control command the camera received drew one answer, so its
// received packets stand for the control packets among those it sent; rounding absorbs the few
// address-resolution and error packets. With packet loss simulated by the camera the figure is
// that many whole frames' worth of packets.
double FramesSent(const SLinkPackets& before, const SLinkPackets& after, double payload, double packetSize) {
    constexpr double kHeaders = 20 + 8 + 8;
    if (before.sent < 0 || after.sent < 0 || packetSize <= kHeaders) {
        return -1;
    }
    const double perFrame = 2 + std::ceil(payload / (packetSize - kHeaders));
    const double stream = (after.sent - before.sent) - (after.received - before.received);
    return stream > 0 ? std::round(stream / perFrame) : 0;
}

// A receiver run in the receiver namespace on core, with the keys its output gives its figures by.
struct SKeys {
    const char* frames;
    const char* missing;
    const char* packetSize;
};

SReceiver Measure(const CNetwork& net, int core, double payload, std::vector<std::string> command,
                  const SKeys& keys) {
    std::vector<std::string> args{"ip", "netns", "exec", net.receiver, "taskset", "-c", std::to_string(core)};
    args.insert(args.end(), command.begin(), command.end());
    const SLinkPackets before = net.Packets();
    const SRun r = Run(args);
    const SLinkPackets after = net.Packets();
    SReceiver s;
    s.frames = Value(r.out, keys.frames);
    s.missing = Value(r.out, keys.missing);
    s.packetSize = Value(r.out, keys.packetSize);
    s.sent = FramesSent(before, after, payload, s.packetSize);
    s.usPerFrame = s.frames > 0 ? r.cpuSeconds * 1e6 / s.frames : 0;
    s.systemShare = r.cpuSeconds > 0 ? r.systemSeconds / r.cpuSeconds : 0;
    return s;
}

// Ratios against a receiver that delivered no frame (or whose frames sent are unknown) have no
// value; they print as -1, never as a 0 that would read as far inside the limit.
constexpr double kNoRatio = -1;

// CPU per delivered frame of a over b's.
double CpuRatio(const SReceiver& a, const SReceiver& b) {
    return a.usPerFrame > 0 && b.usPerFrame > 0 ? a.usPerFrame / b.usPerFrame : kNoRatio;
}

// The share of the frames sent that a delivered, over the same share for b: 1.0 when both lose
// alike, whatever number of frames each window caught.
double DeliveredRatio(const SReceiver& a, const SReceiver& b) {
    if (a.sent <= 0 || b.sent <= 0 || b.frames <= 0) {
        return kNoRatio;
    }
    return (a.frames / a.sent) / (b.frames / b.sent);
}

SReceiver Plugin(const CNetwork& net, int core, int width, int height, int packetSize, bool udp = false) {
    std::vector<std::string> command{PeerPath(),
                                     net.cameraIp,
                                     net.receiverIp,
                                     std::to_string(width),
                                     std::to_string(height),
                                     std::to_string(kSeconds),
                                     std::to_string(packetSize)};
    if (udp) {
        command.push_back("udp");
    }
    return Measure(net, core, double(width) * height, command, {"frames", "missing", "packet_size"});
}

SReceiver Peer(const CNetwork& net, int core, int width, int height,
               const std::vector<std::string>& options) {
    std::vector<std::string> command{kPeer,
                                     "-n",
                                     net.cameraIp,
                                     "-f",
                                     "100",
                                     "-w",
                                     std::to_string(width),
                                     "-h",
                                     std::to_string(height),
                                     "--duration=" + std::to_string(kSeconds)};
    command.insert(command.end(), options.begin(), options.end());
    return Measure(net, core, double(width) * height, command,
                   {"n_completed_buffers", "n_failures", "gv packet size"});
}

// Args: width, height, MTU, lost packets per thousand, busy process on the receiver's core (0/1),
// packet size set on both receivers (0: each its own; the fake camera sends no test packets and
// reports 1400 bytes, which both keep).
void BM_GevReceive(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1)), mtu = int(state.range(2));
    const int loss = int(state.range(3));
    const bool busy = state.range(4) != 0;
    const int packetSize = int(state.range(5));
    if (geteuid() != 0) {
        state.SkipWithError("needs root for its network namespaces");
        return;
    }
    if (!Sh(std::string("command -v ") + kCamera + " " + kPeer + " >/dev/null")) {
        state.SkipWithError("aravis-tools is not installed");
        return;
    }
    const int core = ReceiverCore();
    for (auto _ : state) {
        CNetwork net(mtu);
        if (!net.ok) {
            state.SkipWithError("the network namespaces could not be made");
            return;
        }
        std::vector<std::string> camera{"ip", "netns", "exec", net.camera, kCamera, "-i", net.cameraLink};
        if (loss > 0) {
            camera.insert(camera.end(), {"-r", std::to_string(loss)});
        }
        CBackground fake(camera);
        CBackground spinner(busy ? CBackground::Spin(core) : pid_t(0));
        const double dropsBefore = net.RcvbufErrors();
        const SReceiver plugin = Plugin(net, core, width, height, packetSize);
        const double drops = net.RcvbufErrors() - dropsBefore;
        state.counters["plugin_frames"] = plugin.frames;
        state.counters["plugin_sent"] = plugin.sent;
        state.counters["plugin_us_per_frame"] = plugin.usPerFrame;
        state.counters["plugin_packet"] = plugin.packetSize;
        state.counters["plugin_missing"] = plugin.missing;
        state.counters["plugin_system_share"] = plugin.systemShare;
        state.counters["plugin_rcvbuf_drops"] = drops;
        // The peer's own resends would hide the loss the plug-in never asks to be resent.
        std::vector<std::string> base;
        if (loss > 0) {
            base.push_back("--no-packet-resend");
        }
        if (packetSize != 0) {
            base.push_back("--gv-packet-size=" + std::to_string(packetSize));
        }
        const SReceiver peer = Peer(net, core, width, height, base);
        state.counters["aravis_frames"] = peer.frames;
        state.counters["aravis_sent"] = peer.sent;
        state.counters["aravis_us_per_frame"] = peer.usPerFrame;
        state.counters["aravis_packet"] = peer.packetSize;
        state.counters["aravis_failures"] = peer.missing;
        state.counters["aravis_system_share"] = peer.systemShare;
        state.counters["ratio"] = CpuRatio(plugin, peer);
        state.counters["delivered_ratio"] = DeliveredRatio(plugin, peer);
        if (loss == 0 && !busy) {
            std::vector<std::string> udp = base;
            udp.push_back("--no-packet-socket");
            const SReceiver peerUdp = Peer(net, core, width, height, udp);
            state.counters["aravis_udp_frames"] = peerUdp.frames;
            state.counters["aravis_udp_sent"] = peerUdp.sent;
            state.counters["aravis_udp_us_per_frame"] = peerUdp.usPerFrame;
            state.counters["ratio_udp"] = CpuRatio(plugin, peerUdp);
            // Both on UDP sockets: the plug-in as a process without the right to a packet socket.
            const SReceiver pluginUdp = Plugin(net, core, width, height, packetSize, true);
            state.counters["plugin_udp_frames"] = pluginUdp.frames;
            state.counters["plugin_udp_sent"] = pluginUdp.sent;
            state.counters["plugin_udp_missing"] = pluginUdp.missing;
            state.counters["plugin_udp_us_per_frame"] = pluginUdp.usPerFrame;
            state.counters["ratio_both_udp"] = CpuRatio(pluginUdp, peerUdp);
            state.counters["delivered_ratio_both_udp"] = DeliveredRatio(pluginUdp, peerUdp);
        }
    }
}

BENCHMARK(BM_GevReceive)
    ->ArgNames({"w", "h", "mtu", "loss", "busy", "packet"})
    ->Args({640, 512, 1500, 0, 0, 0})
    ->Args({1280, 1024, 1500, 0, 0, 0})
    ->Args({640, 512, 9000, 0, 0, 8944})
    ->Args({1280, 1024, 9000, 0, 0, 8944})
    ->Args({640, 512, 9000, 0, 0, 1400})
    ->Args({1280, 1024, 9000, 0, 0, 1400})
    ->Args({640, 512, 9000, 50, 0, 8944})
    ->Args({640, 512, 1500, 0, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
