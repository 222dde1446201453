// The first adapter of a process prepares the GenICam environment by the camera loader's rules
// (which tests/cam/test_loader.cpp checks one by one). Runs alone in its process: the preparation
// happens once.
#include "tyx/FileSystem.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace tyx::cam::gic;

TEST(GenICamAdapterEnvironment, CacheAndRoot) {
    const std::string home = ::testing::TempDir() + "/gic-home";
    mkdir(home.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    unsetenv("GENICAM_CACHE_V3_0");
    // A value set before stays.
    setenv("GENICAM_ROOT_V3_0", "before", 1);

    CGenICamAdapter first;
    const std::string cache = home + "/.cache/genicam/xml/cache";
    ASSERT_NE(nullptr, std::getenv("GENICAM_CACHE_V3_0"));
    EXPECT_EQ(cache, std::getenv("GENICAM_CACHE_V3_0"));
    EXPECT_TRUE(tyx::fileSystem()->IsDirectory(cache.c_str()));
    EXPECT_STREQ("before", std::getenv("GENICAM_ROOT_V3_0"));

    // Later adapters leave the environment alone.
    setenv("GENICAM_CACHE_V3_0", "", 1);
    CGenICamAdapter second;
    EXPECT_STREQ("", std::getenv("GENICAM_CACHE_V3_0"));
}
