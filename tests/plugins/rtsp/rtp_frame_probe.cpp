// Receives frames of one RTP stream and writes each to <folder>/NNN.<extension>, for the oracle
// scripts: rtp_frame_probe <format> <folder> <frames> [<rtcp host> <rtcp port>]. It prints its RTP
// and RTCP ports as its first line, and ends after the frames or 20 s without a frame, answering
// 0 when all frames came; with 0 frames it writes none and ends when its standard input closes.
#include "RtpStream.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct SSink {
    std::string folder;
    std::string extension;
    int wanted = 0;
    int written = 0;
    std::mutex mutex;
    std::condition_variable changed;
};

void WriteFrame(void* context, void* data, std::uint32_t bytes) {
    auto* sink = static_cast<SSink*>(context);
    std::lock_guard<std::mutex> lock(sink->mutex);
    if (sink->written >= sink->wanted)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "/%03d.", sink->written);
    if (std::FILE* f = std::fopen((sink->folder + name + sink->extension).c_str(), "wb")) {
        std::fwrite(data, 1, bytes, f);
        std::fclose(f);
    }
    ++sink->written;
    sink->changed.notify_all();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6)
        return 2;
    SSink sink;
    const std::string format = argv[1];
    sink.folder = argv[2];
    sink.wanted = std::atoi(argv[3]);
    sink.extension = format == "MJPG" ? "jpg" : "bin";
    tyx::cam::RtpStream stream;
    if (!stream.SetupClient())
        return 1;
    if (argc == 6 && !stream.SetupServer(argv[4], static_cast<std::uint16_t>(std::atoi(argv[5]))))
        return 1;
    if (!stream.StartGrabbing(format.c_str(), WriteFrame, &sink))
        return 1;
    std::printf("%u %u\n", stream.clientRtpPort(), stream.clientRtcpPort());
    std::fflush(stdout);
    if (sink.wanted == 0) {
        while (std::getchar() != EOF) {
        }
        stream.StopGrabbing();
        return 0;
    }
    {
        std::unique_lock<std::mutex> lock(sink.mutex);
        int seen = -1;
        while (sink.written < sink.wanted && seen != sink.written) {
            seen = sink.written;
            sink.changed.wait_for(lock, std::chrono::seconds(20), [&] { return sink.written != seen; });
        }
    }
    stream.StopGrabbing();
    return sink.written == sink.wanted ? 0 : 1;
}
