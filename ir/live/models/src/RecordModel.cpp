/*
 * Puts a recorder behind Qt signals and keeps the expected memory figures current for a status
 * model and a settings model that it owns. Calls travel from this object to its parent document,
 * the document's commands and the recorder; where a link is null, queries give false or zero and
 * actions do nothing. Armed and prepared are read from the recorder, while the recording flag is
 * kept here and set through SetRecording. A one-second timer announces the measured rate and
 * recalculates the memory figures.
 */
#include "tyxir/live/RecordModel.h"

#include "tyx/ir/Recorder.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RecordMemoryLimitModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/live/RecordStatusModel.h"

namespace {
constexpr int kRateIntervalMs = 1000;
}

RecordModel::RecordModel(QObject* parent) : QObject(parent) {
    m_status = new RecordStatusModel(this);
    m_settings = new RecordSettingsModel(this);
    // Each model emits its own signals; what one model's change means for another is relayed
    // here, signal to signal. Whether the memory suffices follows the prepared state, and the
    // settings' expected figures follow the camera's frame rate that the status holds.
    connect(this, &RecordModel::preparedChanged, m_status, &RecordStatusModel::enoughMemoryToRecordChanged);
    connect(this, &RecordModel::preparedChanged, m_settings,
            &RecordSettingsModel::enoughMemoryToRecordChanged);
    connect(this, &RecordModel::measuredFrameRateChanged, m_settings,
            &RecordSettingsModel::maxFramesPossibleChanged);
    connect(m_status, &RecordStatusModel::cameraFrameRateChanged, m_settings,
            &RecordSettingsModel::pretriggerExpectedValuesChanged);
    connect(m_status, &RecordStatusModel::cameraFrameRateChanged, m_settings,
            &RecordSettingsModel::posttriggerExpectedValuesChanged);
    m_rateTimer.setInterval(kRateIntervalMs);
    connect(&m_rateTimer, &QTimer::timeout, this, &RecordModel::timeoutRateTimer);
    // The parent may be null or something other than a document; the relays from the memory limit
    // are then left out and the rest is set up as usual.
    if (DocumentModel* document = documentModel()) {
        if (RecordMemoryLimitModel* limit = document->recordMemoryLimit()) {
            // A new limit changes whether the memory suffices and how many frames fit.
            for (auto changed :
                 {&RecordMemoryLimitModel::usableGiBChanged, &RecordMemoryLimitModel::limitGiBChanged}) {
                connect(limit, changed, m_settings, &RecordSettingsModel::enoughMemoryToRecordChanged);
                connect(limit, changed, m_status, &RecordStatusModel::enoughMemoryToRecordChanged);
                connect(limit, changed, m_settings, &RecordSettingsModel::maxFramesPossibleChanged);
            }
        }
    }
    m_rateTimer.start();
    // Runs last because it reads the settings model and writes to the status model, both created
    // above; it gives the status its first figures before the timer's first tick.
    CalcExpectedMemoryUsageStatus();
}

RecordModel::~RecordModel() = default;

DocumentModel* RecordModel::documentModel() const {
    return qobject_cast<DocumentModel*>(parent());
}

IDocumentCommands* RecordModel::commands() const {
    DocumentModel* document = documentModel();
    return document ? document->commands() : nullptr;
}

tyx::ir::CRecorder* RecordModel::recorder() const {
    IDocumentCommands* commands = this->commands();
    return commands ? commands->recorder() : nullptr;
}

bool RecordModel::armed() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    return recorder && recorder->isArmed();
}

bool RecordModel::prepared() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    return recorder && recorder->isPrepared();
}

double RecordModel::measuredFrameRate() const {
    tyx::ir::CRecorder* recorder = this->recorder();
    return recorder ? recorder->frameRate() : 0.0;
}

double RecordModel::measuredSequenceRate() const {
    IDocumentCommands* commands = this->commands();
    if (!commands)
        return 0.0;
    // Frames per second become whole sequences per second: 120 frames at a length of 4 give 30.
    // Without a controller, or when the length cannot be had or is 0, the divisor stays 1 and the
    // plain frame rate is returned, so there is no division by zero.
    std::uint64_t sequence = 1;
    if (const tyx::TSharedPtr<tyx::cam::IController> controller = commands->controller()) {
        std::uint64_t length = 0;
        if (controller->GetSequenceLength(length) && length != 0)
            sequence = length;
    }
    return measuredFrameRate() / static_cast<double>(sequence);
}

void RecordModel::arm() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || recorder->isArmed())
        return;
    recorder->Arm();
    emit armedChanged();
}

void RecordModel::disarm() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || !recorder->isArmed())
        return;
    recorder->Disarm();
    emit armedChanged();
}

bool RecordModel::prepare() {
    tyx::ir::CRecorder* recorder = this->recorder();
    // False also covers a recorder that was prepared already, so a caller must not read it as "not
    // prepared"; prepared() tells the state. The signal goes out only when Prepare succeeds.
    if (!recorder || recorder->isPrepared() || !recorder->Prepare())
        return false;
    emit preparedChanged();
    return true;
}

bool RecordModel::unprepare() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || !recorder->isPrepared() || !recorder->Unprepare())
        return false;
    emit preparedChanged();
    return true;
}

void RecordModel::start() {
    if (tyx::ir::CRecorder* recorder = this->recorder())
        recorder->Start();
}

void RecordModel::stop() {
    if (tyx::ir::CRecorder* recorder = this->recorder())
        recorder->Stop();
}

void RecordModel::abort() {
    if (tyx::ir::CRecorder* recorder = this->recorder())
        recorder->Abort();
}

void RecordModel::CalcExpectedMemoryUsageStatus() {
    std::uint64_t post = 0;
    const RecordSettingsModel::Settings& applied = m_settings->applied();
    // Uses the applied settings. The call returns the total and fills post by reference, so both
    // figures reach the status from one calculation.
    const std::uint64_t total = m_settings->CalcExpectedMemoryUsage(post, applied.record, applied.post);
    m_status->SetExpectedMemoryUsage(total, post);
}

void RecordModel::SetRecording(bool recording) {
    if (recording == m_recording)
        return;
    m_recording = recording;
    emit recordingChanged();
}

void RecordModel::RecordFinished() {
    // The flag falls before armedChanged goes out, so a listener that checks it there finds the
    // recording over.
    SetRecording(false);
    // A recorder that does not arm itself again is disarmed by the end of a recording.
    if (tyx::ir::CRecorder* recorder = this->recorder(); recorder && !recorder->autoRearm())
        emit armedChanged();
}

void RecordModel::timeoutRateTimer() {
    // Emitted on each tick without comparing rates; through the relay in the constructor it also
    // makes the settings model announce maxFramesPossibleChanged.
    emit measuredFrameRateChanged();
    m_settings->CalcExpectedMemoryUsage();
    m_settings->CalcExpectedPretriggerMemoryUsage();
    CalcExpectedMemoryUsageStatus();
}
