// Radiometric JPEG pictures opened as movies through the factory: the movie carried in the
// picture's segments read back frame by frame, cut and damaged pictures refused, pictures without
// a movie left to other readers; and the extension that extraction gives a bare target.
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/file/RadiometricJpegImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tyx::file;
using tyx::test::SMovieSpec;

namespace {

// Copies the whole content from the start of the buffer, wherever the file's position stands.
std::vector<std::uint8_t> Bytes(const tyx::CMemFile& file) {
    return std::vector<std::uint8_t>(file.data(), file.data() + file.size());
}

// Writes the movie into memory and returns its bytes. The checks are EXPECT rather than ASSERT
// because a fatal gtest assertion can only be used in a function returning void. The writer is
// closed before the copy is taken, so whatever it still writes on closing is included.
std::vector<std::uint8_t> MovieBytes(const SMovieSpec& spec) {
    auto memory = tyx::CMemFile::Create();
    auto header = tyx::test::MakeHeader(spec);
    CZDQImagerFile writer;
    EXPECT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, 0));
    EXPECT_TRUE(tyx::test::WriteFrames(writer, header, spec));
    EXPECT_TRUE(writer.Close());
    return Bytes(*memory);
}

// A 16 x 8 picture carrying content (none when empty).
std::vector<std::uint8_t> Picture(const std::vector<std::uint8_t>& content) {
    tyx::SBitmap bitmap;
    EXPECT_TRUE(tyx::CreateBitmap(bitmap, 16, 8, 24));
    auto target = tyx::CMemFile::Create();
    tyx::TSharedPtr<tyx::IFile> embedded;
    // With empty content the embedded pointer stays null, and SaveJPEG gets no movie to carry.
    if (!content.empty()) {
        auto memory = tyx::CMemFile::Create();
        memory->WriteBytes(content.data(), content.size());
        // WriteBytes leaves the position at the end; without the rewind, a read from the current
        // position would find nothing.
        memory->Seek(0, tyx::SEEK_FROM_BEGIN);
        embedded = memory;
    }
    EXPECT_TRUE(tyx::SaveJPEG(bitmap, target, embedded));
    tyx::DestroyBitmap(bitmap);
    return Bytes(*target);
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test opens it. An existing file is truncated.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class RadiometricJpeg : public ::testing::Test {
protected:
    void SetUp() override {
        tyx::logger().setEcho(false);
        // A fatal failure in SetUp keeps the test body from running without a directory.
        ASSERT_TRUE(dir.valid());
    }
    tyx::test::CTempDir dir{"tyx_rjpeg"};
};

TEST_F(RadiometricJpeg, OpensTheCarriedMovie) {
    struct Case {
        const char* name;
        SMovieSpec spec;
    };
    SMovieSpec superframes;
    superframes.presets = 3;
    superframes.superframing = true;
    superframes.frames = 6;
    SMovieSpec single;
    single.frames = 1;
    single.type = tyx::Flt32;
    // Large enough to need several segments.
    SMovieSpec large;
    // A JPEG segment's length is a 16-bit number, at most 65535, while one frame here has 320 *
    // 240 = 76800 samples.
    large.width = 320;
    large.height = 240;
    large.frames = 2;
    const Case cases[] = {{"superframes", superframes}, {"single", single}, {"large", large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".jpg");
        Write(path, Picture(MovieBytes(c.spec)));
        auto movie = imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->GetName(), "Radiometric JPEG Imager File");
        EXPECT_EQ(movie->GetFilename(), path.c_str());
        // Fatal, because the loop below asks for frames by index up to this count.
        ASSERT_EQ(movie->nFrames(), c.spec.frames);
        EXPECT_EQ(movie->xPixels(), c.spec.width);
        EXPECT_EQ(movie->yPixels(), c.spec.height);
        EXPECT_EQ(movie->GetDaType(), c.spec.type);
        EXPECT_EQ(movie->nPresets(), c.spec.presets);
        EXPECT_EQ(movie->IsSuperframing(), c.spec.superframing);
        for (unsigned f = 0; f < c.spec.frames; ++f) {
            // GetFrame takes a bare pointer and no size, so the buffer gets its length from the
            // fixture's expected frame.
            std::vector<std::uint8_t> samples(tyx::test::FrameBytes(c.spec, f).size());
            // Starts at 0xFF so that a preset left unset is not mistaken for preset 0.
            unsigned char preset = 0xFF;
            tyx::reduce::CReduceObjectArray objects;
            ASSERT_TRUE(movie->GetFrame(samples.data(), f, preset, objects));
            EXPECT_EQ(samples, tyx::test::FrameBytes(c.spec, f));
            EXPECT_EQ(preset, tyx::test::PresetOf(c.spec, f));
        }
        // Read-only: no record is written into the picture.
        EXPECT_FALSE(movie->CanUpdateReduceObject(tyx::SGuid()));
        // The same picture offered as a bare file.
        auto file = tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
        auto bare = imagerFileFactory().Open(file, 0);
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->nFrames(), c.spec.frames);
    }
}

// Cut pictures, damaged segment numbers and pictures without (or with an unreadable) movie are
// no movie of this type.
TEST_F(RadiometricJpeg, RefusesWhatCarriesNoCompleteMovie) {
    SMovieSpec large;
    large.width = 320;
    large.height = 240;
    large.frames = 2;
    const std::vector<std::uint8_t> movie = MovieBytes(large);
    const std::vector<std::uint8_t> good = Picture(movie);
    // The second segment's index byte: SOI, APP0 (2 + length), first segment (2 + length), then
    // marker, length and the payload's "VURK", 0, version.
    const std::size_t app0 = 4 + (std::size_t(good[4]) << 8 | good[5]);
    // A segment's length counts its own two bytes but not the two marker bytes, hence the added 2.
    // With an APP0 length of 16, app0 is 4 + 16 = 20, the first segment's length is read at 22 and
    // 23, and a length of 65535 would put second at 20 + 2 + 65535 = 65557.
    const std::size_t second = app0 + 2 + (std::size_t(good[app0 + 2]) << 8 | good[app0 + 3]);
    // Confirms that the offset lands on an APP1 marker; the cuts and the renumbering below all
    // depend on it.
    ASSERT_EQ(good[second + 1], 0xE1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut in the first segment", {good.begin(), good.begin() + std::ptrdiff_t(app0 + 100)}});
    // The cut falls exactly on a segment boundary, so the first segment is intact and only the
    // missing rest can give the picture away.
    cases.push_back({"cut after the first segment", {good.begin(), good.begin() + std::ptrdiff_t(second)}});
    cases.push_back(
        {"cut in the second segment", {good.begin(), good.begin() + std::ptrdiff_t(second + 300)}});
    std::vector<std::uint8_t> renumbered = good;
    // 4 skips marker and length, 6 skips the four letters, the zero and the version.
    renumbered[second + 4 + 6] = 7;
    cases.push_back({"segment out of order", renumbered});
    std::vector<std::uint8_t> damagedMovie = movie;
    // Flipping every bit guarantees a changed byte. The picture around it stays well formed, so
    // the refusal has to come from the movie.
    damagedMovie[0] ^= 0xFF;
    cases.push_back({"movie of no known type", Picture(damagedMovie)});
    std::vector<std::uint8_t> cutMovie(movie.begin(), movie.begin() + std::ptrdiff_t(movie.size() / 2));
    cases.push_back({"cut movie", Picture(cutMovie)});
    // The carried content is itself a picture that opens as a movie, yet nesting is refused.
    cases.push_back({"picture in a picture", Picture(good)});
    cases.push_back({"plain picture", Picture({})});
    cases.push_back({"empty file", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("bad.jpg");
        // Every case reuses one path, which works because Write replaces the previous content.
        Write(path, c.bytes);
        EXPECT_FALSE(imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0));
        // The reader is also tried directly, without the factory's choice of type; after a failed
        // Open it must look unopened, with no frames.
        CRadiometricJpegImagerFile reader;
        EXPECT_FALSE(reader.Open(tyx::fileSystem(), path.c_str(), 0));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(reader.nFrames(), 0u);
    }
}

// The content tests read the whole file and leave its position where it was.
TEST_F(RadiometricJpeg, ContentTestKeepsThePosition) {
    SMovieSpec spec;
    spec.frames = 2;
    const std::vector<std::uint8_t> bytes = Picture(MovieBytes(spec));
    auto file = tyx::CMemFile::Create();
    file->WriteBytes(bytes.data(), bytes.size());
    // Position 5 is neither the start nor the end, so a test that rewinds or stops at the end
    // would be noticed.
    file->Seek(5, tyx::SEEK_FROM_BEGIN);
    EXPECT_TRUE(CRadiometricJpegImagerFile::CanOpenFile(file));
    EXPECT_EQ(file->GetPosition(), 5);
    EXPECT_TRUE(imagerFileFactory().CanOpenFile(file));
    EXPECT_EQ(file->GetPosition(), 5);
    EXPECT_FALSE(CRadiometricJpegImagerFile::CanCreate("x.jpg", 0));
}

// Extraction to a path adds the extension of the movie it writes only where the target has none.
TEST_F(RadiometricJpeg, ExtractionNamesItsFile) {
    SMovieSpec spec;
    spec.frames = 3;
    const std::string source = dir.file("source.zdq");
    Write(source, MovieBytes(spec));
    auto movie = imagerFileFactory().Open(tyx::fileSystem(), source.c_str(), 0);
    ASSERT_TRUE(movie);
    struct Case {
        std::string target, written;
    };
    // One target without an extension, one with the movie's own, and one with a foreign extension
    // that must be kept although the content is unchanged.
    const Case cases[] = {{"bare", "bare.zdq"}, {"named.zdq", "named.zdq"}, {"other.mov", "other.mov"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        IImagerFile::SExtractOptions options;
        ASSERT_TRUE(
            IImagerFile::Extract(movie.get(), tyx::fileSystem(), dir.file(c.target).c_str(), options));
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.written)));
        // True only for "bare": the extension must become part of the single file's name, with no
        // second file left under the bare name.
        if (c.target != c.written) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.target)));
        }
    }
    EXPECT_EQ(imagerFileFactory().GetExtension(kFlagExtraction), ".zdq");
    // Turning the preference off must not change the extension used for extraction.
    imagerFileFactory().setPreferZdqFormat(false);
    EXPECT_EQ(imagerFileFactory().GetExtension(kFlagExtraction), ".zdq");
    // Each call reaches the same factory, so the setting would otherwise carry over into later
    // tests in this process.
    imagerFileFactory().setPreferZdqFormat(true);
}

} // namespace
