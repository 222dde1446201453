#pragma once
// tyx::ir::CRecorder, the recorder of a live source: keeps the frames of a record in large memory
// blocks counted against the process-wide record memory budget, and the latest frames before a
// record in a pre-trigger ring.
//
// Every stored frame occupies one slot: the raw frame's bytes followed by its 64-bit time stamp
// (10 µs units). Memory comes in blocks of 32 MiB rounded down to whole slots; a slot larger than
// 32 MiB gets a block of its own. The acquisition buffer grows while frames arrive (recording to
// memory) or serves as a ring queue between the camera and the file writer (recording to disk),
// whose first positions may lie in the pre-trigger ring (queue addressing, QueueSlot).
//
// Threads: the GUI and record worker threads prepare and free the acquisition buffer under the
// buffer lock (a spin flag); the camera's acquisition thread grows both buffers with blocks and
// tables that the preallocator made in the background, and waits for no mutex. A replaced layout
// stays valid until the buffer is freed, so a file writer may still map its read index through it.
// A packet's record step raises a flag before it loads the layout and holds no lock; freeing the
// buffer takes the layout out first and then waits for that flag, so no packet still stores into
// a freed block.
// The pre-trigger ring's state doubles as its lock: 2 while the acquisition thread stores into it.
//
// Frame intake: GotFrame takes every camera packet on the acquisition thread. It measures the
// rate, stamps the frames, fires the header-field triggers, fills the pre-trigger ring while idle
// and the acquisition buffer while recording, and decides whether the packet is shown. Each packet
// holds the frame geometry (sizes and both frame filters) that was current when it came, so a
// geometry change on another thread never mixes two geometries within one packet. The status
// counters are atomic cells, so a status read on another thread is never torn.
#include "tyx/Array.h"
#include "tyx/Pixel.h"
#include "tyx/Sync.h"
#include "tyx/cam/BufferQueue.h"
#include "tyx/ir/AcquireBuffers.h"
#include "tyx/ir/Preallocator.h"
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/RecordBufferState.h"
#include "tyx/ir/RecordOptions.h"
#include "tyx/ir/RecordStatus.h"
#include "tyxir/Export.h"

#include "tyx/reduce/Filter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class QThread;

namespace tyx::reduce {
class CReduceObjectArray;
}

namespace tyx::ir {

class CRecordWorker;

class TYXIR_EXPORT CRecorder {
public:
    using ERecordMode = tyx::ir::ERecordMode;
    using ERecordType = tyx::ir::ERecordType;
    using EPretriggerRecordType = tyx::ir::EPretriggerRecordType;
    using EPretriggerLimitType = tyx::ir::EPretriggerLimitType;
    using SRecordOptions = tyx::ir::SRecordOptions;
    using SPretriggerOptions = tyx::ir::SPretriggerOptions;
    using SFileNameOptions = tyx::ir::SFileNameOptions;
    using SRecordStatus = tyx::ir::SRecordStatus;
    using SPretriggerStatus = tyx::ir::SPretriggerStatus;
    using CCorrectionAcquireBuffer = tyx::ir::CCorrectionAcquireBuffer;
    using CSimpleAcquireBuffer = tyx::ir::CSimpleAcquireBuffer;

    // Bytes of memory per block before rounding down to whole slots.
    static constexpr std::uint64_t kBlockBytes = 33554432;

    // The listener may be null: every call to it is then skipped.
    CRecorder(tyx::reduce::CReduceObjectArray* reduceObjects, IRecordListener* listener);
    ~CRecorder();
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;

    // Connection to the live source's frame geometry (document worker thread): the image size,
    // the frames of one camera packet (0 counts as 1), the pixel type and the raw frame's bytes.
    bool Connect(unsigned short width, unsigned short height, unsigned short framesPerPacket,
                 tyx::SGuid pixelType, unsigned int frameSize);
    // A new geometry; a record under way ends first (as an abort), so no slot changes size under
    // the file writer.
    void SetFrameSize(unsigned short width, unsigned short height, unsigned short framesPerPacket,
                      tyx::SGuid pixelType, unsigned int frameSize);
    void Disconnect();
    bool isConnected() const { return m_connected.load(); }
    // The header field names of the pixel type; false when not connected or without a filter.
    bool GetTriggerFields(tyx::TArray<tyx::CString>& names) const;

    SRecordOptions recordOptions() const;
    SPretriggerOptions pretriggerOptions() const;
    SPretriggerOptions posttriggerOptions() const;
    SFileNameOptions fileNameOptions() const;
    // Accepted only while no buffer is prepared.
    void setRecordOptions(const SRecordOptions& options);
    void setPosttriggerOptions(const SPretriggerOptions& options);
    void setFileNameOptions(const SFileNameOptions& options);
    // Rebuilds the pre-trigger ring when the options differ; accepted in every state. While a
    // record holds the ring, the rebuild waits until the record gives it back (FiniRecord).
    void setPretriggerOptions(const SPretriggerOptions& options);
    bool autoRearm() const { return m_autoRearm.load(); }
    void setAutoRearm(bool on) { m_autoRearm.store(on); }
    // The listener's record counter; 0 and nothing without a listener.
    unsigned int count() const;
    void setCount(unsigned int count);

    // Arming resolves the trigger fields by name (letter case ignored) against the header fields
    // of the pixel type. A start trigger that fires is cleared; the stop trigger stays in force.
    void Arm();
    void Disarm();
    bool isArmed() const { return m_armed.load(); }
    void SetStartTriggerField(const tyx::CString& field, bool invert, bool enabled);
    void SetStopTriggerField(const tyx::CString& field, bool invert, bool enabled);
    // The armed codes: (field index mod 256) + 1, + 0x1000 when inverted; 0 when off.
    std::uint32_t startTriggerCode() const { return m_startCode.load(); }
    std::uint32_t stopTriggerCode() const { return m_stopCode.load(); }
    std::uint32_t lastStartTriggerCode() const { return m_lastStartCode.load(); }

    // One camera packet on the acquisition thread; true when the live source is to show it.
    bool GotFrame(void* data, unsigned int size);

    // Acquisitions from the live stream (RecorderAcquire.cpp), one after the other on one
    // recorder; each blocks its caller until it ends and answers a new buffer that the caller
    // deletes, or null when it ended early (not connected, aborted, no frame for 1000 ms, a short
    // frame, more than 100 frames of other presets in a row, a frame that did not decode).
    //
    // Sums, minima and maxima of count frames of the preset; only for cameras with UInt16
    // samples. The abort flag and progress (frames accepted so far) may be used from any thread.
    CCorrectionAcquireBuffer* CorrectionAcquire(std::uint32_t count, std::uint8_t preset,
                                                std::atomic<bool>& abort,
                                                std::atomic<std::uint32_t>& progress);
    // count whole frames in the camera's sample type, of the preset or of any (-1).
    CSimpleAcquireBuffer* SimpleAcquire(std::uint16_t count, int preset);

    // Record steps of the record worker and the start trigger.
    void InitRecordSet();
    void InitRecord();
    void FiniRecord();
    void FiniRecordSet();
    void StartAcquire() { m_acquireState.store(1); }
    // The end of an acquisition, signalled to the record worker; the flag stays set until
    // InitRecord clears it, so a wait that comes late returns at once.
    void AcquireDone();
    void WaitForAcquireDone();
    bool IsDone() const;
    bool PosttriggerIsDone() const;
    bool isRecording() const { return m_recording.load(); }

    // The measured camera rate in frames per second, and the raw frame's bytes.
    float frameRate() const { return m_frameRate.load(std::memory_order_relaxed); }
    unsigned int frameSize() const { return m_frameSize.load(std::memory_order_relaxed); }
    // A copy, with the queued frames and the buffer's memory refreshed.
    SRecordStatus recordStatus();

    // The acquisition buffer for the current options: strict refuses a buffer that got fewer
    // frames than asked for; a buffer of fewer than two blocks (when it needs more) is refused
    // always. False when a buffer is already prepared.
    bool Prepare() { return PrepareEx(true); }
    bool PrepareEx(bool strict);
    // Frees a prepared buffer; refused while disconnected, recording or acquiring.
    bool Unprepare();
    // The same without those three tests.
    bool UnprepareEx();
    bool isPrepared() const { return m_prepareState.load() != 0; }
    void LockAcquireBuffers();
    void UnlockAcquireBuffers();

    // Called with the buffer lock held. got is the frame capacity obtained.
    bool PrepareAcquireBuffer(unsigned int frameSize, unsigned long long frames, unsigned long long& got,
                              bool ring);
    // The same, freeing the buffer and answering false when fewer than frames were obtained.
    bool PrepareAcquireBuffer(unsigned int frameSize, unsigned long long frames, bool ring);
    void FreeAcquireBuffer();
    // One block more, on the acquisition thread; unread is the number of queued frames (ring
    // mode). In ring mode layout is replaced by the new layout. False, changing nothing, when the
    // budget refuses the block or no table or block can be had.
    bool ExpandAcquireBuffer(SRecordBufferState*& layout, long unread);

    bool SetupPretriggerBuffer(bool enabled, unsigned long long frames, unsigned int frameSize,
                               unsigned int deadTime);
    bool ExpandPretriggerBuffer();
    void EnablePretrigger();
    bool DisablePretrigger();

    SPretriggerStatus pretriggerStatus() const;
    // Frames that the memory left to recording would still hold, and that the whole budget holds.
    std::uint64_t GuessMaxFramesPossible() const;
    std::uint64_t TotalMaxFramesPossible() const;

    // The slot of queue position p in the layout: below its head frames in the pre-trigger ring,
    // then in its blocks.
    unsigned char* QueueSlot(const SRecordBufferState* layout, std::uint64_t position) const;

    // Recording commands (GUI thread): they set flags or post jobs to the record worker. Start
    // begins a recording; Stop ends a periodic recording, or lets a record end through its
    // post-trigger phase; Abort ends the acquisition at once and the file writer at its next frame.
    void Start();
    void Stop();
    void Abort();
    // The record worker's reports: the recording flag, the listener, and the finish sequence
    // (disarm or re-arm, status DONE).
    void RecordStarted();
    void RecordFinished();
    void TriggerStart();

    // A record file's full path without extension, from the file-name options: prefix, camera
    // identity, time, counter and suffix joined by "-", made safe, in the record directory. A
    // name with a counter advances the listener's counter by countStep (a preview does not).
    tyx::CString GetFilename(SFileNameOptions options);
    // Makes the record file (record worker thread): path without extension; with overwrite
    // protection an existing recording of that name gets the next free numbered suffix.
    bool StartFile(tyx::CString path, bool overwriteProtection);
    // "name" → "name(1)", "name(n)" → "name(n+1)"; a suffix that is not a decimal number counts
    // as none. The extension is dropped.
    static tyx::CString IncrementFilenameUniqueSuffix(const tyx::CString& path);
    // The number n of a stem that is exactly name followed by a decimal number in parentheses,
    // "name(n)" (the name's letter case aside); false for any other stem.
    static bool NumberedStem(const tyx::CString& stem, const tyx::CString& name, std::uint64_t& n);
    // The two file writers and the file's end (record worker thread).
    void WriteToFileFromMemory();
    void WriteToFileFromQueue();
    void FinishFile();
    // Frames missing between two successive frame counters of a camera whose counter wraps
    // after max.
    static std::uint64_t MissingFrames(std::uint64_t last, std::uint64_t counter, std::uint64_t max);

private:
    friend struct SRecorderProbe; // the tests reach the members through it
    friend class CRecordWorker;
    struct SRecordFile; // the open record file, its header copy and frame buffer

    // The pre-trigger ring; its state is the lock of the rest.
    struct SPretriggerRing {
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
    struct SRingShown {
        std::atomic<std::uint64_t> stored{0};
        std::atomic<std::uint64_t> span{0};
        std::atomic<bool> memoryLimitExceeded{false};
        std::atomic<std::uint64_t> memoryUsed{0};
    };

    // The record status as cells that one thread writes and any thread reads; date-times are
    // their ticks. recordStatus copies them into an SRecordStatus.
    template <class T> using Cell = std::atomic<T>;
    struct SStatusCells {
        Cell<std::uint32_t> status{SRecordStatus::NOT_STARTED};
        Cell<std::uint64_t> periodicPretriggerFrames{0}, periodicPosttriggerFrames{0},
            periodicFramesAcquired{0}, periodicDroppedFrames{0}, periodicFramesWritten{0};
        Cell<std::uint64_t> queueSize{0};
        Cell<std::uint32_t> periodicPretriggerDuration{0}, periodicPosttriggerDuration{0};
        Cell<std::int64_t> periodicStartTime{0}, periodicEndTime{0}, periodicStartCameraTime{0},
            periodicEndCameraTime{0};
        Cell<std::uint32_t> periodicDuration{0};
        Cell<std::uint64_t> periodicSamplesAcquired{0};
        Cell<std::uint64_t> pretriggerFrames{0}, posttriggerFrames{0}, framesAcquired{0}, droppedFrames{0},
            framesWritten{0}, framesTooLarge{0};
        Cell<std::int64_t> startTime{0}, endTime{0}, startCameraTime{0}, endCameraTime{0};
        Cell<std::uint32_t> pretriggerDuration{0}, posttriggerDuration{0}, duration{0};
        Cell<bool> memoryLimitExceeded{false}, unableToWriteFramesToFile{false};
        Cell<float> writeRate{0.0f};
        Cell<bool> periodic{false}, periodicManualStop{false};
        Cell<std::uint64_t> periodicNumSamples{0};
        Cell<bool> queueUsed{false}, posttriggerEnabled{false};
        Cell<std::uint64_t> memoryUsed{0}; // bytes of the acquisition buffer's slots
        // Set when a record set begins on the acquisition thread: the file name shows empty until
        // the record worker names the new file (under the lock).
        Cell<bool> filenameCleared{false};
        mutable std::mutex filenameLock; // never taken by the acquisition thread
        tyx::CString filename;
    };

    // A rate over a window of 16 tick intervals (the camera's frame rate, the file's write rate).
    struct SRateWindow {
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
    struct SGeometry {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        std::uint16_t framesPerPacket = 0; // as given; 0 counts as 1
        tyx::SGuid pixelType{};
        std::uint32_t frameSize = 0;
        tyx::reduce::IFilterPtr triggerFilter;
        tyx::reduce::IFilterPtr copyFilter;
    };
    using GeometryPtr = std::shared_ptr<const SGeometry>;

    // How a packet of the current record is stored.
    enum class EStore { Stored, Skipped, Full };

    void SetBufferFrameSize(unsigned int frameSize);
    // A buffer prepared (and not claimed by a record) for another frame size than the current one
    // is prepared anew for the current size, as strictly as it was first; false when that fails,
    // which leaves nothing prepared and says so in the log.
    bool ReprepareForFrameSize();
    void RebuildPretrigger(const SPretriggerOptions& options);
    void ReleasePretrigger();
    void PublishRing();
    // Turns the ring off for a rebuild; false, leaving it, while a record holds it.
    bool StopRingUnlessHeld();
    void ResyncTableStream(CPreallocator::SState* stream, std::uint64_t blocks);
    unsigned char* RingSlot(std::uint64_t k) const;
    unsigned char* BufferSlot(const SRecordBufferState* layout, std::uint64_t k) const;

    // The acquisitions' queue set-up and tear-down.
    void BeginFeed(std::uint32_t frameSize);
    void EndFeed();

    // Intake steps (RecorderIntake.cpp).
    std::uint32_t Tick() const { return m_tick(); }
    void MeasureRate(std::uint32_t now, std::uint32_t n);
    bool Fires(const SGeometry& g, std::uint32_t code, const void* data, unsigned int size) const;
    bool IdlePacket(const SGeometry& g, void* data, unsigned int size, std::uint32_t n, std::uint64_t base,
                    std::uint64_t period, std::uint32_t now);
    void StorePretrigger(const SGeometry& g, void* data, unsigned int size, std::uint32_t n,
                         std::uint64_t base, std::uint64_t period, std::uint32_t now);
    bool BeginRecord(std::uint32_t now);
    bool AcquirePacket(const SGeometry& g, void* data, unsigned int size, std::uint32_t n, std::uint64_t base,
                       std::uint64_t period, std::uint32_t now);
    EStore StoreRecordFrame(const SGeometry& g, void* data, unsigned int size, std::uint32_t i,
                            std::uint64_t stamp, SRecordBufferState*& layout);
    bool EndTestMet() const;
    void EndRecord();
    bool ShowPacket(std::uint32_t e);
    std::uint32_t ResolveTrigger(const tyx::CString& field, bool invert, bool enabled) const;
    void EndRecordForGeometry();
    // Acquisition state 0 from outside the intake; the packet in flight finishes first, then the
    // record worker is woken. False when no record was under way.
    bool EndAcquisitionFromOutside();
    GeometryPtr LoadGeometry() const;
    void StoreGeometry(GeometryPtr geometry);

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
};

} // namespace tyx::ir
