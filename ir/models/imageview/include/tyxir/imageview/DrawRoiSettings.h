#pragma once
// The drawing record of the ROI image view, DrawRoiSettings (also RoiImageView::DrawRoiSettings):
// the view's geometry and ROI display options captured as a plain value on the GUI thread, carried
// with the export settings to the worker and used there to draw frames as the view shows them. It
// stands apart from the view so that the export settings need neither Qt Quick nor the ROI models.
#include "tyxir/Export.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <cstdint>

// The most decimals an on-image statistic shows. A double carries no more than 17 significant
// digits, and a stored or scripted precision past it would only build ever longer labels.
inline constexpr unsigned kMaxStatPrecision = 17;

struct TYXIR_EXPORT DrawRoiSettings {
    // The defaults, with the three on-image statistic precisions read from the application's
    // settings store (the host's user settings; this library never writes them), each held to 0
    // to kMaxStatPrecision.
    DrawRoiSettings();

    QRectF rect;     // output rectangle: where drawing starts, and the area it is fitted into
    double zoom = 0; // on-screen pixel size of the view; 0 fits the image into rect
    QPointF pan;     // scroll offset in output pixels, used when zoom is not 0
    QSize realSize;  // size of the data the ROIs live in
    QSize imageSize; // size of the rendered frame as stored, before rotation
    bool flipX = false;
    bool flipY = false;
    bool swapXY = false; // axes exchanged by a quarter-turn rotation
    bool preserveAspectRatio = true;
    bool centerWhenStretched = true;
    bool showRois = true;
    bool drawRoiNames = true;
    bool drawMinMaxMarkers = true;
    bool drawOnImageStat = true;
    float textOpacity = 0.5f;
    std::uint32_t textPixelSize = 11;
    std::uint32_t statTemperaturePrecision = 2;
    std::uint32_t statRadiancePrecision = 3;
    std::uint32_t statCountPrecision = 0;
};
