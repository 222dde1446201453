// Camera identity, temperatures, clocks, synchronisation and triggers of the resource-tree
// back-end over camera trees opened directly and through the test server over TCP: the node rows,
// the 16-character text slots, the optional variant, the real-time clock's year, the IRIG time's
// optional year, the IRIG trigger time group and the enumerations.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::CameraTreeNodes;
using kdw::test::CRuleTree;
using kdw::test::PresetNode;
using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::STreeNode;

namespace {

// Adds nothing to the base fixture; the name groups the tests. A test calls Open() for the default
// camera tree or passes its own nodes.
class Identity : public kdw::test::CCameraTest {};

// Expected values for the default camera tree, as texts in the getter's own type; enumerated nodes
// appear as their numbers. The flag after the text says whether the value is cached. Live readings
// such as the FPA and lens temperatures or the IRIG lock are not, while settings are. The last row
// carries an argument, preset 2.
const std::vector<kdw::test::SGetterRow> kRows = {
    KDW_GETTER_ROW(GetCameraType, unsigned char, "3", true),
    KDW_GETTER_ROW(GetCameraSubtype, unsigned char, "0", true),
    KDW_GETTER_ROW(GetDetectorType, unsigned char, "2", true),
    KDW_GETTER_ROW(GetReadout, unsigned char, "5", true),
    KDW_GETTER_ROW(GetFPAColdTemperature, float, "77.5", true),
    KDW_GETTER_ROW(GetFPATemperature, float, "78.25", false),
    KDW_GETTER_ROW(GetTzTemperatures, float, "29.5", false),
    KDW_GETTER_ROW(GetLensTemperature, float, "25.5", false),
    KDW_GETTER_ROW(GetFlagTemperature, float, "22.5", false),
    KDW_GETTER_ROW(GetIRIGLocked, bool, "true", false),
    KDW_GETTER_ROW(GetFrameSyncMode, unsigned char, "1", true),
    KDW_GETTER_ROW(GetFrameSyncSource, unsigned char, "1", true),
    KDW_GETTER_ROW(GetFrameSyncPolarity, unsigned char, "1", true),
    KDW_GETTER_ROW(GetFrameSyncDelay, float, "1.5", true),
    KDW_GETTER_ROW(GetTriggerSource, unsigned char, "2", true),
    KDW_GETTER_ROW(GetTriggerPolarity, unsigned char, "0", true),
    KDW_GETTER_ROW(GetTriggerDelay, float, "2.5", true),
    KDW_GETTER_ROW(GetSequenceCount, unsigned, "12", true),
    KDW_GETTER_ROW(GetInternalTriggerWidth, unsigned, "200000", true),
    KDW_GETTER_ROW(GetTriggerMode, unsigned char, "2", true),
    KDW_GETTER_ROW(GetIntegrateOutPolarity, unsigned char, "1", true),
    KDW_GETTER_ROW(GetIRIGLatchSource, unsigned char, "2", true),
    KDW_GETTER_ROW(GetSyncOutSource, unsigned char, "2", true),
    KDW_GETTER_ROW(GetSyncOutPolarity, unsigned char, "0", true),
    KDW_GETTER_ROW(GetSyncOutDelay, float, "0.25", true, 2),
};

TEST_P(Identity, NodeRowsReadTheirNodes) {
    Open();
    kdw::test::ExpectGetterRows(sdk(), recorder(), kRows);
}

TEST_P(Identity, EnumeratedSettersWriteTheirTexts) {
    Open();
    // Numbers belong to their setter and can't be exchanged: "Integration Start" is 1 for the IRIG
    // latch source but 0 for the sync output.
    ASSERT_EQ(0u, sdk().SetFrameSyncMode(0));
    ASSERT_EQ(0u, sdk().SetFrameSyncSource(3));
    ASSERT_EQ(0u, sdk().SetTriggerPolarity(1));
    ASSERT_EQ(0u, sdk().SetTriggerSource(3));
    ASSERT_EQ(0u, sdk().SetIRIGLatchSource(1));
    ASSERT_EQ(0u, sdk().SetSyncOutSource(0));
    // 4 has no text, so the setter fails and adds no entry to the writes compared below.
    EXPECT_EQ(0xFFFFFFFFu, sdk().SetTriggerMode(4)); // no text
    EXPECT_EQ((std::vector<std::string>{".system.settings.sync.start = Integration",
                                        ".system.settings.sync.source = TriLevelSync",
                                        ".system.settings.trigger.extPolarity = Active High",
                                        ".system.settings.trigger.source = IRIG",
                                        ".system.settings.irigLatchSource = Integration Start",
                                        ".system.settings.syncOutSource = Integration Start"}),
              Writes(recorder().Calls()));
    // Called after the comparison, so that the writes of these two stay out of the list. Together
    // they make one request on the software trigger node.
    ASSERT_EQ(0u, sdk().RearmTrigger());
    ASSERT_EQ(0u, sdk().SoftwareTrigger());
    EXPECT_EQ(1u, recorder().CallsOn(".system.settings.trigger.softwareTrigger").size());
}

TEST_P(Identity, GroupTemperatures) {
    Open();
    float t[3] = {};
    ASSERT_EQ(0u, sdk().GetBoardTemperatures(&t[0], &t[1]));
    EXPECT_EQ((std::vector<float>{41.5f, 43.5f}), std::vector<float>(t, t + 2));
    ASSERT_EQ(0u, sdk().GetVqTemperatures(&t[0], &t[1], &t[2]));
    EXPECT_EQ((std::vector<float>{30.5f, 31.5f, 35.5f}), std::vector<float>(t, t + 3));
    // The second argument is the raw result code, and the getter must hand back the same 1.
    recorder().Inject(".system.tempsens.airGap", 1);
    // The array still holds the temperatures read above; without the reset the check for an
    // untouched output would compare against 30.5.
    t[0] = t[1] = 0;
    EXPECT_EQ(1u, sdk().GetYxTemperatures(&t[0], &t[1]));
    EXPECT_EQ(0.0f, t[0]); // nothing delivered
}

// ---- Text slots ------------------------------------------------------------------------------------

TEST_P(Identity, SixteenCharacterSlots) {
    Open();
    // Serial number and model share one set of checks; the two function objects hide which pair of
    // methods is called, and path selects the requests to count.
    const struct {
        const char* name;
        std::function<std::uint32_t(CKDWSDKRTree&, const char*)> set;
        std::function<std::uint32_t(CKDWSDKRTree&, char*, int)> get;
        const char* path;
    } slots[] = {
        {"serial", [](CKDWSDKRTree& s, const char* t) { return s.SetCameraSN(t); },
         [](CKDWSDKRTree& s, char* b, int n) { return s.GetCameraSN(b, n); }, ".version.product.serial"},
        {"model", [](CKDWSDKRTree& s, const char* t) { return s.SetCameraModel(t); },
         [](CKDWSDKRTree& s, char* b, int n) { return s.GetCameraModel(b, n); }, ".version.product.name"},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.name);
        // Sixteen characters fit the slot; seventeen are delivered but asked again each time.
        for (const std::string& text : {std::string(16, 'a'), std::string(17, 'b'), std::string(200, 'c')}) {
            // The setter succeeds for all three lengths; 16 characters decide only whether the
            // text is kept in the cache.
            ASSERT_EQ(0u, slot.set(sdk(), text.c_str()));
            recorder().Clear();
            // Filled with 'x' so that the terminator must come from the getter. 257 bytes leave
            // room for the longest text, 200 characters, with bytes to spare.
            std::vector<char> buffer(257, 'x');
            ASSERT_EQ(0u, slot.get(sdk(), buffer.data(), static_cast<int>(buffer.size())));
            EXPECT_EQ(text, buffer.data());
            ASSERT_EQ(0u, slot.get(sdk(), buffer.data(), static_cast<int>(buffer.size())));
            EXPECT_EQ(text, buffer.data());
            // Two reads were made since the Clear: none reaches the tree for 16 characters, both
            // do for 17 and 200.
            EXPECT_EQ(text.size() <= 16 ? 0u : 2u, recorder().CallsOn(slot.path).size());
            // A buffer of exactly the length plus one is too small (strictly less is required).
            std::vector<char> exact(text.size() + 1, 'x');
            // For 16 characters the buffer has 17 bytes, the text with its terminator and nothing
            // more, and is refused. The first byte shows that not even a shortened text is
            // written.
            EXPECT_EQ(0xFFFFFFFFu, slot.get(sdk(), exact.data(), static_cast<int>(exact.size())));
            EXPECT_EQ('x', exact[0]);
        }
    }
}

// ---- Variant ---------------------------------------------------------------------------------------

TEST_P(Identity, VariantAbsent) {
    Open();
    // 9 shows that the 0 is delivered and not left over.
    unsigned char variant = 9;
    ASSERT_EQ(0u, sdk().GetVariant(&variant));
    EXPECT_EQ(0, variant);
    // Without the node the variant reads as 0, so setting 0 agrees with it and succeeds; 1 can't
    // be stored and gives 166. Neither attempts a write.
    EXPECT_EQ(0u, sdk().SetVariant(0));
    EXPECT_EQ(166u, sdk().SetVariant(1));
    EXPECT_TRUE(Writes(recorder().Calls()).empty());
}

TEST_P(Identity, VariantPresent) {
    std::vector<STreeNode> nodes = CameraTreeNodes();
    nodes.push_back({".version.product.variant", resTypeInt32, "2"});
    Open(nodes);
    unsigned char variant = 0;
    ASSERT_EQ(0u, sdk().GetVariant(&variant));
    EXPECT_EQ(2, variant);
    ASSERT_EQ(0u, sdk().SetVariant(3));
    // Cleared after the write: the 3 must come from the cache that SetVariant updated.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetVariant(&variant));
    EXPECT_EQ(3, variant);
    EXPECT_TRUE(recorder().Calls().empty());
}

TEST_P(Identity, VariantRefusingWritesCountsWhenItHoldsTheValue) {
    std::vector<STreeNode> nodes = CameraTreeNodes();
    STreeNode variant(".version.product.variant", resTypeInt32, "1");
    // The node can be read but refuses writes. Setting the 1 it already holds counts as success,
    // while 2 gives 162 and leaves the value at 1.
    variant.readOnly = true;
    nodes.push_back(variant);
    Open(nodes);
    EXPECT_EQ(0u, sdk().SetVariant(1));
    EXPECT_EQ(162u, sdk().SetVariant(2));
    unsigned char value = 0;
    ASSERT_EQ(0u, sdk().GetVariant(&value));
    EXPECT_EQ(1, value);
    // The requested value equals the stored one again, but the error is no refusal of the write,
    // so the comparison does not rescue it.
    recorder().Inject(".version.product.variant", 1);
    EXPECT_EQ(1u, sdk().SetVariant(1)); // another error is returned as it is
}

// ---- Clocks ------------------------------------------------------------------------------------------

TEST_P(Identity, RealTimeClockYearsCountFrom2000) {
    Open();
    unsigned char v[6] = {};
    ASSERT_EQ(0u, sdk().GetRealTimeClock(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ((std::vector<unsigned char>{24, 6, 30, 23, 59, 58}), std::vector<unsigned char>(v, v + 6));
    // The clock is latched by a bool write before its parts are read, so the six values belong to
    // one moment.
    EXPECT_EQ("resSetBool", recorder().Calls().front().function); // the latch first
    recorder().Clear();
    // 25 is written as 2025. The commit must be the last write, after all six parts are in place.
    ASSERT_EQ(0u, sdk().SetRealTimeClock(25, 1, 2, 3, 4, 5));
    EXPECT_EQ(
        (std::vector<std::string>{".system.time.year = 2025", ".system.time.month = 1",
                                  ".system.time.day = 2", ".system.time.hour = 3", ".system.time.min = 4",
                                  ".system.time.sec = 5", ".system.time.commit = true"}),
        Writes(recorder().Calls()));
}

TEST_P(Identity, IrigTimeWithAndWithoutItsYear) {
    for (bool withYear : {true, false}) {
        SCOPED_TRACE(withYear);
        CRuleTree tree;
        // The second pass removes the year node, the one part of the IRIG time that may be
        // missing.
        ASSERT_EQ(0, tree.Open(GetParam(),
                               withYear ? CameraTreeNodes() : CameraTreeNodes({}, {".system.irig.year"})));
        // The year starts at 9, so the 0 expected without the node has to be delivered by the
        // getter.
        unsigned short year = 9, day = 0, ms = 0, us = 0;
        unsigned char h = 0, m = 0, s = 0;
        ASSERT_EQ(0u, tree.sdk().GetIRIGTime(&year, &day, &h, &m, &s, &ms, &us));
        EXPECT_EQ(withYear ? 2023 : 0, year);
        EXPECT_EQ((std::vector<unsigned>{365, 12, 34, 56, 789, 321}),
                  (std::vector<unsigned>{day, h, m, s, ms, us}));
        tree.recorder().Clear();
        // The same call succeeds on both trees; without the node the 2030 is dropped and the
        // remaining parts are still written and committed.
        ASSERT_EQ(0u, tree.sdk().SetIRIGTime(2030, 1, 2, 3, 4, 5, 6));
        std::vector<std::string> expected = {".system.irig.day = 1",      ".system.irig.hour = 2",
                                             ".system.irig.min = 3",      ".system.irig.sec = 4",
                                             ".system.irig.msec = 5",     ".system.irig.usec = 6",
                                             ".system.irig.commit = true"};
        // Where the node exists, the year is written before the other parts.
        if (withYear)
            expected.insert(expected.begin(), ".system.irig.year = 2030");
        EXPECT_EQ(expected, Writes(tree.recorder().Calls()));
    }
}

TEST_P(Identity, IrigTriggerTimeFailingAtTheMinuteLeavesCommitAndCache) {
    Open();
    unsigned short day = 0, ms = 0, us = 0;
    unsigned char h = 0, m = 0, s = 0;
    // Fills the cache with the old group, which the failing write below must leave alone.
    ASSERT_EQ(0u, sdk().GetIRIGTriggerTime(&day, &h, &m, &s, &ms, &us));
    EXPECT_EQ((std::vector<unsigned>{100, 1, 2, 3, 4, 5}), (std::vector<unsigned>{day, h, m, s, ms, us}));
    recorder().Inject(".system.settings.trigger.time.minute", 165);
    recorder().Clear();
    EXPECT_EQ(165u, sdk().SetIRIGTriggerTime(200, 10, 20, 30, 40, 50));
    // The write stops at the first error: neither the second nor the commit is requested after the
    // minute.
    EXPECT_TRUE(recorder().CallsOn(".system.settings.trigger.time.commit").empty());
    EXPECT_TRUE(recorder().CallsOn(".system.settings.trigger.time.second").empty());
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetIRIGTriggerTime(&day, &h, &m, &s, &ms, &us));
    EXPECT_EQ((std::vector<unsigned>{100, 1, 2, 3, 4, 5}), (std::vector<unsigned>{day, h, m, s, ms, us}));
    EXPECT_TRUE(recorder().Calls().empty()); // the cached group as it was
    // Code 0 ends the injected error, and the same write now goes through.
    recorder().Inject(".system.settings.trigger.time.minute", 0);
    ASSERT_EQ(0u, sdk().SetIRIGTriggerTime(200, 10, 20, 30, 40, 50));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetIRIGTriggerTime(&day, &h, &m, &s, &ms, &us));
    // The new values arrive without a request: the cached group is replaced as a whole once the
    // write has succeeded.
    EXPECT_EQ((std::vector<unsigned>{200, 10, 20, 30, 40, 50}),
              (std::vector<unsigned>{day, h, m, s, ms, us}));
    EXPECT_TRUE(recorder().Calls().empty());
}

TEST_P(Identity, SyncOutDelayOfPresetFour) {
    Open();
    float delay = 7;
    // Presets count from 0, so 3 is the last one. 4 is refused by getter and setter with 166
    // before any request, and the 7 stays in the output.
    EXPECT_EQ(166u, sdk().GetSyncOutDelay(4, &delay));
    EXPECT_EQ(166u, sdk().SetSyncOutDelay(4, 1.0f));
    EXPECT_EQ(7.0f, delay);
    EXPECT_TRUE(recorder().Calls().empty());
    ASSERT_EQ(0u, sdk().SetSyncOutDelay(3, 2.5f));
    EXPECT_EQ((std::vector<std::string>{PresetNode(3, "syncOutDelay") + " = 2.5"}),
              Writes(recorder().Calls()));
}

// Both transports run the same tests and must show the same requests, cache behaviour and error
// codes.
INSTANTIATE_TEST_SUITE_P(Trees, Identity, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
