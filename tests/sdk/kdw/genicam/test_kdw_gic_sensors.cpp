// The temperature sensors behind their selector, the cold temperature, and the camera's time
// groups (real-time clock, IRIG time, IRIG trigger time) with their latch and commit commands,
// against the catalogue camera.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

using kdw::test::kFailed;
// Decides which sensor kValue stands for. The readings write it before they read kValue, and the
// tests also look at where it was left.
constexpr const char* kSelector = "DeviceTemperatureSelector";
// A single feature for all nine sensors. It holds one shared number until KeySensors ties it to
// the selector.
constexpr const char* kValue = "DeviceTemperature";
using kdw::test::kUntouchedReading;

using SCamera = kdw::test::SGicCamera;
using Read = std::function<std::uint32_t(CKDWSDKGenICam&, float*)>;

// Every sensor reading with the sensors it selects, one per output, in order.
struct SSensorOp {
    // Goes to SCOPED_TRACE, so a failure inside a loop over the operations tells which one it was.
    const char* name;
    // Selector entries in output order: sensors[i] belongs to out[i]. The last entry is where the
    // selector must end, and entry 0 marks the one reading expected in kelvin.
    std::vector<long long> sensors;
    // Fills as many floats as there are sensors. Callers pass an array of three, the longest case,
    // and can check that the unused tail keeps its old value.
    Read read;
};

// The table is built once and shared by the tests through a const reference. Sensor 0 stands alone
// in its operation, so a check of sensors[0] is enough to know whether kelvin applies.
const std::vector<SSensorOp>& SensorOps() {
    static const std::vector<SSensorOp> ops = {
        {"GetFPATemperature", {0}, [](CKDWSDKGenICam& s, float* o) { return s.GetFPATemperature(&o[0]); }},
        {"GetBoardTemperatures",
         {1, 2},
         [](CKDWSDKGenICam& s, float* o) { return s.GetBoardTemperatures(&o[0], &o[1]); }},
        {"GetVqTemperatures",
         {3, 4, 5},
         [](CKDWSDKGenICam& s, float* o) { return s.GetVqTemperatures(&o[0], &o[1], &o[2]); }},
        {"GetYxTemperatures",
         {3, 4},
         [](CKDWSDKGenICam& s, float* o) { return s.GetYxTemperatures(&o[0], &o[1]); }},
        {"GetTzTemperatures", {6}, [](CKDWSDKGenICam& s, float* o) { return s.GetTzTemperatures(&o[0]); }},
        {"GetLensTemperature", {7}, [](CKDWSDKGenICam& s, float* o) { return s.GetLensTemperature(&o[0]); }},
        {"GetFlagTemperature", {8}, [](CKDWSDKGenICam& s, float* o) { return s.GetFlagTemperature(&o[0]); }},
    };
    return ops;
}

// The temperature is kept per sensor: sensor n reads 10 + n + 0.25 degrees.
void KeySensors(FakeKdwNodeMap& map) {
    // From here a poke or read of the value goes to the slot of the currently selected sensor.
    // Without the key, the nine pokes below would overwrite one number.
    map.KeyBy(kValue, kSelector);
    for (long long sensor = 0; sensor <= 8; ++sensor) {
        // The selector has to move first, because the value poked next lands under whatever sensor
        // is selected. After the loop the selector rests on 8.
        map.Poke(kSelector, {sensor, 0, ""});
        map.Poke(kValue, {0, 10.25 + static_cast<double>(sensor), ""});
    }
}

// Must follow the same formula as KeySensors. Quarter degrees are exact in a float, so sensor 4
// gives exactly 14.25 and the tests can compare with EXPECT_EQ.
float Celsius(long long sensor) {
    return static_cast<float>(10.25 + static_cast<double>(sensor));
}

TEST(KdwGicSensors, EachOutputReadsItsOwnSensorAndTheSelectorStaysOnTheLast) {
    for (const SSensorOp& op : SensorOps()) {
        SCOPED_TRACE(op.name);
        SCamera camera;
        KeySensors(*camera.map);
        // Starts the selector on a valid but mostly wrong sensor. A lens reading that skipped the
        // selector write would return 14.25 instead of 17.25.
        camera.map->Poke(kSelector, {4, 0, ""});
        float out[3] = {kUntouchedReading, kUntouchedReading, kUntouchedReading};
        ASSERT_EQ(0u, op.read(camera.sdk, out));
        for (std::size_t i = 0; i < op.sensors.size(); ++i) {
            // Sensor 0 is handed out in kelvin, 10.25 + 273.15, while the others pass through in
            // degrees Celsius. The sum is done in float here so that it can match exactly.
            const float expected = op.sensors[i] == 0 ? Celsius(0) + 273.15f : Celsius(op.sensors[i]);
            EXPECT_EQ(expected, out[i]) << "output " << i;
        }
        // The selector is not put back to 4: after GetVqTemperatures it stands on 5. Code that
        // reads the value directly afterwards gets that sensor.
        EXPECT_EQ(op.sensors.back(), camera.map->PeekInteger(kSelector));
    }
}

TEST(KdwGicSensors, TwentyFiveDegreesEverywhere) {
    for (const SSensorOp& op : SensorOps()) {
        SCOPED_TRACE(op.name);
        SCamera camera;
        // No KeySensors here, so every sensor shares this one value. Only the unit conversion is
        // under test, not the selection.
        camera.map->Poke(kValue, {0, 25.0, ""});
        float out[3] = {kUntouchedReading, kUntouchedReading, kUntouchedReading};
        ASSERT_EQ(0u, op.read(camera.sdk, out));
        const float expected = op.sensors[0] == 0 ? 25.0f + 273.15f : 25.0f;
        for (std::size_t i = 0; i < op.sensors.size(); ++i)
            EXPECT_EQ(expected, out[i]) << "output " << i;
    }
    // This camera gets no poke, so the result shows the value it starts with: 298.15 kelvin is 25
    // degrees plus 273.15. EXPECT_FLOAT_EQ allows for the rounding of the literal against the
    // computed sum.
    SCamera camera;
    float kelvin = 0;
    ASSERT_EQ(0u, camera.sdk.GetFPATemperature(&kelvin));
    EXPECT_FLOAT_EQ(298.15f, kelvin);
}

TEST(KdwGicSensors, TheTwoSensorReadingIsTheFirstTwoOfTheThree) {
    SCamera camera;
    KeySensors(*camera.map);
    float three[3] = {kUntouchedReading, kUntouchedReading, kUntouchedReading};
    float two[2] = {kUntouchedReading, kUntouchedReading};
    ASSERT_EQ(0u, camera.sdk.GetVqTemperatures(&three[0], &three[1], &three[2]));
    // Runs on the same camera, whose selector the previous call left on 5. The call has to select
    // 3 and then 4 again to match the first two outputs.
    ASSERT_EQ(0u, camera.sdk.GetYxTemperatures(&two[0], &two[1]));
    EXPECT_EQ(three[0], two[0]);
    EXPECT_EQ(three[1], two[1]);
}

TEST(KdwGicSensors, ARefusedSensorEndsTheReadingWithTheOutputsBeforeItFilled) {
    SCamera camera;
    KeySensors(*camera.map);
    // Works on a copy of the catalogue's entries, so that the catalogue itself keeps entry 5 for
    // the other tests.
    std::vector<kdw::test::SFakeEntry> entries = kdw::test::FindCatalogueFeature(kSelector)->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e.value == 5; }),
                  entries.end());
    // Puts the shortened list in place of the selector's entries. Sensors 3 and 4 can still be
    // selected and keep their keyed values, while writing 5 is now refused.
    camera.map->AddEnum(kSelector, 0, entries);
    float out[3] = {kUntouchedReading, kUntouchedReading, kUntouchedReading};
    // 166 is the status of the refused selector write, as opposed to 170 for an access fault. The
    // outputs are stored one by one, so the caller of a failed reading can hold two fresh values
    // and one old one.
    EXPECT_EQ(166u, camera.sdk.GetVqTemperatures(&out[0], &out[1], &out[2]));
    EXPECT_EQ(Celsius(3), out[0]);
    EXPECT_EQ(Celsius(4), out[1]);
    EXPECT_EQ(kUntouchedReading, out[2]);
    // The refused write leaves the selector on the last entry it accepted.
    EXPECT_EQ(4, camera.map->PeekInteger(kSelector));
}

TEST(KdwGicSensors, FailuresLeaveTheirOutputs) {
    for (const SSensorOp& op : SensorOps()) {
        SCOPED_TRACE(op.name);
        {
            SCamera camera;
            // With no selector at all, the reading stops before its first output, even though the
            // value feature is still there to be read.
            camera.map->Remove(kSelector);
            float out[3] = {kUntouchedReading, kUntouchedReading, kUntouchedReading};
            EXPECT_EQ(kFailed, op.read(camera.sdk, out));
            EXPECT_TRUE(std::all_of(out, out + 3, [](float v) { return v == kUntouchedReading; }));
        }
        {
            // The value read of the last sensor is refused: the outputs before it are filled.
            SCamera camera;
            // Index of the last output, and also the number of value reads that must succeed
            // before the fault.
            const int last = static_cast<int>(op.sensors.size()) - 1;
            camera.map->Poke(kValue, {0, 25.0, ""});
            int reads = 0;
            // The callback answers 25 until its counter reaches the last read, then throws. With
            // three sensors, reads 0 and 1 succeed and read 2 fails; with one sensor the very
            // first read fails. This relies on one value read per output.
            camera.map->Derive(kValue, [&reads, last](FakeKdwNodeMap&) {
                if (reads++ == last)
                    kdw::test::Throw(EFault::Access);
                return kdw::test::SFakeValue{0, 25.0, ""};
            });
            float out[3] = {kUntouchedReading, kUntouchedReading, kUntouchedReading};
            EXPECT_EQ(170u, op.read(camera.sdk, out));
            // Outputs before the failing one hold plain 25 degrees. No kelvin case is needed,
            // because sensor 0 is read alone and so is itself the failing read.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(i < last ? 25.0f : kUntouchedReading, out[i]) << "output " << i;
        }
    }
}

TEST(KdwGicSensors, ColdTemperatureRoundTripWritesTheSameFloat) {
    SCamera camera;
    // Has more digits than a float can hold, so the read must round it. Writing the result back
    // then stores the rounded number widened to double, and not the original digits.
    camera.map->Poke("MfgFPAColdTemperature", {0, 77.123456789, ""});
    float cold = 0;
    ASSERT_EQ(0u, camera.sdk.GetFPAColdTemperature(&cold));
    EXPECT_EQ(static_cast<float>(77.123456789), cold);
    ASSERT_EQ(0u, camera.sdk.SetFPAColdTemperature(cold));
    EXPECT_EQ(static_cast<double>(cold), camera.map->Peek("MfgFPAColdTemperature").real);
}

// ---- Time groups ----

struct SClock {
    // 201 fits a byte but is no valid month, day, hour, minute or second, and no remainder of a
    // division by one hundred. A field that still shows it was not stored.
    unsigned char year = 201, month = 201, day = 201, hour = 201, minute = 201, second = 201;
    std::uint32_t Get(CKDWSDKGenICam& s) {
        return s.GetRealTimeClock(&year, &month, &day, &hour, &minute, &second);
    }
    // Year, month, day, hour, minute, second.
    std::vector<int> Fields() const { return {year, month, day, hour, minute, second}; }
};

void PokeInt(FakeKdwNodeMap& map, const char* name, long long value) {
    map.Poke(name, {value, 0, ""});
}

// The log's accesses other than look-ups and availability questions.
std::vector<std::string> Accesses(FakeKdwNodeMap& map) {
    std::vector<std::string> out;
    // Polls for the end of a command are dropped as well, so a command leaves one Execute line in
    // the list however often it was polled.
    for (const std::string& line : map.Log())
        if (line.find(" lookup") == std::string::npos && line.find(" isAvailable") == std::string::npos &&
            line.find(" IsDone") == std::string::npos)
            out.push_back(line);
    return out;
}

TEST(KdwGicClock, TheClockYearIsTheFullYearModuloOneHundred) {
    // The year is cut to 16 bits before the remainder is taken: 0x10000 + 2024 is 67560, which
    // becomes 2024 and then 24, whereas 67560 modulo 100 would be 60. The century is lost, so 2000
    // and 2100 both read as 0.
    const struct {
        long long camera;
        unsigned char year;
    } cases[] = {{2024, 24}, {1999, 99}, {2100, 0}, {2000, 0}, {0x10000 + 2024, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera);
        SCamera camera;
        PokeInt(*camera.map, "RTCYear", c.camera);
        SClock clock;
        ASSERT_EQ(0u, clock.Get(camera.sdk));
        EXPECT_EQ(c.year, clock.year);
    }
}

TEST(KdwGicClock, LatchBeforeTheReadsFieldsNarrowed) {
    SCamera camera;
    PokeInt(*camera.map, "RTCYear", 2026);
    PokeInt(*camera.map, "RTCMonth", 12);
    // Too large for a byte on purpose. The output keeps the low eight bits, 300 - 256 = 44, with
    // no clamping and no error status.
    PokeInt(*camera.map, "RTCDay", 300);
    PokeInt(*camera.map, "RTCHour", 23);
    PokeInt(*camera.map, "RTCMinute", 58);
    PokeInt(*camera.map, "RTCSecond", 59);
    SClock clock;
    ASSERT_EQ(0u, clock.Get(camera.sdk));
    EXPECT_EQ((std::vector<int>{26, 12, 44, 23, 58, 59}), clock.Fields());
    // The latch has to come first, since the fields are to show one common moment. The whole list
    // is compared, so an extra or reordered access fails the test too.
    const std::vector<std::string> expected = {"RTCRead Execute", "RTCYear value", "RTCMonth value",
                                               "RTCDay value",    "RTCHour value", "RTCMinute value",
                                               "RTCSecond value"};
    EXPECT_EQ(expected, Accesses(*camera.map));
}

TEST(KdwGicClock, ReadFailuresLeaveTheLaterOutputsAndTheYear) {
    {
        SCamera camera;
        // The second is the last field read. The year is read first but stored only once the other
        // fields have succeeded, so it stays at 201 here while month to minute are already
        // overwritten.
        camera.map->Fail("RTCSecond", EAccess::Value, EFault::Access);
        SClock clock;
        EXPECT_EQ(170u, clock.Get(camera.sdk));
        // Month, day, hour and minute stored; second and year as they were.
        EXPECT_EQ((std::vector<int>{201, 1, 1, 0, 0, 201}), clock.Fields());
    }
    {
        SCamera camera;
        // When the latch fails no field may be read, as the values would belong to an earlier
        // moment. The log is searched for value reads to prove it.
        camera.map->Fail("RTCRead", EAccess::Execute, EFault::Access);
        SClock clock;
        EXPECT_NE(0u, clock.Get(camera.sdk));
        // The parentheses matter: they make six elements of 201, where braces would make the two
        // elements 6 and 201.
        EXPECT_EQ((std::vector<int>(6, 201)), clock.Fields());
        for (const std::string& line : camera.map->Log())
            EXPECT_EQ(std::string::npos, line.find(" value")) << line;
    }
}

TEST(KdwGicClock, WritesTheFieldsThenCommits) {
    // The setter adds 2000 to the byte and sets no limit at 99, so 255 is sent as 2255. Such a
    // year does not survive a round trip, because the getter would answer 55.
    const struct {
        unsigned char year;
        long long sent;
    } cases[] = {{24, 2024}, {255, 2255}, {0, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.year));
        SCamera camera;
        ASSERT_EQ(0u, camera.sdk.SetRealTimeClock(c.year, 6, 30, 12, 34, 56));
        // The commit must come after all six fields, or the clock would take over a mix of new and
        // old ones.
        const std::vector<std::string> expected = {"RTCYear setValue " + std::to_string(c.sent),
                                                   "RTCMonth setValue 6",
                                                   "RTCDay setValue 30",
                                                   "RTCHour setValue 12",
                                                   "RTCMinute setValue 34",
                                                   "RTCSecond setValue 56",
                                                   "RTCWrite Execute"};
        EXPECT_EQ(expected, Accesses(*camera.map));
    }
    // The values set are those read back.
    SCamera camera;
    ASSERT_EQ(0u, camera.sdk.SetRealTimeClock(24, 2, 29, 1, 2, 3));
    SClock clock;
    ASSERT_EQ(0u, clock.Get(camera.sdk));
    EXPECT_EQ((std::vector<int>{24, 2, 29, 1, 2, 3}), clock.Fields());
}

TEST(KdwGicClock, AFailedWriteSkipsTheCommit) {
    // The arguments are chosen so that the failing field is given 3 in all three calls, which lets
    // one expected log line serve them all.
    const struct {
        const char* what;
        const char* failing;
        const char* commit;
        std::function<std::uint32_t(CKDWSDKGenICam&)> set;
    } cases[] = {
        {"clock", "RTCHour", "RTCWrite",
         [](CKDWSDKGenICam& s) { return s.SetRealTimeClock(24, 1, 2, 3, 4, 5); }},
        {"IRIG", "IRIGSecond", "IRIGWrite",
         [](CKDWSDKGenICam& s) { return s.SetIRIGTime(2024, 100, 1, 2, 3, 4, 5); }},
        {"trigger", "TriggerIRIGSecond", "TriggerIRIGWrite",
         [](CKDWSDKGenICam& s) { return s.SetIRIGTriggerTime(100, 1, 2, 3, 4, 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        camera.map->Fail(c.failing, EAccess::SetValue, EFault::Access);
        EXPECT_EQ(170u, c.set(camera.sdk));
        EXPECT_FALSE(camera.map->Touched(c.commit));
        // The refused write is logged although it failed. Being the last access, it shows that
        // neither a later field nor the commit followed.
        EXPECT_EQ(std::string(c.failing) + " setValue 3", Accesses(*camera.map).back());
    }
    // The trigger time's day, hour and minute were written before.
    SCamera camera;
    // The values 7 to 11 all differ, so two swapped fields would show in the checks below.
    camera.map->Fail("TriggerIRIGSecond", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.SetIRIGTriggerTime(100, 7, 8, 9, 10, 11));
    EXPECT_EQ(100, camera.map->PeekInteger("TriggerIRIGDay"));
    EXPECT_EQ(7, camera.map->PeekInteger("TriggerIRIGHour"));
    EXPECT_EQ(8, camera.map->PeekInteger("TriggerIRIGMinute"));
    // A failing commit answers its status after every field was written.
    SCamera refusing;
    // The fields are not rolled back when the commit is refused: the second still holds the 5 just
    // written.
    refusing.map->Fail("RTCWrite", EAccess::Execute, EFault::Access);
    EXPECT_NE(0u, refusing.sdk.SetRealTimeClock(24, 1, 2, 3, 4, 5));
    EXPECT_EQ(5, refusing.map->PeekInteger("RTCSecond"));
}

struct SIrig {
    // 40001 and 201 are values that no test here writes to the camera, so an output still holding
    // them was not stored.
    unsigned short year = 40001, day = 40001, millisecond = 40001, microsecond = 40001;
    unsigned char hour = 201, minute = 201, second = 201;
    // Day to microsecond (the year apart: the trigger time has none).
    std::vector<int> Time() const { return {day, hour, minute, second, millisecond, microsecond}; }
};

TEST(KdwGicClock, IrigTimeWithAndWithoutItsYear) {
    for (const bool hasYear : {true, false}) {
        SCOPED_TRACE(hasYear);
        SCamera camera;
        // A camera without the year feature is still accepted: the setter leaves the year out and
        // succeeds, and the getter answers 0 for it.
        if (!hasYear)
            camera.map->Remove("IRIGYear");
        // 65535 is the largest value the 16-bit microsecond can carry, and it must come back
        // unchanged.
        ASSERT_EQ(0u, camera.sdk.SetIRIGTime(2031, 365, 23, 59, 58, 999, 65535));
        EXPECT_EQ(hasYear, camera.Wrote("IRIGYear"));
        if (hasYear) {
            EXPECT_EQ(2031, camera.map->PeekInteger("IRIGYear"));
        }
        EXPECT_EQ(365, camera.map->PeekInteger("IRIGDay"));
        EXPECT_EQ("IRIGWrite Execute", Accesses(*camera.map).back());
        // Drops the accesses of the setter, so that the first one left is the first of the getter,
        // which has to be the latch.
        camera.map->ClearLog();
        SIrig t;
        ASSERT_EQ(0u, camera.sdk.GetIRIGTime(&t.year, &t.day, &t.hour, &t.minute, &t.second, &t.millisecond,
                                             &t.microsecond));
        // The year output is written in both cases. A 40001 here would mean that the getter had
        // skipped it.
        EXPECT_EQ(hasYear ? 2031 : 0, t.year);
        EXPECT_EQ((std::vector<int>{365, 23, 59, 58, 999, 65535}), t.Time());
        EXPECT_EQ("IRIGRead Execute", Accesses(*camera.map).front());
    }
}

TEST(KdwGicClock, IrigTriggerTimeRoundTripAndNarrowing) {
    SCamera camera;
    ASSERT_EQ(0u, camera.sdk.SetIRIGTriggerTime(200, 13, 14, 15, 16, 17));
    EXPECT_EQ("TriggerIRIGWrite Execute", Accesses(*camera.map).back());
    // 65552 does not fit 16 bits and is narrowed to 16, the same number that was set above, so the
    // expected list stays the plain round trip.
    PokeInt(*camera.map, "TriggerIRIGMillisecond", 0x10000 + 16);
    camera.map->ClearLog();
    SIrig t;
    ASSERT_EQ(0u, camera.sdk.GetIRIGTriggerTime(&t.day, &t.hour, &t.minute, &t.second, &t.millisecond,
                                                &t.microsecond));
    EXPECT_EQ((std::vector<int>{200, 13, 14, 15, 16, 17}), t.Time());
    EXPECT_EQ("TriggerIRIGRead Execute", Accesses(*camera.map).front());
    // A failing latch writes nothing.
    camera.map->Fail("TriggerIRIGRead", EAccess::Execute, EFault::Access);
    SIrig untouched;
    EXPECT_NE(0u, camera.sdk.GetIRIGTriggerTime(&untouched.day, &untouched.hour, &untouched.minute,
                                                &untouched.second, &untouched.millisecond,
                                                &untouched.microsecond));
    // Compares with a fresh SIrig, whose members still hold their starting values.
    EXPECT_EQ(SIrig{}.Time(), untouched.Time());
}

TEST(KdwGicClock, LatchSourceAndLock) {
    SCamera camera;
    ASSERT_EQ(0u, camera.sdk.SetIRIGLatchSource(2));
    EXPECT_EQ(2, camera.map->PeekInteger("IRIGLatchSource"));
    // Differs from the 2 that was set, so the check fails if the getter succeeds without storing
    // anything.
    unsigned char source = 77;
    ASSERT_EQ(0u, camera.sdk.GetIRIGLatchSource(&source));
    EXPECT_EQ(2, source);
    camera.map->Poke("IRIGLocked", {1, 0, ""});
    bool locked = false;
    ASSERT_EQ(0u, camera.sdk.GetIRIGLocked(&locked));
    EXPECT_TRUE(locked);
}

} // namespace
