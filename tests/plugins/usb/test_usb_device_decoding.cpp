// The USB device's compressed formats over the scripted bus: a camera streaming JPEG-LS and JPEG
// frames (encoded here with CharLS and libjpeg) hands the frame callback the decoded pixels;
// a damaged frame and one of another size are dropped, and an uncompressed format passes as sent.
#include "UsbCameraFixture.h"
#include "UsbPixelTypes.h"

#include "tyx/test/EncodedFrames.h"
#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

using namespace tyx::cam;
using namespace tyx::cam::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kWidth = 64;
constexpr std::uint16_t kHeight = 48;

// A gradient of bytesPerPixel bytes a pixel; with two, 12-bit samples low byte first.
Bytes Gradient(std::uint32_t width, std::uint32_t height, int bytesPerPixel) {
    Bytes out(std::size_t(width) * height * bytesPerPixel);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = out.data() + (std::size_t(y) * width + x) * bytesPerPixel;
            if (bytesPerPixel == 2) {
                const std::uint32_t v = (x * 37 + y * 53) & 0xFFF;
                p[0] = static_cast<std::uint8_t>(v);
                p[1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                for (int c = 0; c < bytesPerPixel; ++c)
                    p[c] = static_cast<std::uint8_t>(30 + x + y + 40 * c);
            }
        }
    return out;
}

// What the camera sends ahead of each JPEG-LS stream.
const Bytes kMjlsPrefix = {0x11, 0x22, 0x33, 0x44};

Bytes MjlsPayload(const Bytes& samples, std::uint32_t width, std::uint32_t height, int bits) {
    Bytes payload = kMjlsPrefix;
    const Bytes stream = tyx::test::EncodeJpegLs(samples, width, height, bits);
    payload.insert(payload.end(), stream.begin(), stream.end());
    return payload;
}

Bytes MjpgPayload(const Bytes& rgb, std::uint32_t width, std::uint32_t height) {
    return tyx::test::EncodeJpeg(rgb, width, height, 3);
}

// Cut in the middle of its entropy-coded data.
Bytes Damaged(Bytes payload) {
    payload.resize(payload.size() / 2);
    return payload;
}

// Every frame the callback received, copied.
struct SFrameCopies {
    std::mutex lock;
    std::vector<Bytes> frames;
    static void Deliver(void* context, void* data, std::uint32_t bytes) {
        auto* self = static_cast<SFrameCopies*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        std::lock_guard<std::mutex> guard(self->lock);
        self->frames.emplace_back(p, p + bytes);
    }
};

int LargestDifference(const Bytes& a, const Bytes& b) {
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

TEST(UsbDeviceDecoding, CompressedFramesReachTheCallbackDecoded) {
    const Bytes samples = Gradient(kWidth, kHeight, 2);
    const Bytes rgb = Gradient(kWidth, kHeight, 3);
    Bytes mjlsFrame = samples;
    mjlsFrame.insert(mjlsFrame.end(), kMjlsPrefix.begin(), kMjlsPrefix.end());
    const Bytes yuy2 = Gradient(kWidth, kHeight, 2);

    struct SCase {
        const char* name;
        const char* fourcc;
        enum uvc_vs_desc_subtype subtype;
        tyx::SGuid pixelType;
        std::vector<Bytes> payloads; // the first is good, the others are dropped
        Bytes expected;
        int tolerance;       // JPEG is lossy
        bool sizeDropLogged; // a frame of another size is sent, and logged once
    };
    const SCase cases[] = {
        {"JPEG-LS",
         "MJLS",
         UVC_VS_FORMAT_FRAME_BASED,
         common::guidMJLSIR,
         {MjlsPayload(samples, kWidth, kHeight, 12), Damaged(MjlsPayload(samples, kWidth, kHeight, 12)),
          MjlsPayload(Gradient(kWidth / 2, kHeight, 2), kWidth / 2, kHeight, 12),
          // 8-bit samples fill half the image's bytes
          MjlsPayload(Gradient(kWidth, kHeight, 1), kWidth, kHeight, 8),
          Bytes(kMjlsPrefix.begin(), kMjlsPrefix.begin() + 3)},
         mjlsFrame,
         0,
         true},
        {"JPEG",
         "MJPG",
         UVC_VS_FORMAT_MJPEG,
         common::guidMJPGScreen,
         {MjpgPayload(rgb, kWidth, kHeight), Damaged(MjpgPayload(rgb, kWidth, kHeight)),
          MjpgPayload(Gradient(kWidth, kHeight / 2, 3), kWidth, kHeight / 2),
          MjpgPayload(Gradient(kWidth * 2, kHeight, 3), kWidth * 2, kHeight), Bytes{}},
         rgb,
         6,
         true},
        {"uncompressed", "YUY2", UVC_VS_FORMAT_UNCOMPRESSED, common::guidYUY2, {yuy2}, yuy2, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        tyx::test::CLogCapture log;
        CUvcDouble bus;
        SCameraSetup setup;
        setup.vendor = priv::kDefaultCameraVendorId;
        setup.serial = "S3";
        setup.formats = {{c.fourcc, c.subtype, {{kWidth, kHeight, {30}}}}};
        setup.payloads = c.payloads;
        bus.AddCamera(setup);
        CVURKUSBDeviceLinux device;
        SDeviceInfo info = CVURKUSBInterface().defaultDevice;
        info.params["SN"].setValue(tyx::CVariant(tyx::CString("S3")));
        ASSERT_TRUE(device.Open(info, 3));
        ASSERT_TRUE(device.SetFrameSize(kWidth, kHeight, c.pixelType, tap1X_1Y));
        SFrameCopies copies;
        ASSERT_TRUE(device.StartContinuous(&SFrameCopies::Deliver, &copies));
        // Every payload twice over.
        ASSERT_TRUE(bus.WaitForFrames(int(c.payloads.size() * 2)));
        EXPECT_TRUE(device.StopContinuous());

        std::lock_guard<std::mutex> guard(copies.lock);
        EXPECT_GE(copies.frames.size(), 2u);
        for (const Bytes& frame : copies.frames) {
            ASSERT_EQ(frame.size(), c.expected.size());
            EXPECT_LE(LargestDifference(frame, c.expected), c.tolerance);
        }
        // The camera's bytes stay behind the image exactly.
        if (c.pixelType == common::guidMJLSIR && !copies.frames.empty()) {
            EXPECT_TRUE(std::equal(kMjlsPrefix.begin(), kMjlsPrefix.end(), copies.frames[0].end() - 4));
        }
        EXPECT_EQ(log.Count("CVURKUSBDevice::OnFrame: frame of"), c.sizeDropLogged ? 1u : 0u);
        if (c.payloads.size() > 1) {
            EXPECT_GE(log.Count("dropped (cannot decode)"), 1u);
        }
    }
}

// A new frame size while a compressed stream runs: the restarted stream decodes at the new size.
TEST(UsbDeviceDecoding, ANewFrameSizeDecodesAtThatSize) {
    CUvcDouble bus;
    SCameraSetup setup;
    setup.vendor = priv::kDefaultCameraVendorId;
    setup.serial = "S3";
    setup.formats = {
        {"MJPG", UVC_VS_FORMAT_MJPEG, {{kWidth, kHeight, {30}}, {kWidth / 2, kHeight / 2, {30}}}}};
    const Bytes small = Gradient(kWidth / 2, kHeight / 2, 3);
    setup.payloads = {MjpgPayload(small, kWidth / 2, kHeight / 2)};
    bus.AddCamera(setup);
    CVURKUSBDeviceLinux device;
    SDeviceInfo info = CVURKUSBInterface().defaultDevice;
    info.params["SN"].setValue(tyx::CVariant(tyx::CString("S3")));
    ASSERT_TRUE(device.Open(info, 3));
    ASSERT_TRUE(device.SetFrameSize(kWidth, kHeight, common::guidMJPGScreen, tap1X_1Y));
    SFrameCopies copies;
    tyx::test::CLogCapture log;
    ASSERT_TRUE(device.StartContinuous(&SFrameCopies::Deliver, &copies));
    ASSERT_TRUE(bus.WaitForFrames(2));
    {
        std::lock_guard<std::mutex> guard(copies.lock);
        EXPECT_TRUE(copies.frames.empty()); // the camera's frames are not the stored size
    }
    ASSERT_TRUE(device.SetFrameSize(kWidth / 2, kHeight / 2, common::guidMJPGScreen, tap1X_1Y));
    ASSERT_TRUE(bus.WaitForFrames(2));
    EXPECT_TRUE(device.StopContinuous());
    std::lock_guard<std::mutex> guard(copies.lock);
    ASSERT_GE(copies.frames.size(), 1u);
    for (const Bytes& frame : copies.frames) {
        ASSERT_EQ(frame.size(), small.size());
        EXPECT_LE(LargestDifference(frame, small), 6);
    }
    EXPECT_EQ(log.Count("CVURKUSBDevice::OnFrame: frame of"), 1u);
}

} // namespace
