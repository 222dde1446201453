// The rows of the GenICam back-end's feature table against the camera catalogue: every setter
// writes a distinctive value to exactly its catalogue feature, every getter reads it back and keeps
// its output on failure, every command waits as the camera's command needs; the value conversions
// of each kind; and the presence rows on a full camera.
#include "FakeKdwCatalogue.h"
#include "GicTableRows.h"
#include "GicTiming.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using kdw::test::CatalogueCamera;
using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::EShape;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeValue;
using kdw::test::STableRow;
using kdw::test::SValue;

namespace {

using Snapshot = std::map<std::string, SFakeValue>;

// Reads the stored value of each catalogue name the board has, so two snapshots taken around a
// call show what that call changed anywhere on the camera, not only in the feature it was meant
// for.
Snapshot Take(FakeKdwNodeMap& map, std::uint8_t board) {
    Snapshot snapshot;
    for (const std::string& name : kdw::test::CatalogueNames(board))
        snapshot[name] = map.Peek(name);
    return snapshot;
}

// Compares all three representations with exact equality, so a real that went through a narrower
// type counts as different: 0.1f widened to double is not the same as 0.1.
bool Same(const SFakeValue& a, const SFakeValue& b) {
    return a.integer == b.integer && a.real == b.real && a.text == b.text;
}

// Both snapshots must come from the same board, since at() throws for a name the second one lacks.
// Writing the value a feature already holds leaves no trace here, so a test has to write something
// different from what the feature held.
std::set<std::string> Changed(const Snapshot& before, const Snapshot& after) {
    std::set<std::string> changed;
    for (const auto& [name, value] : before)
        if (!Same(value, after.at(name)))
            changed.insert(name);
    return changed;
}

// For failure messages only. std::to_string prints a real with six decimals, so two values that
// differ further down look alike in the message although the comparison told them apart.
std::string Describe(const SValue& v) {
    std::string text = "{";
    text += std::to_string(v.integer) + ", " + std::to_string(v.real) + ", \"" + v.text + "\"}";
    return text;
}

// Whether each command must be waited for until the camera reports it done.
const std::map<std::string, bool> kCommandWaits = {
    {"TriggerRearm", true},
    {"TriggerSoftware", true},
    {"VideoOverlayClearMessage", true},
    {"VideoOverlayUseDefaults", true},
    {"VideoOverlayClear", true},
    {"SSDArm", false},
    {"SSDDisarm", false},
    {"SSDSaveBuffer", false},
    {"SSDFormatDrive", false},
    {"SSDTrigger", false},
    {"SSDPlayBuffer", false},
    {"SSDPauseBuffer", false},
    {"SSDResumeBuffer", false},
    {"SSDStopBuffer", false},
    {"SSDSkipForward", false},
    {"SSDSkipBackward", false},
    {"SSDLoadMovie", true},
    {"SSDRecordPause", true},
    {"SSDRecordStop", true},
    {"SSDRecordResume", true},
    {"SSDSaveInfoFile", true},
    {"SSDUnload", true},
    {"SSDAutoDownloadStart", true},
    {"SSDAutoDownloadDone", true},
    {"MfgUpdateReboot", false},
    {"CorrectionLoad", true},
    {"CorrectionUnload", true},
    {"CorrectionStart", false},
    {"CorrectionContinue", false},
    {"CorrectionAbort", false},
    {"CorrectionAccept", false},
    {"CorrectionDiscard", false},
    {"FilterWheelScan", true},
    {"FocusNear", true},
    {"FocusFar", true},
    {"FOVMin", true},
    {"FOVMax", true},
    {"VideoOffsetRead", true},
    {"VideoOffsetWrite", true},
    {"VideoAGCROIRead", true},
    {"VideoAGCROIWrite", true},
    {"StateLoad", true},
    {"StateSave", true},
    {"StateLoadFactoryDefaults", true},
    {"StateSaveFactoryDefaults", true},
    {"StateLoadHardDefaults", true},
    {"LensStateLoad", true},
    {"LensStateSave", true},
    {"PaletteLoad", true},
    {"CorrectionAutoPerform", false},
};

// The log shows the command (of that base name, under the name the camera gives it) executed
// and, when waited for, polled.
void ExpectExecuted(FakeKdwNodeMap& map, const std::string& base, const std::string& command) {
    const auto wait = kCommandWaits.find(base);
    // A row with a command the table above does not list fails here, so adding a command row also
    // means deciding whether it is waited for.
    if (wait == kCommandWaits.end()) {
        ADD_FAILURE() << base << " is no command the camera is known to take";
        return;
    }
    // The log lines are compared whole, so a command whose name merely begins with this one does
    // not count.
    bool executed = false, polled = false;
    for (const std::string& line : map.Log()) {
        executed = executed || line == command + " Execute";
        polled = polled || line == command + " IsDone";
    }
    EXPECT_TRUE(executed) << command;
    // Checked in both directions: a command that must be waited for but is not polled fails, and
    // so does one that is polled without need, such as SSDArm.
    EXPECT_EQ(wait->second, polled) << command << (wait->second ? " is not waited for" : " is waited for");
}

// The camera name of a base name for that preset, empty (and a failure) for a base name the
// catalogue lacks.
std::string CameraName(const std::string& base, std::uint8_t board, std::uint8_t preset) {
    // The catalogue is searched by base name, and the board and preset then decide the name on the
    // camera.
    const auto* feature = kdw::test::FindCatalogueFeature(base);
    if (!feature) {
        ADD_FAILURE() << base << " is not in the camera catalogue";
        return {};
    }
    return feature->Name(board, preset);
}

// Names that cannot be resolved are left out, so the result lines up index by index with
// row.features only when both have the same length. The caller has to check that before it pairs
// them.
std::vector<std::string> CameraNames(const STableRow& row, std::uint8_t board, std::uint8_t preset) {
    std::vector<std::string> names;
    for (const std::string& base : row.features)
        if (std::string name = CameraName(base, board, preset); !name.empty())
            names.push_back(std::move(name));
    return names;
}

struct SBoard {
    std::uint8_t board;
    std::uint8_t preset;
};

// One row on one board: the write changes exactly the row's features to the value written, the
// read gives it back, and a refused read leaves the output as it was.
void SweepRow(const STableRow& row, const SBoard& b) {
    // Each row gets its own camera and back-end, so neither the values written nor the fault
    // injected at the end of one sweep reaches the next row.
    const auto map = CatalogueCamera(b.board);
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    const std::vector<std::string> names = CameraNames(row, b.board, b.preset);
    // The failure is already recorded by CameraName. Going on would pair names[i] with the wrong
    // row.features[i].
    if (names.size() != row.features.size())
        return;
    const Snapshot before = Take(*map, b.board);
    // Drops what Init logged, so the log checks below see the row's own accesses.
    map->ClearLog();

    // The call takes a bool output for the sake of query rows, and a command row ignores it.
    // Besides being executed, the command must leave every stored value of the fake camera as it
    // was.
    if (row.shape == EShape::Command) {
        bool unused = false;
        EXPECT_EQ(0u, row.call(sdk, b.preset, unused));
        ExpectExecuted(*map, row.command, names[0]);
        EXPECT_TRUE(Changed(before, Take(*map, b.board)).empty());
        return;
    }
    if (row.shape == EShape::Selected) {
        // Each output read after its entry was selected; the selector stays on the last entry.
        std::vector<SValue> got;
        bool untouched = false;
        EXPECT_EQ(0u, row.read(sdk, b.preset, got, untouched));
        EXPECT_EQ(row.entries.size(), got.size());
        // The row's entries are selected in order, so the selector still holding the last one
        // shows that the loop ran to its end.
        EXPECT_EQ(row.entries.back(), map->PeekInteger(CameraName(row.selector, b.board, b.preset)));
        EXPECT_TRUE(map->Touched(names[0]));
        return;
    }
    if (row.shape == EShape::Query) {
        bool answer = false;
        EXPECT_EQ(0u, row.call(sdk, b.preset, answer));
        EXPECT_TRUE(answer) << "a camera with every feature offers it";
        EXPECT_TRUE(map->Touched(names[0]));
        return;
    }

    // Each value is made from the catalogue entry, the value now held and the position in the row.
    // It has to differ from the held value, or the comparison of snapshots below would miss the
    // write.
    std::vector<SValue> values;
    for (std::size_t i = 0; i < names.size(); ++i)
        values.push_back(row.distinct(*kdw::test::FindCatalogueFeature(row.features[i]), map->Peek(names[i]),
                                      static_cast<int>(i)));
    // A row with several features hands over all its values in one call, in the order of
    // row.features.
    if (row.write) {
        ASSERT_EQ(0u, row.write(sdk, b.preset, values));
        const Snapshot after = Take(*map, b.board);
        // Equality of the two sets catches a feature that was not written as well as a neighbour
        // that was, for instance the same feature of another preset.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), Changed(before, after));
        // stored() turns the SDK-side value into what the camera should hold, so this checks the
        // conversion on the way in, while the read below checks the way back.
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(Same(row.stored(values[i]), after.at(names[i])))
                << names[i] << " holds " << after.at(names[i]).integer << "/" << after.at(names[i]).real;
        // Some setters also run a command. Only its execution and polling are checked, not its
        // place among the writes.
        if (row.command)
            ExpectExecuted(*map, row.command, CameraName(row.command, b.board, b.preset));
    } else {
        // Without a setter the values are put straight into the node map, so the read below still
        // has something distinctive to return.
        for (std::size_t i = 0; i < names.size(); ++i)
            map->Poke(names[i], row.stored(values[i]));
    }
    if (!row.read)
        return;
    std::vector<SValue> got;
    bool untouched = false;
    // The flag only matters for the refused read further down. It starts as false, so a read that
    // does not set it there fails the test.
    ASSERT_EQ(0u, row.read(sdk, b.preset, got, untouched));
    ASSERT_EQ(values.size(), got.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], got[i]) << names[i] << " read back as " << Describe(got[i]) << ", not "
                                     << Describe(values[i]);

    // A getter stores nothing when its (first) feature refuses the read.
    map->Fail(names[0], EAccess::Value, EFault::Access);
    // Emptied so the refused read does not add to the earlier results. The access fault must come
    // back as code 170.
    got.clear();
    EXPECT_EQ(170u, row.read(sdk, b.preset, got, untouched));
    EXPECT_TRUE(untouched);
}

TEST(KdwGicTable, EveryRowReachesExactlyItsCatalogueFeature) {
    kdw::test::CCountingTiming timing;
    // Two presets on board 1 and one on board 6 cover both ways of naming: the timing tests find
    // PS2IntegrationTime on board 1 but plain IntegrationTime on board 6.
    for (const SBoard& b : {SBoard{1, 2}, SBoard{1, 4}, SBoard{6, 3}})
        for (const STableRow& row : kdw::test::TableRows()) {
            SCOPED_TRACE("board " + std::to_string(b.board) + ", preset " + std::to_string(b.preset) + ": " +
                         row.get + " " + row.set);
            // A failed ASSERT inside SweepRow leaves only that function, so the remaining rows are
            // still swept.
            SweepRow(row, b);
        }
}

TEST(KdwGicTable, EveryRowHoldsTheObjectLock) {
    // The node map is not safe for concurrent use; no row of these operations may run unlocked.
    for (const STableRow& row : kdw::test::TableRows())
        EXPECT_TRUE(row.locked) << row.get << " " << row.set;
}

// One conversion per row: the camera's value and what the operation reports, or the SDK value and
// what reaches the camera.
struct SConversion {
    const char* name;
    // Used only for writes, to look up what arrived. A read case names its feature again in its
    // camera step.
    const char* feature;
    std::function<void(FakeKdwNodeMap&)> camera; // puts the camera's value
    std::function<std::uint32_t(CKDWSDKGenICam&)> call;
    // Only the integer and the real are compared, not the text.
    SFakeValue written;             // what the feature holds afterwards (for writes)
    // Empty for writes. That is how the loop tells the two kinds of case apart.
    std::function<bool()> reported; // for reads: whether the output is as expected
};

TEST(KdwGicTable, Conversions) {
    kdw::test::CCountingTiming timing;
    // The outputs are shared by the cases and not reset between them. The expected u8 values run
    // 2, 4, 1, 3, so a read that stored nothing would leave the previous number and fail; a new
    // case should keep its neighbours different.
    unsigned char u8 = 0;
    unsigned short u16 = 0;
    unsigned int u32 = 0;
    float f32 = 0;
    long long i64 = 0;
    const auto integer = [](long long v) {
        SFakeValue out;
        out.integer = v;
        return out;
    };
    // The integer stays at its default, and the loop compares it too, so a real that was wrongly
    // stored as an integer shows up.
    const auto real = [](double v) {
        SFakeValue out;
        out.real = v;
        return out;
    };
    // The closure copies the value but only the pointer to the name, which therefore has to
    // outlive it, as a string literal does.
    const auto poke = [](const char* name, SFakeValue v) {
        return [=](FakeKdwNodeMap& m) { m.Poke(name, v); };
    };
    const auto nothing = [](FakeKdwNodeMap&) {};
    // The inputs are chosen so that a wrong width or sign gives another number. 258 is 0x102 and
    // leaves 2 in eight bits, 70000 - 65536 leaves 4464 in sixteen, and 6000000000 cut to 32 bits
    // would read 1705032704. Sign-extending 4294967295 would give -1, whereas the movie index -1
    // must arrive as -1.
    const SConversion cases[] = {
        {"u8 keeps the low 8 bits",
         "GainLevel",
         poke("GainLevel", integer(258)),
         [&](CKDWSDKGenICam& s) { return s.GetGainLevel(&u8); },
         {},
         [&] { return u8 == 2; }},
        {"u8 colour",
         "VideoOverlayAGCROIColor",
         poke("VideoOverlayAGCROIColor", integer(260)),
         [&](CKDWSDKGenICam& s) { return s.GetVideoOverlayAGCROIColor(&u8); },
         {},
         [&] { return u8 == 4; }},
        {"u8 enumeration",
         "LockinAlphaFilter",
         poke("LockinAlphaFilter", integer(257)),
         [&](CKDWSDKGenICam& s) { return s.GetLockinAlphaFilter(&u8); },
         {},
         [&] { return u8 == 1; }},
        {"u16 keeps the low 16 bits",
         "PS1SaturationCountThreshold",
         poke("PS1SaturationCountThreshold", integer(70000)),
         [&](CKDWSDKGenICam& s) { return s.GetSaturationCountThreshold(1, &u16); },
         {},
         [&] { return u16 == 4464; }},
        {"u32 keeps the low 32 bits",
         "SSDNumFrames",
         poke("SSDNumFrames", integer(0x100000005LL)),
         [&](CKDWSDKGenICam& s) { return s.GetSsdNumFrames(&u32); },
         {},
         [&] { return u32 == 5; }},
        {"u32 frames zero-extended", "SSDNumFrames", nothing,
         [](CKDWSDKGenICam& s) { return s.SetSsdNumFrames(4294967295u); }, integer(4294967295LL), nullptr},
        {"i32 movie index sign-extended", "SSDLoadMovieIndex", nothing,
         [](CKDWSDKGenICam& s) { return s.SsdLoadMovie(-1); }, integer(-1), nullptr},
        {"float widened", "TriggerDelay", nothing, [](CKDWSDKGenICam& s) { return s.SetTriggerDelay(0.1f); },
         real(0.10000000149011612), nullptr},
        {"lock-in frequency widened", "LockinEstInputFreq", nothing,
         [](CKDWSDKGenICam& s) { return s.SetLockinEstInputFreq(0.1f); }, real(0.10000000149011612), nullptr},
        {"double unchanged", "TriggerInternalRate", nothing,
         [](CKDWSDKGenICam& s) { return s.SetInternalTriggerRate(0.1); }, real(0.1), nullptr},
        {"float narrowed",
         "LockinEstInputFreq",
         poke("LockinEstInputFreq", real(0.1)),
         [&](CKDWSDKGenICam& s) { return s.GetLockinEstInputFreq(&f32); },
         {},
         [&] { return f32 == 0.1f; }},
        {"set point", "MfgCoolerSetpoint", nothing,
         [](CKDWSDKGenICam& s) { return s.MfgSetCoolerSetpoint(1.5f); }, real(1.5), nullptr},
        {"drive space above 4 GiB",
         "SSDDriveSpaceTotal",
         poke("SSDDriveSpaceTotal", integer(6000000000LL)),
         [&](CKDWSDKGenICam& s) { return s.GetSsdDriveSpaceTotal(&i64); },
         {},
         [&] { return i64 == 6000000000LL; }},
        {"cooler type passed through",
         "MfgCoolerType",
         poke("MfgCoolerType", integer(3)),
         [&](CKDWSDKGenICam& s) { return s.MfgGetCoolerType(&u8); },
         {},
         [&] { return u8 == 3; }},
        {"colour 255 written as 255", "VideoOverlayTextColor", nothing,
         [](CKDWSDKGenICam& s) { return s.SetVideoOverlayTextColor(255); }, integer(255), nullptr},
    };
    for (const SConversion& c : cases) {
        SCOPED_TRACE(c.name);
        const auto map = CatalogueCamera(1);
        CKDWSDKGenICam sdk(map);
        ASSERT_EQ(0u, sdk.Init(0));
        // Runs after Init and before the call, so the operation itself has to fetch the value.
        c.camera(*map);
        // This ASSERT stands in the test body, so one refused call ends the test and the later
        // cases do not run.
        ASSERT_EQ(0u, c.call(sdk));
        if (c.reported) {
            EXPECT_TRUE(c.reported());
        } else {
            const SFakeValue held = map->Peek(c.feature);
            EXPECT_EQ(c.written.integer, held.integer);
            EXPECT_EQ(c.written.real, held.real);
        }
    }
}

// The query takes an unsigned index, so the largest one must reach the camera as 4294967295 and
// not as -1, unlike the signed index of SsdLoadMovie above.
TEST(KdwGicTable, MovieQueryIndexZeroExtended) {
    kdw::test::CCountingTiming timing;
    const auto map = CatalogueCamera(1);
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    kdwSSsdMovieInfo info{};
    EXPECT_EQ(0u, sdk.GetSsdMovieInfo(4294967295u, &info));
    EXPECT_EQ(4294967295LL, map->PeekInteger("SSDMovieQueryIndex"));
}

} // namespace
