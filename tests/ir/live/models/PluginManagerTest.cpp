// The plug-in manager over a scratch folder of dummy plug-in and producer files: the list rules
// and edits as one table, the helpers, apply() through reset(), and its agreement with the
// framework's loader, run in a child process over real test plug-ins.
#include "tyxir/live/PluginManager.h"
#include "QtTestApplication.h"
#include "plugins/PluginFolder.h"
#include "tyx/cam/GenTLProducers.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kVariables[] = {"TYXCAM_WHITELIST",
                                  "TYXCAM_BLACKLIST",
                                  "TYXCAM_GENTL_WHITELIST",
                                  "TYXCAM_GENTL_BLACKLIST",
                                  "TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN",
                                  "GENICAM_GENTL64_PATH"};

using Env = std::vector<std::pair<std::string, std::string>>;

void SetEnvironment(const Env& env) {
    for (const char* name : kVariables)
        ::unsetenv(name);
    for (const auto& [name, value] : env)
        ::setenv(name.c_str(), value.c_str(), 1);
}

// The scratch installation: plug-in files beside the framework's own and UI files, and three
// producer folders A, B and T (whose name holds "Trasko" in other case), and a working directory
// with a producer of its own that no search may find.
class CScratch {
public:
    CScratch() : m_root("tyx-pluginmanager") {
        const fs::path root = m_root.path();
        for (const char* dir : {"lib", "A", "B", "vendor-tRaSkO", "cwd", "lib/libtyxcamDir.so"})
            fs::create_directories(root / dir);
        for (const char* name : {"libtyxcamGEV.so", "libtyxcamSerial.so", "libtyxcamGenTL.so",
                                 "libtyxcamFoo.1.so", "libtyxcam.so", "libtyxcamjni.so", "libtyxcamui.so",
                                 "libtyxcamuiKDW.so", "libother.so", "tyxcamKDW.so"})
            Touch("lib/" + std::string(name));
        for (const char* name : {"A/grablink.cti", "A/mine.cti", "A/readme.txt", "B/xgrablink.cti",
                                 "B/VURK_GenTL_x.cti", "vendor-tRaSkO/plain.cti", "cwd/cwd.cti"})
            Touch(name);
        m_pathList =
            (root / "A").string() + "::" + (root / "B").string() + ":" + (root / "vendor-tRaSkO").string();
        EXPECT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests((root / "lib").string().c_str()));
        m_cwd = fs::current_path();
        fs::current_path(root / "cwd");
    }
    ~CScratch() { fs::current_path(m_cwd); }

    const std::string& pathList() const { return m_pathList; }
    fs::path path() const { return m_root.path(); }

private:
    void Touch(const std::string& name) { std::ofstream(fs::path(m_root.path()) / name) << "x"; }

    tyx::test::CTempDir m_root;
    std::string m_pathList;
    fs::path m_cwd;
};

// The names of the enabled entries, in row order, separated by ",".
template <class Entry> std::string Enabled(ObjectListModel* list) {
    std::string names;
    for (Entry* entry : list->toList<Entry>()) {
        if (!entry->enabled())
            continue;
        if (!names.empty())
            names += ',';
        names += entry->name().toStdString();
    }
    return names;
}

template <class Entry> Entry* Find(ObjectListModel* list, const QString& name) {
    for (Entry* entry : list->toList<Entry>()) {
        if (entry->name() == name)
            return entry;
    }
    return nullptr;
}

struct SManagerCase {
    const char* label;
    Env env; // besides "GENICAM_GENTL64_PATH", which names the three producer folders
    std::function<void(PluginManager&)> act;
    const char* whitelist;
    const char* blacklist;
    const char* ctiWhitelist;
    const char* ctiBlacklist;
    const char* plugins; // enabled plug-in entries
    const char* ctis;    // enabled producer entries
};

void PrintTo(const SManagerCase& c, std::ostream* out) {
    *out << c.label;
}

class Manager : public testing::TestWithParam<SManagerCase> {};

TEST_P(Manager, ListsAndEdits) {
    const SManagerCase& c = GetParam();
    tyx::test::TestApplication();
    CScratch scratch;
    Env env = c.env;
    env.emplace_back("GENICAM_GENTL64_PATH", scratch.pathList());
    SetEnvironment(env);
    PluginManager manager;
    if (c.act)
        c.act(manager);
    EXPECT_EQ(manager.pluginWhitelist().toStdString(), c.whitelist);
    EXPECT_EQ(manager.pluginBlacklist().toStdString(), c.blacklist);
    EXPECT_EQ(manager.ctiWhitelist().toStdString(), c.ctiWhitelist);
    EXPECT_EQ(manager.ctiBlacklist().toStdString(), c.ctiBlacklist);
    EXPECT_EQ(Enabled<PluginEntry>(manager.plugins()), c.plugins);
    EXPECT_EQ(Enabled<GenTLCtiEntry>(manager.ctis()), c.ctis);
    // After every edit the entries agree with the lists.
    for (PluginEntry* entry : manager.plugins()->toList<PluginEntry>())
        EXPECT_EQ(entry->enabled(), manager.isPluginEnabled(entry->name())) << entry->name().toStdString();
    for (GenTLCtiEntry* entry : manager.ctis()->toList<GenTLCtiEntry>())
        EXPECT_EQ(entry->enabled(), manager.isCtiEnabled(entry->path())) << entry->name().toStdString();
}

const char* const kAllPlugins = "tyxcamFoo,tyxcamGEV,tyxcamGenTL,tyxcamSerial";
const char* const kUnlistedCtis = "mine.cti,xgrablink.cti";
const char* const kAllCtis = "grablink.cti,mine.cti,xgrablink.cti,VURK_GenTL_x.cti,plain.cti";

INSTANTIATE_TEST_SUITE_P(
    Rules, Manager,
    testing::Values(
        // Every plug-in, and every producer but those of the built-in list (one by its folder).
        SManagerCase{"Defaults", {}, nullptr, "*", "", "*", "", kAllPlugins, kUnlistedCtis},
        SManagerCase{"SetButEmptyVariablesAreEmpty",
                     {{"TYXCAM_BLACKLIST", ""}, {"TYXCAM_GENTL_BLACKLIST", ""}},
                     nullptr,
                     "*",
                     "",
                     "*",
                     "",
                     kAllPlugins,
                     kUnlistedCtis},
        SManagerCase{"SkipSwitchFromTheEnvironment",
                     {{"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "yes"}},
                     nullptr,
                     "*",
                     "",
                     "*",
                     "",
                     kAllPlugins,
                     kAllCtis},
        SManagerCase{
            "BothListsMatch",
            {{"TYXCAM_WHITELIST", "libtyxcamGEV.so|libtyxcamSerial.so"}, {"TYXCAM_BLACKLIST", "*GEV*"}},
            nullptr,
            "libtyxcamGEV.so|libtyxcamSerial.so",
            "*GEV*",
            "*",
            "",
            "tyxcamSerial",
            kUnlistedCtis},
        SManagerCase{"EmptyWhitelistsEnableNothing",
                     {{"TYXCAM_WHITELIST", ""},
                      {"TYXCAM_GENTL_WHITELIST", ""},
                      {"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "1"}},
                     nullptr,
                     "",
                     "",
                     "",
                     "",
                     "",
                     ""},
        // Enabling drops every blacklist pattern that covers the plug-in, and what it covered.
        SManagerCase{"EnableDropsCoveringPatterns",
                     {{"TYXCAM_BLACKLIST", "libtyxcamG*.so|libtyxcamSerial.so"}},
                     [](PluginManager& m) { m.enablePlugin("tyxcamGEV"); },
                     "*",
                     "libtyxcamSerial.so",
                     "*",
                     "",
                     "tyxcamFoo,tyxcamGEV,tyxcamGenTL",
                     kUnlistedCtis},
        SManagerCase{"EnableAppendsToTheWhitelist",
                     {{"TYXCAM_WHITELIST", "libtyxcamSerial.so"}},
                     [](PluginManager& m) { m.enablePlugin("tyxcamGEV"); },
                     "libtyxcamSerial.so|libtyxcamGEV.so",
                     "",
                     "*",
                     "",
                     "tyxcamGEV,tyxcamSerial",
                     kUnlistedCtis},
        SManagerCase{"DisableOnEmptyBlacklistThenAgain",
                     {},
                     [](PluginManager& m) {
                         m.disablePlugin("tyxcamSerial");
                         m.disablePlugin("tyxcamSerial");
                     },
                     "*",
                     "libtyxcamSerial.so",
                     "*",
                     "",
                     "tyxcamFoo,tyxcamGEV,tyxcamGenTL",
                     kUnlistedCtis},
        SManagerCase{"TickingAnEntryEditsTheLists",
                     {},
                     [](PluginManager& m) { Find<PluginEntry>(m.plugins(), "tyxcamFoo")->setEnabled(false); },
                     "*",
                     "libtyxcamFoo.so",
                     "*",
                     "",
                     "tyxcamGEV,tyxcamGenTL,tyxcamSerial",
                     kUnlistedCtis},
        // Each entry that the new whitelist turns off appends its file to the blacklist.
        SManagerCase{"RevertCascade",
                     {},
                     [](PluginManager& m) {
                         ::setenv("TYXCAM_WHITELIST", "libtyxcamGEV.so", 1);
                         m.revert();
                     },
                     "libtyxcamGEV.so",
                     "libtyxcamFoo.so|libtyxcamGenTL.so|libtyxcamSerial.so",
                     "*",
                     "",
                     "tyxcamGEV",
                     kUnlistedCtis},
        SManagerCase{
            "BuiltinProducerTickedOn",
            {},
            [](PluginManager& m) { Find<GenTLCtiEntry>(m.ctis(), "grablink.cti")->setEnabled(true); },
            "*",
            "",
            "*",
            "grablink.cti",
            kAllPlugins,
            kUnlistedCtis},
        SManagerCase{"SkipSwitchOffThenOn",
                     {{"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "on"}},
                     [](PluginManager& m) {
                         m.setSkipBuiltinCtiBlacklist(false);
                         m.setSkipBuiltinCtiBlacklist(true);
                     },
                     "*",
                     "",
                     "*",
                     "grablink.cti|VURK_GenTL_x.cti|plain.cti",
                     kAllPlugins,
                     kUnlistedCtis},
        SManagerCase{"EnableCtiDropsCoveringPatterns",
                     {{"TYXCAM_GENTL_BLACKLIST", "*grab*|mine.cti"}},
                     [](PluginManager& m) { m.enableCti("xgrablink.cti"); },
                     "*",
                     "",
                     "*",
                     "mine.cti",
                     kAllPlugins,
                     "xgrablink.cti"},
        // The loaders compare file names without regard to case, and so does the manager.
        SManagerCase{"ListsMatchAsTheLoaderDoes",
                     {{"TYXCAM_BLACKLIST", "LIBTYXCAMGEV.SO"}, {"TYXCAM_GENTL_BLACKLIST", "MINE.CTI"}},
                     nullptr,
                     "*",
                     "LIBTYXCAMGEV.SO",
                     "*",
                     "MINE.CTI",
                     "tyxcamFoo,tyxcamGenTL,tyxcamSerial",
                     "xgrablink.cti"}),
    [](const testing::TestParamInfo<SManagerCase>& info) { return std::string(info.param.label); });

TEST(ManagerListing, EntriesShowTheLoadersFilesAndTheTable) {
    tyx::test::TestApplication();
    CScratch scratch;
    SetEnvironment({{"GENICAM_GENTL64_PATH", scratch.pathList()}});
    PluginManager manager;
    struct SRow {
        const char* name;
        const char* type;
        const char* description;
    };
    // Name order; never the framework, its binding, the UI files, a folder or other files; the
    // stem of libtyxcamFoo.1.so is tyxcamFoo.
    const std::vector<SRow> rows = {
        {"tyxcamFoo", "Unknown", ""},
        {"tyxcamGEV", "Frame Grabber", "GigE Vision over Ethernet"},
        {"tyxcamGenTL", "Frame Grabber",
         "Ostrel Marvu CoaXPress or other generic GenTL compatible frame grabbers"},
        {"tyxcamSerial", "Frame Grabber", "Serial RS-232 (Control Only)"}};
    const auto entries = manager.plugins()->toList<PluginEntry>();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(entries[i]->name().toStdString(), rows[i].name);
        EXPECT_EQ(entries[i]->type().toStdString(), rows[i].type);
        EXPECT_EQ(entries[i]->description().toStdString(), rows[i].description);
    }
    // The producers of A, then of B, then of the third folder; the empty part lists nothing,
    // so the working directory's producer is not there.
    std::string folders;
    for (GenTLCtiEntry* entry : manager.ctis()->toList<GenTLCtiEntry>()) {
        const fs::path path = entry->path().toStdString();
        EXPECT_TRUE(path.is_absolute());
        EXPECT_EQ(entry->name().toStdString(), path.filename().string());
        EXPECT_EQ(entry->blacklisted(), manager.isCtiBuiltinBlacklisted(entry->path()));
        folders += path.parent_path().filename().string().substr(0, 1);
    }
    EXPECT_EQ(folders, "AABBv");
    EXPECT_TRUE(Find<GenTLCtiEntry>(manager.ctis(), "plain.cti")->blacklisted());
    EXPECT_FALSE(Find<GenTLCtiEntry>(manager.ctis(), "mine.cti")->blacklisted());
}

TEST(ManagerListing, UnsetOrEmptyProducerPathListsNoFolder) {
    tyx::test::TestApplication();
    CScratch scratch; // the working directory holds cwd.cti
    for (const Env& env : {Env{}, Env{{"GENICAM_GENTL64_PATH", ""}}, Env{{"GENICAM_GENTL64_PATH", ":"}}}) {
        SetEnvironment(env);
        PluginManager manager;
        EXPECT_EQ(manager.ctis()->size(), 0);
        EXPECT_EQ(manager.plugins()->size(), 4);
    }
}

TEST(ManagerHelpers, Qstrtob) {
    const std::pair<const char*, bool> cases[] = {
        {"YES", true},  {"t", true},   {"2", true},   {"true", true}, {"y", true},
        {"-1", true},   {"No", false}, {"f", false},  {"0", false},   {"", false},
        {"abc", false}, {"n", false},  {"on", false}, {"1x", false},  {"99999999999", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(qstrtob(text), expected) << text;
}

TEST(ManagerHelpers, BuiltinProducerList) {
    tyx::test::TestApplication();
    SetEnvironment({});
    PluginManager manager;
    const std::pair<const char*, bool> cases[] = {
        {"GRABLINK.CTI", true},
        {"coaxlink.cti", true},
        {"GigeLink.cti", true},
        {"iogtl.cti", true},
        {"my_vurk_gentl.cti", true},
        {"TrAsKo.cti", true},
        {"/opt/TRASKO/x.cti", true},
        {"xgrablink.cti", false},
        {"grablink.cti.bak", false},
        {"/opt/vurk_gentl/x.cti", false}, // the vendor name counts in the file name only
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(manager.isCtiBuiltinBlacklisted(name), expected) << name;
}

TEST(ManagerHelpers, WildcardLists) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*", "libtyxcamGEV.so", true},
        {"", "libtyxcamGEV.so", false},
        {"", "", true},
        {"a.so||b.so", "", true},
        {"libtyxcam?EV.so", "libtyxcamGEV.so", true},
        {"libtyxcamG*.so|x", "libtyxcamGenTL.so", true},
        {"libtyxcamG*.so|x", "libtyxcamSerial.so", false},
        {"*.CTI", "mine.cti", true},
    };
    for (const auto& [list, text, expected] : cases)
        EXPECT_EQ(WildcardMatch(list, text), expected) << list << " / " << text;
}

// reset() writes the defaults to the five variables (through apply()) and to the settings keys.
TEST(ManagerApply, ResetWritesEnvironmentAndSettings) {
    tyx::test::TestApplication();
    CScratch scratch;
    const QString home = QString::fromStdString(scratch.path().string());
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("tyx-test");
    QCoreApplication::setApplicationName("pluginmanager");
    SetEnvironment({{"TYXCAM_WHITELIST", "libtyxcamGEV.so"},
                    {"TYXCAM_BLACKLIST", "x"},
                    {"TYXCAM_GENTL_WHITELIST", "a.cti"},
                    {"TYXCAM_GENTL_BLACKLIST", "b.cti"},
                    {"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "1"},
                    {"GENICAM_GENTL64_PATH", scratch.pathList()}});
    PluginManager manager;
    manager.reset();
    const std::pair<const char*, const char*> written[] = {{"TYXCAM_WHITELIST", "*"},
                                                           {"TYXCAM_BLACKLIST", ""},
                                                           {"TYXCAM_GENTL_WHITELIST", "*"},
                                                           {"TYXCAM_GENTL_BLACKLIST", ""},
                                                           {"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "0"}};
    for (const auto& [name, value] : written) {
        const char* now = std::getenv(name);
        ASSERT_NE(now, nullptr) << name;
        EXPECT_STREQ(now, value) << name;
    }
    QSettings settings;
    EXPECT_TRUE(settings.fileName().startsWith(home)) << settings.fileName().toStdString();
    EXPECT_EQ(settings.value("tyxcamWhitelist").toString(), "*");
    EXPECT_EQ(settings.value("tyxcamBlacklist").toString(), "");
    EXPECT_EQ(settings.value("tyxcamGenTLWhitelist").toString(), "*");
    EXPECT_EQ(settings.value("tyxcamGenTLBlacklist").toString(), "");
    EXPECT_EQ(settings.value("tyxcamGenTLBlacklistSkipBuiltin").toBool(), false);
    EXPECT_TRUE(settings.contains("tyxcamGenTLBlacklistSkipBuiltin"));
    EXPECT_EQ(Enabled<PluginEntry>(manager.plugins()), kAllPlugins);
    EXPECT_EQ(Enabled<GenTLCtiEntry>(manager.ctis()), kUnlistedCtis);
}

// The framework's loader run in a child process over folder, with this process's environment:
// "1" or "0" for every file name, whether it was loaded.
std::map<std::string, std::string> RunLoaderProbe(const tyx::cam::test::CPluginFolder& folder,
                                                  std::string& output) {
    output = tyx::test::RunCommand(tyx::test::ShellQuote(TYX_LOADER_PROBE) + " " +
                                   tyx::test::ShellQuote(folder.path().string()));
    std::map<std::string, std::string> loaded;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("loaded.", 0) == 0 && line.find('=') != std::string::npos)
            loaded[line.substr(7, line.find('=') - 7)] = line.substr(line.find('=') + 1);
    }
    return loaded;
}

// What the entries show is what the loader does: the manager's choice, applied, is the
// environment of a child process in which the framework's loader runs over real test plug-ins.
TEST(ManagerAndLoader, EntriesAgreeWithTheLoader) {
    tyx::test::TestApplication();
    tyx::cam::test::CPluginFolder folder;
    ASSERT_TRUE(folder.valid());
    folder.Link("libtyxcamTestNormal.so");
    folder.Link("libtyxcamTestDiscovery.so");
    folder.Link("libtyxcamGEV.so");
    folder.Link("libtyxcamTestCanary.so");
    // Files the loader passes over: the manager must not offer them.
    for (const char* name : {"libtyxcam.so", "libtyxcamjni.so", "libtyxcamui.so", "libtyxcamuiCanary.so"})
        folder.Link("libtyxcamTestCanary.so", name);
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(folder.path().string().c_str()));
    SetEnvironment({});
    tyx::test::CTempDir home("tyx-pluginmanager-home");
    ::setenv("HOME", home.path().c_str(), 1);

    PluginManager manager;
    ASSERT_EQ(manager.plugins()->size(), 4);
    Find<PluginEntry>(manager.plugins(), "tyxcamGEV")->setEnabled(false);
    manager.disablePlugin("tyxcamTestCanary");
    manager.apply();

    std::string output;
    std::map<std::string, std::string> loaded = RunLoaderProbe(folder, output);
    int enabled = 0;
    for (PluginEntry* entry : manager.plugins()->toList<PluginEntry>()) {
        const std::string file = "lib" + entry->name().toStdString() + tyx::cam::kSharedLibrarySuffix;
        ASSERT_TRUE(loaded.count(file)) << file << "\n" << output;
        EXPECT_EQ(entry->enabled(), loaded[file] == "1") << file;
        enabled += entry->enabled() ? 1 : 0;
    }
    EXPECT_EQ(enabled, 2); // both kinds were compared
    for (const char* name : {"libtyxcam.so", "libtyxcamjni.so", "libtyxcamui.so", "libtyxcamuiCanary.so"})
        EXPECT_EQ(loaded[name], "0") << name;
}

// The loader leaves the GigE Vision plug-in out while an admitted Qvd GenTL plug-in is installed;
// the manager shows it disabled then, and enabled again once the Qvd GenTL plug-in is disabled.
TEST(ManagerAndLoader, TheGigEVisionPluginYieldsToAnAdmittedQvdGenTLPlugin) {
    tyx::test::TestApplication();
    tyx::cam::test::CPluginFolder folder;
    ASSERT_TRUE(folder.valid());
    folder.Link("libtyxcamGEV.so");
    folder.Link("libtyxcamTestCanary.so", "libtyxcamQvdGenTL.so");
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(folder.path().string().c_str()));
    tyx::test::CTempDir home("tyx-pluginmanager-home");
    struct SCase {
        const char* what;
        Env env;
        std::function<void(PluginManager&)> act;
        bool gev; // whether the GigE Vision plug-in is enabled and loaded
        bool qvd;
    };
    const SCase cases[] = {
        {"both admitted", {}, nullptr, false, true},
        {"Qvd GenTL blacklisted", {{"TYXCAM_BLACKLIST", "libtyxcamQvdGenTL.so"}}, nullptr, true, false},
        {"Qvd GenTL disabled in the manager",
         {},
         [](PluginManager& m) { m.disablePlugin("tyxcamQvdGenTL"); },
         true,
         false},
        {"Qvd GenTL enabled again in the manager",
         {{"TYXCAM_BLACKLIST", "libtyxcamQvdGenTL.so"}},
         [](PluginManager& m) { m.enablePlugin("tyxcamQvdGenTL"); },
         false,
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetEnvironment(c.env);
        ::setenv("HOME", home.path().c_str(), 1);
        PluginManager manager;
        ASSERT_EQ(manager.plugins()->size(), 2);
        if (c.act)
            c.act(manager);
        EXPECT_EQ(Find<PluginEntry>(manager.plugins(), "tyxcamGEV")->enabled(), c.gev);
        EXPECT_EQ(manager.isPluginEnabled("tyxcamGEV"), c.gev);
        EXPECT_EQ(Find<PluginEntry>(manager.plugins(), "tyxcamQvdGenTL")->enabled(), c.qvd);
        manager.apply();
        std::string output;
        std::map<std::string, std::string> loaded = RunLoaderProbe(folder, output);
        EXPECT_EQ(loaded["libtyxcamGEV.so"], c.gev ? "1" : "0") << output;
        EXPECT_EQ(loaded["libtyxcamQvdGenTL.so"], c.qvd ? "1" : "0") << output;
    }
}

// The skip switch of the built-in producer list reads the same in the manager as in the producer
// search.
TEST(ManagerHelpers, TheSkipSwitchReadsAsTheProducerSearchReadsIt) {
    tyx::test::TestApplication();
    CScratch scratch;
    const std::pair<const char*, bool> cases[] = {
        {"1", true},   {"on", true}, {"YES", true}, {"true", true}, {"0.5", true},
        {"2", true},   {"0", false}, {"Y", false},  {"T", false},   {"off", false},
        {"no", false}, {"", false},  {"abc", false}};
    for (const auto& [text, on] : cases) {
        SCOPED_TRACE(text);
        SetEnvironment({{"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", text}});
        EXPECT_EQ(tyx::cam::SkipsBuiltinProducerList(), on);
        EXPECT_EQ(tyx::cam::IsSkipSwitchOn(text), on);
        PluginManager manager;
        EXPECT_EQ(manager.skipBuiltinCtiBlacklist(), on);
    }
    SetEnvironment({});
    EXPECT_FALSE(tyx::cam::SkipsBuiltinProducerList());
    EXPECT_FALSE(PluginManager().skipBuiltinCtiBlacklist());
}

} // namespace
