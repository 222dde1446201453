// The image view painted into images: pixel probes of the frame transform, every overlay and the
// ROI elements, the drawing settings taken from a view, and the export overlay against the view.
// Built twice: with the host's icon font in the resources and without it (TYX_NO_ICON_FONT).
#include "PaintFixture.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QQuickView>
#include <QSettings>
#include <QTest>

#include <functional>

// Fontconfig keeps caches that no pointer leads to once the first text is laid out; under
// LeakSanitizer they are reported as the system library's own, not this program's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace t = tyx::ir::imageview::test;
using tyx::reduce::ERoiType;

namespace {

#ifdef TYX_NO_ICON_FONT
constexpr bool kIconFont = false;
#else
// The flag picks the application name in SetUp and decides whether the rotate glyph is expected in
// ALabelBelowWithTheGlyphAbove. The other tests hold the same expectations in both builds.
constexpr bool kIconFont = true;
#endif

// Plain functions of one pixel, so that they can be handed to Touched as its channel. Green is the
// default there because most probes look for green ROI strokes.
int Green(QRgb c) {
    return qGreen(c);
}
int Red(QRgb c) {
    return qRed(c);
}
int Blue(QRgb c) {
    return qBlue(c);
}

// Whether any pixel of the box has the channel above the threshold.
bool Touched(const QImage& image, QRect box, const std::function<int(QRgb)>& channel = Green,
             int threshold = 40) {
    // QRect's right() and bottom() are inclusive, so a box {0, 13, 2, 3} reads columns 0 to 1 and
    // rows 13 to 15. Pixels outside the picture are skipped, which lets a probe start at -1; a box
    // that lies wholly outside counts as untouched.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y) && channel(image.pixel(x, y)) > threshold)
                return true;
    return false;
}

// The smallest rectangle holding every pixel where two pictures of one size differ.
QRect DifferingBox(const QImage& a, const QImage& b) {
    // It starts as a null rectangle, and uniting a null rectangle with another gives the other.
    // Equal pictures therefore return QRect(), which is what the export test compares against. The
    // second picture must be at least as large as the first.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The scene is a member of the fixture, while the views are locals of the test bodies. Views are
// thus destroyed before the models they were given by raw pointer; keep that order when adding
// tests.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        t::PaintApp();
        // The two builds of this program run side by side: each keeps its own (test-mode) store.
        QCoreApplication::setApplicationName(kIconFont ? "test_ir_imageview_paint"
                                                       : "test_ir_imageview_paint_no_icon_font");
    }

    // A view of the given frame and item size that shows the scene's ROIs.
    std::unique_ptr<RoiImageView> View(const QImage& frame, QSize item) {
        // The zoom is left at its initial value, which fits the frame into the item. Tests that
        // probe fixed coordinates set zoom and pan themselves afterwards.
        auto view = std::make_unique<RoiImageView>();
        view->setSize(QSizeF(item));
        view->setImage(frame);
        view->setRois(scene.models.get());
        return view;
    }

    t::SRoiScene scene;
};

TEST_F(PaintTest, AnEmptyImagePaintsNothingAtAll) {
    scene.Add(t::Record(tyx::reduce::ROI_CURSOR, {{1, 1}}));
    scene.Publish();
    auto view = View(QImage(), {100, 100});
    // The cursor ROI, the auto-focus rectangle and, in the second round, the picker are all
    // switched on, so that each overlay would have something to draw if the empty frame did not
    // stop it.
    RoiImageViewTestAccess::SetAutoFocus(*view, true, QRect(1, 1, 5, 5));
    for (bool picker : {false, true}) {
        view->setBadPixelPickerEnabled(picker);
        const QImage out = t::Paint(*view, {100, 100});
        EXPECT_EQ(out, [] {
            QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so the reference has to be filled before it can
            // be compared as a whole.
            blank.fill(Qt::transparent);
            return blank;
        }());
    }
}

TEST_F(PaintTest, CursorBoxAtZoomTwoAndPan) {
    scene.Add(t::Record(tyx::reduce::ROI_CURSOR, {{5, 5}}));
    scene.Publish();
    QImage frame = t::Frame(640, 480);
    frame.setPixel(20, 20, qRgb(255, 0, 0));
    auto view = View(frame, {800, 600});
    view->setZoomImpl(2);
    view->setPan(QPointF(10, 0));
    // The probes below are worked out from this mapping: x is 5 * 2 - 10 = 0 and y is 5 * 2 - 0 =
    // 10. It is an ASSERT because no later number means anything if it fails.
    ASSERT_EQ(view->RealToVisibleF(QPointF(5, 5)), QPointF(0, 10));
    const QImage out = t::Paint(*view, {800, 600});
    // Frame pixel (20, 20) at (30..32, 40..42), smoothed into its neighbours.
    EXPECT_GT(qRed(out.pixel(31, 41)), 100);
    EXPECT_EQ(qRed(out.pixel(36, 41)), 0);
    struct SProbe {
        QRect box;
        bool lit;
    };
    // Lit and dark boxes come in pairs along a tick, so both its presence and its end are checked:
    // the bottom tick lights rows 13 to 15 and must leave rows 17 to 19 dark.
    const SProbe probes[] = {
        {{0, 13, 2, 3}, true}, {{0, 17, 2, 3}, false}, // bottom tick from y 12.5 to 15.5
        {{0, 7, 2, 2}, true},  {{0, 3, 2, 3}, false},  // top tick from 9.5 to 6.5
        {{3, 10, 3, 2}, true}, {{7, 9, 3, 4}, false},  // right tick from x 2.5 to 5.5
        {{-1, 9, 2, 1}, true},                         // the box's left side at -0.5
    };
    for (const SProbe& p : probes) {
        SCOPED_TRACE(p.box.x() * 1000 + p.box.y());
        EXPECT_EQ(Touched(out, p.box), p.lit);
    }
    // s = 2: the box is antialiased, so some of its pixels are only partly covered.
    bool partial = false;
    // On a black frame an unsmoothed green stroke gives 0 or 255 only. A green value strictly
    // between 0 and 250 therefore proves partial coverage, and one such pixel is enough.
    for (int y = 9; y <= 13; ++y)
        for (int x = 0; x <= 3; ++x)
            partial |= qGreen(out.pixel(x, y)) > 0 && qGreen(out.pixel(x, y)) < 250;
    EXPECT_TRUE(partial);
}

// The scale is the smaller of 800 / 640 = 1.25 and 800 / 480, so the picture is 800 x 600 with 100
// empty rows above and below it.
TEST_F(PaintTest, FitModeScalesByOneAndAQuarterWithoutAntialiasedCursors) {
    scene.Add(t::Record(tyx::reduce::ROI_CURSOR, {{100, 100}}));
    scene.Publish();
    auto view = View(t::Frame(640, 480, Qt::gray), {800, 800});
    const QImage out = t::Paint(*view, {800, 800});
    // The four probes stand two rows to either side of the picture's edges at 100 and 700, clear
    // of any blending at the border itself.
    EXPECT_EQ(qAlpha(out.pixel(400, 98)), 0);
    EXPECT_EQ(out.pixel(400, 102), QColor(Qt::gray).rgb());
    EXPECT_EQ(out.pixel(400, 698), QColor(Qt::gray).rgb());
    EXPECT_EQ(qAlpha(out.pixel(400, 702)), 0);
    // RTV(100, 100) = (125, 225): the box (124, 224, 2, 2), all pixels pure green or frame.
    EXPECT_EQ(out.pixel(124, 224), qRgb(0, 255, 0));
    // A window of 15 x 15 pixels around the cursor. One blended pixel anywhere in it would show
    // that antialiasing was on, so both pure colours are compared exactly.
    for (int y = 218; y <= 232; ++y)
        for (int x = 118; x <= 132; ++x) {
            const QRgb c = out.pixel(x, y);
            EXPECT_TRUE(c == qRgb(0, 255, 0) || c == QColor(Qt::gray).rgb()) << x << "," << y;
        }
}

// A frame whose every pixel has its own colour, so that a probe tells which pixel it sees.
QImage Distinct(int w, int h) {
    // Red counts columns and green counts rows. Both sides must be at least 2 because of the
    // divisors, and above 256 columns or rows neighbours begin to share a value; the 640 x 480 use
    // only compares two paintings of the same frame.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    return image;
}

TEST_F(PaintTest, TheImageTransformAgreesWithTheViewMapping) {
    const QImage frame = Distinct(32, 16);
    struct SRow {
        int angle;
        bool hFlip, vFlip;
    };
    // Quarter turns are mixed with flips because the two do not commute: a transform that applies
    // them in another order than the mapping would pass the plain rows and fail the combined ones.
    const SRow rows[] = {{0, false, false}, {90, false, false}, {90, true, false}, {180, false, true},
                         {-90, true, true}, {270, false, true}, {0, true, false}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.angle * 10 + r.hFlip * 2 + r.vFlip);
        // A new view for each row keeps angle and flips from carrying over. The item is square, so
        // the fitted scale is 330 / 32, about 10.3, whether the frame lies or stands.
        auto view = View(frame, {330, 330});
        view->setAngle(r.angle);
        view->setHFlip(r.hFlip);
        view->setVFlip(r.vFlip);
        const QImage out = t::Paint(*view, {330, 330});
        // Besides three corners there are two points off every axis of symmetry, so a swapped axis
        // or a missed flip lands on a visibly different colour.
        for (QPoint p : {QPoint(0, 0), QPoint(31, 0), QPoint(5, 12), QPoint(31, 15), QPoint(17, 3)}) {
            // The half pixel aims at the centre of the frame pixel. With about ten item pixels to
            // each frame pixel, neither the rounding in toPoint() nor the smoothing at its borders
            // changes the colour seen.
            const QPointF at = view->RealToVisibleF(QPointF(p) + QPointF(0.5, 0.5));
            const QRgb seen = out.pixel(at.toPoint());
            // Neighbouring columns differ by 8 or 9 in red and neighbouring rows by 17 in green,
            // so a tolerance of 6 still tells one pixel from the next.
            EXPECT_NEAR(qRed(seen), qRed(frame.pixel(p)), 6) << p.x() << "," << p.y();
            EXPECT_NEAR(qGreen(seen), qGreen(frame.pixel(p)), 6) << p.x() << "," << p.y();
        }
    }
}

TEST_F(PaintTest, ALineRunsThroughPixelCentresWithARoundFirstHandle) {
    scene.Add(t::Record(tyx::reduce::ROI_LINE, {{0, 0}, {10, 0}}));
    // The argument makes model 1, the first ROI added, the active one. Handles are drawn for the
    // active ROI, so the probes below depend on it.
    scene.Publish(1);
    auto view = View(t::Frame(64, 48), {640, 480});
    view->setZoomImpl(10);
    view->setPan(QPointF(0, 0));
    const QImage out = t::Paint(*view, {640, 480});
    // The line is centred on the border between rows 4 and 5, so the box takes in both and does
    // not depend on which of them the stroke falls in.
    EXPECT_TRUE(Touched(out, {50, 4, 1, 2}));  // the line at y 5 (centre of row 0)
    EXPECT_FALSE(Touched(out, {50, 8, 1, 6})); // and nowhere else
    // Second handle: the square (100, 0, 11, 11) around (105, 5), drawn without antialiasing.
    EXPECT_EQ(out.pixel(100, 0), qRgb(0, 255, 0));
    // The outline of a box 11 wide starting at 100 runs through columns 100 and 111. So (111, 11)
    // is its far corner, while (110, 10) already belongs to the unfilled inside.
    EXPECT_EQ(out.pixel(111, 11), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(110, 10), qRgb(0, 0, 0));
    // First handle: the circle inscribed in (0, 0, 11, 11), so its box's corners stay dark.
    EXPECT_FALSE(Touched(out, {0, 0, 1, 1}));
    // The circle's centre is at x 5.5, so it touches the top row around columns 4 to 6, and the
    // corners of its box stay outside it.
    EXPECT_TRUE(Touched(out, {4, 0, 3, 1}));
    EXPECT_FALSE(Touched(out, {10, 10, 2, 2}));
}

TEST_F(PaintTest, AnActiveRectangleHasBracketsBarsAndAPlus) {
    scene.Add(t::Record(tyx::reduce::ROI_RECT, {{10, 10}, {30, 10}, {30, 20}, {10, 20}}));
    scene.Publish(1);
    auto view = View(t::Frame(64, 48), {400, 300});
    view->setZoomImpl(4);
    view->setPan(QPointF(0, 0));
    // The hover state is set directly instead of by a pointer event, so the picture depends only
    // on the chosen handle.
    RoiImageViewTestAccess::SetHover(*view, scene.Model(1), CP_TOP_LEFT);
    const QImage out = t::Paint(*view, {400, 300});
    // Corners at (40, 40), (120, 40), (120, 80), (40, 80).
    struct SProbe {
        QPoint at;
        bool lit;
    };
    // At zoom 4 the corners lie at four times their real coordinates, and the brackets sit 5
    // pixels outside them: 10 * 4 - 5 = 35 and 30 * 4 + 5 = 125. The bars share those lines, at
    // the middle of each side.
    const SProbe probes[] = {
        {{35, 35}, true},  {{44, 35}, true},   {{35, 44}, true},  // top-left bracket, vertex at (35, 35)
        {{125, 35}, true}, {{116, 35}, true},  {{125, 44}, true}, // top-right bracket
        {{125, 85}, true}, {{35, 85}, true},                      // the bottom brackets' vertices
        {{80, 35}, true},  {{80, 85}, true},                      // top and bottom bars
        {{35, 60}, true},  {{125, 60}, true},                     // left and right bars
        {{80, 37}, false}, {{118, 38}, false}, {{60, 60}, false},
    };
    for (const SProbe& p : probes) {
        SCOPED_TRACE(p.at.x() * 1000 + p.at.y());
        // The limit of 200 separates strokes, near 255, from the hover fill, near 64, so a filled
        // handle is not taken for an outline.
        EXPECT_EQ(qGreen(out.pixel(p.at)) > 200, p.lit);
    }
    EXPECT_TRUE(Touched(out, {80, 56, 1, 3}));         // the plus, vertical stroke
    EXPECT_TRUE(Touched(out, {76, 60, 2, 1}));         // and horizontal stroke
    // A quarter of full green over black is 255 * 0.25, about 64.
    EXPECT_NEAR(qGreen(out.pixel(38, 38)), 64, 3);     // the hovered corner at 25 %
    EXPECT_EQ(qGreen(out.pixel(118, 38)) > 10, false); // the others unfilled
}

TEST_F(PaintTest, TheHoveredCentreHandleIsNeverFilled) {
    scene.Add(t::Record(tyx::reduce::ROI_RECT, {{10, 10}, {30, 10}, {30, 20}, {10, 20}}));
    scene.Publish(1);
    auto view = View(t::Frame(64, 48), {400, 300});
    view->setZoomImpl(4);
    view->setPan(QPointF(0, 0));
    RoiImageViewTestAccess::SetHover(*view, scene.Model(1), CP_BODY);
    const QImage out = t::Paint(*view, {400, 300});
    // The centre is at (80, 60), and this pixel lies three to the left and above it, between the
    // strokes of the plus. A hover fill would make it about 64, as for the corner in the test
    // before.
    EXPECT_LT(qGreen(out.pixel(77, 57)), 10);
}

TEST_F(PaintTest, AnActiveFreehandShapeHasNoHandles) {
    scene.Add(t::Record(tyx::reduce::ROI_FREEHAND, {{10, 10}, {30, 10}, {20, 20}}));
    scene.Publish(1);
    auto view = View(t::Frame(64, 48), {400, 300});
    view->setZoomImpl(4);
    view->setPan(QPointF(0, 0));
    const QImage out = t::Paint(*view, {400, 300});
    EXPECT_TRUE(Touched(out, {60, 40, 20, 1}));   // the outline
    // The shape spans x 40 to 120 from y 40 like the rectangle of the other tests, so handles and
    // glyph would appear at the places probed here if it had them.
    EXPECT_FALSE(Touched(out, {35, 35, 3, 3}));   // no handle box at (35, 35)
    EXPECT_FALSE(Touched(out, {60, 0, 40, 34}));  // nor a glyph above
    EXPECT_FALSE(Touched(out, {60, 91, 40, 40})); // nor below
}

TEST_F(PaintTest, ALabelBelowWithTheGlyphAbove) {
    scene.Add(
        t::Record(tyx::reduce::ROI_RECT, {{10, 10}, {30, 10}, {30, 20}, {10, 20}}, 0xFF00FF00u, "Spot", 6));
    scene.Publish(1);
    auto view = View(t::Frame(64, 48, QColor(128, 128, 128)), {400, 300});
    view->setZoomImpl(4);
    view->setPan(QPointF(0, 0));
    view->setDrawRoiNames(true);
    const QImage out = t::Paint(*view, {400, 300});
    // The label box is sized from its text, so its expected size is measured with the application
    // font at 11 pixels rather than written as a number. This must match the text size the view
    // starts with.
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    const QRect name = QFontMetrics(font).boundingRect("Spot");
    // The box r = (40, 40, 81, 41); W = name width + 12, H = name height + 3.
    const int w = name.width() + 12;
    const int h = name.height() + 3;
    const int left = int(std::floor(40 + 81 / 2.0 - w / 2.0));
    // Two pixels below the box r, whose bottom edge is 40 + 41 = 81.
    const int top = 83;
    // Half-transparent black over 128 leaves 64. The probes at 128 around it, two pixels off the
    // box, fix its left, top and bottom edges.
    EXPECT_NEAR(qRed(out.pixel(left + 1, top + h / 2)), 64, 3); // black box at 50 % over grey
    EXPECT_EQ(qRed(out.pixel(left - 2, top + h / 2)), 128);
    EXPECT_EQ(qRed(out.pixel(left + w / 2, top - 2)), 128);
    EXPECT_NEAR(qRed(out.pixel(left + w / 2, top + h - 2)), 64, 3);
    EXPECT_EQ(qRed(out.pixel(left + w / 2, top + h + 2)), 128);
    // The glyph's 16 x 16 box at (72.5, 14).
    const auto greenish = [](QRgb c) { return qGreen(c) - qRed(c); };
    EXPECT_EQ(Touched(out, {72, 14, 18, 17}, greenish), kIconFont);
    EXPECT_EQ(RoiImageViewTestAccess::HasGlyphFont(*view), true);
}

TEST_F(PaintTest, LabelTextAlphaFollowsTheOpacity) {
    struct SRow {
        float opacity;
        int alpha;
    };
    // The alpha does not simply grow with the opacity: 2.0 is expected to give less than 1.0.
    for (const SRow r : {SRow{0.5f, 177}, SRow{1.0f, 255}, SRow{2.0f, 154}}) {
        SCOPED_TRACE(r.opacity);
        // This scene is declared before the view, so it is destroyed after it, and the view never
        // outlives the models it points to.
        t::SRoiScene local;
        local.Add(t::Record(tyx::reduce::ROI_RECT, {{10, 10}, {30, 10}, {30, 20}, {10, 20}}, 0xFF00FF00u,
                            "IIII", 6));
        local.Publish();
        auto view = std::make_unique<RoiImageView>();
        view->setSize(QSizeF(400, 300));
        view->setImage(t::Frame(64, 48));
        view->setRois(local.models.get());
        view->setZoomImpl(4);
        view->setPan(QPointF(0, 0));
        view->setDrawRoiNames(true);
        view->setTextPixelSize(40);
        view->setTextOpacity(r.opacity);
        const QImage out = t::Paint(*view, {400, 300});
        // White text of alpha a over black shows red a, while the green outline and the black
        // label box add none. Smoothed edges are darker, so only the maximum tells the alpha;
        // large upright letters make sure that some pixels are fully covered.
        int brightest = 0;
        for (int y = 84; y < 140; ++y)
            for (int x = 0; x < 400; ++x)
                brightest = std::max(brightest, qRed(out.pixel(x, y)));
        EXPECT_NEAR(brightest, r.alpha, 1);
    }
}

TEST_F(PaintTest, CrosshairArmsReachTheImageEdges) {
    scene.Add(t::Record(tyx::reduce::ROI_CROSSHAIR, {{3, 4}}));
    scene.Publish();
    struct SRow {
        double zoom;
        int lastX, lastY; // the last item column and row the arms reach
    };
    // s >= 1.5: arms to RTV(320, 240); s < 1.5: to RTV(319, 239).
    for (const SRow r : {SRow{2, 639, 479}, SRow{1.45, 461, 345}}) {
        SCOPED_TRACE(r.zoom);
        // The item is larger than the frame at either zoom, so an arm that ran past the image
        // would show in the boxes beyond its end.
        auto view = View(t::Frame(320, 240), {700, 520});
        view->setZoomImpl(r.zoom);
        view->setPan(QPointF(0, 0));
        const QImage out = t::Paint(*view, {700, 520});
        const QPointF c = view->RealToVisibleF(QPointF(3, 4));
        // The four rows from cy - 2 take in the stroke wherever the fractional centre puts it. At
        // zoom 2 the centre is y 8, so cy is 9 and rows 7 to 10 are read.
        const int cy = int(c.y()) + 1;
        const int cx = int(c.x()) + 1;
        EXPECT_TRUE(Touched(out, {r.lastX - 3, cy - 2, 3, 4}));
        EXPECT_FALSE(Touched(out, {r.lastX + 2, cy - 2, 8, 4}));
        EXPECT_TRUE(Touched(out, {cx - 2, r.lastY - 3, 4, 3}));
        EXPECT_FALSE(Touched(out, {cx - 2, r.lastY + 2, 4, 8}));
    }
}

TEST_F(PaintTest, BadPixelsInTheirColoursAndOneOverlayOnly) {
    auto roi = t::Record(tyx::reduce::ROI_RECT, {{1, 1}, {8, 1}, {8, 8}, {1, 8}});
    scene.Add(roi);
    scene.Publish();
    auto view = View(t::Frame(32, 24), {320, 240});
    view->setZoomImpl(10);
    view->setPan(QPointF(0, 0));
    view->setPipRoi(QRect(QPoint(12, 12), QPoint(20, 20)));
    RoiImageViewTestAccess::SetAutoFocus(*view, true, QRect(QPoint(25, 2), QPoint(30, 8)));
    // The last entry lies outside the 32 x 24 frame and has no probe of its own; it is there to be
    // painted past.
    view->setBadPixels({{QPoint(2, 3), true}, {QPoint(5, 6), false}, {QPoint(99, 99), false}});
    // High only where red and green are both strong and blue is weak. Pure green, blue and white
    // all give 0, and the orange of a bad pixel gives 128, below the limit of 200.
    const auto yellow = [](QRgb c) { return std::min({qRed(c), qGreen(c), 255 - qBlue(c)}); };
    struct SRow {
        bool picker, pip;
        bool roi, pipFrame, badPixels;
    };
    const SRow rows[] = {{false, false, true, false, false},
                         {true, false, false, false, true},
                         {false, true, false, true, false}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.picker * 2 + r.pip);
        view->setBadPixelPickerEnabled(r.picker);
        view->setPipRoiEditorEnabled(r.pip);
        const QImage out = t::Paint(*view, {320, 240});
        EXPECT_EQ(out.pixel(10, 50) == qRgb(0, 255, 0), r.roi); // the rectangle's left side
        EXPECT_EQ(Touched(out, {118, 118, 4, 4}, Red, 100) && Touched(out, {118, 118, 4, 4}, Blue, 100),
                  r.pipFrame); // the frame's top-left corner
        // Frame pixel (2, 3) covers item pixels 20 to 29 by 30 to 39, so (25, 35) is well inside
        // it. The flag chooses the colour: true gives orange, false gives blue.
        EXPECT_EQ(out.pixel(25, 35) == 0xFFFF8000u, r.badPixels);
        EXPECT_EQ(out.pixel(55, 65) == 0xFF0000FFu, r.badPixels);
        EXPECT_TRUE(Touched(out, {249, 19, 3, 3}, yellow, 200)); // the auto-focus rectangle, always
    }
}

TEST_F(PaintTest, RoisWithoutPointsOrWithDegenerateEllipsesDrawSafely) {
    scene.Add(t::Record(tyx::reduce::ROI_POLYGON, {}, 0xFF0000FFu, "nothing", 0, 1));
    // The first two points coincide and so do the last two, which gives an ellipse of height 4 and
    // width 0.
    scene.Add(t::Record(tyx::reduce::ROI_ELLIPSE, {{5, 5}, {5, 5}, {5, 9}, {5, 9}}, 0xFF00FF00u, "", 0, 0));
    scene.Publish(2);
    auto view = View(t::Frame(32, 24), {320, 240});
    view->setZoomImpl(10);
    view->setPan(QPointF(0, 0));
    view->setDrawRoiNames(true);
    view->setStatTemperaturePrecision(1000000);
    EXPECT_EQ(view->statTemperaturePrecision(), kMaxStatPrecision);
    QImage out(320, 240, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // Called directly rather than through paint(), so that the result can be read and no frame is
    // drawn. The ROI without points does not lower the result.
    EXPECT_EQ(view->drawROIs(&painter, 10), 2);
    painter.end();
    // Label text is light and would show in the red channel, whereas the green ellipse has an
    // empty name and no red. Any red would thus come from the name of the ROI without points.
    EXPECT_FALSE(Touched(out, out.rect(), Red)); // nothing of the ROI without points
    EXPECT_TRUE(Touched(out, {45, 45, 11, 11})); // the ellipse's handles, though no outline
}

TEST_F(PaintTest, TheItemInAWindowShowsThePaintedPicture) {
    scene.Add(t::Record(tyx::reduce::ROI_RECT, {{10, 10}, {40, 10}, {40, 30}, {10, 30}}, 0xFF00FF00u, "Rect",
                        0, 1));
    scene.Add(t::Record(tyx::reduce::ROI_LINE, {{50, 50}, {120, 90}}, 0xFF0000FFu, "Line", 6, 9));
    scene.Add(t::Record(tyx::reduce::ROI_CROSSHAIR, {{130, 20}}, 0xFFFFFF00u, "Cross", 4, 1));
    scene.Publish(1);
    QQuickView window;
    window.resize(480, 360);
    // The content item becomes the parent and owns the item, so it goes away with the window and
    // needs no delete here.
    auto* item = new RoiImageView(window.contentItem());
    item->setSize(QSizeF(480, 360));
    item->setImage(Distinct(160, 120));
    item->setRois(scene.models.get());
    item->setDrawRoiNames(true);
    window.show();
    // Grabbing makes sense only once the window is exposed, so a failure here ends the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grabbed.size(), QSize(480, 360));
    QImage painted(480, 360, QImage::Format_RGB32);
    // The offscreen painting is laid over the window's own colour, so that any transparent pixel
    // shows the same background as in the grabbed picture.
    painted.fill(window.color());
    {
        QPainter painter(&painted);
        painter.drawImage(0, 0, t::Paint(*item, {480, 360}));
    }
    // As ImageMagick's compare with a fuzz of 1 %: pixels differing by more in any channel.
    int differing = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x) {
            const QRgb a = grabbed.pixel(x, y);
            const QRgb b = painted.pixel(x, y);
            // One percent of 255 is 2.55, so a whole-number difference of up to 2 passes. At most
            // 864 pixels, half a percent of the picture, may differ by more.
            differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                         std::abs(qBlue(a) - qBlue(b)) > 2;
        }
    EXPECT_LE(differing, 480 * 360 / 200);
}

TEST_F(PaintTest, FormatStatDoubleInTheDefaultLocale) {
    // The default locale belongs to the whole process, so it is set to the C locale before the
    // test ends; otherwise later tests would print decimal commas.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(RoiImageView::FormatStatDouble(tyx::EUnit(3), 23.456, 2, 4, 0), "23,46");
    // The three precisions follow the value, and the unit picks one: EUnit(3) takes the first (2
    // decimals), EUnit(1) the second (4) and EUnit(9) the third (0).
    EXPECT_EQ(RoiImageView::FormatStatDouble(tyx::EUnit(1), 0.5, 2, 4, 0), "0,5000");
    EXPECT_EQ(RoiImageView::FormatStatDouble(tyx::EUnit(9), 7.6, 2, 4, 0), "8");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(RoiImageView::FormatStatDouble(tyx::EUnit(5), 23.456, 2, 4, 0), "23.46");
    // An excessive precision is capped: the 19 characters are "0." and 17 decimals.
    EXPECT_EQ(RoiImageView::FormatStatDouble(tyx::EUnit(2), 0.25, 4000000000u, 4, 0).size(), 19);
}

// --- The drawing settings and the export overlay ---

TEST_F(PaintTest, DrawRoiSettingsOfAView) {
    auto view = View(t::Frame(640, 480), {800, 800});
    struct SRow {
        double zoom;
        QPointF pan;
        QRectF rect;
        QPointF panOut;
    };
    // The rectangle is the visible part of the picture, without the fit margin: 640 * 0.5 = 320
    // when it is smaller than the item, and the item's 800 x 800 when zoom 4 makes it 2560 x 1920.
    const SRow rows[] = {{0, {0, 0}, {0, 0, 800, 600}, {0, 0}},
                         {0.5, {0, 0}, {0, 0, 320, 240}, {0, 0}},
                         {4, {200, 100}, {0, 0, 800, 800}, {200, 100}}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.zoom);
        view->setZoomImpl(r.zoom);
        view->setPan(r.pan);
        const DrawRoiSettings s = view->drawRoiSettings();
        EXPECT_EQ(s.rect, r.rect);
        EXPECT_EQ(s.pan, r.panOut);
        EXPECT_EQ(s.zoom, r.zoom);
        EXPECT_EQ(s.imageSize, QSize(640, 480));
    }
    // The loop ends at zoom 4, so fit mode has to be restored before the settings are read again.
    view->setZoomImpl(0);
    const DrawRoiSettings fit = view->drawRoiSettings();
    // Only the scale of 1.25 applies here. The view itself puts this point at (125, 225), as its
    // mapping includes the 100 empty rows above the picture.
    EXPECT_EQ(RoiImageView::RealToVisibleF(QPointF(100, 100), fit), QPointF(125, 125));
    EXPECT_EQ(RoiImageView::RealToVisible(QPoint(100, 100), fit), QPointF(125, 125));
    EXPECT_EQ(fit.statTemperaturePrecision, 2u);
    EXPECT_EQ(fit.statRadiancePrecision, 4u);
    EXPECT_EQ(fit.statCountPrecision, 0u);
}

TEST_F(PaintTest, PrecisionsFromTheSettingsStore) {
    struct SRow {
        const char* counts;
        const char* radiance;
        const char* temperature;
        std::uint32_t c, r, t;
    };
    // A null entry leaves its key unset and yields the default, while text that is no number
    // yields 0. Numbers are held between 0 and 17, so "-4" becomes 0 and "1000000" becomes 17.
    const SRow rows[] = {{nullptr, nullptr, nullptr, 0, 3, 2},
                         {"1", "5", "3", 1, 5, 3},
                         {"many", "x", "", 0, 0, 0},
                         {"1000000", "-4", "17", 17, 0, 17}};
    for (const SRow& row : rows) {
        QSettings store;
        store.clear();
        const std::pair<const char*, const char*> keys[] = {
            {"countsImgViewRoiOnImageStat", row.counts},
            {"radianceImgViewRoiOnImageStat", row.radiance},
            {"temperatureImgViewRoiOnImageStat", row.temperature}};
        for (const auto& [key, value] : keys)
            if (value)
                store.setValue(key, QString::fromLatin1(value));
        // The settings read the store as they are constructed, so the values are written out
        // before that and cleared only after it. Clearing at once also keeps them from reaching
        // later tests.
        store.sync();
        const DrawRoiSettings s;
        store.clear();
        EXPECT_EQ(s.statCountPrecision, row.c);
        EXPECT_EQ(s.statRadiancePrecision, row.r);
        EXPECT_EQ(s.statTemperaturePrecision, row.t);
    }
}

TEST_F(PaintTest, TheExportOverlayDrawsAsTheViewButForHandles) {
    tyx::reduce::SRoiPtr line =
        t::Record(tyx::reduce::ROI_LINE, {{10, 10}, {100, 60}}, 0xFF0000FFu, "Line", 6);
    tyx::reduce::SRoiPtr rect = t::Record(
        tyx::reduce::ROI_RECT, {{200, 100}, {300, 100}, {300, 200}, {200, 200}}, 0xFFFF0000u, "Box", 0, 2);
    rect->stats.minPos = {210, 110};
    rect->stats.minValue = 20.5;
    rect->stats.maxPos = {290, 190};
    rect->drawMinMaxMarkers = true;
    tyx::reduce::SRoiPtr cursor = t::Record(tyx::reduce::ROI_CURSOR, {{400, 300}}, 0xFF00FFFFu, "Spot", 4, 1);
    scene.Add(line);
    scene.Add(rect);
    scene.Add(cursor);
    scene.Publish();
    const QImage frame = Distinct(640, 480);
    auto view = View(frame, {800, 800});
    view->setDrawRoiNames(true);
    view->setDrawMinMaxMarkers(true);
    // The picture takes rows 100 to 699 of the fitted view. Cutting the margins off makes it the
    // size of the export, so the two can be compared pixel by pixel.
    const QImage shown = t::Paint(*view, {800, 800}).copy(0, 100, 800, 600);

    const DrawRoiSettings settings = view->drawRoiSettings();
    QImage exported(800, 600, QImage::Format_ARGB32_Premultiplied);
    exported.fill(Qt::transparent);
    QImage source = frame;
    QPainter painter(&exported);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(QGuiApplication::font());
    // No ROI is magenta, so if the overlay drew anything with the caller's pen it would show up as
    // a difference.
    painter.setPen(Qt::magenta);
    // The export gets the list of records and not the models, which are where the active ROI is
    // set.
    RoiImageView::DrawRois(&painter, source, settings, &scene.list, tyx::EUnit(0));
    painter.end();
    EXPECT_EQ(DifferingBox(exported, shown), QRect());
    // With the rectangle active the view adds its handles; the export never has them.
    scene.models->setActiveRoi(scene.Model(2));
    const QImage active = t::Paint(*view, {800, 800}).copy(0, 100, 800, 600);
    EXPECT_NE(active, exported);
}

TEST_F(PaintTest, TheExportOverlayLeavesThePainterAsItWas) {
    scene.Add(t::Record(tyx::reduce::ROI_ELLIPSE, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, 0xFF0000FFu, "E", 3, 1));
    scene.Add(t::Record(tyx::reduce::ROI_CROSSHAIR, {{5, 5}}, 0xFF00FF00u, "C", 5, 2));
    scene.list.at(1)->drawMinMaxMarkers = true;
    auto view = View(t::Frame(16, 16), {160, 160});
    view->setDrawRoiNames(true);
    DrawRoiSettings settings = view->drawRoiSettings();
    QImage out(200, 200, QImage::Format_ARGB32_Premultiplied);
    QImage frame = t::Frame(16, 16);
    QPainter painter(&out);
    // Each property is given a value other than the painter's default, so that resetting it to the
    // default is caught as well as leaving it changed.
    painter.translate(7, 9);
    painter.setPen(Qt::magenta);
    painter.setBrush(Qt::Dense3Pattern);
    painter.setOpacity(0.9);
    QFont font = QGuiApplication::font();
    font.setPixelSize(23);
    painter.setFont(font);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QPainter::RenderHints hints = painter.renderHints();
    const QTransform transform = painter.transform();
    RoiImageView::DrawRois(&painter, frame, settings, &scene.list, tyx::EUnit(2));
    EXPECT_EQ(painter.transform(), transform);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::magenta));
    EXPECT_EQ(painter.brush().style(), Qt::Dense3Pattern);
    EXPECT_EQ(painter.opacity(), 0.9);
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.renderHints(), hints);
}

TEST_F(PaintTest, TheExportOverlayOfNothing) {
    DrawRoiSettings settings;
    QImage out(50, 50, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // The copy shares its pixels with the picture until painting starts on that one, which then
    // detaches, so this stays blank.
    const QImage blank = out;
    QImage frame = t::Frame(10, 10, Qt::white);
    QPainter painter(&out);
    // The frame is white and has a size of its own, so it would show if the overlay went by the
    // frame instead of the image size in the settings.
    RoiImageView::DrawRois(&painter, frame, settings, &scene.list, tyx::EUnit(0)); // no image size
    painter.end();
    EXPECT_EQ(out, blank);
}

} // namespace
