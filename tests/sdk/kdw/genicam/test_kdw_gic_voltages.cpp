// The detector bias with and without its selector, the bias count, the named voltages behind
// "VoltageIndex" with the name list the back-end keeps, and the skimming voltage's limits, against
// the catalogue camera.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

using kdw::test::kFailed;
using kdw::test::kNotFound;
using kdw::test::kNotSupported;
using kdw::test::kUntouchedReading;

using SCamera = kdw::test::SGicCamera;

// ---- Detector bias ----

// The bias is kept per selector value where the camera has one: bias n holds 1.5 + n.
void KeyBiases(FakeKdwNodeMap& map) {
    // Keying comes first so that each DetectorBias poke in the loop is stored under the selector
    // value set just before it.
    map.KeyBy("DetectorBias", "DetectorBiasIndex");
    for (long long index = 0; index <= 3; ++index) {
        map.Poke("DetectorBiasIndex", {index, 0, ""});
        map.Poke("DetectorBias", {0, 1.5 + static_cast<double>(index), ""});
    }
    // The selector is left at 3 on purpose for the tests: a read of bias 0 that forgot to select
    // would return 4.5 and not 1.5.
    map.Poke("DetectorBiasIndex", {3, 0, ""});
}

TEST(KdwGicBias, ASelectorIsWrittenBeforeEachAccess) {
    SCamera camera;
    KeyBiases(*camera.map);
    float bias = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetFPABiasEx(2, &bias));
    EXPECT_EQ(3.5f, bias);
    // The call without an index means bias 0 and must select it again. The selector still stands
    // at 2 from the call before, so a skipped write would show as 3.5.
    ASSERT_EQ(0u, camera.sdk.GetFPABias(&bias));
    EXPECT_EQ(1.5f, bias);
    ASSERT_EQ(0u, camera.sdk.SetFPABiasEx(1, 0.75f));
    EXPECT_EQ(1, camera.map->PeekInteger("DetectorBiasIndex"));
    // Peek goes through the current selector, which the set left at 1, so this looks at the value
    // stored for bias 1.
    EXPECT_EQ(0.75, camera.map->Peek("DetectorBias").real);
    camera.map->ClearLog();
    ASSERT_EQ(0u, camera.sdk.SetFPABias(0.25f));
    // The order matters: a value written before the selector would land in bias 1, the one
    // selected by the previous set.
    EXPECT_EQ((std::vector<std::string>{"DetectorBiasIndex setValue 0", "DetectorBias setValue 0.25"}),
              camera.Writes());
    float low = kUntouchedReading, high = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetFPABiasLimitsEx(3, &low, &high));
    EXPECT_EQ(3, camera.map->PeekInteger("DetectorBiasIndex"));
    EXPECT_NE(kUntouchedReading, low);
    EXPECT_NE(kUntouchedReading, high);
    // An index the selector refuses stops before the bias is touched.
    camera.map->ClearLog();
    // The selector rejects 9 with code 166. Going on regardless would read whichever bias was
    // selected last, here 3, and pass it off as bias 9.
    EXPECT_EQ(166u, camera.sdk.GetFPABiasEx(9, &bias));
    EXPECT_FALSE(camera.map->Touched("DetectorBias"));
}

TEST(KdwGicBias, WithoutASelectorOnlyIndexZeroExists) {
    // A selector that exists but is unavailable must behave just like one that is absent.
    for (const bool unavailable : {false, true}) {
        SCOPED_TRACE(unavailable ? "selector unavailable" : "no selector");
        SCamera camera;
        if (unavailable)
            camera.map->SetAvailable("DetectorBiasIndex", false);
        else
            camera.map->Remove("DetectorBiasIndex");
        camera.map->Poke("DetectorBias", {0, 2.25, ""});
        float bias = kUntouchedReading;
        ASSERT_EQ(0u, camera.sdk.GetFPABiasEx(0, &bias));
        EXPECT_EQ(2.25f, bias);
        bias = kUntouchedReading;
        EXPECT_EQ(kNotSupported, camera.sdk.GetFPABiasEx(1, &bias));
        EXPECT_EQ(kUntouchedReading, bias);
        // The read of bias 0 above has already accessed DetectorBias. Clearing the log lets the
        // Touched check below speak for the refused set and limits calls alone.
        camera.map->ClearLog();
        EXPECT_EQ(kNotSupported, camera.sdk.SetFPABiasEx(1, 9.0f));
        float low = kUntouchedReading, high = kUntouchedReading;
        EXPECT_EQ(kNotSupported, camera.sdk.GetFPABiasLimitsEx(1, &low, &high));
        EXPECT_FALSE(camera.map->Touched("DetectorBias"));
        EXPECT_EQ(kUntouchedReading, low);
        // Bias 0 stays writable here, and the value goes straight to DetectorBias with no attempt
        // to write a selector.
        ASSERT_EQ(0u, camera.sdk.SetFPABias(3.0f));
        EXPECT_EQ(3.0, camera.map->Peek("DetectorBias").real);
        EXPECT_FALSE(camera.Wrote("DetectorBiasIndex"));
    }
}

TEST(KdwGicBias, Count) {
    // The count is the highest index plus one, cut to 8 bits: 3 gives 4, 255 gives 0, and 0x102
    // (258) gives 259, whose low byte is 3. Without the feature there is one bias. A time-out is
    // different: it returns code 1 and leaves the count at its starting 77.
    const struct {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> prepare;
        std::uint32_t code;
        unsigned char count;
    } cases[] = {
        {"maximum 3",
         [](FakeKdwNodeMap& m) {
             m.Poke("DetectorBiasIndexMax", {3, 0, ""});
         },
         0, 4},
        {"maximum 255 wraps",
         [](FakeKdwNodeMap& m) {
             m.Poke("DetectorBiasIndexMax", {255, 0, ""});
         },
         0, 0},
        {"low 8 bits",
         [](FakeKdwNodeMap& m) {
             m.Poke("DetectorBiasIndexMax", {0x102, 0, ""});
         },
         0, 3},
        {"no feature", [](FakeKdwNodeMap& m) { m.Remove("DetectorBiasIndexMax"); }, 0, 1},
        {"not available", [](FakeKdwNodeMap& m) { m.SetAvailable("DetectorBiasIndexMax", false); }, 0, 1},
        {"time-out",
         [](FakeKdwNodeMap& m) { m.Fail("DetectorBiasIndexMax", EAccess::Value, EFault::Timeout, 3); }, 1,
         77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        c.prepare(*camera.map);
        unsigned char count = 77;
        EXPECT_EQ(c.code, camera.sdk.GetFPABiasCount(&count));
        EXPECT_EQ(c.count, count);
    }
}

TEST(KdwGicBias, OffsetVoltageLimits) {
    SCamera camera;
    // The limits are the minimum and maximum of the float feature itself, not its value of 0.5.
    // Both numbers are exact in float, so plain equality works.
    camera.map->AddFloat("AnalogOffsetVoltage", 0.5, -2.5, 4.25);
    float low = kUntouchedReading, high = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetGlobalOffsetVoltageLimits(&low, &high));
    EXPECT_EQ(-2.5f, low);
    EXPECT_EQ(4.25f, high);
}

// ---- Named voltages ----

// A voltage table from minimum to maximum, keyed by "VoltageIndex": names[i] at minimum + i, with
// the volts 1 + i and limits that do not depend on the selection.
void Table(FakeKdwNodeMap& map, long long minimum, const std::vector<std::string>& names) {
    // The range is inclusive: three names from minimum 1 give the indices 1 to 3.
    const long long maximum = minimum + static_cast<long long>(names.size()) - 1;
    map.AddInteger("VoltageIndex", minimum, minimum, maximum);
    for (const char* f : {"VoltageName", "VoltageDisplayName", "VoltageVolts", "VoltageEditable"})
        map.KeyBy(f, "VoltageIndex");
    for (std::size_t i = 0; i < names.size(); ++i) {
        map.Poke("VoltageIndex", {minimum + static_cast<long long>(i), 0, ""});
        map.Poke("VoltageName", {0, 0, names[i]});
        map.Poke("VoltageDisplayName", {0, 0, names[i] + " rail"});
        map.Poke("VoltageVolts", {0, 1.0 + static_cast<double>(i), ""});
        // Entries at even positions are editable, so in a three-name table the first and third are
        // and the second is not.
        map.Poke("VoltageEditable", {i % 2 == 0 ? 1 : 0, 0, ""});
    }
    // The pokes have moved the selector to the last entry; it goes back to the minimum so that
    // tests start from a known selection.
    map.Poke("VoltageIndex", {minimum, 0, ""});
}

// Counts only value reads of the name. Look-ups are logged as lines of their own and do not match,
// and each comparison adds 0 or 1.
int NameReads(FakeKdwNodeMap& map) {
    int reads = 0;
    for (const std::string& line : map.Log())
        reads += line == "VoltageName value";
    return reads;
}

// Returns the listed names as standard strings so that whole lists can be compared. The check is
// an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
std::vector<std::string> List(CKDWSDKGenICam& sdk, std::uint32_t expectedCode = 0) {
    tyx::TArray<tyx::CString> names;
    EXPECT_EQ(expectedCode, sdk.ListVoltages(names));
    std::vector<std::string> out;
    for (const tyx::CString& n : names)
        out.emplace_back(n.c_str());
    return out;
}

TEST(KdwGicVoltages, TheNamesAreReadOnce) {
    SCamera camera;
    Table(*camera.map, 0, {"vdet", "vos", "vref"});
    EXPECT_EQ((std::vector<std::string>{"vdet", "vos", "vref"}), List(camera.sdk));
    // One read per name builds the list; after the log is cleared, a voltage read and a second
    // listing must add none.
    EXPECT_EQ(3, NameReads(*camera.map));
    camera.map->ClearLog();
    float volts = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetVoltage("vref", &volts));
    // vref is at position 2, and the table gives it 1 + 2 volts.
    EXPECT_EQ(3.0f, volts);
    EXPECT_EQ((std::vector<std::string>{"vdet", "vos", "vref"}), List(camera.sdk));
    EXPECT_EQ(0, NameReads(*camera.map));
    // Exactly two accesses per voltage operation once the list is known: select, then value.
    std::vector<std::string> accesses;
    // Look-ups are dropped because only real accesses to the camera count here. The second listing
    // falls into the same log, so it too must have made none.
    for (const std::string& line : camera.map->Log())
        if (line.find(" lookup") == std::string::npos)
            accesses.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"VoltageIndex setValue 2", "VoltageVolts value"}), accesses);
}

TEST(KdwGicVoltages, PerVoltageOperations) {
    SCamera camera;
    Table(*camera.map, 0, {"vdet", "vos", "vref"});
    // No listing has been made yet, so this call has to read the names itself before it can turn
    // "vos" into index 1.
    ASSERT_EQ(0u, camera.sdk.SetVoltage("vos", 2.75f));
    EXPECT_EQ(1, camera.map->PeekInteger("VoltageIndex"));
    EXPECT_EQ(2.75, camera.map->Peek("VoltageVolts").real);
    bool editable = false;
    ASSERT_EQ(0u, camera.sdk.GetVoltageEditable("vref", &editable));
    EXPECT_TRUE(editable);
    ASSERT_EQ(0u, camera.sdk.GetVoltageEditable("vos", &editable));
    EXPECT_FALSE(editable);
    float low = kUntouchedReading, high = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetVoltageLimits("vdet", &low, &high));
    EXPECT_EQ(0, camera.map->PeekInteger("VoltageIndex"));
    EXPECT_NE(kUntouchedReading, high);
    unsigned char index = 77;
    ASSERT_EQ(0u, camera.sdk.GetVoltageIndex("vref", &index));
    EXPECT_EQ(2, index);
    // A name not in the list: 160, no camera access.
    camera.map->ClearLog();
    float volts = kUntouchedReading;
    // Names must match whole and in the same case: "VOS", the prefix "vo" and the empty string all
    // miss. The list is already known by now, so a miss can be decided without the camera.
    EXPECT_EQ(kNotFound, camera.sdk.GetVoltage("VOS", &volts));
    EXPECT_EQ(kNotFound, camera.sdk.SetVoltage("vo", 1.0f));
    EXPECT_EQ(kNotFound, camera.sdk.GetVoltageIndex("", &index));
    EXPECT_TRUE(camera.map->Log().empty());
    EXPECT_EQ(kUntouchedReading, volts);
    EXPECT_EQ(2, index);
    // A refused selection stops before the value.
    camera.map->Fail("VoltageIndex", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.GetVoltage("vos", &volts));
    EXPECT_FALSE(camera.map->Touched("VoltageVolts"));
    EXPECT_EQ(kUntouchedReading, volts);
}

TEST(KdwGicVoltages, AFailedReadIsStartedAgainFromTheMinimum) {
    SCamera camera;
    Table(*camera.map, 0, {"a", "b", "c", "d"});
    int reads = 0;
    // The names follow the number of reads, not the selector. Reads 0 and 1 give "a" and "b", read
    // 2 throws, and reads 3 to 6 give "a" to "d". Starting over therefore yields the right list,
    // while resuming at the third entry would yield a, b, a, b.
    camera.map->Derive("VoltageName", [&reads](FakeKdwNodeMap&) {
        static const char* const kNames[] = {"a", "b", "c", "d"};
        const int n = reads++;
        if (n == 2)
            kdw::test::Throw(EFault::Access);
        return kdw::test::SFakeValue{0, 0, kNames[n < 3 ? n : n - 3]};
    });
    tyx::TArray<tyx::CString> names;
    // The entry already in the caller's array shows that a failed listing neither clears it nor
    // adds the two names read before the failure.
    names.push_back(tyx::CString("kept"));
    EXPECT_EQ(170u, camera.sdk.ListVoltages(names));
    ASSERT_EQ(1u, names.size());
    EXPECT_STREQ("kept", names[0].c_str());
    camera.map->ClearLog();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), List(camera.sdk));
    // The retry selects the minimum again first, and the four name reads show that nothing was
    // kept from the broken attempt.
    EXPECT_EQ("VoltageIndex setValue 0", camera.Writes().front());
    EXPECT_EQ(4, NameReads(*camera.map));
}

TEST(KdwGicVoltages, RangeEdges) {
    {
        // 0 to 255: 256 names, then the loop ends.
        SCamera camera;
        // 255 is the largest value an 8-bit index can hold, so a loop counter of that width could
        // never pass the maximum and would not end.
        camera.map->AddInteger("VoltageIndex", 0, 0, 255);
        // Each name is built from the index selected at that moment, so a wrong or missing
        // selection would show up in the list.
        camera.map->Derive("VoltageName", [](FakeKdwNodeMap& m) {
            return kdw::test::SFakeValue{
                0, 0, std::string("v").append(std::to_string(m.PeekInteger("VoltageIndex")))};
        });
        const std::vector<std::string> names = List(camera.sdk);
        ASSERT_EQ(256u, names.size());
        EXPECT_EQ("v0", names.front());
        EXPECT_EQ("v255", names.back());
        unsigned char index = 0;
        ASSERT_EQ(0u, camera.sdk.GetVoltageIndex("v255", &index));
        EXPECT_EQ(255, index);
    }
    {
        // A minimum above the maximum: an empty list, and no name is found.
        SCamera camera;
        // The arguments are value 0, minimum 5 and maximum 4, so there is no index to visit.
        // Listing still succeeds, and later look-ups by name report not found and not a camera
        // error.
        camera.map->AddInteger("VoltageIndex", 0, 5, 4);
        EXPECT_TRUE(List(camera.sdk).empty());
        EXPECT_FALSE(camera.map->Touched("VoltageName"));
        float volts = kUntouchedReading;
        for (const char* name : {"vdet", "vos", ""})
            EXPECT_EQ(kNotFound, camera.sdk.GetVoltage(name, &volts)) << name;
    }
    {
        // The limits cannot be read: the status, and the caller's list unchanged.
        SCamera camera;
        // The range has to be known before any name can be read, so a fault on the minimum ends
        // the listing with 165 and the caller's one entry survives.
        camera.map->Fail("VoltageIndex", EAccess::Min, EFault::Runtime);
        tyx::TArray<tyx::CString> names;
        names.push_back(tyx::CString("kept"));
        EXPECT_EQ(165u, camera.sdk.ListVoltages(names));
        EXPECT_EQ(1u, names.size());
    }
}

TEST(KdwGicVoltages, TheFirstOfEqualNamesWins) {
    SCamera camera;
    Table(*camera.map, 0, {"vdet", "vos", "vos"});
    unsigned char index = 77;
    ASSERT_EQ(0u, camera.sdk.GetVoltageIndex("vos", &index));
    EXPECT_EQ(1, index);
    float volts = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetVoltage("vos", &volts));
    EXPECT_EQ(2.0f, volts);
}

// The position in the list and the selector value differ by the minimum. GetVoltageIndex reports
// position 2 for vref, but the selector must be written as 1 + 2 = 3. Writing the bare position
// would select vos and read 2.0 volts.
TEST(KdwGicVoltages, ATableStartingAboveZeroSelectsTheRailThatWasNamed) {
    SCamera camera;
    Table(*camera.map, 1, {"vdet", "vos", "vref"});
    EXPECT_EQ((std::vector<std::string>{"vdet", "vos", "vref"}), List(camera.sdk));
    unsigned char index = 77;
    ASSERT_EQ(0u, camera.sdk.GetVoltageIndex("vref", &index));
    EXPECT_EQ(2, index);
    float volts = kUntouchedReading;
    ASSERT_EQ(0u, camera.sdk.GetVoltage("vref", &volts));
    EXPECT_EQ(3, camera.map->PeekInteger("VoltageIndex"));
    EXPECT_EQ(3.0f, volts);
    char text[32];
    ASSERT_EQ(0u, camera.sdk.GetVoltageDisplayName("vdet", text, sizeof text));
    EXPECT_STREQ("vdet rail", text);
}

TEST(KdwGicVoltages, DisplayNameFitsTheBufferOrFails) {
    SCamera camera;
    Table(*camera.map, 0, {"vdet"});
    camera.map->Poke("VoltageDisplayName", {0, 0, "0123456789"});
    // The text has 10 characters and needs 11 bytes with its terminator, so 11 is the smallest
    // size that works. A name that does not fit is refused, not cut short, and sizes 0 and -1 fail
    // the same way.
    const struct {
        int size;
        std::uint32_t code;
    } cases[] = {{10, kFailed}, {11, 0}, {0, kFailed}, {-1, kFailed}, {32, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[32];
        // The filler shows which bytes were written: after a success byte 11, just past the
        // terminator, is still '#', and after a failure so is the first byte.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.code, camera.sdk.GetVoltageDisplayName("vdet", buffer, c.size));
        if (c.code == 0) {
            EXPECT_STREQ("0123456789", buffer);
            EXPECT_EQ('#', buffer[11]);
        } else {
            EXPECT_EQ('#', buffer[0]);
        }
    }
}

TEST(KdwGicVoltages, SkimmingVoltageLimits) {
    const struct {
        const char* what;
        std::vector<std::string> table;
        std::function<void(FakeKdwNodeMap&)> prepare;
        std::uint32_t code;
        float low, high;
    } cases[] = {
        {"from the named voltage", {"vdet", "vos"}, nullptr, 0, -3.0f, 6.0f},
        {"no vos: the skimming features", {"vdet", "vref"}, nullptr, 0, -1.0f, 5.0f},
        {"vos refused: the skimming features",
         {"vos"},
         [](FakeKdwNodeMap& m) { m.Fail("VoltageVolts", EAccess::Min, EFault::Access); },
         0,
         -1.0f,
         5.0f},
        {"the maximum fails: the minimum kept",
         {"vdet"},
         [](FakeKdwNodeMap& m) { m.Fail("SkimmingVoltageMax", EAccess::Value, EFault::Access); },
         170,
         -1.0f,
         kUntouchedReading},
        {"the minimum fails",
         {"vdet"},
         [](FakeKdwNodeMap& m) { m.Fail("SkimmingVoltageMin", EAccess::Value, EFault::Access); },
         170,
         kUntouchedReading,
         kUntouchedReading},
    };
    // The limits come from the voltage named "vos" when it can be read, and otherwise from the two
    // skimming features. The fallback hides the first failure: a refused "vos" still returns 0
    // with -1 and 5. In the fallback the minimum is read and stored first, so a failing maximum
    // leaves -1 in place, while a failing minimum leaves both outputs untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        Table(*camera.map, 0, c.table);
        // This gives VoltageVolts the limits -3 and 6, which differ from the skimming pair, so the
        // result tells which source was used. The feature is added anew, and its keying to the
        // selector is set again.
        camera.map->AddFloat("VoltageVolts", 1.0, -3.0, 6.0);
        camera.map->KeyBy("VoltageVolts", "VoltageIndex");
        camera.map->Poke("SkimmingVoltageMin", {0, -1.0, ""});
        camera.map->Poke("SkimmingVoltageMax", {0, 5.0, ""});
        // Rows without a fault carry an empty std::function, and calling one would throw
        // std::bad_function_call.
        if (c.prepare)
            c.prepare(*camera.map);
        float low = kUntouchedReading, high = kUntouchedReading;
        EXPECT_EQ(c.code, camera.sdk.GetSkimmingVoltageLimits(&low, &high));
        EXPECT_EQ(c.low, low);
        EXPECT_EQ(c.high, high);
    }
}

TEST(KdwGicVoltages, SkimmingAvailability) {
    SCamera camera;
    bool available = false;
    ASSERT_EQ(0u, camera.sdk.GetSkimmingAvailable(&available));
    EXPECT_TRUE(available);
    camera.map->Remove("SkimmingAvailable");
    // Set to true first, so that the false below must have been written by the call. A camera
    // without the feature reports no skimming with code 0, not an error.
    available = true;
    ASSERT_EQ(0u, camera.sdk.GetSkimmingAvailable(&available));
    EXPECT_FALSE(available);
}

} // namespace
