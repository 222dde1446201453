// The painter-free parts of a rendered export picture.
#include "tyxir/export/ExportPicture.h"

#include <cmath>

// Works out the size of the output picture, the text of scale values, the places of the tick
// labels and the pixels of the colour strip from the arguments and a few constants. Tick labels
// and colour strip count in opposite directions to the scale: the first label or row belongs to
// its high end. A label's valueIndex runs from 0 to 256, the same range of scale entries that the
// strip reads.
QSize ExportPicture::OutputSize(const ExportSettings& settings, QSize rendered) {
    int width = rendered.width(), height = rendered.height();
    if (!settings.originalSize) {
        width = int(settings.drawRoiSettings.rect.width());
        height = int(settings.drawRoiSettings.rect.height());
    }
    if (settings.includeColorBar && settings.colorBarLocation == ExportEnums::COLORBAR_APPEND)
        width += kColorBarWidth;
    if (settings.includeClassification)
        height += 2 * kBandHeight;
    // A timestamp merged with the classification uses the bands already added above; it needs a
    // band of its own only when there is no classification to merge with.
    if (settings.includeTimestamp &&
        (settings.timestampLocation == ExportEnums::TIMESTAMP_APPEND ||
         (settings.timestampLocation == ExportEnums::TIMESTAMP_MERGE_WITH_CLASSIFICATION &&
          !settings.includeClassification)))
        height += kBandHeight;
    return QSize(width, height);
}

QString ExportPicture::FormatScaleValue(tyx::EUnit unit, double value) {
    // QString::arg with a format letter uses the C locale's digits and point.
    switch (unit) {
    case tyx::unitCounts:
    case tyx::unitRedChannel:
    case tyx::unitGreenChannel:
    case tyx::unitBlueChannel:
        return QString::fromLatin1("%1").arg(value, 0, 'f', 0);
    case tyx::unitRadianceUser:
    case tyx::unitRadianceFactory:
        // Three decimals in exponent form: 12300 becomes "1.230e+04".
        return QString::fromLatin1("%1").arg(value, 0, 'e', 3);
    default:
        return QString::fromLatin1("%1").arg(value, 0, 'f', 2);
    }
}

std::vector<ExportPicture::STickLabel> ExportPicture::TickLabels(int barTop, int barBottom) {
    std::vector<STickLabel> labels;
    const int barHeight = barBottom - barTop + 1;
    if (barHeight < kTickLabelHeight)
        return labels;
    // The early return above guarantees at least one label here, so the division for the step is
    // never by zero. The step is at least one label height and stays fractional, so rounding does
    // not add up along the bar.
    const int count = barHeight / kTickLabelHeight;
    const double step = double(barHeight) / count;
    for (int k = 0; k < count; ++k) {
        STickLabel label;
        label.top = int(k * step + barTop);
        label.bottom = label.top + int(step) - 1;
        const int middle = (label.top + label.bottom) / 2;
        // Maps the middle of the label to 256 parts of the bar. With a bar of 110 rows from 0 and
        // labels 20 high there are 5 labels 22 rows apart; the first covers 0 to 21, its middle 10
        // gives 23, and valueIndex is 233.
        long i = std::lround(double(middle - barTop) / barHeight * 256.0);
        if (i < 0)
            i = 0;
        label.valueIndex = i < 256 ? int(256 - i) : 0;
        labels.push_back(label);
    }
    return labels;
}

std::vector<unsigned char> ExportPicture::ColorStripRows(const tyx::SRGB* palette, const double* scale,
                                                         bool segmentation, double min, double max) {
    // Besides its 256 colours the palette must hold these two entries, and with segmentation the
    // scale needs 257 values, since entry i spans scale[i] to scale[i + 1].
    constexpr int kBelow = 256, kAbove = 257;
    std::vector<unsigned char> rows(256 * 3);
    for (int r = 0; r < 256; ++r) {
        const int i = 255 - r;
        tyx::SRGB colour = palette[i];
        const tyx::SRGB* mix = nullptr;
        if (segmentation) {
            // A colour is mixed only when its whole span lies outside min to max; one that
            // straddles a limit stays plain.
            if (scale[i + 1] < min)
                mix = &palette[kBelow];
            else if (scale[i] > max)
                mix = &palette[kAbove];
        }
        if (mix) {
            // The mean of both colours, rounded down: 255 and 0 give 127.
            colour.red = std::uint8_t((colour.red + mix->red) >> 1);
            colour.green = std::uint8_t((colour.green + mix->green) >> 1);
            colour.blue = std::uint8_t((colour.blue + mix->blue) >> 1);
        }
        rows[std::size_t(r) * 3] = colour.red;
        rows[std::size_t(r) * 3 + 1] = colour.green;
        rows[std::size_t(r) * 3 + 2] = colour.blue;
    }
    return rows;
}
