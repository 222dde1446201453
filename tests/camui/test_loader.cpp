// The camera UI plug-in loader and the controller-model factory, scenario by scenario. The loader
// runs once per process, so each scenario assembles a plug-in folder from the tests' pool and runs
// the probe program (test_camui_loader_probe) on it in a process of its own, with an environment
// of its own.
#include "plugins/PluginFolder.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/internal/ControllerModelFactoryImpl.h"
#include "tyx/test/Probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tyx::cam::test::CPluginFolder;
using tyx::test::ProbeEnvironment;
using tyx::test::SProbe;

// The variables the loaders read; a scenario starts without them.
const std::vector<std::string> kLoaderVariables = {"TYXCAMUI_WHITELIST",       "TYXCAMUI_BLACKLIST",
                                                   "TYXCAMUI_TEST_SLOW_ENTRY", "TYXCAM_WHITELIST",
                                                   "TYXCAM_BLACKLIST",         "HOME"};

// The camera loader that the probe also runs prepares a GenICam cache below HOME: a fresh folder
// inside the scenario folder, so that no scenario touches the real home directory.
SProbe RunProbe(const CPluginFolder& folder, ProbeEnvironment env, std::vector<std::string> arguments = {}) {
    fs::create_directories(folder.path() / "home");
    env.emplace_back("HOME", (folder.path() / "home").string());
    arguments.insert(arguments.begin(), folder.path().string());
    arguments.insert(arguments.begin(), TYX_LOADER_PROBE);
    // Outside the plug-in folder itself, which the probe lists.
    return tyx::test::RunProbe(arguments, kLoaderVariables, env,
                               folder.path().parent_path() / folder.path().filename());
}

// The camera family's plug-in, the accepting UI plug-ins, and the canary under the library's own
// name in two letter cases.
void FillFolder(CPluginFolder& folder) {
    folder.Link("libtyxcamTestUiCamera.so");
    folder.Link("libtyxcamuiTestFamily.so");
    folder.Link("libtyxcamuiTestAll.so");
    for (const char* name : {"libtyxcamui.so", "LIBTYXCAMUI.so", "LibTyxCamUi.so"})
        folder.Link("libtyxcamuiTestCanary.so", name);
}

struct SListsCase {
    const char* label;
    ProbeEnvironment env;
    const char* creators; // the plug-ins whose creators registered, in registration order
    const char* family;   // what Create answers for a controller of the test family
    const char* generic;  // and for the generic controller
};

void PrintTo(const SListsCase& c, std::ostream* out) {
    *out << c.label;
}

class UiLoaderLists : public testing::TestWithParam<SListsCase> {};

TEST_P(UiLoaderLists, LoadsTheAdmittedPluginsInNameOrder) {
    const SListsCase& c = GetParam();
    CPluginFolder folder;
    ASSERT_TRUE(folder.valid());
    FillFolder(folder);
    const SProbe probe = RunProbe(folder, c.env);
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["hook"], "1");
    EXPECT_EQ(probe["hookAfter"], "0");
    EXPECT_EQ(probe["creators"], c.creators);
    EXPECT_EQ(probe["create.family"], c.family);
    EXPECT_EQ(probe["create.generic"], c.generic);
    // Every creator refuses an empty controller; the out-parameters keep their values.
    EXPECT_EQ(probe["create.empty"], "0:untouched:untouched:-1");
    // The library's own name, in any letter case, is never loaded.
    for (const char* name : {"libtyxcamui.so", "LIBTYXCAMUI.so", "LibTyxCamUi.so"})
        EXPECT_EQ(probe[std::string("loaded.") + name], "0") << name;
    EXPECT_EQ(probe.errors, "");
}

const char* const kNone = "0:untouched:untouched:-1";

INSTANTIATE_TEST_SUITE_P(
    Lists, UiLoaderLists,
    testing::Values(
        // Name order: "All" registers before "Family", so it wins for the family's controller too.
        SListsCase{"Unset",
                   {},
                   "libtyxcamuiTestAll.so,libtyxcamuiTestFamily.so",
                   "1:all/main.qml:all/main.qml:0",
                   "1:all/main.qml:all/main.qml:0"},
        SListsCase{"EmptyBlacklist",
                   {{"TYXCAMUI_BLACKLIST", ""}},
                   "libtyxcamuiTestAll.so,libtyxcamuiTestFamily.so",
                   "1:all/main.qml:all/main.qml:0",
                   "1:all/main.qml:all/main.qml:0"},
        SListsCase{"WhitelistFamily",
                   {{"TYXCAMUI_WHITELIST", "*Family*"}},
                   "libtyxcamuiTestFamily.so",
                   "1:family/main.qml:family/main.qml:5",
                   kNone},
        SListsCase{"BlacklistAll",
                   {{"TYXCAMUI_BLACKLIST", "libtyxcamuiTestAll.so"}},
                   "libtyxcamuiTestFamily.so",
                   "1:family/main.qml:family/main.qml:5",
                   kNone},
        SListsCase{"BothLists",
                   {{"TYXCAMUI_WHITELIST", "libtyxcamuiTest*"}, {"TYXCAMUI_BLACKLIST", "*Family*"}},
                   "libtyxcamuiTestAll.so",
                   "1:all/main.qml:all/main.qml:0",
                   "1:all/main.qml:all/main.qml:0"},
        SListsCase{"WhitelistMatchesNothing", {{"TYXCAMUI_WHITELIST", "nothing*"}}, "", kNone, kNone},
        SListsCase{"EmptyWhitelist", {{"TYXCAMUI_WHITELIST", ""}}, "", kNone, kNone},
        // The library's own name stays out whatever the whitelist admits.
        SListsCase{"WhitelistOwnName",
                   {{"TYXCAMUI_WHITELIST", "libtyxcamui.so|LIBTYXCAMUI.so|LibTyxCamUi.so"}},
                   "",
                   kNone,
                   kNone},
        // The camera loader's lists do not steer the UI loader.
        SListsCase{"CameraListsIgnored",
                   {{"TYXCAM_BLACKLIST", "libtyxcamui*"}},
                   "libtyxcamuiTestAll.so,libtyxcamuiTestFamily.so",
                   "1:all/main.qml:all/main.qml:0",
                   "1:all/main.qml:all/main.qml:0"}),
    [](const testing::TestParamInfo<SListsCase>& info) { return std::string(info.param.label); });

TEST(UiLoader, RegistrationAfterLoadingTakesEachCreatorOnce) {
    CPluginFolder folder;
    FillFolder(folder);
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["register.new"], "1");
    EXPECT_EQ(probe["register.again"], "0");
    EXPECT_EQ(probe["register.null"], "0");
}

TEST(UiLoader, RefusingPluginIsUnloadedWithItsCreatorTakenBack) {
    CPluginFolder folder;
    folder.Link("libtyxcamuiTestRefuse.so");
    folder.Link("libtyxcamuiTestAll.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["creators"], "libtyxcamuiTestAll.so");
    EXPECT_EQ(probe["create.generic"], "1:all/main.qml:all/main.qml:0");
    EXPECT_EQ(probe["loaded.libtyxcamuiTestRefuse.so"], "0");
    EXPECT_EQ(probe["loaded.libtyxcamuiTestAll.so"], "1");
    EXPECT_EQ(probe.errors, "");
}

TEST(UiLoader, MissingEntryIsReportedAndTheRestLoads) {
    CPluginFolder folder;
    folder.Link("libtyxcamuiTestNoEntry.so");
    folder.Link("libtyxcamuiTestAll.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe.errors, "Warning: Missing init function in plugin: libtyxcamuiTestNoEntry.so\n");
    EXPECT_EQ(probe["loaded.libtyxcamuiTestNoEntry.so"], "1");
    EXPECT_EQ(probe["creators"], "libtyxcamuiTestAll.so");
}

TEST(UiLoader, UnloadableFileIsReportedOnOneLineAndTheRestLoads) {
    CPluginFolder folder;
    folder.Write("libtyxcamuiBroken.so", "not a shared object\n");
    folder.Link("libtyxcamuiTestAll.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    // The platform's own text: one line that names the file.
    ASSERT_FALSE(probe.errors.empty());
    EXPECT_NE(probe.errors.find("libtyxcamuiBroken.so"), std::string::npos) << probe.errors;
    EXPECT_EQ(probe.errors.find('\n'), probe.errors.size() - 1) << probe.errors;
    EXPECT_EQ(probe["creators"], "libtyxcamuiTestAll.so");
}

TEST(UiLoader, SecondThreadDuringASlowEntrySeesTheFullList) {
    CPluginFolder folder;
    FillFolder(folder);
    const SProbe probe = RunProbe(folder, {{"TYXCAMUI_TEST_SLOW_ENTRY", "1"}}, {"--race"});
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["race.1"], "libtyxcamuiTestAll.so,libtyxcamuiTestFamily.so");
    EXPECT_EQ(probe["race.2"], "libtyxcamuiTestAll.so,libtyxcamuiTestFamily.so");
}

TEST(UiLoader, LibraryDirectoryIsTheFolderOfLibtyxcamui) {
    const std::string directory = tyx::cam::ui::priv::GetDylibDirectory().c_str();
    EXPECT_TRUE(
        fs::exists(fs::path(directory) / (std::string("libtyxcamui") + tyx::cam::kSharedLibrarySuffix)))
        << directory;
}

} // namespace
