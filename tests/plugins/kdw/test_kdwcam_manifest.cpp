// The calibration manifest of the linked plug-in: Save and Load of every field (read back also by
// xmllint and Python's ElementTree), hand-written manifests of both forms, the version rule,
// what Load refuses, the lookups by tag, and entries that cannot be stored.
#include "tyx/cam/kdw/ManifestFile.h"

#include "tyx/File.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

using tyx::CString;
using SCal = CManifestFile::SCal;

namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A value for every field that differs from field to field and from seed to seed: texts with
// characters XML must escape, integers up to their type's top range, reals without short forms.
template <class T> void SetValue(T& field, int seed, int index) {
    if constexpr (std::is_same_v<T, CString>) {
        std::string text = "v";
        text += std::to_string(seed);
        text += index % 3 == 0 ? " <&> \"q\"" : "-";
        text += std::to_string(index);
        field = CString(text.c_str());
    } else if constexpr (std::is_same_v<T, bool>) {
        field = (seed + index) % 2 == 0;
    } else if constexpr (std::is_same_v<T, float>) {
        field = static_cast<float>((seed + 1) * 1.23456789 * (index + 1) / 7.0);
    } else if constexpr (std::is_same_v<T, double>) {
        field = (index % 2 ? -1 : 1) * std::acos(-1.0) * (seed + 1) * (index + 1) * 1.0e-5;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        field = -(seed * 100 + index);
    } else {
        field = static_cast<T>(~static_cast<T>(0) - static_cast<T>(seed * 10 + index));
    }
}

SCal Filled(int seed, std::uint8_t readoutMode) {
    SCal cal;
    int index = 0;
#define SET_FIELD(name, type, kind, group, value) SetValue(cal.name, seed, index++);
    TYX_KDW_MANIFEST_CAL_FIELDS(SET_FIELD)
#undef SET_FIELD
    cal.readoutMode = readoutMode;
    return cal;
}

// The value a field holds after its text went through Save's format.
template <class T> T ThroughText(const T& value) {
    if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(std::strtod(Format("%0.7e", value).c_str(), nullptr));
    else if constexpr (std::is_same_v<T, double>)
        return std::strtod(Format("%0.14e", value).c_str(), nullptr);
    else
        return value;
}

template <class T> std::string Printed(const T& value) {
    if constexpr (std::is_same_v<T, CString>)
        return value.c_str();
    else
        return std::to_string(value);
}

// Every field of loaded equal to expected's, or to what expected's became through Save's text.
void ExpectSameFields(const SCal& expected, const SCal& loaded, bool throughText = true) {
#define EXPECT_FIELD(name, type, kind, group, value)                                                         \
    EXPECT_TRUE((throughText ? ThroughText(expected.name) : expected.name) == loaded.name)                   \
        << #name << ": " << Printed(expected.name) << " saved, " << Printed(loaded.name) << " loaded";
    TYX_KDW_MANIFEST_CAL_FIELDS(EXPECT_FIELD)
#undef EXPECT_FIELD
}

// One value line of the peer's expectations (kdw_manifest_peer.py).
template <class T> std::string PeerLine(const char* name, const char* kind, const T& value) {
    std::string line = "field\t";
    line += name;
    char hex[64];
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        std::snprintf(hex, sizeof hex, "%a", static_cast<double>(value));
        line += std::is_same_v<T, float> ? "\tflt32\t" : "\tflt64\t";
        line += hex;
    } else if constexpr (std::is_same_v<T, bool>) {
        line += value ? "\ttext\ttrue" : "\ttext\tfalse";
    } else if constexpr (std::is_same_v<T, CString>) {
        line += "\ttext\t";
        line += value.c_str();
    } else {
        line += "\ttext\t";
        if (std::string(kind) == "ReadoutMode")
            line += value == 0 ? "Integration" : "Readout";
        else
            line += std::to_string(value);
    }
    return line + "\n";
}

std::string PeerExpectations(const CManifestFile& manifest) {
    std::string out = "root\t";
    out += manifest.GetCameraType().c_str();
    out += "\t";
    out += manifest.GetCaemraSerial().c_str();
    out += "\n";
    for (unsigned int i = 0; i < manifest.GetCalCount(); ++i) {
        SCal cal;
        manifest.GetCal(i, cal);
        out += "cal\t";
        for (const CString* text : {&cal.tag, &cal.name, &cal.cameraType, &cal.cameraSerial}) {
            out += text->c_str();
            out += text == &cal.cameraSerial ? "\n" : "\t";
        }
#define PEER_FIELD(name, type, kind, group, value)                                                           \
    if (std::string(#kind) != "Attribute")                                                                   \
        out += PeerLine(#name, #kind, cal.name);
        TYX_KDW_MANIFEST_CAL_FIELDS(PEER_FIELD)
#undef PEER_FIELD
    }
    return out;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool LoadText(CManifestFile& manifest, const std::string& text) {
    tyx::CMemFile file;
    file.WriteBytes(text.data(), text.size());
    // Left at its end, as a file just written is: Load reads from the start.
    return manifest.Load(tyx::TSharedPtr<tyx::IFile>(&file, tyx::TSharedPtr<tyx::IFile>::BorrowedDeleter()));
}

// A manifest of the given version with one "cal" whose body is given.
std::string Manifest(const char* version, const std::string& cal) {
    std::string text = "<?xml version=\"1.0\"?>\n<kdwcalmanifest version=\"";
    text += version;
    text += "\" cameraType=\"QS5410\" cameraSerial=\"S-77\">\n";
    text += cal;
    text += "</kdwcalmanifest>\n";
    return text;
}

TEST(KdwManifest, SaveThenLoadGivesBackEveryField) {
    tyx::test::CTempDir dir("kdwcam-manifest");
    ASSERT_TRUE(dir.valid());
    const std::string path = dir.file("manifest.xml");
    CManifestFile manifest;
    ASSERT_TRUE(manifest.New("QS5410 <&>", "EMU \"1\""));
    const std::vector<SCal> cals = {Filled(0, 0), Filled(1, 1), Filled(2, 0)};
    for (const SCal& cal : cals)
        ASSERT_TRUE(manifest.AddCal(cal));
    ASSERT_TRUE(manifest.Save(CString(path.c_str())));

    CManifestFile loaded;
    ASSERT_TRUE(loaded.Load(CString(path.c_str())));
    EXPECT_EQ(CString("QS5410 <&>"), loaded.GetCameraType());
    EXPECT_EQ(CString("EMU \"1\""), loaded.GetCaemraSerial());
    ASSERT_EQ(3u, loaded.GetCalCount());
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SCal back;
        ASSERT_TRUE(loaded.GetCal(i, back));
        ExpectSameFields(cals[i], back);
    }

    // Outside readers: xmllint finds it well-formed, ElementTree finds the layout and the texts.
    int status = -1;
    tyx::test::RunCommand("xmllint --version >/dev/null 2>&1", &status);
    if (status == 0) {
        std::string command = "xmllint --noout ";
        command += tyx::test::ShellQuote(path);
        command += " 2>&1";
        EXPECT_EQ("", tyx::test::RunCommand(command, &status));
        EXPECT_EQ(0, status);
    }
    const std::string expected = dir.file("expected.tsv");
    WriteText(expected, PeerExpectations(manifest));
    EXPECT_EQ(0, tyx::test::RunPython(tyx::test::SourcePath("tests/plugins/kdw/kdw_manifest_peer.py"),
                                      {path, expected}));
}

TEST(KdwManifest, NewCalHoldsTheTableDefaults) {
    const SCal cal;
    EXPECT_EQ(1.0f, cal.digitalGain);
    EXPECT_EQ(1.0, cal.tdriftG0);
    EXPECT_EQ(0.0, cal.tdriftG1);
    EXPECT_EQ(0, cal.readoutMode);
    EXPECT_EQ(0, cal.order);
    EXPECT_TRUE(cal.tag.IsEmpty());
    // A copy and a move keep every field.
    const SCal filled = Filled(4, 1);
    SCal copy(filled);
    ExpectSameFields(filled, copy, false);
    SCal moved(std::move(copy));
    ExpectSameFields(filled, moved, false);
}

// Version 0.1 keeps every value in attributes of "cal"; its drift-model and atmosphere groups are
// optional, and the drift model's R, B and F are not part of it.
const char* const kAttributeCal =
    "  <cal tag=\"std\" name=\"Standard\" cameraType=\"QS5410\" cameraSerial=\"S-77\" windowWidth=\"640\"\n"
    "       windowHeight=\"512\" invert=\"true\" readoutMode=\"Readout\" integrationWidth=\"6250\"\n"
    "       frameWidth=\"208333\" fpaBias=\"2.5\" digitalGain=\"0.75\" lens=\"25mm\" minTemp=\"-20.5\"\n"
    "       maxTemp=\"150\" minCounts=\"1000\" maxCounts=\"15000\" tdriftEnabled=\"true\" tdriftOrder=\"2\"\n"
    "       tdriftTS0=\"25\" tdriftC1=\"0.125\" tdriftR=\"9\" tdriftB=\"9\" tdriftF=\"9\" order=\"-3\"\n"
    "       C1=\"1.5e-5\" tempOrder=\"3\" r=\"21.9857\" nucFile=\"std.nuc\"%s%s/>\n";
const char* const kDriftGroup =
    "\n       tdriftModel=\"1\" tdriftGOrder=\"7\" tdriftG0=\"1.00074\" tdriftG3=\"303\"";
const char* const kAtmGroup =
    "\n       atmX=\"0.5\" atmAlpha1=\"0.25\" atmAlpha2=\"2\" atmBeta1=\"-1\" atmBeta2=\"4\"";

TEST(KdwManifest, AttributeFormOfVersion01) {
    for (const bool drift : {false, true}) {
        for (const bool atm : {false, true}) {
            SCOPED_TRACE(std::to_string(drift) + std::to_string(atm));
            char cal[2048];
            std::snprintf(cal, sizeof cal, kAttributeCal, drift ? kDriftGroup : "", atm ? kAtmGroup : "");
            CManifestFile manifest;
            ASSERT_TRUE(LoadText(manifest, Manifest("0.1", cal)));
            EXPECT_EQ(CString("QS5410"), manifest.GetCameraType());
            EXPECT_EQ(CString("S-77"), manifest.GetCaemraSerial());
            SCal c;
            ASSERT_TRUE(manifest.GetCal(0u, c));
            EXPECT_EQ(CString("std"), c.tag);
            EXPECT_EQ(CString("Standard"), c.name);
            EXPECT_EQ(640, c.windowWidth);
            EXPECT_EQ(512, c.windowHeight);
            EXPECT_TRUE(c.invert);
            EXPECT_FALSE(c.revert);
            EXPECT_EQ(1, c.readoutMode);
            EXPECT_EQ(208333u, c.frameWidth);
            EXPECT_EQ(0.75f, c.digitalGain);
            EXPECT_EQ(CString("25mm"), c.lens);
            EXPECT_EQ(-20.5, c.minTemp);
            EXPECT_EQ(15000, c.maxCounts);
            EXPECT_EQ(2, c.tdriftOrder);
            EXPECT_EQ(0.125, c.tdriftC1);
            EXPECT_EQ(-3, c.order);
            EXPECT_EQ(1.5e-5, c.C1);
            EXPECT_EQ(CString("std.nuc"), c.nucFile);
            EXPECT_EQ(0.0, c.tdriftR);
            EXPECT_EQ(0.0, c.tdriftB);
            EXPECT_EQ(0.0, c.tdriftF);
            EXPECT_EQ(drift ? 1 : 0, c.tdriftModel);
            EXPECT_EQ(drift ? 7 : 0, c.tdriftGOrder);
            EXPECT_EQ(drift ? 1.00074 : 1.0, c.tdriftG0);
            EXPECT_EQ(drift ? 303.0 : 0.0, c.tdriftG3);
            EXPECT_EQ(0.0, c.tdriftG6);
            EXPECT_EQ(atm ? 0.5 : 0.0, c.atmX);
            EXPECT_EQ(atm ? 4.0 : 0.0, c.atmBeta2);
        }
    }
}

// The version picks the form: the attribute form exactly when both numbers' low bytes read 0 and
// 1; a version that is not two numbers fails with type and serial kept and no entries.
TEST(KdwManifest, VersionDecidesTheForm) {
    const std::string cal =
        "  <cal tag=\"t\" integrationWidth=\"111\"><integrationWidth>222</integrationWidth></cal>\n";
    struct SCase {
        const char* version;
        bool loads;
        std::uint32_t integrationWidth;
    };
    const SCase cases[] = {{"0.2", true, 222}, {"1.0", true, 222},   {"0.3", true, 222},
                           {"0.1", true, 111}, {"256.1", true, 111}, {"0.257", true, 111},
                           {"5", false, 0},    {"", false, 0},       {"x.1", false, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        CManifestFile manifest;
        EXPECT_EQ(c.loads, LoadText(manifest, Manifest(c.version, cal)));
        EXPECT_EQ(CString("QS5410"), manifest.GetCameraType());
        EXPECT_EQ(CString("S-77"), manifest.GetCaemraSerial());
        EXPECT_EQ(c.loads ? 1u : 0u, manifest.GetCalCount());
        SCal read;
        if (c.loads && manifest.GetCal(0u, read)) {
            EXPECT_EQ(c.integrationWidth, read.integrationWidth);
        }
    }
}

TEST(KdwManifest, ParseVer) {
    struct SCase {
        const char* text;
        bool parses;
        std::uint8_t major, minor;
    };
    const SCase cases[] = {{"0.2", true, 0, 2},   {"256.1", true, 0, 1}, {"12.300", true, 12, 44},
                           {"1.2.3", true, 1, 2}, {"5", false, 9, 9},    {"", false, 9, 9},
                           {".5", false, 9, 9},   {"a.b", false, 9, 9}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint8_t major = 9, minor = 9;
        EXPECT_EQ(c.parses, ParseVer(CString(c.text), major, minor));
        EXPECT_EQ(c.major, major);
        EXPECT_EQ(c.minor, minor);
    }
}

// Element form: a missing element keeps its default, a frame sync text of no mode reads 255, a
// root without "cal" is a manifest without calibrations.
TEST(KdwManifest, ElementFormEdges) {
    CManifestFile manifest;
    ASSERT_TRUE(LoadText(manifest, Manifest("0.2", "  <cal tag=\"a\"><readoutMode>Foo</readoutMode>"
                                                   "<frameWidth>7</frameWidth><lens/></cal>\n")));
    SCal c;
    ASSERT_TRUE(manifest.GetCal(0u, c));
    EXPECT_EQ(255, c.readoutMode);
    EXPECT_EQ(7u, c.frameWidth);
    EXPECT_EQ(1.0f, c.digitalGain);
    EXPECT_EQ(1.0, c.tdriftG0);
    EXPECT_TRUE(c.lens.IsEmpty());

    ASSERT_TRUE(LoadText(manifest, Manifest("0.2", "")));
    EXPECT_EQ(0u, manifest.GetCalCount());
    EXPECT_EQ(CString("S-77"), manifest.GetCaemraSerial());

    // A readout mode without a frame sync text is saved empty and reads back as 255.
    tyx::test::CTempDir dir("kdwcam-manifest");
    const std::string path = dir.file("m.xml");
    ASSERT_TRUE(manifest.New("T", "S"));
    SCal odd;
    odd.tag = "odd";
    odd.readoutMode = 7;
    ASSERT_TRUE(manifest.AddCal(odd));
    ASSERT_TRUE(manifest.Save(CString(path.c_str())));
    ASSERT_TRUE(manifest.Load(CString(path.c_str())));
    ASSERT_TRUE(manifest.GetCal("odd", c));
    EXPECT_EQ(255, c.readoutMode);
}

// What Load refuses empties the manifest; a path that cannot be opened leaves it as it was.
TEST(KdwManifest, RefusedInputs) {
    struct SCase {
        const char* what;
        std::string text;
    };
    const SCase cases[] = {
        {"not XML", "just text"},
        {"no root", "<?xml version=\"1.0\"?><other version=\"0.2\"/>"},
        {"unsigned with garbage",
         Manifest("0.2", "<cal tag=\"a\"><integrationWidth>12abc</integrationWidth></cal>")},
        {"no number", Manifest("0.2", "<cal tag=\"a\"><minTemp>abc</minTemp></cal>")},
        {"real with garbage", Manifest("0.2", "<cal tag=\"a\"><fpaBias>1.5x</fpaBias></cal>")},
        {"empty number", Manifest("0.2", "<cal tag=\"a\"><maxRad></maxRad></cal>")},
        {"no boolean", Manifest("0.2", "<cal tag=\"a\"><invert>maybe</invert></cal>")},
        {"signed with garbage", Manifest("0.2", "<cal tag=\"a\"><order>3-</order></cal>")},
        {"second entry bad", Manifest("0.2", "<cal tag=\"a\"/><cal tag=\"b\"><lutSize>x</lutSize></cal>")},
        {"attribute form", Manifest("0.1", "<cal tag=\"a\" frameWidth=\"fast\"/>")},
    };
    const std::string good = Manifest("0.2", "<cal tag=\"keep\"/>");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CManifestFile manifest;
        ASSERT_TRUE(LoadText(manifest, good));
        EXPECT_FALSE(LoadText(manifest, c.text));
        EXPECT_EQ(0u, manifest.GetCalCount());
        EXPECT_TRUE(manifest.GetCameraType().IsEmpty());
        EXPECT_TRUE(manifest.GetCaemraSerial().IsEmpty());
    }
    CManifestFile manifest;
    ASSERT_TRUE(LoadText(manifest, good));
    EXPECT_FALSE(manifest.Load(CString("/nonexistent-kdwcam/manifest.xml")));
    EXPECT_EQ(1u, manifest.GetCalCount());
    EXPECT_EQ(CString("QS5410"), manifest.GetCameraType());
}

TEST(KdwManifest, LookupsByTag) {
    CManifestFile manifest;
    ASSERT_TRUE(LoadText(manifest, Manifest("0.2", "<cal tag=\"Alpha\" name=\"first\"/><cal tag=\"beta\" "
                                                   "name=\"second\"/><cal tag=\"ALPHA\" name=\"third\"/>")));
    ASSERT_EQ(3u, manifest.GetCalCount());
    EXPECT_EQ(0u, manifest.FindCal("alpha"));
    EXPECT_EQ(1u, manifest.FindCal("BETA"));
    EXPECT_EQ(0xFFFFFFFFu, manifest.FindCal("gamma"));
    EXPECT_EQ(0xFFFFFFFFu, manifest.FindCal(nullptr));
    EXPECT_TRUE(manifest.CalExists("aLpHa"));
    EXPECT_FALSE(manifest.CalExists("alph"));
    SCal c;
    ASSERT_TRUE(manifest.GetCal("ALPHA", c));
    EXPECT_EQ(CString("first"), c.name);
    EXPECT_FALSE(manifest.GetCal("gamma", c));
    EXPECT_FALSE(manifest.GetCal(3u, c));

    // A present tag in another case is refused; a new one is appended.
    SCal beta;
    beta.tag = "Beta";
    EXPECT_FALSE(manifest.AddCal(beta));
    EXPECT_EQ(3u, manifest.GetCalCount());
    SCal gamma;
    gamma.tag = "gamma";
    EXPECT_TRUE(manifest.AddCal(gamma));
    EXPECT_EQ(3u, manifest.FindCal("GAMMA"));

    // Removing by tag takes the first match; removing by index keeps the rest in order.
    EXPECT_FALSE(manifest.RemoveCal(4u));
    EXPECT_TRUE(manifest.RemoveCal("alpha"));
    ASSERT_TRUE(manifest.GetCal("alpha", c));
    EXPECT_EQ(CString("third"), c.name);
    EXPECT_FALSE(manifest.RemoveCal("delta"));
    ASSERT_EQ(3u, manifest.GetCalCount());
    EXPECT_TRUE(manifest.RemoveCal(0u));
    ASSERT_EQ(2u, manifest.GetCalCount());
    ASSERT_TRUE(manifest.GetCal(0u, c));
    EXPECT_EQ(CString("third"), c.name);
    ASSERT_TRUE(manifest.GetCal(1u, c));
    EXPECT_EQ(CString("gamma"), c.tag);

    manifest.Reset();
    EXPECT_EQ(0u, manifest.GetCalCount());
    EXPECT_TRUE(manifest.GetCameraType().IsEmpty());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The process's address space now, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)));
}

// Runs body in a child whose address space may grow by margin bytes only; its exit status.
template <class F> int InLimitedChild(rlim_t margin, F&& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{AddressSpaceInUse() + margin, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        int code = 4;
        try {
            code = body();
        } catch (...) {
            code = 5; // an allocation failure escaped the manifest
        }
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Out of memory, AddCal answers false with the entries as they were, and Load either gives every
// entry or answers false with an empty manifest: neither reports an entry as stored that is not.
TEST(KdwManifest, EntriesThatCannotBeStoredAreNotReportedAsStored) {
    const int added = InLimitedChild(8u << 20, [] {
        CManifestFile manifest;
        for (int i = 0; i < 1000000; ++i) {
            const unsigned int before = manifest.GetCalCount();
            SCal cal;
            try {
                cal.tag = CString(std::to_string(i).c_str());
            } catch (...) {
                return 3; // the test's own allocation failed first
            }
            if (!manifest.AddCal(std::move(cal)))
                return manifest.GetCalCount() == before ? 0 : 1;
            if (manifest.GetCalCount() != before + 1)
                return 2;
        }
        return 6; // never ran out
    });
    EXPECT_EQ(0, added);

    std::string text = "<?xml version=\"1.0\"?><kdwcalmanifest version=\"0.2\">";
    constexpr unsigned int kEntries = 4000;
    for (unsigned int i = 0; i < kEntries; ++i)
        text += "<cal tag=\"t\"><frameWidth>1</frameWidth></cal>";
    text += "</kdwcalmanifest>";
    // Margins a quarter MiB apart, so that some run out while entries are stored, not only while
    // the document is parsed.
    for (rlim_t margin = rlim_t{1} << 20; margin <= rlim_t{16} << 20; margin += rlim_t{1} << 18) {
        SCOPED_TRACE(margin);
        const int loaded = InLimitedChild(margin, [&] {
            CManifestFile manifest;
            const bool ok = LoadText(manifest, text);
            if (ok)
                return manifest.GetCalCount() == kEntries ? 0 : 1;
            return manifest.GetCalCount() == 0 ? 0 : 2;
        });
        EXPECT_EQ(0, loaded);
    }
}
#endif

} // namespace
