#pragma once
// AboutModel: what the connected camera says about itself, as the name and value rows of the
// About box: model, serial number, type, subtype, readout and detector type, operating time and
// the camera's own list of component versions, checksums and serial numbers; and the rows saved
// as a text file (UTF-8 without a byte-order mark, lines ended by CR LF).
//
// A refresh gathers the rows on the global pool; a refresh started while another runs replaces it,
// so only the later result is shown. The job holds the controller taken on the GUI thread, never
// the model. A row whose read fails is left out, but for the model and serial rows, which are
// always there (empty when unreadable).
#include "PoolRead.h"

#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class AboutModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(ObjectListModel* nameValueListModel READ nameValueListModel NOTIFY nameValueListModelChanged)
    Q_PROPERTY(QUrl lastDirectory READ lastDirectory WRITE setLastDirectory NOTIFY lastDirectoryChanged)

public:
    using Rows = QList<QPair<QString, QString>>;

    // The size of the buffers the code names are read into, their terminating zero included.
    static constexpr int kNameSize = 200;

    // refreshing until the first refresh has ended; gathers nothing by itself.
    explicit AboutModel(QObject* parent);
    ~AboutModel() override;

    bool refreshing() const { return m_refreshing; }
    bool hasRefreshed() const { return m_hasRefreshed; }
    ObjectListModel* nameValueListModel() { return &m_rows; }
    // The folder the save dialog starts in: the user's home folder until set, never invalid.
    QUrl lastDirectory() const { return m_lastDirectory; }
    // An invalid URL sets the home folder; a change is announced.
    void setLastDirectory(const QUrl& directory);

    Q_INVOKABLE void refresh();
    // Writes the header and the rows to the file of the URL text; false when it cannot be opened
    // (a folder that does not exist is not created).
    Q_INVOKABLE bool saveTextFile(const QString& filenameWithPath);

    // The rows, on any thread, with the handle they are read with.
    static Rows Read(void* handle);
    // "%1 hours, %2 minutes" of an operating time in minutes.
    static QString OperatingTimeText(unsigned minutes);

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void nameValueListModelChanged();
    void lastDirectoryChanged();

private:
    void finishedWatcher(const Rows& rows);

    bool m_refreshing = true;
    bool m_hasRefreshed = false;
    ObjectListModel m_rows{true}; // owning: it disposes of the rows it drops
    QUrl m_lastDirectory;
    CNewestRead<Rows> m_read{this};
};
