#pragma once
// The geometry and texts of a rendered export picture that need no painter: the output size, the
// number text of a scale value, the tick labels of an appended colour bar and the rows of the
// colour strip. The worker's overlay painter composes the picture from them.
#include "tyxir/Export.h"
#include "tyxir/export/ExportSettings.h"

#include "tyx/Types.h"

#include <QSize>
#include <QString>

#include <vector>

struct TYXIR_EXPORT ExportPicture {

    // Heights and widths of the parts around the frame area.
    static constexpr int kBandHeight = 20;      // each classification band and the time stamp strip
    static constexpr int kColorBarWidth = 88;   // the appended colour bar
    static constexpr int kTickLabelHeight = 30; // the least height of one tick label

    // The output picture size: the rendered size when `originalSize` is set, else the drawing
    // record's target rectangle (each side truncated), grown by the appended bar, the two bands and
    // an appended (or, without the bands, merged) time stamp strip.
    static QSize OutputSize(const ExportSettings& settings, QSize rendered);

    // A scale value as text in `unit`: counts and colour channels without decimals, radiance in
    // scientific form with three decimals, everything else with two. Never in the user's locale.
    static QString FormatScaleValue(tyx::EUnit unit, double value);

    // One tick label of an appended colour bar: its rows (both included) and the index of the scale
    // value (0 to 256) it shows.
    struct STickLabel {
        int top = 0;
        int bottom = 0;
        int valueIndex = 0;
    };
    // The labels along a bar whose rows run from barTop to barBottom (both included); none when the
    // bar is lower than one label.
    static std::vector<STickLabel> TickLabels(int barTop, int barBottom);

    // The 256 rows of the colour strip, top first, three bytes each: row r is palette colour 255 - r.
    // With the segmentation on, a step wholly below its minimum (scale[i + 1] < min) is averaged with
    // the below-range colour, else one wholly above its maximum (scale[i] > max) with the above-range
    // colour. `palette` holds 258 colours (256 steps, below, above), `scale` the 257 step edges.
    static std::vector<unsigned char> ColorStripRows(const tyx::SRGB* palette, const double* scale,
                                                     bool segmentation, double min, double max);
};
