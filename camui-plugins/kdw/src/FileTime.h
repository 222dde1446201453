#pragma once
// The cameras' file times and sizes as the NUC views show them.
//
// A file time counts 100-nanosecond ticks since 1601-01-01 00:00 UTC, the count that
// tyx::CDateTime keeps; the conversions go through it and keep whole milliseconds (a QDateTime
// holds no finer time).
#include <QDateTime>
#include <QString>

#include <cstdint>

// The UTC date-time of a file time, cut to the millisecond.
QDateTime FileTimeToDateTime(std::uint64_t ticks);
// The file time of a date-time (taken in UTC) in whole milliseconds; 0 for an invalid date-time or
// one before 1601.
std::uint64_t DateTimeToFileTime(const QDateTime& time);

// A byte count of the NUC store: "%1 GB", "%1 MB" or "%1 KB" with two decimals from 1024 bytes
// on (powers of 1024), else "%1 B" with the integer.
QString NucByteSizeText(std::uint64_t bytes);
