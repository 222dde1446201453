#pragma once
// The clock by which the record settings arm their date-and-time timers. By default the local
// date and time; a test sets a fixed one to play the end of a wait longer than a timer holds.
#include <QDateTime>

namespace tyx::ir::recordsettings {

using Clock = QDateTime (*)();

// The time now by the current clock.
QDateTime Now();
// Replaces the clock (null restores the default); the previous one is returned.
Clock SetClock(Clock clock);

} // namespace tyx::ir::recordsettings
