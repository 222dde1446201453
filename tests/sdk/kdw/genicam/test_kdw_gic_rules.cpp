// The back-end's operations whose rules go beyond one feature access: optional features and the
// presence questions, the gain level count, the recorder's presence, movie count and movie query,
// the user-defined overlay text and the cooler's four-value setup.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

using kdw::test::kFailed;

using SCamera = kdw::test::SGicCamera;

// A row pairs a feature with the getter and setter that treat it as optional. The kind of feature
// matters only when the test adds it back, since the calls behave alike for both kinds.
struct SGuarded {
    const char* feature;
    bool enumeration; // an enumeration feature, else an integer
    std::function<std::uint32_t(CKDWSDKGenICam&, unsigned char*)> get;
    std::function<std::uint32_t(CKDWSDKGenICam&, unsigned char)> set;
};

// An absent optional feature acts as if it were fixed at zero: reading gives 0, writing 0 succeeds
// without touching the camera, and writing another value is refused with code 2.
TEST(KdwGicRules, GuardedFeaturesAbsentReadZeroAndTakeOnlyZero) {
    const SGuarded rows[] = {
        {"FrameSyncMode", true, [](CKDWSDKGenICam& s, unsigned char* v) { return s.GetFrameSyncMode(v); },
         [](CKDWSDKGenICam& s, unsigned char v) { return s.SetFrameSyncMode(v); }},
        {"GainLevel", false, [](CKDWSDKGenICam& s, unsigned char* v) { return s.GetGainLevel(v); },
         [](CKDWSDKGenICam& s, unsigned char v) { return s.SetGainLevel(v); }},
        {"TriggerMode", true, [](CKDWSDKGenICam& s, unsigned char* v) { return s.GetTriggerMode(v); },
         [](CKDWSDKGenICam& s, unsigned char v) { return s.SetTriggerMode(v); }},
        {"PresetSequencingMode", true,
         [](CKDWSDKGenICam& s, unsigned char* v) { return s.GetPresetSequencingMode(v); },
         [](CKDWSDKGenICam& s, unsigned char v) { return s.SetPresetSequencingMode(v); }},
        {"ActivePreset", false, [](CKDWSDKGenICam& s, unsigned char* v) { return s.GetActivePreset(v); },
         [](CKDWSDKGenICam& s, unsigned char v) { return s.SetActivePreset(v); }},
    };
    for (const SGuarded& row : rows) {
        SCOPED_TRACE(row.feature);
        SCamera camera;
        camera.map->Remove(row.feature);
        // The start value is neither 0 nor 1, so both later results must come from the getter.
        unsigned char value = 7;
        EXPECT_EQ(0u, row.get(camera.sdk, &value));
        EXPECT_EQ(0, value);
        EXPECT_EQ(0u, row.set(camera.sdk, 0));
        EXPECT_EQ(2u, row.set(camera.sdk, 1));
        EXPECT_FALSE(camera.Wrote(row.feature));
        // Asked again on every call: a feature that appears is used at once.
        camera.map->AddInteger(row.feature, 1);
        // For an enumeration row the name is then given an enumeration whose current value is also
        // 1, so one expectation serves both kinds.
        if (row.enumeration)
            camera.map->AddEnum(row.feature, 1, {{"Zero", 0}, {"One", 1}});
        EXPECT_EQ(0u, row.get(camera.sdk, &value));
        EXPECT_EQ(1, value);
    }
}

// The counterpart of the optional features: FrameSyncSource has no fallback, so its absence is an
// error and the output keeps its contents.
TEST(KdwGicRules, AnUnguardedFeatureAbsentFails) {
    SCamera camera;
    camera.map->Remove("FrameSyncSource");
    unsigned char value = 7;
    EXPECT_EQ(kFailed, camera.sdk.GetFrameSyncSource(&value));
    EXPECT_EQ(7, value);
}

// The count follows from the board type alone: 4 for board 1 and 1 for board 6.
TEST(KdwGicRules, SupportedGainLevelsAskTheCameraNothing) {
    struct SCase {
        std::uint8_t board;
        unsigned char count;
    };
    for (const SCase& c : {SCase{1, 4}, SCase{6, 1}}) {
        SCOPED_TRACE(c.board);
        SCamera camera(c.board);
        // Every look-up of a catalogue feature is made to fail, many times over. A getter that
        // used one could not return 0, and the empty log below shows that none was even tried.
        for (const std::string& name : kdw::test::CatalogueNames(c.board))
            camera.map->Fail(name, EAccess::Lookup, EFault::Runtime, 1000);
        unsigned char count = 0;
        EXPECT_EQ(0u, camera.sdk.GetSupportedGainLevels(&count));
        EXPECT_EQ(c.count, count);
        EXPECT_TRUE(camera.map->Log().empty());
    }
}

// Each case changes the camera, asks one question and gives the expected code. The queries share
// one signature so that a single loop can run them all.
struct SPresence {
    const char* name;
    std::function<void(FakeKdwNodeMap&)> change;
    std::function<std::uint32_t(CKDWSDKGenICam&, bool*)> query;
    std::uint32_t code;
    bool answer; // when code is 0; otherwise the output keeps its contents
};

// For most of these questions a missing feature is a valid answer, false with code 0. An error is
// returned only when the camera could not be asked: kFailed for a throwing look-up or availability
// check, 170 for a refused read.
TEST(KdwGicRules, PresenceQueries) {
    const auto lockin = [](CKDWSDKGenICam& s, bool* v) { return s.GetLockinAvailable(v); };
    const auto ssd = [](CKDWSDKGenICam& s, bool* v) { return s.GetSsdPresent(v); };
    const auto mode = [](CKDWSDKGenICam& s, bool* v) { return s.GetSsdRecordModeAvailable(v); };
    const auto field = [](CKDWSDKGenICam& s, bool* v) {
        return s.GetVideoOverlayUserDefinedFieldAvailable(v);
    };
    // Unlike the other four, this query reads a feature that is expected to exist, so its absence
    // gives kFailed and not the answer false.
    const auto drive = [](CKDWSDKGenICam& s, bool* v) { return s.GetSsdDrivePresent(v); };
    const SPresence cases[] = {
        {"lock-in offered", [](FakeKdwNodeMap&) {}, lockin, 0, true},
        {"lock-in switched off", [](FakeKdwNodeMap& m) { m.AddBoolean("LockinAvailable", false); }, lockin, 0,
         false},
        {"lock-in absent", [](FakeKdwNodeMap& m) { m.Remove("LockinAvailable"); }, lockin, 0, false},
        {"lock-in refused",
         [](FakeKdwNodeMap& m) { m.Fail("LockinAvailable", EAccess::Value, EFault::Access); }, lockin, 170,
         false},
        {"recorder present", [](FakeKdwNodeMap&) {}, ssd, 0, true},
        {"recorder absent", [](FakeKdwNodeMap& m) { m.Remove("SSDPresent"); }, ssd, 0, false},
        {"recorder unavailable", [](FakeKdwNodeMap& m) { m.SetAvailable("SSDPresent", false); }, ssd, 0,
         false},
        {"recorder not a Boolean", [](FakeKdwNodeMap& m) { m.AddInteger("SSDPresent", 1); }, ssd, 0, false},
        {"recorder availability throws",
         [](FakeKdwNodeMap& m) { m.Fail("SSDPresent", EAccess::Available, EFault::Runtime); }, ssd, kFailed,
         false},
        {"recorder look-up throws",
         [](FakeKdwNodeMap& m) { m.Fail("SSDPresent", EAccess::Lookup, EFault::Logic); }, ssd, kFailed,
         false},
        {"recorder read refused",
         [](FakeKdwNodeMap& m) { m.Fail("SSDPresent", EAccess::Value, EFault::Access); }, ssd, 170, false},
        {"record mode absent", [](FakeKdwNodeMap& m) { m.Remove("SSDRecordMode"); }, mode, 0, false},
        {"record mode unavailable", [](FakeKdwNodeMap& m) { m.SetAvailable("SSDRecordMode", false); }, mode,
         0, false},
        {"user field absent", [](FakeKdwNodeMap& m) { m.Remove("VideoOverlayShowUserDefinedField"); }, field,
         0, false},
        {"drive present absent fails", [](FakeKdwNodeMap& m) { m.Remove("SSDDrivePresent"); }, drive, kFailed,
         false},
    };
    for (const SPresence& c : cases) {
        SCOPED_TRACE(c.name);
        SCamera camera;
        c.change(*camera.map);
        // Start from the opposite answer so that a stored answer shows.
        bool answer = !c.answer;
        EXPECT_EQ(c.code, c.query(camera.sdk, &answer));
        // On success the output was turned over to the answer. On failure it must still hold the
        // opposite value it started with.
        EXPECT_EQ(c.code == 0 ? c.answer : !c.answer, answer);
    }
}

// The camera reports the highest movie index and the count is one more: 4 gives 5 and 0 gives 1.
// An empty recorder reports -1, which gives 0 and not a huge unsigned number.
TEST(KdwGicRules, MovieCount) {
    struct SCase {
        long long highest;
        unsigned int count;
    };
    for (const SCase& c : {SCase{4, 5}, SCase{-1, 0}, SCase{0, 1}}) {
        SCOPED_TRACE(c.highest);
        SCamera camera;
        kdw::test::SFakeValue highest;
        highest.integer = c.highest;
        camera.map->Poke("SSDMovieQueryIndexMax", highest);
        unsigned int count = 99;
        EXPECT_EQ(0u, camera.sdk.GetSsdMovieCount(&count));
        EXPECT_EQ(c.count, count);
    }
    // The index feature is not optional: without it the call fails and does not report zero
    // movies.
    SCamera camera;
    camera.map->Remove("SSDMovieQueryIndexMax");
    unsigned int count = 99;
    EXPECT_EQ(kFailed, camera.sdk.GetSsdMovieCount(&count));
    EXPECT_EQ(99u, count);
}

using kdw::test::Integer;
// A camera whose query describes one movie with values that show each field's width.
void DescribeMovie(FakeKdwNodeMap& map) {
    kdw::test::SFakeValue name;
    name.text = "clip";
    map.Poke("SSDMovieQueryName", name);
    // Three values are too wide on purpose: the width 70000 keeps 16 bits and becomes 4464, the
    // start hour 300 keeps 8 bits and becomes 44, and the end microsecond 65537 keeps 16 bits and
    // becomes 1. The other values arrive unchanged.
    const std::pair<const char*, long long> values[] = {
        {"SSDMovieQueryNumber", 7},           {"SSDMovieQueryWidth", 70000},
        {"SSDMovieQueryHeight", 480},         {"SSDMovieQueryNumFrames", 1234},
        {"SSDMovieQueryStartDay", 100},       {"SSDMovieQueryStartHour", 300},
        {"SSDMovieQueryStartMinute", 30},     {"SSDMovieQueryStartSecond", 40},
        {"SSDMovieQueryStartMillisecond", 5}, {"SSDMovieQueryStartMicrosecond", 6},
        {"SSDMovieQueryEndDay", 101},         {"SSDMovieQueryEndHour", 2},
        {"SSDMovieQueryEndMinute", 3},        {"SSDMovieQueryEndSecond", 4},
        {"SSDMovieQueryEndMillisecond", 999}, {"SSDMovieQueryEndMicrosecond", 65537},
    };
    for (const auto& [feature, value] : values)
        map.Poke(feature, Integer(value));
}

kdwSSsdMovieInfo Untouched() {
    // The same fill pattern in each field makes an unwritten field differ from the described
    // movie.
    kdwSSsdMovieInfo info;
    std::memset(&info, 0xAB, sizeof info);
    return info;
}

// The fields of the description in their order of reading, as numbers (the name as 1 when it is
// "clip", 0 when untouched).
std::vector<long long> Fields(const kdwSSsdMovieInfo& i) {
    // Five bytes are compared, the four letters and the terminator, so a name without its end
    // would not count as "clip".
    const bool named = std::memcmp(i.name, "clip", 5) == 0;
    // Keeping the reading order means that a query stopped halfway gives a list whose front is new
    // and whose rest is untouched. MovieQuery builds its expectation that way.
    return {named,
            i.number,
            i.width,
            i.height,
            i.numFrames,
            i.startTime.day,
            i.startTime.hour,
            i.startTime.minute,
            i.startTime.second,
            i.startTime.millisecond,
            i.startTime.microsecond,
            i.endTime.day,
            i.endTime.hour,
            i.endTime.minute,
            i.endTime.second,
            i.endTime.millisecond,
            i.endTime.microsecond};
}

// These are the values of DescribeMovie after the cut to each field's width, with the leading 1
// for the name. The order has to match Fields.
const std::vector<long long> kDescribed = {1, 7, 4464, 480, 1234, 100, 44,  30, 40,
                                           5, 6, 101,  2,   3,    4,   999, 1};

// The fields are stored one at a time, and only after the status was found good. A failure before
// that leaves the whole record alone, while a later one keeps the fields already stored.
TEST(KdwGicRules, MovieQuery) {
    const std::vector<long long> untouched = Fields(Untouched());
    // The first eight entries are the name, number, width, height, frame count and the start's
    // day, hour and minute. The start second is entry 8, so everything from there on is taken from
    // the untouched record.
    std::vector<long long> upToStartMinute(kDescribed.begin(), kDescribed.begin() + 8);
    upToStartMinute.insert(upToStartMinute.end(), untouched.begin() + 8, untouched.end());
    struct SCase {
        const char* name;
        std::function<void(FakeKdwNodeMap&)> change;
        std::uint32_t code;
        std::vector<long long> fields;
        // Tells whether the name, the first result, was accessed. It separates a query that ended
        // at its status from one that failed while reading the results.
        bool resultsRead;
    };
    // Here a status of 0 means failure, the reverse of the NUC query, where a clear low byte means
    // success. The two checks cannot be exchanged.
    const SCase cases[] = {
        {"every field", [](FakeKdwNodeMap&) {}, 0, kDescribed, true},
        {"the query reports failure", [](FakeKdwNodeMap& m) { m.Poke("SSDMovieQueryStatus", Integer(0)); },
         kFailed, untouched, false},
        {"the index is refused",
         [](FakeKdwNodeMap& m) { m.Fail("SSDMovieQueryIndex", EAccess::SetValue, EFault::OutOfRange); }, 166,
         untouched, false},
        {"the query command is missing", [](FakeKdwNodeMap& m) { m.Remove("SSDMovieQueryExecute"); }, kFailed,
         untouched, false},
        {"the status is missing", [](FakeKdwNodeMap& m) { m.Remove("SSDMovieQueryStatus"); }, kFailed,
         untouched, false},
        {"the start second fails",
         [](FakeKdwNodeMap& m) { m.Fail("SSDMovieQueryStartSecond", EAccess::Value, EFault::Access); }, 170,
         upToStartMinute, true},
        {"a name of 65 characters",
         [](FakeKdwNodeMap& m) {
             kdw::test::SFakeValue name;
             // The name is read first, so a name that is too long ends the query with no field
             // stored, even though the results were being read.
             name.text = std::string(65, 'n');
             m.Poke("SSDMovieQueryName", name);
         },
         kFailed, untouched, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCamera camera;
        DescribeMovie(*camera.map);
        c.change(*camera.map);
        // The log is emptied after the camera is prepared, so that the check on the name below
        // sees only what the query itself accessed.
        camera.map->ClearLog();
        kdwSSsdMovieInfo info = Untouched();
        EXPECT_EQ(c.code, camera.sdk.GetSsdMovieInfo(3, &info));
        EXPECT_EQ(c.fields, Fields(info));
        EXPECT_EQ(c.resultsRead, camera.map->Touched("SSDMovieQueryName"));
    }
}

// The index has to be on the camera before the command runs, and the status counts only once the
// command is done. Any other order could describe a different movie or an earlier query.
TEST(KdwGicRules, MovieQueryOrder) {
    SCamera camera;
    // The temporary record lives until the end of the full expression, which includes the call.
    // Its contents do not matter here.
    ASSERT_EQ(0u, camera.sdk.GetSsdMovieInfo(2, &*std::make_unique<kdwSSsdMovieInfo>()));
    std::vector<std::string> steps;
    // Look-ups are left out because only the order of the accesses counts, and the first five
    // cover everything from selecting the movie to the first result.
    for (const std::string& line : camera.map->Log())
        if (line.find(" lookup") == std::string::npos && steps.size() < 5)
            steps.push_back(line);
    const std::vector<std::string> expected = {"SSDMovieQueryIndex setValue 2",
                                               "SSDMovieQueryExecute Execute", "SSDMovieQueryExecute IsDone",
                                               "SSDMovieQueryStatus value", "SSDMovieQueryName value"};
    EXPECT_EQ(expected, steps);
}

// Both operations write an argument and then run a command that uses it. After a refused write the
// command must not run, as it would act on the previous index or file name.
TEST(KdwGicRules, WriteThenCommandStopsAtTheWrite) {
    struct SCase {
        const char* feature;
        const char* command;
        std::function<std::uint32_t(CKDWSDKGenICam&)> call;
    };
    const SCase cases[] = {
        {"SSDLoadMovieIndex", "SSDLoadMovie", [](CKDWSDKGenICam& s) { return s.SsdLoadMovie(2); }},
        {"SSDSaveInfoFilename", "SSDSaveInfoFile",
         [](CKDWSDKGenICam& s) { return s.SsdSaveInfoFile("/info"); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        SCamera camera;
        camera.map->Fail(c.feature, EAccess::SetValue, EFault::Access);
        EXPECT_EQ(170u, c.call(camera.sdk));
        EXPECT_FALSE(camera.map->Touched(c.command));
        // The fault was used up by the first call, so the second one gets past the write and fails
        // at the missing command. The argument stays written although the operation reports an
        // error.
        camera.map->Remove(c.command);
        EXPECT_EQ(kFailed, c.call(camera.sdk));
        EXPECT_TRUE(camera.Wrote(c.feature));
    }
}

// The size is a signed int, as in the getter, so the table can include a negative one.
struct SText {
    const char* text;
    int size;
    std::uint32_t code;
};

// The buffer has to hold the text and its terminator: "hello" needs 6 bytes and an empty text
// needs 1. A smaller, zero or negative size fails and leaves the buffer alone, without a shortened
// text.
TEST(KdwGicRules, UserDefinedText) {
    const SText cases[] = {
        {"hello", 6, 0}, {"hello", 5, kFailed}, {"hello", 0, kFailed}, {"hello", -1, kFailed}, {"", 1, 0},
    };
    for (const SText& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.size));
        SCamera camera;
        ASSERT_EQ(0u, camera.sdk.SetVideoOverlayUserDefinedFieldText(c.text));
        char buffer[16];
        // The filler covers the whole buffer, so the failing cases can check that not a single
        // byte changed.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.code, camera.sdk.GetVideoOverlayUserDefinedFieldText(buffer, c.size));
        if (c.code == 0)
            EXPECT_STREQ(c.text, buffer);
        else
            EXPECT_EQ(std::string(sizeof buffer, '#'), std::string(buffer, sizeof buffer));
    }
}

// Only the availability query treats this field as optional and answers false. Reading or writing
// the field itself fails when it is absent, so callers should ask first.
TEST(KdwGicRules, UserDefinedFieldAbsent) {
    SCamera camera;
    camera.map->Remove("VideoOverlayShowUserDefinedField");
    camera.map->Remove("VideoOverlayUserDefinedFieldText");
    bool value = true;
    EXPECT_EQ(kFailed, camera.sdk.GetVideoOverlayShowUserDefinedField(&value));
    EXPECT_TRUE(value);
    EXPECT_EQ(kFailed, camera.sdk.SetVideoOverlayShowUserDefinedField(false));
    char buffer[8] = "keep";
    EXPECT_EQ(kFailed, camera.sdk.GetVideoOverlayUserDefinedFieldText(buffer, sizeof buffer));
    EXPECT_STREQ("keep", buffer);
    EXPECT_EQ(kFailed, camera.sdk.SetVideoOverlayUserDefinedFieldText("x"));
}

TEST(KdwGicRules, CoolerSetupStopsAtTheFirstMissingValue) {
    SCamera camera;
    for (const char* f : {"MfgCoolerP", "MfgCoolerI", "MfgCoolerOffset"}) {
        kdw::test::SFakeValue v;
        v.real = 2.5;
        camera.map->Poke(f, v);
    }
    camera.map->Remove("MfgCoolerD");
    // The start value 9 differs from the camera's 2.5, so the outputs that were not reached can be
    // recognised.
    float p = 9, i = 9, d = 9, offset = 9;
    EXPECT_EQ(kFailed, camera.sdk.MfgGetCoolerSetup(&p, &i, &d, &offset));
    EXPECT_EQ(2.5f, p);
    EXPECT_EQ(2.5f, i);
    EXPECT_EQ(9.0f, d);
    EXPECT_EQ(9.0f, offset);
    camera.map->ClearLog();
    EXPECT_EQ(kFailed, camera.sdk.MfgSetCoolerSetup(1, 2, 3, 4));
    EXPECT_EQ(1.0, camera.map->Peek("MfgCoolerP").real);
    EXPECT_EQ(2.0, camera.map->Peek("MfgCoolerI").real);
    EXPECT_FALSE(camera.Wrote("MfgCoolerOffset"));
    EXPECT_EQ(2.5, camera.map->Peek("MfgCoolerOffset").real);
}

} // namespace
