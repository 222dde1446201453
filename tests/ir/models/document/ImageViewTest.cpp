// The plain image view: angle normalisation, its signals, the display rectangle, the hover
// mapping with its edges, and grabs of every quarter turn and mirroring against Qt's own
// transformation of the image, judged by ImageMagick.
#include "PicturesApp.h"

#include "tyx/test/TempDir.h"
#include "tyxir/document/ImageView.h"

#include <QHoverEvent>
#include <QSignalSpy>
#include <QTransform>

#include <gtest/gtest.h>

#include <string>

namespace {

QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 5) & 255, (y * 5) & 255, (x * 7 + y * 3) & 255));
    return image;
}

void HoverAt(ImageView& view, QPointF point, QEvent::Type type = QEvent::HoverMove) {
    QHoverEvent event(type, point, view.mapToGlobal(point), point);
    QCoreApplication::sendEvent(&view, &event);
}

// The window sends the item hover events of its own pointer when it renders; the tests start
// from an item that the pointer has left.
void ForgetWindowHover(ImageView& view) {
    HoverAt(view, QPointF(-1, -1), QEvent::HoverLeave);
}

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override { PicturesApplication(); }
};

TEST_F(ImageViewTest, AnglesAreQuarterTurnsWithTheSignOfTheArgument) {
    struct Case {
        int before, set, stored;
        int changes;
    };
    const Case cases[] = {
        {0, 450, 90, 1},  {0, -450, -90, 1}, {0, 359, 270, 1},   {0, -100, -90, 1},  {0, 89, 0, 0},
        {90, 100, 90, 0}, {0, 720, 0, 0},    {270, -90, -90, 1}, {0, -359, -270, 1}, {0, 180, 180, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.set));
        ImageView view;
        view.setAngle(c.before);
        QSignalSpy changed(&view, &ImageView::angleChanged);
        view.setAngle(c.set);
        EXPECT_EQ(view.angle(), c.stored);
        EXPECT_EQ(changed.count(), c.changes);
    }
}

TEST_F(ImageViewTest, OnlyATurnThatSwapsTheAxesAnnouncesNewAdjustedSizes) {
    struct Case {
        int angle;
        int adjustedSignals;
        QSize adjusted;
    };
    const Case cases[] = {{180, 0, QSize(640, 480)}, {90, 1, QSize(480, 640)}, {-90, 1, QSize(480, 640)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ImageView view;
        view.setImage(Pattern(640, 480));
        QSignalSpy angle(&view, &ImageView::angleChanged);
        QSignalSpy image(&view, &ImageView::adjustedImageSizeChanged);
        QSignalSpy real(&view, &ImageView::adjustedRealSizeChanged);
        QSignalSpy realSize(&view, &ImageView::realSizeChanged);
        view.setAngle(c.angle);
        EXPECT_EQ(angle.count(), 1);
        EXPECT_EQ(image.count(), c.adjustedSignals);
        EXPECT_EQ(real.count(), c.adjustedSignals);
        EXPECT_EQ(realSize.count(), 0);
        EXPECT_EQ(view.adjustedImageSize(), c.adjusted);
        EXPECT_EQ(view.adjustedRealSize(), c.adjusted);
    }
}

TEST_F(ImageViewTest, ANewImageSizeIsAnnouncedAndTheRealSizeOnlyUntilSet) {
    ImageView view;
    QSignalSpy real(&view, &ImageView::realSizeChanged);
    QSignalSpy image(&view, &ImageView::imageSizeChanged);
    view.setImage(Pattern(8, 6));
    EXPECT_EQ(real.count(), 1);
    EXPECT_EQ(image.count(), 1);
    view.setImage(Pattern(8, 6));
    EXPECT_EQ(real.count(), 1);
    EXPECT_EQ(image.count(), 1);
    // Setting the value it already reads still counts as setting it.
    view.setRealSize(QSize());
    view.setRealSize(QSize(-1, -1));
    const int afterSet = int(real.count());
    view.setImage(Pattern(4, 3));
    EXPECT_EQ(real.count(), afterSet);
    EXPECT_EQ(image.count(), 2);
    EXPECT_EQ(view.imageSize(), QSize(4, 3));
}

TEST_F(ImageViewTest, TheDisplayRectangleFitsThePictureIntoTheItem) {
    struct Case {
        const char* name;
        QImage image;
        bool preserve;
        int angle;
        QRectF expected;
    };
    const Case cases[] = {
        {"kept ratio", Pattern(640, 480), true, 0, QRectF(0, 100, 800, 600)},
        {"kept ratio turned", Pattern(640, 480), true, 90, QRectF(100, 0, 600, 800)},
        {"kept ratio upside down", Pattern(640, 480), true, -180, QRectF(0, 100, 800, 600)},
        {"stretched", Pattern(640, 480), false, 90, QRectF(0, 0, 800, 800)},
        {"null image stretched", QImage(), false, 0, QRectF(0, 0, 800, 800)},
        {"null image kept ratio", QImage(), true, 0, QRectF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageView view;
        view.setImage(c.image);
        view.setPreserveAspectRatio(c.preserve);
        view.setAngle(c.angle);
        CItemWindow window(&view, QSize(800, 800));
        ASSERT_TRUE(window.exposed());
        window.Grab();
        EXPECT_EQ(view.displayRect(), c.expected);
        // A null picture has no pixel for the pointer to find, also where it is stretched.
        ForgetWindowHover(view);
        QSignalSpy entered(&view, &ImageView::entered);
        HoverAt(view, QPointF(400, 400), QEvent::HoverEnter);
        EXPECT_EQ(entered.count(), c.image.isNull() ? 0 : 1);
    }
}

TEST_F(ImageViewTest, TheCursorIsReportedInRealSizePixelsUpToTheLastPixel) {
    struct Case {
        const char* name;
        bool hFlip, vFlip;
        int angle;
        QSize realSize; // invalid: not set
        QPointF point;
        QPoint expected;
    };
    const QSize unset;
    const Case cases[] = {
        {"real size", false, false, 0, QSize(1280, 960), QPointF(320, 240), QPoint(640, 480)},
        {"top left", false, false, 0, unset, QPointF(0, 0), QPoint(0, 0)},
        {"right edge", false, false, 0, unset, QPointF(640, 10), QPoint(639, 10)},
        {"bottom right corner", false, false, 0, unset, QPointF(640, 480), QPoint(639, 479)},
        {"flipped left edge", true, false, 0, unset, QPointF(0, 10), QPoint(639, 10)},
        {"flipped right edge", true, false, 0, unset, QPointF(640, 10), QPoint(0, 10)},
        {"flipped inside", true, false, 0, unset, QPointF(100.5, 10), QPoint(539, 10)},
        {"upside down top", false, true, 0, unset, QPointF(5, 0), QPoint(5, 479)},
        {"half turn", false, false, 180, unset, QPointF(0, 0), QPoint(639, 479)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageView view;
        view.setImage(Pattern(640, 480));
        view.setHFlip(c.hFlip);
        view.setVFlip(c.vFlip);
        view.setAngle(c.angle);
        if (c.realSize.isValid())
            view.setRealSize(c.realSize);
        CItemWindow window(&view, QSize(640, 480));
        ASSERT_TRUE(window.exposed());
        window.Grab();
        HoverAt(view, c.point, QEvent::HoverEnter);
        EXPECT_EQ(view.cursorPos(), c.expected);
        EXPECT_EQ(view.hoverPos(), c.point);
    }
}

TEST_F(ImageViewTest, AQuarterTurnReportsImagePixelsUnderThePointer) {
    struct Case {
        int angle;
        QPointF point;
        QPoint expected;
    };
    // A 640 × 480 image turned clockwise fills a 480 × 640 item: the item's top left shows the
    // image's bottom left pixel.
    const Case cases[] = {
        {90, QPointF(0, 0), QPoint(0, 479)},
        {90, QPointF(480, 640), QPoint(639, 0)},
        {-90, QPointF(0, 0), QPoint(639, 0)},
        {270, QPointF(479.5, 0), QPoint(639, 479)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ImageView view;
        view.setImage(Pattern(640, 480));
        view.setAngle(c.angle);
        CItemWindow window(&view, QSize(480, 640));
        ASSERT_TRUE(window.exposed());
        window.Grab();
        HoverAt(view, c.point, QEvent::HoverEnter);
        EXPECT_EQ(view.cursorPos(), c.expected);
    }
}

TEST_F(ImageViewTest, LeavingTheDisplayRectangleExitsOnceAndKeepsTheLastPosition) {
    ImageView view;
    view.setImage(Pattern(640, 480));
    CItemWindow window(&view, QSize(800, 800));
    ASSERT_TRUE(window.exposed());
    window.Grab();
    ForgetWindowHover(view);
    QSignalSpy entered(&view, &ImageView::entered);
    QSignalSpy exited(&view, &ImageView::exited);
    QSignalSpy cursor(&view, &ImageView::cursorPosChanged);
    HoverAt(view, QPointF(400, 400), QEvent::HoverEnter);
    const QPoint inside = view.cursorPos();
    EXPECT_EQ(inside, QPoint(320, 240));
    HoverAt(view, QPointF(400, 50));
    HoverAt(view, QPointF(410, 60));
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(cursor.count(), 1);
    EXPECT_EQ(view.cursorPos(), inside);
    EXPECT_EQ(view.hoverPos(), QPointF(400, 400));
    // Back in and out of the item: one more of each.
    HoverAt(view, QPointF(400, 400));
    HoverAt(view, QPointF(400, 400), QEvent::HoverLeave);
    EXPECT_EQ(entered.count(), 2);
    EXPECT_EQ(exited.count(), 2);
}

TEST_F(ImageViewTest, EveryTurnAndMirroringShowsWhatQtsTransformationMakes) {
    tyx::test::CTempDir dir("tyx_imageview");
    ASSERT_TRUE(dir.valid());
    const QImage image = Pattern(64, 48);
    for (int angle : {0, 90, 180, 270, -90, -180, -270})
        for (bool hFlip : {false, true})
            for (bool vFlip : {false, true}) {
                const std::string name = std::to_string(angle) + (hFlip ? "h" : "") + (vFlip ? "v" : "");
                SCOPED_TRACE(name);
                const QImage reference = image.transformed(QTransform().rotate(angle))
                                             .mirrored(hFlip, vFlip)
                                             .convertToFormat(QImage::Format_RGB32);
                ImageView view;
                view.setImage(image);
                view.setHFlip(hFlip);
                view.setVFlip(vFlip);
                view.setAngle(angle);
                CItemWindow window(&view, reference.size());
                ASSERT_TRUE(window.exposed());
                const QImage grab = window.Grab();
                ASSERT_EQ(grab.size(), reference.size());
                EXPECT_EQ(DifferingPixels(grab, reference, dir.path(), name), 0);
            }
}

} // namespace
