// A calibration description with its look-up table on one thread and store downloads on another,
// over one back-end: the description takes the file-access lock before the back-end lock, as every
// transfer does, so both threads finish, each with its own data, and no two camera accesses overlap.
#include "FakeKdwCatalogue.h"
#include "GicTiming.h"

#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwRegistry.h"
#include "tyx/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using kdw::test::SFakeFile;

std::string Doubles(unsigned count, double first) {
    std::string bytes;
    for (unsigned i = 0; i < count; ++i) {
        const double v = first + i;
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return bytes;
}

TEST(KdwGicCalibrationsThreads, TableAndStoreDownloadBothFinish) {
    kdw::test::CCountingTiming timing;
    const auto map = kdw::test::CatalogueCamera(1);
    map->AddFileStore();
    map->SetLimits("CalibrationQueryIndex", 0, 0);
    map->PokeInteger("CalibrationQueryLUTSize", 64);
    map->Files().stores[6] = {SFakeFile("CAL-A", 1024, 0, 32, Doubles(128, 0))};
    const std::string state = Doubles(300, 1000);
    map->Files().stores[1] = {SFakeFile("s.st", static_cast<long long>(state.size()), 0, 32, state)};
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    map->SetAccessHold(5);

    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::thread tables([&] {
        for (int i = 0; i < kRounds; ++i) {
            kdwSCalInfo info{};
            const bool ok = sdk.GetCalInfo("CAL-A", &info, true) == 0 && info.lutSize == 64 &&
                            info.lutTable1 != nullptr && info.lutTable1[63] == 63.0 &&
                            info.lutTable2[0] == 64.0;
            failures.fetch_add(ok ? 0 : 1);
            kdwFree(info.lutTable1);
            kdwFree(info.lutTable2);
        }
    });
    std::thread downloads([&] {
        for (int i = 0; i < kRounds; ++i) {
            const tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
            const bool ok = sdk.FileDownload(1, "s.st", file, CKDWSDKGenICam::Progress()) == 0 &&
                            std::string(reinterpret_cast<const char*>(file->data()), file->size()) == state;
            failures.fetch_add(ok ? 0 : 1);
        }
    });
    tables.join();
    downloads.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, map->overlaps());
}

} // namespace
