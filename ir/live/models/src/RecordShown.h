#pragma once
// How the record models show the recorder's figures: byte counts in GiB, milliseconds as QTime
// values, and the acquisition progress of a record. Internal to the record models.
#include "tyx/ir/RecordOptions.h"
#include "tyx/ir/RecordStatus.h"

#include <QTime>

#include <cstdint>

namespace tyx::ir::shown {

// The whole KiB times 2^-20.
inline double GiB(std::uint64_t bytes) {
    return static_cast<double>(bytes >> 10) * 9.5367431640625e-07;
}

// 0 when either operand is 0, so no quotient divides by zero.
inline double Quotient(double dividend, double divisor) {
    return dividend == 0.0 || divisor == 0.0 ? 0.0 : dividend / divisor;
}

// 24 hours or more give an invalid QTime that still carries its milliseconds.
inline QTime Milliseconds(std::uint32_t ms) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

// The fraction of a record acquired while it is recording, over the recorder's record options,
// post-trigger options and frame rate; every quotient with a zero operand is 0.
double AcquireProgress(const SRecordStatus& status, const SRecordOptions& record,
                       const SPretriggerOptions& post, float frameRate);

} // namespace tyx::ir::shown
