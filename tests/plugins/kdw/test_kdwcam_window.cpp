// The controller's frame format and windows over the timing mock camera: sizes, pixel type and
// tap geometry by header mode and transport, the standard window sizes of every sensor width, the
// centred sizes, and window writes with the frame timing kept valid, the names they raise and the
// acquisition paused and resumed on every path.
#include "KDWController.h"
#include "KDWPixelTypes.h"
#include "KdwWindowCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tyx::TSharedPtr;
using tyx::cam::CKDWController;
using tyx::cam::IController;
using tyx::cam::IDevice;
using tyx::cam::test::CKdwPausingDevice;
using tyx::cam::test::CKdwWindowCamera;
using Lines = std::vector<std::string>;
using Sizes = std::vector<std::pair<int, int>>;

using tyx::cam::test::kKdwLongFrame;
using tyx::cam::test::ModelRow;

// The controller talks to a mock camera through the SDK handle, and tests set that camera's fields
// directly to stage a state. The device's pause and resume and the names the controller raises all
// go into m_log, so one comparison checks both what happened and in which order.
class KdwControllerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CKdwWindowCamera;
        m_handle = sdks().Add(m_camera);
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_NE(nullptr, m_handle);
        Attach(true);
        tyx::cam::test::RecordEvents(m_controller, m_log);
    }
    void TearDown() override {
        // The controller lets go of the device and the handle before kdwDestroy ends the handle,
        // so it isn't left attached to a destroyed one.
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
    }

    // A device that logs its pause and resume; pauses tells whether its pause succeeds.
    void Attach(bool pauses) {
        // The shared pointer owns the new device. Calling this again replaces the attached device,
        // which is how a test switches to one whose pause fails, while the camera handle stays the
        // same.
        m_controller.AttachForTests(TSharedPtr<IDevice>(new CKdwPausingDevice(m_log, pauses)), m_handle);
    }
    // Drops what has been recorded so far but keeps the staged state: tests set failures, mode or
    // frame widths first, then call this, and still rely on those settings. It goes right before
    // the call under test.
    void Forget() {
        m_camera->Clear();
        m_log.clear();
    }
    // Expected widths come from the same SDK calculation the controller uses, so no formula is
    // repeated in the tests. Each call is itself recorded by the camera, so take a copy of the
    // controller's calls before using this.
    unsigned int MinimumFrame(unsigned short w, unsigned short h, unsigned int integration, bool itr) {
        unsigned int width = 0;
        EXPECT_EQ(0u, kdwCalcMinFrameWidthEx(m_handle, &width, w, h, integration, itr));
        return width;
    }
    // The list starts with a 1 x 1 entry that is in no expected list. It would show up in the
    // result if the controller appended to the caller's array or left it untouched on failure.
    Sizes WindowSizes(bool& answer) {
        tyx::TArray<IController::SWindowSize> sizes;
        sizes.Add(IController::SWindowSize(1, 1));
        answer = m_controller.GetWindowSizes(sizes);
        Sizes out;
        for (const IController::SWindowSize& s : sizes)
            out.emplace_back(s.width, s.height);
        return out;
    }
    // Gives the first argument of each recorded call in call order, which for the per-preset
    // operations is the preset number as text. A call recorded without arguments makes at(0)
    // throw.
    Lines Presets(const std::string& operation) const {
        Lines presets;
        for (const kdw::test::SMockCall& call : m_camera->CallsOf(operation))
            presets.push_back(call.arguments.at(0));
        return presets;
    }

    // Created in SetUp and handed to sdks().Add. The fixture keeps this plain pointer for staging
    // and inspection and does not delete it; it only destroys the handle.
    CKdwWindowCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKDWController m_controller;
    Lines m_log;
};

// ---- Frame format -------------------------------------------------------------------------------

TEST_F(KdwControllerWindow, FrameFormatFollowsTheHeaderModeAndCameraType) {
    // The frame height is the image height plus the header line if there is one: 480 + 1 = 481 in
    // mode 0, 0 + 1 = 1 in mode 1 and 480 + 0 in mode 2. Camera type 7 changes the pixel type only
    // while a header line is present; without one both types give plain grayscale.
    const struct {
        const char* what;
        unsigned char mode, cameraType;
        int imageHeight, frameHeight;
        const tyx::SGuid* pixel;
    } cases[] = {
        {"header line before the image", 0, 3, 480, 481, &tyx::cam::guidKDWSC},
        {"header line before the image, camera type 7", 0, 7, 480, 481, &tyx::cam::guidKDWRS},
        {"header line only", 1, 3, 0, 1, &tyx::cam::guidKDWSC},
        {"header line only, camera type 7", 1, 7, 0, 1, &tyx::cam::guidKDWRS},
        {"no header line", 2, 3, 480, 480, &tyx::pixelGrayscale},
        {"no header line, camera type 7", 2, 7, 480, 480, &tyx::pixelGrayscale},
    };
    m_camera->windowWidth[0] = 320;
    m_camera->windowHeight[0] = 480;
    m_camera->windowHeight[1] = 100; // the format is preset 0's
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->headerMode = c.mode;
        m_camera->cameraType = c.cameraType;
        // This must follow the change of cameraType and come before GetPixelType, whose expected
        // answer in modes 0 and 1 depends on the type.
        ASSERT_EQ(0, m_controller.UpdateCameraType());
        // Height starts at 7 because header-only mode expects an image height of 0, which a getter
        // that wrote nothing would otherwise appear to deliver.
        std::uint16_t width = 0, height = 7;
        ASSERT_TRUE(m_controller.GetImageSize(width, height));
        EXPECT_EQ(320, width);
        EXPECT_EQ(c.imageHeight, height);
        width = 0;
        ASSERT_TRUE(m_controller.GetFrameSize(width, height));
        EXPECT_EQ(320, width);
        EXPECT_EQ(c.frameHeight, height);
        width = height = 0;
        ASSERT_TRUE(m_controller.GetPacketSize(width, height));
        EXPECT_EQ(320, width);
        EXPECT_EQ(c.frameHeight, height);
        tyx::SGuid pixel;
        ASSERT_TRUE(m_controller.GetPixelType(pixel));
        EXPECT_TRUE(pixel == *c.pixel);
    }
    std::uint16_t frames = 0;
    EXPECT_TRUE(m_controller.GetNumFramesPerPacket(frames));
    EXPECT_EQ(1, frames);
    tyx::EDataType type = tyx::EDataType(0);
    EXPECT_TRUE(m_controller.GetDataType(type));
    EXPECT_EQ(tyx::UInt16, type);
    std::uint8_t bits = 0;
    EXPECT_TRUE(m_controller.GetDataBits(bits));
    EXPECT_EQ(14, bits);
}

// The sizes need both the window and the header mode, so any one failing read makes all three
// answer false. The pixel type does not depend on the window and still succeeds when only that
// read fails.
TEST_F(KdwControllerWindow, FrameFormatFailsWhenTheWindowOrModeCannotBeRead) {
    for (const char* failing : {"GetWindow 0", "GetCameraLinkHeaderMode", "GetDeviceTLTypeAvailable"}) {
        SCOPED_TRACE(failing);
        // A key is an operation name, optionally followed by the preset number: "GetWindow 0"
        // fails for preset 0 alone, while a bare name fails the operation whatever its arguments.
        // Assigning the whole map also removes the previous round's failure.
        m_camera->failures = {{failing, 165}};
        const bool windowOnly = std::string(failing) == "GetWindow 0";
        std::uint16_t width = 0, height = 0;
        EXPECT_FALSE(m_controller.GetImageSize(width, height));
        EXPECT_FALSE(m_controller.GetFrameSize(width, height));
        EXPECT_FALSE(m_controller.GetPacketSize(width, height));
        tyx::SGuid pixel;
        EXPECT_EQ(windowOnly, m_controller.GetPixelType(pixel));
    }
}

TEST_F(KdwControllerWindow, TapGeometryByTransportAndLink) {
    // CameraLink looks only at the link type and CoaXPress only at the link count, so some rows
    // set the other field to a tempting value: CameraLink with type 0 and 2 links stays at one
    // tap. Other transports, a name in different case and a failed read all fall back to tap1X_1Y,
    // and the answer is still true.
    const struct {
        const char* interfaceName;
        unsigned char cameraLinkType, links;
        const char* failing;
        tyx::cam::ETapGeometry geometry;
    } cases[] = {
        {"CameraLink", 1, 1, "", tyx::cam::tap1X4_1Y},
        {"CameraLink", 0, 2, "", tyx::cam::tap1X_1Y},
        {"CoaXPress", 1, 2, "", tyx::cam::tap1X2_1Y},
        {"CoaXPress", 1, 1, "", tyx::cam::tap1X_1Y},
        {"GigEVision", 1, 2, "", tyx::cam::tap1X_1Y},
        {"cameralink", 1, 2, "", tyx::cam::tap1X_1Y},
        {"CameraLink", 1, 1, "GetCameraLinkType", tyx::cam::tap1X_1Y},
        {"CoaXPress", 1, 2, "GetCoaXPressLinkCount", tyx::cam::tap1X_1Y},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interfaceName) + " " + c.failing);
        m_camera->cameraLinkType = c.cameraLinkType;
        m_camera->coaXPressLinks = c.links;
        m_camera->failures.clear();
        if (*c.failing)
            m_camera->failures[c.failing] = 165;
        auto geometry = tyx::cam::ETapGeometry(7);
        EXPECT_TRUE(m_controller.GetTapGeometry(c.interfaceName, geometry));
        EXPECT_EQ(c.geometry, geometry);
    }
    // The numeric values are pinned as well, so inserting or reordering enumerators fails here
    // even though the symbolic comparisons above would still pass.
    EXPECT_EQ(19, tyx::cam::tap1X4_1Y);
    EXPECT_EQ(1, tyx::cam::tap1X2_1Y);
}

TEST_F(KdwControllerWindow, BandpassIsTheModelsBand) {
    const kdwSModelInfo* model = ModelRow(false);
    ASSERT_NE(nullptr, model);
    m_camera->UseModel(*model);
    double low = 0, high = 0;
    ASSERT_TRUE(m_controller.GetBandpass(low, high));
    // Exact comparison of doubles is intended: the limits are expected to be the model row's own
    // values, not results of a calculation.
    EXPECT_EQ(model->bandLow, low);
    EXPECT_EQ(model->bandHigh, high);
    m_camera->cameraType = 250; // no such model
    EXPECT_FALSE(m_controller.GetBandpass(low, high));
}

// ---- Window questions ---------------------------------------------------------------------------

TEST_F(KdwControllerWindow, WindowAndLimitsArePresetZerosAndTheCamerasLimits) {
    // The four values differ from one another, so swapped outputs can't pass. The same holds for
    // the six limits below.
    m_camera->xOffset[0] = 16;
    m_camera->yOffset[0] = 8;
    m_camera->windowWidth[0] = 320;
    m_camera->windowHeight[0] = 256;
    std::uint16_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(m_controller.GetWindow(x, y, w, h));
    EXPECT_EQ((std::vector<int>{16, 8, 320, 256}), (std::vector<int>{x, y, w, h}));
    m_camera->minWidth = 32;
    m_camera->maxWidth = 1280;
    m_camera->minHeight = 16;
    m_camera->maxHeight = 1024;
    m_camera->xIncrement = 8;
    m_camera->yIncrement = 4;
    std::uint16_t limits[6] = {};
    ASSERT_TRUE(
        m_controller.GetWindowLimits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]));
    // The output order is minimum and maximum width, minimum and maximum height, then the x and y
    // increments.
    EXPECT_EQ((std::vector<int>{32, 1280, 16, 1024, 8, 4}), std::vector<int>(limits, limits + 6));
    m_camera->failures = {{"GetWindow 0", 165}, {"GetWindowLimits", 165}};
    EXPECT_FALSE(m_controller.GetWindow(x, y, w, h));
    EXPECT_FALSE(
        m_controller.GetWindowLimits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]));
}

// Custom sizes are refused when a small board (2 or 6 here) carries a low-cost model. Custom
// offsets are refused on the small boards whatever the model, so board 4 with a regular model
// allows a custom size but no offset. A board type that can't be read restricts nothing, even with
// a low-cost model on board 2.
TEST_F(KdwControllerWindow, CustomWindowsByBoardAndModel) {
    const kdwSModelInfo* lowCost = ModelRow(true);
    const kdwSModelInfo* regular = ModelRow(false);
    ASSERT_NE(nullptr, lowCost);
    ASSERT_NE(nullptr, regular);
    const struct {
        const char* what;
        const kdwSModelInfo* model;
        unsigned char board;
        bool unreadable, custom, offset;
    } cases[] = {
        {"small board, low-cost", lowCost, 2, false, false, false},
        {"small board 6, low-cost", lowCost, 6, false, false, false},
        {"small board 4", regular, 4, false, true, false},
        {"another board, low-cost", lowCost, 1, false, true, true},
        {"unreadable board type", lowCost, 2, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->UseModel(*c.model);
        m_camera->board = c.board;
        m_camera->failures.clear();
        if (c.unreadable)
            m_camera->failures["GetBoardType"] = 165;
        bool can = false;
        EXPECT_TRUE(m_controller.GetCanWindow(can));
        EXPECT_TRUE(can);
        // Each flag starts as the opposite of the expected answer, so a getter that returns true
        // without writing its output fails.
        can = !c.custom;
        EXPECT_TRUE(m_controller.GetCanWindowCustom(can));
        EXPECT_EQ(c.custom, can);
        can = !c.offset;
        EXPECT_TRUE(m_controller.GetCanWindowCustomOffset(can));
        EXPECT_EQ(c.offset, can);
    }
}

// ---- Standard sizes -----------------------------------------------------------------------------

const Sizes k1280x1024 = {{1280, 1024}, {1280, 720}, {640, 512}, {640, 360},
                          {320, 256},   {320, 180},  {160, 128}, {160, 90}};
// This is not the taller list cut down to 720 lines: 160 x 128 would fit but is absent too. Order
// matters in all these lists, because a window size index is a position in them.
const Sizes k1280 = {{1280, 720}, {640, 512}, {640, 360}, {320, 256}, {320, 180}, {160, 90}};
const Sizes k1280LowCost = {{1280, 720}, {640, 360}, {320, 180}};
// The full sensor followed by the k1280 list. A small board with a low-cost model gets the same
// list at this width, unlike at 1280, 640 and 1024.
const Sizes k1344 = {{1344, 784}, {1280, 720}, {640, 512}, {640, 360}, {320, 256}, {320, 180}, {160, 90}};
const Sizes k640 = {{640, 512}, {320, 256}, {160, 128}, {80, 64}};
// With a minimum width of 640 the width can't be halved, so only the height steps down from 512 to
// 64.
const Sizes k640FullWidth = {{640, 512}, {640, 256}, {640, 128}, {640, 64}};
const Sizes k640LowCost = {{640, 512}, {320, 256}, {160, 128}};
const Sizes k1024 = {{1024, 1024}, {640, 512}, {512, 512}, {320, 256}, {256, 256}, {128, 128}, {64, 64}};
// Keeps just the square sizes from 256 upwards and drops 640 x 512 and 320 x 256.
const Sizes k1024LowCost = {{1024, 1024}, {512, 512}, {256, 256}};

// The sensor's maximum width picks the list; at 1280 the height matters as well, and at 640 the
// minimum width. The shorter low-cost lists need both a small board and a low-cost model. A width
// without a list answers false and leaves the array empty.
TEST_F(KdwControllerWindow, StandardSizesBySensorWidthAndCondition) {
    const kdwSModelInfo* lowCost = ModelRow(true);
    const kdwSModelInfo* regular = ModelRow(false);
    ASSERT_NE(nullptr, lowCost);
    ASSERT_NE(nullptr, regular);
    enum EBoard { regularBoard, smallLowCost, smallRegular, unreadable };
    const struct {
        const char* what;
        unsigned short maxWidth, maxHeight, minWidth;
        EBoard board;
        bool answer;
        Sizes sizes;
    } cases[] = {
        {"1280 x 1024", 1280, 1024, 16, regularBoard, true, k1280x1024},
        {"1280 x 1024, small board, regular model", 1280, 1024, 16, smallRegular, true, k1280x1024},
        {"1280 x 720", 1280, 720, 16, regularBoard, true, k1280},
        {"1280, small board, low-cost", 1280, 1024, 16, smallLowCost, true, k1280LowCost},
        {"1280, unreadable board", 1280, 720, 16, unreadable, true, k1280},
        {"1344", 1344, 784, 16, regularBoard, true, k1344},
        {"1344, small board, low-cost", 1344, 784, 16, smallLowCost, true, k1344},
        {"640, narrow minimum", 640, 512, 16, regularBoard, true, k640},
        {"640, minimum 640", 640, 512, 640, regularBoard, true, k640FullWidth},
        {"640, small board, low-cost", 640, 512, 16, smallLowCost, true, k640LowCost},
        {"640, unreadable board, minimum 640", 640, 512, 640, unreadable, true, k640FullWidth},
        {"1024", 1024, 1024, 16, regularBoard, true, k1024},
        {"1024, small board, low-cost", 1024, 1024, 16, smallLowCost, true, k1024LowCost},
        {"1024, unreadable board", 1024, 1024, 16, unreadable, true, k1024},
        {"an unknown width", 800, 600, 16, regularBoard, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->maxWidth = c.maxWidth;
        m_camera->maxHeight = c.maxHeight;
        m_camera->minWidth = c.minWidth;
        m_camera->minHeight = 16;
        // The unreadable case uses the low-cost model on board 2, which would otherwise earn the
        // short list. Only the failed board read can then explain the regular list it expects.
        m_camera->UseModel(c.board == smallLowCost || c.board == unreadable ? *lowCost : *regular);
        m_camera->board = c.board == regularBoard ? 1 : 2;
        m_camera->failures.clear();
        if (c.board == unreadable)
            m_camera->failures["GetBoardType"] = 165;
        bool answer = !c.answer;
        const Sizes sizes = WindowSizes(answer);
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.sizes, sizes);
    }
}

// A candidate stays if it reaches the minimums and is a multiple of both increments. With an x
// increment of 32, 80 leaves a remainder of 16 and goes, while 160, 320 and 640 divide evenly. The
// minimums are inclusive: a minimum height of 128 keeps 160 x 128. An increment of 0 must be
// treated as 1, or the remainder would divide by zero.
TEST_F(KdwControllerWindow, LimitsAndIncrementsRemoveOnlyTheCandidatesTheyExclude) {
    const struct {
        const char* what;
        unsigned short minWidth, minHeight, xIncrement, yIncrement;
        Sizes sizes;
    } cases[] = {
        {"x increment 32 removes 80 x 64 only", 16, 16, 32, 1, {{640, 512}, {320, 256}, {160, 128}}},
        {"y increment 128 removes 80 x 64 only", 16, 16, 1, 128, {{640, 512}, {320, 256}, {160, 128}}},
        {"minimum height 128", 16, 128, 1, 1, {{640, 512}, {320, 256}, {160, 128}}},
        {"minimum width 200", 200, 16, 1, 1, {{640, 512}, {320, 256}}},
        {"increments of 0 count as 1", 16, 16, 0, 0, k640},
    };
    m_camera->maxWidth = 640;
    m_camera->maxHeight = 512;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->minWidth = c.minWidth;
        m_camera->minHeight = c.minHeight;
        m_camera->xIncrement = c.xIncrement;
        m_camera->yIncrement = c.yIncrement;
        bool answer = false;
        EXPECT_EQ(c.sizes, WindowSizes(answer));
        EXPECT_TRUE(answer);
    }
    m_camera->failures["GetWindowLimits"] = 165;
    bool answer = true;
    // Unreadable limits give an empty list as well as a false answer; the 1 x 1 entry put in by
    // WindowSizes must be gone.
    EXPECT_EQ(Sizes{}, WindowSizes(answer));
    EXPECT_FALSE(answer);
}

// A window that is not in the list is a valid state: 640 x 64 answers true with index -1. False is
// kept for when no answer can be formed, because the window or the limits can't be read or the
// sensor width has no list.
TEST_F(KdwControllerWindow, SizeIndexIsTheListEntryOfPresetZerosWindow) {
    const struct {
        unsigned short width, height;
        int index;
    } cases[] = {{640, 512, 0}, {160, 128, 2}, {80, 64, 3}, {640, 64, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        m_camera->windowWidth[0] = c.width;
        m_camera->windowHeight[0] = c.height;
        // 99 is neither a list position nor -1, so an index left unwritten is caught.
        int index = 99;
        EXPECT_TRUE(m_controller.GetWindowSizeIndex(index));
        EXPECT_EQ(c.index, index);
    }
    for (const char* failing : {"GetWindow 0", "GetWindowLimits"}) {
        m_camera->failures = {{failing, 165}};
        int index = 0;
        EXPECT_FALSE(m_controller.GetWindowSizeIndex(index));
    }
    m_camera->failures.clear();
    m_camera->maxWidth = 800;
    int index = 0;
    EXPECT_FALSE(m_controller.GetWindowSizeIndex(index));
}

// The offset is half the unused sensor, rounded down to a multiple of the increment. For 640 x 360
// on 1344 x 784 that is 704 / 2 = 352 and 424 / 2 = 212; increments of 64 and 8 turn these into
// 320 and 208. For 160 x 90 the y offset is 694 / 2 = 347, which an increment of 2 lowers to 346.
TEST_F(KdwControllerWindow, SizeByIndexIsCentredOnIncrements) {
    const struct {
        const char* what;
        unsigned short maxWidth, maxHeight, xIncrement, yIncrement;
        int index;
        std::vector<int> window;
    } cases[] = {
        {"the whole sensor", 1344, 784, 1, 1, 0, {0, 0, 1344, 784}},
        {"exact centre", 1344, 784, 1, 1, 3, {352, 212, 640, 360}},
        {"rounded down to the increments", 1344, 784, 64, 8, 3, {320, 208, 640, 360}},
        {"increments of 0 count as 1", 1344, 784, 0, 0, 3, {352, 212, 640, 360}},
        {"an odd remainder rounded down to an even increment", 1344, 784, 1, 2, 6, {592, 346, 160, 90}},
    };
    // Low minimums keep every size of the 1344 list, and the increments used divide the sizes up
    // to the chosen one, so indices 3 and 6 mean 640 x 360 and 160 x 90 in each row.
    m_camera->minWidth = m_camera->minHeight = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->maxWidth = c.maxWidth;
        m_camera->maxHeight = c.maxHeight;
        m_camera->xIncrement = c.xIncrement;
        m_camera->yIncrement = c.yIncrement;
        Forget();
        ASSERT_TRUE(m_controller.SetWindowSizeIndex(c.index));
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(c.window, (std::vector<int>{m_camera->xOffset[p], m_camera->yOffset[p],
                                                  m_camera->windowWidth[p], m_camera->windowHeight[p]}));
    }
    m_camera->maxWidth = 640;
    m_camera->maxHeight = 512;
    m_camera->xIncrement = m_camera->yIncrement = 1;
    // This sensor's list has four entries, so 4 is the first index past the end. A bad index must
    // be refused before the device is paused or anything is written.
    for (int index : {-1, 4, 1000}) {
        SCOPED_TRACE(index);
        Forget();
        EXPECT_FALSE(m_controller.SetWindowSizeIndex(index));
        EXPECT_TRUE(m_camera->CallsOf("SetWindow").empty());
        EXPECT_TRUE(m_log.empty());
    }
    m_camera->failures["GetWindowLimits"] = 165;
    EXPECT_FALSE(m_controller.SetWindowSizeIndex(0));
    EXPECT_TRUE(m_camera->CallsOf("SetWindow").empty());
}

// ---- Writing a window ---------------------------------------------------------------------------

TEST_F(KdwControllerWindow, WindowGoesToTheFourPresetsInOrderAndZoomsOnBrakkaBoards) {
    // Zoom 2 needs a window of at most 320 x 256, both limits included; 321 wide or 257 high is
    // enough for zoom 1. Boards other than 2 and 6 get no zoom call at all, which differs from a
    // call with "1".
    const struct {
        const char* what;
        unsigned char board;
        unsigned short width, height;
        const char* zoom; // "" when no zoom is set
    } cases[] = {
        {"board 2, small window", 2, 320, 256, "2"},
        {"board 6, small window", 6, 160, 128, "2"},
        {"board 2, 321 wide", 2, 321, 256, "1"},
        {"board 6, 257 high", 6, 320, 257, "1"},
        {"board 1", 1, 320, 256, ""},
        {"board 4", 4, 320, 256, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->board = c.board;
        Forget();
        ASSERT_TRUE(m_controller.SetWindow(8, 4, c.width, c.height));
        const std::vector<kdw::test::SMockCall> writes = m_camera->CallsOf("SetWindow");
        ASSERT_EQ(4u, writes.size());
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ((Lines{std::to_string(p), "8", "4", std::to_string(c.width), std::to_string(c.height)}),
                      writes[p].arguments);
        const std::vector<kdw::test::SMockCall> zooms = m_camera->CallsOf("SetVideoZoomFactor");
        if (*c.zoom) {
            // The zoom is set once for the whole window, not once per preset.
            ASSERT_EQ(1u, zooms.size());
            EXPECT_EQ(Lines{c.zoom}, zooms[0].arguments);
        } else {
            EXPECT_TRUE(zooms.empty());
        }
    }
    // A zoom the camera refuses leaves the window written.
    m_camera->board = 2;
    m_camera->failures["SetVideoZoomFactor"] = 165;
    EXPECT_TRUE(m_controller.SetWindow(0, 0, 64, 64));
}

TEST_F(KdwControllerWindow, TimingStepFollowsTheSequencingMode) {
    // The flag depends on mode, sync and noise reduction together. A single preset passes noise
    // reduction through and ignores sync. Sequencing passes true for sync on Integration and
    // otherwise follows noise reduction. Superframing follows sync alone, so Readout gives false
    // even with noise reduction on.
    const struct {
        const char* what;
        unsigned char mode, sync;
        bool noise;
        const char* minimum; // the operation that gives the minimum
        const char* flag;    // its last argument
    } cases[] = {
        {"single preset", 0, 0, false, "CalcMinFrameWidthEx", "false"},
        {"single preset with noise reduction", 0, 1, true, "CalcMinFrameWidthEx", "true"},
        {"sequencing, sync on Integration", 1, 0, false, "CalcMinFrameWidthEx", "true"},
        {"sequencing, sync on Readout", 1, 1, false, "CalcMinFrameWidthEx", "false"},
        {"sequencing, Readout with noise reduction", 1, 1, true, "CalcMinFrameWidthEx", "true"},
        {"superframing, sync on Integration", 2, 0, false, "CalcMinSuperframeWidth", "true"},
        {"superframing, Readout ignores noise reduction", 2, 1, true, "CalcMinSuperframeWidth", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_controller.SetReduceNoise(c.noise);
        m_camera->mode = c.mode;
        m_camera->sync = c.sync;
        // Frame widths of 0 are too short for any window, so each value that takes part has to be
        // raised to its minimum. The integration widths 100 to 400 differ so that each preset is
        // checked against its own, and the subframe flags put presets 0 and 2 into the superframe.
        for (int p = 0; p < 4; ++p) {
            m_camera->frame[p] = 0;
            m_camera->integration[p] = 100 * (p + 1);
            m_camera->subframe[p] = p % 2 == 0;
        }
        m_camera->superframe = 0;
        Forget();
        ASSERT_TRUE(m_controller.SetWindow(0, 0, 128, 96));
        // The minimum is taken for the new window under the mode's rule; the controller's own
        // calls come first in the record.
        const std::vector<kdw::test::SMockCall> calls = m_camera->CallsOf(c.minimum);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ("128", calls[0].arguments.at(1));
        EXPECT_EQ("96", calls[0].arguments.at(2));
        EXPECT_EQ(c.flag, calls[0].arguments.back());
        const bool itr = std::string(c.flag) == "true";
        // In superframing one width covers the presets that take part, so the expected value is
        // the sum of the minimums for integration 100 and 300. The single frame widths stay at 0.
        // In the other modes it is the reverse: four frame widths are raised and the superframe is
        // left alone.
        if (c.mode == 2) {
            // Presets 0 and 2 take part.
            EXPECT_EQ(MinimumFrame(128, 96, 100, itr) + MinimumFrame(128, 96, 300, itr),
                      m_camera->superframe);
            EXPECT_EQ(0u, m_camera->frame[1]);
        } else {
            EXPECT_EQ(Presets("GetIntegrationWidth"), (Lines{"0", "1", "2", "3"}));
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(MinimumFrame(128, 96, 100 * (p + 1), itr), m_camera->frame[p]);
            EXPECT_EQ(0u, m_camera->superframe);
        }
    }
}

TEST_F(KdwControllerWindow, NamesFollowTheWindowAndOnlyRaisedPresetsGetTheirRate) {
    // Presets 0 and 2 are too short for the new window; 1 and 3 are long enough.
    m_camera->mode = 0;
    m_camera->frame[0] = m_camera->frame[2] = 0;
    m_camera->frame[1] = m_camera->frame[3] = kKdwLongFrame;
    Forget();
    ASSERT_TRUE(m_controller.SetWindow(0, 0, 320, 256));
    // The order is fixed: names for the window come after the pause, then each preset's rate
    // limits and lists, then the superframe's, and resume is last. The limits and lists are
    // announced for every preset because they depend on the window, but "FrameRate" appears only
    // for presets 0 and 2, whose frame width changed.
    Lines expected = {"pause", "ReduceObjects(false)", "FrameSize", "Window", "WindowSizeIndex"};
    for (int p = 0; p < 4; ++p) {
        const std::string prefix = "PS" + std::to_string(p) + ".";
        for (const char* name : {"MaxFrameRate", "FrameRates", "FrameRateIndex"})
            expected.push_back(prefix + name);
        if (p % 2 == 0)
            expected.push_back(prefix + "FrameRate");
    }
    for (const char* name : {"MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex"})
        expected.emplace_back(name);
    expected.emplace_back("resume");
    EXPECT_EQ(expected, m_log);
    EXPECT_EQ(kKdwLongFrame, m_camera->frame[1]);

    // A raised superframe adds its rate at the end.
    m_camera->mode = 2;
    m_camera->subframe[0] = true;
    m_camera->superframe = 0;
    Forget();
    ASSERT_TRUE(m_controller.SetWindow(0, 0, 320, 256));
    // Guards the iterator arithmetic below, which would step before the start of a shorter log.
    ASSERT_GE(m_log.size(), 3u);
    EXPECT_EQ((Lines{"SuperframeRateIndex", "SuperframeRate", "resume"}),
              Lines(m_log.end() - 3, m_log.end()));
    // One already long enough does not.
    const unsigned int superframe = m_camera->superframe;
    Forget();
    // The same window again: the superframe now sits exactly at its minimum, which counts as long
    // enough, so nothing is raised and "SuperframeRate" is missing.
    ASSERT_TRUE(m_controller.SetWindow(0, 0, 320, 256));
    EXPECT_EQ((Lines{"SuperframeRates", "SuperframeRateIndex", "resume"}),
              Lines(m_log.end() - 3, m_log.end()));
    EXPECT_EQ(superframe, m_camera->superframe);
}

// Nothing is rolled back. The windows are written before the timing is touched, so a timing
// failure leaves the new window in all four presets, while a failed window write stops the loop
// and leaves presets 0 and 1 changed. Mode 3 fails without any SDK error, because there is no
// timing rule for it. No names are raised on these paths.
TEST_F(KdwControllerWindow, AFailingStepKeepsTheWindowAnswersFalseAndResumes) {
    const struct {
        const char* what;
        unsigned char mode;
        const char* failing;
        std::vector<int> written; // the presets that hold the new window
    } cases[] = {
        {"integration width of preset 2", 0, "GetIntegrationWidth 2", {0, 1, 2, 3}},
        {"frame width write", 1, "SetFrameWidth", {0, 1, 2, 3}},
        {"sequencing mode", 0, "GetPresetSequencingMode", {0, 1, 2, 3}},
        {"sync mode in superframing", 2, "GetFrameSyncMode", {0, 1, 2, 3}},
        {"superframe width", 2, "GetSuperframeWidth", {0, 1, 2, 3}},
        {"another sequencing mode", 3, "", {0, 1, 2, 3}},
        {"window of preset 2", 0, "SetWindow 2", {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->mode = c.mode;
        for (int p = 0; p < 4; ++p) {
            // The old width of 640 makes the presets holding the new 160 easy to pick out, and a
            // frame width of 0 forces a raise so that the SetFrameWidth failure is actually
            // reached.
            m_camera->windowWidth[p] = 640;
            m_camera->frame[p] = 0;
        }
        m_camera->failures.clear();
        if (*c.failing)
            m_camera->failures[c.failing] = 165;
        Forget();
        EXPECT_FALSE(m_controller.SetWindow(0, 0, 160, 128));
        EXPECT_EQ((Lines{"pause", "resume"}), m_log);
        std::vector<int> written;
        for (int p = 0; p < 4; ++p)
            if (m_camera->windowWidth[p] == 160)
                written.push_back(p);
        EXPECT_EQ(c.written, written);
    }
}

// setWindow, with a small s, is a separate and narrower operation than SetWindow: it writes the
// four presets and stops there.
TEST_F(KdwControllerWindow, WindowWithoutTimingWritesAndAnnouncesTheSizeOnly) {
    // Board 2 with a 160 x 128 window would get zoom 2 from SetWindow, and a frame width of 0
    // would be raised. Both are staged so that the absence of those calls below means something.
    m_camera->board = 2;
    m_camera->frame[0] = 0;
    Forget();
    ASSERT_TRUE(m_controller.setWindow(4, 2, 160, 128));
    EXPECT_EQ((Lines{"pause", "ReduceObjects(false)", "FrameSize", "resume"}), m_log);
    EXPECT_EQ(Presets("SetWindow"), (Lines{"0", "1", "2", "3"}));
    for (const char* untouched : {"SetVideoZoomFactor", "CalcMinFrameWidthEx", "SetFrameWidth",
                                  "GetPresetSequencingMode", "CalcMinSuperframeWidth"})
        EXPECT_TRUE(m_camera->CallsOf(untouched).empty()) << untouched;

    // Failing the last preset shows that three successful writes are not enough: the answer is
    // false and no names are raised, yet the device still resumes.
    m_camera->failures["SetWindow 3"] = 165;
    Forget();
    EXPECT_FALSE(m_controller.setWindow(0, 0, 64, 64));
    EXPECT_EQ((Lines{"pause", "resume"}), m_log);

    // A window the 16-bit fields cannot hold is refused before the pause.
    for (const std::vector<int>& window :
         {std::vector<int>{-1, 0, 64, 64}, std::vector<int>{0, 0, 70000, 64}}) {
        // Cut to 16 bits, -1 would become 65535 and 70000 would become 4464, so the range has to
        // be checked on the original values. The refusal comes before any SDK call, reads
        // included.
        Forget();
        EXPECT_FALSE(m_controller.setWindow(window[0], window[1], window[2], window[3]));
        EXPECT_TRUE(m_log.empty());
        EXPECT_TRUE(m_camera->Calls().empty());
    }
}

TEST_F(KdwControllerWindow, ADeviceThatDidNotPauseIsNotResumed) {
    Attach(false);
    Forget();
    // A failed pause does not stop the write or change the answer; it only means there is nothing
    // to resume.
    EXPECT_TRUE(m_controller.SetWindow(0, 0, 64, 64));
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ("pause", m_log.front());
    EXPECT_NE("resume", m_log.back());
    Forget();
    // The same rule on the failing path: the attempted pause is logged, and no resume follows it.
    m_camera->failures["SetWindow 0"] = 165;
    EXPECT_FALSE(m_controller.setWindow(0, 0, 64, 64));
    EXPECT_EQ(Lines{"pause"}, m_log);
    // Without a device nothing is paused, and the window is still written.
    m_controller.AttachForTests({}, m_handle);
    m_camera->failures.clear();
    Forget();
    EXPECT_TRUE(m_controller.SetWindow(0, 0, 96, 64));
    // Preset 3 is written last, so the new width there shows that the sequence ran to its end
    // without a device.
    EXPECT_EQ(96, m_camera->windowWidth[3]);
}

} // namespace
