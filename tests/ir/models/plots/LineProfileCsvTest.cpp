// The line-profile CSV file: the header cells by document, ROI, unit, statistic and direction,
// the quoting that standard CSV readers need, profiles of unequal length and of alternating
// documents, the completed path, the C-locale numbers and the failures that answer false.
#include "CsvText.h"
#include "PlotModelsFixture.h"

#include "tyxir/live/RealtimeModel.h"
#include "tyxir/plots/LineProfileItemModel.h"
#include "tyxir/plots/LineProfileModel.h"

#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QMutexLocker>
#include <QUrl>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace plotfixture;
using Item = LineProfileItemModel;

class LineProfileCsv : public PlotListTest<LineProfileModel> {
protected:
    Item* Profile(DocumentModel& d, const QString& roiName, const std::vector<float>& values, int type = 0,
                  int stat = 2) {
        RoiModel* roi = Roi(d);
        roi->setName(roiName);
        Item* plot = model->addPlot(&d, roi, type, stat);
        Drain(d);
        const LineProfileDataPtr data = plot->ref();
        {
            QMutexLocker lock(&data->mutex);
            data->values = Floats(values);
            data->length = Floats(std::vector<float>(values.size(), 0.0f));
        }
        emit d.lineProfileUpdated(&d, data);
        return plot;
    }
    // A document named as a live camera is: by the camera's identity.
    static void Name(DocumentModel& d, const QString& name) {
        tyx::cam::ui::CameraInfo info(tyx::cam::SCameraInfo{}, nullptr);
        info.setIdentity(name);
        d.realtime()->connect(&info);
    }
    std::string Saved(const QString& name = QStringLiteral("profiles.csv")) {
        return csvtext::Saved(*model, dir.path(), name);
    }
    static std::vector<std::string> Lines(const std::string& text) { return csvtext::Lines(text); }

    tyx::test::CTempDir dir{"tyx-line-profile-csv"};
};

TEST_F(LineProfileCsv, AnEmptyModelWritesTheHeaderLineAlone) {
    EXPECT_EQ(Saved(), "Pixel\r\n");
}

TEST_F(LineProfileCsv, ProfilesOfUnequalLengthGroupedByDocument) {
    Name(*doc, "A");
    Name(*other, "B");
    Profile(*doc, "a1", {1.5f, -2.25e-3f, 3e20f});
    Profile(*other, "b1", {10.0f});
    Profile(*doc, "a2", {}, 1, 4);
    const std::vector<std::string> lines = Lines(Saved());
    const std::string unit = [&] {
        tyx::CString text("C");
        LineProfileModel::GetUnits(doc.get(), text);
        return std::string(text.c_str());
    }();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Pixel,A:a1 [" + unit + "]:mean:horz,A:a2 [" + unit + "]:stdDev:vert,B:b1 [" + unit +
                            "]:mean:horz");
    EXPECT_EQ(lines[1], "1,1.500000e+00,,1.000000e+01");
    EXPECT_EQ(lines[2], "2,-2.250000e-03,,");
    EXPECT_EQ(lines[3], "3,3.000000e+20,,");
}

TEST_F(LineProfileCsv, StatisticAndDirectionWords) {
    const struct {
        int type, stat;
        const char* words;
    } cases[] = {{0, 0, "min:horz"},
                 {0, 1, "max:horz"},
                 {1, 2, "mean:vert"},
                 {0, 3, "sum:horz"},
                 {1, 4, "stdDev:vert"}};
    for (const auto& c : cases)
        Profile(*doc, "r", {1.0f}, c.type, c.stat);
    const std::vector<std::string> lines = Lines(Saved());
    ASSERT_FALSE(lines.empty());
    std::string header = lines[0];
    for (const auto& c : cases) {
        const size_t at = header.find(c.words);
        ASSERT_NE(at, std::string::npos) << c.words;
        header = header.substr(at + std::string(c.words).size());
    }
}

// Names holding the characters of the cell and of CSV: the writer's own quoted ROI form where it quotes,
// and CSV's own quoting (inner quotation marks doubled) wherever a reader would split the cell.
TEST_F(LineProfileCsv, QuotingOfNames) {
    const struct {
        const char* document;
        const char* roi;
        const char* cell;
    } cases[] = {
        {"D", "plain", "D:plain [U]:mean:horz"},
        {"D", "back\\slash", "D:back\\slash [U]:mean:horz"},
        {"D", "co:lon", "\"D:\"\"co:lon [U]\"\":mean:horz\""},
        {"D", "b|ar", "\"D:\"\"b|ar [U]\"\":mean:horz\""},
        {"D", "com,ma", "\"D:\"\"com,ma [U]\"\":mean:horz\""},
        {"D", "qu\"ote", "\"D:qu\"\"ote [U]:mean:horz\""},
        {"D", "line\nbreak", "\"D:line\nbreak [U]:mean:horz\""},
        {"doc,with:colon|bar", "r1", "\"doc,with:colon|bar:r1 [U]:mean:horz\""},
        {"doc:colon", "r2", "doc:colon:r2 [U]:mean:horz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roi);
        model->removeAllPlots();
        Drain(*doc);
        Name(*doc, c.document);
        Profile(*doc, c.roi, {1.0f});
        tyx::CString unit("C");
        LineProfileModel::GetUnits(doc.get(), unit);
        std::string expected = c.cell;
        expected.replace(expected.find("[U]"), 3, std::string("[") + unit.c_str() + "]");
        const std::string text = Saved();
        EXPECT_EQ(text, "Pixel," + expected + "\r\n1,1.000000e+00\r\n");
    }
}

TEST_F(LineProfileCsv, ThePathIsCompleted) {
    const QString base = QString::fromStdString(dir.path());
    const struct {
        QString given;
        QString written;
    } cases[] = {
        {base + "/a.csv", base + "/a.csv"},
        {base + "/b.CsV", base + "/b.CsV"},
        {base + "/c.txt", base + "/c.txt.csv"},
        {base + "/d", base + "/d.csv"},
        {QUrl::fromLocalFile(base + "/e f").toString(), base + "/e f.csv"},
        {QUrl::fromLocalFile(base + "/g.csv").toString(), base + "/g.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(model->save(c.given)) << c.given.toStdString();
        EXPECT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
    }
}

TEST_F(LineProfileCsv, FailuresAnswerFalse) {
    Profile(*doc, "r", std::vector<float>(1000, 2.0f));
    // A folder that does not exist.
    EXPECT_FALSE(model->save(QString::fromStdString(dir.path()) + "/missing/x.csv"));
    // Linux's full device, where every write fails, through a link whose name ends in ".csv".
    const QString link = QString::fromStdString(dir.path()) + "/full.csv";
    ASSERT_TRUE(QFile::link("/dev/full", link));
    EXPECT_FALSE(model->save(link));
}

// Numbers never follow the user's locale; values read back as the float32 profile within the
// seven digits of "%e".
TEST_F(LineProfileCsv, NumbersInTheCLocaleWhateverTheLocale) {
    const std::vector<float> values = {3.14159274f, -1.0e-30f, 65504.0f, 0.0f, 1.17549435e-38f, 2.5f};
    Profile(*doc, "r", values);
    std::vector<std::string> lines;
    {
        const csvtext::CThreadLocale german("de_DE.UTF-8");
        if (!german.ok())
            TYX_SKIP_MISSING() << "no de_DE.UTF-8 locale";
        lines = Lines(Saved());
    }
    ASSERT_EQ(lines.size(), values.size() + 1);
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string& line = lines[i + 1];
        EXPECT_EQ(line.find(',', line.find(',') + 1), std::string::npos) << line;
        const double read = std::strtod(line.c_str() + line.find(',') + 1, nullptr);
        EXPECT_NEAR(read, values[i], std::abs(values[i]) * 5e-7) << line;
    }
}

} // namespace
