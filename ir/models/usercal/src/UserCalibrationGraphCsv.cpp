// The CSV form of a calibration graph: the X values of the first item and the Y values of every
// item beside them.
#include "tyxir/usercal/UserCalibrationGraph.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>

bool UserCalibrationGraph::exportToCsv(QUrl url) {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    // Numbers never follow the user's locale in a text file.
    out.setLocale(QLocale::c());
    const QList<UserCalibrationGraphItem*> items = itemList();
    if (!items.isEmpty()) {
        out << GetAxisTitle(items[0]->xAxisType());
        for (const UserCalibrationGraphItem* item : items) {
            const QString title = GetAxisTitle(item->yAxisType());
            out << ',' << item->name();
            if (item->name() != title)
                out << '[' << title << ']';
        }
    }
    out << '\n';
    if (!items.isEmpty()) {
        const QList<double>& x = items[0]->xValues();
        for (qsizetype r = 0; r < x.size(); ++r) {
            out << x[r];
            // An item with fewer values leaves its cell empty.
            for (const UserCalibrationGraphItem* item : items) {
                out << ',';
                if (r < item->yValues().size())
                    out << item->yValues()[r];
            }
            out << '\n';
        }
    }
    out.flush();
    file.close();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}
