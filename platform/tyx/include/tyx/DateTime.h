#pragma once
// tyx::CDateTime, a date and time of the proleptic Gregorian calendar with 100-nanosecond
// resolution, and tyx::SDateTime, its plain record for C interfaces.
//
// A CDateTime is a signed count of 100-nanosecond ticks since 1601-01-01 00:00:00 (the epoch of
// the timestamps that cameras and movie files carry). The zero (default) date-time is the epoch
// itself. Years from 0 to 9999 are valid; year 0 is a leap year, as in the proleptic calendar,
// and stands for times that carry no date (a day of the year only, as IRIG time codes give).
// The difference of two date-times is a CDateTime holding the elapsed ticks.
//
// Timestamp units (GetTimestamp, SetTimestamp, NewTimestamp): 0 = 100 ns ticks, 1 =
// microseconds, 2 = milliseconds, 3 = seconds; any other unit counts as 0.
#include "tyx/Export.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx {

struct TYX_EXPORT SDateTime {
    std::int32_t year;
    std::uint8_t month;  // 1 to 12
    std::uint8_t day;    // day of the month, 1 to 31
    std::uint8_t hour;   // 0 to 23
    std::uint8_t minute; // 0 to 59
    std::uint8_t second; // 0 to 59
    std::uint8_t ticks;  // 100 ns ticks within the microsecond, 0 to 9
    std::uint16_t millisecond;
    std::uint16_t microsecond; // within the millisecond, 0 to 999
};

class TYX_EXPORT CDateTime {
public:
    static constexpr std::int64_t kTicksPerMicrosecond = 10;
    static constexpr std::int64_t kTicksPerMillisecond = 10000;
    static constexpr std::int64_t kTicksPerSecond = 10000000;
    static constexpr std::int64_t kTicksPerDay = 864000000000;

    constexpr CDateTime() noexcept = default;
    // Out-of-range fields are carried into the next larger field (61 seconds are a minute and a
    // second), as normalising calendar code does.
    CDateTime(const SDateTime& record) noexcept;
    // A time of year 0 read from the IRIG time-range text "DDD:HH:MM:SS.uuuuuu": day of the year
    // (1 to 366), hour (0 to 23), minute and second (0 to 59), each a run of decimal digits, and
    // an optional fraction of a second of one to seven digits (".5" is half a second, ".000250"
    // 250 microseconds). Blanks around the text are allowed. A text of any other form, or a field
    // out of its range, gives the zero date-time (the epoch), which no such text can give:
    // callers tell an unreadable text by IsZero().
    explicit CDateTime(const CString& irigText) noexcept;

    // The current local time.
    CDateTime& Now();
    // The current time in UTC.
    CDateTime& NowUTC();
    static CDateTime NewNow() { return CDateTime().Now(); }
    static CDateTime NewNowUTC() { return CDateTime().NowUTC(); }
    static constexpr CDateTime Zero() noexcept { return CDateTime(); }
    bool IsZero() const noexcept { return m_ticks == 0; }

    std::uint64_t GetTimestamp(int unit = 0) const noexcept;
    CDateTime& SetTimestamp(std::int64_t value, int unit = 0) noexcept;
    static CDateTime NewTimestamp(long long value, int unit = 0) noexcept {
        return CDateTime().SetTimestamp(value, unit);
    }
    // The signed tick count since the epoch.
    std::int64_t ticks() const noexcept { return m_ticks; }

    // Year, day of the year (1 to 366), time of day.
    CDateTime& SetYYDHMS(int year, int dayOfYear, int hour, int minute, int second, int millisecond,
                         int microsecond) noexcept;
    static CDateTime NewYYDHMS(int year, int dayOfYear, int hour, int minute, int second, int millisecond,
                               int microsecond) noexcept {
        return CDateTime().SetYYDHMS(year, dayOfYear, hour, minute, second, millisecond, microsecond);
    }
    // The same in year 0 (a time without a date).
    static CDateTime NewYDHMS(int dayOfYear, int hour, int minute, int second, int millisecond,
                              int microsecond) noexcept {
        return NewYYDHMS(0, dayOfYear, hour, minute, second, millisecond, microsecond);
    }
    // Year, month, day of the month, time of day.
    CDateTime& SetYMDHMS(int year, int month, int day, int hour, int minute, int second, int millisecond = 0,
                         int microsecond = 0) noexcept;
    static CDateTime NewYMDHMS(int year, int month, int day, int hour, int minute, int second,
                               int millisecond = 0, int microsecond = 0) noexcept {
        return CDateTime().SetYMDHMS(year, month, day, hour, minute, second, millisecond, microsecond);
    }

    SDateTime ToSDateTime() const noexcept;
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetDayOfYear() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    int GetMillisecond() const noexcept;
    int GetMicrosecond() const noexcept;
    int year() const noexcept { return GetYear(); }
    int month() const noexcept { return GetMonth(); }
    int day() const noexcept { return GetDay(); }
    int dayOfYear() const noexcept { return GetDayOfYear(); }
    int hour() const noexcept { return GetHour(); }
    int minute() const noexcept { return GetMinute(); }
    int second() const noexcept { return GetSecond(); }
    int millisecond() const noexcept { return GetMillisecond(); }
    int microsecond() const noexcept { return GetMicrosecond(); }

    // Month and day of the month of a day of the year (1 to 365, or 366 in leap years); false
    // and both untouched for a day outside the year.
    static bool GetDayInMonth(int year, int dayOfYear, int& month, int& day) noexcept;
    static bool IsLeapYear(int year) noexcept;
    static int DaysInMonth(int year, int month) noexcept;

    // The date-time as text. Placeholders: %Y year (4 digits), %y year (2 digits), %m and %n
    // month (2 digits), %D and %d day of the month (2 digits), %j day of the year (3 digits),
    // %H hour, %i hour on the 12-hour clock (01 to 12), %M minute, %S second (2 digits each), %p
    // "AM" before noon and "PM" from noon, %T millisecond (3 digits), %U microsecond within the
    // millisecond (3 digits), %(irig) the IRIG time of day "HH:MM:SS.mmm", %% a per cent sign.
    // Any other character is copied.
    CString Format(const char* format) const;

    friend constexpr bool operator==(const CDateTime& a, const CDateTime& b) noexcept {
        return a.m_ticks == b.m_ticks;
    }
    friend constexpr auto operator<=>(const CDateTime& a, const CDateTime& b) noexcept {
        return a.m_ticks <=> b.m_ticks;
    }
    friend constexpr CDateTime operator-(const CDateTime& a, const CDateTime& b) noexcept {
        return CDateTime(a.m_ticks - b.m_ticks);
    }
    friend constexpr CDateTime operator+(const CDateTime& a, const CDateTime& b) noexcept {
        return CDateTime(a.m_ticks + b.m_ticks);
    }
    CDateTime& AddTicks(std::int64_t ticks) noexcept {
        m_ticks += ticks;
        return *this;
    }

private:
    explicit constexpr CDateTime(std::int64_t ticks) noexcept : m_ticks(ticks) {}

    std::int64_t m_ticks = 0;
};

} // namespace tyx
