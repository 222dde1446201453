// Reduce records: every kind clones, compares and survives the info-file text; the typed
// getters; the tables of corrections and visual images; damaged info files.
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/NucFile.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace tyx::reduce;
using tyx::CString;
using tyx::TSharedPtr;

// Names under which the factory creates the records. "RCal" is not among them, because its kind
// has to be registered first; the test of DescribesCounts does that.
const char* const kKindNames[] = {
    "SourceInfo",        "ObjectParameters",  "FOV",
    "FrameInfo",         "FrameHeader",       "CorrectionCfg",
    "Correction",        "AbateCfg",          "Fusion",
    "VisualPixelData",   "Workspace",         "TarnbeckFactoryCal",
    "WelkorFactoryCal",  "WelkorCameraInfo",  "DunmereCameraInfo",
    "DunmereFactoryCal", "FeldrixFactoryCal",
};

// Gives every field a value derived from a seed, so that two seeds give records that differ in
// every field. Geometry fields stay 0 and tables empty, which keeps the records consistent.
class CFiller : public IFieldVisitor {
public:
    explicit CFiller(int seed) : m_seed(seed) {}
    // Answering true makes Describe treat the visitor as a source, so the values assigned here end
    // up in the record.
    bool reading() const override { return true; }
    void Integer(std::string_view name, std::int64_t& value, std::int64_t min, std::int64_t max) override {
        // These sizes are tied to the tables, which Blob leaves empty; a non-zero width without
        // its samples would make the record inconsistent.
        if (name == "width" || name == "height" || name == "lutLength")
            return;
        // Subtracting as unsigned gives the right distance even for the full signed 64-bit range,
        // where max - min would not fit the signed type.
        const std::uint64_t range = std::uint64_t(max) - std::uint64_t(min); // no overflow
        // The span is the number of different values to choose from, at most 5: a field limited to
        // 0 and 1 gets a span of 2, one from 0 to 255 gets 5. The result therefore stays within
        // min and max.
        const std::int64_t span = range < 4 ? std::int64_t(range) + 1 : 5;
        // With min 0, span 5 and the first field, seed 1 gives 1 and seed 2 gives 2.
        value = min + (m_seed + m_count++) % span;
        // The number of extras is kept small and still differs between the seeds: seed 1 gives 3,
        // seed 2 gives 2.
        if (name == "extra.count")
            value = 2 + m_seed % 2;
    }
    void Unsigned64(std::string_view, std::uint64_t& value) override { value = 1000u + m_seed + m_count++; }
    // Neighbouring seeds differ in parity, so seeds 1 and 2 give opposite values for the same
    // position. Two seeds of equal parity would not.
    void Bool(std::string_view, bool& value) override { value = (m_seed + m_count++) % 2 == 0; }
    // Most multiples of 0.1 have no exact binary form, so a record compares equal after the text
    // only if enough digits were written.
    void Real(std::string_view, double& value) override { value = 0.1 * (m_seed + 3) * (m_count++ + 1); }
    // Multiples of 0.25 of this size are exact in a float.
    void Real32(std::string_view, float& value) override {
        value = 0.25f * float(m_seed + 1) * float(m_count++ + 1);
    }
    // Backslash, equals sign and line break are the characters with a meaning in the info text, so
    // each text field also exercises the escaping.
    void Text(std::string_view, CString& value) override {
        value = CString("text \\ with = and\nline " + std::to_string(m_seed * 100 + m_count++));
    }
    void Guid(std::string_view, tyx::SGuid& value) override {
        value = tyx::SGuid(0x1000u + m_seed, 2, 3, 4, 5, 6, 7, 8, 9, 10, std::uint8_t(m_count++));
    }
    // Delivers no data, so tables stay empty, in line with the sizes left at 0.
    bool Blob(std::string_view, std::string&) override { return false; }
    void Fail() override {}

private:
    int m_seed;
    // Moves on with each value filled in, so that neighbouring fields tend to differ and a mix-up
    // of two fields can be noticed.
    int m_count = 0;
};

// Builds a record by the name of its kind and fills it through the same Describe walk that the
// text format uses. An unknown kind gives a null pointer, which the caller has to check.
TSharedPtr<IReduceObject> makeFilled(const char* kind, int seed, int preset) {
    TSharedPtr<IReduceObject> object = reduceObjectFactory().Create(CString(kind));
    if (!object)
        return object;
    CFiller filler(seed);
    object->Describe(filler);
    // The preset is set on its own, since callers vary it while the seed, and with it the field
    // values, stays the same.
    object->setPreset(preset);
    return object;
}

TEST(ReduceRecords, EveryKindClonesComparesAndSurvivesTheInfoText) {
    for (const char* kind : kKindNames) {
        SCOPED_TRACE(kind);
        TSharedPtr<IReduceObject> a = makeFilled(kind, 1, 2);
        ASSERT_TRUE(a);
        // The way back from type ID to name must agree with the name used for creating the record,
        // or a saved record could not be found again by its kind.
        EXPECT_EQ(reduceObjectFactory().GetNameFromTypeID(a->typeID()), CString(kind));

        TSharedPtr<IReduceObject> clone = a->Clone();
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.get(), a.get());
        // Equality is asked in both directions, because each side runs its own comparison.
        EXPECT_TRUE(clone->Equals(*a));
        EXPECT_TRUE(a->Equals(*clone));

        TSharedPtr<IReduceObject> other = makeFilled(kind, 2, 2);
        EXPECT_FALSE(other->Equals(*a)) << "another seed differs";
        // Same seed, so the fields are equal and the preset alone makes the difference.
        TSharedPtr<IReduceObject> otherPreset = makeFilled(kind, 1, 3);
        EXPECT_FALSE(otherPreset->Equals(*a)) << "the preset takes part";

        CReduceObjectArray objects;
        objects.push_back(a);
        CReduceObjectArray loaded;
        ASSERT_TRUE(LoadInfoText(SaveInfoText(objects), loaded));
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_TRUE(loaded[0]->Equals(*a)) << SaveInfoText(objects).c_str();
    }
}

// A payload is a four-byte length followed by field lines. Loading must use up exactly one block,
// so that several records can stand one after the other in a file.
TEST(ReduceRecords, EveryKindSurvivesItsOwnPayloadAndRefusesADamagedOne) {
    for (const char* kind : kKindNames) {
        SCOPED_TRACE(kind);
        TSharedPtr<IReduceObject> a = makeFilled(kind, 1, 0);
        TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
        ASSERT_TRUE(a->Save(TSharedPtr<tyx::IFile>(file)));
        // If the first load read too far or stopped too early, the load into the third record
        // would start at the wrong place and fail.
        ASSERT_TRUE(a->Save(TSharedPtr<tyx::IFile>(file))) << "a second block follows";
        file->Seek(0, tyx::SEEK_FROM_BEGIN);
        // Filled from another seed, so the load has to replace existing values and not merely fill
        // in a fresh record.
        TSharedPtr<IReduceObject> b = makeFilled(kind, 2, 0);
        ASSERT_TRUE(b->Load(TSharedPtr<tyx::IFile>(file)));
        EXPECT_TRUE(b->Equals(*a));
        TSharedPtr<IReduceObject> c = reduceObjectFactory().Create(a->typeID());
        // Equals also looks at the preset, so this record gets the same one as the record it is
        // compared with.
        c->setPreset(0);
        ASSERT_TRUE(c->Load(TSharedPtr<tyx::IFile>(file)));
        EXPECT_TRUE(c->Equals(*a));
        EXPECT_FALSE(c->Load(TSharedPtr<tyx::IFile>(file))) << "nothing left";
    }
    struct SCase {
        const char* what;
        std::string bytes;
        std::uint32_t version;
    };
    // The lengths are given explicitly because the bytes contain zeros, at which a plain C string
    // would end. The first case announces 0x20 = 32 bytes but only 15 follow; in "bad value" the
    // length 14 is right, so the refusal comes from the content.
    const SCase cases[] = {
        {"longer than the file", std::string("\x20\0\0\0emissivity=0.5\n", 19), 1},
        {"huge count", std::string("\xff\xff\xff\xff", 4), 1},
        {"short count", std::string("\x02\0", 2), 1},
        {"not a field", std::string("\x05\0\0\0abcde", 9), 1},
        {"bad value", std::string("\x0e\0\0\0emissivity=x\n\n", 18), 1},
        {"other version", std::string("\0\0\0\0", 4), 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CObjectParametersReduceObject parameters;
        // The file of the first case holds a readable "emissivity=0.5" line. Finding 0.25
        // afterwards shows that nothing was stored before the length was checked.
        parameters.emissivity = 0.25f;
        TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
        file->WriteBytes(c.bytes.data(), c.bytes.size());
        file->Seek(0, tyx::SEEK_FROM_BEGIN);
        EXPECT_FALSE(parameters.Load(TSharedPtr<tyx::IFile>(file), c.version));
        EXPECT_EQ(parameters.emissivity, 0.25f);
    }
}

TEST(ReduceRecords, OnlyCalibrationsCorrectionsAndTheAbatementDescribeCounts) {
    // The records that a frame converted into a physical unit no longer needs.
    const struct {
        const char* kind;
        bool counts;
    } cases[] = {
        {"SourceInfo", false},       {"ObjectParameters", false}, {"FOV", false},
        {"FrameInfo", false},        {"FrameHeader", false},      {"CorrectionCfg", false},
        {"Correction", true},        {"AbateCfg", true},          {"Fusion", false},
        {"VisualPixelData", false},  {"Workspace", false},        {"TarnbeckFactoryCal", true},
        {"WelkorFactoryCal", true},  {"WelkorCameraInfo", false}, {"DunmereCameraInfo", false},
        {"DunmereFactoryCal", true}, {"FeldrixFactoryCal", true}, {"RCal", true},
    };
    // Has to run before the loop, which creates the record by name.
    CRCalReduceObject::classTypeID(); // registers the user calibration's kind
    for (const auto& c : cases) {
        auto object = reduceObjectFactory().Create(CString(c.kind));
        ASSERT_TRUE(object) << c.kind;
        EXPECT_EQ(object->DescribesCounts(), c.counts) << c.kind;
    }
}

// Fixed arrays walk as one field per element named "name.i", in order, whatever the count of
// digits.
TEST(ReduceRecords, FixedArrayElementsAreNamedByTheirIndex) {
    // Collects names and leaves the values alone. It answers false to reading(), so the walk
    // treats it as a writer.
    struct CNames final : IFieldVisitor {
        std::vector<std::string> names;
        bool reading() const override { return false; }
        void Integer(std::string_view name, std::int64_t&, std::int64_t, std::int64_t) override { add(name); }
        void Unsigned64(std::string_view name, std::uint64_t&) override { add(name); }
        void Bool(std::string_view name, bool&) override { add(name); }
        void Real(std::string_view name, double&) override { add(name); }
        void Real32(std::string_view name, float&) override { add(name); }
        void Text(std::string_view name, CString&) override { add(name); }
        void Guid(std::string_view name, tyx::SGuid&) override { add(name); }
        bool Blob(std::string_view name, std::string&) override {
            add(name);
            return true;
        }
        void Fail() override {}
        void add(std::string_view name) { names.emplace_back(name); }
    } visitor;
    // Twelve elements take the index from one digit to two, at 9 and 10.
    double values[12] = {};
    // The given name already ends in a dot and the walk adds its own, hence the two dots in the
    // expected names.
    Field(visitor, "a rather long field name.", values);
    ASSERT_EQ(visitor.names.size(), 12u);
    const std::pair<std::size_t, const char*> expected[] = {{0, "a rather long field name..0"},
                                                            {9, "a rather long field name..9"},
                                                            {10, "a rather long field name..10"},
                                                            {11, "a rather long field name..11"}};
    for (const auto& [index, name] : expected)
        EXPECT_EQ(visitor.names[index], name);
}

// A process locale with a decimal comma must change neither the writing nor the reading of
// numbers, or files could not be exchanged between machines.
TEST(ReduceRecords, TextDoesNotFollowTheProcessLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        TYX_SKIP_MISSING() << "no comma-decimal locale";
    CReduceObjectArray objects;
    objects.GetObjectParameters(true)->emissivity = 0.93f;
    // Four digits before the point would also reveal a thousands separator.
    objects.GetFOV(true)->ihFov = 1234.5;
    const std::string text = SaveInfoText(objects).c_str();
    CReduceObjectArray loaded;
    // The result is kept and checked later, because a failing ASSERT returns from the test at once
    // and would leave the German locale switched on for the tests that follow.
    const bool ok = LoadInfoText(CString(text), loaded);
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(text.find("emissivity=0.93\n"), std::string::npos) << text;
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded.GetObjectParameters(false)->emissivity, 0.93f);
    EXPECT_EQ(loaded.GetFOV(false)->ihFov, 1234.5);
}

TEST(ReduceRecords, KindsOfDifferentClassesNeverCompareEqual) {
    TSharedPtr<IReduceObject> fov = reduceObjectFactory().Create(CString("FOV"));
    TSharedPtr<IReduceObject> workspace = reduceObjectFactory().Create(CString("Workspace"));
    // Equals accepts any record, so it has to compare the kinds before it looks at fields.
    EXPECT_FALSE(fov->Equals(*workspace));
}

// With true a getter creates the record if it is absent; with false it just looks and may return
// null.
TEST(ReduceRecords, TypedGettersFindTheirKindAndPreset) {
    CReduceObjectArray objects;
    ASSERT_TRUE(objects.GetObjectParameters(true));
    ASSERT_TRUE(objects.GetFOV(true));
    ASSERT_TRUE(objects.GetCorrectionCfg(true));
    ASSERT_TRUE(objects.GetAbateCfg(true));
    ASSERT_TRUE(objects.GetWorkspace(true));
    // Presets 0 and 3 leave a gap, so a getter that took the preset for a position in the array
    // would be found out.
    for (unsigned char p : {0, 3}) {
        ASSERT_TRUE(objects.GetFrameInfo(p, true));
        ASSERT_TRUE(objects.GetFrameHeader(p, true));
        ASSERT_TRUE(objects.GetCorrection(p, true));
        ASSERT_TRUE(objects.GetFusion(p, true));
        ASSERT_TRUE(objects.GetVisualPixelData(p, true));
    }
    // Five records without a preset and five kinds for each of two presets: 5 + 5 * 2 = 15.
    EXPECT_EQ(objects.size(), 15u);
    EXPECT_EQ(objects.GetCorrection(3, false)->preset(), 3);
    EXPECT_FALSE(objects.GetCorrection(1, false));
    EXPECT_FALSE(objects.GetSourceInfo(false));
    // With true, records that belong to a preset count as well; with false a record without one is
    // required, which FOV has and Correction has not.
    EXPECT_TRUE(objects.HasObjectOfType(CCorrectionReduceObject::classTypeID(), true));
    EXPECT_FALSE(objects.HasObjectOfType(CCorrectionReduceObject::classTypeID(), false))
        << "no preset-free one";
    EXPECT_TRUE(objects.HasObjectOfType(CFOVReduceObject::classTypeID(), false));

    const CReduceObjectArray& constant = objects;
    EXPECT_EQ(constant.GetObjectByType<CFrameInfoReduceObject>(0).get(),
              objects.GetFrameInfo(0, false).get());
    objects.RemoveAllObjectsOfType(CFusionReduceObject::classTypeID());
    EXPECT_FALSE(objects.GetFusion(0, false));
    EXPECT_FALSE(objects.GetFusion(3, false));
    // Both fusion records are gone, 15 - 2 = 13. The two lookups before this passed false and so
    // added none back.
    EXPECT_EQ(objects.size(), 13u);
}

// Create may be called again on a filled record: at the same size it adds the requested tables and
// keeps the present ones, at another size it starts over.
TEST(ReduceRecords, CorrectionCreateKeepsTablesOfTheSameSizeAndCopiesAreIndependent) {
    CCorrectionReduceObject c;
    // A width of 0 is refused.
    EXPECT_FALSE(c.Create(0, 3, 1, CCorrectionReduceObject::TableAll));
    ASSERT_TRUE(c.Create(4, 3, 1, CCorrectionReduceObject::TableGain));
    EXPECT_EQ(c.flags(), CCorrectionReduceObject::TableGain);
    EXPECT_EQ(c.preset(), 1);
    // Index 11 is the last of 4 * 3 samples. A new gain table starts at 1, which changes no pixel.
    EXPECT_FLOAT_EQ(c.gain()[11], 1.0f);
    EXPECT_EQ(c.offset(), nullptr);
    c.gain()[5] = 2.5f;

    ASSERT_TRUE(c.Create(4, 3, 1, CCorrectionReduceObject::TableAll));
    EXPECT_EQ(c.flags(), CCorrectionReduceObject::TableAll);
    EXPECT_FLOAT_EQ(c.gain()[5], 2.5f) << "kept at the same size";
    // New tables start neutral: offset 0, no bad pixel, and each pixel as its own substitute, so 7
    // stands at index 7.
    EXPECT_EQ(c.offset()[0], 0);
    EXPECT_EQ(c.badPixelMap()[7], 0);
    EXPECT_EQ(c.substitutions()[7], 7u);
    EXPECT_TRUE(c.hasNUC());
    EXPECT_TRUE(c.hasBadPixels());

    TSharedPtr<CCorrectionReduceObject> copy(c.Clone());
    ASSERT_TRUE(copy);
    copy->gain()[5] = 9.0f;
    EXPECT_FLOAT_EQ(c.gain()[5], 2.5f);
    EXPECT_FALSE(copy->Equals(c));

    // Pixel 2 is marked bad and takes its value from pixel 3. The substitute must be a pixel of
    // the image, since the loader refuses others.
    c.badPixelMap()[2] = 1;
    c.substitutions()[2] = 3;
    CReduceObjectArray objects;
    objects.push_back(c.Clone());
    CReduceObjectArray loaded;
    ASSERT_TRUE(LoadInfoText(SaveInfoText(objects), loaded));
    EXPECT_TRUE(loaded[0]->Equals(c));

    ASSERT_TRUE(c.Create(2, 2, 1, CCorrectionReduceObject::TableOffset));
    EXPECT_EQ(c.flags(), CCorrectionReduceObject::TableOffset) << "a new size drops the other tables";
}

// Loading merges into the array: the source info is replaced, the FOV is not in the file and
// stays, the frame info is new. That makes 3 records.
TEST(ReduceRecords, InfoFileThroughAFileReplacesObjectsOfTheSameKindAndPreset) {
    CReduceObjectArray objects;
    objects.GetSourceInfo(true)->camera = "Cam";
    objects.GetFrameInfo(1, true)->extra.AddPlaceholder("Counter", "12", "int");
    TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    ASSERT_TRUE(SaveInfoFile(TSharedPtr<tyx::IFile>(file), objects));
    file->Seek(0, tyx::SEEK_FROM_BEGIN);

    CReduceObjectArray target;
    target.GetSourceInfo(true)->camera = "Old";
    target.GetFOV(true);
    ASSERT_TRUE(LoadInfoFile(TSharedPtr<tyx::IFile>(file), target));
    EXPECT_EQ(target.size(), 3u);
    EXPECT_EQ(target.GetSourceInfo(false)->camera, CString("Cam"));
    ASSERT_TRUE(target.GetFrameInfo(1, false));
    EXPECT_EQ(target.GetFrameInfo(1, false)->GetValueAt(0), CString("12"));
    EXPECT_TRUE(target.GetFOV(false));
}

TEST(ReduceRecords, DamagedInfoTextAnswersFalseAndLeavesTheArray) {
    struct SCase {
        const char* what;
        const char* text;
        bool ok;
    };
    // The first three cases must load: kinds and fields the reader does not know are skipped, so a
    // file with additions stays readable. A known field with a bad value is an error.
    const SCase cases[] = {
        {"good", "tyx-info 1\nobject FOV -1\nihFov=12.5\nend\n", true},
        {"unknown kind passed over", "tyx-info 1\nobject Future 0\nx=1\nend\n", true},
        {"unknown field ignored", "tyx-info 1\nobject FOV -1\nlater=1\nend\n", true},
        {"empty", "", false},
        {"wrong magic", "tyx-infx 1\n", false},
        {"later version", "tyx-info 2\n", false},
        {"no end", "tyx-info 1\nobject FOV -1\nihFov=1\n", false},
        {"field outside", "tyx-info 1\nihFov=1\n", false},
        {"line without =", "tyx-info 1\nobject FOV -1\nihFov\nend\n", false},
        {"bad bool", "tyx-info 1\nobject FOV -1\nvalid=maybe\nend\n", false},
        {"bad real", "tyx-info 1\nobject FOV -1\nihFov=1.2.3\nend\n", false},
        {"integer out of range", "tyx-info 1\nobject SourceInfo -1\nimageWidth=70000\nend\n", false},
        {"bad preset", "tyx-info 1\nobject FOV x\nend\n", false},
        {"preset out of range", "tyx-info 1\nobject FOV -2\nend\n", false},
        {"bad base64", "tyx-info 1\nobject FrameHeader 0\nheader=abc\nend\n", false},
        {"blob not whole samples", "tyx-info 1\nobject Correction 0\nwidth=1\nheight=1\ngain=AAA=\nend\n",
         false},
        {"table of the wrong size",
         "tyx-info 1\nobject Correction 0\nwidth=2\nheight=1\ngain=AAAAAA==\nend\n", false},
        {"substitution outside the image",
         "tyx-info 1\nobject Correction 0\nwidth=1\nheight=1\nsubstitutions=BQAAAA==\nbadPixels=AA==\nend\n",
         false},
        {"too many extras", "tyx-info 1\nobject FrameInfo 0\nextra.count=70000\nend\n", false},
        {"bad escape", "tyx-info 1\nobject Workspace -1\ntext=a\\qb\nend\n", false},
        {"cut escape", "tyx-info 1\nobject Workspace -1\ntext=a\\x4\nend\n", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CReduceObjectArray objects;
        // This record is the witness for failed loads, which must neither change it nor add
        // others, even if valid lines came before the bad one.
        objects.GetWorkspace(true)->text = "kept";
        EXPECT_EQ(LoadInfoText(CString(c.text), objects), c.ok);
        // After a success the size depends on the case: the FOV cases add a record, the unknown
        // kind adds none.
        if (!c.ok) {
            EXPECT_EQ(objects.size(), 1u);
            EXPECT_EQ(objects.GetWorkspace(false)->text, CString("kept"));
        }
    }
}

// Extras are found by name without regard to case, and a second value under the same name replaces
// the first. "counter" therefore overwrites "Counter" at index 0 and the count stays 2.
TEST(ReduceRecords, FrameInfoExtrasByIndexAndName) {
    CFrameInfoReduceObject info;
    info.extra.AddPlaceholder("Counter", "1", "int");
    info.extra.AddPlaceholder("Trigger", "true", "bool");
    info.extra.AddPlaceholder("counter", "2", "int");
    EXPECT_EQ(info.NumEntries(), 2u);
    EXPECT_EQ(info.GetIndex("TRIGGER"), 1);
    EXPECT_EQ(info.GetIndex("none"), -1);
    EXPECT_EQ(info.GetValueAt(0), CString("2"));
    EXPECT_EQ(info.GetTypeAt(1), CString("bool"));
    // An index past the end gives an empty string.
    EXPECT_EQ(info.GetNameAt(5), CString());
    EXPECT_TRUE(info.extra.Remove("Counter"));
    EXPECT_FALSE(info.extra.Remove("Counter"));
    // Removing an entry closes the gap, so "Trigger" moves from index 1 to 0. Indices taken
    // earlier are no longer valid after a removal.
    EXPECT_EQ(info.GetNameAt(0), CString("Trigger"));
}

// The first key rises and the second falls: 300 with 5.0 comes before 300 with 2.0, then 350, then
// 400, which gives the presets 2, 1, 3, 0.
TEST(ReduceRecords, AbateSortOrdersByRangeThenIntegrationTime) {
    tyx::TArray<SAbateSortHelper> entries;
    entries.push_back({0, 400.0f, 1.0});
    entries.push_back({1, 300.0f, 2.0});
    entries.push_back({2, 300.0f, 5.0});
    entries.push_back({3, 350.0f, 1.0});
    SAbateSortHelper::Sort(entries);
    const std::uint8_t order[] = {2, 1, 3, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i].preset, order[i]) << i;
    const CAbateCfgReduceObject defaults = CAbateCfgReduceObject::Default();
    // By default each preset stands at its own place in the order.
    EXPECT_EQ(defaults.order[7], 7);
    EXPECT_EQ(defaults.high[0], 65535);
}

TEST(ReduceRecords, VisualImageScalesIntoTheTarget) {
    CVisualPixelDataReduceObject visual;
    tyx::SBitmap target;
    EXPECT_FALSE(visual.GetScaledBitmap(target, 4, 4, 1.0f, 0, 0)) << "no pixels";
    visual.width = 2;
    visual.height = 2;
    // Three bytes per pixel with the value in the first, so one channel is enough to tell where
    // each source pixel went.
    const std::uint8_t pixels[] = {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0};
    for (std::uint8_t b : pixels)
        visual.pixels.push_back(b);
    struct SCase {
        float scale;
        std::int16_t dx, dy;
        std::uint8_t expected[16]; // red of the 4 x 4 target, rows top first
    };
    // At scale 1 the 2 x 2 image fills the target and each pixel covers a block of 2 x 2. A shift
    // of 1 moves it one column right and leaves column 0 black. At scale 0.5 it is 2 pixels wide
    // and centred, starting at (4 - 2) / 2 = 1.
    const SCase cases[] = {
        {1.0f, 0, 0, {10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40}},
        {1.0f, 1, 0, {0, 10, 10, 20, 0, 10, 10, 20, 0, 30, 30, 40, 0, 30, 30, 40}},
        {0.5f, 0, 0, {0, 0, 0, 0, 0, 10, 20, 0, 0, 30, 40, 0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.scale);
        // The same target serves all cases, so pixels the image does not cover have to come out as
        // 0 and not keep what the previous case drew.
        ASSERT_TRUE(visual.GetScaledBitmap(target, 4, 4, c.scale, c.dx, c.dy));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(target.row(y)[3 * x], c.expected[4 * y + x]) << x << "," << y;
    }
    tyx::DestroyBitmap(target);

    visual.edgePixelCount = 4;
    // Eight bytes hold the four 16-bit samples that edgePixelCount announces.
    visual.edgeImage = static_cast<std::int16_t*>(tyx::Alloc(8));
    CVisualPixelDataReduceObject copy(visual);
    EXPECT_EQ(copy.edgeImage, nullptr) << "the cache stays with its object";
    // Equals ignores the cached edge image; otherwise a copy, which starts without it, would
    // differ from its source.
    EXPECT_TRUE(copy.Equals(visual));
}

} // namespace

TEST(ReduceRecords, CorrectionFromAndToANucFile) {
    // Returns a fresh 3 x 2 file for preset 4 on each call, so the damage done by one case does
    // not reach the next.
    auto good = [] {
        tyx::CNucFile nuc;
        nuc.Create(3, 2, 4, tyx::CNucFile::TableAll);
        nuc.gain[1] = 2.0f;
        nuc.offset[2] = -7;
        nuc.badPixels[3] = 1;
        nuc.substitutions[3] = 4;
        return nuc;
    };
    struct SCase {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*damage)(tyx::CNucFile&);
        bool accepted;
    } cases[] = {
        {"whole", [](tyx::CNucFile&) {}, true},
        {"gain only",
         [](tyx::CNucFile& n) { n.offset.clear(), n.badPixels.clear(), n.substitutions.clear(); }, true},
        {"no geometry", [](tyx::CNucFile& n) { n.width = 0; }, false},
        {"short gain table", [](tyx::CNucFile& n) { n.gain.resize(5); }, false},
        {"substitute outside the image", [](tyx::CNucFile& n) { n.substitutions[0] = 6; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nuc = good();
        c.damage(nuc);
        CCorrectionReduceObject correction;
        // A small valid correction is in place beforehand, so that a refused file can be seen to
        // have left it alone.
        ASSERT_TRUE(correction.Create(1, 1, 0, CCorrectionReduceObject::TableGain));
        const CCorrectionReduceObject before = correction;
        EXPECT_EQ(correction.CreateFromNucFile(nuc), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(correction.Equals(before));
            continue;
        }
        EXPECT_EQ(correction.width, 3);
        EXPECT_EQ(correction.preset(), 4);
        tyx::CNucFile back;
        correction.WriteToNucFile(back);
        EXPECT_TRUE(back == nuc);
        EXPECT_EQ(back.width, nuc.width);
        // The sizes are compared as well, so in the gain-only case the absent tables have to stay
        // absent and may not come back filled with neutral values.
        EXPECT_EQ(back.gain.size(), nuc.gain.size());
        EXPECT_EQ(back.substitutions.size(), nuc.substitutions.size());
    }
    // Through a file of the file system, by name.
    tyx::test::CTempDir dir("reduce-nuc");
    const std::string path = dir.file("ps4.nuc");
    CCorrectionReduceObject correction;
    ASSERT_TRUE(correction.CreateFromNucFile(good()));
    ASSERT_TRUE(correction.Save(tyx::fileSystem(), path.c_str()));
    CCorrectionReduceObject loaded;
    ASSERT_TRUE(loaded.Load(tyx::fileSystem(), path.c_str()));
    EXPECT_TRUE(loaded.Equals(correction));
    // A file that cannot be opened gives false and keeps the tables loaded before.
    EXPECT_FALSE(loaded.Load(tyx::fileSystem(), dir.file("missing.nuc").c_str()));
    EXPECT_TRUE(loaded.Equals(correction));
}
