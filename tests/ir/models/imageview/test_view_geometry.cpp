// The image view's mappings: against QTransform composed from the orientation, the real-to-image
// scale and the zoom or fit, as exact inverses of each other, and at the figures the view is known
// by.
#include "tyxir/imageview/FlipRotate.h"
#include "tyxir/imageview/internal/ViewGeometry.h"

#include "ViewTransform.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>

namespace {

using namespace tyx::ir::imageview;

// Starts with the real size equal to the image size, so the real-to-image scale is 1 until a test
// replaces realSize. Zoom, pan, item size and the fit flags keep their defaults, and the fit tests
// below rely on the default zoom being a fit.
SViewGeometry Oriented(QSize image, bool hFlip, bool vFlip, int angle) {
    SViewGeometry g;
    g.imageSize = image;
    g.realSize = image;
    FlipRotateToFlipSwap(hFlip, vFlip, angle, g.flipX, g.flipY, g.swapXY);
    return g;
}

// Whether a pixel lies inside an image of a size (none does in an empty or invalid size).
bool Inside(QSize size, QPoint p) {
    return p.x() >= 0 && p.y() >= 0 && p.x() < size.width() && p.y() < size.height();
}

// The tolerance grows with the larger expected coordinate: 1e-9 near the origin, 6.4e-7 at (640,
// 480). The floor of 1 keeps it from shrinking to nothing when the expected point is (0, 0).
void ExpectNear(QPointF actual, QPointF expected, const std::string& what) {
    const double tolerance = 1e-9 * std::max({1.0, std::abs(expected.x()), std::abs(expected.y())});
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// One way of showing the image. A zoom of 0 means fit to the item, any other value is a fixed
// scale.
struct SViewCase {
    const char* name;
    double zoom;
    QPointF pan;
    bool aspect;
    bool centre;
    QSizeF item;
};

// The image is 640x480, or 480x640 after a quarter turn. In the 1000x500 item the height limits an
// aspect fit in both cases, and in the 400x900 item the width does, so centring is exercised along
// each axis.
const SViewCase kViews[] = {
    {"zoom 1", 1, {0, 0}, true, true, {800, 600}},
    {"zoom 2.5 panned", 2.5, {30, -12}, true, true, {800, 600}},
    {"zoom 0.1", 0.1, {-4, 7}, false, false, {300, 200}},
    {"fit stretched", 0, {99, 99}, false, true, {1000, 500}},
    {"fit aspect centred wide item", 0, {}, true, true, {1000, 500}},
    {"fit aspect centred tall item", 0, {}, true, true, {400, 900}},
    {"fit aspect at the origin", 0, {}, true, false, {1000, 500}},
};

// Against the 640x480 image the first size gives a scale of 1. The second gives 640 / 320 = 2
// across and 480 / 200 = 2.4 down; the unequal factors show up a scale applied to the wrong axis
// under a quarter turn.
const QSize kRealSizes[] = {{640, 480}, {320, 200}};

TEST(ViewGeometry, MapsAsTheComposedTransformOverEveryOrientation) {
    // The last point lies outside the image, and with the 320x200 real size several others do too.
    // The inverse has to return them unchanged, so neither direction may clamp to the image.
    const QPointF points[] = {{0, 0},     {10.5, 20},       {639, 0}, {0, 479},
                              {640, 480}, {123.25, 311.75}, {-7, 500}};
    for (const SViewCase& view : kViews)
        for (QSize real : kRealSizes)
            for (int angle : {0, 90, 180, 270})
                for (bool hFlip : {false, true})
                    for (bool vFlip : {false, true}) {
                        SViewGeometry g = Oriented({640, 480}, hFlip, vFlip, angle);
                        // Replaces the real size that Oriented set, while the image stays 640x480.
                        g.realSize = real;
                        g.zoom = view.zoom;
                        g.pan = view.pan;
                        g.preserveAspectRatio = view.aspect;
                        g.centerWhenStretched = view.centre;
                        g.width = view.item.width();
                        g.height = view.item.height();
                        // Composed only after every field is set, because it is built from the
                        // finished geometry.
                        const QTransform oracle = test::ViewTransform(g);
                        const std::string what =
                            std::string(view.name) + ", real " + std::to_string(real.width()) + ", angle " +
                            std::to_string(angle) + (hFlip ? ", hFlip" : "") + (vFlip ? ", vFlip" : "");
                        for (QPointF p : points) {
                            // The computed item point, not the oracle's, goes back through the
                            // inverse, so the pair is tested as inverses of each other.
                            const QPointF item = RealToVisibleF(g, p);
                            ExpectNear(item, oracle.map(p), what);
                            ExpectNear(VisibleToRealF(g, item), p, what + " (inverse)");
                        }
                    }
}

// Each row is the angle's own flips toggled by the requested ones. 90 alone gives flipX and
// swapXY; -270 is the same turn, and with both flips asked flipX goes off and flipY on. An angle
// between quarter turns, such as 45, counts as the quarter turn below it.
TEST(ViewGeometry, OrientationTable) {
    struct SRow {
        int angle;
        bool hFlip, vFlip, flipX, flipY, swapXY;
    };
    const SRow rows[] = {
        {0, true, false, true, false, false},   {45, false, true, false, true, false},
        {90, false, false, true, false, true},  {-270, true, true, false, true, true},
        {180, false, false, true, true, false}, {-180, true, false, false, true, false},
        {270, false, false, false, true, true}, {-90, false, true, false, false, true},
    };
    for (const SRow& r : rows) {
        // The outputs start as the opposite of what is expected, so one the function leaves
        // unwritten fails the row.
        bool fx = !r.flipX, fy = !r.flipY, sw = !r.swapXY;
        FlipRotateToFlipSwap(r.hFlip, r.vFlip, r.angle, fx, fy, sw);
        EXPECT_EQ(fx, r.flipX) << r.angle;
        EXPECT_EQ(fy, r.flipY) << r.angle;
        EXPECT_EQ(sw, r.swapXY) << r.angle;
    }
}

// The pan runs between 0 and the shown size less the item size, whichever of the two is smaller.
// With a fit there is no bound and the asked pan comes back as it is.
TEST(ViewGeometry, PanBounds) {
    struct SRow {
        double zoom;
        QPointF asked, bounded;
    };
    // At zoom 2 the image shows as 1280x960 in the 800x600 item, so x runs from 0 to 480 and y
    // from 0 to 360. At zoom 1 it is smaller than the item and the range turns negative: x from
    // -160 to 0, y from -120 to 0. At zoom 10, x ends at 6400 - 800 = 5600.
    const SRow rows[] = {
        {2, {-50, 1000}, {0, 360}}, {2, {480, 0}, {480, 0}},          {2, {481, -1}, {480, 0}},
        {1, {50, -500}, {0, -120}}, {1, {-160, 0}, {-160, 0}},        {1, {-161, 1}, {-160, 0}},
        {0, {1e9, -3}, {1e9, -3}},  {10, {1e300, -1e300}, {5600, 0}},
    };
    for (const SRow& r : rows) {
        SViewGeometry g = Oriented({640, 480}, false, false, 0);
        g.width = 800;
        g.height = 600;
        g.zoom = r.zoom;
        EXPECT_EQ(BoundPan(g, r.asked), r.bounded) << r.zoom << " " << r.asked.x();
    }
}

TEST(ViewGeometry, KnownFigures) {
    // A turn by 90 is clockwise: the real origin shows at the top right corner, and the top edge
    // runs down the right side.
    SViewGeometry turned = Oriented({640, 480}, false, false, 90);
    turned.zoom = 1;
    EXPECT_EQ(turned.adjustedImageSize(), QSize(480, 640));
    EXPECT_EQ(RealToVisibleF(turned, {0, 0}), QPointF(480, 0));
    EXPECT_EQ(RealToVisibleF(turned, {639, 0}), QPointF(480, 639));

    SViewGeometry halfReal = Oriented({640, 480}, false, false, 0);
    // Half the image size, so one real unit covers two image units and (10, 10) shows at (20, 20).
    halfReal.realSize = {320, 240};
    halfReal.zoom = 1;
    EXPECT_EQ(RealToVisibleF(halfReal, {10, 10}), QPointF(20, 20));

    // The fit takes the smaller of 1000 / 640 = 1.5625 and 500 / 480 = 1.0417. The image is then
    // 666.67 wide, and half of the remaining 333.33 is the left margin of 166.67.
    SViewGeometry fit = Oriented({640, 480}, false, false, 0);
    fit.width = 1000;
    fit.height = 500;
    const QPointF left = RealToVisibleF(fit, {0, 0});
    const QPointF right = RealToVisibleF(fit, {640, 480});
    EXPECT_NEAR(left.x(), 166.6667, 1e-4);
    EXPECT_NEAR(right.x() - left.x(), 666.6667, 1e-4);
    EXPECT_NEAR(right.y() - left.y(), 500, 1e-9);
    EXPECT_NEAR(ActualZoom(fit), 500.0 / 480.0, 1e-12);
    EXPECT_NEAR(ActualZoom(fit), 1.0417, 1e-4);
    // Stretched, the axes have different scales and the actual zoom is their mean, (1.5625 +
    // 1.0417) / 2, about 1.302.
    fit.preserveAspectRatio = false;
    EXPECT_NEAR(ActualZoom(fit), (1000.0 / 640 + 500.0 / 480) / 2, 1e-12);
}

// QRect's right and bottom are inclusive: this one ends at x 39 and y 59. The corners themselves
// are mapped, so the shown size is 29 x 39 real units times the zoom, not 30 x 40.
TEST(ViewGeometry, RealRectangleCoversItsInclusiveCorners) {
    SViewGeometry g = Oriented({640, 480}, true, false, 0);
    g.zoom = 1.5;
    const QRectF r = RealToVisible(g, QRect(10, 20, 30, 40));
    // hFlip: x 10 and 39 show at 945 and 901.5; the rectangle runs from the smaller.
    EXPECT_FLOAT_EQ(r.left(), static_cast<float>((640 - 39) * 1.5));
    EXPECT_FLOAT_EQ(r.top(), 30.0f);
    EXPECT_FLOAT_EQ(r.width(), static_cast<float>(29 * 1.5));
    EXPECT_FLOAT_EQ(r.height(), static_cast<float>(39 * 1.5));
}

TEST(ViewGeometry, ThePixelUnderThePointerIsTheOneDrawnThere) {
    SViewGeometry g = Oriented({640, 480}, true, false, 0);
    g.zoom = 1;
    // The horizontal flip mirrors continuous coordinates about the full width: 640 - 10.5 = 629.5.
    // Mirroring pixel indices with 639 - x would be off by one here.
    EXPECT_EQ(RealToVisibleF(g, {10.5, 20}), QPointF(629.5, 20));
    EXPECT_EQ(VisibleToRealF(g, {629.5, 20}), QPointF(10.5, 20));
    // The pixel is the floor of the real point, taken after the flip is undone: 10.5 gives 10.
    EXPECT_EQ(VisibleToReal(g, {629.5, 20}), QPoint(10, 20));
    // The pixel drawn at real x spans item x from 640 - x - 1 to 640 - x.
    EXPECT_EQ(VisibleToReal(g, {639.9, 0}), QPoint(0, 0));
    EXPECT_EQ(VisibleToReal(g, {0.1, 0}), QPoint(639, 0));
}

TEST(ViewGeometry, EveryPixelIsReachableAndNothingBesideTheImageIsInside) {
    for (int angle : {0, 90, 180, 270})
        for (bool hFlip : {false, true})
            for (bool vFlip : {false, true}) {
                // At zoom 1 one item unit is one pixel, so the loops below visit as many positions
                // as the image has pixels.
                SViewGeometry g = Oriented({64, 48}, hFlip, vFlip, angle);
                g.zoom = 1;
                // A quarter turn shows 48x64, so the loops must run over the shown size rather
                // than the image size.
                const QSize shown = g.adjustedImageSize();
                std::set<std::pair<int, int>> seen;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x) {
                        // Centres stay clear of pixel edges. On an edge a flip would leave the
                        // image: item x 0 maps to real x 64, one past the last column.
                        const QPointF centre(x + 0.5, y + 0.5);
                        const QPoint pixel = VisibleToReal(g, centre);
                        seen.insert({pixel.x(), pixel.y()});
                        // The pixel reported contains the real point under the pointer.
                        const QPointF real = VisibleToRealF(g, centre);
                        EXPECT_EQ(QPoint(int(std::floor(real.x())), int(std::floor(real.y()))), pixel);
                    }
                // There are 3072 samples and 3072 distinct pixels, so no two positions share a
                // pixel.
                EXPECT_EQ(seen.size(), 64u * 48u) << angle;
                // Each probe lies just past one edge of the shown image. Truncating toward zero
                // would turn a real coordinate of -0.25 into pixel 0, inside the image; flooring
                // gives -1.
                for (QPointF outside : {QPointF(-0.5, 10), QPointF(10, -0.25),
                                        QPointF(shown.width() + 0.5, 3), QPointF(3, shown.height() + 0.01)})
                    EXPECT_FALSE(Inside(g.realSize, VisibleToReal(g, outside)))
                        << angle << hFlip << vFlip << " " << outside.x() << "," << outside.y();
            }
}

TEST(ViewGeometry, NothingMapsInsideAnUnmappableView) {
    // A default QSize is invalid, -1 by -1, not 0 by 0.
    SViewGeometry empty = Oriented({}, false, false, 0);
    empty.width = 800;
    empty.height = 600;
    SViewGeometry flat = Oriented({640, 480}, false, false, 0);
    // A fit into an item without width has a scale of zero, which has no inverse.
    flat.width = 0;
    flat.height = 600;
    SViewGeometry noReal = Oriented({640, 480}, false, false, 0);
    // The real-to-image scale would divide by zero, even at a fixed zoom.
    noReal.realSize = {0, 0};
    noReal.zoom = 1;
    for (const SViewGeometry& g : {empty, flat, noReal}) {
        EXPECT_FALSE(g.mappable());
        for (QPointF v : {QPointF(0, 0), QPointF(1, 1), QPointF(400, 300)}) {
            // The flat view still has a 640x480 real size, so the pixel returned for it must
            // itself lie outside.
            EXPECT_FALSE(Inside(g.realSize, VisibleToReal(g, v)));
            const QPointF real = VisibleToRealF(g, v);
            EXPECT_TRUE(std::isfinite(real.x()) && std::isfinite(real.y()));
        }
        const QPointF item = RealToVisibleF(g, {5, 5});
        EXPECT_TRUE(std::isfinite(item.x()) && std::isfinite(item.y()));
        EXPECT_TRUE(std::isfinite(ActualZoom(g)));
    }
}

// Angles drop to a quarter turn toward zero, then lose whole turns but keep their sign: 719
// becomes 630, then 270, and -100 becomes -90 rather than 270. The INT_MIN row matters because its
// magnitude does not fit an int.
TEST(ViewGeometry, AnglesAndZoomsAreNormalised) {
    const std::pair<int, int> angles[] = {{45, 0},       {100, 90},     {-100, -90}, {450, 90},
                                          {360, 0},      {-270, -270},  {270, 270},  {719, 270},
                                          {INT_MAX, 90}, {INT_MIN, -90}};
    for (auto [asked, stored] : angles)
        EXPECT_EQ(NormalizeAngle(asked), stored) << asked;
    // Exactly 0 passes through because it means fit; everything else is held to 0.1 to 10, so 0.05
    // and -3 both become 0.1.
    const std::pair<double, double> zooms[] = {{0, 0},     {0.05, 0.1}, {25, 10},       {-3, 0.1},
                                               {1.5, 1.5}, {1e300, 10}, {INFINITY, 10}, {-INFINITY, 0.1}};
    for (auto [asked, stored] : zooms)
        EXPECT_EQ(ClampZoom(asked), stored) << asked;
}

} // namespace
