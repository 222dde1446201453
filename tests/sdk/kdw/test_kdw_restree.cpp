// The resource-tree factory over a database tree, opened directly and through the test server
// over TCP: the ready flag and the detector constants decide whether a handle is made.
#include "KdwTestCameras.h"
#include "TestTransports.h"

#include "kdw/kdwSDK.hpp"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using kdw::test::EReady;
using tyx::res::test::CTransportFixture;
using tyx::res::test::ETransport;

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
constexpr std::uint32_t kPathNotFound = 160;

struct SCase {
    const char* name;
    EReady ready;
    bool constants;
    std::uint32_t flags;
    std::uint32_t result;
};

const SCase kCases[] = {
    {"ReadyWithConstants", EReady::True, true, 0, 0},
    {"ReadyFalse", EReady::False, true, 1, kFailed},
    {"ReadyMissing", EReady::Missing, true, 1, kPathNotFound},
    {"ConstantsMissing", EReady::True, false, 0, kPathNotFound},
    {"ConstantsMissingToleratedByFlagBit0", EReady::True, false, 1, 0},
};

class KdwResTree : public ::testing::TestWithParam<std::tuple<ETransport, SCase>> {};

TEST_P(KdwResTree, Factory) {
    const auto [transport, c] = GetParam();
    tyx::test::CTempDir dir("kdw-restree");
    const std::string file = dir.file("camera.resdb");
    ASSERT_EQ(0, kdw::test::WriteCameraTree(file, c.ready, c.constants));
    CTransportFixture fixture;
    resSResTree* tree = nullptr;
    ASSERT_EQ(0, fixture.Open(transport, file, dir.path(), &tree));
    void* handle = &handle;
    EXPECT_EQ(c.result, kdwCreateResTreeEx(&handle, tree, c.flags));
    if (c.result != 0) {
        EXPECT_EQ(nullptr, handle);
        EXPECT_EQ(nullptr, kdwFromResTree(tree));
    } else {
        ASSERT_NE(nullptr, handle);
        EXPECT_EQ(tree, kdwGetResTree(handle));
        EXPECT_EQ(handle, kdwFromResTree(tree));
        EXPECT_EQ(0u, kdwTestConnection(handle)); // the tree answers its root path
        EXPECT_EQ(0u, kdwDestroy(handle));
        EXPECT_EQ(kFailed, kdwTestConnection(handle));
        EXPECT_EQ(nullptr, kdwFromResTree(tree));
    }
    fixture.Close(); // the tree stays the caller's: it is still open after kdwDestroy
}

INSTANTIATE_TEST_SUITE_P(Trees, KdwResTree,
                         ::testing::Combine(::testing::Values(ETransport::Database, ETransport::TCP),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(tyx::res::test::TransportName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
