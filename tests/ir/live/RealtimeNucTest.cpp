// The live source's NUC members over the fake camera (64 x 48): the preset's correction made or
// found, its tables and name, acquisitions that change nothing, clearing, and the write lock.
#include "FakeLiveSource.h"
#include "NucAcquisitions.h"
#include "models/QtTestApplication.h"

#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tyx::ir {
namespace {

using test::AcquisitionPtr;
using test::MakeAcquisition;
using test::Uniform;
using test::world;
using CorrectionPtr = tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>;

// The fake camera's frame size, which SetUp asserts after connecting. Tables hold kN = 64 * 48 =
// 3072 entries, row after row, so the pixel in column 5 of row 1 is at kW + 5 = 69.
constexpr std::uint16_t kW = 64, kH = 48;
constexpr std::uint32_t kN = kW * kH;

class RealtimeNucTest : public ::testing::Test {
protected:
    void SetUp() override {
        tyx::test::TestApplication();
        ASSERT_TRUE(test::CRegistry::Ready());
        // The fake world is shared by the tests in the process, so it is put back to its defaults
        // before Connect reads it. TearDown disconnects first and resets after, so no live
        // connection sees the reset.
        world().Reset();
        realtime.setSettingsDir(root.path().c_str());
        ASSERT_TRUE(realtime.Connect(test::FakeInfo()));
        ASSERT_EQ(realtime.width(), kW);
        ASSERT_EQ(realtime.height(), kH);
    }
    void TearDown() override {
        realtime.Disconnect();
        world().Reset();
    }
    // Looks the correction up without creating one, so a preset that has none gives null. The lock
    // ends on return; the shared pointer keeps the object alive, and later reads of its tables are
    // not covered by the lock.
    CorrectionPtr Current(std::uint8_t preset) {
        tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
        return image.reduceObjects.GetCorrection(preset, false);
    }
    // An acquisition whose pixels alternate around 1000 by 2.7.
    static AcquisitionPtr Ripple(std::uint8_t preset, double base = 1000) {
        // Even pixels are base + 2.7 and odd ones base - 2.7. kN is even, so the mean is exactly
        // base and the offset a pixel needs is -2.7 or +2.7.
        std::vector<double> a(kN);
        for (std::uint32_t i = 0; i < kN; ++i)
            a[i] = base + (i % 2 ? -2.7 : 2.7);
        return MakeAcquisition(kW, kH, a, {}, preset);
    }

    tyx::test::CTempDir root{"tyxir-nuc"};
    SImageData image;
    // Declared after image, whose address it holds, so it is destroyed first.
    CRealtime realtime{&image, nullptr, nullptr};
};

TEST_F(RealtimeNucTest, OnePointMakesTheCorrectionAndNamesIt) {
    // A name is already there, so the check at the end shows that it is replaced and not just
    // filled in when empty.
    realtime.SetNUCName(3, "old");
    realtime.OnePointNUC(*Ripple(3));
    const CorrectionPtr c = Current(3);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->valid);
    EXPECT_EQ(c->flags(), tyx::reduce::CCorrectionReduceObject::TableAll);
    EXPECT_EQ(c->width, kW);
    EXPECT_EQ(c->height, kH);
    for (std::uint32_t i = 0; i < kN; ++i) {
        ASSERT_EQ(c->gain()[i], 1.0f);
        // Offsets are whole numbers cut toward zero: 1000 - 1002.7 = -2.7 gives -2 for even
        // pixels, and 1000 - 997.3 = 2.7 gives 2 for odd ones. Rounding would give -3 and 3.
        ASSERT_EQ(c->offset()[i], i % 2 ? 2 : -2);
        ASSERT_EQ(c->badPixelMap()[i], 0);
    }
    EXPECT_EQ(realtime.GetNUCName(3), "New One-Point");
}

TEST_F(RealtimeNucTest, TwoPointBadPixelsAndOffsetUpdate) {
    const AcquisitionPtr A = Uniform(kW, kH, 1000, 2), B = Uniform(kW, kH, 3000, 2);
    realtime.SetNUCName(2, "old");
    SBadPixelSettings s;
    SBadPixelResults r;
    tyx::TArray<tyx::cam::IController::SBadPixel> factory;
    // Column 5, row 1: the map entry expected below is kW + 5. The calibration itself clears the
    // old name, unlike the two members called after it.
    factory.push_back({5, 1});
    realtime.TwoPointNUC(*A, *B, nullptr, s, r, nullptr, factory);
    CorrectionPtr c = Current(2);
    ASSERT_TRUE(c);
    EXPECT_EQ(realtime.GetNUCName(2), "");
    EXPECT_EQ(r.numFactoryBadPixels, 1u);
    EXPECT_EQ(c->badPixelMap()[kW + 5], 1);

    // The bad-pixel member takes its preset from the argument and keeps the name.
    realtime.SetNUCName(2, "kept");
    std::vector<double> dark(kN, 1000);
    dark[7] = 10;
    // The acquisition is tagged with preset 6 while the call names preset 2, so a correction
    // turning up at 6 would mean the tag was used. Pixel 7 reads 10 among neighbours at 1000 and
    // is the one new bad pixel.
    const AcquisitionPtr D = MakeAcquisition(kW, kH, dark, {}, 6);
    realtime.BadPixelDetection(2, D.get(), nullptr, nullptr, s, r, nullptr, {});
    EXPECT_EQ(r.numNewBadPixels, 1u);
    EXPECT_EQ(c->badPixelMap()[7], 1);
    // This call got an empty factory list, so the factory pixel marked earlier is gone: the map is
    // rebuilt, not added to. Reading it through the old pointer c also shows that the correction
    // is changed in place.
    EXPECT_EQ(c->badPixelMap()[kW + 5], 0);
    EXPECT_EQ(realtime.GetNUCName(2), "kept");
    EXPECT_FALSE(Current(6));

    // The offset member keeps the gains and the name.
    realtime.OffsetUpdate(*Ripple(2, 2000));
    for (std::uint32_t i = 0; i < kN; ++i)
        ASSERT_EQ(c->offset()[i], i % 2 ? 2 : -2);
    EXPECT_EQ(realtime.GetNUCName(2), "kept");
}

TEST_F(RealtimeNucTest, AnOffsetUpdateWithoutACorrectionWorksOnNeutralTables) {
    realtime.OffsetUpdate(*Ripple(4));
    const CorrectionPtr c = Current(4);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->hasBadPixels());
    for (std::uint32_t i = 0; i < kN; ++i) {
        ASSERT_EQ(c->gain()[i], 1.0f);
        ASSERT_EQ(c->offset()[i], i % 2 ? 2 : -2);
    }
}

TEST_F(RealtimeNucTest, AcquisitionsThatChangeNothing) {
    const AcquisitionPtr good = Uniform(kW, kH, 1000, 1);
    AcquisitionPtr empty = Uniform(kW, kH, 1000, 1);
    empty->numFrames = 0;
    // Tables of the camera's size would be written past the end of a larger acquisition's.
    const AcquisitionPtr other = Uniform(kW + 1, kH, 1000, 1);
    SBadPixelSettings s;
    SBadPixelResults r;
    struct SCase {
        const char* name;
        std::function<void()> run;
    };
    // Each entry spoils one argument: no frames, a size other than the camera's, or a preset past
    // the last one, 7. The good acquisition fills the other places, so the refusal can come from
    // nothing else.
    const SCase cases[] = {
        {"one-point, no frames", [&] { realtime.OnePointNUC(*empty); }},
        {"one-point, other size", [&] { realtime.OnePointNUC(*other); }},
        {"two-point, A without frames",
         [&] { realtime.TwoPointNUC(*empty, *good, nullptr, s, r, nullptr, {}); }},
        {"two-point, B without frames",
         [&] { realtime.TwoPointNUC(*good, *empty, nullptr, s, r, nullptr, {}); }},
        {"two-point, T without frames",
         [&] { realtime.TwoPointNUC(*good, *good, empty.get(), s, r, nullptr, {}); }},
        {"two-point, B of another size",
         [&] { realtime.TwoPointNUC(*good, *other, nullptr, s, r, nullptr, {}); }},
        {"bad pixels, T without frames",
         [&] { realtime.BadPixelDetection(1, good.get(), nullptr, empty.get(), s, r, nullptr, {}); }},
        {"bad pixels, preset 8",
         [&] { realtime.BadPixelDetection(8, good.get(), nullptr, nullptr, s, r, nullptr, {}); }},
        {"offset, no frames", [&] { realtime.OffsetUpdate(*empty); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        // The read lock lasts to the end of this round, so it is released before the next call
        // runs. Nothing is reset between rounds: a correction made by one case would fail the
        // later ones too.
        tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
        EXPECT_FALSE(
            image.reduceObjects.HasObjectOfType(tyx::reduce::CCorrectionReduceObject::classTypeID(), true));
    }
}

TEST_F(RealtimeNucTest, ClearNUC) {
    for (std::uint8_t p = 0; p < 8; ++p) {
        realtime.OnePointNUC(*Ripple(p));
        ASSERT_TRUE(Current(p));
    }
    // Neither value is a preset (0 to 7) nor -1, which stands for all of them, so corrections and
    // names must both survive.
    realtime.ClearNUC(8);
    realtime.ClearNUC(-2);
    for (std::uint8_t p = 0; p < 8; ++p) {
        EXPECT_TRUE(Current(p)) << int(p);
        EXPECT_EQ(realtime.GetNUCName(p), "New One-Point") << int(p);
    }
    realtime.ClearNUC(5);
    for (std::uint8_t p = 0; p < 8; ++p) {
        EXPECT_EQ(static_cast<bool>(Current(p)), p != 5) << int(p);
        EXPECT_EQ(realtime.GetNUCName(p), p != 5 ? "New One-Point" : "") << int(p);
    }
    realtime.ClearNUC(-1);
    for (std::uint8_t p = 0; p < 8; ++p) {
        EXPECT_FALSE(Current(p)) << int(p);
        EXPECT_EQ(realtime.GetNUCName(p), "") << int(p);
    }
}

TEST_F(RealtimeNucTest, TheTablesAreWrittenUnderTheWriteLock) {
    realtime.OnePointNUC(*Ripple(0));
    const AcquisitionPtr flat = Uniform(kW, kH, 1000, 0);
    std::atomic<bool> done{false};
    // Taken before the worker starts, so OnePointNUC has to wait for this reader before it can
    // write its tables.
    image.reduceObjects.ReadLock(); // a reader, as the record worker's copy is
    std::thread worker([&] {
        realtime.OnePointNUC(*flat);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    // Current takes a second read lock on this thread while a writer may be waiting, so the lock
    // has to grant it or the test would hang here.
    EXPECT_EQ(Current(0)->offset()[0], -2); // the reader still sees the whole old correction
    // Has to come before the join: the worker cannot finish while this lock is held. Afterwards
    // the flat acquisition gives 1000 - 1000 = 0 as the offset.
    image.reduceObjects.ReadUnlock();
    worker.join();
    EXPECT_EQ(Current(0)->offset()[0], 0);
}

} // namespace
} // namespace tyx::ir
