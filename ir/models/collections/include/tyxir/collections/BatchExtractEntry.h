#pragma once
// BatchExtractEntry: one recording of a batch extraction (BatchExtractModel) with its output
// name and the part to extract: the whole file, an inclusive frame range or a range of IRIG time
// of day (tyx/cam/ui/IrigTime.h).
//
// An entry made from a "mat://" URL takes the movie's frame count and its first and last frames'
// times from the movie service; endFrame then holds the last frame. Choosing a range type resets
// the ranges it does not use: the frames to 0 and totalFrames (the count, which the extraction
// clamps to the last frame), the times to the movie's. Setters leave unchanged values alone.
//
// GUI thread only; the batch task changes status and progress through postStatus and
// postProgress, which post invoke events to the parent model.
#include "tyxir/Export.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class TYXIR_EXPORT BatchExtractEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(QString outFile READ outFile WRITE setOutFile NOTIFY outFileChanged)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)
    Q_PROPERTY(ERANGE_TYPE rangeType READ rangeType WRITE setRangeType NOTIFY rangeTypeChanged)
    Q_PROPERTY(quint64 startFrame READ startFrame WRITE setStartFrame NOTIFY startFrameChanged)
    Q_PROPERTY(quint64 endFrame READ endFrame WRITE setEndFrame NOTIFY endFrameChanged)
    Q_PROPERTY(quint64 totalFrames READ totalFrames NOTIFY totalFramesChanged)
    Q_PROPERTY(QDateTime startTime READ startTime WRITE setStartTime NOTIFY startTimeChanged)
    Q_PROPERTY(QString startTimeString READ startTimeString WRITE setStartTimeString NOTIFY startTimeChanged)
    Q_PROPERTY(QDateTime endTime READ endTime WRITE setEndTime NOTIFY endTimeChanged)
    Q_PROPERTY(QString endTimeString READ endTimeString WRITE setEndTimeString NOTIFY endTimeChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool validAll READ validAll NOTIFY validAllChanged)
    Q_PROPERTY(bool validOutFile READ validOutFile NOTIFY validOutFileChanged)
    Q_PROPERTY(bool validFrameRange READ validFrameRange NOTIFY validFrameRangeChanged)
    Q_PROPERTY(bool validTimeRange READ validTimeRange NOTIFY validTimeRangeChanged)
    Q_PROPERTY(bool hasDuplicateOutputName READ hasDuplicateOutputName NOTIFY hasDuplicateOutputNameChanged)

public:
    enum ESTATUS { STATUS_NOT_STARTED = 0, STATUS_EXTRACTING = 1, STATUS_FAILED = 2, STATUS_SUCCEEDED = 3 };
    Q_ENUM(ESTATUS)
    enum ERANGE_TYPE { RANGE_ENTIRE_FILE = 0, RANGE_FRAMES = 1, RANGE_IRIG = 2 };
    Q_ENUM(ERANGE_TYPE)

    BatchExtractEntry(QObject* parent, QString file);

    QString file() const { return m_file; }
    QString outFile() const { return m_outFile; }
    void setOutFile(const QString& name);
    ESTATUS status() const { return m_status; }
    void setStatus(ESTATUS status);
    ERANGE_TYPE rangeType() const { return m_rangeType; }
    void setRangeType(ERANGE_TYPE type);
    quint64 startFrame() const { return m_startFrame; }
    void setStartFrame(quint64 frame);
    quint64 endFrame() const { return m_endFrame; }
    void setEndFrame(quint64 frame);
    quint64 totalFrames() const { return m_totalFrames; }
    QDateTime startTime() const { return m_startTime; }
    void setStartTime(const QDateTime& time);
    QString startTimeString() const;
    void setStartTimeString(const QString& text);
    QDateTime endTime() const { return m_endTime; }
    void setEndTime(const QDateTime& time);
    QString endTimeString() const;
    void setEndTimeString(const QString& text);
    // The movie's own first and last times (invalid for an entry that is no recorder movie).
    QDateTime fileStartTime() const { return m_fileStartTime; }
    QDateTime fileEndTime() const { return m_fileEndTime; }
    double progress() const { return m_progress; }
    void setProgress(double progress);

    bool validOutFile() const { return !m_outFile.isEmpty(); }
    bool validFrameRange() const { return m_rangeType != RANGE_FRAMES || m_startFrame <= m_endFrame; }
    bool validTimeRange() const { return m_rangeType != RANGE_IRIG || !(m_endTime < m_startTime); }
    bool validAll() const { return validOutFile() && validFrameRange() && validTimeRange(); }
    bool hasDuplicateOutputName() const { return m_hasDuplicateOutputName; }
    void setHasDuplicateOutputName(bool duplicate);

    // From any thread: the change takes effect on the parent model's thread, in posting order.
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
    void storeFrame(quint64& frame, quint64 value, void (BatchExtractEntry::*changed)());
    void storeTime(QDateTime& time, const QDateTime& value, void (BatchExtractEntry::*changed)());

    const QString m_file;
    QString m_outFile;
    ESTATUS m_status = STATUS_NOT_STARTED;
    ERANGE_TYPE m_rangeType = RANGE_ENTIRE_FILE;
    quint64 m_startFrame = 0;
    quint64 m_endFrame = 0;
    quint64 m_totalFrames = 0;
    QDateTime m_startTime;
    QDateTime m_endTime;
    QDateTime m_fileStartTime;
    QDateTime m_fileEndTime;
    double m_progress = 0;
    bool m_hasDuplicateOutputName = false;
};
