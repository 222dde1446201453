// The image view's hover tracking, pointer shapes, keys and wheel in an offscreen window, as
// tables over hand-made masks.
#include "InputFixture.h"

#include "tyxir/imageview/Cursors.h"

#include <QPainter>
#include <QSignalSpy>

#include <cmath>

// Fontconfig keeps caches that no pointer leads to once a font is loaded; under LeakSanitizer
// they are reported as the system library's own, not this program's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace t = tyx::ir::imageview::test;
using t::kH;
using t::kW;

namespace {

QList<QPointF> Quad(double l, double t, double r, double b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

const t::SRoiSpec kBox{RoiModel::RECT, Quad(20, 10, 30, 20), QRect(20, 10, 10, 10)};

using HoverKeysTest = t::InputTest;

TEST_F(HoverKeysTest, HoverPositionCursorPixelAndExit) {
    QSignalSpy hover(m_view, &RoiImageView::hoverPosChanged);
    QSignalSpy cursor(m_view, &RoiImageView::cursorPosChanged);
    QSignalSpy entered(m_view, &RoiImageView::entered);
    QSignalSpy exited(m_view, &RoiImageView::exited);
    struct SRow {
        QPointF item;
        QPointF hoverPos;
        QPoint cursorPos;
        int hovers, cursors, enters, exits; // signal counts so far
    };
    const SRow rows[] = {
        {{52, 53}, {0, 0}, {0, 0}, 0, 0, 1, 0}, // entering tracks nothing but the flag
        {{52.5, 53}, {52.5, 53}, {5, 5}, 1, 1, 1, 0},
        {{58.5, 57}, {58.5, 57}, {5, 5}, 2, 1, 1, 0},   // the same pixel: only the position
        {{599, 57}, {599, 57}, {59, 5}, 3, 2, 1, 0},    // the last column is inside
        {{600, 57}, {599, 57}, {59, 5}, 3, 2, 1, 1},    // past it: exited, the last values kept
        {{700, 300}, {599, 57}, {59, 5}, 3, 2, 1, 1},   // further outside: nothing
        {{105, 395}, {105, 395}, {10, 39}, 4, 3, 2, 1}, // back over the last row
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.item.x() << "," << r.item.y());
        MoveTo(r.item);
        EXPECT_EQ(m_view->hoverPos(), r.hoverPos);
        EXPECT_EQ(m_view->cursorPos(), r.cursorPos);
        EXPECT_EQ(hover.count(), r.hovers);
        EXPECT_EQ(cursor.count(), r.cursors);
        EXPECT_EQ(entered.count(), r.enters);
        EXPECT_EQ(exited.count(), r.exits);
    }
}

TEST_F(HoverKeysTest, PointerShapeOfEachPart) {
    // The box's handles (pixel corners 20..30 by 10..20), its body, its rotate handle below it
    // (the name sits top left), and a 45-degree diamond whose first edge runs to the top right.
    Publish({kBox, {RoiModel::RECT, {{45, 12}, {53, 20}, {45, 28}, {37, 20}}, QRect(40, 15, 10, 10)}});
    const Qt::CursorShape rotate = RotateCursorPixmap().isNull() ? Qt::CrossCursor : Qt::BitmapCursor;
    struct SRow {
        const char* name;
        QPointF real; // where the pointer goes, in real coordinates
        bool hFlip;
        RoiImageView::EMODE mode;
        Qt::CursorShape shape;
    };
    const SRow rows[] = {
        {"top-left corner", {20, 10}, false, RoiImageView::EDIT, Qt::SizeFDiagCursor},
        {"top-right corner", {30, 10}, false, RoiImageView::EDIT, Qt::SizeBDiagCursor},
        {"top edge", {25, 10}, false, RoiImageView::EDIT, Qt::SizeVerCursor},
        {"left edge", {20, 15}, false, RoiImageView::EDIT, Qt::SizeHorCursor},
        {"centre handle", {25, 15}, false, RoiImageView::EDIT, Qt::SizeAllCursor},
        {"body", {23.5, 17.5}, false, RoiImageView::EDIT, Qt::SizeAllCursor},
        {"rotate handle", {25.2, 22.2}, false, RoiImageView::EDIT, rotate},
        {"nothing, zoomed", {5.5, 35.5}, false, RoiImageView::EDIT, Qt::OpenHandCursor},
        {"flipped top-left corner", {20, 10}, true, RoiImageView::EDIT, Qt::SizeBDiagCursor},
        {"diamond's top edge", {49, 16}, false, RoiImageView::EDIT, Qt::SizeBDiagCursor},
        {"flipped diamond's top edge", {49, 16}, true, RoiImageView::EDIT, Qt::SizeFDiagCursor},
        {"creation mode", {25, 15}, false, RoiImageView::ADD_RECT, Qt::CrossCursor},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        m_view->setHFlip(r.hFlip);
        m_view->setPan({0, 0});
        m_view->setMode(r.mode);
        MoveTo({1, 1});
        MoveTo(m_view->RealToVisibleF(r.real) + QPointF(0.5, 0.5));
        EXPECT_EQ(m_view->cursor().shape(), r.shape);
    }
    // In fit mode nothing under the pointer leaves the window's own shape.
    m_view->setHFlip(false);
    m_view->setMode(RoiImageView::EDIT);
    m_view->setZoom(0);
    MoveTo({790, 590});
    MoveTo(m_view->RealToVisibleF({5.5, 35.5}));
    EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HoverKeysTest, HoveredRoiRemovedLeavesNoDanglingModel) {
    Publish({kBox});
    Move({25, 15});
    m_list.removeRoi(Model(1));
    // The shape update reads no deleted model.
    m_view->UpdateCursor();
    QTest::keyPress(m_window.get(), Qt::Key_Space);
    QTest::keyRelease(m_window.get(), Qt::Key_Space);
    EXPECT_EQ(m_view->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(HoverKeysTest, PickerKeys) {
    m_view->setBadPixelPickerEnabled(true);
    Move({59, 0});
    Press({59, 0});
    Release({59, 0});
    ASSERT_EQ(m_view->badPixelCursor(), QPoint(59, 0));
    QSignalSpy toggle(m_view, &RoiImageView::badPixelToggle);
    struct SRow {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool consumed;
        QPoint after;
    };
    const SRow rows[] = {
        {Qt::Key_Right, {}, true, {59, 0}},
        {Qt::Key_Up, {}, true, {59, 0}},
        {Qt::Key_Left, {}, true, {58, 0}},
        {Qt::Key_Down, {}, true, {58, 1}},
        {Qt::Key_Right, Qt::ShiftModifier, false, {58, 1}},
        {Qt::Key_Space, {}, true, {58, 1}},
        {Qt::Key_Tab, {}, false, {58, 1}},
        {Qt::Key_Backspace, {}, false, {58, 1}},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(SendKey(QEvent::KeyPress, r.key, r.modifiers), r.consumed);
        EXPECT_EQ(m_view->badPixelCursor(), r.after);
    }
    EXPECT_EQ(toggle.count(), 1);
    for (int i = 0; i < 50; ++i)
        SendKey(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(m_view->badPixelCursor(), QPoint(58, kH - 1));
}

TEST_F(HoverKeysTest, PickerCentresItsCursor) {
    m_view->setRealSize({641, 481});
    m_view->setBadPixelPickerEnabled(true);
    EXPECT_EQ(m_view->badPixelCursor(), QPoint(320, 240));
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    m_view->setBadPixelPickerEnabled(false);
    EXPECT_EQ(m_view->badPixelCursor(), QPoint(320, 240));
}

TEST_F(HoverKeysTest, PipKeys) {
    m_view->setPipRoi(QRect(0, 10, 10, 10));
    m_view->setPipRoiEditorEnabled(true);
    struct SRow {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool consumed;
        QRect after;
    };
    const SRow rows[] = {
        {Qt::Key_Left, {}, true, QRect(0, 10, 10, 10)},
        {Qt::Key_Down, {}, true, QRect(0, 11, 10, 10)},
        {Qt::Key_Up, {}, true, QRect(0, 10, 10, 10)},
        {Qt::Key_Right, {}, true, QRect(1, 10, 10, 10)},
        {Qt::Key_Left, Qt::ControlModifier, false, QRect(1, 10, 10, 10)},
        {Qt::Key_Space, {}, false, QRect(1, 10, 10, 10)},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(SendKey(QEvent::KeyPress, r.key, r.modifiers), r.consumed);
        EXPECT_EQ(m_view->pipRoi(), r.after);
    }
    // The window's bottom may reach the height, no further.
    m_view->setPipRoi(QRect(QPoint(0, 30), QPoint(10, kH - 1)));
    SendKey(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(m_view->pipRoi().bottom(), kH);
    SendKey(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(m_view->pipRoi().bottom(), kH);
}

TEST_F(HoverKeysTest, EditingKeys) {
    Publish({kBox, {RoiModel::RECT, Quad(40, 30, 45, 35), QRect(40, 30, 5, 5)}});
    struct SRow {
        const char* name;
        Qt::Key key;
        bool consumed;
        int active;         // list index of the active ROI afterwards
        QList<QPointF> box; // ROI 1's points afterwards
    };
    m_list.setActiveRoi(Model(2));
    m_list.singleSelectRoi(Model(2));
    const SRow rows[] = {
        {"tab wraps to the image", Qt::Key_Tab, true, 0, kBox.points},
        {"tab on", Qt::Key_Tab, true, 1, kBox.points},
        {"right nudges the selected", Qt::Key_Right, true, 1, Quad(21, 10, 31, 20)},
        {"up", Qt::Key_Up, true, 1, Quad(21, 9, 31, 19)},
        {"escape passed on", Qt::Key_Escape, false, 1, Quad(21, 9, 31, 19)},
        {"space passed on", Qt::Key_Space, false, 1, Quad(21, 9, 31, 19)},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SendKey(QEvent::KeyPress, r.key), r.consumed);
        EXPECT_EQ(m_list.activeRoi(), Model(r.active));
        EXPECT_EQ(Model(1)->points(), r.box);
    }
    // Space held: a left press on the box pans instead of dragging it.
    const QPointF pan = m_view->pan();
    Move({25, 15});
    Press({25, 15});
    Move({27, 17});
    Release({27, 17});
    EXPECT_EQ(Model(1)->points(), Quad(21, 9, 31, 19));
    EXPECT_EQ(m_view->pan(), pan + QPointF(-20, -20));
    EXPECT_TRUE(SendKey(QEvent::KeyRelease, Qt::Key_Space));
    // During a drag the arrows are consumed and move nothing.
    m_view->setPan({0, 0});
    Move({25, 15});
    Press({25, 15});
    EXPECT_TRUE(SendKey(QEvent::KeyPress, Qt::Key_Left));
    Release({25, 15});
    EXPECT_EQ(Model(1)->points(), Quad(21, 9, 31, 19));
    // With no ROI active Tab selects index 1; Backspace removes the selected ROI.
    m_list.setActiveRoi(nullptr);
    EXPECT_TRUE(SendKey(QEvent::KeyPress, Qt::Key_Tab));
    EXPECT_EQ(m_list.activeRoi(), Model(1));
    EXPECT_TRUE(SendKey(QEvent::KeyPress, Qt::Key_Backspace));
    EXPECT_EQ(Count(), 2);
    // Without a list Backspace is still consumed.
    m_view->setRois(nullptr);
    EXPECT_TRUE(SendKey(QEvent::KeyPress, Qt::Key_Backspace));
    EXPECT_TRUE(SendKey(QEvent::KeyPress, Qt::Key_Tab));
}

TEST_F(HoverKeysTest, AutoFocusRectangle) {
    const auto paint = [this] {
        QImage out(800, 600, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        m_view->paint(&painter);
        return out;
    };
    const QImage hidden = paint();
    // Corners (10, 20) and (14, 24): the outline runs along item pixels 100 to 150.
    m_view->showAutoFocusRoi(10, 20, 5, 5);
    const QImage shown = paint();
    EXPECT_NE(shown.pixel(100, 220), hidden.pixel(100, 220));
    EXPECT_EQ(shown.pixel(170, 220), hidden.pixel(170, 220));
    m_view->hideAutoFocusRoi();
    EXPECT_EQ(paint(), hidden);
}

// The zoom after each notch, as the steps and their snapping give it in double precision.
TEST_F(HoverKeysTest, WheelSequences) {
    QImage frame(2000, 1500, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    m_view->setImage(frame);
    m_view->setZoomImpl(1.0);
    m_view->setPan({0, 0});
    const double up[] = {1.1, 1.3, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.4, 2.5,
                         2.6, 2.7, 2.9, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.4, 4.6,
                         4.8, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5, 8.0, 8.5, 9.0, 9.5, 10.0};
    const QPointF at(400.3, 300.6);
    const QPoint under = m_view->VisibleToReal(at);
    for (const double z : up) {
        Wheel(at, 120);
        EXPECT_NEAR(m_view->zoom(), z, 1e-9);
        EXPECT_EQ(m_view->VisibleToReal(at), under) << z;
    }
    const double down[] = {9.5, 9.0, 8.5, 8.0, 7.5, 7.0, 6.5, 6.0, 5.5, 5.0, 4.5, 4.3, 4.1, 3.8,
                           3.6, 3.4, 3.1, 2.9, 2.8, 2.6, 2.5, 2.4, 2.3, 2.1, 2.0, 1.9, 1.8, 1.7,
                           1.5, 1.4, 1.2, 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.1, 0.1};
    for (const double z : down) {
        Wheel(at, -120);
        EXPECT_NEAR(m_view->zoom(), z, 1e-9);
    }
    // Two notches at once from 1.0.
    m_view->setZoomImpl(1.0);
    Wheel(at, 240);
    EXPECT_NEAR(m_view->zoom(), 1.2, 1e-9);
    // No turn in fit mode: zoom mode at the fitted scale rounded down to a tenth.
    m_view->setZoom(0);
    const double fitted = m_view->actualZoom();
    Wheel(at, 0);
    EXPECT_NEAR(m_view->zoom(), std::floor(fitted * 10) / 10, 1e-9);
    EXPECT_EQ(m_view->VisibleToReal(at), m_view->VisibleToReal(at));
}

TEST_F(HoverKeysTest, PickerOwnerSeam) {
    const int first = m_view->takeBadPixelPicker();
    EXPECT_NE(first, 0);
    EXPECT_TRUE(m_view->badPixelPickerTaken());
    EXPECT_EQ(m_view->takeBadPixelPicker(), 0);
    m_view->setBadPixelPickerEnabled(true);
    // A stale or made-up token does nothing.
    m_view->giveBackBadPixelPicker(0);
    m_view->giveBackBadPixelPicker(first + 1);
    EXPECT_TRUE(m_view->badPixelPickerEnabled());
    m_view->giveBackBadPixelPicker(first);
    EXPECT_FALSE(m_view->badPixelPickerTaken());
    EXPECT_FALSE(m_view->badPixelPickerEnabled());
    const int second = m_view->takeBadPixelPicker();
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    m_view->setBadPixelPickerEnabled(true);
    m_view->giveBackBadPixelPicker(first);
    EXPECT_TRUE(m_view->badPixelPickerEnabled());
    EXPECT_TRUE(m_view->badPixelPickerTaken());
}

} // namespace

namespace {

// Shift pressed and released during a creation drag re-evaluates the edit without a pointer move:
// the rectangle becomes a square (the mean of the two extents) and returns.
TEST_F(HoverKeysTest, ShiftReevaluatesTheDragAtOnce) {
    m_view->setMode(RoiImageView::ADD_RECT);
    Move({5, 5});
    Press({5, 5});
    Move({15, 9});
    RoiModel* rect = m_list.activeRoi();
    ASSERT_EQ(rect->points(), Quad(5, 5, 15, 9));
    // As the platform sends them: the state before the key, which QKeyEvent turns into the state
    // after it for the modifier keys themselves.
    EXPECT_FALSE(SendKey(QEvent::KeyPress, Qt::Key_Shift));
    EXPECT_EQ(rect->points(), Quad(5, 5, 12, 12));
    SendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(rect->points(), Quad(5, 5, 15, 9));
    Release({15, 9});
}

} // namespace
