// The uncompressed AVI writer: its capacity arithmetic, and the files it writes as an independent
// RIFF walker (avi_walk.py), ffprobe, ffmpeg and GStreamer's demuxer read them.
#include "tyxir/export/internal/AviWriter.h"
#include "tyxir/export/internal/BgrRows.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using tyx::test::RunCommand;
using tyx::test::ShellQuote;

// A picture whose every pixel differs from its neighbours and from the same pixel of the other
// frames, so that a swapped channel, a flipped row or a lost frame shows.
QImage Picture(QSize size, unsigned int frame) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            line[3 * x] = static_cast<uchar>(x * 7 + frame * 11);
            line[3 * x + 1] = static_cast<uchar>(y * 13 + 1);
            line[3 * x + 2] = static_cast<uchar>((x ^ y) + frame * 3 + 5);
        }
    }
    return image;
}

// The MD5 of a picture's pixels as top-down blue, green, red rows without padding: what a
// decoder gives back for the frame.
std::string BgrMd5(const QImage& image) {
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const char bgr[3] = {char(line[3 * x + 2]), char(line[3 * x + 1]), char(line[3 * x])};
            bytes.append(bgr, 3);
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

// Writes frames pictures through the export's AVI row; the loop stops after stopAfter steps (an
// abort) when that is smaller.
bool WriteMovie(const std::string& path, QSize size, unsigned int frames, float rate, unsigned int stopAfter,
                std::uint64_t limit = CAviWriter::kSegmentLimit) {
    CAviWriter writer;
    writer.SetSegmentLimitForTesting(limit);
    if (!writer.Open(QString::fromStdString(path), rate, size, frames))
        return false;
    bool ok = true;
    for (unsigned int f = 0; f < frames && ok; ++f) {
        if (f == stopAfter) {
            ok = false;
            break;
        }
        ok = writer.Frame(Picture(size, f));
    }
    return writer.Finish() && ok;
}

QJsonObject Walk(const std::string& path, const tyx::test::CTempDir& dir) {
    const std::string json = dir.file("walk.json");
    const int status =
        tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/export/avi_walk.py"), {path, json});
    EXPECT_EQ(status, 0) << "the RIFF walker refused " << path;
    QFile file(QString::fromStdString(json));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::vector<int> Ints(const QJsonValue& value) {
    std::vector<int> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(v.toInt());
    return out;
}

std::string Probe(const std::string& path, const std::string& entries) {
    return RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" + entries +
                      " -of default=noprint_wrappers=1 " + ShellQuote(path));
}

struct SPlanCase {
    int width, height;
    std::uint32_t frames;
    std::uint64_t limit;
    std::uint32_t row, frameSize, perExtension, first, segments;
};

class AviPlan : public testing::TestWithParam<SPlanCase> {};

TEST_P(AviPlan, CapacitiesFollowTheSegmentArithmetic) {
    const SPlanCase& c = GetParam();
    SAviLayout layout;
    ASSERT_TRUE(CAviWriter::Plan(QSize(c.width, c.height), c.frames, c.limit, layout));
    EXPECT_EQ(layout.rowSize, c.row);
    EXPECT_EQ(layout.frameSize, c.frameSize);
    EXPECT_EQ(layout.chunkSize, c.frameSize + 8ull);
    EXPECT_EQ(layout.perExtension, c.perExtension);
    EXPECT_EQ(layout.first, c.first);
    EXPECT_EQ(layout.segments, c.segments);
}

// 641 × 481: rows of 1923 bytes padded to 1924, F 925,444; n from 1,073,741,800 / 925,452.
// 4 × 2 under a 4096-byte limit: n = 101 after the index room is taken off 127; m falls from
// 112 to 32 until the first segment's head and indexes fit.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AviPlan,
    testing::Values(SPlanCase{641, 481, 1000, CAviWriter::kSegmentLimit, 1924, 925444, 1160, 1000, 1},
                    SPlanCase{641, 481, 5000, CAviWriter::kSegmentLimit, 1924, 925444, 1160, 1160, 5},
                    SPlanCase{640, 512, 10, CAviWriter::kSegmentLimit, 1920, 983040, 1092, 10, 1},
                    SPlanCase{4, 2, 300, 4096, 12, 24, 101, 32, 4},
                    SPlanCase{4, 2, 32, 4096, 12, 24, 101, 32, 1},
                    SPlanCase{3, 1, 0, CAviWriter::kSegmentLimit, 12, 12, 38347920, 0, 1}));

TEST(AviPlanRefusal, FramesWithoutRoomInASegmentAreRefused) {
    SAviLayout layout;
    // A chunk of limit − 24 bytes or more: 1,073,741,792 data bytes make a chunk of 1,073,741,800.
    EXPECT_FALSE(CAviWriter::Plan(QSize(4, 268435448), 1, CAviWriter::kSegmentLimit, layout));
    EXPECT_FALSE(CAviWriter::Plan(QSize(16, 16), 10, 700, layout));
    EXPECT_FALSE(CAviWriter::Plan(QSize(0, 16), 10, CAviWriter::kSegmentLimit, layout));

    tyx::test::CTempDir dir("tyx-avi");
    CAviWriter writer;
    EXPECT_FALSE(writer.Open(QString::fromStdString(dir.file("big.avi")), 30.0f, QSize(4, 268435448), 1));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("big.avi"))));
}

// Every width around the vector loop's steps of five pixels and its reach of six, from rows
// starting at every byte offset: each loop stores exactly the swapped pixels and not a byte past
// the row.
TEST(BgrRows, EveryPathStoresTheSwappedPixelsAndNothingBeyond) {
    for (int width = 0; width <= 70; ++width) {
        for (int shift = 0; shift < 3; ++shift) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", offset " << shift);
            std::vector<std::uint8_t> src(static_cast<std::size_t>(3 * width + shift));
            for (std::size_t i = 0; i < src.size(); ++i)
                src[i] = static_cast<std::uint8_t>(i * 37 + 11);
            std::vector<std::uint8_t> expected(static_cast<std::size_t>(3 * width + 8), 0xEE);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    expected[static_cast<std::size_t>(3 * x + c)] =
                        src[static_cast<std::size_t>(shift + 3 * x + 2 - c)];
            std::vector<std::uint8_t> chosen(expected.size(), 0xEE), portable(expected.size(), 0xEE);
            RgbRowToBgr(src.data() + shift, chosen.data(), width);
            RgbRowToBgrPortable(src.data() + shift, portable.data(), width);
            EXPECT_EQ(chosen, expected);
            EXPECT_EQ(portable, expected);
        }
    }
}

// Whole frames: a small one converted on the caller's thread and large ones converted in bands,
// with a picture whose rows are longer than their pixels (a stride of its own).
TEST(BgrRows, AFrameIsThePicturesRowsBottomUpAndLeavesThePadding) {
    const QSize sizes[] = {{5, 3}, {641, 481}, {1280, 1024}, {1, 70000}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QImage picture = Picture(size, 3);
        const std::size_t row = (3 * static_cast<std::size_t>(size.width()) + 3) / 4 * 4 + 4;
        std::vector<std::uint8_t> expected(row * static_cast<std::size_t>(size.height()), 0xEE);
        for (int y = 0; y < size.height(); ++y)
            RgbRowToBgrPortable(picture.constScanLine(size.height() - 1 - y),
                                expected.data() + static_cast<std::size_t>(y) * row, size.width());
        std::vector<std::uint8_t> frame(expected.size(), 0xEE);
        RgbPictureToBgrFrame(picture.constBits(), picture.bytesPerLine(), size.width(), size.height(),
                             frame.data(), row);
        EXPECT_TRUE(frame == expected);
    }
}

TEST(AviWriter, HeadersCarryTheRateSizeAndCounts) {
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("movie.avi");
    ASSERT_TRUE(WriteMovie(path, QSize(641, 481), 3, 29.97f, 3));
    const QJsonObject walk = Walk(path, dir);
    const QJsonObject avih = walk["avih"].toObject();
    EXPECT_EQ(avih["us_per_frame"].toInt(), 33366);
    EXPECT_EQ(avih["max_bytes_per_sec"].toInt(), 27735556); // 925,444 × 29.97 in single precision
    EXPECT_EQ(avih["flags"].toInt(), 0x10);
    EXPECT_EQ(avih["total_frames"].toInt(), 3);
    EXPECT_EQ(avih["streams"].toInt(), 1);
    EXPECT_EQ(avih["buffer"].toInt(), 925444);
    EXPECT_EQ(avih["width"].toInt(), 641);
    EXPECT_EQ(avih["height"].toInt(), 481);
    const QJsonObject strh = walk["strh"].toObject();
    EXPECT_EQ(strh["type"].toString(), "vids");
    EXPECT_EQ(strh["scale"].toInt(), 1000);
    EXPECT_EQ(strh["rate"].toInt(), 29970);
    EXPECT_EQ(strh["length"].toInt(), 3);
    EXPECT_EQ(Ints(strh["rect"]), (std::vector<int>{0, 0, 641, 481}));
    const QJsonObject strf = walk["strf"].toObject();
    EXPECT_EQ(strf["width"].toInt(), 641);
    EXPECT_EQ(strf["height"].toInt(), 481);
    EXPECT_EQ(strf["bits"].toInt(), 24);
    EXPECT_EQ(strf["image_size"].toInt(), 925444);
    EXPECT_EQ(walk["dmlh_total"].toInt(), 3);
    EXPECT_EQ(Ints(walk["indx_frames"]), std::vector<int>{3});

    // ffprobe gives the rate 29970/1000 in lowest terms.
    EXPECT_EQ(Probe(path, "codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames"),
              "codec_name=rawvideo\nwidth=641\nheight=481\npix_fmt=bgr24\nr_frame_rate=2997/100\n"
              "nb_read_frames=3\n");
}

TEST(AviWriter, RatesWithoutAWholeFramePeriodAreRefusedBeforeTheFile) {
    tyx::test::CTempDir dir("tyx-avi");
    const float rates[] = {0.0f,
                           -1.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           1000001.0f};
    for (float rate : rates) {
        SCOPED_TRACE(rate);
        const std::string path = dir.file("refused.avi");
        CAviWriter writer;
        EXPECT_FALSE(writer.Open(QString::fromStdString(path), rate, QSize(8, 8), 3));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    }
}

TEST(AviWriter, TheByteRateOfALargeFrameAtTheFastestRateIsHeldAtTheWordsLargestValue) {
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("fast.avi");
    ASSERT_TRUE(WriteMovie(path, QSize(1024, 1024), 1, 1000000.0f, 1));
    const QJsonObject walk = Walk(path, dir);
    EXPECT_EQ(walk["avih"].toObject()["us_per_frame"].toInt(), 1);
    EXPECT_EQ(walk["avih"].toObject()["max_bytes_per_sec"].toVariant().toLongLong(), 4294967040LL);
    EXPECT_EQ(walk["strh"].toObject()["rate"].toVariant().toLongLong(), 1000000000LL);
}

TEST(AviWriter, DecodedFramesAreThePicturesRows) {
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("movie.avi");
    const QSize size(641, 481);
    ASSERT_TRUE(WriteMovie(path, size, 4, 25.0f, 4));
    const std::string md5 =
        RunCommand("ffmpeg -v error -i " + ShellQuote(path) +
                   " -f framemd5 -pix_fmt bgr24 - | grep -v '^#' | awk -F', *' '{print $6}'");
    std::string expected;
    for (unsigned int f = 0; f < 4; ++f)
        expected += BgrMd5(Picture(size, f)) + "\n";
    EXPECT_EQ(md5, expected);
}

TEST(AviWriter, AnAbortedExportIsACompleteFileOfTheFramesWritten) {
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("aborted.avi");
    EXPECT_FALSE(WriteMovie(path, QSize(33, 17), 20, 30.0f, 7));
    const QJsonObject walk = Walk(path, dir);
    EXPECT_EQ(walk["avih"].toObject()["total_frames"].toInt(), 7);
    EXPECT_EQ(walk["strh"].toObject()["length"].toInt(), 7);
    EXPECT_EQ(walk["dmlh_total"].toInt(), 7);
    EXPECT_EQ(Ints(walk["indx_frames"]), std::vector<int>{7});
    EXPECT_EQ(walk["idx1_entries"].toInt(), 7);
    EXPECT_EQ(Probe(path, "nb_read_frames"), "nb_read_frames=7\n");
    // The room set aside for the 13 frames that never came (about 22 KiB) is given back.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_LT(static_cast<long long>(info.st_blocks) * 512, info.st_size + 8192);
}

struct SSegmentCase {
    std::uint32_t frames;
    unsigned int stopAfter;
    std::vector<int> perSegment;
    int capacity; // super index entries reserved
};

class AviSegments : public testing::TestWithParam<SSegmentCase> {};

// 4 × 2 frames under a 4096-byte limit: 101 frames in every extension segment; the first holds
// 32 when four segments are due and 33 when two are.
TEST_P(AviSegments, LaterSegmentsAreAvixWithOneSuperIndexEntryEach) {
    const SSegmentCase& c = GetParam();
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("long.avi");
    EXPECT_EQ(WriteMovie(path, QSize(4, 2), c.frames, 30.0f, c.stopAfter, 4096), c.stopAfter >= c.frames);
    const QJsonObject walk = Walk(path, dir);
    int total = 0;
    QJsonArray forms;
    for (std::size_t i = 0; i < c.perSegment.size(); ++i) {
        total += c.perSegment[i];
        forms.append(i == 0 ? "AVI " : "AVIX");
    }
    EXPECT_EQ(walk["segments"].toArray(), forms);
    EXPECT_EQ(Ints(walk["frames_per_segment"]), c.perSegment);
    EXPECT_EQ(Ints(walk["indx_frames"]), c.perSegment);
    EXPECT_EQ(walk["indx_capacity"].toInt(), c.capacity);
    EXPECT_EQ(walk["idx1_entries"].toInt(), c.perSegment[0]);
    EXPECT_EQ(walk["avih"].toObject()["total_frames"].toInt(), c.perSegment[0]);
    EXPECT_EQ(walk["strh"].toObject()["length"].toInt(), total);
    EXPECT_EQ(walk["dmlh_total"].toInt(), total);
    EXPECT_EQ(Probe(path, "nb_read_frames"), "nb_read_frames=" + std::to_string(total) + "\n");
    // A second demuxer: GStreamer hands every frame of every segment to its sink.
    const std::string buffers =
        RunCommand("gst-launch-1.0 -v filesrc location=" + ShellQuote(path) +
                   " ! avidemux ! fakesink silent=false 2>&1 | grep -c 'chain.*24 bytes'");
    EXPECT_EQ(buffers, std::to_string(total) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Ranges, AviSegments,
                         testing::Values(SSegmentCase{300, 300, {32, 101, 101, 66}, 4},
                                         // exactly m frames: the first segment closes on its last
                                         // frame and no empty extension follows
                                         SSegmentCase{32, 32, {32}, 1},
                                         // two segments leave room for one frame more first
                                         SSegmentCase{133, 133, {33, 100}, 2},
                                         // aborted inside the third segment
                                         SSegmentCase{300, 140, {32, 101, 7}, 4}));

TEST(AviWriter, AFailedWriteFailsTheNextFrameAndTheExport) {
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("full.avi");
    const QSize size(16, 16); // 776-byte chunks
    const QImage picture = Picture(size, 0);
    unsigned int steps = 0;
    bool lastStep = true;
    auto loop = [&](MovieFrameStep step, unsigned int pass, unsigned int passes) {
        EXPECT_EQ(pass, 1u);
        EXPECT_EQ(passes, 1u);
        for (unsigned int f = 0; f < 20; ++f) {
            ++steps;
            if (!(lastStep = step(f)))
                return false;
        }
        return true;
    };
    // A file size limit stands in for a full disk: writes beyond 5000 bytes fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    lowered.rlim_cur = 5000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const bool ok = ExportAviMovie(QString::fromStdString(path), 30.0f, size, 20, picture,
                                   MovieRenderedLoop::FromLamda(loop));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(lastStep);
    // The head (540 bytes) and five chunks fit; the sixth does not, and the step after it, which
    // writes it while converting its own picture, answers so.
    EXPECT_EQ(steps, 7u);
}

TEST(AviWriter, PicturesOfAnotherSizeAreRefused) {
    tyx::test::CTempDir dir("tyx-avi");
    CAviWriter writer;
    ASSERT_TRUE(writer.Open(QString::fromStdString(dir.file("m.avi")), 30.0f, QSize(8, 8), 3));
    EXPECT_FALSE(writer.Frame(Picture(QSize(9, 8), 0)));
    EXPECT_TRUE(writer.Frame(Picture(QSize(8, 8), 0)));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(writer.framesWritten(), 1u);
}

TEST(AviWriter, PicturesBeyondThePlannedSegmentsAreRefused) {
    tyx::test::CTempDir dir("tyx-avi");
    const std::string path = dir.file("m.avi");
    CAviWriter writer;
    ASSERT_TRUE(writer.Open(QString::fromStdString(path), 30.0f, QSize(8, 8), 3));
    for (unsigned int f = 0; f < 3; ++f)
        EXPECT_TRUE(writer.Frame(Picture(QSize(8, 8), f)));
    EXPECT_FALSE(writer.Frame(Picture(QSize(8, 8), 3)));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(writer.framesWritten(), 3u);
    EXPECT_EQ(Probe(path, "nb_read_frames"), "nb_read_frames=3\n");
}

TEST(AviWriter, AFileThatCannotBeCreatedFailsBeforeTheLoop) {
    bool looped = false;
    auto loop = [&](MovieFrameStep, unsigned int, unsigned int) { return looped = true; };
    EXPECT_FALSE(ExportAviMovie("/nonexistent-folder/m.avi", 30.0f, QSize(8, 8), 3, QImage(),
                                MovieRenderedLoop::FromLamda(loop)));
    EXPECT_FALSE(looped);
}

} // namespace
