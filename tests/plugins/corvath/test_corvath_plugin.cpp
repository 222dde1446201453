// The Corvath plug-in as the framework's loader loads it from a folder of its own, in a probe
// process per scenario (the loader runs once per process): the nineteen pixel types as tabled,
// the archive mounted by the entry, and a camera type name taken by a plug-in that loads first.
#include "tyx/test/Probe.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SPixelRow {
    const char* name;
    const char* guid;
    int bytes;
    int dataType;
    const char* parent;
};

// The registration order; identifiers in the registry form of the GUID.
const SPixelRow kPixelRows[] = {
    {"F7M0", "{44ACBC8C-03B3-4599-B784-14DAD5C4BBF8}", 2, 3, "Grayscale"},
    {"F7M2", "{F5143BE1-3F5C-46E8-99B7-E5BC2A0A9990}", 2, 3, "Grayscale"},
    {"F7M3", "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C00}", 2, 10, "Root"},
    {"UYVY", "{BB8A3D05-C4F6-4193-B198-08D9E797E886}", 2, 10, "Root"},
    {"YUY2", "{88DF0B84-7417-41CB-9B49-2F585323D620}", 2, 10, "Root"},
    {"Y800", "{327F8ED5-4584-48C7-9FB1-E326376CD4B8}", 2, 10, "Root"},
    {"BGR8", "{5BA4C88B-EBB4-4676-88E4-FC5C0FF6EB36}", 3, 10, "Root"},
    {"Tessil IR (F7M0)", "{76ECF27C-7517-49D1-AED0-8C429934409D}", 2, 3, "F7M0"},
    {"Tessil IR (FNM0)", "{E97ED85F-B45C-409C-B685-0568E493A9D0}", 2, 3, "F7M0"},
    {"Tessil IR (GigE)", "{3874994E-B76D-45DE-871A-5CF46393B19B}", 2, 3, "F7M0"},
    {"Tessil YUV (UYVY)", "{4030E1B1-6E28-4E5C-88F7-16E54AF6A54A}", 2, 10, "UYVY"},
    {"Tessil YUV (YUY2)", "{DDBF6368-76B6-49F2-A320-6CC47415AFD3}", 2, 10, "YUY2"},
    {"Tessil BGR (24-bit)", "{036DA1C3-5794-4341-8BC1-5DEEAB52DFD5}", 2, 10, "BGR8"},
    {"Wendrik IR (F7M2)", "{07C06B52-E505-45EA-85F5-73C9E5F0519C}", 2, 3, "F7M2"},
    {"Wendrik Screen (F7M3)", "{B9A7A170-5FEF-4CBC-96E4-E6B84B9F56D7}", 2, 10, "F7M3"},
    {"Wendrik YUV (UYVY)", "{4C264D2A-288C-4A7B-A9A4-A9E18695CDFE}", 2, 10, "UYVY"},
    {"Tessil IR (GigE, Flipped)", "{B3E83B04-FC6B-411D-B883-258685C80882}", 2, 3, "F7M0"},
    {"Quelm IR (MJLS)", "{ADA2658E-40C0-4C31-9C44-7667B8169FF6}", 2, 3, "F7M0"},
    {"Quelm Screen (MJPG)", "{BD7EEE6E-81B9-4D4D-A795-D40C99D6D91B}", 3, 10, "Root"},
};

std::uintmax_t CheckedInSize(const char* name) {
    return fs::file_size(fs::path(TYX_CORVATH_DATA_DIR) / name);
}

// A scenario folder holding the plug-in (and, first in name order, further pool plug-ins), and
// the probe's answers for it.
tyx::test::SProbe Load(const std::vector<std::string>& before, const char* uiPlugin = nullptr) {
    tyx::test::CTempDir folder("tyxcam-corvath");
    const fs::path path = folder.path();
    fs::create_symlink(TYX_CORVATH_PLUGIN, path / "libtyxcamCorvath.so");
    for (const std::string& plugin : before)
        fs::create_symlink(fs::path(TYX_TEST_PLUGIN_DIR) / plugin, path / plugin);
    fs::create_directories(path / "home");
    std::vector<std::string> command = {TYX_CORVATH_PROBE, path.string()};
    if (uiPlugin)
        command.push_back(uiPlugin);
    return tyx::test::RunProbe(
        command, {"TYXCAM_WHITELIST", "TYXCAM_BLACKLIST", "GENICAM_ROOT_V3_0", "GENICAM_CACHE_V3_0"},
        {{"HOME", (path / "home").string()}}, path.string() + "-probe");
}

TEST(CorvathPlugin, EntryRegistersTheNineteenPixelTypesAndMountsTheArchive) {
    const tyx::test::SProbe probe = Load({});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["corvathLoaded"], "1");
    for (const SPixelRow& row : kPixelRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(probe[std::string("pixel.") + row.name],
                  std::string(row.guid) + "," + std::to_string(row.bytes) + "," +
                      std::to_string(row.dataType) + "," + row.parent);
    }
    EXPECT_EQ(probe["modulesAdded"], "1");
    EXPECT_EQ(probe["skarvoSize"], std::to_string(CheckedInSize("skarvo.xml")));
    EXPECT_EQ(probe["headerSize"], "4096");
}

// The names a probe's registry lists ("controllerTypes", "cameraTypes"), in registration order.
std::vector<std::string> Registered(const tyx::test::SProbe& probe, const char* key) {
    std::vector<std::string> names;
    std::string list = probe[key];
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

std::vector<std::string> Controllers(const tyx::test::SProbe& probe) {
    return Registered(probe, "controllerTypes");
}

// Each name stands in the list, in the order given.
void ExpectInOrder(const std::vector<std::string>& names, const std::vector<std::string>& order) {
    auto last = names.begin();
    for (const std::string& name : order) {
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        EXPECT_LT(last, at + 1) << name;
        last = at;
    }
}

// The Quelm controller and camera type at their rows of the registration table.
TEST(CorvathPlugin, QuelmControllerAndCameraTypeAtTheirRows) {
    const tyx::test::SProbe probe = Load({});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    ExpectInOrder(Controllers(probe), {"Tessil", "Quelm", "HalvikSeries"});
    ExpectInOrder(Registered(probe, "cameraTypes"), {"Tessil", "NurvoSeries", "PextalSeries", "Quelm",
                                                     "Sirrak", "HalvikSeries", "DruvoSeries", "Hollex"});
}

// The Sirrak controller follows the other three, as its row does.
TEST(CorvathPlugin, SirrakControllerAtItsRow) {
    const tyx::test::SProbe probe = Load({});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    ExpectInOrder(Controllers(probe), {"Tessil", "Quelm", "HalvikSeries", "Sirrak"});
}

TEST(CorvathPlugin, HalvikSeriesControllerIsRegisteredAfterTessil) {
    const tyx::test::SProbe probe = Load({});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    const std::vector<std::string> names = Controllers(probe);
    const auto tessil = std::find(names.begin(), names.end(), "Tessil");
    const auto halvik = std::find(names.begin(), names.end(), "HalvikSeries");
    ASSERT_NE(halvik, names.end()) << probe["controllerTypes"];
    EXPECT_LT(tessil, halvik);
}

TEST(CorvathPlugin, CameraTypeRegisteredFirstByAnotherPluginKeepsItsClass) {
    const tyx::test::SProbe probe = Load({"libtyxcamATakenTessil.so"});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["tessilCamera"], "TakenTessil");
    // The entry still answered true: the loader kept the plug-in, and what it registers after the
    // refused name is there.
    EXPECT_EQ(probe["corvathLoaded"], "1");
    EXPECT_EQ(probe["pixel.Quelm Screen (MJPG)"], "{BD7EEE6E-81B9-4D4D-A795-D40C99D6D91B},3,10,Root");
    EXPECT_EQ(probe["modulesAdded"], "1");
}

// The whole plug-in through the loader: every factory lists the plug-in's names in the order of
// its registration table, and every controller is a Corvath controller to a UI plug-in that casts
// it, with the noise filters off and on.
TEST(CorvathPlugin, EveryFactoryListsThePluginsNamesInOrder) {
    const tyx::test::SProbe probe = Load({}, TYX_CORVATH_UI_PLUGIN);
    ASSERT_TRUE(probe.exited()) << probe.errors;
    // The probe names a UI plug-in it could not load.
    ASSERT_EQ(probe["uiPlugin"], "(missing)");
    struct SCase {
        const char* key;
        std::vector<std::string> names; // the plug-in's names, exactly in this order
    };
    const SCase cases[] = {
        {"controllerTypes", {"Tessil", "Quelm", "HalvikSeries", "Sirrak"}},
        {"cameraTypes",
         {"Tessil", "NurvoSeries", "PextalSeries", "Quelm", "Sirrak", "HalvikSeries", "DruvoSeries",
          "Hollex"}},
        {"interfaceTypes", {"CorvathEmu"}},
        {"filterNames", {"Tessil", "Quelm"}},
    };
    // What the loader itself registers after the plug-ins, and the data-reduction library's own
    // filters, are not the plug-in's.
    const std::vector<std::string> others = {"Generic", "Error"};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<std::string> names;
        for (const std::string& name : Registered(probe, c.key))
            if (std::find(others.begin(), others.end(), name) == others.end())
                names.push_back(name);
        if (std::string(c.key) == "filterNames") {
            // Only the family filters are the plug-in's; their order holds among them.
            std::erase_if(names, [](const std::string& n) { return n != "Tessil" && n != "Quelm"; });
        }
        EXPECT_EQ(names, c.names) << probe[c.key];
    }
    struct SController {
        const char* name;
        const char* noiseReductions; // "-1": no Corvath controller, or no list
    };
    const SController controllers[] = {
        {"Tessil", "0,1"},
        {"Quelm", "0,1"},
        {"HalvikSeries", "0,1"},
        {"Sirrak", "0,1"},
        // The loader's own controller is none of the family's.
        {"Generic", "-1"},
    };
    for (const SController& c : controllers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe[std::string("noiseReductions.") + c.name], c.noiseReductions);
    }
}

} // namespace
