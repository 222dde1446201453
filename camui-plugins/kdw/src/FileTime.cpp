// File times through tyx::CDateTime, and the NUC store's byte counts as text.
#include "FileTime.h"

#include "tyx/DateTime.h"

namespace {

constexpr int kMillisecondUnit = 2;
constexpr std::int64_t kTicksPerMillisecond = tyx::CDateTime::kTicksPerMillisecond;

} // namespace

QDateTime FileTimeToDateTime(std::uint64_t ticks) {
    // The division is done unsigned, so a count above the signed range is not read as negative;
    // the quotient then fits the signed type. It cuts, not rounds: at 10000 ticks a millisecond,
    // 19999 ticks give 1 ms.
    const auto milliseconds = static_cast<std::int64_t>(ticks / std::uint64_t(kTicksPerMillisecond));
    const tyx::SDateTime at = tyx::CDateTime::NewTimestamp(milliseconds, kMillisecondUnit).ToSDateTime();
    return QDateTime(QDate(at.year, at.month, at.day), QTime(at.hour, at.minute, at.second, at.millisecond),
                     Qt::UTC);
}

std::uint64_t DateTimeToFileTime(const QDateTime& time) {
    if (!time.isValid())
        return 0;
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    const tyx::CDateTime at = tyx::CDateTime::NewYMDHMS(date.year(), date.month(), date.day(), clock.hour(),
                                                        clock.minute(), clock.second(), clock.msec());
    // Ticks are signed here; a negative count cast straight to unsigned would turn into a huge,
    // far-future time.
    return at.ticks() > 0 ? std::uint64_t(at.ticks()) : 0;
}

QString NucByteSizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKB = 1024;
    constexpr std::uint64_t kMB = kKB * 1024;
    constexpr std::uint64_t kGB = kMB * 1024;
    // The largest unit is tested first, as a count of gigabytes passes the smaller limits too.
    // 1536 bytes fail the first two tests and give "1.50 KB"; 1023 give "1023 B".
    if (bytes >= kGB)
        return QStringLiteral("%1 GB").arg(double(bytes) / double(kGB), 0, 'f', 2);
    if (bytes >= kMB)
        return QStringLiteral("%1 MB").arg(double(bytes) / double(kMB), 0, 'f', 2);
    if (bytes >= kKB)
        return QStringLiteral("%1 KB").arg(double(bytes) / double(kKB), 0, 'f', 2);
    return QStringLiteral("%1 B").arg(bytes);
}
