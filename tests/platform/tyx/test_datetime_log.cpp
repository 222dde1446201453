// Date and time: the calendar, the timestamp units, formatting and ordering; and the log.
#include "tyx/DateTime.h"
#include "tyx/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tyx::CDateTime;

TEST(CDateTime, TimestampsCountHundredNanosecondsSince1601) {
    EXPECT_EQ(CDateTime::Zero().GetTimestamp(0), 0u);
    EXPECT_EQ(CDateTime().GetYear(), 1601);
    EXPECT_EQ(CDateTime().GetMonth(), 1);
    EXPECT_EQ(CDateTime().GetDay(), 1);
    // 1970-01-01 is 116444736000000000 ticks after the epoch; rtc seconds map onto it.
    const CDateTime unixEpoch = CDateTime::NewYMDHMS(1970, 1, 1, 0, 0, 0);
    EXPECT_EQ(unixEpoch.GetTimestamp(0), 116444736000000000ull);
    const CDateTime rtc = CDateTime::NewTimestamp(1700000000LL * 10000000 + 116444736000000000LL, 0);
    EXPECT_STREQ(rtc.Format("%Y-%m-%D %H:%M:%S").c_str(), "2023-11-14 22:13:20");
    // The units: 0 ticks, 1 microseconds, 2 milliseconds, 3 seconds.
    const CDateTime t = CDateTime::NewTimestamp(123456789, 0);
    EXPECT_EQ(t.GetTimestamp(1), 12345678u);
    EXPECT_EQ(t.GetTimestamp(2), 12345u);
    EXPECT_EQ(t.GetTimestamp(3), 12u);
    EXPECT_EQ(CDateTime::NewTimestamp(5, 3).GetTimestamp(0), 50000000u);
    // Ten times GetTimestamp(1) of a difference is in the unit of GetTimestamp(0).
    const CDateTime a = CDateTime::NewYMDHMS(2024, 2, 29, 12, 0, 0, 250, 0);
    const CDateTime b = CDateTime::NewYMDHMS(2024, 3, 1, 12, 0, 1, 500, 7);
    EXPECT_EQ(10 * (b - a).GetTimestamp(1), b.GetTimestamp(0) - a.GetTimestamp(0));
    EXPECT_EQ((b - a).GetTimestamp(2), 86400000u + 1250u);
}

TEST(CDateTime, FieldsFormatAndDayOfYear) {
    const CDateTime t = CDateTime::NewYMDHMS(2023, 12, 31, 23, 59, 58, 123, 456);
    EXPECT_EQ(t.GetDayOfYear(), 365);
    EXPECT_EQ(t.GetMillisecond(), 123);
    EXPECT_EQ(t.GetMicrosecond(), 456);
    struct SCase {
        const char* format;
        const char* expected;
    };
    const SCase cases[] = {
        {"%Y-%m-%D %H:%M:%S.%T%U", "2023-12-31 23:59:58.123456"},
        {"%n/%D/%Y", "12/31/2023"},
        {"%j:%H:%M:%S.%T", "365:23:59:58.123"},
        {"%j:%(irig)", "365:23:59:58.123"},
        {"100%% %q", "100% %q"},
        {"", ""},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(t.Format(c.format).c_str(), c.expected) << c.format;
    // The SDateTime record round-trips, and overflowing fields carry.
    const tyx::SDateTime r = t.ToSDateTime();
    EXPECT_EQ(CDateTime(r), t);
    tyx::SDateTime carry{2023, 12, 31, 23, 59, 60, 0, 0, 0};
    EXPECT_STREQ(CDateTime(carry).Format("%Y-%m-%D %H:%M:%S").c_str(), "2024-01-01 00:00:00");
}

TEST(CDateTime, TwelveHourClock) {
    // The hours around both changes of the marker, where a modulo alone would read 00.
    struct SCase {
        int hour;
        const char* expected;
    };
    const SCase cases[] = {
        {0, "12:05:09 AM"},  {1, "01:05:09 AM"},  {11, "11:05:09 AM"},
        {12, "12:05:09 PM"}, {13, "01:05:09 PM"}, {23, "11:05:09 PM"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(CDateTime::NewYMDHMS(2024, 2, 29, c.hour, 5, 9).Format("%i:%M:%S %p").c_str(),
                     c.expected)
            << c.hour;
}

TEST(CDateTime, YearZeroTimesWithoutDate) {
    // IRIG times carry a day of the year only: year 0, a leap year of the proleptic calendar.
    const CDateTime t = CDateTime::NewYYDHMS(0, 366, 1, 2, 3, 4, 5);
    EXPECT_EQ(t.GetYear(), 0);
    EXPECT_EQ(t.GetDayOfYear(), 366);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 31);
    EXPECT_STREQ(t.Format("%j:%(irig)").c_str(), "366:01:02:03.004");
    EXPECT_EQ(CDateTime::NewYDHMS(60, 0, 0, 0, 0, 0), CDateTime::NewYYDHMS(0, 60, 0, 0, 0, 0, 0));
    // Every day of year 0 maps to a month and day and back.
    for (int doy = 1; doy <= 366; ++doy) {
        int month = 0, day = 0;
        ASSERT_TRUE(CDateTime::GetDayInMonth(0, doy, month, day));
        EXPECT_EQ(CDateTime::NewYMDHMS(0, month, day, 0, 0, 0).GetDayOfYear(), doy);
    }
    int month = 0, day = 0;
    EXPECT_TRUE(CDateTime::GetDayInMonth(0, 60, month, day));
    EXPECT_EQ(month, 2);
    EXPECT_EQ(day, 29);
    EXPECT_FALSE(CDateTime::GetDayInMonth(2023, 366, month, day));
    EXPECT_FALSE(CDateTime::GetDayInMonth(2023, 0, month, day));
}

TEST(CDateTime, IrigTimeRangeText) {
    const struct {
        const char* text;
        CDateTime expected; // zero: unreadable
    } cases[] = {
        {"045:13:07:09.250123", CDateTime::NewYDHMS(45, 13, 7, 9, 250, 123)},
        {"001:00:00:00.000000", CDateTime::NewYDHMS(1, 0, 0, 0, 0, 0)},
        {"366:23:59:59.999999", CDateTime::NewYDHMS(366, 23, 59, 59, 999, 999)},
        {" 045:13:07:09 ", CDateTime::NewYDHMS(45, 13, 7, 9, 0, 0)},
        {"045:13:07:09.5", CDateTime::NewYDHMS(45, 13, 7, 9, 500, 0)},
        {"45:1:2:3.0000001", CDateTime::NewYDHMS(45, 1, 2, 3, 0, 0).AddTicks(1)},
        {"", CDateTime()},
        {"garbage", CDateTime()},
        {"13:07:09.250", CDateTime()},
        {"000:13:07:09.250000", CDateTime()},
        {"367:13:07:09.250000", CDateTime()},
        {"045:24:07:09.250000", CDateTime()},
        {"045:13:60:09.250000", CDateTime()},
        {"045:13:07:60.250000", CDateTime()},
        {"045:13:07:09.", CDateTime()},
        {"045:13:07:09.12345678", CDateTime()},
        {"045:13:07:09.25x", CDateTime()},
        {"045:-1:07:09", CDateTime()},
        {"0045:13:07:09", CDateTime()},
        {"2024:045:13:07:09", CDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CDateTime parsed{tyx::CString(c.text)};
        EXPECT_EQ(parsed, c.expected);
        EXPECT_EQ(parsed.IsZero(), c.expected.IsZero());
    }
}

TEST(CDateTime, OrderingAndNow) {
    const CDateTime early = CDateTime::NewYYDHMS(0, 10, 5, 0, 0, 0, 0);
    const CDateTime late = CDateTime::NewYYDHMS(0, 10, 5, 0, 0, 0, 1);
    EXPECT_LT(early, late);
    EXPECT_LE(early, early);
    EXPECT_GT(late, early);
    EXPECT_GE(late, late);
    EXPECT_EQ(early, CDateTime::NewYYDHMS(0, 10, 5, 0, 0, 0, 0));
    EXPECT_NE(early, late);
    const CDateTime now = CDateTime::NewNow();
    EXPECT_GE(now.GetYear(), 2024);
    EXPECT_GT(now, CDateTime::NewYMDHMS(2020, 1, 1, 0, 0, 0));
    const CDateTime utc = CDateTime::NewNowUTC();
    // Local time is within a day of UTC.
    const std::int64_t diff = now.ticks() - utc.ticks();
    EXPECT_LT(diff < 0 ? -diff : diff, CDateTime::kTicksPerDay);
}

TEST(CLog, WholeLinesReachListeners) {
    std::vector<std::string> lines;
    tyx::CLog& log = tyx::logger();
    log.setEcho(false);
    const int id = log.AddListener([&lines](const tyx::CString& line) { lines.push_back(line.str()); });
    log.WriteLine("CRegisterHandler::Read: reg addr 0x%08X doesn't exist.", 0x1234u);
    log.Write("part %d, ", 1);
    log.Write("part %d", 2);
    log.WriteLine("; end");
    log.WriteUnformatted("100% literal %s\n");
    log.WriteUnformatted("two\nlines ");
    log.WriteLine("joined");
    tyxLogWrite("C caller %s", "here");
    log.RemoveListener(id);
    log.WriteLine("not seen");
    log.setEcho(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"CRegisterHandler::Read: reg addr 0x00001234 doesn't exist.",
                                               "part 1, part 2; end", "100% literal %s", "two",
                                               "lines joined", "C caller here"}));
    const bool was = log.verbose();
    log.setVerbose(!was);
    EXPECT_EQ(log.verbose(), !was);
    EXPECT_EQ(tyxLogVerbose() != 0, !was);
    log.setVerbose(was);
}
