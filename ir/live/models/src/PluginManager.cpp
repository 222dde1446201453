// The plug-in manager: the enable lists of camera plug-ins and GenTL producers, their entries, and
// the boolean and wildcard helpers.
#include "tyxir/live/PluginManager.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/GenTLProducers.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/PluginLoading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <charconv>

namespace {

struct SKnownPlugin {
    const char* stem;
    const char* type;
    const char* description;
};

// The plug-ins the manager can describe; an installed plug-in without a row is "Unknown".
constexpr SKnownPlugin kKnownPlugins[] = {
    {"tyxcamActiveSilicon", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Active Silicon CameraLink frame grabbers")},
    {"tyxcamBitFlow", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "BitFlow CoaXPress frame grabbers")},
    {"tyxcamDravik", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Ostrel Marvu CameraLink frame grabbers")},
    {"tyxcamEuresysGenTL", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Euresys CoaXPress frame grabbers")},
    {"tyxcamEuresysMultiCam", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Euresys CameraLink (MultiCam) frame grabbers")},
    {"tyxcamEuresysGrablink", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Euresys CameraLink (GenTL) frame grabbers")},
    {"tyxcamVURKRNDIS", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Ethernet or Ethernet over USB (Control Only)")},
    {"tyxcamVURKRTSP", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Real Time Streaming Protocol over Ethernet")},
    {"tyxcamVURKUSB", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "USB Video Class for VURK cameras")},
    {"tyxcamGenTL", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager",
                       "Ostrel Marvu CoaXPress or other generic GenTL compatible frame grabbers")},
    {"tyxcamGEV", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "GigE Vision over Ethernet")},
    {"tyxcamXvor", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "CamerLink or CoaXPress through a pXVOR")},
    {"tyxcamImperx", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Imperx CameraLink frame grabbers")},
    {"tyxcamMatrox", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Matrox CameraLink and CoaXPress frame grabbers")},
    {"tyxcamQvdGenTL", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "GigE Vision over Ethernet")},
    {"tyxcamSerial", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Serial RS-232 (Control Only)")},
    {"tyxcamSiSo", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Silicon Software CameraLink frame grabbers")},
    {"tyxcamTcpSerial", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Serial over TCP/IP (Control Only)")},
    {"tyxcamUVC", QT_TRANSLATE_NOOP("PluginManager", "Frame Grabber"),
     QT_TRANSLATE_NOOP("PluginManager", "Generic USB Video Class")},
    {"tyxcamVexl", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Korrin cameras")},
    {"tyxcamCorvath", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Handheld and automation cameras")},
    {"tyxcamKDW", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Science cameras")},
    {"tyxcamVindrel", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Visible cameras")},
    {"tyxcamPirrel", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Pirrel camera core")},
    {"tyxcamZandor", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Fixed mount gas finding and automation cameras")},
    {"tyxcamOsmira", QT_TRANSLATE_NOOP("PluginManager", "Camera Control"),
     QT_TRANSLATE_NOOP("PluginManager", "Legacy science cameras")},
};

QString Translated(const char* text) {
    return QCoreApplication::translate("PluginManager", text);
}

tyx::CString ToCString(const QString& text) {
    return tyx::CString(text.toStdString());
}

QString PluginFile(const QString& stem) {
    return QString::fromStdString(std::string(tyx::cam::PluginFileName(stem.toUtf8().constData()).view()));
}

QString FileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// The variable's value, or fallback when it is unset (a set but empty variable gives "").
QString EnvironmentValue(const char* name, const QString& fallback) {
    tyx::CString value;
    if (!tyx::cam::ReadEnvironment(name, value))
        return fallback;
    return QString::fromLocal8Bit(value.c_str());
}

// Appends file to list unless the list matches it already.
void AppendUnlessMatched(QString& list, const QString& file) {
    if (WildcardMatch(list, file))
        return;
    list = list.isEmpty() ? file : list + QLatin1Char('|') + file;
}

// The list without every pattern that matches file by itself (empty parts kept).
QString WithoutPatternsMatching(const QString& list, const QString& file) {
    QString kept;
    for (const QString& part : list.split(QLatin1Char('|'), Qt::KeepEmptyParts)) {
        if (WildcardMatchSingle(part, file))
            continue;
        // A kept part starts the result while it is still empty, as the lists are written.
        kept = kept.isEmpty() ? part : kept + QLatin1Char('|') + part;
    }
    return kept;
}

// Makes a pair of lists admit file: it is appended to the whitelist unless that matches it, and
// every blacklist pattern that covers it goes, together with whatever else that pattern covered.
void Admit(QString& whitelist, QString& blacklist, const QString& file) {
    AppendUnlessMatched(whitelist, file);
    if (WildcardMatch(blacklist, file))
        blacklist = WithoutPatternsMatching(blacklist, file);
}

} // namespace

bool qstrtob(const QString& text) {
    for (const char* word : {"true", "yes", "Y", "T"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* word : {"false", "no", "N", "F"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && value != 0;
}

bool WildcardMatchSingle(const QString& pattern, const QString& text) {
    // A single pattern holds no "|" (the lists are split before), so the loaders' matcher serves.
    return tyx::path::WildcardMatch(ToCString(pattern), ToCString(text));
}

bool WildcardMatch(const QString& list, const QString& text) {
    for (const QString& part : list.split(QLatin1Char('|'), Qt::KeepEmptyParts)) {
        if (WildcardMatchSingle(part, text))
            return true;
    }
    return false;
}

PluginEntry::PluginEntry(bool enabled, const QString& name, const QString& type, const QString& description,
                         PluginManager* manager)
    : QObject(manager), m_manager(manager), m_enabled(enabled), m_name(name), m_type(type),
      m_description(description) {}

void PluginEntry::setEnabled(bool value) {
    if (value == m_enabled)
        return;
    m_enabled = value;
    emit enabledChanged();
    if (value)
        m_manager->enablePlugin(m_name);
    else
        m_manager->disablePlugin(m_name);
}

GenTLCtiEntry::GenTLCtiEntry(bool enabled, bool blacklisted, const QString& path, PluginManager* manager)
    : QObject(manager), m_manager(manager), m_enabled(enabled), m_blacklisted(blacklisted), m_path(path) {}

void GenTLCtiEntry::setEnabled(bool value) {
    if (value == m_enabled)
        return;
    m_enabled = value;
    emit enabledChanged();
    if (value)
        m_manager->enableCti(name());
    else
        m_manager->disableCti(name());
}

QString GenTLCtiEntry::name() const {
    return FileNameOf(m_path);
}

QString GenTLCtiEntry::path() const {
    return QDir::toNativeSeparators(m_path);
}

PluginManager::PluginManager(QObject* parent)
    : QObject(parent), m_plugins(new ObjectListModel(this)), m_ctis(new ObjectListModel(this)) {
    ReadEnvironment();
    m_stems = EnumPlugins();
    // The flags are set directly: building the entries must not edit the lists.
    for (const QString& stem : m_stems) {
        const PluginInfo info = GetPluginInfo(stem);
        m_plugins->append(
            new PluginEntry(isPluginEnabled(stem), info.stem, info.type, info.description, this));
    }
    for (const QString& path : EnumCtis())
        m_ctis->append(new GenTLCtiEntry(isCtiEnabled(path), isCtiBuiltinBlacklisted(path), path, this));
}

PluginManager::~PluginManager() = default;

void PluginManager::ReadEnvironment() {
    m_pluginWhitelist = EnvironmentValue(tyx::cam::kWhitelistVariable, QStringLiteral("*"));
    m_pluginBlacklist = EnvironmentValue(tyx::cam::kBlacklistVariable, QString());
    m_ctiWhitelist = EnvironmentValue(tyx::cam::kGenTLWhitelistVariable, QStringLiteral("*"));
    m_ctiBlacklist = EnvironmentValue(tyx::cam::kGenTLBlacklistVariable, QString());
    // The producer search's own reading of the switch, so that what the manager shows is what the
    // search does.
    m_skipBuiltinCtiBlacklist = tyx::cam::SkipsBuiltinProducerList();
}

QStringList PluginManager::EnumPlugins() {
    // The loader's own folder, listing (in name order) and skip rules.
    QStringList stems;
    for (const auto& entry :
         tyx::cam::ListPluginFiles(tyx::cam::GetPluginDirectory(), tyx::cam::PluginFileName("tyxcam*"))) {
        if (!entry.isFile() || tyx::cam::IsPassedOverByLoader(entry.name))
            continue;
        // Without "lib" and every extension: libtyxcamFoo.1.so gives tyxcamFoo.
        stems.push_back(QFileInfo(QString::fromStdString(std::string(entry.name.view()))).baseName().mid(3));
    }
    return stems;
}

QStringList PluginManager::EnumCtis() {
    QStringList paths;
    for (const tyx::CString& directory : tyx::cam::GetGenTLProducerDirectories()) {
        for (const auto& entry : tyx::fileSystem()->GetDirectoryListing(directory, "*.cti")) {
            if (entry.isFile())
                paths.push_back(
                    QFileInfo(QString::fromStdString(std::string(entry.fullPath.view()))).absoluteFilePath());
        }
    }
    return paths;
}

PluginManager::PluginInfo PluginManager::GetPluginInfo(const QString& stem) {
    for (const SKnownPlugin& row : kKnownPlugins) {
        if (stem == QLatin1String(row.stem))
            return {stem, Translated(row.type), Translated(row.description)};
    }
    return {stem, Translated(QT_TRANSLATE_NOOP("PluginManager", "Unknown")), QString()};
}

void PluginManager::setSkipBuiltinCtiBlacklist(bool value) {
    if (value == m_skipBuiltinCtiBlacklist)
        return;
    m_skipBuiltinCtiBlacklist = value;
    emit skipBuiltinCtiBlacklistChanged();
    checkCtisEnabled();
}

bool PluginManager::admitsPlugin(const QString& file) const {
    return WildcardMatch(m_pluginWhitelist, file) && !WildcardMatch(m_pluginBlacklist, file);
}

bool PluginManager::isPluginEnabled(const QString& name) const {
    const QString file = PluginFile(name);
    if (!admitsPlugin(file))
        return false;
    // The loader's rule between the two GigE Vision plug-ins, with the lists as they now stand.
    const bool qvdGenTLTakesPart = std::any_of(m_stems.begin(), m_stems.end(), [this](const QString& stem) {
        const QString installed = PluginFile(stem);
        return tyx::cam::IsQvdGenTLPlugin(ToCString(installed)) && admitsPlugin(installed);
    });
    return !tyx::cam::IsYieldedToQvdGenTL(ToCString(file), qvdGenTLTakesPart);
}

void PluginManager::enablePlugin(const QString& name) {
    Admit(m_pluginWhitelist, m_pluginBlacklist, PluginFile(name));
    checkPluginsEnabled();
}

void PluginManager::disablePlugin(const QString& name) {
    AppendUnlessMatched(m_pluginBlacklist, PluginFile(name));
    checkPluginsEnabled();
}

void PluginManager::checkPluginsEnabled() {
    for (PluginEntry* entry : m_plugins->toList<PluginEntry>())
        entry->setEnabled(isPluginEnabled(entry->name()));
}

bool PluginManager::isCtiEnabled(const QString& name) const {
    const QString file = FileNameOf(name);
    if (!WildcardMatch(m_ctiWhitelist, file))
        return false;
    if (WildcardMatch(m_ctiBlacklist, file))
        return false;
    return m_skipBuiltinCtiBlacklist || !isCtiBuiltinBlacklisted(name);
}

void PluginManager::enableCti(const QString& name) {
    Admit(m_ctiWhitelist, m_ctiBlacklist, FileNameOf(name));
    checkCtisEnabled();
}

void PluginManager::disableCti(const QString& name) {
    AppendUnlessMatched(m_ctiBlacklist, FileNameOf(name));
    checkCtisEnabled();
}

bool PluginManager::isCtiBuiltinBlacklisted(const QString& name) const {
    return tyx::cam::IsBuiltinBlacklistedProducer(ToCString(name));
}

void PluginManager::checkCtisEnabled() {
    for (GenTLCtiEntry* entry : m_ctis->toList<GenTLCtiEntry>()) {
        // The whole path, so that the built-in list's path test sees the folders too.
        entry->setEnabled(isCtiEnabled(QDir::fromNativeSeparators(entry->path())));
    }
}

void PluginManager::apply() {
    tyx::cam::WriteEnvironment({
        {tyx::cam::kWhitelistVariable, tyx::CString(m_pluginWhitelist.toLocal8Bit().toStdString())},
        {tyx::cam::kBlacklistVariable, tyx::CString(m_pluginBlacklist.toLocal8Bit().toStdString())},
        {tyx::cam::kGenTLWhitelistVariable, tyx::CString(m_ctiWhitelist.toLocal8Bit().toStdString())},
        {tyx::cam::kGenTLBlacklistVariable, tyx::CString(m_ctiBlacklist.toLocal8Bit().toStdString())},
        {tyx::cam::kGenTLSkipBuiltinVariable, tyx::CString(m_skipBuiltinCtiBlacklist ? "1" : "0")},
    });
    QSettings settings;
    settings.setValue(QStringLiteral("tyxcamWhitelist"), m_pluginWhitelist);
    settings.setValue(QStringLiteral("tyxcamBlacklist"), m_pluginBlacklist);
    settings.setValue(QStringLiteral("tyxcamGenTLWhitelist"), m_ctiWhitelist);
    settings.setValue(QStringLiteral("tyxcamGenTLBlacklist"), m_ctiBlacklist);
    settings.setValue(QStringLiteral("tyxcamGenTLBlacklistSkipBuiltin"), m_skipBuiltinCtiBlacklist);
}

void PluginManager::revert() {
    const bool skip = m_skipBuiltinCtiBlacklist;
    ReadEnvironment();
    const bool read = m_skipBuiltinCtiBlacklist;
    m_skipBuiltinCtiBlacklist = skip;
    setSkipBuiltinCtiBlacklist(read);
    checkPluginsEnabled();
    checkCtisEnabled();
}

void PluginManager::reset() {
    m_pluginWhitelist = QStringLiteral("*");
    m_pluginBlacklist.clear();
    m_ctiWhitelist = QStringLiteral("*");
    m_ctiBlacklist.clear();
    setSkipBuiltinCtiBlacklist(false);
    checkPluginsEnabled();
    checkCtisEnabled();
    apply();
}
