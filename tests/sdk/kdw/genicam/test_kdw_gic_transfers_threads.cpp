// A whole-file download and other operations on threads of their own: a temperature read runs
// between two chunks (the back-end lock is released there), while a listing waits for the whole
// transfer (the file-access lock is held throughout), and no two camera accesses overlap.
#include "FakeKdwCatalogue.h"
#include "GicTiming.h"

#include "genicam/KDWSDKGenICam.h"

#include "tyx/File.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using kdw::test::FakeKdwNodeMap;

struct SBetweenChunks {
    CKDWSDKGenICam* sdk = nullptr;
    std::future<std::uint32_t> temperature;
    std::future<std::uint32_t> listing;
    std::future_status temperatureDone = std::future_status::timeout;
    std::size_t logAtFirstChunk = 0;
    FakeKdwNodeMap* map = nullptr;
    int calls = 0;
    int Call(unsigned, unsigned) {
        if (calls++ != 0)
            return 0;
        logAtFirstChunk = map->Log().size();
        listing = std::async(std::launch::async, [this] {
            tyx::TArray<kdwSDirEntry> entries;
            return sdk->ListNUCs(entries);
        });
        temperature = std::async(std::launch::async, [this] {
            float fpa = 0;
            return sdk->GetFPATemperature(&fpa);
        });
        // The temperature read must finish while the transfer sits between chunks.
        temperatureDone = temperature.wait_for(std::chrono::seconds(20));
        return 0;
    }
};

TEST(KdwGicTransfersThreads, TemperatureBetweenChunksListingAfterTheTransfer) {
    kdw::test::CCountingTiming timing;
    const auto map = kdw::test::CatalogueCamera(1);
    map->AddFileStore();
    std::string data(5 * 4096, 'x');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 131);
    map->Files().stores[2] = {{"n", static_cast<long long>(data.size()), 0, 32, data}};
    map->Remove("FileCompression");
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    map->ClearLog();

    SBetweenChunks between;
    between.sdk = &sdk;
    between.map = map.get();
    tyx::TSharedPtr<tyx::CMemFile> local = tyx::CMemFile::Create();
    ASSERT_EQ(0u, sdk.FileDownload(
                      CKDWSDKGenICam::storeNUCs, "n", local,
                      CKDWSDKGenICam::Progress::FromMember<SBetweenChunks, &SBetweenChunks::Call>(&between)));
    ASSERT_EQ(std::future_status::ready, between.temperatureDone);
    EXPECT_EQ(0u, between.temperature.get());
    ASSERT_EQ(std::future_status::ready, between.listing.wait_for(std::chrono::seconds(20)));
    EXPECT_EQ(0u, between.listing.get());
    EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(local->data()), local->size()));

    // The log: the temperature's accesses sit between the first and the second chunk; the
    // listing's all come after the close.
    const std::vector<std::string> log = map->Log();
    std::size_t close = 0, firstDirectory = log.size(), secondChunk = log.size();
    int chunks = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == "FileOperationSelector setValue Close")
            close = i;
        if (log[i].rfind("Directory", 0) == 0 && firstDirectory == log.size())
            firstDirectory = i;
        if (log[i] == "FileAccessBuffer value" && ++chunks == 2)
            secondChunk = i;
    }
    EXPECT_GT(firstDirectory, close);
    bool temperatureBetween = false;
    for (std::size_t i = between.logAtFirstChunk; i < secondChunk; ++i)
        temperatureBetween = temperatureBetween || log[i].find("Temp") != std::string::npos;
    EXPECT_TRUE(temperatureBetween);
    EXPECT_EQ(0, map->overlaps());
}

} // namespace
