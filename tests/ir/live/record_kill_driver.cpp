// A record to disk that its parent kills at a random moment, and the check of what it left.
//   record_kill_driver record <folder>: records 1000 frames of 160 × 128 through the ring queue,
//     appending every frame it sends to <folder>/sent.raw before the recorder sees it, and prints
//     "first=<n>" and then "sent=<n>" after each frame of the record, so that the parent can
//     choose the moment to kill it.
//   record_kill_driver check <movie> <sent.raw> <first>: opens the movie with the library, reads
//     every frame and compares frame k with frame first + k of the sent ones. Prints
//     "frames=<n>"; ends 0 when every frame matches, 1 otherwise.
#include "QueueRecording.h"

#include "tyx/FileSystem.h"
#include "tyx/file/ZDQImagerFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint16_t kWidth = 160;
constexpr std::uint16_t kHeight = 128;

struct SSent {
    int fd = -1;
    std::uint32_t count = 0;
    std::uint32_t idle = 0;
};

int Record(const std::string& dir) {
    SSent sent;
    sent.fd = ::open((dir + "/sent.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (sent.fd < 0)
        return 2;
    tyx::ir::test::fileHooks().Reset();
    tyx::ir::test::SQueueRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.frames = 1000;
    run.path = dir + "/recording";
    sent.idle = run.idle;
    run.context = &sent;
    run.sent = [](const std::vector<std::uint16_t>& frame, void* context) {
        auto& s = *static_cast<SSent*>(context);
        const std::size_t bytes = frame.size() * sizeof frame[0];
        if (::write(s.fd, frame.data(), bytes) != static_cast<ssize_t>(bytes))
            std::_Exit(3);
        // Frames after the idle ones go to a file that exists: the record has started.
        if (++s.count > s.idle) {
            std::printf("sent=%u\n", s.count);
            std::fflush(stdout);
        }
    };
    std::printf("first=%u\n", run.idle - std::min(run.pre, run.idle));
    std::fflush(stdout);
    const tyx::ir::test::SQueueResult result = tyx::ir::test::RecordThroughQueue(run);
    ::close(sent.fd);
    return result.started ? 0 : 1;
}

int Check(const char* movie, const char* sentPath, unsigned first) {
    tyx::file::CZDQImagerFile file;
    if (!file.Open(tyx::fileSystem(), movie, 2)) {
        std::printf("unreadable\n");
        return 1;
    }
    std::printf("frames=%u\n", file.nFrames());
    if (file.xPixels() != kWidth || file.yPixels() != kHeight)
        return 1;
    std::FILE* sent = std::fopen(sentPath, "rb");
    if (!sent)
        return 1;
    const std::size_t bytes = std::size_t{2} * kWidth * kHeight;
    std::vector<unsigned char> want(bytes), got(bytes);
    int status = 0;
    for (unsigned k = 0; k < file.nFrames() && status == 0; ++k) {
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray objects;
        if (std::fseek(sent, static_cast<long>((first + k) * bytes), SEEK_SET) != 0 ||
            std::fread(want.data(), 1, bytes, sent) != bytes ||
            !file.GetFrame(got.data(), k, preset, objects) || want != got) {
            std::printf("frame %u differs\n", k);
            status = 1;
        }
    }
    std::fclose(sent);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The recorder's queue waits run a Qt event loop.
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "record") == 0)
        return Record(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "check") == 0)
        return Check(argv[2], argv[3], static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    std::fprintf(stderr, "usage: record_kill_driver record <folder> | check <movie> <sent.raw> <first>\n");
    return 2;
}
