// Companion files of an exported frame: the statistics of every ROI as a fixed-width text table
// (one column per ROI, ROI 0 the whole image), and one mask picture per ROI.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "ExportCompanions.h"

#include "tyx/File.h"
#include "tyx/Path.h"
#include "tyx/reduce/Roi.h"

#include <string>

namespace {

// Write access, creating the file or cutting an older, longer one to nothing.
constexpr std::uint32_t kCreateWriteOnly = 0x28;
using exportcompanions::kLineEnd;

enum class EValueFormat { Exponent4, Fixed2, Fixed1 };

struct SUnitTexts {
    tyx::CString suffix; // appended to most labels: " [C]" …
    EValueFormat format; // of the statistic values
    bool hasSum;         // temperatures and radiance have no meaningful sum
};

SUnitTexts UnitTexts(tyx::EUnit unit, tyx::ETempType scale) {
    using exportcompanions::EUnitKind;
    switch (exportcompanions::KindOf(unit)) {
    case EUnitKind::Radiance:
        return {" [W/(sr-cm\xC2\xB2)]", EValueFormat::Exponent4, false};
    case EUnitKind::Temperature: {
        const char* letter = exportcompanions::ScaleLetter(scale);
        return {letter ? tyx::CString(" [") + letter + "]" : tyx::CString(), EValueFormat::Fixed2, false};
    }
    case EUnitKind::ObjectSignal:
        return {" [OS]", EValueFormat::Fixed2, true};
    case EUnitKind::Counts:
        break;
    }
    return {" [counts]", EValueFormat::Fixed1, true};
}

tyx::CString Value(EValueFormat format, double v) {
    switch (format) {
    case EValueFormat::Exponent4:
        return tyx::CString::FromFormat("%0.4e", v);
    case EValueFormat::Fixed2:
        return tyx::CString::FromFormat("%0.2f", v);
    case EValueFormat::Fixed1:
        break;
    }
    return tyx::CString::FromFormat("%0.1f", v);
}

// One cell: a space, then the text right-aligned in 30 bytes; longer texts widen the cell.
void AppendCell(std::string& text, const tyx::CString& cell) {
    text += tyx::CString::FromFormat(" %30s", cell.c_str()).c_str();
}

// The eight rows; row r of ROI roi.
constexpr int kRows = 8;

tyx::CString Label(int row, const SUnitTexts& unit) {
    static const char* const kLabels[kRows] = {
        "Statistic [units]", "Mean", "Sum", "Std. Dev.", "Center", "Maximum", "Minimum", "Number of Pixels"};
    const bool suffixed = row != 0 && row != 7 && (row != 2 || unit.hasSum);
    return suffixed ? kLabels[row] + unit.suffix : tyx::CString(kLabels[row]);
}

tyx::CString Cell(int row, const tyx::reduce::SRoi& roi, const SUnitTexts& unit) {
    const tyx::reduce::CStats& s = roi.stats;
    switch (row) {
    case 0:
        return roi.name;
    case 1:
        return Value(unit.format, s.mean);
    case 2:
        return unit.hasSum ? Value(unit.format, s.sum) : tyx::CString("N/A");
    case 3:
        return tyx::CString::FromFormat("%0.2f", s.stdDev);
    case 4: // the centre as the ROI holds it, zero-based
        return tyx::CString::FromFormat("(%0.1f, %0.1f) ", double(s.centerX), double(s.centerY)) +
               Value(unit.format, s.centerValue);
    case 5: // extremes one-based
        return tyx::CString::FromFormat("(%d, %d) ", s.maxPos.x + 1, s.maxPos.y + 1) +
               Value(unit.format, s.maxValue);
    case 6:
        return tyx::CString::FromFormat("(%d, %d) ", s.minPos.x + 1, s.minPos.y + 1) +
               Value(unit.format, s.minValue);
    default:
        return tyx::CString::FromFormat("%d", static_cast<int>(s.numPixels));
    }
}

} // namespace

bool DocumentModelWorker::ExportStats(const tyx::CString& path) {
    tyx::CFile file;
    if (!file.Open(path, kCreateWriteOnly))
        return false;
    const SUnitTexts unit = UnitTexts(d->m_pipeline.unit(), d->m_pipeline.temperatureType());
    const tyx::reduce::CRoiList& rois = *d->m_pipeline.rois();
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        AppendCell(text, Label(row, unit));
        for (std::uint32_t i = 0; i < rois.size(); ++i)
            if (const tyx::reduce::SRoiPtr roi = rois.at(i))
                AppendCell(text, Cell(row, *roi, unit));
        text += kLineEnd;
    }
    // A short write (a full disk) is a failed statistics text, not a finished one.
    const bool written = file.WriteBytes(text.data(), text.size());
    file.Close();
    return written;
}

bool DocumentModelWorker::ExportRoiBitmasks(const tyx::CString& fileName) {
    const tyx::reduce::CRoiList& rois = *d->m_pipeline.rois();
    for (std::uint32_t i = 1; i < rois.size(); ++i) {
        const tyx::reduce::SRoiPtr roi = rois.at(i);
        if (!roi)
            return false;
        // The name is the user's: made one safe file-name component, so that "a/b" or ".."
        // cannot point the mask out of the output's folder.
        const tyx::CString mask = exportcompanions::CompanionPath(
            fileName, tyx::CString::FromFormat(" - %s.png", tyx::path::MakeSafeFilename(roi->name).c_str()));
        if (!roi->ExportBitmask(mask))
            return false;
    }
    return true;
}
