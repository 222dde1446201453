// Renders the image view's golden pictures into the folder given: every ROI kind with labels,
// statistics, markers and the handles of the active and the hovered ROI in the four quarter
// turns, the bad-pixel layer, and the picture-in-picture editor, each painted into an image.
#include "PaintFixture.h"

#include <QDir>

#include <cstdio>

namespace t = tyx::ir::imageview::test;
using namespace tyx::reduce;

namespace {

// Three times the 160 x 120 backdrop in both directions, so the upright frame has the item's
// proportions; turned by 90 or 270 degrees it is 120 x 160 and no longer matches them.
const QSize kItem(480, 360);

// Red rises from 20 to 59 along x and green from 30 to 59 along y, one step every four pixels,
// over a fixed blue. The two slopes tell the axes apart, so a wrong turn or mirroring changes the
// picture, and the dark range leaves the bright ROI colours easy to see.
QImage Backdrop() {
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(20 + x / 4, 30 + y / 4, 60));
    return image;
}

void Fill(t::SRoiScene& scene) {
    // Replaces the statistics choice that Record left at 0 and gives every ROI the same values.
    // The pointer comes back so that a record already in the list can still be changed before
    // Publish copies it.
    const auto add = [&scene](SRoiPtr roi, std::uint32_t stat = 0) {
        roi->onImageStat = stat;
        roi->stats.mean = 23.456;
        roi->stats.minValue = 19.5;
        roi->stats.maxValue = 31.25;
        roi->stats.length = 42.0;
        roi->stats.fovValid = true;
        scene.Add(roi);
        return roi;
    };
    SRoiPtr rect =
        add(t::Record(ROI_RECT, {{10, 10}, {40, 10}, {40, 30}, {10, 30}}, 0xFF00FF00u, "Rect", 0), 1);
    // The two marker positions lie near opposite corners of the 10 to 40 by 10 to 30 rectangle, so
    // exchanged or wrongly turned markers show.
    rect->drawMinMaxMarkers = true;
    rect->stats.minPos = {12, 28};
    rect->stats.maxPos = {38, 12};
    add(t::Record(ROI_ELLIPSE, {{50, 10}, {80, 10}, {80, 35}, {50, 35}}, 0xFF0000FFu, "Ellipse", 1), 3);
    add(t::Record(ROI_LINE, {{10, 50}, {60, 70}}, 0xFFFFFF00u, "Line", 6), 9);
    add(t::Record(ROI_CURSOR, {{100, 20}}, 0xFFFF00FFu, "Cursor", 4), 1);
    add(t::Record(ROI_MULTI_LINE, {{70, 50}, {90, 60}, {110, 50}}, 0xFF00FFFFu, "Path", 7));
    add(t::Record(ROI_POLYGON, {{120, 40}, {150, 45}, {140, 70}}, 0xFFFF8000u, "Poly", 3), 6);
    add(t::Record(ROI_FREEHAND, {{10, 80}, {20, 78}, {30, 90}, {15, 100}}, 0xFF8080FFu, "Free", 5));
    add(t::Record(ROI_MEASUREMENT_CURSOR, {{45, 110}}, 0xFFFFFFFFu, "M", 2));
    add(t::Record(ROI_SQUARE, {{50, 80}, {70, 80}, {70, 100}, {50, 100}}, 0xFF40C0FFu, "Square", 6), 2);
    add(t::Record(ROI_CIRCLE, {{80, 80}, {100, 80}, {100, 100}, {80, 100}}, 0xFFC040FFu, "Circle", 0));
    add(t::Record(ROI_CROSSHAIR, {{130, 100}}, 0xFF80FF80u, "Cross", 1), 1);
    // Comes last because it copies the records into the models; a later change to a record would
    // not reach the picture.
    scene.Publish(1);
}

// The ".png" suffix of the name selects the format. A failure is reported and returned, so that
// main can go on with the other pictures.
bool Save(const QImage& image, const QString& folder, const QString& name) {
    if (!image.save(QDir(folder).filePath(name))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace

// Exits with 2 on wrong usage, 1 if a picture could not be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: imageview_golden_render <folder>\n");
        return 2;
    }
    // Has to precede the first view: it selects the platform and the font that Paint draws with.
    t::PaintApp();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int angle : {0, 90, 180, 270}) {
        // Declared before the view, so the view is destroyed first, while the models it points to
        // still exist.
        t::SRoiScene scene;
        Fill(scene);
        RoiImageView view;
        view.setSize(QSizeF(kItem));
        view.setImage(Backdrop());
        view.setRois(scene.models.get());
        view.setAngle(angle);
        view.setDrawRoiNames(true);
        view.setDrawMinMaxMarkers(true);
        // The line, not the active rectangle, so one picture holds both an active and a hovered
        // ROI.
        RoiImageViewTestAccess::SetHover(view, scene.Model(3), 0);
        // The call is the right side of &=, which does not short-circuit, so an earlier failure
        // does not skip later pictures.
        ok &= Save(t::Paint(view, kItem), folder, QStringLiteral("rois_angle%1.png").arg(angle));
    }
    {
        RoiImageView view;
        view.setSize(QSizeF(kItem));
        view.setImage(Backdrop());
        // At zoom 6 without pan the item shows 80 x 60 image pixels, so the farthest bad pixel,
        // (70, 50), starts at item point (420, 300) and is still in view.
        view.setZoomImpl(6);
        view.setPan(QPointF(0, 0));
        view.setBadPixelPickerEnabled(true);
        view.setBadPixels({{QPoint(3, 4), true},
                           {QPoint(10, 12), false},
                           {QPoint(11, 12), false},
                           {QPoint(40, 30), true},
                           {QPoint(70, 50), false}});
        ok &= Save(t::Paint(view, kItem), folder, QStringLiteral("bad_pixels.png"));
    }
    {
        RoiImageView view;
        view.setSize(QSizeF(kItem));
        view.setImage(Backdrop());
        view.setPipRoiEditorEnabled(true);
        // Both corners belong to a QRect built from two points, so this one is 81 x 61 pixels.
        view.setPipRoi(QRect(QPoint(40, 30), QPoint(120, 90)));
        // The hovered part goes without a ROI here, since the handle belongs to the
        // picture-in-picture rectangle.
        RoiImageViewTestAccess::SetHover(view, nullptr, CP_TOP_RIGHT);
        ok &= Save(t::Paint(view, kItem), folder, QStringLiteral("pip_editor.png"));
    }
    return ok ? 0 : 1;
}
