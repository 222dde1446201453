#pragma once
// The Kdw model catalogue and the model table that turns a camera's model name into its camera
// description.
//
// The catalogue is the one list of the plug-in's model names: the 36 rows of the model table, the
// three model texts that GigE Vision devices report in their "Model" entry, and the five models of
// the emulated cameras (whose databases and "KDWEmu" devices are named after them; each matches a
// row). A row's pattern holds one to five alternatives separated by "|"; each "?" stands for
// exactly one character and a match covers the whole name (tyx::path::WildcardMatch, letter case
// ignored). The rows are tested in order and the first match wins, so a sub-series row stands
// before the row of its whole series (rows 10 and 11).
#include "tyx/String.h"
#include "tyx/cam/CameraInfo.h"

#include <cstddef>

namespace tyx::cam {

struct SKDWModelRow {
    const char* pattern;
    const char* name;   // the family written to Name
    const char* filter; // the frame filter written to Filter
    // "KDW-RS" or "KDW-RS-Big", or null: the icon of the family registered under Name.
    const char* icon;
    bool multiTap;
    // BaseModel receives the model text (the first alternative with each "?" as "0") rather than
    // the series text (each "?" as "X").
    bool baseIsModel;
    // Tried only after every other row missed, and only while automation cameras are enabled.
    bool automation;
};

inline constexpr std::size_t kKDWModelRowCount = 36;
extern const SKDWModelRow kKDWModelRows[kKDWModelRowCount];

// The model texts of GigE Vision devices: the science cameras, the X series and the single-board
// cameras.
inline constexpr const char kKDWScienceModel[] = "KDW-Q Science";
inline constexpr const char kKDWXSeriesModel[] = "KDW-Q XSeries";
inline constexpr const char kKDWBoardModel[] = "KDW-Q Board";

// The emulated cameras in the order of the "KDWEmu" devices' "Model" enumeration; the first is
// the model of the emulator's default database.
inline constexpr std::size_t kKDWEmulatorModelCount = 5;
extern const char* const kKDWEmulatorModels[kKDWEmulatorModelCount];

// The row's first alternative with each "?" replaced by "0" (the model text) or "X" (the series
// text).
tyx::CString KDWModelText(const SKDWModelRow& row);
tyx::CString KDWSeriesText(const SKDWModelRow& row);

// Fills Identity (name, a blank, serial), Model, Serial, Icon, and on a match Name, DisplayName,
// BaseModel, Controller "KDW" and Filter of info; multiTap takes the row's verdict (false on a
// miss). The icon left empty by the row is the icon of the family registered under info's Name
// (the incoming one after a miss), or "KDW-SC" when none is. A miss logs the name and answers
// false.
bool CameraFromNameAndSerial(SCameraInfo& info, bool& multiTap, tyx::CString name, tyx::CString serial);

} // namespace tyx::cam
