// Corrections loaded and put back on the test's thread while another thread copies the frame's
// reduce objects under their read lock, as the record worker does when a file starts: every copy
// holds whole corrections of one load or the other, never a correction half loaded.
#include "FakeLiveSource.h"
#include "TestCorrections.h"

#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

namespace tyx::ir {
namespace {

TEST(RealtimeCorrectionsStress, LoadsRacingAReadLockedCopyGiveWholeCorrections) {
    tyx::test::CTempDir root("tyxir-corrections-stress");
    tyx::test::CTempDir user("tyxir-corrections-stress-user");
    ASSERT_TRUE(root.valid() && user.valid());
    ASSERT_TRUE(test::CRegistry::Ready());
    test::world().Reset();
    SImageData image;
    CRealtime realtime(&image, nullptr, nullptr);
    realtime.setSettingsDir(root.path().c_str());
    ASSERT_TRUE(realtime.Connect(test::FakeInfo()));

    // Two corrections of preset 1, as a triple and as a pack.
    tyx::IFileSystem* fs = tyx::fileSystem();
    std::set<std::string> whole;
    for (int seed : {1, 2}) {
        auto c = test::MakeCorrection(realtime.width(), realtime.height(), 1, 7, seed);
        whole.insert(tyx::reduce::FieldsToText(*c));
        realtime.RestoreCorrection(1, c);
        const std::string base = user.file("c" + std::to_string(seed));
        ASSERT_TRUE(realtime.SaveCorrection(fs, base.c_str(), 1));
        ASSERT_TRUE(realtime.SaveCorrectionPack(fs, (base + ".zip").c_str()));
    }

    std::atomic<bool> loading{true};
    std::atomic<int> copies{0};
    std::set<std::string> seen;
    std::thread copier([&] {
        while (loading.load()) {
            tyx::reduce::CReduceObjectArray copy;
            {
                tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
                copy.Duplicate(image.reduceObjects);
            }
            if (const auto c = copy.GetCorrection(1, false))
                seen.insert(tyx::reduce::FieldsToText(*c));
            copies.fetch_add(1);
        }
    });
    for (int round = 0; round < 40; ++round) {
        const std::string base = user.file(std::string("c").append(std::to_string(1 + round % 2)));
        EXPECT_TRUE(round % 4 < 2 ? realtime.LoadCorrection(fs, base.c_str(), 1, false)
                                  : realtime.LoadCorrectionPack(fs, (base + ".zip").c_str()));
        tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> backup;
        realtime.BackupCorrection(1, backup);
        realtime.RestoreCorrection(1, backup);
    }
    // Let the copier see the last state at least once.
    const int before = copies.load();
    while (copies.load() < before + 2)
        std::this_thread::yield();
    loading.store(false);
    copier.join();
    realtime.Disconnect();
    for (const std::string& fields : seen)
        EXPECT_EQ(whole.count(fields), 1u);
    EXPECT_FALSE(seen.empty());
}

} // namespace
} // namespace tyx::ir
