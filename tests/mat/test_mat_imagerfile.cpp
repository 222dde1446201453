// Movies of the movie service through the imager-file factory, and the emulator's settings files
// built from raw movies of the cache directory.
#include "ServiceMovieHeader.h"
#include "ServiceProcess.h"
#include "tyx/INIStore.h"
#include "tyx/Path.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/file/RawImagerFile.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyxmat/MatImagerFile.h"
#include "tyxmat/MatInterface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using tyx::mat::CMatImagerFile;
using tyx::mat::CMatInterface;

namespace {

// Checks that movies open through the imager-file factory with the right size, frame count and
// pixels, first from a running service and then from the emulator's cache directory. Environment
// variables choose the socket and the mode, so they are set before a CMatInterface is built. The
// emulator test writes raw movies into a cache below a private HOME, lists them, which creates the
// settings files, and then edits one of these to see which values win.
tyx::reduce::CReduceObjectArray header(unsigned width, unsigned height) {
    return ServiceMovieHeader(width, height);
}

TEST(MatImagerFile, OpensServiceMoviesThroughTheFactory) {
    CServiceProcess service;
    auto objects = header(8, 4);
    ASSERT_TRUE(tyx::reduce::SaveInfoFile(tyx::fileSystem(), (service.directory() + "/12-run.info").c_str(),
                                          objects, 0));
    ASSERT_TRUE(service.Start({"--info-dir", service.directory()}));
    ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1);
    ::unsetenv("TYXMAT_ENABLE_EMULATOR");
    CMatInterface fs;

    EXPECT_TRUE(CMatImagerFile::CanOpen(&fs, "mat://12-run", 0));
    EXPECT_FALSE(CMatImagerFile::CanOpen(&fs, "mat://1-none", 0));
    // The path alone is not enough: the same movie is refused on the ordinary file system, and a
    // bare memory file is refused as well.
    EXPECT_FALSE(CMatImagerFile::CanOpen(tyx::fileSystem(), "mat://12-run", 0));
    EXPECT_FALSE(CMatImagerFile::CanOpenFile(tyx::CMemFile::Create()));

    auto movie = tyx::file::imagerFileFactory().Open(&fs, "mat://12-run", 0);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->GetName(), "MAT Imager File");
    EXPECT_EQ(movie->xPixels(), 8u);
    EXPECT_EQ(movie->yPixels(), 4u);
    EXPECT_EQ(movie->nFrames(), 5u);
    std::vector<unsigned short> frame(32);
    ASSERT_TRUE(movie->GetFrame(frame.data(), 3u));
    // In the service's movie 0, pixel i of frame f is f * 131 + i, so frame 3 runs from 393 to
    // 424.
    EXPECT_EQ(frame[0], 3 * 131);
    EXPECT_EQ(frame[31], 3 * 131 + 31);

    // The second movie's information file is no information file: the open fails, closed.
    CMatImagerFile other;
    EXPECT_FALSE(other.Open(&fs, "mat://7-cal", 0));
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.Open(tyx::fileSystem(), "mat://12-run", 0));
}

class MatEmulatorRawTest : public ::testing::Test {
protected:
    // HOME is redirected first because the cache directory is derived from it; in the other order
    // the test's movies would land in the real user's cache.
    void SetUp() override {
        ::setenv("HOME", scratch.directory().c_str(), 1);
        ::setenv("TYXMAT_ENABLE_EMULATOR", "yes", 1);
        cache = CMatInterface::CacheDirectory();
        ASSERT_TRUE(tyx::fileSystem()->MakeDir(cache, true));
    }
    // Writes a raw movie of 6 x 3 frames, 18 samples each, without a settings file. It closes the
    // file before returning, so a listing that follows finds the complete movie.
    void movie(const char* name, unsigned frames) {
        tyx::file::CRawImagerFile raw;
        auto objects = header(6, 3);
        ASSERT_TRUE(raw.Create(tyx::fileSystem(), tyx::path::MakePath(cache, name) + ".dat", objects, 0));
        std::vector<unsigned short> samples(18, 7);
        for (unsigned f = 0; f < frames; ++f)
            ASSERT_TRUE(raw.PutFrame(samples.data(), 0, objects));
        raw.Close();
    }
    tyx::CString path(const char* name) { return tyx::path::MakePath(cache, name); }
    CServiceProcess scratch; // its private directory only
    tyx::CString cache;
};

TEST_F(MatEmulatorRawTest, WritesSettingsOnFirstListingAndKeepsThemAfterwards) {
    movie("12-run", 4);
    movie("run", 2);
    CMatInterface fs;
    ASSERT_TRUE(fs.emulator());
    auto listing = fs.GetDirectoryListing("/", "*");
    ASSERT_EQ(listing.size(), 2u);
    for (const auto& entry : listing) {
        if (entry.name == "12-run") {
            EXPECT_EQ(entry.properties.Get("index"), "12");
            EXPECT_EQ(entry.properties.Get("numFrames"), "4");
            EXPECT_EQ(entry.properties.Get("width"), "6");
            EXPECT_EQ(entry.properties.Get("duration"), "0");
        } else {
            EXPECT_EQ(entry.name, "run");
            // A name without a leading number gets index 0, while 12-run takes its 12 from the
            // name.
            EXPECT_EQ(entry.properties.Get("index"), "0");
        }
    }
    ASSERT_TRUE(tyx::fileSystem()->FileExists(path("12-run.meta")));
    // The settings win over the movie from now on.
    tyx::CINIStore store;
    ASSERT_TRUE(store.Load(tyx::fileSystem(), path("12-run.meta")));
    store.SetValue("meta/numFrames", "999");
    ASSERT_TRUE(store.Save(tyx::fileSystem(), path("12-run.meta")));
    EXPECT_EQ(fs.GetInfo("mat://12-run").properties.Get("numFrames"), "999");

    // The emulated movie opens through the factory like a service movie.
    auto opened = tyx::file::imagerFileFactory().Open(&fs, "mat://12-run", 0);
    ASSERT_TRUE(opened);
    // The settings still say 999 here; the opened movie reports the 4 frames that movie() wrote,
    // since its count does not come from the settings file.
    EXPECT_EQ(opened->nFrames(), 4u);
}

} // namespace
