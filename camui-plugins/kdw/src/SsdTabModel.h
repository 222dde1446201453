#pragma once
// SsdTabModel: the SSD tab, the camera's on-board recorder. It mirrors the recorder's state by a
// poll once a second on the pool, sends the recorder commands, reads and writes the recorder
// settings, and lists and loads the movies of the recorder drive.
//
// A command sets a local state at once, shown until the next poll result; setting it restarts
// the timer and moves the poll sequence number on, so that a poll started before the command
// (which read the camera before it acted) is dropped when it comes back. A camera state byte
// outside the known states is shown as DISARMED with no interaction.
//
// Calls made while the camera model is not connected make no SDK call.
#include "BatchDownloadModel.h"
#include "PatternTabModel.h"
#include "SsdMovieFileInfoModel.h"

class DownloadWorker;

#include "kdw/kdwTypes.h"
#include "tyxui/ObjectListModel.h"

#include <QString>
#include <QTime>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

class SsdTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(bool drivePresent READ drivePresent NOTIFY drivePresentChanged)
    Q_PROPERTY(bool driveRecognized READ driveRecognized NOTIFY driveRecognizedChanged)
    Q_PROPERTY(bool loopPlayback READ loopPlayback WRITE setLoopPlayback NOTIFY loopPlaybackChanged)
    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged)
    Q_PROPERTY(bool autoSave READ autoSave WRITE setAutoSave NOTIFY autoSaveChanged)
    Q_PROPERTY(bool autoRearm READ autoRearm WRITE setAutoRearm NOTIFY autoRearmChanged)
    Q_PROPERTY(SsdState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool canInteract READ canInteract NOTIFY canInteractChanged)
    Q_PROPERTY(bool recordModeAvailable READ recordModeAvailable NOTIFY recordModeAvailableChanged)
    Q_PROPERTY(ERECORD_MODE recordMode READ recordMode WRITE setRecordMode NOTIFY recordModeChanged)
    Q_PROPERTY(ERECORD_TYPE recordType READ recordType WRITE setRecordType NOTIFY recordTypeChanged)
    Q_PROPERTY(bool recordGated READ recordGated WRITE setRecordGated NOTIFY recordGatedChanged)
    Q_PROPERTY(QTime recordDuration READ recordDuration WRITE setRecordDuration NOTIFY recordDurationChanged)
    Q_PROPERTY(QTime maxRecordDuration READ maxRecordDuration NOTIFY maxRecordDurationChanged)
    Q_PROPERTY(uint framesToRecord READ framesToRecord WRITE setFramesToRecord NOTIFY framesToRecordChanged)
    Q_PROPERTY(uint maxFramesToRecord READ maxFramesToRecord NOTIFY maxFramesToRecordChanged)
    Q_PROPERTY(uint maxFramesToRecordToMemory READ maxFramesToRecordToMemory NOTIFY maxFramesToRecordChanged)
    Q_PROPERTY(uint maxFramesToRecordToDisk READ maxFramesToRecordToDisk NOTIFY maxFramesToRecordChanged)
    Q_PROPERTY(uint pretriggerFramesToRecord READ pretriggerFramesToRecord WRITE setPretriggerFramesToRecord
                   NOTIFY pretriggerFramesToRecordChanged)
    Q_PROPERTY(uint pretriggerMaxFramesToRecord READ pretriggerMaxFramesToRecord NOTIFY
                   pretriggerMaxFramesToRecordChanged)
    Q_PROPERTY(float playbackRateInHertz READ playbackRateInHertz WRITE setPlaybackRateInHertz NOTIFY
                   playbackRateInHertzChanged)
    Q_PROPERTY(float maxPlaybackRateInHertz READ maxPlaybackRateInHertz NOTIFY maxPlaybackRateInHertzChanged)
    Q_PROPERTY(bool ramContainsVideo READ ramContainsVideo NOTIFY stateChanged)
    Q_PROPERTY(uint currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(uint startFrame READ startFrame WRITE setStartFrame NOTIFY startFrameChanged)
    Q_PROPERTY(uint endFrame READ endFrame WRITE setEndFrame NOTIFY endFrameChanged)
    Q_PROPERTY(uint totalFramesInFile READ totalFramesInFile NOTIFY totalFramesInFileChanged)
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(bool fileListLoading READ fileListLoading NOTIFY fileListLoadingChanged)
    Q_PROPERTY(ObjectListModel* fileListModel READ fileListModel NOTIFY fileListModelChanged)
    Q_PROPERTY(QString totalSpace READ totalSpace NOTIFY totalSpaceChanged)
    Q_PROPERTY(QString freeSpace READ freeSpace NOTIFY freeSpaceChanged)
    Q_PROPERTY(QString usedSpace READ usedSpace NOTIFY usedSpaceChanged)
    Q_PROPERTY(int windowWidth READ windowWidth NOTIFY windowSizeChanged)
    Q_PROPERTY(int windowHeight READ windowHeight NOTIFY windowSizeChanged)
    Q_PROPERTY(bool fromDisk READ fromDisk NOTIFY fromDiskChanged)
    Q_PROPERTY(bool movieLoaded READ movieLoaded NOTIFY movieLoadedChanged)
    Q_PROPERTY(double averageFrameRate READ averageFrameRate NOTIFY averageFrameRateChanged)
    Q_PROPERTY(bool externalSync READ externalSync NOTIFY externalSyncChanged)
    Q_PROPERTY(bool autoDownload READ autoDownload WRITE setAutoDownload NOTIFY autoDownloadChanged)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY canDownloadChanged)
    Q_PROPERTY(QString loadedMovieName READ loadedMovieName NOTIFY didLoadMovie)
    Q_PROPERTY(uint loadedMovieNumber READ loadedMovieNumber NOTIFY didLoadMovie)
    // Downloads of the recorder's movie to a file, by hand or answering the camera.
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(bool downloadOk READ downloadOk NOTIFY downloadingChanged)
    Q_PROPERTY(bool findingFrameLimits READ findingFrameLimits NOTIFY findingFrameLimitsChanged)
    Q_PROPERTY(bool grabbingDroppedFrames READ grabbingDroppedFrames NOTIFY grabbingDroppedFramesChanged)
    Q_PROPERTY(QString autoDownloadDirectoryUrl READ autoDownloadDirectoryUrl WRITE
                   setAutoDownloadDirectoryUrl NOTIFY autoDownloadDirectoryUrlChanged)
    Q_PROPERTY(QString autoDownloadDirectory READ autoDownloadDirectory WRITE setAutoDownloadDirectory NOTIFY
                   autoDownloadDirectoryUrlChanged)
    Q_PROPERTY(uint autoDownloadCount READ autoDownloadCount WRITE setAutoDownloadCount NOTIFY
                   autoDownloadCountChanged)
    Q_PROPERTY(BatchDownloadModel* batchDownload READ batchDownload CONSTANT)

public:
    enum SsdState {
        DISARMED = 0,
        ARMED = 1,
        TRIGGERED = 2,
        COMPLETE = 3,
        PLAYING = 4,
        SAVING = 5,
        PAUSED = 6,
        FORMATTING = 7,
        LOADING = 8,
        RECORD_PAUSED = 9,
        MOVIE_LOADED = 10,
        ARMING = 11,
        REQUEST_AUTO_DOWNLOAD = 12,
        UNKNOWN_STATE_QML_ONLY_NOT_SDK = 13
    };
    Q_ENUM(SsdState)
    enum ERECORD_MODE { MODE_TO_MEMORY = 0, MODE_TO_DISK = 1 };
    Q_ENUM(ERECORD_MODE)
    enum ERECORD_TYPE { TYPE_NUM_FRAMES = 0, TYPE_DURATION = 1, TYPE_START_STOP = 2 };
    Q_ENUM(ERECORD_TYPE)

    // What a poll found; each value is present when its read succeeded.
    struct SsdUpdateState {
        std::uint64_t sequence = 0;
        int nextCounter = 0;
        std::optional<unsigned char> state;
        std::optional<unsigned int> playbackFrame, startFrame, endFrame, totalFrames, diskCapacity;
        std::optional<bool> drivePresent, driveRecognized;
    };
    // The snapshot a poll starts from.
    struct SsdUIState {
        void* handle = nullptr;
        SsdState state = DISARMED;
        bool fromDisk = false, recordModeAvailable = false, drivePresent = false, driveRecognized = false;
        int counter = 0;
        std::uint64_t sequence = 0;
    };
    struct SsdSettingsResult {
        std::optional<bool> drivePresent, driveRecognized, loopPlayback, autoPlay, autoSave, autoRearm,
            autoDownload;
        std::optional<unsigned char> state;
        std::optional<unsigned int> framesToRecord, ramCapacity, pretrigger, startFrame, endFrame;
        std::optional<float> playbackRate;
        std::optional<double> liveRateLimit, movieRateLimit;
        std::optional<std::pair<unsigned short, unsigned short>> windowSize;
        std::optional<bool> recordModeAvailable;
        std::optional<unsigned char> recordMode, recordType;
        std::optional<unsigned int> diskCapacity;
        std::optional<bool> recordGated;
        std::optional<unsigned int> recordDuration, framesAcquired;
        std::optional<bool> movieLoaded, externalSync;
        std::optional<double> averageFrameRate;
        std::optional<bool> canDownload;
        std::optional<QString> saveName;
    };
    struct FileLoadResult {
        bool loaded = false;
        std::optional<unsigned int> playbackFrame, startFrame, endFrame, framesAcquired;
    };
    struct SListedMovie {
        int index = 0; // the camera's index the record was read with
        kdwSSsdMovieInfo info{};
    };
    struct FileListingLoadResult {
        std::optional<unsigned int> count;
        std::vector<SListedMovie> movies;
        std::optional<long long> totalSpace, freeSpace, usedSpace;
    };

    explicit SsdTabModel(QObject* parent);
    ~SsdTabModel() override;

    // Whether a state lets the user act on the recorder.
    static bool CanInteractIn(int state);
    // A byte count as text with two decimals and bytes, KB … TB.
    static QString convertBytesToHumanReadable(long long bytes);
    // The highest playback rate of a loaded movie of that window, as the camera's link allows.
    static double MovieRateLimit(unsigned short width, unsigned short height);

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool drivePresent() const { return m_drivePresent; }
    bool driveRecognized() const { return m_driveRecognized; }
    bool loopPlayback() const { return m_loopPlayback; }
    bool autoPlay() const { return m_autoPlay; }
    bool autoSave() const { return m_autoSave; }
    bool autoRearm() const { return m_autoRearm; }
    SsdState state() const {
        return m_localState != UNKNOWN_STATE_QML_ONLY_NOT_SDK ? m_localState : m_cameraState;
    }
    bool canInteract() const { return m_canInteract; }
    bool recordModeAvailable() const { return m_recordModeAvailable; }
    ERECORD_MODE recordMode() const { return m_recordMode; }
    ERECORD_TYPE recordType() const { return m_recordType; }
    bool recordGated() const { return m_recordGated; }
    QTime recordDuration() const { return m_recordDuration; }
    QTime maxRecordDuration() const;
    uint framesToRecord() const { return m_framesToRecord; }
    uint maxFramesToRecord() const {
        return m_recordMode == MODE_TO_DISK ? m_maxFramesToDisk : m_maxFramesToMemory;
    }
    uint maxFramesToRecordToMemory() const { return m_maxFramesToMemory; }
    uint maxFramesToRecordToDisk() const { return m_maxFramesToDisk; }
    uint pretriggerFramesToRecord() const { return m_pretrigger; }
    uint pretriggerMaxFramesToRecord() const {
        return m_recordMode == MODE_TO_DISK || m_recordType == TYPE_START_STOP ? m_maxFramesToMemory
                                                                               : m_framesToRecord;
    }
    float playbackRateInHertz() const { return m_playbackRate; }
    float maxPlaybackRateInHertz() const { return m_movieLoaded ? m_movieRateLimit : m_liveRateLimit; }
    bool ramContainsVideo() const;
    uint currentFrame() const { return m_currentFrame; }
    uint startFrame() const { return m_startFrame; }
    uint endFrame() const { return m_endFrame; }
    uint totalFramesInFile() const { return m_totalFrames; }
    QString filename() const { return m_filename; }
    bool fileListLoading() const { return m_listRead.running(); }
    ObjectListModel* fileListModel() const { return m_fileList; }
    QString totalSpace() const { return m_totalSpace; }
    QString freeSpace() const { return m_freeSpace; }
    QString usedSpace() const { return m_usedSpace; }
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    bool fromDisk() const { return m_fromDisk; }
    bool movieLoaded() const { return m_movieLoaded; }
    double averageFrameRate() const { return m_averageFrameRate; }
    bool externalSync() const { return m_externalSync; }
    bool autoDownload() const { return m_autoDownload; }
    bool canDownload() const { return m_canDownload; }
    QString loadedMovieName() const { return m_loadedMovieName; }
    uint loadedMovieNumber() const { return m_loadedMovieNumber; }

    void setLoopPlayback(bool value);
    void setAutoPlay(bool value);
    void setAutoSave(bool value);
    void setAutoRearm(bool value);
    void setAutoDownload(bool value);
    void setRecordMode(ERECORD_MODE mode);
    void setRecordType(ERECORD_TYPE type);
    void setRecordGated(bool value);
    void setRecordDuration(QTime duration);
    void setFramesToRecord(uint frames);
    void setPretriggerFramesToRecord(uint frames);
    void setPlaybackRateInHertz(float hertz);
    void setCurrentFrame(uint frame);
    void setStartFrame(uint frame);
    void setEndFrame(uint frame);
    void setFilename(const QString& name);
    void setState(SsdState state);
    void updateCanInteractBasedOnState();

    void refresh() override;
    Q_INVOKABLE void arm();
    Q_INVOKABLE void disarm();
    Q_INVOKABLE void triggerRecording();
    Q_INVOKABLE void pauseRecording();
    Q_INVOKABLE void resumeRecording();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void save();
    Q_INVOKABLE void format();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void skipForwardToNextFrame();
    Q_INVOKABLE void skipBackwardToPreviousFrame();
    Q_INVOKABLE void skipToFrame(uint frameNumber);
    Q_INVOKABLE void loadAndViewFiles();
    Q_INVOKABLE void loadMovie(SsdMovieFileInfoModel* info);
    Q_INVOKABLE QTime timeFromString(const QString& value) const { return QTime::fromString(value); }

    int progress() const { return m_progress; }
    bool downloading() const { return m_downloading; }
    bool downloadOk() const { return m_downloadOk; }
    bool findingFrameLimits() const { return m_findingFrameLimits; }
    bool grabbingDroppedFrames() const { return m_grabbingDroppedFrames; }
    QString autoDownloadDirectoryUrl() const { return m_autoDownloadDirectoryUrl; }
    QString autoDownloadDirectory() const;
    uint autoDownloadCount() const { return m_autoDownloadCount; }
    BatchDownloadModel* batchDownload() const { return m_batchDownload; }
    void setAutoDownloadDirectoryUrl(const QString& url);
    void setAutoDownloadDirectory(const QString& path);
    void setAutoDownloadCount(uint count);
    // The camera model that owns the tab (the batch download takes its controller from it).
    using PatternTabModel::cameraModel;

    // Downloads into fname, a file URL as a file dialog gives it. One download runs at a time: a
    // request made while one runs is dropped.
    Q_INVOKABLE void download(QString fname);
    Q_INVOKABLE void downloadFrameRange(QString fname, uint startFrame, uint endFrame);
    Q_INVOKABLE void downloadEntireMovie(QString fname);
    // startTime and endTime in the form DDD:HH:MM:SS.uuuuuu; a text that does not read finds no
    // frames, and the download fails.
    Q_INVOKABLE void downloadTimeRange(QString fname, QString startTime, QString endTime);
    Q_INVOKABLE void abortDownload();
    // The file of the next automatic download: name-count.zdq in directory, or the first free
    // name-count (n).zdq; name is made into a single file name that stays inside directory.
    static QString AutoDownloadPath(const QString& directory, const QString& name, uint count);
    // The running download, or null.
    DownloadWorker* downloadWorker() const { return m_worker; }

    // True while a poll, a settings read or a movie load runs on the pool.
    bool pollInFlight() const { return m_pollRead.running(); }
    bool movieLoading() const { return m_loadRead.running(); }

public slots:
    // The timer's poll; tests call it directly.
    void updateTimerHandler();
    // The same poll at once on the GUI thread, after a command.
    void updateTimerHandlerDirect();
    void progressChangedDownloadWorker(int value);
    void findingFrameLimitsChangedDownloadWorker(bool value);
    void grabbingDroppedFramesChangedDownloadWorker(bool value);
    void finishedDownloadWorker();

signals:
    void drivePresentChanged();
    void driveRecognizedChanged();
    void loopPlaybackChanged();
    void autoPlayChanged();
    void autoSaveChanged();
    void autoRearmChanged();
    void stateChanged();
    void canInteractChanged();
    void recordModeAvailableChanged();
    void recordModeChanged();
    void recordTypeChanged();
    void recordGatedChanged();
    void recordDurationChanged();
    void maxRecordDurationChanged();
    void framesToRecordChanged();
    void maxFramesToRecordChanged();
    void maxFramesToRecordToMemoryChanged();
    void maxFramesToRecordToDiskChanged();
    void pretriggerFramesToRecordChanged();
    void pretriggerMaxFramesToRecordChanged();
    void playbackRateInHertzChanged();
    void maxPlaybackRateInHertzChanged();
    void currentFrameChanged();
    void startFrameChanged();
    void endFrameChanged();
    void totalFramesInFileChanged();
    void filenameChanged();
    void fileListLoadingChanged();
    void fileListModelChanged();
    void totalSpaceChanged();
    void freeSpaceChanged();
    void usedSpaceChanged();
    void windowSizeChanged();
    void fromDiskChanged();
    void movieLoadedChanged();
    void averageFrameRateChanged();
    void externalSyncChanged();
    void autoDownloadChanged();
    void canDownloadChanged();
    void didLoadMovie();
    void progressChanged();
    void downloadingChanged();
    void findingFrameLimitsChanged();
    void grabbingDroppedFramesChanged();
    void autoDownloadDirectoryUrlChanged();
    void autoDownloadCountChanged();

private:
    // The SDK handle of a connected camera, else null (nothing is sent).
    void* connectedHandle() const;
    SsdUIState snapshot();
    static SsdUpdateState ReadPoll(const SsdUIState& from);
    void applyPoll(const SsdUpdateState& result);
    static SsdSettingsResult ReadSettings(void* handle,
                                          const tyx::TSharedPtr<tyx::cam::IKDWController>& controller);
    void applySettings(const SsdSettingsResult& result);
    void applyListing(const FileListingLoadResult& result);
    void applyLoad(const FileLoadResult& result);
    void applyCameraState(unsigned char state);
    void updatePlaybackInfo();
    void setStartFrameValue(uint frame);
    void setEndFrameValue(uint frame);
    void setFromDisk(bool fromDisk);
    void setMovieLoaded(bool loaded);
    void emitCapacityChanged();
    // Starts worker unless a download runs, in which case worker is deleted unrun.
    void DoDownload(DownloadWorker* worker);
    // Answers the camera's REQUEST_AUTO_DOWNLOAD with a download of its last recording.
    void startAutoDownload();
    // True while a download or the batch runs: the recorder's state then stays as it was.
    bool downloadBusy() const;

    bool m_visible = false;
    bool m_drivePresent = false, m_driveRecognized = false;
    bool m_loopPlayback = false, m_autoPlay = false, m_autoSave = false, m_autoRearm = false;
    SsdState m_cameraState = DISARMED;
    SsdState m_localState = UNKNOWN_STATE_QML_ONLY_NOT_SDK;
    bool m_canInteract = false;
    bool m_recordModeAvailable = false;
    ERECORD_MODE m_recordMode = MODE_TO_MEMORY;
    ERECORD_TYPE m_recordType = TYPE_NUM_FRAMES;
    bool m_recordGated = false;
    QTime m_recordDuration = QTime(0, 0);
    uint m_framesToRecord = 1000;
    uint m_maxFramesToMemory = 1000;
    uint m_maxFramesToDisk = 0;
    uint m_pretrigger = 100;
    float m_playbackRate = 30.0f;
    float m_liveRateLimit = 1000.0f;
    float m_movieRateLimit = 100.0f;
    uint m_currentFrame = 0, m_startFrame = 0, m_endFrame = 0, m_totalFrames = 0;
    QString m_filename;
    ObjectListModel* m_fileList = nullptr;
    QString m_totalSpace, m_freeSpace, m_usedSpace;
    int m_windowWidth = 0, m_windowHeight = 0;
    bool m_fromDisk = false, m_movieLoaded = false;
    double m_averageFrameRate = 1.0;
    bool m_externalSync = false, m_autoDownload = false, m_canDownload = false;
    QString m_loadedMovieName;
    uint m_loadedMovieNumber = 0;

    std::uint64_t m_sequence = 0;
    int m_pollCounter = 0;
    // The camera window before a loaded movie changed it.
    unsigned short m_savedX = 0, m_savedY = 0, m_savedWidth = 0, m_savedHeight = 0;
    bool m_windowChanged = false;

    // The poll timer, a child named "pollTimer".
    QTimer* m_timer = nullptr;
    CPoolRead<SsdUpdateState> m_pollRead;
    CPoolRead<SsdSettingsResult> m_settingsRead;
    CPoolRead<FileListingLoadResult> m_listRead;
    CPoolRead<FileLoadResult> m_loadRead;

    int m_progress = 0;
    bool m_downloading = false, m_downloadOk = false;
    bool m_findingFrameLimits = false, m_grabbingDroppedFrames = false;
    QString m_autoDownloadDirectoryUrl;
    uint m_autoDownloadCount = 1;
    bool m_autoDownloadInProgress = false;
    DownloadWorker* m_worker = nullptr;
    BatchDownloadModel* m_batchDownload = nullptr;
};
