#pragma once
// The IRIG time of day of the recorder's time code as text "DDD:HH:MM:SS.mmm" (day of year,
// hours, minutes, seconds, milliseconds; no year) and as date-times.
//
// Reading (IrigStringToDateTime):
// - The text is split at ":"; six or more parts give an invalid date-time, and with five parts
//   the first (a year) is dropped.
// - Day of year, hours and minutes are taken from the front as far as the parts reach; missing
//   leading fields are 0 and a part that is no decimal int reads as 0.
// - The last part is seconds, optionally followed by "." and milliseconds: the first three
//   characters of the fraction are read as a plain number ("12.5" is 12 s and 5 ms; the movie
//   service's "SS.mmmuuu" keeps its milliseconds).
// - The result is the local date-time of year -1 (a leap year, as year 0 of the core library's
//   day count) on the day of year, and day of year 0 (no day field) reads as 1 January. A day
//   that year does not have, or a time of day outside 00:00:00.000 to 23:59:59.999, gives an
//   invalid date-time rather than a time somewhere else.
//
// Writing (DateTimeToIrigString): "%1:%2:%3:%4.%5" zero-padded to 3, 2, 2, 2 and 3 digits; an
// invalid date-time writes every field as 0.
#include "tyx/DateTime.h"
#include "tyx/cam/ui/Export.h"

#include <QDateTime>
#include <QString>

TYXCAMUI_EXPORT QDateTime IrigStringToDateTime(QString text);
TYXCAMUI_EXPORT QString DateTimeToIrigString(QDateTime time);
// The core library's date-time of year 0 with the day of year and time of day of `time`, for
// comparing with the times of day of frames.
TYXCAMUI_EXPORT tyx::CDateTime IrigTimeToDateTime(QDateTime time);
