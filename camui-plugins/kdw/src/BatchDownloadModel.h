#pragma once
// BatchDownloadModel: the movies of the camera recorder's drive that a batch download copies into
// Zdq files of one output folder, each optionally converted to a qfmov movie with a calibration
// pack added.
//
// The batch runs as one task on the global thread pool. start() hands the task a copy of the
// entries' values and of the options as they are then, so that the dialog editing them
// meanwhile changes nothing of a running batch; the task changes entries and the model only
// through invoke events of type 1000 posted to the model, applied on the GUI thread in the order
// posted. Adding and removing entries are refused while the batch runs, and destroying the
// model cancels the batch and waits for the task.
//
// Output files stay inside the output folder: each output name is made a single file name
// first. An output file that exists already is never overwritten; its entry fails.
#include "BatchDownloadEntry.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"
#include "tyxui/ObjectListModel.h"
#include "tyxui/StringListModel.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class SsdMovieFileInfoModel;
class SsdTabModel;

class BatchDownloadModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("SsdMovieFileInfoModel.h")
    Q_MOC_INCLUDE("SsdTabModel.h")
    Q_PROPERTY(QString outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(ObjectListModel* entries READ entries CONSTANT)
    Q_PROPERTY(StringListModel* log READ log CONSTANT)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(BatchDownloadEntry* currentEntry READ currentEntry NOTIFY currentEntryChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int itemsSucceeded READ itemsSucceeded NOTIFY resultReportingChanged)
    Q_PROPERTY(int itemsFailed READ itemsFailed NOTIFY resultReportingChanged)
    Q_PROPERTY(int itemsNotStarted READ itemsNotStarted NOTIFY resultReportingChanged)
    Q_PROPERTY(int currentEntryFileNumber READ currentEntryFileNumber NOTIFY currentEntryFileNumberChanged)
    Q_PROPERTY(SsdTabModel* ssdTabModel READ ssdTabModel CONSTANT)
    Q_PROPERTY(bool convertToQfmov READ convertToQfmov WRITE setConvertToQfmov NOTIFY convertToQfmovChanged)
    Q_PROPERTY(bool keepZdqFile READ keepZdqFile WRITE setKeepZdqFile NOTIFY keepZdqFileChanged)
    Q_PROPERTY(bool addCalFile READ addCalFile WRITE setAddCalFile NOTIFY addCalFileChanged)
    Q_PROPERTY(QString calFilename READ calFilename WRITE setCalFilename NOTIFY calFilenameChanged)

public:
    explicit BatchDownloadModel(SsdTabModel* parent);
    ~BatchDownloadModel() override;

    QString outputDir() const { return m_outputDir; }
    ObjectListModel* entries() const { return m_entries; }
    StringListModel* log() const { return m_log; }
    bool downloading() const { return m_downloading; }
    BatchDownloadEntry* currentEntry() const { return m_currentEntry; }
    double progress() const { return m_progress; }
    int itemsSucceeded() const { return m_itemsSucceeded; }
    int itemsFailed() const { return m_itemsFailed; }
    int itemsNotStarted() const { return m_itemsNotStarted; }
    int currentEntryFileNumber() const;
    SsdTabModel* ssdTabModel() const { return m_ssdTabModel; }
    bool convertToQfmov() const { return m_convertToQfmov; }
    bool keepZdqFile() const { return m_keepZdqFile; }
    bool addCalFile() const { return m_addCalFile; }
    QString calFilename() const { return m_calFilename; }

    void setOutputDir(const QString& dir);
    void setConvertToQfmov(bool value);
    void setKeepZdqFile(bool value);
    void setAddCalFile(bool value);
    void setCalFilename(const QString& url);

    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void resetAllStatusOnEntries();
    Q_INVOKABLE void remove(BatchDownloadEntry* ent);
    Q_INVOKABLE BatchDownloadEntry* add(SsdMovieFileInfoModel* info);
    Q_INVOKABLE bool checkAndSetDuplicateOutputs();
    Q_INVOKABLE void generateResultsForDisplay();
    Q_INVOKABLE QString urlToLocalFile(const QString& url) const;

    // From any thread, applied on the GUI thread in the order posted.
    void postCurrentEntry(BatchDownloadEntry* entry);
    void postProgress(double progress);
    void postLog(const QString& line);

    // What the batch task takes from one entry when it starts.
    struct SItem {
        QPointer<BatchDownloadEntry> entry;
        int index = 0;
        QString file, outFile;
        unsigned width = 0, height = 0; // the image height (recorded rows - 1)
        BatchDownloadEntry::ERANGE_TYPE rangeType = BatchDownloadEntry::RANGE_ENTIRE_FILE;
        qulonglong startFrame = 0, endFrame = 0, totalFrames = 0;
        QDateTime startTime, endTime;
    };
    // The options the task takes when it starts.
    struct SOptions {
        QByteArray outputDir; // local path, UTF-8
        bool convertToQfmov = false, keepZdqFile = true;
        QByteArray calPath; // local path, UTF-8; empty without a calibration
    };

    bool event(QEvent* event) override;

    // The conversion step of an entry: zdqPath copied into a new qfmov file at qfmovPath, with the
    // calibration pack at calPath (none when empty), progress(0 to 1) after each frame, stopped once
    // cancel is set. On success the Zdq file is removed unless keepZdq; on failure it stays and
    // what was written of the qfmov file is removed.
    static bool ConvertMovie(const QByteArray& zdqPath, const QByteArray& qfmovPath,
                             const QByteArray& calPath, bool keepZdq,
                             const std::function<void(double)>& progress, const std::atomic<bool>& cancel);

signals:
    void outputDirChanged();
    void downloadingChanged();
    void currentEntryChanged();
    void progressChanged();
    void resultReportingChanged();
    void currentEntryFileNumberChanged();
    void doneDownloading();
    void convertToQfmovChanged();
    void keepZdqFileChanged();
    void addCalFileChanged();
    void calFilenameChanged();

private slots:
    void finishedWatcher();

private:
    // The controller's progress callback during a download (controller threads): stage 1 marks
    // the current entry as re-reading dropped frames; answers -1 once cancelled. Not a slot, so
    // that QML sees only the property of the same name.
    int progress(int stage, std::uint32_t current, std::uint32_t total);
    // The camera window of before the batch, once an entry changed it.
    struct SSavedWindow {
        bool saved = false;
        std::uint16_t x = 0, y = 0, width = 0, height = 0;
    };

    void setCurrentEntry(BatchDownloadEntry* entry);
    void setProgressValue(double progress);
    // The batch task, on a pool thread.
    void RunBatch(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller, const QList<SItem>& items,
                  const SOptions& options);
    // One entry of it; true when it succeeded.
    bool RunItem(tyx::cam::IKDWController& controller, const SItem& item, const SOptions& options,
                 SSavedWindow& saved);
    bool Convert(const SItem& item, const SOptions& options, const QByteArray& zdqPath,
                 const QByteArray& qfmovPath);

    SsdTabModel* const m_ssdTabModel;
    QString m_outputDir;
    ObjectListModel* m_entries = nullptr;
    StringListModel* m_log = nullptr;
    bool m_downloading = false;
    BatchDownloadEntry* m_currentEntry = nullptr;
    double m_progress = 0.0;
    int m_itemsSucceeded = 0, m_itemsFailed = 0, m_itemsNotStarted = 0;
    bool m_convertToQfmov = false, m_keepZdqFile = true, m_addCalFile = false;
    QString m_calFilename;
    std::atomic<bool> m_cancel{false};
    // The entry the task works on, for the controller's progress reports (task and controller
    // threads only).
    std::atomic<BatchDownloadEntry*> m_taskEntry{nullptr};
    std::atomic<int> m_taskStage{0};
    QFutureWatcher<void> m_watcher;
};
