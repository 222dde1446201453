// What writes to the emulated Kdw camera's tree do (the device's value-set callback): cached
// settings and drift models, calibration loads and unloads, the NUC command sequence, saved NUC
// files, and the calibration branch rebuilt from the manifest of the tree's file store, checked in
// the tree, in the device's cache, and by the sqlite3 program on a copy of the database.
#include "KDWEmulatorDevice.h"

#include "restree/ResTree.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/kdw/ManifestFile.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The SEmuTree constructor calls this before it asks the interface factory for "KDWEmu"; a false
// result leaves the fixture without a tree.
extern "C" bool tyxInitPlugin();

using tyx::CString;
using tyx::CVariant;
using tyx::TSharedPtr;
using tyx::cam::CKDWEmulatorDevice;
using tyx::cam::IDevice;
using tyx::cam::SDeviceInfo;

namespace {

// The tests use this one path to replace, read back and delete the manifest, so each of them works
// on the same file of the tree's store.
constexpr const char* kManifestPath = "/flashfs/system/cal/manifest.xml";

// Gives an empty string both for an empty value and for a failed read, so a test that expects ""
// cannot tell the two apart. The text is handed out by the tree library and is given back through
// resFreeString whatever the outcome; the result is a copy.
std::string Text(resSResTree* tree, const char* path) {
    char* text = nullptr;
    std::string out;
    if (resGetString(tree, path, &text) == reserrOk && text)
        out = text;
    resFreeString(&text);
    return out;
}

// Builds a path below one preset: P(2, ".cal.tag") gives ".system.settings.p2.cal.tag". The preset
// becomes a single character, so it must be 0 to 9, and name must bring its own leading dot.
std::string P(int preset, const char* name) {
    std::string path(".system.settings.p");
    path += static_cast<char>('0' + preset);
    path += name;
    return path;
}
// The same for a preset's drift model: D(2, ".G6") gives ".system.settings.tdrift.p2.G6". The
// small p matters, because the device's cache does not follow a drift path written with a capital
// P.
std::string D(int preset, const char* name) {
    std::string path(".system.settings.tdrift.p");
    path += static_cast<char>('0' + preset);
    path += name;
    return path;
}

// Asks the shell's own "command -v" and keeps just the exit status, with the output thrown away.
// The name goes into the command as it stands, so pass a plain program name without spaces or
// shell characters.
bool HasProgram(const char* name) {
    std::string command("command -v ");
    command += name;
    command += " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A calibration of the test manifests: tag "cal<i>", the drift model and integration width
// distinct per index.
CManifestFile::SCal Cal(int i) {
    CManifestFile::SCal cal;
    std::string tag("cal");
    tag += std::to_string(i);
    cal.tag = CString(tag);
    std::string name(tag);
    name += " name";
    cal.name = CString(name);
    cal.cameraType = "QS5410";
    cal.cameraSerial = "EMU-0001";
    cal.windowWidth = 640;
    cal.windowHeight = 512;
    // Even indexes get 0 and odd ones 1, which the rebuilt branch shows as "Integration" for cal0
    // and "Readout" for cal1.
    cal.readoutMode = static_cast<std::uint8_t>(i % 2);
    // The width tells which calibration was loaded: cal2 gives 1002 and cal5 gives 1005. None of
    // these equals the widths the presets start with in these tests (6250, 3125, 1563).
    cal.integrationWidth = 1000u + static_cast<std::uint32_t>(i);
    cal.digitalGain = 1.0f;
    cal.tdriftEnabled = true;
    cal.tdriftOrder = 3;
    cal.tdriftGOrder = 2;
    cal.tdriftModel = 1;
    // This value and the other drift values are sums of powers of two, so they survive the step
    // from the manifest's double to the cache's float without rounding. The two sensor values
    // differ so that a swap would show.
    cal.tdriftTS0 = 25.5;
    cal.tdriftTS1 = 24.5;
    using S = CManifestFile::SCal;
    // Pointers to members let one loop fill fourteen separately named fields. The order in each
    // table must follow the number in the field's name, since the tests compute the expected value
    // from the index.
    double S::*const c[] = {&S::tdriftC0, &S::tdriftC1, &S::tdriftC2, &S::tdriftC3,
                            &S::tdriftC4, &S::tdriftC5, &S::tdriftC6};
    double S::*const g[] = {&S::tdriftG0, &S::tdriftG1, &S::tdriftG2, &S::tdriftG3,
                            &S::tdriftG4, &S::tdriftG5, &S::tdriftG6};
    for (int k = 0; k < 7; ++k) {
        // C0 to C6 become 0.25, 0.5 up to 1.75, and G0 to G6 become 0.5, 1.0 up to 3.5. At the
        // same index G is twice C, so a load that mixed up the two sets would fail.
        cal.*c[k] = 0.25 * (k + 1);
        cal.*g[k] = 0.5 * (k + 1);
    }
    cal.tdriftR = 21.5;
    cal.tdriftB = 3574.5;
    cal.tdriftF = 1.5;
    return cal;
}

// An emulated camera's tree, comm side only, with the device itself for its cache.
struct SEmuTree {
    TSharedPtr<IDevice> device;
    // The same object as device, seen as its concrete class to reach settings(), vfs() and
    // ValueSetCallback(). It owns nothing and must not be used once device is gone; it stays null
    // when the cast fails.
    CKDWEmulatorDevice* emu = nullptr;
    // Null until Open has succeeded, and the one sign of a failed setup: a constructor cannot
    // report a fatal assertion to its test, so each test asserts tree right after building the
    // fixture.
    resSResTree* tree = nullptr;
    tyx::test::CTempDir dir{"kdwemu-writes"};

    // The name under which the device's in-memory file system holds the database of this model;
    // Sql looks the file up by it.
    tyx::CString image;

    explicit SEmuTree(int model = 0) : image(CKDWEmulatorDevice::ImageFileName(model)) {
        // A function-local static, so the plugin is initialised once per process however many
        // fixtures are built, and later fixtures reuse the first result.
        static const bool loaded = tyxInitPlugin();
        if (!loaded)
            return;
        TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
        device = emulator ? emulator->CreateDevice() : TSharedPtr<IDevice>();
        // A null device gives a null emu here, so the check before Open covers a missing
        // interface, a missing device and a device of another class together.
        emu = dynamic_cast<CKDWEmulatorDevice*>(device.get());
        SDeviceInfo info;
        info.interfaceName = "KDWEmu";
        info.params.Add(tyx::cam::CParameters::CEntry("Model", "Model", "", tyx::cam::CParameters::Never,
                                                      CVariant(model)));
        // Opens the command channel alone. A test that needs frames opens the video channel on the
        // same device itself.
        if (emu && device->Open(info, IDevice::kCommChannel))
            tree = device->GetResTree();
    }
    // Closes the device even when Open failed or tree is null; the one case it leaves out is a
    // device that was not created.
    ~SEmuTree() {
        if (device)
            device->Close();
    }
    // Replaces the camera's manifest with bytes (the camera file store of the tree).
    bool PutManifest(const std::string& bytes) {
        // Serves the file in chunks out of the caller's string. It holds a reference and no copy,
        // so bytes must stay alive until resSendFile returns.
        struct SSource {
            const std::string& bytes;
            static int Read(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
                const auto* self = static_cast<SSource*>(context);
                // A chunk that would run past the end is refused whole and nothing is copied: with
                // 10 bytes, offset 8 and count 4 reach 12, so the result is 1.
                if (offset + count > self->bytes.size())
                    return 1;
                std::memcpy(data, self->bytes.data() + offset, count);
                return 0;
            }
        } source{bytes};
        // Sending a manifest changes the file store alone. The calibration branch keeps its old
        // content until Reload is called.
        return resSendFile(tree, kManifestPath, static_cast<std::uint32_t>(bytes.size()), &SSource::Read,
                           &source, nullptr, nullptr) == reserrOk;
    }
    // Saves manifest with CManifestFile::Save into the scratch folder, checks it with xmllint when
    // there is one, and makes it the camera's manifest.
    bool PutManifest(const CManifestFile& manifest, const char* name) {
        // The name matters just inside the scratch folder; the camera gets the bytes under
        // kManifestPath in any case.
        const std::string path = dir.file(name);
        if (!manifest.Save(CString(path)))
            return false;
        // An additional check that does not gate the send: without xmllint it is skipped, and a
        // complaint marks the test as failed while the manifest still goes to the camera.
        if (HasProgram("xmllint")) {
            // Starts at a value that is not success, so a command that could not be run does not
            // pass as a clean exit.
            int status = -1;
            std::string command("xmllint --noout ");
            command += tyx::test::ShellQuote(path);
            command += " 2>&1";
            tyx::test::RunCommand(command, &status);
            EXPECT_EQ(0, status) << path;
        }
        // Reads the saved file back in binary mode so that the camera gets byte for byte what Save
        // wrote, with no line-end conversion.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return PutManifest(bytes.str());
    }
    // The write itself is the command. A true result says that the tree took the write, not that
    // calibrations were found; callers look at Children and Flag for that.
    bool Reload() { return resSetBool(tree, ".system.calib.reload", true, true) == reserrOk; }
    // Reads as false when the node cannot be read as well, so a test that expects false should
    // first have set the flag to true.
    bool Flag() {
        bool flag = false;
        resGetBool(tree, ".system.calib.isFactoryCalibrated", &flag);
        return flag;
    }
    // Lists the names of the direct children, without their paths, in the order the tree gives
    // them. The names are copied before the list is freed. A failed call and a node without
    // children both give an empty vector.
    std::vector<std::string> Children(const char* path) {
        char* list = nullptr;
        std::vector<std::string> out;
        if (resGetChildren(tree, path, &list) == reserrOk)
            for (const char* c = resGetFirstChild(list); c && *c; c = resGetNextChild(c))
                out.emplace_back(c);
        resFreeString(&list);
        return out;
    }
    // The output of the sqlite3 program for query on a copy of the database as it stands.
    std::string Sql(const std::string& query) {
        // The query runs on a copy so that the sqlite3 program has a real file to open and cannot
        // touch the bytes the device is working on. Each call overwrites the copy of the call
        // before.
        const std::string copy = dir.file("copy.resdb");
        {
            tyx::cam::SVFSFileEntry* e = emu->vfs().find(image);
            // A database that is not in the file system yields a text that no query here gives as
            // its result, so a comparison with a literal fails with a readable reason.
            if (!e)
                return "no file";
            // Held while the bytes are written out, so that a write from another thread cannot
            // change the content halfway through the copy. The closing brace below ends both the
            // lock and the stream, so the copy is complete on disk before sqlite3 opens it.
            tyx::CAutoCriticalSection guard(e->lock);
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(e->content.data()),
                      static_cast<std::streamsize>(e->content.size()));
        }
        std::string command("sqlite3 ");
        command += tyx::test::ShellQuote(copy);
        command += ' ';
        command += tyx::test::ShellQuote(query);
        // Error messages join the output, so a query that fails shows its reason in the mismatch
        // instead of an empty string.
        command += " 2>&1";
        return tyx::test::RunCommand(command);
    }
};

// Gives the calibrations cal0 to cal(count - 1) in that order. A count of 0 gives a manifest with
// a header and no calibration, which a test can fill itself. A refused calibration fails the test
// but the rest are still added.
CManifestFile Manifest(int count) {
    CManifestFile manifest;
    manifest.New("QS5410", "EMU-0001");
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(manifest.AddCal(Cal(i)));
    return manifest;
}

// ---- The cached settings --------------------------------------------------------------------------

// Writes of the settings group reach the cache whatever the case of the path; a drift path with a
// capital P, a preset digit above 3 and a coefficient index out of range reach nothing.
TEST(KdwEmulatorWrites, CachedSettingsFollowTheTable) {
    // One device serves all rows of the table below, so a row sees what the earlier rows left in
    // the cache.
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    struct SCase {
        const char* path;
        // Handed to the callback by address just as the tree would hand it over, with type, value
        // and size all filled in.
        resSValue value;
        // The field the write must change (or, with changes false, must leave) in the cache.
        float (*field)(const tyx::cam::SEmulatorSettings&);
        // Compared in rows with changes true. In the other rows the cache is compared with its own
        // state before the write, so the number there is just a note, such as the -1 of the last
        // row.
        float expected;
        bool changes;
    };
    // Value builders for the table. Each one sets the union member that belongs to its type and
    // the matching size, because the callback gets the raw structure with no tree in between to
    // correct it.
    const auto intValue = [](int v) {
        resSValue r{};
        r.type = resTypeInt32;
        r.value.int32Value = v;
        r.size = 4;
        return r;
    };
    const auto dblValue = [](double v) {
        resSValue r{};
        r.type = resTypeDouble;
        r.value.doubleValue = v;
        r.size = 8;
        return r;
    };
    const auto boolValue = [](bool v) {
        resSValue r{};
        r.type = resTypeBool;
        r.value.boolValue = v;
        r.size = 1;
        return r;
    };
    using S = tyx::cam::SEmulatorSettings;
    // The order of the rows counts. Preset 9 is refused after preset 2 was set, so activePreset
    // must still be 2; the TS2 and C7 rows look at TS1 and C6, the last elements set a few rows
    // earlier, where a write one past the array's end could show up.
    const SCase cases[] = {
        {".system.settings.p0.frameWidth", intValue(100000),
         [](const S& s) { return static_cast<float>(s.frameWidth[0]); }, 100000, true},
        {".SYSTEM.SETTINGS.P0.FRAMEWIDTH", intValue(123456),
         [](const S& s) { return static_cast<float>(s.frameWidth[0]); }, 123456, true},
        {".system.settings.P3.integrationWidth", intValue(777),
         [](const S& s) { return static_cast<float>(s.integrationWidth[3]); }, 777, true},
        {".system.settings.p2.dwellCount", intValue(5),
         [](const S& s) { return static_cast<float>(s.dwellCount[2]); }, 5, true},
        {".system.settings.p1.subframe", boolValue(false),
         [](const S& s) { return s.subframe[1] ? 1.0f : 0.0f; }, 0, true},
        {".system.settings.p1.digitalGain", dblValue(1.5), [](const S& s) { return s.digitalGain[1]; }, 1.5f,
         true},
        {".system.settings.p2.digitalOffset", dblValue(-7), [](const S& s) { return s.digitalOffset[2]; }, -7,
         true},
        {".system.settings.activePreset", intValue(2), [](const S& s) { return float(s.activePreset); }, 2,
         true},
        {".system.settings.activePreset", intValue(9), [](const S& s) { return float(s.activePreset); }, 2,
         false},
        {".system.settings.tdrift.p1.enabled", boolValue(false),
         [](const S& s) { return s.drift[1].enabled ? 1.0f : 0.0f; }, 0, true},
        {".system.settings.tdrift.P0.enabled", boolValue(false),
         [](const S& s) { return s.drift[0].enabled ? 1.0f : 0.0f; }, 1, false},
        {".system.settings.tdrift.p2.order", intValue(4), [](const S& s) { return float(s.drift[2].order); },
         4, true},
        {".system.settings.tdrift.p2.gorder", intValue(3),
         [](const S& s) { return float(s.drift[2].gorder); }, 3, true},
        {".system.settings.tdrift.p2.model", intValue(0), [](const S& s) { return float(s.drift[2].model); },
         0, true},
        {".system.settings.tdrift.p3.r", dblValue(2.5), [](const S& s) { return s.drift[3].r; }, 2.5f, true},
        {".system.settings.tdrift.p3.b", dblValue(3.5), [](const S& s) { return s.drift[3].b; }, 3.5f, true},
        {".system.settings.tdrift.p3.f", dblValue(4.5), [](const S& s) { return s.drift[3].f; }, 4.5f, true},
        {".system.settings.tdrift.p0.TS1", dblValue(9.5), [](const S& s) { return s.drift[0].TS[1]; }, 9.5f,
         true},
        {".system.settings.tdrift.p0.C6", dblValue(8.5), [](const S& s) { return s.drift[0].C[6]; }, 8.5f,
         true},
        {".system.settings.tdrift.p0.G5", dblValue(7.5), [](const S& s) { return s.drift[0].G[5]; }, 7.5f,
         true},
        // Beyond the arrays and the presets: nothing, not even a neighbouring field.
        {".system.settings.tdrift.p0.TS2", dblValue(6.5), [](const S& s) { return s.drift[0].TS[1]; }, 9.5f,
         false},
        {".system.settings.tdrift.p0.C7", dblValue(6.5), [](const S& s) { return s.drift[0].C[6]; }, 8.5f,
         false},
        {".system.settings.tdrift.p4.r", dblValue(6.5), [](const S& s) { return s.drift[3].r; }, 2.5f, false},
        {".system.settings.p4.frameWidth", intValue(1), [](const S& s) { return float(s.frameWidth[3]); }, -1,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Each field function turns its setting into a float, so one table can hold integers,
        // flags and reals. The integers used here are small enough for a float to hold them
        // exactly.
        const float before = c.field(t.emu->settings());
        // Calls the callback directly instead of writing through the tree. This way paths such as
        // p4 or C7 reach the device code whether or not the tree has such a node.
        t.emu->ValueSetCallback(t.tree, c.path, &c.value);
        const float after = c.field(t.emu->settings());
        if (c.changes)
            EXPECT_EQ(c.expected, after);
        else
            EXPECT_EQ(before, after);
    }
}

// The sequencing mode from its text, through the tree; an unknown text (which the tree itself
// refuses) gives 255 when the callback is called directly, and the acquisition runs one preset.
TEST(KdwEmulatorWrites, SequencingModeFromItsText) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    // The starting mode, in which the acquisition delivers one preset.
    EXPECT_EQ(0, t.emu->settings().sequencingMode);
    // The cached number comes from the text: "Preset Sequencing" is 1 and "Superframing" is 2.
    // Setting 2 first and 1 afterwards shows that each text is looked up anew.
    ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.presetSequencingMode", "Superframing", true));
    EXPECT_EQ(2, t.emu->settings().sequencingMode);
    ASSERT_EQ(reserrOk,
              resSetString(t.tree, ".system.settings.presetSequencingMode", "Preset Sequencing", true));
    EXPECT_EQ(1, t.emu->settings().sequencingMode);
    // The tree turns the text down before the device sees it, so the cache keeps the 1 of the last
    // accepted write.
    EXPECT_NE(reserrOk, resSetString(t.tree, ".system.settings.presetSequencingMode", "Sideways", true));
    EXPECT_EQ(1, t.emu->settings().sequencingMode);
    // A writable array, because the value structure takes a pointer to non-const characters.
    char text[] = "Sideways";
    resSValue v{};
    v.type = resTypeASCII;
    v.value.asciiValue = text;
    // Counts the closing zero too: 8 letters give a size of 9.
    v.size = sizeof text;
    t.emu->ValueSetCallback(t.tree, ".system.settings.presetSequencingMode", &v);
    EXPECT_EQ(255, t.emu->settings().sequencingMode);
}

// ---- Calibration loads and unloads ---------------------------------------------------------------

TEST(KdwEmulatorWrites, CalibrationLoadCopiesTheTagWidthAndDriftModel) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    // The order needed for a load is manifest, reload, loadtag, load: the load takes its values
    // from the branch, and the branch follows the manifest only after a reload.
    ASSERT_TRUE(t.PutManifest(Manifest(3), "three.xml"));
    ASSERT_TRUE(t.Reload());
    // Names the calibration to load but starts nothing; the write of true to ".cal.load" does the
    // work.
    ASSERT_EQ(reserrOk, resSetString(t.tree, P(2, ".cal.loadtag").c_str(), "cal2", true));

    // False does nothing.
    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(2, ".cal.load").c_str(), false, true));
    EXPECT_EQ("", Text(t.tree, P(2, ".cal.tag").c_str()));
    // The width preset 2 has before any load, so the 1002 checked below can come only from the
    // calibration.
    EXPECT_EQ(1563u, t.emu->settings().integrationWidth[2]);

    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(2, ".cal.load").c_str(), true, true));
    EXPECT_EQ("cal2", Text(t.tree, P(2, ".cal.tag").c_str()));
    std::uint32_t width = 0;
    EXPECT_EQ(reserrOk, resGetUInt32(t.tree, P(2, ".integrationWidth").c_str(), &width));
    // From Cal(2): 1000 + 2.
    EXPECT_EQ(1002u, width);
    int order = 0, gorder = 0;
    EXPECT_EQ(reserrOk, resGetInt(t.tree, D(2, ".order").c_str(), &order));
    EXPECT_EQ(reserrOk, resGetInt(t.tree, D(2, ".gorder").c_str(), &gorder));
    EXPECT_EQ(3, order);
    EXPECT_EQ(2, gorder);
    double g6 = 0;
    EXPECT_EQ(reserrOk, resGetDouble(t.tree, D(2, ".G6").c_str(), &g6));
    // From Cal: 0.5 * (6 + 1). The last coefficient shows that the whole set was copied.
    EXPECT_DOUBLE_EQ(3.5, g6);

    // The same values reached the device through the callback.
    const tyx::cam::SEmulatorSettings s = t.emu->settings();
    // The load writes into the tree, and those writes come back through the value-set callback to
    // update the cache. Checking both sides shows that the nested writes were not lost.
    EXPECT_EQ(1002u, s.integrationWidth[2]);
    const tyx::cam::SDriftModel& d = s.drift[2];
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(3, d.order);
    EXPECT_EQ(2, d.gorder);
    EXPECT_EQ(1, d.model);
    EXPECT_FLOAT_EQ(25.5f, d.TS[0]);
    EXPECT_FLOAT_EQ(24.5f, d.TS[1]);
    // Same formula as in Cal, in float: for k = 3 the pair is 1.0 and 2.0.
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(0.25f * (k + 1), d.C[k]) << k;
        EXPECT_FLOAT_EQ(0.5f * (k + 1), d.G[k]) << k;
    }
    EXPECT_FLOAT_EQ(21.5f, d.r);
    EXPECT_FLOAT_EQ(3574.5f, d.b);
    EXPECT_FLOAT_EQ(1.5f, d.f);
    // Preset 1 is untouched.
    EXPECT_EQ(3125u, s.integrationWidth[1]);
}

// A tag the branch does not hold (or none) writes the tag and nothing else: the width and the
// drift model keep their values in the tree and the cache.
TEST(KdwEmulatorWrites, LoadOfAnUnknownTagWritesOnlyTheTag) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    ASSERT_TRUE(t.PutManifest(Manifest(1), "one.xml"));
    ASSERT_TRUE(t.Reload());
    for (const char* tag : {"nosuch", ""}) {
        SCOPED_TRACE(tag);
        // A copy, not a view: the later writes must not change what the test compares with.
        const tyx::cam::SEmulatorSettings before = t.emu->settings();
        // Gives the tag a known old value in each round. Without it the empty tag would pass even
        // if the load had written nothing.
        ASSERT_EQ(reserrOk, resSetString(t.tree, P(0, ".cal.tag").c_str(), "old", true));
        ASSERT_EQ(reserrOk, resSetString(t.tree, P(0, ".cal.loadtag").c_str(), tag, true));
        ASSERT_EQ(reserrOk, resSetBool(t.tree, P(0, ".cal.load").c_str(), true, true));
        EXPECT_EQ(tag, Text(t.tree, P(0, ".cal.tag").c_str()));
        const tyx::cam::SEmulatorSettings after = t.emu->settings();
        EXPECT_EQ(before.integrationWidth[0], after.integrationWidth[0]);
        // Compares the whole drift model byte for byte, so a change in any of its fields is
        // noticed without naming them.
        EXPECT_EQ(0, std::memcmp(&before.drift[0], &after.drift[0], sizeof after.drift[0]));
        std::uint32_t width = 0;
        EXPECT_EQ(reserrOk, resGetUInt32(t.tree, P(0, ".integrationWidth").c_str(), &width));
        EXPECT_EQ(6250u, width);
    }
}

TEST(KdwEmulatorWrites, UnloadsResetThePreset) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    // The tag and the NUC name are written straight into the tree. No calibration is loaded, so
    // the test shows that an unload resets the preset without needing one.
    ASSERT_EQ(reserrOk, resSetString(t.tree, P(1, ".cal.tag").c_str(), "std", true));
    ASSERT_EQ(reserrOk, resSetString(t.tree, P(1, ".nuc.name").c_str(), "nuc1", true));
    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(1, ".cal.unload").c_str(), false, true));
    EXPECT_EQ("std", Text(t.tree, P(1, ".cal.tag").c_str()));

    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(1, ".cal.unload").c_str(), true, true));
    EXPECT_EQ("", Text(t.tree, P(1, ".cal.tag").c_str()));
    // Each variable starts at a value other than the expected one (gain 0 against 1, offset 9
    // against 0, enabled true against false), so a read that delivers nothing cannot pass.
    double gain = 0, offset = 9;
    bool enabled = true;
    EXPECT_EQ(reserrOk, resGetDouble(t.tree, P(1, ".digitalGain").c_str(), &gain));
    EXPECT_EQ(reserrOk, resGetDouble(t.tree, P(1, ".digitalOffset").c_str(), &offset));
    EXPECT_EQ(reserrOk, resGetBool(t.tree, D(1, ".enabled").c_str(), &enabled));
    EXPECT_EQ(1.0, gain);
    EXPECT_EQ(0.0, offset);
    EXPECT_FALSE(enabled);
    const tyx::cam::SEmulatorSettings s = t.emu->settings();
    EXPECT_EQ(1.0f, s.digitalGain[1]);
    EXPECT_EQ(0.0f, s.digitalOffset[1]);
    EXPECT_FALSE(s.drift[1].enabled);
    // The drift model of a neighbouring preset stays on; the unload is limited to the preset in
    // its path.
    EXPECT_TRUE(s.drift[0].enabled);
    // Unloading the calibration leaves the NUC name alone. The two have separate unload commands,
    // and the next step tests the other one.
    EXPECT_EQ("nuc1", Text(t.tree, P(1, ".nuc.name").c_str()));

    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(1, ".nuc.unload").c_str(), true, true));
    EXPECT_EQ("", Text(t.tree, P(1, ".nuc.name").c_str()));
}

// ---- NUC ---------------------------------------------------------------------------------------------

struct SNucState {
    // Codes and texts are kept side by side because the tree publishes both and they must change
    // together.
    std::uint16_t status;
    const char* statusText;
    std::uint16_t result;
    const char* resultText;
};

// Reads the four NUC nodes into one state. The two strings belong to the caller because the
// returned structure points into them: they must outlive it and must not be changed while it is in
// use.
SNucState Nuc(resSResTree* tree, std::string& statusText, std::string& resultText) {
    SNucState s{};
    resGetUInt16(tree, ".system.settings.nuc.statusCode", &s.status);
    resGetUInt16(tree, ".system.settings.nuc.resultCode", &s.result);
    statusText = Text(tree, ".system.settings.nuc.statusText");
    resultText = Text(tree, ".system.settings.nuc.resultText");
    // Taken after both strings have their final content, since a later assignment could move the
    // characters and leave the pointer dangling.
    s.statusText = statusText.c_str();
    s.resultText = resultText.c_str();
    return s;
}

TEST(KdwEmulatorWrites, NucSequences) {
    struct SStep {
        const char* command; // "start", "continue", "abort"
        SNucState expected;
    };
    struct SCase {
        const char* name;
        const char* source;
        const char* type;
        std::vector<SStep> steps;
    };
    // With an external source, start asks for the first source (2), a continue moves a two-point
    // run to the second (6), and the next one ends it (0, "Okay"). One point skips the 6; an
    // internal source ends within the start. The result changes only on finishing or aborting,
    // which is why a second start still shows "Okay" from the run before.
    const SCase cases[] = {
        {"external two point",
         "External",
         "Two Point",
         {{"start", {2, "Please place first source in FOV", 0, "Not Started"}},
          {"continue", {6, "Please place second source in FOV", 0, "Not Started"}},
          {"continue", {0, "Ready", 0, "Okay"}},
          // A finished two-point sequence stays finished until the next start.
          {"continue", {0, "Ready", 0, "Okay"}},
          {"start", {2, "Please place first source in FOV", 0, "Okay"}},
          {"continue", {6, "Please place second source in FOV", 0, "Okay"}}}},
        {"external one point",
         "External",
         "One Point",
         {{"start", {2, "Please place first source in FOV", 0, "Not Started"}},
          {"continue", {0, "Ready", 0, "Okay"}}}},
        {"internal finishes at once", "Internal", "Two Point", {{"start", {0, "Ready", 0, "Okay"}}}},
        {"abort at the first source",
         "External",
         "Two Point",
         {{"start", {2, "Please place first source in FOV", 0, "Not Started"}},
          {"abort", {0, "Ready", 1, "Aborted"}}}},
        {"abort at the second source",
         "External",
         "Two Point",
         {{"start", {2, "Please place first source in FOV", 0, "Not Started"}},
          {"continue", {6, "Please place second source in FOV", 0, "Not Started"}},
          {"abort", {0, "Ready", 1, "Aborted"}}}},
        {"abort before any start", "External", "Two Point", {{"abort", {0, "Ready", 1, "Aborted"}}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh camera for each case, because the result code and text outlast a sequence; the
        // first step of a case relies on "Not Started".
        SEmuTree t;
        ASSERT_NE(nullptr, t.tree);
        // Source and type are set before the first command, as they decide how many steps the
        // sequence has.
        ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.nuc.source", c.source, true));
        ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.nuc.type", c.type, true));
        int step = 0;
        for (const SStep& s : c.steps) {
            SCOPED_TRACE(step++);
            std::string path(".system.settings.nuc.");
            path += s.command;
            // A false write is no command.
            ASSERT_EQ(reserrOk, resSetBool(t.tree, path.c_str(), false, true));
            // The state is read right after this write with no waiting, so the sequence must have
            // moved on by the time the write returns.
            ASSERT_EQ(reserrOk, resSetBool(t.tree, path.c_str(), true, true));
            std::string statusText, resultText;
            const SNucState now = Nuc(t.tree, statusText, resultText);
            EXPECT_EQ(s.expected.status, now.status);
            EXPECT_STREQ(s.expected.statusText, now.statusText);
            EXPECT_EQ(s.expected.result, now.result);
            EXPECT_STREQ(s.expected.resultText, now.resultText);
        }
    }
}

// A NUC save stores a whole NUC file under the preset's NUC name, and the query shows the header
// of the stored NUC its file names; a name not stored reads as not read.
TEST(KdwEmulatorWrites, NucSaveStoresAWholeFileWhoseHeaderTheQueryReads) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    const std::string directory = Text(t.tree, ".system.settings.nuc.directory");
    // Pinned down first, because the file path built below depends on it.
    ASSERT_EQ("/flashfs/system/nucs", directory);
    ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.nuc.p2.name", "hot-25", true));
    std::string file(directory);
    file += "/hot-25";
    // Not there before the save, so the file found afterwards must come from it.
    EXPECT_NE(reserrOk, resFileExists(t.tree, file.c_str()));
    ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.settings.nuc.p2.save", true, true));
    // All bits set at the start, so the directory check below fails if the attribute was not
    // filled in.
    std::uint8_t attribute = 0xFF;
    std::uint32_t size = 0;
    std::uint64_t time = 0;
    ASSERT_EQ(reserrOk, resGetFileInfo(t.tree, file.c_str(), &attribute, &size, &time));
    EXPECT_GT(size, 0u);
    EXPECT_EQ(0, attribute & resFileDirectory);

    // One name that was saved, one that was not, and no name at all.
    const struct {
        const char* file;
        bool readOk;
    } cases[] = {{"hot-25", true}, {"absent", false}, {"", false}};
    for (const auto& c : cases) {
        // Before each query the flag is set to the opposite of the expected answer and the readout
        // mode to a text the stored NUC does not have. The query must therefore write the flag in
        // every case, and the mode only when it could read a header.
        ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.settings.nuc.query.readOk", !c.readOk, true));
        ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.nuc.query.readoutMode", "Readout", true));
        ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.nuc.query.file", c.file, true));
        ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.settings.nuc.query.read", true, true));
        bool ok = !c.readOk;
        EXPECT_EQ(reserrOk, resGetBool(t.tree, ".system.settings.nuc.query.readOk", &ok));
        EXPECT_EQ(c.readOk, ok) << c.file;
        // The stored header gives "Integration". After a failed query the "Readout" written above
        // is still there, so a failed query leaves the header fields as they were.
        EXPECT_EQ(c.readOk ? "Integration" : "Readout",
                  Text(t.tree, ".system.settings.nuc.query.readoutMode"))
            << c.file;
    }
}

// A NUC load makes a stored NUC the preset's NUC by its name; a name not stored, or none, changes
// nothing. Every preset has the branch of a procedure's bad-pixel counts, all 0.
TEST(KdwEmulatorWrites, NucLoadTakesOnlyAStoredName) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    // Saved through preset 1 and loaded into preset 3 below: a stored NUC can be used by any
    // preset, not just the one that saved it.
    ASSERT_EQ(reserrOk, resSetString(t.tree, ".system.settings.nuc.p1.name", "cold.nuc", true));
    ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.settings.nuc.p1.save", true, true));
    struct SCase {
        const char* name;
        const char* loaded;
    };
    // The first row must come first. It puts "cold.nuc" into the preset, and the other two show
    // that a failed load keeps it.
    const SCase cases[] = {{"cold.nuc", "cold.nuc"}, {"absent.nuc", "cold.nuc"}, {"", "cold.nuc"}};
    for (const SCase& c : cases) {
        ASSERT_EQ(reserrOk, resSetString(t.tree, P(3, ".nuc.loadname").c_str(), c.name, true));
        ASSERT_EQ(reserrOk, resSetBool(t.tree, P(3, ".nuc.load").c_str(), true, true));
        EXPECT_EQ(c.loaded, Text(t.tree, P(3, ".nuc.name").c_str())) << c.name;
    }
    // Four presets with ten counters each, so 40 nodes are read.
    for (int preset = 0; preset < 4; ++preset) {
        for (const char* count : {"total", "factory", "new", "twinklers", "aboveGainMax", "belowGainMin",
                                  "aboveADMaxSrc1", "belowADMinSrc1", "aboveADMaxSrc2", "belowADMinSrc2"}) {
            std::string path(".system.settings.nuc.p");
            path.append(std::to_string(preset)).append(".badPixels.").append(count);
            // Starts at 1 so that a read that stores nothing does not look like the expected 0.
            std::uint32_t value = 1;
            EXPECT_EQ(reserrOk, resGetUInt32(t.tree, path.c_str(), &value)) << path;
            EXPECT_EQ(0u, value) << path;
        }
    }
}

// ---- The calibration branch ---------------------------------------------------------------------

TEST(KdwEmulatorReload, EightCalibrationsOfEightyOneLeaves) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    ASSERT_TRUE(t.PutManifest(Manifest(8), "eight.xml"));
    // Set to false beforehand, so the true checked after the reload must have been written by it.
    ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.calib.isFactoryCalibrated", false, true));
    ASSERT_TRUE(t.Reload());
    EXPECT_TRUE(t.Flag());
    const std::vector<std::string> cals = t.Children(".system.calib.cals");
    // Stops the test on a wrong count, since the loop below indexes the list from 0 to 7.
    ASSERT_EQ(8u, cals.size());
    for (int i = 0; i < 8; ++i) {
        std::string tag("cal");
        tag += std::to_string(i);
        // The branch keeps the order of the manifest.
        EXPECT_EQ(tag, cals[i]);
        std::string entry(".system.calib.cals.");
        entry += cals[i];
        const std::vector<std::string> leaves = t.Children(entry.c_str());
        // The count and the first and last names together pin down the leaf list and its order. An
        // empty list is reported here and then kept away from front() and back().
        EXPECT_EQ(81u, leaves.size()) << entry;
        if (!leaves.empty()) {
            EXPECT_EQ("name", leaves.front());
            EXPECT_EQ("atmBeta2", leaves.back());
        }
    }
    // Leaf types and values as published.
    EXPECT_EQ("Readout", Text(t.tree, ".system.calib.cals.cal1.readoutMode"));
    EXPECT_EQ("Integration", Text(t.tree, ".system.calib.cals.cal0.readoutMode"));
    EXPECT_EQ("cal3 name", Text(t.tree, ".system.calib.cals.cal3.name"));
    double gain = 0;
    EXPECT_EQ(reserrOk, resGetDouble(t.tree, ".system.calib.cals.cal3.digitalGain", &gain));
    EXPECT_EQ(1.0, gain);
    std::uint32_t width = 0;
    EXPECT_EQ(reserrOk, resGetUInt32(t.tree, ".system.calib.cals.cal5.integrationWidth", &width));
    EXPECT_EQ(1005u, width);
    // The types matter as much as the values, because clients read each leaf with the getter of
    // its type.
    resSAttributes a{};
    ASSERT_EQ(reserrOk, resGetAttributes(t.tree, ".system.calib.cals.cal5.tdriftEnabled", &a));
    EXPECT_EQ(resTypeBool, a.type);
    EXPECT_TRUE(a.readable);
    ASSERT_EQ(reserrOk, resGetAttributes(t.tree, ".system.calib.cals.cal5.windowWidth", &a));
    EXPECT_EQ(resTypeInt32, a.type);
    ASSERT_EQ(reserrOk, resGetAttributes(t.tree, ".system.calib.cals.cal5", &a));
    EXPECT_EQ(resTypeEntry, a.type);

    // The database checks come last, so the tree checks above have already run on a machine
    // without sqlite3.
    if (!HasProgram("sqlite3"))
        TYX_SKIP_MISSING() << "no sqlite3 program";
    EXPECT_EQ("8\n", t.Sql("SELECT COUNT(*) FROM nodes WHERE parent = '.system.calib.cals' AND type = 5;"));
    // 8 calibrations times 81 leaves make 648. The dot after "cals" in the pattern leaves out the
    // eight entries themselves, whose parent is the branch.
    EXPECT_EQ("648\n", t.Sql("SELECT COUNT(*) FROM nodes WHERE parent LIKE '.system.calib.cals.%';"));
    EXPECT_EQ("ok\n", t.Sql("PRAGMA integrity_check;"));
}

// Every image comes with the branch its manifest gives (eight calibrations in the generic image,
// two in the others): a reload rebuilds it row for row.
TEST(KdwEmulatorReload, ImagesHoldTheBranchOfTheirManifest) {
    if (!HasProgram("sqlite3"))
        TYX_SKIP_MISSING() << "no sqlite3 program";
    // Selects all that must be equal after a rebuild. The id gives the order but is not selected,
    // because rebuilt rows get new ids; typeof(value) catches a value stored with another type
    // that prints the same.
    const std::string query = "SELECT path, parent, type, readable, writable, hintHex, typeof(value), value "
                              "FROM nodes WHERE path LIKE '.system.calib.cals%' ORDER BY id;";
    // Each model has its own image, so each gets its own fixture.
    for (int model = 0; model < 5; ++model) {
        SCOPED_TRACE(model);
        SEmuTree t(model);
        ASSERT_NE(nullptr, t.tree);
        EXPECT_EQ(model == 0 ? 8u : 2u, t.Children(".system.calib.cals").size());
        // The image's manifest is well-formed XML to xmllint as well.
        std::uint8_t attribute = 0;
        std::uint32_t size = 0, id = 0;
        std::uint64_t time = 0;
        ASSERT_EQ(reserrOk, resGetFileInfo(t.tree, kManifestPath, &attribute, &size, &time));
        ASSERT_EQ(reserrOk, resGetFileID(t.tree, kManifestPath, &id));
        // Sized from the file information first; the file is then read in one call by its id.
        std::string bytes(size, '\0');
        ASSERT_EQ(reserrOk, resReadFile(t.tree, id, bytes.data(), 0, size));
        if (HasProgram("xmllint")) {
            const std::string file = t.dir.file("image-manifest.xml");
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before xmllint reads it.
            std::ofstream(file, std::ios::binary) << bytes;
            std::string command("xmllint --noout ");
            command += tyx::test::ShellQuote(file);
            command += " 2>&1";
            int status = -1;
            // Standard error is part of the output, so even a warning that leaves the exit status
            // at 0 fails the test.
            EXPECT_EQ("", tyx::test::RunCommand(command, &status));
            EXPECT_EQ(0, status);
        }
        // Taken before the first reload, so these are the rows that came with the image.
        const std::string image = t.Sql(query);
        ASSERT_TRUE(t.Reload());
        EXPECT_TRUE(t.Flag());
        EXPECT_EQ(image, t.Sql(query));
        // Besides the state of the database, this shows that sqlite3 really ran, so the two equal
        // texts above were not the same error message.
        EXPECT_EQ("ok\n", t.Sql("PRAGMA integrity_check;"));
    }
}

// Manifests that yield no calibrations, and a reload without a calibration directory.
TEST(KdwEmulatorReload, EmptyBranches) {
    struct SCase {
        const char* name;
        std::string manifest;
        bool flagBefore;
        bool flagAfter;
    };
    // A manifest that Load would take, made larger than the reader accepts by a comment.
    std::string big("<?xml version=\"1.0\"?>\n<!-- ");
    // The filler alone is 16,777,216 bytes, so with the text around it the file is over the limit.
    // Its size is the one reason to refuse it, since it holds a proper cal element.
    big.append(16u * 1024u * 1024u, 'x');
    big += " -->\n<kdwcalmanifest version=\"0.2\"><cal tag=\"a\"/></kdwcalmanifest>\n";
    // Each row begins with the flag true and ends with it false. In the last row a single
    // unreadable number costs the whole manifest, not just that field or that calibration.
    const SCase cases[] = {
        {"empty file", "", true, false},
        {"over 16 MiB", big, true, false},
        {"no XML", "this is no manifest", true, false},
        {"no cal element",
         "<?xml version=\"1.0\"?>\n<kdwcalmanifest version=\"0.2\" cameraType=\"QS5410\"/>\n", true, false},
        {"broken value",
         "<kdwcalmanifest version=\"0.2\"><cal tag=\"a\"><integrationWidth>x</integrationWidth></cal>"
         "</kdwcalmanifest>",
         true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SEmuTree t;
        ASSERT_NE(nullptr, t.tree);
        // Fills the branch with two calibrations first, so the empty branch at the end is the work
        // of the second reload.
        ASSERT_TRUE(t.PutManifest(Manifest(2), "two.xml"));
        ASSERT_TRUE(t.Reload());
        ASSERT_EQ(2u, t.Children(".system.calib.cals").size());
        ASSERT_TRUE(t.PutManifest(c.manifest));
        // Written after the first reload, which sets the flag itself.
        ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.calib.isFactoryCalibrated", c.flagBefore, true));
        ASSERT_TRUE(t.Reload());
        EXPECT_TRUE(t.Children(".system.calib.cals").empty());
        EXPECT_EQ(c.flagAfter, t.Flag());
    }

    // A manifest gone from the store reads as unreadable.
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    // The image brings its own manifest and a filled branch, so there is something to delete and
    // something to empty.
    ASSERT_EQ(reserrOk, resDeleteFile(t.tree, kManifestPath));
    ASSERT_TRUE(t.Reload());
    EXPECT_TRUE(t.Children(".system.calib.cals").empty());
    EXPECT_FALSE(t.Flag());

    // Without a calibration directory the branch is emptied and the flag stays as it was.
    for (bool flag : {true, false}) {
        SEmuTree u;
        ASSERT_NE(nullptr, u.tree);
        ASSERT_TRUE(u.PutManifest(Manifest(2), "two.xml"));
        ASSERT_TRUE(u.Reload());
        // Set after the good reload, which would otherwise turn it to true, and tried with both
        // values to show that the last reload leaves the flag alone.
        ASSERT_EQ(reserrOk, resSetBool(u.tree, ".system.calib.isFactoryCalibrated", flag, true));
        ASSERT_EQ(reserrOk, resUnlinkResource(u.tree, ".system.calib.directory"));
        ASSERT_TRUE(u.Reload());
        EXPECT_TRUE(u.Children(".system.calib.cals").empty());
        EXPECT_EQ(flag, u.Flag());
    }
}

// Two reloads give the branch of one; false changes nothing; a calibration gone from the manifest
// disappears while a preset keeps what it loaded.
TEST(KdwEmulatorReload, RepeatedAndFalseReloads) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    ASSERT_TRUE(t.PutManifest(Manifest(3), "three.xml"));
    ASSERT_TRUE(t.Reload());
    const std::string query =
        "SELECT path, type, value FROM nodes WHERE path LIKE '.system.calib.cals%' ORDER BY id;";
    // Checked once and remembered, so that without sqlite3 the test still covers what can be seen
    // in the tree.
    const bool sqlite = HasProgram("sqlite3");
    const std::string once = sqlite ? t.Sql(query) : std::string();
    ASSERT_TRUE(t.Reload());
    EXPECT_EQ(3u, t.Children(".system.calib.cals").size());
    if (sqlite) {
        // The ids differ (the rows are new), the rows do not.
        const std::string twice = t.Sql(query);
        EXPECT_EQ(once, twice);
        // Makes sure the two equal outputs are real rows and not the same error text, and that
        // they reach the last leaf of the last calibration.
        EXPECT_NE(std::string::npos, twice.find(".system.calib.cals.cal2.atmBeta2"));
    }

    // Preset 0 loads cal2 while the branch still has it; the checks at the end show that the
    // preset holds copies and no link to the branch.
    ASSERT_EQ(reserrOk, resSetString(t.tree, P(0, ".cal.loadtag").c_str(), "cal2", true));
    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(0, ".cal.load").c_str(), true, true));
    // The store now lists cal0 alone, but the branch still has three entries after the false write
    // and drops to one only with the true one.
    ASSERT_TRUE(t.PutManifest(Manifest(1), "one.xml"));
    ASSERT_EQ(reserrOk, resSetBool(t.tree, ".system.calib.reload", false, true));
    EXPECT_EQ(3u, t.Children(".system.calib.cals").size());
    ASSERT_TRUE(t.Reload());
    EXPECT_EQ(std::vector<std::string>{"cal0"}, t.Children(".system.calib.cals"));
    EXPECT_EQ("cal2", Text(t.tree, P(0, ".cal.tag").c_str()));
    EXPECT_EQ(1002u, t.emu->settings().integrationWidth[0]);
}

// A tag longer than any fixed path buffer is published and loaded whole.
TEST(KdwEmulatorReload, LongTags) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    // Starts without calibrations, so the long tag is the only entry of the branch.
    CManifestFile manifest = Manifest(0);
    CManifestFile::SCal cal = Cal(4);
    const std::string tag(600, 'x');
    cal.tag = CString(tag);
    ASSERT_TRUE(manifest.AddCal(cal));
    ASSERT_TRUE(t.PutManifest(manifest, "long.xml"));
    ASSERT_TRUE(t.Reload());
    EXPECT_EQ(std::vector<std::string>{tag}, t.Children(".system.calib.cals"));
    std::string lens(".system.calib.cals.");
    lens += tag;
    lens += ".lens";
    // The path has 19 + 600 + 5 = 624 characters. The helper must give the same text as the one
    // joined here, without cutting the tag.
    EXPECT_EQ(CString(lens), tyx::cam::kdwResourceForCal(tag.c_str(), "lens"));
    ASSERT_EQ(reserrOk, resSetString(t.tree, P(3, ".cal.loadtag").c_str(), tag.c_str(), true));
    ASSERT_EQ(reserrOk, resSetBool(t.tree, P(3, ".cal.load").c_str(), true, true));
    EXPECT_EQ(tag, Text(t.tree, P(3, ".cal.tag").c_str()));
    // The width of Cal(4), 1000 + 4, shows that the long tag was also found when loading, not just
    // listed.
    EXPECT_EQ(1004u, t.emu->settings().integrationWidth[3]);
}

} // namespace

namespace {

// ---- Threads -----------------------------------------------------------------------------------------

// The presets of the frames delivered, read from each frame's header.
struct SPresetLog {
    // Guards presets, which the acquisition's callback fills while the test's thread reads it.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> presets;
    // Static so that it can be passed as a plain function pointer; the log itself travels as the
    // context and must stay alive while the acquisition runs.
    static void Callback(void* context, void* data, std::uint32_t bytes) {
        auto* self = static_cast<SPresetLog*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        // Byte 10 of a frame holds the preset number. A frame of 10 bytes or fewer has no such
        // byte and is logged as -1, which no expected preset equals.
        self->presets.push_back(bytes > 10 ? static_cast<const std::uint8_t*>(data)[10] : -1);
        self->changed.notify_all();
    }
    // Waits (at most ten seconds) for n frames more than now; their presets.
    std::vector<int> More(std::size_t n) {
        std::unique_lock<std::mutex> guard(lock);
        // Frames logged before the call do not count, so the answer tells what was delivered from
        // this moment on.
        const std::size_t from = presets.size();
        // The condition is checked again at each wake-up. After a timeout the list is shorter than
        // n and after a burst it can be longer, so callers check the size first.
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return presets.size() >= from + n; });
        return std::vector<int>(presets.begin() + static_cast<std::ptrdiff_t>(from), presets.end());
    }
};

// The controller's thread writes settings, drift coefficients and calibration loads (each nesting
// further writes inside the callback) while the acquisition thread writes the drift's gain and
// offset every frame (nesting the cache updates): the cache ends equal to the tree, the database
// stays sound, and superframing switched on mid-run applies from the next frames.
TEST(KdwEmulatorThreads, ControllerWritesWhileTheAcquisitionWritesGainAndOffset) {
    SEmuTree t;
    ASSERT_NE(nullptr, t.tree);
    SDeviceInfo info;
    // The fixture opened the command channel; frames need the video channel of the same device
    // too.
    ASSERT_TRUE(t.device->Open(info, IDevice::kVideoChannel));
    for (int n = 0; n < 4; ++n)
        ASSERT_EQ(reserrOk, resSetUInt32(t.tree, P(n, ".frameWidth").c_str(), 6250, true));
    ASSERT_TRUE(t.device->properties.set("/Pattern", CVariant(1)));
    ASSERT_TRUE(t.device->SetFrameSize(32, 3, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    SPresetLog log;
    ASSERT_TRUE(t.device->StartContinuous(&SPresetLog::Callback, &log));
    // Before the switch to superframing each frame must carry preset 0.
    const std::vector<int> single = log.More(3);
    ASSERT_GE(single.size(), 3u);
    for (int p : single)
        EXPECT_EQ(0, p);

    // The round number picks the preset: i = 5 writes to preset 1. The results of these writes are
    // not checked one by one; what counts is that tree and cache agree at the end.
    std::thread controller([&] {
        for (int i = 0; i < 60; ++i) {
            resSetDouble(t.tree, D(i % 4, ".TS0").c_str(), 20.0 + 0.25 * i, true);
            resSetDouble(t.tree, D(i % 4, ".C0").c_str(), 0.5 * i, true);
            resSetUInt32(t.tree, P(i % 4, ".integrationWidth").c_str(), 1000u + i, true);
            // Runs for i = 0, 10 up to 50. Multiples of 20 load the "std" tag and the others the
            // "hot" one, so the last load, at i = 50, leaves "hot100to500" for the check at the
            // end.
            if (i % 10 == 0) {
                resSetString(t.tree, P(0, ".cal.loadtag").c_str(), i % 20 ? "hot100to500" : "std-20to150",
                             true);
                resSetBool(t.tree, P(0, ".cal.load").c_str(), true, true);
            }
        }
        // The last write of the thread, made while frames are still being delivered.
        resSetString(t.tree, ".system.settings.presetSequencingMode", "Superframing", true);
    });
    // Joined before the next frames are counted, so all frames in the following list arrive after
    // the mode was written.
    controller.join();
    const std::vector<int> superframes = log.More(6);
    // Stops the acquisition before the comparison, since it writes gain and offset with each frame
    // and could change them between the two reads.
    ASSERT_TRUE(t.device->StopContinuous());
    ASSERT_GE(superframes.size(), 6u);
    // At most the frame in flight at the switch is of the single preset; the rest cycle.
    std::set<int> seen(superframes.begin() + 1, superframes.end());
    // Without the first frame at least five are left, one more than a full cycle of four presets,
    // so each preset must turn up.
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), seen);

    // Both writers have ended here, so one snapshot of the cache can be compared with the tree at
    // leisure.
    const tyx::cam::SEmulatorSettings s = t.emu->settings();
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        double gain = 0, offset = 0;
        ASSERT_EQ(reserrOk, resGetDouble(t.tree, P(n, ".digitalGain").c_str(), &gain));
        ASSERT_EQ(reserrOk, resGetDouble(t.tree, P(n, ".digitalOffset").c_str(), &offset));
        // The tree holds a double and the cache a float. The cast makes the same rounding on both
        // sides, so the comparison can be exact.
        EXPECT_EQ(static_cast<float>(gain), s.digitalGain[n]);
        EXPECT_EQ(static_cast<float>(offset), s.digitalOffset[n]);
        std::uint32_t width = 0;
        ASSERT_EQ(reserrOk, resGetUInt32(t.tree, P(n, ".integrationWidth").c_str(), &width));
        EXPECT_EQ(width, s.integrationWidth[n]);
    }
    EXPECT_EQ("hot100to500", Text(t.tree, P(0, ".cal.tag").c_str()));
    if (!HasProgram("sqlite3"))
        TYX_SKIP_MISSING() << "no sqlite3 program";
    // Writes nested from two threads went into this database, and its structure must still be
    // whole.
    EXPECT_EQ("ok\n", t.Sql("PRAGMA integrity_check;"));
}

} // namespace
