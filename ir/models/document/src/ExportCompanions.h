#pragma once
// Names and unit texts shared by the per-frame writers and their companion files.
#include "tyx/Path.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/Types.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/ir/Pipeline.h"

#include <cstdint>
#include <string>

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

// The shown frame appended to a new movie: the raw frame under the shown preset, or each valid
// sub-frame of a superframe under its index as preset. False when a frame is refused.
inline bool PutShownFrames(tyx::ir::CPipeline& pipeline, tyx::file::IImagerFile& movie,
                           tyx::reduce::CReduceObjectArray& objects) {
    if (!pipeline.isSuperframe())
        return movie.PutFrame(pipeline.original().data, pipeline.preset(), objects);
    bool ok = true;
    for (unsigned char i = 0; i < tyx::SImageData::kSubframes; ++i)
        if (pipeline.subframeValid(i))
            ok = movie.PutFrame(pipeline.subframe(i).data, i, objects) && ok;
    return ok;
}

// The line end of the text exports of frame data.
inline constexpr char kLineEnd[] = "\r\n";

// The open mode of an exported file: reading and writing, creating the file or cutting an older one.
inline constexpr std::uint32_t kCreateForWriting = 0x38;

// printf's "%e" (six decimals, an exponent of at least two digits) in every locale: to_chars
// never reads the locale, so a comma can never stand in for the point. WorkerExportCsv.cpp.
void AppendNumber(std::string& text, double value);

// The header of a frame's data text: the file name, the unit line, the frame's information
// entries and an empty line. Its frame number counts from one: the shown frame's, or the value
// of the record's own entry. WorkerExportCsv.cpp.
enum class EFrameNumber { Shown, Record };
std::string DataHeader(tyx::ir::CPipeline& pipeline, EFrameNumber frameNumber);

} // namespace exportcompanions
