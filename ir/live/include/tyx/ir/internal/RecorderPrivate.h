#pragma once
// The state of tyx::ir::CRecorder, kept out of its public header: the records the recorder is made
// of and every member its threads share. Only the recorder's own sources (and the tests, through
// their probe) include it. The comments of tyx/ir/Recorder.h on threads and locks hold for these
// members.
#include "tyx/ir/Recorder.h"

#include "tyx/Sync.h"
#include "tyx/cam/BufferQueue.h"
#include "tyx/ir/RecordBufferState.h"
#include "tyx/reduce/Filter.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tyx::ir {

class CRecordWriteOut;

// The pre-trigger ring; its state is the lock of the rest.
struct CRecorder::SPretriggerRing {
    // 0 off, 1 taking frames, 2 busy storing, 3 held by a record as the head of its queue
    std::atomic<std::uint32_t> state{0};
    std::uint64_t blockSize = 0;
    std::uint64_t blockCount = 0;
    std::uint32_t framesPerBlock = 0;
    std::uint64_t capacity = 0;
    std::uint64_t allowed = 0; // the most frames it may hold now
    std::uint64_t target = 0;  // what it was asked to hold
    std::uint64_t stored = 0;
    std::uint32_t frameSize = 0;
    std::uint64_t slotSize = 0;
    void** blocks = nullptr;
    std::uint64_t tableSize = 0;     // bytes the block table was allocated with
    std::uint64_t* stamps = nullptr; // one per slot, mirroring the slots' stamps
    std::uint64_t lockedBytes = 0;
    std::uint64_t writeIndex = 0;
    std::uint32_t deadTime = 0; // ms
    std::uint32_t lastTick = 0;
    std::uint32_t elapsed = 0;    // ms
    std::uint64_t spanLimit = 0;  // 10 µs units; 0 when sized by frame count
    std::uint64_t storedSpan = 0; // 10 µs units, newest stamp − oldest
    std::uint64_t oldest = 0;
    std::uint64_t headOffset = 0;
    bool memoryLimitExceeded = false;
    // A ring-mode growth took the blocks (and their reservation) into the acquisition buffer;
    // the table still maps them for a writer on an older layout, but the ring no longer owns
    // them and gets fresh blocks before it takes frames again.
    bool absorbed = false;
};

// What pretriggerStatus shows of the ring, published by whichever thread changed it.
struct CRecorder::SRingShown {
    std::atomic<std::uint64_t> stored{0};
    std::atomic<std::uint64_t> span{0};
    std::atomic<bool> memoryLimitExceeded{false};
    std::atomic<std::uint64_t> memoryUsed{0};
};

// The record status as cells that one thread writes and any thread reads; date-times are
// their ticks. recordStatus copies them into an SRecordStatus.
struct CRecorder::SStatusCells {
    std::atomic<std::uint32_t> status{SRecordStatus::NOT_STARTED};
    std::atomic<std::uint64_t> periodicPretriggerFrames{0}, periodicPosttriggerFrames{0},
        periodicFramesAcquired{0}, periodicDroppedFrames{0}, periodicFramesWritten{0};
    std::atomic<std::uint64_t> queueSize{0};
    std::atomic<std::uint32_t> periodicPretriggerDuration{0}, periodicPosttriggerDuration{0};
    std::atomic<std::int64_t> periodicStartTime{0}, periodicEndTime{0}, periodicStartCameraTime{0},
        periodicEndCameraTime{0};
    std::atomic<std::uint32_t> periodicDuration{0};
    std::atomic<std::uint64_t> periodicSamplesAcquired{0};
    std::atomic<std::uint64_t> pretriggerFrames{0}, posttriggerFrames{0}, framesAcquired{0}, droppedFrames{0},
        framesWritten{0}, framesTooLarge{0};
    std::atomic<std::int64_t> startTime{0}, endTime{0}, startCameraTime{0}, endCameraTime{0};
    std::atomic<std::uint32_t> pretriggerDuration{0}, posttriggerDuration{0}, duration{0};
    std::atomic<bool> memoryLimitExceeded{false}, unableToWriteFramesToFile{false};
    std::atomic<float> writeRate{0.0f};
    std::atomic<bool> periodic{false}, periodicManualStop{false};
    std::atomic<std::uint64_t> periodicNumSamples{0};
    std::atomic<bool> queueUsed{false}, posttriggerEnabled{false};
    std::atomic<std::uint64_t> memoryUsed{0}; // bytes of the acquisition buffer's slots
    // Set when a record set begins on the acquisition thread: the file name shows empty until
    // the record worker names the new file (under the lock).
    std::atomic<bool> filenameCleared{false};
    mutable std::mutex filenameLock; // never taken by the acquisition thread
    tyx::CString filename;
};

// A rate over a window of 16 tick intervals (the camera's frame rate, the file's write rate).
struct CRecorder::SRateWindow {
    bool reset = true;
    std::uint32_t lastTick = 0;
    std::uint32_t framesSince = 0;
    std::uint32_t intervals[16] = {};
    std::uint32_t counts[16] = {};
    std::uint32_t index = 0;
    std::uint32_t sumIntervals = 0;
    std::uint32_t sumFrames = 0;
    // The first call (and the first after reset is set) starts the window at now. Later calls
    // add n frames; when the tick has moved, the interval enters the window and rate is set to
    // the frames per second over it (true).
    bool Add(std::uint32_t now, std::uint32_t n, float& rate);
};

// The frame geometry of one connection, replaced whole; each packet holds the one it began
// with.
struct CRecorder::SGeometry {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t framesPerPacket = 0; // as given; 0 counts as 1
    tyx::SGuid pixelType{};
    std::uint32_t frameSize = 0;
    tyx::reduce::IFilterPtr triggerFilter;
    tyx::reduce::IFilterPtr copyFilter;
};

struct CRecorder::SPrivate {
    SPrivate(tyx::reduce::CReduceObjectArray* reduceObjects, IRecordListener* listener,
             std::uint32_t (*tick)());
    // Out of line, where the record file's type is complete.
    ~SPrivate();

    tyx::reduce::CReduceObjectArray* m_reduceObjects;
    IRecordListener* m_listener;

    std::atomic<std::uint8_t> m_feedQueue{0}; // bit 0: idle packets also feed the acquisition queue
    // Set by the intake around its look at the feed flag and its queue stores, so an acquisition
    // that clears the flag can wait until no store is left in flight before it empties the queue.
    std::atomic<bool> m_feeding{false};
    tyx::CBufferQueue m_acquireQueue;
    // Taken only by the two acquisitions.
    tyx::CCriticalSection m_acquisitionLock;

    // The option records; the setters and getters take the lock. The record, post-trigger and
    // file-name options change only while no buffer is prepared (under the buffer lock too), so
    // the record steps read them without it.
    mutable std::mutex m_optionsLock;
    SRecordOptions m_recordOptions;
    SStatusCells m_status;
    SPretriggerOptions m_pretriggerOptions;
    SPretriggerOptions m_posttriggerOptions;
    SFileNameOptions m_fileNameOptions;
    CRecordWorker* m_worker = nullptr;
    QThread* m_workerThread = nullptr;
    std::atomic<bool> m_recording{false};

    // The acquisition buffer.
    std::atomic<SRecordBufferState*> m_acquireBuffer{nullptr};
    tyx::TArray<SRecordBufferState*> m_retired;
    std::uint64_t m_lockedBytes = 0;
    std::uint64_t m_writeIndex = 0;
    std::atomic<std::uint64_t> m_queued{0};
    std::uint64_t m_readIndex = 0;
    std::atomic<std::uint32_t> m_acquireState{0}; // 0 idle, 1 start requested, 2 acquiring
    // Set while GotFrame runs: a record ended from outside is over once the packet in flight is.
    std::atomic<bool> m_intakeBusy{false};
    // Set while a packet's record step may hold a layout of the acquisition buffer (BeginRecord,
    // AcquirePacket); freeing the buffer waits for it. Unlike the busy flag it is never up while
    // the intake waits for the buffer lock, so a thread that holds the lock may wait for it.
    std::atomic<bool> m_intakeInBuffer{false};
    // Ends from outside still under way (EndAcquisitionFromOutside): a record gives its buffer
    // back (FiniRecord) only once their signals are given, so none reaches the next record.
    std::atomic<int> m_outsideEnds{0};
    std::uint32_t m_lastAcquireTick = 0;
    std::uint32_t m_acquireElapsed = 0;
    std::uint32_t m_displayElapsed = 0;
    bool m_pretriggerTaken = false;
    std::uint64_t m_recordHeadOffset = 0; // the ring's head offset when the record took it
    std::uint64_t m_recordStartStamp = 0;
    std::uint32_t m_acquireDeadTime = 0;
    std::uint32_t m_displayDeadTime = 0;
    std::uint64_t m_recordTimeSpan = 0; // ms
    std::uint64_t m_recordTargetFrames = 0;
    // The record options a record runs with, taken by InitRecord.
    ERecordMode m_recordMode = ERecordMode::ToDisk;
    ERecordType m_recordType = ERecordType::StartStop;
    bool m_useAcquisitionRate = false;
    bool m_useDisplay = true;
    bool m_useDisplayRate = true;
    bool m_posttriggerEnabled = false;
    EPretriggerRecordType m_posttriggerType = EPretriggerRecordType::TimeSpan;

    SPretriggerRing m_ring;
    SRingShown m_ringShown;
    // Serialises rebuilding the ring (options, geometry, FiniRecord); the acquisition thread never
    // takes it. A rebuild asked for while a record holds the ring (state 3) waits for FiniRecord.
    std::mutex m_ringSetupLock;
    bool m_ringRebuildPending = false;
    std::uint64_t m_posttriggerTargetFrames = 0;
    std::uint32_t m_posttriggerDeadTime = 0;
    std::uint32_t m_posttriggerElapsed = 0;
    std::uint64_t m_posttriggerTimeSpan = 0; // ms

    CPreallocator::SState m_spareBlock;
    CPreallocator::SState m_sparePretriggerTable;
    CPreallocator::SState m_spareAcquireTable;

    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_abortRequested{false};

    // Frame-rate measurement over a window of 16 tick intervals.
    SRateWindow m_rateWindow;
    std::atomic<float> m_frameRate{0.0f};
    std::uint64_t m_runningStamp = 0; // 10 µs units

    // The trigger settings as last set; the codes are what is armed.
    mutable std::mutex m_triggerLock; // never taken by the acquisition thread
    tyx::CString m_startField;
    bool m_startEnabled = false;
    bool m_startInvert = false;
    std::atomic<std::uint32_t> m_startCode{0};
    std::atomic<std::uint32_t> m_lastStartCode{0};
    tyx::CString m_stopField;
    bool m_stopEnabled = false;
    bool m_stopInvert = false;
    std::atomic<std::uint32_t> m_stopCode{0};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_autoRearm{false};

    std::atomic<std::uint32_t> m_prepareState{0}; // 0 not prepared, 1 prepared, 2 claimed
    bool m_preparedStrict = true;                 // how the prepared buffer was asked for; buffer lock
    std::atomic<bool> m_connected{false};
    // The current geometry, copied and replaced under a spin flag held for a pointer copy.
    GeometryPtr m_geometry;
    mutable std::atomic<bool> m_geometryLock{false};
    std::atomic<std::uint32_t> m_frameSize{0};

    std::mutex m_acquireDoneLock;
    bool m_acquireDone = false;
    std::condition_variable m_acquireDoneCondition;
    std::atomic<std::uint32_t> m_bufferLock{0};

    // The file of the running record (record worker thread only).
    std::unique_ptr<SRecordFile> m_file;
    // Held by the record worker while a job uses the acquisition buffer: a disconnect takes it
    // before it frees what the job reads.
    std::mutex m_jobLock;

    // The millisecond tick of the intake; tests step it.
    std::uint32_t (*m_tick)() = nullptr;

    // Finished record files on their way to the disk. Last, so that its thread (whose reports
    // read the status and the listener) ends before the rest goes.
    std::unique_ptr<CRecordWriteOut> m_writeOut;
};

} // namespace tyx::ir
