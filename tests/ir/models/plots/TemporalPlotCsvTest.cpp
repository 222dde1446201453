// The temporal-plot CSV file: series merged by absolute sample time, the frame and time columns
// of one and of several groups, the "Unknown" and "Function" groups, the names escaped and quoted
// as one table, the completed path, the C-locale numbers and the failures that answer false.
#include "CsvText.h"
#include "MovieDocuments.h"

#include "tyxir/live/RealtimeModel.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"

#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/test/Skip.h"

#include <QFile>
#include <QMutexLocker>
#include <QUrl>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using S = TemporalPlotItemModel;
using Probe = DocumentModelWorkerProbe;

// The ticks of 2026-01-01 00:00:00 UTC: the Unix time in 100 ns units plus the offset from 1601.
constexpr quint64 kNewYear = 1767225600ull * 10000000ull + 116444736000000000ull;

struct SPoint {
    quint64 time; // after the base
    quint64 frame;
    float value;
};

class TemporalCsv : public MovieDocuments {
protected:
    void SetUp() override {
        MovieDocuments::SetUp();
        plot = root->createTemporalPlot(nullptr, nullptr, 0);
    }
    // A document a camera seems to feed, named by the camera's identity as live documents are.
    DocumentModel* Live(const QString& name) {
        DocumentModel* doc = Doc(QStringLiteral("M%1").arg(++modules));
        Probe::SetLive(*doc->worker(), true);
        Sync(doc);
        if (!name.isEmpty()) {
            tyx::cam::ui::CameraInfo info(tyx::cam::SCameraInfo{}, nullptr);
            info.setIdentity(name);
            doc->realtime()->connect(&info);
        }
        return doc;
    }
    S* RoiSeries(DocumentModel* doc, const QString& roi, int stat, quint64 base,
                 const std::vector<SPoint>& points) {
        S* series = plot->addPlot(doc, Roi(doc, roi), stat);
        EXPECT_NE(series, nullptr);
        Give(series, base, points);
        return series;
    }
    S* FuncSeries(const QString& name, tyx::StandardUnit unit, quint64 base,
                  const std::vector<SPoint>& points) {
        MeasurementFunctionModel* f = Make(name, QStringLiteral("1"));
        f->setOverrideUnit(unit);
        S* series = plot->addPlotForFunction(f, S::ALIGN_FRAME);
        Give(series, base, points);
        return series;
    }
    // The record's points, copied by the series as on a report of its source.
    static void Give(S* series, quint64 base, const std::vector<SPoint>& points) {
        const TemporalPlotDataPtr data = series->ref();
        {
            QMutexLocker lock(&data->mutex);
            data->values.clear();
            data->times.clear();
            data->frameNumbers.clear();
            for (const SPoint& p : points) {
                data->values.append(p.value);
                data->times.append(p.time);
                data->frameNumbers.append(p.frame);
            }
            data->baseTime = base;
        }
        series->Update();
    }
    static std::string Unit(DocumentModel* doc) {
        tyx::CString text;
        TemporalPlotModel::GetUnits(doc, text);
        return text.c_str();
    }
    std::string Saved(const QString& name = QStringLiteral("plot.csv")) {
        return csvtext::Saved(*plot, dir.path(), name);
    }
    static std::vector<std::string> Lines(const std::string& text) { return csvtext::Lines(text); }

    TemporalPlotModel* plot = nullptr;
    int modules = 0;
};

TEST_F(TemporalCsv, AnEmptyPlotAndOneOfBuildingAndEmptySeriesWriteTheHeaderAlone) {
    EXPECT_EQ(Saved(), "frame,abstime,reltime\r\n");
    DocumentModel* a = Live("A");
    RoiSeries(a, "empty", 2, kNewYear, {});
    S* building = RoiSeries(a, "built", 2, kNewYear, {{0, 1, 1.0f}});
    building->setBuilding(true);
    EXPECT_EQ(Saved(), "frame,abstime,reltime\r\n");
}

TEST_F(TemporalCsv, SeriesOfOneDocumentShareTheRowsOfTheirKeys) {
    DocumentModel* a = Live("");
    const std::string u = Unit(a);
    // The second series starts 1 ms later on its own base and so meets the first at 2 ms.
    RoiSeries(a, "R", 2, kNewYear + 1234567, {{0, 7, 1.5f}, {10000, 8, 2.5f}, {20000, 9, 3.5f}});
    RoiSeries(a, "Q", 1, kNewYear + 1244567, {{10000, 40, -2.0f}});
    const std::vector<std::string> lines = Lines(Saved());
    const std::vector<std::string> expected = {
        "frame,abstime,reltime,Unknown:R [" + u + "]:mean,Unknown:Q [" + u + "]:max",
        "7,2026-01-01 00:00:00.123456,0.000000,1.500000e+00,",
        "8,2026-01-01 00:00:00.124456,0.001000,2.500000e+00,",
        "9,2026-01-01 00:00:00.125456,0.002000,3.500000e+00,-2.000000e+00",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TemporalCsv, TwoDocumentsGetAGroupEachWithTheFrameNumbersPlusOne) {
    DocumentModel* a = Live("A");
    DocumentModel* b = Live("B");
    const std::string ua = Unit(a), ub = Unit(b);
    // Relative times count from the smallest base, which no sample sits on.
    RoiSeries(a, "ra", 0, kNewYear + 20000000, {{0, 1, 1.0f}, {20000000, 2, 2.0f}});
    RoiSeries(b, "rb", 3, kNewYear, {{30000000, 5, 5.0f}});
    const std::vector<std::string> lines = Lines(Saved());
    const std::vector<std::string> expected = {
        "abstime,reltime,A:frame,A:ra [" + ua + "]:min,B:frame,B:rb [" + ub + "]:sum",
        "2026-01-01 00:00:02.000000,2.000000,2,1.000000e+00,,",
        "2026-01-01 00:00:03.000000,3.000000,,,6,5.000000e+00",
        "2026-01-01 00:00:04.000000,4.000000,3,2.000000e+00,,",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TemporalCsv, FunctionSeriesFormAFunctionGroupWithTheirUnitsAndNoStatistic) {
    DocumentModel* a = Live("");
    const std::string u = Unit(a);
    RoiSeries(a, "R", 2, kNewYear, {{0, 1, 1.0f}});
    S* f = FuncSeries("F", tyx::StandardUnit::Celsius, kNewYear, {{0, 0, 4.0f}, {10000000, 1, 5.0f}});
    const std::string unit = f->func()->unitString().toStdString();
    const std::vector<std::string> lines = Lines(Saved());
    const std::vector<std::string> expected = {
        "abstime,reltime,Unknown:frame,Unknown:R [" + u + "]:mean,Function:frame,Function:F [" + unit + "]",
        "2026-01-01 00:00:00.000000,0.000000,2,1.000000e+00,1,4.000000e+00",
        "2026-01-01 00:00:01.000000,1.000000,,,2,5.000000e+00",
    };
    EXPECT_EQ(lines, expected);
}

// The writer's own escapes and quoted cells together with CSV's own quoting (inner quotation marks
// doubled) wherever a standard reader would split the cell.
TEST_F(TemporalCsv, NamesAreEscapedAndQuoted) {
    const struct {
        const char* document;
        const char* roi;
        const char* cell; // [U]: the unit word
    } cases[] = {
        {"D", "plain", "D:plain [U]:mean"},
        {"D", "back\\slash", "D:back\\\\slash [U]:mean"},
        {"D", "co:lon", "\"D:co\\:lon [U]:mean\""},
        {"D", "b|ar", "\"D:b\\|ar [U]:mean\""},
        {"D", "com,ma", "\"D:com,ma [U]:mean\""},
        {"D", "qu\"ote", "\"D:qu\"\"ote [U]:mean\""},
        {"D", "line\nbreak", "\"D:line\nbreak [U]:mean\""},
        {"doc\\,with:colon|bar", "r", "\"doc\\\\,with\\:colon\\|bar:r [U]:mean\""},
        {"new\nline", "r", "\"new\nline:r [U]:mean\""},
        {"", "r", "Unknown:r [U]:mean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roi);
        plot->removeAllPlots();
        DocumentModel* doc = Live(QString::fromUtf8(c.document));
        RoiSeries(doc, QString::fromUtf8(c.roi), 2, kNewYear, {{0, 1, 1.0f}});
        std::string expected = c.cell;
        expected.replace(expected.find("[U]"), 3, "[" + Unit(doc) + "]");
        EXPECT_EQ(Saved(), "frame,abstime,reltime," + expected +
                               "\r\n1,2026-01-01 00:00:00.000000,0.000000,1.000000e+00\r\n");
    }
    // Function cells: escaped, never quoted as the ROI cells are, quoted where CSV needs it.
    const struct {
        const char* function;
        const char* cell; // [U]: the function's unit text
    } functions[] = {
        {"f:g", "Function:f\\:g [U]"},
        {"b\\s|t", "Function:b\\\\s\\|t [U]"},
        {"f,g", "\"Function:f,g [U]\""},
        {"f\ng", "\"Function:f\ng [U]\""},
    };
    for (const auto& c : functions) {
        SCOPED_TRACE(c.function);
        plot->removeAllPlots();
        S* f = FuncSeries(QString::fromUtf8(c.function), tyx::StandardUnit::Kelvin, kNewYear, {{0, 1, 1.0f}});
        ASSERT_EQ(f->func()->name(), QString::fromUtf8(c.function));
        std::string expected = c.cell;
        expected.replace(expected.find("[U]"), 3, "[" + f->func()->unitString().toStdString() + "]");
        EXPECT_EQ(Saved(), "frame,abstime,reltime," + expected +
                               "\r\n1,2026-01-01 00:00:00.000000,0.000000,1.000000e+00\r\n");
    }
    // Frame header cells and function cells of two groups.
    plot->removeAllPlots();
    DocumentModel* doc = Live(QStringLiteral("x:y"));
    RoiSeries(doc, "r", 2, kNewYear, {{0, 1, 1.0f}});
    S* f = FuncSeries("f|\"g\"", tyx::StandardUnit::Counts, kNewYear, {{0, 1, 1.0f}});
    const std::vector<std::string> lines = Lines(Saved());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "abstime,reltime,\"x\\:y:frame\",\"x\\:y:r [" + Unit(doc) +
                            "]:mean\",Function:frame,\"Function:f\\|\"\"g\"\" [" +
                            f->func()->unitString().toStdString() + "]\"");
}

// Every value and relative time as printf writes it, over random float bit patterns (subnormal
// and extreme ones included), values on a half of the last digit, and random sample times.
TEST_F(TemporalCsv, NumbersAreWrittenAsPrintfWritesThem) {
    std::mt19937 random(58);
    std::vector<float> values = {0.0f,          -0.0f,      0.5f,
                                 1234567.5f,    1.0000005f, 9999999.0f,
                                 999999.94f,    1e-45f,     -1.17549435e-38f,
                                 3.4028235e38f, 1e38f,      1e-38f,
                                 2.5e-7f,       1.25f,      -8.5f,
                                 100.0f,        1e7f,       65504.0f};
    for (int i = 0; i < 200000; ++i) {
        const float v = std::bit_cast<float>(std::uint32_t(random()));
        if (std::isfinite(v))
            values.push_back(v);
    }
    std::vector<SPoint> points;
    quint64 t = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        points.push_back({t, i, values[i]});
        // Steps of up to a minute, some of them a tie of the sixth decimal (5 ticks).
        t += random() % 4 == 0 ? 5 : random() % 600000000 + 1;
    }
    DocumentModel* a = Live("A");
    RoiSeries(a, "R", 2, kNewYear, points);
    const std::vector<std::string> lines = Lines(Saved());
    ASSERT_EQ(lines.size(), points.size() + 1);
    int wrong = 0;
    for (std::size_t i = 0; i < points.size() && wrong < 10; ++i) {
        char value[64], relative[64];
        std::snprintf(value, sizeof value, "%e", double(points[i].value));
        std::snprintf(relative, sizeof relative, "%0.6f", double(points[i].time) / 10000000.0);
        const std::string& line = lines[i + 1];
        const std::string cells = line.substr(line.find(',', line.find(',') + 1) + 1);
        if (cells != std::string(relative) + "," + value) {
            ++wrong;
            ADD_FAILURE() << cells << " instead of " << relative << "," << value;
        }
    }
}

TEST_F(TemporalCsv, ThePathIsCompleted) {
    const QString base = QString::fromStdString(dir.path());
    const struct {
        QString given;
        QString written;
    } cases[] = {
        {base + "/a.csv", base + "/a.csv"},
        {base + "/b.CSV", base + "/b.CSV"},
        {base + "/c.txt", base + "/c.txt.csv"},
        {base + "/d", base + "/d.csv"},
        {QUrl::fromLocalFile(base + "/e f").toString(), base + "/e f.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(plot->save(c.given)) << c.given.toStdString();
        EXPECT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
    }
}

TEST_F(TemporalCsv, FailuresAnswerFalse) {
    DocumentModel* a = Live("A");
    std::vector<SPoint> points;
    for (quint64 i = 0; i < 5000; ++i)
        points.push_back({i * 1000, i, 2.0f});
    RoiSeries(a, "R", 2, kNewYear, points);
    EXPECT_FALSE(plot->save(QString::fromStdString(dir.path()) + "/missing/x.csv"));
    // Linux's full device, where every write fails, through a link whose name ends in ".csv".
    const QString link = QString::fromStdString(dir.path()) + "/full.csv";
    ASSERT_TRUE(QFile::link("/dev/full", link));
    EXPECT_FALSE(plot->save(link));
}

TEST_F(TemporalCsv, NumbersInTheCLocaleWhateverTheLocale) {
    DocumentModel* a = Live("A");
    RoiSeries(a, "R", 2, kNewYear, {{0, 1, 3.25f}, {15000000, 2, -0.5f}});
    std::vector<std::string> lines;
    {
        const csvtext::CThreadLocale german("de_DE.UTF-8");
        if (!german.ok())
            TYX_SKIP_MISSING() << "no de_DE.UTF-8 locale";
        lines = Lines(Saved());
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "1,2026-01-01 00:00:00.000000,0.000000,3.250000e+00");
    EXPECT_EQ(lines[2], "2,2026-01-01 00:00:01.500000,1.500000,-5.000000e-01");
}

} // namespace
