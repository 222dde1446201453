// The record settings' data: construction, the table of plain setters with their cascades, the
// setters of their own and the texts that describe the edited settings.
#include "tyxir/live/RecordSettingsModel.h"

#include "tyx/ir/Recorder.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RecordFigures.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/live/SerialRemoteStartModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"

#include "RecordShown.h"

#include <QDir>
#include <QUrl>

namespace {

// Holds the settings twice: m_edited is what the getters here show and the setters change,
// m_applied is what the recorder was last given. The constructor fills m_applied from the recorder
// and copies it to m_edited. A table setter stores through one of the small structs below, which
// reports whether the value differed; then the property's own signal goes out, and Cascade
// announces the texts and figures that depend on it. The recorder is reached through the parent
// object, so the methods that need it have an answer ready for when there is none.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// How a plain property shows its field and stores a new value: Store answers false, and
// changes nothing, when the value equals the stored one.
struct Same {
    // Show converts to the property's type by implicit conversion, and Store relies on the field's
    // own ==, so this suits fields whose type matches the property's closely.
    template <class T, class F> static T Show(const F& field) { return field; }
    template <class F, class T> static bool Store(F& field, const T& value) {
        if (field == value)
            return false;
        field = value;
        return true;
    }
};
// For 64-bit fields shown through a narrower property. With a 32-bit unsigned T, a field of
// 4294967297 shows as 1, yet storing 1 counts as a change because the comparison uses the whole
// field.
struct Low32 {
    template <class T> static T Show(std::uint64_t field) { return static_cast<T>(field); }
    template <class T> static bool Store(std::uint64_t& field, T value) {
        if (field == value)
            return false;
        field = value;
        return true;
    }
};
// Carries a time span as a QTime. An hour, 01:00:00, is stored as 3600000 ms.
struct Span {
    template <class T> static T Show(const tyx::ir::STimeSpan& field) {
        return tyx::ir::shown::Milliseconds(static_cast<std::uint32_t>(field.toMilliseconds()));
    }
    // An invalid QTime counts as 0 ms; the milliseconds compare in their low 32 bits.
    static bool Store(tyx::ir::STimeSpan& field, const QTime& value) {
        const auto ms = static_cast<std::uint32_t>(value.isValid() ? value.msecsSinceStartOfDay() : 0);
        if (static_cast<std::uint32_t>(field.toMilliseconds()) == ms)
            return false;
        field = tyx::ir::STimeSpan::fromMilliseconds(ms);
        return true;
    }
};
// Shows a float as a wider type. Store compares before narrowing: 0.5 stored twice answers false
// the second time, while 0.1, which a float rounds, answers true again.
struct Wide {
    template <class T> static T Show(float field) { return field; }
    static bool Store(float& field, double value) {
        if (static_cast<double>(field) == value)
            return false;
        field = static_cast<float>(value);
        return true;
    }
};
// Converts between the property's enum and the recorder's by number, through int. Both enums must
// therefore number their cases alike; no check catches a number that the other one lacks.
struct Enum {
    template <class T, class F> static T Show(F field) { return static_cast<T>(static_cast<int>(field)); }
    template <class F, class T> static bool Store(F& field, T value) {
        if (static_cast<int>(field) == static_cast<int>(value))
            return false;
        field = static_cast<F>(static_cast<int>(value));
        return true;
    }
};
struct Utf8 {
    template <class T> static T Show(const tyx::CString& field) { return QString::fromUtf8(field.c_str()); }
    static bool Store(tyx::CString& field, const QString& value) {
        // The bytes need a named variable because the pointer from constData is used twice below
        // and is valid only while the array lives.
        const QByteArray text = value.toUtf8();
        if (field == text.constData())
            return false;
        field = tyx::CString(text.constData());
        return true;
    }
};

// Takes the text by value and appends to that copy. A field "Gate" becomes "Gate - Inverted"
// before translation.
QString Inverted(QString text, bool invert) {
    if (invert)
        text += QStringLiteral(" - ") + RecordSettingsModel::tr("Inverted");
    return text;
}

// A condition can be chosen before a function is, so null gets a text of its own, without the
// inversion suffix.
QString FunctionName(const MeasurementFunctionModel* function, bool invert) {
    if (!function)
        return RecordSettingsModel::tr("Unknown");
    return Inverted(function->name(), invert);
}

// The pattern has no part for milliseconds, so a span of 1500 ms reads like one of a whole second.
QString SpanText(const tyx::ir::STimeSpan& span) {
    return tyx::ir::shown::Milliseconds(static_cast<std::uint32_t>(span.toMilliseconds()))
        .toString(QStringLiteral("HH:mm:ss"));
}

// Serves the pre-trigger and the post-trigger phase, which share one option type. The answer has
// two lines, such as "Number of Frames" and below it "100". A disabled phase reads "Off" whatever
// its other fields hold, and a record type outside both cases falls through to "Unknown".
QString PhaseString(const tyx::ir::SPretriggerOptions& phase) {
    if (!phase.enabled)
        return RecordSettingsModel::tr("Off");
    switch (phase.recordType) {
    case tyx::ir::EPretriggerRecordType::NumFrames:
        return RecordSettingsModel::tr("Number of Frames") + QLatin1Char('\n') +
               QString::number(phase.numFrames);
    case tyx::ir::EPretriggerRecordType::TimeSpan:
        return RecordSettingsModel::tr("Duration") + QLatin1Char('\n') + SpanText(phase.timeSpan);
    }
    return RecordSettingsModel::tr("Unknown");
}

// Describes how the frame rate is limited in a phase. Empty means the phase is off, or the limit
// type is neither of the two cases; without the limiter the phase runs at the current rate. A
// limit of 29.97 is rounded to one decimal and reads "30.0 Hz".
QString PhaseDetails(const tyx::ir::SPretriggerOptions& phase) {
    if (!phase.enabled)
        return QString();
    if (!phase.useFrameRateLimiter)
        return RecordSettingsModel::tr("Current Frame Rate");
    switch (phase.frameRateLimitType) {
    case tyx::ir::EPretriggerLimitType::FrameRate:
        return RecordSettingsModel::tr("Limit Frame Rate") + QLatin1Char('\n') +
               QStringLiteral("%1 Hz").arg(static_cast<double>(phase.frameRate), 0, 'f', 1);
    case tyx::ir::EPretriggerLimitType::StretchBuffer:
        return RecordSettingsModel::tr("Stretch to Fill") + QLatin1Char('\n') + SpanText(phase.timeSpan);
    }
    return QString();
}

// Text that does not fit kTimeFormat gives an invalid QDateTime, not an error. Arm later treats
// such a time as nothing to wait for.
QDateTime ParseTime(const QString& text) {
    return QDateTime::fromString(text, kTimeFormat);
}

// Answers -1 for a name that is not in the list; the cast is there because indexOf may return a
// type wider than int.
int IndexOf(const QStringList& fields, const QString& field) {
    return fields.isEmpty() ? -1 : static_cast<int>(fields.indexOf(field));
}

// The counterpart of IndexOf: its -1, like an index past the end, gives an empty name. With two
// fields, index 1 gives the second and index 2 gives an empty string.
QString FieldAt(const QStringList& fields, int index) {
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

} // namespace

// The parent should be a RecordModel whose recorder already exists, since recorder() looks it up
// through parent(). Without a recorder the options keep their default values and the list of
// header fields stays empty.
RecordSettingsModel::RecordSettingsModel(QObject* parent) : QObject(parent) {
    // A default QDateTime is invalid; the current time gives both date fields something valid to
    // show from the start.
    m_applied.startTime = m_applied.stopTime = QDateTime::currentDateTime();
    // Each timer fires once per arming. A wait longer than one interval is continued by the
    // timeout slots, which arm the timer again.
    m_startTimer.setSingleShot(true);
    m_stopTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &RecordSettingsModel::timeoutStartTimer);
    connect(&m_stopTimer, &QTimer::timeout, this, &RecordSettingsModel::timeoutStopTimer);
    tyx::ir::CRecorder* recorder = this->recorder();
    if (recorder) {
        tyx::TArray<tyx::CString> fields;
        recorder->GetTriggerFields(fields);
        for (const tyx::CString& field : fields)
            m_availableHeaderFields.append(QString::fromUtf8(field.c_str()));
        m_applied.record = recorder->recordOptions();
        m_applied.pre = recorder->pretriggerOptions();
        m_applied.post = recorder->posttriggerOptions();
        m_applied.fileName = recorder->fileNameOptions();
    }
    // Copied after the recorder's options are in, so that the two sets start out equal and revert
    // has nothing to undo.
    m_edited = m_applied;
    DocumentModel* document = recordModel() ? recordModel()->documentModel() : nullptr;
    if (!document)
        return;
    // A document may have no serial remote start; the other connections are made regardless.
    if (SerialRemoteStartModel* remote = document->remoteStart())
        connect(remote, &SerialRemoteStartModel::trigger, this, &RecordSettingsModel::triggerRemoteStart);
    connect(document->sourceInfo(), &NameValuePairListModel::updated, this,
            &RecordSettingsModel::updatedSourceInfo);
    connect(document->results(), &DocumentModelWorker::recordCountChanged, this,
            &RecordSettingsModel::updateRecordCount);
}

RecordSettingsModel::~RecordSettingsModel() = default;

// Null when there is no parent or it is of another class, which is why the accessors below test
// the result before using it.
RecordModel* RecordSettingsModel::recordModel() const {
    return qobject_cast<RecordModel*>(parent());
}

IDocumentCommands* RecordSettingsModel::commands() const {
    return recordModel() ? recordModel()->commands() : nullptr;
}

tyx::ir::CRecorder* RecordSettingsModel::recorder() const {
    return recordModel() ? recordModel()->recorder() : nullptr;
}

// The rate from the status model, used for the expected values of both phases. The memory figures
// use the recorder's own frame rate instead. Without a model it is 0.
float RecordSettingsModel::cameraRate() const {
    RecordModel* model = recordModel();
    return model ? static_cast<float>(model->status()->cameraFrameRate()) : 0.0f;
}

// The argument is a set of bits, and several may be given at once. The text and figure signals go
// out first; the memory figures come last and are calculated anew, and those calls signal only if
// a figure has moved. A mask with none of these bits does nothing.
void RecordSettingsModel::Cascade(unsigned cascade) {
    if (cascade & TYXIR_RS_START_DETAILS)
        emit startConditionDetailsChanged();
    if (cascade & TYXIR_RS_STOP_DETAILS)
        emit stopConditionDetailsChanged();
    if (cascade & TYXIR_RS_PRE_EXPECTED)
        emit pretriggerExpectedValuesChanged();
    if (cascade & TYXIR_RS_PRE_DETAILS)
        emit pretriggerDetailsChanged();
    if (cascade & TYXIR_RS_POST_EXPECTED)
        emit posttriggerExpectedValuesChanged();
    if (cascade & TYXIR_RS_POST_DETAILS)
        emit posttriggerDetailsChanged();
    if (cascade & TYXIR_RS_MEMORY)
        CalcExpectedMemoryUsage();
    if (cascade & TYXIR_RS_PRE_MEMORY)
        CalcExpectedPretriggerMemoryUsage();
}

// Arguments, in order: property type, name, capitalised name for the setter, the struct above that
// converts it, the path of the field inside m_edited, and the cascade bits. A setter given the
// stored value returns before any signal, so two bound views cannot keep setting each other off.
// The field is stored before the signal, so listeners read the new value.
#define TYXIR_RS_DEFINE(type, name, Name, shown, field, cascade)                                             \
    auto RecordSettingsModel::name() const->type {                                                           \
        return shown::Show<type>(m_edited.field);                                                            \
    }                                                                                                        \
    void RecordSettingsModel::set##Name(type value) {                                                        \
        if (!shown::Store(m_edited.field, value))                                                            \
            return;                                                                                          \
        emit name##Changed();                                                                                \
        Cascade(cascade);                                                                                    \
    }
// Expands the table once, giving a getter and a setter for each row. A row's struct must fit its
// field type, or the expansion does not compile.
TYXIR_RECORD_SETTINGS(TYXIR_RS_DEFINE)
#undef TYXIR_RS_DEFINE

void RecordSettingsModel::setStopCondition(ESTOP_CONDITION condition) {
    // revert also calls this setter and relies on this early return when the condition has not
    // been edited.
    if (condition == m_edited.stopCondition)
        return;
    m_edited.stopCondition = condition;
    emit stopConditionChanged();
    emit stopConditionDetailsChanged();
    // Reduces the stop condition to the three record types the recorder knows. A number outside
    // the listed cases leaves the record type as it was.
    switch (condition) {
    case STOP_NUM_FRAMES:
        m_edited.record.type = tyx::ir::ERecordType::NumFrames;
        break;
    case STOP_DURATION:
        m_edited.record.type = tyx::ir::ERecordType::TimeSpan;
        break;
    case STOP_MANUAL:
    case STOP_DATE_TIME:
    case STOP_REMOTE_TRIGGER:
    case STOP_HEADER_FIELD:
    case STOP_MEASUREMENT_FUNCTION:
        // None of these five conditions gives the recorder a frame count or a time span. They
        // force recording straight to disk and turn periodic recording off, each announced only if
        // it really changes. Choosing a frame count or duration later does not restore the earlier
        // mode or periodic flag.
        m_edited.record.type = tyx::ir::ERecordType::StartStop;
        if (m_edited.record.mode != tyx::ir::ERecordMode::ToDisk) {
            m_edited.record.mode = tyx::ir::ERecordMode::ToDisk;
            emit recordModeChanged();
            CalcExpectedMemoryUsage();
        }
        if (m_edited.record.periodic) {
            m_edited.record.periodic = false;
            emit periodicChanged();
        }
        break;
    }
    // Needed for the cases that skip the inner call, and for the new type and periodic flag. If
    // the figures are already up to date, this call sends no signal.
    CalcExpectedMemoryUsage();
}

// Answers -1 when the source does not currently offer the chosen field; the name itself stays in
// m_edited.
int RecordSettingsModel::startHeaderFieldIndex() const {
    return IndexOf(m_availableHeaderFields, m_edited.startHeaderField);
}
void RecordSettingsModel::setStartHeaderFieldIndex(int index) {
    // An index of -1, as a view sends for no selection, clears the name.
    setStartHeaderField(FieldAt(m_availableHeaderFields, index));
}
int RecordSettingsModel::stopHeaderFieldIndex() const {
    return IndexOf(m_availableHeaderFields, m_edited.stopHeaderField);
}
void RecordSettingsModel::setStopHeaderFieldIndex(int index) {
    setStopHeaderField(FieldAt(m_availableHeaderFields, index));
}

// Whole seconds only: a time of 10:15:30.250 reads 10:15:30, and handing that text back passes
// 10:15:30.000 to setStartTime. An invalid time gives an empty text.
QString RecordSettingsModel::startTimeString() const {
    return m_edited.startTime.toString(kTimeFormat);
}
void RecordSettingsModel::setStartTimeString(const QString& text) {
    setStartTime(ParseTime(text));
}
QString RecordSettingsModel::stopTimeString() const {
    return m_edited.stopTime.toString(kTimeFormat);
}
void RecordSettingsModel::setStopTimeString(const QString& text) {
    setStopTime(ParseTime(text));
}

QString RecordSettingsModel::recordDirectoryUrl() const {
    return QUrl::fromLocalFile(recordDirectory()).toString();
}
void RecordSettingsModel::setRecordDirectoryUrl(const QString& url) {
    // toLocalFile answers an empty string unless the URL has the file scheme, so a bare path given
    // here would set an empty directory. Tolerant parsing accepts unescaped characters such as
    // spaces.
    setRecordDirectory(QDir::toNativeSeparators(QUrl(url, QUrl::TolerantMode).toLocalFile()));
}

// The count lives in the recorder and not in m_edited, so a change takes effect at once, without
// apply, and revert does not take it back.
uint RecordSettingsModel::filenameCount() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    return recorder ? recorder->count() : 0;
}
void RecordSettingsModel::setFilenameCount(uint count) {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || recorder->count() == count)
        return;
    recorder->setCount(count);
    emit filenameCountChanged();
}

// The second argument of tr is part of the key under which a translation is found. It also lets
// the same word, such as "Unknown", be translated differently for mode, start and stop.
QString RecordSettingsModel::recordModeString() const {
    switch (m_edited.record.mode) {
    case tyx::ir::ERecordMode::ToMemory:
        return tr("To Memory First, Then Disk", "record mode");
    case tyx::ir::ERecordMode::ToDisk:
        return tr("Direct To Disk", "record mode");
    }
    return tr("Unknown", "record mode");
}

// Names the edited condition, which the recorder may not have yet. A number outside the cases
// reads "Unknown".
QString RecordSettingsModel::startConditionString() const {
    switch (m_edited.startCondition) {
    case START_MANUAL:
        return tr("Manual", "record start condition");
    case START_DATE_TIME:
        return tr("Date & Time", "record start condition");
    case START_REMOTE_TRIGGER:
        return tr("Remote Trigger", "record start condition");
    case START_HEADER_FIELD:
        return tr("Header Field", "record start condition");
    case START_MEASUREMENT_FUNCTION:
        return tr("Measurement Function", "record start condition");
    }
    return tr("Unknown", "record start condition");
}

QString RecordSettingsModel::stopConditionString() const {
    switch (m_edited.stopCondition) {
    case STOP_MANUAL:
        return tr("Manual", "record stop condition");
    case STOP_NUM_FRAMES:
        return tr("Number of Frames", "record stop condition");
    case STOP_DURATION:
        return tr("Duration", "record stop condition");
    case STOP_DATE_TIME:
        return tr("Date & Time", "record stop condition");
    case STOP_REMOTE_TRIGGER:
        return tr("Remote Trigger", "record stop condition");
    case STOP_HEADER_FIELD:
        return tr("Header Field", "record stop condition");
    case STOP_MEASUREMENT_FUNCTION:
        return tr("Measurement Function", "record stop condition");
    }
    return tr("Unknown", "record stop condition");
}

// The second line to startConditionString. Manual start has no details, and a remote trigger has
// some only when inverted. Whatever changes a field used here must also send
// startConditionDetailsChanged, which is what TYXIR_RS_START_DETAILS does.
QString RecordSettingsModel::startConditionDetailsString() const {
    const Settings& s = m_edited;
    switch (s.startCondition) {
    case START_DATE_TIME:
        return s.startTime.toString(Qt::TextDate);
    case START_REMOTE_TRIGGER:
        return s.startRemoteInvert ? tr("Inverted") : QString();
    case START_HEADER_FIELD:
        return Inverted(s.startHeaderField, s.startHeaderInvert);
    case START_MEASUREMENT_FUNCTION:
        return FunctionName(s.startFunction, s.startFunctionInvert);
    default:
        return QString();
    }
}

// The stop side has two cases more: the frame count as a plain number and the duration as hours,
// minutes and seconds.
QString RecordSettingsModel::stopConditionDetailsString() const {
    const Settings& s = m_edited;
    switch (s.stopCondition) {
    case STOP_NUM_FRAMES:
        return QString::number(s.record.numFrames);
    case STOP_DURATION:
        return SpanText(s.record.timeSpan);
    case STOP_DATE_TIME:
        return s.stopTime.toString(Qt::TextDate);
    case STOP_REMOTE_TRIGGER:
        return s.stopRemoteInvert ? tr("Inverted") : QString();
    case STOP_HEADER_FIELD:
        return Inverted(s.stopHeaderField, s.stopHeaderInvert);
    case STOP_MEASUREMENT_FUNCTION:
        return FunctionName(s.stopFunction, s.stopFunctionInvert);
    default:
        return QString();
    }
}

QStringList RecordSettingsModel::availableHeaderFields() const {
    return m_availableHeaderFields;
}

// The expected values are worked out on each call from the edited options and the camera's rate.
// Nothing is stored, so a view learns of a change only through pretriggerExpectedValuesChanged.
QTime RecordSettingsModel::pretriggerExpectedDuration() const {
    return tyx::ir::ExpectedDuration(m_edited.pre, cameraRate());
}
double RecordSettingsModel::pretriggerExpectedRecordRate() const {
    return tyx::ir::ExpectedRecordRate(m_edited.pre, cameraRate());
}
qulonglong RecordSettingsModel::pretriggerExpectedNumFrames() const {
    return tyx::ir::ExpectedFrames(m_edited.pre, cameraRate());
}
QString RecordSettingsModel::pretriggerString() const {
    return PhaseString(m_edited.pre);
}
QString RecordSettingsModel::pretriggerDetailsString() const {
    return PhaseDetails(m_edited.pre);
}
// The post-trigger figures go through the same functions as the pre-trigger ones, with the other
// option record.
QTime RecordSettingsModel::posttriggerExpectedDuration() const {
    return tyx::ir::ExpectedDuration(m_edited.post, cameraRate());
}
double RecordSettingsModel::posttriggerExpectedRecordRate() const {
    return tyx::ir::ExpectedRecordRate(m_edited.post, cameraRate());
}
qulonglong RecordSettingsModel::posttriggerExpectedNumFrames() const {
    return tyx::ir::ExpectedFrames(m_edited.post, cameraRate());
}
QString RecordSettingsModel::posttriggerString() const {
    return PhaseString(m_edited.post);
}
QString RecordSettingsModel::posttriggerDetailsString() const {
    return PhaseDetails(m_edited.post);
}
