// The NUC operations of the GenICam back-end against the catalogue camera: the text buffer rule,
// the per-preset names in front and behind, the output switches' fall-back, code and text pairs,
// the groups of mixed kinds stopping at their first failure, the NUC preset flags and their
// defaults (also through kdwGetNUCPreset), the bad-pixel counts' order and the factory list
// commands.
#include "GicCamera.h"

#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSettings.h"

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
using SCamera = kdw::test::SGicCamera;

using kdw::test::Integer;
using kdw::test::Real;
using kdw::test::Text;
bool Logged(FakeKdwNodeMap& map, const std::string& line) {
    for (const std::string& l : map.Log())
        if (l == line)
            return true;
    return false;
}

// A text operation: the feature holding the text and the call with a buffer.
struct STextOp {
    const char* name;
    const char* feature;
    std::function<std::uint32_t(CKDWSDKGenICam&, char*, int)> call;
};

TEST(KdwGicNuc, TextBufferRule) {
    unsigned short code = 0;
    const STextOp ops[] = {
        {"NUC name", "PS1CorrectionName",
         [](CKDWSDKGenICam& s, char* b, int n) { return s.GetNUCName(1, b, n); }},
        {"status", "CorrectionStatusText",
         [&](CKDWSDKGenICam& s, char* b, int n) { return s.GetNUCStatus(&code, b, n); }},
        {"result", "CorrectionResultText",
         [&](CKDWSDKGenICam& s, char* b, int n) { return s.GetNUCResult(&code, b, n); }},
    };
    struct SSize {
        int size;
        std::uint32_t code;
    };
    const std::string text = "abcdefgh";
    const int length = static_cast<int>(text.size());
    for (const STextOp& op : ops)
        for (const SSize& c : {SSize{length + 1, 0}, SSize{length + 20, 0}, SSize{length, kFailed},
                               SSize{0, kFailed}, SSize{-1, kFailed}}) {
            SCOPED_TRACE(std::string(op.name) + ", size " + std::to_string(c.size));
            SCamera camera;
            camera.map->Poke(op.feature, Text(text));
            char buffer[64];
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(c.code, op.call(camera.sdk, buffer, c.size));
            if (c.code == 0)
                EXPECT_STREQ(text.c_str(), buffer);
            else
                EXPECT_EQ('#', buffer[0]);
        }
}

// The features each per-preset operation reaches for a preset on a board.
TEST(KdwGicNuc, PerPresetNames) {
    struct SCase {
        std::uint8_t board, preset;
        const char* prefix;
        const char* suffix;
    };
    const SCase cases[] = {{1, 0, "PS0", "PS0"}, {1, 3, "PS3", "PS3"}, {1, 7, "PSX", "PSX"},
                           {1, 5, "PSX", "PSX"}, {6, 0, "", ""},       {6, 3, "", ""},
                           {6, 7, "", ""}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + ", preset " + std::to_string(c.preset));
        SCamera camera(c.board);
        const std::string prefix = c.prefix, suffix = c.suffix;
        camera.map->Poke(prefix + "CorrectionName", Text("lens-25"));
        char buffer[32] = {};
        EXPECT_EQ(0u, camera.sdk.GetNUCName(c.preset, buffer, sizeof buffer));
        EXPECT_STREQ("lens-25", buffer);
        EXPECT_EQ(0u, camera.sdk.LoadNUC(c.preset, "lens-50"));
        EXPECT_EQ("lens-50", camera.map->Peek(prefix + "CorrectionLoadName").text);
        EXPECT_TRUE(Logged(*camera.map, prefix + "CorrectionLoad Execute"));
        EXPECT_EQ(0u, camera.sdk.UnloadNUC(c.preset));
        EXPECT_TRUE(Logged(*camera.map, prefix + "CorrectionUnload Execute"));
        camera.map->Poke("CorrectionBadPixelNew" + suffix, Integer(42));
        unsigned int counts[10] = {};
        EXPECT_EQ(0u, camera.sdk.GetNUCResults(c.preset, &counts[0], &counts[1], &counts[2], &counts[3],
                                               &counts[4], &counts[5], &counts[6], &counts[7], &counts[8],
                                               &counts[9]));
        EXPECT_EQ(42u, counts[2]);
    }
}

TEST(KdwGicNuc, LoadStopsAtARefusedName) {
    SCamera camera;
    camera.map->Fail("PS2CorrectionLoadName", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.LoadNUC(2, "lens-50"));
    EXPECT_FALSE(camera.map->Touched("PS2CorrectionLoad"));
}

TEST(KdwGicNuc, OutputSwitchesFallBackToTheCommonFeature) {
    // Only the common feature: both outputs share it.
    {
        SCamera camera;
        camera.map->Remove("CorrectionDigitalEnabled");
        camera.map->Remove("CorrectionVideoEnabled");
        bool video = false;
        ASSERT_EQ(0u, camera.sdk.GetVideoOutputNUCEnabled(&video));
        EXPECT_TRUE(video);
        EXPECT_EQ(0u, camera.sdk.SetDigitalOutputNUCEnabled(false));
        EXPECT_EQ(0, camera.map->PeekInteger("CorrectionEnabled"));
        EXPECT_EQ(0u, camera.sdk.GetVideoOutputNUCEnabled(&video));
        EXPECT_FALSE(video);
        EXPECT_EQ(0u, camera.sdk.SetVideoOutputNUCEnabled(true));
        bool digital = false;
        EXPECT_EQ(0u, camera.sdk.GetDigitalOutputNUCEnabled(&digital));
        EXPECT_TRUE(digital);
    }
    // Each output its own: the other output and the common feature keep their values.
    {
        SCamera camera;
        EXPECT_EQ(0u, camera.sdk.SetDigitalOutputNUCEnabled(false));
        EXPECT_EQ(0, camera.map->PeekInteger("CorrectionDigitalEnabled"));
        EXPECT_EQ(1, camera.map->PeekInteger("CorrectionEnabled"));
        bool video = false;
        EXPECT_EQ(0u, camera.sdk.GetVideoOutputNUCEnabled(&video));
        EXPECT_TRUE(video);
        EXPECT_EQ(0u, camera.sdk.SetVideoOutputNUCEnabled(false));
        EXPECT_EQ(0, camera.map->PeekInteger("CorrectionVideoEnabled"));
        EXPECT_EQ(1, camera.map->PeekInteger("CorrectionEnabled"));
    }
    // Asked on every call: a digital feature that goes away leaves the digital output on the common
    // one at once, while the video output keeps its own.
    {
        SCamera camera;
        camera.map->Remove("CorrectionDigitalEnabled");
        EXPECT_EQ(0u, camera.sdk.SetDigitalOutputNUCEnabled(false));
        EXPECT_EQ(0, camera.map->PeekInteger("CorrectionEnabled"));
        EXPECT_EQ(1, camera.map->PeekInteger("CorrectionVideoEnabled"));
    }
}

TEST(KdwGicNuc, CodeStaysWhenTheTextFails) {
    struct SCase {
        const char* code;
        const char* text;
        std::function<std::uint32_t(CKDWSDKGenICam&, unsigned short*, char*, int)> call;
    };
    const SCase cases[] = {
        {"CorrectionStatus", "CorrectionStatusText",
         [](CKDWSDKGenICam& s, unsigned short* c, char* b, int n) { return s.GetNUCStatus(c, b, n); }},
        {"CorrectionResult", "CorrectionResultText",
         [](CKDWSDKGenICam& s, unsigned short* c, char* b, int n) { return s.GetNUCResult(c, b, n); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        SCamera camera;
        camera.map->Poke(c.code, Integer(2));
        camera.map->Fail(c.text, EAccess::Value, EFault::Timeout, 3);
        unsigned short code = 99;
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(1u, c.call(camera.sdk, &code, buffer, sizeof buffer));
        EXPECT_EQ(2, code);
        EXPECT_EQ('#', buffer[0]);
        // A refused code leaves both untouched and reads no text.
        camera.map->ClearLog();
        camera.map->Fail(c.code, EAccess::Value, EFault::Access);
        code = 99;
        EXPECT_EQ(170u, c.call(camera.sdk, &code, buffer, sizeof buffer));
        EXPECT_EQ(99, code);
        EXPECT_FALSE(camera.map->Touched(c.text));
    }
}

// The camera's value and what the getter reports, one narrowing each.
TEST(KdwGicNuc, NarrowingReads) {
    unsigned char u8 = 0;
    unsigned short u16 = 0;
    unsigned int u32 = 0;
    float f = 0, g = 0;
    bool flag = false;
    struct SCase {
        const char* feature;
        long long camera;
        std::function<std::uint32_t(CKDWSDKGenICam&)> call;
        std::function<long long()> reported;
        long long expected;
    };
    const SCase cases[] = {
        {"CorrectionNumFrames", 300, [&](CKDWSDKGenICam& s) { return s.GetNUCNumFrames(&u8); },
         [&] { return u8; }, 44},
        {"CorrectionADMax", 70000,
         [&](CKDWSDKGenICam& s) {
             unsigned short minimum = 0;
             return s.GetNUCSetup(&f, &g, &minimum, &u16, &flag);
         },
         [&] { return u16; }, 4464},
        {"CorrectionTwinklerDelta", 70000,
         [&](CKDWSDKGenICam& s) { return s.GetTwinklerSetup(&flag, &u32, &u16); }, [&] { return u16; }, 4464},
        {"CorrectionTwinklerNumFrames", 0x100000007LL,
         [&](CKDWSDKGenICam& s) { return s.GetTwinklerSetup(&flag, &u32, &u16); }, [&] { return u32; }, 7},
        {"MfgCorrectionFlagStableCount", 256,
         [&](CKDWSDKGenICam& s) { return s.GetNUCFlagConfig(&f, &g, &u8, &u32); }, [&] { return u8; }, 0},
        {"CorrectionType", 258, [&](CKDWSDKGenICam& s) { return s.GetNUCType(&u8); }, [&] { return u8; }, 2},
        {"CorrectionStatus", 65539,
         [&](CKDWSDKGenICam& s) {
             char buffer[32];
             return s.GetNUCStatus(&u16, buffer, sizeof buffer);
         },
         [&] { return u16; }, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.feature);
        SCamera camera;
        camera.map->Poke(c.feature, Integer(c.camera));
        ASSERT_EQ(0u, c.call(camera.sdk));
        EXPECT_EQ(c.expected, c.reported());
    }
}

TEST(KdwGicNuc, WritesExtendAndWiden) {
    SCamera camera;
    EXPECT_EQ(0u, camera.sdk.SetNUCFlagConfig(0.1f, 2.5f, 255, 4294967295u));
    EXPECT_EQ(static_cast<double>(0.1f), camera.map->Peek("MfgCorrectionFlagMaxTemp").real);
    EXPECT_EQ(255, camera.map->PeekInteger("MfgCorrectionFlagStableCount"));
    EXPECT_EQ(4294967295LL, camera.map->PeekInteger("MfgCorrectionFlagTimeout"));
    EXPECT_EQ(0u, camera.sdk.SetTwinklerSetup(true, 3000000000u, 65535));
    EXPECT_EQ(3000000000LL, camera.map->PeekInteger("CorrectionTwinklerNumFrames"));
    EXPECT_EQ(65535, camera.map->PeekInteger("CorrectionTwinklerDelta"));
}

TEST(KdwGicNuc, SetupReadStopsAtTheFirstFailure) {
    SCamera camera;
    camera.map->Poke("CorrectionGainMin", Real(0.25));
    camera.map->Poke("CorrectionGainMax", Real(1.75));
    camera.map->Fail("CorrectionADMin", EAccess::Value, EFault::Access);
    float gainMinimum = -1, gainMaximum = -1;
    unsigned short adMinimum = 7, adMaximum = 7;
    bool detect = false;
    EXPECT_EQ(170u, camera.sdk.GetNUCSetup(&gainMinimum, &gainMaximum, &adMinimum, &adMaximum, &detect));
    EXPECT_EQ(0.25f, gainMinimum);
    EXPECT_EQ(1.75f, gainMaximum);
    EXPECT_EQ(7, adMinimum);
    EXPECT_EQ(7, adMaximum);
    EXPECT_FALSE(detect);
    EXPECT_FALSE(camera.map->Touched("CorrectionADMax"));
}

TEST(KdwGicNuc, SetupWriteStopsAtTheFirstFailure) {
    SCamera camera;
    camera.map->Fail("CorrectionGainMax", EAccess::SetValue, EFault::OutOfRange);
    EXPECT_EQ(166u, camera.sdk.SetNUCSetup(0.75f, 9.5f, 1, 2, false));
    EXPECT_EQ(0.75, camera.map->Peek("CorrectionGainMin").real);
    EXPECT_EQ(1.5, camera.map->Peek("CorrectionGainMax").real);
    EXPECT_EQ(100, camera.map->PeekInteger("CorrectionADMin"));
    EXPECT_EQ(16000, camera.map->PeekInteger("CorrectionADMax"));
    EXPECT_EQ(1, camera.map->PeekInteger("CorrectionDetectBadPixels"));
    const std::vector<std::string> writes = camera.Writes();
    // The minimum, then the refused attempt at the maximum, and nothing after it.
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(0u, writes[0].rfind("CorrectionGainMin setValue", 0));
    EXPECT_EQ(0u, writes[1].rfind("CorrectionGainMax setValue", 0));
}

TEST(KdwGicNuc, PresetFlags) {
    SCamera camera;
    EXPECT_EQ(0u, camera.sdk.SetNUCPresets(false, false, true, false));
    bool flags[4] = {true, true, false, true};
    EXPECT_EQ(0u, camera.sdk.GetNUCPresets(&flags[0], &flags[1], &flags[2], &flags[3]));
    EXPECT_FALSE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[2]);
    EXPECT_FALSE(flags[3]);
    // The third flag refused: the first two stay read, the last is untouched.
    camera.map->Fail("CorrectionPS2", EAccess::Value, EFault::Access);
    bool partial[4] = {true, true, false, true};
    EXPECT_EQ(170u, camera.sdk.GetNUCPresets(&partial[0], &partial[1], &partial[2], &partial[3]));
    EXPECT_FALSE(partial[0]);
    EXPECT_FALSE(partial[1]);
    EXPECT_FALSE(partial[2]);
    EXPECT_TRUE(partial[3]);
}

TEST(KdwGicNuc, PresetFlagsAbsent) {
    struct SCase {
        bool flags[4];
        std::uint32_t code;
    };
    const SCase cases[] = {{{true, false, false, false}, 0},
                           {{false, true, false, false}, 2},
                           {{true, true, true, true}, 2},
                           {{false, false, false, false}, 2},
                           {{true, false, false, true}, 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags[0]) + std::to_string(c.flags[1]) + std::to_string(c.flags[2]) +
                     std::to_string(c.flags[3]));
        // The other three flags exist; only the first one decides.
        SCamera camera;
        camera.map->Remove("CorrectionPS0");
        camera.map->Poke("CorrectionPS2", Integer(1));
        EXPECT_EQ(c.code, camera.sdk.SetNUCPresets(c.flags[0], c.flags[1], c.flags[2], c.flags[3]));
        EXPECT_TRUE(camera.Writes().empty());
        bool got[4] = {false, true, true, true};
        EXPECT_EQ(0u, camera.sdk.GetNUCPresets(&got[0], &got[1], &got[2], &got[3]));
        EXPECT_TRUE(got[0]);
        EXPECT_FALSE(got[1]);
        EXPECT_FALSE(got[2]);
        EXPECT_FALSE(got[3]);
        EXPECT_FALSE(camera.map->Touched("CorrectionPS2"));
    }
}

// The SDK's one-preset view over a camera without the flags: preset 0, already consistent, so
// nothing is written back.
TEST(KdwGicNuc, NucPresetThroughTheSdkWithoutFlags) {
    kdw::test::CCountingTiming timing;
    const auto map = kdw::test::CatalogueCamera(1);
    map->Remove("CorrectionPS0");
    void* handle = nullptr;
    ASSERT_EQ(0u, kdwCreateGenICam(&handle, map));
    map->ClearLog();
    std::uint8_t preset = 9;
    EXPECT_EQ(0u, kdwGetNUCPreset(handle, &preset));
    EXPECT_EQ(0, preset);
    for (const std::string& line : map->Log())
        EXPECT_EQ(std::string::npos, line.find(" setValue ")) << line;
    EXPECT_EQ(0u, kdwSetNUCPreset(handle, 0));
    EXPECT_EQ(2u, kdwSetNUCPreset(handle, 1));
    EXPECT_EQ(0u, kdwDestroy(handle));
}

const char* const kCountFeatures[] = {"CorrectionBadPixelTotal",
                                      "CorrectionBadPixelFactory",
                                      "CorrectionBadPixelNew",
                                      "CorrectionBadPixelTwinkling",
                                      "CorrectionBadPixelAboveGainMax",
                                      "CorrectionBadPixelBelowGainMin",
                                      "CorrectionBadPixelAboveADMaxSource1",
                                      "CorrectionBadPixelBelowADMinSource1",
                                      "CorrectionBadPixelAboveADMaxSource2",
                                      "CorrectionBadPixelBelowADMinSource2"};

std::uint32_t ReadCounts(CKDWSDKGenICam& sdk, std::uint8_t preset, unsigned int (&c)[10]) {
    return sdk.GetNUCResults(preset, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9]);
}

TEST(KdwGicNuc, ResultCountsByParameterAndReadOrder) {
    SCamera camera;
    for (int i = 0; i < 10; ++i)
        camera.map->Poke(std::string(kCountFeatures[i]) + "PS2", Integer(100 + i));
    unsigned int counts[10] = {};
    ASSERT_EQ(0u, ReadCounts(camera.sdk, 2, counts));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<unsigned>(100 + i), counts[i]) << kCountFeatures[i];
    // Read as the camera orders them: the factory and new counts last.
    std::vector<std::string> reads;
    for (const std::string& line : camera.map->Log())
        if (line.size() > 6 && line.compare(line.size() - 6, 6, " value") == 0)
            reads.push_back(line.substr(0, line.size() - 6));
    const std::vector<std::string> order = {"CorrectionBadPixelTotalPS2",
                                            "CorrectionBadPixelTwinklingPS2",
                                            "CorrectionBadPixelAboveGainMaxPS2",
                                            "CorrectionBadPixelBelowGainMinPS2",
                                            "CorrectionBadPixelAboveADMaxSource1PS2",
                                            "CorrectionBadPixelBelowADMinSource1PS2",
                                            "CorrectionBadPixelAboveADMaxSource2PS2",
                                            "CorrectionBadPixelBelowADMinSource2PS2",
                                            "CorrectionBadPixelFactoryPS2",
                                            "CorrectionBadPixelNewPS2"};
    EXPECT_EQ(order, reads);
}

TEST(KdwGicNuc, ResultCountsStopAtTheTwinklingCount) {
    SCamera camera;
    camera.map->Poke("CorrectionBadPixelTotalPS1", Integer(12));
    camera.map->Fail("CorrectionBadPixelTwinklingPS1", EAccess::Value, EFault::Access);
    unsigned int counts[10];
    for (unsigned int& c : counts)
        c = 77;
    EXPECT_EQ(170u, ReadCounts(camera.sdk, 1, counts));
    EXPECT_EQ(12u, counts[0]);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(77u, counts[i]) << kCountFeatures[i];
}

struct SFactoryOp {
    const char* command;
    std::function<std::uint32_t(CKDWSDKGenICam&, signed char)> call;
};

const SFactoryOp kFactoryOps[] = {
    {"MfgFactoryBadPixelListCreate",
     [](CKDWSDKGenICam& s, signed char p) { return s.MfgFactoryBPLCreate(p); }},
    {"MfgFactoryBadPixelListAppend",
     [](CKDWSDKGenICam& s, signed char p) { return s.MfgFactoryBPLAppend(p); }},
    {"MfgFactoryBadPixelListApply", [](CKDWSDKGenICam& s, signed char p) { return s.MfgFactoryBPLApply(p); }},
};

TEST(KdwGicNuc, FactoryListsWithoutThePresetFeature) {
    struct SCase {
        signed char preset;
        std::uint32_t code;
        bool executed;
    };
    for (const SFactoryOp& op : kFactoryOps)
        for (const SCase& c :
             {SCase{-1, 0, true}, SCase{0, 0, true}, SCase{1, 2, false}, SCase{-2, 2, false}}) {
            SCOPED_TRACE(std::string(op.command) + ", preset " + std::to_string(c.preset));
            SCamera camera;
            camera.map->Remove("MfgFactoryBadPixelListPreset");
            EXPECT_EQ(c.code, op.call(camera.sdk, c.preset));
            EXPECT_EQ(c.executed, Logged(*camera.map, std::string(op.command) + " Execute"));
            // Waited for until the camera reports it done.
            EXPECT_EQ(c.executed, Logged(*camera.map, std::string(op.command) + " IsDone"));
            EXPECT_TRUE(camera.Writes().empty());
        }
}

TEST(KdwGicNuc, FactoryListsWithThePresetFeature) {
    for (const SFactoryOp& op : kFactoryOps) {
        SCOPED_TRACE(op.command);
        {
            SCamera camera;
            EXPECT_EQ(0u, op.call(camera.sdk, -1));
            EXPECT_EQ(-1, camera.map->PeekInteger("MfgFactoryBadPixelListPreset"));
            EXPECT_TRUE(Logged(*camera.map, std::string(op.command) + " IsDone"));
        }
        {
            SCamera camera;
            camera.map->Fail("MfgFactoryBadPixelListPreset", EAccess::SetValue, EFault::Access);
            EXPECT_EQ(170u, op.call(camera.sdk, 2));
            EXPECT_FALSE(camera.map->Touched(op.command));
        }
    }
}

TEST(KdwGicNuc, AutoNucAndListSupport) {
    SCamera camera;
    camera.map->Remove("CorrectionAutoInProgress");
    bool inProgress = true;
    EXPECT_EQ(0u, camera.sdk.GetAutoNUCInProgress(&inProgress));
    EXPECT_FALSE(inProgress);
    camera.map->ClearLog();
    bool supported = false;
    EXPECT_EQ(0u, camera.sdk.GetBadPixelListIOSupported(&supported));
    EXPECT_TRUE(supported);
    EXPECT_TRUE(camera.map->Log().empty());
}

} // namespace
