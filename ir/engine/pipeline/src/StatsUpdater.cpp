#include "tyx/ir/StatsUpdater.h"

#include "tyx/File.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tyx::ir {
namespace {

using tyx::reduce::CStats;
using tyx::reduce::SRoi;

// Microradians per radian.
constexpr double kMicro = 1000000.0;

// An extent of a single pixel adds nothing to a length.
double LineExtent(std::int32_t extent) {
    return extent == 1 ? 0.0 : double(extent);
}

// One segment of a multi-line: the pixel counts along both axes, rounded to single precision;
// a count that is not clearly above one pixel adds nothing.
double SegmentExtent(double from, double to) {
    const float e = float(std::fabs(to - from) + 1.0);
    return e > 1.0001f ? double(e) : 0.0;
}

// The length of a line or multi-line region; each extent is scaled by the pixel size of its own
// axis (x by the horizontal size, y by the vertical), which keeps lengths right on cameras whose
// pixels are not square.
double RoiLength(const SRoi& roi, const CStats& stats, double sh, double sv) {
    if (roi.type == tyx::reduce::ROI_LINE) {
        const double a = LineExtent(stats.lineExtent[0]) * sh;
        const double b = LineExtent(stats.lineExtent[1]) * sv;
        return std::sqrt(a * a + b * b);
    }
    double length = 0.0;
    if (roi.type == tyx::reduce::ROI_MULTI_LINE && roi.points.size() >= 2) {
        for (std::size_t i = 1; i < roi.points.size(); ++i) {
            const auto& p = roi.points[i - 1];
            const auto& q = roi.points[i];
            const double ex = SegmentExtent(p.x, q.x) * sh;
            const double ey = SegmentExtent(p.y, q.y) * sv;
            length += std::sqrt(ex * ex + ey * ey);
        }
    }
    return length;
}

// The per-pixel status buffer when it covers the frame; the statistics then leave out saturated
// and bad pixels.
const std::uint8_t* FrameStatus(tyx::SImageData& d) {
    return d.status.size() >= std::size_t(d.width) * d.height ? d.statusMask() : nullptr;
}

void RoiStats(tyx::SImageData& d, SRoi& roi) {
    const std::uint32_t w = d.width, h = d.height;
    const std::uint8_t* status = FrameStatus(d);
    if (roi.ownObjParApplied) {
        // Samples converted with the region's own emissivity or distance.
        const auto count = std::uint32_t(std::min<std::uint64_t>(
            {roi.roiValues.size(), roi.roiIndices.size(), std::uint64_t(0xFFFFFFFFu)}));
        const std::uint8_t* sampleStatus = roi.roiStatus.size() >= count ? roi.roiStatus.data() : nullptr;
        tyx::reduce::GetStats(tyx::STypedData(roi.roiValues.data(), tyx::Flt32), sampleStatus,
                              roi.roiIndices.data(), count, status, w, h, roi.stats);
        roi.stats.centerValue = roi.centerValue;
        roi.stats.centerValid = roi.centerValid;
        roi.stats.centerX = float(roi.centerPos[0]);
        roi.stats.centerY = float(roi.centerPos[1]);
        return;
    }
    MaskStats(d, roi);
}

void UpdateRoi(tyx::SImageData& d, const SFrameGeometry& geometry, SRoi& roi) {
    if (roi.type == tyx::reduce::ROI_ISOTHERM)
        return;
    RoiStats(d, roi);
    double sh = 0.0, sv = 0.0;
    if (SetRoiArea(geometry, roi, roi.stats, sh, sv))
        roi.stats.length = RoiLength(roi, roi.stats, sh, sv);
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

SFrameGeometry GetFrameGeometry(tyx::SImageData& imageData) {
    SFrameGeometry g;
    // The live source rewrites the records under the write lock.
    tyx::reduce::CReduceObjectsReadLock lock(imageData.reduceObjects);
    auto fov = imageData.reduceObjects.GetFOV(false);
    auto parameters = imageData.reduceObjects.GetObjectParameters(false);
    if (fov && fov->valid && parameters && parameters->valid) {
        g.valid = true;
        g.ihFov = fov->ihFov / kMicro;
        g.ivFov = fov->ivFov / kMicro;
        g.distance = double(parameters->distance);
    }
    return g;
}

bool SetRoiArea(const SFrameGeometry& geometry, const SRoi& roi, CStats& stats, double& horizontalSize,
                double& verticalSize) {
    stats.length = 0.0;
    if (!geometry.valid) {
        horizontalSize = verticalSize = 0.0;
        stats.pixelArea = stats.area = stats.intensity = 0.0;
        stats.fovValid = false;
        return false;
    }
    const double d = roi.useDistance ? roi.distance : geometry.distance;
    // d in m, the IFOV in rad: the sizes are in cm.
    horizontalSize = d * 100.0 * geometry.ihFov;
    verticalSize = d * 100.0 * geometry.ivFov;
    stats.pixelArea = verticalSize * horizontalSize;
    stats.area = double(stats.numPixels) * stats.pixelArea;
    stats.intensity = stats.pixelArea * stats.sum;
    stats.fovValid = true;
    return true;
}

bool MaskFitsFrame(const SRoi& roi, std::uint32_t width, std::uint32_t height) {
    // Only the region's own storage has a known size.
    return width > 0 && height > 0 && roi.bitmask && roi.bitmask == roi.bitmaskStorage.data() &&
           roi.bitmaskWidth == std::int32_t(width) && roi.bitmaskHeight == std::int32_t(height) &&
           roi.bitmaskStride >= width &&
           roi.bitmaskStorage.size() >= std::size_t(height - 1) * roi.bitmaskStride + width;
}

bool FitMaskToFrame(SRoi& roi, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0)
        return false;
    if (MaskFitsFrame(roi, width, height))
        return true;
    roi.SetImageSize(width, height);
    return MaskFitsFrame(roi, width, height);
}

bool MaskStats(tyx::SImageData& d, SRoi& roi) {
    const std::uint32_t w = d.width, h = d.height;
    if (!d.final.valid() || d.numPixels < w * h || !FitMaskToFrame(roi, w, h)) {
        // Nothing to measure; the caller's size fields are set afterwards.
        roi.stats.Clear();
        return false;
    }
    tyx::reduce::GetStats(d.final, w, h, roi.bitmask, roi.bitmaskStride, FrameStatus(d), roi.stats);
    return true;
}

CStatsUpdater::CStatsUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois)
    : m_imageData(imageData), m_rois(rois) {}

void CStatsUpdater::Update() {
    if (!m_imageData || !m_rois)
        return;
    const SFrameGeometry geometry = GetFrameGeometry(*m_imageData);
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
