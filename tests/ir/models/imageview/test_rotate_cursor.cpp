// The rotate pointer shape, built with the host's icon font in the resources and without it
// (TYX_NO_ICON_FONT): the cross stands in when the font is missing.
#include "tyxir/imageview/ControlPoints.h"
#include "tyxir/imageview/Cursors.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

// Fontconfig keeps caches that no pointer leads to once a font is loaded; under LeakSanitizer
// they are reported as the system library's own, not this program's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

#ifdef TYX_NO_ICON_FONT
constexpr bool kIconFont = false;
#else
constexpr bool kIconFont = true;
#endif

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_ir_imageview_rotate_cursor";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

TEST(RotateCursor, PixmapAndShape) {
    App();
    const QPixmap pixmap = RotateCursorPixmap();
    if (!kIconFont) {
        EXPECT_TRUE(pixmap.isNull());
        EXPECT_EQ(CursorForControlPoint(CP_ROTATE).shape(), Qt::CrossCursor);
        return;
    }
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, dark = 0, clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = image.pixel(x, y);
            opaque += qAlpha(c) == 255;
            dark += qAlpha(c) == 255 && qGray(c) < 64;
            clear += qAlpha(c) == 0;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(dark, 0);
    EXPECT_GT(clear, 0);
    // The corners lie outside the arrow's rim.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(CursorForControlPoint(CP_ROTATE).shape(), Qt::BitmapCursor);
}

TEST(RotateCursor, ShapeOfEachCode) {
    App();
    const struct {
        int code;
        Qt::CursorShape shape;
    } rows[] = {{CP_TOP_LEFT, Qt::SizeFDiagCursor},
                {CP_BOTTOM_RIGHT, Qt::SizeFDiagCursor},
                {CP_TOP_RIGHT, Qt::SizeBDiagCursor},
                {CP_BOTTOM_LEFT, Qt::SizeBDiagCursor},
                {CP_LEFT, Qt::SizeHorCursor},
                {CP_RIGHT, Qt::SizeHorCursor},
                {CP_TOP, Qt::SizeVerCursor},
                {CP_BOTTOM, Qt::SizeVerCursor},
                {CP_BODY, Qt::SizeAllCursor},
                {0, Qt::CrossCursor},
                {7, Qt::CrossCursor},
                {-11, Qt::CrossCursor}};
    for (const auto& r : rows)
        EXPECT_EQ(CursorForControlPoint(r.code).shape(), r.shape) << r.code;
}

} // namespace
