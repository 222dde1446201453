// The segmented palette bar: its document's signals and the painted bar.
#include "tyxir/document/SegmentedPaletteView.h"

#include "PaletteRamp.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/ImageEnhancementModel.h"
#include "tyxir/document/SegmentationModel.h"

#include <QPainter>

#include <algorithm>

namespace {

// Mixes two colours half and half. The sums are formed as int before the cast back to eight bits,
// so 200 and 101 give 150 without wrapping.
tyx::SRGB Average(const tyx::SRGB& a, const tyx::SRGB& b) {
    return tyx::SRGB(std::uint8_t((a.red + b.red) / 2), std::uint8_t((a.green + b.green) / 2),
                     std::uint8_t((a.blue + b.blue) / 2));
}

// Tints the ramp entries of the bins wholly below minimum or above maximum; a bin that touches or
// straddles a limit keeps its colour, and below wins over above. `scale` holds the 257 bin
// boundaries; with fewer, nothing changes.
void Segment(palette_ramp::Flat& entries, const QList<double>& scale, double minimum, double maximum) {
    if (scale.size() < palette_ramp::kRamp + 1)
        return;
    // Only entries 0 to 255 are rewritten, so the two tint colours at 256 and 257 stay intact
    // throughout.
    for (int e = palette_ramp::kRamp - 1; e >= 0; --e) {
        // Bin e spans scale[e] to scale[e + 1]. With boundaries 0, 1, 2 and so on and a minimum of
        // 50, bin 48 ends at 49 and is tinted, while bin 49 ends at 50 and keeps its colour.
        if (scale[e + 1] < minimum)
            entries[e] = Average(entries[e], entries[palette_ramp::kBelow]);
        else if (scale[e] > maximum)
            entries[e] = Average(entries[e], entries[palette_ramp::kAbove]);
    }
}

} // namespace

SegmentedPaletteView::SegmentedPaletteView(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SegmentedPaletteView::setDocModel(DocumentModel* model) {
    // Setting the current model again returns here, before its signals would be connected a second
    // time.
    if (model == m_docModel)
        return;
    m_docModel = model;
    if (!model)
        return;
    // Each signal connected here announces a change to something paint() reads or that its colours
    // depend on; a new input to paint() needs its own connection.
    connect(model, &DocumentModel::paletteIndexChanged, this, &SegmentedPaletteView::updateImage);
    connect(model, &DocumentModel::unitChanged, this, &SegmentedPaletteView::updateImage);
    // The level and span signals matter because the bin boundaries come from the enhancement
    // model.
    if (ImageEnhancementModel* enhancement = model->imageEnhancement()) {
        connect(enhancement, &ImageEnhancementModel::levelAndSpanChanged, this,
                &SegmentedPaletteView::updateImage);
        connect(enhancement, &ImageEnhancementModel::levelAndSpanMinChanged, this,
                &SegmentedPaletteView::updateImage);
        connect(enhancement, &ImageEnhancementModel::levelAndSpanMaxChanged, this,
                &SegmentedPaletteView::updateImage);
    }
    if (SegmentationModel* segmentation = model->segmentation()) {
        connect(segmentation, &SegmentationModel::enabledChanged, this, &SegmentedPaletteView::updateImage);
        connect(segmentation, &SegmentationModel::minValueChanged, this, &SegmentedPaletteView::updateImage);
        connect(segmentation, &SegmentationModel::maxValueChanged, this, &SegmentedPaletteView::updateImage);
    }
}

// Only schedules a repaint; the bar is built in paint() from the state at that time, so nothing is
// cached between changes.
void SegmentedPaletteView::updateImage() {
    update();
}

// Flattens the current palette, tints it if segmentation is on, and stretches the 1 × 256 ramp
// over the item with the highest entry on top.
void SegmentedPaletteView::paint(QPainter* painter) {
    const QSize size{int(width()), int(height())};
    QImage bar;
    palette_ramp::Flat entries;
    const DocumentModel* doc = m_docModel.data();
    if (doc && palette_ramp::FlattenCatalogued(doc->paletteIndex(), entries)) {
        const SegmentationModel* segmentation = doc->segmentation();
        // Tinting needs the enhancement model for the bin boundaries; without it the plain ramp is
        // shown.
        if (segmentation && segmentation->enabled() && doc->imageEnhancement())
            Segment(entries, doc->imageEnhancement()->scaleValues(), segmentation->minValue(),
                    segmentation->maxValue());
        // Fast transformation repeats pixels instead of blending them, so the colour steps stay
        // sharp.
        bar = palette_ramp::Ramp(entries, Qt::Vertical, QImage::Format_RGB888)
                  .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        // Without a document or a usable palette the bar is plain black.
        bar = QImage(1, palette_ramp::kRamp, QImage::Format_RGB888);
        bar.fill(Qt::black);
    }
    // The source rectangle is the whole picture, so the one-pixel-wide black bar is stretched to
    // the item's size too.
    painter->drawImage(QRectF(0, 0, size.width(), size.height()), bar, QRectF(bar.rect()));
}
