#pragma once
// What the window and display editors share: the preview picture of the sensor area, the part of
// it that matches an area's proportions, and rounding of mapped coordinates.
#include <QImage>
#include <QPointF>
#include <QRect>

namespace tyx::cam::ui::internal {

// The picture of the library's resources (":/tyxcamui/images/wspreview.png").
QImage LoadPreview();

// Rounds halves away from zero. Values beyond the int range are held at its ends and a NaN gives
// 0, so that a far-off drag or a degenerate quotient never reaches undefined conversion.
int RoundAway(double value);

// An event position in whole pixels, rounded as RoundAway does.
QPoint ToPixel(QPointF position);

// The part of a picture of the given size shown for an area: the centred square when square is
// true, else the whole picture when its proportion matches aspect (width / height) to 0.0001, else
// the centred band of full width or full height with the proportion aspect.
QRect PreviewSource(QSize picture, bool square, double aspect);

// The largest rectangle with the proportions of area, centred in an item of the given size: the
// editors draw the picture there, so that it keeps its aspect ratio whatever the item's shape.
// An empty item or area gives the item's own rectangle.
QRectF FittedArea(QSizeF item, QSizeF area);

// The setter of a property whose change repaints the item: store, signal, repaint; nothing when
// the value is unchanged.
template <class Item, class T>
void SetRepainted(Item& item, T& member, const T& value, void (Item::*changed)()) {
    if (member == value)
        return;
    member = value;
    (item.*changed)();
    item.update();
}

} // namespace tyx::cam::ui::internal
