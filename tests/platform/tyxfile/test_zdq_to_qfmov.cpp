// The Zdq to qfmov copy: frames and records copied with a progress report per frame, a cancel
// after a frame, the refusals (no movie, an abated one, the input as output, a pack that does
// not load) and a write that fails under a file-size limit in a child process.
#include "tyx/FileSystem.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/file/ZdqToQfmov.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tyx::file::EZdqToQfmov;

void WriteZdq(const std::string& path, const tyx::test::SMovieSpec& spec,
              tyx::reduce::CReduceObjectArray header) {
    tyx::file::CZDQImagerFile movie;
    const auto frames = header;
    ASSERT_TRUE(movie.Create(tyx::fileSystem(), path.c_str(), header, 0));
    ASSERT_TRUE(tyx::test::WriteFrames(movie, frames, spec));
    ASSERT_TRUE(movie.Close());
}

long long FileSize(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 ? s.st_size : -1;
}

} // namespace

TEST(ZdqToQfmov, CopiesEveryFrameWithProgress) {
    tyx::test::CTempDir dir("zdqtoqfmov");
    tyx::test::SMovieSpec spec;
    spec.presets = 2;
    const auto zdq = dir.file("in.zdq"), qfmov = dir.file("out.qfmov");
    WriteZdq(zdq, spec, tyx::test::MakeHeader(spec));
    std::vector<std::pair<unsigned, unsigned>> reports;
    tyx::file::SZdqToQfmovOptions options;
    options.progress = tyx::delegate<void(unsigned, unsigned)>::FromLamda(
        [&reports](unsigned frame, unsigned frames) { reports.emplace_back(frame, frames); });
    ASSERT_TRUE(tyx::file::ConvertZdqToQfmov(zdq.c_str(), qfmov.c_str(), options));
    ASSERT_EQ(reports.size(), spec.frames);
    for (unsigned i = 0; i < spec.frames; ++i)
        EXPECT_EQ(reports[i], std::make_pair(i, spec.frames));
    tyx::file::CQFMOVImagerFile out;
    ASSERT_TRUE(out.Open(tyx::fileSystem(), qfmov.c_str(), 2));
    ASSERT_EQ(out.nFrames(), spec.frames);
    for (unsigned i = 0; i < spec.frames; ++i) {
        std::vector<std::uint8_t> samples(spec.width * spec.height * 2);
        unsigned char preset = 9;
        tyx::reduce::CReduceObjectArray objects;
        ASSERT_TRUE(out.GetFrame(samples.data(), i, preset, objects));
        EXPECT_EQ(samples, tyx::test::FrameBytes(spec, i)) << i;
        EXPECT_EQ(preset, tyx::test::PresetOf(spec, i)) << i;
    }
}

TEST(ZdqToQfmov, CancelStopsAfterTheFrame) {
    tyx::test::CTempDir dir("zdqtoqfmov");
    tyx::test::SMovieSpec spec;
    const auto zdq = dir.file("in.zdq"), qfmov = dir.file("out.qfmov");
    WriteZdq(zdq, spec, tyx::test::MakeHeader(spec));
    unsigned written = 0;
    tyx::file::SZdqToQfmovOptions options;
    options.progress =
        tyx::delegate<void(unsigned, unsigned)>::FromLamda([&written](unsigned, unsigned) { ++written; });
    options.cancelled = tyx::delegate<bool()>::FromLamda([&written] { return written == 3; });
    EXPECT_EQ(tyx::file::ConvertZdqToQfmov(zdq.c_str(), qfmov.c_str(), options).status,
              EZdqToQfmov::eCancelled);
    EXPECT_EQ(written, 3u);
}

TEST(ZdqToQfmov, Refusals) {
    tyx::test::CTempDir dir("zdqtoqfmov");
    tyx::test::SMovieSpec spec;
    const auto plain = dir.file("plain.zdq"), abated = dir.file("abated.zdq");
    WriteZdq(plain, spec, tyx::test::MakeHeader(spec));
    auto header = tyx::test::MakeHeader(spec);
    header.GetSourceInfo(false)->abated = true;
    WriteZdq(abated, spec, header);
    const long long plainSize = FileSize(plain);
    const struct {
        std::string in, out, pack;
        EZdqToQfmov status;
        int preset;
    } cases[] = {
        {dir.file("missing.zdq"), dir.file("a.qfmov"), "", EZdqToQfmov::eCantOpen, -1},
        {abated, dir.file("b.qfmov"), "", EZdqToQfmov::eAbated, -1},
        {plain, plain, "", EZdqToQfmov::eCantCreate, -1},
        {plain, dir.file("c.qfmov"), dir.file("missing.xcalpk"), EZdqToQfmov::eCalPack, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        tyx::file::SZdqToQfmovOptions options;
        options.calPackPath = c.pack.c_str();
        const auto result = tyx::file::ConvertZdqToQfmov(c.in.c_str(), c.out.c_str(), options);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.preset, c.preset);
    }
    // The input named as the output is left as it was.
    EXPECT_EQ(FileSize(plain), plainSize);
}

TEST(ZdqToQfmov, FailedWriteIsReported) {
    tyx::test::CTempDir dir("zdqtoqfmov");
    tyx::test::SMovieSpec spec;
    spec.width = 64;
    spec.height = 64;
    spec.frames = 40;
    const auto zdq = dir.file("in.zdq"), qfmov = dir.file("out.qfmov");
    WriteZdq(zdq, spec, tyx::test::MakeHeader(spec));
    const rlim_t limit = rlim_t(FileSize(zdq) / 2);
    // The limit applies to the child alone; it reports the conversion's status as its exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        _exit(int(tyx::file::ConvertZdqToQfmov(zdq.c_str(), qfmov.c_str()).status));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), int(EZdqToQfmov::eWrite));
}
