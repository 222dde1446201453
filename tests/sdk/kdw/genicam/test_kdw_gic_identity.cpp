// The identity operations beyond one feature access: the serial number and model fall-backs and
// their buffer rule, the main application's version text, the component list, the event queue and
// the board type questions asked of the camera rather than of Init.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

using kdw::test::kFailed;

using SCamera = kdw::test::SGicCamera;

// Each listed feature holds its own name followed by " text", so the string that comes back tells
// which feature answered. The rows drop features from the front of the chain: with CameraSerial
// gone the answer must come from DeviceSerialNumber, and then from DeviceID.
TEST(KdwGicIdentity, SerialNumberChain) {
    const struct {
        const char* what;
        std::vector<const char*> present;
        std::uint32_t code;
        const char* serial;
    } cases[] = {
        {"own serial first", {"CameraSerial", "DeviceSerialNumber", "DeviceID"}, 0, "CameraSerial text"},
        {"device serial next", {"DeviceSerialNumber", "DeviceID"}, 0, "DeviceSerialNumber text"},
        {"device ID last", {"DeviceID"}, 0, "DeviceID text"},
        {"none: the device ID read's code", {}, kFailed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        for (const char* name : c.present)
            camera.map->AddString(name, std::string(name) + " text");
        char buffer[64];
        // The fill makes a write visible: a failed call must leave the caller's buffer as it was.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.code, camera.sdk.GetCameraSN(buffer, sizeof buffer));
        if (c.serial)
            EXPECT_STREQ(c.serial, buffer);
        else
            EXPECT_EQ('#', buffer[0]);
    }
    // The failing last read's own code is what comes back.
    SCamera camera;
    camera.map->AddString("DeviceID", "x");
    camera.map->Fail("DeviceID", EAccess::Value, EFault::Access);
    char buffer[8] = "#######";
    EXPECT_EQ(170u, camera.sdk.GetCameraSN(buffer, sizeof buffer));
    EXPECT_EQ('#', buffer[0]);
}

TEST(KdwGicIdentity, TextsFitTheBufferOrFail) {
    SCamera camera;
    camera.map->AddString("CameraSerial", "K1234567");
    camera.map->AddString("DeviceModelName", "Model 8c");
    // Both texts have 8 characters and need 9 bytes with the terminator, so 9 is the smallest size
    // that succeeds. At 8 the call fails instead of cutting the text short, and 0 and a negative
    // size fail the same way. The arrays hold 16 bytes throughout; only the stated size changes.
    for (const auto& c : {std::pair<int, std::uint32_t>{9, 0}, {8, kFailed}, {0, kFailed}, {-1, kFailed}}) {
        char serial[16], model[16];
        std::memset(serial, '#', sizeof serial);
        std::memset(model, '#', sizeof model);
        EXPECT_EQ(c.second, camera.sdk.GetCameraSN(serial, c.first)) << c.first;
        EXPECT_EQ(c.second, camera.sdk.GetCameraModel(model, c.first)) << c.first;
        if (c.second == 0) {
            EXPECT_STREQ("K1234567", serial);
            EXPECT_STREQ("Model 8c", model);
        } else {
            EXPECT_EQ('#', serial[0]);
            EXPECT_EQ('#', model[0]);
        }
    }
    // The model's own feature is asked first.
    camera.map->AddString("CameraModel", "own");
    // CameraModel was added after the calls above had answered from DeviceModelName on this same
    // camera, so the earlier choice of feature must not be kept for later calls.
    char model[16];
    EXPECT_EQ(0u, camera.sdk.GetCameraModel(model, sizeof model));
    EXPECT_STREQ("own", model);
}

TEST(KdwGicIdentity, MainApplicationVersion) {
    const struct {
        const char* text;
        std::uint32_t code;
        unsigned short major, minor, build;
    } cases[] = {
        {"3.4.1.207", 0, 3, 4, 207},
        {" +3.4.1.207 beta", 0, 3, 4, 207},
        {"3. 4.\t1.207", 0, 3, 4, 207},
        {"-1.2.3.4", 0, 65535, 2, 4},
        {"1.2.3.70000", 0, 1, 2, 4464},
        {"3.4.207", 167, 0, 0, 0},
        {"3.4.1.", 167, 0, 0, 0},
        {"3.4.1 .207", 167, 0, 0, 0},
        {"3..4.1.207", 167, 0, 0, 0},
        {"v3.4.1.207", 167, 0, 0, 0},
        {"", 167, 0, 0, 0},
        {"1.2.3.2147483647", 0, 1, 2, 65535},
        {"1.2.3.-2147483648", 0, 1, 2, 0},
        {"1.2.3.2147483648", 167, 0, 0, 0},
        {"1.2.3.-2147483649", 167, 0, 0, 0},
        {"99999999999999999999.1.2.3", 167, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCamera camera;
        camera.map->AddEnum("ComponentInfoSelector", 0, {{"FPGA_Version", 0}, {"AppCore_Version", 1}});
        camera.map->AddString("ComponentInfo", c.text);
        // No successful row expects a 7, so a 7 left in an output means that it was not written.
        unsigned short major = 7, minor = 7, build = 7;
        EXPECT_EQ(c.code, camera.sdk.GetMainAppVersion(&major, &minor, &build));
        // Checked in the refused rows too: the selector goes to AppCore_Version (1) before the
        // text is parsed and stays there when parsing fails.
        EXPECT_EQ(1, camera.map->PeekInteger("ComponentInfoSelector"));
        if (c.code == 0) {
            EXPECT_EQ(c.major, major);
            EXPECT_EQ(c.minor, minor);
            EXPECT_EQ(c.build, build);
        } else {
            EXPECT_EQ(7, major);
            EXPECT_EQ(7, minor);
            EXPECT_EQ(7, build);
        }
    }
    // A selector that refuses the entry ends it with the selection's code.
    SCamera camera;
    camera.map->AddEnum("ComponentInfoSelector", 0, {{"FPGA_Version", 0}});
    camera.map->AddString("ComponentInfo", "1.2.3.4");
    unsigned short v = 7;
    EXPECT_EQ(166u, camera.sdk.GetMainAppVersion(&v, &v, &v));
    EXPECT_EQ(7, v);
}

TEST(KdwGicIdentity, ComponentList) {
    SCamera camera;
    camera.map->AddEnum("ComponentInfoSelector", 0,
                        {{"FPGA", 0}, {"Hidden", 1, false}, {"Board", 2}, {"AppCore", 3}});
    camera.map->AddString("ComponentInfo", "");
    // The value follows the selected entry, as the camera's does.
    camera.map->Derive("ComponentInfo", [](FakeKdwNodeMap& m) {
        static const char* const kTexts[] = {"fpga 1", "hidden", "board 5", "app 2"};
        kdw::test::SFakeValue v;
        // Entry values 0 to 3 are the indexes of the texts; the mask keeps any other selector
        // value inside the array.
        v.text = kTexts[m.PeekInteger("ComponentInfoSelector") & 3];
        return v;
    });
    tyx::TArray<kdwSInfoEntry> entries;
    entries.push_back({"stale", "entry"});
    EXPECT_EQ(0u, camera.sdk.GetCameraExtraInfo(entries));
    const char* const expected[][2] = {{"FPGA", "fpga 1"}, {"Board", "board 5"}, {"AppCore", "app 2"}};
    ASSERT_EQ(3u, entries.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(expected[i][0], entries[i].name.c_str());
        EXPECT_STREQ(expected[i][1], entries[i].value.c_str());
    }
    // The selector stays on the last entry; the unavailable one is never selected.
    EXPECT_EQ(3, camera.map->PeekInteger("ComponentInfoSelector"));
    // The selector's final value cannot show a brief selection of Hidden, since later entries
    // overwrite it, so the log is searched for the name.
    for (const std::string& line : camera.map->Log())
        EXPECT_EQ(std::string::npos, line.find("Hidden")) << line;
}

TEST(KdwGicIdentity, ComponentListRefusedSelectionReadsError) {
    SCamera camera;
    camera.map->AddEnum("ComponentInfoSelector", 0, {{"FPGA", 0}, {"AppCore", 1}});
    camera.map->AddString("ComponentInfo", "1.0");
    // The first selection is refused, the second taken.
    camera.map->Fail("ComponentInfoSelector", EAccess::SetValue, EFault::Access, 1);
    tyx::TArray<kdwSInfoEntry> entries;
    EXPECT_EQ(0u, camera.sdk.GetCameraExtraInfo(entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_STREQ("FPGA", entries[0].name.c_str());
    // The node's text is "1.0" whichever entry is selected, so "Error" shows that after a refused
    // selection the node's value is not used. The entry keeps its place, the walk goes on and the
    // call still returns 0.
    EXPECT_STREQ("Error", entries[0].value.c_str());
    EXPECT_STREQ("AppCore", entries[1].name.c_str());
    EXPECT_STREQ("1.0", entries[1].value.c_str());
    EXPECT_EQ(1, camera.map->PeekInteger("ComponentInfoSelector"));
    // A value that cannot be read is an "Error" too.
    camera.map->Fail("ComponentInfo", EAccess::Value, EFault::NonStandard, 1);
    EXPECT_EQ(0u, camera.sdk.GetCameraExtraInfo(entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_STREQ("Error", entries[0].value.c_str());
    EXPECT_STREQ("1.0", entries[1].value.c_str());
}

// A fault in one entry costs only that entry, as the test above shows; a missing selector or value
// feature, or a look-up that throws, ends the whole call with kFailed.
TEST(KdwGicIdentity, ComponentListFailures) {
    const struct {
        const char* what;
        const char* missing;
        EFault lookupFault;
        bool fault;
    } cases[] = {
        {"no selector", "ComponentInfoSelector", EFault::Runtime, false},
        {"no value", "ComponentInfo", EFault::Runtime, false},
        {"selector look-up throws a standard exception", nullptr, EFault::Runtime, true},
        {"selector look-up throws something else", nullptr, EFault::NonStandard, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        camera.map->AddEnum("ComponentInfoSelector", 0, {{"FPGA", 0}});
        camera.map->AddString("ComponentInfo", "1.0");
        if (c.missing)
            camera.map->Remove(c.missing);
        if (c.fault)
            camera.map->Fail("ComponentInfoSelector", EAccess::Lookup, c.lookupFault);
        tyx::TArray<kdwSInfoEntry> entries;
        entries.push_back({"stale", "entry"});
        EXPECT_EQ(kFailed, camera.sdk.GetCameraExtraInfo(entries));
        // Unlike the buffers and numbers of the other operations, the list does not keep the
        // caller's content on failure: the stale entry is gone.
        EXPECT_EQ(0u, entries.size());
    }
}

TEST(KdwGicIdentity, EventQueue) {
    // An absent or unavailable queue is no error: the call returns 0 and writes event 0 over the
    // caller's 77. The unavailable row holds a 2, so passing the value through would be noticed.
    // Events 1 and 2 also set LensControlTypeChanged; events 3 and 0 leave it alone.
    const struct {
        const char* what;
        bool present, available;
        long long value;
        kdwEEventType event;
        bool lensFlag;
    } cases[] = {
        {"absent", false, false, 0, 0, false}, {"unavailable", true, false, 2, 0, false},
        {"event 1", true, true, 1, 1, true},   {"event 2", true, true, 2, 2, true},
        {"event 3", true, true, 3, 3, false},  {"no event", true, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        camera.map->AddBoolean("LensControlTypeChanged", false);
        if (c.present) {
            camera.map->AddInteger("EventQueue", c.value);
            camera.map->SetAvailable("EventQueue", c.available);
        }
        kdwEEventType event = 77;
        EXPECT_EQ(0u, camera.sdk.ReadEventQueue(&event));
        EXPECT_EQ(c.event, event);
        // Looks for the write itself as well as the value: writing false to a flag that is already
        // false would leave the value right.
        EXPECT_EQ(c.lensFlag, camera.Wrote("LensControlTypeChanged"));
        EXPECT_EQ(c.lensFlag ? 1 : 0, camera.map->PeekInteger("LensControlTypeChanged"));
    }
    // The flag's refusal does not decide the answer; a refused read keeps the output.
    SCamera camera;
    camera.map->AddInteger("EventQueue", 2);
    kdwEEventType event = 77;
    EXPECT_EQ(0u, camera.sdk.ReadEventQueue(&event));
    EXPECT_EQ(2u, event);
    camera.map->Fail("EventQueue", EAccess::Value, EFault::Access);
    event = 77;
    EXPECT_EQ(170u, camera.sdk.ReadEventQueue(&event));
    EXPECT_EQ(77u, event);
}

TEST(KdwGicIdentity, BoardTypeFollowsTheCamera) {
    // The rows tell two widths apart. IsKDW2 compares the low 16 bits with 1, so 0x10001 passes
    // and 257 does not. GetBoardType keeps the low 8 bits, so the same 257 gives 1.
    const struct {
        long long board;
        bool kdw2;
    } cases[] = {{0, false}, {1, true}, {6, false}, {0x10001, true}, {0x10000, false}, {257, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        SCamera camera;
        // Init kept board 1; the camera now reports another.
        kdw::test::SFakeValue board;
        board.integer = c.board;
        camera.map->Poke("BoardType", board);
        bool kdw2 = !c.kdw2;
        EXPECT_EQ(0u, camera.sdk.IsKDW2(&kdw2));
        EXPECT_EQ(c.kdw2, kdw2);
        unsigned char type = 77;
        EXPECT_EQ(0u, camera.sdk.GetBoardType(&type));
        EXPECT_EQ(static_cast<unsigned char>(c.board), type);
        // The value kept at Init must not follow these queries.
        EXPECT_EQ(1, camera.sdk.boardType());
    }
    SCamera camera;
    // One fault for each of the two calls; neither falls back to the board type kept at Init, and
    // both outputs keep their values.
    camera.map->Fail("BoardType", EAccess::Value, EFault::Access, 2);
    bool kdw2 = true;
    unsigned char type = 77;
    EXPECT_EQ(170u, camera.sdk.IsKDW2(&kdw2));
    EXPECT_EQ(170u, camera.sdk.GetBoardType(&type));
    EXPECT_TRUE(kdw2);
    EXPECT_EQ(77, type);
}

} // namespace
