// A listing and a file's information on two threads of one back-end: the camera's ordered access
// log shows each sequence whole, never one's features between another's, and no two accesses
// overlap.
#include "FakeKdwCatalogue.h"
#include "GicTiming.h"

#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using kdw::test::FakeKdwNodeMap;

// The family of an access: the directory features or the file-access ones.
bool Directory(const std::string& line) {
    return line.rfind("Directory", 0) == 0;
}

TEST(KdwGicFilesThreads, ListingAndInformationNeverInterleave) {
    kdw::test::CCountingTiming timing;
    const auto map = kdw::test::CatalogueCamera(1);
    map->AddFileStore();
    map->Files().stores[1] = {{"a.st", 1, 2, 32}, {"b.st", 3, 4, 32}, {"c.st", 5, 6, 32}};
    map->Files().stores[2] = {{"n.nuc", 7, 8, 32}};
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));

    // One sequence of each alone: its length in the log, from its first look-up on.
    const auto list = [&] {
        tyx::TArray<kdwSDirEntry> entries;
        return sdk.ListStates(entries) == 0 && entries.size() == 3;
    };
    const auto info = [&] {
        unsigned size = 0;
        unsigned long long time = 0;
        return sdk.FileGetInfo(2, "n.nuc", &size, &time) == 0 && size == 7 && time == 8;
    };
    map->ClearLog();
    ASSERT_TRUE(list());
    const std::size_t listLength = map->Log().size();
    const std::string listStart = map->Log().front();
    map->ClearLog();
    ASSERT_TRUE(info());
    const std::size_t infoLength = map->Log().size();
    const std::string infoStart = map->Log().front();
    map->ClearLog();

    map->SetAccessHold(20);
    std::atomic<int> failures{0};
    constexpr int kRounds = 150;
    std::thread lister([&] {
        for (int i = 0; i < kRounds; ++i)
            failures.fetch_add(list() ? 0 : 1);
    });
    std::thread informer([&] {
        for (int i = 0; i < kRounds; ++i)
            failures.fetch_add(info() ? 0 : 1);
    });
    lister.join();
    informer.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, map->overlaps());

    // The log cut into runs of one family: each run is whole sequences of that family.
    const std::vector<std::string> log = map->Log();
    ASSERT_EQ(kRounds * (listLength + infoLength), log.size());
    std::size_t runs = 0;
    for (std::size_t at = 0; at < log.size();) {
        const bool directory = Directory(log[at]);
        const std::size_t length = directory ? listLength : infoLength;
        ASSERT_EQ(directory ? listStart : infoStart, log[at]) << "at " << at;
        for (std::size_t i = at; i < at + length; ++i)
            ASSERT_EQ(directory, Directory(log[i])) << "at " << i << ": " << log[i];
        at += length;
        ++runs;
    }
    EXPECT_EQ(2u * kRounds, runs);
}

} // namespace
