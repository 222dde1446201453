// The USB device over the scripted bus: opening by serial number, the media-type listing, the
// negotiated format and rate, the three properties, restarts, a failed start, pause and resume.
#include "UsbCameraFixture.h"
#include "UsbPixelTypes.h"

#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

using namespace tyx::cam;
using namespace tyx::cam::test;

namespace {

const tyx::SGuid kYUY2 = common::guidYUY2;

using UsbDevice = CUsbCameraFixture;

// A failed search for a serial number must leave nothing behind: both sides stay closed, and
// whatever the search opened on the bus is given back before Open returns.
TEST_F(UsbDevice, AnUnknownSerialFailsWithoutALineOfItsOwn) {
    tyx::test::CLogCapture log;
    EXPECT_FALSE(device.Open(Info("NOPE"), 3));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(device.commOpen());
    EXPECT_FALSE(device.videoOpen());
    // Three separate counts have to come back to zero: open handles, device references (from lists
    // and uvc_ref_device), and contexts initialised but not yet ended. A leak on the failure path
    // shows in just one of them, so each is checked.
    EXPECT_EQ(bus.openNow(), 0);
    EXPECT_EQ(bus.references(), 0);
    EXPECT_EQ(bus.contexts(), 0);
}

// Takes one device through its whole life: open, read the camera's tree, list the formats, refuse
// a second Open, close. The log capture starts before Open because the media-type lines are
// written while it runs.
TEST_F(UsbDevice, OpensBothSidesAndListsTheMediaTypes) {
    tyx::test::CLogCapture log;
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    EXPECT_TRUE(device.commOpen());
    EXPECT_TRUE(device.videoOpen());
    // The camera's tree answers through the device's own tunnel.
    resSResTree* tree = device.GetResTree();
    ASSERT_NE(tree, nullptr);
    char* serial = nullptr;
    // The returned string belongs to the caller until resFreeString takes it back, so it is
    // compared first and released afterwards.
    ASSERT_EQ(resGetString(tree, ".version.product.serial", &serial), 0);
    EXPECT_STREQ(serial, "S1");
    resFreeString(&serial);

    // The first group of each GUID is the FourCC read as a little-endian number: 'Y' 'U' 'Y' '2'
    // is 59 55 59 32 in memory and prints as 32595559. The MJPG entry has zeros after its FourCC
    // instead of the usual media-type tail.
    const std::string yuy2 = "\tGuidFormat:     {32595559-0000-0010-8000-00AA00389B71}";
    const std::string mjpg = "\tGuidFormat:     {47504A4D-0000-0000-0000-000000000000}";
    const std::string other = "\tGuidFormat:     {5A5A5A5A-0000-0010-8000-00AA00389B71}";
    // The whole log is compared, so order counts and one extra line fails the test. The GUID line
    // is repeated for every frame size, not written once a format. A continuous range prints its
    // limits in place of a list, and they swap over on the way from interval to rate: the longest
    // interval, 1000000 units of 100 ns, is the minimum rate of 10, and the shortest, 250000, is
    // the maximum of 40.
    const std::vector<std::string> expected = {"CVURKUSBDevice::uvcOpen(): Enumerating media types.",
                                               yuy2,
                                               "\tWidth:          640",
                                               "\tHeight:         480",
                                               "\tFrame Rate:     30",
                                               "\tFrame Rate:     60",
                                               yuy2,
                                               "\tWidth:          1280",
                                               "\tHeight:         720",
                                               "\tFrame Rate:     5",
                                               "\tFrame Rate:     10",
                                               "\tFrame Rate:     30",
                                               yuy2,
                                               "\tWidth:          320",
                                               "\tHeight:         240",
                                               "\tMin Frame Rate: 10",
                                               "\tMax Frame Rate: 40",
                                               mjpg,
                                               "\tWidth:          640",
                                               "\tHeight:         480",
                                               "\tFrame Rate:     25",
                                               other,
                                               "\tWidth:          100",
                                               "\tHeight:         100",
                                               "\tFrame Rate:     30"};
    EXPECT_EQ(log.lines(), expected);

    tyx::TArray<IDevice::SFormat> formats;
    ASSERT_TRUE(device.EnumFormats(formats));
    struct SSize {
        std::uint16_t width, height;
        tyx::SGuid type;
    };
    // One entry for each frame size, in descriptor order. The log above shows five sizes but four
    // are expected here: the 100x100 frame of the unknown FourCC is logged and not offered as a
    // format.
    const SSize sizes[] = {
        {640, 480, kYUY2}, {1280, 720, kYUY2}, {320, 240, kYUY2}, {640, 480, common::guidMJPGScreen}};
    // Must be an ASSERT: the loop below runs to formats.size() and indexes sizes with it, so a
    // longer list would read past the array.
    ASSERT_EQ(formats.size(), std::size(sizes));
    for (std::size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].width, sizes[i].width) << i;
        EXPECT_EQ(formats[i].height, sizes[i].height) << i;
        EXPECT_TRUE(formats[i].pixelType == sizes[i].type) << i;
    }

    // Opened once: a second Open is refused and leaves the first as it was.
    EXPECT_FALSE(device.Open(Info("S1"), 3));
    EXPECT_NE(device.GetResTree(), nullptr);
    device.Close();
    EXPECT_EQ(device.GetResTree(), nullptr);
    EXPECT_FALSE(device.commOpen());
    EXPECT_EQ(bus.openNow(), 0);
    // A handle can be closed and still have kept the control interface, which would leave the
    // kernel's driver detached. The count of open handles can't show that, so it is checked on its
    // own.
    EXPECT_EQ(bus.leftClaimed(), 0);
    EXPECT_EQ(bus.references(), 0);
    EXPECT_EQ(bus.contexts(), 0);
}

// With 0x31 as its second argument Open succeeds on the control side alone, where 3 opens both
// sides. Listing formats depends on the video side and so returns false, even though the device
// counts as open.
TEST_F(UsbDevice, AProbeOpensTheControlSideOnly) {
    ASSERT_TRUE(device.Open(Info("S2"), 0x31));
    EXPECT_TRUE(device.commOpen());
    EXPECT_FALSE(device.videoOpen());
    tyx::TArray<IDevice::SFormat> formats;
    EXPECT_FALSE(device.EnumFormats(formats));
}

// A camera open in this process is busy for a second device.
TEST_F(UsbDevice, ACameraOpenHereIsBusyForAnother) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    CVURKUSBDeviceLinux second;
    tyx::test::CLogCapture log;
    EXPECT_FALSE(second.Open(Info("S1"), 3));
    // -6 is libuvc's UVC_ERROR_BUSY. The first device stays open throughout, so the refusal comes
    // from its handle, and the failure is reported once.
    EXPECT_EQ(log.Count("Can't open device -  requires exclusive access (-6)"), 1u);
}

// Setting a rate outside 1 to 60 succeeds and stores the nearer limit, so a caller has to read the
// property back to learn the rate in force: 120 becomes 60, 0.5 and -3 become 1, and 25 is kept.
// No camera is open here, so the limits don't depend on a camera's descriptors.
TEST_F(UsbDevice, FrameRatePropertyIsBroughtIntoRange) {
    const std::pair<double, double> cases[] = {{120, 60}, {0.5, 1}, {25, 25}, {-3, 1}};
    for (const auto& [asked, stored] : cases) {
        EXPECT_TRUE(device.properties.set("/FrameRate", tyx::CVariant(asked)));
        EXPECT_EQ(FrameRate(), stored) << asked;
    }
}

// The negotiated frame: a listed rate nearest the wanted one (the earlier on a tie), or the
// wanted rate within a continuous range on the range's step.
TEST_F(UsbDevice, NegotiatesFormatFrameAndInterval) {
    struct SCase {
        std::uint16_t width, height;
        double rate;
        std::uint8_t format, frame;
        std::uint32_t interval;
    };
    // Intervals are 10000000 / rate with the fraction dropped, so 60 gives 166666. Nearness is
    // measured between rates, not intervals: 45 is 222222, closer to 166666 than to 333333, and
    // comparing intervals would pick 60 instead of the tie's earlier 30. In the continuous range
    // the steps count from the shortest interval: 23 gives 434782, which lies between 400000 and
    // 450000 and goes to the nearer 450000.
    const SCase cases[] = {
        {640, 480, 45, 1, 1, 333333},  // 30 and 60 tie: the earlier
        {640, 480, 50, 1, 1, 166666},  // 60
        {1280, 720, 9, 1, 2, 1000000}, // 10
        {320, 240, 60, 1, 3, 250000},  // above the range: its fastest, 40
        {320, 240, 5, 1, 3, 1000000},  // below it: its slowest, 10
        {320, 240, 23, 1, 3, 450000},  // 434782 onto the 50000 step
        {320, 240, 25, 1, 3, 400000},  // exactly on a step
    };
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        // Drops the starts of earlier cases, so that the single record expected below is this
        // case's own.
        bus.ClearRecord();
        ASSERT_TRUE(device.SetFrameSize(c.width, c.height, kYUY2, tap1X_1Y));
        // Set while the stream is stopped. The same write on a running stream restarts it, which
        // would record a second start.
        device.properties.set("/FrameRate", tyx::CVariant(c.rate));
        ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
        const auto starts = bus.starts();
        ASSERT_EQ(starts.size(), 1u);
        // Format and frame indexes count from 1, as in the camera's descriptors: YUY2 is format 1
        // with frames 1 to 3, and MJPEG is format 2.
        EXPECT_EQ(starts[0].bFormatIndex, c.format);
        EXPECT_EQ(starts[0].bFrameIndex, c.frame);
        EXPECT_EQ(starts[0].dwFrameInterval, c.interval);
        EXPECT_EQ(starts[0].bInterfaceNumber, 1);
        EXPECT_TRUE(device.StopContinuous());
    }
    // MJPEG by its own GUID; a size the camera does not offer does not start.
    ASSERT_TRUE(device.SetFrameSize(640, 480, common::guidMJPGScreen, tap1X_1Y));
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    EXPECT_EQ(bus.starts().back().bFormatIndex, 2);
    device.StopContinuous();
    // SetFrameSize accepts a size the camera lacks while no stream runs. The mismatch comes out in
    // StartContinuous, which must then leave the device not running.
    ASSERT_TRUE(device.SetFrameSize(641, 480, kYUY2, tap1X_1Y));
    EXPECT_FALSE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    EXPECT_FALSE(device.continuousRunning());
}

// The initial rate is asked for at the first start only; a restart uses "/FrameRate".
TEST_F(UsbDevice, InitialFrameRateOnlyAtTheFirstStart) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    device.properties.set("/UseInitialFrameRate", tyx::CVariant(true));
    device.properties.set("/InitialFrameRate", tyx::CVariant(9.0));
    tyx::CVariant initial;
    ASSERT_TRUE(device.properties.get("/InitialFrameRate", initial));
    EXPECT_EQ(initial.ToFlt64(), 9.0);
    ASSERT_TRUE(device.SetFrameSize(1280, 720, kYUY2, tap1X_1Y));
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    // The stream is running, so this call restarts it by itself and accounts for the second of the
    // three starts. The later change back to 1280x720 comes after StopContinuous and starts
    // nothing until StartContinuous is called.
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    device.StopContinuous();
    ASSERT_TRUE(device.SetFrameSize(1280, 720, kYUY2, tap1X_1Y));
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    const auto starts = bus.starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].dwFrameInterval, 1000000u); // 10, nearest 9
    EXPECT_EQ(starts[1].dwFrameInterval, 333333u);  // "/FrameRate" 30
    // Same frame size as the first start, which lists 5, 10 and 30. Had the initial rate of 9 been
    // applied again, this would be 1000000 as in starts[0].
    EXPECT_EQ(starts[2].dwFrameInterval, 333333u);
}

TEST_F(UsbDevice, OnlyANewFrameSizeRestartsTheStream) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    EXPECT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X2_1Y)); // the tap geometry does not count
    EXPECT_EQ(bus.starts().size(), 1u);
    EXPECT_EQ(bus.stops(), 0);
    EXPECT_TRUE(device.SetFrameSize(1280, 720, kYUY2, tap1X_1Y));
    EXPECT_EQ(bus.starts().size(), 2u);
    EXPECT_EQ(bus.stops(), 1);
    EXPECT_TRUE(device.continuousRunning());
    const int before = sink.frames.load();
    // WaitForFrames counts from the last start, so frames of the first stream can't satisfy it.
    // The sink's own counter runs on across the restart, hence the comparison with the earlier
    // value instead of zero.
    EXPECT_TRUE(bus.WaitForFrames(3));
    EXPECT_GT(sink.frames.load(), before);
    std::uint16_t width = 0, height = 0;
    tyx::SGuid type;
    // Begins with a value that no SetFrameSize call here used, so the check at the end proves that
    // GetFrameSize wrote it.
    ETapGeometry tap = tap2X_1Y;
    EXPECT_TRUE(device.GetFrameSize(width, height, type, tap));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_TRUE(type == kYUY2);
    EXPECT_EQ(tap, tap1X_1Y);
}

// "/FrameRate" written while streaming restarts the stream at the new rate.
TEST_F(UsbDevice, FrameRateRestartsARunningStream) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    device.properties.set("/FrameRate", tyx::CVariant(60.0));
    // Read without waiting: the stop and the new start are finished by the time the property's set
    // returns.
    const auto starts = bus.starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].dwFrameInterval, 166666u);
    EXPECT_TRUE(device.continuousRunning());
}

// After a failed start the device must be as it was before, with no callback kept and not marked
// as running. Otherwise the retry would be refused as a second start.
TEST_F(UsbDevice, AFailedStartCanBeRetriedAtOnce) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    bus.startFailures = 1;
    EXPECT_FALSE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    EXPECT_FALSE(device.continuousRunning());
    IDevice::FrameCallback callback = nullptr;
    // Starts as a non-null pointer so that the null expected below must have been written by
    // GetContinuousCallback. The callback is null beforehand and could not show that alone.
    void* context = this;
    device.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    EXPECT_TRUE(bus.WaitForFrames(1));
    // A second start while running is refused.
    EXPECT_FALSE(device.StartContinuous(&SFrameSink::Deliver, &sink));
}

TEST_F(UsbDevice, PauseAndResumeKeepTheCallback) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    // Resume needs a paused stream and pause a running one. Both are refused before the first
    // start, and resume is refused again while the stream runs.
    EXPECT_FALSE(device.ResumeContinuous());
    EXPECT_FALSE(device.PauseContinuous());
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    EXPECT_FALSE(device.ResumeContinuous());
    EXPECT_TRUE(device.PauseContinuous());
    EXPECT_FALSE(device.continuousRunning());
    EXPECT_TRUE(device.continuousPaused());
    IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    device.GetContinuousCallback(callback, context);
    // Pausing ends the running state but keeps the callback and its context, which is why
    // ResumeContinuous needs no arguments.
    EXPECT_EQ(callback, &SFrameSink::Deliver);
    EXPECT_EQ(context, &sink);
    EXPECT_TRUE(device.ResumeContinuous());
    EXPECT_TRUE(device.continuousRunning());
    EXPECT_FALSE(device.continuousPaused());
    sink.frames = 0;
    EXPECT_TRUE(bus.WaitForFrames(2));
    EXPECT_GT(sink.frames.load(), 0);
    // Resuming is a fresh start of the stream on the bus: one start from StartContinuous and one
    // from ResumeContinuous. The refused calls added none.
    EXPECT_EQ(bus.starts().size(), 2u);
}

} // namespace
