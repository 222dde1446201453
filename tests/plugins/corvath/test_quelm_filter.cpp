// The "Quelm" frame filter over small packets: windows of counts with the header block below the
// last, copied out frame by frame with the counter advanced by the frame's place; the colour
// frames as RGB24; the data-valid flag set on every parsed frame; every short packet, frame or
// unfit destination refused.
#include "CorvathPixelTypes.h"
#include "QuelmFilter.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace tyx::cam;
using tyx::reduce::CReduceObjectArray;

constexpr std::uint16_t kQuelmWidth = 8;
// The header block: two rows of kQuelmWidth counts.
constexpr std::size_t kHeaderBytes = 2 * 2 * kQuelmWidth;

// A packet of `frames` windows of kQuelmWidth x rows counts (window w, sample i holds w * 1000 + i),
// then the header block with the counter at bytes 12 and 13, high byte first.
std::vector<std::uint8_t> Packet(std::uint16_t rows, std::uint16_t frames, std::uint16_t counter) {
    const std::size_t samples = std::size_t(kQuelmWidth) * rows;
    std::vector<std::uint8_t> packet(frames * samples * 2 + kHeaderBytes, 0);
    auto* counts = reinterpret_cast<std::uint16_t*>(packet.data());
    for (std::size_t w = 0; w < frames; ++w)
        for (std::size_t i = 0; i < samples; ++i)
            counts[w * samples + i] = static_cast<std::uint16_t>(w * 1000 + i);
    std::uint8_t* header = packet.data() + frames * samples * 2;
    header[0] = 'Q';
    header[12] = static_cast<std::uint8_t>(counter >> 8);
    header[13] = static_cast<std::uint8_t>(counter & 0xFF);
    return packet;
}

TEST(QuelmFilter, PacketsGiveEachWindowWithTheHeader) {
    struct SRow {
        std::uint16_t rows, frames, counter;
    };
    // Full, half and quarter windows of a 770-row packet in miniature; counters that carry into
    // the high byte and wrap.
    const SRow rows[] = {{12, 1, 7}, {6, 2, 0x00FF}, {3, 4, 0xFFFE}, {3, 0, 40}};
    CQuelmFilter filter;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.frames);
        const std::uint16_t frames = row.frames ? row.frames : 1;
        const std::vector<std::uint8_t> packet = Packet(row.rows, frames, row.counter);
        const std::uint64_t frameBytes = CQuelmFilter::FrameBytes(guidMJLSIR, kQuelmWidth, row.rows);
        ASSERT_EQ(frameBytes, std::size_t(kQuelmWidth) * (row.rows + 2) * 2);
        for (std::uint32_t index = 0; index < frames; ++index) {
            std::vector<std::uint8_t> frame(frameBytes, 0xEE);
            ASSERT_TRUE(filter.StoreFrame(packet.data(), std::uint32_t(packet.size()), guidMJLSIR,
                                          kQuelmWidth, row.rows, row.frames, index, frame.data(),
                                          std::uint32_t(frame.size())));
            std::vector<std::uint16_t> image(std::size_t(kQuelmWidth) * row.rows);
            CReduceObjectArray objects;
            std::uint8_t preset = 9;
            ASSERT_TRUE(filter.ParseFrame(frame.data(), guidMJLSIR, kQuelmWidth, row.rows,
                                          std::uint32_t(frame.size()),
                                          tyx::STypedData(image.data(), tyx::UInt16), objects, preset));
            EXPECT_EQ(preset, 0);
            for (std::size_t i = 0; i < image.size(); ++i)
                ASSERT_EQ(image[i], index * 1000 + i) << i;
            EXPECT_EQ(frame[image.size() * 2], 'Q');
            std::uint64_t counter = 0;
            ASSERT_TRUE(filter.ParseFrameCounter(frame.data(), guidMJLSIR, kQuelmWidth, row.rows,
                                                 std::uint32_t(frame.size()), counter));
            EXPECT_EQ(counter, std::uint16_t(row.counter + index));
        }
        std::vector<std::uint8_t> frame(frameBytes);
        EXPECT_FALSE(filter.StoreFrame(packet.data(), std::uint32_t(packet.size()), guidMJLSIR, kQuelmWidth,
                                       row.rows, row.frames, frames, frame.data(),
                                       std::uint32_t(frame.size())));
    }
    EXPECT_TRUE(filter.HasFrameCounter(guidTessilGIGE));
    EXPECT_EQ(filter.GetFrameCounterMax(guidTessilGIGEFlip), 0xFFFFu);
    EXPECT_FALSE(filter.HasFrameCounter(guidMJPGScreen));
}

TEST(QuelmFilter, ShortPacketsFramesAndDestinationsAreRefused) {
    CQuelmFilter filter;
    const std::uint16_t rows = 3;
    const std::vector<std::uint8_t> packet = Packet(rows, 4, 0);
    const std::uint32_t size = std::uint32_t(packet.size());
    const std::uint32_t frameBytes = std::uint32_t(CQuelmFilter::FrameBytes(guidMJLSIR, kQuelmWidth, rows));
    std::vector<std::uint8_t> frame(frameBytes);
    // A packet without its whole header block, one window short, and a destination a byte short.
    EXPECT_FALSE(filter.StoreFrame(packet.data(), size - 1, guidMJLSIR, kQuelmWidth, rows, 4, 0, frame.data(),
                                   frameBytes));
    EXPECT_FALSE(filter.StoreFrame(packet.data(), size - kQuelmWidth * rows * 2, guidMJLSIR, kQuelmWidth,
                                   rows, 4, 3, frame.data(), frameBytes));
    EXPECT_FALSE(filter.StoreFrame(packet.data(), size, guidMJLSIR, kQuelmWidth, rows, 4, 0, frame.data(),
                                   frameBytes - 1));
    EXPECT_FALSE(
        filter.StoreFrame(nullptr, size, guidMJLSIR, kQuelmWidth, rows, 4, 0, frame.data(), frameBytes));
    EXPECT_FALSE(
        filter.StoreFrame(packet.data(), size, guidF7M0, kQuelmWidth, rows, 4, 0, frame.data(), frameBytes));
    ASSERT_TRUE(filter.StoreFrame(packet.data(), size, guidMJLSIR, kQuelmWidth, rows, 4, 3, frame.data(),
                                  frameBytes));

    CReduceObjectArray objects;
    std::uint8_t preset = 0;
    std::vector<std::uint16_t> image(std::size_t(kQuelmWidth) * rows);
    const tyx::STypedData counts(image.data(), tyx::UInt16);
    // A frame without its header rows is short.
    EXPECT_FALSE(filter.ParseFrame(frame.data(), guidMJLSIR, kQuelmWidth, rows, frameBytes - 1, counts,
                                   objects, preset));
    EXPECT_FALSE(
        filter.ParsePreset(frame.data(), guidMJLSIR, kQuelmWidth, rows, kQuelmWidth * rows * 2, preset));
    std::uint64_t counter = 0;
    EXPECT_FALSE(
        filter.ParseFrameCounter(frame.data(), guidMJLSIR, kQuelmWidth, rows, frameBytes - 1, counter));
    EXPECT_FALSE(filter.ParseFrame(frame.data(), guidMJLSIR, kQuelmWidth, rows, frameBytes,
                                   tyx::STypedData(image.data(), tyx::Flt32), objects, preset));
    EXPECT_FALSE(
        filter.ParseFrame(frame.data(), guidF7M0, kQuelmWidth, rows, frameBytes, counts, objects, preset));
    EXPECT_FALSE(
        filter.ParseFrame(nullptr, guidMJLSIR, kQuelmWidth, rows, frameBytes, counts, objects, preset));
    EXPECT_FALSE(filter.ParseFrame(frame.data(), guidMJLSIR, 0, rows, frameBytes, counts, objects, preset));
    const void* pixels = nullptr;
    std::uint32_t stride = 0;
    EXPECT_FALSE(
        filter.GetPixels(frame.data(), guidMJLSIR, kQuelmWidth, rows, frameBytes - 1, pixels, stride));
    ASSERT_TRUE(filter.GetPixels(frame.data(), guidMJLSIR, kQuelmWidth, rows, frameBytes, pixels, stride));
    EXPECT_EQ(pixels, frame.data());
    EXPECT_EQ(stride, 2u * kQuelmWidth);
}

TEST(QuelmFilter, ColourFramesAreRgb) {
    constexpr std::uint16_t rows = 2;
    std::vector<std::uint8_t> frame(std::size_t(kQuelmWidth) * rows * 3);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 7);
    CQuelmFilter filter;
    EXPECT_FALSE(filter.HasPixels(guidMJPGScreen));
    std::vector<std::uint8_t> stored(frame.size());
    // No frame count in the colour modes: the packet is the one frame.
    ASSERT_TRUE(filter.StoreFrame(frame.data(), std::uint32_t(frame.size()), guidMJPGScreen, kQuelmWidth,
                                  rows, 0, 0, stored.data(), std::uint32_t(stored.size())));
    EXPECT_EQ(stored, frame);
    EXPECT_FALSE(filter.StoreFrame(frame.data(), std::uint32_t(frame.size() - 1), guidMJPGScreen, kQuelmWidth,
                                   rows, 0, 0, stored.data(), std::uint32_t(stored.size())));
    std::vector<std::uint8_t> rgb(frame.size());
    CReduceObjectArray objects;
    std::uint8_t preset = 3;
    ASSERT_TRUE(filter.ParseFrame(frame.data(), guidMJPGScreen, kQuelmWidth, rows,
                                  std::uint32_t(frame.size()), tyx::STypedData(rgb.data(), tyx::RGB24),
                                  objects, preset));
    EXPECT_EQ(rgb, frame);
    EXPECT_EQ(preset, 0);
    EXPECT_FALSE(filter.ParseFrame(frame.data(), guidMJPGScreen, kQuelmWidth, rows,
                                   std::uint32_t(frame.size()), tyx::STypedData(rgb.data(), tyx::UInt16),
                                   objects, preset));
}

TEST(QuelmFilter, ParsedFramesSetTheDataValidFlag) {
    const std::vector<std::uint8_t> frame = Packet(2, 1, 0);
    CQuelmFilter filter;
    CReduceObjectArray objects;
    std::uint8_t preset = 0;
    // Without frame information nothing is created.
    ASSERT_TRUE(filter.ParseReduceObjects(frame.data(), guidTessilGIGEFlip, kQuelmWidth, 2,
                                          std::uint32_t(frame.size()), objects, preset));
    EXPECT_FALSE(objects.GetFrameInfo(0, false));
    const tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info = objects.GetFrameInfo(0, true);
    ASSERT_TRUE(info);
    ASSERT_FALSE(info->dataValid);
    // A refused frame leaves the flag.
    EXPECT_FALSE(filter.ParseReduceObjects(frame.data(), guidTessilGIGEFlip, kQuelmWidth, 2,
                                           std::uint32_t(frame.size() - 1), objects, preset));
    EXPECT_FALSE(info->dataValid);
    ASSERT_TRUE(filter.ParseReduceObjects(frame.data(), guidTessilGIGEFlip, kQuelmWidth, 2,
                                          std::uint32_t(frame.size()), objects, preset));
    EXPECT_TRUE(info->dataValid);
}

TEST(QuelmFilter, RegisteredByNameAndForItsTypes) {
    ASSERT_TRUE(RegisterQuelmFilter() || tyx::reduce::filterFactory().Create(tyx::CString("Quelm")));
    const tyx::reduce::IFilterPtr byName = tyx::reduce::filterFactory().Create(tyx::CString("quelm"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetTypeID(), CQuelmFilter::classTypeID());
    EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(guidMJLSIR), tyx::CString("Quelm"));
    EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(guidMJPGScreen), tyx::CString("Quelm"));
    EXPECT_EQ(tyx::reduce::filterFactory().GetFilterName(guidTessilGIGEFlip), tyx::CString("Quelm"));
    // A second registration is refused.
    EXPECT_FALSE(RegisterQuelmFilter());
}

} // namespace
