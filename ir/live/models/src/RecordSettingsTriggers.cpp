// The working half of the record settings: the expected memory, apply, the run-time triggers
// that start and stop an armed recorder, the refresh from the source and the preview name.
#include "tyxir/live/RecordSettingsModel.h"

#include "tyx/ir/RecordExpectedMemory.h"
#include "tyx/ir/RecordMemoryLimit.h"
#include "tyx/ir/Recorder.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RecordFigures.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"

#include "RecordSettingsClock.h"
#include "RecordShown.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tyx::ir::recordsettings {
namespace {
// Carries the edited settings to the recorder and then acts on them while it is armed. apply hands
// over the options, arms the timers, connects the measurement functions and finally makes the
// edits the applied settings. From then on a timer, the remote input or a function value calls a
// slot, which checks the applied condition and the recorder's state before it starts or stops
// anything. The memory figures are kept in bytes and recalculated when settings or source change,
// with signals only for real differences. Times are measured against a clock that can be replaced.
Clock& CurrentClock() {
    static Clock clock = nullptr;
    return clock;
}
} // namespace

// Reads the clock at each call, so a replaced clock counts from the next arming on. Without one it
// is the system time.
QDateTime Now() {
    const Clock clock = CurrentClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// Answers the previous clock so that the caller can put it back; null returns to the system time.
Clock SetClock(Clock clock) {
    return std::exchange(CurrentClock(), clock);
}

} // namespace tyx::ir::recordsettings

namespace {

// A QTimer's interval is a signed 32-bit count of milliseconds, about 24.8 days.
constexpr qint64 kLongestTimerMs = std::numeric_limits<int>::max();

// Arms timer for the wait until `at` when dated; a time further ahead than a timer holds is armed
// for the longest interval, and its timeout arms it again for the rest. A time that is invalid,
// past or now stops the timer. Answers whether the timer runs.
bool Arm(QTimer& timer, bool dated, const QDateTime& at) {
    // Zero stands for no wait and a past time gives a negative number; both end in the stop below.
    // That also ends a timer left running by earlier settings.
    const qint64 ms = dated && at.isValid() ? tyx::ir::recordsettings::Now().msecsTo(at) : 0;
    if (ms < 1) {
        timer.stop();
        return false;
    }
    // The limit keeps the cast to int from overflowing. A wait of 30 days is 2592000000 ms, so the
    // timer first runs for 2147483647 ms, and about 444516353 ms remain for the second stretch.
    timer.setInterval(static_cast<int>(std::min(ms, kLongestTimerMs)));
    timer.start();
    return true;
}

// Whether a timeout ended one stretch of a longer wait, and the timer now waits for the rest.
bool WaitsOn(QTimer& timer, bool dated, const QDateTime& at) {
    // The longest interval serves as the mark of an unfinished wait; a shorter one means the time
    // has come. The rest is measured anew from the clock, and if nothing is left Arm answers false
    // and the timeout counts as the real one.
    return timer.interval() == kLongestTimerMs && Arm(timer, dated, at);
}

} // namespace

// Gives two results: the total as the return value and the post-trigger share in postBytes. The
// options are arguments, so it can calculate for settings other than the edited ones.
std::uint64_t RecordSettingsModel::CalcExpectedMemoryUsage(std::uint64_t& postBytes,
                                                           const tyx::ir::SRecordOptions& record,
                                                           const tyx::ir::SPretriggerOptions& post) const {
    tyx::ir::CRecorder* recorder = this->recorder();
    // Set before the early return, so the caller never reads an old value.
    postBytes = 0;
    if (!recorder)
        return 0;
    return tyx::ir::ExpectedMemoryUsage(recorder->frameSize(), recorder->frameRate(), record, post,
                                        postBytes);
}

void RecordSettingsModel::CalcExpectedMemoryUsage() {
    std::uint64_t post = 0;
    const std::uint64_t total = CalcExpectedMemoryUsage(post, m_edited.record, m_edited.post);
    // Must be decided before the next line overwrites the stored figure.
    const bool postChanged = post != m_expectedPosttriggerMemory;
    m_expectedPosttriggerMemory = post;
    if (total != m_expectedMemory) {
        // Both figures are stored before the first signal goes out, so a listener that reads the
        // two gets a matching pair.
        m_expectedMemory = total;
        emit expectedMemoryUsageGiBChanged();
        // enoughMemoryToRecord compares the total with the limit, so its answer can change along
        // with it.
        emit enoughMemoryToRecordChanged();
    }
    if (postChanged)
        emit expectedPosttriggerMemoryUsageGiBChanged();
}

// Calculates for the given options without touching the stored figure; 0 without a recorder.
std::uint64_t
RecordSettingsModel::CalcExpectedPretriggerMemoryUsage(const tyx::ir::SPretriggerOptions& pre) const {
    tyx::ir::CRecorder* recorder = this->recorder();
    return recorder
               ? tyx::ir::ExpectedPretriggerMemoryUsage(recorder->frameSize(), recorder->frameRate(), pre)
               : 0;
}

// Sends no enoughMemoryToRecordChanged, because that answer is based on m_expectedMemory alone.
void RecordSettingsModel::CalcExpectedPretriggerMemoryUsage() {
    const std::uint64_t bytes = CalcExpectedPretriggerMemoryUsage(m_edited.pre);
    if (bytes == m_expectedPretriggerMemory)
        return;
    m_expectedPretriggerMemory = bytes;
    emit expectedPretriggerMemoryUsageGiBChanged();
}

qulonglong RecordSettingsModel::maxFramesPossible() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    return recorder ? recorder->GuessMaxFramesPossible() : 0;
}

QTime RecordSettingsModel::maxDurationPossible() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder)
        return QTime(0, 0);
    // The frames that fit are spread over the rate at which they are recorded: the edited
    // acquisition rate if it is in use, otherwise the recorder's own.
    const float rate =
        m_edited.record.useAcquisitionRate ? m_edited.record.acquisitionRate : recorder->frameRate();
    return tyx::ir::MaxDurationPossible(recorder->GuessMaxFramesPossible(), rate);
}

double RecordSettingsModel::expectedMemoryUsageGiB() const {
    return tyx::ir::shown::GiB(m_expectedMemory);
}
double RecordSettingsModel::expectedPretriggerMemoryUsageGiB() const {
    return tyx::ir::shown::GiB(m_expectedPretriggerMemory);
}
double RecordSettingsModel::expectedPosttriggerMemoryUsageGiB() const {
    return tyx::ir::shown::GiB(m_expectedPosttriggerMemory);
}
// A prepared recorder is not measured against the limit at all. Otherwise the expected total, as
// last calculated, may be as large as the usable memory but not larger.
bool RecordSettingsModel::enoughMemoryToRecord() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (recorder && recorder->isPrepared())
        return true;
    return tyx::ir::CRecordMemoryLimit::instance().usableGiB() >= expectedMemoryUsageGiB();
}

// Without a recorder or a model nothing is applied and the edits stay as they are.
void RecordSettingsModel::apply() {
    tyx::ir::CRecorder* recorder = this->recorder();
    RecordModel* model = recordModel();
    if (!recorder || !model)
        return;
    // The connections of the previous apply go first. Otherwise a function no longer chosen would
    // keep calling the slots, and one chosen again would call them twice.
    for (const QMetaObject::Connection& connection : m_functionConnections)
        disconnect(connection);
    m_functionConnections.clear();
    recorder->setFileNameOptions(m_edited.fileName);
    recorder->setPretriggerOptions(m_edited.pre);
    // Told after the recorder has the new pre-trigger options, so the status model can read them
    // from there.
    model->status()->PretriggerOptionsChanged();
    recorder->setRecordOptions(m_edited.record);
    recorder->setPosttriggerOptions(m_edited.post);
    // Set whatever the start condition is. The last argument switches the field trigger on or off,
    // so changing to another condition also turns off one set earlier.
    recorder->SetStartTriggerField(tyx::CString(m_edited.startHeaderField.toUtf8().constData()),
                                   m_edited.startHeaderInvert, m_edited.startCondition == START_HEADER_FIELD);
    recorder->SetStopTriggerField(tyx::CString(m_edited.stopHeaderField.toUtf8().constData()),
                                  m_edited.stopHeaderInvert, m_edited.stopCondition == STOP_HEADER_FIELD);
    recorder->setAutoRearm(m_edited.autoRearm);
    // With another condition the second argument is false, and Arm stops a timer that an earlier
    // apply had started.
    Arm(m_startTimer, m_edited.startCondition == START_DATE_TIME, m_edited.startTime);
    Arm(m_stopTimer, m_edited.stopCondition == STOP_DATE_TIME, m_edited.stopTime);
    if (m_edited.startCondition == START_MEASUREMENT_FUNCTION && m_edited.startFunction) {
        m_functionConnections.append(connect(m_edited.startFunction, &MeasurementFunctionModel::valueChanged,
                                             this, &RecordSettingsModel::valueChangedStartFunction));
        // One function may serve both start and stop. The unique connection then keeps
        // removedFunction from being called twice; the second connect gives an invalid connection,
        // which is harmless to disconnect later.
        m_functionConnections.append(connect(m_edited.startFunction, &MeasurementFunctionModel::removed, this,
                                             &RecordSettingsModel::removedFunction, Qt::UniqueConnection));
    }
    if (m_edited.stopCondition == STOP_MEASUREMENT_FUNCTION && m_edited.stopFunction) {
        m_functionConnections.append(connect(m_edited.stopFunction, &MeasurementFunctionModel::valueChanged,
                                             this, &RecordSettingsModel::valueChangedStopFunction));
        m_functionConnections.append(connect(m_edited.stopFunction, &MeasurementFunctionModel::removed, this,
                                             &RecordSettingsModel::removedFunction, Qt::UniqueConnection));
    }
    // The slots test m_applied, so from here on they act on the new conditions. The timers armed
    // above cannot fire in between, as they need the event loop.
    m_applied = m_edited;
    model->CalcExpectedMemoryUsageStatus();
    emit recordSettingsChanged();
}

// One input serves both directions, and the recorder's state decides which: while recording it can
// only stop, otherwise only start. So a single signal never does both.
void RecordSettingsModel::triggerRemoteStart(bool state) {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder)
        return;
    if (recorder->isRecording()) {
        // The state acts when it differs from the invert flag: true without inversion, false with
        // it.
        if (m_applied.stopCondition == STOP_REMOTE_TRIGGER && state != m_applied.stopRemoteInvert)
            recorder->Stop();
    } else if (m_applied.startCondition == START_REMOTE_TRIGGER && recorder->isArmed() &&
               state != m_applied.startRemoteInvert) {
        recorder->Start();
    }
}

void RecordSettingsModel::timeoutStartTimer() {
    // Only part of a long wait is over if this answers true, and the timer is already running
    // again.
    if (WaitsOn(m_startTimer, m_applied.startCondition == START_DATE_TIME, m_applied.startTime))
        return;
    tyx::ir::CRecorder* recorder = this->recorder();
    // The recorder may have been disarmed during the wait, in which case the start time passes
    // without effect.
    if (recorder && m_applied.startCondition == START_DATE_TIME && recorder->isArmed())
        recorder->Start();
}

void RecordSettingsModel::timeoutStopTimer() {
    if (WaitsOn(m_stopTimer, m_applied.stopCondition == STOP_DATE_TIME, m_applied.stopTime))
        return;
    tyx::ir::CRecorder* recorder = this->recorder();
    // Nothing to stop if the recording has already ended some other way before this time.
    if (recorder && m_applied.stopCondition == STOP_DATE_TIME && recorder->isRecording())
        recorder->Stop();
}

// Called for each new value of the function, so the recorder's state is checked first: it must be
// armed and not yet recording, or repeated values would start it again.
void RecordSettingsModel::valueChangedStartFunction() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || m_applied.startCondition != START_MEASUREMENT_FUNCTION || !recorder->isArmed() ||
        recorder->isRecording() || !m_edited.startFunction)
        return;
    // Value and invert flag must differ: true starts a normal condition, false an inverted one.
    if (m_edited.startFunction->boolValue() != m_edited.startFunctionInvert)
        recorder->Start();
}

void RecordSettingsModel::valueChangedStopFunction() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || m_applied.stopCondition != STOP_MEASUREMENT_FUNCTION || !recorder->isArmed() ||
        !recorder->isRecording() || !m_edited.stopFunction)
        return;
    // The same rule as for starting, with the stop side's own invert flag.
    if (m_edited.stopFunction->boolValue() != m_edited.stopFunctionInvert)
        recorder->Stop();
}

void RecordSettingsModel::removedFunction(MeasurementFunctionModel* function) {
    // Null would match each function pointer that is not set and run the steps below for it.
    if (!function)
        return;
    // The applied set has no property signals of its own and is changed directly. Back at manual,
    // valueChangedStartFunction no longer starts anything.
    if (function == m_applied.startFunction) {
        if (m_applied.startCondition == START_MEASUREMENT_FUNCTION)
            m_applied.startCondition = START_MANUAL;
        m_applied.startFunction = nullptr;
    }
    if (function == m_edited.startFunction) {
        if (m_edited.startCondition == START_MEASUREMENT_FUNCTION) {
            // Disarmed before the condition changes, so the recorder does not stay armed for a
            // start that can no longer come.
            if (RecordModel* model = recordModel())
                model->disarm();
            setStartCondition(START_MANUAL);
        }
        // Goes through the setter so that the views drop the function too, and no pointer to it
        // stays in either set.
        setStartFunction(nullptr);
    }
    if (function == m_applied.stopFunction) {
        if (m_applied.stopCondition == STOP_MEASUREMENT_FUNCTION)
            m_applied.stopCondition = STOP_MANUAL;
        m_applied.stopFunction = nullptr;
    }
    if (function == m_edited.stopFunction) {
        // The setter also adjusts the record type and the memory figures, which a direct
        // assignment would miss.
        if (m_edited.stopCondition == STOP_MEASUREMENT_FUNCTION)
            setStopCondition(STOP_MANUAL);
        setStopFunction(nullptr);
    }
}

void RecordSettingsModel::updatedSourceInfo() {
    tyx::ir::CRecorder* recorder = this->recorder();
    RecordModel* model = recordModel();
    if (!recorder || !model)
        return;
    tyx::TArray<tyx::CString> fields;
    recorder->GetTriggerFields(fields);
    QStringList names;
    for (const tyx::CString& field : fields)
        names.append(QString::fromUtf8(field.c_str()));
    // Order counts in this comparison. That matters because the header field index properties are
    // positions in this list.
    if (names != m_availableHeaderFields) {
        m_availableHeaderFields = names;
        emit availableHeaderFieldsChanged();
    }
    // The figures depend on the recorder's frame size and frame rate, which can change with the
    // source though no setting did.
    CalcExpectedMemoryUsage();
    CalcExpectedPretriggerMemoryUsage();
    model->CalcExpectedMemoryUsageStatus();
    IDocumentCommands* commands = this->commands();
    // The shared pointer is held in a local variable, so the controller stays alive during the
    // call below.
    const tyx::TSharedPtr<tyx::cam::IController> controller = commands ? commands->controller() : nullptr;
    double rate = 0.0;
    // If the rate cannot be read, the status keeps the one it had.
    if (controller && controller->GetAverageFrameRate(rate))
        model->status()->setCameraFrameRate(rate);
}

void RecordSettingsModel::updateRecordCount() {
    // filenameCount reads the number from the recorder, so there is nothing to store here; the
    // signal makes views read it again.
    emit filenameCountChanged();
}

// Builds the name from its arguments alone, so a dialog can show the effect of values not yet
// stored in m_edited. The recorder's own file name options are not set.
QString RecordSettingsModel::generatePreviewFilename(bool usePrefix, QString prefix, bool useCameraIdentity,
                                                     bool useCameraTime, QString previewTimeBlock,
                                                     bool useCount, uint digits, bool useSuffix,
                                                     QString suffix) {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder)
        return QString();
    // A fresh record: what is not filled in below, such as the directory and the count step, keeps
    // its default value.
    tyx::ir::SFileNameOptions options;
    options.usePrefix = usePrefix;
    options.prefix = tyx::CString(prefix.toUtf8().constData());
    options.useCameraIdentity = useCameraIdentity;
    options.useTime = useCameraTime;
    options.previewTime = tyx::CString(previewTimeBlock.toUtf8().constData());
    options.useCount = useCount;
    options.countDigits = digits;
    options.useSuffix = useSuffix;
    options.suffix = tyx::CString(suffix.toUtf8().constData());
    options.preview = true;
    return QString::fromUtf8(recorder->GetFilename(options).c_str());
}
