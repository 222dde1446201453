#pragma once
// QuickCollectionModel: the three lists of items that the open-file user interface offers for
// opening with one click, as URL strings.
//
// - recentItems: local "file:" URLs, newest first, kept in the settings store under
//   "quickCollectionFiles"; items whose file is gone when the model is made are left out (the
//   stored list keeps them until the list is next written).
// - directoryItems: the matching image and movie files of one watched folder ("quickCollection-
//   Directory", the documents folder by default), rescanned when the folder changes unless the
//   folder is muted (a recording writes into it); each mute needs its own unmute.
// - xvorItems: the "mat://" URLs of the recorder drive's movies behind the movie service, kept
//   current by the service's files-changed notification.
//
// GUI thread only. The movie-service client calls FileListChanged on its own event thread; that
// call only posts an invoke event to the model, so every refresh runs on the model's thread. The
// model unregisters the handler when it is destroyed, so no notification reaches a gone model.
#include "tyxir/Export.h"

#include "tyxui/StringListModel.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

class TYXIR_EXPORT QuickCollectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(StringListModel* recentItems READ recentItems CONSTANT)
    Q_PROPERTY(StringListModel* directoryItems READ directoryItems NOTIFY directoryItemsChanged)
    Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY directoryChanged)
    Q_PROPERTY(StringListModel* xvorItems READ xvorItems CONSTANT)
    Q_PROPERTY(bool xvorPresent READ xvorPresent NOTIFY xvorPresentChanged)
    Q_PROPERTY(bool ssdPresent READ ssdPresent NOTIFY ssdPresentChanged)
    Q_PROPERTY(bool xvorEnabled READ xvorEnabled WRITE setXvorEnabled NOTIFY xvorEnabledChanged)

public:
    explicit QuickCollectionModel(QObject* parent = nullptr);
    ~QuickCollectionModel() override;

    StringListModel* recentItems() { return &m_recentItems; }
    StringListModel* directoryItems() { return &m_directoryItems; }
    QString directory() const { return m_directory; }
    // Watches, stores and fully scans `url`; the URL it already has changes nothing.
    void setDirectory(const QString& url);
    StringListModel* xvorItems() { return &m_xvorItems; }
    bool xvorPresent() const { return m_xvorPresent; }
    bool ssdPresent() const { return m_ssdPresent; }
    bool xvorEnabled() const { return m_xvorEnabled; }
    void setXvorEnabled(bool value);

    // "xvor://" and "mat://" URLs (exact case) are refused; an item already listed keeps its place.
    Q_INVOKABLE void addRecentItem(QString path);
    Q_INVOKABLE void removeRecentItem(QString path);
    Q_INVOKABLE void removeAllRecentItems();
    // Deletes a recorder movie through the service; false for any URL but a "mat://" one.
    Q_INVOKABLE bool removeXvorItem(QString path);
    Q_INVOKABLE void muteDirectory(QString path);
    Q_INVOKABLE void unmuteDirectory(QString path);

    // The files-changed handler of the movie-service client: posts the recorder refresh to the
    // model and touches nothing else (it runs on the client's event thread).
    void FileListChanged();

    bool event(QEvent* e) override;

signals:
    void directoryChanged();
    void xvorPresentChanged();
    void directoryItemsChanged();
    void ssdPresentChanged();
    void xvorEnabledChanged();

private slots:
    // The watched folder is rescanned whatever folder the watcher names.
    void directoryChangedWatcher(QString path);

private:
    void writeRecentItems();
    bool directoryMuted() const;
    void refreshXvorItems();

    StringListModel m_recentItems;
    StringListModel m_directoryItems;
    QString m_directory;
    QFileSystemWatcher m_watcher;
    QStringList m_mutedDirectories;
    StringListModel m_xvorItems;
    bool m_xvorPresent = false;
    bool m_ssdPresent = false;
    bool m_xvorEnabled = true;
};
