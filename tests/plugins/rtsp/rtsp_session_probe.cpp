// One run of the session against a server on 127.0.0.1: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE,
// PLAY, TEARDOWN. Exit 0 when every step succeeded; the capture test dissects the traffic. The
// client ports announced in SETUP are those of two sockets the probe holds on free ports, so that
// the server's stream reaches no other program.
#include "RtpPeer.h"
#include "RtspSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rtsp_session_probe <port> <path>\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::string path = argv[2];
    tyx::cam::RtspSession session;
    const std::string stream = path + "/stream=0";
    const rtptest::CRtpPeer rtp, rtcp;
    // The steps in order; the first that fails is named, so a failed run says where it stopped.
    const struct {
        const char* name;
        std::function<bool()> run;
    } steps[] = {
        {"connect", [&] { return session.Connect("127.0.0.1", port); }},
        {"describe", [&] { return session.Describe(path.c_str()).valid(); }},
        {"setup", [&] { return session.Setup(stream.c_str(), path.c_str(), rtp.port(), rtcp.port()); }},
        {"play", [&] { return session.Play(); }},
        {"pause", [&] { return session.Pause(); }},
        // Right after a PAUSE the server may refuse PLAY (500) while its pipeline is still
        // pausing: a bounded retry, each refused PLAY a request of its own in the capture.
        {"second play",
         [&] {
             for (int refused = 0; refused < 40; ++refused) {
                 if (session.Play())
                     return true;
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
             return false;
         }},
        {"teardown", [&] { return session.Teardown(); }},
    };
    const char* failed = nullptr;
    for (const auto& step : steps)
        if (!step.run()) {
            failed = step.name;
            break;
        }
    session.Disconnect();
    if (failed)
        std::printf("failed at %s\n", failed);
    else
        std::printf("ok\n");
    return failed ? 1 : 0;
}
