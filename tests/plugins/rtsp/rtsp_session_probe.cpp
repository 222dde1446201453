// One run of the session against a server on 127.0.0.1: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE,
// PLAY, TEARDOWN. Exit 0 when every step succeeded; the capture test dissects the traffic.
#include "RtspSession.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rtsp_session_probe <port> <path>\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::string path = argv[2];
    tyx::cam::RtspSession session;
    const bool ok = session.Connect("127.0.0.1", port) && session.Describe(path.c_str()).valid() &&
                    session.Setup((path + "/stream=0").c_str(), path.c_str(), 45000, 45001) &&
                    session.Play() && session.Pause() && session.Play() && session.Teardown();
    session.Disconnect();
    std::printf("%s\n", ok ? "ok" : "failed");
    return ok ? 0 : 1;
}
