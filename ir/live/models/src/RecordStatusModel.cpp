#include "tyxir/live/RecordStatusModel.h"

#include "tyx/ir/RecordMemoryLimit.h"
#include "tyx/ir/Recorder.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"

#include "RecordShown.h"

#include <QTimer>

#include <cmath>
#include <limits>

namespace {

using S = tyx::ir::SRecordStatus;
using P = tyx::ir::SPretriggerStatus;
using tyx::ir::shown::GiB;
using tyx::ir::shown::Milliseconds;
using tyx::ir::shown::Quotient;

constexpr int kRefreshMs = 500;
constexpr int kFullPretriggerRefreshMs = 1000;
// A dropped count that the frames could not give.
constexpr std::uint64_t kNoDroppedCount = std::numeric_limits<std::uint64_t>::max();

QString Show(const tyx::CString& text, QString*) {
    return QString::fromUtf8(text.c_str());
}
QDateTime Show(const tyx::CDateTime& time, QDateTime*) {
    return QDateTime(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                     QTime(time.GetHour(), time.GetMinute(), time.GetSecond(), time.GetMillisecond()),
                     Qt::LocalTime);
}
QTime Show(std::uint32_t ms, QTime*) {
    return Milliseconds(ms);
}
qulonglong Show(std::uint64_t count, qulonglong*) {
    return count;
}
bool Show(bool flag, bool*) {
    return flag;
}
float Show(float rate, float*) {
    return rate;
}

double FrameRate(std::uint32_t duration, std::uint64_t acquired, std::uint64_t posttrigger,
                 std::uint64_t dropped) {
    if (duration == 0 || acquired == 0)
        return 0.0;
    const std::uint64_t counted = dropped == kNoDroppedCount ? 0 : dropped;
    return static_cast<double>(acquired + posttrigger + counted) / (duration / 1000.0);
}

bool BufferFull(const P& p) {
    return p.enabled && p.active && p.full;
}

double BufferFullPercent(const P& p) {
    if (!p.enabled || !p.active)
        return 0.0;
    if (p.full)
        return 1.0;
    switch (p.recordType) {
    case tyx::ir::EPretriggerRecordType::NumFrames:
        return Quotient(static_cast<double>(p.framesStored), static_cast<double>(p.numFrames));
    case tyx::ir::EPretriggerRecordType::TimeSpan:
        return Quotient(p.durationStoredMs, p.timeSpanMs);
    }
    return 0.0;
}

// The status diff in the order its signals go out: each row names its signal and whether the
// fields it reads differ between the old and the new copy.
struct SDiff {
    void (RecordStatusModel::*signal)();
    bool (*changed)(const S& before, const S& after);
};
// Unequal, or a NaN on either side.
#define TYXIR_DIFFERS(f) !(a.f == b.f)
#define TYXIR_DIFF(name, test)                                                                               \
    {                                                                                                        \
        &RecordStatusModel::name##Changed, [](const S& a, const S& b) { return test; }                       \
    }
#define TYXIR_FIELD_DIFF(name) TYXIR_DIFF(name, TYXIR_DIFFERS(name))
const SDiff kDiffs[] = {
    TYXIR_FIELD_DIFF(status),
    TYXIR_FIELD_DIFF(droppedFrames),
    TYXIR_FIELD_DIFF(framesAcquired),
    TYXIR_FIELD_DIFF(framesWritten),
    TYXIR_DIFF(totalFramesAcquired, TYXIR_DIFFERS(pretriggerFrames) || TYXIR_DIFFERS(posttriggerFrames) ||
                                        TYXIR_DIFFERS(framesAcquired)),
    TYXIR_FIELD_DIFF(duration),
    TYXIR_DIFF(totalDuration, TYXIR_DIFFERS(duration) || TYXIR_DIFFERS(pretriggerDuration)),
    TYXIR_FIELD_DIFF(periodicDroppedFrames),
    TYXIR_FIELD_DIFF(periodicFramesAcquired),
    TYXIR_FIELD_DIFF(periodicFramesWritten),
    TYXIR_DIFF(periodicTotalFramesAcquired, TYXIR_DIFFERS(periodicPretriggerFrames) ||
                                                TYXIR_DIFFERS(periodicPosttriggerFrames) ||
                                                TYXIR_DIFFERS(periodicFramesAcquired)),
    TYXIR_FIELD_DIFF(filename),
    TYXIR_DIFF(frameRate, TYXIR_DIFFERS(duration) || TYXIR_DIFFERS(framesAcquired) ||
                              TYXIR_DIFFERS(posttriggerFrames) || TYXIR_DIFFERS(droppedFrames)),
    TYXIR_DIFF(periodicFrameRate, TYXIR_DIFFERS(periodicDuration) || TYXIR_DIFFERS(periodicFramesAcquired) ||
                                      TYXIR_DIFFERS(periodicPosttriggerFrames) ||
                                      TYXIR_DIFFERS(periodicDroppedFrames)),
    TYXIR_FIELD_DIFF(startTime),
    TYXIR_FIELD_DIFF(endTime),
    TYXIR_FIELD_DIFF(periodicStartTime),
    TYXIR_FIELD_DIFF(periodicEndTime),
    TYXIR_FIELD_DIFF(startCameraTime),
    TYXIR_FIELD_DIFF(endCameraTime),
    TYXIR_FIELD_DIFF(periodicStartCameraTime),
    TYXIR_FIELD_DIFF(periodicEndCameraTime),
    TYXIR_FIELD_DIFF(pretriggerFrames),
    TYXIR_FIELD_DIFF(pretriggerDuration),
    TYXIR_FIELD_DIFF(posttriggerFrames),
    TYXIR_FIELD_DIFF(posttriggerDuration),
    TYXIR_FIELD_DIFF(periodicPretriggerFrames),
    TYXIR_FIELD_DIFF(periodicPretriggerDuration),
    TYXIR_FIELD_DIFF(periodicPosttriggerFrames),
    TYXIR_FIELD_DIFF(periodicPosttriggerDuration),
    TYXIR_FIELD_DIFF(memoryLimitExceeded),
    TYXIR_FIELD_DIFF(unableToWriteFramesToFile),
    TYXIR_FIELD_DIFF(queueSize),
    TYXIR_FIELD_DIFF(queueFrames),
    TYXIR_DIFF(queueFullPercent, TYXIR_DIFFERS(queueSize) || TYXIR_DIFFERS(queueFrames)),
    TYXIR_FIELD_DIFF(queueUsed),
    TYXIR_FIELD_DIFF(periodicDuration),
    TYXIR_DIFF(periodicTotalDuration,
               TYXIR_DIFFERS(periodicPretriggerDuration) || TYXIR_DIFFERS(periodicDuration)),
    TYXIR_FIELD_DIFF(periodicSamplesAcquired),
    TYXIR_FIELD_DIFF(writeRate),
    TYXIR_FIELD_DIFF(periodic),
    TYXIR_FIELD_DIFF(periodicManualStop),
    TYXIR_FIELD_DIFF(periodicNumSamples),
    TYXIR_DIFF(memoryUsedGiB, TYXIR_DIFFERS(memoryUsed)),
    TYXIR_FIELD_DIFF(posttriggerEnabled),
    TYXIR_DIFF(posttriggerRecording, TYXIR_DIFFERS(status) || TYXIR_DIFFERS(posttriggerEnabled) ||
                                         (a.posttriggerFrames == 0) != (b.posttriggerFrames == 0)),
};
#undef TYXIR_FIELD_DIFF
#undef TYXIR_DIFF
#undef TYXIR_DIFFERS

} // namespace

RecordStatusModel::RecordStatusModel(QObject* parent) : QObject(parent) {
    DocumentModel* document = recordModel() ? recordModel()->documentModel() : nullptr;
    if (const DocumentModelWorker* worker = document ? document->results() : nullptr) {
        connect(worker, &DocumentModelWorker::recordStarted, this, &RecordStatusModel::Start);
        connect(worker, &DocumentModelWorker::recordFinished, this, &RecordStatusModel::Finish);
    }
}

RecordStatusModel::~RecordStatusModel() = default;

RecordModel* RecordStatusModel::recordModel() const {
    return qobject_cast<RecordModel*>(parent());
}

tyx::ir::CRecorder* RecordStatusModel::recorder() const {
    return recordModel() ? recordModel()->recorder() : nullptr;
}

#define TYXIR_RECORD_STATUS_FIELD_GETTER(type, name)                                                         \
    type RecordStatusModel::name() const {                                                                   \
        return Show(m_status.name, static_cast<type*>(nullptr));                                             \
    }
TYXIR_RECORD_STATUS_FIELDS(TYXIR_RECORD_STATUS_FIELD_GETTER)
#undef TYXIR_RECORD_STATUS_FIELD_GETTER

QTime RecordStatusModel::totalDuration() const {
    return Milliseconds(m_status.pretriggerDuration + m_status.duration);
}
QTime RecordStatusModel::periodicTotalDuration() const {
    return Milliseconds(m_status.periodicPretriggerDuration + m_status.periodicDuration);
}
qulonglong RecordStatusModel::totalFramesAcquired() const {
    return m_status.pretriggerFrames + m_status.posttriggerFrames + m_status.framesAcquired;
}
qulonglong RecordStatusModel::periodicTotalFramesAcquired() const {
    return m_status.periodicPretriggerFrames + m_status.periodicPosttriggerFrames +
           m_status.periodicFramesAcquired;
}
double RecordStatusModel::frameRate() const {
    return FrameRate(m_status.duration, m_status.framesAcquired, m_status.posttriggerFrames,
                     m_status.droppedFrames);
}
double RecordStatusModel::periodicFrameRate() const {
    return FrameRate(m_status.periodicDuration, m_status.periodicFramesAcquired,
                     m_status.periodicPosttriggerFrames, m_status.periodicDroppedFrames);
}
double RecordStatusModel::queueFullPercent() const {
    return Quotient(static_cast<double>(m_status.queueFrames), static_cast<double>(m_status.queueSize));
}
double RecordStatusModel::memoryUsedGiB() const {
    return GiB(m_status.memoryUsed);
}
bool RecordStatusModel::posttriggerRecording() const {
    return m_status.posttriggerEnabled && m_status.status == S::RECORDING && m_status.posttriggerFrames != 0;
}

double RecordStatusModel::acquireProgress() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    switch (m_status.status) {
    case S::WRITING:
    case S::DONE:
    case S::STOPPING:
        return 1.0;
    case S::RECORDING:
        break;
    default:
        return 0.0;
    }
    if (!recorder)
        return 0.0;
    return tyx::ir::shown::AcquireProgress(m_status, recorder->recordOptions(),
                                           recorder->posttriggerOptions(), recorder->frameRate());
}

double RecordStatusModel::writeProgress() const {
    switch (m_status.status) {
    case S::DONE:
    case S::STOPPING:
        return 1.0;
    case S::WRITING:
        return Quotient(static_cast<double>(m_status.framesWritten),
                        static_cast<double>(m_status.framesAcquired + m_status.pretriggerFrames +
                                            m_status.posttriggerFrames));
    default:
        return 0.0;
    }
}

bool RecordStatusModel::pretriggerEnabled() const {
    return m_pretrigger.enabled;
}
bool RecordStatusModel::pretriggerBufferFull() const {
    return BufferFull(m_pretrigger);
}
double RecordStatusModel::pretriggerBufferFullPercent() const {
    return BufferFullPercent(m_pretrigger);
}
qulonglong RecordStatusModel::pretriggerFramesStored() const {
    return m_pretrigger.framesStored;
}
QTime RecordStatusModel::pretriggerDurationStored() const {
    return Milliseconds(m_pretrigger.durationStoredMs);
}
bool RecordStatusModel::pretriggerMemoryLimitExceeded() const {
    return m_pretrigger.memoryLimitExceeded;
}
double RecordStatusModel::pretriggerMemoryUsedGiB() const {
    return GiB(m_pretrigger.memoryUsed);
}
double RecordStatusModel::expectedMemoryUsageGiB() const {
    return GiB(m_expectedMemory);
}
double RecordStatusModel::expectedPosttriggerMemoryUsageGiB() const {
    return GiB(m_expectedPosttriggerMemory);
}
bool RecordStatusModel::enoughMemoryToRecord() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (recorder && recorder->isPrepared())
        return true;
    return tyx::ir::CRecordMemoryLimit::instance().usableGiB() >= expectedMemoryUsageGiB();
}
double RecordStatusModel::cameraFrameRate() const {
    return m_cameraFrameRate;
}

void RecordStatusModel::SetExpectedMemoryUsage(std::uint64_t total, std::uint64_t posttrigger) {
    const bool totalChanged = total != m_expectedMemory;
    const bool postChanged = posttrigger != m_expectedPosttriggerMemory;
    m_expectedMemory = total;
    m_expectedPosttriggerMemory = posttrigger;
    if (totalChanged) {
        emit expectedMemoryUsageGiBChanged();
        emit enoughMemoryToRecordChanged();
    }
    if (postChanged)
        emit expectedPosttriggerMemoryUsageGiBChanged();
}

void RecordStatusModel::setCameraFrameRate(double rate) {
    if (rate == m_cameraFrameRate)
        return;
    m_cameraFrameRate = rate;
    emit cameraFrameRateChanged();
}

int RecordStatusModel::updateInterval() const {
    return m_updateTimer && m_updateTimer->isActive() ? m_updateTimer->interval() : 0;
}
int RecordStatusModel::pretriggerInterval() const {
    return m_pretriggerTimer ? m_pretriggerTimer->interval() : 0;
}
bool RecordStatusModel::pretriggerRefreshing() const {
    return m_pretriggerTimer && m_pretriggerTimer->isActive();
}

void RecordStatusModel::Start() {
    if (!m_updateTimer) {
        m_updateTimer = std::make_unique<QTimer>();
        m_updateTimer->setInterval(kRefreshMs);
        connect(m_updateTimer.get(), &QTimer::timeout, this, &RecordStatusModel::Update);
    }
    m_updateTimer->start();
    Update();
    if (RecordModel* model = recordModel())
        model->SetRecording(true);
}

void RecordStatusModel::Finish() {
    if (m_updateTimer)
        m_updateTimer->stop();
    Update();
    PretriggerOptionsChanged();
    if (RecordModel* model = recordModel())
        model->RecordFinished();
}

void RecordStatusModel::Update() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder)
        return;
    const S before = m_status;
    m_status = recorder->recordStatus();
    for (const SDiff& diff : kDiffs)
        if (diff.changed(before, m_status))
            emit(this->*diff.signal)();
    emit acquireProgressChanged();
    emit writeProgressChanged();
}

void RecordStatusModel::PretriggerOptionsChanged() {
    if (!m_pretriggerTimer) {
        m_pretriggerTimer = std::make_unique<QTimer>();
        connect(m_pretriggerTimer.get(), &QTimer::timeout, this, &RecordStatusModel::PretriggerUpdate);
    }
    m_pretriggerTimer->setInterval(kRefreshMs);
    m_pretriggerTimer->start();
    PretriggerUpdate();
}

void RecordStatusModel::PretriggerUpdate() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder)
        return;
    const P before = m_pretrigger;
    m_pretrigger = recorder->pretriggerStatus();
    const P& after = m_pretrigger;
    if (before.enabled != after.enabled)
        emit pretriggerEnabledChanged();
    if (BufferFull(before) != BufferFull(after))
        emit pretriggerBufferFullChanged();
    if (BufferFullPercent(before) != BufferFullPercent(after))
        emit pretriggerBufferFullPercentChanged();
    if (before.framesStored != after.framesStored)
        emit pretriggerFramesStoredChanged();
    if (before.durationStoredMs != after.durationStoredMs)
        emit pretriggerDurationStoredChanged();
    if (before.memoryLimitExceeded != after.memoryLimitExceeded)
        emit pretriggerMemoryLimitExceededChanged();
    if (before.memoryUsed != after.memoryUsed)
        emit pretriggerMemoryUsedGiBChanged();
    if (!m_pretriggerTimer)
        return;
    if (BufferFull(after))
        m_pretriggerTimer->setInterval(kFullPretriggerRefreshMs);
    else if (!after.enabled)
        m_pretriggerTimer->stop();
}
