// States, lens states, palettes, the automatic-NUC setup and the stored-NUC queries through the
// real GenICam facade: the Kdw test camera's description with its file store, whose state and
// palette commands make the named one current and whose query command fills the query registers
// from a stored header. The interpreter gives the texts, booleans, floats and enumerations their
// real behaviour.
#include "GicAnswers.h"
#include "GicTiming.h"
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwNUC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::SFakeNucHeader;
using kdw::test::SFakeValue;

namespace {

using kdw::test::kFailed;
using kdw::test::kInvalid;

using kdw::test::Integer;
using kdw::test::Real;
using kdw::test::Text;

// The order of the members matters. They are built from top to bottom, and sdk is constructed on
// camera.gic, so camera must come before it and outlive it. The timing stands first, so it is in
// place before the other two and goes last.
struct SStoresCamera {
    // The omitted names are features left out of the camera's description, which is how the tests
    // below produce a camera without them.
    explicit SStoresCamera(const std::vector<std::string>& omit = {})
        : camera(kdw::test::MakeKdwFileCamera(1, 4096, true, omit)), sdk(camera.gic) {
        // Store 3 gets no entries, so the lens-state test starts from an empty store.
        kdw::test::SFakeFileStore& files = *camera.files;
        files.stores[1] = {{"day", 100, 1000}, {"night", 110, 1100}};
        files.stores[4] = {{"iron", 400, 4000}, {"rainbow", 410, 4100}};
        camera.store("StateName", Text("day"));
        camera.store("PaletteName", Text("iron"));
        // A constructor cannot use the ASSERT macros, because they return from the function; a
        // failed Init is recorded and the test goes on.
        EXPECT_EQ(0u, sdk.Init(0));
    }
    // Reads a current name back through the getter under test. The buffer starts out empty and a
    // failing getter leaves it alone, so a failure shows up both as a recorded error and as an
    // empty string.
    std::string Current(std::uint32_t (CKDWSDKGenICam::*get)(char*, int)) {
        char buffer[80] = "";
        EXPECT_EQ(0u, (sdk.*get)(buffer, sizeof buffer));
        return buffer;
    }
    kdw::test::CCountingTiming timing;
    kdw::test::SKdwFileCamera camera;
    CKDWSDKGenICam sdk;
};

// The buffer rule once more, now with texts that pass through the real facade: six characters are
// refused at size 6 and accepted at 7.
TEST(KdwGicStoresAdapter, NameGettersCopyOnlyAShorterName) {
    const std::pair<const char*, std::uint32_t (CKDWSDKGenICam::*)(char*, int)> getters[] = {
        {"StateName", &CKDWSDKGenICam::GetStateName},
        {"LensStateName", &CKDWSDKGenICam::GetLensStateName},
        {"PaletteName", &CKDWSDKGenICam::GetPalette},
    };
    SStoresCamera c;
    for (const auto& [feature, get] : getters) {
        SCOPED_TRACE(feature);
        c.camera.store(feature, Text("abcdef"));
        char buffer[16];
        for (const int size : {6, 0, -1}) {
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(kFailed, (c.sdk.*get)(buffer, size)) << size;
            EXPECT_EQ('#', buffer[0]);
        }
        // Stops here on failure, since the buffer would then hold only '#' without a terminator
        // and the string comparison would read past its end.
        ASSERT_EQ(0u, (c.sdk.*get)(buffer, 7));
        EXPECT_STREQ("abcdef", buffer);
    }
}

// One camera goes through the whole life of a state, so later steps need the earlier ones:
// "evening" has to be saved before it can be renamed to "dusk" and deleted.
TEST(KdwGicStoresAdapter, States) {
    SStoresCamera c;
    EXPECT_EQ(0u, c.sdk.LoadState("night"));
    EXPECT_EQ("night", c.Current(&CKDWSDKGenICam::GetStateName));
    EXPECT_EQ(0u, c.sdk.SaveStateAs("evening"));
    EXPECT_EQ(0u, c.sdk.StateExists("evening"));
    // The longest name the camera's register holds, saved under itself.
    const std::string longest(63, 'e');
    c.camera.store("StateName", Text(longest));
    // SaveState takes the name from StateName, so the state must afterwards exist under all 63
    // characters; a cut name would make the next line fail.
    EXPECT_EQ(0u, c.sdk.SaveState());
    EXPECT_EQ(0u, c.sdk.StateExists(longest.c_str()));
    for (const auto& call : std::vector<std::function<std::uint32_t()>>{
             [&] { return c.sdk.LoadFactoryDefaults(); }, [&] { return c.sdk.SaveFactoryDefaults(); },
             [&] { return c.sdk.LoadHardDefaults(); }})
        EXPECT_EQ(0u, call());
    bool factory = false;
    // The register is set to 1 while the variable starts as false, so a true result must have come
    // from the camera.
    c.camera.store("StateIsFactoryDefaultReg", Integer(1));
    ASSERT_EQ(0u, c.sdk.IsFactoryDefaultState(&factory));
    EXPECT_TRUE(factory);

    EXPECT_EQ(kInvalid, c.sdk.DeleteState(nullptr));
    EXPECT_EQ(kInvalid, c.sdk.RenameState(nullptr, "x"));
    // No state was stored under "noon": an unknown name gives kFailed, unlike the null names
    // above, which give kInvalid.
    EXPECT_EQ(kFailed, c.sdk.DeleteState("noon"));
    EXPECT_EQ(0u, c.sdk.RenameState("evening", "dusk"));
    EXPECT_EQ(0u, c.sdk.DeleteState("dusk"));
    EXPECT_EQ(kFailed, c.sdk.StateExists("dusk"));
}

// Without its name feature a load must stop before its command. The unchanged current names show
// this from the camera's side, and the empty command list from the facade's.
TEST(KdwGicStoresAdapter, AMissingLoadNameExecutesNothing) {
    SStoresCamera c({"StateLoadName", "PaletteLoadName"});
    EXPECT_EQ(kFailed, c.sdk.LoadState("night"));
    EXPECT_EQ("day", c.Current(&CKDWSDKGenICam::GetStateName));
    EXPECT_EQ(kFailed, c.sdk.LoadPalette("rainbow"));
    EXPECT_EQ("iron", c.Current(&CKDWSDKGenICam::GetPalette));
    EXPECT_TRUE(c.camera.commands->empty());
    // The saves still run.
    EXPECT_EQ(0u, c.sdk.SaveStateAs("evening"));
    // The save writes its name to a different feature, which this camera still has. The list holds
    // exactly one command, so neither of the failed loads added one late.
    EXPECT_EQ(std::vector<std::string>{"StateSave"}, *c.camera.commands);
}

// Loading makes a palette current, while renaming and deleting work on the stored files. The two
// refused renames come first and must leave "iron" in place for the rename that succeeds.
TEST(KdwGicStoresAdapter, Palettes) {
    SStoresCamera c;
    EXPECT_EQ(0u, c.sdk.LoadPalette("rainbow"));
    EXPECT_EQ("rainbow", c.Current(&CKDWSDKGenICam::GetPalette));
    EXPECT_EQ(0u, c.sdk.PaletteExists("iron"));
    EXPECT_EQ(kFailed, c.sdk.PaletteExists("grey"));
    EXPECT_EQ(kInvalid, c.sdk.RenamePalette(nullptr, "grey"));
    EXPECT_EQ(kInvalid, c.sdk.RenamePalette("iron", nullptr));
    EXPECT_EQ(0u, c.sdk.RenamePalette("iron", "grey"));
    EXPECT_EQ(0u, c.sdk.DeletePalette("grey"));
    EXPECT_EQ(kFailed, c.sdk.PaletteExists("grey"));
}

TEST(KdwGicStoresAdapter, LensStates) {
    SStoresCamera c;
    tyx::TArray<kdwSDirEntry> list;
    kdwSDirEntry stale;
    stale.name = "stale";
    list.push_back(stale);
    // The lens-state store is empty: its listing fails where the states' succeeds.
    EXPECT_EQ(kFailed, c.sdk.ListLensStates(list));
    EXPECT_EQ(0u, list.size());
    // Empties the states' store as well, so that both listings are asked about the same situation
    // and only their answers differ.
    c.camera.files->stores[1].clear();
    EXPECT_EQ(0u, c.sdk.ListStates(list));
    EXPECT_EQ(0u, list.size());

    // The save creates the entry in the store, which turns the listing from a failure into a
    // success with one entry.
    EXPECT_EQ(0u, c.sdk.SaveLensStateAs("lens25"));
    EXPECT_EQ(0u, c.sdk.LensStateExists("lens25"));
    EXPECT_EQ(kFailed, c.sdk.LensStateExists("lens50"));
    ASSERT_EQ(0u, c.sdk.ListLensStates(list));
    ASSERT_EQ(1u, list.size());
    EXPECT_STREQ("lens25", list[0].name.c_str());
    // The reload works from the current name, so that is set to the lens state saved above.
    c.camera.store("LensStateName", Text("lens25"));
    EXPECT_EQ(0u, c.sdk.ReloadLensState());
    EXPECT_EQ("lens25", c.Current(&CKDWSDKGenICam::GetLensStateName));
    bool modified = false;
    c.camera.store("LensStateModifiedReg", Integer(1));
    ASSERT_EQ(0u, c.sdk.GetLensStateModified(&modified));
    EXPECT_TRUE(modified);
}

// The period is the largest value of a 32-bit unsigned integer. On a detour through a signed
// 32-bit integer it would become -1, so the round trip shows that the full range survives. The
// temperature 0.25 has an exact binary form, which allows the plain comparison.
TEST(KdwGicStoresAdapter, AutoNucSetup) {
    SStoresCamera c;
    ASSERT_EQ(0u, c.sdk.SetAutoNUCSetup(true, false, 0.25f, true, 4294967295u));
    // Each flag starts as the opposite of what is expected, so a getter that leaves one unwritten
    // is caught.
    bool enabled = false, useTemp = true, useTime = false;
    float temp = 0;
    unsigned time = 0;
    ASSERT_EQ(0u, c.sdk.GetAutoNUCSetup(&enabled, &useTemp, &temp, &useTime, &time));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(useTemp);
    EXPECT_EQ(0.25f, temp);
    EXPECT_TRUE(useTime);
    EXPECT_EQ(4294967295u, time);
    long long period = 0;
    // Reads the feature directly as a 64-bit integer, so that a setter and getter with matching
    // errors cannot hide a wrong value on the camera.
    ASSERT_EQ(0u, gicGetInt64(c.sdk.gic(), "CorrectionAutoDeltaTime", &period));
    EXPECT_EQ(4294967295LL, period);
    EXPECT_EQ(0u, c.sdk.DoAutoNUC());
    // DoAutoNUC starts the correction and returns without a wait, unlike the commands that are
    // polled until done.
    EXPECT_EQ(0, c.timing.sleeps());
}

// A header of every main feature, a colour camera with two biases.
SFakeNucHeader Header() {
    SFakeNucHeader h;
    // Some values sit on a limit: the model's 63 characters just fit its field, and the offset
    // 70000 is more than 16 bits can hold. The bias maximum is an index and not a count, so 1
    // stands for the two entries in h.biases.
    h.values = {{"CorrectionQueryDeviceModel", Text(std::string(63, 'm'))},
                {"CorrectionQueryDeviceID", Text("SN-77")},
                {"CorrectionQueryOffsetX", Integer(70000)},
                {"CorrectionQueryWidth", Integer(320)},
                {"CorrectionQueryHeight", Integer(256)},
                {"CorrectionQueryReverseY", Integer(1)},
                {"CorrectionQueryFrameSyncMode", Integer(1)},
                {"CorrectionQueryIntegrationWidth", Integer(1234)},
                {"CorrectionQueryDigitalGain", Real(1.25)},
                {"CorrectionQueryType", Integer(2)},
                {"CorrectionQueryBadPixelFactory", Integer(17)},
                {"CorrectionQueryColor", Integer(5)},
                {"CorrectionQueryDetectorBiasIndexMax", Integer(1)}};
    h.biases = {1.25, 2.5};
    return h;
}

// Fills the whole record, padding included, with one byte value. A field that a query leaves alone
// keeps the pattern, and whole records can be compared with memcmp.
kdwSNUCInfo Patterned() {
    kdwSNUCInfo info;
    std::memset(&info, 0xAB, sizeof info);
    return info;
}

TEST(KdwGicStoresAdapter, QueryReadsTheStoredHeader) {
    SStoresCamera c;
    (*c.camera.nucHeaders)["n1"] = Header();
    kdwSNUCInfo info = Patterned();
    ASSERT_EQ(0u, c.sdk.QueryNUCInfo("n1", &info));
    EXPECT_EQ(std::string(63, 'm'), info.cameraType);
    EXPECT_STREQ("SN-77", info.cameraSerial);
    // The field keeps only the low 16 bits of the stored offset: 70000 - 65536 = 4464.
    EXPECT_EQ(4464, info.windowOffsetX);
    EXPECT_EQ(320, info.windowWidth);
    EXPECT_EQ(256, info.windowHeight);
    EXPECT_EQ(1, info.invert);
    EXPECT_EQ(1, info.readoutMode);
    EXPECT_EQ(1234u, info.integrationWidth);
    EXPECT_EQ(1.25f, info.digitalGain);
    EXPECT_EQ(2, info.nucType);
    EXPECT_EQ(17u, info.bpUser);
    EXPECT_EQ(5, info.color);
    // The highest index 1 gives a count of 2, and each bias is read by selecting its index first.
    // The index feature is left on the last one read, which is why it reads 1 below.
    EXPECT_EQ(2, info.fpaBiasCount);
    EXPECT_EQ(1.25f, info.fpaBias);
    EXPECT_EQ(2.5f, info.fpaBias1);
    long long index = 0;
    ASSERT_EQ(0u, gicGetInt64(c.sdk.gic(), "CorrectionQueryDetectorBiasIndex", &index));
    EXPECT_EQ(1, index);
    // The header says nothing about maxWidth, yet the pattern is gone: a query that succeeds also
    // resets fields it has no value for.
    EXPECT_EQ(0, info.maxWidth);

    // A NUC the camera cannot read: the record as the caller left it.
    info = Patterned();
    // No header is stored under "n2". Both queries must fail before they write to the record, so a
    // caller's earlier contents survive.
    EXPECT_EQ(kFailed, c.sdk.QueryNUCInfo("n2", &info));
    const kdwSNUCInfo untouched = Patterned();
    EXPECT_EQ(0, std::memcmp(&untouched, &info, sizeof info));
    EXPECT_EQ(kFailed, c.sdk.QueryNUCBasicInfo("n2", &info));
    EXPECT_EQ(0, std::memcmp(&untouched, &info, sizeof info));
}

TEST(KdwGicStoresAdapter, QueryBiasCountsTextsAndColour) {
    struct SCase {
        const char* what;
        // Gets the header and the camera, because three cases alter what is stored and the last
        // one alters a register of the camera.
        std::function<void(SFakeNucHeader&, kdw::test::SKdwFileCamera&)> change;
        unsigned char colour, count;
        float bias1;
        // Null stands for the unchanged model of 63 characters; an empty text is a real
        // expectation.
        const char* model;
    };
    // The second bias is filled only for a count of exactly two: with one or three biases it stays
    // 0. A model of 64 characters leaves no room for the terminator and comes back empty instead
    // of cut. With the colour unavailable the query still succeeds, but reports colour 0 and a
    // single bias although the header has two.
    const SCase cases[] = {
        {"one bias",
         [](SFakeNucHeader& h, kdw::test::SKdwFileCamera&) {
             h.values["CorrectionQueryDetectorBiasIndexMax"] = Integer(0);
         },
         5, 1, 0.0f, nullptr},
        {"three biases",
         [](SFakeNucHeader& h, kdw::test::SKdwFileCamera&) {
             h.values["CorrectionQueryDetectorBiasIndexMax"] = Integer(2);
         },
         5, 3, 0.0f, nullptr},
        {"a model that fills its field",
         [](SFakeNucHeader& h, kdw::test::SKdwFileCamera&) {
             h.values["CorrectionQueryDeviceModel"] = Text(std::string(64, 'm'));
         },
         5, 2, 2.5f, ""},
        {"the colour unavailable",
         [](SFakeNucHeader&, kdw::test::SKdwFileCamera& camera) {
             camera.store("CorrectionQueryColorDisabledReg", Integer(1));
         },
         0, 1, 0.0f, nullptr},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.what);
        SStoresCamera c;
        SFakeNucHeader header = Header();
        // The change has to come before the header is placed under "n1", since the query reads the
        // stored one.
        k.change(header, c.camera);
        (*c.camera.nucHeaders)["n1"] = header;
        kdwSNUCInfo info = Patterned();
        ASSERT_EQ(0u, c.sdk.QueryNUCInfo("n1", &info));
        EXPECT_EQ(k.colour, info.color);
        EXPECT_EQ(k.count, info.fpaBiasCount);
        EXPECT_EQ(k.bias1, info.fpaBias1);
        EXPECT_EQ(k.model ? std::string(k.model) : std::string(63, 'm'), info.cameraType);
    }
}

// A missing gain level stops the full query partway. The width was already read, while the gain
// and the model still have their reset values, so after this failure the record is partly filled,
// in contrast to a NUC that cannot be read at all.
TEST(KdwGicStoresAdapter, QueryWithoutAHeaderFeature) {
    SStoresCamera c({"CorrectionQueryGainLevel", "CorrectionQueryColor"});
    (*c.camera.nucHeaders)["n1"] = Header();
    kdwSNUCInfo info = Patterned();
    EXPECT_EQ(kFailed, c.sdk.QueryNUCInfo("n1", &info));
    EXPECT_EQ(320, info.windowWidth);
    EXPECT_EQ(0.0f, info.digitalGain);
    EXPECT_STREQ("", info.cameraType);

    // The basic query reads only its three fields over the defaults.
    kdwSNUCInfo expected = Patterned();
    // The expected record starts from the same pattern as the queried one, so bytes that the
    // defaults do not touch are equal on both sides of the memcmp.
    kdwDefaultNUCInfo(&expected);
    expected.windowWidth = 320;
    expected.windowHeight = 256;
    expected.integrationWidth = 1234;
    info = Patterned();
    // The basic query succeeds on the same camera, since it does not need the features that are
    // missing here.
    ASSERT_EQ(0u, c.sdk.QueryNUCBasicInfo("n1", &info));
    EXPECT_EQ(0, std::memcmp(&expected, &info, sizeof info));
}

// The colour is optional: without its feature the query succeeds with colour 0 and one bias, just
// as when the feature exists but is unavailable, even though the stored header names two biases.
TEST(KdwGicStoresAdapter, QueryWithoutTheColourFeature) {
    SStoresCamera c({"CorrectionQueryColor"});
    (*c.camera.nucHeaders)["n1"] = Header();
    kdwSNUCInfo info = Patterned();
    ASSERT_EQ(0u, c.sdk.QueryNUCInfo("n1", &info));
    EXPECT_EQ(0, info.color);
    EXPECT_EQ(1, info.fpaBiasCount);
    EXPECT_EQ(0.0f, info.fpaBias1);
}

} // namespace
