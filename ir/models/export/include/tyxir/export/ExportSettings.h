#pragma once
// ExportSettings: the plain value that describes one export (what, how rendered, where to), and
// the naming of its output files. The text forms of the enumerations are the values of the
// settings store.
#include "tyxir/Export.h"
#include "tyxir/export/ExportEnums.h"
#include "tyxir/export/ExportFrameRate.h"
#include "tyxir/imageview/DrawRoiSettings.h"

#include "tyx/String.h"

#include <QString>

class TYXIR_EXPORT ExportSettings {
public:
    ExportSettings();

    ExportEnums::EEXPORT_MODE exportMode = ExportEnums::MODE_CURRENT_IMAGE;
    ExportEnums::EEXPORT_FORMAT exportFormat = ExportEnums::FORMAT_RADIOMETRIC_JPEG;
    bool originalSize = false; // the pipeline's rendered size instead of the view's
    bool includeRois = false;
    bool includeColorBar = false;
    bool restrictToBounds = false; // only the frames between the file player's bounds
    ExportEnums::ECOLORBAR_LOCATION colorBarLocation = ExportEnums::COLORBAR_OVERLAY;
    bool includeClassification = false;
    QString classification;
    bool includeTimestamp = false;
    ExportEnums::ETIMESTAMP_LOCATION timestampLocation = ExportEnums::TIMESTAMP_OVERLAY;
    bool exportRoiBitmasks = false;
    bool exportStats = false;
    bool includeHeader = false; // header lines in CSV output
    float exportFrameRate = 30.0f;
    float exportQuality = 90.0f; // 0 to 100, JPEG and movies
    bool twoPass = false;
    QString outputDir; // the user's documents folder unless set
    QString outputName;
    QString outputExtension; // with its dot; empty: the format's default extension
    DrawRoiSettings drawRoiSettings;
    bool snapshot = false;    // a successful export reports its path as a saved snapshot
    float scaleFactor = 1.0f; // applied by the scaled 16-bit data formats

    // outputName + outputExtension, with the format's default extension appended unless the
    // name already ends in one the format accepts.
    QString outputNameWithExtension() const;
    // The full path of an output file; frame -1 adds no frame number, any other frame "_<n>"
    // before the extension.
    tyx::CString GetFilenameForFrame(long long frame) const;
    // The full path with "_*" in place of the frame number, for messages to the user.
    tyx::CString GetMultipleFilenamePatternForDisplay() const;
};

// Case-sensitive; text that matches no format gives FORMAT_RADIOMETRIC_JPEG.
TYXIR_EXPORT ExportEnums::EEXPORT_FORMAT ParseExportFormat(const QString& text);
// "Unk" for a value outside the table.
TYXIR_EXPORT QString ExportFormatToString(ExportEnums::EEXPORT_FORMAT format);
// Case-sensitive; unknown text gives TIMESTAMP_OVERLAY.
TYXIR_EXPORT ExportEnums::ETIMESTAMP_LOCATION ParseTimestampLocation(const QString& text);
TYXIR_EXPORT QString TimestampLocationToString(ExportEnums::ETIMESTAMP_LOCATION location);
// Case-sensitive; only "Append" gives COLORBAR_APPEND.
TYXIR_EXPORT ExportEnums::ECOLORBAR_LOCATION ParseColorBarLocation(const QString& text);
TYXIR_EXPORT QString ColorBarLocationToString(ExportEnums::ECOLORBAR_LOCATION location);
