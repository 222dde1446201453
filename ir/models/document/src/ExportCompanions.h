#pragma once
// Names and unit texts shared by the per-frame writers and their companion files.
#include "tyx/Path.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/Types.h"
#include "tyx/ir/Pipeline.h"

namespace exportcompanions {

// A companion of an exported file: its extension, dot included, replaced by suffix (which begins
// with " - "). ChangeExtension would put a dot before such a suffix.
inline tyx::CString CompanionPath(const tyx::CString& output, const tyx::CString& suffix) {
    return tyx::path::RemoveExtension(output) + suffix;
}

// The statistics text beside an exported frame: frame_7.csv gets "frame_7 - Stats.txt".
inline tyx::CString StatsPath(const tyx::CString& output) {
    return CompanionPath(output, " - Stats.txt");
}

// How a unit reads in the text exports.
enum class EUnitKind { Counts, Radiance, Temperature, ObjectSignal };

inline EUnitKind KindOf(tyx::EUnit unit) {
    switch (unit) {
    case tyx::unitRadianceUser:
    case tyx::unitRadianceFactory:
        return EUnitKind::Radiance;
    case tyx::unitTemperatureUser:
    case tyx::unitTemperatureFactory:
        return EUnitKind::Temperature;
    case tyx::unitObjectSignal:
        return EUnitKind::ObjectSignal;
    default:
        return EUnitKind::Counts; // counts, colour channels and anything else
    }
}

// The letter of a temperature scale, null for a scale without one.
inline const char* ScaleLetter(tyx::ETempType scale) {
    switch (scale) {
    case tyx::eTempCelsius:
        return "C";
    case tyx::eTempFahrenheit:
        return "F";
    case tyx::eTempKelvin:
        return "K";
    case tyx::eTempRankine:
        return "R";
    default:
        return nullptr;
    }
}

// The samples a data image or page writes: the pipeline's final image itself when it has the
// target type and no scaling is asked for, else the scratch buffer (allocated on first use for
// the frame's pixel count, kept for the following frames of the export) filled from it, scaled
// to 16 bits by factor or converted. Null when the scratch holds another type or a conversion
// fails. WorkerExportFrames.cpp.
const void* DataSamples(tyx::ir::CPipeline& pipeline, tyx::STypedData& scratch, tyx::EDataType target,
                        bool scaled, float factor);

} // namespace exportcompanions
