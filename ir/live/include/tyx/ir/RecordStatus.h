#pragma once
// The status records of a recording: tyx::ir::SRecordStatus, the recorder's live counters, and
// tyx::ir::SPretriggerStatus, the state of its pre-trigger buffer. tyx::ir::CRecorder names them
// as its own members and hands out copies.
//
// Counters whose names begin with "periodic" add up over all samples of one recording; the others
// describe the current record. Durations are milliseconds.
#include "tyx/DateTime.h"
#include "tyx/String.h"
#include "tyx/ir/RecordOptions.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

struct TYXIR_EXPORT SRecordStatus {
    // Values of status.
    enum EStatus : std::uint32_t {
        NOT_STARTED = 0,
        RECORDING = 1, // the first frame of a record was acquired
        WRITING = 2,   // the acquisition of a record has ended
        DONE = 3,
        STOPPING = 4, // the last record was written, or the last sample taken
        STARTING = 5,
        WAITING = 6, // a periodic recording waits for its next sample
    };

    std::uint32_t status = NOT_STARTED;
    std::uint64_t periodicPretriggerFrames = 0;
    std::uint64_t periodicPosttriggerFrames = 0;
    std::uint64_t periodicFramesAcquired = 0;
    std::uint64_t periodicDroppedFrames = 0; // all ones when the frames carry no counter
    std::uint64_t periodicFramesWritten = 0;
    std::uint64_t queueSize = 0; // acquisition buffer capacity in frames, pre-trigger part included
    std::uint64_t queueFrames = 0;
    std::uint32_t periodicPretriggerDuration = 0;
    std::uint32_t periodicPosttriggerDuration = 0;
    tyx::CDateTime periodicStartTime;
    tyx::CDateTime periodicEndTime;
    tyx::CDateTime periodicStartCameraTime;
    tyx::CDateTime periodicEndCameraTime;
    std::uint32_t periodicDuration = 0;
    std::uint64_t periodicSamplesAcquired = 0;
    std::uint64_t pretriggerFrames = 0;
    std::uint64_t posttriggerFrames = 0;
    std::uint64_t framesAcquired = 0;
    std::uint64_t droppedFrames = 0;
    std::uint64_t framesTooLarge = 0; // frames larger than the buffer's slots, not stored
    std::uint64_t framesWritten = 0;
    tyx::CDateTime startTime;
    tyx::CDateTime endTime;
    tyx::CDateTime startCameraTime;
    tyx::CDateTime endCameraTime;
    std::uint32_t pretriggerDuration = 0;
    std::uint32_t posttriggerDuration = 0;
    std::uint32_t duration = 0;
    bool memoryLimitExceeded = false; // the acquisition buffer got less memory than it asked for
    bool unableToWriteFramesToFile = false;
    tyx::CString filename;
    float writeRate = 0.0f; // frames per second
    bool periodic = false;
    bool periodicManualStop = false;
    std::uint64_t periodicNumSamples = 0;
    std::uint64_t memoryUsed = 0; // bytes
    bool queueUsed = false;       // the acquisition buffer is a ring queue
    bool posttriggerEnabled = false;
};

struct TYXIR_EXPORT SPretriggerStatus {
    bool enabled = false;
    bool active = false; // set up and taking frames
    EPretriggerRecordType recordType = EPretriggerRecordType::NumFrames;
    std::uint64_t numFrames = 0;
    std::uint64_t framesStored = 0;
    std::uint32_t timeSpanMs = 0;
    std::uint32_t durationStoredMs = 0; // oldest to newest stored frame
    bool full = false;
    bool memoryLimitExceeded = false;
    std::uint64_t memoryUsed = 0; // bytes
};

} // namespace tyx::ir
