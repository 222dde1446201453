// The plug-in loader, scenario by scenario. The loader runs once per process, so each scenario
// assembles a plug-in folder and runs the probe program (test_loader_probe) on it in a process of
// its own, with an environment of its own, and reads back what the registries held.
#include "plugins/PluginFolder.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/Probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tyx::cam::test::CPluginFolder;
using Env = tyx::test::ProbeEnvironment;

// The variables the loader reads; a scenario starts without them.
const char* const kLoaderVariables[] = {"TYXCAM_WHITELIST",   "TYXCAM_BLACKLIST",       "GENICAM_ROOT_V3_0",
                                        "GENICAM_CACHE_V3_0", "TYXCAM_TEST_SLOW_ENTRY", "HOME"};

using tyx::test::SProbe;

// Runs the probe on folder. HOME is a fresh folder inside the scenario folder unless env sets it,
// so that no scenario touches the real home directory.
SProbe RunProbe(const CPluginFolder& folder, const Env& env, std::vector<std::string> arguments = {}) {
    Env environment = env;
    bool homeGiven = false;
    for (const auto& entry : env)
        homeGiven = homeGiven || entry.first == "HOME";
    if (!homeGiven) {
        fs::create_directories(folder.path() / "home");
        environment.emplace_back("HOME", (folder.path() / "home").string());
    }
    arguments.insert(arguments.begin(), folder.path().string());
    arguments.insert(arguments.begin(), TYX_LOADER_PROBE);
    // Outside the plug-in folder itself, which the probe lists.
    return tyx::test::RunProbe(arguments, {std::begin(kLoaderVariables), std::end(kLoaderVariables)},
                               environment, folder.path().parent_path() / folder.path().filename());
}

bool Exited(const SProbe& probe) {
    return probe.exited();
}

// The folder of the selection rules: three plug-ins, and the canary under every name the loader
// must pass over whatever the lists say (the framework, its language binding, the UI library, UI
// plug-ins, names that only resemble a plug-in's).
void FillRulesFolder(CPluginFolder& folder, bool withPlugins) {
    if (withPlugins) {
        folder.Link("libtyxcamTestNormal.so");
        folder.Link("libtyxcamQvdGenTL.so");
        folder.Link("libtyxcamGEV.so");
    }
    for (const char* name :
         {"libtyxcam.so", "LIBTYXCAM.so", "libtyxcamjni.so", "libtyxcamui.so", "LibTyxCamUI.so",
          "libtyxcamuiCanary.so", "libtyxcamCanary.so.1", "tyxcamCanary.so"})
        folder.Link("libtyxcamTestCanary.so", name);
}

struct SRulesCase {
    const char* label;
    bool withPlugins;
    Env env;
    const char* interfaceTypes; // registration order: the plug-ins in name order, then "Error"
};

void PrintTo(const SRulesCase& c, std::ostream* out) {
    *out << c.label;
}

class LoaderRules : public testing::TestWithParam<SRulesCase> {};

TEST_P(LoaderRules, SelectsThePluginsToLoad) {
    const SRulesCase& c = GetParam();
    CPluginFolder folder;
    ASSERT_TRUE(folder.valid());
    FillRulesFolder(folder, c.withPlugins);
    const SProbe probe = RunProbe(folder, c.env);
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["hook"], "1");
    EXPECT_EQ(probe["interfaceTypes"], c.interfaceTypes);
    EXPECT_EQ(probe["interfaces"], c.interfaceTypes); // the registry holds one instance of each
    // The built-ins are there whatever was loaded.
    const std::string controllers = probe["controllerTypes"];
    EXPECT_EQ(controllers.substr(controllers.size() - 7), "Generic");
    EXPECT_EQ(probe["generic"], "builtin");
    EXPECT_EQ(probe["error"], "builtin");
    // Nothing loaded under a name that is passed over: no message either.
    EXPECT_EQ(probe["loaded.libtyxcamuiCanary.so"], "0");
    EXPECT_EQ(probe["loaded.libtyxcam.so"], "0");
    EXPECT_EQ(probe.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LoaderRules,
    testing::Values(
        // The GigE Vision plug-in stays out while the Qvd GenTL one takes part.
        SRulesCase{"Defaults", true, {}, "TestQvdGenTL,TestNormal,Error"},
        SRulesCase{"EmptyBlacklist", true, {{"TYXCAM_BLACKLIST", ""}}, "TestQvdGenTL,TestNormal,Error"},
        SRulesCase{
            "WhitelistOne", true, {{"TYXCAM_WHITELIST", "libtyxcamTestNormal.so"}}, "TestNormal,Error"},
        SRulesCase{"WhitelistPattern", true, {{"TYXCAM_WHITELIST", "*Normal*"}}, "TestNormal,Error"},
        SRulesCase{"EmptyWhitelist", true, {{"TYXCAM_WHITELIST", ""}}, "Error"},
        // A Qvd GenTL plug-in that is blacklisted or not whitelisted lets GigE Vision load.
        SRulesCase{
            "BlacklistQvd", true, {{"TYXCAM_BLACKLIST", "libtyxcamQvdGenTL.so"}}, "TestGEV,TestNormal,Error"},
        SRulesCase{"WhitelistGEV", true, {{"TYXCAM_WHITELIST", "libtyxcamGEV.so"}}, "TestGEV,Error"},
        SRulesCase{"WhitelistAlternatives",
                   true,
                   {{"TYXCAM_WHITELIST", "libtyxcamGEV.so|libtyxcamQvdGenTL.so"}},
                   "TestQvdGenTL,Error"},
        SRulesCase{"BlacklistAlternatives",
                   true,
                   {{"TYXCAM_BLACKLIST", "libtyxcamTestNormal.so|libtyxcamQvd*"}},
                   "TestGEV,Error"},
        SRulesCase{"BothLists",
                   true,
                   {{"TYXCAM_WHITELIST", "libtyxcamTest*|libtyxcamGEV.so"}, {"TYXCAM_BLACKLIST", "*Normal*"}},
                   "TestGEV,Error"},
        // The skip rules hold whatever the whitelist admits.
        SRulesCase{"WhitelistSkipNames",
                   true,
                   {{"TYXCAM_WHITELIST", "libtyxcamui*|libtyxcam.so|libtyxcamjni.so"}},
                   "Error"},
        SRulesCase{"OnlyFrameworkAndUI", false, {}, "Error"}),
    [](const testing::TestParamInfo<SRulesCase>& info) { return std::string(info.param.label); });

TEST(Loader, RefusingPluginIsUnloadedWithItsRegistrationsTakenBack) {
    CPluginFolder folder;
    folder.Link("libtyxcamTestNormal.so");
    folder.Link("libtyxcamTestRefuse.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["interfaceTypes"], "TestNormal,Error");
    EXPECT_EQ(probe["cameraTypes"], "TestNormalCamera");
    // The refusing plug-in had taken "Generic"; with its registration gone the built-in has it.
    EXPECT_EQ(probe["controllerTypes"], "TestNormalController,Generic");
    EXPECT_EQ(probe["generic"], "builtin");
    EXPECT_EQ(probe["created"], "5");
    EXPECT_EQ(probe["loaded.libtyxcamTestRefuse.so"], "0");
    EXPECT_EQ(probe["loaded.libtyxcamTestNormal.so"], "1");
    EXPECT_EQ(probe.errors, "");
}

TEST(Loader, PluginWhoseNameIsTakenIsUnloaded) {
    CPluginFolder folder;
    folder.Link("libtyxcamTestNormal.so");
    folder.Link("libtyxcamTestTakenName.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["interfaceTypes"], "TestNormal,Error");
    // The camera type it registered before it met the taken name went with it.
    EXPECT_EQ(probe["cameraTypes"], "TestNormalCamera");
    EXPECT_EQ(probe["cameras"], "TestNormalCamera");
    EXPECT_EQ(probe["loaded.libtyxcamTestTakenName.so"], "0");
}

TEST(Loader, PluginWithFreeNamesStays) {
    CPluginFolder folder;
    folder.Link("libtyxcamTestTakenName.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["interfaceTypes"], "TestNormal,Error");
    EXPECT_EQ(probe["cameraTypes"], "TestTakenCamera");
    EXPECT_EQ(probe["loaded.libtyxcamTestTakenName.so"], "1");
}

TEST(Loader, MissingEntryIsReportedAndTheRestLoads) {
    CPluginFolder folder;
    folder.Link("libtyxcamTestNoEntry.so");
    folder.Link("libtyxcamTestNormal.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe.errors, "Warning: Missing init function in plugin: libtyxcamTestNoEntry.so\n");
    EXPECT_EQ(probe["loaded.libtyxcamTestNoEntry.so"], "1");
    EXPECT_EQ(probe["interfaceTypes"], "TestNormal,Error");
}

TEST(Loader, UnloadableFileIsReportedAndTheRestLoads) {
    CPluginFolder folder;
    folder.Write("libtyxcamBroken.so", "not a shared object\n");
    folder.Link("libtyxcamTestNormal.so");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    // The platform's own text, on one line.
    EXPECT_NE(probe.errors.find("libtyxcamBroken.so"), std::string::npos) << probe.errors;
    EXPECT_EQ(probe.errors.back(), '\n');
    EXPECT_EQ(probe["interfaceTypes"], "TestNormal,Error");
}

TEST(Loader, ThreadsRacingTheFirstUseAllSeeTheFullRegistries) {
    CPluginFolder folder;
    folder.Link("libtyxcamTestNormal.so");
    folder.Link("libtyxcamGEV.so");
    // The normal plug-in's entry dawdles, so the other threads meet a running loader.
    const SProbe probe = RunProbe(folder, {{"TYXCAM_TEST_SLOW_ENTRY", "1"}}, {"--race"});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["race.interfaces.1"], "TestGEV,TestNormal,Error");
    EXPECT_EQ(probe["race.interfaces.2"], "TestGEV,TestNormal,Error");
    EXPECT_EQ(probe["race.cameras"], "TestNormalCamera");
}

TEST(Loader, RunsOnceEvenWhenPluginsAppearLater) {
    CPluginFolder folder;
    folder.Link("libtyxcamGEV.so");
    const SProbe probe = RunProbe(folder, {}, {"--add", "libtyxcamTestNormal.so", "libtyxcamTestNormal.so"});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["interfaceTypes"], "TestGEV,Error");
    EXPECT_EQ(probe["after.interfaceTypes"], "TestGEV,Error");
    // The folder is fixed once the loader has started.
    EXPECT_EQ(probe["hookAfter"], "0");
}

// The GenICam environment, under a temporary HOME.
TEST(LoaderGenICam, RootBesideTheLibraryAndCacheBelowHome) {
    CPluginFolder folder;
    folder.MakeDir("GenICam");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["env.GENICAM_ROOT_V3_0"], (folder.path() / "GenICam").string());
    const fs::path cache = folder.path() / "home/.cache/genicam/xml/cache";
    EXPECT_EQ(probe["env.GENICAM_CACHE_V3_0"], cache.string());
    EXPECT_TRUE(fs::is_directory(cache));
}

TEST(LoaderGenICam, NoRootWithoutAGenICamFolder) {
    CPluginFolder folder;
    folder.Write("GenICam", "a file, not a folder");
    const SProbe probe = RunProbe(folder, {});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["env.GENICAM_ROOT_V3_0"], "(unset)");
}

TEST(LoaderGenICam, ValuesSetBeforeAreKeptAndTheirFoldersLeftAlone) {
    CPluginFolder folder;
    folder.MakeDir("GenICam");
    const fs::path cache = folder.path() / "given-cache";
    const SProbe probe =
        RunProbe(folder, {{"GENICAM_ROOT_V3_0", "/given/root"}, {"GENICAM_CACHE_V3_0", cache.string()}});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["env.GENICAM_ROOT_V3_0"], "/given/root");
    EXPECT_EQ(probe["env.GENICAM_CACHE_V3_0"], cache.string());
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_FALSE(fs::exists(folder.path() / "home/.cache"));
}

TEST(LoaderGenICam, EmptyValuesCountAsSet) {
    CPluginFolder folder;
    folder.MakeDir("GenICam");
    const SProbe probe = RunProbe(folder, {{"GENICAM_ROOT_V3_0", ""}, {"GENICAM_CACHE_V3_0", ""}});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["env.GENICAM_ROOT_V3_0"], "");
    EXPECT_EQ(probe["env.GENICAM_CACHE_V3_0"], "");
}

TEST(LoaderGenICam, CacheIsSetEvenWhenItCannotBeMade) {
    CPluginFolder folder;
    folder.MakeDir("home");
    folder.Write("home/.cache", "a file where the folder would go");
    const SProbe probe = RunProbe(folder, {{"HOME", (folder.path() / "home").string()}});
    ASSERT_TRUE(Exited(probe)) << probe.errors;
    EXPECT_EQ(probe["env.GENICAM_CACHE_V3_0"], (folder.path() / "home/.cache/genicam/xml/cache").string());
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "home/.cache"));
    EXPECT_EQ(probe.errors, "");
}

// The cache root comes from HOME, or from the password database when HOME is unset.
TEST(LoaderGenICam, CacheRootFollowsHome) {
    const char* saved = std::getenv("HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("HOME", "/some/home", 1);
    EXPECT_STREQ(GetGenICamRootCacheDir().c_str(), "/some/home/.cache/genicam");
    ::unsetenv("HOME");
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(std::string(GetGenICamRootCacheDir().c_str()), std::string(user->pw_dir) + "/.cache/genicam");
    if (saved)
        ::setenv("HOME", previous.c_str(), 1);
}

TEST(Loader, LibraryDirectoryIsTheFolderOfLibtyxcam) {
    const std::string directory = tyx::cam::GetDylibDirectory().c_str();
    EXPECT_TRUE(fs::exists(fs::path(directory) / (std::string("libtyxcam") + tyx::cam::kSharedLibrarySuffix)))
        << directory;
}

} // namespace
