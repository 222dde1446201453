#pragma once
// CameraStateModel: the camera states stored on the camera behind the configuration menu and the
// state dialog: saving the current settings under the current state's name or a new one, loading
// a stored state, the factory defaults or the hard defaults, listing, renaming and deleting the
// stored states, and copying state files between the camera and the computer.
//
// Activities: one save or load job at a time on the global pool (`saving`, `loading`), never
// while a transfer runs; one listing at a time (`refreshing`), with the current state's name read
// beside it; one transfer at a time (`transferring`) on a CameraStateTransferWorker thread, whose
// progress and end reach the model queued on the GUI thread. Delete, rename and the name checks
// call the SDK on the GUI thread. `loading` is true while a state is being loaded into the
// camera; the camera view is disabled meanwhile, and KdwCameraModel refreshes every shown panel
// once it falls back to false.
//
// Every job holds the controller (and so the SDK handle it lent) taken on the GUI thread, never
// the model: a job still running when the model goes ends on its own and its result is dropped.
// Destroying the model during a transfer aborts it first, so that the SDK stops at its next
// progress call and the wait for the thread stays short.
//
// SDK and controller failures raise no message here: a failed save or load keeps the shown name
// and turns `canSaveState` off, a failed listing shows no rows, a failed transfer ends with
// `transferOk` false.
#include "CameraStateTransferWorker.h"
#include "PoolRead.h"

#include "tyxui/ObjectListModel.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>

#include <tuple>

class CameraStateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString currentStateName READ currentStateName NOTIFY currentStateNameChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(ObjectListModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool transferring READ transferring NOTIFY transferringChanged)
    Q_PROPERTY(bool transferOk READ transferOk NOTIFY transferringChanged)
    Q_PROPERTY(bool transferUpload READ transferUpload NOTIFY transferringChanged)
    Q_PROPERTY(bool canSaveState READ canSaveState NOTIFY canSaveStateChanged)

public:
    // One stored state as the listing reads it; the date is in UTC.
    struct CameraState {
        QString name;
        QDateTime date;
    };
    // What a save, load or current-name job hands back: the name to show (empty: keep the shown
    // one) and the new can-save flag.
    using NameResult = std::tuple<QString, bool>;

    // The size of the buffer the current state's name is read into, its terminating zero included.
    static constexpr int kNameSize = 200;

    // Starts reading the current state's name.
    explicit CameraStateModel(QObject* parent);
    ~CameraStateModel() override;

    bool refreshing() const { return m_refreshing; }
    bool hasRefreshed() const { return m_hasRefreshed; }
    bool saving() const { return m_saving; }
    bool loading() const { return m_loading; }
    QString currentStateName() const { return m_currentStateName; }
    int progress() const { return m_progress; }
    ObjectListModel* entries() { return &m_entries; }
    bool transferring() const { return m_transferring; }
    bool transferOk() const { return m_transferOk; }
    bool transferUpload() const { return m_transferUpload; }
    bool canSaveState() const { return m_canSaveState; }
    // Sets `loading` around a load job; signals a change only.
    void setLoading(bool loading);

    // The save and load jobs; none starts while a save, load or transfer runs. saveState() also
    // needs canSaveState, and saveStateAs() refuses the names "Hard Defaults" and "Factory
    // Defaults" (exact case).
    Q_INVOKABLE void saveState();
    Q_INVOKABLE void saveStateAs(const QString& name);
    Q_INVOKABLE void loadState(const QString& name);
    Q_INVOKABLE void loadFactoryDefaults();
    Q_INVOKABLE void saveFactoryDefaults();
    Q_INVOKABLE void loadHardDefaults();
    // The store at once, on the calling thread; a refused call changes nothing.
    Q_INVOKABLE void deleteState(const QString& name);
    Q_INVOKABLE void renameState(const QString& oldName, const QString& newName);
    // Copies the local file of url to the camera (ignored while a transfer runs); the state takes
    // the file's name without its last extension.
    Q_INVOKABLE void uploadState(const QString& url);
    // Copies the stored state name to the local file of url (ignored while a transfer runs).
    Q_INVOKABLE void downloadState(const QString& name, const QString& url);
    // Asks the running transfer to stop; nothing without one.
    Q_INVOKABLE void abort();
    // Lists the store and reads the current state's name again (ignored while a listing runs).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE bool stateExists(const QString& name) const;
    // Whether the name may name a state: not empty, no leading blank, none of / \ : * ? " < > |.
    Q_INVOKABLE bool stateNameValid(const QString& name) const;

    // The jobs' camera work, on any thread, with the handle they were given.
    static QList<CameraState> List(void* handle);
    // The current state's name and whether saving under it is allowed.
    static NameResult CurrentName(void* handle, bool log);

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void savingChanged();
    void loadingChanged();
    void currentStateNameChanged();
    void progressChanged();
    void transferringChanged();
    void canSaveStateChanged();

public slots:
    void progressChangedTransferWorker(int value);
    void finishedEntriesWatcher();
    void finishedTransferWorker();
    void finishedSaveLoadWatcher();

private:
    enum class EJob { Save, Load };
    // Runs job(controller) as the save or load job unless one of the three activities runs.
    template <class Job> void startJob(EJob kind, Job job);
    void getInitialStateName();
    void finishedGetCurrentStateNameWatcher(const NameResult& result);
    void startCurrentNameJob(bool log);
    void startTransfer(bool upload, const QString& url, const QString& name);
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;
    // The SDK handle of the owning camera model's controller; null without one.
    void* handle() const;

    bool m_refreshing = false;
    bool m_hasRefreshed = false;
    bool m_saving = false;
    bool m_loading = false;
    bool m_transferring = false;
    int m_progress = 0;
    QString m_currentStateName;
    ObjectListModel m_entries{true}; // owning: it disposes of the rows it drops
    bool m_transferOk = false;
    bool m_transferUpload = false;
    bool m_canSaveState = false;
    CameraStateTransferWorker* m_worker = nullptr; // a child of this model while it runs
    QFutureWatcher<QList<CameraState>> m_entriesWatcher;
    QFutureWatcher<NameResult> m_saveLoadWatcher;
    // A refresh's name read replaces one still running: only the newest counts.
    CNewestRead<NameResult> m_currentNameRead{this};
};
