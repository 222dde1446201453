// The link, header and transport settings of the GenICam back-end, against the catalogue camera:
// the board-type fall-backs of the CameraLink type, the CoaXPress link count and the GigE preset,
// the writable flags, the features looked up directly, the header modes of the three links and the
// transport-layer type.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::SGicCamera;

namespace {

using kdw::test::kFailed;
using kdw::test::kNotSupported;
using kdw::test::kUntouchedByte;

// A camera that does not describe its links: the fall-backs decide.
void ForgetLinkFeatures(SGicCamera& camera) {
    // Only the flags go; CameraLinkType and CoaXPressLinkCount stay in the map, so a test can show
    // that they are left unread.
    for (const char* name : {"CameraLinkTypeAvailable", "CameraLinkTypeWritable",
                             "CoaXPressLinkCountAvailable", "CoaXPressLinkCountWritable"})
        camera.map->Remove(name);
}

TEST(KdwGicLink, BoardTypeFallBacks) {
    // Boards 1, 3 and 5 answer type 1 and two links, boards 0, 2, 4 and 6 type 0 and one link, and
    // 7 is refused with nothing written. The GigE preset follows a rule of its own: it is true for
    // 1 and 3 only, so board 5 has two links but no preset, and board 7 answers false with code 0.
    const struct {
        unsigned char board;
        std::uint32_t code; // of both fall-backs
        unsigned char cameraLinkType, links;
        bool gigePreset;
    } cases[] = {
        {0, 0, 0, 1, false}, {1, 0, 1, 2, true},
        {2, 0, 0, 1, false}, {3, 0, 1, 2, true},
        {4, 0, 0, 1, false}, {5, 0, 1, 2, false},
        {6, 0, 0, 1, false}, {7, kNotSupported, kUntouchedByte, kUntouchedByte, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.board));
        SGicCamera camera;
        ForgetLinkFeatures(camera);
        camera.map->PokeInteger("BoardType", c.board);
        unsigned char type = kUntouchedByte, links = kUntouchedByte;
        EXPECT_EQ(c.code, camera.sdk.GetCameraLinkType(&type));
        EXPECT_EQ(c.cameraLinkType, type);
        EXPECT_EQ(c.code, camera.sdk.GetCoaXPressLinkCount(&links));
        EXPECT_EQ(c.links, links);
        bool supported = !c.gigePreset;
        EXPECT_EQ(0u, camera.sdk.GetGigEPresetSupported(&supported));
        EXPECT_EQ(c.gigePreset, supported);
        // The settings themselves may not be touched, even for the refused board 7, and these
        // queries write nothing either.
        EXPECT_FALSE(camera.map->Touched("CameraLinkType"));
        EXPECT_FALSE(camera.map->Touched("CoaXPressLinkCount"));
        EXPECT_TRUE(camera.Writes().empty());
    }
}

TEST(KdwGicLink, BoardTypeFailureEndsTheFallBacks) {
    SGicCamera camera;
    ForgetLinkFeatures(camera);
    // Three faults, one for each call below. A board type that cannot be read is not treated as an
    // unknown board: the code is 170 instead of kNotSupported, and the preset query, which answers
    // false for board 7, fails as well.
    camera.map->Fail("BoardType", EAccess::Value, EFault::Access, 3);
    unsigned char type = kUntouchedByte, links = kUntouchedByte;
    bool supported = true;
    EXPECT_EQ(170u, camera.sdk.GetCameraLinkType(&type));
    EXPECT_EQ(170u, camera.sdk.GetCoaXPressLinkCount(&links));
    EXPECT_EQ(170u, camera.sdk.GetGigEPresetSupported(&supported));
    EXPECT_EQ(kUntouchedByte, type);
    EXPECT_EQ(kUntouchedByte, links);
    EXPECT_TRUE(supported);
}

// An available setting is read from the camera; the board is not asked.
TEST(KdwGicLink, AvailableSettingsAreRead) {
    SGicCamera camera;
    // Board 7 is the one the fall-backs refuse, so asking it by mistake would turn both codes into
    // kNotSupported. The link count 0x104 is cut to its low byte, 4.
    camera.map->PokeInteger("BoardType", 7);
    camera.map->PokeInteger("CameraLinkType", 0);
    camera.map->PokeInteger("CoaXPressLinkCount", 0x104);
    unsigned char type = kUntouchedByte, links = kUntouchedByte;
    EXPECT_EQ(0u, camera.sdk.GetCameraLinkType(&type));
    EXPECT_EQ(0, type);
    EXPECT_EQ(0u, camera.sdk.GetCoaXPressLinkCount(&links));
    EXPECT_EQ(4, links);
    EXPECT_FALSE(camera.Logged("BoardType value"));
}

TEST(KdwGicLink, UnavailableAvailabilityAsksTheBoard) {
    SGicCamera camera(3);
    // A flag that is present but 0 leads to the board just as an absent one does; the log shows
    // that the setting was not read.
    camera.map->PokeInteger("CameraLinkTypeAvailable", 0);
    unsigned char type = kUntouchedByte;
    EXPECT_EQ(0u, camera.sdk.GetCameraLinkType(&type));
    EXPECT_EQ(1, type);
    EXPECT_FALSE(camera.Logged("CameraLinkType value"));
}

TEST(KdwGicLink, WritableFlagsFallBackToAvailability) {
    using Query = std::uint32_t (CKDWSDKGenICam::*)(bool*);
    const struct {
        const char* what;
        Query writable;
        const char* writableFeature;
        const char* availableFeature;
    } links[] = {
        {"CameraLink", &CKDWSDKGenICam::GetCameraLinkTypeWritable, "CameraLinkTypeWritable",
         "CameraLinkTypeAvailable"},
        {"CoaXPress", &CKDWSDKGenICam::GetCoaXPressLinkCountWritable, "CoaXPressLinkCountWritable",
         "CoaXPressLinkCountAvailable"},
    };
    // A writable flag that is present decides alone, even against the availability: writable 0
    // with available 1 gives false, and 1 with 0 gives true. Without it the availability is the
    // answer, and with neither the answer is false, still with code 0.
    const struct {
        const char* what;
        int writable;  // -1: absent
        int available; // -1: absent
        bool answer;
    } cases[] = {
        {"writable stated false", 0, 1, false}, {"writable stated true", 1, 0, true},
        {"unstated, available", -1, 1, true},   {"unstated, unavailable", -1, 0, false},
        {"neither stated", -1, -1, false},
    };
    for (const auto& l : links)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l.what) + ": " + c.what);
            SGicCamera camera;
            for (const auto& [feature, value] :
                 {std::pair{l.writableFeature, c.writable}, std::pair{l.availableFeature, c.available}}) {
                if (value < 0)
                    camera.map->Remove(feature);
                else
                    camera.map->PokeInteger(feature, value);
            }
            bool answer = !c.answer;
            // The parentheses are required: a call binds tighter than .*, so the member pointer
            // has to be applied to the object first.
            EXPECT_EQ(0u, (camera.sdk.*l.writable)(&answer));
            EXPECT_EQ(c.answer, answer);
        }
}

// The direct look-ups: absent features give their default; a node map that throws on the look-up
// gives 0xFFFFFFFF with the output untouched; a present feature is read with the usual access.
TEST(KdwGicLink, DirectLookUps) {
    SGicCamera camera;
    camera.map->Remove("PleoraBoardType");
    camera.map->Remove("MfgPleoraBoardType");
    camera.map->Remove("HSMAvailable");
    camera.map->Remove("CoaXPressLinkCountAvailable");
    unsigned char pleora = kUntouchedByte;
    EXPECT_EQ(0u, camera.sdk.GetPleoraBoardType(&pleora));
    EXPECT_EQ(0, pleora);
    // Without the feature the getter reports 0, so setting 0 succeeds with nothing written, while
    // 1 is refused with kNotSupported.
    EXPECT_EQ(0u, camera.sdk.SetPleoraBoardType(0));
    EXPECT_EQ(kNotSupported, camera.sdk.SetPleoraBoardType(1));
    EXPECT_TRUE(camera.Writes().empty());
    bool hsm = true, links = true;
    EXPECT_EQ(0u, camera.sdk.GetHSMAvailable(&hsm));
    EXPECT_FALSE(hsm);
    EXPECT_EQ(0u, camera.sdk.GetCoaXPressLinkCountAvailable(&links));
    EXPECT_FALSE(links);

    // Each call answers its status and whether its output kept the caller's value.
    using Result = std::pair<std::uint32_t, bool>;
    const struct {
        const char* feature;
        std::function<Result(CKDWSDKGenICam&)> call;
    } throwing[] = {
        {"PleoraBoardType",
         [](CKDWSDKGenICam& s) {
             unsigned char v = kUntouchedByte;
             const std::uint32_t code = s.GetPleoraBoardType(&v);
             return Result(code, v == kUntouchedByte);
         }},
        {"MfgPleoraBoardType", [](CKDWSDKGenICam& s) { return Result(s.SetPleoraBoardType(0), true); }},
        {"HSMAvailable",
         [](CKDWSDKGenICam& s) {
             // Starts as true because the default for an absent feature is false: a v that is
             // still true was not written.
             bool v = true;
             const std::uint32_t code = s.GetHSMAvailable(&v);
             return Result(code, v);
         }},
        {"CoaXPressLinkCountAvailable",
         [](CKDWSDKGenICam& s) {
             bool v = true;
             const std::uint32_t code = s.GetCoaXPressLinkCountAvailable(&v);
             return Result(code, v);
         }},
    };
    for (const auto& t : throwing) {
        SCOPED_TRACE(t.feature);
        SGicCamera each;
        each.map->Fail(t.feature, EAccess::Lookup, EFault::Timeout);
        EXPECT_EQ(Result(kFailed, true), t.call(each.sdk));
        EXPECT_EQ(0, each.timing.sleeps()) << "a look-up is not retried";
        // The lock was released: another thread gets through.
        std::uint32_t other = kFailed;
        // The fault was used up by the first call, so this one must return 0. It comes from
        // another thread because a lock that lets its owner in again would hide a missing release.
        // The join comes before other is read, so the two threads do not race on it.
        std::thread([&] { other = t.call(each.sdk).first; }).join();
        EXPECT_EQ(0u, other);
    }

    SGicCamera present;
    // 0x102 is read as its low byte, 2. Reading and writing use two features: the value comes from
    // PleoraBoardType and a new one goes to MfgPleoraBoardType, which is why the setter's row in
    // the table above faults the latter.
    present.map->PokeInteger("PleoraBoardType", 0x102);
    EXPECT_EQ(0u, present.sdk.GetPleoraBoardType(&pleora));
    EXPECT_EQ(2, pleora);
    EXPECT_EQ(0u, present.sdk.SetPleoraBoardType(1));
    EXPECT_EQ(1, present.map->PeekInteger("MfgPleoraBoardType"));
}

// One row for each link lets the header mode tests run the same cases over all three. The three
// member pointers and both switch names in a row have to belong to the same link: a test writes
// through set and then looks for those names in the log.
struct SHeaderLink {
    const char* what;
    std::uint32_t (CKDWSDKGenICam::*get)(unsigned char*);
    std::uint32_t (CKDWSDKGenICam::*set)(unsigned char);
    std::uint32_t (CKDWSDKGenICam::*available)(bool*);
    // Held as std::string because the tests join them to literals with +, which two plain
    // character pointers do not allow.
    std::string headerOnly, headerDisable;
};

const SHeaderLink kHeaderLinks[] = {
    {"CameraLink", &CKDWSDKGenICam::GetCameraLinkHeaderMode, &CKDWSDKGenICam::SetCameraLinkHeaderMode,
     &CKDWSDKGenICam::GetCameraLinkHeaderModeAvailable, "CLHeaderOnly", "CLHeaderDisable"},
    {"CoaXPress", &CKDWSDKGenICam::GetCoaXPressHeaderMode, &CKDWSDKGenICam::SetCoaXPressHeaderMode,
     &CKDWSDKGenICam::GetCoaXPressHeaderModeAvailable, "CXPHeaderOnly", "CXPHeaderDisable"},
    {"GigE", &CKDWSDKGenICam::GetGigEHeaderMode, &CKDWSDKGenICam::SetGigEHeaderMode,
     &CKDWSDKGenICam::GetGigEHeaderModeAvailable, "GigeHeaderOnly", "GigeHeaderDisable"},
};

// Each mode's writes, in order: the switch turned off goes first.
TEST(KdwGicLink, HeaderModeWrites) {
    // Mode 0 has both switches off, mode 1 only the header-only switch on, mode 2 only the disable
    // switch on. Turning one off before the other goes on avoids a moment with both on, a state
    // the getter refuses.
    const struct {
        unsigned char mode;
        std::uint32_t code;
        std::vector<std::pair<bool, int>> writes; // (header-only switch?, value)
    } cases[] = {
        {0, 0, {{false, 0}, {true, 0}}}, {1, 0, {{false, 0}, {true, 1}}}, {2, 0, {{true, 0}, {false, 1}}},
        {3, kNotSupported, {}},          {255, kNotSupported, {}},
    };
    for (const SHeaderLink& link : kHeaderLinks)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(link.what) + " mode " + std::to_string(c.mode));
            SGicCamera camera;
            EXPECT_EQ(c.code, (camera.sdk.*link.set)(c.mode));
            // The whole list is compared, so an extra, missing or swapped write fails. Mode 2 on
            // CameraLink expects "CLHeaderOnly setValue 0" and then "CLHeaderDisable setValue 1";
            // a refused mode expects an empty list.
            std::vector<std::string> expected;
            for (const auto& [only, value] : c.writes)
                expected.push_back((only ? link.headerOnly : link.headerDisable) + " setValue " +
                                   std::to_string(value));
            EXPECT_EQ(expected, camera.Writes());
            if (c.code == 0) {
                unsigned char back = kUntouchedByte;
                EXPECT_EQ(0u, (camera.sdk.*link.get)(&back));
                EXPECT_EQ(c.mode, back);
            }
        }
}

TEST(KdwGicLink, HeaderModeReads) {
    // Both switches on has no mode number: the getter returns kNotSupported and leaves the output
    // alone rather than choosing one of the two.
    const struct {
        bool headerOnly, headerDisable;
        std::uint32_t code;
        unsigned char mode;
    } cases[] = {
        {false, false, 0, 0},
        {true, false, 0, 1},
        {false, true, 0, 2},
        {true, true, kNotSupported, kUntouchedByte},
    };
    for (const SHeaderLink& link : kHeaderLinks)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(link.what) + " " + std::to_string(c.headerOnly) +
                         std::to_string(c.headerDisable));
            SGicCamera camera;
            camera.map->PokeInteger(link.headerOnly, c.headerOnly);
            camera.map->PokeInteger(link.headerDisable, c.headerDisable);
            unsigned char mode = kUntouchedByte;
            EXPECT_EQ(c.code, (camera.sdk.*link.get)(&mode));
            EXPECT_EQ(c.mode, mode);
        }
}

// A failed second write leaves the first in force; a failed first write skips the second.
TEST(KdwGicLink, HeaderModeFailures) {
    const SHeaderLink& link = kHeaderLinks[0];
    SGicCamera camera;
    // The camera starts in mode 2. Setting mode 1 first turns the disable switch off and then
    // fails on the header-only switch, so the camera ends in mode 0, neither the old mode nor the
    // requested one, and the caller gets 170.
    camera.map->PokeInteger(link.headerDisable, 1);
    camera.map->Fail(link.headerOnly, EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, (camera.sdk.*link.set)(1));
    EXPECT_EQ(0, camera.map->PeekInteger(link.headerDisable));
    EXPECT_EQ(0, camera.map->PeekInteger(link.headerOnly));

    SGicCamera first;
    first.map->Fail(link.headerDisable, EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, (first.sdk.*link.set)(0));
    EXPECT_FALSE(first.Wrote(link.headerOnly));

    SGicCamera read;
    // The getter reads the header-only switch first and stops at its failure, so the disable
    // switch is not read.
    read.map->Fail(link.headerOnly, EAccess::Value, EFault::Access);
    unsigned char mode = kUntouchedByte;
    EXPECT_EQ(170u, (read.sdk.*link.get)(&mode));
    EXPECT_EQ(kUntouchedByte, mode);
    EXPECT_FALSE(read.Logged(link.headerDisable + " value"));
}

TEST(KdwGicLink, HeaderModeAvailability) {
    // Losing the header-only switch is enough to make the mode unavailable, with the disable
    // switch left as it was. Absent and unavailable both answer false with code 0, not an error.
    for (const SHeaderLink& link : kHeaderLinks)
        for (const bool remove : {false, true}) {
            SCOPED_TRACE(std::string(link.what) + (remove ? " absent" : " unavailable"));
            SGicCamera camera;
            if (remove)
                camera.map->Remove(link.headerOnly);
            else
                camera.map->SetAvailable(link.headerOnly, false);
            bool available = true;
            EXPECT_EQ(0u, (camera.sdk.*link.available)(&available));
            EXPECT_FALSE(available);
        }
}

TEST(KdwGicLink, DeviceTLType) {
    SGicCamera camera;
    // For an absent feature the two queries differ: the availability answers false with code 0,
    // while the value read fails with kFailed and keeps the output.
    camera.map->Remove("DeviceTLType");
    bool available = true;
    EXPECT_EQ(0u, camera.sdk.GetDeviceTLTypeAvailable(&available));
    EXPECT_FALSE(available);
    unsigned char type = kUntouchedByte;
    EXPECT_EQ(kFailed, camera.sdk.GetDeviceTLType(&type));
    EXPECT_EQ(kUntouchedByte, type);

    SGicCamera present;
    // Read as the low byte: 0x103 gives 3.
    present.map->PokeInteger("DeviceTLType", 0x103);
    EXPECT_EQ(0u, present.sdk.GetDeviceTLType(&type));
    EXPECT_EQ(3, type);
}

// No availability test before these: a camera without the feature fails the access.
TEST(KdwGicLink, UntestedSettingsFailWhenAbsent) {
    SGicCamera camera;
    // These setters do not turn to the board type as the CameraLink and CoaXPress getters do, and
    // HSMEnabled has no default, unlike HSMAvailable, which gives false with code 0 when it is
    // absent.
    for (const char* name : {"CameraLinkType", "CoaXPressLinkCount", "HSMEnabled"})
        camera.map->Remove(name);
    bool enabled = true;
    EXPECT_EQ(kFailed, camera.sdk.SetCameraLinkType(1));
    EXPECT_EQ(kFailed, camera.sdk.SetCoaXPressLinkCount(2));
    EXPECT_EQ(kFailed, camera.sdk.GetHSMEnabled(&enabled));
    EXPECT_EQ(kFailed, camera.sdk.SetHSMEnabled(false));
    EXPECT_TRUE(enabled);
}

} // namespace
