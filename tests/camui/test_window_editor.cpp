// The window editor item without a window: mappings between sensor and item pixels, handle
// rectangles and the hit test, validity, setter refusals, centring, drags and cursors.
#include "EditorProbe.h"
#include "tyx/cam/ui/WindowEditor.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using tyx::cam::ui::WindowEditor;
using Probe = EditorProbe<WindowEditor>;

// addColumn and QFETCH keep each cell of a test table in a QVariant, and this registration lets
// the enum be stored there. It has to stand at global scope, outside the anonymous namespace,
// because it specialises a Qt template.
Q_DECLARE_METATYPE(WindowEditor::ControlPoint)

namespace {

// maxSize 320 by 256; in sub-window mode fullSize 640 by 512 with the area at (100, 50).
void Setup(WindowEditor& editor, QSizeF item, bool subWindow) {
    // Without subWindow the editor keeps its default maxSize, which limitsRefused pins at 320 by
    // 256, so the scale is the item size over that area. With it, the scale is taken from
    // fullSize, and the area's position is added before scaling to item pixels.
    editor.setSize(item);
    if (subWindow) {
        editor.setIsSubWindow(true);
        editor.setFullSize(QSize(640, 512));
        editor.setSubWindowPosition(QPoint(100, 50));
    }
}

} // namespace

// Qt Test runs a slot with a matching _data slot once for each row. The slots that need an editor
// construct their own, so a row starts from the default window, limits and flags and nothing
// carries over from the row before.
class CamUiWindowEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Positions and sizes are rounded separately, not as left and right edges. The expected values
    // therefore come from scaling x, y, width and height one at a time, each with halves going
    // away from zero.
    void realToVisible_data() {
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<bool>("subWindow");
        QTest::addColumn<QRect>("real");
        QTest::addColumn<QRect>("visible");
        QTest::newRow("double") << QSizeF(640, 512) << false << QRect(10, 20, 30, 40)
                                << QRect(20, 40, 60, 80);
        // The 320 by 256 area keeps its proportions: it fills 100 by 80 of a square item, 10 below
        // its top. 8 · 100 / 320 = 2.5, 10 − 2.5 = 7.5 and 16 · 100 / 320 = 5.
        QTest::newRow("halves away from zero")
            << QSizeF(100, 100) << false << QRect(8, -8, 8, 16) << QRect(3, 8, 3, 5);
        // −8 · 100 / 320 = −2.5 becomes −3, and the width 24 · 100 / 320 = 7.5 becomes 8. The
        // height of 1 scales to 0.3125 and collapses to 0, so a mapped rectangle may be empty. The
        // y of 10 is the gap above the area.
        QTest::newRow("negative halves")
            << QSizeF(100, 100) << false << QRect(-8, 0, 24, 1) << QRect(-3, 10, 8, 0);
        // The reference area is 640 by 512, the window moves by (100, 50).
        QTest::newRow("sub-window") << QSizeF(640, 512) << true << QRect(0, 0, 320, 256)
                                    << QRect(100, 50, 320, 256);
        // The scale is 320 / 640 = 0.5. The offset is added before scaling: (−100 + 100) · 0.5 =
        // 0, and likewise −50 + 50 on the other axis.
        QTest::newRow("sub-window scaled")
            << QSizeF(320, 256) << true << QRect(-100, -50, 2, 2) << QRect(0, 0, 1, 1);
        QTest::newRow("zero-size item") << QSizeF(0, 0) << false << QRect(10, 20, 30, 40) << QRect();
        // One zero dimension is enough to give the null rectangle, although the width alone would
        // allow a scale of 2. The point overload is expected to give (0, 0) for the same item.
        QTest::newRow("zero-height item") << QSizeF(640, 0) << false << QRect(10, 20, 30, 40) << QRect();
    }
    void realToVisible() {
        QFETCH(QSizeF, item);
        QFETCH(bool, subWindow);
        QFETCH(QRect, real);
        QFETCH(QRect, visible);
        WindowEditor editor;
        Setup(editor, item, subWindow);
        QCOMPARE(editor.RealToVisible(real), visible);
        // The point overload must agree with the rectangle overload on the corner, including
        // rounding, centring gap and sub-window offset; otherwise a point and the rectangle it
        // belongs to would land on different pixels.
        QCOMPARE(editor.RealToVisible(real.topLeft()), visible.topLeft());
    }

    // The inverse mapping rounds the same way, so sizes are again treated on their own: in the
    // rounding row the width 5 · 0.5 = 2.5 becomes 3 and the height 0.5 becomes 1. Rounding loses
    // detail, so mapping there and back need not restore a rectangle.
    void visibleToReal_data() {
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<bool>("subWindow");
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QRect>("real");
        QTest::newRow("half") << QSizeF(640, 512) << false << QRect(20, 40, 60, 80) << QRect(10, 20, 30, 40);
        // 3 · 320 / 640 = 1.5 and −3 · 256 / 512 = −1.5.
        QTest::newRow("halves away from zero")
            << QSizeF(640, 512) << false << QRect(3, -3, 5, 1) << QRect(2, -2, 3, 1);
        QTest::newRow("sub-window") << QSizeF(640, 512) << true << QRect(100, 50, 320, 256)
                                    << QRect(0, 0, 320, 256);
        QTest::newRow("zero-size item") << QSizeF(0, 0) << false << QRect(20, 40, 60, 80) << QRect();
        // Sub-window mode makes this row sharper: the result must be the null rectangle with its
        // corner at (0, 0), not the corner (−100, −50) that would remain if the offset were still
        // subtracted from a zero position.
        QTest::newRow("zero-width item") << QSizeF(0, 512) << true << QRect(20, 40, 60, 80) << QRect();
    }
    void visibleToReal() {
        QFETCH(QSizeF, item);
        QFETCH(bool, subWindow);
        QFETCH(QRect, visible);
        QFETCH(QRect, real);
        WindowEditor editor;
        Setup(editor, item, subWindow);
        QCOMPARE(editor.VisibleToReal(visible), real);
        QCOMPARE(editor.VisibleToReal(visible.topLeft()), real.topLeft());
    }

    // Each handle is 10 by 10 sensor pixels, starting 5 before the point it marks. The top handle
    // is centred on the window's middle column: 10 + 15 − 5 = 20, and 20 − 5 = 15 for its y.
    void handleRects_data() {
        QTest::addColumn<WindowEditor::ControlPoint>("point");
        QTest::addColumn<QPoint>("topLeft");
        // Window left 10, top 20, right 40, bottom 60; halves of 31 and 41 are 15 and 20.
        QTest::newRow("top") << WindowEditor::CP_TOP << QPoint(20, 15);
        QTest::newRow("left") << WindowEditor::CP_LEFT << QPoint(5, 35);
        // QRect's bottom and right are the last pixels inside, so the far handles are placed from
        // one past them: 60 + 1 − 5 = 56 here, and 40 + 1 − 5 = 36 for the right side.
        QTest::newRow("bottom") << WindowEditor::CP_BOTTOM << QPoint(20, 56);
        QTest::newRow("right") << WindowEditor::CP_RIGHT << QPoint(36, 35);
        QTest::newRow("top-left") << WindowEditor::CP_TOP_LEFT << QPoint(5, 15);
        QTest::newRow("bottom-right") << WindowEditor::CP_BOTTOM_RIGHT << QPoint(36, 56);
        QTest::newRow("top-right") << WindowEditor::CP_TOP_RIGHT << QPoint(36, 15);
        QTest::newRow("bottom-left") << WindowEditor::CP_BOTTOM_LEFT << QPoint(5, 56);
    }
    void handleRects() {
        QFETCH(WindowEditor::ControlPoint, point);
        QFETCH(QPoint, topLeft);
        WindowEditor editor;
        // No item size is set: handle rectangles are in sensor pixels and do not depend on the
        // scale. The odd width and height make the halving round down visibly, which an even
        // window would hide.
        editor.setWindow(QRect(10, 20, 31, 41));
        QCOMPARE(editor.GetCPRect(point), QRect(topLeft, QSize(10, 10)));
        // For CP_MOVE the rectangle is the whole window, not a 10 by 10 handle.
        QCOMPARE(editor.GetCPRect(WindowEditor::CP_MOVE), QRect(10, 20, 31, 41));
    }

    void hitTest_data() {
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<bool>("centeredOnly");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<WindowEditor::ControlPoint>("hit");
        // Window (100, 100) to (199, 149) on a doubled item: the top handle spans visible 290
        // to 309 by 190 to 209, the window 200 to 399 by 200 to 299.
        const QSizeF large(640, 512);
        // This point lies in the top handle and on the first row of the window as well. Handles
        // have to be tested before the interior, or half of each handle would start a move instead
        // of a resize.
        QTest::newRow("top handle") << large << false << QPoint(300, 200) << WindowEditor::CP_TOP;
        QTest::newRow("top handle edge") << large << false << QPoint(309, 209) << WindowEditor::CP_TOP;
        // One pixel past the handle on both axes, and still above the window's first row at 200,
        // so no move is found as a fallback.
        QTest::newRow("top handle past edge") << large << false << QPoint(310, 189) << WindowEditor::CP_NONE;
        QTest::newRow("left handle") << large << false << QPoint(195, 250) << WindowEditor::CP_LEFT;
        QTest::newRow("bottom handle") << large << false << QPoint(300, 295) << WindowEditor::CP_BOTTOM;
        QTest::newRow("right handle") << large << false << QPoint(405, 250) << WindowEditor::CP_RIGHT;
        QTest::newRow("top-left corner") << large << false << QPoint(190, 190) << WindowEditor::CP_TOP_LEFT;
        // The corner handle spans 390 to 409 by 290 to 309, so this is its last pixel. It lies
        // outside the window itself: handles reach 10 visible pixels beyond the edges at this
        // scale.
        QTest::newRow("bottom-right corner")
            << large << false << QPoint(409, 309) << WindowEditor::CP_BOTTOM_RIGHT;
        QTest::newRow("top-right corner") << large << false << QPoint(400, 195) << WindowEditor::CP_TOP_RIGHT;
        QTest::newRow("bottom-left corner")
            << large << false << QPoint(195, 300) << WindowEditor::CP_BOTTOM_LEFT;
        QTest::newRow("inside") << large << false << QPoint(250, 250) << WindowEditor::CP_MOVE;
        // Centring fixes the position, so the interior offers nothing to drag. The next row shows
        // that resizing by the handles stays possible.
        QTest::newRow("inside, centred only") << large << true << QPoint(250, 250) << WindowEditor::CP_NONE;
        QTest::newRow("handle, centred only") << large << true << QPoint(300, 200) << WindowEditor::CP_TOP;
        QTest::newRow("outside") << large << false << QPoint(10, 10) << WindowEditor::CP_NONE;
        // At a tenth every handle is one visible pixel: the top-left one at (10, 10) widens to
        // 6 to 15.
        const QSizeF small(32, 25.6);
        // The handle's sensor corner 95 scales to 9.5 and rounds to 10, with a width of one pixel.
        // Widening to 10 visible pixels, 4 before and 5 after, keeps it reachable on a tiny item.
        QTest::newRow("small item, widened") << small << false << QPoint(6, 6) << WindowEditor::CP_TOP_LEFT;
        QTest::newRow("small item, beyond the widening")
            << small << false << QPoint(5, 6) << WindowEditor::CP_NONE;
        // With no scale the window and its handles have no place on the item, so even a point at
        // the origin must miss. The next row asks the same when only the width is zero.
        QTest::newRow("zero-size item") << QSizeF(0, 0) << false << QPoint(0, 0) << WindowEditor::CP_NONE;
        QTest::newRow("zero-width item")
            << QSizeF(0, 512) << false << QPoint(0, 200) << WindowEditor::CP_NONE;
    }
    void hitTest() {
        QFETCH(QSizeF, item);
        QFETCH(bool, centeredOnly);
        QFETCH(QPoint, at);
        QFETCH(WindowEditor::ControlPoint, hit);
        WindowEditor editor;
        editor.setSize(item);
        editor.setWindow(QRect(100, 100, 100, 50));
        // The flag is set after the window on purpose. Were it set first, setWindow would centre
        // the 100 by 50 window at (110, 103) and the expected pixels of the table would no longer
        // fit.
        editor.setCenteredOnly(centeredOnly);
        QCOMPARE(editor.CPHitTest(at), hit);
    }

    // Rows that expect false break one rule each and satisfy the others, so a rule missing from
    // the check shows up as a single failing row. Size, position, increment and centring are
    // judged together against maxSize, minSize and the flag.
    void validity_data() {
        QTest::addColumn<QSize>("maxSize");
        QTest::addColumn<QPoint>("increment");
        QTest::addColumn<bool>("centeredOnly");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("valid");
        const QSize area(320, 256);
        QTest::newRow("whole area") << area << QPoint(1, 1) << false << QRect(0, 0, 320, 256) << true;
        QTest::newRow("right edge one further")
            << area << QPoint(1, 1) << false << QRect(1, 0, 320, 256) << false;
        QTest::newRow("bottom edge one further")
            << area << QPoint(1, 1) << false << QRect(0, 1, 320, 256) << false;
        // 4 + 316 = 320 ends exactly at the area, and all four values are multiples of 4. Moving
        // left by one more increment in the next row gives 8 + 316 = 324, which is refused by the
        // area and not by the increment.
        QTest::newRow("right edge at the end, on increments")
            << area << QPoint(4, 4) << false << QRect(4, 0, 316, 256) << true;
        QTest::newRow("right edge one increment further")
            << area << QPoint(4, 4) << false << QRect(8, 0, 316, 256) << false;
        // Only the width is too small, 8 against a minimum of 16; the height of 32 passes. One
        // short axis makes the window invalid.
        QTest::newRow("below the minimum") << area << QPoint(1, 1) << false << QRect(0, 0, 8, 32) << false;
        QTest::newRow("left off the increment")
            << area << QPoint(8, 8) << false << QRect(4, 0, 16, 16) << false;
        QTest::newRow("top off the increment")
            << area << QPoint(8, 8) << false << QRect(0, 4, 16, 16) << false;
        QTest::newRow("width off the increment")
            << area << QPoint(8, 8) << false << QRect(0, 0, 20, 16) << false;
        QTest::newRow("height off the increment")
            << area << QPoint(8, 8) << false << QRect(0, 0, 16, 20) << false;
        // (640 − 104) / 2 = 268 → 264, (512 − 104) / 2 = 204 → 200.
        QTest::newRow("centred") << QSize(640, 512) << QPoint(8, 8) << true << QRect(264, 200, 104, 104)
                                 << true;
        // 272 is a multiple of 8 and 272 + 104 = 376 fits in 640, so centring is the only rule
        // broken. The same window without the flag is valid in the following row.
        QTest::newRow("off centre") << QSize(640, 512) << QPoint(8, 8) << true << QRect(272, 200, 104, 104)
                                    << false;
        QTest::newRow("off centre, not centred only")
            << QSize(640, 512) << QPoint(8, 8) << false << QRect(272, 200, 104, 104) << true;
    }
    void validity() {
        QFETCH(QSize, maxSize);
        QFETCH(QPoint, increment);
        QFETCH(bool, centeredOnly);
        QFETCH(QRect, window);
        QFETCH(bool, valid);
        WindowEditor editor;
        editor.setMinSize(QSize(16, 16));
        editor.setMaxSize(maxSize);
        editor.setIncrement(increment);
        editor.setWindow(window);
        // Centring is applied by setWindow; set the flag afterwards to judge the window as it is.
        editor.setCenteredOnly(centeredOnly);
        // setWindow stores windows that break the limits as they are. Validity is reported, not
        // enforced, so callers have to consult isWindowValid; this check also proves that the
        // rectangle judged next is the one from the table.
        QCOMPARE(editor.window(), window);
        QCOMPARE(editor.isWindowValid(), valid);
    }

    // In contrast to limits, which only affect validity, a negative corner or an empty size is not
    // stored at all. The first row equals the default window and shows that setting the same value
    // raises no signal.
    void setWindowRefused_data() {
        QTest::addColumn<QRect>("window");
        QTest::newRow("unchanged") << QRect(0, 0, 320, 256);
        QTest::newRow("negative left") << QRect(-1, 0, 16, 16);
        QTest::newRow("negative top") << QRect(0, -1, 16, 16);
        QTest::newRow("zero width") << QRect(0, 0, 0, 16);
        QTest::newRow("zero height") << QRect(0, 0, 16, 0);
        QTest::newRow("negative width") << QRect(10, 10, -5, 16);
    }
    void setWindowRefused() {
        QFETCH(QRect, window);
        WindowEditor editor;
        QSignalSpy changed(&editor, &WindowEditor::windowChanged);
        editor.setWindow(window);
        // The default window is the whole default area, so a refusal leaves exactly this
        // rectangle.
        QCOMPARE(editor.window(), QRect(0, 0, 320, 256));
        QCOMPARE(changed.count(), 0);
    }

    void setWindowCentres_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("stored");
        // The size stays 100 although it is no multiple of 8; only the position is snapped,
        // downwards: (640 − 100) / 2 = 270 → 264 and (512 − 100) / 2 = 206 → 200.
        QTest::newRow("width 100") << QRect(0, 0, 100, 100) << QRect(264, 200, 100, 100);
        QTest::newRow("size kept, position ignored") << QRect(7, 9, 640, 512) << QRect(0, 0, 640, 512);
        // Wider than the area: (640 − 656) / 2 = −8, a multiple of 8.
        QTest::newRow("wider than the area") << QRect(0, 0, 656, 8) << QRect(-8, 248, 656, 8);
    }
    // The area, increment and flag must be in place before setWindow, since that call computes the
    // position from them. A stored left of −8 shows that the refusal of negative corners looks at
    // the rectangle passed in, not at the centred result.
    void setWindowCentres() {
        QFETCH(QRect, window);
        QFETCH(QRect, stored);
        WindowEditor editor;
        editor.setMaxSize(QSize(640, 512));
        editor.setIncrement(QPoint(8, 8));
        editor.setCenteredOnly(true);
        QSignalSpy changed(&editor, &WindowEditor::windowChanged);
        editor.setWindow(window);
        QCOMPARE(editor.window(), stored);
        QCOMPARE(changed.count(), 1);
    }

    // The signal follows changes of the answer, not calls of the setters. The count is cumulative,
    // so each step is read against the one before.
    void validitySignalled() {
        WindowEditor editor;
        QSignalSpy validity(&editor, &WindowEditor::isWindowValidChanged);
        editor.setWindow(QRect(0, 0, 16, 16));
        QCOMPARE(validity.count(), 0); // valid before and after
        // 310 + 16 = 326 lies beyond the area of 320, so the window is stored but becomes invalid.
        editor.setWindow(QRect(310, 0, 16, 16));
        QCOMPARE(validity.count(), 1);
        QVERIFY(!editor.isWindowValid());
        editor.setCenteredOnly(true); // centring is not applied to the stored window
        QCOMPARE(validity.count(), 1);
        // Dropping the flag removes one reason for being invalid, but the window still passes the
        // right edge, so the answer stays false and the count stays at 1 until the next window.
        editor.setCenteredOnly(false);
        editor.setWindow(QRect(0, 0, 16, 16));
        QCOMPARE(validity.count(), 2);
        // The setter leaves the window at (0, 0) and only judges it anew. A window that was valid
        // can therefore become invalid just by switching the flag on.
        editor.setCenteredOnly(true); // (320 − 16) / 2 = 152 ≠ 0
        QCOMPARE(validity.count(), 3);
    }

    void limitsRefused_data() {
        QTest::addColumn<QSize>("minSize");
        QTest::addColumn<QSize>("maxSize");
        QTest::addColumn<QPoint>("increment");
        QTest::newRow("zero") << QSize(0, 0) << QSize(0, 0) << QPoint(0, 0);
        // A size or increment is taken or refused as a whole: 640 is a usable width, but the zero
        // height keeps the old 320 by 256 in force on both axes.
        QTest::newRow("one axis zero") << QSize(0, 4) << QSize(640, 0) << QPoint(0, 4);
        QTest::newRow("negative") << QSize(-1, 4) << QSize(640, -512) << QPoint(4, -4);
    }
    void limitsRefused() {
        QFETCH(QSize, minSize);
        QFETCH(QSize, maxSize);
        QFETCH(QPoint, increment);
        WindowEditor editor;
        QSignalSpy minSpy(&editor, &WindowEditor::minSizeChanged);
        QSignalSpy maxSpy(&editor, &WindowEditor::maxSizeChanged);
        QSignalSpy incrementSpy(&editor, &WindowEditor::incrementChanged);
        editor.setMinSize(minSize);
        editor.setMaxSize(maxSize);
        editor.setIncrement(increment);
        QCOMPARE(editor.minSize(), QSize(1, 1));
        QCOMPARE(editor.maxSize(), QSize(320, 256));
        QCOMPARE(editor.increment(), QPoint(1, 1));
        QCOMPARE(minSpy.count() + maxSpy.count() + incrementSpy.count(), 0);
    }

    // Each row presses at one point, moves to another and gives the window after that one move.
    // The pointer's offset from the press is applied to the grabbed edge or to the whole window,
    // then snapped to the increment and kept within minimum size and area.
    void drag_data() {
        QTest::addColumn<QPoint>("increment");
        QTest::addColumn<bool>("centeredOnly");
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<QRect>("result");
        // The item is 320 by 256, one visible pixel per sensor pixel.
        const QRect box(0, 0, 100, 100);
        QTest::newRow("right edge to width 103")
            << QPoint(4, 4) << false << box << QPointF(100, 50) << QPointF(103, 50) << QRect(0, 0, 104, 100);
        // 102 lies halfway between 100 and 104 and goes up. With 103 and 101 around it, the three
        // rows pin rounding to the nearest multiple, not always up or down.
        QTest::newRow("right edge to width 102")
            << QPoint(4, 4) << false << box << QPointF(100, 50) << QPointF(102, 50) << QRect(0, 0, 104, 100);
        QTest::newRow("right edge to width 101")
            << QPoint(4, 4) << false << box << QPointF(100, 50) << QPointF(101, 50) << QRect(0, 0, 100, 100);
        QTest::newRow("bottom-right corner beyond the area")
            << QPoint(1, 1) << false << box << QPointF(100, 100) << QPointF(5000, 5000)
            << QRect(0, 0, 320, 256);
        const QRect middle(100, 100, 50, 50);
        // The edges swap roles: the old right edge 149 becomes the left, the dragged edge at 200
        // the right, and 149 to 200 inclusive is 52 wide.
        QTest::newRow("left edge past the right edge") << QPoint(1, 1) << false << middle << QPointF(100, 125)
                                                       << QPointF(200, 125) << QRect(149, 100, 52, 50);
        // After the swap the window would run from 149 to 150, only 2 wide, so it is widened to
        // the minimum of 16 away from the fixed edge.
        QTest::newRow("left edge just past the right edge, minimum width")
            << QPoint(1, 1) << false << middle << QPointF(100, 125) << QPointF(150, 125)
            << QRect(149, 100, 16, 50);
        // Edges 309 to 319 give a width of 11, raised to 16. From 309 that would end at 325, so
        // the window is shifted back to 320 − 16 = 304.
        QTest::newRow("left edge past the right edge at the end of the area")
            << QPoint(1, 1) << false << QRect(260, 100, 50, 50) << QPointF(260, 125) << QPointF(319, 125)
            << QRect(304, 100, 16, 50);
        // The bottom edge stays at 149 while the top stops at 0, which gives a height of 150.
        QTest::newRow("top edge beyond the top") << QPoint(1, 1) << false << middle << QPointF(125, 100)
                                                 << QPointF(125, -900) << QRect(100, 0, 50, 150);
        QTest::newRow("move") << QPoint(1, 1) << false << middle << QPointF(125, 125) << QPointF(135, 120)
                              << QRect(110, 95, 50, 50);
        // The corner moves to (102, 101) and snaps on each axis separately to (104, 100); the size
        // is untouched.
        QTest::newRow("move snapped") << QPoint(4, 4) << false << QRect(100, 100, 40, 40) << QPointF(120, 120)
                                      << QPointF(122, 121) << QRect(104, 100, 40, 40);
        // A move keeps the size and stops the corner instead: 320 − 50 = 270 and 256 − 50 = 206.
        QTest::newRow("move clamped right and below") << QPoint(1, 1) << false << middle << QPointF(125, 125)
                                                      << QPointF(1000, 1000) << QRect(270, 206, 50, 50);
        QTest::newRow("move clamped left and above") << QPoint(1, 1) << false << middle << QPointF(125, 125)
                                                     << QPointF(-1000, -1000) << QRect(0, 0, 50, 50);
        // An offset of 1e12 does not fit an int, so converting it before limiting it would give an
        // unusable value. The result has to be the same as for any drag past those edges.
        QTest::newRow("move far off") << QPoint(1, 1) << false << middle << QPointF(125, 125)
                                      << QPointF(1e12, -1e12) << QRect(270, 0, 50, 50);
        // The top edge becomes the old bottom 149, snapped to 150.
        QTest::newRow("resize far off") << QPoint(3, 3) << false << middle << QPointF(100, 100)
                                        << QPointF(-1e12, 1e12) << QRect(0, 150, 150, 106);
        // Centred on 320 by 256: 100 by 100 sits at (110, 78); its right edge moved by 10 grows
        // the window by 20.
        QTest::newRow("centred, doubled") << QPoint(1, 1) << true << box << QPointF(210, 128)
                                          << QPointF(220, 128) << QRect(100, 78, 120, 100);
        // The width grows on both sides until it fills the area, and the left edge follows to 0.
        // The height keeps its 100, since a side handle changes one axis only. 3e9 is again beyond
        // an int.
        QTest::newRow("centred, beyond the area") << QPoint(1, 1) << true << box << QPointF(210, 128)
                                                  << QPointF(3e9, 128) << QRect(0, 78, 320, 100);
    }
    void drag() {
        QFETCH(QPoint, increment);
        QFETCH(bool, centeredOnly);
        QFETCH(QRect, start);
        QFETCH(QPointF, press);
        QFETCH(QPointF, move);
        QFETCH(QRect, result);
        Probe editor;
        editor.setSize(QSizeF(320, 256));
        // The minimum of 16 is what the swapped-edge rows rely on; the default of 1 would leave
        // their narrow windows as they are.
        editor.setMinSize(QSize(16, 16));
        editor.setIncrement(increment);
        // Here the flag comes before the window, unlike in hitTest, so that setWindow centres the
        // start rectangle. The centred rows press at x 210, which is the right edge only after the
        // box has moved to (110, 78).
        editor.setCenteredOnly(centeredOnly);
        editor.setWindow(start);
        QSignalSpy tracking(&editor, &WindowEditor::trackingChanged);
        QVERIFY(editor.Press(press));
        QVERIFY(editor.tracking());
        QVERIFY(editor.Move(move));
        QCOMPARE(editor.window(), result);
        // Moves recompute from the window at press, so a second move back restores it.
        editor.Move(press);
        QCOMPARE(editor.window(), editor.GetCPRect(WindowEditor::CP_MOVE));
        QVERIFY(editor.Release(move));
        QVERIFY(!editor.tracking());
        // One change at the press and one at the release; the two moves between them must not
        // signal tracking.
        QCOMPARE(tracking.count(), 2);
    }

    void pressWithoutHit() {
        Probe editor;
        editor.setSize(QSizeF(320, 256));
        editor.setWindow(QRect(100, 100, 50, 50));
        // A left press that hits nothing still answers true, but starts no drag. Whether a drag
        // runs has to be read from tracking, and the move and release that follow answer false and
        // leave the window alone.
        QVERIFY(editor.Press(QPointF(10, 10)));
        QVERIFY(!editor.tracking());
        QVERIFY(!editor.Move(QPointF(120, 120)));
        QVERIFY(!editor.Release(QPointF(120, 120)));
        QCOMPARE(editor.window(), QRect(100, 100, 50, 50));
        // The point is inside the window, where a left press would begin a move, so the refusal is
        // due to the button alone.
        QVERIFY(!editor.Press(QPointF(125, 125), Qt::RightButton));
        QVERIFY(!editor.tracking());
    }

    // The editor never gets a size here. The press is at the window's own corner, where a handle
    // would be hit on a sized item, and still no drag begins.
    void zeroSizedItemDrag() {
        Probe editor;
        editor.setWindow(QRect(0, 0, 100, 100));
        QVERIFY(editor.Press(QPointF(0, 0)));
        QVERIFY(!editor.tracking());
        QCOMPARE(editor.window(), QRect(0, 0, 100, 100));
    }

    // Both columns are plain numbers, which pins the values of the enum as well as the mapping and
    // allows a number outside it. The shapes are those of Qt::CursorShape: 0 arrow, 5 vertical, 6
    // horizontal, 7 and 8 the two diagonals, 9 all directions.
    void cursors_data() {
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("shape");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("top") << 1 << 5;
        QTest::newRow("left") << 2 << 6;
        QTest::newRow("bottom") << 3 << 5;
        QTest::newRow("right") << 4 << 6;
        QTest::newRow("top-left") << 5 << 8;
        QTest::newRow("bottom-right") << 6 << 8;
        QTest::newRow("top-right") << 7 << 7;
        QTest::newRow("bottom-left") << 8 << 7;
        QTest::newRow("move") << 9 << 9;
        // A value with no handle behind it falls back to the arrow.
        QTest::newRow("unknown") << 10 << 0;
    }
    void cursors() {
        QFETCH(int, point);
        QFETCH(int, shape);
        QCOMPARE(int(WindowEditor::CursorForControlPoint(WindowEditor::ControlPoint(point))), shape);
    }

    void hoverSetsCursor() {
        Probe editor;
        editor.setSize(QSizeF(320, 256));
        editor.setWindow(QRect(100, 100, 50, 50));
        // No button is pressed: hovering alone runs the hit test and sets the cursor. The
        // fractional position has to be brought to a whole pixel first; the left handle spans 95
        // to 104.
        editor.Hover(QPointF(100.4, 125));
        QCOMPARE(editor.cursor().shape(), Qt::SizeHorCursor);
        editor.Hover(QPointF(125, 125));
        QCOMPARE(editor.cursor().shape(), Qt::SizeAllCursor);
        editor.Hover(QPointF(10, 10));
        QCOMPARE(editor.cursor().shape(), Qt::ArrowCursor);
        editor.Hover(QPointF(149.6, 149.6));
        QCOMPARE(editor.cursor().shape(), Qt::SizeFDiagCursor);
        // The hover before this left a diagonal cursor, so the arrow afterwards can only come from
        // leaving the item.
        editor.Leave();
        QCOMPARE(editor.cursor().shape(), Qt::ArrowCursor);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output is included below, after the
// class definition it refers to.
QTEST_MAIN(CamUiWindowEditorTest)
#include "test_window_editor.moc"
