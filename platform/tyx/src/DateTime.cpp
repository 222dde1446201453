#include "tyx/DateTime.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace tyx {
namespace {

// Days from 1970-01-01 to the given civil date, and back (the well-known algorithms over
// 400-year eras of the proleptic Gregorian calendar; they hold for year 0 and negative years).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct SCivil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

constexpr SCivil civilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Days from 1970-01-01 to 1601-01-01.
constexpr std::int64_t kEpochDays = daysFromCivil(1601, 1, 1);
static_assert(kEpochDays == -134774, "1601 epoch");

std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t unitTicks(int unit) noexcept {
    switch (unit) {
    case 1:
        return CDateTime::kTicksPerMicrosecond;
    case 2:
        return CDateTime::kTicksPerMillisecond;
    case 3:
        return CDateTime::kTicksPerSecond;
    default:
        return 1;
    }
}

struct SBroken {
    SCivil date;
    std::int64_t dayTicks; // ticks within the day
};

SBroken breakDown(std::int64_t ticks) noexcept {
    const std::int64_t days = floorDiv(ticks, CDateTime::kTicksPerDay);
    return {civilFromDays(days + kEpochDays), ticks - days * CDateTime::kTicksPerDay};
}

std::int64_t makeTicks(std::int64_t daysSince1970, std::int64_t hour, std::int64_t minute,
                       std::int64_t second, std::int64_t millisecond, std::int64_t microsecond) noexcept {
    return (daysSince1970 - kEpochDays) * CDateTime::kTicksPerDay + hour * 36000000000LL +
           minute * 600000000LL + second * CDateTime::kTicksPerSecond +
           millisecond * CDateTime::kTicksPerMillisecond + microsecond * CDateTime::kTicksPerMicrosecond;
}

constexpr int kCumulativeDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

} // namespace

bool CDateTime::IsLeapYear(int year) noexcept {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CDateTime::DaysInMonth(int year, int month) noexcept {
    if (month < 1 || month > 12)
        return 0;
    const int leap = IsLeapYear(year) ? 1 : 0;
    return kCumulativeDays[leap][month] - kCumulativeDays[leap][month - 1];
}

bool CDateTime::GetDayInMonth(int year, int dayOfYear, int& month, int& day) noexcept {
    const int leap = IsLeapYear(year) ? 1 : 0;
    if (dayOfYear < 1 || dayOfYear > kCumulativeDays[leap][12])
        return false;
    int m = 1;
    while (dayOfYear > kCumulativeDays[leap][m])
        ++m;
    month = m;
    day = dayOfYear - kCumulativeDays[leap][m - 1];
    return true;
}

CDateTime::CDateTime(const SDateTime& r) noexcept {
    // Months carry into years first, then everything else is added as a count of ticks.
    std::int64_t year = r.year;
    std::int64_t month = r.month == 0 ? 1 : r.month;
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), 1) + (r.day == 0 ? 0 : r.day - 1);
    m_ticks = makeTicks(days, r.hour, r.minute, r.second, r.millisecond, r.microsecond) + r.ticks;
}

namespace {

// The decimal digits of text from pos, at most maxDigits of them; false without any.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t maxDigits, std::int64_t& value,
                std::size_t& digits) noexcept {
    value = 0;
    digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (digits == maxDigits)
            return false;
        value = value * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

} // namespace

CDateTime::CDateTime(const CString& irigText) noexcept {
    std::string_view text = irigText.view();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // Day, hour, minute, second: no field needs more than three digits, so none overflows.
    std::int64_t fields[4] = {};
    const std::int64_t limits[4][2] = {{1, 366}, {0, 23}, {0, 59}, {0, 59}};
    std::size_t pos = 0, digits = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != ':')
                return;
            ++pos;
        }
        if (!ReadDigits(text, pos, 3, fields[i], digits) || fields[i] < limits[i][0] ||
            fields[i] > limits[i][1])
            return;
    }
    std::int64_t fractionTicks = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::int64_t fraction = 0;
        if (!ReadDigits(text, pos, 7, fraction, digits))
            return;
        for (std::size_t d = digits; d < 7; ++d)
            fraction *= 10;
        fractionTicks = fraction;
    }
    if (pos != text.size())
        return;
    SetYYDHMS(0, int(fields[0]), int(fields[1]), int(fields[2]), int(fields[3]), 0, 0);
    m_ticks += fractionTicks;
}

CDateTime& CDateTime::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::int64_t since1970 = duration_cast<microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(since1970, 1000000));
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff: the local offset from UTC at that moment, daylight saving included.
    const std::int64_t offsetSeconds = local.tm_gmtoff;
    m_ticks = (since1970 + offsetSeconds * 1000000) * kTicksPerMicrosecond - kEpochDays * kTicksPerDay;
    return *this;
}

CDateTime& CDateTime::NowUTC() {
    using namespace std::chrono;
    const std::int64_t since1970 =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    m_ticks = since1970 * kTicksPerMicrosecond - kEpochDays * kTicksPerDay;
    return *this;
}

std::uint64_t CDateTime::GetTimestamp(int unit) const noexcept {
    return static_cast<std::uint64_t>(floorDiv(m_ticks, unitTicks(unit)));
}

CDateTime& CDateTime::SetTimestamp(std::int64_t value, int unit) noexcept {
    m_ticks = value * unitTicks(unit);
    return *this;
}

CDateTime& CDateTime::SetYYDHMS(int year, int dayOfYear, int hour, int minute, int second, int millisecond,
                                int microsecond) noexcept {
    const std::int64_t days = daysFromCivil(year, 1, 1) + (dayOfYear > 0 ? dayOfYear - 1 : 0);
    m_ticks = makeTicks(days, hour, minute, second, millisecond, microsecond);
    return *this;
}

CDateTime& CDateTime::SetYMDHMS(int year, int month, int day, int hour, int minute, int second,
                                int millisecond, int microsecond) noexcept {
    std::int64_t y = year;
    std::int64_t m = month < 1 ? 1 : month;
    y += (m - 1) / 12;
    m = (m - 1) % 12 + 1;
    const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(m), 1) + (day > 0 ? day - 1 : 0);
    m_ticks = makeTicks(days, hour, minute, second, millisecond, microsecond);
    return *this;
}

SDateTime CDateTime::ToSDateTime() const noexcept {
    const SBroken b = breakDown(m_ticks);
    SDateTime r{};
    r.year = static_cast<std::int32_t>(b.date.year);
    r.month = static_cast<std::uint8_t>(b.date.month);
    r.day = static_cast<std::uint8_t>(b.date.day);
    std::int64_t t = b.dayTicks;
    r.hour = static_cast<std::uint8_t>(t / 36000000000LL);
    t %= 36000000000LL;
    r.minute = static_cast<std::uint8_t>(t / 600000000LL);
    t %= 600000000LL;
    r.second = static_cast<std::uint8_t>(t / kTicksPerSecond);
    t %= kTicksPerSecond;
    r.millisecond = static_cast<std::uint16_t>(t / kTicksPerMillisecond);
    t %= kTicksPerMillisecond;
    r.microsecond = static_cast<std::uint16_t>(t / kTicksPerMicrosecond);
    r.ticks = static_cast<std::uint8_t>(t % kTicksPerMicrosecond);
    return r;
}

int CDateTime::GetYear() const noexcept {
    return ToSDateTime().year;
}
int CDateTime::GetMonth() const noexcept {
    return ToSDateTime().month;
}
int CDateTime::GetDay() const noexcept {
    return ToSDateTime().day;
}
int CDateTime::GetHour() const noexcept {
    return ToSDateTime().hour;
}
int CDateTime::GetMinute() const noexcept {
    return ToSDateTime().minute;
}
int CDateTime::GetSecond() const noexcept {
    return ToSDateTime().second;
}
int CDateTime::GetMillisecond() const noexcept {
    return ToSDateTime().millisecond;
}
int CDateTime::GetMicrosecond() const noexcept {
    return ToSDateTime().microsecond;
}

int CDateTime::GetDayOfYear() const noexcept {
    const SBroken b = breakDown(m_ticks);
    const std::int64_t days = floorDiv(m_ticks, kTicksPerDay) + kEpochDays;
    return static_cast<int>(days - daysFromCivil(b.date.year, 1, 1) + 1);
}

CString CDateTime::Format(const char* format) const {
    CString out;
    if (!format)
        return out;
    const SDateTime r = ToSDateTime();
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'Y':
            out.AppendFormat("%04d", r.year);
            break;
        case 'y':
            out.AppendFormat("%02d", ((r.year % 100) + 100) % 100);
            break;
        case 'm':
        case 'n':
            out.AppendFormat("%02d", r.month);
            break;
        case 'D':
        case 'd':
            out.AppendFormat("%02d", r.day);
            break;
        case 'j':
            out.AppendFormat("%03d", GetDayOfYear());
            break;
        case 'H':
            out.AppendFormat("%02d", r.hour);
            break;
        case 'i':
            // The 12-hour clock runs 12, 1, ..., 11: midnight and noon both read 12.
            out.AppendFormat("%02d", r.hour % 12 == 0 ? 12 : r.hour % 12);
            break;
        case 'p':
            out += r.hour < 12 ? "AM" : "PM";
            break;
        case 'M':
            out.AppendFormat("%02d", r.minute);
            break;
        case 'S':
            out.AppendFormat("%02d", r.second);
            break;
        case 'T':
            out.AppendFormat("%03d", r.millisecond);
            break;
        case 'U':
            out.AppendFormat("%03d", r.microsecond);
            break;
        case '%':
            out += '%';
            break;
        case '(':
            if (std::strncmp(p, "(irig)", 6) == 0) {
                out.AppendFormat("%02d:%02d:%02d.%03d", r.hour, r.minute, r.second, r.millisecond);
                p += 5;
                break;
            }
            [[fallthrough]];
        default:
            out += '%';
            out += *p;
            break;
        }
    }
    return out;
}

} // namespace tyx
