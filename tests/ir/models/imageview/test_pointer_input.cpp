// The image view's pointer handling in an offscreen window: one table of press, move and release
// scripts over hand-made masks, the hit tests' precedence and reach, and the gestures whose ROI
// goes away while they run.
#include "InputFixture.h"

#include <QSignalSpy>

#include <functional>
#include <string>

namespace t = tyx::ir::imageview::test;
using t::kH;
using t::kW;

namespace {

using Points = QList<QPointF>;

struct SStep {
    enum EKind { move, press, release, key } kind;
    QPoint pixel;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = {};
    Qt::Key keyCode = Qt::Key_unknown;
};

SStep M(int x, int y, Qt::KeyboardModifiers m = {}) {
    return {SStep::move, {x, y}, Qt::NoButton, m};
}
SStep P(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    return {SStep::press, {x, y}, b, m};
}
SStep R(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    return {SStep::release, {x, y}, b};
}

// A rectangle's four corners from its top-left and bottom-right pixel corners.
Points Quad(double l, double t, double r, double b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

struct SScript {
    const char* name;
    RoiImageView::EMODE mode;
    std::vector<t::SRoiSpec> rois; // after the whole-image ROI
    std::vector<SStep> steps;
    int count;                     // ROIs in the list afterwards, the whole-image ROI included
    int checked;                   // which ROI's points are compared (0: none)
    Points points;                 // its points afterwards
    RoiImageView::EMODE modeAfter; // the mode afterwards
    int active = -1;               // list index of the active ROI afterwards (-1: not checked)
};

// A triangle, a two-vertex multi-line and a four-vertex polygon, each with a mask along its
// outline's first column.
const t::SRoiSpec kTriangle{RoiModel::POLYGON, {{10, 10}, {30, 10}, {20, 25}}, QRect(10, 10, 21, 1)};
const t::SRoiSpec kTwoLine{RoiModel::MULTI_LINE, {{10, 30}, {40, 30}}, QRect(10, 30, 31, 1)};
const t::SRoiSpec kFourGon{RoiModel::POLYGON, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, QRect(10, 10, 21, 1)};
const t::SRoiSpec kBox{RoiModel::RECT, Quad(20, 10, 30, 20), QRect(20, 10, 10, 10)};

class PointerInputTest : public t::InputTest {
protected:
    void Run(const std::vector<SStep>& steps) {
        for (const SStep& s : steps) {
            switch (s.kind) {
            case SStep::move:
                Move(s.pixel, s.modifiers);
                break;
            case SStep::press:
                Press(s.pixel, s.button, s.modifiers);
                break;
            case SStep::release:
                Release(s.pixel, s.button, s.modifiers);
                break;
            case SStep::key:
                Key(s.keyCode, s.modifiers);
                break;
            }
        }
    }
};

TEST_F(PointerInputTest, Scripts) {
    const auto S = Qt::ShiftModifier;
    const auto Right = Qt::RightButton;
    const auto Middle = Qt::MiddleButton;
    using V = RoiImageView;
    const SScript scripts[] = {
        // Creation of every kind: the press pixel is the top-left (or the first point), the
        // drag moves the bottom-right corner, the end point or the whole cursor.
        {"click-only rect", V::ADD_RECT, {}, {M(5, 6), P(5, 6), R(5, 6)}, 2, 1, Quad(5, 6, 5, 6), V::EDIT, 1},
        {"rect drag",
         V::ADD_RECT,
         {},
         {M(5, 6), P(5, 6), M(9, 8), R(9, 8)},
         2,
         1,
         Quad(5, 6, 9, 8),
         V::EDIT,
         1},
        {"ellipse drag",
         V::ADD_ELLIPSE,
         {},
         {M(5, 6), P(5, 6), M(9, 8), R(9, 8)},
         2,
         1,
         Quad(5, 6, 9, 8),
         V::EDIT},
        {"square drag",
         V::ADD_SQUARE,
         {},
         {M(5, 6), P(5, 6), M(9, 10), R(9, 10)},
         2,
         1,
         Quad(5, 6, 9, 10),
         V::EDIT},
        {"circle drag",
         V::ADD_CIRCLE,
         {},
         {M(5, 6), P(5, 6), M(9, 10), R(9, 10)},
         2,
         1,
         Quad(5, 6, 9, 10),
         V::EDIT},
        {"line drag",
         V::ADD_LINE,
         {},
         {M(5, 6), P(5, 6), M(12, 8), R(12, 8)},
         2,
         1,
         {{5, 6}, {12, 8}},
         V::EDIT},
        {"cursor follows",
         V::ADD_CURSOR,
         {},
         {M(5, 6), P(5, 6), M(12, 8), R(12, 8)},
         2,
         1,
         {{12, 8}},
         V::EDIT},
        {"measurement cursor",
         V::ADD_MEASUREMENT_CURSOR,
         {},
         {M(5, 6), P(5, 6), R(5, 6)},
         2,
         1,
         {{5, 6}},
         V::EDIT},
        {"crosshair", V::ADD_CROSSHAIR, {}, {M(5, 6), P(5, 6), M(7, 6), R(7, 6)}, 2, 1, {{7, 6}}, V::EDIT},
        {"no creation off the image", V::ADD_RECT, {}, {M(65, 6), P(65, 6), R(65, 6)}, 1, 0, {}, V::ADD_RECT},
        // Multi-lines and polygons: the floating vertex is dropped at the right press; too few
        // vertices remove the ROI.
        {"multi-line of one vertex removed",
         V::ADD_MULTI_LINE,
         {},
         {M(5, 5), P(5, 5), R(5, 5), P(5, 5, Right)},
         1,
         0,
         {},
         V::EDIT,
         0},
        {"multi-line of two kept",
         V::ADD_MULTI_LINE,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7), P(9, 7), R(9, 7), M(12, 7), P(12, 7, Right)},
         2,
         1,
         {{5, 5}, {9, 7}},
         V::EDIT},
        {"multi-line vertex axis-locked",
         V::ADD_MULTI_LINE,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7, S), P(9, 7, Qt::LeftButton, S), R(9, 7), P(9, 7, Right)},
         2,
         1,
         {{5, 5}, {9, 5}},
         V::EDIT},
        {"multi-line ignores a press off the image",
         V::ADD_MULTI_LINE,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7), P(9, 7), R(9, 7), M(65, 7), P(65, 7), R(65, 7), M(12, 7),
          P(12, 7, Right)},
         2,
         1,
         {{5, 5}, {9, 7}},
         V::EDIT},
        {"right press off the image goes on",
         V::ADD_MULTI_LINE,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7), P(9, 7), R(9, 7), M(65, 7), P(65, 7, Right), M(12, 9), P(12, 9),
          R(12, 9), P(12, 9, Right)},
         2,
         1,
         {{5, 5}, {9, 7}, {12, 9}},
         V::EDIT},
        {"polygon of two removed",
         V::ADD_POLYGON,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7), P(9, 7), R(9, 7), P(9, 7, Right)},
         1,
         0,
         {},
         V::EDIT},
        {"triangle kept, vertex off the image taken",
         V::ADD_POLYGON,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7), P(9, 7), R(9, 7), M(65, 9), P(65, 9), R(65, 9), M(7, 9),
          P(7, 9, Right)},
         2,
         1,
         {{5, 5}, {9, 7}, {65, 9}},
         V::EDIT},
        {"polygon press takes the pixel, not the lock",
         V::ADD_POLYGON,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7, S), P(9, 7, Qt::LeftButton, S), R(9, 7), M(5, 9), P(5, 9),
          R(5, 9), P(5, 9, Right)},
         2,
         1,
         {{5, 5}, {9, 7}, {5, 9}},
         V::EDIT},
        {"middle pan during a build",
         V::ADD_POLYGON,
         {},
         {M(5, 5), P(5, 5), R(5, 5), M(9, 7), P(9, 7), R(9, 7), P(18, 20, Middle), M(20, 20),
          R(20, 20, Middle), M(7, 9), P(7, 9), R(7, 9), P(7, 9, Right)},
         2,
         1,
         {{5, 5}, {9, 7}, {5, 9}},
         V::EDIT},
        // Freehand: fewer than 3 points at the release remove the stroke.
        {"freehand of two points removed",
         V::ADD_FREEHAND,
         {},
         {M(5, 5), P(5, 5), M(6, 5), M(6, 5), R(6, 5)},
         1,
         0,
         {},
         V::EDIT},
        {"freehand kept",
         V::ADD_FREEHAND,
         {},
         {M(5, 5), P(5, 5), M(6, 5), M(6, 6), M(6, 6), R(6, 6)},
         2,
         1,
         {{5, 5}, {6, 5}, {6, 6}},
         V::EDIT},
        // Vertex removal and insertion.
        {"triangle keeps its vertex",
         V::ADD_REMOVE_POINT,
         {kTriangle},
         {M(30, 10), P(30, 10), R(30, 10)},
         2,
         1,
         kTriangle.points,
         V::ADD_REMOVE_POINT,
         0},
        {"two-vertex multi-line keeps its vertex",
         V::ADD_REMOVE_POINT,
         {kTwoLine},
         {M(40, 30), P(40, 30), R(40, 30)},
         2,
         1,
         kTwoLine.points,
         V::ADD_REMOVE_POINT},
        {"four-vertex polygon loses one",
         V::ADD_REMOVE_POINT,
         {kFourGon},
         {M(30, 30), P(30, 30), R(30, 30)},
         2,
         1,
         {{10, 10}, {30, 10}, {10, 30}},
         V::ADD_REMOVE_POINT,
         0},
        {"insert after the nearest segment and drag",
         V::ADD_REMOVE_POINT,
         {kTriangle},
         {M(21, 10), P(21, 10), M(22, 6), R(22, 6)},
         2,
         1,
         {{10, 10}, {22, 6}, {30, 10}, {20, 25}},
         V::ADD_REMOVE_POINT,
         0},
        // ROTATE: about the centre of the bounds, (25, 15) for the box; a quarter turn back.
        {"rotate a quarter",
         V::ROTATE,
         {kBox},
         {M(29, 15), P(29, 15), M(25, 11), R(25, 11)},
         2,
         1,
         {{20, 20}, {20, 10}, {30, 10}, {30, 20}},
         V::ROTATE,
         1},
        {"rotate pressed on the centre turns from where it leaves",
         V::ROTATE,
         {kBox},
         {M(25, 15), P(25, 15), M(29, 15), M(25, 11), R(25, 11)},
         2,
         1,
         {{20, 20}, {20, 10}, {30, 10}, {30, 20}},
         V::ROTATE,
         1},
        {"rotate on nothing",
         V::ROTATE,
         {kBox},
         {M(50, 35), P(50, 35), M(45, 30), R(45, 30)},
         2,
         1,
         kBox.points,
         V::ROTATE,
         0},
        // EDIT: a body drag moves the ROI; a press on nothing activates the image ROI and pans.
        {"body drag",
         V::EDIT,
         {kBox},
         {M(25, 15), P(25, 15), M(27, 16), R(27, 16)},
         2,
         1,
         Quad(22, 11, 32, 21),
         V::EDIT,
         1},
        {"press on nothing",
         V::EDIT,
         {kBox},
         {M(50, 35), P(50, 35), M(45, 30), R(45, 30)},
         2,
         1,
         kBox.points,
         V::EDIT,
         0},
        {"select is inert",
         V::SELECT,
         {kBox},
         {M(25, 15), P(25, 15), M(27, 16), R(27, 16), P(27, 16, Right)},
         2,
         1,
         kBox.points,
         V::SELECT,
         0},
    };
    for (const SScript& s : scripts) {
        SCOPED_TRACE(s.name);
        Publish(s.rois);
        m_view->setPan({0, 0});
        m_view->setMode(s.mode);
        Run(s.steps);
        ASSERT_EQ(Count(), s.count);
        if (s.checked > 0) {
            EXPECT_EQ(Model(s.checked)->points(), s.points);
        }
        EXPECT_EQ(m_view->mode(), s.modeAfter);
        if (s.active >= 0) {
            EXPECT_EQ(m_list.activeRoi(), Model(s.active));
        }
        // Every script leaves the pointer up over the image and no gesture behind: a hover
        // move in EDIT mode then posts nothing.
        Release({1, 1});
        m_view->setMode(RoiImageView::EDIT);
        Release({1, 1});
    }
}

TEST_F(PointerInputTest, PanDuringBuildMovesTheView) {
    m_view->setMode(RoiImageView::ADD_POLYGON);
    Click({5, 5});
    const QPointF pan = m_view->pan();
    Move({18, 19});
    Press({18, 19}, Qt::MiddleButton);
    Move({20, 20});
    EXPECT_EQ(m_view->pan(), pan + QPointF(-20, -10));
    Release({20, 20}, Qt::MiddleButton);
    EXPECT_EQ(m_view->mode(), RoiImageView::ADD_POLYGON);
}

TEST_F(PointerInputTest, PipWindowGrabInversionAndClamps) {
    m_view->setPipRoi(QRect(QPoint(10, 10), QPoint(20, 18)));
    m_view->setPipRoiEditorEnabled(true);
    QSignalSpy changed(m_view, &RoiImageView::pipRoiChanged);
    // A press 5 pixels outside the bottom-right corner grabs it; dragged past the top-left corner
    // the window turns inside out until the release.
    Move({25, 23});
    Press({25, 23});
    Move({10, 5});
    // Stored inside out (left 10, right 5); the getter shows it as QRect normalizes it.
    EXPECT_EQ(m_view->pipRoi(), QRect(QPoint(10, 10), QPoint(5, 0)).normalized());
    Release({10, 5});
    EXPECT_EQ(m_view->pipRoi(), QRect(QPoint(6, 1), QPoint(9, 9)));
    EXPECT_EQ(changed.count(), 1);
    // The whole window dragged far right and down stops at the size, one past the last pixel,
    // and far left and up at 0.
    m_view->setPipRoi(QRect(QPoint(10, 10), QPoint(30, 25)));
    Move({20, 17});
    Press({20, 17});
    Move({59, 39});
    EXPECT_EQ(m_view->pipRoi(), QRect(QPoint(49, 32), QPoint(kW, kH)));
    Move({0, 0});
    EXPECT_EQ(m_view->pipRoi(), QRect(QPoint(0, 0), QPoint(10, 8)));
    Release({0, 0});
    // A press off the window switches the editor off.
    Click({40, 30});
    EXPECT_FALSE(m_view->pipRoiEditorEnabled());
}

TEST_F(PointerInputTest, PickerDragLeavingTheImageKeepsTheLastPixel) {
    m_view->setBadPixelPickerEnabled(true);
    QSignalSpy cursor(m_view, &RoiImageView::badPixelCursorChanged);
    Move({5, 5});
    Press({5, 5});
    Move({59, 6});
    Move({65, 7});
    Release({65, 7});
    EXPECT_EQ(m_view->badPixelCursor(), QPoint(59, 6));
    EXPECT_EQ(cursor.count(), 2);
    // Right presses and presses off the image do nothing.
    Click({10, 10}, Qt::RightButton);
    Click({65, 10});
    EXPECT_EQ(m_view->badPixelCursor(), QPoint(59, 6));
    EXPECT_EQ(Count(), 1);
}

TEST_F(PointerInputTest, HitTestPrecedenceAndReach) {
    // ROI 1's body covers ROI 2's top-left handle; ROI 3 overlaps ROI 1's body.
    Publish({{RoiModel::RECT, Quad(0, 0, 1, 1), QRect(10, 10, 15, 15)},
             {RoiModel::RECT, Quad(15, 15, 19, 19), QRect(15, 15, 5, 5)},
             {RoiModel::RECT, Quad(50, 0, 51, 1), QRect(12, 12, 5, 5)}});
    RoiModel* roi = nullptr;
    int part = 0;
    ASSERT_TRUE(m_view->RoiHitTest({15, 15}, roi, part));
    EXPECT_EQ(roi, Model(2));
    EXPECT_EQ(part, CP_TOP_LEFT);
    ASSERT_TRUE(m_view->RoiHitTest({13, 13}, roi, part));
    EXPECT_EQ(roi, Model(1));
    EXPECT_EQ(part, CP_BODY);

    // One marked pixel at (30, 20): the near window reaches r left and up, r - 1 right and down.
    struct SReach {
        RoiModel::ETYPE type;
        QPoint pointer;
        bool hit;
    };
    const SReach reach[] = {
        {RoiModel::RECT, {35, 20}, true},  {RoiModel::RECT, {36, 20}, false},
        {RoiModel::RECT, {30, 25}, true},  {RoiModel::RECT, {30, 26}, false},
        {RoiModel::RECT, {26, 20}, true},  {RoiModel::RECT, {25, 20}, false},
        {RoiModel::RECT, {30, 16}, true},  {RoiModel::RECT, {30, 15}, false},
        {RoiModel::LINE, {40, 20}, true},  {RoiModel::LINE, {41, 20}, false},
        {RoiModel::LINE, {21, 20}, true},  {RoiModel::LINE, {20, 20}, false},
        {RoiModel::RECT, {-3, 20}, false}, {RoiModel::LINE, {30, 30}, true},
        {RoiModel::LINE, {30, 10}, false},
    };
    for (const SReach& r : reach) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.pointer.x() << "," << r.pointer.y());
        // The ROI's own points lie far from the probes, so only the mask decides.
        Publish({{r.type, r.type == RoiModel::LINE ? Points{{2, 38}, {3, 38}} : Quad(1, 36, 2, 37),
                  QRect(30, 20, 1, 1)}});
        EXPECT_EQ(m_view->RoiHitTest(r.pointer, roi, part), r.hit);
        EXPECT_EQ(roi, r.hit ? Model(1) : nullptr);
    }
    // Isotherm and whole-image ROIs are never hit; without a list nothing is, part -1.
    Publish({{RoiModel::ISOTHERM, {}, QRect(0, 0, kW, kH)}});
    EXPECT_FALSE(m_view->RoiHitTest({5, 5}, roi, part));
    m_view->setRois(nullptr);
    part = 3;
    EXPECT_FALSE(m_view->RoiHitTest({5, 5}, roi, part));
    EXPECT_EQ(part, CP_BODY);
    int index = 7;
    bool add = true;
    EXPECT_FALSE(m_view->AddRemovePointHitTest({5, 5}, roi, index, add));
    EXPECT_EQ(index, 7);
}

TEST_F(PointerInputTest, RemovedDraggedRoiLeavesTheImageRoiUntouched) {
    Publish({kBox});
    const Points image = Model(0)->points();
    Move({25, 15});
    Press({25, 15});
    Move({26, 15});
    m_list.removeRoi(Model(1));
    ASSERT_EQ(m_list.activeRoi(), Model(0));
    Move({30, 18});
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    Release({30, 18});
    EXPECT_EQ(Model(0)->points(), image);
    EXPECT_EQ(Count(), 1);
}

TEST_F(PointerInputTest, GestureEndsWhenItsRoiStopsBeingActive) {
    Publish({kBox, {RoiModel::RECT, Quad(40, 30, 45, 35), QRect(40, 30, 5, 5)}});
    const Points other = Model(2)->points();
    Move({25, 15});
    Press({25, 15});
    m_list.setActiveRoi(Model(2));
    Move({28, 17});
    Release({28, 17});
    EXPECT_EQ(Model(2)->points(), other);
    EXPECT_EQ(Model(1)->points(), kBox.points);
    // A rebuilt list mid-build: the building ends and writes into none of the new models.
    m_view->setMode(RoiImageView::ADD_POLYGON);
    Click({5, 5});
    Publish({kBox});
    m_list.setActiveRoi(Model(1));
    Move({8, 8});
    Click({9, 9});
    EXPECT_EQ(Model(1)->points(), kBox.points);
}

TEST_F(PointerInputTest, LosingTheGrabEndsTheDrag) {
    Publish({kBox});
    Move({25, 15});
    Press({25, 15});
    Move({26, 15});
    m_view->ungrabMouse();
    const Points after = Model(1)->points();
    Move({30, 18});
    EXPECT_EQ(Model(1)->points(), after);
    m_view->setMode(RoiImageView::ADD_RECT);
    Move({5, 5});
    Press({5, 5});
    m_view->ungrabMouse();
    // The creation ended as its release would: back in EDIT mode.
    EXPECT_EQ(m_view->mode(), RoiImageView::EDIT);
}

TEST_F(PointerInputTest, FocusLossClearsTheSpaceState) {
    Publish({kBox});
    Move({25, 15});
    QTest::keyPress(m_window.get(), Qt::Key_Space);
    QQuickItem other(m_window->contentItem());
    other.forceActiveFocus();
    ASSERT_FALSE(m_view->hasActiveFocus());
    // With Space still counted as held the press would pan; now it drags the box.
    Drag({25, 15}, {26, 16});
    EXPECT_EQ(Model(1)->points(), Quad(21, 11, 31, 21));
}

TEST_F(PointerInputTest, StillPointerDuringABuildPostsNothing) {
    m_view->setMode(RoiImageView::ADD_MULTI_LINE);
    Click({5, 5});
    RoiModel* built = m_list.activeRoi();
    ASSERT_NE(built, Model(0));
    QSignalSpy points(built, &RoiModel::pointsChanged);
    Move({9, 9});
    EXPECT_EQ(points.count(), 1);
    // Item moves inside one image pixel, and Shift-locked moves that land on the same vertex.
    for (const QPointF item : {QPointF(92, 92), QPointF(98, 97), QPointF(95, 91)}) {
        QMouseEvent e(QEvent::MouseMove, item, item, m_window->mapToGlobal(item), Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(m_window.get(), &e);
    }
    Move({9, 5}, Qt::ShiftModifier);
    Move({9, 6}, Qt::ShiftModifier);
    EXPECT_EQ(points.count(), 2);
    EXPECT_EQ(built->points().value(1), QPointF(9, 5));
}

TEST_F(PointerInputTest, EmptyImageOrZeroSizeChangesNothing) {
    Publish({kBox});
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 0) {
            m_view->setImage(QImage());
        } else {
            QImage frame(kW, kH, QImage::Format_RGB32);
            m_view->setImage(frame);
            m_view->setZoom(0);
            m_view->setSize({0, 0});
        }
        const QPointF pan = m_view->pan();
        const double zoom = m_view->zoom();
        for (RoiImageView::EMODE mode :
             {RoiImageView::EDIT, RoiImageView::ADD_RECT, RoiImageView::ADD_POLYGON}) {
            m_view->setMode(mode);
            Drag({25, 15}, {27, 16});
            Click({25, 15}, Qt::MiddleButton);
            Wheel({250, 150}, 120);
            EXPECT_EQ(Count(), 2);
            EXPECT_EQ(Model(1)->points(), kBox.points);
            EXPECT_EQ(m_view->pan(), pan);
            EXPECT_EQ(m_view->zoom(), zoom);
        }
    }
}

} // namespace
