// The process environment as the camera framework writes it: values set before are kept or
// replaced as asked, and a write never pulls the table from under a getenv on another thread.
#include "tyx/cam/GenICamEnvironment.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::CString;
using tyx::cam::ReadEnvironment;
using tyx::cam::WriteEnvironment;

std::string Read(const char* name) {
    CString value;
    return ReadEnvironment(name, value) ? std::string(value.c_str()) : std::string("<unset>");
}

TEST(Environment, WritesReplaceAndReadsTellEmptyFromUnset) {
    ::unsetenv("TYX_ENV_TEST_A");
    EXPECT_EQ(Read("TYX_ENV_TEST_A"), "<unset>");
    WriteEnvironment({{"TYX_ENV_TEST_A", ""}});
    EXPECT_EQ(Read("TYX_ENV_TEST_A"), "");
    // Two in one write, one of them new, the same name twice: the last value stands.
    WriteEnvironment({{"TYX_ENV_TEST_A", "one"}, {"TYX_ENV_TEST_B", "two"}, {"TYX_ENV_TEST_A", "three"}});
    EXPECT_EQ(Read("TYX_ENV_TEST_A"), "three");
    EXPECT_EQ(Read("TYX_ENV_TEST_B"), "two");
    EXPECT_STREQ(std::getenv("TYX_ENV_TEST_B"), "two");
    // A name that another one starts with is a different variable.
    WriteEnvironment({{"TYX_ENV_TEST", "short"}});
    EXPECT_EQ(Read("TYX_ENV_TEST"), "short");
    EXPECT_EQ(Read("TYX_ENV_TEST_A"), "three");
    // The C library's own writes still find and change what was written here.
    ::setenv("TYX_ENV_TEST_B", "four", 1);
    EXPECT_EQ(Read("TYX_ENV_TEST_B"), "four");
    ::unsetenv("TYX_ENV_TEST_B");
    EXPECT_EQ(Read("TYX_ENV_TEST_B"), "<unset>");
}

TEST(Environment, TheGenICamFoldersAreDefaultsOnly) {
    tyx::test::CTempDir dir("tyx-env");
    const std::string root = dir.path() + "/GenICam";
    ASSERT_TRUE(std::filesystem::create_directories(root));
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("GENICAM_ROOT_V3_0");
    ::setenv("GENICAM_CACHE_V3_0", "", 1);
    tyx::cam::PrepareGenICamEnvironment(dir.path().c_str());
    EXPECT_EQ(Read("GENICAM_ROOT_V3_0"), root);
    // Set before, even to the empty text: left alone.
    EXPECT_EQ(Read("GENICAM_CACHE_V3_0"), "");
    ::setenv("GENICAM_ROOT_V3_0", "/elsewhere", 1);
    ::unsetenv("GENICAM_CACHE_V3_0");
    tyx::cam::PrepareGenICamEnvironment(dir.path().c_str());
    EXPECT_EQ(Read("GENICAM_ROOT_V3_0"), "/elsewhere");
    EXPECT_EQ(Read("GENICAM_CACHE_V3_0"), dir.path() + "/.cache/genicam/xml/cache");
}

// Readers that take no lock of ours, as Qt's and the C library's do, walk the table the whole
// time new variables are added to it. Each must keep finding the variable set before.
TEST(Environment, NewVariablesLeaveConcurrentReadersAValidTable) {
    ::setenv("TYX_ENV_STEADY", "steady", 1);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                const char* value = std::getenv("TYX_ENV_STEADY");
                if (!value || std::string(value) != "steady")
                    wrong.fetch_add(1);
                // A name that is never set walks the whole table.
                if (std::getenv("TYX_ENV_NEVER_SET"))
                    wrong.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "TYX_ENV_GROWN_" + std::to_string(i);
        WriteEnvironment({{name.c_str(), "x"}});
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Read("TYX_ENV_GROWN_1999"), "x");
}

} // namespace
