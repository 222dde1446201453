// Camera states, lens states and palettes of the GenICam back-end against the catalogue camera
// with the fake node map's file store: the current-name getters' buffer rule, the saves and the
// reload under the current name, a load or save whose name feature is missing or refused, the
// store operations on stores 1, 3 and 4, and the lens-state listing's answer to an empty store.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeFileStore;

namespace {

using kdw::test::kFailed;
using kdw::test::kInvalid;

using StoreCall = std::function<std::uint32_t(CKDWSDKGenICam&)>;

// The catalogue camera with a file store holding a state, a lens state and a palette.
struct SStatesCamera : kdw::test::SGicCamera {
    // Each store number is a kind of file: 1 the states, 3 the lens states and 4 the palettes. The
    // second value of an entry is its size, so a listing of store 3 must report 300 for "lens25".
    // The tests below count on these exact entries, and a change here alters their expected names
    // and sizes.
    SStatesCamera()
        : SGicCamera(1, [](FakeKdwNodeMap& m) {
              m.AddFileStore();
              SFakeFileStore& files = m.Files();
              files.stores[1] = {{"day", 100, 1000, 32}, {"night", 110, 1100, 32}};
              files.stores[3] = {{"lens25", 300, 3000, 32}};
              files.stores[4] = {{"iron", 400, 4000, 32}, {"rainbow", 410, 4100, 32}};
          }) {}
    // Whether any command was executed since the log was cleared.
    bool ExecutedAny() {
        for (const std::string& line : map->Log())
            if (line.size() > 8 && line.compare(line.size() - 8, 8, " Execute") == 0)
                return true;
        return false;
    }
    // Reads the fake's files directly, in the order the store holds them, so that a check on what
    // a delete or rename left behind does not depend on the SDK's own listing.
    std::vector<std::string> Names(long long store) {
        std::vector<std::string> names;
        for (const auto& f : map->Files().stores[store])
            names.push_back(f.name);
        return names;
    }
};

// Pairs a text feature with the member function that reads it, so one loop can put the getters
// through the same sizes. The pointer needs a camera's sdk to be called on.
struct SNameGetter {
    const char* feature;
    std::uint32_t (CKDWSDKGenICam::*get)(char*, int);
};

// The three getters share one contract on their buffer; a getter added here goes through both the
// size cases and the refused read.
const SNameGetter kNameGetters[] = {
    {"StateName", &CKDWSDKGenICam::GetStateName},
    {"LensStateName", &CKDWSDKGenICam::GetLensStateName},
    {"PaletteName", &CKDWSDKGenICam::GetPalette},
};

// The size passed in must be larger than the number of characters. A name that does not fit is
// refused whole: nothing is cut short, and sizes of zero and below give the same failure as a
// buffer that is one byte too small.
TEST(KdwGicStores, NameGettersCopyOnlyAShorterName) {
    struct SSize {
        int size;
        std::uint32_t code;
    };
    // "abcdef" has six characters: it needs seven bytes with its terminator.
    const SSize sizes[] = {{7, 0}, {64, 0}, {6, kFailed}, {1, kFailed}, {0, kFailed}, {-1, kFailed}};
    for (const SNameGetter& getter : kNameGetters) {
        for (const SSize& s : sizes) {
            SCOPED_TRACE(std::string(getter.feature) + " into " + std::to_string(s.size));
            kdw::test::SGicCamera camera;
            camera.map->PokeText(getter.feature, "abcdef");
            char buffer[64];
            // The filler tells an untouched buffer from an emptied one: if a failing getter wrote
            // just a terminator, buffer[0] would no longer be '#'. The array has 64 bytes because
            // that is the largest size passed from the table.
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(s.code, (camera.sdk.*getter.get)(buffer, s.size));
            if (s.code == 0)
                EXPECT_STREQ("abcdef", buffer);
            else
                EXPECT_EQ('#', buffer[0]);
        }
        SCOPED_TRACE(std::string(getter.feature) + " refused");
        kdw::test::SGicCamera camera;
        // Here the read of the value itself is refused. The getter hands on that error's own code,
        // 170, and the caller's text stays as it was.
        camera.map->Fail(getter.feature, EAccess::Value, EFault::Access);
        char buffer[8] = "kept";
        EXPECT_EQ(170u, (camera.sdk.*getter.get)(buffer, sizeof buffer));
        EXPECT_STREQ("kept", buffer);
    }
}

// An operation that reads the current name with its getter and then loads or saves under it.
struct SUnderCurrent {
    // The names of the features differ by direction: a save writes the current name to a SaveName
    // feature, the reload writes it to a LoadName feature, and the command must match that
    // feature.
    const char* what;
    const char* nameFeature;   // the current name
    const char* targetFeature; // the name the load or save writes
    const char* command;
    StoreCall call;
};

// These operations take no name from the caller, so they depend on the getter's buffer rule: when
// the current name cannot be fetched, neither the target name nor the command may be reached.
TEST(KdwGicStores, SavesAndReloadUnderTheCurrentName) {
    const SUnderCurrent cases[] = {
        {"SaveState", "StateName", "StateSaveName", "StateSave",
         [](CKDWSDKGenICam& s) { return s.SaveState(); }},
        {"SaveLensState", "LensStateName", "LensStateSaveName", "LensStateSave",
         [](CKDWSDKGenICam& s) { return s.SaveLensState(); }},
        {"ReloadLensState", "LensStateName", "LensStateLoadName", "LensStateLoad",
         [](CKDWSDKGenICam& s) { return s.ReloadLensState(); }},
    };
    for (const SUnderCurrent& c : cases) {
        // 511 characters and the terminator fill the 512-byte buffer exactly; one more does not fit.
        for (const std::size_t length : {std::size_t{511}, std::size_t{512}}) {
            SCOPED_TRACE(std::string(c.what) + " with a name of " + std::to_string(length));
            kdw::test::SGicCamera camera;
            const std::string name(length, 'n');
            camera.map->PokeText(c.nameFeature, name);
            // Empties the log after the name is put in place, so that the checks on writes and
            // commands below speak of the operation alone.
            camera.map->ClearLog();
            if (length == 511) {
                EXPECT_EQ(0u, c.call(camera.sdk));
                // The whole name of 511 characters must arrive in the target feature, which shows
                // that nothing was lost on its way through the buffer.
                EXPECT_EQ(name, camera.map->Peek(c.targetFeature).text);
                EXPECT_TRUE(camera.Executed(c.command));
            } else {
                // With 512 characters the getter already fails, and the operation ends before its
                // first write. A shortened name would save or load a different entry than the
                // current one.
                EXPECT_EQ(kFailed, c.call(camera.sdk));
                EXPECT_TRUE(camera.Writes().empty());
                EXPECT_FALSE(camera.Executed(c.command));
            }
        }
        SCOPED_TRACE(std::string(c.what) + " without " + c.nameFeature);
        kdw::test::SGicCamera camera;
        // A camera that lacks the current-name feature takes the same early way out: a failure, no
        // write and no command.
        camera.map->Remove(c.nameFeature);
        EXPECT_EQ(kFailed, c.call(camera.sdk));
        EXPECT_TRUE(camera.Writes().empty());
        EXPECT_FALSE(camera.Executed(c.command));
    }
}

// A load or save under a name: a name feature that is missing or refuses the write leaves the
// command unexecuted.
struct SNamedCommand {
    // The call carries a fixed name of its own, so unlike the operations above it needs no current
    // name; nameFeature is where that name is written before the command runs.
    const char* what;
    const char* nameFeature;
    const char* command;
    StoreCall call;
};

// The order matters: the name goes in first and the command acts on it. If the command ran after a
// failed write, it would act on whatever name the feature held before. Each case therefore gets
// three fresh cameras: one that works, one without the feature and one that refuses the value.
TEST(KdwGicStores, ARefusedNameExecutesNothing) {
    const SNamedCommand cases[] = {
        {"LoadState", "StateLoadName", "StateLoad", [](CKDWSDKGenICam& s) { return s.LoadState("day"); }},
        {"SaveStateAs", "StateSaveName", "StateSave", [](CKDWSDKGenICam& s) { return s.SaveStateAs("day"); }},
        {"LoadLensState", "LensStateLoadName", "LensStateLoad",
         [](CKDWSDKGenICam& s) { return s.LoadLensState("lens25"); }},
        {"SaveLensStateAs", "LensStateSaveName", "LensStateSave",
         [](CKDWSDKGenICam& s) { return s.SaveLensStateAs("lens25"); }},
        {"LoadPalette", "PaletteLoadName", "PaletteLoad",
         [](CKDWSDKGenICam& s) { return s.LoadPalette("iron"); }},
    };
    for (const SNamedCommand& c : cases) {
        {
            SCOPED_TRACE(std::string(c.what) + " done");
            kdw::test::SGicCamera camera;
            EXPECT_EQ(0u, c.call(camera.sdk));
            EXPECT_TRUE(camera.Wrote(c.nameFeature));
            EXPECT_TRUE(camera.Executed(c.command));
            // The catalogue's command reports done after one poll: the wait slept once.
            EXPECT_EQ(1, camera.timing.sleeps());
        }
        {
            SCOPED_TRACE(std::string(c.what) + " without its name feature");
            kdw::test::SGicCamera camera;
            camera.map->Remove(c.nameFeature);
            // A missing name feature is reported as kFailed, whereas the refused value below, an
            // invalid argument, comes back as kInvalid. Callers can tell the two apart, so the
            // codes must not be merged.
            EXPECT_EQ(kFailed, c.call(camera.sdk));
            EXPECT_FALSE(camera.Executed(c.command));
        }
        {
            SCOPED_TRACE(std::string(c.what) + " with its name refused");
            kdw::test::SGicCamera camera;
            camera.map->Fail(c.nameFeature, EAccess::SetValue, EFault::InvalidArgument);
            EXPECT_EQ(kInvalid, c.call(camera.sdk));
            EXPECT_FALSE(camera.Executed(c.command));
        }
    }
}

// These three commands take no name, so the test is about the wait alone: the call returns success
// only after the command has reported done.
TEST(KdwGicStores, DefaultCommandsAreWaitedFor) {
    const std::pair<const char*, StoreCall> cases[] = {
        {"StateLoadFactoryDefaults", [](CKDWSDKGenICam& s) { return s.LoadFactoryDefaults(); }},
        {"StateSaveFactoryDefaults", [](CKDWSDKGenICam& s) { return s.SaveFactoryDefaults(); }},
        {"StateLoadHardDefaults", [](CKDWSDKGenICam& s) { return s.LoadHardDefaults(); }},
    };
    for (const auto& [command, call] : cases) {
        SCOPED_TRACE(command);
        // The capture makes its own copy of the pointer, because a structured binding cannot be
        // captured by name before C++20. The 3 is the number of polls until the command reports
        // done, which gives the three sleeps expected below.
        kdw::test::SGicCamera camera(1, [command = command](FakeKdwNodeMap& m) { m.AddCommand(command, 3); });
        EXPECT_EQ(0u, call(camera.sdk));
        EXPECT_EQ(3, camera.timing.sleeps());
        EXPECT_EQ(250u, camera.timing.lastSleepMs());
        // The command is taken from the same camera after a successful run: the next call must
        // notice that it is gone and fail.
        camera.map->Remove(command);
        EXPECT_EQ(kFailed, call(camera.sdk));
    }
}

// One call with the code it must return. The next test plays such steps as a script on one camera,
// the one after it as independent cases.
struct SStoreStep {
    const char* what;
    StoreCall call;
    std::uint32_t code;
};

// The steps share one camera and build on each other, so their order is part of the test. Deleting
// "night" succeeds the first time and fails the second, and "lens50" is missing until the rename
// from "lens25" creates it.
TEST(KdwGicStores, DeleteRenameAndExistsOnTheirStores) {
    SStatesCamera camera;
    const SStoreStep steps[] = {
        {"a state deleted", [](CKDWSDKGenICam& s) { return s.DeleteState("night"); }, 0},
        {"a state the camera does not know", [](CKDWSDKGenICam& s) { return s.DeleteState("night"); },
         kFailed},
        {"a state renamed", [](CKDWSDKGenICam& s) { return s.RenameState("day", "dusk"); }, 0},
        {"the state it was", [](CKDWSDKGenICam& s) { return s.StateExists("day"); }, kFailed},
        {"a lens state found", [](CKDWSDKGenICam& s) { return s.LensStateExists("lens25"); }, 0},
        {"a lens state the store lacks", [](CKDWSDKGenICam& s) { return s.LensStateExists("lens50"); },
         kFailed},
        {"a lens state renamed", [](CKDWSDKGenICam& s) { return s.RenameLensState("lens25", "lens50"); }, 0},
        {"the lens state renamed", [](CKDWSDKGenICam& s) { return s.LensStateExists("lens50"); }, 0},
        {"a palette found", [](CKDWSDKGenICam& s) { return s.PaletteExists("iron"); }, 0},
        {"a palette the store lacks", [](CKDWSDKGenICam& s) { return s.PaletteExists("grey"); }, kFailed},
        {"a palette onto another's name",
         [](CKDWSDKGenICam& s) { return s.RenamePalette("iron", "rainbow"); }, kFailed},
        {"a palette renamed", [](CKDWSDKGenICam& s) { return s.RenamePalette("iron", "grey"); }, 0},
        {"a palette deleted", [](CKDWSDKGenICam& s) { return s.DeletePalette("rainbow"); }, 0},
        {"a lens state deleted", [](CKDWSDKGenICam& s) { return s.DeleteLensState("lens50"); }, 0},
    };
    for (const SStoreStep& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.code, step.call(camera.sdk));
    }
    // The end state follows from the steps. Store 1 loses "night" and has "day" renamed to "dusk".
    // Store 3 loses its one entry, renamed to "lens50" and then deleted. In store 4 the rename of
    // "iron" onto "rainbow" is refused and changes nothing, so "iron" can still become "grey"
    // before "rainbow" is deleted.
    EXPECT_EQ((std::vector<std::string>{"dusk"}), camera.Names(1));
    EXPECT_TRUE(camera.Names(3).empty());
    EXPECT_EQ((std::vector<std::string>{"grey"}), camera.Names(4));
    // The existence questions read neither the size nor the time.
    EXPECT_FALSE(camera.map->Touched("FileSize"));
    EXPECT_FALSE(camera.map->Touched("FileModifiedTime"));
}

// A null name is turned away as kInvalid before the camera is accessed at all. For a rename, one
// null out of the two names is enough, whichever it is.
TEST(KdwGicStores, AMissingNameTouchesNoFeature) {
    const SStoreStep steps[] = {
        {"DeleteState", [](CKDWSDKGenICam& s) { return s.DeleteState(nullptr); }, kInvalid},
        {"RenameState old", [](CKDWSDKGenICam& s) { return s.RenameState(nullptr, "b"); }, kInvalid},
        {"RenameState new", [](CKDWSDKGenICam& s) { return s.RenameState("a", nullptr); }, kInvalid},
        {"DeleteLensState", [](CKDWSDKGenICam& s) { return s.DeleteLensState(nullptr); }, kInvalid},
        {"RenameLensState", [](CKDWSDKGenICam& s) { return s.RenameLensState(nullptr, "b"); }, kInvalid},
        {"LensStateExists", [](CKDWSDKGenICam& s) { return s.LensStateExists(nullptr); }, kInvalid},
        {"PaletteExists", [](CKDWSDKGenICam& s) { return s.PaletteExists(nullptr); }, kInvalid},
        {"RenamePalette old", [](CKDWSDKGenICam& s) { return s.RenamePalette(nullptr, "b"); }, kInvalid},
        {"RenamePalette new", [](CKDWSDKGenICam& s) { return s.RenamePalette("a", nullptr); }, kInvalid},
        {"DeletePalette", [](CKDWSDKGenICam& s) { return s.DeletePalette(nullptr); }, kInvalid},
    };
    for (const SStoreStep& step : steps) {
        SCOPED_TRACE(step.what);
        // A new camera for each step keeps the log check exact: an entry in the log can only come
        // from this step's call.
        SStatesCamera camera;
        EXPECT_EQ(step.code, step.call(camera.sdk));
        EXPECT_TRUE(camera.map->Log().empty());
    }
}

TEST(KdwGicStores, LensStateListing) {
    // An entry left from an earlier listing, which every call empties first.
    const auto stale = [] {
        // Starting from a list with an entry in it makes the emptying visible; with a fresh list,
        // a call that forgot to clear it would still pass.
        tyx::TArray<kdwSDirEntry> list;
        kdwSDirEntry entry;
        entry.name = "stale";
        list.push_back(entry);
        return list;
    };
    {
        SCOPED_TRACE("one lens state: the maximum index 0 gives one entry");
        SStatesCamera camera;
        tyx::TArray<kdwSDirEntry> list = stale();
        ASSERT_EQ(0u, camera.sdk.ListLensStates(list));
        ASSERT_EQ(1u, list.size());
        EXPECT_STREQ("lens25", list[0].name.c_str());
        EXPECT_EQ(300u, list[0].size);
        // The directory selector still shows the store that was listed, 3 for lens states.
        EXPECT_EQ(3, camera.map->PeekInteger("DirectorySelector"));
    }
    {
        SCOPED_TRACE("an empty store: a failure for lens states, success for states and palettes");
        SStatesCamera camera;
        camera.map->Files().stores[1].clear();
        camera.map->Files().stores[3].clear();
        camera.map->Files().stores[4].clear();
        tyx::TArray<kdwSDirEntry> list = stale();
        // The same empty directory gets two answers: the lens-state listing reports kFailed, while
        // the other two below return 0 with an empty list. A caller must not treat this failure as
        // a broken camera without more evidence.
        EXPECT_EQ(kFailed, camera.sdk.ListLensStates(list));
        EXPECT_EQ(0u, list.size());
        // The old entry is put back before each call, since the list is already empty from the
        // call before and would prove nothing.
        list = stale();
        EXPECT_EQ(0u, camera.sdk.ListStates(list));
        EXPECT_EQ(0u, list.size());
        list = stale();
        EXPECT_EQ(0u, camera.sdk.ListPalettes(list));
        EXPECT_EQ(0u, list.size());
    }
    {
        SCOPED_TRACE("a failing listing empties the list");
        SStatesCamera camera;
        // Makes the file operations report a failure, so no entry can be read; the old entry must
        // be gone all the same.
        camera.map->Files().forcedStatus = 1;
        tyx::TArray<kdwSDirEntry> list = stale();
        EXPECT_EQ(kFailed, camera.sdk.ListLensStates(list));
        EXPECT_EQ(0u, list.size());
    }
    {
        SCOPED_TRACE("an unreadable entry keeps those before it");
        SStatesCamera camera;
        camera.map->Files().stores[3].push_back({"lens50", 310, 3100, 32});
        // Entries count from 0: "lens25" at 0 is read and "lens50" at 1 fails. The call returns
        // 165 yet leaves one entry in the list, so a failing code does not imply an empty list.
        camera.map->Files().failEntry = 1;
        tyx::TArray<kdwSDirEntry> list;
        EXPECT_EQ(165u, camera.sdk.ListLensStates(list));
        ASSERT_EQ(1u, list.size());
        EXPECT_STREQ("lens25", list[0].name.c_str());
    }
}

} // namespace
