// The encoder step of MP4 and WebM exports: the encoders' arguments, the I420 conversion, the
// piping through stand-in encoders that record what they get or misbehave, and the real x264
// (through our MP4 wrapper) and vpxenc read back by ffprobe.
#include "tyxir/export/internal/MovieEncoder.h"
#include "tyxir/export/internal/YuvConversion.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>

namespace {

using tyx::test::RunCommand;
using tyx::test::ShellQuote;

QImage Solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// A smooth picture (gradients) whose chroma filters of any decent converter agree.
QImage Gradient(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128 + (x - y) / 8));
    return image;
}

std::vector<unsigned char> I420(const QImage& image) {
    tyx::TArray<unsigned char> out;
    RGBToYUV420p(image, out);
    return {out.begin(), out.end()};
}

// A case's name as a test name: its words joined without spaces.
std::string CaseName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            out += *p;
    return out;
}

SMovieEncoding Encoding(bool mp4, float quality = 90.0f, float rate = 29.97f, bool twoPass = false) {
    SMovieEncoding e;
    e.output = "/out/movie.mp4";
    e.frameRate = rate;
    e.quality = quality;
    e.twoPass = twoPass;
    e.mp4 = mp4;
    return e;
}

// ---- arguments ----

struct SQualityCase {
    float quality;
    const char* rateFactor;
    const char* cqLevel;
};

class EncoderQuality : public testing::TestWithParam<SQualityCase> {};

TEST_P(EncoderQuality, RateFactorAndCqLevelFollowTheQuality) {
    const SQualityCase& c = GetParam();
    const QStringList x264 = EncoderArguments(Encoding(true, c.quality), QSize(642, 482), 0);
    const qsizetype crf = x264.indexOf("--crf");
    ASSERT_GE(crf, 0);
    EXPECT_EQ(x264.value(crf + 1), c.rateFactor);
    EXPECT_TRUE(EncoderArguments(Encoding(false, c.quality), QSize(642, 482), 0).contains(c.cqLevel));
}

INSTANTIATE_TEST_SUITE_P(Qualities, EncoderQuality,
                         testing::Values(SQualityCase{90, "-5.7", "--cq-level=6"},
                                         SQualityCase{50, "19.5", "--cq-level=32"},
                                         SQualityCase{100, "-12.0", "--cq-level=0"},
                                         SQualityCase{0, "51.0", "--cq-level=63"}));

TEST(EncoderArguments, X264InOrder) {
    EXPECT_EQ(EncoderArguments(Encoding(true), QSize(642, 482), 0),
              QStringList({"--input-res", "642x482", "--input-csp", "i420", "--fps", "30.0", "--crf", "-5.7",
                           "-o", "/out/movie.mp4", "-", "--stdin", "raw"}));
    const QStringList pass1 = EncoderArguments(Encoding(true, 90, 25, true), QSize(4, 2), 1);
    EXPECT_EQ(pass1.mid(pass1.size() - 4), QStringList({"--pass", "1", "--stats", "/out/movie.mp4.stats"}));
    EXPECT_EQ(pass1.mid(4, 4), QStringList({"--fps", "25.0", "--crf", "-5.7"}));
    // The second pass cannot take a rate factor: the first pass's bitrate stands in for it.
    const QStringList pass2 = EncoderArguments(Encoding(true, 90, 25, true), QSize(4, 2), 2, 250);
    EXPECT_EQ(pass2.mid(6, 2), QStringList({"--bitrate", "250"}));
    EXPECT_FALSE(pass2.contains("--crf"));
    EXPECT_EQ(pass2.mid(pass2.size() - 4), QStringList({"--pass", "2", "--stats", "/out/movie.mp4.stats"}));
}

TEST(EncoderArguments, VpxencInOrder) {
    const QString threads = QStringLiteral("--threads=%1").arg(QThread::idealThreadCount() - 1);
    EXPECT_EQ(EncoderArguments(Encoding(false), QSize(642, 482), 0),
              QStringList({"-o", "/out/movie.mp4", "-w", "642", "-h", "482", "--i420", "--passes=1", "--good",
                           "--quiet", "--cpu-used=1", "--webm", "--end-usage=cq", "--cq-level=6",
                           "--fps=299/10", threads, "-"}));
    const QStringList pass2 = EncoderArguments(Encoding(false, 90, 30, true), QSize(4, 2), 2);
    EXPECT_TRUE(pass2.contains("--passes=2"));
    EXPECT_TRUE(pass2.contains("--fps=300/10"));
    EXPECT_EQ(pass2.mid(pass2.size() - 2), QStringList({"--pass=2", "--fpf=/out/movie.mp4.stats"}));
}

// ---- conversion ----

struct SColourCase {
    QRgb colour;
    int y, u, v;
};

class YuvColours : public testing::TestWithParam<SColourCase> {};

TEST_P(YuvColours, StudioRangeValues) {
    const SColourCase& c = GetParam();
    EXPECT_EQ(
        I420(Solid(QSize(2, 2), c.colour)),
        (std::vector<unsigned char>{uchar(c.y), uchar(c.y), uchar(c.y), uchar(c.y), uchar(c.u), uchar(c.v)}));
}

INSTANTIATE_TEST_SUITE_P(Colours, YuvColours,
                         testing::Values(SColourCase{qRgb(255, 255, 255), 235, 128, 128},
                                         SColourCase{qRgb(0, 0, 0), 16, 128, 128},
                                         SColourCase{qRgb(255, 0, 0), 81, 90, 240},
                                         SColourCase{qRgb(0, 255, 0), 145, 54, 34},
                                         SColourCase{qRgb(0, 0, 255), 41, 240, 110}));

// Pixels: r red, b blue, w white, k black. Expected planes of the even frame.
struct SLayoutCase {
    const char* name;
    int width, height;
    const char* pixels; // row by row
    std::vector<int> expected;
};

QImage FromLetters(int w, int h, const char* letters) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int i = 0; i < w * h; ++i) {
        const QRgb c = letters[i] == 'r'   ? qRgb(255, 0, 0)
                       : letters[i] == 'b' ? qRgb(0, 0, 255)
                       : letters[i] == 'w' ? qRgb(255, 255, 255)
                                           : qRgb(0, 0, 0);
        image.setPixel(i % w, i / w, c);
    }
    return image;
}

class YuvLayout : public testing::TestWithParam<SLayoutCase> {};

TEST_P(YuvLayout, PaddingRepeatsTheLastColumnAndRow) {
    const SLayoutCase& c = GetParam();
    const std::vector<unsigned char> out = I420(FromLetters(c.width, c.height, c.pixels));
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.expected) << c.name;
}

// Y: r 81, b 41, w 235, k 16; U: r 90, b 240, w/k 128; V: r 240, b 110, w/k 128.
INSTANTIATE_TEST_SUITE_P(
    Sizes, YuvLayout,
    testing::Values(
        // a full block: U (90 + 240 + 128 + 128) >> 2, V (240 + 110 + 128 + 128) >> 2; the
        // blocks below of r, w, k, w give U 118 and V 156, those of r and b alone 165 and 175
        SLayoutCase{"even", 2, 2, "rbwk", {81, 41, 235, 16, 146, 151}},
        // odd width: the last column's two pixels fill the padding column, U and V their mean
        SLayoutCase{"odd width", 3, 2, "rwbkwr", {81, 235, 41, 41, 16, 235, 81, 81, 118, 165, 156, 175}},
        // odd height: the last row's pairs fill the padding row
        SLayoutCase{"odd height", 2, 3, "rwkwrb", {81, 235, 16, 235, 81, 41, 81, 41, 118, 165, 156, 175}},
        // both odd: the corner pixel fills its block of four alone
        SLayoutCase{"both", 3, 3, "wwrwwrbbk", {235, 235, 81, 81, 235, 235, 81,  81,  41,  41,  16,  16,
                                                41,  41,  16, 16, 128, 90,  240, 128, 128, 240, 110, 128}},
        SLayoutCase{"one pixel", 1, 1, "b", {41, 41, 41, 41, 240, 110}}),
    [](const testing::TestParamInfo<SLayoutCase>& info) { return CaseName(info.param.name); });

TEST(Yuv, AnOddPictureGivesTheEvenFrame) {
    const QImage picture = Gradient(QSize(641, 481));
    tyx::TArray<unsigned char> out;
    RGBToYUV420p(picture, out);
    ASSERT_EQ(out.size(), 464166u);
    EXPECT_EQ(EncoderFrameSize(QSize(641, 481)), QSize(642, 482));
    const unsigned char* y = out.data();
    for (int row = 0; row < 482; ++row)
        ASSERT_EQ(y[row * 642 + 641], y[row * 642 + 640]) << "row " << row;
    for (int col = 0; col < 642; ++col)
        ASSERT_EQ(y[481 * 642 + col], y[480 * 642 + col]) << "column " << col;
    // The array is reused: a smaller frame shrinks the count and keeps the storage.
    const std::size_t capacity = out.capacity();
    RGBToYUV420p(Solid(QSize(4, 4), qRgb(0, 0, 0)), out);
    EXPECT_EQ(out.size(), 24u);
    EXPECT_EQ(out.capacity(), capacity);
}

// The conversion one pixel and one 2×2 block at a time, by the fixed-point rule with 13 fraction
// bits, with coordinates past the picture clamped to its last column and row.
std::vector<unsigned char> BlockByBlock(const QImage& picture) {
    const int w = picture.width(), h = picture.height(), ew = (w + 1) / 2 * 2, eh = (h + 1) / 2 * 2;
    std::vector<unsigned char> out(std::size_t(ew) * eh * 3 / 2);
    unsigned char* cb = out.data() + std::size_t(ew) * eh;
    unsigned char* cr = cb + std::size_t(ew) * eh / 4;
    auto pixel = [&](int x, int y) {
        return picture.constScanLine(std::min(y, h - 1)) + 3 * std::min(x, w - 1);
    };
    auto fixed = [](long s, long top, long shifted) { return int(s >= top ? shifted : s >> 13); };
    for (int y = 0; y < eh; ++y)
        for (int x = 0; x < ew; ++x) {
            const unsigned char* p = pixel(x, y);
            out[std::size_t(y) * ew + x] = (unsigned char)fixed(
                2104L * p[0] + 4130L * p[1] + 802L * p[2] + 135168, 1789952 + 135168, 235);
        }
    for (int by = 0; by < eh / 2; ++by)
        for (int bx = 0; bx < ew / 2; ++bx) {
            int u = 0, v = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const unsigned char* p = pixel(2 * bx + dx, 2 * by + dy);
                    u += fixed(-1214L * p[0] - 2384L * p[1] + 3598L * p[2] + 1052672, 1966080, 240);
                    v += fixed(3598L * p[0] - 3013L * p[1] - 585L * p[2] + 1052672, 1966080, 240);
                }
            cb[std::size_t(by) * (ew / 2) + bx] = (unsigned char)(u >> 2);
            cr[std::size_t(by) * (ew / 2) + bx] = (unsigned char)(v >> 2);
        }
    return out;
}

// The row loops (on this processor's widest path, in parallel over the row pairs) give every byte
// the block-by-block rule gives, on noise at sizes around the vector widths and the tasks' rows,
// odd and even, one pixel wide or high.
TEST(Yuv, RowLoopsMatchTheBlockRuleOnNoise) {
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> byte(0, 255);
    const QSize sizes[] = {{1, 1},   {1, 7},   {9, 1},   {2, 2},     {3, 3},    {31, 33},
                           {32, 32}, {33, 31}, {65, 70}, {640, 512}, {641, 67}, {1279, 97}};
    for (QSize size : sizes) {
        QImage picture(size, QImage::Format_RGB888);
        for (int y = 0; y < size.height(); ++y) {
            uchar* line = picture.scanLine(y);
            for (int x = 0; x < 3 * size.width(); ++x)
                line[x] = uchar(byte(generator));
        }
        // The extremes that reach the clamps: white, and saturated blue and red.
        picture.setPixel(0, 0, qRgb(255, 255, 255));
        if (size.width() > 1)
            picture.setPixel(1, 0, qRgb(0, 0, 255));
        if (size.height() > 1)
            picture.setPixel(0, 1, qRgb(255, 0, 0));
        EXPECT_EQ(I420(picture), BlockByBlock(picture)) << size.width() << " x " << size.height();
    }
}

TEST(Yuv, AgreesWithFfmpegWithinTwo) {
    tyx::test::CTempDir dir("tyx-yuv");
    const QSize size(320, 240);
    const QImage picture = Gradient(size);
    {
        std::ofstream rgb(dir.file("in.rgb"), std::ios::binary);
        for (int y = 0; y < size.height(); ++y)
            rgb.write(reinterpret_cast<const char*>(picture.constScanLine(y)), 3 * size.width());
    }
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 320x240 -i " +
                           ShellQuote(dir.file("in.rgb")) + " -pix_fmt yuv420p -f rawvideo " +
                           ShellQuote(dir.file("out.yuv")))
                              .c_str()),
              0);
    std::ifstream in(dir.file("out.yuv"), std::ios::binary);
    const std::vector<unsigned char> reference((std::istreambuf_iterator<char>(in)), {});
    const std::vector<unsigned char> ours = I420(picture);
    ASSERT_EQ(reference.size(), ours.size());
    int worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(int(ours[i]) - int(reference[i])));
    EXPECT_LE(worst, 2);
}

// ---- piping, with stand-in encoders ----

class EncoderStub : public testing::Test {
protected:
    void SetUp() override {
        setenv("TYX_ENCODER_DIR", dir.path().c_str(), 1);
        // A stand-in that ends early must not take the test down with it.
        std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override { unsetenv("TYX_ENCODER_DIR"); }

    void Install(const char* program, const char* mode, int outputBytes = 100) {
        const std::string target = dir.file(program);
        std::filesystem::copy_file(tyx::test::SourcePath("tests/ir/models/export/encoder_stub.py"), target);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all);
        Write("stub_mode", mode);
        Write("frame_bytes",
              std::to_string(EncoderFrameSize(size).width() * EncoderFrameSize(size).height() * 3 / 2));
        Write("output_bytes", std::to_string(outputBytes));
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }

    std::vector<QJsonObject> Runs() const {
        std::vector<QJsonObject> runs;
        std::ifstream in(dir.file("runs.jsonl"));
        for (std::string line; std::getline(in, line);)
            runs.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        return runs;
    }
    std::string Stdin(int run) const {
        std::ifstream in(dir.file("stdin-" + std::to_string(run) + ".bin"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What the encoder should have read for frames frames: each frame's I420 bytes.
    std::string Expected(unsigned int frames) const {
        std::string bytes;
        for (unsigned int f = 0; f < frames; ++f) {
            const std::vector<unsigned char> i420 = I420(Frame(f));
            bytes.append(reinterpret_cast<const char*>(i420.data()), i420.size());
        }
        return bytes;
    }
    QImage Frame(unsigned int f) const { return Solid(size, qRgb(10 * f, 200 - 10 * f, 7 * f)); }

    SMovieEncoding Settings(bool mp4, bool twoPass) const {
        SMovieEncoding e = Encoding(mp4, 50, 25, twoPass);
        e.output = QString::fromStdString(dir.file(mp4 ? "movie.mp4" : "movie.webm"));
        return e;
    }

    // A loop over frames frames that renders into picture before each step; it stops (an
    // abort) after stopAfter steps in pass stopPass.
    struct SLoop {
        SLoop(const EncoderStub* t, QImage* p, unsigned int n, unsigned int abortPass = 0,
              unsigned int abortAfter = 0)
            : test(t), picture(p), frames(n), stopPass(abortPass), stopAfter(abortAfter) {}
        const EncoderStub* test;
        QImage* picture;
        unsigned int frames;
        unsigned int stopPass;
        unsigned int stopAfter;
        std::vector<std::pair<unsigned int, unsigned int>> passes;
        bool operator()(MovieFrameStep step, unsigned int pass, unsigned int of) {
            passes.emplace_back(pass, of);
            for (unsigned int f = 0; f < frames; ++f) {
                if (pass == stopPass && f == stopAfter)
                    return false;
                *picture = test->Frame(f);
                if (!step(f))
                    return false;
            }
            return true;
        }
    };

    bool Run(const SMovieEncoding& e, SLoop& loop, int finishWait = 240000) {
        CMovieEncoder encoder(e, size);
        encoder.SetWaitsForTesting(30000, finishWait);
        return encoder.Run(*loop.picture, MovieRenderedLoop::FromMember<SLoop, &SLoop::operator()>(&loop));
    }

    tyx::test::CTempDir dir{"tyx-encoder"};
    QSize size{5, 3};
};

TEST_F(EncoderStub, OnePassPipesEveryFrame) {
    for (const bool mp4 : {true, false}) {
        std::filesystem::remove(dir.file("runs.jsonl"));
        std::filesystem::remove(dir.file(mp4 ? "x264" : "vpxenc"));
        Install(mp4 ? "x264" : "vpxenc", "ok");
        QImage picture;
        SLoop loop{this, &picture, 6};
        EXPECT_TRUE(Run(Settings(mp4, false), loop));
        EXPECT_EQ(loop.passes, (std::vector<std::pair<unsigned int, unsigned int>>{{1, 1}}));
        const std::vector<QJsonObject> runs = Runs();
        ASSERT_EQ(runs.size(), 1u);
        // The encoder runs in its own directory (the application's).
        EXPECT_EQ(runs[0]["cwd"].toString().toStdString(), std::filesystem::canonical(dir.path()).string());
        EXPECT_EQ(Stdin(0), Expected(6));
        EXPECT_EQ(QJsonValue(runs[0]["argv"]).toVariant().toStringList(),
                  EncoderArguments(Settings(mp4, false), QSize(6, 4), 0));
    }
}

TEST_F(EncoderStub, TwoPassesPipeTwiceAndRemoveTheStatistics) {
    // 1250 bytes over 10 frames at 25 frames per second: 25 kbit/s for the second pass.
    Install("x264", "ok", 1250);
    QImage picture;
    SLoop loop{this, &picture, 10};
    EXPECT_TRUE(Run(Settings(true, true), loop));
    EXPECT_EQ(loop.passes, (std::vector<std::pair<unsigned int, unsigned int>>{{1, 2}, {2, 2}}));
    const std::vector<QJsonObject> runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    const QStringList pass2 = QJsonValue(runs[1]["argv"]).toVariant().toStringList();
    EXPECT_EQ(pass2, EncoderArguments(Settings(true, true), QSize(6, 4), 2, 25));
    EXPECT_EQ(Stdin(0), Expected(10));
    EXPECT_EQ(Stdin(1), Expected(10));
    EXPECT_FALSE(std::filesystem::exists(dir.file("movie.mp4.stats")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("movie.mp4.stats.mbtree")));
}

struct SFailureCase {
    const char* name;
    const char* mode; // "" for no program at all
    bool twoPass;
    unsigned int stopPass, stopAfter; // an abort
    std::size_t runs;                 // encoder starts
    int framesRead;                   // by the first run, -1 unchecked
};

class EncoderFailure : public EncoderStub, public testing::WithParamInterface<SFailureCase> {};

TEST_P(EncoderFailure, FailsWithoutASecondPassAndLeavesNoStatistics) {
    const SFailureCase& c = GetParam();
    // Frames larger than a pipe's buffer: an encoder that stops reading is seen at the next frame.
    size = QSize(320, 240);
    if (*c.mode)
        Install("x264", c.mode);
    QImage picture;
    SLoop loop{this, &picture, 8, c.stopPass, c.stopAfter};
    EXPECT_FALSE(Run(Settings(true, c.twoPass), loop, 1000)) << c.name;
    EXPECT_EQ(loop.passes.size(), 1u) << c.name;
    const std::vector<QJsonObject> runs = Runs();
    EXPECT_EQ(runs.size(), c.runs) << c.name;
    if (c.framesRead >= 0) {
        EXPECT_EQ(Stdin(0), Expected(c.framesRead)) << c.name;
    }
    // None is left running: each was waited for, or killed and waited for.
    for (const QJsonObject& run : runs)
        EXPECT_NE(::kill(run["pid"].toInt(), 0), 0) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("movie.mp4.stats"))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("movie.mp4.stats.mbtree"))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EncoderFailure,
                         testing::Values(SFailureCase{"not started", "", true, 0, 0, 0, -1},
                                         SFailureCase{"ended early", "early", false, 0, 0, 1, 1},
                                         SFailureCase{"exit 1", "fail", true, 0, 0, 1, 8},
                                         SFailureCase{"never ending", "hang", true, 0, 0, 1, 8},
                                         SFailureCase{"aborted in the first pass", "ok", true, 1, 3, 1, 3}),
                         [](const testing::TestParamInfo<SFailureCase>& info) {
                             return CaseName(info.param.name);
                         });

TEST_F(EncoderStub, AProgramThatNeverStartedFailsAnEmptyRange) {
    QImage picture;
    SLoop loop{this, &picture, 0};
    EXPECT_FALSE(Run(Settings(false, false), loop));
}

// ---- the real encoders ----

class RealEncoder : public EncoderStub {
protected:
    void Link(const char* program, const std::string& target) {
        std::filesystem::create_symlink(target, dir.file(program));
    }
    std::string Probe(const std::string& path) {
        return RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                          "format=format_name:stream=codec_name,width,height,nb_read_frames "
                          "-of default=noprint_wrappers=1 " +
                          ShellQuote(path));
    }
};

// The arguments name no codec: Debian's vpxenc writes its default, VP9.
TEST_F(RealEncoder, VpxencWritesWebmInTwoPasses) {
    Link("vpxenc", "/usr/bin/vpxenc");
    size = QSize(641, 481);
    QImage picture;
    SLoop loop{this, &picture, 5};
    ASSERT_TRUE(Run(Settings(false, true), loop));
    EXPECT_EQ(Probe(dir.file("movie.webm")),
              "codec_name=vp9\nwidth=642\nheight=482\nnb_read_frames=5\nformat_name=matroska,webm\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("movie.webm.stats")));
}

TEST_F(RealEncoder, X264ThroughTheWrapperWritesMp4) {
    Link("x264", tyx::test::SourcePath("ir/models/export/encoders/x264"));
    size = QSize(641, 481);
    for (const bool twoPass : {false, true}) {
        QImage picture;
        SLoop loop{this, &picture, 7};
        ASSERT_TRUE(Run(Settings(true, twoPass), loop)) << twoPass;
        EXPECT_EQ(Probe(dir.file("movie.mp4")), "codec_name=h264\nwidth=642\nheight=482\nnb_read_frames=7\n"
                                                "format_name=mov,mp4,m4a,3gp,3g2,mj2\n")
            << twoPass;
        EXPECT_FALSE(std::filesystem::exists(dir.file("movie.mp4.stats")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("movie.mp4.stats.mbtree")));
        // Nothing of the wrapper is left beside the movie.
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            entries += entry.path().filename() != "x264" && entry.path().filename() != "movie.mp4";
        EXPECT_EQ(entries, 0) << twoPass;
    }
}

// Every spelling of the output option that x264 takes writes the MP4, and only the MP4.
TEST_F(RealEncoder, X264WrapperTakesEachSpellingOfTheOutput) {
    const std::string wrapper = tyx::test::SourcePath("ir/models/export/encoders/x264");
    const std::string input = dir.file("in.yuv");
    std::ofstream(input, std::ios::binary) << std::string(16 * 16 * 3 / 2 * 2, '\x40');
    struct SCase {
        std::vector<std::string> output; // the option and its file, the file named "<out>"
    } cases[] = {{{"-o", "<out>"}}, {{"--output", "<out>"}}, {{"--output=<out>"}}};
    const std::string movie = dir.file("spelled.mp4");
    auto named = [&](std::string arg) {
        const auto at = arg.find("<out>");
        return at == std::string::npos ? arg : arg.replace(at, 5, movie);
    };
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output[0]);
        std::string command = ShellQuote(wrapper) + " --quiet --input-res 16x16 --demuxer raw --frames 2";
        for (const auto& arg : c.output) {
            command += ' ';
            command += ShellQuote(named(arg));
        }
        int status = -1;
        const std::string log = RunCommand(command + " " + ShellQuote(input) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(Probe(movie), "codec_name=h264\nwidth=16\nheight=16\nnb_read_frames=2\n"
                                "format_name=mov,mp4,m4a,3gp,3g2,mj2\n");
        std::filesystem::remove(movie);
        EXPECT_EQ(entries(), before) << "the wrapper left a file";
    }
}

} // namespace
