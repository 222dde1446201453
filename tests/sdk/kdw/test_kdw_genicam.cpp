// The GenICam back-end's object: Init over the fake node map (the connection check, the board type,
// the gain limit, the detector constants and their flag, the file-access names), the preset
// prefix, the connection test and the cache answers; the factory over the adapter camera; and four
// threads on one handle, whose accesses never overlap.
#include "FakeKdwNodeMap.h"
#include "GicTiming.h"
#include "KdwAdapterCamera.h"

#include "genicam/FeatureAccess.h"
#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

// The code the tests expect where no more specific one applies, for example for a missing feature,
// a feature of another kind or a camera that is not ready.
constexpr std::uint32_t kFailed = 0xFFFFFFFFu;

// The thirteen constants Init reads after the gain limit, by their feature's base name.
std::vector<std::pair<std::string, std::uint32_t>> Constants(const kdw::SFpaConstants& c) {
    // The pairs stand in the order in which Init reads them, which the Init test needs to tell the
    // constants before a failure from those after it. The four width limits appear without the
    // preset prefix that Init puts before them on boards that have one.
    return {
        {"MfgDeadRows", c.deadRows.load()},
        {"MfgReadoutChannels", c.readoutChannels},
        {"MfgClockFrequency", c.clockFrequency},
        {"MfgLineDeadWidth", c.lineDeadWidth.load()},
        {"MfgPreIntegrationDeadWidth", c.preIntegrationDeadWidth.load()},
        {"MfgPostIntegrationDeadWidth", c.postIntegrationDeadWidth.load()},
        {"IntegrationWidthMin", c.minimumIntegrationWidth},
        {"IntegrationWidthMax", c.maximumIntegrationWidth},
        {"FrameWidthMin", c.minimumFrameWidth},
        {"FrameWidthMax", c.maximumFrameWidth},
        {"MfgPipelineDelay", c.pipelineDelay},
        {"MfgIntegrationDeadWidth", c.intDeadWidth},
        {"MfgFrameDeadWidth", c.frameDeadWidth},
    };
}

// Init stops at the first constant it cannot read. UpToClock is the state after MfgClockFrequency
// failed: MfgDeadRows and MfgReadoutChannels hold their values, and the clock and all constants
// after it are still 0.
enum class EConstants { All, None, UpToClock };

struct SInitCase {
    const char* name;
    std::uint8_t board;
    // Bit 0 lets Init succeed without the gain level or with the constants incomplete. It does not
    // excuse a failing Ready or BoardType.
    std::uint32_t flags;
    // Alters the full camera before the object under test is made, so Init meets the fault at its
    // first access.
    std::function<void(FakeKdwNodeMap&)> change;
    std::uint32_t code;
    EConstants constants; // which constants hold their camera value (the rest stay 0)
    std::uint8_t maximumGain;
    bool cameraFileNames;
};

// The step that fails decides the code. Ready, BoardType and GainLevel pass on the code of their
// exception (1, 170, 165), while a constant that times out gives kFailed instead of 1. What was
// read before the failure stays: with MfgDeadRows missing the maximum gain is still 3, and with
// GainLevel refused it is 0.
const SInitCase kInitCases[] = {
    {"a full camera", 1, 0, [](FakeKdwNodeMap&) {}, 0, EConstants::All, 3, false},
    {"Ready false", 1, 1, [](FakeKdwNodeMap& m) { m.AddBoolean("Ready", false); }, kFailed, EConstants::None,
     0, false},
    {"Ready times out", 1, 1, [](FakeKdwNodeMap& m) { m.Fail("Ready", EAccess::Value, EFault::Timeout, 3); },
     1, EConstants::None, 0, false},
    {"Ready of another kind", 1, 1, [](FakeKdwNodeMap& m) { m.AddInteger("Ready", 1); }, kFailed,
     EConstants::None, 0, false},
    {"BoardType missing, flags 0", 1, 0, [](FakeKdwNodeMap& m) { m.Remove("BoardType"); }, kFailed,
     EConstants::None, 0, false},
    {"BoardType missing, flag bit 0", 1, 1, [](FakeKdwNodeMap& m) { m.Remove("BoardType"); }, kFailed,
     EConstants::None, 0, false},
    {"BoardType refused keeps its code with flag bit 0", 1, 1,
     [](FakeKdwNodeMap& m) { m.Fail("BoardType", EAccess::Value, EFault::Access); }, 170, EConstants::None, 0,
     false},
    {"GainLevel missing, flags 0", 1, 0, [](FakeKdwNodeMap& m) { m.Remove("GainLevel"); }, kFailed,
     EConstants::None, 0, false},
    {"GainLevel refused, flags 0, keeps its code", 1, 0,
     [](FakeKdwNodeMap& m) { m.Fail("GainLevel", EAccess::Max, EFault::Runtime); }, 165, EConstants::None, 0,
     false},
    {"GainLevel missing, flag bit 0", 1, 1, [](FakeKdwNodeMap& m) { m.Remove("GainLevel"); }, 0,
     EConstants::All, 0, false},
    {"board 6: no gain level, unprefixed limits", 6, 0, [](FakeKdwNodeMap&) {}, 0, EConstants::All, 0, false},
    {"MfgDeadRows missing, flags 0", 1, 0, [](FakeKdwNodeMap& m) { m.Remove("MfgDeadRows"); }, kFailed,
     EConstants::None, 3, false},
    {"MfgDeadRows missing, flag bit 0", 1, 1, [](FakeKdwNodeMap& m) { m.Remove("MfgDeadRows"); }, 0,
     EConstants::None, 3, false},
    {"MfgClockFrequency times out, flags 0", 1, 0,
     [](FakeKdwNodeMap& m) { m.Fail("MfgClockFrequency", EAccess::Value, EFault::Timeout, 3); }, kFailed,
     EConstants::UpToClock, 3, false},
    {"MfgClockFrequency times out, flag bit 0", 1, 1,
     [](FakeKdwNodeMap& m) { m.Fail("MfgClockFrequency", EAccess::Value, EFault::Timeout, 3); }, 0,
     EConstants::UpToClock, 3, false},
    {"CameraFileSelector switches the file names", 1, 0,
     [](FakeKdwNodeMap& m) { m.AddInteger("CameraFileSelector", 0); }, 0, EConstants::All, 3, true},
    {"CameraFileSelector of any kind switches them", 1, 0,
     [](FakeKdwNodeMap& m) {
         m.AddEnum("CameraFileSelector", 0, {{"A", 0}});
     },
     0, EConstants::All, 3, true},
};

// The index is the value of EFileFeature, so the order must follow that enum. Init chooses the
// prefix: entry 3 gives "FileSelector", or "CameraFileSelector" on a camera that has a feature of
// that name.
const char* const kFileBases[] = {
    "NewName",          "ModifiedTime",    "Name",         "Selector",     "OperationSelector",
    "OperationExecute", "OpenMode",        "AccessBuffer", "AccessOffset", "AccessLength",
    "OperationStatus",  "OperationResult", "Size",         "Compression"};

TEST(KdwGenICam, Init) {
    for (const SInitCase& c : kInitCases) {
        SCOPED_TRACE(c.name);
        // Created before Init because the time-out cases go through the retries and their sleeps.
        kdw::test::CCountingTiming timing;
        const auto map = FakeKdwNodeMap::KdwCamera(c.board);
        c.change(*map);
        CKDWSDKGenICam sdk(map);
        EXPECT_EQ(c.code, sdk.Init(c.flags));
        const auto& camera = FakeKdwNodeMap::KdwConstants();
        // Tells whether the constant at hand should hold the camera's value. It can only change
        // from true to false, at the clock in an UpToClock case, so the constants after the clock
        // are expected to be 0 as well.
        bool holds = c.constants != EConstants::None;
        for (const auto& [name, value] : Constants(sdk.constants())) {
            if (c.constants == EConstants::UpToClock && name == "MfgClockFrequency")
                holds = false;
            SCOPED_TRACE(name);
            EXPECT_EQ(holds ? static_cast<std::uint32_t>(camera.at(name)) : 0u, value);
        }
        EXPECT_EQ(c.maximumGain, sdk.constants().maximumGainLevel);
        // Board 6 has no gain level, so Init must not even look the feature up; a failed attempt
        // would also leave the maximum at 0 and go unnoticed above. Its limits are read under
        // their bare names, without "PS0".
        if (c.board == 6) {
            EXPECT_FALSE(map->Touched("GainLevel"));
            EXPECT_TRUE(map->Touched("IntegrationWidthMin"));
        }
        // This runs after failed Inits too, where the names have to be the plain "File" ones.
        for (unsigned i = 0; i < CKDWSDKGenICam::kFileFeatureCount; ++i) {
            const std::string expected =
                std::string(c.cameraFileNames ? "CameraFile" : "File") + kFileBases[i];
            EXPECT_EQ(expected, sdk.fileFeatureName(static_cast<CKDWSDKGenICam::EFileFeature>(i)));
        }
    }
}

// The order matters because each step depends on the one before: the board type decides whether
// the gain level is read and whether the width limits carry a preset prefix.
TEST(KdwGenICam, InitReadsInItsOrder) {
    const auto map = FakeKdwNodeMap::KdwCamera(1);
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    std::vector<std::string> reads;
    // Look-ups are dropped so that the list shows just the accesses to values and limits.
    for (const std::string& line : map->Log())
        if (line.find(" lookup") == std::string::npos)
            reads.push_back(line);
    const std::vector<std::string> expected = {
        "Ready value",
        "BoardType value",
        "GainLevel maxValue",
        "MfgDeadRows value",
        "MfgReadoutChannels value",
        "MfgClockFrequency value",
        "MfgLineDeadWidth value",
        "MfgPreIntegrationDeadWidth value",
        "MfgPostIntegrationDeadWidth value",
        "PS0IntegrationWidthMin value",
        "PS0IntegrationWidthMax value",
        "PS0FrameWidthMin value",
        "PS0FrameWidthMax value",
        "MfgPipelineDelay value",
        "MfgIntegrationDeadWidth value",
        "MfgFrameDeadWidth value",
    };
    EXPECT_EQ(expected, reads);
    // The probe for the file names comes last. Its look-up is the final log line, so the feature
    // is tested for presence and its value is not read.
    EXPECT_EQ("CameraFileSelector lookup", map->Log().back());
}

TEST(KdwGenICam, PresetText) {
    struct SCase {
        std::uint8_t board;
        std::uint8_t preset;
        const char* text;
    };
    // Presets 0 to 3 give their own prefix and anything above gives "PSX", on board 0 as on board
    // 1. Board 6 has no prefixes, so each preset gives an empty text there.
    const SCase cases[] = {{1, 0, "PS0"}, {1, 3, "PS3"}, {1, 4, "PSX"}, {1, 255, "PSX"}, {0, 2, "PS2"},
                           {6, 0, ""},    {6, 3, ""},    {6, 4, ""},    {6, 255, ""}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.board) + "/" + std::to_string(c.preset));
        CKDWSDKGenICam sdk(FakeKdwNodeMap::KdwCamera(c.board));
        // The prefix depends on the board type, which the object knows only after Init has read
        // it.
        ASSERT_EQ(0u, sdk.Init(0));
        EXPECT_STREQ(c.text, sdk.PresetText(c.preset).c_str());
    }
}

TEST(KdwGenICam, ConnectionTestAndCache) {
    const auto map = FakeKdwNodeMap::KdwCamera(1);
    void* handle = nullptr;
    ASSERT_EQ(0u, kdwCreateGenICam(&handle, map));
    // Ready changes after the handle was created. Init would refuse this camera with kFailed, but
    // the connection test asks just whether the read succeeds, not what it returns.
    map->AddBoolean("Ready", false);
    EXPECT_EQ(0u, kdwTestConnection(handle)); // the camera answered
    map->Fail("Ready", EAccess::Value, EFault::Access);
    EXPECT_EQ(170u, kdwTestConnection(handle));
    map->Remove("Ready");
    EXPECT_EQ(kFailed, kdwTestConnection(handle));
    // Empties the log of the connection tests, so that the check at the end speaks for the cache
    // calls alone.
    map->ClearLog();
    // The cache counts as permanently on: switching it off is answered with 2 and changes nothing,
    // as the query below shows, while switching it on succeeds. Clearing and filling are answered
    // with 2 as well.
    EXPECT_EQ(2u, kdwSetCacheEnabled(handle, false));
    // Starts as false so that a query that stored nothing would be noticed.
    bool enabled = false;
    EXPECT_EQ(0u, kdwGetCacheEnabled(handle, &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(0u, kdwSetCacheEnabled(handle, true));
    EXPECT_EQ(2u, kdwClearCache(handle));
    EXPECT_EQ(2u, kdwFillCache(handle));
    EXPECT_TRUE(map->Log().empty()); // none of them reaches the camera
    kdwDestroy(handle);
}

TEST(KdwGenICam, TheFactoryOverTheAdapterCamera) {
    using kdw::test::SAdapterCameraOptions;
    struct SCase {
        const char* name;
        SAdapterCameraOptions options;
        std::uint32_t code;
        std::uint32_t minimumIntegration;
    };
    const SCase cases[] = {
        {"board 1", {SAdapterCameraOptions::EReady::True, 1, false}, 0, 100},
        {"board 6", {SAdapterCameraOptions::EReady::True, 6, false}, 0, 100},
        {"not ready", {SAdapterCameraOptions::EReady::False, 1, false}, kFailed, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto camera = kdw::test::MakeKdwAdapterCamera(c.options);
        // The same camera is opened twice, first by the object directly and then through the
        // factory, and both ways must give the same code.
        CKDWSDKGenICam sdk(camera);
        EXPECT_EQ(c.code, sdk.Init(0));
        EXPECT_EQ(c.minimumIntegration, sdk.constants().minimumIntegrationWidth);
        // Starts as a non-null pointer, its own address. If creation fails the factory has to set
        // it to null; a handle left alone would fail the check below.
        void* handle = &handle;
        EXPECT_EQ(c.code, kdwCreateGenICam(&handle, camera));
        EXPECT_EQ(c.code == 0, handle != nullptr);
        if (handle)
            kdwDestroy(handle);
    }
}

TEST(KdwGenICam, FourThreadsOnOneHandleNeverOverlap) {
    const auto map = FakeKdwNodeMap::KdwCamera(1);
    void* handle = nullptr;
    ASSERT_EQ(0u, kdwCreateGenICam(&handle, map));
    // Makes each access last longer, so that two threads inside the node map at once are likely to
    // be seen.
    map->SetAccessHold(20);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The threads make 4 x 200 = 800 connection tests on the one handle. They count failures in an
    // atomic, and the main thread checks the sum after joining them.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (kdwTestConnection(handle) != 0)
                    failures.fetch_add(1);
        });
    // Joining has to come before kdwDestroy, since the threads use the handle until they end.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, map->overlaps());
    kdwDestroy(handle);
}

// The counterpart of the test above: the same kind of load without a handle in between. It shows
// that the fake does notice overlapping accesses, without which a count of 0 up there would prove
// nothing.
TEST(KdwGenICam, TheFakeSeesUnserialisedCallersOverlap) {
    const auto map = FakeKdwNodeMap::KdwCamera(1);
    map->SetAccessHold(50);
    // Overlap depends on scheduling, so up to 50 rounds of 4 x 20 reads are made, and the first
    // overlap seen ends the loop.
    for (int round = 0; round < 50 && map->overlaps() == 0; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                // Each thread has its own output, so the node map is the one thing they share. The
                // codes of the reads do not matter here.
                bool ready = false;
                for (int i = 0; i < 20; ++i)
                    gicGetBool(map, "Ready", &ready);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_GT(map->overlaps(), 0);
}

} // namespace
