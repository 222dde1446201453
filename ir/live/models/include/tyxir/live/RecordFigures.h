#pragma once
// The figures the record settings show beside a pre- or post-trigger phase and beside the record
// memory: how long, how fast and how many frames. Rates come from the camera or the options and
// may be 0, negative or NaN; such rates give the zero answers below and are never divided by.
//
// Durations are QTime values of milliseconds. One of 24 hours or more is an invalid QTime that
// still carries its milliseconds (QTime::fromMSecsSinceStartOfDay), as QML shows it.
#include "tyx/ir/RecordOptions.h"
#include "tyxir/Export.h"

#include <QTime>

#include <cstdint>

namespace tyx::ir {

// How long the possible frames last at `rate` frames per second; 00:00:00 for a rate that is not
// positive.
TYXIR_EXPORT QTime MaxDurationPossible(std::uint64_t frames, float rate);

// A phase by duration lasts its time span, and so does one by frame count under a limiter that
// stretches the buffer. Otherwise the frame count at the limiter's rate (when on) or the
// camera's; an invalid, null time when that rate is not positive. Milliseconds keep 32 bits.
TYXIR_EXPORT QTime ExpectedDuration(const SPretriggerOptions& phase, float cameraRate);

// The camera's rate without a limiter, the limiter's rate with a frame-rate limit, and the frame
// count over the time span when the buffer is stretched (0 for a span of 0).
TYXIR_EXPORT double ExpectedRecordRate(const SPretriggerOptions& phase, float cameraRate);

// A phase by frame count holds its count, and so does one by duration whose buffer is stretched;
// otherwise the time span at the limiter's or the camera's rate, truncated; 0 for a rate that is
// not positive.
TYXIR_EXPORT std::uint64_t ExpectedFrames(const SPretriggerOptions& phase, float cameraRate);

} // namespace tyx::ir
