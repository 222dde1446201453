// The page's background file and the background-correction calculator: frames written at test
// time through the imager-file library, the apply() table, the refusals that change nothing.
#include "UsercalPageFixture.h"

#include "tyxir/usercal/UserCalibrationBackgroundCorrectionModel.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyx/Pixel.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QUrl>

#include <functional>

namespace {

using usercaltest::CPageFixture;
using usercaltest::CSignalLog;
using usercaltest::ToArray;
using Signals = std::map<std::string, int>;
using Correction = UserCalibrationBackgroundCorrectionModel;

// A 2 × 2 UInt16 movie with the given frames; its URL, or "" when it could not be written.
QString WriteFrames(const tyx::test::CTempDir& dir, const char* name,
                    const std::vector<std::vector<std::uint16_t>>& frames) {
    // With an empty frame list the loop below adds nothing and the movie is written with its
    // header alone, which the refusal test uses as a file without a frame.
    tyx::reduce::CReduceObjectArray header;
    auto info = header.GetSourceInfo(true);
    info->valid = true;
    info->dataType = tyx::UInt16;
    info->pixelType = tyx::DataTypeToPixelType(tyx::UInt16);
    // Two by two pixels fix the length of a frame: the caller has to pass four samples per frame,
    // since nothing here checks the count.
    info->imageWidth = info->frameWidth = 2;
    info->imageHeight = info->frameHeight = 2;
    info->adBits = 14;
    std::vector<tyx::test::SMovieFrame> movie(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        movie[i].bytes = tyx::test::SampleBytes(frames[i]);
    const std::string path = dir.file(name);
    // WriteMovie answers with the path it wrote, so any other answer counts as failure and becomes
    // the empty string the callers assert against.
    if (tyx::test::WriteMovie(path, header, movie) != path)
        return {};
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

// Puts a one-frame movie on disk before the test body runs and keeps its URL in frameUrl. The
// samples 1, 2, 3, 4 have the mean 10 / 4 = 2.5, which a double holds exactly, so tests can
// compare it with EXPECT_EQ.
class UserCalibrationBackground : public CPageFixture {
protected:
    // One test also calls this by hand for each of its cases, so it has to stay repeatable: a
    // further call writes background.zdq to the same path again.
    void SetUp() override {
        CPageFixture::SetUp();
        ASSERT_TRUE(dir.valid());
        frameUrl = WriteFrames(dir, "background.zdq", {{1, 2, 3, 4}});
        ASSERT_FALSE(frameUrl.isEmpty());
    }
    // Initialised with the fixture object and not in SetUp, so the directory and the files in it
    // outlast a repeated SetUp within one test.
    const tyx::test::CTempDir dir{"tyx_usercal_background"};
    QString frameUrl;
};

TEST_F(UserCalibrationBackground, AFileFrameBecomesTheBackgroundWithItsMean) {
    // The log starts right before the call under test. It is later compared as a whole map, so an
    // unexpected signal fails the test just as a missing or doubled one does.
    CSignalLog log(pageModel);
    ASSERT_TRUE(pageModel->loadBackgroundFile(frameUrl));
    EXPECT_EQ(pageModel->backgroundValue(), 2.5);
    EXPECT_EQ(pageModel->backgroundType(), UserCalibrationPageModel::File);
    EXPECT_TRUE(pageModel->backgroundFileLoaded());
    // The stored samples are copied into a plain vector for the comparison. The 16-bit inputs are
    // expected back as floats in file order, with no scaling.
    EXPECT_EQ(std::vector<float>(page->backgroundFile.begin(), page->backgroundFile.end()),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(log.emitted(), (Signals{{"backgroundTypeChanged", 1},
                                      {"backgroundValueChanged", 1},
                                      {"backgroundFileLoadedChanged", 1}}));
    EXPECT_TRUE(model->dirty());

    // Loading has set the flag, so it is cleared here; otherwise the check after the unload would
    // pass even if unloading never touched it.
    model->setDirty(false);
    CSignalLog unloaded(pageModel);
    pageModel->unloadBackgroundFile();
    EXPECT_FALSE(pageModel->backgroundFileLoaded());
    // Unloading drops the frame but keeps what was derived from it: the type stays File and the
    // mean stays 2.5, which is why a single signal is expected.
    EXPECT_EQ(pageModel->backgroundType(), UserCalibrationPageModel::File);
    EXPECT_EQ(pageModel->backgroundValue(), 2.5);
    EXPECT_EQ(unloaded.emitted(), (Signals{{"backgroundFileLoadedChanged", 1}}));
    EXPECT_TRUE(model->dirty());
}

TEST_F(UserCalibrationBackground, FilesThatAreNoFramesAreRefused) {
    QFile text(QString::fromStdString(dir.file("notes.zdq")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not the frames of a movie\n");
    // Closing flushes the text to disk before the loader opens the file; fileName() still answers
    // afterwards.
    text.close();
    const QString empty = WriteFrames(dir, "empty.zdq", {});
    // Without this check a failed write would give an empty URL, and the case would silently
    // repeat the QString() entry of the list.
    ASSERT_FALSE(empty.isEmpty());
    const QString urls[] = {
        QUrl::fromLocalFile(text.fileName()).toString(),
        empty,
        QUrl::fromLocalFile(QString::fromStdString(dir.file("missing.zdq"))).toString(),
        QString(),
    };
    // A value other than zero makes a refusal visible that resets the background on its way out,
    // as the comparison with the copy would then differ.
    page->backgroundValue = 9.0;
    for (const QString& url : urls) {
        const tyx::CRCalFile before = model->cal();
        CSignalLog log(pageModel);
        EXPECT_FALSE(pageModel->loadBackgroundFile(url)) << url.toStdString();
        EXPECT_TRUE(model->cal() == before) << url.toStdString();
        EXPECT_TRUE(log.emitted().empty()) << url.toStdString();
        EXPECT_FALSE(model->dirty());
    }
}

TEST_F(UserCalibrationBackground, ApplyWritesBackgroundAndOffsetByTheChosenReference) {
    auto* row = new UserCalibrationRowModel(model.get());
    row->resizeMeasurements(1);
    model->rows()->push_back(row);
    auto* measured = row->measurements()->toList<UserCalibrationMeasurementModel>().at(0);
    // The two existing-point cases start from these 5000 counts.
    measured->setValue(5000);

    struct SCase {
        const char* name;
        std::function<void(Correction*)> inputs;
        tyx::CRCalFile::EBackgroundType type;
        double value;
        // A function rather than a number, because the absolute cases take their expected offset
        // from the model's own CalcRadiance, called after apply() has run.
        std::function<double(CPageFixture&)> c0;
        bool loaded;
    };
    const QString file = frameUrl;
    const SCase cases[] = {
        {"contrast with a new value",
         [](Correction* c) {
             c->setType(Correction::Contrast);
             c->setCounts(1000);
         },
         tyx::CRCalFile::BackgroundValue, 1000, [](CPageFixture&) { return 0.0; }, false},
        {"absolute with a new value", [](Correction* c) { c->setCounts(1000); },
         tyx::CRCalFile::BackgroundValue, 1000,
         [](CPageFixture& f) { return f.model->cal().CalcRadiance(22.0 + 273.15, 1.0); }, false},
        {"absolute with an existing point",
         [measured](Correction* c) {
             // The counts are taken off the point's value: 5000 - 200 = 4800. The offset is
             // expected to keep its starting 5.0.
             c->setReference(Correction::ExistingPoint);
             c->setPoint(measured);
             c->setCounts(200);
         },
         tyx::CRCalFile::BackgroundValue, 4800, [](CPageFixture&) { return 5.0; }, false},
        {"contrast with an existing point",
         [measured](Correction* c) {
             // Counts stay at the default 0 here, so the point's full 5000 becomes the background.
             c->setType(Correction::Contrast);
             c->setReference(Correction::ExistingPoint);
             c->setPoint(measured);
         },
         tyx::CRCalFile::BackgroundValue, 5000, [](CPageFixture&) { return 0.0; }, false},
        {"absolute from a file",
         [file](Correction* c) {
             // The value comes from the frame's mean, 2.5, and the offset from the radiance at 30
             // °C, 303.15 K, with emissivity 0.9.
             c->setReference(Correction::UseFile);
             c->setFileUrl(file);
             c->setTemperature(30.0);
             c->setEmissivity(0.9);
         },
         tyx::CRCalFile::BackgroundFile, 2.5,
         [](CPageFixture& f) { return f.model->cal().CalcRadiance(303.15, 0.9); }, true},
    };
    for (const SCase& c : cases) {
        // The cases share one page, so what the previous apply() wrote is undone first. Starting
        // from false also shows that apply() itself switches the override on.
        page->overrideCoeffs = false;
        page->overrideOrder = -2;
        page->overrideCoeffValues = ToArray({5.0, 0.5});
        page->backgroundType = tyx::CRCalFile::BackgroundNone;
        page->backgroundValue = 0;
        page->backgroundFile.clear();
        Correction& correction = *pageModel->backgroundCorrection();
        // The defaults again, then this case's inputs.
        correction.setType(Correction::Absolute);
        correction.setReference(Correction::NewValue);
        // A point or file URL left by an earlier case would otherwise still be set when the next
        // one runs.
        correction.setPoint(nullptr);
        correction.setEmissivity(1.0);
        correction.setTemperature(22.0);
        correction.setFileUrl(QString());
        correction.setCounts(0.0);
        c.inputs(&correction);
        model->setDirty(false);
        // Started after the inputs are set, so that it counts signals from apply() alone.
        CSignalLog log(pageModel);

        ASSERT_TRUE(correction.apply()) << c.name;
        EXPECT_EQ(page->backgroundType, c.type) << c.name;
        EXPECT_EQ(page->backgroundValue, c.value) << c.name;
        // The size is asserted before the indexing below, which would otherwise read past the end
        // of a shorter array.
        ASSERT_EQ(page->overrideCoeffValues.size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ(page->overrideCoeffValues[0], c.c0(*this)) << c.name;
        EXPECT_EQ(page->overrideCoeffValues[1], 0.5) << c.name;
        EXPECT_EQ(page->overrideOrder, -2) << c.name;
        EXPECT_TRUE(page->overrideCoeffs) << c.name;
        EXPECT_EQ(pageModel->backgroundFileLoaded(), c.loaded) << c.name;
        // The same four signals are expected in every case, even where a value ends as it began:
        // the offset that stays 5.0 and the file that stays unloaded are still announced once.
        EXPECT_EQ(log.emitted(), (Signals{{"overrideCoeff0Changed", 1},
                                          {"backgroundTypeChanged", 1},
                                          {"backgroundValueChanged", 1},
                                          {"backgroundFileLoadedChanged", 1}}))
            << c.name;
        EXPECT_TRUE(model->dirty()) << c.name;
    }
}

TEST_F(UserCalibrationBackground, ApplyRefusesWhatItCannotComputeAndChangesNothing) {
    const QString missing = QUrl::fromLocalFile(QString::fromStdString(dir.file("missing.zdq"))).toString();
    struct SCase {
        const char* name;
        // Set per case because the last one needs an empty list. Its input of 1000 counts succeeds
        // in the table above with {5.0, 0.5}, so the missing coefficients are what causes the
        // refusal.
        std::vector<double> coeffs;
        std::function<void(Correction*)> inputs;
    };
    const SCase cases[] = {
        {"a file that does not exist",
         {5.0, 0.5},
         [missing](Correction* c) {
             c->setReference(Correction::UseFile);
             c->setFileUrl(missing);
         }},
        {"an existing point without a point",
         {5.0, 0.5},
         [](Correction* c) { c->setReference(Correction::ExistingPoint); }},
        {"an override without coefficients", {}, [](Correction* c) { c->setCounts(1000); }},
    };
    for (const SCase& c : cases) {
        // Runs the fixture's setup again, on top of the call the framework made, before each case.
        // The last case sets just the counts and relies on the reference being NewValue again.
        SetUp();
        page->overrideOrder = -2;
        page->overrideCoeffValues = ToArray(c.coeffs);
        c.inputs(pageModel->backgroundCorrection());
        model->setDirty(false);
        // Copied after the inputs and coefficients are in place, so a difference can come only
        // from apply().
        const tyx::CRCalFile before = model->cal();
        CSignalLog log(pageModel);
        EXPECT_FALSE(pageModel->backgroundCorrection()->apply()) << c.name;
        EXPECT_TRUE(model->cal() == before) << c.name;
        EXPECT_TRUE(log.emitted().empty()) << c.name;
        EXPECT_FALSE(model->dirty()) << c.name;
    }
}

TEST_F(UserCalibrationBackground, InputsSignalOnlyChangesAndTheUrlComparesLetterCase) {
    Correction& correction = *pageModel->backgroundCorrection();
    // These defaults are the values the apply table puts back by hand before each case; the two
    // lists have to agree.
    EXPECT_EQ(correction.type(), Correction::Absolute);
    EXPECT_EQ(correction.reference(), Correction::NewValue);
    EXPECT_EQ(correction.point(), nullptr);
    EXPECT_EQ(correction.emissivity(), 1.0);
    EXPECT_EQ(correction.temperature(), 22.0);
    EXPECT_EQ(correction.counts(), 0.0);
    CSignalLog log(&correction);
    correction.setFileUrl("file:///data/Background.zdq");
    correction.setFileUrl("file:///data/Background.zdq");
    // Differs from the stored URL in one letter's case and still counts as a change. Of the three
    // calls the first and this one signal, and the repeat between them does not.
    correction.setFileUrl("file:///data/background.zdq");
    correction.setCounts(0.0);
    correction.setType(Correction::Absolute);
    correction.setTemperature(25.0);
    EXPECT_EQ(log.emitted(), (Signals{{"fileUrlChanged", 2}, {"temperatureChanged", 1}}));
    EXPECT_EQ(correction.fileUrl(), "file:///data/background.zdq");
}

} // namespace
