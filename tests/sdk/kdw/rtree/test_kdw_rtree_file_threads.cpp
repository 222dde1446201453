// A 16 MiB download on one thread of a resource-tree back-end while another thread runs cached and
// plain getters on the same handle: the download arrives whole, every getter answers its value, and
// nothing the back-end keeps is touched by two threads at a time.
#include "FileTree.h"

#include "tyx/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

using tyx::res::test::ETransport;

namespace {

TEST(RTreeFileThreads, DownloadBesideGetters) {
    const std::string bytes = kdw::test::RandomBytes(16u << 20, 5);
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(ETransport::Database, kdw::test::FileTreeNodes(), {{"/nuc/big.nuc", bytes}}));
    CKDWSDKRTree& sdk = tree.sdk();
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<int> progressCalls{0};
    std::thread getters([&] {
        // At least a few rounds, and on until the download is through.
        for (int round = 0; round < 20 || !done.load(); ++round) {
            char palette[32];
            unsigned long long free = 0;
            unsigned size = 0;
            if (sdk.GetPalette(palette, sizeof palette) != 0 || std::strcmp(palette, "iron") != 0)
                ++wrong;
            if (sdk.GetDriveFreeSpace(&free) != 0 || free != 3072)
                ++wrong;
            if (sdk.GetNUCSize("big", &size) != 0 || size != bytes.size())
                ++wrong;
            if (round % 5 == 0 && sdk.ClearCache() != 0)
                ++wrong;
        }
    });
    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    struct SCount {
        std::atomic<int>* calls;
        int Call(unsigned, unsigned) {
            ++*calls;
            return 0;
        }
    } count{&progressCalls};
    const auto progress = tyx::delegate<int(unsigned, unsigned)>::FromMember<SCount, &SCount::Call>(&count);
    const std::uint32_t code = sdk.DownloadNUC("big", file, progress);
    done = true;
    getters.join();
    ASSERT_EQ(0u, code);
    EXPECT_TRUE(file->size() == bytes.size() && std::memcmp(file->data(), bytes.data(), bytes.size()) == 0);
    EXPECT_GT(progressCalls.load(), 0);
    EXPECT_EQ(0, wrong.load());
}

} // namespace
