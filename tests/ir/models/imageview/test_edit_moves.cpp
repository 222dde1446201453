// Control points, handle remapping and the drag steps of ROIs in the image view: tables of the
// cases each rule is known by, and invariants over seeded random rotated rectangles.
#include "tyxir/imageview/internal/EditMoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

using namespace tyx::ir::imageview;
using Points = QList<QPointF>;

// A 20 x 10 rectangle with its centre at (20, 15). The points run top left, top right, bottom
// right, bottom left with y growing downwards, the order in which the four-point cases below list
// their corners.
const Points kRect = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};

// Used in failure messages. std::to_string gives six decimals, so a difference just above the 1e-9
// tolerance can fail a check and yet not show in this text.
std::string Text(const Points& points) {
    std::string s;
    for (QPointF p : points) {
        s += '(';
        s += std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
    }
    return s;
}

// The size is asserted before the loop so that no index runs past the result. An ASSERT leaves
// this helper but not the calling test, which goes on with its next row. RotateMove's plain list
// converts to the optional, so both kinds of move share this check.
void ExpectPoints(const std::optional<Points>& actual, const Points& expected, const std::string& what) {
    ASSERT_TRUE(actual.has_value()) << what;
    ASSERT_EQ(actual->size(), expected.size()) << what;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*actual)[i].x(), expected[i].x(), 1e-9) << what << ": " << Text(*actual);
        EXPECT_NEAR((*actual)[i].y(), expected[i].y(), 1e-9) << what << ": " << Text(*actual);
    }
}

// Builds the state of a drag that has just begun: press is the pixel later pointer positions are
// measured from, and points are the ROI as it was then. The part is either a CP_ code or the index
// of a vertex. The image is 100 x 100, which the limits in the tables below rely on.
SEditState State(RoiModel::ETYPE type, bool editMode, int part, QPoint press, Points points) {
    SEditState s;
    s.type = type;
    s.editMode = editMode;
    s.editPart = part;
    s.lastPos = press;
    s.editPoints = std::move(points);
    // The bounds are whole pixels, and NaN or infinity has no integer value, so points holding one
    // get a null QRect instead of going through BoundsOf.
    const bool finite = std::all_of(s.editPoints.begin(), s.editPoints.end(),
                                    [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
    s.boundsAtPress = finite ? RoiModel::BoundsOf(s.editPoints) : QRect();
    s.imageSize = {100, 100};
    return s;
}

// The order of the list is checked as well as its content. Edge handles sit halfway between their
// corners: the top one of kRect is at x = (10 + 30) / 2 = 20, y = 10, and the centre at (20, 15).
TEST(ControlPoints, FourPointKindsOfferCornersThenEdgesThenTheCentre) {
    const QList<SControlPoint> expected = {
        {CP_TOP_LEFT, {10, 10}},    {CP_TOP_RIGHT, {30, 10}}, {CP_BOTTOM_RIGHT, {30, 20}},
        {CP_BOTTOM_LEFT, {10, 20}}, {CP_TOP, {20, 10}},       {CP_LEFT, {10, 15}},
        {CP_BOTTOM, {20, 20}},      {CP_RIGHT, {30, 15}},     {CP_BODY, {20, 15}}};
    for (RoiModel::ETYPE type : {RoiModel::RECT, RoiModel::ELLIPSE, RoiModel::SQUARE, RoiModel::CIRCLE}) {
        const QList<SControlPoint> points = ControlPointsOf(type, kRect);
        // Stops before the loop on a wrong size, since the loop indexes both lists.
        ASSERT_EQ(points.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(points[i].index, expected[i].index) << i;
            EXPECT_EQ(points[i].pos, expected[i].pos) << i;
        }
    }
}

// A vertex handle carries the plain position of its point in the list, where four-point kinds
// carry CP_ codes. EditMove takes both through the same editPart field.
TEST(ControlPoints, PointKindsOfferTheirVerticesAndFreehandNone) {
    EXPECT_TRUE(ControlPointsOf(RoiModel::FREEHAND, kRect).isEmpty());
    const QList<SControlPoint> line = ControlPointsOf(RoiModel::LINE, {{1, 2}, {3, 4}});
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line[0].index, 0);
    EXPECT_EQ(line[0].pos, QPointF(1, 2));
    EXPECT_EQ(line[1].index, 1);
    EXPECT_EQ(line[1].pos, QPointF(3, 4));
}

// A segment is named by the index of its first point, and a later one wins only if it is strictly
// nearer. From (14, 1) the second segment is 1 away and the first about 4.1, so the answer is 1;
// from (10, 5) both are 5 away and 0 stays. A single point has no segment and still answers 0.
TEST(ControlPoints, NearestLine) {
    struct SRow {
        const char* name;
        RoiModel::ETYPE type;
        Points points;
        QPoint p;
        int nearest;
    };
    // The same four points serve as a closed polygon and as an open chain. (0, 6) lies on the
    // closing segment from (0, 10) to (0, 0), number 3. Without that segment the bottom one,
    // number 2, is nearest at distance 4. (5, 5) is 5 away from all four sides, so the first is
    // kept.
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const SRow rows[] = {
        {"tie goes to the earlier segment", RoiModel::MULTI_LINE, {{0, 0}, {10, 0}, {20, 0}}, {10, 5}, 0},
        {"later segment strictly nearer", RoiModel::MULTI_LINE, {{0, 0}, {10, 0}, {20, 0}}, {14, 1}, 1},
        {"two points", RoiModel::LINE, {{0, 0}, {50, 50}}, {90, 90}, 0},
        {"one point", RoiModel::MULTI_LINE, {{3, 3}}, {90, 90}, 0},
        {"closing segment of a polygon", RoiModel::POLYGON, square, {0, 6}, 3},
        {"an open chain has no closing segment", RoiModel::MULTI_LINE, square, {0, 6}, 2},
        {"closing segment only tied", RoiModel::POLYGON, square, {5, 5}, 0},
    };
    for (const SRow& r : rows)
        EXPECT_EQ(NearestLineOf(r.type, r.points, r.p), r.nearest) << r.name;
}

// Maps a handle of the ROI to the place where it appears on screen. With all three flags set, the
// top right corner becomes bottom left by the axis exchange, bottom right by the x mirroring and
// top right again by the y mirroring. The centre, the rotate handle and plain vertex indexes such
// as 3 have no side to exchange and pass through.
TEST(ControlPoints, Remapping) {
    struct SRow {
        int code;
        bool swap, flipX, flipY;
        int screen;
    };
    const SRow rows[] = {
        {CP_TOP_RIGHT, true, true, true, CP_TOP_RIGHT},
        {CP_TOP_LEFT, true, true, true, CP_BOTTOM_RIGHT},
        {CP_TOP, true, false, false, CP_LEFT},
        {CP_BOTTOM, true, false, false, CP_RIGHT},
        {CP_TOP_LEFT, true, false, false, CP_TOP_LEFT},
        {CP_LEFT, false, true, false, CP_RIGHT},
        {CP_TOP, false, true, false, CP_TOP},
        {CP_BOTTOM_LEFT, false, true, false, CP_BOTTOM_RIGHT},
        {CP_TOP_LEFT, false, false, true, CP_BOTTOM_LEFT},
        {CP_LEFT, false, false, true, CP_LEFT},
        {CP_BODY, true, true, true, CP_BODY},
        {CP_ROTATE, true, true, true, CP_ROTATE},
        {3, true, true, true, 3},
    };
    for (const SRow& r : rows)
        EXPECT_EQ(RotateFlipControlPoint(r.code, r.swap, r.flipX, r.flipY), r.screen)
            << r.code << r.swap << r.flipX << r.flipY;
    // Both steps go clockwise on screen: 90 degrees leads from corner to corner, 45 degrees from
    // an edge to the corner after it.
    EXPECT_EQ(RotateControlPointBy90(CP_TOP_LEFT), CP_TOP_RIGHT);
    EXPECT_EQ(RotateControlPointBy90(CP_BOTTOM_LEFT), CP_TOP_LEFT);
    EXPECT_EQ(RotateControlPointBy45(CP_LEFT), CP_TOP_LEFT);
    EXPECT_EQ(RotateControlPointBy45(CP_TOP), CP_TOP_RIGHT);
    // Codes without a direction, and vertex indexes, have to come back as they are.
    for (int unchanged : std::initializer_list<int>{CP_BODY, CP_ROTATE, 0, 7}) {
        EXPECT_EQ(RotateControlPointBy45(unchanged), unchanged);
        EXPECT_EQ(RotateControlPointBy90(unchanged), unchanged);
    }
}

// One drag step: the state at the press, the pointer's pixel now with the keys held, and the
// points the whole ROI should then have, not just those of the dragged part.
struct SMoveRow {
    const char* name;
    SEditState state;
    QPoint pos;
    Qt::KeyboardModifiers modifiers;
    Points expected;
};

// Each row is one call from the press state, so no row depends on another. The 100 x 100 image
// explains the stops: a line's vertex may go 5 pixels outside (-5 or 105), a cursor's vertex 1
// pixel (-1 or 101), while a cursor dragged as a body stays on pixels 0 to 99.
TEST(EditMove, Cases) {
    // All four points on the press pixel, as when a new rectangle is begun. Such a ROI has no edge
    // directions to keep, so even in edit mode its corner follows the creation rule.
    const Points atPress(4, QPointF(10, 10));
    SEditState body = State(RoiModel::RECT, true, CP_BODY, {20, 15}, kRect);
    // Last column 29 and last row 19, as both corners of a QRect are inclusive. The stops of a
    // body drag follow from this: to the right, the left edge halts at 100 - 5 = 95; to the left,
    // the shift is -24, which leaves column 29 at 5 and the left edge at -14.
    body.boundsAtPress = QRect(QPoint(10, 10), QPoint(29, 19));
    const Points cursor = {{50, 50}};
    // Some results need arithmetic. A new square takes the mean of both offsets: 10 and 3 give
    // 6.5, cut to 6. Shift on a corner projects the pointer onto the diagonal: offset (40, 10)
    // along (20, 10) gives (36, 18), hence (46, 28). Shift on an edge adds the same length both
    // ways, so 20 x 10 becomes 26 x 16 with 3 at the top and 3 at the bottom. A Shift line follows
    // the larger offset and a tie is horizontal; from the anchor (30, 10), offsets of 18 and 20
    // make it vertical.
    const SMoveRow rows[] = {
        {"body dragged far right stops with its left edge at 95",
         body,
         {1000, 15},
         {},
         {{95, 10}, {115, 10}, {115, 20}, {95, 20}}},
        {"body dragged far left stops with its left edge at -14",
         body,
         {-1000, 15},
         {},
         {{-14, 10}, {6, 10}, {6, 20}, {-14, 20}}},
        {"Control keeps the move horizontal",
         body,
         {25, 40},
         Qt::ControlModifier,
         {{15, 10}, {35, 10}, {35, 20}, {15, 20}}},
        {"Alt keeps the move vertical",
         body,
         {25, 40},
         Qt::AltModifier,
         {{10, 35}, {30, 35}, {30, 45}, {10, 45}}},
        {"Control and Alt keep the points", body, {25, 40}, Qt::ControlModifier | Qt::AltModifier, kRect},
        {"a vertex stops 5 pixels left of the image",
         State(RoiModel::LINE, true, 0, {50, 50}, {{50, 50}, {70, 50}}),
         {-100, 50},
         {},
         {{-5, 50}, {70, 50}}},
        {"a vertex stops 5 pixels right of the image",
         State(RoiModel::LINE, true, 0, {50, 50}, {{50, 50}, {70, 50}}),
         {300, 50},
         {},
         {{105, 50}, {70, 50}}},
        {"a cursor vertex stops 1 pixel beside the image",
         State(RoiModel::CURSOR, true, 0, {50, 50}, cursor),
         {-100, 300},
         {},
         {{-1, 101}}},
        {"a dragged cursor reaches column 0",
         State(RoiModel::CURSOR, false, CP_BODY, {50, 50}, cursor),
         {0, 0},
         {},
         {{0, 0}}},
        {"a dragged cursor stops at the last pixel",
         State(RoiModel::CURSOR, false, CP_BODY, {50, 50}, cursor),
         {500, 500},
         {},
         {{99, 99}}},
        {"a dragged measurement cursor reaches the corner",
         State(RoiModel::MEASUREMENT_CURSOR, true, CP_BODY, {50, 50}, cursor),
         {-20, -20},
         {},
         {{0, 0}}},
        {"a dragged measurement cursor reaches the far edge",
         State(RoiModel::MEASUREMENT_CURSOR, true, CP_BODY, {50, 50}, cursor),
         {99, 98},
         {},
         {{99, 98}}},
        {"a dragged crosshair stays inside",
         State(RoiModel::CROSSHAIR, true, CP_BODY, {50, 50}, cursor),
         {100, -1},
         {},
         {{99, 0}}},
        {"ADD_SQUARE grows by the truncated average",
         State(RoiModel::SQUARE, false, CP_BOTTOM_RIGHT, {10, 10}, atPress),
         {20, 13},
         {},
         {{10, 10}, {16, 10}, {16, 16}, {10, 16}}},
        {"ADD_SQUARE collapses at an average of 0",
         State(RoiModel::SQUARE, false, CP_BOTTOM_RIGHT, {10, 10}, atPress),
         {20, 0},
         {},
         atPress},
        {"ADD_RECT inside out is re-ordered",
         State(RoiModel::RECT, false, CP_BOTTOM_RIGHT, {10, 10}, atPress),
         {4, 6},
         {},
         {{4, 6}, {10, 6}, {10, 10}, {4, 10}}},
        {"creation edge moves its two points",
         State(RoiModel::RECT, false, CP_TOP, {20, 10}, kRect),
         {20, 4},
         {},
         {{10, 4}, {30, 4}, {30, 20}, {10, 20}}},
        {"EDIT right edge moves only across itself",
         State(RoiModel::RECT, true, CP_RIGHT, {30, 15}, kRect),
         {36, 18},
         {},
         {{10, 10}, {36, 10}, {36, 20}, {10, 20}}},
        {"EDIT right edge with Shift grows both ways",
         State(RoiModel::RECT, true, CP_RIGHT, {30, 15}, kRect),
         {36, 18},
         Qt::ShiftModifier,
         {{10, 7}, {36, 7}, {36, 23}, {10, 23}}},
        {"a circle's edge keeps it round",
         State(RoiModel::CIRCLE, true, CP_TOP, {15, 10}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}),
         {15, 6},
         {},
         {{8, 6}, {22, 6}, {22, 20}, {8, 20}}},
        {"EDIT corner past the opposite one",
         State(RoiModel::RECT, true, CP_TOP_LEFT, {10, 10}, kRect),
         {40, 25},
         {},
         {{30, 20}, {40, 20}, {40, 25}, {30, 25}}},
        {"EDIT corner with Shift keeps the diagonal",
         State(RoiModel::RECT, true, CP_BOTTOM_RIGHT, {30, 20}, kRect),
         {50, 20},
         Qt::ShiftModifier,
         {{10, 10}, {46, 10}, {46, 28}, {10, 28}}},
        {"Shift line 10 right 3 down is horizontal",
         State(RoiModel::LINE, false, 1, {10, 10}, {{10, 10}, {10, 10}}),
         {20, 13},
         Qt::ShiftModifier,
         {{10, 10}, {20, 10}}},
        {"Shift line 3 right 10 down is vertical",
         State(RoiModel::LINE, false, 1, {10, 10}, {{10, 10}, {10, 10}}),
         {13, 20},
         Qt::ShiftModifier,
         {{10, 10}, {10, 20}}},
        {"Shift line 5 and 5 is horizontal",
         State(RoiModel::LINE, false, 1, {10, 10}, {{10, 10}, {10, 10}}),
         {15, 15},
         Qt::ShiftModifier,
         {{10, 10}, {15, 10}}},
        {"Shift first vertex anchors on the second",
         State(RoiModel::MULTI_LINE, true, 0, {10, 10}, {{10, 10}, {30, 10}, {30, 40}}),
         {12, 30},
         Qt::ShiftModifier,
         {{30, 30}, {30, 10}, {30, 40}}},
        {"collapsed rectangle in EDIT follows the creation rule",
         State(RoiModel::RECT, true, CP_BOTTOM_RIGHT, {10, 10}, atPress),
         {20, 15},
         {},
         {{10, 10}, {20, 10}, {20, 15}, {10, 15}}},
        {"flat rectangle's edge in EDIT follows the creation rule",
         State(RoiModel::RECT, true, CP_RIGHT, {30, 10}, {{10, 10}, {30, 10}, {30, 10}, {10, 10}}),
         {35, 12},
         {},
         {{10, 10}, {35, 10}, {35, 10}, {10, 10}}},
        {"collapsed square with Shift in EDIT",
         State(RoiModel::SQUARE, true, CP_TOP_LEFT, {10, 10}, atPress),
         {4, 2},
         Qt::ShiftModifier,
         {{3, 3}, {10, 3}, {10, 10}, {3, 10}}},
    };
    for (const SMoveRow& r : rows)
        ExpectPoints(EditMove(r.state, r.pos, r.modifiers), r.expected, r.name);
}

// EditMove answers with an empty optional instead of points when part and points do not match: a
// corner code on two points, vertex 2 of a two-point line, the rotate handle, which RotateMove
// serves, or a coordinate that is not finite.
TEST(EditMove, StatesThatDoNotFitTheirPartMoveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const SEditState rows[] = {
        State(RoiModel::LINE, true, CP_TOP_LEFT, {10, 10}, {{10, 10}, {20, 20}}),
        State(RoiModel::RECT, true, CP_TOP_LEFT, {10, 10}, {{10, 10}, {20, 20}}),
        State(RoiModel::LINE, true, 2, {10, 10}, {{10, 10}, {20, 20}}),
        State(RoiModel::RECT, true, CP_ROTATE, {10, 10}, kRect),
        State(RoiModel::RECT, true, CP_BODY, {10, 10}, {{nan, 10}, {30, 10}, {30, 20}, {10, 20}}),
        State(RoiModel::RECT, true, CP_BOTTOM_RIGHT, {30, 20}, {{inf, 10}, {30, 10}, {30, 20}, {10, 20}}),
        State(RoiModel::CURSOR, true, CP_BODY, {10, 10}, {{nan, nan}}),
    };
    // The pointer is away from every row's press pixel, so an empty answer cannot be put down to a
    // drag that went nowhere.
    for (const SEditState& s : rows)
        EXPECT_FALSE(EditMove(s, {15, 17}, {}).has_value()) << s.editPart << " " << Text(s.editPoints);
}

// The distance from INT_MIN to INT_MAX does not fit into an int, nor does the width of a rectangle
// spanning both. Offsets and bounds therefore have to be computed in a wider type or clamped
// first, or these drags would overflow.
TEST(EditMove, FarOffPixelsAndBoundsAreClampedWithoutOverflow) {
    SEditState far = State(RoiModel::RECT, true, CP_BODY, {INT_MAX, INT_MIN}, kRect);
    far.boundsAtPress = QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX));
    for (QPoint pos : {QPoint(INT_MIN, INT_MAX), QPoint(INT_MAX, INT_MIN), QPoint(0, 0)})
        for (int part : std::initializer_list<int>{CP_BODY, CP_TOP_LEFT, CP_RIGHT, 1}) {
            // Covers the body, a corner, an edge and, as 1, a plain vertex index, which is
            // accepted on a rectangle too. The exact points are left open here; they must exist
            // and be finite.
            far.editPart = part;
            const auto moved = EditMove(far, pos, {});
            ASSERT_TRUE(moved.has_value()) << part;
            for (QPointF p : *moved)
                EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << part;
        }
    // A vertex pressed at the far corner of the range still stops 5 pixels beside the image.
    const auto vertex =
        EditMove(State(RoiModel::LINE, true, 1, {50, 50}, {{0, 0}, {50, 50}}), {INT_MIN, INT_MAX}, {});
    // With extreme pointer positions the usual limits still hold: x stops at -5 and y at 100 + 5 =
    // 105, and the other vertex keeps its place.
    ExpectPoints(vertex, {{0, 0}, {-5, 105}}, "far vertex");
}

// The edge rule works along the edges' directions and expects right angles between them. Here they
// run along (20, 0) and (10, 10), 45 degrees apart, so no particular shape is expected, just four
// finite points for each handle with and without Shift.
TEST(EditMove, EdgesNotAtRightAnglesStillGiveFinitePoints) {
    // A parallelogram whose edges meet where the rule's lines never do.
    const Points skewed = {{10, 10}, {30, 10}, {40, 20}, {20, 20}};
    for (int part :
         {CP_TOP_LEFT, CP_TOP_RIGHT, CP_BOTTOM_LEFT, CP_BOTTOM_RIGHT, CP_TOP, CP_LEFT, CP_BOTTOM, CP_RIGHT})
        for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            // The state is built afresh for each handle, so every combination starts from the same
            // skewed points.
            const auto moved = EditMove(State(RoiModel::RECT, true, part, {25, 15}, skewed), {31, 22}, m);
            ASSERT_TRUE(moved.has_value()) << part;
            for (QPointF p : *moved)
                EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << part;
        }
}

// RotateMove turns the press-time points by the pointer's present angle minus its angle at the
// press. Pressed right of the centre (angle 0) and moved above it (a quarter turn), the top left
// corner (10, 5) goes to (10, 25). Pressing on the left and moving below gives the same difference
// and so the same points.
TEST(RotateMove, TurnsWithThePointer) {
    const QPointF c(20, 15);
    // Centred on c, so a quarter turn maps the corners onto each other and the expected points are
    // whole numbers.
    const Points square = {{10, 5}, {30, 5}, {30, 25}, {10, 25}};
    struct SRow {
        const char* name;
        QPoint press, pos;
        Points expected;
    };
    const SRow rows[] = {
        {"at the press pixel nothing turns", {30, 15}, {30, 15}, square},
        // A quarter turn counter-clockwise on screen: right of the centre to above it.
        {"quarter turn from the right", {30, 15}, {20, 5}, {{10, 25}, {10, 5}, {30, 5}, {30, 25}}},
        {"quarter turn from the left", {10, 15}, {20, 25}, {{10, 25}, {10, 5}, {30, 5}, {30, 25}}},
        {"pointer on the centre keeps the press points", {30, 15}, {20, 15}, square},
    };
    for (const SRow& r : rows) {
        // Each row passes the untouched square, as a drag has to turn the points of the press and
        // not those of the previous step; otherwise the turns would add up.
        const Points turned = RotateMove(square, c, PointerAngle(c, QPointF(r.press)), r.pos);
        ExpectPoints(turned, r.expected, r.name);
    }
    // A press on the centre has no start angle.
    ExpectPoints(RotateMove(square, c, PointerAngle(c, c), {40, 40}), square, "press on the centre");
}

// Angles grow counter-clockwise on screen although y points down, and run from 0 up to a full
// turn: straight up is a quarter turn, and (1, 1), to the lower right, is 7/4 pi and not -pi/4.
TEST(RotateMove, PointerAngles) {
    const QPointF c(0, 0);
    const std::pair<QPointF, double> rows[] = {{{1, 0}, 0},
                                               {{0, -1}, std::numbers::pi / 2},
                                               {{-1, 0}, std::numbers::pi},
                                               {{0, 1}, 3 * std::numbers::pi / 2},
                                               {{1, 1}, 7 * std::numbers::pi / 4}};
    for (auto [p, angle] : rows)
        EXPECT_NEAR(PointerAngle(c, p), angle, 1e-12) << p.x() << "," << p.y();
    // A pointer on the centre has no direction and gets NaN. That equals nothing, itself included,
    // so it needs isnan. RotateMove answers such an angle with the press points.
    EXPECT_TRUE(std::isnan(PointerAngle(c, c)));
}

// --- Invariants over random rotated rectangles ---

double Length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// The corners come in kRect's order: centre (20, 15), 20 by 10 and angle 0 give kRect itself. With
// y downwards a positive angle turns clockwise on screen, against the direction in which
// PointerAngle counts.
Points Rotated(QPointF c, double w, double h, double angle) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    Points out;
    for (QPointF corner :
         {QPointF(-w / 2, -h / 2), QPointF(w / 2, -h / 2), QPointF(w / 2, h / 2), QPointF(-w / 2, h / 2)})
        out.append(c + QPointF(corner.x() * cs - corner.y() * sn, corner.x() * sn + corner.y() * cs));
    return out;
}

// Checks what has to hold for any corner or edge drag of a turned rectangle, where exact points
// would be hard to list: it stays a rectangle at the same angle, and Shift on a corner keeps its
// proportions. The fixed seed makes a failing trial come back in the next run.
TEST(EditMoveInvariants, RandomRotatedRectangles) {
    std::mt19937 random(51);
    // Sides of at least 4 keep the press-time rectangle from being flat, which would bring in the
    // creation rule and its different results. The angle stays just within a quarter turn either
    // way.
    std::uniform_real_distribution<double> centre(60, 140), side(4, 40), angle(-1.4, 1.4);
    std::uniform_int_distribution<int> pixel(-20, 220), onImage(0, 199), partIndex(0, 7), shift(0, 1);
    const int parts[] = {CP_TOP_LEFT, CP_TOP_RIGHT, CP_BOTTOM_RIGHT, CP_BOTTOM_LEFT,
                         CP_TOP,      CP_RIGHT,     CP_BOTTOM,       CP_LEFT};
    for (int trial = 0; trial < 1000; ++trial) {
        const double w = side(random), h = side(random), a = angle(random);
        const Points press = Rotated({centre(random), centre(random)}, w, h, a);
        // The press pixel given here and the image size set by State are placeholders, both
        // replaced before the first move.
        SEditState s = State(RoiModel::RECT, true, parts[partIndex(random)], {100, 100}, press);
        s.imageSize = {200, 200};
        // A press lies on the image; the drag may go anywhere.
        s.lastPos = QPoint(onImage(random), onImage(random));
        const bool keep = shift(random) == 1;
        const Qt::KeyboardModifiers mods = keep ? Qt::ShiftModifier : Qt::NoModifier;
        const std::string what = "trial " + std::to_string(trial) + " part " + std::to_string(s.editPart);

        // A drag is measured from the press pixel, which here is seldom on the handle. Without
        // movement the points must come back unchanged, also with Shift, or a ROI would jump as
        // soon as it is grabbed.
        ExpectPoints(EditMove(s, s.lastPos, mods), press, what + " at the press pixel");

        // The range reaches 20 pixels past the 200 x 200 image on each side, so some drags end
        // outside it or turn the rectangle inside out.
        const auto moved = EditMove(s, {pixel(random), pixel(random)}, mods);
        ASSERT_TRUE(moved.has_value()) << what;
        const Points& p = *moved;
        for (QPointF q : p)
            ASSERT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y())) << what;
        // The edges are taken in one direction round the rectangle, so opposite ones point in
        // opposite ways and their sum has to vanish.
        const QPointF e01 = p[1] - p[0], e12 = p[2] - p[1], e23 = p[3] - p[2], e30 = p[0] - p[3];
        // Rounding errors grow with the coordinates, so the tolerance follows the longer side; the
        // floor of 1 keeps it usable when the drag leaves almost nothing. The dot product
        // multiplies two lengths and needs the square of it.
        const double scale = std::max({Length(e01), Length(e12), 1.0});
        // Still a rectangle: opposite edges equal and opposed, adjacent edges at right angles.
        EXPECT_NEAR(Length(e01 + e23), 0, 1e-9 * scale) << what;
        EXPECT_NEAR(Length(e12 + e30), 0, 1e-9 * scale) << what;
        EXPECT_NEAR(e01.x() * e12.x() + e01.y() * e12.y(), 0, 1e-9 * scale * scale) << what;
        // At the same angle: edge 0-1 lies along the press-time edge 0-1.
        const QPointF u = (press[1] - press[0]) / Length(press[1] - press[0]);
        // A cross product with the unit vector is zero for the same and for the reversed
        // direction, so a rectangle that was dragged inside out passes too.
        EXPECT_NEAR(e01.x() * u.y() - e01.y() * u.x(), 0, 1e-9 * scale) << what;
        // Relies on the numbering of the codes: those up to CP_TOP_LEFT count as corners and the
        // ones above as edges. Renumbering them would apply the check below to the wrong handles.
        const bool corner = s.editPart <= CP_TOP_LEFT;
        // Edges are left out because Shift adds equal lengths there and so changes the ratio: 20 x
        // 10 becomes 26 x 16. Nearly collapsed results are left out too, as their ratio would be
        // mostly rounding error.
        if (keep && corner && Length(e01) > 1e-6) {
            EXPECT_NEAR(Length(e01) / Length(e12), w / h, 1e-9 * (w / h)) << what;
        }
    }
}

// Press and pointer may lie up to 1000 pixels from the origin, far off the 200 x 200 image, so
// many body drags run into the stops. The turns span almost a full circle.
TEST(EditMoveInvariants, RandomBodyDragsAndRotationsStayFinite) {
    std::mt19937 random(5151);
    std::uniform_real_distribution<double> centre(60, 140), side(1, 40), angle(-3.1, 3.1);
    std::uniform_int_distribution<int> pixel(-1000, 1000);
    for (int trial = 0; trial < 1000; ++trial) {
        const QPointF c(centre(random), centre(random));
        const Points press = Rotated(c, side(random), side(random), angle(random));
        SEditState s = State(RoiModel::ELLIPSE, true, CP_BODY, {pixel(random), pixel(random)}, press);
        s.imageSize = {200, 200};
        const auto moved = EditMove(s, {pixel(random), pixel(random)}, {});
        ASSERT_TRUE(moved.has_value());
        // How far the body really went, after any stop, is read from the first point. All four
        // points must share it, since a limit applied point by point would distort the ROI.
        const QPointF shift = (*moved)[0] - press[0];
        for (qsizetype i = 0; i < 4; ++i)
            EXPECT_NEAR(Length((*moved)[i] - press[i] - shift), 0, 1e-9);
        const QPoint from(pixel(random), pixel(random));
        // Starts again from the press points and not from the body drag's result, so c is still
        // the centre of what is turned.
        const Points turned =
            RotateMove(press, c, PointerAngle(c, QPointF(from)), {pixel(random), pixel(random)});
        for (qsizetype i = 0; i < 4; ++i) {
            ASSERT_TRUE(std::isfinite(turned[i].x()) && std::isfinite(turned[i].y()));
            // A turn about c must keep each corner's distance from it, whatever the angle; a
            // changed distance would mean scaling or a shifted centre.
            EXPECT_NEAR(Length(turned[i] - c), Length(press[i] - c), 1e-9);
        }
    }
}

} // namespace
