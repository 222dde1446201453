#include "tyxir/collections/BatchExtractEntry.h"

#include "tyx/cam/ui/IrigTime.h"

#include "tyx/Numbers.h"
#include "tyx/Path.h"
#include "tyxmat/MatInterface.h"
#include "tyxui/InvokeEvent.h"

#include <QPointer>

#include <limits>

namespace {

// Same value as the model's own event type; both kinds of event arrive at
// BatchExtractModel::event.
constexpr int kEntryEventType = 1000;
const QString kEntryMatScheme = QStringLiteral("mat://");

// The movie service's frame count: an unsigned 32-bit decimal number, else 0.
quint64 FrameCountOf(const tyx::CString& text) {
    // `used` receives the number of characters parsed, so trailing text is rejected: "120x" stops
    // after 3 of 4 characters and gives 0. The upper limit matters because the extraction step
    // numbers frames with `unsigned`; 4294967296 gives 0 rather than a truncated count.
    std::size_t used = 0;
    const unsigned long long value = tyx::stoull(text, &used, 10);
    if (text.empty() || used != text.size() || value > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return value;
}

} // namespace

BatchExtractEntry::BatchExtractEntry(QObject* parent, QString file)
    : QObject(parent), m_file(std::move(file)),
      m_outFile(QString::fromUtf8(tyx::path::GetFilename(tyx::CString(m_file.toUtf8().constData())).c_str())),
      m_startTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime), m_endTime(m_startTime) {
    if (!m_file.startsWith(kEntryMatScheme))
        return;
    const auto info = tyx::mat::instance()->GetInfo(tyx::CString(m_file.toUtf8().constData()));
    // With "300" the range becomes frames 0 to 299, both inclusive.
    m_totalFrames = FrameCountOf(info.properties.Get("numFrames"));
    // A movie without frames has no last frame: the range stays 0 to 0 rather than wrapping.
    m_endFrame = m_totalFrames ? m_totalFrames - 1 : 0;
    m_startTime = IrigStringToDateTime(QString::fromUtf8(info.properties.Get("startTime").c_str()));
    m_endTime = IrigStringToDateTime(QString::fromUtf8(info.properties.Get("endTime").c_str()));
    // Kept apart from the editable times: setRangeType restores from these, and no setter here
    // changes them.
    m_fileStartTime = m_startTime;
    m_fileEndTime = m_endTime;
    emit totalFramesChanged();
    emit endFrameChanged();
    emit startTimeChanged();
    emit endTimeChanged();
}

// Other entries that shared the old name keep their duplicate flags until the model's
// checkAndSetDuplicateOutputs runs again.
void BatchExtractEntry::setOutFile(const QString& name) {
    if (name == m_outFile)
        return;
    m_outFile = name;
    emit outFileChanged();
    emit validOutFileChanged();
    emit validAllChanged();
    // Only the model's check knows whether the new name collides; until it runs, this entry's
    // own flag is cleared.
    m_hasDuplicateOutputName = false;
    emit hasDuplicateOutputNameChanged();
}

void BatchExtractEntry::setStatus(ESTATUS status) {
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

// Bounds that the new type does not use are put back, so edits do not survive a switch away from
// their type. Going from RANGE_FRAMES to RANGE_IRIG resets the frames and keeps the times;
// RANGE_ENTIRE_FILE resets both.
void BatchExtractEntry::setRangeType(ERANGE_TYPE type) {
    if (type == m_rangeType)
        return;
    m_rangeType = type;
    emit rangeTypeChanged();
    if (type != RANGE_FRAMES) {
        m_startFrame = 0;
        m_endFrame = m_totalFrames;
        emit startFrameChanged();
        emit endFrameChanged();
        emit validFrameRangeChanged();
    }
    if (type != RANGE_IRIG) {
        m_startTime = m_fileStartTime;
        m_endTime = m_fileEndTime;
        emit startTimeChanged();
        emit endTimeChanged();
        emit validTimeRangeChanged();
    }
    emit validAllChanged();
}

// Shared by both frame setters: `frame` is the member to change and `changed` its signal. Values
// are stored without a range check; the validity signals tell listeners to read the verdict again.
void BatchExtractEntry::storeFrame(quint64& frame, quint64 value, void (BatchExtractEntry::*changed)()) {
    if (value == frame)
        return;
    frame = value;
    emit(this->*changed)();
    emit validFrameRangeChanged();
    emit validAllChanged();
}

void BatchExtractEntry::setStartFrame(quint64 frame) {
    storeFrame(m_startFrame, frame, &BatchExtractEntry::startFrameChanged);
}

void BatchExtractEntry::setEndFrame(quint64 frame) {
    storeFrame(m_endFrame, frame, &BatchExtractEntry::endFrameChanged);
}

void BatchExtractEntry::storeTime(QDateTime& time, const QDateTime& value,
                                  void (BatchExtractEntry::*changed)()) {
    // Validity is compared too, so a switch between a valid and an invalid time is stored and
    // announced whatever the equality operator makes of it.
    if (value == time && value.isValid() == time.isValid())
        return;
    time = value;
    emit(this->*changed)();
    emit validTimeRangeChanged();
    emit validAllChanged();
}

void BatchExtractEntry::setStartTime(const QDateTime& time) {
    storeTime(m_startTime, time, &BatchExtractEntry::startTimeChanged);
}

void BatchExtractEntry::setEndTime(const QDateTime& time) {
    storeTime(m_endTime, time, &BatchExtractEntry::endTimeChanged);
}

QString BatchExtractEntry::startTimeString() const {
    return DateTimeToIrigString(m_startTime);
}

// Goes through setStartTime, so a text that parses to the time already held emits nothing.
void BatchExtractEntry::setStartTimeString(const QString& text) {
    setStartTime(IrigStringToDateTime(text));
}

QString BatchExtractEntry::endTimeString() const {
    return DateTimeToIrigString(m_endTime);
}

void BatchExtractEntry::setEndTimeString(const QString& text) {
    setEndTime(IrigStringToDateTime(text));
}

void BatchExtractEntry::setProgress(double progress) {
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void BatchExtractEntry::setHasDuplicateOutputName(bool duplicate) {
    if (duplicate == m_hasDuplicateOutputName)
        return;
    m_hasDuplicateOutputName = duplicate;
    emit hasDuplicateOutputNameChanged();
}

void BatchExtractEntry::postStatus(ESTATUS status) {
    // Posted to the parent because its event() runs invoke events, so an entry needs a
    // BatchExtractModel as parent. The QPointer turns null when the entry is deleted before
    // delivery, and the change is then dropped.
    PostInvokeEvent(parent(), kEntryEventType, [entry = QPointer<BatchExtractEntry>(this), status] {
        if (entry)
            entry->setStatus(status);
    });
}

void BatchExtractEntry::postProgress(double progress) {
    PostInvokeEvent(parent(), kEntryEventType, [entry = QPointer<BatchExtractEntry>(this), progress] {
        if (entry)
            entry->setProgress(progress);
    });
}
