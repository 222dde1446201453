#pragma once
// The callback interfaces of the live source: IRealtimeListener hears of camera changes,
// IRecordListener of recording events. The document worker implements both; the pipeline only
// passes them on to its live source.
#include "tyx/String.h"
#include "tyxir/Export.h"

#include <QString>

namespace tyx::ir {

// Called from any thread (the document worker, the thread of a controller event); an
// implementation only posts and returns at once. Nobody deletes through this interface, so the
// destructor is protected and not virtual: the three operations keep the first three slots.
class TYXIR_EXPORT IRealtimeListener {
public:
    // The camera's frame size changed (width, height in pixels).
    virtual void FrameSizeChanged(unsigned short width, unsigned short height) = 0;
    // The camera's reduce objects changed; true after a calibration was loaded, set, cleared or
    // restored and after connecting, otherwise the controller's own flag.
    virtual void ReduceObjectsChanged(bool changed) = 0;
    // Bit i set: preset i is available.
    virtual void AvailablePresetsChanged(unsigned char presetMask) = 0;

protected:
    IRealtimeListener() = default;
    IRealtimeListener(const IRealtimeListener&) = default;
    IRealtimeListener& operator=(const IRealtimeListener&) = default;
    ~IRealtimeListener() = default;
};

// Called from the recorder's threads and from the GUI thread. The owner destroys its
// implementation itself, so the destructor is protected and not virtual: the eight operations keep
// the first eight slots.
class TYXIR_EXPORT IRecordListener {
public:
    // On the record worker thread when a recording begins and when it has ended.
    virtual void RecordStarted() = 0;
    virtual void RecordFinished() = 0;
    // On the camera's acquisition thread when the start trigger fires and no buffer was prepared;
    // the owner starts the recording from a thread of its own and returns at once.
    virtual void TriggerStart() = 0;
    // On the recorder's write-out thread once a record file was closed, reached the disk whole
    // and exists; before the RecordFinished of its recording. A file whose frames or write-out
    // failed is not reported.
    virtual void FileRecorded(QString path) = 0;
    virtual void SaveRecordCount(unsigned int count) = 0;
    virtual unsigned int LoadRecordCount() = 0;
    // The counter before the call; the stored counter then advances by step (0 leaves it).
    virtual unsigned int GetRecordCount(unsigned int step) = 0;
    virtual tyx::CString GetCameraIdentity() = 0;

protected:
    IRecordListener() = default;
    IRecordListener(const IRecordListener&) = default;
    IRecordListener& operator=(const IRecordListener&) = default;
    ~IRecordListener() = default;
};

} // namespace tyx::ir
