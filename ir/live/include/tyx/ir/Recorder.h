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
//
// The state itself (locks, atomics, buffers, the worker) is a private record, defined in
// tyx/ir/internal/RecorderPrivate.h; this header shows what a caller may do.
#include "tyx/Array.h"
#include "tyx/Pixel.h"
#include "tyx/ir/AcquireBuffers.h"
#include "tyx/ir/Preallocator.h"
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/RecordBufferState.h"
#include "tyx/ir/RecordOptions.h"
#include "tyx/ir/RecordStatus.h"
#include "tyxir/Export.h"

#include <atomic>
#include <cstdint>
#include <memory>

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
    // sourceFilter is the frame filter the camera's description names: where families share the
    // pixel type, it picks the camera's own (tyx::reduce::CFilterFactory::Create).
    bool Connect(unsigned short width, unsigned short height, unsigned short framesPerPacket,
                 tyx::SGuid pixelType, unsigned int frameSize,
                 const tyx::CString& sourceFilter = tyx::CString());
    // A new geometry; a record under way ends first (as an abort), so no slot changes size under
    // the file writer.
    void SetFrameSize(unsigned short width, unsigned short height, unsigned short framesPerPacket,
                      tyx::SGuid pixelType, unsigned int frameSize,
                      const tyx::CString& sourceFilter = tyx::CString());
    void Disconnect();
    bool isConnected() const;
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
    bool autoRearm() const;
    void setAutoRearm(bool on);
    // The listener's record counter; 0 and nothing without a listener.
    unsigned int count() const;
    void setCount(unsigned int count);

    // Arming resolves the trigger fields by name (letter case ignored) against the header fields
    // of the pixel type. A start trigger that fires is cleared; the stop trigger stays in force.
    void Arm();
    void Disarm();
    bool isArmed() const;
    void SetStartTriggerField(const tyx::CString& field, bool invert, bool enabled);
    void SetStopTriggerField(const tyx::CString& field, bool invert, bool enabled);
    // The armed codes: (field index mod 256) + 1, + 0x1000 when inverted; 0 when off.
    std::uint32_t startTriggerCode() const;
    std::uint32_t stopTriggerCode() const;
    std::uint32_t lastStartTriggerCode() const;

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
    void StartAcquire();
    // The end of an acquisition, signalled to the record worker; the flag stays set until
    // InitRecord clears it, so a wait that comes late returns at once.
    void AcquireDone();
    void WaitForAcquireDone();
    bool IsDone() const;
    bool PosttriggerIsDone() const;
    bool isRecording() const;

    // The measured camera rate in frames per second, and the raw frame's bytes.
    float frameRate() const;
    unsigned int frameSize() const;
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
    bool isPrepared() const;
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
    // Writes the record file's end and hands the file to the recorder's write-out thread, which
    // waits for the disk and then reports the file (FileRecorded) or its failure
    // (unableToWriteFramesToFile); returns without waiting for the disk.
    void FinishFile();
    // Waits until every record file finished so far has reached the disk and been reported, or
    // has failed to. The end of a recording (RecordFinished) waits so before it reports.
    void WaitForFilesWritten();
    // Frames missing between two successive frame counters of a camera whose counter wraps
    // after max.
    static std::uint64_t MissingFrames(std::uint64_t last, std::uint64_t counter, std::uint64_t max);

private:
    friend struct SRecorderProbe; // the tests reach the members through it
    friend class CRecordWorker;
    struct SRecordFile; // the open record file, its header copy and frame buffer
    // The recorder's state (tyx/ir/internal/RecorderPrivate.h), with the records it is made of:
    // the pre-trigger ring, what is shown of it, the status cells, the rate window and the frame
    // geometry of a connection.
    struct SPrivate;
    struct SPretriggerRing;
    struct SRingShown;
    struct SStatusCells;
    struct SRateWindow;
    struct SGeometry;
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
    std::uint32_t Tick() const;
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

    std::unique_ptr<SPrivate> d;
};

} // namespace tyx::ir
