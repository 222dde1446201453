// The camera's NUC over the resource tree, opened directly and through the test server over TCP:
// NUC names and their extension rule, the raised time-outs put back on every path, the NUC run's
// accept, discard, status and result, the bad-pixel counts and their split, the header query with
// its fall-backs, the automatic NUC's cache entry, the picker, the bad-pixel list files and the
// factory list commands.
#include "CameraTree.h"
#include "RuleTree.h"

#include "kdw/kdwNUC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;

// Builds the node table most tests here open: the shared camera nodes first, then the NUC nodes.
// The edits run last, over the whole list, so a test can replace or drop a node from either group
// by its full path. Tests compare against the literal values below, so changing one here means
// changing the expectations that use it.
std::vector<STreeNode> NucTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace = {},
                                    const std::vector<std::string>& drop = {}) {
    constexpr auto I = resTypeInt32;
    constexpr auto B = resTypeBool;
    constexpr auto D = resTypeDouble;
    constexpr auto A = resTypeASCII;
    std::vector<STreeNode> nodes = kdw::test::CameraTreeNodes();
    const std::string q = ".system.settings.nuc.query.";
    // The values are picked to tell fields apart. The seven detailed bad-pixel counts of the query
    // run from 5 to 11, so two swapped reads would show. The user count 420 is neither the factory
    // count 300 nor the new count 200, which reveals the node a result came from. The readout
    // mode, type and source texts are deliberately outside their tables.
    std::vector<STreeNode> own = {
        {".system.settings.nuc.gigENUCed", B, "false"},
        {".system.settings.nuc.cameraLinkNUCed", B, "false"},
        {".system.settings.nuc.accept", B, "false"},
        {".system.settings.nuc.statusCode", I, "7"},
        {".system.settings.nuc.statusText", A, "collecting frames"},
        {".system.settings.nuc.resultCode", I, "3"},
        {".system.settings.nuc.resultText", A, "gain out of range"},
        {".system.settings.nuc.gainMin", D, "0.5"},
        {".system.settings.nuc.gainMax", D, "2"},
        {".system.settings.nuc.adMin", I, "100"},
        {".system.settings.nuc.adMax", I, "16000"},
        {".system.settings.nuc.detectBadPixels", B, "true"},
        {".system.settings.nuc.auto.enabled", B, "true"},
        {".system.settings.nuc.auto.useDeltaTemp", B, "false"},
        {".system.settings.nuc.auto.deltaTemp", D, "1.5"},
        {".system.settings.nuc.auto.useDeltaTime", B, "true"},
        {".system.settings.nuc.auto.deltaTime", I, "600"},
        {".system.settings.nuc.doupdate", B, "false"},
        {".system.settings.nuc.bpPicker.x", I, "0"},
        {".system.settings.nuc.bpPicker.y", I, "0"},
        {".system.settings.nuc.bpPicker.preset", I, "0"},
        {".system.settings.nuc.bpPicker.bad", B, "false"},
        {".system.settings.nuc.bpPicker.pick", B, "false"},
        {".system.settings.nuc.factoryBPL.preset", I, "0"},
        {".system.settings.nuc.factoryBPL.create", B, "false"},
        {".system.settings.nuc.factoryBPL.append", B, "false"},
        {".system.settings.nuc.factoryBPL.apply", B, "false"},
        {q + "file", A, ""},
        {q + "read", B, "false"},
        {q + "readOk", B, "true"},
        {q + "cameraModel", A, "Model Seven"},
        {q + "cameraSerial", A, "SN-0042"},
        {q + "window.xOffset", I, "8"},
        {q + "window.yOffset", I, "16"},
        {q + "window.width", I, "640"},
        {q + "window.height", I, "512"},
        {q + "invert", B, "true"},
        {q + "revert", B, "false"},
        {q + "readoutMode", A, "NotAMode"},
        {q + "integrationWidth", I, "1234"},
        {q + "frameWidth", I, "99999"},
        {q + "filter", I, "3"},
        {q + "detectorBias", D, "1.25"},
        {q + "fpaGainLevel", I, "2"},
        {q + "digitalOffset", D, "-4"},
        {q + "digitalGain", D, "1.5"},
        {q + "analogOffset", D, "0.75"},
        {q + "nuc.type", A, "NotAType"},
        {q + "nuc.source", A, "NotASource"},
        {q + "nuc.framesToAverage", I, "32"},
        {q + "nuc.detectBadPixels", B, "true"},
        {q + "nuc.detectTwinklers", B, "false"},
        {q + "nuc.twinklerFramesToCollect", I, "50"},
        {q + "nuc.twinklerDelta", I, "12"},
        {q + "nuc.adMin", I, "200"},
        {q + "nuc.adMax", I, "15000"},
        {q + "nuc.gainMin", D, "0.25"},
        {q + "nuc.gainMax", D, "4"},
        {q + "badPixels.total", I, "500"},
        {q + "badPixels.twinklers", I, "5"},
        {q + "badPixels.aboveGainMax", I, "6"},
        {q + "badPixels.belowGainMin", I, "7"},
        {q + "badPixels.aboveADMaxSrc1", I, "8"},
        {q + "badPixels.belowADMinSrc1", I, "9"},
        {q + "badPixels.aboveADMaxSrc2", I, "10"},
        {q + "badPixels.belowADMinSrc2", I, "11"},
        {q + "badPixels.factory", I, "300"},
        {q + "badPixels.new", I, "200"},
        {q + "badPixels.user", I, "420"},
        {q + "skimmingEnabled", B, "true"},
        {q + "skimmingVoltage", D, "2.5"},
        {q + "color", I, "1"},
        {q + "detectorBiasCount", I, "2"},
        {q + "detectorBias1", D, "3.5"},
    };
    // One name per preset, each for a different case of the cutting rule: a backslash path with an
    // upper-case extension, a slash path, a name with nothing to cut, and a name where ".nuc"
    // stands in the middle and must stay.
    const char* names[] = {"C:\\nucs\\Outdoor.NUC", "/nucs/indoor.nuc", "lab", "a.nuc.bak"};
    for (unsigned p = 0; p < 4; ++p) {
        const std::string pn = ".system.settings.p" + std::to_string(p) + ".nuc.";
        const std::string np = ".system.settings.nuc.p" + std::to_string(p) + ".";
        // The total is 100 + p, so preset 1 reports 101 while its factory and new counts add up to
        // 100. That gap of one shows whether the new count was read from its node (60) or worked
        // out from the total (101 - 30 = 71). Only presets 0 and 2 are enabled, which the discard
        // test relies on.
        const std::vector<STreeNode> preset = {
            {pn + "name", A, names[p]},
            {pn + "loadname", A, ""},
            {pn + "load", B, "false"},
            {pn + "unload", B, "false"},
            {np + "enabled", B, p == 0 || p == 2 ? "true" : "false"},
            {np + "revert", B, "false"},
            {np + "name", A, ""},
            {np + "save", B, "false"},
            {np + "bplFile", A, ""},
            {np + "saveBPL", B, "false"},
            {np + "loadBPL", B, "false"},
            {np + "badPixels.total", I, std::to_string(100 + p)},
            {np + "badPixels.twinklers", I, "1"},
            {np + "badPixels.aboveGainMax", I, "2"},
            {np + "badPixels.belowGainMin", I, "3"},
            {np + "badPixels.aboveADMaxSrc1", I, "4"},
            {np + "badPixels.belowADMinSrc1", I, "5"},
            {np + "badPixels.aboveADMaxSrc2", I, "6"},
            {np + "badPixels.belowADMinSrc2", I, "7"},
            {np + "badPixels.factory", I, "40"},
            {np + "badPixels.new", I, "60"},
            {np + "badPixels.user", I, "30"},
        };
        own.insert(own.end(), preset.begin(), preset.end());
    }
    nodes.insert(nodes.end(), own.begin(), own.end());
    // Must follow both inserts: edits applied earlier could not reach the nodes appended after
    // them.
    kdw::test::EditTreeNodes(nodes, replace, drop);
    return nodes;
}

// Fixture that runs each test against a tree opened over the transport given as parameter. A test
// acts through the SDK object, then reads the recorder's log to see which requests went out, so a
// value answered from the cache shows up as an empty log. GoogleTest builds a new fixture for each
// test, so cached values and injected errors do not carry over.
class Nucs : public ::testing::TestWithParam<ETransport> {
protected:
    // The log is cleared after opening, so that the requests made by the opening itself do not
    // count in a test that compares the whole log.
    void Open(const std::vector<STreeNode>& nodes = NucTreeNodes()) {
        ASSERT_EQ(0, m_tree.Open(GetParam(), nodes));
        recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    tyx::res::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }
    // Gives the logged calls of one function as "path = value" texts. A time-out change has no
    // path, which is why the expected texts for it start with a blank, as in " = 60000".
    std::vector<std::string> CallsOf(const std::string& function) const {
        return kdw::test::CallsOf(m_tree.calls(), function);
    }
    // Lists the node paths in request order, reads and writes alike, failed ones included.
    // Time-out changes are left out because they name no node.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const SResCall& c : m_tree.calls())
            if (c.function != "resSetTimeout")
                out.push_back(c.path);
        return out;
    }

    // Holds the fixture's single tree. Tests that need a different set of nodes per row open a
    // local tree instead, because the nodes are fixed when a tree is opened.
    kdw::test::CRuleTree m_tree;
};

// ---- Names -------------------------------------------------------------------------------------

TEST_P(Nucs, NamesLoseTheirDirectoryAndExtension) {
    Open();
    const std::pair<unsigned char, const char*> rows[] = {
        {0, "Outdoor"}, {1, "indoor"}, {2, "lab"}, {3, "a.nuc.bak"}};
    for (const auto& [preset, expected] : rows) {
        char name[64] = "untouched";
        EXPECT_EQ(0u, sdk().GetNUCName(preset, name, sizeof name)) << int(preset);
        EXPECT_STREQ(expected, name) << int(preset);
    }
    // The loop above has already read preset 0, so this second read must be answered without any
    // request.
    recorder().Clear();
    char name[64];
    EXPECT_EQ(0u, sdk().GetNUCName(0, name, sizeof name));
    EXPECT_TRUE(m_tree.calls().empty()) << "the cut name is cached";
    // Presets run from 0 to 3; 4 is the first value outside and gets its own code, 166, not the
    // general failure code.
    EXPECT_EQ(166u, sdk().GetNUCName(4, name, sizeof name));
    // Seven bytes hold the letters of "Outdoor" but not the NUL, so the call has to fail and not
    // deliver a shortened name. The name is cached by now, so the size check applies to cached
    // answers too.
    char small[7];
    EXPECT_EQ(kFailed, sdk().GetNUCName(0, small, sizeof small)); // "Outdoor" and its NUL
}

// One load or save with the writes it must cause, in order. The last entry of the writes has to be
// the command, because the test takes the path for its injected error from there. The time-out is
// the raised value expected while the operation runs.
struct SNameWriteRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&, const char*)> call;
    const char* name;
    std::vector<std::string> writes;
    std::uint32_t timeoutMs;
};

TEST_P(Nucs, LoadAndSaveWriteTheNameWithItsExtensionThenTheCommand) {
    Open();
    const auto load = [](CKDWSDKRTree& s, const char* n) { return s.LoadNUC(1, n); };
    const auto save = [](CKDWSDKRTree& s, const char* n) { return s.SaveNUCAs(2, n); };
    // The extension is added unless the name already ends in it, whatever its case: "cold" becomes
    // "cold.nuc" while "cold.NUC" stays as it is. The name "nuc" has no dot and so is no
    // extension, which gives "nuc.nuc". Loads run under 30 seconds, saves under 60.
    const std::vector<SNameWriteRow> rows = {
        {"LoadNUC",
         load,
         "cold",
         {".system.settings.p1.nuc.loadname = cold.nuc", ".system.settings.p1.nuc.load = true"},
         30000},
        {"LoadNUC",
         load,
         "cold.NUC",
         {".system.settings.p1.nuc.loadname = cold.NUC", ".system.settings.p1.nuc.load = true"},
         30000},
        {"LoadNUC",
         load,
         "nuc",
         {".system.settings.p1.nuc.loadname = nuc.nuc", ".system.settings.p1.nuc.load = true"},
         30000},
        {"SaveNUCAs",
         save,
         "lab",
         {".system.settings.nuc.p2.name = lab.nuc", ".system.settings.nuc.p2.save = true"},
         60000},
        {"SaveNUCAs",
         save,
         "LAB.NUC",
         {".system.settings.nuc.p2.name = LAB.NUC", ".system.settings.nuc.p2.save = true"},
         60000},
    };
    for (const SNameWriteRow& row : rows) {
        // Each row runs once clean and once with the command failing after the name was written.
        // The second run shows that the time-out is put back on the error path too and that the
        // tree's error code reaches the caller unchanged.
        for (const int injected : {0, static_cast<int>(reserrTimeout)}) {
            recorder().Clear();
            // The entry reads "path = true", so cutting at the first blank leaves the path.
            // Injecting 0 for the same path further down removes the error again before the next
            // run.
            recorder().Inject(row.writes.back().substr(0, row.writes.back().find(' ')), injected);
            EXPECT_EQ(static_cast<std::uint32_t>(injected), row.call(sdk(), row.name)) << row.operation;
            recorder().Inject(row.writes.back().substr(0, row.writes.back().find(' ')), 0);
            if (injected == 0) {
                EXPECT_EQ(row.writes, Writes(m_tree.calls())) << row.operation << " " << row.name;
            }
            // Exactly two changes are allowed, the raise and the return to 10000. A missing second
            // one would leave later requests on this handle waiting under the long time-out.
            EXPECT_EQ((std::vector<std::string>{" = " + std::to_string(row.timeoutMs), " = 10000"}),
                      CallsOf("resSetTimeout"))
                << row.operation << " " << row.name;
            EXPECT_EQ(10000u, recorder().timeoutMs());
        }
    }
}

TEST_P(Nucs, RefusedNamesAndPresetsAskNothingOfTheTree) {
    Open();
    const std::string tooLong(512, 'n');
    // 507 characters plus the four of ".nuc" make 511, the length that the last check of this test
    // expects to be accepted.
    const std::string longest(511 - 4, 'n');
    struct SRow {
        const char* what;
        std::function<std::uint32_t(CKDWSDKRTree&)> call;
        std::uint32_t expected;
    };
    // A preset outside the range gives 166, while a bad name, an over-long name or a null record
    // gives the general failure code. The rows with preset 4 use a good name, so their code can
    // only come from the preset. Both slash and backslash are covered as forbidden characters.
    const std::vector<SRow> rows = {
        {"load slash", [](CKDWSDKRTree& s) { return s.LoadNUC(0, "a/b"); }, kFailed},
        {"load empty", [](CKDWSDKRTree& s) { return s.LoadNUC(0, ""); }, kFailed},
        {"load null", [](CKDWSDKRTree& s) { return s.LoadNUC(0, nullptr); }, kFailed},
        {"load preset 4", [](CKDWSDKRTree& s) { return s.LoadNUC(4, "cold"); }, 166u},
        {"load too long", [&](CKDWSDKRTree& s) { return s.LoadNUC(0, tooLong.c_str()); }, kFailed},
        {"unload preset 4", [](CKDWSDKRTree& s) { return s.UnloadNUC(4); }, 166u},
        {"save slash", [](CKDWSDKRTree& s) { return s.SaveNUCAs(0, "..\\x"); }, kFailed},
        {"save preset 4", [](CKDWSDKRTree& s) { return s.SaveNUCAs(4, "lab"); }, 166u},
        {"save too long", [&](CKDWSDKRTree& s) { return s.SaveNUCAs(0, tooLong.c_str()); }, kFailed},
        {"query slash",
         [](CKDWSDKRTree& s) {
             kdwSNUCInfo info{};
             return s.QueryNUCInfo("a/b", &info);
         },
         kFailed},
        {"query null record", [](CKDWSDKRTree& s) { return s.QueryNUCInfo("lab", nullptr); }, kFailed},
        {"query too long",
         [&](CKDWSDKRTree& s) {
             kdwSNUCInfo info{};
             return s.QueryNUCBasicInfo(tooLong.c_str(), &info);
         },
         kFailed},
    };
    for (const SRow& row : rows) {
        recorder().Clear();
        EXPECT_EQ(row.expected, row.call(sdk())) << row.what;
        // The log must be completely empty, time-out changes included, so the arguments have to be
        // checked before the time-out is raised.
        EXPECT_TRUE(m_tree.calls().empty()) << row.what;
    }
    EXPECT_EQ(0u, sdk().LoadNUC(0, longest.c_str())) << "511 characters with the extension still fit";
}

TEST_P(Nucs, LoadUnloadAndSaveDropTheCachedNameOnlyOnSuccess) {
    Open();
    char name[64];
    struct SRow {
        const char* what;
        std::function<std::uint32_t(CKDWSDKRTree&)> call;
        const char* failing;
    };
    // The failing path is the command node of each operation, not its name node, so the failure
    // comes at the last step, when the name has already been written.
    const std::vector<SRow> rows = {
        {"LoadNUC", [](CKDWSDKRTree& s) { return s.LoadNUC(0, "x"); }, ".system.settings.p0.nuc.load"},
        {"UnloadNUC", [](CKDWSDKRTree& s) { return s.UnloadNUC(0); }, ".system.settings.p0.nuc.unload"},
        {"SaveNUCAs", [](CKDWSDKRTree& s) { return s.SaveNUCAs(0, "x"); }, ".system.settings.nuc.p0.save"},
        {"SaveNUC", [](CKDWSDKRTree& s) { return s.SaveNUC(0); }, ".system.settings.nuc.p0.save"},
    };
    for (const SRow& row : rows) {
        // The failing run comes first. Every run reads the name beforehand to make sure there is a
        // cached entry, then reads it again after the operation: no request means the entry
        // survived, a request means it was dropped. Without the first read, an empty cache would
        // look the same as a dropped entry.
        for (const bool fail : {true, false}) {
            ASSERT_EQ(0u, sdk().GetNUCName(0, name, sizeof name));
            recorder().Inject(row.failing, fail ? static_cast<int>(reserrTimeout) : 0);
            EXPECT_EQ(fail ? 1u : 0u, row.call(sdk())) << row.what;
            recorder().Inject(row.failing, 0);
            recorder().Clear();
            ASSERT_EQ(0u, sdk().GetNUCName(0, name, sizeof name));
            EXPECT_EQ(fail, m_tree.calls().empty()) << row.what << (fail ? " failing" : "");
        }
    }
}

TEST_P(Nucs, SaveNUCSavesUnderTheCurrentName) {
    Open();
    ASSERT_EQ(0u, sdk().SaveNUC(0));
    // The node holds "C:\nucs\Outdoor.NUC", but the save starts from the name as GetNUCName
    // delivers it, "Outdoor", and adds the extension afresh. The directory and the upper-case
    // extension are therefore not written back.
    EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.p0.name = Outdoor.nuc",
                                        ".system.settings.nuc.p0.save = true"}),
              Writes(m_tree.calls()));
}

// ---- The NUC run -------------------------------------------------------------------------------

TEST_P(Nucs, DigitalOutputsKeepTheirEntryWhenTheSecondWriteFails) {
    Open();
    bool enabled = true;
    // This read puts false into the cache entry, the value that must still be there after the
    // half-failed set below.
    ASSERT_EQ(0u, sdk().GetDigitalOutputNUCEnabled(&enabled));
    ASSERT_FALSE(enabled);
    recorder().Inject(".system.settings.nuc.cameraLinkNUCed", reserrTimeout);
    EXPECT_EQ(1u, sdk().SetDigitalOutputNUCEnabled(true));
    recorder().Inject(".system.settings.nuc.cameraLinkNUCed", 0);
    bool first = false;
    // Reads the node through the tree handle and not through the SDK, whose cached entry would
    // hide that the first output has already been switched on.
    ASSERT_EQ(0, resGetBool(m_tree.tree(), ".system.settings.nuc.gigENUCed", &first));
    EXPECT_TRUE(first) << "the first output stays changed";
    // After the failed set the tree and the entry differ: the first node is true, the entry is
    // still false. The read below is answered from the entry without a request, so callers see the
    // old value until a later set succeeds.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetDigitalOutputNUCEnabled(&enabled));
    EXPECT_FALSE(enabled) << "the entry keeps the value before";
    EXPECT_TRUE(m_tree.calls().empty());
    EXPECT_EQ(0u, sdk().SetDigitalOutputNUCEnabled(true));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetDigitalOutputNUCEnabled(&enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(m_tree.calls().empty());
}

TEST_P(Nucs, AcceptWritesOnlyWhenItsNodeExists) {
    // A camera without the accept node is no error: the call returns 0 and writes nothing. Only
    // writes are compared, so a read that looks for the node is allowed.
    for (const bool present : {true, false}) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(),
                               present ? NucTreeNodes() : NucTreeNodes({}, {".system.settings.nuc.accept"})));
        tree.recorder().Clear();
        EXPECT_EQ(0u, tree.sdk().AcceptNUC());
        EXPECT_EQ(present ? std::vector<std::string>{".system.settings.nuc.accept = true"}
                          : std::vector<std::string>{},
                  Writes(tree.calls()));
    }
}

TEST_P(Nucs, DiscardRevertsTheEnabledPresetsInOrder) {
    Open();
    EXPECT_EQ(0u, sdk().DiscardNUC());
    // Presets 1 and 3 are disabled in the node table and must not be reverted.
    EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.p0.revert = true",
                                        ".system.settings.nuc.p2.revert = true"}),
              Writes(m_tree.calls()));
    recorder().Clear();
    recorder().Inject(".system.settings.nuc.p0.revert", reserrTimeout);
    EXPECT_EQ(1u, sdk().DiscardNUC());
    // Four flag reads beside a single write show the order of work: the enabled flags of all four
    // presets are read before the first revert is sent. The one write is the failed revert of
    // preset 0, and preset 2 is not tried after it.
    EXPECT_TRUE(CallsOf("resGetBool").size() == 4u && Writes(m_tree.calls()).size() == 1u)
        << "the first error stops";
}

TEST_P(Nucs, StatusAndResultDeliverTheCodeEvenWhenTheTextDoesNotFit) {
    Open();
    struct SRow {
        const char* what;
        std::uint32_t (CKDWSDKRTree::*get)(unsigned short*, char*, int);
        unsigned short code;
        const char* text;
    };
    const SRow rows[] = {{"status", &CKDWSDKRTree::GetNUCStatus, 7, "collecting frames"},
                         {"result", &CKDWSDKRTree::GetNUCResult, 3, "gain out of range"}};
    for (const SRow& row : rows) {
        // The size has to be two more than the text length. Both texts have 17 characters, so 19
        // is accepted and 18 is refused, although 18 would hold the text and its NUL. On refusal
        // the text buffer stays untouched, but the code is still delivered.
        const int fits = static_cast<int>(std::strlen(row.text)) + 2;
        for (const int size : {fits, fits - 1}) {
            unsigned short code = 0;
            char text[64] = "untouched";
            EXPECT_EQ(size == fits ? 0u : kFailed, (sdk().*row.get)(&code, text, size)) << row.what;
            EXPECT_EQ(row.code, code) << row.what;
            EXPECT_STREQ(size == fits ? row.text : "untouched", text) << row.what;
        }
    }
}

TEST_P(Nucs, SetupGroupsStopAtTheirFirstFailure) {
    Open();
    float gainMin = 9, gainMax = 9;
    unsigned short adMin = 9, adMax = 9;
    bool detect = false;
    ASSERT_EQ(0u, sdk().GetNUCSetup(&gainMin, &gainMax, &adMin, &adMax, &detect));
    EXPECT_EQ(0.5f, gainMin);
    EXPECT_EQ(16000, adMax);
    EXPECT_TRUE(detect);
    recorder().Clear();
    // The error stays in place for both halves of the test. The get asks for the two gains and
    // then adMin, the set writes them in the same order, and neither goes on to adMax or the
    // detect flag. The failed request itself is in the log, so it belongs in both expected lists.
    recorder().Inject(".system.settings.nuc.adMin", reserrTimeout);
    EXPECT_EQ(1u, sdk().GetNUCSetup(&gainMin, &gainMax, &adMin, &adMax, &detect));
    EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.gainMin", ".system.settings.nuc.gainMax",
                                        ".system.settings.nuc.adMin"}),
              Paths());
    recorder().Clear();
    // The gains written before the failure stay written; the group is not undone.
    EXPECT_EQ(1u, sdk().SetNUCSetup(1, 3, 5, 7, false));
    EXPECT_EQ(
        (std::vector<std::string>{".system.settings.nuc.gainMin = 1", ".system.settings.nuc.gainMax = 3",
                                  ".system.settings.nuc.adMin = 5"}),
        Writes(m_tree.calls()));
}

// ---- Counts ------------------------------------------------------------------------------------

TEST_P(Nucs, BadPixelCountsSplitByFactoryAndNewOrByTheUserCount) {
    struct SRow {
        const char* what;
        std::vector<std::pair<std::string, std::string>> replace;
        std::vector<std::string> drop;
        unsigned factory;
        unsigned fresh;
    };
    const std::string np = ".system.settings.nuc.p1.badPixels.";
    // The factory and new nodes count only as a pair. If either is missing, the user count takes
    // the factory place and new is the total less that count: 101 - 30 = 71. A user count above
    // the total, 150 against 101, gives 0 for new, where an unsigned subtraction would wrap round.
    // With no user count either, the factory count is 0 and the whole total is new.
    const std::vector<SRow> rows = {
        {"factory and new", {}, {}, 40, 60},
        {"user only", {}, {np + "factory", np + "new"}, 30, 71},
        {"no new", {}, {np + "new"}, 30, 71},
        {"user above total", {{np + "user", "150"}}, {np + "factory"}, 150, 0},
        {"no user either", {}, {np + "factory", np + "user"}, 0, 101},
    };
    for (const SRow& row : rows) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), NucTreeNodes(row.replace, row.drop)));
        unsigned c[10];
        // 999 appears nowhere in the tree, so an output the call did not fill would stand out.
        std::fill(std::begin(c), std::end(c), 999u);
        ASSERT_EQ(0u, tree.sdk().GetNUCResults(1, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7],
                                               &c[8], &c[9]))
            << row.what;
        // The order follows the output arguments: total, factory, new, then the seven detailed
        // counts in the order of their nodes.
        EXPECT_EQ((std::vector<unsigned>{101, row.factory, row.fresh, 1, 2, 3, 4, 5, 6, 7}),
                  std::vector<unsigned>(std::begin(c), std::end(c)))
            << row.what;
    }
}

// ---- The header query --------------------------------------------------------------------------

TEST_P(Nucs, QueryFillsTheRecordAndStoresTextsOutsideTheirTablesAs255) {
    Open();
    kdwSNUCInfo info;
    // The fill pattern shows which bytes the query writes: a field it skipped would keep 0x5A and
    // could not pass for a default or a zero.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(0u, sdk().QueryNUCInfo("lab", &info));
    // Writing the file name is the only write of a query. The name gets its extension as in a
    // load, and the read node, though present, is not set.
    EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.query.file = lab.nuc"}),
              Writes(m_tree.calls()));
    EXPECT_STREQ("Model Seven", info.cameraType);
    EXPECT_STREQ("SN-0042", info.cameraSerial);
    EXPECT_EQ(640, info.windowWidth);
    EXPECT_EQ(16, info.windowOffsetY);
    EXPECT_EQ(1, info.invert);
    EXPECT_EQ(99999u, info.frameWidth);
    // Takes its value from the analogOffset node (0.75), not from digitalOffset, which holds -4.
    EXPECT_EQ(0.75f, info.globalOffsetVoltage);
    EXPECT_EQ(255, info.readoutMode);
    EXPECT_EQ(255, info.nucType);
    EXPECT_EQ(255, info.nucSource);
    EXPECT_EQ(50u, info.nucTwinklerNumFrames);
    EXPECT_EQ(4.0f, info.nucGainMax);
    EXPECT_EQ(11u, info.bpBelowADMinSrc2);
    // The user field of the record receives the factory count of 300 when both factory and new
    // exist, not the 420 of the user node.
    EXPECT_EQ(300u, info.bpUser);
    EXPECT_EQ(200u, info.bpNew);
    EXPECT_EQ(1, info.skimmingEnabled);
    EXPECT_EQ(2.5f, info.skimmingVoltage);
    EXPECT_EQ(1, info.color);
    EXPECT_EQ(2, info.fpaBiasCount);
    EXPECT_EQ(3.5f, info.fpaBias1);
    kdwSNUCInfo defaults;
    kdwDefaultNUCInfo(&defaults);
    // The query nodes hold nothing for these three fields, so they must carry the defaults and not
    // the fill pattern.
    EXPECT_EQ(defaults.maxWidth, info.maxWidth);
    EXPECT_EQ(defaults.fpgaFirmwareNumber, info.fpgaFirmwareNumber);
    EXPECT_STREQ(defaults.lens, info.lens);
}

TEST_P(Nucs, QueryOfAnUnreadableNucLeavesTheRecordAsItWas) {
    Open(NucTreeNodes({{".system.settings.nuc.query.readOk", "false"}}));
    kdwSNUCInfo info;
    // With readOk false the record must not even receive the defaults, so every byte is compared
    // with a copy taken before the call. The full and the basic query keep the same rule.
    std::memset(&info, 0x5A, sizeof info);
    kdwSNUCInfo before = info;
    EXPECT_EQ(kFailed, sdk().QueryNUCInfo("lab", &info));
    EXPECT_EQ(0, std::memcmp(&before, &info, sizeof info));
    EXPECT_EQ(kFailed, sdk().QueryNUCBasicInfo("lab", &info));
    EXPECT_EQ(0, std::memcmp(&before, &info, sizeof info));
}

TEST_P(Nucs, QueryFallsBackForOptionalValues) {
    const std::string q = ".system.settings.nuc.query.";
    struct SRow {
        const char* what;
        std::vector<std::pair<std::string, std::string>> replace;
        std::vector<std::string> drop;
        unsigned user, fresh;
        unsigned char skimming, colour, biasCount;
        float skimmingVoltage, bias1;
    };
    // Three groups fall back separately. Counts: without the factory and new pair the user count
    // is used, 500 - 420 = 80, and 600 against 500 gives 0. Skimming: without the voltage node the
    // enabled flag is reported as 0 too, though its node says true. Colour: without either the
    // colour or the second bias, colour is 0, the bias count 1 and the second bias 0.
    const std::vector<SRow> rows = {
        {"all there", {}, {}, 300, 200, 1, 1, 2, 2.5f, 3.5f},
        {"user only", {}, {q + "badPixels.factory", q + "badPixels.new"}, 420, 80, 1, 1, 2, 2.5f, 3.5f},
        {"factory without new", {}, {q + "badPixels.new"}, 420, 80, 1, 1, 2, 2.5f, 3.5f},
        {"user above total",
         {{q + "badPixels.user", "600"}},
         {q + "badPixels.factory"},
         600,
         0,
         1,
         1,
         2,
         2.5f,
         3.5f},
        {"no skimming voltage", {}, {q + "skimmingVoltage"}, 300, 200, 0, 1, 2, 0, 3.5f},
        {"no skimming", {}, {q + "skimmingEnabled", q + "skimmingVoltage"}, 300, 200, 0, 1, 2, 0, 3.5f},
        {"no colour", {}, {q + "color"}, 300, 200, 1, 0, 1, 2.5f, 0},
        {"no second bias", {}, {q + "detectorBias1"}, 300, 200, 1, 0, 1, 2.5f, 0},
    };
    for (const SRow& row : rows) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), NucTreeNodes(row.replace, row.drop)));
        kdwSNUCInfo info{};
        ASSERT_EQ(0u, tree.sdk().QueryNUCInfo("lab.nuc", &info)) << row.what;
        EXPECT_EQ(row.user, info.bpUser) << row.what;
        EXPECT_EQ(row.fresh, info.bpNew) << row.what;
        EXPECT_EQ(row.skimming, info.skimmingEnabled) << row.what;
        EXPECT_EQ(row.skimmingVoltage, info.skimmingVoltage) << row.what;
        EXPECT_EQ(row.colour, info.color) << row.what;
        EXPECT_EQ(row.biasCount, info.fpaBiasCount) << row.what;
        EXPECT_EQ(row.bias1, info.fpaBias1) << row.what;
    }
}

TEST_P(Nucs, SerialOf64CharactersLeavesItsFieldEmpty) {
    // 63 characters are stored whole, while 64 leave the field empty, not cut short. The over-long
    // serial does not fail the query, and the values after it, such as the window height, still
    // arrive.
    Open(NucTreeNodes({{".system.settings.nuc.query.cameraSerial", std::string(64, 's')},
                       {".system.settings.nuc.query.cameraModel", std::string(63, 'm')}}));
    kdwSNUCInfo info{};
    ASSERT_EQ(0u, sdk().QueryNUCInfo("lab", &info));
    EXPECT_STREQ("", info.cameraSerial);
    EXPECT_EQ(std::string(63, 'm'), info.cameraType);
    EXPECT_EQ(512, info.windowHeight);
}

TEST_P(Nucs, QueryFailureKeepsWhatWasReadAndTheDefaults) {
    Open();
    // The integration width is read before the frame width, so it is already in the record when
    // the error comes. Unlike an unreadable NUC, a query that fails in the middle does change the
    // caller's record: values read so far, defaults for the rest.
    recorder().Inject(".system.settings.nuc.query.frameWidth", reserrTimeout);
    kdwSNUCInfo info{};
    EXPECT_EQ(1u, sdk().QueryNUCInfo("lab", &info));
    kdwSNUCInfo defaults;
    kdwDefaultNUCInfo(&defaults);
    EXPECT_EQ(1234u, info.integrationWidth);
    EXPECT_EQ(defaults.frameWidth, info.frameWidth);
    EXPECT_STREQ(defaults.cameraSerial, info.cameraSerial) << "the texts are copied last";
}

TEST_P(Nucs, BasicQueryReadsThreeValuesOverTheDefaults) {
    Open();
    kdwSNUCInfo info;
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(0u, sdk().QueryNUCBasicInfo("lab", &info));
    kdwSNUCInfo expected;
    kdwDefaultNUCInfo(&expected);
    // Only these three fields may differ from the defaults. The comparison covers the whole
    // record, so a basic query that filled one field more would fail here.
    expected.windowWidth = 640;
    expected.windowHeight = 512;
    expected.integrationWidth = 1234;
    EXPECT_EQ(0, std::memcmp(&expected, &info, sizeof info));
}

// ---- Automatic NUC -----------------------------------------------------------------------------

TEST_P(Nucs, AutomaticNucIsAnsweredFromItsEntryAfterASet) {
    Open();
    ASSERT_EQ(0u, sdk().SetAutoNUCSetup(false, true, 2.5f, false, 60));
    EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.auto.enabled = false",
                                        ".system.settings.nuc.auto.useDeltaTemp = true",
                                        ".system.settings.nuc.auto.deltaTemp = 2.5",
                                        ".system.settings.nuc.auto.useDeltaTime = false",
                                        ".system.settings.nuc.auto.deltaTime = 60"}),
              Writes(m_tree.calls()));
    for (const SResCall& c : m_tree.calls())
        EXPECT_TRUE(c.notify) << c.path;
    recorder().Clear();
    // The booleans start as the opposite of what was set, so an output left unwritten cannot pass.
    bool enabled = true, useTemp = false, useTime = true;
    float temp = 0;
    unsigned time = 0;
    ASSERT_EQ(0u, sdk().GetAutoNUCSetup(&enabled, &useTemp, &temp, &useTime, &time));
    EXPECT_TRUE(m_tree.calls().empty());
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(useTemp);
    EXPECT_EQ(2.5f, temp);
    EXPECT_FALSE(useTime);
    EXPECT_EQ(60u, time);
}

TEST_P(Nucs, InProgressWithoutItsNodeIsFalse) {
    Open();
    // Starts as true, so the call has to write false itself and not merely return 0.
    bool progress = true;
    EXPECT_EQ(0u, sdk().GetAutoNUCInProgress(&progress));
    EXPECT_FALSE(progress);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().DoAutoNUC());
    // Starting the automatic NUC is a single write, with no read before it.
    ASSERT_EQ(1u, m_tree.calls().size());
    EXPECT_EQ(".system.settings.nuc.doupdate = true", Writes(m_tree.calls()).front());
    EXPECT_TRUE(m_tree.calls().front().notify);
}

// ---- Bad pixels --------------------------------------------------------------------------------

TEST_P(Nucs, PickerWritesItsValuesThenPicks) {
    Open();
    // The preset of -1 goes to the tree as given, without a range check. The pick command must
    // come last, so that position, preset and the bad flag are all in the tree when it is sent.
    ASSERT_EQ(0u, sdk().PickBadPixel(12, 34, -1, true));
    EXPECT_EQ((std::vector<std::string>{
                  ".system.settings.nuc.bpPicker.x = 12", ".system.settings.nuc.bpPicker.y = 34",
                  ".system.settings.nuc.bpPicker.preset = -1", ".system.settings.nuc.bpPicker.bad = true",
                  ".system.settings.nuc.bpPicker.pick = true"}),
              Writes(m_tree.calls()));
    for (const SResCall& c : m_tree.calls())
        EXPECT_TRUE(c.notify) << c.path;
}

TEST_P(Nucs, ListFilesHoldTheHandleAndAlwaysReleaseIt) {
    Open();
    struct SRow {
        const char* what;
        std::uint32_t (CKDWSDKRTree::*call)(unsigned char, const char*);
        unsigned char preset;
        const char* failing;
        std::uint32_t expected;
        std::vector<std::string> writes;
    };
    // Preset 4 is not refused up front here: its path is built without a preset number, the tree
    // does not know it, and the caller gets the tree's code 160, where the name functions answer
    // 166. The last two rows fail at the file name, so they show that the handle and the time-out
    // are given back without a command being sent.
    const SRow rows[] = {
        {"save",
         &CKDWSDKRTree::SaveBadPixelList,
         1,
         "",
         0,
         {".system.settings.nuc.p1.bplFile = /bpl/one.txt", ".system.settings.nuc.p1.saveBPL = true"}},
        {"load",
         &CKDWSDKRTree::LoadBadPixelList,
         3,
         "",
         0,
         {".system.settings.nuc.p3.bplFile = /bpl/one.txt", ".system.settings.nuc.p3.loadBPL = true"}},
        {"preset 4", &CKDWSDKRTree::LoadBadPixelList, 4, "", 160, {}},
        {"failing file", &CKDWSDKRTree::SaveBadPixelList, 0, ".system.settings.nuc.p0.bplFile", 1, {}},
    };
    for (const SRow& row : rows) {
        recorder().Clear();
        if (*row.failing)
            recorder().Inject(row.failing, reserrTimeout);
        EXPECT_EQ(row.expected, (sdk().*row.call)(row.preset, "/bpl/one.txt")) << row.what;
        if (*row.failing)
            recorder().Inject(row.failing, 0);
        const std::vector<SResCall> calls = m_tree.calls();
        // Four calls are the least a run can log: acquire, raise the time-out, put it back,
        // release.
        ASSERT_GE(calls.size(), 4u) << row.what;
        EXPECT_EQ("resAcquire", calls.front().function) << row.what;
        EXPECT_EQ("resRelease", calls.back().function) << row.what;
        // The depth is 0 only after the final release, and 1 for everything between. A request at
        // depth 0 would run without the handle held; a last value above 0 would keep the handle
        // from other threads.
        EXPECT_EQ(0, calls.back().acquireDepth) << row.what;
        for (std::size_t i = 1; i + 1 < calls.size(); ++i)
            EXPECT_EQ(1, calls[i].acquireDepth) << row.what << " " << calls[i].path;
        EXPECT_EQ((std::vector<std::string>{" = 60000", " = 10000"}), CallsOf("resSetTimeout")) << row.what;
        if (row.expected == 0) {
            EXPECT_EQ(row.writes, Writes(calls)) << row.what;
        }
        if (row.preset == 4) {
            // Entry 2 follows the acquire and the raised time-out, so it is the file name request,
            // with "pn" still in its path.
            EXPECT_EQ(".system.settings.nuc.pn.bplFile", calls[2].path);
        }
    }
}

TEST_P(Nucs, ListIOSupportFollowsPresetZeroOnly) {
    // Dropping the save nodes of presets 1 and 2 changes nothing; only the one of preset 0
    // decides. Its absence is an answer of false with code 0, not an error.
    const std::vector<std::pair<std::vector<std::string>, bool>> rows = {
        {{}, true},
        {{".system.settings.nuc.p1.saveBPL", ".system.settings.nuc.p2.saveBPL"}, true},
        {{".system.settings.nuc.p0.saveBPL"}, false},
    };
    for (const auto& [drop, supported] : rows) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), NucTreeNodes({}, drop)));
        // Starts as the opposite of the expected answer, so the call must really write it.
        bool answer = !supported;
        EXPECT_EQ(0u, tree.sdk().GetBadPixelListIOSupported(&answer));
        EXPECT_EQ(supported, answer);
    }
}

TEST_P(Nucs, FactoryListCommandsSkipTheCommandAfterAFailedPreset) {
    Open();
    struct SRow {
        std::uint32_t (CKDWSDKRTree::*call)(signed char);
        const char* command;
    };
    const SRow rows[] = {{&CKDWSDKRTree::MfgFactoryBPLCreate, ".system.settings.nuc.factoryBPL.create"},
                         {&CKDWSDKRTree::MfgFactoryBPLAppend, ".system.settings.nuc.factoryBPL.append"},
                         {&CKDWSDKRTree::MfgFactoryBPLApply, ".system.settings.nuc.factoryBPL.apply"}};
    // Each command is run with a working preset write, then with a failing one. The preset node is
    // shared by all three commands, so sending the command after a failed write would apply it to
    // whichever preset was set before, here 2 and not -1.
    for (const SRow& row : rows) {
        recorder().Clear();
        EXPECT_EQ(0u, (sdk().*row.call)(2));
        EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.factoryBPL.preset = 2",
                                            std::string(row.command) + " = true"}),
                  Writes(m_tree.calls()));
        recorder().Clear();
        recorder().Inject(".system.settings.nuc.factoryBPL.preset", reserrTimeout);
        EXPECT_EQ(1u, (sdk().*row.call)(-1));
        recorder().Inject(".system.settings.nuc.factoryBPL.preset", 0);
        EXPECT_EQ((std::vector<std::string>{".system.settings.nuc.factoryBPL.preset"}), Paths())
            << row.command;
    }
}

// Runs every test of the fixture twice, on a tree opened directly and on one reached over TCP.
// Expected logs and codes must therefore hold for both transports.
INSTANTIATE_TEST_SUITE_P(Trees, Nucs, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
