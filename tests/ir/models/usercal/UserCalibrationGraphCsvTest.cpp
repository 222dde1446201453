// The CSV export of a calibration graph, read back by Python's csv module: header and data lines,
// C-locale numbers whatever the user's locale, line feeds alone, empty graphs and unwritable paths.
#include "UsercalGraphFixture.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

#include <cmath>

namespace {

using usercaltest::CGraphFixture;
using usercaltest::GraphItem;

class UserCalibrationGraphCsv : public CGraphFixture {
protected:
    QUrl Url(const std::string& name) const {
        return QUrl::fromLocalFile(QString::fromStdString(dir.file(name)));
    }
    QByteArray Bytes(const std::string& name) const {
        QFile file(QString::fromStdString(dir.file(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file as Python's csv module reads it.
    QJsonObject Read(const std::string& name) const {
        const std::string answer = dir.file(name + ".json");
        const int status = tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/usercal/csv_peer.py"),
                                                {dir.file(name), answer});
        EXPECT_EQ(status, 0);
        QFile file(QString::fromStdString(answer));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
};

void ExpectSixDigits(double ours, const QJsonValue& cell, const std::string& what) {
    ASSERT_TRUE(cell.isDouble()) << what;
    EXPECT_NEAR(cell.toDouble(), ours, 5e-6 * std::fabs(ours)) << what;
}

TEST_F(UserCalibrationGraphCsv, APlanckCurveAndAResponseGiveHeaderAndDataLines) {
    if (qgetenv("LC_ALL").startsWith("de_DE")) { // the run under a German locale really has one
        EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    ASSERT_TRUE(TheGraph().exportToCsv(Url("planck.csv")));
    const QJsonObject csv = Read("planck.csv");
    EXPECT_FALSE(csv["crlf"].toBool());
    const QJsonArray header = csv["header"].toArray();
    ASSERT_EQ(header.size(), 3);
    EXPECT_EQ(header[0].toString(), "Wavelength  (Microns)");
    EXPECT_EQ(header[1].toString(), QString::fromUtf8("Planck (30.0C 1.00)[Radiance  (W/(sr·cm²))]"));
    EXPECT_EQ(header[2].toString(), "Spectral Response");
    const QJsonArray rows = csv["rows"].toArray();
    const GraphItem* planck = ItemAt(0);
    ASSERT_GT(planck->xValues().size(), 100);
    ASSERT_EQ(rows.size(), planck->xValues().size());
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), 3) << "line " << r;
        ExpectSixDigits(planck->xValues()[r], row[0], "wavelength " + std::to_string(r));
        ExpectSixDigits(planck->yValues()[r], row[1], "radiance " + std::to_string(r));
        EXPECT_EQ(row[2].toDouble(), 1.0) << r;
    }
    // The written text itself: %g-like numbers, a full stop as decimal point.
    const QList<QByteArray> lines = Bytes("planck.csv").split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("7.5,")) << lines[1].constData();
    EXPECT_TRUE(lines[1].endsWith(",1")) << lines[1].constData();
}

TEST_F(UserCalibrationGraphCsv, AnItemWithFewerValuesLeavesItsCellsEmpty) {
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    TheGraph().addItemByTypeAndIndex(GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 0);
    ASSERT_TRUE(TheGraph().exportToCsv(Url("short.csv")));
    const QJsonObject csv = Read("short.csv");
    EXPECT_EQ(csv["header"].toArray()[2].toString(), "filterA[Spectral Response]");
    const QJsonArray rows = csv["rows"].toArray();
    ASSERT_EQ(rows.size(), ItemAt(0)->xValues().size());
    const double expected[] = {0.5, 0.8, 0.6};
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), 3) << r;
        if (r < 3)
            EXPECT_EQ(row[2].toDouble(), expected[r]) << r;
        else
            EXPECT_TRUE(row[2].isNull()) << r;
    }
}

TEST_F(UserCalibrationGraphCsv, AnEmptyGraphWritesOneLineBreak) {
    {
        QFile old(QString::fromStdString(dir.file("empty.csv")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and longer file\n");
    }
    EXPECT_TRUE(TheGraph().exportToCsv(Url("empty.csv")));
    EXPECT_EQ(Bytes("empty.csv"), QByteArray("\n"));
}

TEST_F(UserCalibrationGraphCsv, APathThatCannotBeOpenedAnswersFalseAndWritesNothing) {
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    const QString missing = QString::fromStdString(dir.file("missing/graph.csv"));
    const QString folder = QString::fromStdString(dir.file("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* what;
        QUrl url;
    } cases[] = {
        {"a folder that does not exist", QUrl::fromLocalFile(missing)},
        {"a folder", QUrl::fromLocalFile(folder)},
        {"not a local file", QUrl("http://127.0.0.1/graph.csv")},
        {"no URL", QUrl()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(TheGraph().exportToCsv(c.url)) << c.what;
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace
