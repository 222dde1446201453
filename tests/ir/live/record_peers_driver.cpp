// Records 1000 frames of 320 × 256 at 200 Hz to disk through the ring queue, with the pre- and
// post-trigger phases on, and keeps every frame it sent, for the independent reader and ffmpeg to
// check. Usage: record_peers_driver <folder> <stall>: a non-zero stall holds the file's 50th frame
// write back until the camera has queued more than the queue's first two blocks hold (204 frames
// each), however slowly the machine runs, so that the queue grows under it. Prints key=value lines.
#include "QueueRecording.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string dir = argv[1];
    std::FILE* sent = std::fopen((dir + "/sent.raw").c_str(), "wb");
    if (!sent)
        return 2;
    tyx::ir::test::fileHooks().Reset();
    static bool held = false;
    held = std::atoi(argv[2]) != 0;
    if (held)
        tyx::ir::test::fileHooks().holdFrame = 50;
    tyx::ir::test::SQueueRun run;
    run.path = dir + "/recording";
    run.context = sent;
    // The held write goes on once the camera has sent 600 frames of the record, after the idle
    // frames before it: 550 frames then wait behind the held one.
    static const std::uint32_t releaseAt = run.idle + 600;
    run.sent = [](const std::vector<std::uint16_t>& frame, void* file) {
        std::fwrite(frame.data(), 2, frame.size(), static_cast<std::FILE*>(file));
        static std::uint32_t frames = 0;
        if (held && ++frames == releaseAt)
            tyx::ir::test::fileHooks().Release();
    };
    const tyx::ir::test::SQueueResult result = tyx::ir::test::RecordThroughQueue(run);
    std::fclose(sent);
    if (!result.started)
        return 1;
    std::printf(
        "file=%s\nwidth=%u\nheight=%u\nfirst=%llu\nwritten=%llu\ngrew=%d\nfailed=%d\n", result.file.c_str(),
        unsigned{run.width}, unsigned{run.height}, static_cast<unsigned long long>(result.firstSeq),
        static_cast<unsigned long long>(result.status.framesWritten),
        result.queueAfter > result.queueBefore ? 1 : 0, result.status.unableToWriteFramesToFile ? 1 : 0);
    return 0;
}
