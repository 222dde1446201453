// The callbacks of the recorder and the live source. They arrive on the recorder's and the
// camera's threads: those that change the document become ordered commands, so that their
// signals come from the worker thread in order with everything else; the record-count questions
// are answered at once on the calling thread.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <QMutexLocker>
#include <QSettings>

namespace {

constexpr const char* kRecordCountKey = "recordCount";

bool IsColourType(tyx::EDataType type) {
    return type == tyx::RGB24 || type == tyx::RGB48;
}

// The red, green, blue and RGB modes, which show a colour stream's channels.
bool IsColourMode(tyx::ir::EScaleMode mode) {
    return mode >= tyx::ir::SCALE_RED && mode <= tyx::ir::SCALE_RGB;
}

} // namespace

// Every document's worker shares the one setting, so one lock serves the process; it is recursive
// because GetRecordCount reads and saves under it.
QRecursiveMutex DocumentModelWorker::SPrivate::mRecordCountMutex;

void DocumentModelWorker::RecordStarted() {
    Post(eOrdered, [this] { emit recordStarted(); });
}

void DocumentModelWorker::RecordFinished() {
    Post(eOrdered, [this] { emit recordFinished(); });
}

// A trigger found on the camera's thread starts the recording after the commands already waiting.
void DocumentModelWorker::TriggerStart() {
    Post(eOrdered, [this] { recorder()->Start(); });
}

void DocumentModelWorker::FileRecorded(QString path) {
    Post(eOrdered, [this, path] { emit fileRecorded(path); });
}

void DocumentModelWorker::SaveRecordCount(unsigned int count) {
    QMutexLocker lock(&d->mRecordCountMutex);
    QSettings settings;
    // Every settings object of the process sees the value at once; the file follows when this
    // one goes.
    settings.setValue(kRecordCountKey, count);
    emit recordCountChanged(count);
}

unsigned int DocumentModelWorker::LoadRecordCount() {
    QMutexLocker lock(&d->mRecordCountMutex);
    return QSettings().value(kRecordCountKey, 1u).toUInt();
}

// Reserves `increment` consecutive numbers from the one returned; 0 only reads.
unsigned int DocumentModelWorker::GetRecordCount(unsigned int increment) {
    QMutexLocker lock(&d->mRecordCountMutex);
    const unsigned int count = LoadRecordCount();
    if (increment != 0)
        SaveRecordCount(count + increment);
    return count;
}

// The identity field of the description given to the live source's last Connect.
tyx::CString DocumentModelWorker::GetCameraIdentity() {
    return d->m_pipeline.realtime()->cameraInfo().identity;
}

// The new size reaches the document with the next rendered frame.
void DocumentModelWorker::FrameSizeChanged(unsigned short, unsigned short) {}

void DocumentModelWorker::ReduceObjectsChanged(bool changed) {
    Post(eOrdered, [this, changed] { ReduceObjectsUpdated(changed); });
}

void DocumentModelWorker::AvailablePresetsChanged(unsigned char presetMask) {
    Post(eOrdered, [this, presetMask] { emit availablePresetsUpdated(presetMask); });
}

void DocumentModelWorker::ReduceObjectsUpdated(bool changed) {
    bool sequencing = false;
    bool superframing = false;
    bool hasInfo = false;
    tyx::EDataType dataType = tyx::UInt16;
    bool hasObjectParameters = false;
    bool hasFov = false;
    tyx::reduce::CObjectParametersReduceObject objectParameters;
    tyx::reduce::CFOVReduceObject fov;
    {
        // Copies under the lock: the live source replaces the records from its own thread.
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        if (const auto info = reduceObjects()->GetSourceInfo(false)) {
            hasInfo = true;
            sequencing = info->presetSequencing;
            superframing = info->superframing;
            dataType = info->dataType;
        }
        if (const auto objPar = reduceObjects()->GetObjectParameters(false)) {
            hasObjectParameters = true;
            objectParameters = *objPar;
        }
        if (const auto record = reduceObjects()->GetFOV(false)) {
            hasFov = true;
            fov = *record;
        }
    }
    if (hasObjectParameters)
        emit updateImageObjectParameters(objectParameters);
    if (hasFov)
        emit updateFov(fov);
    if (changed) {
        tyx::ir::EScaleMode mode = tyx::ir::SCALE_PE;
        unsigned int plateau = 0;
        unsigned char sharpness = 0;
        int ignore = 0;
        bool useLog = false;
        d->m_pipeline.GetScaleOptions(mode, plateau, sharpness, ignore, useLog);
        PushAvailableUnits();
        PushAvailableScaleModes();
        // A colour stream shows its channels; a radiometric one cannot be shown as channels.
        tyx::ir::EScaleMode wanted = mode;
        if (hasInfo && IsColourType(dataType) && !IsColourMode(mode))
            wanted = tyx::ir::SCALE_RGB;
        else if (hasInfo && !IsColourType(dataType) && IsColourMode(mode))
            wanted = tyx::ir::SCALE_PE;
        if (wanted != mode) {
            d->m_pipeline.SetScaleOptions(wanted, plateau, sharpness, ignore, useLog);
            emit initScaleOptions(wanted, plateau, sharpness, ignore, useLog, false);
        }
    }
    PushSourceInfoUpdate();
    emit sequencingUpdated(sequencing, superframing);
}
