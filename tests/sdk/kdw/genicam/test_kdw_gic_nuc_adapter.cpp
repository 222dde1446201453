// The NUC operations through the real GenICam facade: the adapter camera's description holds the
// NUC features of preset 0 (a text load name beside a write-only load command, the status as an
// enumeration with its text, the four NUC preset flags and the bad-pixel counts), reached through
// the adapter's node map over an in-memory port.
#include "GicTiming.h"
#include "KdwAdapterCamera.h"

#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct SAdapterNuc {
    explicit SAdapterNuc(std::uint8_t board = 1) : sdk(Make(board)) { EXPECT_EQ(0u, sdk.Init(0)); }
    static tyx::TSharedPtr<tyx::cam::gic::IGenICam> Make(std::uint8_t board) {
        kdw::test::SAdapterCameraOptions options;
        options.nuc = true;
        options.boardType = board;
        return kdw::test::MakeKdwAdapterCamera(options);
    }
    kdw::test::CCountingTiming timing;
    CKDWSDKGenICam sdk;
};

TEST(KdwGicNucAdapter, LoadWritesTheNameThenRunsTheCommand) {
    for (const std::uint8_t board : {1, 6}) {
        SCOPED_TRACE(board);
        SAdapterNuc camera(board);
        EXPECT_EQ(0u, camera.sdk.LoadNUC(0, "lens-25"));
        tyx::CString name;
        const char* feature = board == 6 ? "CorrectionLoadName" : "PS0CorrectionLoadName";
        ASSERT_EQ(0u, gicGetString(camera.sdk.gic(), feature, name));
        EXPECT_STREQ("lens-25", name.c_str());
        // The write-only command is done at once: no poll is slept.
        EXPECT_EQ(0, camera.timing.sleeps());
        // A preset the description lacks fails at its name, before any command; on board 6 every
        // preset reaches the one unprefixed name.
        EXPECT_EQ(board == 6 ? 0u : 0xFFFFFFFFu, camera.sdk.LoadNUC(1, "lens-50"));
    }
}

TEST(KdwGicNucAdapter, StatusCodeAndText) {
    SAdapterNuc camera;
    unsigned short code = 0;
    char buffer[8];
    ASSERT_EQ(0u, camera.sdk.GetNUCStatus(&code, buffer, sizeof buffer));
    EXPECT_EQ(3, code);
    EXPECT_STREQ("Done", buffer);
    // Exactly the text and its terminator fit; one byte less leaves the buffer alone.
    std::memset(buffer, '#', sizeof buffer);
    code = 0;
    EXPECT_EQ(0u, camera.sdk.GetNUCStatus(&code, buffer, 5));
    EXPECT_STREQ("Done", buffer);
    std::memset(buffer, '#', sizeof buffer);
    code = 0;
    EXPECT_EQ(0xFFFFFFFFu, camera.sdk.GetNUCStatus(&code, buffer, 4));
    EXPECT_EQ(3, code);
    EXPECT_EQ('#', buffer[0]);
    // The description has no result: its code fails and nothing is stored.
    code = 7;
    EXPECT_EQ(0xFFFFFFFFu, camera.sdk.GetNUCResult(&code, buffer, sizeof buffer));
    EXPECT_EQ(7, code);
}

TEST(KdwGicNucAdapter, PresetFlags) {
    SAdapterNuc camera;
    bool flags[4] = {false, true, true, true};
    ASSERT_EQ(0u, camera.sdk.GetNUCPresets(&flags[0], &flags[1], &flags[2], &flags[3]));
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1] || flags[2] || flags[3]);
    ASSERT_EQ(0u, camera.sdk.SetNUCPresets(false, false, false, true));
    ASSERT_EQ(0u, camera.sdk.GetNUCPresets(&flags[0], &flags[1], &flags[2], &flags[3]));
    EXPECT_FALSE(flags[0] || flags[1] || flags[2]);
    EXPECT_TRUE(flags[3]);
}

TEST(KdwGicNucAdapter, ResultCounts) {
    SAdapterNuc camera;
    unsigned int c[10] = {};
    ASSERT_EQ(0u, camera.sdk.GetNUCResults(0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8],
                                           &c[9]));
    // The registers hold 1 to 10 in read order: total, twinkling, the six limits, factory, new.
    const unsigned int expected[10] = {1, 9, 10, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], c[i]) << "parameter " << i + 1;
}

} // namespace
