// The filter wheel, the detector voltages and the calibration flag of the resource-tree back-end
// over camera trees opened directly and through the test server over TCP, with a recorder between
// object and tree.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using kdw::test::CameraTreeWith;
using kdw::test::Requests;
using kdw::test::Writes;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;
using namespace kdw::test::node_types;

// The trailing dot lets a voltage's name and its node be appended directly: kVoltages +
// "vos.voltageIn". The request that lists the voltages goes to the same path without that dot, as
// the error injected in VoltageLimitsDisplayNamesAndList shows.
const std::string kVoltages = ".system.manufacturing.hw.biasesAndOffsets.";

// A node built from path, type and value alone states no limits, so a node whose limits a test
// reads is built here. The value is passed as text, like in the other nodes, the limits as
// numbers.
STreeNode Limited(const std::string& path, const std::string& value, double minimum, double maximum) {
    STreeNode node(path, D, value);
    node.limitKind = resLimitsDouble;
    node.minimum = minimum;
    node.maximum = maximum;
    return node;
}

// A wheel of four filters 11 to 14 with filter 12 in place and slots 0, 1 and 3 configured; the
// named voltages "vdet" (settable, limits -2 to 3, a display name), "vos" (settable, no limits) and
// "temp" (measured only), in that order; the global offset and skimming; the flag.
std::vector<STreeNode> FilterTreeNodes() {
    // Input and output of a voltage differ on purpose ("vdet" 1.25 against 1.2, "vos" 0.5 against
    // 0.45), so a value read back tells which node it came from. The order of the voltages matters
    // too: ListVoltages is expected to return it unchanged.
    std::vector<STreeNode> nodes = {
        {".system.settings.filter.present", B, "true"},
        {".system.settings.filter.scan", B, "false"},
        {".system.settings.filter.filterAt0", I, "11"},
        {".system.settings.filter.filterAt1", I, "12"},
        {".system.settings.filter.filterAt2", I, "13"},
        {".system.settings.filter.filterAt3", I, "14"},
        {".system.settings.filter.current", I, "12"},
        {".system.settings.filter.config.filterIDInSlot0", I, "21"},
        {".system.settings.filter.config.filterIDInSlot1", I, "22"},
        {".system.settings.filter.config.filterIDInSlot3", I, "24"},
        Limited(kVoltages + "vdet.voltageIn", "1.25", -2, 3),
        {kVoltages + "vdet.voltageOut", D, "1.2"},
        {kVoltages + "vdet.displayName", A, "Detector bias"},
        {kVoltages + "vos.voltageIn", D, "0.5"},
        {kVoltages + "vos.voltageOut", D, "0.45"},
        {kVoltages + "temp.voltageOut", D, "2.75"},
        Limited(".system.offset.global", "0.75", -1.5, 1.5),
        {".system.settings.fpa.skimmingEnabled", B, "true"},
        {".system.settings.fpa.skimmingVoltage", D, "0.25"},
        Limited(".system.bias.detector", "3.5", 0, 5),
        {".system.settings.flag.present", B, "true"},
        {".system.settings.flag.tempControlled", B, "false"},
        {".system.settings.flag.state", A, "infov"},
        {".system.settings.flag.setpoint", D, "35.5"},
        {".system.settings.flag.coolerPower", A, "ON"},
        {".system.settings.nuc.auto.enabled", B, "true"},
        {".system.settings.nuc.auto.useDeltaTemp", B, "false"},
        {".system.settings.nuc.auto.deltaTemp", D, "1.5"},
        {".system.settings.nuc.auto.useDeltaTime", B, "true"},
        {".system.settings.nuc.auto.deltaTime", I, "600"},
    };
    // Presets 0 to 3 each get a load tag and a load switch, which the calibration loading in
    // GainLevelAndCalibrationDropTheValuesTheyChange relies on.
    for (unsigned p = 0; p < 4; ++p) {
        nodes.push_back({kdw::test::PresetNode(p, "cal.loadtag"), A, ""});
        nodes.push_back({kdw::test::PresetNode(p, "cal.load"), B, "false"});
    }
    return nodes;
}

// The camera's nodes with those above, each entry of replace (a path and a value) replacing its
// node's value, each path in drop left out.
std::vector<STreeNode> FilterTree(const std::vector<std::pair<std::string, std::string>>& replace = {},
                                  const std::vector<std::string>& drop = {}) {
    // The edits come after the merge with the camera's nodes, so replace also reaches nodes that
    // FilterTreeNodes does not name, such as ".version.product.roicType" in the skimming test.
    std::vector<STreeNode> nodes = CameraTreeWith(FilterTreeNodes());
    kdw::test::EditTreeNodes(nodes, replace, drop);
    return nodes;
}

// Each test runs once per transport, the parameter that GetParam() returns. The tree is not opened
// by the fixture itself: a test calls OpenFilters first, or opens CRuleTree objects of its own
// where it needs another tree or empty caches.
class Filters : public kdw::test::CCameraTest {
protected:
    void OpenFilters() { Open(FilterTree()); }
    // The paths of the requests since the last Clear.
    std::vector<std::string> Paths() const {
        // Timeout changes are left out, so that the list can be compared with the nodes asked for.
        // Order and repeats are kept, which lets a test take back() as the last node requested.
        std::vector<std::string> paths;
        for (const kdw::test::SResCall& c : m_tree.calls())
            if (c.function != "resSetTimeout")
                paths.push_back(c.path);
        return paths;
    }
};

// Node of wheel position i, counted from 0: Position(3) ends in "filterAt3", which holds 14. This
// is not the configured slot of the same number, whose node is "config.filterIDInSlot3" and holds
// 24.
std::string Position(unsigned i) {
    return ".system.settings.filter.filterAt" + std::to_string(i);
}

// ---- Filter wheel --------------------------------------------------------------------------------

TEST_P(Filters, PlainAndCachedValues) {
    OpenFilters();
    // A row holds the getter, its value type, the expected value as text, whether the value is
    // cached, and any leading arguments. Texts from the tree are translated on the way: the state
    // "infov" is expected as 1 and the cooler power "ON" as true. The named voltages are the rows
    // marked as not cached.
    const std::vector<kdw::test::SGetterRow> rows = {
        KDW_GETTER_ROW(GetFilterWheelPresent, bool, "true", true),
        KDW_GETTER_ROW(GetCurrentFilterID, unsigned char, "12", true),
        KDW_GETTER_ROW(GetGlobalOffsetVoltage, float, "0.75", true),
        KDW_GETTER_ROW(GetSkimmingEnabled, bool, "true", true),
        KDW_GETTER_ROW(GetSkimmingVoltage, float, "0.25", true),
        KDW_GETTER_ROW(GetFlagPresent, bool, "true", true),
        KDW_GETTER_ROW(GetFlagTemperatureControlled, bool, "false", true),
        KDW_GETTER_ROW(GetFlagState, unsigned char, "1", true),
        KDW_GETTER_ROW(GetFlagDesiredTemperature, float, "35.5", true),
        KDW_GETTER_ROW(GetFlagCoolerEnabled, bool, "true", true),
        KDW_GETTER_ROW(GetFilterIDInSlot, unsigned char, "22", true, 1),
        KDW_GETTER_ROW(GetVoltage, float, "1.25", false, "vdet"),
        KDW_GETTER_ROW(GetVoltage, float, "2.75", false, "temp"),
    };
    kdw::test::ExpectGetterRows(sdk(), recorder(), rows);

    // Limits take two outputs and so do not fit a getter row. The values are exact in binary,
    // which allows plain equality on floats here and in the tests below.
    float low = 0, high = 0;
    EXPECT_EQ(0u, sdk().GetGlobalOffsetVoltageLimits(&low, &high));
    EXPECT_EQ(-1.5f, low);
    EXPECT_EQ(1.5f, high);
    // Clearing between the two calls makes the empty list below speak for the second call alone.
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetGlobalOffsetVoltageLimits(&low, &high));
    EXPECT_TRUE(recorder().Calls().empty()) << "the limits are cached";
}

TEST_P(Filters, SettersWriteTheirNodeAndTheCurrentFilterIsASlowWrite) {
    OpenFilters();
    // The wheel comes first because its write is looked up below as the first recorded call. The
    // numbers are exact in binary, so their text in the write list is short and predictable.
    EXPECT_EQ(0u, sdk().SetCurrentFilterID(13));
    EXPECT_EQ(0u, sdk().SetGlobalOffsetVoltage(-0.5f));
    EXPECT_EQ(0u, sdk().SetSkimmingEnabled(false));
    EXPECT_EQ(0u, sdk().SetSkimmingVoltage(0.125f));
    EXPECT_EQ(0u, sdk().SetFlagState(0));
    EXPECT_EQ(0u, sdk().SetFlagDesiredTemperature(30.5f));
    // Off and then on, so that both texts appear among the writes and the cache ends with true,
    // the value checked at the end.
    EXPECT_EQ(0u, sdk().SetFlagCoolerEnabled(false));
    EXPECT_EQ(0u, sdk().SetFlagCoolerEnabled(true));
    EXPECT_EQ(0u, sdk().SetVoltage("vos", 0.625f));
    EXPECT_EQ((std::vector<std::string>{
                  ".system.settings.filter.current = 13", ".system.offset.global = -0.5",
                  ".system.settings.fpa.skimmingEnabled = false",
                  ".system.settings.fpa.skimmingVoltage = 0.125", ".system.settings.flag.state = Stowed",
                  ".system.settings.flag.setpoint = 30.5", ".system.settings.flag.coolerPower = Off",
                  ".system.settings.flag.coolerPower = On", kVoltages + "vos.voltageIn = 0.625"}),
              Writes(recorder().Calls()));
    // The filter change runs under a timeout of 30 seconds, and the 10 seconds in force otherwise
    // must be back afterwards. Without the restore, later requests would wait three times as long
    // on a dead connection.
    EXPECT_EQ(30000u, recorder().Calls().front().timeoutMs);
    EXPECT_EQ(10000u, recorder().timeoutMs());
    // State 0 was written as "Stowed"; 7 maps to no text, so the setter fails. This comes after
    // the comparison of the writes and before the Clear, and so disturbs neither.
    EXPECT_EQ(kFailed, sdk().SetFlagState(7)) << "a state without a text";

    // Every written value is then answered from the cache.
    recorder().Clear();
    unsigned char id = 0;
    float volts = 0;
    // Starts as true so that the false delivered by GetSkimmingEnabled is seen to arrive; the
    // cooler's true then has to replace that false.
    bool enabled = true;
    EXPECT_EQ(0u, sdk().GetCurrentFilterID(&id));
    EXPECT_EQ(13u, id);
    EXPECT_EQ(0u, sdk().GetSkimmingVoltage(&volts));
    EXPECT_EQ(0.125f, volts);
    EXPECT_EQ(0u, sdk().GetSkimmingEnabled(&enabled));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(0u, sdk().GetFlagCoolerEnabled(&enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(recorder().Calls().empty());
}

TEST_P(Filters, PositionsAnswerEachOnTheirOwn) {
    OpenFilters();
    // Two positions fail with different errors while 0 and 2 answer. One answer is enough for the
    // call to return 0, so a caller can't tell from the code that a position is missing.
    recorder().Inject(Position(1), reserrTimeout);
    recorder().Inject(Position(3), reserrPathNotFound);
    // 99 is no filter in the tree: where it survives, the output was not touched.
    unsigned char ids[4] = {99, 99, 99, 99};
    EXPECT_EQ(0u, sdk().GetFilterIDs(&ids[0], &ids[1], &ids[2], &ids[3]));
    EXPECT_EQ((std::vector<unsigned>{11, 99, 13, 99}),
              (std::vector<unsigned>{ids[0], ids[1], ids[2], ids[3]}));

    // Positions 0 and 2 are cached; 1 and 3 are asked again, and now answer.
    recorder().Inject(Position(1), reserrOk);
    // Injecting reserrOk ends the injected error, and the node answers from the tree again.
    recorder().Inject(Position(3), reserrOk);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetFilterIDs(&ids[0], &ids[1], &ids[2], &ids[3]));
    EXPECT_EQ((std::vector<unsigned>{11, 12, 13, 14}),
              (std::vector<unsigned>{ids[0], ids[1], ids[2], ids[3]}));
    // Two requests, in order of position, show that the cache works per position and that a
    // failure is not remembered.
    EXPECT_EQ((std::vector<std::string>{Position(1), Position(3)}), Paths());

    // All four failing: position 0's error, nothing delivered.
    kdw::test::CRuleTree failing;
    // The fixture's tree has all four positions cached by now and would not ask again, so the case
    // needs a newly opened one.
    ASSERT_EQ(0, failing.Open(GetParam(), FilterTree()));
    // Position 0 gets an error of its own and the others a timeout, so the returned code shows
    // which of the four is passed on.
    failing.recorder().Inject(Position(0), reserrOperationFailed);
    for (unsigned i = 1; i < 4; ++i)
        failing.recorder().Inject(Position(i), reserrTimeout);
    unsigned char untouched[4] = {99, 99, 99, 99};
    EXPECT_EQ(static_cast<std::uint32_t>(reserrOperationFailed),
              failing.sdk().GetFilterIDs(&untouched[0], &untouched[1], &untouched[2], &untouched[3]));
    EXPECT_EQ((std::vector<unsigned>{99, 99, 99, 99}),
              (std::vector<unsigned>{untouched[0], untouched[1], untouched[2], untouched[3]}));
}

TEST_P(Filters, ScanAndSlotChangesReadTheWheelAgain) {
    OpenFilters();
    unsigned char ids[4] = {};
    unsigned char current = 0;
    // Reads four positions and the current filter and returns the number of requests: 5 with
    // nothing cached, 0 with everything cached. It clears the recorder first, so whatever a test
    // wants to check about an earlier call must be checked before calling it. It also fills the
    // cache again for the next step.
    const auto readWheel = [&] {
        recorder().Clear();
        EXPECT_EQ(0u, sdk().GetFilterIDs(&ids[0], &ids[1], &ids[2], &ids[3]));
        EXPECT_EQ(0u, sdk().GetCurrentFilterID(&current));
        return recorder().Calls().size();
    };
    // These two are ASSERTs because the counts further down mean nothing unless the wheel is known
    // to be read once and then cached.
    ASSERT_EQ(5u, readWheel());
    ASSERT_EQ(0u, readWheel()) << "cached";

    recorder().Clear();
    EXPECT_EQ(0u, sdk().ScanFilters());
    ASSERT_EQ(1u, Writes(recorder().Calls()).size());
    EXPECT_EQ(".system.settings.filter.scan = true", Writes(recorder().Calls())[0]);
    // The long timeout is checked on the write of the scan switch itself, as other requests may be
    // recorded with it.
    for (const kdw::test::SResCall& c : recorder().Calls())
        if (c.function == "resSetBool") {
            EXPECT_EQ(30000u, c.timeoutMs);
        }
    EXPECT_EQ(10000u, recorder().timeoutMs());
    EXPECT_EQ(5u, readWheel()) << "a scan drops the wheel's cached filters";

    recorder().Clear();
    // Slot 3 held 24 and gets 31. The write changes a configuration node, not a "filterAt" node,
    // yet the positions and the current filter have to be read again.
    EXPECT_EQ(0u, sdk().SetFilterIDInSlot(3, 31));
    EXPECT_EQ((std::vector<std::string>{".system.settings.filter.config.filterIDInSlot3 = 31"}),
              Writes(recorder().Calls()));
    EXPECT_EQ(5u, readWheel()) << "a new slot drops the wheel's cached filters";
    recorder().Clear();
    // Starts at 0 so that the 31 must come from the call; without a request it can only be the
    // value just written.
    unsigned char slot = 0;
    EXPECT_EQ(0u, sdk().GetFilterIDInSlot(3, &slot));
    EXPECT_EQ(31u, slot);
    EXPECT_TRUE(recorder().Calls().empty()) << "the written slot is cached";

    // A failed scan keeps what was cached.
    recorder().Inject(".system.settings.filter.scan", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().ScanFilters());
    // The timeout goes back to 10 seconds on the failing path as well.
    EXPECT_EQ(10000u, recorder().timeoutMs());
    EXPECT_EQ(0u, readWheel());
}

TEST_P(Filters, SlotsAboveThreeAndMissingSlots) {
    OpenFilters();
    unsigned char id = 77;
    // An index outside 0 to 3 is refused with 160 from the number alone, which the empty recorder
    // confirms. Slot 2 is in range but has no node in this tree, and gives 2 once the tree has
    // been asked.
    EXPECT_EQ(160u, sdk().GetFilterIDInSlot(4, &id));
    EXPECT_EQ(160u, sdk().SetFilterIDInSlot(4, 1));
    EXPECT_TRUE(recorder().Calls().empty());
    EXPECT_EQ(2u, sdk().GetFilterIDInSlot(2, &id));
    EXPECT_EQ(2u, sdk().SetFilterIDInSlot(2, 1));
    // Still 77 after both failing reads: an error leaves the output as it was.
    EXPECT_EQ(77u, id);
    // Requests for the missing slot are allowed here, writes are not: SetFilterIDInSlot must find
    // the node before it writes.
    EXPECT_TRUE(Writes(recorder().Calls()).empty());
    // A lookup that fails otherwise is answered as it is.
    recorder().Inject("resVerify", ".system.settings.filter.config.filterIDInSlot0", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetFilterIDInSlot(0, &id));
}

TEST_P(Filters, CountAndReplaceabilityWithAndWithoutTheirNodes) {
    struct SCase {
        const char* name;
        std::vector<STreeNode> extra;
        std::vector<std::pair<std::string, std::string>> replace;
        unsigned count;
        bool replaceable;
    };
    // The first case states values that differ from the defaults: 6 and not 4, and not replaceable
    // although a wheel is present, so the nodes win over the fallback. The other two have neither
    // node: the count is 4 with or without a wheel, while replaceability follows the presence
    // node.
    const SCase cases[] = {
        {"stated",
         {{".system.settings.filter.numFilters", I, "6"},
          {".system.settings.filter.replaceable", B, "false"}},
         {},
         6,
         false},
        {"defaults with a wheel", {}, {}, 4, true},
        {"defaults without a wheel", {}, {{".system.settings.filter.present", "false"}}, 4, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<STreeNode> nodes = FilterTree(c.replace);
        nodes.insert(nodes.end(), c.extra.begin(), c.extra.end());
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), nodes));
        unsigned char count = 0;
        // Starting from the opposite of the expected value proves that the call delivered
        // something.
        bool replaceable = !c.replaceable;
        EXPECT_EQ(0u, tree.sdk().GetNumFilters(&count));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(0u, tree.sdk().GetFilterReplaceable(&replaceable));
        EXPECT_EQ(c.replaceable, replaceable);
    }
    // Replaceability falls back on presence, its error included.
    OpenFilters();
    // The default tree has no "replaceable" node, so the getter has to ask for presence and
    // returns the error met there.
    recorder().Inject(".system.settings.filter.present", reserrTimeout);
    bool replaceable = false;
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetFilterReplaceable(&replaceable));
}

// ---- Voltages ------------------------------------------------------------------------------------------

TEST_P(Filters, NamedVoltagesEditableByTheirInputNode) {
    OpenFilters();
    struct SCase {
        const char* name;
        bool editable;
        float volts;
        const char* readNode;
    };
    // "vdet" and "vos" have an input node, are editable and are read from it. "temp" has an output
    // node alone, so it is not editable and its measured value is read.
    const SCase cases[] = {{"vdet", true, 1.25f, "vdet.voltageIn"},
                           {"vos", true, 0.5f, "vos.voltageIn"},
                           {"temp", false, 2.75f, "temp.voltageOut"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool editable = !c.editable;
        EXPECT_EQ(0u, sdk().GetVoltageEditable(c.name, &editable));
        EXPECT_EQ(c.editable, editable);
        recorder().Clear();
        float volts = 0;
        EXPECT_EQ(0u, sdk().GetVoltage(c.name, &volts));
        EXPECT_EQ(c.volts, volts);
        // The last request is compared because a lookup of the input node comes before the read.
        EXPECT_EQ(kVoltages + c.readNode, Paths().back());
    }
    // A lookup failing otherwise than with path not found is an error, and nothing is read.
    recorder().Inject("resVerify", kVoltages + "vdet.voltageIn", reserrTimeout);
    bool editable = true;
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetVoltageEditable("vdet", &editable));
    // On an error this getter sets its output to false, unlike GetVoltage below, which leaves the
    // 9 alone.
    EXPECT_FALSE(editable);
    recorder().Clear();
    float volts = 9;
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetVoltage("vdet", &volts));
    EXPECT_EQ(9.0f, volts);
    // The one request is the failed lookup. GetVoltage stops there, since without its answer it
    // can't choose between input and output node.
    EXPECT_EQ(1u, recorder().Calls().size());
    // Path not found is the one lookup error that counts as an answer: the call succeeds and the
    // voltage is not editable, although the node is still in the tree.
    recorder().Inject("resVerify", kVoltages + "vdet.voltageIn", reserrPathNotFound);
    EXPECT_EQ(0u, sdk().GetVoltageEditable("vdet", &editable));
    EXPECT_FALSE(editable);
}

TEST_P(Filters, VoltageLimitsDisplayNamesAndList) {
    OpenFilters();
    float low = 0, high = 0;
    EXPECT_EQ(0u, sdk().GetVoltageLimits("vdet", &low, &high));
    EXPECT_EQ(-2.0f, low);
    EXPECT_EQ(3.0f, high);
    EXPECT_EQ(0u, sdk().GetVoltageLimits("vos", &low, &high)) << "no limits: the default range";
    EXPECT_EQ(-5.0f, low);
    EXPECT_EQ(5.0f, high);
    // Skimming has no limits of its own in this tree; the range comes from "vos", which states
    // none either, hence the default of -5 to 5.
    EXPECT_EQ(0u, sdk().GetSkimmingVoltageLimits(&low, &high)) << "the limits of \"vos\"";
    EXPECT_EQ(-5.0f, low);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetSkimmingVoltageLimits(&low, &high));
    EXPECT_TRUE(recorder().Calls().empty()) << "cached";
    low = high = 9;
    // A name without nodes is refused with 160 and does not get the default range that "vos" gets;
    // the 9 stays.
    EXPECT_EQ(160u, sdk().GetVoltageLimits("none", &low, &high));
    EXPECT_EQ(9.0f, low);

    struct SName {
        const char* voltage;
        int size;
        std::uint32_t code;
        const char* delivered;
    };
    // A text fits when its length plus the terminator is strictly less than the size. "Detector
    // bias" is 13 characters, so 14 bytes fail and the plain name "vdet" (5 < 14) takes its place.
    // "vos" needs 4 bytes, which is not less than 4, and with no second choice left the call
    // fails.
    const SName names[] = {
        {"vdet", 64, 0, "Detector bias"},
        {"vdet", 14, 0, "vdet"}, // "Detector bias" needs 14 bytes and one to spare
        {"vos", 64, 0, "vos"},   // no display name
        {"vos", 4, kFailed, ""}, // neither fits
    };
    for (const SName& n : names) {
        SCOPED_TRACE(std::string(n.voltage) + " in " + std::to_string(n.size));
        // The real buffer has 64 bytes whatever size is passed, and starts as zeros, so the
        // failing case compares equal to an empty text.
        char buffer[64] = {};
        EXPECT_EQ(n.code, sdk().GetVoltageDisplayName(n.voltage, buffer, n.size));
        EXPECT_STREQ(n.delivered, buffer);
    }

    tyx::TArray<tyx::CString> list;
    // The old entry must be gone from the result: the list is replaced, not appended to.
    list.push_back(tyx::CString("stale"));
    EXPECT_EQ(0u, sdk().ListVoltages(list));
    std::vector<std::string> got;
    for (std::size_t i = 0; i < list.size(); ++i)
        got.push_back(list[i].c_str());
    EXPECT_EQ((std::vector<std::string>{"vdet", "vos", "temp"}), got);
    // The error sits on the parent node of the voltages. The list still holds three names from the
    // call before, so size 0 shows that a failure empties it as well.
    recorder().Inject(".system.manufacturing.hw.biasesAndOffsets", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().ListVoltages(list));
    EXPECT_EQ(0u, list.size());
}

// Names are the caller's text: a path that would pass 511 characters is refused before any
// request, and one just inside goes to the tree.
TEST_P(Filters, LongVoltageNamesAreRefusedBeforeAnyRequest) {
    OpenFilters();
    const std::size_t base = kVoltages.size();
    // The prefix has 42 characters and ".displayName" 12, so 457 characters of name give a path of
    // exactly 511.
    const std::string fits(511 - base - std::string(".displayName").size(), 'v');
    // ".voltageIn" has 10 characters, so 460 of name give 512, one more than allowed. The longer
    // ".voltageOut" and ".displayName" pass the limit with the same name.
    const std::string tooLong(512 - base - std::string(".voltageIn").size(), 'v');
    float volts = 0, low = 0, high = 0;
    bool editable = false;
    char buffer[16] = {};
    EXPECT_EQ(kFailed, sdk().GetVoltageEditable(tooLong.c_str(), &editable));
    EXPECT_EQ(kFailed, sdk().GetVoltage(tooLong.c_str(), &volts));
    EXPECT_EQ(kFailed, sdk().SetVoltage(tooLong.c_str(), 1.0f));
    EXPECT_EQ(kFailed, sdk().GetVoltageLimits(tooLong.c_str(), &low, &high));
    EXPECT_EQ(kFailed,
              sdk().GetVoltageDisplayName(std::string(tooLong + "vv").c_str(), buffer, sizeof buffer));
    // A null name gives 166, a code of its own, and like the long names causes no request.
    EXPECT_EQ(166u, sdk().GetVoltage(nullptr, &volts));
    EXPECT_TRUE(recorder().Calls().empty());

    // The path is accepted and asked for, but there is no such node and the 457 characters of the
    // name do not fit 16 bytes. The result equals that of a refused name, so the recorded request
    // is what tells the two apart.
    EXPECT_EQ(kFailed, sdk().GetVoltageDisplayName(fits.c_str(), buffer, sizeof buffer))
        << "asked, then neither name fits";
    EXPECT_EQ(kVoltages + fits + ".displayName", Paths().back());
    // One character less makes 459 and a path of 511. The lookup now reaches the tree, finds
    // nothing, and the answer is success with false.
    EXPECT_EQ(0u, sdk().GetVoltageEditable(tooLong.substr(1).c_str(), &editable));
    EXPECT_FALSE(editable);
}

TEST_P(Filters, SkimmingAvailableOnReadouts10And7) {
    for (const char* roic : {"10", "7", "5", "0"}) {
        SCOPED_TRACE(roic);
        kdw::test::CRuleTree tree;
        // The readout type is a node of the camera tree itself, replaced here for each case; a new
        // tree per case also keeps a cached answer from carrying over.
        ASSERT_EQ(0, tree.Open(GetParam(), FilterTree({{".version.product.roicType", roic}})));
        bool available = false;
        EXPECT_EQ(0u, tree.sdk().GetSkimmingAvailable(&available));
        EXPECT_EQ(std::string(roic) == "10" || std::string(roic) == "7", available);
    }
    OpenFilters();
    recorder().Inject(".version.product.roicType", reserrTimeout);
    bool available = false;
    // A failing read of the readout type is returned as an error and not reported as "not
    // available".
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetSkimmingAvailable(&available));
}

TEST_P(Filters, SetVoltageDropsTheFirstBiasBeforeWriting) {
    OpenFilters();
    float bias = 0, low = 0, high = 0;
    // Fills the caches of the bias and its limits, which must be proven full before the test can
    // show them dropped.
    ASSERT_EQ(0u, sdk().GetFPABias(&bias));
    ASSERT_EQ(0u, sdk().GetFPABiasLimits(&low, &high));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetFPABiasLimits(&low, &high));
    ASSERT_EQ(0u, sdk().GetFPABias(&bias));
    // Returns the function names of the requests on the bias node, since the value and its limits
    // share one path and differ only in the function.
    const auto biasCalls = [&] {
        std::vector<std::string> calls;
        for (const kdw::test::SResCall& c : recorder().Calls())
            if (c.path == ".system.bias.detector")
                calls.push_back(c.function);
        return calls;
    };
    ASSERT_TRUE(biasCalls().empty()) << "both cached";

    // The write has to fail for this test: if the cache were dropped after a successful write, the
    // old bias would survive here and the list below would be empty.
    recorder().Inject(kVoltages + "vdet.voltageIn", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().SetVoltage("vdet", 2.0f));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetFPABias(&bias));
    EXPECT_EQ(3.5f, bias);
    EXPECT_EQ(0u, sdk().GetFPABiasLimits(&low, &high));
    EXPECT_EQ(0.0f, low);
    EXPECT_EQ(5.0f, high);
    // The order follows the two getters above: first the value, then the limits.
    EXPECT_EQ((std::vector<std::string>{"resGetFlt32", "resGetLimitsFlt32Ex"}), biasCalls())
        << "the bias and its limits are read again even after a failed write";
}

TEST_P(Filters, GainLevelAndCalibrationDropTheValuesTheyChange) {
    OpenFilters();
    float volts = 0;
    unsigned char current = 0;
    bool enabled = false, useTemperature = false, useTime = false;
    float deltaTemperature = 0;
    unsigned int deltaTime = 0;
    // Reads four cached groups and returns the nodes that had to be asked, in the fixed order
    // offset, skimming, current filter, auto NUC. An empty result means that all came from the
    // cache. Like readWheel it clears the recorder and leaves the caches full, so each change
    // below starts from the same state.
    const auto readAll = [&] {
        recorder().Clear();
        EXPECT_EQ(0u, sdk().GetGlobalOffsetVoltage(&volts));
        EXPECT_EQ(0u, sdk().GetSkimmingVoltage(&volts));
        EXPECT_EQ(0u, sdk().GetCurrentFilterID(&current));
        EXPECT_EQ(0u,
                  sdk().GetAutoNUCSetup(&enabled, &useTemperature, &deltaTemperature, &useTime, &deltaTime));
        std::vector<std::string> read;
        // The nodes of the auto NUC setup are reduced to one entry. std::unique merges neighbours
        // only, which is enough because one getter reads them in a row.
        for (const std::string& p : Paths())
            read.push_back(p.rfind(".system.settings.nuc.auto.", 0) == 0 ? "auto NUC" : p);
        read.erase(std::unique(read.begin(), read.end()), read.end());
        return read;
    };
    readAll();
    ASSERT_TRUE(readAll().empty()) << "all cached";

    // A new gain level drops the offset and the skimming voltage; the current filter and the auto
    // NUC setup stay cached.
    EXPECT_EQ(0u, sdk().SetGainLevel(2));
    EXPECT_EQ((std::vector<std::string>{".system.offset.global", ".system.settings.fpa.skimmingVoltage"}),
              readAll());
    unsigned char level = 0;
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetGainLevel(&level));
    EXPECT_EQ(2u, level);
    EXPECT_TRUE(recorder().Calls().empty()) << "the written level is cached";

    // Loading a calibration drops the same two and also the current filter and the auto NUC setup.
    ASSERT_EQ(0u, sdk().LoadCal(1, "MW25"));
    EXPECT_EQ((std::vector<std::string>{".system.offset.global", ".system.settings.fpa.skimmingVoltage",
                                        ".system.settings.filter.current", "auto NUC"}),
              readAll());

    // A failed change keeps them.
    recorder().Inject(".system.settings.fpa.gainLevel", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().SetGainLevel(0));
    // The readAll after LoadCal filled the caches again, so no request here means that the failed
    // write dropped nothing.
    EXPECT_TRUE(readAll().empty());
}

// ---- Flag -------------------------------------------------------------------------------------------------

TEST_P(Filters, FlagCoolerTextIgnoringCase) {
    struct SCase {
        const char* text;
        bool enabled;
    };
    // "on" in any case enables; other texts count as off, "Standby" included, and are not treated
    // as errors.
    for (const SCase& c :
         {SCase{"ON", true}, SCase{"on", true}, SCase{"Off", false}, SCase{"Standby", false}}) {
        SCOPED_TRACE(c.text);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), FilterTree({{".system.settings.flag.coolerPower", c.text}})));
        bool enabled = !c.enabled;
        EXPECT_EQ(0u, tree.sdk().GetFlagCoolerEnabled(&enabled));
        EXPECT_EQ(c.enabled, enabled);
    }
    OpenFilters();
    // The tree says "ON". On the error the output keeps its value, and the read after the error is
    // lifted has to ask the tree.
    recorder().Inject(".system.settings.flag.coolerPower", reserrTimeout);
    bool enabled = true;
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetFlagCoolerEnabled(&enabled));
    EXPECT_TRUE(enabled);
    recorder().Inject(".system.settings.flag.coolerPower", reserrOk);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetFlagCoolerEnabled(&enabled));
    EXPECT_EQ(1u, recorder().Calls().size()) << "a failed read cached nothing";
}

// Runs the tests above on a tree opened directly and on one behind the test server, with the same
// expectations for requests, timeouts and caching.
INSTANTIATE_TEST_SUITE_P(Transports, Filters,
                         ::testing::Values(tyx::res::test::ETransport::Database,
                                           tyx::res::test::ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
