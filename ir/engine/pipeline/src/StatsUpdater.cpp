#include "tyx/ir/StatsUpdater.h"

#include "tyx/File.h"

#include "tyx/ir/Crew.h"
#include "tyx/reduce/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tyx::ir {
namespace {

using tyx::reduce::CStats;
using tyx::reduce::SRoi;

// The per-pixel status buffer when it covers the frame; the statistics then leave out saturated
// and bad pixels. Where the reduction tells that no status byte excludes its pixel, none: the
// figures are the same, and the walk reads no status.
const std::uint8_t* FrameStatus(tyx::SImageData& d) {
    if (d.handOffs.statusExcludesNone)
        return nullptr;
    return d.status.size() >= std::size_t(d.width) * d.height ? d.statusMask() : nullptr;
}

void UpdateRoi(tyx::SImageData& d, const tyx::reduce::SPixelGeometry& geometry, SRoi& roi) {
    if (roi.type == tyx::reduce::ROI_ISOTHERM)
        return;
    MeasureRoi(d, geometry, roi);
}

// " %30s": a space, then the text right-aligned in 30 characters.
void Cell(tyx::CString& row, const tyx::CString& text) {
    row.AppendFormat(" %30s", text.c_str());
}

tyx::CString UnitLabel(tyx::EUnit unit, tyx::ETempType scale) {
    switch (unit) {
    case tyx::unitRadianceUser:
    case tyx::unitRadianceFactory:
        return " [W/(sr-cm^2)]";
    case tyx::unitTemperatureUser:
    case tyx::unitTemperatureFactory:
        switch (scale) {
        case tyx::eTempCelsius:
            return " [C]";
        case tyx::eTempFahrenheit:
            return " [F]";
        case tyx::eTempKelvin:
            return " [K]";
        case tyx::eTempRankine:
            return " [R]";
        default:
            return "";
        }
    case tyx::unitObjectSignal:
        return " [OS]";
    default:
        return " [counts]";
    }
}

tyx::CString SumText(tyx::EUnit unit, double sum) {
    switch (unit) {
    case tyx::unitRadianceUser:
    case tyx::unitRadianceFactory:
    case tyx::unitTemperatureUser:
    case tyx::unitTemperatureFactory:
        return "N/A";
    case tyx::unitObjectSignal:
        return tyx::CString::FromFormat("%0.2f", sum);
    default:
        return tyx::CString::FromFormat("%0.1f", sum);
    }
}

} // namespace

tyx::reduce::SPixelGeometry GetFrameGeometry(tyx::SImageData& imageData) {
    // The live source rewrites the records under the write lock.
    tyx::reduce::CReduceObjectsReadLock lock(imageData.reduceObjects);
    return tyx::reduce::GetPixelGeometry(imageData.reduceObjects);
}

void MeasureRoi(tyx::SImageData& d, const tyx::reduce::SPixelGeometry& geometry, SRoi& roi,
                std::uint32_t firstRow, std::uint32_t endRow) {
    const std::uint32_t w = d.width, h = d.height;
    // A frame buffer shorter than its size has nothing to measure.
    const tyx::STypedData frame = d.numPixels < w * h ? tyx::STypedData() : d.final;
    // The parts are bands of rows, each gathering its rows' figures and lane sums; they merge in
    // row order, so the figures do not depend on how many threads share them out.
    const tyx::reduce::FStatsParts parts = [](std::uint32_t count,
                                              const std::function<void(std::uint32_t)>& body) {
        tyx::ir::RunParts(count, [&](std::size_t part) { body(std::uint32_t(part)); });
    };
    if (roi.type == tyx::reduce::ROI_ISOTHERM)
        tyx::reduce::MeasureIsotherm(frame, w, h, FrameStatus(d), geometry, roi, parts, firstRow, endRow);
    else
        tyx::reduce::MeasureRoi(frame, w, h, FrameStatus(d), geometry, roi, parts);
}

CStatsUpdater::CStatsUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois)
    : m_imageData(imageData), m_rois(rois) {}

void CStatsUpdater::Update() {
    if (!m_imageData || !m_rois)
        return;
    const tyx::reduce::SPixelGeometry geometry = GetFrameGeometry(*m_imageData);
    for (const tyx::reduce::SRoiPtr& roi : *m_rois) {
        if (roi)
            UpdateRoi(*m_imageData, geometry, *roi);
    }
}

void CStatsUpdater::Update(unsigned int index) {
    if (!m_imageData || !m_rois)
        return;
    tyx::reduce::SRoiPtr roi = m_rois->at(index);
    if (!roi || roi->type == tyx::reduce::ROI_ISOTHERM)
        return;
    UpdateRoi(*m_imageData, GetFrameGeometry(*m_imageData), *roi);
}

tyx::CString FormatDouble(tyx::EUnit unit, double value) {
    switch (unit) {
    case tyx::unitRadianceUser:
    case tyx::unitRadianceFactory:
        return tyx::CString::FromFormat("%0.4e", value);
    case tyx::unitTemperatureUser:
    case tyx::unitTemperatureFactory:
    case tyx::unitObjectSignal:
        return tyx::CString::FromFormat("%0.2f", value);
    default:
        return tyx::CString::FromFormat("%0.1f", value);
    }
}

void CStatsUpdater::Dump(tyx::CString path) {
    if (!m_imageData || !m_rois)
        return;
    tyx::CFile file;
    if (!file.Open(path, tyx::FILE_CREATE | tyx::FILE_WRITE))
        return;
    const tyx::EUnit unit = m_imageData->appliedUnit;
    const tyx::CString label = UnitLabel(unit, m_imageData->appliedTempType);
    const bool sumLabelled = unit == tyx::unitCounts || unit == tyx::unitObjectSignal;

    // One row per figure: the label cell, then one cell per region in list order.
    auto row = [&](const tyx::CString& name, auto cellText) {
        tyx::CString line;
        Cell(line, name);
        for (const tyx::reduce::SRoiPtr& roi : *m_rois) {
            static const CStats empty;
            Cell(line, roi ? cellText(*roi, roi->stats) : cellText(SRoi(), empty));
        }
        line.append("\r\n");
        file.Write(line.c_str(), std::uint32_t(line.length()));
    };
    auto with = [&](const char* name) { return tyx::CString(name) + label; };

    row("Statistic [units]", [](const SRoi& roi, const CStats&) { return roi.name; });
    row(with("Mean"), [&](const SRoi&, const CStats& s) { return FormatDouble(unit, s.mean); });
    row(sumLabelled ? with("Sum") : tyx::CString("Sum"),
        [&](const SRoi&, const CStats& s) { return SumText(unit, s.sum); });
    row(with("Std. Dev."),
        [](const SRoi&, const CStats& s) { return tyx::CString::FromFormat("%0.2f", s.stdDev); });
    row(with("Center"), [&](const SRoi&, const CStats& s) {
        return tyx::CString::FromFormat("(%0.1f, %0.1f) ", double(s.centerX), double(s.centerY)) +
               FormatDouble(unit, s.centerValue);
    });
    // Positions are shown 1-based.
    row(with("Maximum"), [&](const SRoi&, const CStats& s) {
        return tyx::CString::FromFormat("(%0d, %d) ", s.maxPos.x + 1, s.maxPos.y + 1) +
               FormatDouble(unit, s.maxValue);
    });
    row(with("Minimum"), [&](const SRoi&, const CStats& s) {
        return tyx::CString::FromFormat("(%d, %d) ", s.minPos.x + 1, s.minPos.y + 1) +
               FormatDouble(unit, s.minValue);
    });
    row("Number of Pixels",
        [](const SRoi&, const CStats& s) { return tyx::CString::FromFormat("%u", s.numPixels); });
    file.Close();
}

} // namespace tyx::ir
