// LineProfileModel::save: every profile of the chart in one CSV file, a header cell per profile
// grouped by document, then one line per pixel position.
#include "CsvFile.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/rois/RoiModel.h"

#include "tyx/String.h"

#include <QList>

#include <algorithm>
#include <string>
#include <utility>

namespace {

const char* StatisticWord(LineProfileItemModel::ETHICK_PROFILE_STAT stat) {
    switch (stat) {
    case LineProfileItemModel::STAT_MIN:
        return "min";
    case LineProfileItemModel::STAT_MAX:
        return "max";
    case LineProfileItemModel::STAT_SUM:
        return "sum";
    case LineProfileItemModel::STAT_STD_DEV:
        return "stdDev";
    default:
        return "mean";
    }
}

const char* DirectionWord(LineProfileItemModel::ETHICK_PROFILE_TYPE type) {
    return type == LineProfileItemModel::TYPE_VERT ? "vert" : "horz";
}

std::string Utf8(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), utf8.size());
}

} // namespace

bool LineProfileModel::save(const QString& fname) {
    // Documents in the order of their first profile, each with its profiles in list order.
    QList<std::pair<DocumentModel*, QList<LineProfileItemModel*>>> columns;
    for (LineProfileItemModel* item : m_items.toList<LineProfileItemModel>()) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [doc = item->document()](const auto& pair) { return pair.first == doc; });
        if (it == columns.end())
            columns.push_back({item->document(), {item}});
        else
            it->second.push_back(item);
    }

    tyx::ir::plots::CCsvFile file;
    if (!file.Open(tyx::ir::plots::CompleteCsvPath(fname)))
        return false;
    file.Raw("Pixel");
    unsigned int rows = 0;
    for (const auto& [doc, profiles] : columns) {
        tyx::CString unit("C");
        GetUnits(doc, unit);
        const std::string docName = doc != nullptr ? Utf8(doc->name()) : std::string();
        for (LineProfileItemModel* item : profiles) {
            const std::string roi = item->roi() != nullptr ? Utf8(item->roi()->name()) : std::string();
            // An ROI name holding a separator of the cell stands between quotation marks with its
            // unit; such a cell is then quoted once more as a whole for CSV readers.
            const bool quotedRoi = roi.find_first_of(":|,") != std::string::npos;
            std::string cell = docName + ":";
            cell += quotedRoi ? "\"" + roi + " [" + unit.c_str() + "]\"" : roi + " [" + unit.c_str() + "]";
            cell += std::string(":") + StatisticWord(item->thickProfileStat()) + ":" +
                    DirectionWord(item->thickProfileType());
            file.Raw(",");
            file.Cell(cell, quotedRoi);
            rows = std::max(rows, item->values()->size());
        }
    }
    file.Raw("\r\n");
    for (unsigned int r = 0; r < rows; ++r) {
        file.Unsigned(r + 1);
        for (const auto& pair : columns) {
            for (LineProfileItemModel* item : pair.second) {
                file.Raw(",");
                if (r < item->values()->size())
                    file.Exponent(item->values()->getAt(r));
            }
        }
        file.Raw("\r\n");
    }
    return file.Close();
}
