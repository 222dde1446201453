// The pointer shapes of the image view's parts, and the rotate shape drawn from the host's icon
// font: the glyph's coverage as a dark arrow on a one-pixel light rim.
#include "tyxir/imageview/Cursors.h"

#include "tyxir/imageview/ControlPoints.h"

#include <QBitmap>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <algorithm>

namespace {

constexpr char16_t kRotateGlyph = 0xF01E;
constexpr int kSide = 32;

int Coverage(const QImage& g, int x, int y) {
    switch (g.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
        return g.constScanLine(y)[x];
    default:
        return qAlpha(g.pixel(x, y));
    }
}

} // namespace

QPixmap RotateCursorPixmap() {
    const QRawFont font(QStringLiteral(":/fonts/fontawesome-webfont.ttf"), kSide,
                        QFont::PreferDefaultHinting);
    if (!font.isValid())
        return {};
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(kRotateGlyph)));
    if (glyphs.isEmpty() || glyphs[0] == 0)
        return {};
    const QImage g = font.alphaMapForGlyph(glyphs[0], QRawFont::PixelAntialiasing, QTransform());
    if (g.isNull())
        return {};
    const int w = g.width();
    const int h = g.height();
    // The rim: the coverage dilated by one pixel, shifted by one.
    QImage outline(w + 2, h + 2, QImage::Format_Alpha8);
    outline.fill(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = Coverage(g, x, y);
            for (int dy = 0; dy < 3; ++dy) {
                uchar* row = outline.scanLine(y + dy);
                for (int dx = 0; dx < 3; ++dx)
                    row[x + dx] = uchar(std::max<int>(row[x + dx], c));
            }
        }
    QImage picture(kSide, kSide, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 255, 0));
    // Qt's masks keep the pixels set to 1 and make the others transparent.
    QImage mask(kSide, kSide, QImage::Format_MonoLSB);
    mask.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
    mask.fill(0);
    const int ox = (kSide - (w + 2)) / 2;
    const int oy = (kSide - (h + 2)) / 2;
    const auto put = [&](int x, int y, QRgb colour, bool opaque) {
        if (x < 0 || y < 0 || x >= kSide || y >= kSide)
            return;
        picture.setPixel(x, y, colour);
        if (opaque)
            mask.setPixel(x, y, 1);
    };
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 2; ++x) {
            const int c = outline.constScanLine(y)[x];
            put(ox + x, oy + y, qRgba(255, 255, 255, c), c > 0);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const int c = Coverage(g, x, y); c > 0)
                put(ox + 1 + x, oy + 1 + y, qRgba(255 - c, 255 - c, 255 - c, 255), true);
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setMask(QBitmap::fromImage(mask));
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

QCursor CursorForControlPoint(int code) {
    switch (code) {
    case CP_ROTATE: {
        // Built once and kept for the life of the program (never destroyed: a cursor outliving
        // the application must not free its pixmap after Qt has gone).
        static const QCursor* rotate = [] {
            const QPixmap pixmap = RotateCursorPixmap();
            return pixmap.isNull() ? new QCursor(Qt::CrossCursor) : new QCursor(pixmap);
        }();
        return *rotate;
    }
    case CP_TOP_LEFT:
    case CP_BOTTOM_RIGHT:
        return Qt::SizeFDiagCursor;
    case CP_TOP_RIGHT:
    case CP_BOTTOM_LEFT:
        return Qt::SizeBDiagCursor;
    case CP_LEFT:
    case CP_RIGHT:
        return Qt::SizeHorCursor;
    case CP_TOP:
    case CP_BOTTOM:
        return Qt::SizeVerCursor;
    case CP_BODY:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}
