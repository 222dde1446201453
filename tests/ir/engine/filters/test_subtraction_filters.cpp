// The subtraction engine, the reference frame subtraction and the file subtraction's state table
// over an in-memory movie reader.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/ReferenceFrameSubtractionFilter.h"
#include "tyx/ir/internal/ForEachChunk.h"
#include "tyx/ir/internal/SubtractionEngine.h"

#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <oneapi/tbb/global_control.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tyx;
using namespace tyx::ir;

// ---- engine ----

TEST(SubtractionEngine, ChunkRanges) {
    const struct {
        std::uint32_t n;
        int k;
        std::uint32_t begin, end;
    } cases[] = {{5, 0, 0, 0},  {5, 6, 0, 0},   {5, 7, 0, 5},  {8, 0, 0, 1},   {8, 7, 7, 8},
                 {15, 6, 6, 7}, {15, 7, 7, 15}, {16, 3, 6, 8}, {13, 7, 7, 13}, {0, 7, 0, 0}};
    for (const auto& c : cases) {
        std::uint32_t b = 99, e = 99;
        ChunkRange(c.n, c.k, b, e);
        EXPECT_EQ(b, c.begin) << c.n << "/" << c.k;
        EXPECT_EQ(e, c.end) << c.n << "/" << c.k;
    }
}

TEST(SubtractionEngine, KernelsAndShift) {
    std::uint16_t a[9] = {0, 65535, 5, 7, 9, 11, 13, 15, 17};
    std::uint16_t b[9] = {65535, 0, 5, 3, 1, 1, 1, 1, 1};
    float fb[9] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float out[9];
    SubHelper(out, a, b, 9);
    EXPECT_EQ(out[0], -65535.0f);
    EXPECT_EQ(out[1], 65535.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(ChunkedMean(STypedData(b, UInt16), 9), (65535.0 + 5 + 3 + 5) / 9.0);
    EXPECT_EQ(ShiftMinimumToZero(out, 9, EShiftPrecision::Single), -65535.0f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 131070.0f);
    SubHelper(out, a, fb, 9);
    EXPECT_EQ(out[0], -0.5f);
    SubHelper(out, fb, a, 9);
    EXPECT_EQ(out[1], 0.5f - 65535.0f);

    // Fewer than eight pixels: subtracted, never shifted.
    float few[5] = {3, -2, 1, 0, 4};
    EXPECT_EQ(ShiftMinimumToZero(few, 5, EShiftPrecision::Double), 0.0f);
    EXPECT_EQ(few[1], -2.0f);
    // Identical frames: zeros and no shift.
    SubHelper(out, a, a, 9);
    EXPECT_EQ(ShiftMinimumToZero(out, 9, EShiftPrecision::Single), 0.0f);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(SubtractionEngine, MeanDoesNotDependOnTheThreadCount) {
    std::vector<float> frame(100003);
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> dist(-1e6f, 1e6f);
    for (float& v : frame)
        v = dist(generator);
    double means[2];
    int i = 0;
    for (int threads : {1, 8}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(threads));
        means[i++] = ChunkedMean(STypedData(frame.data(), Flt32), static_cast<std::uint32_t>(frame.size()));
    }
    EXPECT_EQ(means[0], means[1]);
}

// ---- reference frame subtraction ----

TEST(ReferenceFrameSubtraction, Sequence) {
    CReferenceFrameSubtractionImageFilter filter;
    filter.GrabReference(); // before any frame: nothing
    std::uint16_t frames[4][8] = {{1, 2, 3, 4, 5, 6, 7, 8},
                                  {10, 20, 30, 40, 50, 60, 70, 80},
                                  {11, 19, 33, 40, 50, 60, 70, 80},
                                  {0, 0, 0, 0, 0, 0, 0, 0}};
    for (int f = 0; f < 2; ++f) {
        const STypedData out = filter.Process(STypedData(frames[f], UInt16), 4, 2, {});
        EXPECT_EQ(out.data, frames[f]);
        EXPECT_EQ(out.type, UInt16);
        EXPECT_EQ(filter.status(), 1);
    }
    filter.GrabReference();
    filter.GrabReference(); // the same frame twice
    EXPECT_EQ(filter.status(), 0);
    const STypedData d2 = filter.Process(STypedData(frames[2], UInt16), 4, 2, {});
    ASSERT_EQ(d2.type, Flt32);
    const float expected2[8] = {1, -1, 3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d2.as<float>()[i], expected2[i]);
    const STypedData d3 = filter.Process(STypedData(frames[3], UInt16), 4, 2, {});
    EXPECT_EQ(d3.as<float>()[7], -80.0f);
    EXPECT_FLOAT_EQ(filter.ProcessSingle(45.0f), 0.0f); // mean of the reference is 45

    filter.setIsAbsolute(true);
    const STypedData shifted = filter.Process(STypedData(frames[3], UInt16), 4, 2, {});
    EXPECT_EQ(shifted.as<float>()[7], 0.0f);
    EXPECT_EQ(shifted.as<float>()[0], 70.0f);
    EXPECT_FLOAT_EQ(filter.ProcessSingle(-35.0f), 0.0f); // offset 45 + (-80)

    // A change of element type drops the reference; switching off and on keeps it.
    float f32[8] = {};
    EXPECT_EQ(filter.Process(STypedData(f32, Flt32), 4, 2, {}).data, f32);
    EXPECT_EQ(filter.status(), 1);
    filter.GrabReference();
    filter.setActive(false);
    filter.setActive(true);
    EXPECT_EQ(filter.status(), 0);
    // Reset takes effect at the next frame, and a grab before it is dropped with it.
    filter.Reset();
    filter.GrabReference();
    EXPECT_EQ(filter.Process(STypedData(f32, Flt32), 4, 2, {}).data, f32);
    EXPECT_EQ(filter.status(), 1);
}

// ---- file subtraction over an in-memory reader ----

namespace {

// A movie of UInt16 count frames; in any unit other than counts the frames read as Flt32 values
// of count × 0.5 + unit.
struct SMovie {
    std::uint16_t width = 0, height = 0;
    std::vector<std::vector<std::uint16_t>> frames;
};

class CFakeReader : public IImagerFileReader {
public:
    std::map<std::string, SMovie> movies;
    int opens = 0, reads = 0;

    bool Open(IFileSystem*, const CString& path, int) override {
        ++opens;
        auto it = movies.find(path.c_str());
        m_movie = it == movies.end() ? nullptr : &it->second;
        m_final = {};
        return m_movie != nullptr;
    }
    bool isOpen() const override { return m_movie != nullptr; }
    bool SetUnit(EUnit unit, ETempType) override {
        if (!m_movie || unit == unitError)
            return false;
        m_unit = unit;
        return true;
    }
    bool isAbated() const override { return false; }
    bool isSuperframing() const override { return false; }
    bool GetFrame(std::uint32_t index, bool) override {
        ++reads;
        if (!m_movie || index >= m_movie->frames.size())
            return false;
        const auto& frame = m_movie->frames[index];
        const auto count = static_cast<std::uint32_t>(frame.size());
        if (m_unit == unitCounts) {
            m_final = AllocTypedBuffer(UInt16, count);
            std::copy(frame.begin(), frame.end(), static_cast<std::uint16_t*>(m_final->data()));
        } else {
            m_final = AllocTypedBuffer(Flt32, count);
            auto* p = static_cast<float*>(m_final->data());
            for (std::uint32_t i = 0; i < count; ++i)
                p[i] = static_cast<float>(frame[i]) * 0.5f + static_cast<float>(m_unit);
        }
        return true;
    }
    bool GetSuperframe(std::uint32_t index, bool convert) override { return GetFrame(index, convert); }
    TSharedPtr<ITypedBuffer> final() const override { return m_final; }
    std::uint16_t width() const override { return m_movie ? m_movie->width : 0; }
    std::uint16_t height() const override { return m_movie ? m_movie->height : 0; }
    std::uint32_t numFrames() const override {
        return m_movie ? static_cast<std::uint32_t>(m_movie->frames.size()) : 0;
    }

private:
    SMovie* m_movie = nullptr;
    EUnit m_unit = unitCounts;
    TSharedPtr<ITypedBuffer> m_final;
};

struct SFixture {
    CFakeReader* reader = new CFakeReader();
    CFileSubtractionImageFilter filter{TSharedPtr<IImagerFileReader>(reader)};

    SFixture() {
        SMovie small{4, 2, {{10, 20, 30, 40, 50, 60, 70, 80}, {1, 1, 1, 1, 1, 1, 1, 1}}};
        reader->movies["/movies/small.zdq"] = small;
        SMovie other{2, 2, {{1, 2, 3, 4}}};
        reader->movies["/movies/other.zdq"] = other;
    }
    // One document frame of 4 × 2 counts 100 … 107; answers the first output value (or -1 when
    // the frame passed unchanged).
    float Frame(EUnit unit = unitCounts) {
        filter.SetUnit(unit, eTempCelsius);
        for (int i = 0; i < 8; ++i)
            pixels[i] = static_cast<std::uint16_t>(100 + i);
        const STypedData out = filter.Process(STypedData(pixels, UInt16), 4, 2, {});
        if (out.data == pixels)
            return -1.0f;
        EXPECT_EQ(out.type, Flt32);
        return out.as<float>()[0];
    }
    std::uint16_t pixels[8] = {};
};

} // namespace

TEST(FileSubtraction, StateTable) {
    // Each row: an action, then the first output value of one frame (-1: unchanged) and status.
    enum EAction { none, setPath, setFrame, unit };
    struct SRow {
        EAction action;
        const char* path;
        std::uint32_t frame;
        EUnit unit;
        float out;
        int status;
    };
    const SRow rows[] = {
        {none, "", 0, unitCounts, -1, 2},                       // empty path: the unopened reader fails
        {setFrame, "", 1, unitCounts, -1, 2},                   // no file open: a new index keeps the failure
        {setPath, "/movies/missing.zdq", 0, unitCounts, -1, 2}, // bad path
        {setPath, "/movies/small.zdq", 0, unitCounts, 90, 0},   // 100 - 10
        {setFrame, "", 5, unitCounts, -1, 2},                   // index past the end
        {setFrame, "", 0, unitCounts, 90, 0},                   // file open: a new index clears it
        {unit, "", 0, unitTemperatureUser, 93, 0},              // reference read again: 100 - (5 + 2)
        {setPath, "/movies/other.zdq", 0, unitCounts, -1, 0},   // size mismatch: passes, still ready
        {setPath, "/movies/small.zdq", 1, unitCounts, 99, 0},
    };
    SFixture fx;
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const SRow& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        if (r.action == setPath) {
            fx.filter.setFile(r.path);
            fx.filter.setFrameNumber(r.frame);
        } else if (r.action == setFrame) {
            fx.filter.setFrameNumber(r.frame);
        }
        EXPECT_EQ(fx.Frame(r.unit), r.out);
        EXPECT_EQ(fx.filter.status(), r.status);
    }
}

TEST(FileSubtraction, ReferenceIsReadOnlyWhenSomethingChanged) {
    SFixture fx;
    int changes = 0;
    fx.filter.changed() += delegate<void()>::FromLamda([&changes] { ++changes; });
    fx.filter.setFile("/movies/small.zdq");
    EXPECT_EQ(fx.filter.status(), 1);
    EXPECT_EQ(fx.Frame(), 90.0f);
    const int reads = fx.reader->reads;
    fx.Frame();
    fx.Frame();
    fx.filter.setFrameNumber(0); // the same index: nothing
    fx.Frame();
    EXPECT_EQ(fx.reader->reads, reads);
    EXPECT_EQ(fx.reader->opens, 1);
    EXPECT_EQ(changes, 1);
    // The offset of single values is the reference's mean (45).
    EXPECT_FLOAT_EQ(fx.filter.ProcessSingle(145.0f), 100.0f);
    fx.filter.setIsAbsolute(true);
    // Differences 90, 81, … 27: shifted by the smallest, which joins the offset (45 + 27).
    EXPECT_EQ(fx.Frame(), 63.0f);
    EXPECT_FLOAT_EQ(fx.filter.ProcessSingle(72.0f), 0.0f);
    EXPECT_EQ(changes, 2);
}

TEST(FileSubtraction, PathsRelativeToTheDocument) {
    namespace fs = std::filesystem;
    const tyx::test::CTempDir temp("tyx-filesub");
    const fs::path root = temp.path();
    fs::create_directories(root / "a" / "ref");
    fs::create_directories(root / "b" / "ref");
    const std::string a = (root / "a").string();
    const std::string b = (root / "b").string();
    std::FILE* touch = std::fopen((a + "/ref/r.img").c_str(), "w");
    ASSERT_NE(touch, nullptr);
    std::fclose(touch);

    CFileSubtractionImageFilter saved;
    saved.setFile((a + "/ref/r.img").c_str());
    CXMLFile document;
    ASSERT_TRUE(saved.SaveXml(document, (a + "/chain.xml").c_str()));
    const CXMLFile::CNode* settings = document.GetCurr()->FindChild("settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->GetAttribute("fileRelative").c_str(), "ref/r.img");
    EXPECT_STREQ(settings->GetAttribute("file").c_str(), (a + "/ref/r.img").c_str());
    EXPECT_STREQ(settings->GetAttribute("frameNumber").c_str(), "0");

    // Moved to b without the reference: the saved path is taken.
    CFileSubtractionImageFilter loaded;
    ASSERT_TRUE(loaded.LoadXml(document, (b + "/chain.xml").c_str()));
    EXPECT_STREQ(loaded.file().c_str(), (a + "/ref/r.img").c_str());
    // With the reference moved too: the relative path is taken.
    touch = std::fopen((b + "/ref/r.img").c_str(), "w");
    ASSERT_NE(touch, nullptr);
    std::fclose(touch);
    CFileSubtractionImageFilter moved;
    ASSERT_TRUE(moved.LoadXml(document, (b + "/chain.xml").c_str()));
    EXPECT_STREQ(moved.file().c_str(), (b + "/ref/r.img").c_str());

    // Without "fileRelative" (or with an empty one) "file" is taken.
    for (const char* text :
         {"<filter name=\"File Subtraction\"><settings file=\"/x/y.img\"/></filter>",
          "<filter name=\"File Subtraction\"><settings fileRelative=\"\" file=\"/x/y.img\"/></filter>"}) {
        CXMLFile plain;
        ASSERT_TRUE(plain.LoadFromString(text));
        CFileSubtractionImageFilter f;
        ASSERT_TRUE(f.LoadXml(plain, (b + "/chain.xml").c_str()));
        EXPECT_STREQ(f.file().c_str(), "/x/y.img");
        EXPECT_EQ(f.status(), 1);
    }
}

TEST(FileSubtraction, TheFactoryFilterSubtractsAFrameOfARealMovie) {
    // A 4 x 2 UInt16 movie of two frames, written by the imager-file library, is the reference of
    // the filter the factory makes.
    const tyx::test::CTempDir root("tyx_filesub");
    tyx::test::SMovieSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.calibration = false;
    tyx::reduce::CReduceObjectArray header = tyx::test::MakeHeader(spec);
    std::vector<tyx::test::SMovieFrame> frames;
    for (const std::vector<std::uint16_t>& samples :
         {std::vector<std::uint16_t>{10, 20, 30, 40, 50, 60, 70, 80}, std::vector<std::uint16_t>(8, 1)})
        frames.push_back({tyx::test::SampleBytes(samples), 0, header});
    const CString moviePath = tyx::test::WriteMovie(root.file("ref"), header, frames);
    ASSERT_FALSE(moviePath.empty());

    IImageFilterPtr filter = CreateImageFilterByName("File Subtraction");
    auto* sub = dynamic_cast<CFileSubtractionImageFilter*>(filter.get());
    ASSERT_NE(sub, nullptr);
    std::uint16_t pixels[8];
    auto firstOut = [&](EUnit unit = unitCounts) -> float {
        for (int i = 0; i < 8; ++i)
            pixels[i] = static_cast<std::uint16_t>(100 + i);
        filter->SetUnit(unit, eTempCelsius);
        const STypedData out = filter->Process(STypedData(pixels, UInt16), 4, 2, {});
        return out.data == pixels ? -1.0f : out.as<float>()[0];
    };
    sub->setFile(moviePath);
    sub->setFrameNumber(0);
    EXPECT_EQ(firstOut(), 90.0f); // 100 - 10
    EXPECT_EQ(filter->status(), 0);
    sub->setFrameNumber(1);
    EXPECT_EQ(firstOut(), 99.0f); // 100 - 1
    // A unit change reads the reference again: the movie has no calibration, so it cannot give
    // temperatures and the filter reports failed; back in counts it subtracts again.
    EXPECT_EQ(firstOut(unitTemperatureFactory), -1.0f);
    EXPECT_EQ(filter->status(), 2);
    EXPECT_EQ(firstOut(), 99.0f);
    EXPECT_EQ(filter->status(), 0);
    {
        // A document frame of another size passes unchanged; the reference stays ready.
        std::uint16_t small[4] = {5, 6, 7, 8};
        EXPECT_EQ(filter->Process(STypedData(small, UInt16), 2, 2, {}).data, small);
        EXPECT_EQ(filter->status(), 0);
    }
    sub->setFrameNumber(2);
    EXPECT_EQ(firstOut(), -1.0f); // past the end: the frame passes unchanged
    EXPECT_EQ(filter->status(), 2);
    sub->setFile(root.file("missing.zdq").c_str());
    sub->setFrameNumber(0);
    EXPECT_EQ(firstOut(), -1.0f);
    EXPECT_EQ(filter->status(), 2);
}
