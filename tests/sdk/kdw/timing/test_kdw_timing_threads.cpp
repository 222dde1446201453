// One thread replaces dead widths, as the manufacturing setters do, while three threads compute
// minimum frame widths from the same constants: no race, and every answer is one that some mix
// of old and new values gives.
#include "TimingConstants.h"
#include "kdw/internal/Timing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(KdwTimingThreads, DeadWidthsReplacedWhileComputing) {
    kdw::SFpaConstants constants;
    STestConstants().ApplyTo(constants);
    const unsigned int lines[2] = {10, 20}, pres[2] = {0, 7};
    std::set<unsigned int> possible;
    for (unsigned int line : lines)
        for (unsigned int pre : pres)
            possible.insert(514u * (line * 8 + 640) / 8 + pre);

    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                unsigned int minimum = 0;
                if (kdw::timing::MinFrameWidth(constants, 0, 640, 512, &minimum) != 0 ||
                    possible.count(minimum) == 0)
                    unexpected.fetch_add(1);
            }
        });
    }
    const auto accept = [](unsigned int) { return 0u; };
    for (int i = 0; i < 20000; ++i) {
        kdw::timing::SetDeadWidth(constants.lineDeadWidth, lines[i % 2], accept);
        kdw::timing::SetDeadWidth(constants.preIntegrationDeadWidth, pres[(i / 2) % 2], accept);
    }
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

} // namespace
