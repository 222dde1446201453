#pragma once
// BatchDownloadEntry: one movie of a batch download, with the range to take from it (the whole
// movie, a frame range or an IRIG time range), its output name and its progress. The values
// live on the GUI thread; the batch task changes status and progress only through postStatus and
// postProgress, which are applied on the GUI thread in the order posted.
#include "kdw/kdwTypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class BatchDownloadEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(uint number READ number CONSTANT)
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(QString outFile READ outFile WRITE setOutFile NOTIFY outFileChanged)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)
    Q_PROPERTY(ERANGE_TYPE rangeType READ rangeType WRITE setRangeType NOTIFY rangeTypeChanged)
    Q_PROPERTY(qulonglong startFrame READ startFrame WRITE setStartFrame NOTIFY startFrameChanged)
    Q_PROPERTY(qulonglong endFrame READ endFrame WRITE setEndFrame NOTIFY endFrameChanged)
    Q_PROPERTY(qulonglong totalFrames READ totalFrames NOTIFY totalFramesChanged)
    Q_PROPERTY(QDateTime startTime READ startTime WRITE setStartTime NOTIFY startTimeChanged)
    Q_PROPERTY(QString startTimeString READ startTimeString WRITE setStartTimeString NOTIFY startTimeChanged)
    Q_PROPERTY(QDateTime endTime READ endTime WRITE setEndTime NOTIFY endTimeChanged)
    Q_PROPERTY(QString endTimeString READ endTimeString WRITE setEndTimeString NOTIFY endTimeChanged)
    Q_PROPERTY(uint width READ width CONSTANT)
    Q_PROPERTY(uint height READ height CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool validAll READ validAll NOTIFY validAllChanged)
    Q_PROPERTY(bool validOutFile READ validOutFile NOTIFY validOutFileChanged)
    Q_PROPERTY(bool validFrameRange READ validFrameRange NOTIFY validFrameRangeChanged)
    Q_PROPERTY(bool validTimeRange READ validTimeRange NOTIFY validTimeRangeChanged)
    Q_PROPERTY(bool hasDuplicateOutputName READ hasDuplicateOutputName NOTIFY hasDuplicateOutputNameChanged)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY statusChanged)

public:
    enum ESTATUS {
        STATUS_NOT_STARTED = 0,
        STATUS_LOADING = 1,
        STATUS_FINDING_FRAME_RANGE = 2,
        STATUS_DOWNLOADING = 3,
        STATUS_GRABBING_DROPPED_FRAMES = 4,
        STATUS_CONVERTING = 5,
        STATUS_FAILED = 6,
        STATUS_SUCCEEDED = 7
    };
    Q_ENUM(ESTATUS)
    enum ERANGE_TYPE { RANGE_ENTIRE_FILE = 0, RANGE_FRAMES = 1, RANGE_IRIG = 2 };
    Q_ENUM(ERANGE_TYPE)

    // index: the camera's index of the movie, as given to kdwSsdLoadMovie.
    BatchDownloadEntry(int index, const kdwSSsdMovieInfo& info, QObject* parent);

    int index() const { return m_index; }
    uint number() const { return m_info.number; }
    QString file() const { return m_file; }
    QString outFile() const { return m_outFile; }
    ESTATUS status() const { return m_status; }
    ERANGE_TYPE rangeType() const { return m_rangeType; }
    qulonglong startFrame() const { return m_startFrame; }
    qulonglong endFrame() const { return m_endFrame; }
    qulonglong totalFrames() const { return m_totalFrames; }
    QDateTime startTime() const { return m_startTime; }
    QString startTimeString() const;
    QDateTime endTime() const { return m_endTime; }
    QString endTimeString() const;
    uint width() const { return m_info.width; }
    // The image height: one row less than the movie records.
    uint height() const { return m_info.height > 0 ? m_info.height - 1u : 0u; }
    double progress() const { return m_progress; }
    bool validAll() const;
    bool validOutFile() const { return !m_outFile.isEmpty(); }
    bool validFrameRange() const { return m_rangeType != RANGE_FRAMES || m_startFrame <= m_endFrame; }
    bool validTimeRange() const { return m_rangeType != RANGE_IRIG || !(m_endTime < m_startTime); }
    bool hasDuplicateOutputName() const { return m_hasDuplicateOutputName; }
    bool inProgress() const;
    const kdwSSsdMovieInfo& info() const { return m_info; }

    void setOutFile(const QString& name);
    void setRangeType(ERANGE_TYPE type);
    void setStartFrame(qulonglong frame);
    void setEndFrame(qulonglong frame);
    void setStartTime(const QDateTime& time);
    void setEndTime(const QDateTime& time);
    void setStartTimeString(const QString& text);
    void setEndTimeString(const QString& text);
    void setStatus(ESTATUS status);
    void setProgress(double progress);
    void setHasDuplicateOutputName(bool duplicate);

    // From any thread: the value is applied on the GUI thread by the parent model.
    void postStatus(ESTATUS status);
    void postProgress(double progress);

signals:
    void outFileChanged();
    void statusChanged();
    void rangeTypeChanged();
    void startFrameChanged();
    void endFrameChanged();
    void totalFramesChanged();
    void startTimeChanged();
    void endTimeChanged();
    void progressChanged();
    void validAllChanged();
    void validOutFileChanged();
    void validFrameRangeChanged();
    void validTimeRangeChanged();
    void hasDuplicateOutputNameChanged();

private:
    void resetFrames();
    void resetTimes();

    const int m_index;
    const kdwSSsdMovieInfo m_info;
    const QString m_file;
    QString m_outFile;
    ESTATUS m_status = STATUS_NOT_STARTED;
    ERANGE_TYPE m_rangeType = RANGE_ENTIRE_FILE;
    qulonglong m_startFrame = 0, m_endFrame = 0, m_totalFrames = 0;
    QDateTime m_startTime, m_endTime, m_initialStartTime, m_initialEndTime;
    double m_progress = 0.0;
    bool m_hasDuplicateOutputName = false;
};
