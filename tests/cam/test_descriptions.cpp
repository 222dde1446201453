/*
 * Saves camera descriptions, loads them back and compares the two records field by field, going
 * through disk files, memory files, in-memory stores and the C functions. FullDescription supplies
 * a richly filled record, Sentinel a variant of it for loads that must fail, and ExpectSame does
 * the comparing. Other tests feed hand-written XML or single store keys to Load, to fix what
 * happens on missing keys, broken files, unknown type names and oversized numbers. Each test gets
 * its own temporary directory, so file names may repeat between tests.
 */
#include "tyx/cam/CameraInfo.h"

#include "tyx/File.h"
#include "tyx/MemStore.h"
#include "tyx/Memory.h"
#include "tyx/XMLStore.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Defined in the C test file, which cannot include C++ headers, so the prototype is repeated here
// by hand. C linkage carries no parameter types, hence the linker would not notice if the two
// signatures drifted apart. The first path gets written, the second must name a file that does not
// exist.
extern "C" int RunCameraInfoFromC(const char* path, const char* missingPath);

namespace {

using tyx::CString;
using tyx::CVariant;
using tyx::cam::CParameters;
using tyx::cam::SCameraInfo;
using tyx::cam::SDeviceInfo;

// A scratch directory per test, removed afterwards.
class DescriptionsTest : public ::testing::Test {
protected:
    // Builds the name and creates nothing, so tests also use it for files that are meant to be
    // absent.
    CString Path(const char* name) const { return CString((m_dir / name).string()); }
    // The stream is a temporary that closes at the end of its statement, so the content is on disk
    // before the path is returned. Binary mode keeps bytes and line ends as given, and an earlier
    // file of the same name is replaced, which lets loops reuse one name.
    CString WriteFile(const char* name, const std::string& content) const {
        std::ofstream(m_dir / name, std::ios::binary) << content;
        return Path(name);
    }

    // Must stay ahead of m_dir: members are initialised in declaration order, and m_dir is built
    // from m_temp.path().
    const tyx::test::CTempDir m_temp{"tyxcam_descriptions"};
    const std::filesystem::path m_dir{m_temp.path()};
};

void ExpectSameDevice(const SDeviceInfo& a, const SDeviceInfo& b) {
    EXPECT_EQ(a.interfaceName, b.interfaceName);
    EXPECT_EQ(a.deviceName, b.deviceName);
    EXPECT_EQ(a.baseType, b.baseType);
    EXPECT_EQ(a.icon, b.icon);
    EXPECT_EQ(a.canConnect, b.canConnect);
    EXPECT_EQ(a.errorSummary, b.errorSummary);
    EXPECT_EQ(a.errorMessage, b.errorMessage);
    // The fatal check leaves this function when the counts differ, so the loop never indexes
    // b.params past its end. The caller carries on with its remaining fields.
    ASSERT_EQ(a.params.count(), b.params.count());
    for (std::uint32_t i = 0; i < a.params.count(); ++i) {
        SCOPED_TRACE(a.params[i].name.c_str());
        EXPECT_TRUE(a.params[i].EquivalentTo(b.params[i]));
        // Values are compared separately, so the result does not depend on whether EquivalentTo
        // looks at them.
        EXPECT_TRUE(a.params[i].value() == b.params[i].value());
    }
}

// Compares each field by itself, so a failure names the one that differs. A field added to
// SCameraInfo has to be added here and in FullDescription too, otherwise the round-trip tests pass
// without looking at it.
void ExpectSame(const SCameraInfo& a, const SCameraInfo& b) {
    EXPECT_EQ(a.icon, b.icon);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.displayName, b.displayName);
    EXPECT_EQ(a.baseModel, b.baseModel);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.serial, b.serial);
    EXPECT_EQ(a.identity, b.identity);
    EXPECT_EQ(a.controller, b.controller);
    EXPECT_EQ(a.filter, b.filter);
    EXPECT_EQ(a.infoReader, b.infoReader);
    {
        // Both devices go through the same helper; without the trace a failure would not tell comm
        // from video.
        SCOPED_TRACE("comm");
        ExpectSameDevice(a.comm, b.comm);
    }
    {
        SCOPED_TRACE("video");
        ExpectSameDevice(a.video, b.video);
    }
    EXPECT_EQ(a.dataType, b.dataType);
    EXPECT_TRUE(a.pixelType == b.pixelType);
    EXPECT_EQ(a.adBits, b.adBits);
    EXPECT_EQ(a.adBitsShift, b.adBitsShift);
    EXPECT_EQ(a.adBitsMask, b.adBitsMask);
    EXPECT_TRUE(a.offset == b.offset);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.interlaced, b.interlaced);
    EXPECT_EQ(a.commOnlyDeviceFlags, b.commOnlyDeviceFlags);
    EXPECT_EQ(a.canConnect, b.canConnect);
    EXPECT_EQ(a.errorSummary, b.errorSummary);
    EXPECT_EQ(a.errorMessage, b.errorMessage);
}

// Compares with a freshly constructed record, so the default values are not repeated in the tests.
void ExpectDefaults(const SCameraInfo& info) {
    ExpectSame(info, SCameraInfo());
}

// A description in which no field keeps its default.
SCameraInfo FullDescription() {
    SCameraInfo info;
    info.icon = "Camera";
    info.name = "KDW-A";
    info.displayName = "KDW A series";
    info.baseModel = "A6700";
    info.model = "A6750 SLS";
    info.serial = "1234";
    // The angle brackets here, and the brackets, ampersand and quotes in errorMessage below, have
    // to be escaped in an XML attribute. They make the file tests cover escaping as well.
    info.identity = "KDW-A <1234>";
    info.controller = "KDW";
    info.filter = "KDWFilter";
    info.infoReader = "KDWInfo";
    info.dataType = tyx::Flt32;
    info.pixelType = tyx::pixelUInt16;
    info.adBits = 16;
    info.adBitsShift = 2;
    info.adBitsMask = 0xFFFF;
    info.offset = tyx::SRect(1, 2, 3, 4);
    info.width = 640;
    info.height = 512;
    info.interlaced = true;
    info.commOnlyDeviceFlags = 256;
    info.canConnect = false;
    info.errorSummary = "In use";
    info.errorMessage = "The camera is held by <another> host & \"busy\"";

    info.comm.interfaceName = "GigE-Vision";
    info.comm.deviceName = "192.168.1.20";
    info.comm.baseType = "GigE-Vision";
    info.comm.icon = "Ethernet";
    info.comm.canConnect = false;
    info.comm.errorSummary = "Subnet";
    info.comm.errorMessage = "Wrong subnet";
    // Gives one entry per edit level from 0 to 4, with values from -2 to 2. Level 3, for example,
    // becomes "P3" with value 1, the entry the xmllint test looks up as "[03]".
    for (std::uint32_t level = 0; level < 5; ++level)
        info.comm.params.Add(CParameters::CEntry(tyx::strprintf("P%u", level), "Shown", "Help",
                                                 static_cast<CParameters::EEditLevel>(level),
                                                 CVariant(static_cast<int>(level) - 2)));
    CVariant method;
    method.AddEnum("GenICam", 0);
    method.AddEnum("ResTree", 1);
    // Selects "ResTree", the second choice, so that losing the selection and falling back to 0
    // would show. This is the sixth entry, at index 5.
    method.setEnumValue(1);
    info.comm.params.Add(CParameters::CEntry("Method", "Control", "", CParameters::CustomSelect, method));

    info.video.interfaceName = "Serial";
    info.video.deviceName = "/dev/ttyUSB0";
    info.video.baseType = "Serial";
    info.video.params.Add(
        CParameters::CEntry("BaudRate", "Baud rate", "", CParameters::Custom, CVariant(115200)));
    return info;
}

// A description record that a failed load must leave alone.
SCameraInfo Sentinel() {
    // Starts from the full record, so both a reset to defaults and a partly applied load would be
    // noticed.
    SCameraInfo info = FullDescription();
    info.serial = "Sentinel";
    return info;
}

TEST_F(DescriptionsTest, DefaultDescriptionRoundTrips) {
    ASSERT_TRUE(SCameraInfo().Save(Path("default.xml")));
    // Loading over a filled record proves that default values really are written: a key left out
    // of the file would leave the full value standing.
    SCameraInfo loaded = FullDescription();
    // The lists start empty, so this test does not rely on Load clearing them;
    // DeviceDescriptionsWithoutParamsLoadEmptyLists covers that.
    loaded.comm.params.RemoveAll();
    loaded.video.params.RemoveAll();
    ASSERT_TRUE(loaded.Load(Path("default.xml")));
    ExpectDefaults(loaded);
}

TEST_F(DescriptionsTest, EveryFieldRoundTrips) {
    const SCameraInfo full = FullDescription();
    ASSERT_TRUE(full.Save(Path("full.xml")));
    SCameraInfo loaded;
    ASSERT_TRUE(loaded.Load(Path("full.xml")));
    ExpectSame(loaded, full);

    // The same through open files.
    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    ASSERT_TRUE(full.Save(tyx::TSharedPtr<tyx::IFile>(file)));
    // Save and Load share the file's position, so without the rewind Load would start where Save
    // stopped.
    file->SeekToBegin();
    SCameraInfo fromFile;
    ASSERT_TRUE(fromFile.Load(tyx::TSharedPtr<tyx::IFile>(file)));
    ExpectSame(fromFile, full);

    // A description handed over as text, in a memory file attached to the caller's bytes.
    std::string text = "<configuration><key name=\"Serial\" value=\"42\"/></configuration>";
    tyx::TSharedPtr<tyx::CMemFile> attached = tyx::CMemFile::Create();
    // The file works on the string's own buffer. The string is declared first and therefore
    // destroyed last, so the bytes outlive the file.
    attached->Attach(text.data(), text.size(), false);
    SCameraInfo fromText;
    ASSERT_TRUE(fromText.Load(tyx::TSharedPtr<tyx::IFile>(attached)));
    EXPECT_EQ(fromText.serial, CString("42"));
}

// Fixes the names and the order of the stored keys. A new key must be entered in this list and in
// the key count of 23 that the xmllint test expects.
TEST_F(DescriptionsTest, KeysAreWrittenInOrderAtTheNode) {
    tyx::CMemStore store;
    FullDescription().Save(store);
    const char* const keys[] = {"Name",       "DisplayName",  "Identity",    "Serial",
                                "Model",      "BaseModel",    "Controller",  "Filter",
                                "InfoReader", "Icon",         "DataType",    "PixelType",
                                "ADBits",     "ADBitsShift",  "ADBitsMask",  "Offset",
                                "Width",      "Height",       "Interlaced",  "CommOnlyDeviceFlags",
                                "CanConnect", "ErrorSummary", "ErrorMessage"};
    const tyx::TArray<CString> names = store.GetKeyNames();
    // A fatal check, because the loop below indexes names by the length of the expected list.
    ASSERT_EQ(names.size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(names[i], CString(keys[i]));
    const tyx::TArray<CString> nodes = store.GetNodeNames();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], CString("Comm"));
    EXPECT_EQ(nodes[1], CString("Video"));
    ASSERT_TRUE(store.cd("/Comm"));
    const char* const deviceKeys[] = {"InterfaceName", "DeviceName",   "BaseType",    "Icon",
                                      "CanConnect",    "ErrorSummary", "ErrorMessage"};
    const tyx::TArray<CString> deviceNames = store.GetKeyNames();
    ASSERT_EQ(deviceNames.size(), std::size(deviceKeys));
    for (std::size_t i = 0; i < std::size(deviceKeys); ++i)
        EXPECT_EQ(deviceNames[i], CString(deviceKeys[i]));
    // Params is a child node of the device, which is why it is missing from the key list above.
    EXPECT_TRUE(store.HasNode("Params"));
    EXPECT_EQ(store.GetString("InterfaceName", ""), CString("GigE-Vision"));
}

// The file is read back by an independent XML tool, not by our own parser.
std::string XPath(const CString& file, const std::string& expression) {
    // The expression is wrapped in single quotes because it contains double quotes itself, so
    // neither it nor the path may contain a single quote. Error output is discarded: a query that
    // fails yields whatever reached standard output, usually nothing, and the comparison in the
    // caller then reports it.
    const std::string command = "xmllint --xpath '" + expression + "' '" + file.str() + "' 2>/dev/null";
    int status = 0;
    std::string out = tyx::test::RunCommand(command, &status);
    // The text differs from the expected answers, so a command that could not be started appears
    // as a readable mismatch.
    if (status == -1)
        return "<popen failed>";
    if (!out.empty() && out.back() == '\n') // xmllint ends its answer with a line feed
        out.pop_back();
    return out;
}

TEST_F(DescriptionsTest, AnIndependentParserFindsTheKeys) {
    // The shell answers with a nonzero status when it cannot find the command, so the test is
    // skipped on hosts without the tool.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
        TYX_SKIP_MISSING() << "xmllint is not installed";
    const CString path = Path("camera.xml");
    ASSERT_TRUE(FullDescription().Save(path));
    const std::string root = "/configuration";
    const std::string comm = root + "/node[@name=\"Comm\"]";
    const std::string params = comm + "/node[@name=\"Params\"]";
    // XPath's string() resolves entities, so the expected texts are the plain ones. The count of
    // 23 covers the direct children of the root only, since the device keys sit inside their own
    // nodes. Entry nodes are named by a two-digit index, so "[05]" is the Method entry that
    // follows P0 to P4.
    const struct {
        std::string expression;
        std::string value;
    } cases[] = {
        {"string(" + root + "/key[@name=\"Name\"]/@value)", "KDW-A"},
        {"string(" + root + "/key[@name=\"Identity\"]/@value)", "KDW-A <1234>"},
        {"string(" + root + "/key[@name=\"DataType\"]/@value)", "Flt32"},
        {"string(" + root + "/key[@name=\"Width\"]/@value)", "640"},
        {"string(" + root + "/key[@name=\"ErrorMessage\"]/@value)",
         "The camera is held by <another> host & \"busy\""},
        {"count(" + root + "/key)", "23"},
        {"string(" + comm + "/key[@name=\"InterfaceName\"]/@value)", "GigE-Vision"},
        {"string(" + params + "/key[@name=\"Count\"]/@value)", "6"},
        {"string(" + params + "/node[@name=\"[03]\"]/key[@name=\"EditLevel\"]/@value)", "Internal"},
        {"string(" + params + "/node[@name=\"[05]\"]/key[@name=\"Name\"]/@value)", "Method"},
        {"string(" + root + "/node[@name=\"Video\"]/key[@name=\"DeviceName\"]/@value)", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XPath(path, c.expression), c.value) << c.expression;
}

TEST_F(DescriptionsTest, MissingKeysKeepTheRecordsValues) {
    const CString path =
        WriteFile("name.xml", "<configuration><key name=\"Name\" value=\"KDW-X\"/></configuration>");
    SCameraInfo loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.name, CString("KDW-X"));
    SCameraInfo expected;
    expected.name = "KDW-X";
    ExpectSame(loaded, expected);

    // The second record starts with values of its own, which shows that Load does not reset the
    // record before reading the keys it finds.
    SCameraInfo custom;
    custom.serial = "77";
    custom.adBits = 12;
    ASSERT_TRUE(custom.Load(path));
    EXPECT_EQ(custom.serial, CString("77"));
    EXPECT_EQ(custom.adBits, 12);
}

// Well-formed XML with the right root but no keys counts as a successful load, unlike the
// zero-length file in the next test.
TEST_F(DescriptionsTest, ADescriptionWithoutKeysGivesTheDefaults) {
    for (const char* text :
         {"<configuration/>", "<?xml version=\"1.0\"?>\n<configuration></configuration>\n"}) {
        SCOPED_TRACE(text);
        SCameraInfo loaded;
        ASSERT_TRUE(loaded.Load(WriteFile("empty.xml", text)));
        ExpectDefaults(loaded);
    }
}

TEST_F(DescriptionsTest, UnreadableFilesLeaveTheRecordUnchanged) {
    // Several cases carry a Name key, so a loader that stored keys while still parsing, or
    // accepted a wrong root element, would change the record.
    const struct {
        const char* what;
        const char* content; // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"cut short", "<configuration><key name=\"Name\" value=\"Broken"},
        {"unbalanced", "<configuration><node name=\"Comm\"></configuration>"},
        {"not XML", "Name=KDW-A\nSerial=1\n"},
        {"binary", "\x01\x02\xff\xfe\x80"},
        {"foreign document", "<html><body><key name=\"Name\" value=\"KDW-A\"/></body></html>"},
        {"foreign root around a description",
         "<settings><configuration><key name=\"Name\" value=\"KDW-A\"/></configuration></settings>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = c.content ? WriteFile("bad.xml", c.content) : Path("absent.xml");
        // A fresh record for each case keeps damage done by one from showing up in the next.
        SCameraInfo record = Sentinel();
        EXPECT_FALSE(record.Load(path));
        ExpectSame(record, Sentinel());
        EXPECT_FALSE(tyxcamCameraInfo_Load(&record, path.c_str()));
        ExpectSame(record, Sentinel());
    }
    SCameraInfo record = Sentinel();
    // Null arguments are answered with false and leave the record alone, just like a bad file.
    EXPECT_FALSE(record.Load(nullptr, Path("x.xml")));
    EXPECT_FALSE(record.Load(tyx::TSharedPtr<tyx::IFile>()));
    ExpectSame(record, Sentinel());
}

TEST_F(DescriptionsTest, SaveFailsWhereNothingCanBeWritten) {
    // Save does not create missing parent directories; it answers false.
    EXPECT_FALSE(SCameraInfo().Save(Path("no/such/dir/camera.xml")));
    EXPECT_FALSE(SCameraInfo().Save(nullptr, Path("camera.xml")));
    EXPECT_FALSE(SCameraInfo().Save(tyx::TSharedPtr<tyx::IFile>()));
}

// Type names are matched without regard to case and saved in one fixed spelling, so "uint16" comes
// back as "UInt16". A name that is not known, the empty one included, does not keep the old type:
// it becomes DataTypeError and is saved as "Error".
TEST_F(DescriptionsTest, DataTypeTexts) {
    const struct {
        const char* text;
        tyx::EDataType type;
        const char* saved;
    } cases[] = {
        {"UInt16", tyx::UInt16, "UInt16"}, {"uint16", tyx::UInt16, "UInt16"},
        {"INT8", tyx::Int8, "Int8"},       {"flt64", tyx::Flt64, "Flt64"},
        {"RGB48", tyx::RGB48, "RGB48"},    {"Float", tyx::DataTypeError, "Error"},
        {"", tyx::DataTypeError, "Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tyx::CMemStore store;
        store.SetString("DataType", c.text);
        SCameraInfo info;
        info.Load(store);
        EXPECT_EQ(info.dataType, c.type);
        // A second store, so the text read back must come from Save and cannot be the input.
        tyx::CMemStore saved;
        info.Save(saved);
        EXPECT_EQ(saved.GetString("DataType", ""), CString(c.saved));
    }
}

// Values too large for a field lose their high bits instead of being clamped or refused: 70000
// becomes 70000 - 65536 = 4464, and -1 becomes 65535 in the 16-bit height. A key that is present
// but not numeric gives 0, whereas a missing key keeps the old value.
TEST_F(DescriptionsTest, NumbersAreCutToTheirFields) {
    const struct {
        const char* key;
        const char* text;
        long expected;
    } cases[] = {
        {"Width", "70000", 70000 & 0xFFFF},
        {"Height", "-1", 0xFFFF},
        {"ADBits", "4294967298", 2}, // 2^32 + 2
        {"Width", "not a number", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + std::string("=") + c.text);
        tyx::CMemStore store;
        store.SetString(c.key, c.text);
        SCameraInfo info;
        info.Load(store);
        // Widened to long so that fields of different types share one comparison. Keys other than
        // Width and Height fall through to adBits, so a case for another field needs its own
        // branch.
        const long got = CString(c.key) == "Width"    ? info.width
                         : CString(c.key) == "Height" ? info.height
                                                      : info.adBits;
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(DescriptionsTest, DeviceDescriptionsWithoutParamsLoadEmptyLists) {
    tyx::CMemStore store;
    store.cdin("Comm");
    store.SetString("DeviceName", "COM3");
    // Back to the root, because Load reads from the store's current node.
    store.cdout();
    SCameraInfo info = FullDescription();
    info.Load(store);
    EXPECT_EQ(info.comm.deviceName, CString("COM3"));
    EXPECT_EQ(info.comm.interfaceName, CString("GigE-Vision")) << "a missing key keeps the value";
    // Parameter lists are replaced as a whole: the six comm entries vanish although the other
    // device fields keep their values. The video list is emptied even though the store has no
    // Video node.
    EXPECT_EQ(info.comm.params.count(), 0u);
    EXPECT_EQ(info.video.params.count(), 0u);
    EXPECT_FALSE(store.HasNode("Video")) << "loading adds nothing to the store";
}

TEST_F(DescriptionsTest, CopiesAreDeep) {
    SCameraInfo original = FullDescription();
    SCameraInfo copy(original);
    // Changes the selection from 1 to 0 in the copy. If the two records shared their lists, the
    // original would change as well.
    copy.comm.params["Method"].setValue(CVariant(0));
    copy.video.params.RemoveAll();
    copy.name = "Other";
    EXPECT_EQ(original.comm.params["Method"].value().getEnumValue(), 1);
    EXPECT_EQ(original.video.params.count(), 1u);
    EXPECT_EQ(original.name, CString("KDW-A"));
    // Assigning over the altered copy must bring back the removed video entry, the selection and
    // the name.
    copy = original;
    ExpectSame(copy, original);
}

TEST_F(DescriptionsTest, CFunctions) {
    tyxcamCameraInfo* info = tyxcamCameraInfo_Alloc();
    ASSERT_NE(info, nullptr);
    ExpectDefaults(*info);
    info->identity = "Cam <7>";
    char* identity = tyxcamCameraInfo_identity(info);
    ASSERT_NE(identity, nullptr);
    EXPECT_STREQ(identity, "Cam <7>");
    // The returned text is a block of its own that the caller has to release with tyxFree.
    tyxFree(identity);

    tyxcamCameraInfo* clone = tyxcamCameraInfo_Clone(info);
    ASSERT_NE(clone, nullptr);
    // Also prepares the load below: the clone now differs from the file, so getting "Cam <7>" back
    // proves that the file was read.
    clone->identity = "changed";
    EXPECT_EQ(info->identity, CString("Cam <7>"));

    const CString path = Path("c.xml");
    EXPECT_TRUE(tyxcamCameraInfo_Save(info, path.c_str()));
    EXPECT_TRUE(tyxcamCameraInfo_Load(clone, path.c_str()));
    EXPECT_EQ(clone->identity, CString("Cam <7>"));
    EXPECT_FALSE(tyxcamCameraInfo_Load(clone, Path("absent.xml").c_str()));
    EXPECT_EQ(clone->identity, CString("Cam <7>"));
    EXPECT_FALSE(tyxcamCameraInfo_Save(info, Path("no/dir/c.xml").c_str()));
    tyxcamCameraInfo_Free(clone);
    tyxcamCameraInfo_Free(info);
    // Freeing null does nothing, so C callers need no check of their own.
    tyxcamCameraInfo_Free(nullptr);

    // A nonzero result is the number of the check that failed in the C function.
    EXPECT_EQ(RunCameraInfoFromC(Path("from_c.xml").c_str(), Path("absent.xml").c_str()), 0);
}

} // namespace
