// The video output, its AGC and the overlay of the resource-tree back-end over camera trees opened
// directly and through the test server over TCP, with a recorder between object and tree: the node
// rows (read once when cached, each setter's value back through its getter and the sqlite3
// program), the update rate of a camera without its node, the offset and the AGC's region of
// interest as cached groups, the manual AGC pair, item and text colours, the camera's overlay
// defaults and the user-defined field.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using kdw::test::CRuleTree;
using kdw::test::OutputTreeNodes;
using kdw::test::OverlayNode;
using kdw::test::Requests;
using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::SResCall;

namespace {

using kdw::test::kFailed;
// The trailing dot lets leaf names be appended directly: kVideo + "agc.roi." + "width" gives
// ".system.settings.video.agc.roi.width". It has to stay above kSetters, because namespace-scope
// objects of one source file are initialised in the order of their definition and that table
// builds its paths from this string.
const std::string kVideo = ".system.settings.video.";

// Over the camera tree with its video output, overlay and recorder.
class Video : public kdw::test::CCameraTest {
protected:
    // Hides the base class's Open to supply the video and overlay nodes as default. A test that
    // needs other starting values or a missing node passes its own list, and a test that works on
    // the fixture's tree opens it before using sdk() or recorder().
    void Open(const std::vector<tyx::res::test::STreeNode>& nodes = OutputTreeNodes()) {
        // The qualification is needed: an unqualified Open(nodes) would find this same method and
        // recurse without end.
        CCameraTest::Open(nodes);
    }
};

// ---- The node rows ---------------------------------------------------------------------------------

const std::vector<kdw::test::SGetterRow> kGetters = {
    KDW_GETTER_ROW(GetVideoPreset, unsigned char, "2", true),
    KDW_GETTER_ROW(GetVideoFormat, unsigned char, "1", true),
    KDW_GETTER_ROW(GetVideoUpdateRate, unsigned char, "1", true),
    KDW_GETTER_ROW(GetVideoPosition, unsigned char, "1", true),
    KDW_GETTER_ROW(GetVideoTemporalFilter, unsigned char, "1", true),
    KDW_GETTER_ROW(GetVideoTemporalFilterThreshold, unsigned short, "120", true),
    KDW_GETTER_ROW(GetVideoZoomFactor, unsigned char, "2", true),
    KDW_GETTER_ROW(GetVideoZoomBilinear, bool, "false", true),
    KDW_GETTER_ROW(GetVideoBrightness, signed char, "-5", true),
    KDW_GETTER_ROW(GetVideoContrast, signed char, "7", true),
    KDW_GETTER_ROW(GetVideoAGCMethod, unsigned char, "1", true),
    KDW_GETTER_ROW(GetVideoAGCDampeningEnabled, bool, "true", true),
    KDW_GETTER_ROW(GetVideoAGCDampening, float, "0.75", true),
    KDW_GETTER_ROW(GetVideoAGCFilterRateEnabled, bool, "false", true),
    KDW_GETTER_ROW(GetVideoAGCFilterRate, double, "2.5", true),
    KDW_GETTER_ROW(GetVideoAGCPlateauP, unsigned, "250", true),
    KDW_GETTER_ROW(GetVideoAGCManualLow, unsigned short, "1000", true),
    KDW_GETTER_ROW(GetVideoAGCManualHigh, unsigned short, "15000", true),
    KDW_GETTER_ROW(GetVideoAGCDDESharpness, unsigned short, "40", true),
    KDW_GETTER_ROW(GetVideoAGCDDEThreshold, unsigned short, "60", true),
    KDW_GETTER_ROW(GetVideoAGCROIEnabled, bool, "true", true),
    KDW_GETTER_ROW(GetVideoAGCROIShowWhenEnabled, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayEnabled, bool, "true", true),
    // The tree displays the even items.
    KDW_GETTER_ROW(GetVideoOverlayShowDate, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowTime, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowLogo, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowFOV, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowZoom, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowFocus, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowLensTemp, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowAirGapTemp, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowInternalTemp, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowChassisTemp, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowFrontPanelTemp, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowAGCROI, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowFocusROI, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowFlag, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowPalette, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowIRIG, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowFrameRate, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowPreset, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowHourMeter, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowMessage, bool, "false", true),
    KDW_GETTER_ROW(GetVideoOverlayShowCameraInfo, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowStateName, bool, "false", true),
    // The text colours are the date's; the two ROI frames have their own.
    KDW_GETTER_ROW(GetVideoOverlayTextColor, unsigned char, "1", true),
    KDW_GETTER_ROW(GetVideoOverlayTextBackground, unsigned char, "30", true),
    KDW_GETTER_ROW(GetVideoOverlayAGCROIColor, unsigned char, "12", true),
    KDW_GETTER_ROW(GetVideoOverlayFocusROIColor, unsigned char, "13", true),
    KDW_GETTER_ROW(GetVideoOverlayUserDefinedFieldAvailable, bool, "true", true),
    KDW_GETTER_ROW(GetVideoOverlayShowUserDefinedField, bool, "false", true),
};

// The expected texts of kGetters are the values the tree starts with, such as "-5" for the
// brightness, so no setter may run on this tree before the rows are checked. A changed default in
// OutputTreeNodes needs the same change in the table.
TEST_P(Video, GettersReadTheirNodesAndCachedOnesOnlyOnce) {
    Open();
    kdw::test::ExpectGetterRows(sdk(), recorder(), kGetters);
}

// Path of the flag that shows or hides one overlay item. It is used by the initialiser of kSetters
// as well as by the tests, so it must be declared before that table.
std::string Display(const char* item) {
    return OverlayNode(item, "display");
}

// After the setter, its getter, the type and the value, a row gives the node and three texts: what
// is written, what the getter returns and what the database holds. They differ by kind of value:
// format 6 is written as "SXGA", read back as "6" and stored as "SXGA", while a bool true is
// written and read as "true" but stored as "1". Where kGetters has a row for the same getter, the
// value set here differs from the starting one, so a setter that does nothing cannot pass. The
// fractions 0.25 and 7.125 are exact in binary and survive the way through text.
const std::vector<kdw::test::SSetterRow> kSetters = {
    KDW_SETTER_ROW(SetVideoPreset, GetVideoPreset, unsigned char, 3, kVideo + "preset", "3", "3", "3"),
    KDW_SETTER_ROW(SetVideoFormat, GetVideoFormat, unsigned char, 6, kVideo + "format", "SXGA", "6", "SXGA"),
    KDW_SETTER_ROW(SetVideoUpdateRate, GetVideoUpdateRate, unsigned char, 0, kVideo + "updateRate", "Frame",
                   "0", "Frame"),
    KDW_SETTER_ROW(SetVideoPosition, GetVideoPosition, unsigned char, 2, kVideo + "position", "Offset", "2",
                   "Offset"),
    KDW_SETTER_ROW(SetVideoTemporalFilter, GetVideoTemporalFilter, unsigned char, 3,
                   kVideo + "temporalFilter", "4-Tap Motion Adaptive", "3", "4-Tap Motion Adaptive"),
    KDW_SETTER_ROW(SetVideoTemporalFilterThreshold, GetVideoTemporalFilterThreshold, unsigned short, 321,
                   kVideo + "temporalFilterThreshold", "321", "321", "321"),
    KDW_SETTER_ROW(SetVideoZoomFactor, GetVideoZoomFactor, unsigned char, 4, kVideo + "zoomFactor", "4/3x",
                   "4", "4/3x"),
    KDW_SETTER_ROW(SetVideoZoomBilinear, GetVideoZoomBilinear, bool, true, kVideo + "zoomBilinear", "true",
                   "true", "1"),
    KDW_SETTER_ROW(SetVideoBrightness, GetVideoBrightness, signed char, -20, kVideo + "brightness", "-20",
                   "-20", "-20"),
    KDW_SETTER_ROW(SetVideoContrast, GetVideoContrast, signed char, -3, kVideo + "contrast", "-3", "-3",
                   "-3"),
    KDW_SETTER_ROW(SetVideoAGCMethod, GetVideoAGCMethod, unsigned char, 3, kVideo + "agc.method", "Manual",
                   "3", "Manual"),
    KDW_SETTER_ROW(SetVideoAGCDampeningEnabled, GetVideoAGCDampeningEnabled, bool, false,
                   kVideo + "agc.dampeningEnabled", "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoAGCDampening, GetVideoAGCDampening, float, 0.25f, kVideo + "agc.dampening", "0.25",
                   "0.25", "0.25"),
    KDW_SETTER_ROW(SetVideoAGCFilterRateEnabled, GetVideoAGCFilterRateEnabled, bool, true,
                   kVideo + "agc.filterRateEnabled", "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoAGCFilterRate, GetVideoAGCFilterRate, double, 7.125, kVideo + "agc.filterRate",
                   "7.125", "7.125", "7.125"),
    KDW_SETTER_ROW(SetVideoAGCPlateauP, GetVideoAGCPlateauP, unsigned, 999, kVideo + "agc.plateau.p", "999",
                   "999", "999"),
    KDW_SETTER_ROW(SetVideoAGCManualLow, GetVideoAGCManualLow, unsigned short, 1234,
                   kVideo + "agc.manual.low", "1234", "1234", "1234"),
    KDW_SETTER_ROW(SetVideoAGCManualHigh, GetVideoAGCManualHigh, unsigned short, 16000,
                   kVideo + "agc.manual.high", "16000", "16000", "16000"),
    KDW_SETTER_ROW(SetVideoAGCDDESharpness, GetVideoAGCDDESharpness, unsigned short, 41,
                   kVideo + "agc.dde.sharpness", "41", "41", "41"),
    KDW_SETTER_ROW(SetVideoAGCDDEThreshold, GetVideoAGCDDEThreshold, unsigned short, 61,
                   kVideo + "agc.dde.threshold", "61", "61", "61"),
    KDW_SETTER_ROW(SetVideoAGCROIEnabled, GetVideoAGCROIEnabled, bool, false, kVideo + "agc.roi.enabled",
                   "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoAGCROIShowWhenEnabled, GetVideoAGCROIShowWhenEnabled, bool, true,
                   kVideo + "agc.roi.showWhenEnabled", "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayEnabled, GetVideoOverlayEnabled, bool, false, kVideo + "showOverlay",
                   "false", "false", "0"),
    // Each display flag turned the other way.
    KDW_SETTER_ROW(SetVideoOverlayShowDate, GetVideoOverlayShowDate, bool, false, Display("date"), "false",
                   "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowTime, GetVideoOverlayShowTime, bool, true, Display("time"), "true",
                   "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowLogo, GetVideoOverlayShowLogo, bool, false, Display("logo"), "false",
                   "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowFOV, GetVideoOverlayShowFOV, bool, true, Display("fov"), "true", "true",
                   "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowZoom, GetVideoOverlayShowZoom, bool, false, Display("zoom"), "false",
                   "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowFocus, GetVideoOverlayShowFocus, bool, true, Display("focus"), "true",
                   "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowLensTemp, GetVideoOverlayShowLensTemp, bool, false,
                   Display("lensTemperature"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowAirGapTemp, GetVideoOverlayShowAirGapTemp, bool, true,
                   Display("airGapTemperature"), "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowInternalTemp, GetVideoOverlayShowInternalTemp, bool, false,
                   Display("internalTemperature"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowChassisTemp, GetVideoOverlayShowChassisTemp, bool, true,
                   Display("chassisTemperature"), "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowFrontPanelTemp, GetVideoOverlayShowFrontPanelTemp, bool, false,
                   Display("frontPanelTemperature"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowAGCROI, GetVideoOverlayShowAGCROI, bool, true, Display("agcROI"),
                   "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowFocusROI, GetVideoOverlayShowFocusROI, bool, false,
                   Display("autoFocusROI"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowFlag, GetVideoOverlayShowFlag, bool, true, Display("flag"), "true",
                   "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowPalette, GetVideoOverlayShowPalette, bool, false, Display("palette"),
                   "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowIRIG, GetVideoOverlayShowIRIG, bool, true, Display("irig"), "true",
                   "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowFrameRate, GetVideoOverlayShowFrameRate, bool, false,
                   Display("frameRate"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowPreset, GetVideoOverlayShowPreset, bool, true, Display("preset"),
                   "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowHourMeter, GetVideoOverlayShowHourMeter, bool, false,
                   Display("operatingTime"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowMessage, GetVideoOverlayShowMessage, bool, true, Display("message"),
                   "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowCameraInfo, GetVideoOverlayShowCameraInfo, bool, false,
                   Display("cameraInfo"), "false", "false", "0"),
    KDW_SETTER_ROW(SetVideoOverlayShowStateName, GetVideoOverlayShowStateName, bool, true,
                   Display("stateFilename"), "true", "true", "1"),
    KDW_SETTER_ROW(SetVideoOverlayShowUserDefinedField, GetVideoOverlayShowUserDefinedField, bool, true,
                   Display("userDefinedField"), "true", "true", "1"),
    kdw::test::SSetterRow{"SetVideoOverlayUserDefinedFieldText",
                          [](CKDWSDKRTree& s) { return s.SetVideoOverlayUserDefinedFieldText("Line 'two'"); },
                          OverlayNode("userDefinedField", "userText"), "Line 'two'",
                          [](CKDWSDKRTree& s, std::string& out) {
                              // Large enough for whatever the getter delivers: at most 63
                              // characters, and it wants two bytes more than the text is long, so
                              // 65. Zeroed so that the array is a terminated string even if the
                              // call leaves it alone.
                              char text[80] = {};
                              const std::uint32_t code =
                                  s.GetVideoOverlayUserDefinedFieldText(text, sizeof text);
                              // Copied before the code is looked at; the row returns the code
                              // unchanged and leaves the judgement to the helper.
                              out = text;
                              return code;
                          },
                          "Line 'two'", "Line 'two'"},
};

// The helper gets the whole tree, not just the object and the recorder as in the getter test,
// because a row also states the text stored in the database.
TEST_P(Video, SettersWriteExactlyTheirNodes) {
    Open();
    kdw::test::ExpectSetterRows(m_tree, kSetters);
}

// Commands have no value of their own: calling one writes true to its node. The two paths are
// built the opposite way round: clearing the message is the leaf "clear" of the item "message",
// clearing the overlay is the leaf "display" of an item named "clear".
TEST_P(Video, CommandsWriteTrueToTheirNodes) {
    Open();
    kdw::test::ExpectCommandRows(sdk(), recorder(),
                                 {KDW_COMMAND_ROW(VideoOverlayClearMessage, OverlayNode("message", "clear")),
                                  KDW_COMMAND_ROW(VideoOverlayClear, OverlayNode("clear", "display"))});
}

// Enumerated settings travel as texts, so both directions can meet something without a
// counterpart: a text the getter does not know, or a number for which the setter has no text. Both
// are answered with kFailed by the object itself.
TEST_P(Video, ValuesAndTextsOutsideTheEnumerations) {
    // Both nodes exist and can be read; only their texts are unknown. The failures below therefore
    // come from the translation and not from the request.
    Open(OutputTreeNodes({{kVideo + "format", "pal"}, {kVideo + "agc.method", "Histogram"}}));
    // A start value that no call here should deliver. It is still 9 after both failed getters,
    // which shows that the output is written on success only.
    unsigned char value = 9;
    EXPECT_EQ(kFailed, sdk().GetVideoFormat(&value)); // letter case counts
    EXPECT_EQ(kFailed, sdk().GetVideoAGCMethod(&value));
    EXPECT_EQ(9, value);
    // The accepted numbers have gaps: 3 is valid for this filter and stands for "4-Tap Motion
    // Adaptive", yet 2 is refused. A plain upper bound would not be enough as a check.
    EXPECT_EQ(kFailed, sdk().SetVideoTemporalFilter(2)); // a value without text
    EXPECT_EQ(kFailed, sdk().SetVideoZoomFactor(6));
    EXPECT_EQ(kFailed, sdk().SetVideoFormat(101)); // the C layer's renumbering, never a camera text
    // The three refused setters fail before any request is made, so no invalid text can reach the
    // camera. Only writes are looked at because the two getters above did send their reads.
    EXPECT_TRUE(Writes(recorder().Calls()).empty());
    recorder().Clear();
    // One request after the clear shows that the camera was asked again: an answer that could not
    // be translated is not kept.
    EXPECT_EQ(kFailed, sdk().GetVideoFormat(&value)); // nothing was cached
    EXPECT_EQ(1u, recorder().Calls().size());
}

// ---- The update rate of a camera without its node ----------------------------------------------------

TEST_P(Video, MissingUpdateRateIsFrameAndCached) {
    // The second argument of OutputTreeNodes names the nodes to leave out, the first one those to
    // replace.
    Open(OutputTreeNodes({}, {kVideo + "updateRate"}));
    unsigned char rate = 9;
    ASSERT_EQ(0u, sdk().GetVideoUpdateRate(&rate));
    // The missing node is answered as success with 0, the value that is written as "Frame" in
    // kSetters, and not as an error.
    EXPECT_EQ(0, rate);
    EXPECT_EQ(1u, recorder().Calls().size());
    rate = 9;
    ASSERT_EQ(0u, sdk().GetVideoUpdateRate(&rate));
    EXPECT_EQ(0, rate);
    // Still the one request from the first call: the substitute value is cached like one that was
    // really read, so a camera without the node is not asked over and over.
    EXPECT_EQ(1u, recorder().Calls().size());
    // Without the cache the camera is asked each time; another failure is returned as it is.
    ASSERT_EQ(0u, sdk().SetCacheEnabled(false));
    ASSERT_EQ(0u, sdk().GetVideoUpdateRate(&rate));
    // With the cache off, the same call goes to the camera again and raises the count from 1 to 2,
    // while the substitute still applies.
    EXPECT_EQ(2u, recorder().Calls().size());
    // From here on a request on this node is answered with code 1, which is not the answer for an
    // absent path. Only the absent node is replaced by 0; this code has to come through to the
    // caller.
    recorder().Inject(kVideo + "updateRate", 1);
    rate = 9;
    EXPECT_EQ(1u, sdk().GetVideoUpdateRate(&rate));
    // The 9 put in just before is untouched, so neither the substitute nor an earlier value is
    // delivered along with an error.
    EXPECT_EQ(9, rate);
}

// Counterpart to the missing node: here the node exists but holds a text outside the enumeration.
// That is a failure with the output left alone, and does not fall back to 0.
TEST_P(Video, UnknownUpdateRateTextFails) {
    Open(OutputTreeNodes({{kVideo + "updateRate", "Line"}}));
    unsigned char rate = 9;
    EXPECT_EQ(kFailed, sdk().GetVideoUpdateRate(&rate));
    EXPECT_EQ(9, rate);
}

// ---- Latched and committed groups ------------------------------------------------------------------

TEST_P(Video, AGCROIReadOnceUntilWrittenOrCleared) {
    // The region is read and written as one group. Reading first sets "read" to true and then
    // fetches the four values; writing sends the four values and sets "commit" to true last. The
    // object caches the group as a whole.
    Open();
    const std::string g = kVideo + "agc.roi.";
    // The order matters: the latch must come before the first value, otherwise the four numbers
    // need not belong together. The latch is a write, which is why Requests is compared here and
    // not only the reads.
    const std::vector<std::string> latchAndReads = {
        "resSetBool " + g + "read = true", "resGetUInt16 " + g + "xOffset = 32",
        "resGetUInt16 " + g + "yOffset = 24", "resGetUInt16 " + g + "width = 256",
        "resGetUInt16 " + g + "height = 192"};
    unsigned short x = 0, y = 0, w = 0, h = 0;
    // Two rounds against a list of five requests: the first round accounts for all five, so the
    // second was answered from the cache, latch included.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(0u, sdk().GetVideoAGCROI(&x, &y, &w, &h));
        EXPECT_EQ((std::vector<unsigned short>{32, 24, 256, 192}), (std::vector<unsigned short>{x, y, w, h}));
    }
    EXPECT_EQ(latchAndReads, Requests(recorder().Calls()));

    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetVideoAGCROI(8, 16, 128, 96));
    // Commit comes after the fourth value. Sent any earlier, it would cover only part of the new
    // region.
    EXPECT_EQ((std::vector<std::string>{g + "xOffset = 8", g + "yOffset = 16", g + "width = 128",
                                        g + "height = 96", g + "commit = true"}),
              Writes(recorder().Calls()));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetVideoAGCROI(&x, &y, &w, &h));
    // The written region comes back without a request, so a successful setter fills the cache
    // itself and does not merely drop the old entry.
    EXPECT_EQ((std::vector<unsigned short>{8, 16, 128, 96}), (std::vector<unsigned short>{x, y, w, h}));
    EXPECT_TRUE(recorder().Calls().empty());

    // Emptying the cache forces the next read to the tree. It returns the same four numbers, now
    // from the nodes, and costs the full sequence again: one latch and four reads.
    ASSERT_EQ(0u, sdk().ClearCache());
    ASSERT_EQ(0u, sdk().GetVideoAGCROI(&x, &y, &w, &h));
    EXPECT_EQ((std::vector<unsigned short>{8, 16, 128, 96}), (std::vector<unsigned short>{x, y, w, h}));
    EXPECT_EQ(5u, recorder().Calls().size());
}

// A group is all or nothing for the caller. If one member fails, the getter delivers none of the
// values, the setter sends no commit, and the cache takes nothing from either.
TEST_P(Video, GroupFailuresDeliverAndCacheNothing) {
    Open();
    const std::string roi = kVideo + "agc.roi.";
    // Width is third in the sequence, so both offsets succeed before it fails and height comes
    // after it. The injected code applies to reads and writes of the node alike, which serves the
    // getter and the setter below.
    recorder().Inject(roi + "width", 165);
    unsigned short x = 1, y = 2, w = 3, h = 4;
    EXPECT_EQ(165u, sdk().GetVideoAGCROI(&x, &y, &w, &h));
    // The offsets 32 and 24 had already been read when width failed, yet x and y keep 1 and 2:
    // values are handed out only once the group is complete.
    EXPECT_EQ((std::vector<unsigned short>{1, 2, 3, 4}), (std::vector<unsigned short>{x, y, w, h}));
    EXPECT_TRUE(recorder().CallsOn(roi + "height").empty());
    EXPECT_EQ(165u, sdk().SetVideoAGCROI(0, 0, 64, 64));
    // The offsets were written, but without the commit the group is not completed.
    EXPECT_TRUE(recorder().CallsOn(roi + "commit").empty());
    // Injecting 0 lifts the failure.
    recorder().Inject(roi + "width", 0);

    const std::string offset = kVideo + "offset.";
    // The same check for the signed pair, failing on its last member: x goes through each time and
    // y does not.
    recorder().Inject(offset + "y", 1);
    short ox = 5, oy = 6;
    EXPECT_EQ(1u, sdk().GetVideoOffset(&ox, &oy));
    EXPECT_EQ(1u, sdk().SetVideoOffset(100, -100));
    EXPECT_TRUE(recorder().CallsOn(offset + "commit").empty());
    // The outputs still hold 5 and 6, although x had been read as -12 before y failed.
    EXPECT_EQ(5, ox);
    EXPECT_EQ(6, oy);
    recorder().Inject(offset + "y", 0);
    // Cleared so that the three calls counted below belong to the one read that follows.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetVideoOffset(&ox, &oy));
    EXPECT_EQ(100, ox); // the x write went through before the failure
    EXPECT_EQ(34, oy);
    // Latch, x and y: the pair is fetched in full, so neither the failed read nor the failed write
    // left anything in the cache. The values are 100 from the half-finished write and 34 from the
    // starting tree.
    EXPECT_EQ(3u, recorder().Calls().size());
}

// The offset follows the same pattern as the AGC region with two signed values. Negative numbers
// are used for reading and writing, so that a mix-up with an unsigned type would show at once: -12
// as unsigned short would be 65524.
TEST_P(Video, OffsetIsLatchedCommittedAndCached) {
    Open();
    short x = 0, y = 0;
    ASSERT_EQ(0u, sdk().GetVideoOffset(&x, &y));
    EXPECT_EQ(-12, x);
    EXPECT_EQ(34, y);
    const std::string g = kVideo + "offset.";
    EXPECT_EQ((std::vector<std::string>{"resSetBool " + g + "read = true", "resGetInt16 " + g + "x = -12",
                                        "resGetInt16 " + g + "y = 34"}),
              Requests(recorder().Calls()));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetVideoOffset(-300, 200));
    // Both values go out before the commit, in the order x, y.
    EXPECT_EQ((std::vector<std::string>{g + "x = -300", g + "y = 200", g + "commit = true"}),
              Writes(recorder().Calls()));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetVideoOffset(&x, &y));
    EXPECT_EQ(-300, x);
    EXPECT_EQ(200, y);
    // An empty recorder proves that -300 and 200 came from what the setter cached.
    EXPECT_TRUE(recorder().Calls().empty());
    // Reads the file itself and so bypasses object and cache: the cached pair and the stored one
    // must agree.
    const auto stored = kdw::test::DatabaseValues(m_tree.file());
    EXPECT_EQ("-300", stored.at(g + "x"));
    EXPECT_EQ("200", stored.at(g + "y"));
}

// ---- The manual AGC pair -------------------------------------------------------------------------

TEST_P(Video, ManualPairLowThenHighAndAFailingLowStops) {
    Open();
    const std::string low = kVideo + "agc.manual.low", high = kVideo + "agc.manual.high";
    unsigned short l = 0, h = 0;
    ASSERT_EQ(0u, sdk().GetVideoAGCManual(&l, &h));
    EXPECT_EQ(1000, l);
    EXPECT_EQ(15000, h);
    // Exactly two requests, with no latch before them.
    EXPECT_EQ(
        (std::vector<std::string>{"resGetUInt16 " + low + " = 1000", "resGetUInt16 " + high + " = 15000"}),
        Requests(recorder().Calls()));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetVideoAGCManual(100, 16383));
    EXPECT_EQ((std::vector<std::string>{low + " = 100", high + " = 16383"}), Writes(recorder().Calls()));

    // From now on each request on the low node answers 170, for reads as well as writes. The
    // recorder is cleared afterwards so that only the next setter's calls are compared.
    recorder().Inject(low, 170);
    recorder().Clear();
    EXPECT_EQ(170u, sdk().SetVideoAGCManual(200, 300));
    // The recorder notes a write even if it is answered with an error, so the failed low value is
    // listed. The absence of high shows that the setter stopped there.
    EXPECT_EQ(std::vector<std::string>{low + " = 200"}, Writes(recorder().Calls()));
    // The cache kept the pair written before; a failing low read stops the pair too.
    l = h = 0;
    // This succeeds although low is still set to fail, because the cache answers and no request is
    // made. The failed write of 200 neither replaced nor dropped the pair 100 and 16383.
    ASSERT_EQ(0u, sdk().GetVideoAGCManual(&l, &h));
    EXPECT_EQ(100, l);
    EXPECT_EQ(16383, h);
    // Without the cached pair the getter has to ask the camera and meets the injected failure on
    // low.
    ASSERT_EQ(0u, sdk().ClearCache());
    recorder().Clear();
    h = 7;
    EXPECT_EQ(170u, sdk().GetVideoAGCManual(&l, &h));
    // The 7 survives, and high was never requested.
    EXPECT_EQ(7, h);
    EXPECT_TRUE(recorder().CallsOn(high).empty());
}

// ---- Item and text colours -----------------------------------------------------------------------

// The text items in the order they are coloured together.
const std::vector<std::string> kTextItems = {"date",
                                             "airGapTemperature",
                                             "chassisTemperature",
                                             "flag",
                                             "frameRate",
                                             "frontPanelTemperature",
                                             "internalTemperature",
                                             "irig",
                                             "lensTemperature",
                                             "palette",
                                             "preset",
                                             "fov",
                                             "focus",
                                             "zoom",
                                             "message",
                                             "operatingTime",
                                             "time",
                                             "cameraInfo",
                                             "stateFilename"};

// A tree that displays the date alone.
std::vector<tyx::res::test::STreeNode> DateOnlyNodes() {
    // Every known item gets an explicit flag, the logo and the two region frames included, so the
    // result does not depend on which items the default tree displays.
    std::vector<std::pair<std::string, std::string>> replace;
    for (const char* item : kdw::test::kOverlayItems)
        replace.emplace_back(Display(item), std::string(item) == "date" ? "true" : "false");
    return OutputTreeNodes(replace);
}

// Setting the text colour is one call that walks all of kTextItems. For each item it reads the
// display flag and writes the colour; an item that is displayed is also switched off and on again.
// With only the date displayed, that makes 19 colour writes and 2 flag writes, 21 in all.
TEST_P(Video, TextColourWithOnlyTheDateDisplayed) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        // Each round opens a tree of its own instead of the fixture's, so the second starts with
        // an empty cache, an empty recorder and unchanged colours.
        CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), DateOnlyNodes()));
        const char* node = background ? "bgColor" : "fgColor";
        // Taken before the call as the reference for the comparison below.
        const auto before = kdw::test::DatabaseValues(tree.file());
        ASSERT_EQ(0u, background ? tree.sdk().SetVideoOverlayTextBackground(3)
                                 : tree.sdk().SetVideoOverlayTextColor(3));
        std::vector<std::string> expected;
        std::map<std::string, std::string> colours;
        // Builds the exact sequence of writes in the order of kTextItems. Reordering that list
        // without the object's own order changing too breaks this comparison.
        for (const std::string& item : kTextItems) {
            expected.push_back(OverlayNode(item, node) + " = 3");
            colours[OverlayNode(item, node)] = "3";
            // The date is first in the list, so the toggle follows directly on its colour and
            // precedes the colours of the remaining 18 items. The flag ends as true, as it began.
            if (item == "date") {
                expected.push_back(Display("date") + " = false");
                expected.push_back(Display("date") + " = true");
            }
        }
        EXPECT_EQ(expected, Writes(tree.recorder().Calls()));
        // Every text item's display flag read once; the logo and ROI items untouched.
        EXPECT_EQ(19u, kdw::test::CallsOf(tree.recorder().Calls(), "resGetBool").size());
        // These three items have colours too but do not belong to the text: not even their flags
        // are read.
        for (const char* item : {"logo", "agcROI", "autoFocusROI"})
            EXPECT_TRUE(tree.recorder().CallsOn(Display(item)).empty()) << item;
        // The database differs in the 19 colours alone: the date is displayed again.
        std::map<std::string, std::string> changed;
        // Collects what differs from the snapshot. A path that did not exist before makes at()
        // throw and so fails the test, which means that an added node is noticed as well. The new
        // colour must differ from each item's starting one, or that item would be absent from the
        // result.
        for (const auto& [path, value] : kdw::test::DatabaseValues(tree.file()))
            if (before.at(path) != value)
                changed[path] = value;
        EXPECT_EQ(colours, changed);
        // Cached: the getter answers without a request.
        tree.recorder().Clear();
        unsigned char colour = 0;
        ASSERT_EQ(0u, background ? tree.sdk().GetVideoOverlayTextBackground(&colour)
                                 : tree.sdk().GetVideoOverlayTextColor(&colour));
        // One number stands for all 19 items; the setter stored it as the value of the matching
        // getter.
        EXPECT_EQ(3, colour);
        EXPECT_TRUE(tree.recorder().Calls().empty());
    }
}

// The items are written one after another with no commit, so a failure in the middle leaves the
// earlier ones changed. This fixes where the walk stops and what the getter says afterwards.
TEST_P(Video, TextColourStopsAtTheFirstFailureAndCachesNothing) {
    Open();
    unsigned char colour = 0;
    ASSERT_EQ(0u, sdk().GetVideoOverlayTextColor(&colour)); // cached: 1
    // The flag is fourth in kTextItems: date, air gap and chassis temperature come before it, the
    // frame rate directly after it.
    recorder().Inject(OverlayNode("flag", "fgColor"), 165);
    recorder().Clear();
    EXPECT_EQ(165u, sdk().SetVideoOverlayTextColor(9));
    // Not even the display flag of the fifth item is read, so the walk ended at the failure.
    EXPECT_TRUE(recorder().CallsOn(Display("frameRate")).empty());
    const auto stored = kdw::test::DatabaseValues(m_tree.file());
    EXPECT_EQ("9", stored.at(OverlayNode("chassisTemperature", "fgColor"))); // written before the failure
    // 17 is the starting colour, untouched by the call.
    EXPECT_EQ("17", stored.at(OverlayNode("frameRate", "fgColor")));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetVideoOverlayTextColor(&colour));
    EXPECT_EQ(1, colour);
    // The 1 comes from the cache, which a failed setter leaves as it was, and no request is made.
    EXPECT_TRUE(recorder().Calls().empty());
    // A failing toggle of a displayed item is answered too (the date is displayed).
    recorder().Inject(OverlayNode("flag", "fgColor"), 0);
    // Naming the function limits the failure to bool writes: reading the date's flag still
    // succeeds, so the call reaches the toggle and fails there.
    recorder().Inject("resSetBool", Display("date"), 170);
    EXPECT_EQ(170u, sdk().SetVideoOverlayTextBackground(4));
    // The air gap temperature is second, right behind the date. Its background is not written, so
    // a failed toggle ends the walk just as a failed colour does.
    EXPECT_TRUE(recorder().CallsOn(OverlayNode("airGapTemperature", "bgColor")).empty());
}

// The colour setters for one item follow the same steps as the text setters: read the flag, write
// the colour, and toggle the flag if the item is displayed. The two region setters have getters of
// their own, while the setters that take an item name can reach any item of the overlay.
TEST_P(Video, ROIColoursAndSingleItems) {
    Open();
    // The AGC ROI is not displayed in the tree, the focus ROI is.
    ASSERT_EQ(0u, sdk().SetVideoOverlayAGCROIColor(5));
    // A hidden item gets its colour and nothing more; its flag is not written.
    EXPECT_EQ(std::vector<std::string>{OverlayNode("agcROI", "fgColor") + " = 5"},
              Writes(recorder().Calls()));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetVideoOverlayFocusROIColor(6));
    // A displayed item needs three writes: the colour, then the flag off, then on. The last one
    // must restore the display.
    EXPECT_EQ(
        (std::vector<std::string>{OverlayNode("autoFocusROI", "fgColor") + " = 6",
                                  Display("autoFocusROI") + " = false", Display("autoFocusROI") + " = true"}),
        Writes(recorder().Calls()));
    recorder().Clear();
    unsigned char agc = 0, focus = 0;
    ASSERT_EQ(0u, sdk().GetVideoOverlayAGCROIColor(&agc));
    ASSERT_EQ(0u, sdk().GetVideoOverlayFocusROIColor(&focus));
    EXPECT_EQ(5, agc);
    EXPECT_EQ(6, focus);
    // Both colours were cached by their setters.
    EXPECT_TRUE(recorder().Calls().empty());
    // A single item written through the member makes the getter that reads its node ask again.
    unsigned char text = 0, background = 0;
    // Fills the cache on purpose, so that the later write to the date's background has an old
    // value to displace. The AGC region's colour is already cached from above.
    ASSERT_EQ(0u, sdk().GetVideoOverlayTextBackground(&background));
    // The name leads to the same node that GetVideoOverlayAGCROIColor reads, and "date" to the
    // nodes behind the two text getters. If these writes left the cache alone, the getters below
    // would return the old 5 and the old background instead of 8 and 10.
    ASSERT_EQ(0u, sdk().SetVideoOverlayItemColor("agcROI", 8));
    ASSERT_EQ(0u, sdk().SetVideoOverlayItemColor("date", 9));
    ASSERT_EQ(0u, sdk().SetVideoOverlayItemBackground("date", 10));
    ASSERT_EQ(0u, sdk().GetVideoOverlayAGCROIColor(&agc));
    ASSERT_EQ(0u, sdk().GetVideoOverlayTextColor(&text));
    ASSERT_EQ(0u, sdk().GetVideoOverlayTextBackground(&background));
    EXPECT_EQ((std::vector<unsigned>{8, 9, 10}), (std::vector<unsigned>{agc, text, background}));
    recorder().Clear();

    // The logo has no colour getter and is no text item, but it can be coloured by name and is
    // toggled like the others because it is displayed.
    ASSERT_EQ(0u, sdk().SetVideoOverlayItemBackground("logo", 40));
    EXPECT_EQ((std::vector<std::string>{OverlayNode("logo", "bgColor") + " = 40",
                                        Display("logo") + " = false", Display("logo") + " = true"}),
              Writes(recorder().Calls()));
    // A failing display read writes nothing; an item the camera lacks answers the path error.
    recorder().Clear();
    // The flag is read before the colour is written. With that read failing, the whole call must
    // end without changing anything.
    recorder().Inject(Display("time"), 1);
    EXPECT_EQ(1u, sdk().SetVideoOverlayItemColor("time", 2));
    // The three codes differ by cause: 160 for a name whose node does not exist in the tree, 166
    // for a null or an empty name.
    EXPECT_EQ(160u, sdk().SetVideoOverlayItemColor("compass", 2));
    EXPECT_EQ(166u, sdk().SetVideoOverlayItemColor(nullptr, 2));
    EXPECT_EQ(166u, sdk().SetVideoOverlayItemColor("", 2));
    EXPECT_TRUE(Writes(recorder().Calls()).empty());
}

// ---- The camera's overlay defaults ---------------------------------------------------------------

TEST_P(Video, UseDefaultsAsksEveryDisplayFlagAgain) {
    // Resetting the overlay changes display flags in the camera behind the object's back, so
    // cached flags can no longer be relied on. Every flag is cached first, then the reset is made,
    // then each getter is checked for whether it asks again.
    Open();
    std::vector<kdw::test::SGetterRow> displays;
    // Picks the flags by the word "Show" in the getter's name. A new row in kGetters with that
    // word joins automatically and changes the count expected below.
    for (const kdw::test::SGetterRow& row : kGetters)
        if (std::string(row.name).find("Show") != std::string::npos)
            displays.push_back(row);
    ASSERT_EQ(24u, displays.size()); // 22 items, the AGC ROI when enabled and the user-defined field
    std::string value;
    // Puts every flag into the cache; without this the requests counted later would prove nothing.
    for (const kdw::test::SGetterRow& row : displays)
        ASSERT_EQ(0u, row.get(sdk(), value)) << row.name;
    recorder().Clear();
    ASSERT_EQ(0u, sdk().VideoOverlayUseDefaults());
    // The reset is two writes: the overlay's own command, which lies outside the video branch, and
    // then the region's flag, set explicitly to true.
    EXPECT_EQ((std::vector<std::string>{".system.settings.overlay.goToDefault = true",
                                        kVideo + "agc.roi.showWhenEnabled = true"}),
              Writes(recorder().Calls()));
    for (const kdw::test::SGetterRow& row : displays) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the count is that of a single getter.
        recorder().Clear();
        ASSERT_EQ(0u, row.get(sdk(), value));
        const bool roiShow = std::string(row.name) == "GetVideoAGCROIShowWhenEnabled";
        // One request per flag shows that its cached value was dropped. The region's flag is the
        // exception with none: the value was written by the object itself and is therefore known.
        EXPECT_EQ(roiShow ? 0u : 1u, recorder().Calls().size()); // the written flag stays cached
        if (roiShow) {
            // The tree started with false for this flag, so true can only come from the write
            // during the reset.
            EXPECT_EQ("true", value);
        }
    }
}

// The two writes of the reset are failed in turn. The cached flags are given up only when both
// have succeeded.
TEST_P(Video, UseDefaultsStopsAtTheFirstFailure) {
    Open();
    bool shown = false;
    // Caches one flag as a probe for the last check of the test.
    ASSERT_EQ(0u, sdk().GetVideoOverlayShowDate(&shown));
    recorder().Inject(".system.settings.overlay.goToDefault", 165);
    recorder().Clear();
    EXPECT_EQ(165u, sdk().VideoOverlayUseDefaults());
    // A failing first write ends the call; the region's flag is not written.
    EXPECT_EQ(1u, recorder().Calls().size());
    // The first write works again and the second one fails, which is the later of the two possible
    // ends. Its code is returned as it is.
    recorder().Inject(".system.settings.overlay.goToDefault", 0);
    recorder().Inject(kVideo + "agc.roi.showWhenEnabled", 170);
    EXPECT_EQ(170u, sdk().VideoOverlayUseDefaults());
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetVideoOverlayShowDate(&shown));
    EXPECT_TRUE(recorder().Calls().empty()); // nothing invalidated after a failure
}

// ---- The user-defined field ----------------------------------------------------------------------

TEST_P(Video, UserTextOfSixtyFiveIsRefusedAndSixtyFourWritten) {
    // Setter limits: 65 characters are refused and 64 are accepted. The getter is stricter by one,
    // so a text of exactly 64 can be written and stored but not fetched through it.
    Open();
    const std::string node = OverlayNode("userDefinedField", "userText");
    EXPECT_EQ(169u, sdk().SetVideoOverlayUserDefinedFieldText(std::string(65, 'a').c_str()));
    // The length is checked before any request, so the camera never sees the long text.
    EXPECT_TRUE(recorder().Calls().empty());
    const std::string sixtyFour(64, 'b');
    ASSERT_EQ(0u, sdk().SetVideoOverlayUserDefinedFieldText(sixtyFour.c_str()));
    EXPECT_EQ(std::vector<std::string>{node + " = " + sixtyFour}, Writes(recorder().Calls()));
    EXPECT_EQ(sixtyFour, kdw::test::DatabaseValues(m_tree.file()).at(node));
    EXPECT_EQ(166u, sdk().SetVideoOverlayUserDefinedFieldText(nullptr));
    // Sixty-four characters are held but never delivered, from the cache or the camera alike.
    std::vector<char> buffer(300, 'x');
    recorder().Clear();
    // The buffer of 300 is ample, so the refusal is due to the length of the text alone.
    EXPECT_EQ(kFailed, sdk().GetVideoOverlayUserDefinedFieldText(buffer.data(), 300));
    EXPECT_EQ('\0', buffer[0]);
    // No request was made, so the setter had cached the 64 characters and the getter refused the
    // cached copy.
    EXPECT_TRUE(recorder().Calls().empty());
    // The same call once more with the cache emptied: now the text comes from the camera and is
    // refused in the same way.
    ASSERT_EQ(0u, sdk().ClearCache());
    EXPECT_EQ(kFailed, sdk().GetVideoOverlayUserDefinedFieldText(buffer.data(), 300));
}

// Two conditions decide: the text has at most 63 characters, and the buffer is at least two bytes
// larger than the text. So 63 fits into 65 but not into 64, an empty text needs 2, and 64 in 66
// meets the second condition but fails the first.
TEST_P(Video, UserTextDeliveredUpToSixtyThreeWhateverTheBuffer) {
    const std::string node = OverlayNode("userDefinedField", "userText");
    const struct {
        std::size_t length;
        int size;
        std::uint32_t code;
    } cases[] = {
        {63, 300, 0},      {63, 65, 0},     {63, 64, kFailed}, {64, 300, kFailed},
        {64, 66, kFailed}, {0, 1, kFailed}, {0, 2, 0},         {10, 0, kFailed},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " in " << c.size);
        const std::string text(c.length, 'q');
        // Written directly to the tree and not through the setter, so that each case begins with a
        // text the object has not seen.
        ASSERT_EQ(0, resSetString(m_tree.tree(), node.c_str(), text.c_str(), false));
        // The object does not know of the direct write and would otherwise go on answering with
        // the text of the case before.
        ASSERT_EQ(0u, sdk().ClearCache());
        recorder().Clear();
        for (int round = 0; round < 2; ++round) { // the camera, then the cache
            // One byte more than the getter is told about. That last byte is the guard checked
            // below, and it also keeps the vector non-empty for the case with size 0.
            std::vector<char> buffer(c.size + 1, 'x');
            EXPECT_EQ(c.code, sdk().GetVideoOverlayUserDefinedFieldText(buffer.data(), c.size));
            if (c.code == 0) {
                EXPECT_EQ(text, buffer.data());
            } else if (c.size > 0) {
                EXPECT_EQ('\0', buffer[0]); // emptied first
            }
            EXPECT_EQ('x', buffer[c.size]); // nothing beyond the buffer
        }
        // Counts the reads of both rounds. A delivered text is cached and costs one request; a
        // refused one is not kept, so the second round asks the camera again and the count is 2.
        EXPECT_EQ(c.code == 0 && c.length <= 64 ? 1u : 2u, recorder().CallsOn(node).size());
    }
}

// The question whether the camera has this field is always answered with code 0; the reason for a
// no shows only in the cache. An absent node is a lasting answer and is cached, a failed request
// is not.
TEST_P(Video, UserFieldAvailabilityIsNeverAnError) {
    const std::string display = Display("userDefinedField");
    // Starts as true so that the false expected below has to come from the call.
    bool available = true;
    {
        // The inner scope closes this tree before the fixture's is opened.
        CRuleTree without;
        ASSERT_EQ(0, without.Open(GetParam(), OutputTreeNodes({}, {display})));
        ASSERT_EQ(0u, without.sdk().GetVideoOverlayUserDefinedFieldAvailable(&available));
        EXPECT_FALSE(available);
        ASSERT_EQ(0u, without.sdk().GetVideoOverlayUserDefinedFieldAvailable(&available));
        // One request for two calls: the absence itself was remembered.
        EXPECT_EQ(1u, without.recorder().Calls().size()); // cached
    }
    Open(); // its recorder is in use again once the other tree is gone
    // A camera that cannot be asked has no field, and is asked again next time.
    recorder().Inject(display, 1);
    // Set back to true, since the variable still holds false from the first tree.
    available = true;
    EXPECT_EQ(0u, sdk().GetVideoOverlayUserDefinedFieldAvailable(&available));
    EXPECT_FALSE(available);
    recorder().Inject(display, 0);
    ASSERT_EQ(0u, sdk().GetVideoOverlayUserDefinedFieldAvailable(&available));
    EXPECT_TRUE(available);
    // The failed request and the successful one. Had the failure been cached as a no, the second
    // call would have returned false without asking.
    EXPECT_EQ(2u, recorder().CallsOn(display).size());
}

// Runs every test of the fixture twice, once per transport. Tests that open their own CRuleTree
// pass GetParam() on for this reason; a fixed transport there would leave the other one untested.
INSTANTIATE_TEST_SUITE_P(Trees, Video, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
