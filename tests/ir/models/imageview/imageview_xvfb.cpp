// The image view on a real X display (Xvfb) with the threaded render loop, driven by real X input
// from xdotool: a rectangle is created, a corner Shift-dragged (the shape kept), the rectangle
// rotated a quarter turn, and the view zoomed two wheel notches from 1.0 to 1.3. A screenshot of
// each state goes to the folder given. Then the item is hidden, shown and taken out of the window,
// which hands the glyph font it drew with to the render thread to be deleted there.
#include "tyxir/imageview/RoiImageView.h"

#include "tyx/reduce/Roi.h"
#include "tyx/test/ShownFrames.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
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

// What the window has received and shown. xdotool returns once the X server has the input; the
// program goes on once the window has handled it and a frame begun after it has been swapped.
//
// A handled input alone is not enough: at the start of each frame with changed items, and no
// button held, Qt Quick delivers the pointer's hover again, and only then does the item know
// which handle lies under a pointer that did not move (a created or rotated ROI puts one there).
// Whether the handle is highlighted thus depends on whether a frame ran between two inputs. So
// every step waits for a frame whose polish began after it.
class CWindowSeen : public QObject {
public:
    explicit CWindowSeen(QQuickWindow& window) : m_frames(window), m_pointer(QCursor::pos()) {
        window.installEventFilter(this);
    }
    int count(QEvent::Type type) const { return m_counts.value(type); }
    QPoint pointer() const { return m_pointer; }
    bool FrameShown() { return m_frames.WaitForFrame(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++m_counts[event->type()];
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease)
            m_pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return QObject::eventFilter(watched, event);
    }

private:
    tyx::test::CShownFrames m_frames;
    QHash<int, int> m_counts;
    QPoint m_pointer;
};

CWindowSeen* g_seen = nullptr;

// One xdotool command, then a wait (at most five seconds) until the window has handled the input:
// the pointer where it was moved to, or one more event of the type a button, key or wheel gives.
void Xdo(const QStringList& args) {
    const QString& command = args.value(0);
    const QEvent::Type type = command == "mousedown" ? QEvent::MouseButtonPress
                              : command == "mouseup" ? QEvent::MouseButtonRelease
                              : command == "keydown" ? QEvent::KeyPress
                              : command == "keyup"   ? QEvent::KeyRelease
                              : command == "click"   ? QEvent::Wheel
                                                     : QEvent::MouseMove;
    const int before = g_seen->count(type);
    if (QProcess::execute(QStringLiteral("xdotool"), args) != 0)
        Check(false, qPrintable(QStringLiteral("xdotool ") + args.join(' ')));
    const bool handled =
        type == QEvent::MouseMove
            ? QTest::qWaitFor(
                  [&] { return g_seen->pointer() == QPoint(args.value(1).toInt(), args.value(2).toInt()); },
                  5000)
            : QTest::qWaitFor([&] { return g_seen->count(type) > before; }, 5000);
    if (!handled)
        Check(false, qPrintable(QStringLiteral("the window handled xdotool ") + args.join(' ')));
    // The next input comes only once a frame has shown this one's effect, as a user's would:
    // whether Qt Quick re-delivers the hover depends on what was shown before the input.
    if (!g_seen->FrameShown())
        Check(false, qPrintable(QStringLiteral("a frame shown after xdotool ") + args.join(' ')));
}

QStringList At(QQuickView& view, QPoint item) {
    const QPoint g = view.mapToGlobal(item);
    return {QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y())};
}

void Shot(QQuickView& view, const QString& folder, const char* name) {
    if (!g_seen->FrameShown())
        Check(false, "a frame shown after the input, before the screenshot");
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
    Check(QTest::qWaitFor([&] { return view.isActive(); }, 5000), "the window is active");
    CWindowSeen seen(view);
    g_seen = &seen;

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
    Check(QTest::qWaitFor([&] { return !view.isExposed(); }, 5000), "the window hidden");
    view.show();
    if (!QTest::qWaitForWindowExposed(&view) || !seen.FrameShown())
        Check(false, "the window shown again");
    // Each step is followed by a shown frame, so the render thread has seen the item go.
    image->setParentItem(nullptr);
    Check(seen.FrameShown(), "a frame without the item");
    delete image;
    Check(seen.FrameShown(), "a frame after the item was destroyed");
    Check(true, "hidden, shown and destroyed");
    return g_failures == 0 ? 0 : 1;
}
