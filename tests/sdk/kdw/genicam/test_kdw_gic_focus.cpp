// Focus, autofocus, field of view and lens through the GenICam back-end: against the catalogue
// camera (the speed codes' entry names, the moves to a position by command or directly, signed and
// unsigned moves, the status and result texts, the values per field of view, the availability
// fall-back, the autofocus runs and their bounded wait, the lens control type by camera type and
// the lens information), and against the adapter camera's lens motors through the real facade.
#include "GicCamera.h"
#include "KdwAdapterCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <utility>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeEntry;
using kdw::test::SFakeValue;
using kdw::test::SGicCamera;

namespace {

using kdw::test::kFailed;

// Whether another thread can take the object's lock now (bounded, so a held lock fails the test
// instead of hanging it).
bool LockIsFree(CKDWSDKGenICam& sdk) {
    // The async policy makes the read run on a thread of its own. The default policy may defer it
    // to the calling thread, which would say nothing about another thread's access.
    auto other = std::async(std::launch::async, [&sdk] {
        unsigned int position = 0;
        return sdk.GetFocusPos(&position);
    });
    return other.wait_for(std::chrono::seconds(10)) == std::future_status::ready && other.get() == 0;
}

TEST(KdwGicFocus, SpeedCodesByEntryName) {
    // Entry values unlike the codes: the code selects the entry by its name alone.
    const struct {
        int code;
        const char* entry;
    } cases[] = {{-3, "FarFast"}, {-2, "FarMedium"}, {-1, "FarSlow"}, {0, "Stop"},
                 {1, "NearSlow"}, {2, "NearMedium"}, {3, "NearFast"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The entries get the values 40 to 46 in table order, so the value behind a code is 43 +
        // code: FarFast (-3) is 40, Stop (0) is 43 and NearFast (3) is 46.
        SGicCamera camera(1, [](FakeKdwNodeMap& map) {
            std::vector<SFakeEntry> entries;
            long long value = 40;
            for (const char* name :
                 {"FarFast", "FarMedium", "FarSlow", "Stop", "NearSlow", "NearMedium", "NearFast"})
                entries.push_back({name, value++});
            map.AddEnum("FocusMove", 43, entries);
        });
        camera.map->PokeInteger("FocusMove", 40);
        EXPECT_EQ(0u, camera.sdk.FocusMove(c.code));
        // The log names the entry, which shows that the write went by name. For code -3 this is
        // the check that counts, since the value poked above is already the expected 40.
        EXPECT_EQ((std::vector<std::string>{std::string("FocusMove setValue ") + c.entry}), camera.Writes());
        EXPECT_EQ(43 + c.code, camera.map->PeekInteger("FocusMove"));
    }
}

TEST(KdwGicFocus, SpeedCodesOutsideTheTableTouchNothing) {
    // The first code past each end of the table, a large one and the smallest int. That last one
    // is written as a subtraction because 2147483648 does not fit an int literal.
    for (int code : {4, -4, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(code);
        SGicCamera camera;
        EXPECT_EQ(165u, camera.sdk.FocusMove(code));
        // The log is empty, so the code is rejected before even a look-up reaches the camera.
        EXPECT_TRUE(camera.map->Log().empty());
    }
}

// Focus and zoom follow the same rules, so both run through the same scenarios by member pointer.
// Each scenario has its own camera, because faults and removed features stay on the map.
TEST(KdwGicFocus, MovesToAPosition) {
    using Set = std::uint32_t (CKDWSDKGenICam::*)(unsigned int);
    const struct {
        const char* what;
        Set set;
        unsigned int position;
        const char* command;
        const char* desired;
        const char* direct;
    } motors[] = {
        {"focus", &CKDWSDKGenICam::SetFocusPos, 1000, "FocusMoveToDesiredPosition", "FocusDesiredPosition",
         "FocusPosition"},
        {"zoom", &CKDWSDKGenICam::SetFOVPos, 500, "FOVMoveToDesiredPos", "FOVDesiredPos", "FOVPos"},
    };
    for (const auto& m : motors) {
        SCOPED_TRACE(m.what);
        const std::string position = std::to_string(m.position);
        {
            // With the command present the position goes to the desired-position feature and the
            // command starts the move. The single write shows that the direct feature is left
            // alone.
            SGicCamera camera;
            EXPECT_EQ(0u, (camera.sdk.*m.set)(m.position));
            EXPECT_EQ((std::vector<std::string>{std::string(m.desired) + " setValue " + position}),
                      camera.Writes());
            EXPECT_TRUE(camera.Executed(m.command));
        }
        {
            // Without the command feature the position is written straight to the position
            // feature, for example "FocusPosition setValue 1000".
            SGicCamera camera;
            camera.map->Remove(m.command);
            EXPECT_EQ(0u, (camera.sdk.*m.set)(m.position));
            EXPECT_EQ((std::vector<std::string>{std::string(m.direct) + " setValue " + position}),
                      camera.Writes());
        }
        {
            SGicCamera camera;
            // When the desired position is refused the command must not run, or the motor would
            // move to whatever position was stored before.
            camera.map->Fail(m.desired, EAccess::SetValue, EFault::Access);
            EXPECT_EQ(170u, (camera.sdk.*m.set)(m.position));
            EXPECT_FALSE(camera.Executed(m.command));
        }
        // A look-up that throws, whatever it throws, is a failure; the lock is given back.
        for (EFault fault : {EFault::Runtime, EFault::Timeout, EFault::NonStandard}) {
            SGicCamera camera;
            camera.map->Fail(m.command, EAccess::Lookup, fault);
            EXPECT_EQ(kFailed, (camera.sdk.*m.set)(m.position));
            // A look-up that throws is not taken for an absent command: there is no fall-back to
            // the direct write.
            EXPECT_TRUE(camera.Writes().empty());
            EXPECT_TRUE(LockIsFree(camera.sdk));
        }
    }
}

TEST(KdwGicFocus, SignedAndUnsignedMoves) {
    SGicCamera camera;
    EXPECT_EQ(0u, camera.sdk.FocusMoveBy(-25));
    // The largest 32-bit value has to arrive as 4294967295. Passed on through a signed int it
    // would reach the 64-bit feature as -1.
    EXPECT_EQ(0u, camera.sdk.FocusMoveTo(4294967295u));
    EXPECT_EQ(0u, camera.sdk.FOVMoveBy(-7));
    EXPECT_EQ(0u, camera.sdk.FOVMoveTo(4294967295u));
    EXPECT_EQ(0u, camera.sdk.FOVMove(-2));
    EXPECT_EQ(-25, camera.map->PeekInteger("FocusMoveBy"));
    EXPECT_EQ(4294967295ll, camera.map->PeekInteger("FocusMoveTo"));
    EXPECT_EQ(-7, camera.map->PeekInteger("FOVMoveBy"));
    EXPECT_EQ(4294967295ll, camera.map->PeekInteger("FOVMoveTo"));
    EXPECT_EQ(-2, camera.map->PeekInteger("FOVMove"));
    // The code is no entry of this camera: the camera's refusal is the answer.
    EXPECT_NE(0u, camera.sdk.FOVMove(3));
    // The refused code leaves the value of the last accepted move in place.
    EXPECT_EQ(-2, camera.map->PeekInteger("FOVMove"));
}

TEST(KdwGicFocus, StatusAndResultTexts) {
    using Read = std::uint32_t (CKDWSDKGenICam::*)(unsigned short*, char*, int);
    const struct {
        const char* what;
        Read read;
        const char* code;
        const char* text;
    } operations[] = {
        {"status", &CKDWSDKGenICam::GetAutoFocusStatus, "FocusAutoStatus", "FocusAutoStatusText"},
        {"result", &CKDWSDKGenICam::GetAutoFocusResult, "FocusAutoResult", "FocusAutoResultText"},
    };
    // The size counts the terminating zero: 9 characters fit in 10 bytes, 10 do not. A size of 0
    // has no room even for an empty text, and a negative size is refused, not converted to a large
    // unsigned one.
    const struct {
        std::size_t length;
        int size;
        std::uint32_t result;
    } texts[] = {{9, 10, 0}, {10, 10, kFailed}, {0, 0, kFailed}, {3, -1, kFailed}};
    for (const auto& o : operations) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(o.what) + " " + std::to_string(t.length) + " in " +
                         std::to_string(t.size));
            SGicCamera camera;
            camera.map->PokeInteger(o.code, 2);
            camera.map->PokeText(o.text, std::string(t.length, 't'));
            unsigned short code = 7;
            char buffer[16];
            // The fill makes any write to the buffer visible. On failure the first character must
            // still be x, so no shortened text is left behind.
            std::memset(buffer, 'x', sizeof buffer);
            EXPECT_EQ(t.result, (camera.sdk.*o.read)(&code, buffer, t.size));
            // The numeric code is delivered in all four cases, including those where the text
            // fails, so a caller can have a valid code together with a failed call.
            EXPECT_EQ(2, code);
            if (t.result == 0) {
                EXPECT_EQ(std::string(t.length, 't'), std::string(buffer));
            } else
                EXPECT_EQ('x', buffer[0]);
        }
        SGicCamera camera;
        // The code is read first. When that read fails, both outputs keep their content and the
        // text feature is not even looked up.
        camera.map->Fail(o.code, EAccess::Value, EFault::Access);
        unsigned short code = 7;
        char buffer[16] = "untouched";
        EXPECT_EQ(170u, (camera.sdk.*o.read)(&code, buffer, 16));
        EXPECT_EQ(7, code);
        EXPECT_FALSE(camera.map->Touched(o.text));
    }
}

TEST(KdwGicFocus, PerFieldOfViewValuesStopAtTheFirstFailure) {
    SGicCamera camera;
    camera.map->PokeInteger("FocusSlowSpeed", 11);
    camera.map->Fail("FocusMediumSpeed", EAccess::Value, EFault::Access);
    // The 7s mark outputs nobody wrote. The slow speed is read as 11, the medium one fails, and
    // the medium and fast outputs stay at 7.
    unsigned int speeds[3] = {7, 7, 7};
    EXPECT_EQ(170u, camera.sdk.MfgGetFocusSpeeds(1, &speeds[0], &speeds[1], &speeds[2]));
    EXPECT_EQ(11u, speeds[0]);
    EXPECT_EQ(7u, speeds[1]);
    EXPECT_EQ(7u, speeds[2]);
    // The selection made for the call stays on the camera after the failure; it is not put back.
    EXPECT_EQ(1, camera.map->PeekInteger("FocusQueryFOV"));
    EXPECT_FALSE(camera.map->Touched("FocusFastSpeed"));

    camera.map->ClearLog();
    camera.map->Fail("FocusMediumSpeed", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.MfgSetFocusSpeeds(0, 21, 22, 23));
    // Field of view 0 is selected by its entry name Narrow. The refused medium write is in the log
    // as an attempt, and nothing follows it for the fast speed.
    EXPECT_EQ((std::vector<std::string>{"FocusQueryFOV setValue Narrow", "FocusSlowSpeed setValue 21",
                                        "FocusMediumSpeed setValue 22"}),
              camera.Writes());

    // A refused selection ends the operation before the value.
    camera.map->Fail("FocusQueryFOV", EAccess::SetValue, EFault::OutOfRange);
    unsigned int near = 7;
    EXPECT_EQ(166u, camera.sdk.GetFocusNearPos(1, &near));
    EXPECT_EQ(7u, near);
}

TEST(KdwGicFocus, PerFieldOfViewValuesFollowTheSelection) {
    // Each value is kept per field of view by the camera.
    SGicCamera camera;
    // Keyed by the selector, a feature holds one value for each field of view. Without this the
    // 200 written for field 1 would overwrite the 100 of field 0, and a missing selection would go
    // unnoticed.
    for (const char* name : {"FocusNearPosition", "FocusFarPosition", "FocusSlowControl", "FocusAccuracy",
                             "FocusPositionIncrement"})
        camera.map->KeyBy(name, "FocusQueryFOV");
    EXPECT_EQ(0u, camera.sdk.SetFocusNearPos(0, 100));
    EXPECT_EQ(0u, camera.sdk.SetFocusNearPos(1, 200));
    EXPECT_EQ(0u, camera.sdk.SetFocusFarPos(1, 4294967295u));
    EXPECT_EQ(0u, camera.sdk.MfgSetFocusSlowControl(1, 1));
    EXPECT_EQ(0u, camera.sdk.MfgSetFocusAccuracy(0, 5));
    EXPECT_EQ(0u, camera.sdk.MfgSetFocusPositionIncrement(1, 6));
    unsigned int near0 = 0, near1 = 0, far1 = 0, accuracy = 0, increment = 0;
    unsigned char control = 0;
    // The last write above selected field 1, so reading 100 here requires the getter to select
    // field 0 itself. The next read has to switch back again.
    EXPECT_EQ(0u, camera.sdk.GetFocusNearPos(0, &near0));
    EXPECT_EQ(0u, camera.sdk.GetFocusNearPos(1, &near1));
    EXPECT_EQ(0u, camera.sdk.GetFocusFarPos(1, &far1));
    EXPECT_EQ(0u, camera.sdk.MfgGetFocusSlowControl(1, &control));
    EXPECT_EQ(0u, camera.sdk.MfgGetFocusAccuracy(0, &accuracy));
    EXPECT_EQ(0u, camera.sdk.MfgGetFocusPositionIncrement(1, &increment));
    EXPECT_EQ(100u, near0);
    EXPECT_EQ(200u, near1);
    EXPECT_EQ(4294967295u, far1);
    EXPECT_EQ(1, control);
    EXPECT_EQ(5u, accuracy);
    EXPECT_EQ(6u, increment);
}

TEST(KdwGicFocus, RangesKeepTheMinimumBeforeAFailingMaximum) {
    using Range = std::uint32_t (CKDWSDKGenICam::*)(unsigned int*, unsigned int*);
    const struct {
        Range range;
        const char* minimum;
        const char* maximum;
    } cases[] = {
        {&CKDWSDKGenICam::GetFocusRange, "FocusRangeMin", "FocusRangeMax"},
        {&CKDWSDKGenICam::GetFOVRange, "FOVRangeMin", "FOVRangeMax"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        SGicCamera camera;
        // One past the 32-bit range plus 3: the output gets the low 32 bits, which is 3, and the
        // call still succeeds. The value is cut, not clamped.
        camera.map->PokeInteger(c.minimum, 4294967296ll + 3);
        camera.map->PokeInteger(c.maximum, 9);
        unsigned int low = 7, high = 7;
        EXPECT_EQ(0u, (camera.sdk.*c.range)(&low, &high));
        EXPECT_EQ(3u, low);
        EXPECT_EQ(9u, high);
        camera.map->PokeInteger(c.minimum, 4);
        camera.map->Fail(c.maximum, EAccess::Value, EFault::Access);
        // The minimum is stored before the maximum is read. After the failure low has the new 4,
        // while high keeps the 9 of the first call, so a failed call can leave a mixed pair.
        EXPECT_EQ(170u, (camera.sdk.*c.range)(&low, &high));
        EXPECT_EQ(4u, low);
        EXPECT_EQ(9u, high);
    }
}

TEST(KdwGicFocus, FocusToDistanceAvailability) {
    // The camera's own feature decides whenever it is present, even against the state of
    // FocusToDistance, as the first two rows show. Only without it does the availability of
    // FocusToDistance count, and with neither the answer is a successful no.
    const struct {
        const char* what;
        bool ownFeature;
        bool ownValue;
        bool distance;
        bool distanceAvailable;
        bool expected;
    } cases[] = {
        {"own feature says yes", true, true, true, false, true},
        {"own feature says no", true, false, true, true, false},
        {"falls back: available", false, false, true, true, true},
        {"falls back: unavailable", false, false, true, false, false},
        {"neither feature", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera camera;
        if (c.ownFeature)
            camera.map->PokeInteger("FocusToDistanceAvailable", c.ownValue ? 1 : 0);
        else
            camera.map->Remove("FocusToDistanceAvailable");
        if (!c.distance)
            camera.map->Remove("FocusToDistance");
        else
            camera.map->SetAvailable("FocusToDistance", c.distanceAvailable);
        // Starts as the opposite of the expected answer, so a call that writes nothing cannot
        // pass.
        bool available = !c.expected;
        EXPECT_EQ(0u, camera.sdk.GetFocusToDistanceAvailable(&available));
        EXPECT_EQ(c.expected, available);
    }
    // Any exception of the direct questions is a failure with the output untouched.
    const struct {
        const char* feature;
        EAccess access;
    } faults[] = {
        {"FocusToDistanceAvailable", EAccess::Lookup},
        {"FocusToDistance", EAccess::Lookup},
        {"FocusToDistance", EAccess::Available},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.feature);
        SGicCamera camera;
        // FocusToDistance is only asked when the own feature is absent, so that one has to go for
        // the fault to be reached.
        if (std::string(f.feature) == "FocusToDistance")
            camera.map->Remove("FocusToDistanceAvailable");
        camera.map->Fail(f.feature, f.access, EFault::NonStandard);
        bool available = true;
        EXPECT_EQ(kFailed, camera.sdk.GetFocusToDistanceAvailable(&available));
        EXPECT_TRUE(available);
        EXPECT_TRUE(LockIsFree(camera.sdk));
    }
}

// These three queries read their feature directly, so a camera without it gives a failure and an
// untouched output. The lens availability queries further down answer a successful false in the
// same situation.
TEST(KdwGicFocus, FeaturesWithoutAPresenceTestFail) {
    using Query = std::uint32_t (CKDWSDKGenICam::*)(bool*);
    const struct {
        Query query;
        const char* feature;
    } cases[] = {
        {&CKDWSDKGenICam::GetFocusMovePercentAvailable, "FocusPacedMoveAvailable"},
        {&CKDWSDKGenICam::GetFOVMovePercentAvailable, "FOVPacedMoveAvailable"},
        {&CKDWSDKGenICam::GetFOVIsContinuous, "FOVIsContinuous"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        SGicCamera camera;
        camera.map->Remove(c.feature);
        bool answer = true;
        EXPECT_EQ(kFailed, (camera.sdk.*c.query)(&answer));
        EXPECT_TRUE(answer);
    }
}

// The autofocus status as a script of values, one per read; the last one repeats.
void ScriptStatus(FakeKdwNodeMap& map, std::vector<long long> values, std::atomic<int>& reads) {
    // The callback answers each read of the status. It holds its own copy of the values, since the
    // parameter ends with this function, but refers to the caller's counter, which must exist for
    // as long as the status is read.
    map.Derive("FocusAutoStatus", [values, &reads](FakeKdwNodeMap&) {
        const int n = reads.fetch_add(1);
        SFakeValue v;
        // The index stops at the last value: {0, 0, 1} gives 0, 0, 1, 1 and so on. The script must
        // not be empty, because size() - 1 would wrap around.
        v.integer = values[std::min<std::size_t>(n, values.size() - 1)];
        return v;
    });
}

TEST(KdwGicFocus, AutoFocusRuns) {
    using Run = std::uint32_t (CKDWSDKGenICam::*)(bool);
    const struct {
        const char* command;
        Run run;
    } runs[] = {{"FocusAutoFull", &CKDWSDKGenICam::AutoFocusFull},
                {"FocusAutoFast", &CKDWSDKGenICam::AutoFocusFast}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.command);
        {
            // Without wait: the command alone.
            SGicCamera camera;
            std::atomic<int> reads{0};
            ScriptStatus(*camera.map, {0}, reads);
            EXPECT_EQ(0u, (camera.sdk.*r.run)(false));
            EXPECT_TRUE(camera.Executed(r.command));
            // No status read at all: without the wait flag the caller gets the command's result
            // and has to follow the run itself.
            EXPECT_EQ(0, reads.load());
        }
        {
            // With wait: a poll every 500 ms until the status reads 1.
            SGicCamera camera;
            std::atomic<int> reads{0};
            ScriptStatus(*camera.map, {0, 0, 1}, reads);
            EXPECT_EQ(0u, (camera.sdk.*r.run)(true));
            // Reads of 0, 0 and 1 with a sleep between each two: three reads, two sleeps, 2 * 500
            // = 1000 ms.
            EXPECT_EQ(3, reads.load());
            EXPECT_EQ(2, camera.timing.sleeps());
            EXPECT_EQ(1000u, camera.timing.sleptMs());
        }
        {
            // A failed command is answered without a status read.
            SGicCamera camera;
            std::atomic<int> reads{0};
            // The script would report the run as done at once, so a wait begun by mistake would
            // show as a read and could hide the 170 of the command.
            ScriptStatus(*camera.map, {1}, reads);
            camera.map->Fail(r.command, EAccess::Execute, EFault::Access);
            EXPECT_EQ(170u, (camera.sdk.*r.run)(true));
            EXPECT_EQ(0, reads.load());
        }
    }
}

TEST(KdwGicFocus, AutoFocusWait) {
    {
        // Done at the first read: no sleep.
        SGicCamera camera;
        std::atomic<int> reads{0};
        ScriptStatus(*camera.map, {1}, reads);
        EXPECT_EQ(0u, camera.sdk.WaitForAutoFocusDone());
        EXPECT_EQ(1, reads.load());
        EXPECT_EQ(0, camera.timing.sleeps());
    }
    {
        // A failing read ends the wait with its code.
        SGicCamera camera;
        std::atomic<int> reads{0};
        ScriptStatus(*camera.map, {0}, reads);
        // The fault hits the read itself, so the scripted 0 never becomes a reason to poll again.
        camera.map->Fail("FocusAutoStatus", EAccess::Value, EFault::Access);
        EXPECT_EQ(170u, camera.sdk.WaitForAutoFocusDone());
        EXPECT_EQ(0, camera.timing.sleeps());
    }
    {
        // A lens that never finishes: given up after 60 s of polls with 1 (time-out).
        SGicCamera camera;
        std::atomic<int> reads{0};
        // Only a status of 1 ends the wait. Any other value, such as this 2, counts as still
        // running.
        ScriptStatus(*camera.map, {2}, reads);
        EXPECT_EQ(1u, camera.sdk.AutoFocusFast(true));
        EXPECT_EQ(60000u, camera.timing.sleptMs());
        EXPECT_EQ(500u, camera.timing.lastSleepMs());
        // 60000 ms in steps of 500 are 120 sleeps. With one read before the first sleep and one
        // after each, that makes 121.
        EXPECT_EQ(121, reads.load());
    }
}

TEST(KdwGicLens, ControlTypeWritableByCameraType) {
    // Of the types tried here, 7 and 11 to 17 do not allow the lens control type to be changed.
    // Their neighbours 6, 10 and 18 are there to catch a range that is off by one.
    const struct {
        long long cameraType;
        bool writable;
    } cases[] = {{6, true},   {7, false},  {10, true},  {11, false}, {12, false}, {13, false},
                 {14, false}, {15, false}, {16, false}, {17, false}, {18, true},  {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameraType);
        // The enumeration gets an entry for every value from 0 to 20, so each type in the table is
        // a valid one for the camera.
        SGicCamera camera(1, [](FakeKdwNodeMap& map) {
            std::vector<SFakeEntry> entries;
            for (long long t = 0; t <= 20; ++t)
                entries.push_back({"Type" + std::to_string(t), t});
            map.AddEnum("CameraType", 0, entries);
        });
        camera.map->PokeInteger("CameraType", c.cameraType);
        camera.map->PokeInteger("LensControlType", 0);
        bool writable = !c.writable;
        EXPECT_EQ(0u, camera.sdk.GetLensControlTypeWritable(&writable));
        EXPECT_EQ(c.writable, writable);
        // The setter checks the camera type itself and answers 162 without a write, so callers
        // need not ask GetLensControlTypeWritable first.
        EXPECT_EQ(c.writable ? 0u : 162u, camera.sdk.SetLensControlType(2));
        EXPECT_EQ(c.writable ? 2 : 0, camera.map->PeekInteger("LensControlType"));
        EXPECT_EQ(c.writable, camera.Wrote("LensControlType"));
    }
    // A failing camera-type read is answered, nothing written.
    SGicCamera camera;
    // The getter and the setter both read the camera type, and each of them has to meet the fault
    // and pass on its 170.
    camera.map->Fail("CameraType", EAccess::Value, EFault::Access, 2);
    bool writable = true;
    EXPECT_EQ(170u, camera.sdk.GetLensControlTypeWritable(&writable));
    EXPECT_TRUE(writable);
    EXPECT_EQ(170u, camera.sdk.SetLensControlType(1));
    EXPECT_FALSE(camera.Wrote("LensControlType"));
}

TEST(KdwGicLens, Information) {
    SGicCamera camera;
    camera.map->PokeInteger("LensFocalLength", -5);
    int focal = 0;
    EXPECT_EQ(0u, camera.sdk.GetLensFocalLength(&focal));
    EXPECT_EQ(-5, focal);
    // A value beyond 32 bits is cut to its low half: 0x100000000 + 25 comes back as 25. The sign
    // of the -5 above is kept.
    camera.map->PokeInteger("LensFocalLength", 0x100000000ll + 25);
    EXPECT_EQ(0u, camera.sdk.GetLensFocalLength(&focal));
    EXPECT_EQ(25, focal);

    using Query = std::uint32_t (CKDWSDKGenICam::*)(bool*);
    const struct {
        Query query;
        const char* feature;
    } queries[] = {
        {&CKDWSDKGenICam::GetLensInfoAvailable, "LensFocalLength"},
        {&CKDWSDKGenICam::GetLensSpecificTypeAvailable, "LensSpecificType"},
        {&CKDWSDKGenICam::GetLensAthermalizationEnabledAvailable, "LensAthermalizationEnabled"},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.feature);
        // A feature that is missing and one that is present but unavailable give the same answer:
        // success with false.
        for (bool remove : {true, false}) {
            SGicCamera each;
            if (remove)
                each.map->Remove(q.feature);
            else
                each.map->SetAvailable(q.feature, false);
            bool available = true;
            EXPECT_EQ(0u, (each.sdk.*q.query)(&available));
            EXPECT_FALSE(available);
        }
    }
    SGicCamera without;
    without.map->Remove("LensFocalLength");
    focal = 7;
    // Reading the value itself is stricter than asking for its availability: without the feature
    // the call fails and focal keeps its 7.
    EXPECT_EQ(kFailed, without.sdk.GetLensFocalLength(&focal));
    EXPECT_EQ(7, focal);
}

// The adapter camera: the entry names and the negative codes through the real facade.
struct SAdapterLens {
    explicit SAdapterLens(std::uint8_t cameraType = 11) : sdk(Camera(cameraType)) {
        EXPECT_EQ(0u, sdk.Init(0));
    }
    // Static, because it is called in the initializer list to build the camera that sdk is
    // constructed from, before the object is complete. The lens and identity options are both
    // switched on, since the tests need the lens features as well as the camera type.
    static tyx::TSharedPtr<tyx::cam::gic::IGenICam> Camera(std::uint8_t cameraType) {
        kdw::test::SAdapterCameraOptions options;
        options.lens = true;
        options.identity = true;
        options.cameraType = cameraType;
        return kdw::test::MakeKdwAdapterCamera(options);
    }
    // Reads the enumeration's number through the same facade the SDK object uses, bypassing the
    // SDK's own getters. A failed read is reported and gives 0.
    long long Value(const char* enumeration) {
        long long value = 0;
        EXPECT_EQ(0u, gicGetEnumValue(sdk.gic(), enumeration, &value));
        return value;
    }
    kdw::test::CCountingTiming timing;
    CKDWSDKGenICam sdk;
};

TEST(KdwGicAdapterLens, SpeedCodesReachTheirEntries) {
    SAdapterLens lens;
    for (int code = -3; code <= 3; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(0u, lens.sdk.FocusMove(code));
        // On this camera each entry's value equals its speed code, negative ones included, so the
        // code can be compared directly.
        EXPECT_EQ(code, lens.Value("FocusMove"));
    }
    EXPECT_EQ(165u, lens.sdk.FocusMove(4));
    // The rejected code 4 leaves the 3 of the loop's last pass in place.
    EXPECT_EQ(3, lens.Value("FocusMove"));
}

TEST(KdwGicAdapterLens, NegativeZoomCodesAndPositions) {
    SAdapterLens lens;
    EXPECT_EQ(0u, lens.sdk.FOVMove(-2));
    EXPECT_EQ(-2, lens.Value("FOVMove"));
    EXPECT_NE(0u, lens.sdk.FOVMove(-3)); // no entry of that value
    EXPECT_EQ(-2, lens.Value("FOVMove"));

    // The move goes through the desired position and the command. The current position then reads
    // 1000, while the feature behind GetFocusPos is not written and stays at 0. The zoom below
    // behaves the same way.
    EXPECT_EQ(0u, lens.sdk.SetFocusPos(1000));
    unsigned int position = 0;
    EXPECT_EQ(0u, lens.sdk.GetFocusCurrentPos(&position));
    EXPECT_EQ(1000u, position);
    EXPECT_EQ(0u, lens.sdk.GetFocusPos(&position));
    EXPECT_EQ(0u, position) << "the commanded position goes through the desired one";
    EXPECT_EQ(0u, lens.sdk.SetFOVPos(500));
    EXPECT_EQ(0u, lens.sdk.GetFOVPos(&position));
    EXPECT_EQ(0u, position);
}

TEST(KdwGicAdapterLens, ControlTypeByCameraType) {
    // The first element spells out its pair type so that the list's type can be deduced; the other
    // two are converted to it. Types 11 and 16 refuse the change, type 3 accepts it.
    for (const auto& [cameraType, code] :
         {std::pair<std::uint8_t, std::uint32_t>{11, 162}, {16, 162}, {3, 0}}) {
        SCOPED_TRACE(int(cameraType));
        SAdapterLens lens(cameraType);
        EXPECT_EQ(code, lens.sdk.SetLensControlType(2));
        unsigned char type = 9;
        EXPECT_EQ(0u, lens.sdk.GetLensControlType(&type));
        // An accepted change reads back as 2, a refused one as the initial 0. The 9 set beforehand
        // shows that the getter did write its output.
        EXPECT_EQ(code == 0 ? 2 : 0, type);
    }
}

} // namespace
