// Units, corrections, the object-parameter override and the field of view through the worker:
// the initial unit, the order of what a unit or correction change sends, the override's record
// and the field-of-view rules, in memory and in the file.
#include "ShownMovieFixture.h"

#include "tyxir/document/InitialUnit.h"

#include "tyx/Pixel.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <string>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using Entries = std::vector<std::string>;

// The position in the list plays no part: 5 wins from the last place and 11 from the first. An
// empty list gives 0.
TEST(InitialUnit, PrefersFactoryThenUserTemperatureThenRgbThenCounts) {
    struct Case {
        std::vector<int> units;
        int expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, 2}, {{0, 1, 2, 4, 5}, 5}, {{11, 8, 9, 10}, 11}, {{1, 4}, 1}, {{}, 0}, {{3, 0}, 0},
    };
    for (const Case& c : cases) {
        tyx::TArray<tyx::EUnit> units;
        for (int unit : c.units)
            units.push_back(tyx::EUnit(unit));
        EXPECT_EQ(int(InitialUnit(units)), c.expected) << ::testing::PrintToString(c.units);
        for (int unit : c.units)
            EXPECT_TRUE(contains(units, tyx::EUnit(unit)));
        // A list holding unitRGBAverage must be one whose expected choice is 11, which ties the
        // plain numbers of the table to the enum.
        EXPECT_FALSE(contains(units, tyx::unitRGBAverage) && c.expected != 11);
    }
}

// Records are collected by a direct connection, so fovs is to be read after Sync. The connection
// belongs to the current worker and has to be made again after Restart.
class WorkerUnits : public ShownMovieTest {
protected:
    // The field-of-view records the worker sends.
    void CaptureFov() {
        QObject::connect(
            worker, &DocumentModelWorker::updateFov, worker,
            [this](tyx::reduce::CFOVReduceObject fov) { fovs.push_back(fov); }, Qt::DirectConnection);
    }

    // Grows with every record sent; a test that counts the records of one change clears it first.
    std::vector<tyx::reduce::CFOVReduceObject> fovs;
};

TEST_F(WorkerUnits, AnOpenStartsInTheFactoryTemperatureInCelsius) {
    OpenShown();
    EXPECT_EQ(log->only({"initUnit"}), Entries{"initUnit(5,0)"});
    const auto units = log->only({"availableUnitsChanged"});
    ASSERT_EQ(units.size(), 1u);
    // The leading space makes the match start at a number, so a 15 in the list would not pass for
    // 5.
    EXPECT_NE(units[0].find(" 5"), std::string::npos) << units[0];
}

TEST_F(WorkerUnits, AUnitOrCorrectionChangeSendsItsResultsInOrder) {
    struct Case {
        const char* name;
        bool manual;
        bool nuc; // SetNucConfig instead of SetUnit to kelvin
        Entries expected;
    };
    // What every change sends, in this order. A unit change adds initSegmentation before the
    // image, because the segmentation limits are in the unit too.
    const Entries rest = {"imageRangeUpdated", "renderedImage", "levelAndSpanUpdated",
                          "vbqFusionLevelAndSpanUpdated", "scaleUpdated"};
    // Only a manual range has to be carried over to the new unit, so only that case starts with
    // initLevelAndSpan. A correction leaves the unit alone and sends neither of the two init
    // signals.
    const Case cases[] = {
        {"manual unit change",
         true,
         false,
         {"initLevelAndSpan", "imageRangeUpdated", "initSegmentation", "renderedImage", "levelAndSpanUpdated",
          "vbqFusionLevelAndSpanUpdated", "scaleUpdated"}},
        {"unit change from the image",
         false,
         false,
         {"imageRangeUpdated", "initSegmentation", "renderedImage", "levelAndSpanUpdated",
          "vbqFusionLevelAndSpanUpdated", "scaleUpdated"}},
        {"correction change in manual", true, true, rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new worker starts in Celsius again; without it the second case would already be in
        // kelvin and change nothing.
        Restart();
        OpenShown();
        worker->SetLevelAndSpan(c.manual ? tyx::ir::LS_MANUAL : tyx::ir::LS_FROM_IMAGE, 30.0, 60.0);
        Sync();
        std::vector<std::pair<double, double>> initial;
        // Connected after the range was set and synced, so that only the change under test is
        // recorded.
        QObject::connect(
            worker, &DocumentModelWorker::initLevelAndSpan, worker,
            [&initial](double min, double max) { initial.emplace_back(min, max); }, Qt::DirectConnection);
        log->clear();
        if (c.nuc)
            worker->SetNucConfig(false, false);
        else
            worker->SetUnit(tyx::unitTemperatureFactory, tyx::eTempKelvin);
        Sync();
        EXPECT_EQ(log->only({"initLevelAndSpan", "imageRangeUpdated", "initSegmentation", "renderedImage",
                             "levelAndSpanUpdated", "vbqFusionLevelAndSpanUpdated", "scaleUpdated"}),
                  c.expected);
        if (c.manual && !c.nuc) {
            // Before any other push, with the limits in kelvin.
            ASSERT_FALSE(log->entries().empty());
            // The limits have to arrive before anything that is shown with them, so the entry must
            // be the very first of the whole log, not just of the filtered list.
            EXPECT_EQ(log->entries()[0], "initLevelAndSpan");
            ASSERT_EQ(initial.size(), 1u);
            // 30 and 60 degrees Celsius plus 273.15 give 303.15 and 333.15 kelvin; the tolerance
            // allows for rounding in the conversion.
            EXPECT_NEAR(initial[0].first, 303.15, 1e-6);
            EXPECT_NEAR(initial[0].second, 333.15, 1e-6);
        } else {
            EXPECT_TRUE(initial.empty());
        }
    }
}

TEST_F(WorkerUnits, AnObjectParameterChangePushesTheRecord) {
    OpenShown();
    std::vector<float> emissivities;
    // Connected after the open, so records sent while opening are not in the list.
    QObject::connect(
        worker, &DocumentModelWorker::updateImageObjectParameters, worker,
        [&emissivities](tyx::reduce::CObjectParametersReduceObject p) {
            emissivities.push_back(p.emissivity);
        },
        Qt::DirectConnection);
    tyx::reduce::CObjectParametersReduceObject parameters;
    parameters.valid = true;
    parameters.emissivity = 0.5f;
    parameters.distance = 2.0f;
    worker->SetObjectParameters(parameters);
    Sync();
    worker->DefaultObjectParameters();
    Sync();
    // One record for each change: the override's 0.5, then the default emissivity of 1.
    EXPECT_EQ(emissivities, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(WorkerUnits, AFieldOfViewChangeFollowsItsRules) {
    // Reads as the pair in use, then the automatic pair, each led by its valid flag, and last
    // which of the two is wanted.
    struct SFov {
        bool valid;
        double ih, iv;
        bool autoValid;
        double autoIh, autoIv;
        bool useAuto;
    };
    struct Case {
        const char* name;
        SFov stored, requested, expected;
    };
    // The automatic pair is kept from the stored record whatever the request carries, so the
    // requested 9, 9 never shows up. A request that is not valid also switches useAuto off,
    // whereas automatic without known values leaves it on with an invalid 0, 0 pair.
    const Case cases[] = {
        {"not valid clears the pair",
         {true, 10, 20, true, 3, 4, true},
         {false, 7, 8, false, 0, 0, true},
         {false, 0, 0, true, 3, 4, false}},
        {"automatic takes the stored automatic pair",
         {false, 0, 0, true, 3, 4, false},
         {true, 7, 8, true, 9, 9, true},
         {true, 3, 4, true, 3, 4, true}},
        // Automatic values that are not known do not make a valid field of view.
        {"automatic without known automatic values",
         {true, 10, 20, false, 0, 0, false},
         {true, 7, 8, true, 9, 9, true},
         {false, 0, 0, false, 0, 0, true}},
        {"manual takes the requested pair",
         {false, 0, 0, true, 3, 4, true},
         {true, 7, 8, false, 9, 9, false},
         {true, 7, 8, true, 3, 4, false}},
    };
    auto record = [](const SFov& f) {
        tyx::reduce::CFOVReduceObject fov;
        fov.valid = f.valid;
        fov.ihFov = f.ih;
        fov.ivFov = f.iv;
        fov.autoFovValid = f.autoValid;
        fov.autoIhFov = f.autoIh;
        fov.autoIvFov = f.autoIv;
        fov.useAutoFov = f.useAuto;
        return fov;
    };
    OpenShown();
    CaptureFov();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tyx::reduce::CFOVReduceObject stored = record(c.stored);
        // Writes the starting record directly, under the write lock and in a worker job, so that
        // the rules of SetFov cannot alter it beforehand.
        worker
            ->run([this, stored] {
                tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
                *worker->reduceObjects()->GetFOV(true) = stored;
            })
            .waitForFinished();
        fovs.clear();
        log->clear();
        worker->SetFov(record(c.requested));
        Sync();
        // Exactly one record per change; the fatal check also guards the access to fovs[0] below.
        ASSERT_EQ(fovs.size(), 1u);
        const tyx::reduce::CFOVReduceObject& got = fovs[0];
        const SFov& e = c.expected;
        EXPECT_EQ(got.valid, e.valid);
        EXPECT_EQ(got.ihFov, e.ih);
        EXPECT_EQ(got.ivFov, e.iv);
        EXPECT_EQ(got.autoFovValid, e.autoValid);
        EXPECT_EQ(got.autoIhFov, e.autoIh);
        EXPECT_EQ(got.autoIvFov, e.autoIv);
        EXPECT_EQ(got.useAutoFov, e.useAuto);
        // The file's current frame is read and processed again.
        EXPECT_EQ(log->only({"updateFov", "frameNumberChanged", "renderedImage"}),
                  (Entries{"updateFov", "frameNumberChanged(0)", "renderedImage"}));
    }
}

TEST_F(WorkerUnits, AFieldOfViewChangeOfAFileIsInTheFileWhenItIsOpenedAgain) {
    OpenShown();
    tyx::reduce::CFOVReduceObject fov;
    // Both numbers are exact in binary and in short decimal form, so they can be compared without
    // a tolerance, in the text and after reopening.
    fov.valid = true;
    fov.ihFov = 1234.5;
    fov.ivFov = 678.25;
    worker->SetFov(fov);
    worker->Close();
    // The close must have finished before another process reads the movie, or the record might not
    // be there yet.
    Sync();
    // The independent reader finds the record in the movie.
    int status = -1;
    // Each argument is quoted on its own, so a path with spaces stays one argument. The type ID
    // tells the script which record to look for.
    const std::string fields = tyx::test::RunCommand(
        tyx::test::ShellQuote(tyx::test::Python()) + " " +
            tyx::test::ShellQuote(tyx::test::SourcePath("tests/ir/models/document/fov_record.py")) + " " +
            tyx::test::ShellQuote(movie->path()) + " " +
            tyx::test::ShellQuote(tyx::CGUID::ToString(tyx::reduce::CFOVReduceObject::classTypeID()).c_str()),
        &status);
    EXPECT_EQ(status, 0) << fields;
    // The newline ends the match at the full value: 1234.56 would not pass for 1234.5.
    for (const char* field : {"valid=true\n", "ihFov=1234.5\n", "ivFov=678.25\n", "useAutoFov=false\n"})
        EXPECT_NE(fields.find(field), std::string::npos) << field << " in " << fields;
    Restart();
    // Connected between restart and open, since the record is sent while the file opens and a
    // later connection would miss it.
    CaptureFov();
    OpenShown();
    // The first record is the one checked, because it shows what opening the file itself
    // delivered.
    ASSERT_FALSE(fovs.empty());
    EXPECT_TRUE(fovs[0].valid);
    EXPECT_EQ(fovs[0].ihFov, 1234.5);
    EXPECT_EQ(fovs[0].ivFov, 678.25);
    EXPECT_FALSE(fovs[0].useAutoFov);
}

} // namespace
