/*
 * Converts the camera's IRIG times, which name a day of the year but no year, to text, to
 * QDateTime and to the core library's time, and serves one movie record to the movie list. Both
 * ways into QDateTime place the day in a fixed leap year, so day 366 has a date and the day of the
 * year read back is the one put in. The movie object keeps its own copy of the record; only its
 * selection flag changes after construction.
 */
#include "SsdMovieFileInfoModel.h"

#include <cstring>

QString stringifyIrigTime(const kdwSIRIG& time) {
    // Copies of the packed fields: QString::arg takes its numbers by value.
    const uint day = time.day, hour = time.hour, minute = time.minute, second = time.second;
    const uint millisecond = time.millisecond, microsecond = time.microsecond;
    const QLatin1Char zero('0');
    QString text;
    text += QStringLiteral("%1").arg(day, 3, 10, zero);
    text += QLatin1Char(':');
    text += QStringLiteral("%1").arg(hour, 2, 10, zero);
    text += QLatin1Char(':');
    text += QStringLiteral("%1").arg(minute, 2, 10, zero);
    text += QLatin1Char(':');
    text += QStringLiteral("%1").arg(second, 2, 10, zero);
    text += QLatin1Char('.');
    text += QStringLiteral("%1").arg(millisecond, 3, 10, zero);
    text += QStringLiteral("%1").arg(microsecond, 3, 10, zero);
    return text;
}

QDateTime IrigDateTime(int dayOfYear, int hour, int minute, int second, int millisecond) {
    int month = 0, day = 0;
    // The library's year 0 and QDate's year -1 are both leap years, so month and day carry over
    // unchanged: day 60 is 29 February in both.
    if (!tyx::CDateTime::GetDayInMonth(0, dayOfYear, month, day))
        return QDateTime(QDate(0, 1, 1), QTime());
    return QDateTime(QDate(-1, month, day), QTime(hour, minute, second, millisecond), Qt::LocalTime);
}

QString DateTimeToIrigString(const QDateTime& time) {
    const QLatin1Char zero('0');
    const QTime t = time.time();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(time.date().dayOfYear(), 3, 10, zero)
        .arg(t.hour(), 2, 10, zero)
        .arg(t.minute(), 2, 10, zero)
        .arg(t.second(), 2, 10, zero)
        .arg(t.msec(), 3, 10, zero);
}

QDateTime IrigStringToDateTime(const QString& text) {
    QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() >= 6)
        return QDateTime(QDate(0, 1, 1), QTime());
    // With five fields the first is the year, which is dropped: 2020:060:12:30:15.250 is read as
    // 060:12:30:15.250.
    if (parts.size() == 5)
        parts.removeFirst();
    const auto number = [](const QString& part) {
        bool ok = false;
        const int value = part.toInt(&ok);
        return ok ? value : 0;
    };
    int day = 0, hour = 0, minute = 0;
    // The number of parts left after a take tells which field was taken, so short text fills from
    // the right: in 12:30:15 two parts remain after 12, which makes it the hour, and the day stays
    // 0.
    while (parts.size() > 1) {
        const int value = number(parts.takeFirst());
        if (parts.size() == 3)
            day = value;
        else if (parts.size() == 2)
            hour = value;
        else
            minute = value;
    }
    int second = 0, millisecond = 0;
    if (!parts.isEmpty()) {
        const QStringList pieces = parts.front().split(QLatin1Char('.'), Qt::KeepEmptyParts);
        second = number(pieces.front());
        // Long text has six digits here. The first three are the milliseconds, so 250125 gives 250
        // and the microseconds are dropped.
        if (pieces.size() > 1)
            millisecond = number(pieces.at(1).left(3));
    }
    // A day outside the year leaves month and day 0: an invalid date, shown as day 0.
    int month = 0, dayOfMonth = 0;
    tyx::CDateTime::GetDayInMonth(0, day, month, dayOfMonth);
    return QDateTime(QDate(-1, month, dayOfMonth), QTime(hour, minute, second, millisecond), Qt::LocalTime);
}

tyx::CDateTime IrigTimeToDateTime(const QDateTime& time) {
    const QTime t = time.time();
    return tyx::CDateTime::NewYYDHMS(0, time.date().dayOfYear(), t.hour(), t.minute(), t.second(), t.msec(),
                                     0);
}

SsdMovieFileInfoModel::SsdMovieFileInfoModel(int index, const kdwSSsdMovieInfo& info, QObject* parent)
    : QObject(parent), m_index(index), m_info(info) {}

QString SsdMovieFileInfoModel::name() const {
    // The camera's text may fill the whole field without its NUL.
    return QString::fromUtf8(m_info.name, static_cast<qsizetype>(strnlen(m_info.name, sizeof m_info.name)));
}

void SsdMovieFileInfoModel::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}
