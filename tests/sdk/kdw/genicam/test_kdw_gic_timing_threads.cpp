// A dead-width setter on one back-end beside three threads computing minimum frame widths on the
// same object: the computations take no lock of their own, so each must still see whole constants
// (an answer that some mix of old and new widths gives) and the camera's accesses never overlap.
#include "FakeKdwCatalogue.h"

#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(KdwGicTimingThreads, DeadWidthSetterBesideComputations) {
    const auto map = kdw::test::CatalogueCamera(1);
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    // The camera's constants: four channels, 2 dead rows, frame 9, pre 20, post 30, pipeline 5.
    const unsigned int lines[2] = {10, 20};
    std::set<unsigned int> possible;
    for (unsigned int line : lines)
        possible.insert(514u * (line * 8 + 640) / 8 + 9 + 20 + 30 + 5);

    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                unsigned int minimum = 0;
                if (sdk.CalcMinFrameWidth(&minimum, 640, 512) != 0 || possible.count(minimum) == 0)
                    unexpected.fetch_add(1);
            }
        });
    }
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        if (sdk.SetMfgLineDeadWidth(lines[i % 2]) != 0)
            ++refused;
        if (i % 100 == 0)
            map->ClearLog(); // the log would otherwise hold every access of the readers
    }
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(0, refused);
    EXPECT_EQ(0, unexpected.load());
    EXPECT_EQ(0, map->overlaps());
    EXPECT_EQ(lines[1], sdk.constants().lineDeadWidth.load());
}

} // namespace
