// The calibration editor on a document connected to the emulated test camera through the real
// document worker: create with the camera's presets, live measurement of calibration points (the
// worker's measurement command and the model's row handling), and the fetch, apply and clear of
// the source's calibration.
#include "LiveDocument.h"
#include "UsercalTestApp.h"

#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"
#include "tyxir/usercal/internal/CalPointMeasure.h"

#include "tyx/cam/Controller.h"
#include "tyx/ir/Realtime.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

namespace emu = tyx::cam::test::emu;

class UserCalibrationLive : public tyx::test::CEmuDocumentTest {
protected:
    UserCalibrationLive() : CEmuDocumentTest("tyxir-usercal-live") {}

    // A live document of the camera with presets 0 and 2, cycling through both, and a rectangle
    // ROI besides the whole image.
    void SetUp() override {
        usercaltest::FreshSettings();
        CEmuDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        doc = tyx::test::NewLiveDocument(*root, dir.path());
        // Frames in preset words, so that the recorder tells the presets of a superframe apart.
        tyx::cam::SCameraInfo twoPresets = emu::WithPresets(camera, 0x05);
        twoPresets.pixelType = tyx::pixelUInt16PS;
        ASSERT_TRUE(tyx::test::ConnectDocument(doc, twoPresets));
        Worker([](DocumentModelWorker* w) {
            w->controller()->SetSequencingMode(tyx::cam::IController::seqSuperframing);
        });
        ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return doc->availablePresets() == 0x05; }, 10000));
        doc->setActivePreset(DocumentModel::PRESET_ALL);
    }
    void TearDown() override {
        model.reset();
        CEmuDocumentTest::TearDown();
    }

    template <typename F> void Worker(F&& f) {
        DocumentModelWorker* w = doc->worker();
        w->run([w, f] { f(w); }).waitForFinished();
    }
    // Every command posted so far has run and its continuation had its chance.
    void Drain() {
        Worker([](DocumentModelWorker*) {});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    RoiModel* AddRect() {
        RoiModel* roi = doc->rois()->createRoi(RoiModel::RECT);
        roi->setPoints({QPointF(10, 10), QPointF(60, 40)});
        // The worker has the mask once the edit's command ran.
        Drain();
        return roi;
    }
    UserCalibrationModel& Bound() {
        model = std::make_unique<UserCalibrationModel>();
        model->setDocument(doc);
        model->create(-1);
        return *model;
    }
    static UserCalibrationMeasurementModel* Value(UserCalibrationRowModel* row, int page) {
        return qobject_cast<UserCalibrationMeasurementModel*>(row->measurements()->at(page));
    }

    DocumentModel* doc = nullptr;
    std::unique_ptr<UserCalibrationModel> model;
};

TEST_F(UserCalibrationLive, CreateTakesTheCamerasPresetsAndTheDefaultBandWhenItHasNone) {
    UserCalibrationModel& m = Bound();
    EXPECT_EQ(m.numPages(), emu::kPresets);
    // The camera answers no bandpass: the default calibration's band stays.
    tyx::CRCalFile defaults;
    defaults.DefaultCal();
    EXPECT_EQ(m.tophatStart(), defaults.tophatStart);
    EXPECT_EQ(m.tophatEnd(), defaults.tophatEnd);
    EXPECT_EQ(m.tophatIncrement(), defaults.tophatIncrement);
}

TEST_F(UserCalibrationLive, MeasurementCommandGivesOnePairPerAvailablePresetInOrder) {
    RoiModel* roi = AddRect();
    ASSERT_TRUE(roi->ref());
    const tyx::reduce::SRoiPtr record = roi->ref();
    usercal::PresetMeans means;
    DocumentModelWorker* w = doc->worker();
    auto Measure = [&](std::uint8_t mask) {
        return w
            ->run([w, mask, record] {
                return usercal::MeasurePresets(w->recorder(), w->reduceObjects(), mask, record);
            })
            .result();
    };
    means = Measure(0x05);
    ASSERT_EQ(means.size(), 2);
    EXPECT_EQ(means[0].first, 0);
    EXPECT_EQ(means[1].first, 2);
    // A preset the camera does not deliver is left out.
    means = Measure(0x0F);
    ASSERT_EQ(means.size(), 2);
    EXPECT_EQ(means[1].first, 2);

    // Preset 2's correction maps every pixel to 500 counts when the configuration runs the NUC.
    struct SCase {
        bool configuration, applyNUC;
        bool corrected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, false, false}};
    for (const SCase& c : cases) {
        Worker([c](DocumentModelWorker* worker) {
            tyx::reduce::CReduceObjectArray& objects = *worker->reduceObjects();
            auto correction = objects.GetCorrection(2, true);
            correction->Create(emu::kWidth, emu::kHeight, 2,
                               tyx::reduce::CCorrectionReduceObject::TableGain |
                                   tyx::reduce::CCorrectionReduceObject::TableOffset);
            for (std::size_t i = 0; i < correction->gainTable.size(); ++i) {
                correction->gainTable[i] = 0.0f;
                correction->offsetTable[i] = 500;
            }
            objects.RemoveObjectOfType(tyx::reduce::CCorrectionCfgReduceObject::classTypeID());
            if (c.configuration)
                objects.GetCorrectionCfg(true)->applyNUC = c.applyNUC;
        });
        means = Measure(0x04);
        ASSERT_EQ(means.size(), 1);
        EXPECT_EQ(means[0].second == 500.0, c.corrected) << c.configuration << c.applyNUC;
    }
}

TEST_F(UserCalibrationLive, MeasuresAtOnceThenEachSecondIntoTheEnabledValuesOfANewRow) {
    AddRect();
    UserCalibrationModel& m = Bound();
    ASSERT_EQ(m.roiIndex(), 0);
    std::unique_ptr<UserCalibrationRowModel> row(m.createRow());
    ASSERT_EQ(row->measurements()->size(), emu::kPresets);
    QSignalSpy first(Value(row.get(), 0), &UserCalibrationMeasurementModel::valueChanged);
    QSignalSpy grabbing(&m, &UserCalibrationModel::dataIsBeingGrabbedForARowChanged);
    m.startGrabbingDataForRow(row.get(), false);
    EXPECT_TRUE(m.dataIsBeingGrabbedForARow());
    EXPECT_EQ(grabbing.count(), 1);
    // The available presets' values are enabled, the others are left as they were.
    const std::vector<bool> enabled = {true, false, true, false};
    for (int p = 0; p < emu::kPresets; ++p)
        EXPECT_EQ(Value(row.get(), p)->enabled(), enabled[p]) << p;
    // The first measurement was sent at once: it is back once the worker ran what was posted.
    Drain();
    ASSERT_EQ(first.count(), 1);
    EXPECT_NE(Value(row.get(), 2)->value(), 0.0);
    EXPECT_EQ(Value(row.get(), 1)->value(), 0.0);
    EXPECT_EQ(Value(row.get(), 3)->value(), 0.0);
    // The timer's next tick.
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return first.count() >= 2; }, 5000));
    m.stopGrabbingData();
    EXPECT_FALSE(m.dataIsBeingGrabbedForARow());
    Drain();
    const int after = first.count();
    QTest::qWait(1300);
    Drain();
    EXPECT_EQ(first.count(), after);
}

TEST_F(UserCalibrationLive, AnEditedRowKeepsItsFlagsAndADisabledValueIsNeverWritten) {
    AddRect();
    UserCalibrationModel& m = Bound();
    std::unique_ptr<UserCalibrationRowModel> row(m.createRow());
    Value(row.get(), 0)->setEnabled(true);
    Value(row.get(), 2)->setValue(7.0);
    QSignalSpy first(Value(row.get(), 0), &UserCalibrationMeasurementModel::valueChanged);
    m.startGrabbingDataForRow(row.get(), true);
    EXPECT_FALSE(Value(row.get(), 2)->enabled());
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return first.count() >= 1; }, 5000));
    m.stopGrabbingData();
    EXPECT_EQ(Value(row.get(), 2)->value(), 7.0);
}

TEST_F(UserCalibrationLive, ALateResultAfterStopOrRowSwitchChangesNoRow) {
    AddRect();
    UserCalibrationModel& m = Bound();
    std::unique_ptr<UserCalibrationRowModel> a(m.createRow());
    std::unique_ptr<UserCalibrationRowModel> b(m.createRow());
    QSignalSpy aValues(Value(a.get(), 0), &UserCalibrationMeasurementModel::valueChanged);
    QSignalSpy bValues(Value(b.get(), 0), &UserCalibrationMeasurementModel::valueChanged);

    // Stopped before the result came back.
    m.startGrabbingDataForRow(a.get(), false);
    m.stopGrabbingData();
    Drain();
    EXPECT_EQ(aValues.count(), 0);

    // Moved to row b while a's command is under way: a's result goes into neither row, and b's
    // tick waits for that command instead of queueing behind it.
    m.startGrabbingDataForRow(a.get(), false);
    m.startGrabbingDataForRow(b.get(), false);
    Drain();
    EXPECT_EQ(aValues.count(), 0);
    EXPECT_EQ(bValues.count(), 0);
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return bValues.count() >= 1; }, 5000));
    m.stopGrabbingData();
    EXPECT_EQ(aValues.count(), 0);
}

TEST_F(UserCalibrationLive, OnlyTheWholeImageRoiMeasuresNothing) {
    UserCalibrationModel& m = Bound();
    ASSERT_EQ(m.roiIndex(), -1);
    std::unique_ptr<UserCalibrationRowModel> row(m.createRow());
    QSignalSpy values(Value(row.get(), 0), &UserCalibrationMeasurementModel::valueChanged);
    m.startGrabbingDataForRow(row.get(), false);
    EXPECT_TRUE(m.dataIsBeingGrabbedForARow());
    QTest::qWait(1300);
    Drain();
    m.stopGrabbingData();
    EXPECT_EQ(values.count(), 0);
}

TEST_F(UserCalibrationLive, ApplyThenPrepareToEditFetchesWhatWasApplied) {
    UserCalibrationModel& m = Bound();
    m.setNumPages(2);
    m.cal().page(1)->AddPoint(310.0, 0.97, 1234.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    m.setDirty(true);
    const tyx::CRCalFile applied = m.cal();
    m.apply();
    EXPECT_FALSE(m.dirty());
    m.setDirty(true);
    m.prepareToEdit();
    EXPECT_FALSE(m.dirty());
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return m.backupCal().has_value(); }, 5000));
    EXPECT_EQ(m.cal().pageCount(), 2u);
    EXPECT_EQ(m.cal().page(1)->pointCount(), 1u);
    EXPECT_EQ(m.cal().page(1)->point(0)->counts, 1234.0);
    EXPECT_TRUE(*m.backupCal() == m.cal());
    EXPECT_EQ(m.numPages(), 2);
    EXPECT_EQ(m.rows()->size(), 1);

    // revert restores the fetched calibration into the source.
    m.cal().page(1)->point(0)->counts = 99.0;
    m.revert();
    tyx::CRCalFile source;
    Worker([&source](DocumentModelWorker* w) {
        tyx::TSharedPtr<tyx::reduce::CRCalReduceObject> object;
        w->realtime()->BackupCalibration(object);
        if (object)
            source = object->cal;
    });
    ASSERT_EQ(source.pageCount(), 2u);
    EXPECT_EQ(source.page(1)->point(0)->counts, 1234.0);
}

TEST_F(UserCalibrationLive, ASourceWithoutCalibrationStartsFromTheDefaultAndRevertClears) {
    UserCalibrationModel& m = Bound();
    m.apply();
    m.clear();
    EXPECT_FALSE(m.hasCal());
    EXPECT_EQ(m.numPages(), 0);
    Drain();
    bool sourceHasCal = true;
    Worker([&sourceHasCal](DocumentModelWorker* w) {
        tyx::TSharedPtr<tyx::reduce::CRCalReduceObject> object;
        w->realtime()->BackupCalibration(object);
        sourceHasCal = bool(object);
    });
    EXPECT_FALSE(sourceHasCal);

    QSignalSpy graphs(&m, &UserCalibrationModel::updateGraph);
    m.prepareToEdit();
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return graphs.count() >= 1; }, 5000));
    EXPECT_FALSE(m.backupCal().has_value());
    tyx::CRCalFile defaults;
    defaults.DefaultCal();
    EXPECT_TRUE(m.cal() == defaults);
    m.setHasCal(true);
    m.revert();
    EXPECT_FALSE(m.hasCal());
    EXPECT_EQ(m.numPages(), 0);
}

} // namespace
