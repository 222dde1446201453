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
    m_rateTimer.setInterval(kRateIntervalMs);
    connect(&m_rateTimer, &QTimer::timeout, this, &RecordModel::timeoutRateTimer);
    if (DocumentModel* document = documentModel()) {
        if (RecordMemoryLimitModel* limit = document->recordMemoryLimit()) {
            connect(limit, &RecordMemoryLimitModel::usableGiBChanged, this, &RecordModel::updatedMemoryLimit);
            connect(limit, &RecordMemoryLimitModel::limitGiBChanged, this, &RecordModel::updatedMemoryLimit);
        }
    }
    m_rateTimer.start();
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

void RecordModel::AnnouncePrepared() {
    emit preparedChanged();
    emit m_status->enoughMemoryToRecordChanged();
    emit m_settings->enoughMemoryToRecordChanged();
}

bool RecordModel::prepare() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || recorder->isPrepared() || !recorder->Prepare())
        return false;
    AnnouncePrepared();
    return true;
}

bool RecordModel::unprepare() {
    tyx::ir::CRecorder* recorder = this->recorder();
    if (!recorder || !recorder->isPrepared() || !recorder->Unprepare())
        return false;
    AnnouncePrepared();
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
    const std::uint64_t total = m_settings->CalcExpectedMemoryUsage(post, applied.record, applied.post);
    m_status->SetExpectedMemoryUsage(total, post);
}

void RecordModel::SetRecording(bool recording) {
    if (recording == m_recording)
        return;
    m_recording = recording;
    emit recordingChanged();
}

void RecordModel::timeoutRateTimer() {
    emit m_settings->maxFramesPossibleChanged();
    emit measuredFrameRateChanged();
    m_settings->CalcExpectedMemoryUsage();
    m_settings->CalcExpectedPretriggerMemoryUsage();
    CalcExpectedMemoryUsageStatus();
}

void RecordModel::updatedMemoryLimit() {
    emit m_settings->enoughMemoryToRecordChanged();
    emit m_status->enoughMemoryToRecordChanged();
    emit m_settings->maxFramesPossibleChanged();
}
