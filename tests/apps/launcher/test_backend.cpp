// The launcher's model over folders of stub tools: which tools are listed and in what order, the
// edition word, the folders the command line chooses, and the starts of a tool and a terminal
// (each stub leaves a marker file, waited for with a bound).
#include "Backend.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::test::CTempDir;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A stub tool: a shell script that writes its working folder into "<its path>.ran".
void WriteStub(const std::string& path, bool executable = true) {
    QFile file(Q(path));
    // A fatal assertion returns from this helper alone, so the calling test goes on and fails
    // later at its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line goes into a temporary file that is then renamed, so whoever polls for ".ran" can't
    // find it still empty. "$0" is the path the stub was started by, which puts the marker beside
    // the stub whatever the working folder is.
    file.write("#!/bin/sh\npwd > \"$0.ran.tmp\" && mv \"$0.ran.tmp\" \"$0.ran\"\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    ASSERT_TRUE(file.setPermissions(permissions));
}

// Looks every 20 ms and gives up after 20 seconds. The file is looked for before the clock, so one
// that is already there gives true without a sleep.
bool WaitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!QFile::exists(Q(path))) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The first line without its newline and outer blanks; a file that can't be opened gives the same
// empty string as an empty line.
std::string ReadLine(const std::string& path) {
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine().trimmed().toStdString();
}

// Keeps the model's order, so comparing the result with a list checks the order as well as the
// names.
std::vector<std::string> Executables(const Backend& backend) {
    std::vector<std::string> names;
    for (const QVariant& entry : backend.applications())
        names.push_back(entry.toMap().value(QStringLiteral("executable")).toString().toStdString());
    return names;
}

struct SInventoryCase {
    const char* label;
    std::vector<std::string> present; // stub tools in the folder, in any order
    std::vector<std::string> listed;  // what the model lists, in order
    const char* launcherName;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case
// instead of the struct's raw bytes.
void PrintTo(const SInventoryCase& c, std::ostream* out) {
    *out << c.label;
}

class BackendInventory : public ::testing::TestWithParam<SInventoryCase> {};

TEST_P(BackendInventory, ListsThePresentToolsInTableOrderAndNamesTheEdition) {
    const SInventoryCase& c = GetParam();
    CTempDir folder("tyx-launcher");
    ASSERT_TRUE(folder.valid());
    for (const std::string& name : c.present)
        WriteStub(folder.file(name));
    // The argument list holds the program's name alone, so the model takes the folder from its
    // first parameter.
    Backend backend(Q(folder.path()), {QStringLiteral("VURKKelvoLauncher")});
    EXPECT_EQ(Executables(backend), c.listed);
    EXPECT_EQ(backend.launcherName().toStdString(), c.launcherName);
}

// The order in which the model must list the tools. The "all" case creates the same eleven in
// another order, so creation order can't make it pass.
const std::vector<std::string> kAllTools = {
    "KDWCalibrator",      "kdwFocusTest",   "kdwnuke",      "CamPanel",
    "CamFileBrowser",     "CamNetSetup",    "IrLiveViewer", "IrFileViewer",
    "CamRegisterBrowser", "NetdCalculator", "res"};

// The edition word follows from two tools: with KDWCalibrator it is "Ornavo", even beside "res";
// with "res" but no calibrator it is "Sulvane"; with neither it is "Kelvo".
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendInventory,
    ::testing::Values(
        SInventoryCase{"none", {}, {}, "Kelvo"},
        SInventoryCase{"all",
                       {"res", "IrFileViewer", "KDWCalibrator", "CamPanel", "NetdCalculator", "kdwnuke",
                        "CamNetSetup", "IrLiveViewer", "kdwFocusTest", "CamRegisterBrowser",
                        "CamFileBrowser"},
                       kAllTools,
                       "Ornavo"},
        SInventoryCase{"calibrator and res", {"res", "KDWCalibrator"}, {"KDWCalibrator", "res"}, "Ornavo"},
        SInventoryCase{"res only", {"res", "CamPanel"}, {"CamPanel", "res"}, "Sulvane"},
        SInventoryCase{
            "suite only", {"IrFileViewer", "CamNetSetup"}, {"CamNetSetup", "IrFileViewer"}, "Kelvo"},
        // Names are matched exactly, letter case included; other files are no tools.
        SInventoryCase{
            "near names", {"camPanel", "RES", "kdwcalibrator", "IrFileViewer.sh", "other"}, {}, "Kelvo"}),
    [](const ::testing::TestParamInfo<SInventoryCase>& info) {
        // GoogleTest allows no blanks in a test's name, so "res only" becomes "res_only". The
        // labels must stay distinct after this change too.
        std::string name = info.param.label;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(Backend, EntriesCarryNameEmptyIconAndDescription) {
    CTempDir folder("tyx-launcher");
    WriteStub(folder.file("NetdCalculator"));
    Backend backend(Q(folder.path()), {QStringLiteral("launcher")});
    // Fatal, because at(0) below must not run on an empty list.
    ASSERT_EQ(backend.applications().size(), 1);
    const QVariantMap entry = backend.applications().at(0).toMap();
    // QVariantMap returns its keys sorted, so the expected list is alphabetical; a further key in
    // the entry would fail here.
    EXPECT_EQ(entry.keys(), (QStringList{"desc", "executable", "icon", "name"}));
    EXPECT_EQ(entry.value("executable").toString(), "NetdCalculator");
    EXPECT_EQ(entry.value("name").toString(), "NETD Calculator");
    EXPECT_EQ(entry.value("icon").toString(), "");
    EXPECT_EQ(entry.value("desc").toString(), "Noise Equivilent Delta Temperature Calculator");
    EXPECT_EQ(backend.version(), "5.0.1+26");
}

TEST(Backend, ToolsThatCannotRunAreNotListed) {
    CTempDir folder("tyx-launcher");
    WriteStub(folder.file("CamPanel"), false);
    // A folder that bears a tool's name. Folders normally carry the execute permission, so a check
    // of that permission alone would list it.
    ASSERT_TRUE(QDir().mkpath(Q(folder.file("IrFileViewer"))));
    Backend backend(Q(folder.path()), {QStringLiteral("launcher")});
    EXPECT_TRUE(backend.applications().isEmpty());
}

// (arguments after the program, applications folder, browse folder): exactly one argument names
// both folders; none or two leave the program's folder and its parent.
TEST(Backend, TheCommandLineChoosesTheFoldersWithExactlyOneArgument) {
    // The two folders hold different tools, so the edition word also shows which one was read:
    // "CamPanel" alone gives "Kelvo", "res" alone gives "Sulvane".
    CTempDir own("tyx-launcher");
    CTempDir given("tyx-launcher");
    WriteStub(own.file("CamPanel"));
    WriteStub(given.file("res"));
    const QString ownFolder = Q(own.path());
    // The folders are compared as text, so ".." has to be resolved first: "/tmp/a/.." becomes
    // "/tmp".
    const QString ownParent = QDir::cleanPath(ownFolder + "/..");
    struct SCase {
        QStringList arguments;
        QString applications;
        QString browse;
        const char* launcherName;
    };
    const SCase cases[] = {
        {{}, ownFolder, ownParent, "Kelvo"},
        {{Q(given.path())}, Q(given.path()), Q(given.path()), "Sulvane"},
        {{Q(given.path()), "ignored"}, ownFolder, ownParent, "Kelvo"},
    };
    for (const SCase& c : cases) {
        // The program's own path comes first and doesn't count as an argument. Its folder differs
        // from ownFolder, so a model that took the folder from this path would fail the first
        // case.
        QStringList arguments{QStringLiteral("/opt/launcher/VURKKelvoLauncher")};
        arguments += c.arguments;
        Backend backend(ownFolder, arguments);
        EXPECT_EQ(backend.applicationsFolder(), c.applications) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(backend.browseFolder(), c.browse) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(backend.launcherName().toStdString(), c.launcherName);
    }
}

TEST(Backend, AMissingFolderListsNoToolAndStartsNothing) {
    CTempDir scratch("tyx-launcher");
    const std::string missing = scratch.file("no/such/folder");
    Backend backend(QStringLiteral("/opt/launcher"), {QStringLiteral("launcher"), Q(missing)});
    EXPECT_TRUE(backend.applications().isEmpty());
    EXPECT_EQ(backend.launcherName(), "Kelvo");
    // Both calls, with a known name and with an empty one, just have to return.
    backend.openApplication(QStringLiteral("CamPanel"));
    backend.openApplication(QString());
    // Neither listing nor starting may create the folder.
    EXPECT_FALSE(QDir(Q(missing)).exists());
}

TEST(Backend, StartsAToolDetachedFromTheApplicationsFolder) {
    CTempDir folder("tyx-launcher");
    WriteStub(folder.file("CamNetSetup"));
    Backend backend(Q(folder.path()), {QStringLiteral("launcher")});
    backend.openApplication(QStringLiteral("CamNetSetup"));
    // The tool runs detached and gives the test nothing to wait on, so its marker is the sign that
    // it ran.
    ASSERT_TRUE(WaitForFile(folder.file("CamNetSetup.ran")));
}

// The terminal comes from the PATH; it starts in the applications folder. Without one on the
// PATH the start fails quietly.
TEST(Backend, OpensATerminalInTheApplicationsFolder) {
    // The terminal stub and the applications folder are kept apart, so the working folder in the
    // marker can't be mistaken for the stub's own.
    CTempDir tools("tyx-launcher");
    CTempDir folder("tyx-launcher");
    WriteStub(tools.file("x-terminal-emulator"));
    // Copied into a string, since setenv may invalidate the pointer from getenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The stub's folder comes first, so it wins over an installed terminal of that name. The old
    // entries stay because the stub's script needs "mv" from them.
    ASSERT_EQ(::setenv("PATH", (tools.path() + ":" + path).c_str(), 1), 0);
    Backend backend(Q(folder.path()), {QStringLiteral("launcher")});
    backend.openTerminal();
    // The result is kept and asserted after the PATH is restored; a fatal assertion here would
    // leave the changed PATH to later tests.
    const bool started = WaitForFile(tools.file("x-terminal-emulator.ran"));
    // Now the PATH holds the stub's folder alone, and with the stub removed no terminal can be
    // found there.
    ASSERT_EQ(::setenv("PATH", tools.path().c_str(), 1), 0);
    QFile::remove(Q(tools.file("x-terminal-emulator")));
    backend.openTerminal();
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);
    // The marker is from the first start, as the stub was gone before the second.
    EXPECT_EQ(ReadLine(tools.file("x-terminal-emulator.ran")), folder.path());
}

} // namespace
