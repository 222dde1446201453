/*
 * Keeps three lists of movie URLs: recently used files, the files of one watched folder and the
 * files on the camera drive. Recent files and the folder are stored in QSettings and restored by
 * the constructor. Folder changes arrive through the file system watcher and drive changes through
 * a handler of the mat client; both end in a merge that updates the existing list instead of
 * replacing it.
 */
#include "tyxir/collections/QuickCollectionModel.h"

#include "tyxir/collections/internal/CollectionLists.h"

#include "tyxmat/MatInterface.h"
#include "tyxui/InvokeEvent.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJSEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

using tyx::ir::collections::MergeStringList;
using tyx::ir::collections::MovieUrl;
using tyx::ir::collections::ScanFolder;

namespace {

const QString kFilesKey = QStringLiteral("quickCollectionFiles");
const QString kDirectoryKey = QStringLiteral("quickCollectionDirectory");
const QString kQuickMatScheme = QStringLiteral("mat://");
const QString kXvorScheme = QStringLiteral("xvor://");
constexpr int kRefreshEventType = 1000;

QString documentsFolderUrl() {
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

// Adding and removing the handler both build their delegate here, so that the two name the same
// member and object.
tyx::delegate<void()> handlerOf(QuickCollectionModel* model) {
    return tyx::delegate<void()>::FromMember<QuickCollectionModel, &QuickCollectionModel::FileListChanged>(
        model);
}

} // namespace

QuickCollectionModel::QuickCollectionModel(QObject* parent) : QObject(parent) {
    // The lists are members of this object. Without C++ ownership the QML engine could take over a
    // list handed to it and try to delete it.
    QJSEngine::setObjectOwnership(&m_recentItems, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_directoryItems, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_xvorItems, QJSEngine::CppOwnership);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &QuickCollectionModel::directoryChangedWatcher);

    QSettings settings;
    // Items whose file is gone drop out here; the stored list keeps them until it is next written.
    QStringList recent;
    for (const QString& item : settings.value(kFilesKey, m_recentItems.stringList()).toStringList())
        if (QFileInfo::exists(QUrl(item).toLocalFile()))
            recent.push_back(item);
    m_recentItems.setStringList(recent);

    QString folder = settings.value(kDirectoryKey, documentsFolderUrl()).toString();
    // A stored folder that no longer exists gives way to the documents folder, and setDirectory
    // then stores that one in its place.
    if (!QFileInfo::exists(QUrl(folder).toLocalFile()))
        folder = documentsFolderUrl();
    setDirectory(folder);

    // Set before the refresh, which signals only a drive state that differs from this one.
    m_ssdPresent = tyx::mat::instance()->drivePresent();
    refreshXvorItems();
    tyx::mat::instance()->AddFilesChangedHandler(handlerOf(this));
}

QuickCollectionModel::~QuickCollectionModel() {
    // The client calls its handlers under its list lock: once this returns no call of ours runs,
    // and what an earlier call posted goes with the QObject base.
    tyx::mat::instance()->RemoveFilesChangedHandler(handlerOf(this));
}

// directoryChanged goes out before the new folder is scanned, so a directly connected slot still
// sees the old items; directoryItemsChanged follows once they are replaced.
void QuickCollectionModel::setDirectory(const QString& url) {
    if (url == m_directory)
        return;
    if (!m_directory.isEmpty())
        m_watcher.removePath(QUrl(m_directory).toLocalFile());
    m_directory = url;
    if (!m_directory.isEmpty())
        m_watcher.addPath(QUrl(m_directory).toLocalFile());
    QSettings().setValue(kDirectoryKey, m_directory);
    emit directoryChanged();
    m_directoryItems.setStringList(ScanFolder(m_directory));
    emit directoryItemsChanged();
}

void QuickCollectionModel::setXvorEnabled(bool value) {
    if (value == m_xvorEnabled)
        return;
    m_xvorEnabled = value;
    refreshXvorItems();
    emit xvorEnabledChanged();
}

// Drive URLs have no local file, so the existence check in the constructor would drop them at the
// next start. A path already listed keeps its place and does not move to the front.
void QuickCollectionModel::addRecentItem(QString path) {
    if (path.startsWith(kXvorScheme) || path.startsWith(kQuickMatScheme))
        return;
    if (m_recentItems.contains(path))
        return;
    m_recentItems.push_front(path);
    writeRecentItems();
}

void QuickCollectionModel::removeRecentItem(QString path) {
    if (m_recentItems.remove(path))
        writeRecentItems();
}

void QuickCollectionModel::removeAllRecentItems() {
    m_recentItems.removeAll();
    writeRecentItems();
}

// The drive list is not touched here; it follows with the next refreshXvorItems.
bool QuickCollectionModel::removeXvorItem(QString path) {
    if (!path.startsWith(kQuickMatScheme))
        return false;
    return tyx::mat::instance()->RemoveFile(tyx::CString(path.toUtf8().constData()));
}

// Mutes add up: a folder muted twice needs two unmutes. The path must be spelled exactly like
// m_directory to have an effect on it.
void QuickCollectionModel::muteDirectory(QString path) {
    m_mutedDirectories.push_back(path);
}

void QuickCollectionModel::unmuteDirectory(QString path) {
    const bool wasMuted = directoryMuted();
    m_mutedDirectories.removeOne(path);
    // Changes reported while muted were dropped, so the end of the last mute on the current folder
    // scans it once to catch up.
    if (wasMuted && !directoryMuted())
        directoryChangedWatcher(m_directory);
}

// Only posts, because the client calls this while it holds its list lock. The refresh runs later,
// when event() takes the posted call.
void QuickCollectionModel::FileListChanged() {
    PostInvokeEvent(this, kRefreshEventType, [this] { refreshXvorItems(); });
}

bool QuickCollectionModel::event(QEvent* e) {
    if (TryInvoke(e))
        return true;
    return QObject::event(e);
}

// The argument can be ignored, since setDirectory leaves only the current folder watched.
void QuickCollectionModel::directoryChangedWatcher(QString) {
    if (directoryMuted())
        return;
    MergeStringList(m_directoryItems, ScanFolder(m_directory));
}

void QuickCollectionModel::writeRecentItems() {
    QSettings().setValue(kFilesKey, m_recentItems.stringList());
}

bool QuickCollectionModel::directoryMuted() const {
    return m_mutedDirectories.contains(m_directory);
}

// Reads the files and the drive state together. Directories in the listing are left out, and
// ssdPresentChanged goes out after the list is up to date.
void QuickCollectionModel::refreshXvorItems() {
    tyx::mat::CMatInterface* client = tyx::mat::instance();
    const tyx::IFileSystem::CDirectoryListing listing = client->GetDirectoryListing("/", "*");
    const bool drive = client->drivePresent();
    QStringList items;
    for (const auto& entry : listing)
        if (entry.isFile())
            items.push_back(MovieUrl(entry.fullPath));
    MergeStringList(m_xvorItems, items);
    if (m_ssdPresent != drive) {
        m_ssdPresent = drive;
        emit ssdPresentChanged();
    }
}
