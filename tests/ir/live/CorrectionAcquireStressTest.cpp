// A correction acquisition on a worker thread while the pump feeds the recorder from its own
// thread and a third thread watches the progress and aborts; for the thread sanitizer.
#include "AcquirePump.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace tyx::ir {
namespace {

using test::CAcquirePump;
using CorrectionPtr = std::unique_ptr<CRecorder::CCorrectionAcquireBuffer>;

TEST(CorrectionAcquireStress, AcquireAbortAndProgressOnThreeThreads) {
    CAcquirePump pump(tyx::pixelUInt16PS, 32, 24,
                      [](std::uint32_t seq) { return std::uint8_t(seq % 3 == 2); });
    pump.Start(CAcquirePump::EMode::FreeRunning);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool aborting = round % 2 == 1;
        std::atomic<bool> abort{false};
        std::atomic<std::uint32_t> progress{0};
        const std::uint32_t count = aborting ? 1000000 : 20;
        std::atomic<bool> finished{false};
        auto acquisition = std::async(std::launch::async, [&] {
            CorrectionPtr b(pump.recorder.CorrectionAcquire(count, 0, abort, progress));
            finished = true;
            return b;
        });
        std::uint32_t seen = 0;
        std::thread watcher([&] {
            // Progress only grows; an aborting round stops once some frames were taken.
            while (!finished.load()) {
                const std::uint32_t now = progress.load();
                EXPECT_GE(now, seen);
                seen = now;
                if (aborting && now >= 5)
                    abort = true;
                std::this_thread::yield();
            }
        });
        const CorrectionPtr b = acquisition.get();
        watcher.join();
        EXPECT_EQ(static_cast<bool>(b), !aborting);
        if (b) {
            EXPECT_EQ(progress.load(), count);
            EXPECT_EQ(b->numFrames, count);
        }
        EXPECT_EQ(SRecorderProbe::feedQueue(pump.recorder).load(), 0u);
    }
    pump.Stop();
    EXPECT_EQ(SRecorderProbe::acquireQueue(pump.recorder).numReadBuffers(), 0u);
}

} // namespace
} // namespace tyx::ir
