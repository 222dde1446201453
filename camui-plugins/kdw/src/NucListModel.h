#pragma once
// NucListModel: the camera's NUC store behind the NUC list views: one row per stored NUC with its
// size, date, window and integration time, the store's free space, renaming, deleting and name
// checks, and copies between the store and local files.
//
// Two activities run independently: the listing (`refreshing`), one job at a time on the global
// pool, and one transfer at a time (`transferring`) on a NucTransferWorker thread, whose progress
// and end reach the model queued on the GUI thread. The other operations call the SDK on the GUI
// thread, also while a listing or a transfer runs. SDK failures raise no message here: they show as
// missing rows, a row without its description (`infoOk` false) or `transferOk` false.
//
// Destroying the model during a transfer aborts it first, so that the SDK stops at its next
// progress call and the wait for the thread stays short.
#include "NucTransferWorker.h"
#include "PoolRead.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <cstdint>

class KdwCameraModel;
class NucInfoModel;

class NucListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool transferring READ transferring NOTIFY transferringChanged)
    Q_PROPERTY(bool transferOk READ transferOk NOTIFY transferringChanged)
    Q_PROPERTY(bool transferUpload READ transferUpload NOTIFY transferringChanged)
    Q_PROPERTY(qulonglong freeSpace READ freeSpace NOTIFY freeSpaceChanged)
    Q_PROPERTY(QString freeSpaceString READ freeSpaceString NOTIFY freeSpaceChanged)

public:
    enum ERole {
        NameRole = Qt::UserRole + 1,
        SizeRole,
        DateRole,
        WidthRole,
        HeightRole,
        IntTimeRole,
        InfoOkRole,
        IndexRole,
    };

    // One stored NUC. Width, height and integration time (ms) hold only when infoOk is true.
    struct NucEntry {
        QString name;
        std::uint32_t size = 0;
        QDateTime date;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        double intTime = 0.0;
        bool infoOk = false;
    };
    // What a listing job reads.
    struct Settings {
        QVector<NucEntry> entries;
        std::uint64_t freeSpace = 0;
        bool freeSpaceOk = false;
    };

    explicit NucListModel(QObject* parent);
    ~NucListModel() override;

    bool refreshing() const { return m_refreshing; }
    int progress() const { return m_progress; }
    bool transferring() const { return m_worker != nullptr; }
    bool transferOk() const { return m_transferOk; }
    bool transferUpload() const { return m_transferUpload; }
    qulonglong freeSpace() const { return m_freeSpace; }
    QString freeSpaceString() const;

    // Lists the store again (ignored while a listing runs): the rows go at once, the new ones come
    // with the job's result.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void deleteNuc(const QString& name);
    Q_INVOKABLE void renameNuc(const QString& oldName, const QString& newName);
    // Copies the local file of url into the store (ignored while a transfer runs).
    Q_INVOKABLE void uploadNuc(const QString& url);
    // Copies the stored NUC name to the local file of url (ignored while a transfer runs).
    Q_INVOKABLE void downloadNuc(const QString& name, const QString& url);
    Q_INVOKABLE void abort();
    Q_INVOKABLE QString nameAt(int index) const;
    // A new description of the row's NUC, without parent (the QML engine owns it); null outside
    // the rows or for a row without its description.
    Q_INVOKABLE NucInfoModel* infoAt(int index) const;
    Q_INVOKABLE bool nucExists(const QString& name) const;
    Q_INVOKABLE bool isFactoryNuc(const QString& name) const;
    Q_INVOKABLE bool nucNameValid(const QString& name) const;
    // The bytes a NUC of preset 0's current window takes; 0 when the camera cannot tell.
    Q_INVOKABLE uint guessNucSize() const;
    // The size of the local file that fname (a URL or a path) names; 0 when there is none.
    Q_INVOKABLE qulonglong localFileSize(const QString& fname) const;

    // The listing job's reads, with the handle it was given.
    static Settings List(void* handle);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void refreshingChanged();
    void progressChanged();
    void transferringChanged();
    void freeSpaceChanged();

public slots:
    void progressChangedTransferWorker(int value);
    void finishedTransferWorker();

private:
    void startTransfer(bool upload, const QString& localPath, const QString& nucName);
    void setFreeSpace(std::uint64_t bytes);
    // The SDK handle of the owning camera model's controller; null without one.
    void* handle() const;

    QVector<NucEntry> m_rows;
    CPoolRead<Settings> m_read;
    NucTransferWorker* m_worker = nullptr; // a child of this model while it runs
    bool m_refreshing = false;
    int m_progress = 0;
    bool m_transferOk = false;
    bool m_transferUpload = false;
    std::uint64_t m_freeSpace = 0;
};
