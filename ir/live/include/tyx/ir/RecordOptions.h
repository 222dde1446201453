#pragma once
// The option records that steer a recording: what ends a record and where it is gathered, the
// pre- and post-trigger buffers, and how record files are named. Plain values, copied by the
// recorder; tyx::ir::CRecorder names them as its own members (CRecorder::SRecordOptions …).
#include "tyx/String.h"
#include "tyx/ir/TimeSpan.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

// The enumerators are the words of the record settings file.
enum class ERecordMode : std::int32_t { ToMemory = 0, ToDisk = 1 };
enum class ERecordType : std::int32_t { NumFrames = 0, TimeSpan = 1, StartStop = 2 };
enum class EPretriggerRecordType : std::int32_t { NumFrames = 0, TimeSpan = 1 };
enum class EPretriggerLimitType : std::int32_t { FrameRate = 0, StretchBuffer = 1 };

struct TYXIR_EXPORT SRecordOptions {
    ERecordMode mode = ERecordMode::ToDisk;
    ERecordType type = ERecordType::StartStop;
    std::uint64_t numFrames = 100; // also the buffer of a "StartStop" record to memory
    STimeSpan timeSpan{0, 1, 0, 0};
    bool periodic = false;
    STimeSpan periodicTimeSpan{0, 1, 0, 0}; // between the starts of two samples
    bool periodicManualStop = false;
    std::uint64_t periodicNumSamples = 10;
    bool periodicSingleFile = true;
    bool useAcquisitionRate = false;
    float acquisitionRate = 30.0f; // frames per second
    bool useDisplay = true;
    bool useDisplayRate = true;
    float displayRate = 30.0f; // frames per second

    std::int64_t timeSpanMS() const noexcept { return timeSpan.toMilliseconds(); }
    std::int64_t periodicTimeSpanMS() const noexcept { return periodicTimeSpan.toMilliseconds(); }
    // Least milliseconds between two stored packets; 0 without a rate limit.
    std::int64_t acquireDeadTime() const noexcept;
    // Least milliseconds between two displayed packets, whether or not the limit is on.
    std::int64_t displayDeadTime() const noexcept;
};

// Serves both the pre-trigger buffer and the post-trigger phase.
struct TYXIR_EXPORT SPretriggerOptions {
    bool enabled = false;
    EPretriggerRecordType recordType = EPretriggerRecordType::TimeSpan;
    std::uint64_t numFrames = 100;
    bool useFrameRateLimiter = false;
    EPretriggerLimitType frameRateLimitType = EPretriggerLimitType::FrameRate;
    float frameRate = 30.0f; // the limit; with "TimeSpan" it also sizes the pre-trigger buffer
    STimeSpan timeSpan{0, 0, 10, 0};

    // Least milliseconds between two stored packets.
    std::uint32_t deadTime() const noexcept;
    // The rate counts only through its dead time, and not at all while the limiter is off.
    bool equals(const SPretriggerOptions& other) const noexcept;
};

struct TYXIR_EXPORT SFileNameOptions {
    tyx::CString directory;
    bool usePrefix = true;
    tyx::CString prefix{"Rec"};
    bool useCameraIdentity = false;
    bool useSuffix = false;
    tyx::CString suffix{"IR"};
    bool useCount = true;
    std::uint32_t countStep = 1;
    std::uint32_t countDigits = 4; // zero-padded
    bool useTime = false;
    bool useOverwriteProtection = true;
    bool preview = false; // previewTime stands for the time and the counter does not advance
    tyx::CString previewTime;
};

} // namespace tyx::ir
