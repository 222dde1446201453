#include "tyx/cam/ui/IrigTime.h"

#include <QStringList>

namespace {

// A decimal int, 0 when the text is none or does not fit.
int FieldOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The year that IRIG times are placed in: the year before year 1, a leap year.
constexpr int kIrigYear = -1;

} // namespace

QDateTime IrigStringToDateTime(QString text) {
    QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() >= 6)
        return {};
    if (parts.size() == 5)
        parts.removeFirst();
    int dayOfYear = 0, hours = 0, minutes = 0;
    if (parts.size() == 4)
        dayOfYear = FieldOf(parts.takeFirst());
    if (parts.size() == 3)
        hours = FieldOf(parts.takeFirst());
    if (parts.size() == 2)
        minutes = FieldOf(parts.takeFirst());
    const QStringList secondParts = parts.front().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const int seconds = FieldOf(secondParts.front());
    const int milliseconds = secondParts.size() > 1 ? FieldOf(secondParts.at(1).left(3)) : 0;

    int month = 1, day = 1;
    if (dayOfYear != 0 && !tyx::CDateTime::GetDayInMonth(0, dayOfYear, month, day))
        return {};
    const QTime time(hours, minutes, seconds, milliseconds);
    if (!time.isValid())
        return {};
    return QDateTime(QDate(kIrigYear, month, day), time, Qt::LocalTime);
}

QString DateTimeToIrigString(QDateTime time) {
    const bool valid = time.isValid();
    const QTime t = time.time();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(valid ? time.date().dayOfYear() : 0, 3, 10, QLatin1Char('0'))
        .arg(valid ? t.hour() : 0, 2, 10, QLatin1Char('0'))
        .arg(valid ? t.minute() : 0, 2, 10, QLatin1Char('0'))
        .arg(valid ? t.second() : 0, 2, 10, QLatin1Char('0'))
        .arg(valid ? t.msec() : 0, 3, 10, QLatin1Char('0'));
}

tyx::CDateTime IrigTimeToDateTime(QDateTime time) {
    if (!time.isValid())
        return tyx::CDateTime::NewYYDHMS(0, 0, 0, 0, 0, 0, 0);
    const QTime t = time.time();
    return tyx::CDateTime::NewYYDHMS(0, time.date().dayOfYear(), t.hour(), t.minute(), t.second(), t.msec(),
                                     0);
}
