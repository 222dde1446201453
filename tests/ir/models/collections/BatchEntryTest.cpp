// The entries of the batch extraction: what an entry takes from a recorder movie, its validity
// per range type, the resets of a range-type change and the duplicate-name check of the model.
#include "BatchFixture.h"

#include "tyxir/collections/BatchExtractModel.h"

#include <QSignalSpy>

namespace {

using Entry = BatchExtractEntry;

// The service has to be running before add, because the entry already holds the movie's frame
// count and times when add returns.
TEST_F(BatchTest, EntryOfARecorderMovieTakesItsFramesAndTimes) {
    startMovies(8, 4, 5);
    BatchExtractModel model;
    Entry* entry = model.add("mat://12-run");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parent(), &model);
    EXPECT_EQ(entry->file(), "mat://12-run");
    // A movie's output name is its URL without the scheme. It carries no extension here, and the
    // run supplies ".zdq" when it is absent.
    EXPECT_EQ(entry->outFile(), "12-run");
    EXPECT_EQ(entry->totalFrames(), 5u);
    EXPECT_EQ(entry->startFrame(), 0u);
    // The end frame is an inclusive index, so 5 frames give the range 0 to 4.
    EXPECT_EQ(entry->endFrame(), 4u);
    // The text is day of year, hours, minutes, seconds and milliseconds.
    EXPECT_EQ(entry->startTimeString(), "100:01:02:03.004");
    EXPECT_EQ(entry->endTimeString(), "100:01:02:05.006");
    // The file times keep the movie's own limits apart from the editable range, which starts out
    // equal to them.
    EXPECT_EQ(entry->fileStartTime(), entry->startTime());
    EXPECT_EQ(entry->fileEndTime(), entry->endTime());
    EXPECT_EQ(entry->status(), Entry::STATUS_NOT_STARTED);
    EXPECT_EQ(entry->rangeType(), Entry::RANGE_ENTIRE_FILE);
    EXPECT_TRUE(entry->validAll());

    // Any other URL: the file-name part, no frames, the times of 1 January 2000.
    Entry* local = model.add(fileUrl("/data/runs/cold.zdq"));
    EXPECT_EQ(local->outFile(), "cold.zdq");
    EXPECT_EQ(local->totalFrames(), 0u);
    EXPECT_EQ(local->endFrame(), 0u);
    EXPECT_EQ(local->startTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(local->endTime(), local->startTime());
    // The default of 2000 fills only the editable range. The file times stay invalid, which tells
    // a file without known times from a movie.
    EXPECT_FALSE(local->fileStartTime().isValid());
    // A movie the service does not list has no frames, and no last frame below 0.
    Entry* missing = model.add("mat://1-none");
    EXPECT_EQ(missing->totalFrames(), 0u);
    // The frame numbers are unsigned, so taking 1 from a count of 0 would wrap to a huge value.
    // The end frame has to stop at 0.
    EXPECT_EQ(missing->endFrame(), 0u);
    EXPECT_EQ(model.entries()->size(), 3);
}

// No service is started. The local entry has 0 total frames, yet ranges such as 2 to 2 count as
// valid, so validity compares the two bounds with each other and not with the file's length.
TEST_F(BatchTest, ValidityFollowsTheRangeType) {
    CollectionsApplication();
    BatchExtractModel model;
    Entry* entry = model.add(fileUrl("/data/a.zdq"));
    struct SRow {
        Entry::ERANGE_TYPE type;
        const char* name;
        quint64 startFrame, endFrame;
        const char *startTime, *endTime;
        bool validOutFile, validFrameRange, validTimeRange, validAll;
    };
    // Only the range in use is judged: the first row passes for the entire file although its
    // frames run from 5 to 2 and its times run backwards. Equal bounds are valid, as a range
    // includes both ends. The last row starts 1 ms after its end but on the next day, so the day
    // must take part in the comparison.
    const SRow rows[] = {
        {Entry::RANGE_ENTIRE_FILE, "a", 5, 2, "001:00:00:02.000", "001:00:00:01.000", true, true, true, true},
        {Entry::RANGE_ENTIRE_FILE, "", 0, 0, "001:00:00:00.000", "001:00:00:00.000", false, true, true,
         false},
        {Entry::RANGE_FRAMES, "a", 2, 2, "001:00:00:02.000", "001:00:00:01.000", true, true, true, true},
        {Entry::RANGE_FRAMES, "a", 3, 2, "001:00:00:00.000", "001:00:00:01.000", true, false, true, false},
        {Entry::RANGE_FRAMES, "", 1, 2, "001:00:00:00.000", "001:00:00:01.000", false, true, true, false},
        {Entry::RANGE_IRIG, "a", 3, 2, "001:00:00:01.000", "001:00:00:01.000", true, true, true, true},
        {Entry::RANGE_IRIG, "a", 0, 9, "001:00:00:01.001", "001:00:00:01.000", true, true, false, false},
        {Entry::RANGE_IRIG, "a", 0, 9, "002:00:00:00.000", "001:23:59:59.999", true, true, false, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.startFrame << "-" << row.endFrame << " "
                                        << row.startTime << "-" << row.endTime);
        // The type is set before the ranges because a change of type resets the ranges it does not
        // use. Set last, it would overwrite the values of the row.
        entry->setRangeType(row.type);
        entry->setOutFile(row.name);
        entry->setStartFrame(row.startFrame);
        entry->setEndFrame(row.endFrame);
        entry->setStartTimeString(row.startTime);
        entry->setEndTimeString(row.endTime);
        EXPECT_EQ(entry->validOutFile(), row.validOutFile);
        EXPECT_EQ(entry->validFrameRange(), row.validFrameRange);
        EXPECT_EQ(entry->validTimeRange(), row.validTimeRange);
        EXPECT_EQ(entry->validAll(), row.validAll);
    }
}

TEST_F(BatchTest, RangeTypeChangesResetTheRangesItDoesNotUse) {
    startMovies(8, 4, 5);
    BatchExtractModel model;
    Entry* entry = model.add("mat://12-run");
    // These are read before the loop changes the entry, as they are what a reset has to bring
    // back.
    const QDateTime fileStart = entry->startTime(), fileEnd = entry->endTime();
    struct SRow {
        Entry::ERANGE_TYPE from, to;
        bool framesReset, timesReset;
    };
    // Frames are reset unless the new type is RANGE_FRAMES, and times unless it is RANGE_IRIG.
    // Going to the entire file therefore resets both. Each row starts from the type the row before
    // it ended with.
    const SRow rows[] = {
        {Entry::RANGE_ENTIRE_FILE, Entry::RANGE_FRAMES, false, true},
        {Entry::RANGE_FRAMES, Entry::RANGE_ENTIRE_FILE, true, true},
        {Entry::RANGE_ENTIRE_FILE, Entry::RANGE_IRIG, true, false},
        {Entry::RANGE_IRIG, Entry::RANGE_FRAMES, false, true},
        {Entry::RANGE_FRAMES, Entry::RANGE_IRIG, true, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " to " << row.to);
        entry->setRangeType(row.from);
        entry->setStartFrame(1);
        entry->setEndFrame(2);
        entry->setStartTimeString("100:01:02:04.000");
        entry->setEndTimeString("100:01:02:04.500");
        // The spy is made after the set-up calls, so it counts the type change alone. One signal
        // is expected although the entry is valid both before and after the change.
        QSignalSpy validAll(entry, &Entry::validAllChanged);
        entry->setRangeType(row.to);
        EXPECT_EQ(entry->rangeType(), row.to);
        EXPECT_EQ(validAll.count(), 1);
        // Reset frames run to the frame count, not the last frame.
        EXPECT_EQ(entry->startFrame(), row.framesReset ? 0u : 1u);
        EXPECT_EQ(entry->endFrame(), row.framesReset ? 5u : 2u);
        // The times set above lie strictly inside the movie's own range, so a kept range cannot be
        // mistaken for a reset one.
        EXPECT_EQ(entry->startTime(), row.timesReset ? fileStart : IrigStringToDateTime("100:01:02:04.000"));
        EXPECT_EQ(entry->endTime(), row.timesReset ? fileEnd : IrigStringToDateTime("100:01:02:04.500"));
    }
    QSignalSpy type(entry, &Entry::rangeTypeChanged);
    entry->setRangeType(entry->rangeType());
    EXPECT_EQ(type.count(), 0);
}

TEST_F(BatchTest, SettersSignalChangesOnly) {
    CollectionsApplication();
    BatchExtractModel model;
    Entry* entry = model.add(fileUrl("/data/a.zdq"));
    QSignalSpy start(entry, &Entry::startTimeChanged), startFrame(entry, &Entry::startFrameChanged),
        outFile(entry, &Entry::outFileChanged), validTime(entry, &Entry::validTimeRangeChanged);
    // These three calls repeat what a new entry of this file already holds: its own start time,
    // frame 0 and the file name.
    entry->setStartTime(entry->startTime());
    entry->setStartFrame(0);
    entry->setOutFile("a.zdq");
    EXPECT_EQ(start.count() + startFrame.count() + outFile.count(), 0);
    // The string setter compares the time it reads, not the text.
    entry->setStartTimeString("5:00:00:00.000");
    // This text lacks the milliseconds and pads the day, but reads as the same moment as
    // "5:00:00:00.000". Hence there is one signal for two calls, and the getter returns the full
    // padded form.
    entry->setStartTimeString("005:00:00:00");
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(validTime.count(), 1);
    EXPECT_EQ(entry->startTimeString(), "005:00:00:00.000");
}

TEST_F(BatchTest, EqualOutputNamesAreFlaggedUntilRenamedAndChecked) {
    CollectionsApplication();
    struct SRow {
        std::vector<const char*> names;
        std::vector<bool> flags;
    };
    // Two empty names do not count as a collision; an empty name is already invalid through
    // validOutFile.
    const SRow rows[] = {
        {{"a", "b", "c"}, {false, false, false}},
        {{"a", "b", "a"}, {true, false, true}},
        {{"a", "a", "a"}, {true, true, true}},
        {{"", "", "b"}, {false, false, false}},
        // Exact and case-sensitive.
        {{"Run", "run", "run "}, {false, false, false}},
    };
    for (const SRow& row : rows) {
        // Each row gets a new model, so names from an earlier row cannot collide with its own.
        BatchExtractModel model;
        std::vector<Entry*> entries;
        for (const char* name : row.names) {
            entries.push_back(model.add(fileUrl("/data/x.zdq")));
            // All entries come from the same URL, so add flags them as duplicates until they are
            // renamed. The check below has to set and clear flags to match the row.
            entries.back()->setOutFile(name);
        }
        bool any = false;
        for (bool flag : row.flags)
            any = any || flag;
        // The result tells whether at least one entry is flagged, not whether a flag changed.
        EXPECT_EQ(model.checkAndSetDuplicateOutputs(), any);
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->hasDuplicateOutputName(), row.flags[i]) << row.names[i] << " at " << i;
    }

    // add runs the check: two entries of the same movie collide at once.
    BatchExtractModel model;
    Entry* first = model.add(fileUrl("/data/x.zdq"));
    // The directories differ, but only the file-name part becomes the output name, so both entries
    // would write "x.zdq".
    Entry* second = model.add(fileUrl("/other/x.zdq"));
    EXPECT_TRUE(first->hasDuplicateOutputName());
    EXPECT_TRUE(second->hasDuplicateOutputName());
    // Renaming clears the renamed entry's flag only, with its signal, until the check runs.
    QSignalSpy flag(first, &Entry::hasDuplicateOutputNameChanged);
    first->setOutFile("y.zdq");
    EXPECT_EQ(flag.count(), 1);
    EXPECT_FALSE(first->hasDuplicateOutputName());
    EXPECT_TRUE(second->hasDuplicateOutputName());
    // The second entry kept its flag after its partner was renamed. The check recomputes every
    // flag, finds "y.zdq" and "x.zdq" distinct and clears it.
    EXPECT_FALSE(model.checkAndSetDuplicateOutputs());
    EXPECT_FALSE(second->hasDuplicateOutputName());
    // Renaming into a collision is found by the next check; remove runs it too.
    second->setOutFile("y.zdq");
    EXPECT_FALSE(second->hasDuplicateOutputName());
    // The new entry has a name of its own. Adding it still flags the other two, since the check
    // covers the whole list.
    Entry* third = model.add(fileUrl("/data/z.zdq"));
    EXPECT_TRUE(first->hasDuplicateOutputName());
    EXPECT_TRUE(second->hasDuplicateOutputName());
    // Removing one of the two "y.zdq" entries leaves the other unique, and the third moves up to
    // index 1.
    model.remove(second);
    EXPECT_FALSE(first->hasDuplicateOutputName());
    EXPECT_EQ(model.entries()->size(), 2);
    EXPECT_EQ(model.entries()->at(1), third);
}

} // namespace
