// The automatic-NUC setup and the stored-NUC queries of the GenICam back-end against the catalogue
// camera: the setup's order and its stop at a failure, the period's and the temperature's
// conversions, the start not waited for; the query's status, every header field's conversion, the
// colour camera's second bias, the texts' fit, a missing header feature, and the basic query over
// the SDK's defaults.
#include "GicCamera.h"

#include "kdw/kdwNUC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeValue;

namespace {

using kdw::test::kFailed;

// This is the order in which the setup is both read and written. The read test and the write test
// each compare the whole list with the log, so an added, dropped or reordered access fails them.
const char* const kAutoFeatures[] = {"CorrectionAutoEnabled", "CorrectionAutoUseDeltaTemp",
                                     "CorrectionAutoDeltaTemp", "CorrectionAutoUseDeltaTime",
                                     "CorrectionAutoDeltaTime"};

// The features of the log's lines of that access ("value", "setValue"), in order.
std::vector<std::string> Accessed(FakeKdwNodeMap& map, const std::string& access) {
    // A line of the log is a feature name, a space, an access and, for some accesses, a further
    // space and an argument. Features repeat here as often as they were accessed, since the order
    // and the number of accesses are what the callers compare.
    std::vector<std::string> features;
    for (const std::string& line : map.Log()) {
        const std::size_t space = line.find(' ');
        // The access has to be a whole word: after it comes the end of the line or another space.
        // "SSDMovieQueryIndex setValue 2" therefore counts as "setValue", and a longer word that
        // merely starts with the access does not count.
        if (space != std::string::npos && line.compare(space + 1, access.size(), access) == 0 &&
            (line.size() == space + 1 + access.size() || line[space + 1 + access.size()] == ' '))
            features.push_back(line.substr(0, space));
    }
    return features;
}

using kdw::test::Real;
// The getter stores each output as soon as its feature is read, so a failure in the middle leaves
// a mix of new and old values. The first half checks the conversions and the order, the second
// half that mix.
TEST(KdwGicAutoNuc, ReadsInOrderAndStopsAtAFailure) {
    kdw::test::SGicCamera camera;
    camera.map->PokeInteger("CorrectionAutoEnabled", 1);
    camera.map->PokeInteger("CorrectionAutoUseDeltaTemp", 0);
    camera.map->Poke("CorrectionAutoDeltaTemp", Real(0.1));
    camera.map->PokeInteger("CorrectionAutoUseDeltaTime", 1);
    // The value needs 33 bits, one more than the period's output holds; cutting it to 32 bits
    // gives 0xFFFFFFFF.
    camera.map->PokeInteger("CorrectionAutoDeltaTime", 0x1FFFFFFFFLL);
    camera.map->ClearLog();
    // Each flag starts as the opposite of what the camera holds, so an output that is not stored
    // shows.
    bool enabled = false, useTemp = true, useTime = false;
    float temp = 0;
    unsigned time = 0;
    ASSERT_EQ(0u, camera.sdk.GetAutoNUCSetup(&enabled, &useTemp, &temp, &useTime, &time));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(useTemp);
    // The camera's value is the double 0.1. Narrowing it to float gives exactly 0.1f, so an exact
    // comparison is right here.
    EXPECT_EQ(0.1f, temp);
    EXPECT_TRUE(useTime);
    EXPECT_EQ(0xFFFFFFFFu, time); // the low 32 bits
    EXPECT_EQ(std::vector<std::string>(std::begin(kAutoFeatures), std::end(kAutoFeatures)),
              Accessed(*camera.map, "value"));

    // The temperature refuses: the two flags before it are read, the outputs after it untouched.
    camera.map->PokeInteger("CorrectionAutoEnabled", 0);
    // The fault sits on the third of the five reads, which leaves two outputs to be stored before
    // it and two to be left alone after it.
    camera.map->Fail("CorrectionAutoDeltaTemp", EAccess::Value, EFault::Access);
    // The camera now holds 0 for both of the first two flags and still 1 for the time flag. These
    // starting values differ from all of that, so a stored flag and a skipped one can be told
    // apart.
    enabled = true;
    useTemp = true;
    temp = 7.0f;
    useTime = false;
    time = 77;
    // A refused access comes back as its own code, 170, and not as the general kFailed that a
    // missing feature gives.
    EXPECT_EQ(170u, camera.sdk.GetAutoNUCSetup(&enabled, &useTemp, &temp, &useTime, &time));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(useTemp);
    EXPECT_EQ(7.0f, temp);
    EXPECT_FALSE(useTime);
    EXPECT_EQ(77u, time);
}

// The setter does not roll back: what was written before a failing step stays on the camera. A
// caller that gets an error has to assume a partly changed setup.
TEST(KdwGicAutoNuc, WritesInOrderAndKeepsWhatWasWritten) {
    {
        kdw::test::SGicCamera camera;
        ASSERT_EQ(0u, camera.sdk.SetAutoNUCSetup(true, false, 0.1f, true, 4294967295u));
        EXPECT_EQ(std::vector<std::string>(std::begin(kAutoFeatures), std::end(kAutoFeatures)),
                  Accessed(*camera.map, "setValue"));
        EXPECT_EQ(1, camera.map->PeekInteger("CorrectionAutoEnabled"));
        EXPECT_EQ(0, camera.map->PeekInteger("CorrectionAutoUseDeltaTemp"));
        // This is the float 0.1f widened to double. The double 0.1 is a different number, so
        // comparing with it would fail.
        EXPECT_EQ(0.10000000149011612, camera.map->Peek("CorrectionAutoDeltaTemp").real);
        EXPECT_EQ(1, camera.map->PeekInteger("CorrectionAutoUseDeltaTime"));
        // Widened without sign: not -1.
        EXPECT_EQ(4294967295LL, camera.map->PeekInteger("CorrectionAutoDeltaTime"));
    }
    {
        // The period flag refuses: the three values before it stay on the camera, the period is
        // not written.
        kdw::test::SGicCamera camera;
        // The refused write is the fourth of five. An out-of-range fault is reported as 166, where
        // a refused access gives 170.
        camera.map->Fail("CorrectionAutoUseDeltaTime", EAccess::SetValue, EFault::OutOfRange);
        EXPECT_EQ(166u, camera.sdk.SetAutoNUCSetup(true, false, 2.5f, true, 42));
        EXPECT_EQ(1, camera.map->PeekInteger("CorrectionAutoEnabled"));
        EXPECT_EQ(0, camera.map->PeekInteger("CorrectionAutoUseDeltaTemp"));
        EXPECT_EQ(2.5, camera.map->Peek("CorrectionAutoDeltaTemp").real);
        // 600 is what the catalogue camera holds before the call; the 42 passed above never
        // reaches it.
        EXPECT_EQ(600, camera.map->PeekInteger("CorrectionAutoDeltaTime"));
        EXPECT_FALSE(camera.Wrote("CorrectionAutoDeltaTime"));
    }
    {
        kdw::test::SGicCamera camera;
        // With the first feature gone, the setter ends before it has written anything, so the
        // camera keeps its whole previous setup.
        camera.map->Remove("CorrectionAutoEnabled");
        EXPECT_EQ(kFailed, camera.sdk.SetAutoNUCSetup(true, true, 1.0f, true, 1));
        EXPECT_TRUE(camera.Writes().empty());
    }
}

TEST(KdwGicAutoNuc, PerformIsNotWaitedFor) {
    // A command that never reports done: the start returns at once all the same.
    kdw::test::SGicCamera camera(1, [](FakeKdwNodeMap& m) { m.AddCommand("CorrectionAutoPerform", -1); });
    EXPECT_EQ(0u, camera.sdk.DoAutoNUC());
    EXPECT_TRUE(camera.Executed("CorrectionAutoPerform"));
    // A wait for completion would leave an IsDone line for the command in the log. Together with
    // the count of sleeps below, this shows that the state of the command is not even asked for
    // once.
    EXPECT_FALSE(camera.Logged("CorrectionAutoPerform IsDone"));
    EXPECT_EQ(0, camera.timing.sleeps());
}

// A record the caller filled with a pattern, to see what an operation left alone.
kdwSNUCInfo Patterned() {
    kdwSNUCInfo info;
    // The fill covers the padding bytes as well as the fields, which is what lets SameRecord
    // compare whole records byte by byte.
    std::memset(&info, 0xAB, sizeof info);
    return info;
}

// The comparison includes the padding, so it is only meaningful for two records that both started
// from Patterned.
bool SameRecord(const kdwSNUCInfo& a, const kdwSNUCInfo& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Up to and including the check of the status, the query must not write to the caller's record.
// Each case fails at one of those early steps and expects the pattern back unchanged; later
// failures behave differently and have their own test.
TEST(KdwGicNucQuery, AFailedQueryLeavesTheRecord) {
    struct SCase {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> camera;
        std::uint32_t code;
    };
    // The status is set by the execution of the command and not beforehand, as on a camera that
    // answers a query. A status read before the command ran would miss the scripted value.
    const auto status = [](long long value) {
        return [value](FakeKdwNodeMap& m) {
            m.OnExecute("CorrectionQueryExecute",
                        [value](FakeKdwNodeMap& map) { map.PokeInteger("CorrectionQueryStatus", value); });
        };
    };
    // Only the low byte of the status decides: 0x102 has the low byte 2 and fails, while 256 is
    // 0x100 with the low byte 0 and passes. The trailing 2 of the two faults makes them last for
    // both queries, which run on the same camera.
    const SCase cases[] = {
        {"the camera cannot read the NUC", status(1), kFailed},
        {"a status whose low byte is set", status(0x102), kFailed},
        {"the name refused",
         [](FakeKdwNodeMap& m) { m.Fail("CorrectionQueryName", EAccess::SetValue, EFault::Access, 2); }, 170},
        {"no query command", [](FakeKdwNodeMap& m) { m.Remove("CorrectionQueryExecute"); }, kFailed},
        {"the status unreadable",
         [](FakeKdwNodeMap& m) { m.Fail("CorrectionQueryStatus", EAccess::Value, EFault::Runtime, 2); }, 165},
    };
    // Each fault is scripted for both queries, the full and the basic.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        kdw::test::SGicCamera camera;
        c.camera(*camera.map);
        for (const bool basic : {false, true}) {
            kdwSNUCInfo info = Patterned();
            EXPECT_EQ(c.code, basic ? camera.sdk.QueryNUCBasicInfo("n1", &info)
                                    : camera.sdk.QueryNUCInfo("n1", &info));
            EXPECT_TRUE(SameRecord(Patterned(), info));
        }
    }
    // A status of 256 has a clear low byte: the query succeeds.
    kdw::test::SGicCamera camera;
    // The case that succeeds needs its own camera, since the table above holds failures only.
    status(256)(*camera.map);
    kdwSNUCInfo info = Patterned();
    EXPECT_EQ(0u, camera.sdk.QueryNUCInfo("n1", &info));
    EXPECT_EQ("n1", camera.map->Peek("CorrectionQueryName").text);
}

// Each feature gets a value that can be recognised in the record, and several are too wide for
// their field. The test thus fixes both which field a feature goes to and how many of its bits
// survive.
TEST(KdwGicNucQuery, EveryHeaderFieldAndItsConversion) {
    kdw::test::SGicCamera camera;
    FakeKdwNodeMap& m = *camera.map;
    const auto integer = [&](const char* name, long long v) { m.PokeInteger(name, v); };
    const auto real = [&](const char* name, double v) { m.Poke(name, Real(v)); };
    m.PokeText("CorrectionQueryDeviceModel", "KdwModel-9");
    m.PokeText("CorrectionQueryDeviceID", "SN-77");
    integer("CorrectionQueryOffsetX", 70000); // the low 16 bits: 4464
    integer("CorrectionQueryOffsetY", 8);
    integer("CorrectionQueryWidth", 320);
    integer("CorrectionQueryHeight", 256);
    // ReverseY ends in the field invert and ReverseX in revert. The two values differ so that a
    // swap of the pair shows.
    integer("CorrectionQueryReverseY", 1);
    integer("CorrectionQueryReverseX", 0);
    integer("CorrectionQueryFrameSyncMode", 1);
    // The value is 2 to the power of 32 plus 16; the 32-bit field keeps 16. The frame width below,
    // 200000, is too large for 16 bits and has to arrive whole.
    integer("CorrectionQueryIntegrationWidth", 0x100000010LL);
    integer("CorrectionQueryFrameWidth", 200000);
    // 258 is 256 + 2, so the 8-bit field keeps 2.
    integer("CorrectionQueryFilterID", 258);
    real("CorrectionQueryDetectorBias", 0.1);
    integer("CorrectionQueryGainLevel", 3);
    real("CorrectionQueryDigitalOffset", -12.5);
    real("CorrectionQueryDigitalGain", 1.25);
    real("CorrectionQueryAnalogOffset", 0.75);
    integer("CorrectionQuerySkimmingEnabled", 1);
    real("CorrectionQuerySkimmingVoltage", 2.5);
    integer("CorrectionQueryType", 2);
    integer("CorrectionQuerySource", 0);
    integer("CorrectionQueryNumFrames", 64);
    integer("CorrectionQueryDetectBadPixels", 0);
    integer("CorrectionQueryDetectTwinklingPixels", 1);
    integer("CorrectionQueryTwinklerNumFrames", 500);
    // The bits above the field's width are dropped: 0x10033 becomes 0x33.
    integer("CorrectionQueryTwinklerDelta", 0x10033);
    integer("CorrectionQueryADMin", 10);
    integer("CorrectionQueryADMax", 16383);
    real("CorrectionQueryGainMin", 0.25);
    real("CorrectionQueryGainMax", 4);
    // The order matches the array got further down, index by index. The factory count lands in the
    // field bpUser, which its name does not suggest.
    const char* const counts[] = {"CorrectionQueryBadPixelTotal",
                                  "CorrectionQueryBadPixelTwinklers",
                                  "CorrectionQueryBadPixelFactory",
                                  "CorrectionQueryBadPixelNew",
                                  "CorrectionQueryBadPixelAboveGainMax",
                                  "CorrectionQueryBadPixelBelowGainMin",
                                  "CorrectionQueryBadPixelAboveADMaxSource1",
                                  "CorrectionQueryBadPixelBelowADMinSource1",
                                  "CorrectionQueryBadPixelAboveADMaxSource2",
                                  "CorrectionQueryBadPixelBelowADMinSource2"};
    // The counts run from 101 to 110, all different, so two exchanged fields cannot pass.
    for (int i = 0; i < 10; ++i)
        integer(counts[i], 101 + i);
    integer("CorrectionQueryColor", 2);
    // The highest index is 0, so there is one bias: the record gets a count of 1 and its second
    // bias stays zero.
    integer("CorrectionQueryDetectorBiasIndexMax", 0);

    // The record starts from the pattern so that the zeros expected at the end prove that the
    // query cleared the fields it has no feature for.
    kdwSNUCInfo info = Patterned();
    ASSERT_EQ(0u, camera.sdk.QueryNUCInfo("n1", &info));
    EXPECT_STREQ("KdwModel-9", info.cameraType);
    EXPECT_STREQ("SN-77", info.cameraSerial);
    EXPECT_EQ(4464, info.windowOffsetX);
    EXPECT_EQ(8, info.windowOffsetY);
    EXPECT_EQ(320, info.windowWidth);
    EXPECT_EQ(256, info.windowHeight);
    EXPECT_EQ(1, info.invert);
    EXPECT_EQ(0, info.revert);
    EXPECT_EQ(1, info.readoutMode);
    EXPECT_EQ(16u, info.integrationWidth);
    EXPECT_EQ(200000u, info.frameWidth);
    EXPECT_EQ(2, info.filterID);
    EXPECT_EQ(0.1f, info.fpaBias);
    EXPECT_EQ(3, info.fpaGainLevel);
    EXPECT_EQ(-12.5f, info.digitalOffset);
    EXPECT_EQ(1.25f, info.digitalGain);
    EXPECT_EQ(0.75f, info.globalOffsetVoltage);
    EXPECT_EQ(1, info.skimmingEnabled);
    EXPECT_EQ(2.5f, info.skimmingVoltage);
    EXPECT_EQ(2, info.nucType);
    EXPECT_EQ(0, info.nucSource);
    EXPECT_EQ(64u, info.nucNumFrames);
    EXPECT_EQ(0, info.nucDetectBadPixels);
    EXPECT_EQ(1, info.nucDetectTwinklers);
    EXPECT_EQ(500u, info.nucTwinklerNumFrames);
    EXPECT_EQ(0x33, info.nucTwinklerDelta);
    EXPECT_EQ(10, info.nucADMin);
    EXPECT_EQ(16383, info.nucADMax);
    EXPECT_EQ(0.25f, info.nucGainMin);
    EXPECT_EQ(4.0f, info.nucGainMax);
    const std::uint32_t got[] = {
        info.bpTotal,          info.bpTwinkling,     info.bpUser,           info.bpNew,
        info.bpAboveGainMax,   info.bpBelowGainMin,  info.bpAboveADMaxSrc1, info.bpBelowADMinSrc1,
        info.bpAboveADMaxSrc2, info.bpBelowADMinSrc2};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(101u + i, got[i]) << counts[i];
    EXPECT_EQ(2, info.color);
    EXPECT_EQ(1, info.fpaBiasCount);
    EXPECT_EQ(0.0f, info.fpaBias1);
    // The fields the camera does not report are zero.
    EXPECT_EQ(0u, info.fpgaFirmwareNumber);
    EXPECT_EQ(0, info.fpgaVersion + info.fpgaMajor + info.fpgaMinor + info.comprs);
    EXPECT_EQ(0, info.maxWidth + info.maxHeight);
    EXPECT_STREQ("", info.lens);
    EXPECT_STREQ("", info.lensFilter);
}

// The number of biases is the highest index plus one, cut to eight bits, and the second bias is
// read only when that number is exactly 2. Without a usable colour feature the query reports
// colour 0 and one bias, and still succeeds.
TEST(KdwGicNucQuery, ColourCameraBiases) {
    struct SCase {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> camera;
        unsigned char colour, count;
        float bias1;
        long long indexAfter;
    };
    const auto maximum = [](long long max) {
        return [max](FakeKdwNodeMap& m) { m.PokeInteger("CorrectionQueryDetectorBiasIndexMax", max); };
    };
    // For the wrapping case, 257 + 1 is 258, and its low eight bits are 2, so the query behaves as
    // with two biases. For three biases the count is reported as 3 although fpaBias1 stays zero,
    // so the count does not tell how many biases were stored.
    const SCase cases[] = {
        {"two biases", maximum(1), 5, 2, 2.5f, 1},
        {"one bias", maximum(0), 5, 1, 0.0f, 0},
        {"three biases: only two are read", maximum(2), 5, 3, 0.0f, 0},
        {"a count that wraps to 2 in eight bits", maximum(257), 5, 2, 2.5f, 1},
        {"no colour feature", [](FakeKdwNodeMap& m) { m.Remove("CorrectionQueryColor"); }, 0, 1, 0.0f, 0},
        {"the colour unavailable",
         [](FakeKdwNodeMap& m) {
             // A highest index of 1 would give two biases on a colour camera. The expected count
             // of 1 shows that the colour feature decides before the index maximum matters.
             m.PokeInteger("CorrectionQueryDetectorBiasIndexMax", 1);
             m.SetAvailable("CorrectionQueryColor", false);
         },
         0, 1, 0.0f, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        kdw::test::SGicCamera camera;
        FakeKdwNodeMap& m = *camera.map;
        m.PokeInteger("CorrectionQueryColor", 5);
        // The bias of index 0 is 1.25, of index 1 2.5.
        m.Poke("CorrectionQueryDetectorBias", Real(1.25));
        // From here on the bias has a separate value for each index, so the index has to be
        // selected before the second value is stored.
        m.KeyBy("CorrectionQueryDetectorBias", "CorrectionQueryDetectorBiasIndex");
        m.PokeInteger("CorrectionQueryDetectorBiasIndex", 1);
        m.Poke("CorrectionQueryDetectorBias", Real(2.5));
        // Going back to index 0 makes the first bias read 1.25, and makes an index of 1 after the
        // query proof that the query itself selected it.
        m.PokeInteger("CorrectionQueryDetectorBiasIndex", 0);
        // The case's change comes last because it may remove or hide a feature that was just given
        // a value.
        c.camera(m);
        kdwSNUCInfo info = Patterned();
        ASSERT_EQ(0u, camera.sdk.QueryNUCInfo("n1", &info));
        EXPECT_EQ(c.colour, info.color);
        EXPECT_EQ(c.count, info.fpaBiasCount);
        // The first bias is read without selecting an index.
        EXPECT_EQ(1.25f, info.fpaBias);
        EXPECT_EQ(c.bias1, info.fpaBias1);
        // The index written for the second bias is not set back.
        EXPECT_EQ(c.indexAfter, m.PeekInteger("CorrectionQueryDetectorBiasIndex"));
    }
    // A failing step of the colour part ends the query with the texts not copied.
    kdw::test::SGicCamera camera;
    // The failure comes after the numeric header fields, so the record keeps the window width, 640
    // on the catalogue camera. The model and serial texts are copied in a later step and stay
    // empty.
    camera.map->Fail("CorrectionQueryDetectorBiasIndexMax", EAccess::Value, EFault::Access);
    kdwSNUCInfo info = Patterned();
    EXPECT_EQ(170u, camera.sdk.QueryNUCInfo("n1", &info));
    EXPECT_STREQ("", info.cameraType);
    EXPECT_EQ(640, info.windowWidth);
}

// A text that does not fit is left empty and not cut short, and the query still returns 0. The
// field holds 64 bytes including the terminator, so 63 characters are the most that fit.
TEST(KdwGicNucQuery, TextsFitOrStayEmpty) {
    struct SCase {
        std::size_t modelLength, serialLength;
    };
    // The lengths sit on both sides of the limit, and the second pair mixes them: a model of 64
    // characters is dropped while a serial of 63 is kept, so each text is judged by itself.
    for (const SCase& c : {SCase{63, 1}, SCase{64, 63}, SCase{200, 64}, SCase{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.modelLength) + " and " + std::to_string(c.serialLength));
        kdw::test::SGicCamera camera;
        const std::string model(c.modelLength, 'm'), serial(c.serialLength, 's');
        camera.map->PokeText("CorrectionQueryDeviceModel", model);
        camera.map->PokeText("CorrectionQueryDeviceID", serial);
        kdwSNUCInfo info = Patterned();
        ASSERT_EQ(0u, camera.sdk.QueryNUCInfo("n1", &info));
        EXPECT_EQ(c.modelLength < 64 ? model : std::string(), std::string(info.cameraType));
        EXPECT_EQ(c.serialLength < 64 ? serial : std::string(), std::string(info.cameraSerial));
    }
}

// Once the status is good the record is cleared and then filled field by field. A failure from
// there on returns an error with a partly filled record, unlike the earlier failures, which leave
// the caller's bytes alone.
TEST(KdwGicNucQuery, AMissingHeaderFeatureLeavesAPartialRecord) {
    kdw::test::SGicCamera camera;
    // The gain level is read after the detector bias and before the digital offset, so both sides
    // of the gap can be checked.
    camera.map->Remove("CorrectionQueryGainLevel");
    camera.map->PokeText("CorrectionQueryDeviceModel", "KdwModel");
    kdwSNUCInfo info = Patterned();
    EXPECT_EQ(kFailed, camera.sdk.QueryNUCInfo("n1", &info));
    // The fields before it are stored, those after it and the held-back texts stay zero.
    EXPECT_EQ(640, info.windowWidth);
    EXPECT_EQ(1.5f, info.fpaBias);
    EXPECT_EQ(0.0f, info.digitalGain);
    EXPECT_EQ(0u, info.bpTotal);
    // Even a single bias would be counted as 1. Zero means that the colour part was not reached.
    EXPECT_EQ(0, info.fpaBiasCount);
    EXPECT_STREQ("", info.cameraType);
    EXPECT_STREQ("", info.cameraSerial);
    EXPECT_FALSE(camera.map->Touched("CorrectionQueryDigitalOffset"));
}

TEST(KdwGicNucQuery, BasicQueryKeepsTheDefaults) {
    kdw::test::SGicCamera camera;
    // The basic query does not read the offset. This value differs from the others so that the
    // record comparison would show if it were taken over.
    camera.map->PokeInteger("CorrectionQueryOffsetX", 16);
    camera.map->PokeInteger("CorrectionQueryWidth", 70000);
    camera.map->PokeInteger("CorrectionQueryHeight", 240);
    camera.map->PokeInteger("CorrectionQueryIntegrationWidth", 1234);
    // Both records start from the same pattern, so their padding compares equal too.
    kdwSNUCInfo defaults = Patterned();
    ASSERT_EQ(0u, kdwDefaultNUCInfo(&defaults));
    // The expected record is the defaults with three fields replaced; the width is 70000 - 65536 =
    // 4464 in its 16-bit field. Comparing whole records checks the fields that must keep their
    // defaults as well.
    kdwSNUCInfo expected = defaults;
    expected.windowWidth = 4464;
    expected.windowHeight = 240;
    expected.integrationWidth = 1234;
    kdwSNUCInfo info = Patterned();
    ASSERT_EQ(0u, camera.sdk.QueryNUCBasicInfo("n1", &info));
    EXPECT_TRUE(SameRecord(expected, info));
    EXPECT_EQ(std::vector<std::string>({"CorrectionQueryStatus", "CorrectionQueryWidth",
                                        "CorrectionQueryHeight", "CorrectionQueryIntegrationWidth"}),
              Accessed(*camera.map, "value"));

    // The height refuses: the width is stored, the height and integration width keep their defaults.
    camera.map->Fail("CorrectionQueryHeight", EAccess::Value, EFault::Access);
    // Filling the record with the pattern again shows that the defaults are set anew on this call
    // and are not left over from the previous one.
    info = Patterned();
    EXPECT_EQ(170u, camera.sdk.QueryNUCBasicInfo("n1", &info));
    EXPECT_EQ(4464, info.windowWidth);
    EXPECT_EQ(defaults.windowHeight, info.windowHeight);
    EXPECT_EQ(defaults.integrationWidth, info.integrationWidth);
}

} // namespace
