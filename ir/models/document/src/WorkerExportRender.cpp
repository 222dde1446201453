// The picture of a rendered export: the pipeline renders the frame, and the overlay painter
// composes the output from it: the frame and its ROIs as the view draws them, the classification
// bands, the time stamp and the colour bar. Geometry of the output (W x H; rectangles include
// both edges): the bands are rows 0-19 and H-20 to H-1, the colour bar area columns W-88 to W-1.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/ImageBitmap.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportPicture.h"
#include "tyxir/export/ExportSettings.h"
#include "tyxir/imageview/RoiImageView.h"

#include "tyx/reduce/FrameInfoReduceObject.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace {

using ep = ExportPicture;

const QColor kBandColour(17, 17, 17);
const QColor kTextColour(250, 250, 250);
constexpr int kTextPixelSize = 13;
constexpr double kBoxRadius = 4.0;

// Rows and columns both included.
QRect Span(int left, int top, int right, int bottom) {
    // QRect built from two corner points counts both edges, so Span(0, 0, W - 1, 19) is W pixels
    // wide and 20 high.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A label box: a rounded rectangle over the pixels left..right, top..bottom, placed on pixel
// centres so that its outline falls on whole pixels.
void DrawBox(QPainter& painter, const QRect& box, bool outlined, bool halfTransparent) {
    painter.setPen(outlined ? QPen(Qt::white) : QPen(Qt::NoPen));
    painter.setBrush(Qt::black);
    if (halfTransparent)
        painter.setOpacity(0.5);
    painter.drawRoundedRect(QRectF(box.left() + 0.5, box.top() + 0.5, box.width(), box.height()), kBoxRadius,
                            kBoxRadius, Qt::AbsoluteSize);
    // Opacity stays set on the painter, so it goes back to full here; otherwise the label text
    // drawn next would be half transparent too.
    painter.setOpacity(1.0);
}

} // namespace

// ExportRenderedLoop sizes the output picture with this, and RenderOverlay then measures all bands
// and strips from that picture's edges, so both must work from the same settings.
QSize DocumentModelWorker::GetExportRenderSize(const ExportSettings& settings) {
    const tyx::SSize rendered = d->m_pipeline.renderedSize();
    return ep::OutputSize(settings, QSize(rendered.width, rendered.height));
}

QString DocumentModelWorker::FormatValue(double value) {
    return ep::FormatScaleValue(d->m_pipeline.unit(), value);
}

// Expects the frame to be prepared already, as ExportFrames does through GetFrameForExport before
// each step. The bitmap stands for the pixels of rendered, so the pipeline has to fill it before
// the overlay reads that picture. A false result ends the export loop.
bool DocumentModelWorker::RenderFrame(QImage& output, QImage& rendered, const ExportSettings& settings) {
    tyx::SBitmap bitmap = BorrowRgbBitmap(rendered);
    d->m_pipeline.RenderImage(bitmap);
    return RenderOverlay(output, rendered, settings);
}

// The settings come by value because the frame rectangle is moved below. With a reference the
// change would reach the caller's settings, which are used again for the next frame.
bool DocumentModelWorker::RenderOverlay(QImage& output, QImage& rendered, ExportSettings settings) {
    QPainter painter;
    if (!painter.begin(&output))
        return false;
    const int W = output.width(), H = output.height();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = painter.font();
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);

    // The frame and its ROIs go down first, since the bands, strips and boxes that follow are
    // painted over them. The fixed text size is set only afterwards, so it does not apply to this
    // call.
    RoiImageView::DrawRois(&painter, rendered, settings.drawRoiSettings, d->m_pipeline.rois(),
                           d->m_pipeline.unit());

    font.setPixelSize(kTextPixelSize);
    painter.setFont(font);
    const bool classification = settings.includeClassification;
    // Merging needs a classification band to merge into. Without one the time stamp gets a strip
    // of its own, see appendedStrip.
    const bool merged = settings.includeTimestamp &&
                        settings.timestampLocation == ExportEnums::TIMESTAMP_MERGE_WITH_CLASSIFICATION;

    if (classification) {
        const QRect top = Span(0, 0, W - 1, ep::kBandHeight - 1);
        const QRect bottom = Span(0, H - ep::kBandHeight, W - 1, H - 1);
        painter.fillRect(top, kBandColour);
        painter.fillRect(bottom, kBandColour);
        painter.setPen(kTextColour);
        painter.drawText(top, Qt::AlignCenter, settings.classification);
        if (merged) {
            // The time stamp takes the middle of the band.
            const QRect inner = bottom.adjusted(8, 0, -8, 0);
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, settings.classification);
            painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, settings.classification);
        } else {
            painter.drawText(bottom, Qt::AlignCenter, settings.classification);
        }
        // This is a reference into the local copy. Moving the top keeps the height, so a 480 high
        // frame now covers rows 20 to 499, and the overlaid time stamp below is placed from that.
        QRectF& rect = settings.drawRoiSettings.rect;
        rect.moveTop(ep::kBandHeight);
    }

    // Whether a strip of its own lies at the bottom (below the frame or just above the band).
    const bool appendedStrip =
        settings.includeTimestamp &&
        (settings.timestampLocation == ExportEnums::TIMESTAMP_APPEND || (merged && !classification));
    if (settings.includeTimestamp) {
        const bool overlay = settings.timestampLocation == ExportEnums::TIMESTAMP_OVERLAY;
        QRect strip;
        if (overlay) {
            const QRectF& rect = settings.drawRoiSettings.rect;
            const int left = int(rect.x());
            // For a frame at rows 20 to 499 this gives 20 + 480 - 24 = 476, so the strip covers
            // rows 476 to 495 and leaves four rows of picture beneath it.
            const int top = int(rect.y() + rect.height() - 24);
            strip = Span(left, top, left + int(rect.width()) - 1, top + ep::kBandHeight - 1);
        } else if (settings.timestampLocation == ExportEnums::TIMESTAMP_APPEND && classification) {
            // The strip sits directly on the bottom band: with H = 540 it takes rows 500 to 519
            // and the band 520 to 539.
            strip = Span(0, H - 2 * ep::kBandHeight, W - 1, H - ep::kBandHeight - 1);
        } else {
            // Also reached when the time is merged into the band. The strip is then the band
            // itself, already filled, and only the text is added.
            strip = Span(0, H - ep::kBandHeight, W - 1, H - 1);
        }
        if (appendedStrip)
            painter.fillRect(strip, kBandColour);

        QString text = tr("No Time");
        {
            // The lock is held while the frame's time is read and formatted, and released before
            // any drawing. Without frame info the text stays "No Time".
            tyx::reduce::CReduceObjectsReadLock lock(*d->m_pipeline.reduceObjects());
            const auto info = d->m_pipeline.reduceObjects()->GetFrameInfo(d->m_pipeline.preset(), false);
            if (info) {
                // Year 0 marks a time without a date (a day of the year only).
                const char* format = info->time.year() == 0 ? "%j:%H:%M:%S.%T%U" : "%n/%D/%Y %H:%M:%S.%T%U";
                text = QString::fromUtf8(info->time.Format(format).c_str());
            }
        }
        if (overlay) {
            const QRect bounds = painter.fontMetrics().boundingRect(text);
            // These are differences between inclusive edges, one less than the text size. A text
            // 121 wide gives bw = 120; in a strip 640 wide from column 0 the box starts at 0 - 66
            // + 320 = 254 and ends at 386, six pixels beyond the text on each side.
            const int bw = bounds.right() - bounds.left(), bh = bounds.bottom() - bounds.top();
            const int boxLeft = strip.left() - (bw + 13) / 2 + strip.width() / 2;
            const int boxTop = strip.top() - (bh + 5) / 2 + strip.height() / 2;
            painter.setRenderHint(QPainter::Antialiasing, true);
            DrawBox(painter, Span(boxLeft, boxTop, boxLeft + bw + 12, boxTop + bh + 4), false, true);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        painter.setPen(kTextColour);
        painter.drawText(strip, Qt::AlignCenter, text);
    }

    if (settings.includeColorBar) {
        double min = 0, max = 0;
        d->m_pipeline.GetLevelAndSpan(min, max);
        double scale[257] = {};
        unsigned char status[256] = {};
        d->m_pipeline.GetScale(scale, status);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const bool appended = settings.colorBarLocation == ExportEnums::COLORBAR_APPEND;
        const int areaTop = classification ? ep::kBandHeight : 0;
        // With H = 540, a classification and an appended strip, the area ends at 540 - 20 - 1 - 20
        // = 499. A time stamp that is overlaid or merged into the band takes nothing from it.
        const int areaBottom =
            (classification ? H - ep::kBandHeight - 1 : H - 1) - (appendedStrip ? ep::kBandHeight : 0);
        const QRect area = Span(W - ep::kColorBarWidth, areaTop, W - 1, areaBottom);
        if (appended)
            painter.fillRect(area, kBandColour);

        // Both boxes are 80 by 28 pixels and mirror each other at the ends of the area, holding
        // the scale's maximum at the top and its minimum at the bottom.
        const QRect topBox = Span(area.left() + 4, area.top() + 4, area.left() + 83, area.top() + 31);
        const QRect bottomBox =
            Span(area.left() + 4, area.bottom() - 32, area.left() + 83, area.bottom() - 5);
        // In an appended area the boxes are opaque with a white outline; over the picture they
        // have no outline and let the image show through.
        for (const QRect& box : {topBox, bottomBox})
            DrawBox(painter, box, appended, !appended);
        painter.setPen(kTextColour);
        painter.drawText(topBox, Qt::AlignCenter, FormatValue(max));
        painter.drawText(bottomBox, Qt::AlignCenter, FormatValue(min));

        // The bar is 18 columns wide and keeps clear of both boxes: it starts at top + 39, while
        // the upper box ends at top + 31. The white fill remains visible as its frame once the
        // colour strip is drawn inside.
        const QRect bar = Span(area.right() - 22, area.top() + 39, area.right() - 5, area.bottom() - 39);
        painter.fillRect(bar, Qt::white);
        if (appended) {
            // Tick labels exist only in an appended area. They end at column left + 57, seven
            // columns short of the bar at left + 65, and each valueIndex has to lie within the 257
            // scale entries.
            for (const ep::STickLabel& label : ep::TickLabels(bar.top(), bar.bottom()))
                painter.drawText(Span(area.left() + 4, label.top, area.left() + 57, label.bottom),
                                 Qt::AlignRight | Qt::AlignVCenter, FormatValue(scale[label.valueIndex]));
        }

        bool segmentation = false;
        double segMin = 0, segMax = 0;
        d->m_pipeline.GetSegmentation(segmentation, segMin, segMax);
        const std::vector<unsigned char> rows =
            ep::ColorStripRows(d->m_pipeline.imageRenderer()->palette(), scale, segmentation, segMin, segMax);
        // One pixel per colour row, stretched to the bar's inner size when drawn. QImage aligns
        // each scan line to four bytes while a row here holds three, so the 768 bytes cannot be
        // copied in one block.
        QImage strip(1, 256, QImage::Format_RGB888);
        for (int r = 0; r < 256; ++r)
            std::memcpy(strip.scanLine(r), rows.data() + std::size_t(r) * 3, 3);
        // The white frame of one pixel stays on each side.
        painter.drawImage(
            QRectF(bar.left() + 1, bar.top() + 1, bar.right() - bar.left() - 1, bar.bottom() - bar.top() - 1),
            strip);
    }
    painter.end();
    return true;
}
