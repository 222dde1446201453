// The image-enhancement and segmentation models of a document: what a QML write posts, what a
// worker push changes, the mode lists and the ties between segmentation and the colour bar.
#include "DocumentStateFixture.h"

#include "tyxir/document/ImageEnhancementModel.h"
#include "tyxir/document/SegmentationModel.h"

#include <QSignalSpy>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using E = ImageEnhancementModel;
using W = DocumentModelWorker;

// Exercises the enhancement and segmentation models of one document. Setters are followed by a
// look at the kinds of command in the trace, while the Push helpers emit worker signals that
// supply the scale, the scale modes and the image range. Those pushed values are the context for
// later conversions: scaled values are fractions of the last image range, and near indexes are
// positions in the last scale. Take() hands over the recorded commands and leaves the trace empty,
// so each check covers what happened since the one before. The last test uses a model without a
// document or worker.
class EnhancementTest : public DocumentStateTest {
protected:
    E* model() { return doc->imageEnhancement(); }
    SegmentationModel* segmentation() { return doc->segmentation(); }
    void PushScale(QList<double> scale) {
        // The second list gets one zero for each scale value, which keeps both lists equally long.
        Report([w = worker, scale] { emit w->scaleUpdated(scale, QList<uint8_t>(scale.size(), 0)); });
    }
    void PushScaleModes(QList<tyx::ir::EScaleMode> modes) {
        Report([w = worker, modes] { emit w->availableScaleModesChanged(modes); });
    }
    void PushImageRange(double min, double max) {
        Report([w = worker, min, max] { emit w->imageRangeUpdated(min, max); });
    }
};

TEST_F(EnhancementTest, NearestScaleValueIndex) {
    PushScale({10, 20, 30, 40});
    // A value halfway between two entries goes to the upper one: 15 gives index 1 and 35 gives
    // index 3. Values outside the scale take the nearest end, so 5 gives 0 and 50 gives 3.
    const struct {
        double value;
        int index;
    } cases[] = {{5, 0}, {10, 0}, {15, 1}, {20, 1}, {35, 3}, {40, 3}, {50, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(model()->findNearestScaleValueIndex(c.value), c.index);
    }
    // No scale, or a value that compares false with every entry.
    PushScale({});
    // An empty scale also answers 0, so a caller cannot read the result as proof that an entry
    // exists.
    EXPECT_EQ(model()->findNearestScaleValueIndex(25), 0);
    PushScale({10, 20});
    EXPECT_EQ(model()->findNearestScaleValueIndex(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(EnhancementTest, ScaleModeListLeavesOutCustom) {
    using namespace tyx::ir;
    QSignalSpy lists(model(), &E::availableScaleModesChanged);
    QSignalSpy modes(model(), &E::scaleModeChanged);
    PushScaleModes({SCALE_PE, SCALE_LINEAR, SCALE_CUSTOM, static_cast<EScaleMode>(7)});
    EXPECT_EQ(model()->availableScaleModes(),
              (QList<E::ESCALE_MODE>{E::SCALE_PE, E::SCALE_LINEAR, E::SCALE_DDE}));
    EXPECT_EQ(model()->availableScaleModeStrings(), (QStringList{"PE Scale", "Linear Scale", "DDE Scale"}));
    EXPECT_EQ(lists.count(), 1);
    EXPECT_EQ(modes.count(), 1);
    // An equal list is recognised and announces neither the list nor the mode again.
    PushScaleModes({SCALE_PE, SCALE_LINEAR, SCALE_CUSTOM, static_cast<EScaleMode>(7)});
    EXPECT_EQ(lists.count(), 1);
    EXPECT_EQ(modes.count(), 1);

    EXPECT_EQ(model()->scaleModeIndex(), 0);
    // The index counts in the offered list, not in the pushed one: without the custom mode, the
    // DDE mode moves from position 3 to 2.
    model()->setScaleModeIndex(2);
    EXPECT_EQ(model()->scaleMode(), E::SCALE_DDE);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eScaleOptions});
    // One past the three offered modes, so the mode stays and nothing is posted. The single
    // command taken below belongs to the custom mode.
    model()->setScaleModeIndex(3);
    EXPECT_EQ(model()->scaleMode(), E::SCALE_DDE);
    // The custom mode can be set directly and is posted, but it has no place in the offered list,
    // hence index -1.
    model()->setScaleMode(E::SCALE_CUSTOM);
    EXPECT_EQ(model()->scaleModeIndex(), -1);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eScaleOptions});
}

TEST_F(EnhancementTest, ManualLevelAndSpan) {
    QSignalSpy mins(model(), &E::levelAndSpanMinChanged);
    // Outside the manual mode a written minimum is stored and posted, but no change signal is
    // emitted.
    model()->setLevelAndSpanMin(12.5);
    EXPECT_EQ(model()->levelAndSpanMin(), 12.5);
    EXPECT_EQ(mins.count(), 0);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eLevelAndSpan});

    // The pipeline's range is shown outside the manual mode only.
    Report([w = worker] { emit w->levelAndSpanUpdated(1.0, 2.0); });
    EXPECT_EQ(model()->levelAndSpanMin(), 1.0);
    EXPECT_EQ(mins.count(), 1);
    // Going manual keeps the value last shown: the minimum remains 1.0 from the report above, and
    // the later report of 5.0 and 6.0 cannot replace it.
    model()->setLevelAndSpan(E::LS_MANUAL);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eLevelAndSpan});
    model()->setLevelAndSpanMax(30.0);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eLevelAndSpan});
    Report([w = worker] { emit w->levelAndSpanUpdated(5.0, 6.0); });
    EXPECT_EQ(model()->levelAndSpanMin(), 1.0);
    EXPECT_EQ(model()->levelAndSpanMax(), 30.0);
}

TEST_F(EnhancementTest, LevelAndSpanIndexOutsideTheModesIsIgnored) {
    QSignalSpy changes(model(), &E::levelAndSpanChanged);
    // The rows share one model. Indexes -1, 4 and 7 leave mode 0 in place, 3 and 2 each change it,
    // and the repeated 2 is silent, which gives two change signals in total.
    const struct {
        int index;
        int mode;
        size_t sends;
    } cases[] = {{7, 0, 0}, {-1, 0, 0}, {4, 0, 0}, {3, 3, 1}, {2, 2, 1}, {2, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        model()->setLevelAndSpanIndex(c.index);
        EXPECT_EQ(model()->levelAndSpanIndex(), c.mode);
        EXPECT_EQ(trace->Count(), c.sends);
    }
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(EnhancementTest, PictureInPictureWindowIsNormalised) {
    model()->setVbqFusionPIPWindow(QRect(QPoint(50, 10), QSize(-20, 30)));
    // The expected window comes from Qt's own normalisation of the same rectangle, so the test
    // does not depend on how Qt treats the edges of a negative width.
    const QRect normal = QRect(QPoint(50, 10), QSize(-20, 30)).normalized();
    EXPECT_EQ(model()->vbqFusionPIPWindow(), normal);
    EXPECT_GE(model()->vbqFusionPIPWindow().width(), 0);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eVbqFusionPipWindow});
    QSignalSpy windows(model(), &E::vbqFusionPIPWindowChanged);
    // The stored window is already in normal form, so writing that form is no change.
    model()->setVbqFusionPIPWindow(normal);
    EXPECT_EQ(windows.count(), 0);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(EnhancementTest, InvertedFusionWindowIsNotPosted) {
    PushImageRange(0.0, 100.0);
    // The steps build on each other. A window is posted only while its minimum lies below its
    // maximum: after the maximum of 50, the minimums 50 and 60 are held back and 20 goes out. The
    // final maximum of 20 equals the minimum and is held back too.
    const struct {
        const char* what;
        bool minimum;
        double value;
        size_t sends;
    } steps[] = {
        {"maximum 50", false, 50.0, 1}, {"minimum 50", true, 50.0, 0},  {"minimum 60", true, 60.0, 0},
        {"minimum 20", true, 20.0, 1},  {"maximum 20", false, 20.0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        QSignalSpy mins(model(), &E::vbqFusionLevelAndSpanMinChanged);
        QSignalSpy maxs(model(), &E::vbqFusionLevelAndSpanMaxChanged);
        if (s.minimum)
            model()->setvbqFusionLevelAndSpanMin(s.value);
        else
            model()->setvbqFusionLevelAndSpanMax(s.value);
        // A value that is not posted is still stored and announced, so the user interface follows
        // each write.
        EXPECT_EQ(mins.count() + maxs.count(), 1);
        EXPECT_EQ(trace->Count(), s.sends);
    }
    // Both ends are 20 in a range from 0 to 100, which shows that the maximum was stored although
    // it was not posted.
    EXPECT_DOUBLE_EQ(model()->vbqFusionLevelAndSpanMinScaled(), 0.2);
    EXPECT_DOUBLE_EQ(model()->vbqFusionLevelAndSpanMaxScaled(), 0.2);
    // A scaled write goes back through the image range to a value.
    model()->setVbqFusionLevelAndSpanMaxScaled(0.9);
    // 0.9 of the range from 0 to 100 is 90. With the minimum at 20 the window is the right way
    // round again, so this write is posted.
    EXPECT_DOUBLE_EQ(model()->vbqFusionLevelAndSpanMax(), 90.0);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eVbqFusionLevelAndSpan});
}

TEST_F(EnhancementTest, NearIndexesClampToTheScale) {
    // The scale has 257 entries from 100 to 356, so index i stands for the value 100 + i.
    QList<double> scale;
    for (int i = 0; i <= 256; ++i)
        scale.append(100.0 + i);
    PushScale(scale);
    // Index 300 is clamped to the last entry, 356, and -5 to the first, 100. The last row puts the
    // minimum at 107 above the maximum of 100 and is still posted: unlike the fusion window,
    // segmentation limits are not held back when inverted.
    const struct {
        int index;
        bool minimum;
        double value;
    } cases[] = {
        {300, true, 356.0}, {-5, true, 100.0}, {300, false, 356.0}, {-5, false, 100.0}, {7, true, 107.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.minimum) {
            model()->setSegmentationMinScaledNearIndex(c.index);
            EXPECT_EQ(segmentation()->minValue(), c.value);
        } else {
            model()->setSegmentationMaxScaledNearIndex(c.index);
            EXPECT_EQ(segmentation()->maxValue(), c.value);
        }
        EXPECT_EQ(trace->Take(), std::vector<int>{W::eSegmentation});
    }
    // Reading converts back from the stored values: 107 is found at index 7 and 100 at index 0.
    EXPECT_EQ(model()->segmentationMinScaledNearIndex(), 7);
    EXPECT_EQ(model()->segmentationMaxScaledNearIndex(), 0);
    // Without a scale a write does nothing.
    PushScale({});
    model()->setSegmentationMinScaledNearIndex(3);
    EXPECT_EQ(segmentation()->minValue(), 107.0);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(EnhancementTest, ResetChoosesTheColourImageOnColourSources) {
    using namespace tyx::ir;
    // The two lists differ only in their last entry. The mode with value 6 makes the reset choose
    // the RGB scale; without it the reset goes to PE.
    const struct {
        const char* what;
        QList<EScaleMode> modes;
        E::ESCALE_MODE expected;
    } cases[] = {
        {"colour source", {SCALE_PE, SCALE_LINEAR, static_cast<EScaleMode>(6)}, E::SCALE_RGB},
        {"grey source", {SCALE_PE, SCALE_LINEAR, static_cast<EScaleMode>(7)}, E::SCALE_PE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PushScaleModes(c.modes);
        // Moves the settings checked below away from their reset values, so that the reset has
        // something to change and to post.
        model()->setScaleMode(E::SCALE_LINEAR);
        model()->setPlateauP(9);
        model()->setLevelAndSpan(E::LS_MANUAL);
        model()->setLockScale(true);
        trace->Take();
        model()->reset();
        EXPECT_EQ(model()->scaleMode(), c.expected);
        EXPECT_EQ(model()->plateauP(), 2u);
        EXPECT_EQ(model()->levelAndSpan(), E::LS_FROM_IMAGE);
        EXPECT_FALSE(model()->lockScale());
        // Level and span, then the scale options, then the lock. A scale-option command that the
        // worker took before the next replaced it shows twice in a row.
        std::vector<int> sent = trace->Take();
        // Only neighbouring repeats are merged, so a command in the wrong place would still fail
        // the comparison.
        sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
        EXPECT_EQ(sent, (std::vector<int>{W::eLevelAndSpan, W::eScaleOptions, W::eOrdered}));
    }
}

TEST_F(EnhancementTest, ResetReturnsToTheWorkersFusionMode) {
    // The mode reported here becomes the one a reset returns to; the picture-in-picture choice
    // below is a local write and does not replace it.
    Report([w = worker] { emit w->vbqFusionModeChanged(static_cast<tyx::ir::EVbqFusionMode>(1)); });
    model()->setVbqFusionMode(E::VBQ_FUSION_PICTURE_IN_PICTURE);
    trace->Take();
    model()->reset();
    EXPECT_EQ(model()->vbqFusionMode(), E::VBQ_FUSION_THERMAL_BLENDING);
    // Nothing else had left its reset value, so the fusion options are the only command.
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eVbqFusionOptions});
}

TEST_F(EnhancementTest, EmptyImageRangeScalesToTheEnds) {
    segmentation()->setMinValue(40.0);
    segmentation()->setMaxValue(60.0);
    model()->setvbqFusionLevelAndSpanMin(40.0);
    model()->setvbqFusionLevelAndSpanMax(60.0);
    // A range of zero width gives no fraction to compute. The scaled minimum is then 0 and the
    // scaled maximum 1, whatever values are stored.
    PushImageRange(20.0, 20.0);
    EXPECT_EQ(segmentation()->minValueScaled(), 0.0);
    EXPECT_EQ(segmentation()->maxValueScaled(), 1.0);
    EXPECT_EQ(model()->vbqFusionLevelAndSpanMinScaled(), 0.0);
    EXPECT_EQ(model()->vbqFusionLevelAndSpanMaxScaled(), 1.0);

    // The stored 40 and 60 outlived the empty range and become 0.4 and 0.6 of the new one.
    PushImageRange(0.0, 100.0);
    EXPECT_DOUBLE_EQ(segmentation()->minValueScaled(), 0.4);
    EXPECT_DOUBLE_EQ(model()->vbqFusionLevelAndSpanMaxScaled(), 0.6);
    // A scaled write goes back through the range to a value.
    trace->Take();
    segmentation()->setMaxValueScaled(0.75);
    EXPECT_DOUBLE_EQ(segmentation()->maxValue(), 75.0);
    EXPECT_EQ(trace->Take(), std::vector<int>{W::eSegmentation});
}

TEST_F(EnhancementTest, SegmentationPushIsNotPostedBack) {
    QSignalSpy enabled(segmentation(), &SegmentationModel::enabledChanged);
    // The worker already has these values, so the model takes them over and announces them without
    // posting a command.
    Report([w = worker] { emit w->initSegmentation(true, 1.0, 2.0); });
    EXPECT_TRUE(segmentation()->enabled());
    EXPECT_EQ(segmentation()->maxValue(), 2.0);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST(EnhancementWithoutDocument, StoresAndPostsNothing) {
    // This test runs without the fixture and so has to ask for the application itself.
    DocumentTestApplication();
    ImageEnhancementModel model;
    EXPECT_EQ(model.worker(), nullptr);
    QSignalSpy modes(&model, &E::scaleModeChanged);
    model.setScaleMode(E::SCALE_LINEAR);
    model.setLockScale(true);
    model.setVbqFusionPIPWindow(QRect(0, 0, 4, 4));
    // Without a scale there is no value to look up, so the write has no effect and the index reads
    // 0 below.
    model.setSegmentationMinScaledNearIndex(2);
    model.reset();
    EXPECT_EQ(model.scaleMode(), E::SCALE_PE);
    // One change to the linear scale and one back to PE by the reset, which works without a worker
    // or a pushed mode list.
    EXPECT_EQ(modes.count(), 2);
    // The reset leaves the picture-in-picture window as it was written.
    EXPECT_EQ(model.vbqFusionPIPWindow(), QRect(0, 0, 4, 4));
    EXPECT_EQ(model.segmentationMinScaledNearIndex(), 0);
    EXPECT_EQ(model.levelAndSpanStrings(), (QStringList{"From Image", "From Active ROI", "Manual"}));
}

} // namespace
