// The filter wheel, the shutter flag and the lens cover through the GenICam back-end, against the
// catalogue camera: the three presence styles, the defaults of cameras that do not state their
// filters, the wheel's positions and selection, the slot configuration, the filter names, and the
// flag and cover moves that prefer the camera's commands.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SGicCamera;

namespace {

using kdw::test::kFailed;

// Each row calls one presence query through a member pointer, on a camera of its own whose feature
// is either removed or made unavailable. Most rows expect success with false. A missing flag
// feature is reported as a failure, and an unavailable wheel is read like any other.
TEST(KdwGicAccessories, PresenceStyles) {
    using Query = std::uint32_t (CKDWSDKGenICam::*)(bool*);
    const struct {
        const char* what;
        Query query;
        const char* feature;
        bool remove; // else made unavailable
        std::uint32_t code;
        bool answered; // the output was written (false)
    } cases[] = {
        {"wheel absent", &CKDWSDKGenICam::GetFilterWheelPresent, "FilterWheelPresent", true, 0, true},
        {"flag control absent", &CKDWSDKGenICam::GetFlagTemperatureControlled, "FlagTemperatureControlled",
         true, 0, true},
        {"filter info absent", &CKDWSDKGenICam::GetFilterInfoAvailable, "FilterInfoAvailable", true, 0, true},
        {"flag absent: no test", &CKDWSDKGenICam::GetFlagPresent, "FlagPresent", true, kFailed, false},
        {"cover unavailable", &CKDWSDKGenICam::GetLensCoverPresent, "LensCoverPresent", false, 0, true},
        {"cover absent", &CKDWSDKGenICam::GetLensCoverPresent, "LensCoverPresent", true, 0, true},
        {"focus absent", &CKDWSDKGenICam::GetFocusPresent, "FocusPresent", true, 0, true},
        {"manual mode unavailable", &CKDWSDKGenICam::GetFocusManualMode, "FocusManualMode", false, 0, true},
        {"field of view absent", &CKDWSDKGenICam::GetFOVPresent, "FOVPresent", true, 0, true},
        // An existing but unavailable wheel feature still exists: it is read.
        {"wheel unavailable", &CKDWSDKGenICam::GetFilterWheelPresent, "FilterWheelPresent", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera camera;
        if (c.remove)
            camera.map->Remove(c.feature);
        else
            camera.map->SetAvailable(c.feature, false);
        // Starting from true makes a written false visible. In the two rows that are not
        // "answered" the result must still be true: the failing flag query leaves it alone, and
        // the wheel query reads its register.
        bool answer = true;
        EXPECT_EQ(c.code, (camera.sdk.*c.query)(&answer));
        EXPECT_EQ(!c.answered, answer);
        // A value read is expected in just one row, the unavailable wheel, where remove and
        // answered are both false. The other rows must reach their answer without reading the
        // feature's value.
        EXPECT_EQ(c.remove || c.answered, !camera.Logged(c.feature + std::string(" value")));
    }
}

TEST(KdwGicAccessories, PresentFeaturesAreRead) {
    SGicCamera camera;
    // The catalogue camera is changed to 0 and the output starts at true, so the false can only
    // come from the register. The flag's refused read then has to surface as 170 and not turn into
    // "absent".
    camera.map->PokeInteger("LensCoverPresent", 0);
    bool cover = true;
    EXPECT_EQ(0u, camera.sdk.GetLensCoverPresent(&cover));
    EXPECT_FALSE(cover);
    camera.map->Fail("FlagPresent", EAccess::Value, EFault::Access);
    bool flag = false;
    EXPECT_EQ(170u, camera.sdk.GetFlagPresent(&flag));
}

// With FilterNumberOf missing the count falls back to 4. With FilterReplaceable missing the answer
// follows the wheel's presence, and so does its error code.
TEST(KdwGicAccessories, UnstatedFilters) {
    SGicCamera camera;
    camera.map->Remove("FilterNumberOf");
    camera.map->Remove("FilterReplaceable");
    unsigned char count = 0;
    EXPECT_EQ(0u, camera.sdk.GetNumFilters(&count));
    EXPECT_EQ(4, count);
    // Replaceable exactly when the wheel is present, its failure included.
    const struct {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> wheel;
        std::uint32_t code;
        bool replaceable;
    } cases[] = {
        {"wheel present", [](FakeKdwNodeMap& m) { m.PokeInteger("FilterWheelPresent", 1); }, 0, true},
        {"wheel says absent", [](FakeKdwNodeMap& m) { m.PokeInteger("FilterWheelPresent", 0); }, 0, false},
        {"no wheel feature", [](FakeKdwNodeMap& m) { m.Remove("FilterWheelPresent"); }, 0, false},
        {"wheel read refused",
         [](FakeKdwNodeMap& m) { m.Fail("FilterWheelPresent", EAccess::Value, EFault::Access); }, 170, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera each;
        each.map->Remove("FilterReplaceable");
        c.wheel(*each.map);
        // Starting from true, the two rows that expect false prove that the output was written.
        // The refused row expects 170 with true.
        bool replaceable = true;
        EXPECT_EQ(c.code, each.sdk.GetFilterReplaceable(&replaceable));
        EXPECT_EQ(c.replaceable, replaceable);
    }
}

TEST(KdwGicAccessories, StatedFilters) {
    SGicCamera camera;
    // The count is returned in eight bits: 258 is 0x102, so 2 comes back, with success and no
    // range error.
    camera.map->PokeInteger("FilterNumberOf", 258);
    camera.map->PokeInteger("FilterReplaceable", 0);
    unsigned char count = 0;
    EXPECT_EQ(0u, camera.sdk.GetNumFilters(&count));
    EXPECT_EQ(2, count);
    bool replaceable = true;
    EXPECT_EQ(0u, camera.sdk.GetFilterReplaceable(&replaceable));
    EXPECT_FALSE(replaceable);
}

// The four IDs are read in order and stored one by one, so a refused third read leaves the first
// two filled, the last two at 0xEE and the fourth feature untouched.
TEST(KdwGicAccessories, FilterIDsStopAtTheFirstFailure) {
    SGicCamera camera;
    camera.map->PokeInteger("FilterWheelFilterID0", 11);
    camera.map->PokeInteger("FilterWheelFilterID1", 12);
    camera.map->Fail("FilterWheelFilterID2", EAccess::Value, EFault::Access);
    unsigned char ids[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(170u, camera.sdk.GetFilterIDs(&ids[0], &ids[1], &ids[2], &ids[3]));
    EXPECT_EQ(11, ids[0]);
    EXPECT_EQ(12, ids[1]);
    EXPECT_EQ(0xEE, ids[2]);
    EXPECT_EQ(0xEE, ids[3]);
    EXPECT_FALSE(camera.map->Touched("FilterWheelFilterID3"));
    // The injected fault serves a single access, so the same call now succeeds; the fourth ID is
    // the camera's own value, as nothing was stored there.
    EXPECT_EQ(0u, camera.sdk.GetFilterIDs(&ids[0], &ids[1], &ids[2], &ids[3]));
    EXPECT_EQ(4, ids[3]);
}

TEST(KdwGicAccessories, CurrentFilterKeepsTheLowEightBits) {
    SGicCamera camera;
    // 300 - 256 = 44: the ID is cut to its low byte and the call still succeeds.
    camera.map->PokeInteger("FilterWheelCurrentFilterID", 300);
    unsigned char id = 0;
    EXPECT_EQ(0u, camera.sdk.GetCurrentFilterID(&id));
    EXPECT_EQ(44, id);
}

// A camera with the desired-filter feature gets the ID there and then the select command; one
// without it gets the ID written straight to the current filter. If the desired ID is refused the
// command must not run, since it would select whatever ID was stored earlier.
TEST(KdwGicAccessories, FilterSelection) {
    const struct {
        const char* what;
        bool desired; // the camera has the desired filter and its command
        bool refuseDesired;
        std::uint32_t code;
        std::vector<std::string> writes;
        bool selected;
    } cases[] = {
        {"through the command", true, false, 0, {"FilterWheelDesiredFilterID setValue 3"}, true},
        {"refused desired filter", true, true, 170, {"FilterWheelDesiredFilterID setValue 3"}, false},
        {"directly", false, false, 0, {"FilterWheelCurrentFilterID setValue 3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera camera;
        if (!c.desired) {
            camera.map->Remove("FilterWheelDesiredFilterID");
            camera.map->Remove("FilterWheelSelectDesiredFilterID");
        }
        if (c.refuseDesired)
            camera.map->Fail("FilterWheelDesiredFilterID", EAccess::SetValue, EFault::Access);
        EXPECT_EQ(c.code, camera.sdk.SetCurrentFilterID(3));
        // Writes() lists attempted writes, so the refused one is expected too. The select command
        // does not appear there and is checked through Executed.
        EXPECT_EQ(c.writes, camera.Writes());
        EXPECT_EQ(c.selected, camera.Executed("FilterWheelSelectDesiredFilterID"));
    }
}

// Slots 0 to 3 exist. A higher number gives 160 from both getter and setter, while a valid slot
// whose feature the camera lacks gives 2.
TEST(KdwGicAccessories, FilterSlots) {
    const struct {
        const char* what;
        unsigned char slot;
        const char* removed;
        std::uint32_t code;
        bool stored;
    } cases[] = {
        {"slot 0", 0, nullptr, 0, true},
        {"slot 3", 3, nullptr, 0, true},
        {"slot 4 does not exist", 4, nullptr, 160, false},
        {"slot 255 does not exist", 255, nullptr, 160, false},
        {"the camera lacks slot 2", 2, "FilterIDInSlot2", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera camera;
        if (c.removed)
            camera.map->Remove(c.removed);
        // Clearing here leaves only the accesses of the two slot calls, which the checks on writes
        // and on an empty log depend on.
        camera.map->ClearLog();
        const std::string name = "FilterIDInSlot" + std::to_string(c.slot);
        unsigned char id = 0xEE;
        EXPECT_EQ(c.code, camera.sdk.GetFilterIDInSlot(c.slot, &id));
        // The camera starts with filter slot + 1 in each slot, so slot 3 reads 4. On failure the
        // 0xEE marker must survive.
        EXPECT_EQ(c.stored ? c.slot + 1 : 0xEE, id);
        EXPECT_EQ(c.code, camera.sdk.SetFilterIDInSlot(c.slot, 9));
        if (c.stored) {
            EXPECT_EQ(9, camera.map->PeekInteger(name));
        }
        EXPECT_EQ(c.stored, !camera.Writes().empty());
        // An impossible slot number is turned down before the camera is accessed at all. The row
        // with the missing feature is held only to making no writes.
        if (c.code == 160) {
            EXPECT_TRUE(camera.map->Log().empty());
        }
    }
}

// The size counts the terminating zero: 64 characters fit in 65 bytes and 65 do not. An empty name
// still needs one byte, so size 0 fails.
TEST(KdwGicAccessories, FilterNames) {
    const struct {
        std::size_t length;
        int size;
        std::uint32_t code;
    } cases[] = {
        {64, 65, 0}, {65, 65, kFailed}, {65, 66, 0}, {0, 1, 0}, {0, 0, kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters, " + std::to_string(c.size) + " bytes");
        SGicCamera camera;
        const std::string name(c.length, 'n');
        camera.map->PokeText("FilterInfoName", name);
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        // 4000000000 is above the largest signed 32-bit value, so it shows that the index reaches
        // the camera unsigned. The index is written even when the text then proves too long.
        EXPECT_EQ(c.code, camera.sdk.GetFilterInfoName(4000000000u, buffer, c.size));
        EXPECT_EQ(4000000000ll, camera.map->PeekInteger("FilterInfoIndex"));
        if (c.code == 0) {
            EXPECT_EQ(name, std::string(buffer));
        } else {
            // A text that does not fit must not be copied in part, so the filler is still in the
            // first byte.
            EXPECT_EQ('x', buffer[0]);
        }
    }
    SGicCamera camera;
    EXPECT_EQ(0u, camera.sdk.SetFilterInfoName(7, "Narrow band"));
    EXPECT_EQ((std::vector<std::string>{"FilterInfoIndex setValue 7", "FilterInfoName setValue Narrow band"}),
              camera.Writes());
    // The index has to be accepted before the name is written. Going on after a refusal would
    // rename the entry selected before, here the one for 7.
    camera.map->Fail("FilterInfoIndex", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.SetFilterInfoName(8, "Other"));
    EXPECT_EQ("Narrow band", camera.map->Peek("FilterInfoName").text);
}

// States 0 and 1 run the matching move command if the camera has it and otherwise write the state
// enumeration. Numbers without a name of their own are written as "Other" plus the number, so flag
// state 5 becomes "Other5".
TEST(KdwGicAccessories, FlagAndCoverMoves) {
    using Move = std::uint32_t (CKDWSDKGenICam::*)(unsigned char);
    const struct {
        const char* what;
        Move move;
        unsigned char state;
        const char* removed;
        std::uint32_t code;
        std::vector<std::string> writes;
        const char* executed;
    } cases[] = {
        {"flag in by command", &CKDWSDKGenICam::SetFlagState, 1, nullptr, 0, {}, "FlagMoveToInFOV"},
        {"flag stowed by command", &CKDWSDKGenICam::SetFlagState, 0, nullptr, 0, {}, "FlagMoveToStowed"},
        {"flag in without its command",
         &CKDWSDKGenICam::SetFlagState,
         1,
         "FlagMoveToInFOV",
         0,
         {"FlagState setValue InFOV"},
         nullptr},
        {"flag state 5",
         &CKDWSDKGenICam::SetFlagState,
         5,
         nullptr,
         0,
         {"FlagState setValue Other5"},
         nullptr},
        {"cover closed by command",
         &CKDWSDKGenICam::SetLensCoverState,
         1,
         nullptr,
         0,
         {},
         "LensCoverMoveToClosed"},
        {"cover open without its command",
         &CKDWSDKGenICam::SetLensCoverState,
         0,
         "LensCoverMoveToOpen",
         0,
         {"LensCoverState setValue Open"},
         nullptr},
        {"cover state 3",
         &CKDWSDKGenICam::SetLensCoverState,
         3,
         nullptr,
         0,
         {"LensCoverState setValue Other3"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera camera;
        if (c.removed)
            camera.map->Remove(c.removed);
        camera.map->ClearLog();
        // The inner parentheses are required: a call binds tighter than the .* operator.
        EXPECT_EQ(c.code, (camera.sdk.*c.move)(c.state));
        EXPECT_EQ(c.writes, camera.Writes());
        // All four commands are checked in every row, so running the wrong one, or one in
        // addition, is noticed. The null test on executed comes first because a std::string must
        // not be built from a null pointer.
        for (const char* command :
             {"FlagMoveToInFOV", "FlagMoveToStowed", "LensCoverMoveToOpen", "LensCoverMoveToClosed"})
            EXPECT_EQ(c.executed && std::string(c.executed) == command, camera.Executed(command)) << command;
    }
}

TEST(KdwGicAccessories, UnknownCoverStateIsNotSet) {
    // Cover state 2 gives code 2 without any access, unlike state 3, which is written as "Other3".
    // The log is not cleared first, so building the camera has to leave it empty as well.
    SGicCamera camera;
    EXPECT_EQ(2u, camera.sdk.SetLensCoverState(2));
    EXPECT_TRUE(camera.map->Log().empty());
}

} // namespace
