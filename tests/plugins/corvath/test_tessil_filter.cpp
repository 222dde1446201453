// The "Tessil" frame filter over small frames: infrared counts with header lines below the
// image, YUV 4:2:2 in both byte orders and BGR written as RGB24, packets of several frames, and
// every short frame or unfit destination refused.
#include "CorvathPixelTypes.h"
#include "TessilFilter.h"

#include "tyx/reduce/ReduceObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace tyx::cam;
using tyx::reduce::CReduceObjectArray;

constexpr std::uint16_t kWidth = 4;
constexpr std::uint16_t kHeight = 2;
constexpr int kHeaderLines = 3;

struct SRgb {
    int r, g, b;
};

// Each channel within 1 of the expected value (rounding of the fixed-point conversion).
void ExpectRgb(const std::uint8_t* rgb, SRgb want) {
    EXPECT_NEAR(rgb[0], want.r, 1);
    EXPECT_NEAR(rgb[1], want.g, 1);
    EXPECT_NEAR(rgb[2], want.b, 1);
}

TEST(TessilFilter, CountsKeepTheImageAndLeaveTheHeaderLines) {
    const tyx::SGuid types[] = {guidTessilF7M0, guidTessilFNM0, guidTessilGIGE};
    std::vector<std::uint16_t> frame(std::size_t(kWidth) * (kHeight + kHeaderLines));
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(1000 + i);
    CTessilFilter filter;
    for (const tyx::SGuid& type : types) {
        std::vector<std::uint16_t> image(std::size_t(kWidth) * kHeight, 0);
        CReduceObjectArray objects;
        std::uint8_t preset = 9;
        ASSERT_TRUE(filter.ParseFrame(frame.data(), type, kWidth, kHeight, std::uint32_t(frame.size() * 2),
                                      tyx::STypedData(image.data(), tyx::UInt16), objects, preset));
        EXPECT_EQ(preset, 0);
        for (std::size_t i = 0; i < image.size(); ++i)
            EXPECT_EQ(image[i], 1000 + i);
        const void* pixels = nullptr;
        std::uint32_t stride = 0;
        ASSERT_TRUE(filter.GetPixels(frame.data(), type, kWidth, kHeight, std::uint32_t(frame.size() * 2),
                                     pixels, stride));
        EXPECT_EQ(pixels, frame.data());
        EXPECT_EQ(stride, 2u * kWidth);
    }
}

TEST(TessilFilter, ColourFramesBecomeRgb) {
    // Studio-range white, black and the BT.601 primaries red and blue, one pixel pair each.
    struct SPair {
        int y0, u, y1, v;
        SRgb first, second;
    };
    const SPair pairs[] = {
        {235, 128, 16, 128, {255, 255, 255}, {0, 0, 0}},
        {81, 90, 81, 240, {255, 0, 0}, {255, 0, 0}},
        {41, 240, 41, 110, {0, 0, 255}, {0, 0, 255}},
        {126, 128, 126, 128, {128, 128, 128}, {128, 128, 128}},
    };
    for (const bool uyvy : {false, true}) {
        SCOPED_TRACE(uyvy ? "UYVY" : "YUY2");
        std::vector<std::uint8_t> frame;
        for (const SPair& p : pairs) {
            const std::uint8_t bytes[4] = {std::uint8_t(p.y0), std::uint8_t(p.u), std::uint8_t(p.y1),
                                           std::uint8_t(p.v)};
            const std::uint8_t swapped[4] = {bytes[1], bytes[0], bytes[3], bytes[2]};
            frame.insert(frame.end(), uyvy ? swapped : bytes, (uyvy ? swapped : bytes) + 4);
        }
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3, 7);
        CReduceObjectArray objects;
        std::uint8_t preset = 9;
        ASSERT_TRUE(CTessilFilter().ParseFrame(frame.data(), uyvy ? guidTessilUYVY : guidTessilYUY2, kWidth,
                                               kHeight, std::uint32_t(frame.size()),
                                               tyx::STypedData(rgb.data(), tyx::RGB24), objects, preset));
        EXPECT_EQ(preset, 0);
        for (std::size_t i = 0; i < std::size(pairs); ++i) {
            ExpectRgb(&rgb[6 * i], pairs[i].first);
            ExpectRgb(&rgb[6 * i + 3], pairs[i].second);
        }
    }
    // BGR swaps its channels; an odd pixel count keeps its last pixel.
    const std::uint8_t bgr[] = {1, 2, 3, 10, 20, 30, 100, 150, 200};
    std::uint8_t rgb[9] = {};
    CReduceObjectArray objects;
    std::uint8_t preset = 9;
    ASSERT_TRUE(CTessilFilter().ParseFrame(bgr, guidTessilBGR8, 3, 1, sizeof(bgr),
                                           tyx::STypedData(rgb, tyx::RGB24), objects, preset));
    const std::uint8_t want[] = {3, 2, 1, 30, 20, 10, 200, 150, 100};
    EXPECT_TRUE(std::equal(rgb, rgb + 9, want));
    // A YUY2 frame of three pixels: the last has no chroma of its pair and is grey.
    const std::uint8_t odd[] = {235, 128, 235, 128, 126, 0};
    ASSERT_TRUE(CTessilFilter().ParseFrame(odd, guidTessilYUY2, 3, 1, sizeof(odd),
                                           tyx::STypedData(rgb, tyx::RGB24), objects, preset));
    ExpectRgb(rgb + 6, {128, 128, 128});
}

// Every entry point refuses a frame one byte short of its image, an unknown type and a
// destination of the wrong sample type.
TEST(TessilFilter, ShortFramesAndUnfitDestinationsAreRefused) {
    struct SCase {
        const char* name;
        tyx::SGuid type;
        std::uint32_t imageBytes;
        tyx::EDataType samples;
        tyx::EDataType wrong;
    };
    const std::uint32_t pixels = std::uint32_t(kWidth) * kHeight;
    const SCase cases[] = {
        {"F7M0", guidTessilF7M0, 2 * pixels, tyx::UInt16, tyx::RGB24},
        {"GigE", guidTessilGIGE, 2 * pixels, tyx::UInt16, tyx::Int16},
        {"YUY2", guidTessilYUY2, 2 * pixels, tyx::RGB24, tyx::UInt16},
        {"UYVY", guidTessilUYVY, 2 * pixels, tyx::RGB24, tyx::UInt16},
        {"BGR", guidTessilBGR8, 3 * pixels, tyx::RGB24, tyx::UInt16},
    };
    CTessilFilter filter;
    std::vector<std::uint8_t> frame(4 * pixels + 64, 0x55);
    std::vector<std::uint8_t> out(4 * pixels, 0);
    CReduceObjectArray objects;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTessilFilter::ImageBytes(c.type, kWidth, kHeight), c.imageBytes);
        std::uint8_t preset = 0;
        // A short frame lies at the end of a heap block, so a read past it is seen.
        std::vector<std::uint8_t> shortFrame(c.imageBytes - 1, 0x55);
        EXPECT_FALSE(
            filter.ParsePreset(shortFrame.data(), c.type, kWidth, kHeight, c.imageBytes - 1, preset));
        EXPECT_FALSE(filter.ParseFrame(shortFrame.data(), c.type, kWidth, kHeight, c.imageBytes - 1,
                                       tyx::STypedData(out.data(), c.samples), objects, preset));
        EXPECT_FALSE(filter.ParseFrame(frame.data(), c.type, kWidth, kHeight, c.imageBytes,
                                       tyx::STypedData(out.data(), c.wrong), objects, preset));
        EXPECT_TRUE(filter.ParseFrame(frame.data(), c.type, kWidth, kHeight, c.imageBytes,
                                      tyx::STypedData(out.data(), c.samples), objects, preset));
        // Without a destination only the frame is checked.
        EXPECT_TRUE(filter.ParseFrame(frame.data(), c.type, kWidth, kHeight, c.imageBytes, tyx::STypedData(),
                                      objects, preset));
        EXPECT_FALSE(filter.StoreFrame(shortFrame.data(), c.imageBytes - 1, c.type, kWidth, kHeight, 1, 0,
                                       out.data(), std::uint32_t(out.size())));
        EXPECT_FALSE(filter.StoreFrame(frame.data(), c.imageBytes, c.type, kWidth, kHeight, 1, 0, out.data(),
                                       c.imageBytes - 1));
    }
    std::uint8_t preset = 0;
    EXPECT_FALSE(filter.ParsePreset(frame.data(), tyx::pixelGrayscale, kWidth, kHeight,
                                    std::uint32_t(frame.size()), preset));
    EXPECT_FALSE(
        filter.ParsePreset(nullptr, guidTessilF7M0, kWidth, kHeight, std::uint32_t(frame.size()), preset));
    EXPECT_FALSE(
        filter.ParsePreset(frame.data(), guidTessilF7M0, 0, kHeight, std::uint32_t(frame.size()), preset));
}

// A packet of two frames, header lines and all: each is copied whole, and an index past the
// packet is refused.
TEST(TessilFilter, StoreFrameCopiesWholeFramesOfAPacket) {
    const std::uint32_t frameBytes = 2u * kWidth * (kHeight + kHeaderLines);
    std::vector<std::uint8_t> packet(2 * frameBytes);
    for (std::size_t i = 0; i < packet.size(); ++i)
        packet[i] = static_cast<std::uint8_t>(i);
    CTessilFilter filter;
    for (std::uint32_t index = 0; index < 2; ++index) {
        std::vector<std::uint8_t> out(frameBytes, 0);
        ASSERT_TRUE(filter.StoreFrame(packet.data(), std::uint32_t(packet.size()), guidTessilF7M0, kWidth,
                                      kHeight, 2, index, out.data(), frameBytes));
        EXPECT_TRUE(std::equal(out.begin(), out.end(), packet.begin() + index * frameBytes));
    }
    std::vector<std::uint8_t> out(frameBytes, 0);
    EXPECT_FALSE(filter.StoreFrame(packet.data(), std::uint32_t(packet.size()), guidTessilF7M0, kWidth,
                                   kHeight, 2, 2, out.data(), frameBytes));
    // One frame a packet (0 counts as 1): the whole packet.
    ASSERT_TRUE(filter.StoreFrame(packet.data(), frameBytes, guidTessilF7M0, kWidth, kHeight, 0, 0,
                                  out.data(), frameBytes));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), packet.begin()));
}

TEST(TessilFilter, RegistersUnderItsNameForTheTessilTypes) {
    RegisterTessilFilter();
    tyx::reduce::IFilterPtr byName = tyx::reduce::filterFactory().Create(tyx::CString("Tessil"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetTypeID(), CTessilFilter::classTypeID());
    for (const tyx::SGuid& type :
         {guidTessilF7M0, guidTessilFNM0, guidTessilGIGE, guidTessilUYVY, guidTessilYUY2, guidTessilBGR8})
        EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(type), tyx::CString("Tessil"));
}

} // namespace
