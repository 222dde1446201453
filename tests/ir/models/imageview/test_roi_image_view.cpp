// The image view item in an offscreen window: its properties and their signals, the orientation,
// zoom and pan rules, the image and real sizes, and the connection to the ROI list.
#include "tyxir/imageview/RoiImageView.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

QGuiApplication& App() {
    // Qt keeps a reference to argc and uses argv for as long as the application lives, so these
    // must be static.
    static int argc = 1;
    static char name[] = "test_ir_imageview_item";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing the application down among the exit handlers, after the windows'
    // input devices have gone their own way, crashes in Qt.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// Gives each case a fresh 800 by 600 view with a 640 by 480 image. Both are 4:3, so in fit mode
// the image fills the view at a scale of 1.25, and the expected numbers below follow from these
// sizes.
class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        m_window = std::make_unique<QQuickView>();
        m_window->resize(800, 600);
        // The window's content item is the parent and deletes the view, which is why the fixture
        // keeps a plain pointer.
        m_view = new RoiImageView(m_window->contentItem());
        m_view->setSize(QSizeF(800, 600));
        m_view->setImage(Image(640, 480));
    }

    static QImage Image(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }

    std::unique_ptr<QQuickView> m_window;
    RoiImageView* m_view = nullptr;
};

TEST_F(ImageViewTest, Defaults) {
    // A view of its own, since the one in the fixture already has a size and an image.
    RoiImageView view;
    EXPECT_EQ(view.zoom(), 0);
    EXPECT_EQ(view.pan(), QPointF(0, 0));
    EXPECT_TRUE(view.preserveAspectRatio());
    EXPECT_TRUE(view.centerWhenStretched());
    EXPECT_TRUE(view.showRois());
    EXPECT_EQ(view.mode(), RoiImageView::EDIT);
    EXPECT_TRUE(view.autoEditAfterAdd());
    EXPECT_FALSE(view.drawRoiNames());
    EXPECT_TRUE(view.drawOnImageStat());
    EXPECT_EQ(view.statTemperaturePrecision(), 2u);
    EXPECT_EQ(view.statRadiancePrecision(), 4u);
    EXPECT_EQ(view.statCountPrecision(), 0u);
    EXPECT_EQ(view.textOpacity(), 0.5f);
    EXPECT_EQ(view.textPixelSize(), 11u);
    EXPECT_FALSE(view.panAndZoomInitialized());
    EXPECT_EQ(view.rois(), nullptr);
    EXPECT_TRUE(view.acceptHoverEvents());
    EXPECT_EQ(view.acceptedMouseButtons(), Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

// Full turns are dropped and the rest is cut to a quarter turn with its sign kept: 450 becomes 90,
// -100 becomes -90, and -270 is not rewritten as 90. The rows build on each other: 360 emits
// because the angle goes from 90 to 0, while 45 emits nothing because the view already stands at
// 0.
TEST_F(ImageViewTest, AnglesAreNormalised) {
    QSignalSpy angle(m_view, &RoiImageView::angleChanged);
    struct SRow {
        int asked, stored, emitted;
    };
    const SRow rows[] = {{45, 0, 0},   {100, 90, 1}, {-100, -90, 1},
                         {450, 90, 1}, {360, 0, 1},  {-270, -270, 1}};
    for (const SRow& r : rows) {
        angle.clear();
        m_view->setAngle(r.asked);
        EXPECT_EQ(m_view->angle(), r.stored) << r.asked;
        EXPECT_EQ(angle.count(), r.emitted) << r.asked;
    }
}

// The adjusted sizes are those after the turn. A half turn leaves 640 by 480 as it is and must
// stay silent; a quarter turn swaps the sides to 480 by 640 and signals both sizes, as does the
// way back.
TEST_F(ImageViewTest, QuarterTurnsSignalTheAdjustedSizes) {
    QSignalSpy image(m_view, &RoiImageView::adjustedImageSizeChanged);
    QSignalSpy real(m_view, &RoiImageView::adjustedRealSizeChanged);
    m_view->setAngle(180);
    EXPECT_EQ(image.count(), 0);
    EXPECT_EQ(real.count(), 0);
    m_view->setAngle(0);
    EXPECT_EQ(image.count(), 0);
    m_view->setAngle(90);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(real.count(), 1);
    EXPECT_EQ(m_view->adjustedImageSize(), QSize(480, 640));
    m_view->setAngle(0);
    EXPECT_EQ(image.count(), 2);
    EXPECT_EQ(real.count(), 2);
    // -90 and 270 give the same mapping.
    m_view->setZoom(1);
    m_view->setAngle(-90);
    const QPointF minus = m_view->RealToVisibleF({12, 34});
    m_view->setAngle(270);
    EXPECT_EQ(m_view->RealToVisibleF({12, 34}), minus);
}

TEST_F(ImageViewTest, ZoomIsClampedAndZeroIsFitMode) {
    QSignalSpy zoom(m_view, &RoiImageView::zoomChanged);
    m_view->setZoom(0.05);
    EXPECT_EQ(m_view->zoom(), 0.1);
    m_view->setZoom(25);
    EXPECT_EQ(m_view->zoom(), 10);
    EXPECT_EQ(zoom.count(), 2);
    // Clamped to 10, the value already stored, so no signal follows.
    m_view->setZoom(1e300);
    EXPECT_EQ(zoom.count(), 2);
    // Going to fit mode must leave the stored pan alone.
    const QPointF pan = m_view->pan();
    m_view->setZoom(0);
    EXPECT_EQ(m_view->zoom(), 0);
    EXPECT_EQ(m_view->pan(), pan);
    // NaN passes ordinary range comparisons unnoticed, so both setters have to drop it. The three
    // signals counted below belong to 0.1, 10 and 0.
    m_view->setZoom(std::numeric_limits<double>::quiet_NaN());
    m_view->setZoomImpl(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(m_view->zoom(), 0);
    EXPECT_EQ(zoom.count(), 3);
}

// At zoom 2 the image measures 1280 by 960 in a view of 800 by 600, so the pan runs from 0 to 480
// across and from 0 to 360 down.
TEST_F(ImageViewTest, PanBoundsAndTheFuzzyRule) {
    m_view->setZoomImpl(2);
    QSignalSpy pan(m_view, &RoiImageView::panChanged);
    QSignalSpy initialised(m_view, &RoiImageView::panAndZoomInitializedChanged);
    m_view->setPan({-50, 1000});
    EXPECT_EQ(m_view->pan(), QPointF(0, 360));
    EXPECT_TRUE(m_view->panAndZoomInitialized());
    // Differs from the stored pan by rounding noise alone, so it counts as no change.
    m_view->setPan({1e-13, 360 + 1e-11});
    EXPECT_EQ(pan.count(), 1);
    // One unusable coordinate rejects the whole point; the valid 5 beside it is not taken over
    // either.
    m_view->setPan({std::numeric_limits<double>::quiet_NaN(), 5});
    m_view->setPan({5, std::numeric_limits<double>::infinity()});
    EXPECT_EQ(m_view->pan(), QPointF(0, 360));
    m_view->setPan({1e300, -1e300});
    EXPECT_EQ(m_view->pan(), QPointF(480, 0));
    EXPECT_EQ(pan.count(), 2);
    // This signal comes with each pan that took effect, even though the flag was already true at
    // the second one.
    EXPECT_EQ(initialised.count(), 2);
    // At zoom 1 the image is smaller than the view and the range turns negative: 480 - 600 = -120
    // is the lowest vertical pan, and 0 the highest horizontal one.
    m_view->setZoomImpl(1);
    m_view->setPan({50, -500});
    EXPECT_EQ(m_view->pan(), QPointF(0, -120));
}

// The point that stays put here is the centre of the image, not that of the item at (400, 300).
// Doubling the zoom moves (320, 240) to (640, 480), and a pan of (320, 240) brings it back.
TEST_F(ImageViewTest, SetZoomKeepsTheCentre) {
    m_view->setZoomImpl(1);
    m_view->setPan({0, 0});
    m_view->setZoom(2);
    EXPECT_EQ(m_view->pan(), QPointF(320, 240));
    EXPECT_EQ(m_view->RealToVisibleF({320, 240}), QPointF(320, 240));
}

TEST_F(ImageViewTest, FitModeSignalsAndScales) {
    QSignalSpy actual(m_view, &RoiImageView::actualZoomChanged);
    // The smaller ratio decides the scale: 1000 / 640 is 1.5625, 500 / 480 is 1.0417. The image is
    // then 666.67 wide, and half of the remaining 333.33 is the left margin of 166.67.
    m_view->setSize(QSizeF(1000, 500));
    EXPECT_GE(actual.count(), 1);
    EXPECT_NEAR(m_view->actualZoom(), 1.0417, 1e-4);
    EXPECT_NEAR(m_view->RealToVisibleF({0, 0}).x(), 166.67, 1e-2);
    QSignalSpy centre(m_view, &RoiImageView::centerWhenStretchedChanged);
    m_view->setCenterWhenStretched(false);
    EXPECT_EQ(centre.count(), 1);
    EXPECT_EQ(m_view->RealToVisibleF({0, 0}).x(), 0);
    // In zoom mode the setting still signals.
    m_view->setZoom(1);
    m_view->setCenterWhenStretched(true);
    EXPECT_EQ(centre.count(), 2);
}

TEST_F(ImageViewTest, ImageAndRealSizes) {
    QSignalSpy real(m_view, &RoiImageView::realSizeChanged);
    QSignalSpy adjustedReal(m_view, &RoiImageView::adjustedRealSizeChanged);
    QSignalSpy image(m_view, &RoiImageView::imageSizeChanged);
    m_view->setImage(Image(640, 480));
    // The sum is zero only if none of the three signals fired: a new image of the same size
    // changes no size.
    EXPECT_EQ(real.count() + image.count() + adjustedReal.count(), 0);
    m_view->setImage(Image(320, 240));
    EXPECT_EQ(real.count(), 1);
    EXPECT_EQ(adjustedReal.count(), 1);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(m_view->realSize(), QSize(320, 240));

    m_view->setRealSize(QSize());
    EXPECT_EQ(real.count(), 1); // the value stored already
    m_view->setImage(Image(640, 480));
    EXPECT_EQ(real.count(), 1);
    EXPECT_EQ(image.count(), 2);
    m_view->setRealSize({320, 240});
    EXPECT_EQ(real.count(), 2);
    m_view->setZoom(1);
    m_view->setPan({0, 0});
    // Zoom 1 refers to image pixels. With 640 image columns for 320 real ones, each real pixel
    // takes two on the screen, so 10 lands at 20.
    EXPECT_EQ(m_view->RealToVisibleF({10, 10}), QPointF(20, 20));
}

TEST_F(ImageViewTest, ThePixelUnderThePointerWithAFlip) {
    m_view->setHFlip(true);
    m_view->setZoomImpl(1);
    m_view->setPan({0, 0});
    // The flip mirrors x within the 640 columns: 640 - 629.5 = 10.5, which is pixel 10.
    EXPECT_EQ(m_view->VisibleToReal({629.5, 20}), QPoint(10, 20));
    // Just left of the view the mirrored x is 640.5. The result 640 is one past the last column
    // and so lies outside the image.
    EXPECT_EQ(m_view->VisibleToReal({-0.5, 20}).x(), 640);
    m_view->setHFlip(false);
    // The coordinate has to be rounded down; cutting -0.5 towards zero would give column 0 and
    // report a hit outside the image.
    EXPECT_EQ(m_view->VisibleToReal({-0.5, 20}).x(), -1);
}

// Without an image or without width there is no usable scale to divide by. The pixel returned must
// then lie outside the real size, and the zoom must still be a finite number.
TEST_F(ImageViewTest, NoPointIsInsideAnEmptyImageOrAFlatItem) {
    m_view->setImage(QImage());
    EXPECT_FALSE(QRect(QPoint(), m_view->realSize()).contains(m_view->VisibleToReal({0, 0})));
    m_view->setImage(Image(640, 480));
    m_view->setSize(QSizeF(0, 600));
    EXPECT_FALSE(QRect(QPoint(), m_view->realSize()).contains(m_view->VisibleToReal({0, 10})));
    EXPECT_TRUE(std::isfinite(m_view->actualZoom()));
}

// The view does not own the list. Setting the same list again is silent, a replaced list may die
// unnoticed, and the death of the current one resets the pointer to null with a signal. The five
// signals are list, other, null, watched and the loss of watched.
TEST_F(ImageViewTest, TheRoiListIsWatchedUntilItGoes) {
    QSignalSpy rois(m_view, &RoiImageView::roisChanged);
    auto list = std::make_unique<RoiListModel>();
    m_view->setRois(list.get());
    m_view->setRois(list.get());
    EXPECT_EQ(rois.count(), 1);
    RoiListModel other;
    m_view->setRois(&other);
    EXPECT_EQ(rois.count(), 2);
    // The old list no longer reaches the view.
    list.reset();
    EXPECT_EQ(m_view->rois(), &other);
    EXPECT_EQ(rois.count(), 2);
    // Lets go of the local list before it is destroyed, since the fixture's view outlives the body
    // of this case.
    m_view->setRois(nullptr);
    auto watched = std::make_unique<RoiListModel>();
    m_view->setRois(watched.get());
    watched.reset();
    EXPECT_EQ(m_view->rois(), nullptr);
    EXPECT_EQ(rois.count(), 5);
    // Moves without a list or an active ROI do nothing.
    m_view->DoEditMove({5, 5}, {});
    m_view->DoRotateMove({5, 5});
}

// The name position goes to each of the three types. The default statistic reaches the rectangle,
// whereas cursor and crosshair get the mean whatever default is set.
TEST_F(ImageViewTest, DefaultsOnANewRoi) {
    RoiListModel list;
    m_view->setDefaultNamePos(RoiModel::BOTTOM);
    m_view->setDefaultOnImageStat(RoiModel::STAT_MAXIMUM);
    struct SRow {
        RoiModel::ETYPE type;
        RoiModel::EON_IMAGE_STAT stat;
    };
    for (SRow r :
         {SRow{RoiModel::CURSOR, RoiModel::STAT_MEAN}, SRow{RoiModel::CROSSHAIR, RoiModel::STAT_MEAN},
          SRow{RoiModel::RECT, RoiModel::STAT_MAXIMUM}}) {
        RoiModel* roi = list.createRoi(r.type);
        ASSERT_NE(roi, nullptr);
        m_view->setDefaultsOnRoi(roi);
        EXPECT_EQ(roi->namePos(), RoiModel::BOTTOM);
        EXPECT_EQ(roi->onImageStat(), r.stat) << r.type;
    }
    // A null ROI must be accepted and ignored.
    m_view->setDefaultsOnRoi(nullptr);
}

// A view that counts its paints, in a window that is shown.
class CountingView : public RoiImageView {
public:
    using RoiImageView::RoiImageView;
    void paint(QPainter* painter) override {
        ++paints;
        RoiImageView::paint(painter);
    }
    int paints = 0;
};

// The rows run in order on one view, and later ones rely on the state left by earlier ones: fit
// mode lasts until the zoom row, and centring can change back to true there because the first row
// turned it off. Reordering them would change what they check.
TEST(ImageViewRepaint, OnlyWhatIsDrawnRepaints) {
    App();
    QQuickView window;
    window.resize(400, 300);
    auto* view = new CountingView(window.contentItem());
    view->setSize(QSizeF(400, 300));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::gray);
    view->setImage(image);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits for the first paint, so that it is not mistaken for the effect of the first row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->paints > 0; }, 5000));
    struct SRow {
        const char* name;
        std::function<void()> change;
        bool repaints;
    };
    const SRow rows[] = {
        {"centring in fit mode", [&] { view->setCenterWhenStretched(false); }, true},
        {"pan in fit mode",
         [&] {
             view->setPan({-3, -4});
         },
         false},
        {"mode", [&] { view->setMode(RoiImageView::ROTATE); }, false},
        {"zoom", [&] { view->setZoomImpl(2); }, true},
        {"centring in zoom mode", [&] { view->setCenterWhenStretched(true); }, false},
        {"pan in zoom mode",
         [&] {
             // At zoom 2 the image covers 128 by 96 of the 400 by 300 view, so this pan is clamped
             // to (0, 0). It repaints because the pan stood elsewhere before.
             view->setPan({10, 10});
         },
         true},
        {"names", [&] { view->setDrawRoiNames(true); }, true},
        {"default name position", [&] { view->setDefaultNamePos(RoiModel::BOTTOM); }, false},
    };
    for (const SRow& r : rows) {
        const int before = view->paints;
        r.change();
        // A frame of the window paints the item if and only if it was marked for repainting.
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        // Requests a frame even if the change marked nothing; without it the rows that expect no
        // repaint would wait in vain for a swap.
        window.update();
        ASSERT_TRUE(swapped.wait(5000)) << r.name;
        // Asks whether the count grew, not by how much, as one change may lead to more than one
        // paint.
        EXPECT_EQ(view->paints > before, r.repaints) << r.name;
    }
}

} // namespace
