// The IRIG time of day as text and as date-times: text tables against the fields they must give,
// texts printed back unchanged, and the core library's date-times of year 0.
#include "tyx/cam/ui/IrigTime.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <vector>

namespace {

struct SIrigText {
    const char* text;
    bool valid;
    int month, day, hour, minute, second, millisecond;
};

const std::vector<SIrigText> kTexts = {
    {"045:13:05:09.007", true, 2, 14, 13, 5, 9, 7},
    {"2024:045:13:05:09.007", true, 2, 14, 13, 5, 9, 7},
    // No day field: day of year 0 reads as 1 January.
    {"13:05:09", true, 1, 1, 13, 5, 9, 0},
    {"12.5", true, 1, 1, 0, 0, 12, 5},
    {"05:09.42", true, 1, 1, 0, 5, 9, 42},
    // One or two digits after the point are milliseconds as they stand, not a fraction.
    {"13:07:09.25", true, 1, 1, 13, 7, 9, 25},
    {"045:13:07:09.250", true, 2, 14, 13, 7, 9, 250},
    // The movie service's microseconds after the milliseconds are cut.
    {"100:01:02:03.004005", true, 4, 9, 1, 2, 3, 4},
    {"001:00:00:00.9999", true, 1, 1, 0, 0, 0, 999},
    // Year -1 is a leap year: day 60 is 29 February, day 366 the last of the year.
    {"060:00:00:00.000", true, 2, 29, 0, 0, 0, 0},
    {"366:23:59:59.999", true, 12, 31, 23, 59, 59, 999},
    {"1:2:3:4:5:6", false, 0, 0, 0, 0, 0, 0},
    {":::::", false, 0, 0, 0, 0, 0, 0},
    // Fields that are no numbers read as 0.
    {"abc:x1:05:09.007", true, 1, 1, 0, 5, 9, 7},
    {"045:13:05:zz.yy", true, 2, 14, 13, 5, 0, 0},
    {"", true, 1, 1, 0, 0, 0, 0},
    {"::::", true, 1, 1, 0, 0, 0, 0},
    {"99999999999:01:00:00.000", true, 1, 1, 1, 0, 0, 0},
    // Fields out of their ranges give no time rather than another one.
    {"367:00:00:00.000", false, 0, 0, 0, 0, 0, 0},
    {"25:00:00", false, 0, 0, 0, 0, 0, 0},
    {"00:61:00", false, 0, 0, 0, 0, 0, 0},
    {"-5:00:00:00", false, 0, 0, 0, 0, 0, 0},
};

TEST(IrigTime, TextsReadAsTheirFields) {
    for (const SIrigText& row : kTexts) {
        SCOPED_TRACE(row.text);
        const QDateTime time = IrigStringToDateTime(QString::fromUtf8(row.text));
        ASSERT_EQ(time.isValid(), row.valid);
        if (!row.valid)
            continue;
        EXPECT_EQ(time.date(), QDate(-1, row.month, row.day));
        EXPECT_EQ(time.time(), QTime(row.hour, row.minute, row.second, row.millisecond));
        EXPECT_EQ(time.timeSpec(), Qt::LocalTime);
    }
}

TEST(IrigTime, TextTimeTextIsUnchanged) {
    for (const char* text : {"045:13:05:09.007", "045:13:07:09.250", "001:00:00:00.000", "366:23:59:59.999",
                             "200:07:08:09.010"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DateTimeToIrigString(IrigStringToDateTime(text)), text);
    }
    EXPECT_EQ(DateTimeToIrigString(QDateTime(QDate(2024, 2, 14), QTime(13, 5, 9, 7))), "045:13:05:09.007");
    EXPECT_EQ(DateTimeToIrigString(QDateTime()), "000:00:00:00.000");
}

TEST(IrigTime, EveryDayOfYearPrintsBackUnchanged) {
    for (int day = 1; day <= 366; ++day) {
        const QString text = QStringLiteral("%1:13:07:09.250").arg(day, 3, 10, QLatin1Char('0'));
        SCOPED_TRACE(text.toStdString());
        const QDateTime time = IrigStringToDateTime(text);
        ASSERT_TRUE(time.isValid());
        EXPECT_EQ(time.date().dayOfYear(), day);
        EXPECT_EQ(DateTimeToIrigString(time), text);
        EXPECT_EQ(IrigTimeToDateTime(time), tyx::CDateTime::NewYYDHMS(0, day, 13, 7, 9, 250, 0));
    }
}

TEST(IrigTime, DateTimesKeepDayOfYearAndTimeOfDay) {
    EXPECT_EQ(IrigTimeToDateTime(IrigStringToDateTime("045:13:05:09.007")),
              tyx::CDateTime::NewYYDHMS(0, 45, 13, 5, 9, 7, 0));
    EXPECT_EQ(IrigTimeToDateTime(IrigStringToDateTime("366:23:59:59.999")),
              tyx::CDateTime::NewYYDHMS(0, 366, 23, 59, 59, 999, 0));
}

} // namespace
