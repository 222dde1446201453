// The camera finder and its C functions, over the discovery test plug-in.
#include "plugins/DiscoveryFixture.h"

#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraFinderC.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

// Runs searches over the cameras of the discovery plug-in, through the C++ finder and through its
// C functions, and compares what they report. Results turns a finder's entries into one text of
// identity and type name pairs, so a whole search is checked in one comparison. A search replaces
// the finder's earlier results, so sizes and entries are read right after the Find they belong to.
// The emulator and automation switches belong to the process, not to a finder, so setting one
// through C shows in C++ and the other way round.
extern "C" int RunCameraFinderFromC(void);

namespace {

using namespace tyx;
using namespace tyx::cam;
using tyx::cam::test::DiscoveryTest;
using tyx::cam::test::NameList;

// Reads through size and at alone, so the text holds what a caller of the finder can reach.
std::string Results(const CCameraFinder& finder) {
    TArray<SCameraInfo> infos;
    for (std::uint64_t i = 0; i < finder.size(); ++i)
        infos.push_back(finder.at(i));
    return tyx::cam::test::Cameras(infos);
}

using CameraFinder = DiscoveryTest;

TEST_F(CameraFinder, SearchesWithEveryTypeOrWithTheNamedOnes) {
    CCameraFinder finder;
    EXPECT_EQ(finder.size(), 0u);
    EXPECT_TRUE(finder.Find(3));
    // TestSolo appears three times because one type may report several cameras; the six entries
    // are the full count later tests expect.
    EXPECT_EQ(Results(finder), "B1:TestSolo,B3:TestCooled,B4:TestSolo,C1:TestSolo,C2:TestFamA,C3:TestFamB");
    EXPECT_TRUE(finder.Find(NameList("TestFamA,TestFamB"), 3));
    EXPECT_EQ(Results(finder), "C2:TestFamA,C3:TestFamB");
    // A second search replaces the results, also when it finds nothing.
    EXPECT_FALSE(finder.Find(NameList("Nope"), 3));
    EXPECT_EQ(finder.size(), 0u);
}

TEST_F(CameraFinder, AtPastTheEndRaises) {
    CCameraFinder finder;
    ASSERT_TRUE(finder.Find(NameList("TestSolo"), 1));
    // Three results make index 2 the last valid one and index 3 the first past the end.
    ASSERT_EQ(finder.size(), 3u);
    EXPECT_NO_THROW(finder.at(2));
    try {
        finder.at(3);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "TArray: index out of range.");
    }
}

TEST_F(CameraFinder, CancelBeforeFindHasNoEffect) {
    CCameraFinder finder;
    finder.Cancel();
    EXPECT_TRUE(finder.Find(NameList("TestSolo"), 3));
    EXPECT_EQ(finder.size(), 3u);
}

TEST_F(CameraFinder, CancelFromAnotherThreadDuringTheSearch) {
    // Many searches, each cancelled from another thread at some point: whatever was found until
    // then stays, and the finder is usable afterwards.
    CCameraFinder finder;
    for (int round = 0; round < 20; ++round) {
        std::thread canceller([&finder] { finder.Cancel(); });
        const bool answer = finder.Find(3);
        // Joining in each round keeps a late Cancel from reaching a later search; the full count
        // of six after the loop depends on it.
        canceller.join();
        // The cancel may land before, during or after the search, so only the agreement between
        // answer and size is fixed.
        EXPECT_EQ(answer, finder.size() > 0);
        EXPECT_LE(finder.size(), 6u);
    }
    EXPECT_TRUE(finder.Find(3));
    EXPECT_EQ(finder.size(), 6u);
}

TEST_F(CameraFinder, SwitchesAreProcessWide) {
    CCameraFinder first;
    CCameraFinder second;
    CCameraFinder::setEnableEmulators(true);
    EXPECT_TRUE(interfaces()->enableEmulators());
    EXPECT_TRUE(second.Find(3));
    // The emulator adds one camera to the usual six.
    EXPECT_EQ(second.size(), 7u);
    tyxcamCameraFinder_setEnableEmulators(false);
    EXPECT_FALSE(CCameraFinder::enableEmulators());
    EXPECT_TRUE(first.Find(3));
    EXPECT_EQ(first.size(), 6u);
    CCameraFinder::setEnableAutomationCameras(false);
    EXPECT_FALSE(cameras()->enableAutomationCameras());
    EXPECT_FALSE(tyxcamCameraFinder_enableAutomationCameras());
}

TEST_F(CameraFinder, CFunctions) {
    EXPECT_EQ(RunCameraFinderFromC(), 0);
}

TEST_F(CameraFinder, CResultsAreCopiesOwnedByTheCaller) {
    tyxcamCameraFinder* finder = tyxcamCameraFinder_Alloc();
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(tyxcamCameraFinder_Find(finder, "TestFamA", 3));
    ASSERT_EQ(tyxcamCameraFinder_size(finder), 1u);
    tyxcamCameraInfo* info = tyxcamCameraFinder_at(finder, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "TestFamA");
    EXPECT_EQ(info->identity, "C2");
    // Changing the first copy before asking again shows that the second comes from the finder's
    // own results.
    info->name = "Changed";
    tyxcamCameraInfo* again = tyxcamCameraFinder_at(finder, 0);
    EXPECT_EQ(again->name, "TestFamA");
    tyxcamCameraInfo_Free(info);
    tyxcamCameraInfo_Free(again);
    // A text whose pieces include an empty name: the empty name matches no type.
    EXPECT_TRUE(tyxcamCameraFinder_Find(finder, "TestFamA\n\n", 3));
    EXPECT_EQ(tyxcamCameraFinder_size(finder), 1u);
    // A null handle gives false, zero or null.
    EXPECT_FALSE(tyxcamCameraFinder_Find(nullptr, "TestFamA", 3));
    EXPECT_EQ(tyxcamCameraFinder_size(nullptr), 0u);
    EXPECT_EQ(tyxcamCameraFinder_at(nullptr, 0), nullptr);
    tyxcamCameraFinder_Free(finder);
}

} // namespace
