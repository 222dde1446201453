#pragma once
// The enumerations of an export: its mode, its format and where the timestamp and the colour bar
// go. Shared by the description of an export (ExportSettings) and the export dialog's model,
// which derives from this class, so that QML reads them as the model's own (ExportModel.MODE_MOVIE)
// and the description needs nothing of the dialog.
#include "tyxir/Export.h"

#include <QObject>

#include <cstdint>

class TYXIR_EXPORT ExportEnums : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    enum EEXPORT_MODE : std::int32_t {
        MODE_CURRENT_IMAGE = 0,
        MODE_MULTIPLE_IMAGES = 1,
        MODE_MOVIE = 2,
        MODE_QMT_PLAYER = 3, // a package file with the player
    };
    Q_ENUM(EEXPORT_MODE)

    enum EEXPORT_FORMAT : std::int32_t {
        FORMAT_JPEG = 0,
        FORMAT_RADIOMETRIC_JPEG = 1,
        FORMAT_PNG = 2,
        FORMAT_PNG_DATA_COUNTS = 3,
        FORMAT_PNG_DATA_SCALED = 4,
        FORMAT_TIFF = 5,
        FORMAT_TIFF_DATA_COUNTS = 6,
        FORMAT_TIFF_DATA_SCALED = 7,
        FORMAT_TIFF_DATA = 8,
        FORMAT_CSV = 9,
        FORMAT_MP4 = 10,
        FORMAT_WEBM = 11,
        FORMAT_QMT = 12,
        FORMAT_BMP = 13,
        FORMAT_AVI = 14,
    };
    Q_ENUM(EEXPORT_FORMAT)

    enum ETIMESTAMP_LOCATION : std::int32_t {
        TIMESTAMP_OVERLAY = 0,
        TIMESTAMP_APPEND = 1,
        TIMESTAMP_MERGE_WITH_CLASSIFICATION = 2,
    };
    Q_ENUM(ETIMESTAMP_LOCATION)

    enum ECOLORBAR_LOCATION : std::int32_t {
        COLORBAR_OVERLAY = 0,
        COLORBAR_APPEND = 1,
    };
    Q_ENUM(ECOLORBAR_LOCATION)

    // Formats whose output carries the frame's measurement values; false outside the table.
    static bool IsDataFormat(EEXPORT_FORMAT format);
    // Formats whose output is the rendered false-colour picture; false outside the table.
    static bool IsRenderedFormat(EEXPORT_FORMAT format);
};
