// Camera states and lens states of the resource-tree back-end over a camera tree with a file
// store, opened directly and through the test server over TCP: the extension and path rules, the
// names refused before any request, the raised time-out put back on every path, the cache cleared
// by loads, the power-up name, the factory comparison, and deleting, renaming, finding and listing
// stored files.
#include "CameraTree.h"
#include "RuleTree.h"
#include "rtree/StateFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::Requests;
using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeFile;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;

// ---- Name and path rules ---------------------------------------------------------------------------

struct SNameRow {
    const char* name;
    const char* extension;
    const char* expected; // null: refused
};

// Only the end of the name is compared, dot included: ".rsc" already ends in the extension and
// stays, "rsc" has no dot and becomes "rsc.rsc", and "a.rsc.bak" still gets its ".rsc". An
// extension that is already there keeps its letter case.
TEST(StateNames, ExtensionIsAddedUnlessTheNameEndsInItInAnyCase) {
    // Declared before the table because a row keeps only the pointer from c_str(); the string has
    // to live as long as the rows do.
    const std::string longest(512 - 4, 'n');
    const SNameRow rows[] = {
        {"outdoor", ".rsc", "outdoor.rsc"},
        {"OUTDOOR.RSC", ".rsc", "OUTDOOR.RSC"},
        {"bench", ".lens", "bench.lens"},
        {"bench.LeNs", ".lens", "bench.LeNs"},
        {".rsc", ".rsc", ".rsc"},
        {"rsc", ".rsc", "rsc.rsc"},
        {"a.rsc.bak", ".rsc", "a.rsc.bak.rsc"},
        {"x.lens", ".rsc", "x.lens.rsc"},
        {longest.c_str(), ".rsc", nullptr}, // 512 characters: no room for the terminator
    };
    for (const SNameRow& row : rows) {
        kdw::rtree::SFileName out;
        const bool fits = kdw::rtree::WithExtension(row.name, row.extension, out);
        EXPECT_EQ(row.expected != nullptr, fits) << row.name;
        if (row.expected) {
            EXPECT_STREQ(row.expected, out.text) << row.name;
        }
    }
    kdw::rtree::SFileName out;
    // The other side of the limit: 507 characters plus 4 make 511, which leaves exactly one place
    // for the terminator.
    const std::string fitting(511 - 4, 'n');
    EXPECT_TRUE(kdw::rtree::WithExtension(fitting.c_str(), ".rsc", out));
    EXPECT_EQ(511u, std::strlen(out.text));
}

struct SStatePathRow {
    std::string directory;
    const char* name;
    std::string expected; // empty: refused
};

// A slash is added only if the directory does not end in one, so "/states" and "/states/" lead to
// the same file. An empty directory still gets its slash and gives "/lab.rsc". A result of 512
// characters is refused as a whole.
TEST(StateNames, PathsJoinDirectoryOneSlashNameAndExtension) {
    const std::string directory(500, 'd');
    const SStatePathRow rows[] = {
        {"/states", "lab", "/states/lab.rsc"},
        {"/states/", "lab", "/states/lab.rsc"},
        {"", "lab", "/lab.rsc"},
        {"/", "Lab.RSC", "/Lab.RSC"},
        {directory, "abcdef", directory + "/abcdef.rsc"}, // 500 + 1 + 6 + 4 = 511 fits exactly
        {directory, "abcdefg", ""},
    };
    for (const SStatePathRow& row : rows) {
        kdw::rtree::SFileName out;
        const bool fits = kdw::rtree::StorePath(row.directory.c_str(), row.name, ".rsc", out);
        // An empty expected text stands for a refusal, so the test for emptiness has to agree with
        // the returned flag.
        EXPECT_EQ(!row.expected.empty(), fits) << row.directory << " " << row.name;
        if (fits) {
            EXPECT_EQ(row.expected, out.text);
        }
    }
}

// ---- The camera --------------------------------------------------------------------------------

constexpr const char* kStateDir = "/states";
// Ends in a slash while kStateDir does not, so the camera tests go through both forms of joining.
constexpr const char* kLensDir = "/lens/";

// The camera tree plus the nodes the state operations use. Each replace pair gives a path and its
// new value, and drop lists paths to leave out, so a test can change one answer without repeating
// the list.
std::vector<STreeNode> StateTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace = {},
                                      const std::vector<std::string>& drop = {}) {
    constexpr auto B = resTypeBool;
    constexpr auto A = resTypeASCII;
    std::vector<STreeNode> nodes = kdw::test::CameraTreeNodes();
    // The power-up and factory entries differ in letter case only, "/states" with "Lab.RSC"
    // against "/STATES" with "lab.rsc", which the factory comparison relies on. The mixed-case
    // extension also exercises the removal of extensions.
    const std::vector<STreeNode> own = {
        {".system.configurations.load.file", A, ""},
        {".system.configurations.load.commit", B, "false"},
        {".system.configurations.store.file", A, ""},
        {".system.configurations.store.commit", B, "false"},
        {".system.configurations.powerup.path", A, kStateDir},
        {".system.configurations.powerup.file", A, "Lab.RSC"},
        {".system.configurations.factory.load.path", A, "/STATES"},
        {".system.configurations.factory.load.file", A, "lab.rsc"},
        {".system.configurations.factory.load.commit", B, "false"},
        {".system.configurations.factory.load.resultOk", B, "true"},
        {".system.configurations.factory.store.commit", B, "false"},
        {".system.configurations.factory.store.resultOk", B, "true"},
        {".system.configurations.defaults.commit", B, "false"},
        {".system.lens.stateLoadName", A, ""},
        {".system.lens.stateLoad", B, "false"},
        {".system.lens.stateSaveName", A, ""},
        {".system.lens.stateSave", B, "false"},
        {".system.lens.stateName", A, "bench.lens"},
        {".system.lens.stateDir", A, kLensDir},
        {".system.lens.stateModified", B, "true"},
    };
    nodes.insert(nodes.end(), own.begin(), own.end());
    // The edits come last so that they can reach the nodes added just above as well as those of
    // the camera tree.
    kdw::test::EditTreeNodes(nodes, replace, drop);
    return nodes;
}

// The contents matter through their lengths: "lens" and "lens two" give the sizes 4 and 8 in the
// listing test. notes.txt lies in the lens directory to show that other file types are left out,
// and far.v2.lens has a second dot for the name cutting.
std::vector<STreeFile> StoredFiles() {
    return {{"/states/lab.rsc", "state"},
            {"/lens/bench.lens", "lens"},
            {"/lens/far.v2.lens", "lens two"},
            {"/lens/notes.txt", "not a lens state"}};
}

class States : public ::testing::TestWithParam<ETransport> {
protected:
    void Open(const std::vector<STreeNode>& nodes = StateTreeNodes()) {
        ASSERT_EQ(0, m_tree.Open(GetParam(), nodes, StoredFiles()));
        // The constants are read here and the log is emptied afterward, so that the requests seen
        // by a test come from the operation under test and not from this first read.
        sdk().GetConstants();
        recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    tyx::res::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }
    // Changes a text node on the camera behind the back-end's back.
    void SetText(const char* path, const char* text) {
        // Written straight to the tree handle and not through the SDK object, so nothing the
        // object has cached is updated by this.
        ASSERT_EQ(0, resSetString(m_tree.tree(), path, text, true)) << path;
    }
    std::vector<std::string> CallsOf(const std::string& function) const {
        return kdw::test::CallsOf(m_tree.calls(), function);
    }

    kdw::test::CRuleTree m_tree;
};

// ---- Names written and refused -------------------------------------------------------------------

struct SWrittenRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&, const char*)> call;
    const char* name;
    // The expected writes in the order sent, each as "path = value".
    std::vector<std::string> writes;
};

TEST_P(States, NamesGetTheirExtensionOnTheFileNode) {
    Open();
    // Every operation sends the name first and the command second. The order matters because the
    // command acts on the name that is in the node at that moment; sent the other way round, it
    // would use an earlier one.
    const std::vector<SWrittenRow> rows = {
        {"LoadState",
         [](CKDWSDKRTree& s, const char* n) { return s.LoadState(n); },
         "outdoor",
         {".system.configurations.load.file = outdoor.rsc", ".system.configurations.load.commit = true"}},
        {"LoadState",
         [](CKDWSDKRTree& s, const char* n) { return s.LoadState(n); },
         "OUTDOOR.RSC",
         {".system.configurations.load.file = OUTDOOR.RSC", ".system.configurations.load.commit = true"}},
        {"LoadState",
         [](CKDWSDKRTree& s, const char* n) { return s.LoadState(n); },
         ".rsc",
         {".system.configurations.load.file = .rsc", ".system.configurations.load.commit = true"}},
        {"SaveStateAs",
         [](CKDWSDKRTree& s, const char* n) { return s.SaveStateAs(n); },
         "night",
         {".system.configurations.store.file = night.rsc", ".system.configurations.store.commit = true"}},
        {"LoadLensState",
         [](CKDWSDKRTree& s, const char* n) { return s.LoadLensState(n); },
         "bench",
         {".system.lens.stateLoadName = bench.lens", ".system.lens.stateLoad = true"}},
        {"SaveLensStateAs",
         [](CKDWSDKRTree& s, const char* n) { return s.SaveLensStateAs(n); },
         "Far.LENS",
         {".system.lens.stateSaveName = Far.LENS", ".system.lens.stateSave = true"}},
    };
    for (const SWrittenRow& row : rows) {
        // Cleared for each row, since the whole list of writes is compared and entries of the row
        // before would make it fail.
        recorder().Clear();
        EXPECT_EQ(0u, row.call(sdk(), row.name)) << row.operation << " " << row.name;
        EXPECT_EQ(row.writes, Writes(m_tree.calls())) << row.operation << " " << row.name;
    }
}

TEST_P(States, RefusedNamesAskNothingOfTheTree) {
    Open();
    using Call = std::function<std::uint32_t(CKDWSDKRTree&, const char*)>;
    // The rename operations appear twice, with the tested name as source and as target, while the
    // other argument is a valid one. That way each argument is shown to be checked on its own.
    const std::vector<std::pair<const char*, Call>> operations = {
        {"LoadState", [](CKDWSDKRTree& s, const char* n) { return s.LoadState(n); }},
        {"SaveStateAs", [](CKDWSDKRTree& s, const char* n) { return s.SaveStateAs(n); }},
        {"DeleteState", [](CKDWSDKRTree& s, const char* n) { return s.DeleteState(n); }},
        {"RenameState from", [](CKDWSDKRTree& s, const char* n) { return s.RenameState(n, "fine"); }},
        {"RenameState to", [](CKDWSDKRTree& s, const char* n) { return s.RenameState("lab", n); }},
        {"LoadLensState", [](CKDWSDKRTree& s, const char* n) { return s.LoadLensState(n); }},
        {"SaveLensStateAs", [](CKDWSDKRTree& s, const char* n) { return s.SaveLensStateAs(n); }},
        {"DeleteLensState", [](CKDWSDKRTree& s, const char* n) { return s.DeleteLensState(n); }},
        {"RenameLensState from", [](CKDWSDKRTree& s, const char* n) { return s.RenameLensState(n, "fine"); }},
        {"RenameLensState to", [](CKDWSDKRTree& s, const char* n) { return s.RenameLensState("bench", n); }},
        {"LensStateExists", [](CKDWSDKRTree& s, const char* n) { return s.LensStateExists(n); }},
    };
    const std::string tooLong(600, 'x');
    // Empty, containing a slash, starting with a blank, too long for the name buffer, and null.
    // These would otherwise end up in a path, where "../x" or "a/b" would leave the store
    // directory.
    const char* names[] = {"", "/", "../x", "a/b", " lead", tooLong.c_str(), nullptr};
    for (const auto& [operation, call] : operations) {
        for (const char* name : names) {
            recorder().Clear();
            EXPECT_EQ(kFailed, call(sdk(), name)) << operation << " " << (name ? name : "(null)");
            // The empty log is the point here: the names are checked before any request, so not
            // even the directory or the time-out is touched.
            EXPECT_TRUE(m_tree.calls().empty()) << operation << " " << (name ? name : "(null)");
        }
    }
    // The stored files are all still there.
    EXPECT_EQ(0u, sdk().LensStateExists("bench"));
}

// ---- Time-outs ---------------------------------------------------------------------------------

struct STimeoutRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&)> call;
    const char* command; // the node whose failure is injected
};

TEST_P(States, TimeoutIsRaisedForTheCommandAndPutBackOnEveryPath) {
    Open();
    // The failing node differs by row, so that an error is met at the file name, at the command
    // and at the result read after the command. The time-out has to come back from each of these
    // exits.
    const std::vector<STimeoutRow> rows = {
        {"LoadState", [](CKDWSDKRTree& s) { return s.LoadState("lab"); },
         ".system.configurations.load.commit"},
        {"LoadState file", [](CKDWSDKRTree& s) { return s.LoadState("lab"); },
         ".system.configurations.load.file"},
        {"SaveStateAs", [](CKDWSDKRTree& s) { return s.SaveStateAs("lab"); },
         ".system.configurations.store.commit"},
        {"LoadFactoryDefaults", [](CKDWSDKRTree& s) { return s.LoadFactoryDefaults(); },
         ".system.configurations.factory.load.commit"},
        {"LoadFactoryDefaults result", [](CKDWSDKRTree& s) { return s.LoadFactoryDefaults(); },
         ".system.configurations.factory.load.resultOk"},
        {"SaveFactoryDefaults", [](CKDWSDKRTree& s) { return s.SaveFactoryDefaults(); },
         ".system.configurations.factory.store.commit"},
        {"LoadHardDefaults", [](CKDWSDKRTree& s) { return s.LoadHardDefaults(); },
         ".system.configurations.defaults.commit"},
        {"LoadLensState", [](CKDWSDKRTree& s) { return s.LoadLensState("bench"); }, ".system.lens.stateLoad"},
        {"SaveLensStateAs", [](CKDWSDKRTree& s) { return s.SaveLensStateAs("bench"); },
         ".system.lens.stateSave"},
    };
    for (const STimeoutRow& row : rows) {
        // Zero injects nothing and covers the successful path; the time-out error covers the
        // failing one. The operation must return the injected code unchanged in both.
        for (const int injected : {0, static_cast<int>(reserrTimeout)}) {
            recorder().Clear();
            recorder().Inject(row.command, injected);
            const std::uint32_t code = row.call(sdk());
            // Lifted straight away, because later rows use the same operation and an error left
            // behind would stop them at the wrong node.
            recorder().Inject(row.command, 0);
            EXPECT_EQ(static_cast<std::uint32_t>(injected), code) << row.operation;
            // Exactly two changes, up to 120000 and back to 10000. The texts start with a blank
            // because a time-out call has no path in front of the " = value" part.
            EXPECT_EQ((std::vector<std::string>{" = 120000", " = 10000"}), CallsOf("resSetTimeout"))
                << row.operation;
            // Every request of the operation other than the time-out calls must run under the
            // raised value, including the write of the file name and the read of the result, not
            // just the command.
            for (const SResCall& c : m_tree.calls()) {
                if (c.function != "resSetTimeout") {
                    EXPECT_EQ(120000u, c.timeoutMs) << row.operation << " " << c.path;
                }
            }
            // The log shows what was asked for; this checks the value that the handle is left
            // with.
            EXPECT_EQ(10000u, recorder().timeoutMs()) << row.operation;
        }
    }
}

// ---- Cache ---------------------------------------------------------------------------------------

// Cached getters of several kinds: each asks the tree once, then answers from the cache.
std::vector<std::function<std::uint32_t(CKDWSDKRTree&)>> CachedGetters() {
    return {
        [](CKDWSDKRTree& s) {
            unsigned char v = 0;
            return s.GetActivePreset(&v);
        },
        [](CKDWSDKRTree& s) {
            bool v = false;
            return s.GetRevertEnabled(&v);
        },
        [](CKDWSDKRTree& s) {
            char b[64];
            return s.GetCameraSN(b, sizeof b);
        },
        [](CKDWSDKRTree& s) {
            char b[64];
            return s.GetStateName(b, sizeof b);
        },
        [](CKDWSDKRTree& s) {
            char b[64];
            return s.GetLensStateName(b, sizeof b);
        },
    };
}

void Prime(CKDWSDKRTree& sdk, tyx::res::test::CResTreeRecorder& recorder) {
    // The first round fills the cache. The second runs against an empty log and has to leave it
    // empty, which proves that every getter is cached before a test goes on to check what clears
    // it.
    for (const auto& get : CachedGetters())
        ASSERT_EQ(0u, get(sdk));
    recorder.Clear();
    for (const auto& get : CachedGetters())
        ASSERT_EQ(0u, get(sdk));
    ASSERT_TRUE(recorder.Calls().empty());
}

TEST_P(States, LoadsMakeEveryCachedGetterAskAgain) {
    // With a false result node LoadFactoryDefaults answers 165, but the command itself was taken,
    // so settings may have changed and the cache has to go all the same.
    Open(StateTreeNodes({{".system.configurations.factory.load.resultOk", "false"}}));
    // The factory entry turns the expected 165 into 0, so that one check serves all three loads.
    // Any other code becomes 1 and fails.
    const std::vector<std::pair<const char*, std::function<std::uint32_t(CKDWSDKRTree&)>>> loads = {
        {"LoadState", [](CKDWSDKRTree& s) { return s.LoadState("lab"); }},
        {"LoadFactoryDefaults", [](CKDWSDKRTree& s) { return s.LoadFactoryDefaults() == 165u ? 0u : 1u; }},
        {"LoadHardDefaults", [](CKDWSDKRTree& s) { return s.LoadHardDefaults(); }},
    };
    for (const auto& [operation, load] : loads) {
        // Primed again for each load, since the getters below refill the cache and the next load
        // needs a full one to clear.
        Prime(sdk(), recorder());
        ASSERT_EQ(0u, load(sdk())) << operation;
        for (const auto& get : CachedGetters()) {
            // Cleared per getter, so that each one has to make a request of its own; a shared log
            // would pass as soon as one of them asked.
            recorder().Clear();
            ASSERT_EQ(0u, get(sdk()));
            EXPECT_FALSE(m_tree.calls().empty()) << operation;
        }
    }
}

TEST_P(States, FailingLoadKeepsTheCacheAndFailingSaveStillDropsTheName) {
    Open();
    Prime(sdk(), recorder());
    // Here the command write itself fails, and the cache stays, unlike the case where the command
    // is taken and the result node says false.
    recorder().Inject(".system.configurations.load.commit", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().LoadState("lab"));
    recorder().Clear();
    for (const auto& get : CachedGetters())
        ASSERT_EQ(0u, get(sdk()));
    EXPECT_TRUE(m_tree.calls().empty());

    recorder().Inject(".system.configurations.store.commit", reserrTimeout);
    // A save is treated more strictly than a load: even when its command fails, the cached state
    // name is dropped. The name is therefore read from the tree next time, and it is still
    // "Lab.RSC" there.
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().SaveStateAs("other"));
    recorder().Clear();
    char name[64];
    ASSERT_EQ(0u, sdk().GetStateName(name, sizeof name));
    EXPECT_EQ((std::vector<std::string>{".system.configurations.powerup.file = Lab.RSC"}),
              CallsOf("resGetString"));
}

TEST_P(States, FactoryResultFalseGives165) {
    Open(StateTreeNodes({{".system.configurations.factory.load.resultOk", "false"},
                         {".system.configurations.factory.store.resultOk", "false"}}));
    // Both command writes succeed, and 165 comes from the result node that is read afterward. The
    // list of writes below holds the commands alone, because the result nodes are only read.
    EXPECT_EQ(165u, sdk().LoadFactoryDefaults());
    EXPECT_EQ(165u, sdk().SaveFactoryDefaults());
    EXPECT_EQ((std::vector<std::string>{".system.configurations.factory.load.commit = true",
                                        ".system.configurations.factory.store.commit = true"}),
              Writes(m_tree.calls()));
}

// ---- Names read ---------------------------------------------------------------------------------

TEST_P(States, StateNameDropsItsExtensionAndNeedsRoomForTheTerminator) {
    Open();
    char name[8] = "garbage";
    // "Lab.RSC" loses its extension although the letter case differs from ".rsc". The text
    // "garbage" fills the buffer beforehand, so the name must also arrive with its terminator.
    ASSERT_EQ(0u, sdk().GetStateName(name, sizeof name));
    EXPECT_STREQ("Lab", name);
    char small[4] = "xyz";
    // "Lab" has three characters and the size is 4, which is refused. On refusal this getter
    // empties the buffer, where GetCameraSN leaves the old text in place.
    EXPECT_EQ(kFailed, sdk().GetStateName(small, sizeof small)); // from the cache
    EXPECT_STREQ("", small);
    ASSERT_EQ(0u, sdk().ClearCache());
    // Filled again, because the first refusal already emptied it and the second check would
    // otherwise pass without the getter doing anything.
    std::strcpy(small, "xyz");
    EXPECT_EQ(kFailed, sdk().GetStateName(small, sizeof small)); // from the tree
    EXPECT_STREQ("", small);
    char lens[16];
    ASSERT_EQ(0u, sdk().GetLensStateName(lens, sizeof lens));
    EXPECT_STREQ("bench", lens);
}

// The name goes through the extension rule twice: "Lab.RSC" is read as "Lab" and written as
// "Lab.rsc", with the extension in lower case. ReloadLensState takes the same current lens name as
// SaveLensState but sends it to the load nodes.
TEST_P(States, SaveStateSavesUnderThePowerUpName) {
    Open();
    ASSERT_EQ(0u, sdk().SaveState());
    ASSERT_EQ(0u, sdk().SaveLensState());
    ASSERT_EQ(0u, sdk().ReloadLensState());
    EXPECT_EQ((std::vector<std::string>{
                  ".system.configurations.store.file = Lab.rsc", ".system.configurations.store.commit = true",
                  ".system.lens.stateSaveName = bench.lens", ".system.lens.stateSave = true",
                  ".system.lens.stateLoadName = bench.lens", ".system.lens.stateLoad = true"}),
              Writes(m_tree.calls()));
}

struct SFactoryRow {
    const char* powerUpPath;
    const char* powerUpFile;
    bool expected;
};

// Path and file must both match the factory entries apart from letter case. A trailing slash makes
// the paths differ as texts, so "/states/" is not the default even though it names the same
// directory.
TEST_P(States, FactoryDefaultComparisonIgnoresCase) {
    const SFactoryRow rows[] = {
        {"/states", "Lab.RSC", true}, // factory: /STATES lab.rsc
        {"/states", "lab.rsc", true},
        {"/states/", "lab.rsc", false}, // the texts are compared, not the directories
        {"/states", "lab2.rsc", false},
        {"/other", "lab.rsc", false},
    };
    Open();
    for (const SFactoryRow& row : rows) {
        SetText(".system.configurations.powerup.path", row.powerUpPath);
        SetText(".system.configurations.powerup.file", row.powerUpFile);
        // Starts as the opposite of the expected answer, so that a call that does not write its
        // output cannot pass.
        bool isDefault = !row.expected;
        // The nodes were changed outside the object, and the answer follows them from row to row,
        // so the comparison works on fresh texts and not on cached ones.
        EXPECT_EQ(0u, sdk().IsFactoryDefaultState(&isDefault));
        EXPECT_EQ(row.expected, isDefault) << row.powerUpPath << " " << row.powerUpFile;
    }
    recorder().Inject(".system.configurations.factory.load.path", reserrPathNotFound);
    bool isDefault = true;
    // On a failed read the tree's code is returned and the output is set to false, so a caller
    // that ignores the code does not take the state for the factory default.
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().IsFactoryDefaultState(&isDefault));
    EXPECT_FALSE(isDefault);
}

// ---- Stored files -------------------------------------------------------------------------------

struct SDirectoryRow {
    const char* directory;
    const char* deleted;
};

TEST_P(States, DeletePathsHaveOneSlash) {
    const SDirectoryRow rows[] = {
        {"/states", "/states/lab.rsc"}, {"/states/", "/states/lab.rsc"}, {"", "/lab.rsc"}};
    Open();
    for (const SDirectoryRow& row : rows) {
        SetText(".system.configurations.powerup.path", row.directory);
        recorder().Clear();
        // The result is left unchecked on purpose: the first row already removes the file and the
        // third names one that was not stored. Only the path in the request counts.
        sdk().DeleteState("lab");
        std::vector<std::string> deletes;
        for (const SResCall& c : m_tree.calls())
            if (c.function == "resDeleteFile")
                deletes.push_back(c.path);
        // Comparing the whole list also shows that one call sends a single delete and does not try
        // a second spelling of the path.
        EXPECT_EQ(std::vector<std::string>{row.deleted}, deletes) << row.directory;
    }
}

TEST_P(States, StoredFilesAreDeletedRenamedAndFound) {
    Open();
    // Both names go through the same rule: "lab" gets the directory and ".rsc", while "LAB2.rsc"
    // gets the directory only. The rename request carries the old path as its path and the new one
    // as its value.
    EXPECT_EQ(0u, sdk().RenameState("lab", "LAB2.rsc"));
    EXPECT_EQ((std::vector<std::string>{"/states/lab.rsc = /states/LAB2.rsc"}), CallsOf("resRenameFile"));
    EXPECT_EQ(0u, sdk().DeleteState("LAB2"));
    // The file is gone after the first delete, and the tree's error reaches the caller. Only a
    // non-zero code is required, not a particular one.
    EXPECT_NE(0u, sdk().DeleteState("LAB2"));

    EXPECT_EQ(0u, sdk().LensStateExists("bench"));
    EXPECT_NE(0u, sdk().LensStateExists("near"));
    EXPECT_EQ(0u, sdk().RenameLensState("bench", "near"));
    EXPECT_NE(0u, sdk().LensStateExists("bench"));
    // Asked with the extension this time: "near" and "near.lens" name the same stored file, so
    // callers may use either form.
    EXPECT_EQ(0u, sdk().LensStateExists("near.lens"));
    EXPECT_EQ(0u, sdk().DeleteLensState("near"));
    EXPECT_NE(0u, sdk().LensStateExists("near"));
}

TEST_P(States, LensStatesAreListedWithNamesCutAtTheLastDot) {
    Open();
    tyx::TArray<kdwSDirEntry> list;
    // An entry put in beforehand shows that the list is replaced and not added to; it would turn
    // up as a third element below.
    list.push_back(kdwSDirEntry{});
    ASSERT_EQ(0u, sdk().ListLensStates(list));
    std::vector<std::pair<std::string, unsigned>> entries;
    for (const kdwSDirEntry& e : list)
        entries.emplace_back(std::string(e.name.c_str()), e.size);
    // Sorted because the order of a directory listing is not part of what is tested.
    std::sort(entries.begin(), entries.end());
    // "far.v2.lens" is cut at its last dot only and stays "far.v2"; cutting at the first would
    // give "far". notes.txt is missing because the directory is opened with the pattern "*.lens",
    // and the sizes are those of the stored contents.
    EXPECT_EQ((std::vector<std::pair<std::string, unsigned>>{{"bench", 4u}, {"far.v2", 8u}}), entries);
    EXPECT_EQ((std::vector<std::string>{"/lens/ = *.lens"}), CallsOf("resDirOpen"));

    recorder().Inject(".system.lens.stateDir", reserrPathNotFound);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().ListLensStates(list));
    // The list held two entries from the call before. It must be empty after the failure, so that
    // old names are not taken for the current listing.
    EXPECT_EQ(0, static_cast<int>(list.size()));
}

TEST_P(States, LensStateLoadDropsTheLensStateName) {
    Open();
    char name[32];
    ASSERT_EQ(0u, sdk().GetLensStateName(name, sizeof name));
    // A load changes which lens state is current, so the name cached by the call above can no
    // longer be used. The node still says "bench.lens" because this tree does not carry out the
    // load; the test looks only at the request being sent again.
    ASSERT_EQ(0u, sdk().LoadLensState("far"));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetLensStateName(name, sizeof name));
    EXPECT_EQ((std::vector<std::string>{".system.lens.stateName = bench.lens"}), CallsOf("resGetString"));
}

TEST_P(States, LensStateModifiedIsFalseWithoutItsNode) {
    Open();
    bool modified = false;
    EXPECT_EQ(0u, sdk().GetLensStateModified(&modified));
    EXPECT_TRUE(modified);
    // A second tree is needed because the node has to be absent from the start. The flag begins as
    // true there, so the false must come from the getter, which treats the absent node as "not
    // modified" and returns 0.
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(GetParam(), StateTreeNodes({}, {".system.lens.stateModified"})));
    modified = true;
    EXPECT_EQ(0u, tree.sdk().GetLensStateModified(&modified));
    EXPECT_FALSE(modified);
}

// Every States test runs over both transports, so a rule that holds only for a directly opened
// tree would fail in the TCP half.
INSTANTIATE_TEST_SUITE_P(Trees, States, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
