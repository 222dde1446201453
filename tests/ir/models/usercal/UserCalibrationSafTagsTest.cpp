// SAF tag files of the calibration editor: the import of each kind of tag (switchable, ignored,
// calibration-wide and per page) from tag files the test writes, clear-first on and off, broken
// files, the export order and number format read back by the tag-file reader, the round trip,
// the template without points and the removal of every additional tag.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"

#include "tyx/FileSystem.h"
#include "tyx/RCalFile.h"
#include "tyx/SAFFile.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Model = UserCalibrationModel;
using Tags = std::vector<std::pair<std::string, std::string>>;

// The debug lines written while a test runs.
QStringList& DebugLines() {
    static QStringList lines;
    return lines;
}

void CollectDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg)
        DebugLines().push_back(message);
}

Tags TagsOf(const UserCalibrationTagListModel& list) {
    Tags tags;
    for (int i = 0; i < list.size(); ++i)
        tags.emplace_back(list.nameAt(i).toStdString(), list.valueAt(i).toStdString());
    return tags;
}

class UserCalibrationSaf : public ::testing::Test {
protected:
    void SetUp() override {
        usercaltest::FreshSettings();
        model = std::make_unique<Model>();
        DebugLines().clear();
        previousHandler = qInstallMessageHandler(&CollectDebug);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        model.reset();
        usercaltest::Flush();
    }
    void Fresh(int pages) {
        model = std::make_unique<Model>();
        model->setNumPages(pages);
        Unmark();
    }
    void Unmark() {
        model->setDirty(false);
        model->setHasCal(false);
    }
    // A tag file in the tag-file format, written as text.
    QString WriteSaf(const std::string& name, const Tags& tags) {
        QByteArray text = "SAF 1\n";
        for (const auto& [tagName, value] : tags)
            text += QByteArray::fromStdString(tagName + "=" + value + "\n");
        return WriteRaw(name, text);
    }
    QString WriteRaw(const std::string& name, const QByteArray& text) {
        const QString path = QString::fromStdString(dir.file(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QString Path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    // What the tag-file reader finds in a written file.
    static Tags Read(const QString& path) {
        tyx::CSAFFile saf;
        EXPECT_TRUE(saf.Load(tyx::fileSystem(), tyx::CString(path.toStdString())));
        Tags tags;
        for (unsigned i = 0; i < saf.nTags(); ++i)
            tags.emplace_back(saf.tag(i).name.str(), saf.tag(i).value.str());
        return tags;
    }
    // Every switchable value valid, two calibration-wide tags and tags on pages 1 and 3.
    void FillEverything() {
        model->setNumPages(4);
        model->setCommonTPFactValid(true);
        model->setCommonTPFact(0.8);
        model->setSlantRangeValid(true);
        model->setSlantRange(0.1 + 0.2);
        model->setFovValid(true);
        model->setFovHorz(1234567.0);
        model->setFovVert(0.000123456789);
        model->setBandpassOverride(true);
        model->setBandpassOverrideLow(7.5);
        model->setBandpassOverrideHigh(13.25);
        model->tags()->add("Operator", "Jo");
        model->tags()->add("Site", "Hall 2");
        model->pageModel(1)->tags()->add("Lens", "25 mm");
        model->pageModel(3)->tags()->add("Lens", "50 mm");
        model->pageModel(3)->tags()->add("Filter", "ND");
    }

    tyx::test::CTempDir dir{"tyx_usercal_saf"};
    std::unique_ptr<Model> model;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(UserCalibrationSaf, EachKindOfTagReachesItsValueOrList) {
    const struct {
        const char* name;
        int pages;
        Tags file;
        std::function<void(Model&)> check;
        // The common TP factor's setters leave has-cal alone; dropped tags change nothing.
        bool marks = true;
        bool hasCal = true;
    } cases[] = {
        {"slant range",
         0,
         {{"SLTRNG", "1500"}},
         [](const Model& m) {
             EXPECT_TRUE(m.slantRangeValid());
             EXPECT_EQ(m.slantRange(), 1500.0);
         }},
        {"suffix and case ignored on a switchable tag",
         0,
         {{"sltrng_3", "1500"}},
         [](const Model& m) {
             EXPECT_TRUE(m.slantRangeValid());
             EXPECT_EQ(m.slantRange(), 1500.0);
         }},
        {"field of view and bandpass",
         0,
         {{"IHFOV", "340"}, {"ivfov", "270.5"}, {"SBPLO", "7.5"}, {"SbPuP", "13"}},
         [](const Model& m) {
             EXPECT_TRUE(m.fovValid());
             EXPECT_EQ(m.fovHorz(), 340.0);
             EXPECT_EQ(m.fovVert(), 270.5);
             EXPECT_TRUE(m.bandpassOverride());
             EXPECT_EQ(m.bandpassOverrideLow(), 7.5);
             EXPECT_EQ(m.bandpassOverrideHigh(), 13.0);
         }},
        {"a value that is no number",
         0,
         {{"SLTRNG", "far"}},
         [](const Model& m) {
             EXPECT_TRUE(m.slantRangeValid());
             EXPECT_EQ(m.slantRange(), 0.0);
         }},
        {"TP factor on every page",
         3,
         {{"TPFACT_2", "0.95"}},
         [](const Model& m) {
             for (int p = 0; p < 3; ++p) {
                 EXPECT_TRUE(m.pageModel(p)->tpFactValid()) << p;
                 EXPECT_EQ(m.pageModel(p)->tpFact(), 0.95) << p;
             }
         },
         true,
         false},
        {"a second tag of a name replaces the first",
         0,
         {{"Operator", "A"}, {"Operator", "B"}},
         [](Model& m) {
             EXPECT_EQ(TagsOf(*m.tags()), (Tags{{"Operator", "B"}}));
         }},
        {"one-digit suffix on page 1",
         2,
         {{"Lens_1", "Zoom"}},
         [](Model& m) {
             EXPECT_EQ(TagsOf(*m.pageModel(1)->tags()), (Tags{{"Lens", "Zoom"}}));
             EXPECT_TRUE(TagsOf(*m.pageModel(0)->tags()).empty());
             EXPECT_TRUE(TagsOf(*m.tags()).empty());
         }},
        {"two-digit suffix is calibration-wide",
         2,
         {{"Note_12", "n"}, {"DATA_12", "d"}},
         [](Model& m) {
             EXPECT_EQ(TagsOf(*m.tags()), (Tags{{"Note_12", "n"}, {"DATA_12", "d"}}));
             EXPECT_TRUE(TagsOf(*m.pageModel(1)->tags()).empty());
         }},
        {"structural tags are dropped",
         2,
         {{"DATA", "1"},
          {"data", "1"},
          {"Data_1", "1"},
          {"HDSIZE", "64"},
          {"hdsize_0", "64"},
          {"HdSize_9", "64"}},
         [](Model& m) {
             EXPECT_TRUE(TagsOf(*m.tags()).empty());
             EXPECT_TRUE(TagsOf(*m.pageModel(0)->tags()).empty());
             EXPECT_TRUE(TagsOf(*m.pageModel(1)->tags()).empty());
         },
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.pages);
        EXPECT_TRUE(model->importSafFile(WriteSaf("tags.saf", c.file), false));
        c.check(*model);
        EXPECT_EQ(model->dirty(), c.marks);
        EXPECT_EQ(model->hasCal(), c.hasCal);
        EXPECT_TRUE(DebugLines().isEmpty()) << DebugLines().join('\n').toStdString();
    }
}

TEST_F(UserCalibrationSaf, APageTagWithoutItsPageIsDroppedWithADebugLine) {
    Fresh(1);
    EXPECT_TRUE(model->importSafFile(WriteSaf("lens.saf", {{"Lens_1", "Zoom"}, {"Operator", "A"}}), false));
    EXPECT_TRUE(TagsOf(*model->pageModel(0)->tags()).empty());
    // The import goes on after the dropped tag.
    EXPECT_EQ(TagsOf(*model->tags()), (Tags{{"Operator", "A"}}));
    EXPECT_EQ(DebugLines(),
              QStringList{"User Cal, SAF Tags: While importing, subframe for this tag doesn't fit within the "
                          "number of presets in this calibration: Lens_1"});
}

TEST_F(UserCalibrationSaf, ClearFirstDropsFlagsAndTagsButKeepsValues) {
    for (const bool clearFirst : {true, false}) {
        SCOPED_TRACE(clearFirst ? "clear first" : "keep");
        Fresh(0);
        model->setNumPages(2);
        model->setCommonTPFactValid(true);
        model->setCommonTPFact(0.9);
        model->setSlantRangeValid(true);
        model->setSlantRange(1200.0);
        model->setFovValid(true);
        model->setFovHorz(300.0);
        model->setBandpassOverride(true);
        model->setBandpassOverrideLow(8.0);
        model->tags()->add("Old", "1");
        model->pageModel(1)->tags()->add("Lens", "25 mm");
        Unmark();
        QSignalSpy pageValid(model->pageModel(1), &UserCalibrationPageModel::tpFactValidChanged);

        EXPECT_TRUE(model->importSafFile(WriteSaf("new.saf", {{"Operator", "X"}}), clearFirst));
        EXPECT_EQ(model->pageModel(0)->tpFactValid(), !clearFirst);
        EXPECT_EQ(model->pageModel(1)->tpFactValid(), !clearFirst);
        EXPECT_EQ(pageValid.count(), clearFirst ? 1 : 0);
        EXPECT_EQ(model->slantRangeValid(), !clearFirst);
        EXPECT_EQ(model->fovValid(), !clearFirst);
        EXPECT_EQ(model->bandpassOverride(), !clearFirst);
        EXPECT_EQ(model->pageModel(1)->tpFact(), 0.9);
        EXPECT_EQ(model->slantRange(), 1200.0);
        EXPECT_EQ(model->fovHorz(), 300.0);
        EXPECT_EQ(model->bandpassOverrideLow(), 8.0);
        EXPECT_EQ(TagsOf(*model->tags()),
                  clearFirst ? (Tags{{"Operator", "X"}}) : (Tags{{"Old", "1"}, {"Operator", "X"}}));
        EXPECT_EQ(TagsOf(*model->pageModel(1)->tags()), clearFirst ? Tags{} : (Tags{{"Lens", "25 mm"}}));
        EXPECT_TRUE(model->dirty());
    }
}

TEST_F(UserCalibrationSaf, AnUnreadableFileChangesNothing) {
    const std::pair<const char*, QString> files[] = {
        {"missing", Path("missing.saf")},
        {"not a tag file", WriteRaw("plain.txt", "SLTRNG=1500\n")},
        {"malformed line", WriteRaw("broken.saf", "SAF 1\nOperator=A\nno equals sign here\n")},
        {"empty", WriteRaw("empty.saf", "")},
    };
    for (const auto& [name, path] : files) {
        SCOPED_TRACE(name);
        Fresh(1);
        model->setSlantRangeValid(true);
        model->tags()->add("Old", "1");
        model->pageModel(0)->tags()->add("Lens", "25 mm");
        Unmark();
        EXPECT_FALSE(model->importSafFile(path, true));
        EXPECT_TRUE(model->slantRangeValid());
        EXPECT_EQ(TagsOf(*model->tags()), (Tags{{"Old", "1"}}));
        EXPECT_EQ(TagsOf(*model->pageModel(0)->tags()), (Tags{{"Lens", "25 mm"}}));
        EXPECT_FALSE(model->dirty());
        EXPECT_FALSE(model->hasCal());
    }
}

TEST_F(UserCalibrationSaf, TheExportWritesValidValuesThenCalibrationThenPageTags) {
    FillEverything();
    const QString path = Path("out.saf");
    ASSERT_TRUE(model->exportSafFile(path));
    EXPECT_EQ(Read(path), (Tags{{"TPFACT", "0.8"},
                                {"SLTRNG", "0.3"},
                                {"IHFOV", "1.23457e+06"},
                                {"IVFOV", "0.000123457"},
                                {"SBPLO", "7.5"},
                                {"SBPUP", "13.25"},
                                {"Operator", "Jo"},
                                {"Site", "Hall 2"},
                                {"Lens_1", "25 mm"},
                                {"Lens_3", "50 mm"},
                                {"Filter_3", "ND"}}));
}

TEST_F(UserCalibrationSaf, OnlyValidValuesAreExportedAndTheTPFactorOnlyFromPageZero) {
    Fresh(2);
    model->setSlantRange(1500.0);
    model->setFovHorz(340.0);
    model->setBandpassOverrideLow(8.0);
    model->pageModel(1)->setTPFactValid(true);
    model->pageModel(1)->setTPFact(0.7);
    const QString path = Path("flags.saf");
    ASSERT_TRUE(model->exportSafFile(path));
    EXPECT_EQ(Read(path), Tags{});

    Fresh(0);
    model->setCommonTPFactValid(true);
    ASSERT_TRUE(model->exportSafFile(path));
    EXPECT_EQ(Read(path), Tags{});
}

TEST_F(UserCalibrationSaf, AnExportImportsBackToTheSameValuesAndTags) {
    FillEverything();
    const QString path = Path("round.saf");
    ASSERT_TRUE(model->exportSafFile(path));
    Model copy;
    copy.setNumPages(4);
    ASSERT_TRUE(copy.importSafFile(path, true));
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(copy.pageModel(p)->tpFactValid()) << p;
        EXPECT_EQ(copy.pageModel(p)->tpFact(), 0.8) << p;
        EXPECT_EQ(TagsOf(*copy.pageModel(p)->tags()), TagsOf(*model->pageModel(p)->tags())) << p;
    }
    EXPECT_TRUE(copy.slantRangeValid());
    EXPECT_EQ(copy.slantRange(), 0.3);
    EXPECT_EQ(copy.fovHorz(), 1234570.0);
    EXPECT_EQ(copy.fovVert(), 0.000123457);
    EXPECT_TRUE(copy.bandpassOverride());
    EXPECT_EQ(copy.bandpassOverrideLow(), 7.5);
    EXPECT_EQ(copy.bandpassOverrideHigh(), 13.25);
    EXPECT_EQ(TagsOf(*copy.tags()), TagsOf(*model->tags()));
}

TEST_F(UserCalibrationSaf, AnExportThatCannotHoldATagFailsAndWritesNothing) {
    Fresh(1);
    model->setSlantRangeValid(true);
    model->pageModel(0)->tags()->add("a=b", "1");
    const QString path = Path("refused.saf");
    EXPECT_FALSE(model->exportSafFile(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(model->exportSafFile(Path("no/such/folder/out.saf")));
}

TEST_F(UserCalibrationSaf, TheTemplateIsTheCalibrationWithoutPointsAndLeavesTheEditorAlone) {
    Fresh(2);
    model->setSlantRangeValid(true);
    model->setSlantRange(1500.0);
    model->tags()->add("Operator", "Jo");
    for (unsigned p = 0; p < 2; ++p) {
        for (int i = 0; i < 3; ++i)
            model->cal().page(p)->AddPoint(300.0 + 10.0 * i, 0.98, 1000.0 + 100.0 * i + p,
                                           tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    }
    Unmark();
    const tyx::CRCalFile before = model->cal();
    const QString path = Path("template.cal");
    ASSERT_TRUE(model->exportTemplate(QUrl::fromLocalFile(path).toString()));

    tyx::CRCalFile written;
    ASSERT_TRUE(written.Load(tyx::fileSystem(), tyx::CString(path.toStdString())));
    ASSERT_EQ(written.pageCount(), 2u);
    EXPECT_EQ(written.page(0)->pointCount(), 0u);
    EXPECT_EQ(written.page(1)->pointCount(), 0u);
    EXPECT_TRUE(written.slantRangeValid);
    EXPECT_EQ(written.slantRange, 1500.0);
    ASSERT_EQ(written.tags.size(), 1u);
    EXPECT_EQ(written.tags[0].name.str(), "Operator");

    EXPECT_TRUE(model->cal() == before);
    EXPECT_EQ(model->cal().page(1)->pointCount(), 3u);
    EXPECT_FALSE(model->dirty());
    EXPECT_FALSE(model->hasCal());
    EXPECT_FALSE(model->exportTemplate(QUrl::fromLocalFile(Path("no/such/folder/t.cal")).toString()));
}

TEST_F(UserCalibrationSaf, RemovingAllAdditionalTagsEmptiesEveryList) {
    Fresh(3);
    model->tags()->add("Operator", "Jo");
    model->pageModel(0)->tags()->add("Lens", "25 mm");
    model->pageModel(2)->tags()->add("Lens", "50 mm");
    model->setSlantRangeValid(true);
    Unmark();
    model->removeAllAdditionalSafTags();
    EXPECT_TRUE(TagsOf(*model->tags()).empty());
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(TagsOf(*model->pageModel(p)->tags()).empty()) << p;
    EXPECT_TRUE(model->slantRangeValid());
    EXPECT_TRUE(model->dirty());
}

} // namespace
