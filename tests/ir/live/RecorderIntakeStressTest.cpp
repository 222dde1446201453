// The frame intake on one thread while others arm, set options, read both statuses, change the
// frame size and run records: nothing is torn or raced (ThreadSanitizer), nothing crashes.
#include "HeaderRowFilter.h"
#include "RecorderProbe.h"

#include <gtest/gtest.h>

#include <thread>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;

std::atomic<std::uint32_t> g_tick{0};
std::uint32_t SteppedTick() {
    return g_tick.fetch_add(7);
}

constexpr std::uint16_t kWidth = 64;
constexpr std::uint16_t kHeights[] = {32, 48};

TEST(RecorderIntakeStress, PumpBesideControlThreads) {
    test::CHeaderRowFilter::Register();
    CRecorder r(nullptr, nullptr);
    P::setTick(r, &SteppedTick);
    r.Connect(kWidth, kHeights[0], 2, test::kHeaderRowPixel, 2u * kWidth * kHeights[0]);
    CRecorder::SRecordOptions record;
    record.mode = CRecorder::ERecordMode::ToDisk;
    record.type = CRecorder::ERecordType::NumFrames;
    record.numFrames = 40;
    r.setRecordOptions(record);

    std::atomic<bool> running{true};
    std::thread pump([&] {
        std::uint32_t seq = 0;
        while (running.load()) {
            for (std::uint16_t height : kHeights) {
                auto packet = test::MakePacket({kWidth, height, 2}, seq, seq % 5 == 0, seq % 11 == 0);
                seq += 2;
                r.GotFrame(packet.data(), static_cast<unsigned int>(packet.size() * 2));
            }
        }
    });
    std::thread arming([&] {
        for (int i = 0; running.load(); ++i) {
            r.SetStartTriggerField(i % 2 ? "Start" : "start", i % 3 == 0, true);
            r.SetStopTriggerField("Stop", false, i % 4 != 0);
            if (i % 2)
                r.Arm();
            else
                r.Disarm();
            std::this_thread::yield();
        }
    });
    std::thread options([&] {
        for (int i = 0; running.load(); ++i) {
            CRecorder::SPretriggerOptions o;
            o.enabled = i % 3 != 0;
            o.recordType = CRecorder::EPretriggerRecordType::NumFrames;
            o.numFrames = 10 + i % 5;
            r.setPretriggerOptions(o);
            r.setRecordOptions(record);
            // The start trigger claims a prepared buffer and its record ends by its frame count,
            // or by a geometry change; the record worker's part is then played here.
            r.Prepare();
            for (int spin = 0; spin < 2000; ++spin) {
                if (P::prepareState(r) == 2 && P::acquireState(r) == 0)
                    break;
                std::this_thread::yield();
            }
            if (P::prepareState(r) == 2 && P::acquireState(r) == 0) {
                r.WaitForAcquireDone();
                r.FiniRecord();
                r.FiniRecordSet();
            }
            r.UnprepareEx();
            std::this_thread::yield();
        }
    });
    std::thread status([&] {
        std::uint64_t seen = 0;
        while (running.load()) {
            const SRecordStatus s = r.recordStatus();
            const SPretriggerStatus p = r.pretriggerStatus();
            seen += s.framesAcquired + p.framesStored + static_cast<std::uint64_t>(r.frameRate() > 0);
            std::this_thread::yield();
        }
        EXPECT_GE(seen, 0u);
    });
    std::thread geometry([&] {
        for (int i = 0; running.load(); ++i) {
            const std::uint16_t height = kHeights[i % 2];
            r.SetFrameSize(kWidth, height, 2, test::kHeaderRowPixel, 2u * kWidth * height);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    running.store(false);
    for (std::thread* t : {&pump, &arming, &status, &geometry})
        t->join();
    // A record the pump left unfinished ends here, which wakes the thread that waits for it.
    r.Disconnect();
    options.join();
    EXPECT_FALSE(r.isConnected());
}

} // namespace
} // namespace tyx::ir
