// The frame intake on one thread while others arm, set options, read both statuses, change the
// frame size and run records: nothing is torn or raced (ThreadSanitizer), nothing crashes. A packet
// held inside its store keeps the buffer it stores into until it is done.
#include "HeaderRowFilter.h"
#include "HoldGate.h"
#include "RecorderProbe.h"

#include <gtest/gtest.h>

#include <chrono>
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

// Records to disk that end after 40 frames.
CRecorder::SRecordOptions FortyFramesToDisk() {
    CRecorder::SRecordOptions record;
    record.mode = CRecorder::ERecordMode::ToDisk;
    record.type = CRecorder::ERecordType::NumFrames;
    record.numFrames = 40;
    return record;
}

TEST(RecorderIntakeStress, PumpBesideControlThreads) {
    test::CHeaderRowFilter::Register();
    CRecorder r(nullptr, nullptr);
    P::setTick(r, &SteppedTick);
    r.Connect(kWidth, kHeights[0], 2, test::kHeaderRowPixel, 2u * kWidth * kHeights[0]);
    const CRecorder::SRecordOptions record = FortyFramesToDisk();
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

// The header-row filter of a pixel type of its own whose frame store waits at the gate once
// holdStore is set.
inline const tyx::SGuid kGatedPixel(0x7E57F11Eu, 0x0001, 0x0004, 1, 2, 3, 4, 5, 6, 7, 8);

test::SHoldGate g_gate;
std::atomic<bool> g_holdStore{false};

class CGatedFilter : public test::CHeaderRowFilter {
public:
    static tyx::SGuid classTypeID() {
        return tyx::SGuid(0x7E57F11Eu, 0x0001, 0x0005, 0, 0, 0, 0, 0, 0, 0, 1);
    }
    tyx::CString GetName() const override { return "GatedHeaderRow16"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }
    bool StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                    std::uint32_t index, void* destination, std::uint32_t destinationBytes) const override {
        if (g_holdStore.exchange(false))
            g_gate.Wait();
        return CHeaderRowFilter::StoreFrame(packet, packetBytes, type, width, height, framesPerPacket, index,
                                            destination, destinationBytes);
    }
    static void Register() {
        static const bool done = [] {
            tyx::RegisterPixelType(kGatedPixel, "GatedHeaderRow16", 2, tyx::UInt16, tyx::pixelGrayscale);
            tyx::TArray<tyx::SGuid> types;
            types.push_back(kGatedPixel);
            return tyx::reduce::filterFactory().Register(
                "GatedHeaderRow16", classTypeID(), [] { return tyx::reduce::IFilterPtr(new CGatedFilter); },
                types);
        }();
        (void)done;
    }
};

// A record to disk that is aborted while its packet stores a frame: the file writer sees the abort
// and signals the end, the record worker gives the buffer back and frees it. The buffer must stay
// until the packet has left it (before, the packet wrote into unmapped memory). The abort's own
// signal comes only once the packet has left; it must not outlive the record and end the next
// record's wait at once (before, the next record to memory was written out while it ran).
TEST(RecorderIntakeStress, BufferOutlivesThePacketStoringIntoIt) {
    CGatedFilter::Register();
    CRecorder r(nullptr, nullptr);
    P::setTick(r, &SteppedTick);
    r.Connect(kWidth, kHeights[0], 2, kGatedPixel, 2u * kWidth * kHeights[0]);
    r.setRecordOptions(FortyFramesToDisk());
    ASSERT_TRUE(r.Prepare());
    r.SetStartTriggerField("Start", false, true);
    r.Arm();

    g_holdStore.store(true); // the record's first frame: nothing else is stored while idle
    std::thread pump([&] {
        auto packet = test::MakePacket({kWidth, kHeights[0], 2}, 0, true);
        r.GotFrame(packet.data(), static_cast<unsigned int>(packet.size() * 2));
    });
    if (!g_gate.WaitHeld()) {
        g_holdStore.store(false);
        pump.join();
        FAIL() << "the record stored no frame";
    }
    EXPECT_EQ(P::acquireState(r), 2u);

    std::thread abort([&] { r.Abort(); });
    for (int spin = 0; spin < 100000 && !P::abortRequested(r); ++spin)
        std::this_thread::yield();
    // The file writer's part on an abort, then the record worker's.
    r.AcquireDone();
    r.WaitForAcquireDone();
    std::atomic<bool> givenBack{false}, freed{false};
    std::thread worker([&] {
        r.FiniRecord();
        givenBack.store(true);
        r.UnprepareEx();
        freed.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(freed.load());     // not while the packet is inside it
    EXPECT_FALSE(givenBack.load()); // not while the abort's signal is still to come
    g_gate.Release();
    for (std::thread* t : {&pump, &abort, &worker})
        t->join();
    EXPECT_TRUE(freed.load());
    EXPECT_FALSE(r.isPrepared());
    EXPECT_FALSE(P::acquireDone(r)); // spent with its record
    r.Disconnect();
}

} // namespace
} // namespace tyx::ir
