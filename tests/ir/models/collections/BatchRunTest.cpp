// Batch runs against the stand-in movie service: a run of four entries with its statuses,
// counts, progress and log and the extracted files counted by the independent Zdq reader; cancel,
// the lists locked while extracting, destruction during a run and a service that stops answering.
#include "BatchFixture.h"

#include "tyxir/collections/BatchExtractModel.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <memory>

namespace {

using Entry = BatchExtractEntry;

// The statuses come in list order, so one comparison checks each entry's result together with its
// position.
std::vector<Entry::ESTATUS> StatusesOf(BatchExtractModel& model) {
    std::vector<Entry::ESTATUS> statuses;
    for (Entry* entry : model.entries()->toList<Entry>())
        statuses.push_back(entry->status());
    return statuses;
}

// The two entries that fail do so for different reasons: no file exists at the first path, and the
// last movie is listed but not delivered. The two between them extract part of the same movie,
// which shows that a failure does not end the run.
TEST_F(BatchTest, RunOfFourEntriesReportsEachAndExtractsTheRanges) {
    startMovies(8, 4, 5, {"--refused", "gone"});
    BatchExtractModel model;
    // The output directory is given as a file URL here, while other tests pass a plain path. The
    // model takes both.
    model.setOutputDir(fileUrl(outputDir()));
    model.add(fileUrl(outputDir() + "/plain.zdq"));
    Entry* frames = model.add("mat://12-run");
    // Both extracts come from one movie and would share the default name "12-run", so each needs
    // its own.
    frames->setOutFile("frames");
    frames->setRangeType(Entry::RANGE_FRAMES);
    frames->setStartFrame(1);
    frames->setEndFrame(3);
    // The service's frames run from 01:02:03.004 to 01:02:05.006 of day 100, 0.5005 s apart:
    // frames 2 and 3 lie within this range.
    Entry* irig = model.add("mat://12-run");
    irig->setOutFile("irig");
    irig->setRangeType(Entry::RANGE_IRIG);
    // The five frames lie at 3.004, 3.5045, 4.005, 4.5055 and 5.006 s of the minute. Of these only
    // 4.005 and 4.5055 fall between 3.600 and 4.600.
    irig->setStartTimeString("100:01:02:03.600");
    irig->setEndTimeString("100:01:02:04.600");
    Entry* gone = model.add("mat://40-gone");
    // The service lists this movie with its frames, so nothing looks wrong before the run tries to
    // open it.
    EXPECT_EQ(gone->totalFrames(), 3u);
    EXPECT_FALSE(model.checkAndSetDuplicateOutputs());

    std::vector<double> progress;
    std::vector<int> positions;
    bool guiThreadOnly = true;
    QObject::connect(&model, &BatchExtractModel::progressChanged,
                     [&] { progress.push_back(model.progress()); });
    // A lambda connected without a context object runs in the thread that emits the signal.
    // Comparing that thread with the model's therefore shows whether the worker emits directly.
    QObject::connect(&model, &BatchExtractModel::currentEntryFileNumberChanged, [&] {
        positions.push_back(model.currentEntryFileNumber());
        guiThreadOnly = guiThreadOnly && QThread::currentThread() == model.thread();
    });
    QSignalSpy extracting(&model, &BatchExtractModel::extractingChanged);
    model.start();
    // start returns while the run is still going on; the results can be read only once extracting
    // has turned false.
    EXPECT_TRUE(model.extracting());
    ASSERT_TRUE(Until([&] { return !model.extracting(); }, 60000));
    // One change is for the start and one for the end of the run.
    EXPECT_EQ(extracting.count(), 2);

    EXPECT_EQ(StatusesOf(model),
              (std::vector<Entry::ESTATUS>{Entry::STATUS_FAILED, Entry::STATUS_SUCCEEDED,
                                           Entry::STATUS_SUCCEEDED, Entry::STATUS_FAILED}));
    EXPECT_EQ(model.itemsSucceeded(), 2);
    EXPECT_EQ(model.itemsFailed(), 2);
    EXPECT_EQ(model.itemsNotStarted(), 0);
    // Each finished entry adds a quarter, whether it succeeded or failed.
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    // Positions count from 1, and -1 marks the end of the run. The current entry, in contrast,
    // stays on the last one processed.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, -1}));
    EXPECT_TRUE(guiThreadOnly);
    EXPECT_EQ(model.currentEntry(), gone);
    EXPECT_EQ(model.currentEntryFileNumber(), -1);
    for (Entry* entry : model.entries()->toList<Entry>())
        EXPECT_EQ(entry->progress(), 1.0) << entry->outFile().toStdString();
    EXPECT_EQ(model.log()->stringList(),
              (QStringList{"Processing file: " + fileUrl(outputDir() + "/plain.zdq"), "Failed to open file",
                           "Processing file: mat://12-run", "Processing file: mat://12-run",
                           "Processing file: mat://40-gone", "Failed to open file"}));
    // Frames 1 to 3 include both ends, which makes three.
    EXPECT_EQ(ReaderFrames(outputDir() + "/frames.zdq"), 3);
    EXPECT_EQ(ReaderFrames(outputDir() + "/irig.zdq"), 2);
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/gone.zdq"));

    // A second run never overwrites what the first wrote: those entries fail and say why.
    model.start();
    ASSERT_TRUE(Until([&] { return !model.extracting(); }, 60000));
    EXPECT_EQ(frames->status(), Entry::STATUS_FAILED);
    EXPECT_TRUE(model.log()->contains("Output file already exists: " + outputDir() + "/frames.zdq"));
    EXPECT_EQ(ReaderFrames(outputDir() + "/frames.zdq"), 3);
    // The counts start anew with each run: two entries fail to open again and two find their
    // output present, giving 4 and not 6.
    EXPECT_EQ(model.itemsFailed(), 4);
}

TEST_F(BatchTest, RangesWithoutFramesFailTheEntry) {
    startMovies(8, 4, 5);
    BatchExtractModel model;
    model.setOutputDir(outputDir());
    Entry* frames = model.add("mat://12-run");
    frames->setOutFile("frames");
    frames->setRangeType(Entry::RANGE_FRAMES);
    // The range is valid in itself, as 5 is not above 9, but the movie's last frame is 4. Only the
    // run can find that it selects nothing.
    frames->setStartFrame(5);
    frames->setEndFrame(9);
    Entry* irig = model.add("mat://12-run");
    irig->setOutFile("irig");
    irig->setRangeType(Entry::RANGE_IRIG);
    // This range falls between the frames at 3.5045 s and 4.005 s, so it holds none although it
    // lies inside the movie.
    irig->setStartTimeString("100:01:02:03.600");
    irig->setEndTimeString("100:01:02:03.700");
    // The reset end frame is the frame count: clamped to the last frame.
    Entry* whole = model.add("mat://12-run");
    whole->setOutFile("whole.zdq");
    // Leaving RANGE_FRAMES for the entire file resets the frames to 0 and 5. Going back to
    // RANGE_FRAMES keeps them, so the run gets an end frame one past the last index.
    whole->setRangeType(Entry::RANGE_FRAMES);
    whole->setRangeType(Entry::RANGE_ENTIRE_FILE);
    whole->setRangeType(Entry::RANGE_FRAMES);
    EXPECT_EQ(whole->endFrame(), 5u);
    model.start();
    ASSERT_TRUE(Until([&] { return !model.extracting(); }, 60000));
    EXPECT_EQ(StatusesOf(model), (std::vector<Entry::ESTATUS>{Entry::STATUS_FAILED, Entry::STATUS_FAILED,
                                                              Entry::STATUS_SUCCEEDED}));
    EXPECT_TRUE(model.log()->contains("No frames in the selected range: mat://12-run"));
    // Frames 0 to 4 are written, and a name that already ends in ".zdq" does not get the extension
    // twice.
    EXPECT_EQ(ReaderFrames(outputDir() + "/whole.zdq"), 5);
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/frames.zdq"));
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/irig.zdq"));
}

TEST_F(BatchTest, CancelStopsAfterTheEntryInProgressAndLocksNothingAfterwards) {
    // The movie is long so that the first entry is still being extracted when cancel is called.
    startMovies(8, 4, 20000);
    BatchExtractModel model;
    model.setOutputDir(outputDir());
    Entry* first = model.add("mat://12-run");
    first->setOutFile("a");
    model.add("mat://12-run")->setOutFile("b");
    model.add("mat://12-run")->setOutFile("c");
    model.start();
    // Progress above 0 shows that the first entry is under way. Cancelling earlier could find it
    // not yet started, with other statuses.
    ASSERT_TRUE(Until([&] { return first->progress() > 0; }));
    // The lists stay as they are while extracting.
    EXPECT_EQ(model.add("mat://12-run"), nullptr);
    // Neither call may take effect now, because the run is still using the entries.
    model.remove(first);
    model.removeAll();
    EXPECT_EQ(model.entries()->size(), 3);
    model.cancel();
    ASSERT_TRUE(Until([&] { return !model.extracting(); }, 60000));

    // The interrupted entry counts as failed, while those never reached keep STATUS_NOT_STARTED.
    EXPECT_EQ(StatusesOf(model), (std::vector<Entry::ESTATUS>{Entry::STATUS_FAILED, Entry::STATUS_NOT_STARTED,
                                                              Entry::STATUS_NOT_STARTED}));
    EXPECT_EQ(model.itemsFailed(), 1);
    EXPECT_EQ(model.itemsNotStarted(), 2);
    EXPECT_EQ(model.log()->stringList().back(), "Extract canceled");
    EXPECT_TRUE(model.log()->contains("Extraction canceled, output removed: " + outputDir() + "/a.zdq"));
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/a.zdq"));
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/b.zdq"));
    // The canceled entry counts as done, the two others do not: 1 of 3.
    EXPECT_EQ(model.progress(), 1.0 / 3);

    // Idle again: the lists change, and a removed current entry is no longer reported.
    EXPECT_EQ(model.currentEntry(), first);
    model.remove(first);
    // Deferred deletions normally wait for the event loop. Sending them by hand carries out a
    // pending deletion of the removed entry before the current entry is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model.currentEntry(), nullptr);
    EXPECT_NE(model.add("mat://12-run"), nullptr);
    model.removeAll();
    EXPECT_EQ(model.entries()->size(), 0);
}

// An empty list must be noticed before anything is reset: the log keeps its line, and neither
// signal is sent.
TEST_F(BatchTest, StartWithoutEntriesChangesNothing) {
    CollectionsApplication();
    BatchExtractModel model;
    model.log()->push_back("kept");
    QSignalSpy extracting(&model, &BatchExtractModel::extractingChanged),
        results(&model, &BatchExtractModel::resultReportingChanged);
    model.start();
    EXPECT_FALSE(model.extracting());
    EXPECT_EQ(extracting.count(), 0);
    EXPECT_EQ(results.count(), 0);
    EXPECT_EQ(model.log()->stringList(), QStringList{"kept"});
    EXPECT_EQ(model.currentEntryFileNumber(), -1);
}

TEST_F(BatchTest, DestroyingTheModelMidRunCancelsAndWaits) {
    startMovies(8, 4, 20000);
    // The model is held by pointer so that the test can choose the moment of its destruction.
    auto model = std::make_unique<BatchExtractModel>();
    model->setOutputDir(outputDir());
    Entry* first = model->add("mat://12-run");
    model->add("mat://12-run")->setOutFile("second");
    model->start();
    ASSERT_TRUE(Until([&] { return first->progress() > 0; }));
    // The entries belong to the model, so "first" must not be used after this.
    model.reset();
    // Whatever the task posted went with the model.
    Spin(100);
    // The entry in progress had its default name, so a partial output would be found here. The
    // second file would show that the run had gone on.
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/12-run.zdq"));
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/second.zdq"));
}

TEST_F(BatchTest, ServiceThatStopsAnsweringFailsTheEntryWithinTheTimeOut) {
    // Frame reads hang from the first, which opening the movie already makes.
    startMovies(8, 4, 5, {"--misbehave", "hang", "--on", "6"});
    BatchExtractModel model;
    model.setOutputDir(outputDir());
    // add still returns an entry, as it does not depend on the frame reads that hang.
    Entry* entry = model.add("mat://12-run");
    model.start();
    // The client gives up on an exchange after 5 s.
    ASSERT_TRUE(Until([&] { return !model.extracting(); }, 20000));
    EXPECT_EQ(entry->status(), Entry::STATUS_FAILED);
    EXPECT_EQ(model.itemsFailed(), 1);
    EXPECT_EQ(model.log()->stringList(),
              (QStringList{"Processing file: mat://12-run", "Failed to open file"}));
    EXPECT_FALSE(QFileInfo::exists(outputDir() + "/12-run.zdq"));
}

} // namespace
