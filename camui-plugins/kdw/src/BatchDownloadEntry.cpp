// One movie of a batch download: its range, output name, derived checks and posted updates.
#include "BatchDownloadEntry.h"

#include "SsdMovieFileInfoModel.h"

#include "tyxui/InvokeEvent.h"

#include <QPointer>

#include <cstring>

namespace {

constexpr int kEntryInvokeType = IInvokeEvent::FirstType;

QDateTime IrigOf(const kdwSIRIG& time) {
    return IrigDateTime(time.day, time.hour, time.minute, time.second, time.millisecond);
}

} // namespace

BatchDownloadEntry::BatchDownloadEntry(int index, const kdwSSsdMovieInfo& info, QObject* parent)
    : QObject(parent), m_index(index), m_info(info),
      m_file(QString::fromUtf8(info.name, qsizetype(strnlen(info.name, sizeof info.name)))) {
    m_outFile = QStringLiteral("%1-%2").arg(info.number).arg(m_file);
    m_totalFrames = info.numFrames;
    m_endFrame = info.numFrames > 0 ? info.numFrames - 1u : 0u;
    m_startTime = m_initialStartTime = IrigOf(info.startTime);
    m_endTime = m_initialEndTime = IrigOf(info.endTime);
}

QString BatchDownloadEntry::startTimeString() const {
    return DateTimeToIrigString(m_startTime);
}

QString BatchDownloadEntry::endTimeString() const {
    return DateTimeToIrigString(m_endTime);
}

bool BatchDownloadEntry::validAll() const {
    return validOutFile() && validFrameRange() && validTimeRange();
}

bool BatchDownloadEntry::inProgress() const {
    return m_status == STATUS_LOADING || m_status == STATUS_FINDING_FRAME_RANGE ||
           m_status == STATUS_DOWNLOADING || m_status == STATUS_GRABBING_DROPPED_FRAMES;
}

void BatchDownloadEntry::setOutFile(const QString& name) {
    if (m_outFile == name)
        return;
    m_outFile = name;
    emit outFileChanged();
    emit validOutFileChanged();
    emit validAllChanged();
    if (parent())
        QMetaObject::invokeMethod(parent(), "checkAndSetDuplicateOutputs", Qt::DirectConnection);
}

void BatchDownloadEntry::resetFrames() {
    m_startFrame = 0;
    m_endFrame = m_totalFrames;
    emit startFrameChanged();
    emit endFrameChanged();
    emit validFrameRangeChanged();
}

void BatchDownloadEntry::resetTimes() {
    m_startTime = m_initialStartTime;
    m_endTime = m_initialEndTime;
    emit startTimeChanged();
    emit endTimeChanged();
    emit validTimeRangeChanged();
}

void BatchDownloadEntry::setRangeType(ERANGE_TYPE type) {
    if (m_rangeType == type)
        return;
    m_rangeType = type;
    emit rangeTypeChanged();
    if (type != RANGE_FRAMES)
        resetFrames();
    if (type == RANGE_IRIG) {
        emit validAllChanged();
        return;
    }
    resetTimes();
    emit validAllChanged();
}

#define TYX_KDW_BATCH_RANGE_SETTERS(X)                                                                       \
    X(setStartFrame, qulonglong, m_startFrame, startFrameChanged, validFrameRangeChanged)                    \
    X(setEndFrame, qulonglong, m_endFrame, endFrameChanged, validFrameRangeChanged)                          \
    X(setStartTime, const QDateTime&, m_startTime, startTimeChanged, validTimeRangeChanged)                  \
    X(setEndTime, const QDateTime&, m_endTime, endTimeChanged, validTimeRangeChanged)
#define X(setter, type, member, signal, validSignal)                                                         \
    void BatchDownloadEntry::setter(type value) {                                                            \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        emit signal();                                                                                       \
        emit validSignal();                                                                                  \
        emit validAllChanged();                                                                              \
    }
TYX_KDW_BATCH_RANGE_SETTERS(X)
#undef X

void BatchDownloadEntry::setStartTimeString(const QString& text) {
    setStartTime(IrigStringToDateTime(text));
}

void BatchDownloadEntry::setEndTimeString(const QString& text) {
    setEndTime(IrigStringToDateTime(text));
}

void BatchDownloadEntry::setStatus(ESTATUS status) {
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void BatchDownloadEntry::setProgress(double progress) {
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void BatchDownloadEntry::setHasDuplicateOutputName(bool duplicate) {
    if (m_hasDuplicateOutputName == duplicate)
        return;
    m_hasDuplicateOutputName = duplicate;
    emit hasDuplicateOutputNameChanged();
}

void BatchDownloadEntry::postStatus(ESTATUS status) {
    PostInvokeEvent(parent(), kEntryInvokeType, [entry = QPointer<BatchDownloadEntry>(this), status] {
        if (entry)
            entry->setStatus(status);
    });
}

void BatchDownloadEntry::postProgress(double progress) {
    PostInvokeEvent(parent(), kEntryInvokeType, [entry = QPointer<BatchDownloadEntry>(this), progress] {
        if (entry)
            entry->setProgress(progress);
    });
}
