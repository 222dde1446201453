// The Quelm controller's video: the packet, image and frame geometry by window and data mode;
// the data modes of both channels with the channel writes and events; the video setup over a fake
// transport's formats (resource tree) and over the feature map with the stream paused around the
// size writes; the single preset; and the reduce records over both channels and case lists.
#include "ControllerRig.h"
#include "CorvathPixelTypes.h"
#include "CorvathScenario.h"
#include "FakeKdwNodeMap.h"
#include "QuelmController.h"
#include "QuelmFixture.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::quelm_test;
using kdw::test::EAccess;
using kdw::test::EFault;
using Q = CQuelmController;

// The fake transports are reached through static calls, so formats set by one test would still be
// there for the next. The reset before a test gives it a known start, and the reset after it
// leaves nothing behind for other suites in the same program.
class QuelmVideo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    void SetUp() override { CFakeTransports::Reset(); }
    void TearDown() override { CFakeTransports::Reset(); }
};

// The Quelm map with a full and a quarter window of case 0, both at rate code 6, "CurrentWE"
// and the size features.
tyx::TSharedPtr<FakeKdwNodeMap> WindowMap() {
    tyx::TSharedPtr<FakeKdwNodeMap> m = QuelmMap();
    // The order of these pokes matters: QueryWE selects the entry that the following pokes
    // describe, so the windowing code 2 belongs to entry 1. The last poke puts the selector back
    // on entry 0.
    m->PokeInteger("QueryWE", 0);
    m->PokeInteger("QueryWERate", 6);
    m->PokeInteger("QueryWE", 1);
    m->PokeInteger("QueryWEWindowing", 2);
    m->PokeInteger("QueryWE", 0);
    m->AddInteger("CurrentWE", 0, 0, 255);
    // Height starts at 768, two short of the packet height. The 770 that the setup test reads back
    // therefore has to come from a write by the controller, while Width already holds its final
    // value.
    m->AddInteger("Width", 1024, 0, 4096).AddInteger("Height", 768, 0, 4096);
    return m;
}

// A device that follows the stream's pause and resume in its log.
class CStreamDevice : public CChannelDevice {
public:
    using CChannelDevice::CChannelDevice;
    // The call is logged before the flag drops, and it always succeeds, so a setup that fails in
    // these tests fails for a reason in the feature map and not because the stream refused to
    // pause.
    bool PauseContinuous() override {
        log.push_back("pause");
        streaming = false;
        return true;
    }
    bool ResumeContinuous() override {
        log.push_back("resume");
        streaming = true;
        return true;
    }
    // Pause and resume calls in the order they came. Tests compare the whole list, so a doubled,
    // missing or swapped call shows up as well as an absent pair.
    std::vector<std::string> log;
};

// ---- geometry ----

TEST_F(QuelmVideo, GeometryByWindowAndDataMode) {
    struct SRow {
        const char* label;
        bool overTree;
        int window;
        int mode;
        std::uint16_t imageHeight, frameHeight, frames;
        tyx::EDataType type;
        std::uint8_t bits;
    };
    // Counts frames carry two rows beyond the image: 768 + 2 = 770 for the full window and 192 + 2
    // = 194 for the quarter one. A packet holds four quarter images and one pair of extra rows, 4
    // * 192 + 2 = 770, so its height is not four times 194. The RGB24 modes have no extra rows in
    // the frame and report 0 frames per packet.
    const SRow rows[] = {
        {"FullCounts", false, 0, 0, 768, 770, 1, tyx::UInt16, 16},
        {"QuarterCounts", false, 1, 0, 192, 194, 4, tyx::UInt16, 16},
        {"TreeCounts", true, 0, 0, 768, 770, 1, tyx::UInt16, 16},
        {"TreeScreen", true, 0, 3, 768, 768, 0, tyx::RGB24, 24},
        {"TreeVisible", true, 0, 2, 768, 768, 0, tyx::RGB24, 24},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        SConnection c;
        const CCameraTree tree = QuelmTree();
        ASSERT_TRUE(row.overTree ? c.Connect(&tree) : c.Connect(nullptr, WindowMap()));
        Q& q = c.controller;
        // Window 0 is not set explicitly, so those rows also check that a new connection starts on
        // the full window.
        if (row.window) {
            ASSERT_TRUE(q.SetWindowSizeIndex(row.window));
        }
        ASSERT_TRUE(q.SetDataMode(IController::EDataMode(row.mode)));
        std::uint16_t w = 0, h = 0;
        ASSERT_TRUE(q.GetPacketSize(w, h));
        // Width and height are folded into one number so that a single check covers both: 1024 and
        // 770 give 10240770. The packet size is the same in every row, whatever the window or data
        // mode.
        EXPECT_EQ(w * 10000 + h, 1024 * 10000 + 770);
        ASSERT_TRUE(q.GetImageSize(w, h));
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, row.imageHeight);
        ASSERT_TRUE(q.GetFrameSize(w, h));
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, row.frameHeight);
        // Starts at a value that no row expects, so a call that answers true without filling it in
        // cannot pass, not even in the rows that expect 0.
        std::uint16_t frames = 99;
        ASSERT_TRUE(q.GetNumFramesPerPacket(frames));
        EXPECT_EQ(frames, row.frames);
        tyx::EDataType type{};
        ASSERT_TRUE(q.GetDataType(type));
        EXPECT_EQ(type, row.type);
        std::uint8_t bits = 0;
        ASSERT_TRUE(q.GetDataBits(bits));
        EXPECT_EQ(bits, row.bits);
        double low = 0, high = 0;
        ASSERT_TRUE(q.GetBandpass(low, high));
        // Folds both limits into one comparison: a band from 8 to 12 gives 8 * 100 + 12 = 812.
        // Whole numbers of this size are exact in a double, so comparing with == is sound.
        EXPECT_EQ(low * 100 + high, 812.0);
        IController::EDataMode mode{};
        ASSERT_TRUE(q.GetDataMode(mode));
        EXPECT_EQ(mode, row.mode);
    }
}

TEST_F(QuelmVideo, UnconnectedGeometryFails) {
    Q q;
    std::uint16_t w = 0, h = 0, frames = 0;
    EXPECT_FALSE(q.GetImageSize(w, h));
    EXPECT_FALSE(q.GetFrameSize(w, h));
    EXPECT_FALSE(q.GetNumFramesPerPacket(frames));
    // Seeded with a real type because the pixel type call, unlike the three above, succeeds
    // without a connection. It has to overwrite the seed with the empty identifier, and an
    // untouched argument would fail the next check.
    tyx::SGuid type = guidTessilGIGE;
    ASSERT_TRUE(q.GetPixelType(type));
    EXPECT_EQ(type, tyx::SGuid());
}

// ---- data modes ----

TEST_F(QuelmVideo, DataModesOverTheTree) {
    struct SRow {
        int mode;
        bool answer;
        std::vector<std::string> writes;
    };
    // Modes 3 and 0 share the FUSION channel and differ only in how the data is delivered, while
    // mode 2 needs VISUAL. The channel is named first and then committed. Refused modes must write
    // nothing at all.
    const SRow rows[] = {
        {3, true, {".image.services.channel.active=FUSION", ".image.services.channel.commit=true"}},
        {2, true, {".image.services.channel.active=VISUAL", ".image.services.channel.commit=true"}},
        {0, true, {".image.services.channel.active=FUSION", ".image.services.channel.commit=true"}},
        {1, false, {}},
        {4, false, {}},
    };
    TControllerRig<Q> r(ETransport::rtsp, QuelmTree());
    ASSERT_TRUE(r.Connect());
    tyx::TArray<IController::EDataMode> modes;
    ASSERT_TRUE(r.controller.GetDataModes(modes));
    EXPECT_EQ(std::vector<int>(modes.begin(), modes.end()), (std::vector<int>{0, 3, 2}));
    // The mode expected to be in force, which moves only when a row is accepted. The rows run over
    // one connection, 0 to 3 to 2 and back to 0, so the two refused rows at the end must still
    // find mode 0.
    int last = 0;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.mode);
        // Drops what connecting and the earlier rows logged, so the writes and events compared
        // below belong to this one mode change.
        r.ClearLogs();
        EXPECT_EQ(r.controller.SetDataMode(IController::EDataMode(row.mode)), row.answer);
        EXPECT_EQ(r.WritesTo({".image.services.channel.active", ".image.services.channel.commit"}),
                  row.writes);
        if (row.answer) {
            last = row.mode;
            EXPECT_EQ(r.events, (std::vector<std::string>{"ReduceObjects(true)", "FrameSize"}));
        } else {
            EXPECT_TRUE(r.events.empty());
        }
        EXPECT_EQ(r.controller.getDataMode(), last);
    }
}

TEST_F(QuelmVideo, GenICamHasCountsAlone) {
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, WindowMap()));
    tyx::TArray<IController::EDataMode> modes;
    ASSERT_TRUE(c.controller.GetDataModes(modes));
    EXPECT_EQ(std::vector<int>(modes.begin(), modes.end()), (std::vector<int>{0}));
    c.events.clear();
    EXPECT_FALSE(c.controller.SetDataMode(IController::EDataMode(2)));
    EXPECT_FALSE(c.controller.SetDataMode(IController::EDataMode(3)));
    // Mode 0 is already in force here, so asking for it is accepted but announces nothing; the
    // event check below covers this call as well as the two refusals.
    EXPECT_TRUE(c.controller.SetDataMode(IController::EDataMode(0)));
    EXPECT_TRUE(c.events.empty());
    EXPECT_EQ(c.controller.getDataMode(), 0);
}

// ---- video setup ----

TEST_F(QuelmVideo, TreeSetupTakesTheFirstNearFormat) {
    struct SRow {
        const char* label;
        int mode;
        std::vector<IDevice::SFormat> formats;
        bool answer;
        IDevice::SFormat chosen;
    };
    // The size may be a little off: 1030 x 775 is 6 and 5 away from 1024 x 770 and passes, while a
    // difference of 12 in either direction does not. Among formats of the right type the first
    // near one wins, not the best: 1020 x 768 is taken although an exact match follows it. The
    // data mode decides which type is right.
    const SRow rows[] = {
        {"Exact",
         0,
         {IDevice::SFormat(1024, 770, guidMJLSIR)},
         true,
         IDevice::SFormat(1024, 770, guidMJLSIR)},
        {"WithinTolerance",
         0,
         {IDevice::SFormat(1030, 775, guidMJLSIR)},
         true,
         IDevice::SFormat(1030, 775, guidMJLSIR)},
        {"TwelveOff", 0, {IDevice::SFormat(1036, 770, guidMJLSIR)}, false, IDevice::SFormat()},
        {"TwelveBelow", 0, {IDevice::SFormat(1024, 758, guidMJLSIR)}, false, IDevice::SFormat()},
        {"OtherTypeSkipped",
         0,
         {IDevice::SFormat(1024, 770, guidMJPGScreen), IDevice::SFormat(1020, 768, guidMJLSIR),
          IDevice::SFormat(1024, 770, guidMJLSIR)},
         true,
         IDevice::SFormat(1020, 768, guidMJLSIR)},
        {"ScreenMode",
         3,
         {IDevice::SFormat(1024, 770, guidMJLSIR), IDevice::SFormat(1024, 770, guidMJPGScreen)},
         true,
         IDevice::SFormat(1024, 770, guidMJPGScreen)},
        {"NoFormats", 0, {}, false, IDevice::SFormat()},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        // Replaces the list left by the previous row, which is why the row with no formats really
        // finds none.
        CFakeTransports::SetFormats(kFakeRtsp, row.formats);
        TControllerRig<Q> r(ETransport::rtsp, QuelmTree());
        ASSERT_TRUE(r.Connect());
        if (row.mode) {
            ASSERT_TRUE(r.controller.SetDataMode(IController::EDataMode(row.mode)));
        }
        EXPECT_EQ(r.controller.SetupVideo(r.device), row.answer);
        tyx::SGuid type;
        ASSERT_TRUE(r.controller.GetPixelType(type));
        // A refused row holds a default format in its chosen field, so this also checks that a
        // failed setup leaves no pixel type from the offered formats behind.
        EXPECT_EQ(type, row.chosen.pixelType);
        if (row.answer) {
            std::uint16_t w = 0, h = 0;
            tyx::SGuid deviceType;
            ETapGeometry tap{};
            ASSERT_TRUE(r.device->GetFrameSize(w, h, deviceType, tap));
            EXPECT_EQ(w, row.chosen.width);
            EXPECT_EQ(h, row.chosen.height);
            EXPECT_EQ(deviceType, row.chosen.pixelType);
        }
    }
    // A null device is refused, here on a controller that was never connected.
    EXPECT_FALSE(Q().SetupVideo({}));
}

TEST_F(QuelmVideo, GenICamSetupWritesTheSizeWithTheStreamPaused) {
    struct SRow {
        const char* label;
        std::function<void(FakeKdwNodeMap&)> edit;
        bool answer;
        tyx::SGuid type;
        std::vector<std::string> stream;
    };
    // Only a FlipValue that can be read and is 0 gives the plain type; an absent, nonzero or
    // failing one gives the flipped type. The refusals come in two kinds. A size feature that is
    // missing or of the wrong kind is found before the stream is touched, so the log and the type
    // stay empty. A write that fails comes after the pause, so the type is already set and the
    // stream must be resumed.
    const SRow rows[] = {
        {"NoFlipValue", {}, true, guidTessilGIGEFlip, {"pause", "resume"}},
        {"FlipZero",
         [](FakeKdwNodeMap& m) { m.AddInteger("FlipValue", 0); },
         true,
         guidTessilGIGE,
         {"pause", "resume"}},
        {"FlipThree",
         [](FakeKdwNodeMap& m) { m.AddInteger("FlipValue", 3); },
         true,
         guidTessilGIGEFlip,
         {"pause", "resume"}},
        {"FlipRaises",
         [](FakeKdwNodeMap& m) {
             // The value 0 alone would select the plain type, so the flipped type expected here
             // can only be due to the failing read.
             m.AddInteger("FlipValue", 0);
             m.Fail("FlipValue", EAccess::Value, EFault::Timeout);
         },
         true,
         guidTessilGIGEFlip,
         {"pause", "resume"}},
        {"NoWidth", [](FakeKdwNodeMap& m) { m.Remove("Width"); }, false, tyx::SGuid(), {}},
        {"HeightOfAnotherKind",
         [](FakeKdwNodeMap& m) { m.AddBoolean("Height", true); },
         false,
         tyx::SGuid(),
         {}},
        // The stream runs again after a refused size.
        {"WidthRaises",
         [](FakeKdwNodeMap& m) { m.Fail("Width", EAccess::SetValue, EFault::Access); },
         false,
         guidTessilGIGEFlip,
         {"pause", "resume"}},
        {"HeightOutOfRange",
         [](FakeKdwNodeMap& m) { m.SetLimits("Height", 0, 768); },
         false,
         guidTessilGIGEFlip,
         {"pause", "resume"}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        tyx::TSharedPtr<FakeKdwNodeMap> map = WindowMap();
        // The first row has no edit, and calling an empty std::function would throw.
        if (row.edit)
            row.edit(*map);
        SConnection c;
        tyx::TSharedPtr<CStreamDevice> device(new CStreamDevice("", map));
        // The stream has to be running before the setup, so that the check after it means
        // something: either it was never paused, or it was paused and resumed.
        device->streaming = true;
        ASSERT_TRUE(c.Connect(tyx::TSharedPtr<IDevice>(device)));
        map->ClearLog();
        EXPECT_EQ(c.controller.SetupVideo(device), row.answer);
        tyx::SGuid type;
        ASSERT_TRUE(c.controller.GetPixelType(type));
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(device->log, row.stream);
        EXPECT_TRUE(device->streaming.load());
        if (row.answer) {
            EXPECT_EQ(map->PeekInteger("Width"), 1024);
            EXPECT_EQ(map->PeekInteger("Height"), 770);
        }
    }
}

TEST_F(QuelmVideo, PresetZeroAlone) {
    Q q;
    // Every entry starts as the opposite of what is expected, so each of the four has to be
    // written.
    bool presets[4] = {false, true, true, true};
    ASSERT_TRUE(q.GetAvailablePresets(presets, 4));
    EXPECT_EQ(std::vector<bool>(presets, presets + 4), (std::vector<bool>{true, false, false, false}));
    bool untouched[1] = {false};
    // A count of 0 must leave the array alone, and with that count a null pointer is accepted too.
    ASSERT_TRUE(q.GetAvailablePresets(untouched, 0));
    EXPECT_FALSE(untouched[0]);
    EXPECT_TRUE(q.GetAvailablePresets(nullptr, 0));
}

// ---- reduce records ----

struct SReduceRow {
    const char* label;
    bool overTree;
    // Tree cases by number (empty: the default tree's list), or the map's two cases.
    std::vector<int> numbers;
    int mode;
    // The factory calibration selected before the records are taken (-1: none).
    int select;
    // When false, the temperatures in the row are placeholders and are not compared.
    bool calibrated;
    double minTemp, maxTemp;
    const char* lens;
    tyx::EDataType type;
    int unit;
    std::uint16_t frameHeight, frames;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the row type. Failures then show the label instead of a raw dump of the struct.
void PrintTo(const SReduceRow& row, std::ostream* os) {
    *os << row.label;
}

const SReduceRow kReduceRows[] = {
    {"MapCaseZero", false, {}, 0, -1, true, 278.0, 773.0, "KRB21", tyx::UInt16, 0, 770, 1},
    {"TreeNoCases", true, {-1}, 0, -1, false, 0, 0, "", tyx::UInt16, 0, 770, 1},
    {"TreeScreen", true, {-1}, 3, -1, false, 0, 0, "", tyx::RGB24, 6, 768, 0},
    // Cases numbered 3 and 5: the active case 5 is found by its number, not at list position 5.
    {"TreeCasesOutOfOrder", true, {3, 5}, 0, 1, true, 265.0, 415.0, "Default Lens", tyx::UInt16, 0, 770, 1},
    {"TreeCasesFromZero", true, {0, 1}, 0, 0, true, 250.0, 400.0, "Default Lens", tyx::UInt16, 0, 770, 1},
};

// Takes the parameter interface rather than TestWithParam, because QuelmVideo already derives from
// Test and a second Test base would be ambiguous.
class QuelmReduceRecords : public QuelmVideo, public ::testing::WithParamInterface<SReduceRow> {};

TEST_P(QuelmReduceRecords, CarryTheActiveCaseAndTheGeometry) {
    const SReduceRow& row = GetParam();
    CCameraTree tree = QuelmTree();
    // A negative first number stands for a tree whose case list is empty, which differs from an
    // empty vector, where the default tree is kept.
    if (!row.numbers.empty() && row.numbers[0] < 0) {
        tree = QuelmTreeWithCases("ccase:", {}, 0, 0, "");
    } else if (!row.numbers.empty()) {
        // Builds the listing reply that names the cases, for example "ccase: 3 5" for the numbers
        // 3 and 5.
        std::string result = "ccase:";
        for (const int n : row.numbers)
            result += " " + std::to_string(n);
        tree = QuelmTreeWithCases(result.c_str(), row.numbers, 0, 0, "");
        for (const int n : row.numbers) {
            const std::string base = ".calib.ccase." + std::to_string(n);
            // The limits depend on the case number, so a mix-up of cases shows in the
            // temperatures: case 5 gets 250 + 15 = 265 and 400 + 15 = 415, while case 3 would give
            // 259 and 409.
            tree.Double(base + ".TMin", 250 + 3 * n).Double(base + ".TMax", 400 + 3 * n);
        }
    }
    SConnection c;
    ASSERT_TRUE(row.overTree ? c.Connect(&tree) : c.Connect(nullptr, WindowMap()));
    Q& q = c.controller;
    // The map row has an empty list, so numbers[0] may be read only once overTree is known to be
    // true; a tree row in the table needs at least one number.
    if (row.overTree) {
        ASSERT_EQ(q.getCases().size(), row.numbers[0] < 0 ? 0u : row.numbers.size());
    }
    if (row.select >= 0) {
        // The selection is a position in the list, not a case number: 1 in the list 3, 5 means
        // case 5.
        ASSERT_TRUE(q.SetActiveFactoryCalibration(0, row.select, true));
    }
    if (row.mode) {
        ASSERT_TRUE(q.SetDataMode(IController::EDataMode(row.mode)));
    }

    tyx::reduce::CReduceObjectArray objects;
    {
        // The write lock covers only the filling; the block ends it before the records are looked
        // up below.
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        ASSERT_TRUE(q.GetReduceObjects(objects));
    }
    EXPECT_TRUE(q.holdsFrameInfo());
    using namespace tyx::reduce;
    auto info =
        objects.GetObjectOfType(CSourceInfoReduceObject::classTypeID(), IReduceObject::kNoPreset, false);
    auto calibration = objects.GetObjectOfType(CDunmereFactoryCalReduceObject::classTypeID(), 0, false);
    auto camera = objects.GetObjectOfType(CDunmereCameraInfoReduceObject::classTypeID(),
                                          IReduceObject::kNoPreset, false);
    auto fov = objects.GetObjectOfType(CFOVReduceObject::classTypeID(), IReduceObject::kNoPreset, false);
    // All four must be present before the casts below dereference them. The calibration was looked
    // up under preset 0, the other three under no preset.
    ASSERT_TRUE(info && calibration && camera && fov);
    const auto& source = static_cast<const CSourceInfoReduceObject&>(*info);
    EXPECT_TRUE(static_cast<const CDunmereFactoryCalReduceObject&>(*calibration).enabled);
    EXPECT_TRUE(static_cast<const CDunmereCameraInfoReduceObject&>(*camera).enabled);

    EXPECT_TRUE(source.presetInfo[0].available);
    EXPECT_FALSE(source.presetInfo[1].available);
    EXPECT_EQ(source.presetInfo[0].calibrated, row.calibrated);
    if (row.calibrated) {
        EXPECT_DOUBLE_EQ(source.presetInfo[0].minTemp, row.minTemp);
        EXPECT_DOUBLE_EQ(source.presetInfo[0].maxTemp, row.maxTemp);
    }
    EXPECT_STREQ(source.lens.c_str(), row.lens);
    EXPECT_TRUE(source.lensFilter.IsEmpty());
    EXPECT_EQ(source.adBits, 16);
    EXPECT_EQ(source.camera, q.getModelText());
    EXPECT_EQ(source.cameraModel, q.getProductName());
    EXPECT_EQ(source.cameraSerial, q.getSerialNumber());
    EXPECT_TRUE(source.cameraPartNumber.IsEmpty());
    // The 2 is the difference between the 770 packed rows and the 768 image rows, and it stays the
    // same in the RGB24 mode.
    EXPECT_EQ(source.offset(), tyx::SRect(0, 0, 0, 2));
    EXPECT_EQ(source.dataType, row.type);
    EXPECT_EQ(source.unit, row.unit);
    EXPECT_EQ(source.imageWidth * 10000 + source.imageHeight, 1024 * 10000 + 768);
    EXPECT_EQ(source.frameHeight, row.frameHeight);
    EXPECT_EQ(source.packedWidth * 10000 + source.packedHeight, 1024 * 10000 + 770);
    EXPECT_EQ(source.numFramesPerPackedFrame, row.frames);
    EXPECT_FALSE(source.timeValid || source.superframing || source.presetSequencing || source.interlaced);
    // The field of view: the tree's optics (18 mm, 25 um, equal widths) or none over GenICam.
    const auto& view = static_cast<const CFOVReduceObject&>(*fov);
    EXPECT_EQ(view.autoFovValid, row.overTree);
    // Having optics is not enough: the source reports a valid field of view only if the record is
    // also set to use the automatic one.
    EXPECT_EQ(source.fovValid, row.overTree && view.useAutoFov);

    const tyx::TSharedPtr<CFrameInfoReduceObject> frame = objects.GetFrameInfo(0, false);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->extra.IndexOf("DigitalIn1"), 0);
    EXPECT_EQ(frame->extra.IndexOf("DigitalIn2"), 1);
    EXPECT_EQ(frame->extra.IndexOf("Mark"), 2);
    // A second call keeps the three entries once each.
    {
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        ASSERT_TRUE(q.GetReduceObjects(objects));
    }
    EXPECT_EQ(objects.GetFrameInfo(0, false)->extra.IndexOf("Mark"), 2);
    q.Disconnect();
    // The controller keeps hold of the frame info record between calls, and disconnecting must let
    // go of it even though the array here still exists.
    EXPECT_FALSE(q.holdsFrameInfo());
}

// The labels become part of the test names, so they must be unique and made of letters and digits,
// without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Rows, QuelmReduceRecords, ::testing::ValuesIn(kReduceRows),
                         [](const ::testing::TestParamInfo<SReduceRow>& info) { return info.param.label; });

} // namespace
