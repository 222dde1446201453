// The shared frame decoder: JPEG-LS and JPEG streams encoded here come back as the pixels they
// were made from, bounded by the frame size; a trailer waits behind its image; streams that are
// too large or damaged give nothing.
#include "FrameDecoder.h"

#include "tyx/test/EncodedFrames.h"
#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using tyx::cam::common::CFrameDecoder;
using Bytes = std::vector<std::uint8_t>;

// Samples of bits bits (one byte each up to 8 bits, else two, low byte first) with a gradient.
Bytes Samples(std::uint32_t width, std::uint32_t height, int bits) {
    // Up to 8 bits a sample takes one byte, above that two, so 64 x 48 samples of 14 bits fill
    // 6144 bytes and samples of 8 bits 3072.
    const std::uint32_t bytes = bits <= 8 ? 1 : 2;
    Bytes out(std::size_t(width) * height * bytes);
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // Neighbours differ by 5 and each row adds another 11, so a shifted or swapped row shows
        // up in the comparison. The mask keeps the value within bits: at width 64, sample 64 is
        // 320 + 11 = 331, stored as 75 then 1 at 14 bits, but as 75 alone at 8 bits.
        const std::uint32_t v = (i * 5 + (i / width) * 11) & ((1u << bits) - 1);
        out[i * bytes] = static_cast<std::uint8_t>(v);
        if (bytes == 2)
            out[i * bytes + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return out;
}

Bytes JpegLs(const Bytes& samples, std::uint32_t width, std::uint32_t height, int bits) {
    return tyx::test::EncodeJpegLs(samples, width, height, bits);
}

Bytes Jpeg(const Bytes& pixels, std::uint32_t width, std::uint32_t height, int components) {
    return tyx::test::EncodeJpeg(pixels, width, height, components);
}

// Interleaved pixels that change by one per step in x and y, which JPEG reproduces with little
// loss. The components lie 50 apart, so swapped channels exceed the tolerance. The highest value
// used here is 20 + 47 + 31 + 100 = 198; sizes that take the sum past 255 would wrap and break the
// smoothness.
Bytes Smooth(std::uint32_t width, std::uint32_t height, int components) {
    Bytes out(std::size_t(width) * height * components);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                out[(std::size_t(y) * width + x) * components + c] =
                    static_cast<std::uint8_t>(20 + x + y + 50 * c);
    return out;
}

// The largest difference of two equally long pixel runs.
int Largest(const std::uint8_t* a, const Bytes& b) {
    int largest = 0;
    // Reads b.size() bytes from a, so the caller must have compared the lengths first. An empty b
    // gives 0.
    for (std::size_t i = 0; i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

TEST(FrameDecoder, JpegLsGivesTheEncodedSamplesWithinTheFrameSize) {
    const struct {
        const char* what;
        std::uint32_t width, height;
        int bits;
        std::uint16_t frameWidth, frameHeight;
        bool decoded;
        // These three default to an untouched stream, so a row names them only to damage or pad
        // it.
        std::size_t removed = 0; // bytes cut off the stream's end
        bool halved = false;     // only its first half kept
        std::size_t padding = 0; // zero bytes behind the stream
    } cases[] = {
        {"16-bit samples of the frame size", 64, 48, 14, 64, 48, true},
        {"8-bit samples, one byte each", 64, 48, 8, 64, 48, true},
        {"a smaller image fits", 32, 16, 12, 64, 48, true},
        {"a larger image is refused", 65, 48, 12, 64, 48, false},
        {"no frame size set", 8, 8, 12, 0, 0, false},
        {"zero padding behind the end", 64, 48, 12, 64, 48, true, 0, false, 16},
        {"cut in the middle of its data", 64, 48, 12, 64, 48, false, 0, true},
        {"cut before its end marker", 64, 48, 12, 64, 48, false, 2},
    };
    for (const auto& c : cases) {
        CFrameDecoder decoder("test");
        decoder.SetFrameSize(c.frameWidth, c.frameHeight, 2, false);
        const Bytes samples = Samples(c.width, c.height, c.bits);
        Bytes stream = JpegLs(samples, c.width, c.height, c.bits);
        // halved takes precedence over removed. Padding is added after the cut, as zero bytes that
        // must not disturb the decoded image.
        stream.resize(c.halved ? stream.size() / 2 : stream.size() - c.removed);
        stream.resize(stream.size() + c.padding, 0);
        const CFrameDecoder::SFrame frame = decoder.DecodeJpegLs(stream.data(), stream.size());
        // An assertion that ends the test, because the lines below read frame.data. Refused cases
        // have nothing more to compare.
        ASSERT_EQ(bool(frame), c.decoded) << c.what;
        if (!frame)
            continue;
        EXPECT_EQ(frame.width, c.width) << c.what;
        EXPECT_EQ(frame.height, c.height) << c.what;
        // The size is that of the decoded image, not of the frame limit: 32 x 16 samples of 12
        // bits give 1024 bytes although 64 x 48 is allowed.
        ASSERT_EQ(frame.size, samples.size()) << c.what;
        EXPECT_EQ(frame.image, samples.size()) << c.what;
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), frame.data)) << c.what;
    }
}

TEST(FrameDecoder, TrailerWaitsBehindItsImageAndCountsOnce) {
    CFrameDecoder decoder("test");
    // The last argument is true only in this test: it makes a decoded image wait for AppendChunk
    // instead of being returned at once.
    decoder.SetFrameSize(16, 8, 2, true);
    const Bytes samples = Samples(16, 8, 12);
    const Bytes stream = JpegLs(samples, 16, 8, 12);
    const Bytes trailer = {1, 2, 3, 4};
    EXPECT_FALSE(decoder.AppendChunk(trailer.data(), trailer.size())) << "no image waits";
    EXPECT_FALSE(decoder.DecodeJpegLs(stream.data(), stream.size())) << "the image waits";
    // The empty result above is no failure: 16 x 8 x 2 = 256 bytes were decoded and are held, and
    // decodedBytes is how a caller can tell the two apart.
    EXPECT_EQ(decoder.decodedBytes(), samples.size());
    const CFrameDecoder::SFrame frame = decoder.AppendChunk(trailer.data(), trailer.size());
    ASSERT_TRUE(frame);
    // image counts the pixels alone, 256, while size includes the 4 trailer bytes, 260. The
    // trailer therefore starts at offset 256 of the same buffer.
    EXPECT_EQ(frame.image, samples.size());
    ASSERT_EQ(frame.size, samples.size() + trailer.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), frame.data));
    EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), frame.data + samples.size()));
    EXPECT_EQ(frame.width, 16);
    EXPECT_EQ(frame.height, 8);
    EXPECT_FALSE(decoder.AppendChunk(trailer.data(), trailer.size())) << "delivered once";

    // A stream that fails leaves nothing waiting for the next trailer.
    EXPECT_FALSE(decoder.DecodeJpegLs(stream.data(), stream.size()));
    const Bytes broken(stream.begin(), stream.begin() + 20);
    EXPECT_FALSE(decoder.DecodeJpegLs(broken.data(), broken.size()));
    // Back from 256 to 0, so the count describes the latest stream and is not a running total.
    EXPECT_EQ(decoder.decodedBytes(), 0u);
    EXPECT_FALSE(decoder.AppendChunk(trailer.data(), trailer.size()));
}

TEST(FrameDecoder, JpegGivesRgbRowsWithinTheFrameSize) {
    const Bytes rgb = Smooth(48, 32, 3);
    const Bytes grey = Smooth(48, 32, 1);
    const Bytes colour = Jpeg(rgb, 48, 32, 3);
    Bytes withoutEnd = colour; // the end-of-image marker that RTP JPEG frames often lack
    // Makes sure that the two bytes cut next begin with a marker prefix and are not picture data.
    ASSERT_EQ(withoutEnd[withoutEnd.size() - 2], 0xFF);
    withoutEnd.resize(withoutEnd.size() - 2);
    const Bytes truncated(colour.begin(), colour.begin() + static_cast<long>(colour.size() / 2));
    // The expected result for grey input: each value three times, so 1536 grey bytes become 4608
    // RGB bytes.
    Bytes greyAsRgb;
    for (std::uint8_t v : grey)
        greyAsRgb.insert(greyAsRgb.end(), {v, v, v});
    // An empty vector's data() may be null, so this case also covers a null pointer with length 0.
    const Bytes none;
    const struct {
        const char* what;
        // A reference, although some rows pass a temporary: brace initialisation of an aggregate
        // extends the temporary's life to that of cases. Giving the struct a constructor would end
        // that and leave the reference dangling.
        const Bytes& stream;
        std::uint16_t frameWidth, frameHeight;
        const Bytes* pixels; // null: refused
    } cases[] = {
        {"a colour picture", colour, 48, 32, &rgb},
        {"without its end-of-image marker", withoutEnd, 48, 32, &rgb},
        {"a grey picture widened to RGB", Jpeg(grey, 48, 32, 1), 48, 32, &greyAsRgb},
        {"larger than the frame size", colour, 48, 31, nullptr},
        {"cut in the middle of its data", truncated, 48, 32, nullptr},
        {"no stream", none, 48, 32, nullptr},
        {"not a JPEG", Samples(40, 1, 8), 48, 32, nullptr},
    };
    for (const auto& c : cases) {
        CFrameDecoder decoder("test");
        decoder.SetFrameSize(c.frameWidth, c.frameHeight, 3, false);
        const CFrameDecoder::SFrame frame = decoder.DecodeJpeg(c.stream.data(), c.stream.size());
        // Guards both frame.data and the c.pixels pointer, which is null for refused rows.
        ASSERT_EQ(bool(frame), c.pixels != nullptr) << c.what;
        if (!frame)
            continue;
        EXPECT_EQ(frame.width, 48) << c.what;
        EXPECT_EQ(frame.height, 32) << c.what;
        ASSERT_EQ(frame.size, c.pixels->size()) << c.what;
        EXPECT_LE(Largest(frame.data, *c.pixels), 6)
            << c.what << ": the picture, up to JPEG's loss at quality 95";
    }
}

// Refused streams come at the camera's frame rate: the first after each SetFrameSize (one a
// stream) is logged, the others are refused without a line.
TEST(FrameDecoder, FirstRefusedStreamAfterEachSizingIsLogged) {
    const Bytes large = JpegLs(Samples(8, 8, 12), 8, 8, 12);
    const Bytes broken = {0xFF, 0xD8, 0xFF, 0xF7, 0x55, 0x55};
    // Created before the decoder so that its lines are captured from the start.
    tyx::test::CLogCapture log;
    CFrameDecoder decoder("Owner");
    decoder.SetFrameSize(4, 4, 2, false);
    // Six refusals for two different reasons. The oversized stream comes first, so its reason is
    // the one logged.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(decoder.DecodeJpegLs(large.data(), large.size()));
        EXPECT_FALSE(decoder.DecodeJpegLs(broken.data(), broken.size()));
    }
    EXPECT_EQ(log.Count("dropped"), 1u);
    EXPECT_EQ(log.Count("Owner: JPEG-LS frame of"), 1u);
    EXPECT_EQ(log.Count("(larger than the frame size)."), 1u);
    // The same size again still rearms the log. The broken stream is now the first refused, and a
    // single "cannot decode" line in all shows that its three earlier refusals stayed silent.
    decoder.SetFrameSize(4, 4, 2, false);
    EXPECT_FALSE(decoder.DecodeJpegLs(broken.data(), broken.size()));
    EXPECT_EQ(log.Count("dropped"), 2u);
    EXPECT_EQ(log.Count("(cannot decode)."), 1u);
}

} // namespace
