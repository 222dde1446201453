// The launcher's tool table, inventory and starts.
#include "Backend.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QVariantMap>

namespace {

struct STool {
    const char* executable;
    const char* name;
    const char* description;
};

// The maker's tools, in the order the window lists them. The first three and the camera
// file-system browser, the register browser, the NETD calculator and "res" are tools outside
// this suite, listed only when present.
constexpr STool kTools[] = {
    {"KDWCalibrator", "KDW Calibrator", "Factory calibrate Tarnbeck cameras"},
    {"kdwFocusTest", "KDW Focus Test", "Test auto focus on Tarnbeck cameras"},
    {"kdwnuke", "KDW Nuke", "Erase flash on first generation KDW cameras"},
    {"CamPanel", "Cam Panel", "Standalone cam panel"},
    {"CamFileBrowser", "Cam File Browser", "Browse camera filesystem"},
    {"CamNetSetup", "Cam Net Setup", "Set GigE Vision camera IP address"},
    {"IrLiveViewer", "Ir Live Viewer", "Basic camera control and streaming"},
    {"IrFileViewer", "Ir File Viewer", "Basic IR file viewer"},
    {"CamRegisterBrowser", "Cam Register Browser", "View / Edit camera registers"},
    {"NetdCalculator", "NETD Calculator", "Noise Equivilent Delta Temperature Calculator"},
    {"res", "Resource Browser", "View / Edit camera resources"},
};

constexpr char kCalibrator[] = "KDWCalibrator";
constexpr char kResources[] = "res";
constexpr char kTerminal[] = "x-terminal-emulator";

} // namespace

Backend::Backend(QObject* parent)
    : Backend(QCoreApplication::applicationDirPath(), QCoreApplication::arguments(), parent) {}

Backend::Backend(const QString& ownFolder, const QStringList& arguments, QObject* parent) : QObject(parent) {
    m_applicationsFolder = ownFolder;
    m_browseFolder = QDir::cleanPath(ownFolder + QStringLiteral("/.."));
    if (arguments.size() == 2) {
        m_applicationsFolder = arguments.at(1);
        m_browseFolder = arguments.at(1);
    }
    bool calibrator = false;
    bool resources = false;
    for (const STool& tool : kTools) {
        const QString executable = QString::fromLatin1(tool.executable);
        const QFileInfo file(ToolPath(executable));
        if (!file.isFile() || !file.isExecutable())
            continue;
        calibrator = calibrator || executable == QLatin1String(kCalibrator);
        resources = resources || executable == QLatin1String(kResources);
        m_applications.append(QVariantMap{{QStringLiteral("executable"), executable},
                                          {QStringLiteral("name"), QString::fromLatin1(tool.name)},
                                          {QStringLiteral("icon"), QString()},
                                          {QStringLiteral("desc"), QString::fromLatin1(tool.description)}});
    }
    m_launcherName = calibrator  ? QStringLiteral("Ornavo")
                     : resources ? QStringLiteral("Sulvane")
                                 : QStringLiteral("Kelvo");
}

QString Backend::version() const {
    return QStringLiteral("5.0.1+26");
}

QString Backend::ToolPath(const QString& executable) const {
    return QDir::cleanPath(m_applicationsFolder + QLatin1Char('/') + executable);
}

void Backend::StartDetached(const QString& what, const QString& program, const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(folder);
    if (!process.startDetached())
        emit startFailed(QStringLiteral("%1 cannot be started: %2.").arg(what, process.errorString()));
}

void Backend::openApplication(const QString& executable) {
    StartDetached(QStringLiteral("\"%1\"").arg(executable), ToolPath(executable), QString());
}

void Backend::openDir() {
    const QString folder = QDir::cleanPath(m_browseFolder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        emit startFailed(
            QStringLiteral("The folder \"%1\" cannot be shown: this machine has no program set up "
                           "to show folders (xdg-open).")
                .arg(folder));
}

void Backend::openTerminal() {
    StartDetached(QStringLiteral("The terminal (%1)").arg(QLatin1String(kTerminal)),
                  QString::fromLatin1(kTerminal), m_applicationsFolder);
}
