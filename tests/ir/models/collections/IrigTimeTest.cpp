// The frame times that the batch extraction's IRIG ranges compare: the time of day of a frame
// time, the linear spread of frame times and the times that frames' own records carry. The IRIG
// text itself is tested with the camera UI library, which holds it.
#include "tyx/cam/ui/IrigTime.h"
#include "ServiceMovieHeader.h"
#include "tyxir/collections/internal/BatchExtractStep.h"

#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdint>
#include <vector>

namespace {

TEST(IrigTime, FrameTimesCompareByTimeOfDay) {
    // A frame time of another year compares by its time of day.
    using tyx::ir::collections::TimeOfDay;
    EXPECT_EQ(TimeOfDay(tyx::CDateTime::NewYMDHMS(2024, 2, 14, 13, 5, 9, 7, 3)),
              tyx::CDateTime::NewYYDHMS(0, 45, 13, 5, 9, 7, 3));
    EXPECT_EQ(TimeOfDay(tyx::CDateTime::NewYMDHMS(2023, 12, 31, 0, 0, 1)),
              tyx::CDateTime::NewYYDHMS(0, 365, 0, 0, 1, 0, 0));
}

TEST(IrigTime, FrameTimesSpreadFromFirstToLastFrame) {
    using tyx::ir::collections::SpreadFrameTime;
    const auto at = [](int second, int millisecond) {
        return tyx::CDateTime::NewYYDHMS(0, 100, 1, 2, second, millisecond, 0);
    };
    struct SRow {
        tyx::CDateTime start, end;
        unsigned frame, frames;
        tyx::CDateTime expected;
    };
    const tyx::CDateTime dayStart = tyx::CDateTime::NewYYDHMS(0, 1, 0, 0, 0, 0, 0);
    const tyx::CDateTime dayEnd = tyx::CDateTime::NewYYDHMS(0, 1, 23, 59, 59, 999, 0);
    const std::vector<SRow> rows = {
        {at(3, 4), at(5, 6), 0, 5, at(3, 4)},
        {at(3, 4), at(5, 6), 4, 5, at(5, 6)},
        {at(3, 4), at(5, 6), 2, 5, at(4, 5)},
        {at(3, 0), at(4, 0), 1, 3, at(3, 500)},
        // One frame, or an end before the start: every frame at the start.
        {at(3, 4), at(5, 6), 0, 1, at(3, 4)},
        {at(5, 6), at(3, 4), 3, 5, at(5, 6)},
        // A whole day over the most frames a movie can hold: no overflow, the last frame exact.
        {dayStart, dayEnd, 0xFFFFFFFEu, 0xFFFFFFFFu, dayEnd},
        {dayStart, dayEnd, 0x7FFFFFFFu, 0xFFFFFFFFu,
         tyx::CDateTime(dayStart).AddTicks((dayEnd - dayStart).ticks() / 2)},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(SpreadFrameTime(row.start, row.end, row.frame, row.frames).ticks(), row.expected.ticks());
    }
}

// A movie whose frames carry their times (day 45 of 2024, 13:05:09 plus 100 ms per frame) picks
// its IRIG frames by those times, not by the spread of the movie's start and end.
TEST(IrigTime, FrameRecordsGiveTheFrameTimes) {
    tyx::test::CTempDir scratch("tyx-irig");
    const tyx::reduce::CReduceObjectArray header = ServiceMovieHeader(4, 2);
    std::vector<tyx::test::SMovieFrame> frames(6);
    for (unsigned f = 0; f < frames.size(); ++f) {
        frames[f].bytes =
            tyx::test::SampleBytes(std::vector<std::uint16_t>(8, static_cast<std::uint16_t>(f)));
        auto record = frames[f].objects.GetFrameInfo(0, true);
        record->dataValid = true;
        record->frameNumber = f;
        record->time = tyx::CDateTime::NewYMDHMS(2024, 2, 14, 13, 5, 9, static_cast<int>(100 * f));
    }
    const std::string path = scratch.file("timed.zdq");
    ASSERT_EQ(tyx::test::WriteMovie(path, header, frames), path);
    auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 2);
    ASSERT_TRUE(movie);

    tyx::ir::collections::SBatchExtractJob job;
    job.rangeType = BatchExtractEntry::RANGE_IRIG;
    // A spread over these would put every frame on day 1.
    job.fileStartTime = tyx::CDateTime::NewYYDHMS(0, 1, 0, 0, 0, 0, 0);
    job.fileEndTime = tyx::CDateTime::NewYYDHMS(0, 1, 0, 0, 1, 0, 0);
    struct SRow {
        const char *start, *end;
        bool found;
        unsigned first, last;
    };
    const SRow rows[] = {
        {"045:13:05:09.150", "045:13:05:09.350", true, 2, 3},
        {"045:13:05:09.100", "045:13:05:09.100", true, 1, 1},
        {"045:00:00:00.000", "045:23:59:59.999", true, 0, 5},
        {"045:13:05:09.501", "045:13:05:10.000", false, 0, 0},
        {"001:00:00:00.000", "001:00:00:01.000", false, 0, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.start);
        job.startTime = IrigTimeToDateTime(IrigStringToDateTime(row.start));
        job.endTime = IrigTimeToDateTime(IrigStringToDateTime(row.end));
        unsigned first = 0, last = 0;
        ASSERT_EQ(tyx::ir::collections::FramesOfJob(*movie, job, first, last), row.found);
        if (row.found) {
            EXPECT_EQ(first, row.first);
            EXPECT_EQ(last, row.last);
        }
    }
}

} // namespace
