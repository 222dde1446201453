// The calibration-wide values of the editor: what each setter marks and signals, the spectral
// response and MODTRAN files (valid and broken ones the test writes) with their status texts,
// and the refresh after a change of the response.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Model = UserCalibrationModel;
// NaN compares unequal to itself, so a setter that compares the old with the new value sees a
// change on each assignment, even from NaN to NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test gets its own model and its own temporary directory. Files reach the model as URLs from
// WriteFile() or Missing(), and the expectations read its getters, its signals and the two marks,
// dirty and has-cal.
class UserCalibrationWide : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are reset before the model is built, so whatever its constructor reads is
        // what this call left and not the values of an earlier test.
        usercaltest::FreshSettings();
        model = std::make_unique<Model>();
    }
    void TearDown() override {
        // The model is destroyed here and not with the fixture, so that Flush() runs when it is
        // already gone.
        model.reset();
        usercaltest::Flush();
    }
    // Clears both marks, so that the expectations after it see just what the next setter did and
    // not what preparing the model had marked.
    void Unmark() {
        model->setDirty(false);
        model->setHasCal(false);
    }
    // Returns a file URL because the setters take URLs, not paths. The text is on disk when the
    // caller gets the URL, since the QFile closes as the function returns. A failed open is
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString WriteFile(const std::string& name, const QByteArray& text) {
        const QString path = QString::fromStdString(dir.file(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QUrl::fromLocalFile(path).toString();
    }
    // No test writes a file of this name, so the URL is well formed but leads to nothing.
    QString Missing() const {
        return QUrl::fromLocalFile(QString::fromStdString(dir.file("missing.txt"))).toString();
    }

    tyx::test::CTempDir dir{"tyx_usercal_wide"};
    std::unique_ptr<Model> model;
};

TEST_F(UserCalibrationWide, TheCommonTPFactorIsTheFirstPagesAndSetsEveryPage) {
    QSignalSpy valid(model.get(), &Model::commonTPFactValidChanged);
    QSignalSpy fact(model.get(), &Model::commonTPFactChanged);
    // No page count has been set yet, so there is no first page to read from and the getters give
    // false and 0.
    EXPECT_FALSE(model->commonTPFactValid());
    EXPECT_EQ(model->commonTPFact(), 0.0);
    model->setCommonTPFactValid(true);
    model->setCommonTPFact(2.5);
    // Both setters announce themselves even before the pages are set up, but they leave the model
    // clean.
    EXPECT_EQ(valid.count(), 1);
    EXPECT_EQ(fact.count(), 1);
    EXPECT_FALSE(model->dirty());

    model->setNumPages(2);
    Unmark();
    // The spy sits on the second page because the common getter reads the first: a setter that
    // wrote to the first page alone would pass the getter checks and fail here.
    QSignalSpy pageFact(model->pageModel(1), &UserCalibrationPageModel::tpFactChanged);
    model->setCommonTPFact(2.5);
    model->setCommonTPFactValid(true);
    EXPECT_EQ(model->commonTPFact(), 2.5);
    EXPECT_TRUE(model->commonTPFactValid());
    EXPECT_EQ(model->pageModel(1)->tpFact(), 2.5);
    EXPECT_EQ(pageFact.count(), 1);
    EXPECT_TRUE(model->dirty());
    // The common factor marks dirty but not has-cal, unlike the setters in the next test, which
    // mark has-cal even for an unchanged value.
    EXPECT_FALSE(model->hasCal());
    // The same value again changes no page but is still announced.
    model->setDirty(false);
    // Only this spy is cleared. pageFact keeps its count of 1 from the first round, so still
    // finding 1 below shows that the page did not signal again.
    fact.clear();
    model->setCommonTPFact(2.5);
    EXPECT_EQ(pageFact.count(), 1);
    EXPECT_EQ(fact.count(), 1);
    EXPECT_FALSE(model->dirty());
}

// Each row takes one property through the same steps: write back the current value, write a new
// one and, for doubles, write NaN twice. Flags travel as 1.0 and 0.0 so that they share the
// signatures of the doubles.
TEST_F(UserCalibrationWide, EachWideSetterSignalsAndMarksDirtyOnlyForANewValue) {
    const struct {
        const char* name;
        std::function<void(Model&, double)> set;
        std::function<double(const Model&)> get;
        void (Model::*signal)();
        // Must differ from the value a new model starts with, otherwise the expected single signal
        // would not come.
        double fresh;
        bool isDouble;
    } cases[] = {
        {"slantRangeValid", [](Model& m, double v) { m.setSlantRangeValid(v != 0.0); },
         [](const Model& m) { return m.slantRangeValid() ? 1.0 : 0.0; }, &Model::slantRangeValidChanged, 1.0,
         false},
        {"slantRange", [](Model& m, double v) { m.setSlantRange(v); },
         [](const Model& m) { return m.slantRange(); }, &Model::slantRangeChanged, 1500.0, true},
        {"fovValid", [](Model& m, double v) { m.setFovValid(v != 0.0); },
         [](const Model& m) { return m.fovValid() ? 1.0 : 0.0; }, &Model::fovValidChanged, 1.0, false},
        {"fovHorz", [](Model& m, double v) { m.setFovHorz(v); }, [](const Model& m) { return m.fovHorz(); },
         &Model::fovHorzChanged, 340.0, true},
        {"fovVert", [](Model& m, double v) { m.setFovVert(v); }, [](const Model& m) { return m.fovVert(); },
         &Model::fovVertChanged, 270.0, true},
        {"bandpassOverride", [](Model& m, double v) { m.setBandpassOverride(v != 0.0); },
         [](const Model& m) { return m.bandpassOverride() ? 1.0 : 0.0; }, &Model::bandpassOverrideChanged,
         1.0, false},
        {"bandpassOverrideLow", [](Model& m, double v) { m.setBandpassOverrideLow(v); },
         [](const Model& m) { return m.bandpassOverrideLow(); }, &Model::bandpassOverrideLowChanged, 8.0,
         true},
        {"bandpassOverrideHigh", [](Model& m, double v) { m.setBandpassOverrideHigh(v); },
         [](const Model& m) { return m.bandpassOverrideHigh(); }, &Model::bandpassOverrideHighChanged, 12.0,
         true},
    };
    for (const auto& c : cases) {
        // A new model per row keeps the marks of the previous row out of the checks. The spy has
        // to be made after it, since it is bound to this one object.
        model = std::make_unique<Model>();
        QSignalSpy spy(model.get(), c.signal);
        const double current = c.get(*model);
        c.set(*model, current);
        EXPECT_EQ(spy.count(), 0) << c.name;
        EXPECT_FALSE(model->dirty()) << c.name;
        EXPECT_TRUE(model->hasCal()) << c.name << ": the same value still marks has-cal";
        c.set(*model, c.fresh);
        EXPECT_EQ(c.get(*model), c.fresh) << c.name;
        EXPECT_EQ(spy.count(), 1) << c.name;
        EXPECT_TRUE(model->dirty()) << c.name;
        // A flag has no NaN case: the row's lambda turns NaN into true, because NaN != 0.0 holds,
        // and the flag is already true from the step before.
        if (!c.isDouble)
            continue;
        c.set(*model, kNaN);
        c.set(*model, kNaN);
        // Three signals are one for the fresh value and two for the NaNs. For slantRange the
        // values go from 1500 to NaN and from NaN to NaN.
        EXPECT_EQ(spy.count(), 3) << c.name << ": a NaN always counts as new";
        EXPECT_TRUE(std::isnan(c.get(*model))) << c.name;
    }
}

TEST_F(UserCalibrationWide, TheBandpassFollowsTheOverride) {
    model->setBandpassOverride(true);
    model->setBandpassOverrideLow(8.5);
    model->setBandpassOverrideHigh(11.0);
    double low = 0.0, high = 0.0;
    // The expected limits are taken from the calibration and not written as 8.5 and 11, so the
    // test fixes that the model's getters agree with GetBandpass(), whatever that makes of the
    // override.
    model->cal().GetBandpass(low, high);
    EXPECT_EQ(model->bandpassLow(), low);
    EXPECT_EQ(model->bandpassHigh(), high);
}

TEST_F(UserCalibrationWide, TophatSettersRefreshAndAreIgnoredWhileAFileIsInUse) {
    model->setNumPages(1);
    Unmark();
    QSignalSpy start(model.get(), &Model::tophatStartChanged);
    QSignalSpy graphs(model.get(), &Model::updateGraph);
    QSignalSpy temp(model->pageModel(0), &UserCalibrationPageModel::tempCoeffsChanged);
    model->setTophatStart(8.0);
    EXPECT_EQ(model->tophatStart(), 8.0);
    EXPECT_EQ(model->tophatEnd(), 13.0);
    EXPECT_EQ(start.count(), 1);
    // Further updates may follow, so only the first two are fixed. ASSERT stops the test before
    // the indexing below could run past the end of the list.
    ASSERT_GE(graphs.count(), 2);
    EXPECT_EQ(graphs[0].at(0).toUInt(), 1u);
    EXPECT_EQ(graphs[1].at(0).toUInt(), 2032u);
    // The second argument matches the index of the page to redraw, here 0 for the single page.
    // UpdateResponse gives 1 for its second page in the last test.
    EXPECT_EQ(graphs[1].at(1).toInt(), 0);
    EXPECT_EQ(temp.count(), 1);
    EXPECT_TRUE(model->dirty() && model->hasCal());

    // Loading a valid file switches the type from Tophat to File, which is the condition for the
    // second half of the test.
    model->setSpectralResponseFile(WriteFile("resp.txt", "8 0.2\n10 0.8\n12 0.3\n"));
    ASSERT_EQ(model->spectralResponseType(), Model::File);
    Unmark();
    graphs.clear();
    // With a file in use the three setters do nothing at all: start and end keep 8 and 13, and
    // even has-cal stays unmarked. The start spy was not cleared, so its count of 1 is still that
    // of the first change.
    model->setTophatStart(9.0);
    model->setTophatEnd(12.0);
    model->setTophatIncrement(0.01);
    EXPECT_EQ(model->tophatStart(), 8.0);
    EXPECT_EQ(model->tophatEnd(), 13.0);
    EXPECT_EQ(start.count(), 1);
    EXPECT_TRUE(graphs.isEmpty());
    EXPECT_FALSE(model->dirty());
    EXPECT_FALSE(model->hasCal());
}

TEST_F(UserCalibrationWide, TheMethodIndexSwitchesBetweenTophatAndFile) {
    // Kept to show that moving the index without a file does not touch the increment, whereas a
    // real switch back to the tophat leaves it at 0.001.
    const double increment = model->tophatIncrement();
    QSignalSpy type(model.get(), &Model::spectralResponseTypeChanged);
    // A file method without a file only moves the index.
    model->setSpecRespMethodIndex(1);
    // Index and type are separate state: the index may say file while the response in use is still
    // the tophat.
    EXPECT_EQ(model->specRespMethodIndex(), 1);
    EXPECT_EQ(model->spectralResponseType(), Model::Tophat);
    EXPECT_EQ(model->tophatIncrement(), increment);
    EXPECT_EQ(type.count(), 0);
    EXPECT_FALSE(model->dirty());

    const QString url = WriteFile("resp.txt", "8 0.2\n10 0.8\n12 0.3\n");
    EXPECT_EQ(model->setSpectralResponseFile(url), Model::Okay);
    EXPECT_EQ(model->spectralResponseUrl(), url);
    EXPECT_EQ(model->spectralResponseType(), Model::File);
    // Index 0 brings the tophat back but does not forget the file, which is why index 1 can return
    // to it below without a new URL.
    model->setSpecRespMethodIndex(0);
    EXPECT_EQ(model->spectralResponseType(), Model::Tophat);
    EXPECT_EQ(model->tophatIncrement(), 0.001);
    // Back to the file it had.
    model->setSpecRespMethodIndex(1);
    EXPECT_EQ(model->spectralResponseType(), Model::File);
    EXPECT_EQ(model->spectralResponseStatus(), Model::Okay);

    // This setter changes the type directly. Afterwards the index is 1 and the type Tophat, so
    // code that needs the response in use must ask for the type.
    model->setSpectralResponseTophat(7.0, 12.0);
    EXPECT_EQ(model->tophatIncrement(), 0.001);
    EXPECT_EQ(model->spectralResponseType(), Model::Tophat);
    EXPECT_EQ(model->specRespMethodIndex(), 1) << "the tophat setter leaves the index";
}

TEST_F(UserCalibrationWide, ModtranFlagsNeedAFile) {
    QSignalSpy total(model.get(), &Model::modtranUseTotalTransChanged);
    EXPECT_TRUE(model->modtranUseTotalTrans());
    EXPECT_TRUE(model->modtranUsePathThermal());
    // Without a file both setters are ignored: the flags stay at their initial true, nothing is
    // signalled and the model stays clean.
    model->setModtranUseTotalTrans(false);
    model->setModtranUsePathThermal(false);
    EXPECT_TRUE(model->modtranUseTotalTrans());
    EXPECT_TRUE(model->modtranUsePathThermal());
    EXPECT_EQ(total.count(), 0);
    EXPECT_FALSE(model->dirty());
    EXPECT_EQ(model->modtranStatusString(), "No file specified");

    const QString url = WriteFile("atm.txt", "8 0.9 0.0001\n10 0.8 0.0002\n12 0.7 0.0003\n");
    model->setModtranUrl(url);
    EXPECT_EQ(model->modtranUrl(), url);
    EXPECT_EQ(model->modtranStatus(), Model::Okay);
    EXPECT_EQ(model->modtranStatusString(), "File OK");
    // The value 3 has both flags set. Switching them off one after the other below ends at 0.
    EXPECT_EQ(model->cal().modtranFlags(), 3u) << "a first file takes both curves";

    // Made after the file is loaded, so the first update it records belongs to the flag change.
    QSignalSpy graphs(model.get(), &Model::updateGraph);
    model->setModtranUseTotalTrans(false);
    EXPECT_FALSE(model->modtranUseTotalTrans());
    EXPECT_TRUE(model->modtranUsePathThermal());
    EXPECT_EQ(total.count(), 1);
    ASSERT_FALSE(graphs.isEmpty());
    EXPECT_EQ(graphs[0].at(0).toUInt(), 2u);
    model->setModtranUsePathThermal(false);
    EXPECT_EQ(model->cal().modtranFlags(), 0u);

    // The same file again only marks has-cal; another file keeps the flags.
    Unmark();
    QSignalSpy urls(model.get(), &Model::modtranUrlChanged);
    model->setModtranUrl(url);
    EXPECT_EQ(urls.count(), 0);
    EXPECT_FALSE(model->dirty());
    EXPECT_TRUE(model->hasCal());
    // The other file name matters: writing to atm.txt again would give the same URL, which the
    // setter has just been shown to ignore. The flags stay at 0 and do not go back to the 3 of a
    // first file.
    model->setModtranUrl(WriteFile("atm2.txt", "8 0.9 0.0001\n11 0.8 0.0002\n"));
    EXPECT_EQ(model->cal().modtranFlags(), 0u);
    EXPECT_TRUE(model->dirty());
}

TEST_F(UserCalibrationWide, AFailingModtranFileIsReportedAfterItsUrlAndStatus) {
    std::vector<std::string> log;
    // The handlers run inside the emitting call, so the log holds the order of emission. A
    // listener to the failure can thus already read the new URL and status.
    QObject::connect(model.get(), &Model::modtranUrlChanged, [&log] { log.push_back("url"); });
    QObject::connect(model.get(), &Model::modtranStatusChanged, [&log] { log.push_back("status"); });
    QObject::connect(model.get(), &Model::loadModtranFailed, [&log] { log.push_back("failed"); });
    model->setModtranUrl(Missing());
    EXPECT_EQ(log, (std::vector<std::string>{"url", "status", "failed"}));
    EXPECT_EQ(model->modtranStatus(), Model::NotFound);
    EXPECT_EQ(model->modtranStatusString(), "Error:\nFile not found");
    // A failed load still counts as an edit, because the URL has changed.
    EXPECT_TRUE(model->dirty() && model->hasCal());
    // The single row is well formed and within range, so the number of rows is the only thing
    // wrong with it.
    EXPECT_EQ(model->setModtranFile(WriteFile("short.txt", "8 0.9 0.1\n"), true, false),
              Model::NotEnoughValues);
}

TEST_F(UserCalibrationWide, EachBrokenResponseFileGivesItsStatusAndText) {
    EXPECT_EQ(model->spectralResponseStatusString(), "No file specified");
    const struct {
        const char* name;
        const char* text; // null: no such file
        Model::ERESPONSE_STATUS status;
        const char* statusText;
    } cases[] = {
        {"ok.txt", "8 0.2\n10 0.8\n", Model::Okay, "File OK"},
        {"missing.txt", nullptr, Model::NotFound, "Error:\nFile not found"},
        {"words.txt", "eight point two\n", Model::ReadFailed, "Error:\nCould not read file"},
        {"negative.txt", "8 0.2\n10 -0.1\n", Model::HasNegativeValues, "Error:\nFile has negative values"},
        {"above.txt", "8 0.2\n10 1.5\n", Model::HasValuesGreaterThanOne,
         "Error:\nFile has values greater than one"},
        {"twice.txt", "8 0.2\n8 0.3\n", Model::HasDuplicateWavelengths,
         "Error:\nFile has duplicate wavelengths"},
        {"short.txt", "8 0.2\n", Model::NotEnoughValues, "Error:\nFile does not have enough values"},
    };
    // All rows run on one model. Each brings a file name and a status that differ from those of
    // the row before, so exactly one signal of each kind is due.
    for (const auto& c : cases) {
        const QString url = c.text != nullptr ? WriteFile(c.name, c.text) : Missing();
        Unmark();
        QSignalSpy status(model.get(), &Model::spectralResponseStatusChanged);
        QSignalSpy urls(model.get(), &Model::spectralResponseUrlChanged);
        EXPECT_EQ(model->setSpectralResponseFile(url), c.status) << c.name;
        EXPECT_EQ(model->spectralResponseStatus(), c.status) << c.name;
        EXPECT_EQ(model->spectralResponseStatusString().toStdString(), c.statusText) << c.name;
        EXPECT_EQ(status.count(), 1) << c.name;
        EXPECT_EQ(urls.count(), 1) << c.name;
        EXPECT_TRUE(model->dirty() && model->hasCal()) << c.name;
    }
    // No enumerator is expected for 42, so the conversion has to fall back to its general text.
    EXPECT_EQ(Model::convertResponseStatusToString(static_cast<Model::ERESPONSE_STATUS>(42)),
              "Error:\nUnknown");
    // No row of the table ends in this status, so its text is checked directly.
    EXPECT_EQ(Model::convertResponseStatusToString(Model::NotLoaded), "File not loaded");
}

TEST_F(UserCalibrationWide, UpdateResponseRefreshesEveryPageAndMarksNothing) {
    model->setNumPages(2);
    Unmark();
    QSignalSpy graphs(model.get(), &Model::updateGraph);
    QSignalSpy temp(model->pageModel(1), &UserCalibrationPageModel::tempCoeffsChanged);
    model->UpdateResponse();
    EXPECT_FALSE(model->dirty());
    EXPECT_FALSE(model->hasCal());
    EXPECT_EQ(temp.count(), 1);
    // Exactly two updates for two pages. The second carries page index 1, so the refresh does not
    // stop at the first page.
    ASSERT_EQ(graphs.count(), 2);
    EXPECT_EQ(graphs[1].at(0).toUInt(), 2032u);
    EXPECT_EQ(graphs[1].at(1).toInt(), 1);
}

} // namespace
