// The factory calibrations over the resource tree, opened directly and through the test server over
// TCP: descriptions with and without atmospheric leaves, lookup tables from files written by Python's
// struct module, the table bounds, loading and unloading with their time-outs and cache effects, the
// tags, the factory flags and the exported node helpers.
#include "CameraTree.h"
#include "FileTree.h"
#include "rtree/LookupTables.h"

#include "kdw/kdwCalResources.hpp"
#include "kdw/kdwRegistry.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeFile;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;
constexpr unsigned kPoints = 700; // 11200 bytes: more than one chunk of the tree's transfers

// Builds the leaves of one calibration, with values as text beside their type. lutSize is what the
// camera claims and has no tie to the length of the file named by lutFile, so a test can make the
// two disagree.
std::vector<STreeNode> CalLeaves(const std::string& tag, const std::string& lutFile,
                                 const std::string& nucFile, unsigned lutSize, bool atmospheric) {
    constexpr auto A = resTypeASCII;
    constexpr auto D = resTypeDouble;
    constexpr auto I = resTypeInt32;
    const std::string at = ".system.calib.cals." + tag + ".";
    std::vector<STreeNode> nodes = {
        {at + "name", A, tag + " name"},
        {at + "lens", A, "25 mm"},
        {at + "lensFilter", A, "none"},
        {at + "filterID", I, "3"},
        {at + "minTemp", D, "-20"},
        {at + "maxTemp", D, "150"},
        {at + "minRad", D, "0.001"},
        {at + "maxRad", D, "0.02"},
        {at + "minCounts", I, "100"},
        {at + "maxCounts", I, "16000"},
        {at + "lutSize", I, std::to_string(lutSize)},
        {at + "order", I, "2"},
        {at + "bgValue", D, "7.5"},
        {at + "bandpassLow", D, "3"},
        {at + "bandpassHigh", D, "5"},
        {at + "tempOrder", I, "4"},
        {at + "r", D, "14000"},
        {at + "b", D, "1400"},
        {at + "f", D, "1"},
        {at + "lutFile", A, lutFile},
        {at + "nucFile", A, nucFile},
    };
    // C0 to C6 become 1 to 7 and tempC0 to tempC6 the negatives, so C2 is 3 and tempC2 is -3: a
    // shifted index or a mix-up of the two sets shows in the comparison.
    for (int i = 0; i < 7; ++i) {
        nodes.push_back({at + "C" + std::to_string(i), D, std::to_string(i + 1)});
        nodes.push_back({at + "tempC" + std::to_string(i), D, std::to_string(-(i + 1))});
    }
    if (atmospheric) {
        for (const auto& [leaf, value] :
             std::vector<std::pair<std::string, std::string>>{{"atmX", "0.5"},
                                                              {"atmAlpha1", "0.1"},
                                                              {"atmAlpha2", "0.2"},
                                                              {"atmBeta1", "0.3"},
                                                              {"atmBeta2", "0.4"}})
            nodes.push_back({at + leaf, D, value});
    }
    return nodes;
}

// Puts three calibrations and the preset nodes on top of the common camera tree. The replace pairs
// are path and new value, and drop lists paths to leave out.
std::vector<STreeNode> CalTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace = {},
                                    const std::vector<std::string>& drop = {}) {
    constexpr auto A = resTypeASCII;
    constexpr auto B = resTypeBool;
    constexpr auto I = resTypeInt32;
    std::vector<STreeNode> nodes = kdw::test::CameraTreeNodes();
    const std::vector<STreeNode> own = {
        {".system.calib.directory", A, "/cal/"},
        {".system.calib.isFactoryCalibrated", B, "true"},
        {".stats.operatingTime", I, "123456"},
    };
    nodes.insert(nodes.end(), own.begin(), own.end());
    for (unsigned p = 0; p < 4; ++p) {
        nodes.push_back({kdw::test::PresetNode(p, "cal.tag"), A, "tag" + std::to_string(p)});
        nodes.push_back({kdw::test::PresetNode(p, "cal.loadtag"), A, ""});
        nodes.push_back({kdw::test::PresetNode(p, "cal.load"), B, "false"});
        nodes.push_back({kdw::test::PresetNode(p, "cal.unload"), B, "false"});
    }
    // MW25 names its table without an extension and has the atmospheric leaves. LW50 has an
    // upper-case extension and lacks those leaves. GONE names a table that Open puts nowhere.
    // GetCalTags is expected to answer in this order.
    for (const auto& leaves : {CalLeaves("MW25", "mw25", "NUC1.nuc", kPoints, true),
                               CalLeaves("LW50", "lw50.LUT", "cold.nuc", 4, false),
                               CalLeaves("GONE", "gone", "gone.nuc", 4, true)})
        nodes.insert(nodes.end(), leaves.begin(), leaves.end());
    // The edits come last so that they reach the calibration leaves added above as well as the
    // common nodes.
    kdw::test::EditTreeNodes(nodes, replace, drop);
    return nodes;
}

// Has the Python script write a table into a temporary directory and returns its raw bytes. A
// failing script gives an empty string, which the size check in Open catches for the large table.
std::string LookupTableFile(unsigned points) {
    tyx::test::CTempDir dir("kdw-lut");
    const std::string out = dir.file("table.lut");
    const std::string script = tyx::test::SourcePath("tests/sdk/kdw/rtree/make_lut.py");
    if (tyx::test::RunPython(script, {out, std::to_string(points)}) != 0)
        return {};
    std::ifstream in(out, std::ios::binary);
    // The whole file is copied into the string before dir goes out of scope. The stream is
    // declared after dir, so it closes first.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Calibrations : public ::testing::TestWithParam<ETransport> {
protected:
    // Puts both tables on the camera under the names the SDK is expected to ask for: the leaf
    // "mw25" in the directory "/cal/" becomes "/cal/mw25.lut". It returns void because the ASSERT
    // macros need that.
    void Open(const std::vector<STreeNode>& nodes = CalTreeNodes()) {
        const std::string mw25 = LookupTableFile(kPoints);
        const std::string lw50 = LookupTableFile(4);
        // A point is one double of X and one of Y, 16 bytes together, so 700 points give 11200.
        ASSERT_EQ(16u * kPoints, mw25.size());
        ASSERT_EQ(0, m_tree.Open(GetParam(), nodes, {{"/cal/mw25.lut", mw25}, {"/cal/lw50.LUT", lw50}}));
        // The constants are fetched before the recorder is cleared, so the calls a test counts
        // afterwards come from its own steps.
        sdk().GetConstants();
        recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    tyx::res::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }
    // Paths of the recorded calls to one tree function, in call order. For resRecvFile the path is
    // the file's name on the camera.
    std::vector<std::string> CallsOf(const std::string& function) const {
        std::vector<std::string> out;
        for (const SResCall& c : m_tree.calls())
            if (c.function == function)
                out.push_back(c.path);
        return out;
    }

    kdw::test::CRuleTree m_tree;
};

TEST_P(Calibrations, DescriptionFieldsInTheirPlaces) {
    Open();
    kdwSCalInfo info;
    // The pattern makes a field the call leaves unwritten differ from its expected value, and both
    // table pointers start out non-null.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(0u, sdk().GetCalInfo("MW25", &info, false));
    EXPECT_STREQ("MW25", info.tag);
    EXPECT_STREQ("MW25 name", info.name);
    EXPECT_STREQ("25 mm", info.lens);
    EXPECT_STREQ("none", info.lensFilter);
    EXPECT_EQ(3, info.filterID);
    EXPECT_EQ(-20.0, info.minTemp);
    EXPECT_EQ(150.0, info.maxTemp);
    EXPECT_EQ(0.001, info.minRad);
    EXPECT_EQ(0.02, info.maxRad);
    EXPECT_EQ(100, info.minCounts);
    EXPECT_EQ(16000, info.maxCounts);
    EXPECT_EQ(kPoints, info.lutSize);
    // Without tables requested, the call still has to overwrite the pointers with NULL; the fill
    // pattern would otherwise remain in them.
    EXPECT_EQ(nullptr, info.lutTable1);
    EXPECT_EQ(nullptr, info.lutTable2);
    EXPECT_EQ(2, info.order);
    const double c[] = {info.C0, info.C1, info.C2, info.C3, info.C4, info.C5, info.C6};
    const double t[] = {info.tempC0, info.tempC1, info.tempC2, info.tempC3,
                        info.tempC4, info.tempC5, info.tempC6};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(i + 1.0, c[i]) << i;
        EXPECT_EQ(-(i + 1.0), t[i]) << i;
    }
    EXPECT_EQ(7.5, info.bgValue);
    EXPECT_EQ(3.0, info.bandpassLow);
    EXPECT_EQ(5.0, info.bandpassHigh);
    EXPECT_EQ(4, info.tempOrder);
    EXPECT_EQ(14000.0, info.r);
    EXPECT_EQ(1400.0, info.b);
    EXPECT_EQ(1.0, info.f);
    const double atm[] = {info.atmX, info.atmAlpha1, info.atmAlpha2, info.atmBeta1, info.atmBeta2};
    // Exact comparison works here because the text "0.1" read as the nearest double is the same
    // value as the literal 0.1.
    const double expectedAtm[] = {0.5, 0.1, 0.2, 0.3, 0.4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expectedAtm[i], atm[i]) << i;

    // Without the atmospheric leaves: all five 0, and success.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(0u, sdk().GetCalInfo("LW50", &info, false));
    for (const double v : {info.atmX, info.atmAlpha1, info.atmAlpha2, info.atmBeta1, info.atmBeta2})
        EXPECT_EQ(0.0, v);
    // One of them missing is as good as all five.
    {
        // A tree of its own, since the nodes are fixed when it is opened; it ends with this block
        // and leaves m_tree as it was.
        kdw::test::CRuleTree partial;
        ASSERT_EQ(0, partial.Open(GetParam(), CalTreeNodes({}, {".system.calib.cals.MW25.atmBeta2"})));
        ASSERT_EQ(0u, partial.sdk().GetCalInfo("MW25", &info, false));
        EXPECT_EQ(0.0, info.atmX);
    }

    // A failing leaf is answered with the record filled up to it.
    recorder().Inject(".system.calib.cals.MW25.order", reserrTimeout);
    // Cleared first because the earlier successful reads left values in the record; a 0 in C0 then
    // shows that this call did not get that far.
    std::memset(&info, 0, sizeof info);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().GetCalInfo("MW25", &info, false));
    // lutSize is read before the failing leaf order and C0 after it, so the first is filled in and
    // the second is still 0.
    EXPECT_EQ(kPoints, info.lutSize);
    EXPECT_EQ(0.0, info.C0);
    const std::string longTag(255, 't');
    EXPECT_EQ(kFailed, sdk().GetCalInfo(longTag.c_str(), &info, false));
}

TEST_P(Calibrations, DescriptionWithItsTablesFromTheFile) {
    Open();
    kdwSCalInfo info{};
    // With true the SDK allocates both tables and hands them to the caller, who releases them with
    // kdwFree.
    ASSERT_EQ(0u, sdk().GetCalInfo("MW25", &info, true));
    ASSERT_NE(nullptr, info.lutTable1);
    ASSERT_NE(nullptr, info.lutTable2);
    for (unsigned i = 0; i < kPoints; ++i) {
        // The script's X is i / 2 and its Y is 300 + i / 4, so point 3 is 1.5 and 300.75. Halves
        // and quarters are exact in binary, hence no tolerance.
        ASSERT_EQ(i / 2.0, info.lutTable1[i]) << i;
        ASSERT_EQ(300 + i / 4.0, info.lutTable2[i]) << i;
    }
    kdwFree(info.lutTable1);
    kdwFree(info.lutTable2);
    // The file name given with its extension in another case is not extended.
    double x[4], y[4];
    ASSERT_EQ(0u, sdk().GetCalLookupTable("LW50", x, y, 4));
    EXPECT_EQ(1.5, x[3]);
    EXPECT_EQ(300.75, y[3]);
    // "mw25" gained the directory and an extension, "lw50.LUT" the directory alone, and one
    // transfer was enough for both halves of a table.
    EXPECT_EQ((std::vector<std::string>{"/cal/mw25.lut", "/cal/lw50.LUT"}), CallsOf("resRecvFile"));

    // A missing file: -1 and both pointers NULL.
    info = kdwSCalInfo{};
    // All description leaves of GONE are present, so the failure can come only from fetching its
    // table.
    EXPECT_EQ(kFailed, sdk().GetCalInfo("GONE", &info, true));
    EXPECT_EQ(nullptr, info.lutTable1);
    EXPECT_EQ(nullptr, info.lutTable2);
    EXPECT_EQ(kFailed, sdk().GetCalLookupTable("GONE", x, y, 4));
}

TEST_P(Calibrations, CapacityOneShortIsRefusedWithoutATransfer) {
    Open();
    std::vector<double> x(kPoints), y(kPoints);
    // The table has 700 points and the caller offers room for 699. The size leaf alone decides
    // this, so the camera is not even asked whether the file exists.
    EXPECT_EQ(169u, sdk().GetCalLookupTable("MW25", x.data(), y.data(), kPoints - 1));
    EXPECT_TRUE(CallsOf("resRecvFile").empty());
    EXPECT_TRUE(CallsOf("resFileExists").empty());
    // A camera size beyond what any table holds is refused before anything is allocated.
    kdw::test::CRuleTree huge;
    // 536870912 is 2^29; at 16 bytes a point that is 2^33 bytes, which 32-bit arithmetic would
    // turn into 0.
    ASSERT_EQ(0, huge.Open(GetParam(), CalTreeNodes({{".system.calib.cals.MW25.lutSize", "536870912"}})));
    kdwSCalInfo info{};
    EXPECT_EQ(169u, huge.sdk().GetCalInfo("MW25", &info, true));
    EXPECT_EQ(nullptr, info.lutTable1);
    // The capacity claimed here exceeds 2^29, so the refusal must come from the limit on the table
    // size and not from the capacity check. The vectors really hold 700 entries.
    EXPECT_EQ(169u, huge.sdk().GetCalLookupTable("MW25", x.data(), y.data(), 0xFFFFFFFFu));
}

// Calls the chunk writer directly, without a tree, because a transfer would not let the test
// choose offsets and lengths. The file layout is the whole X half followed by the whole Y half.
TEST(CalibrationTables, ChunksLandInTheirHalfAndNeverBeyondTheEnd) {
    constexpr unsigned kSize = 4; // 32 bytes of X, 32 of Y
    // Offset and count are in bytes, the index ranges in doubles. Equal bounds mean that half
    // stays untouched.
    struct SRow {
        const char* what;
        std::uint32_t offset;
        std::uint32_t count;
        int answer;
        int xFrom, xTo; // X indices written (half-open), filled with the chunk's bytes
        int yFrom, yTo;
    };
    // For the split row, bytes 16 to 47 are X[2], X[3], Y[0] and Y[1]. For the cut row, byte 48 is
    // Y[2] and 16 bytes remain before the end at 64, so the other 48 are dropped and the answer is
    // still 0.
    const SRow rows[] = {
        {"ending at the border fills X only", 8, 24, 0, 1, 4, 0, 0},
        {"starting at the border fills Y only", 32, 16, 0, 0, 0, 0, 2},
        {"over the border is split", 16, 32, 0, 2, 4, 0, 2},
        {"crossing the end is cut", 48, 64, 0, 0, 0, 2, 4},
        {"at the end is refused", 64, 8, -1, 0, 0, 0, 0},
        {"beyond the end is refused", 4000, 8, -1, 0, 0, 0, 0},
        {"an empty chunk writes nothing", 8, 0, 0, 0, 0, 0, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        double x[kSize + 1], y[kSize + 1]; // one guard entry each
        for (unsigned i = 0; i <= kSize; ++i)
            x[i] = y[i] = -1;
        // Rounds the byte count up to whole doubles; a count of 0 gives an empty vector.
        std::vector<double> chunk((row.count + 7) / 8);
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = 100 + static_cast<double>(i);
        kdw::rtree::SLookupTableTarget target{x, y, kSize};
        EXPECT_EQ(row.answer, kdw::rtree::ioWriteLUT(row.offset, chunk.data(), row.count, &target));
        // Runs on from the X loop into the Y loop, so it also proves that Y continues where X
        // stopped: the split row must give X[2] = 100, X[3] = 101, Y[0] = 102, Y[1] = 103. It
        // advances only for entries that should have been written.
        double next = 100;
        for (int i = 0; i <= static_cast<int>(kSize); ++i) {
            const bool written = i >= row.xFrom && i < row.xTo;
            EXPECT_EQ(written ? next++ : -1.0, x[i]) << "X " << i;
        }
        for (int i = 0; i <= static_cast<int>(kSize); ++i) {
            const bool written = i >= row.yFrom && i < row.yTo;
            EXPECT_EQ(written ? next++ : -1.0, y[i]) << "Y " << i;
        }
    }
    // Bounds in 64 bits: a size near 2^29 would wrap 16 × size to 0 in 32 bits and refuse every
    // chunk, or let one through into a short array.
    double x[2] = {-1, -1};
    double y[2] = {-1, -1};
    // 16 × 2^28 is 2^32, already 0 in 32 bits. The arrays have two entries whatever the size says,
    // so the chunk stays small: offset 8 is x[1].
    kdw::rtree::SLookupTableTarget near{x, y, 1u << 28};
    double value = 42;
    EXPECT_EQ(0, kdw::rtree::ioWriteLUT(8, &value, 8, &near));
    EXPECT_EQ(42.0, x[1]);
    EXPECT_EQ(-1.0, y[0]);
}

TEST_P(Calibrations, LoadRaisesTheTimeoutAndInvalidatesWhatACalibrationChanges) {
    Open();
    char tag[32];
    bool invert = false;
    // The first reads fill the cache; the same reads after the Clear must then cause no call, or
    // the later count of two would prove nothing.
    ASSERT_EQ(0u, sdk().GetCalTag(2, tag, sizeof tag));
    EXPECT_STREQ("tag2", tag);
    ASSERT_EQ(0u, sdk().GetInvertEnabled(&invert));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetCalTag(2, tag, sizeof tag));
    ASSERT_EQ(0u, sdk().GetInvertEnabled(&invert));
    ASSERT_TRUE(m_tree.calls().empty()) << "both cached";

    ASSERT_EQ(0u, sdk().LoadCal(2, "MW25"));
    std::vector<std::string> writes;
    // The time-out changes are left out of the list, but the time-out in force is noted with each
    // write, which shows that it was raised before the first one.
    for (const SResCall& c : m_tree.calls())
        if (c.function != "resSetTimeout")
            writes.push_back(c.path + " = " + c.value + " @" + std::to_string(c.timeoutMs));
    // The tag has to be in place before load is set, because setting load is what starts the
    // loading.
    EXPECT_EQ((std::vector<std::string>{".system.settings.p2.cal.loadtag = MW25 @30000",
                                        ".system.settings.p2.cal.load = true @30000"}),
              writes);
    EXPECT_EQ(10000u, recorder().timeoutMs());
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetCalTag(2, tag, sizeof tag));
    ASSERT_EQ(0u, sdk().GetInvertEnabled(&invert));
    // One call is for the tag and one for the invert flag: loading drops cached image settings
    // too, not just the tag.
    EXPECT_EQ(2u, m_tree.calls().size()) << "both asked again";

    // A failing write still puts the time-out back.
    recorder().Inject(".system.settings.p1.cal.load", reserrTimeout);
    // The injected error hits the second write, after the tag was written. LoadCal must return
    // that error, not the result of restoring the time-out.
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().LoadCal(1, "MW25"));
    EXPECT_EQ(10000u, recorder().timeoutMs());
}

TEST_P(Calibrations, PresetsAbove3AreRefusedBeforeAnyRequest) {
    Open();
    char tag[32];
    EXPECT_EQ(166u, sdk().UnloadCal(4));
    EXPECT_EQ(166u, sdk().LoadCal(4, "MW25"));
    EXPECT_EQ(166u, sdk().GetCalTag(4, tag, sizeof tag));
    EXPECT_TRUE(m_tree.calls().empty());
    // Preset 3 is the highest accepted one. This read also puts its tag into the cache, which the
    // check after UnloadCal depends on.
    ASSERT_EQ(0u, sdk().GetCalTag(3, tag, sizeof tag));
    ASSERT_EQ(0u, sdk().UnloadCal(3));
    EXPECT_EQ(".system.settings.p3.cal.unload", m_tree.calls().back().path);
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetCalTag(3, tag, sizeof tag));
    EXPECT_EQ(1u, m_tree.calls().size()) << "unloading dropped the cached tag";
    // The tag needs one spare byte.
    EXPECT_EQ(kFailed, sdk().GetCalTag(3, tag, 5));
}

TEST_P(Calibrations, TagsNamesAndExistence) {
    Open();
    tyx::TArray<tyx::CString> tags;
    tags.push_back(tyx::CString("stale"));
    ASSERT_EQ(0u, sdk().GetCalTags(tags));
    std::vector<std::string> names;
    for (const tyx::CString& t : tags)
        names.emplace_back(t.c_str());
    EXPECT_EQ((std::vector<std::string>{"MW25", "LW50", "GONE"}), names);
    char name[32];
    ASSERT_EQ(0u, sdk().GetCalName("LW50", name, sizeof name));
    EXPECT_STREQ("LW50 name", name);
    // "LW50 name" is 9 characters and its terminator makes 10, yet a buffer of 10 is refused: the
    // name needs a spare byte as well.
    EXPECT_EQ(kFailed, sdk().GetCalName("LW50", name, 10));
    EXPECT_EQ(0u, sdk().CalExists("MW25"));
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().CalExists("NONE"));
    unsigned size = 0;
    ASSERT_EQ(0u, sdk().GetCalLookupTableSize("MW25", &size));
    EXPECT_EQ(kPoints, size);
    unsigned minutes = 0;
    ASSERT_EQ(0u, sdk().GetOperatingTime(&minutes));
    EXPECT_EQ(123456u, minutes);
}

TEST_P(Calibrations, NoCalibrationsEmptyBranchOrMissingBranch) {
    std::vector<STreeNode> nodes = kdw::test::CameraTreeNodes();
    nodes.push_back({".system.calib.cals", resTypeEntry});
    ASSERT_EQ(0, m_tree.Open(GetParam(), nodes));
    tyx::TArray<tyx::CString> tags;
    tags.push_back(tyx::CString("stale"));
    // A branch without children is a valid answer: success, with the stale entry removed from the
    // array.
    EXPECT_EQ(0u, sdk().GetCalTags(tags));
    EXPECT_EQ(0, static_cast<int>(tags.size()));
    bool factory = true;
    EXPECT_EQ(0u, sdk().IsFactoryNUC("NUC1", &factory));
    EXPECT_FALSE(factory);

    kdw::test::CRuleTree bare;
    ASSERT_EQ(0, bare.Open(GetParam(), kdw::test::CameraTreeNodes()));
    tags.push_back(tyx::CString("stale"));
    // A missing branch is an error, but the array is emptied all the same, so a caller that
    // ignores the code sees no old tags.
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), bare.sdk().GetCalTags(tags));
    EXPECT_EQ(0, static_cast<int>(tags.size()));
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), bare.sdk().IsFactoryNUC("NUC1", &factory));
    // Without the flag's node the camera is not factory-calibrated, and that is no failure.
    bool calibrated = true;
    EXPECT_EQ(0u, bare.sdk().IsFactoryCalibrated(&calibrated));
    EXPECT_FALSE(calibrated);
}

TEST_P(Calibrations, FactoryNUCNamesCompareWithTheirExtensionInAnyCase) {
    Open();
    struct SRow {
        const char* name;
        bool factory;
    };
    for (const SRow& row : {SRow{"NUC1", true}, SRow{"NUC1.NUC", true}, SRow{"nuc1", true},
                            SRow{"COLD", true}, SRow{"NUC2", false}, SRow{"NUC1.nuc.bak", false}}) {
        // Starts as the opposite of the expected answer, so a call that leaves the output alone
        // fails the row.
        bool factory = !row.factory;
        EXPECT_EQ(0u, sdk().IsFactoryNUC(row.name, &factory)) << row.name;
        EXPECT_EQ(row.factory, factory) << row.name;
    }
    // "other" does not match MW25's file, so the search goes on to LW50 and meets the error there.
    // The output is set to false even then.
    recorder().Inject(".system.calib.cals.LW50.nucFile", reserrTimeout);
    bool factory = true;
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().IsFactoryNUC("other", &factory));
    EXPECT_FALSE(factory);
}

TEST_P(Calibrations, FactoryCalibratedIsCached) {
    Open();
    bool calibrated = false;
    ASSERT_EQ(0u, sdk().IsFactoryCalibrated(&calibrated));
    EXPECT_TRUE(calibrated);
    recorder().Clear();
    ASSERT_EQ(0u, sdk().IsFactoryCalibrated(&calibrated));
    EXPECT_TRUE(m_tree.calls().empty());
    ASSERT_EQ(0u, sdk().ClearCache());
    // A failed operation counts like a missing node: not factory-calibrated, and success. The
    // time-out injected further down is passed on as an error instead. ClearCache comes before
    // both, or the cached true would answer without a request.
    recorder().Inject(".system.calib.isFactoryCalibrated", reserrOperationFailed);
    ASSERT_EQ(0u, sdk().IsFactoryCalibrated(&calibrated));
    EXPECT_FALSE(calibrated);
    ASSERT_EQ(0u, sdk().ClearCache());
    recorder().Inject(".system.calib.isFactoryCalibrated", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().IsFactoryCalibrated(&calibrated));
}

TEST_P(Calibrations, ExportedNodeHelpers) {
    Open();
    char path[512];
    EXPECT_STREQ(".system.calib.cals.MW25.lutFile", _kdwResourceForCal(path, "MW25", "lutFile"));
    const std::string longTag(500, 't');
    // The path would need 19 + 500 + 8 = 527 characters, more than the 512 of the buffer, and
    // comes back as an empty string.
    EXPECT_STREQ("", _kdwResourceForCal(path, longTag.c_str(), "lutFile"));
    char text[16];
    EXPECT_EQ(0u, _kdwGetString(m_tree.tree(), ".system.calib.cals.MW25.lens", text, sizeof text));
    EXPECT_STREQ("25 mm", text);
    std::strcpy(text, "untouched");
    // "25 mm" with its terminator fills 6 bytes exactly and is refused for want of the spare byte;
    // the caller's buffer must keep its old text.
    EXPECT_EQ(kFailed, _kdwGetString(m_tree.tree(), ".system.calib.cals.MW25.lens", text, 6));
    EXPECT_STREQ("untouched", text);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound),
              _kdwGetString(m_tree.tree(), ".system.calib.cals.NONE.lens", text, sizeof text));
}

// Runs the suite once on the database opened directly and once through the server, so both ways
// must give the same answers and the same recorded calls.
INSTANTIATE_TEST_SUITE_P(Trees, Calibrations, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace
