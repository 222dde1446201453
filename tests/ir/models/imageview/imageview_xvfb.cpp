// The image view on a real X display (Xvfb) with the threaded render loop, driven by real X input
// from xdotool: a rectangle is created, a corner Shift-dragged (the shape kept), the rectangle
// rotated a quarter turn, and the view zoomed two wheel notches from 1.0 to 1.3. A screenshot of
// each state goes to the folder given. Then the item is hidden, shown and taken out of the window,
// which hands the glyph font it drew with to the render thread to be deleted there.
#include "tyxir/imageview/RoiImageView.h"

#include "tyx/reduce/Roi.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    g_failures += ok ? 0 : 1;
}

// One xdotool command, then time for the X server and the event loop to deliver its input.
void Xdo(const QStringList& args) {
    if (QProcess::execute(QStringLiteral("xdotool"), args) != 0)
        Check(false, qPrintable(QStringLiteral("xdotool ") + args.join(' ')));
    QTest::qWait(150);
}

QStringList At(QQuickView& view, QPoint item) {
    const QPoint g = view.mapToGlobal(item);
    return {QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y())};
}

void Shot(QQuickView& view, const QString& folder, const char* name) {
    QTest::qWait(200);
    const QImage shot = view.grabWindow();
    if (!shot.save(folder + '/' + name))
        Check(false, name);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <screenshot folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    QQuickView view;
    view.resize(640, 480);
    view.setPosition(0, 0);
    auto* image = new RoiImageView(view.contentItem());
    image->setSize(QSizeF(640, 480));
    QImage frame(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x * 255 / 400, y * 255 / 300, 96));
    image->setImage(frame);
    image->setZoomImpl(1.0);
    image->setPan({0, 0});
    RoiListModel list;
    {
        tyx::reduce::SRoiPtr whole(new tyx::reduce::SRoi);
        whole->type = tyx::reduce::ROI_IMAGE;
        list.initRoisWorker({RoiPair(whole, *whole)}, 0);
    }
    image->setRois(&list);
    image->setMode(RoiImageView::ADD_RECT);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    view.requestActivate();
    QTest::qWait(300);

    // A rectangle from (100, 100) to (200, 150).
    Xdo(At(view, {100, 100}));
    Xdo({"mousedown", "1"});
    Xdo(At(view, {150, 120}));
    Xdo(At(view, {200, 150}));
    Xdo({"mouseup", "1"});
    RoiModel* rect = list.models().value(1);
    Check(list.models().size() == 2 && rect && rect->bounds() == QRect(100, 100, 100, 50),
          "rectangle created");
    Check(image->mode() == RoiImageView::EDIT, "edit mode after the creation");
    Shot(view, folder, "1-created.png");

    // The bottom-right corner dragged with Shift held keeps the shape, 2 : 1.
    Xdo({"keydown", "shift"});
    Xdo(At(view, {200, 150}));
    Xdo({"mousedown", "1"});
    Xdo(At(view, {230, 160}));
    Xdo(At(view, {260, 170}));
    Xdo({"mouseup", "1"});
    Xdo({"keyup", "shift"});
    const QRect kept = rect ? rect->bounds() : QRect();
    Check(kept.width() > 100 && std::abs(kept.width() - 2 * kept.height()) <= 2, "Shift keeps the shape");
    Shot(view, folder, "2-shift-drag.png");

    // A quarter turn about the centre, grabbed at the right edge's handle (this list has no
    // worker, so no mask copies: only handles are hit) and dragged to above the centre.
    image->setMode(RoiImageView::ROTATE);
    const QPoint c(kept.x() + kept.width() / 2, kept.y() + kept.height() / 2);
    const int reach = kept.width() / 2;
    Xdo(At(view, {c.x() + reach, c.y()}));
    Xdo({"mousedown", "1"});
    Xdo(At(view, {c.x() + reach * 3 / 4, c.y() - reach * 3 / 4}));
    Xdo(At(view, {c.x(), c.y() - reach}));
    Xdo({"mouseup", "1"});
    const QRect turned = rect ? rect->bounds() : QRect();
    Check(std::abs(turned.width() - kept.height()) <= 2 && std::abs(turned.height() - kept.width()) <= 2,
          "a quarter turn");
    Shot(view, folder, "3-rotated.png");

    // Two wheel notches in: 1.0, 1.1, 1.3.
    image->setMode(RoiImageView::EDIT);
    Xdo(At(view, {300, 250}));
    Xdo({"click", "4"});
    Xdo({"click", "4"});
    Check(std::abs(image->zoom() - 1.3) < 1e-9, "two notches from 1.0 give 1.3");
    Shot(view, folder, "4-zoomed.png");

    // Hidden, shown, then taken out of the window and destroyed: the font the render thread drew
    // the rotate handle with is deleted there.
    view.hide();
    QTest::qWait(200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        Check(false, "the window shown again");
    QTest::qWait(300);
    image->setParentItem(nullptr);
    QTest::qWait(200);
    delete image;
    QTest::qWait(200);
    Check(true, "hidden, shown and destroyed");
    return g_failures == 0 ? 0 : 1;
}
