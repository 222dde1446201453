// The live source under three threads at once: the fake device's own thread delivers packets, a
// grab loop takes frames on the test's thread, and an event thread changes the frame size again
// and again. Every grabbed frame must be whole and of one geometry: its image size is one of the
// table's and each of its samples carries the width of the geometry its packet was made in.
#include "FakeCamera.h"

#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

namespace tyx::ir {
namespace {

using test::world;

// Distinct widths, so a sample names the geometry of its packet.
const std::pair<std::uint16_t, std::uint16_t> kSizes[] = {{64, 48}, {32, 24}, {48, 40}, {40, 64}};

test::SFakeGeometry GeometryOf(const std::pair<std::uint16_t, std::uint16_t>& size) {
    test::SFakeGeometry g;
    g.width = g.frameWidth = size.first;
    g.height = g.frameHeight = size.second;
    g.pixelType = tyx::pixelUInt16PS;
    return g;
}

// A packet of the current geometry, preset 0, every sample the geometry's width.
bool MakePacket(std::vector<std::uint8_t>& packet) {
    const test::SFakeGeometry g = world().Geometry();
    const std::vector<std::uint16_t> samples(std::size_t(g.width) * g.height, g.width);
    packet.resize(samples.size() * 2);
    std::memcpy(packet.data(), samples.data(), packet.size());
    return true;
}

TEST(RealtimeStress, GrabsDuringFrameSizeChangesAreWholeFramesOfOneGeometry) {
    tyx::test::CTempDir plugins("tyxir-realtime-stress-plugins");
    tyx::test::CTempDir root("tyxir-realtime-stress");
    ASSERT_TRUE(plugins.valid() && root.valid());
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(plugins.path().c_str()));
    ASSERT_TRUE(test::RegisterFakes());
    ASSERT_TRUE(tyx::cam::interfaces()->getByName(test::kFakeBoth));
    world().Reset();
    world().geometry = GeometryOf(kSizes[0]);
    world().packet = &MakePacket;

    SImageData image;
    CRealtime realtime(&image, nullptr, nullptr);
    realtime.setSettingsDir(root.path().c_str());
    tyx::cam::SCameraInfo info;
    info.controller = test::kFakeController;
    info.comm.interfaceName = test::kFakeBoth;
    info.video.interfaceName = test::kFakeBoth;
    ASSERT_TRUE(realtime.Connect(info));
    const tyx::TSharedPtr<tyx::cam::IController> controller = realtime.controller();
    ASSERT_TRUE(controller);

    // The sizes change for at least 60 rounds and until the grabs have met more than one of them
    // (a slow machine may grab few frames in 60 rounds), for at most 30 seconds.
    std::atomic<bool> changing{true};
    std::atomic<std::size_t> widthsGrabbed{0};
    std::thread events([&] {
        auto& fake = static_cast<test::CFakeController&>(*controller);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int round = 0;
             round < 60 || (widthsGrabbed.load() < 2 && std::chrono::steady_clock::now() < deadline);
             ++round) {
            for (const auto& size : kSizes) {
                fake.FireFrameSize(GeometryOf(size));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        changing.store(false);
    });

    std::set<std::uint16_t> widthsSeen;
    bool allWhole = true;
    while (changing.load() && allWhole) {
        if (!realtime.GrabFrame(CRealtime::kAnyPreset))
            continue;
        const std::pair<std::uint16_t, std::uint16_t> size{image.width, image.height};
        bool known = false;
        for (const auto& s : kSizes)
            known = known || s == size;
        EXPECT_TRUE(known) << image.width << "x" << image.height;
        ASSERT_EQ(image.numPixels, std::size_t(image.width) * image.height);
        const auto* samples = static_cast<const std::uint16_t*>(image.original.data);
        for (std::size_t i = 0; i < image.numPixels && allWhole; ++i) {
            allWhole = samples[i] == image.width;
            EXPECT_EQ(samples[i], image.width)
                << "sample " << i << " of " << image.width << "x" << image.height;
        }
        widthsSeen.insert(image.width);
        widthsGrabbed.store(widthsSeen.size());
    }
    events.join();
    // Frames of more than one geometry were grabbed, so the changes really crossed the grabs.
    EXPECT_GT(widthsSeen.size(), 1u);
    realtime.Disconnect();
    world().Reset();
}

} // namespace
} // namespace tyx::ir
