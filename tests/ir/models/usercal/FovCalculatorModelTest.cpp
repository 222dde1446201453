// The field-of-view calculator: the five methods as a table of inputs and microradians (with the
// inputs that would divide by zero), the setters' signal cascades, the line-ROI list following a
// real document's ROIs, a deleted line, the document's FOV record, and the saved originals.
#include "UsercalOpenDocument.h"
#include "UsercalTestApp.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/FovModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/usercal/FovCalculatorModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QPointer>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using M = FovCalculatorModel;
using usercaltest::COpenDocument;
using usercaltest::Flush;
using usercaltest::FreshSettings;
using usercaltest::Until;

// A line ROI named name whose bounding rectangle covers w × h pixels from the origin.
RoiModel* MakeLine(RoiListModel* list, const QString& name, double w, double h) {
    RoiModel* roi = list->createRoi(RoiModel::LINE);
    roi->setName(name);
    // Both ends count towards the length: 100 by 1 gives sqrt(10001), about 100.005 pixels.
    roi->setPoints({QPointF(0, 0), QPointF(w, h)});
    return roi;
}

// What a document's FOV model holds, pushed as its worker would.
void PushFov(DocumentModel& doc, bool valid, double ih, double iv, bool autoValid = false,
             double autoIh = 0.0, double autoIv = 0.0, bool useAuto = false) {
    tyx::reduce::CFOVReduceObject fov;
    fov.valid = valid;
    fov.ihFov = ih;
    fov.ivFov = iv;
    fov.autoFovValid = autoValid;
    fov.autoIhFov = autoIh;
    fov.autoIvFov = autoIv;
    fov.useAutoFov = useAuto;
    // The slot is found by name, so renaming it fails here at run time and not when compiling. A
    // direct connection means the slot has run by the time this returns. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(QMetaObject::invokeMethod(doc.fovModel(), "fovUpdatedWorker", Qt::DirectConnection,
                                          Q_ARG(tyx::reduce::CFOVReduceObject, fov)));
}

// Every change signal of one calculator, by its short name, in the order emitted.
struct SSignal {
    const char* name;
    void (FovCalculatorModel::*signal)();
};
// The expected lists in the tests use these short names. Both the horizontal and the vertical
// result report through resultsChanged, so an entry "results" does not say which of them was set.
const SSignal kSignals[] = {
    {"calcDestination", &M::calcDestinationChanged},
    {"docModel", &M::docModelChanged},
    {"userMadeChanges", &M::userMadeChangesChanged},
    {"method", &M::selectedMethodIndexChanged},
    {"hfovUnit", &M::selectedHorizontalFovUnitIndexChanged},
    {"fpaWidth", &M::fpaWidthInPixelsChanged},
    {"hfov", &M::horizontalFovChanged},
    {"pitch", &M::pixelPitchInMicronsChanged},
    {"focal", &M::focalLengthInMillimetersChanged},
    {"manualUnit", &M::selectedManualFovUnitIndexChanged},
    {"manualIh", &M::manualIhFovChanged},
    {"manualIv", &M::manualIvFovChanged},
    {"distanceUnit", &M::selectedDistanceUnitIndexChanged},
    {"lengthUnit", &M::selectedLineRoiLengthUnitIndexChanged},
    {"lineList", &M::lineRoiStringListChanged},
    {"lineIndex", &M::selectedLineRoiIndexChanged},
    {"distance", &M::measuredDistanceChanged},
    {"length", &M::measuredLineRoiLengthChanged},
    {"results", &M::resultsChanged},
    {"set", &M::resultsAreSetChanged},
};

class CFovSignalLog {
public:
    explicit CFovSignalLog(FovCalculatorModel& model) {
        for (const SSignal& s : kSignals) {
            const QString name = QString::fromLatin1(s.name);
            // Using m_context as receiver ties the connections to this log. It is declared after
            // the list, so it is destroyed first and no signal can append to a list that is
            // already gone.
            QObject::connect(&model, s.signal, &m_context, [this, name] { log.push_back(name); });
        }
    }
    // The log so far, emptied.
    QStringList take() { return std::exchange(log, QStringList()); }
    QStringList log;

private:
    QObject m_context;
};

// What one recomputation emits.
const QStringList kRecalc = {"set", "results", "set"};

// A calibration editor on an opened document whose calculator is the one under test.
struct SEditor {
    SEditor() { uc.setDocument(open.doc.get()); }
    // First: the application and an empty settings store before any model exists.
    struct SFresh {
        SFresh() { FreshSettings(); }
    } fresh;
    // Members are built in the order declared and destroyed in reverse. The settings are therefore
    // cleared before the document is opened, and uc goes away while the document it was given
    // still exists; reordering the members would break both.
    COpenDocument open;
    UserCalibrationModel uc;
};

} // namespace

TEST(FovCalculator, ANewCalculatorEntersManuallyWithoutResults) {
    FreshSettings();
    FovCalculatorModel calc;
    EXPECT_EQ(calc.selectedMethodIndex(), M::SCM_ENTER_MANUALLY);
    // The typed default of 1 milliradian would compute to 1000, so 1.0 shows that construction has
    // not computed anything yet.
    EXPECT_EQ(calc.resultingIhFov(), 1.0);
    EXPECT_EQ(calc.resultingIvFov(), 1.0);
    EXPECT_FALSE(calc.resultsAreSet());
    EXPECT_FALSE(calc.userMadeChanges());
    // Whole lists are compared, so reordering the labels fails here just as rewording them does.
    EXPECT_EQ(calc.methodStringList(),
              QStringList({"Calculate from FOV", "Calculate from Focal Length", "Enter Manually",
                           "Measure from ROI", "Automatically Read from Camera"}));
    EXPECT_EQ(calc.horizontalFovUnitStringList(), QStringList({"radians", "degrees"}));
    EXPECT_EQ(calc.manualFovUnitStringList(), QStringList({"milliradians", "microradians", "degrees"}));
    EXPECT_EQ(calc.measureUnitStringList(), QStringList({"meters", "centimeters", "feet", "inches"}));
    EXPECT_EQ(calc.ucModel(), nullptr);
    EXPECT_TRUE(calc.lineRoiStringList().isEmpty());
    EXPECT_EQ(calc.selectedLineRoiIndex(), -1);
}

// Each row gets its own calculator: a first computation sets a baseline of 1000, the row's inputs
// are applied, and a last computation is checked. Earlier results can be kept in two ways. A zero
// divisor, an unknown method or a missing document leaves resultsAreSet() false, while an
// unselected line or an unknown manual unit leaves it true.
TEST(FovCalculator, MethodsGiveMicroradiansAndZeroDivisorsKeepTheResults) {
    SEditor editor;
    ASSERT_TRUE(editor.open.opened);
    RoiListModel* rois = editor.open.rois();
    // The order of creation fixes the line indices the rows use: 0 is Span, 1 is Dot, 2 is Wide.
    MakeLine(rois, "Span", 100, 1);
    MakeLine(rois, "Dot", 0, 0);
    // 70000 squared is 4.9e9, more than a signed or unsigned 32-bit integer holds, so the pixel
    // length needs a wider type. With 1 m at a distance of 1 m the result is about 14.2857
    // microradians.
    MakeLine(rois, "Wide", 70000, 1);
    DocumentModel camera;
    // The document's own pair and the camera's pair differ, so reading the wrong one would show as
    // 600 and 450 instead of 321 and 123.
    PushFov(camera, true, 600.0, 450.0, true, 321.0, 123.0, true);

    struct SCase {
        const char* what;
        std::function<void(FovCalculatorModel&)> inputs;
        bool set;
        double ih, iv; // expected results
        // Zero asks for the exact value; it is used where results are kept or handed through
        // without arithmetic.
        double tolerance;
    };
    // Each case starts from the defaults' results (1 milliradian typed), which a method that
    // computes nothing keeps.
    const double kKept = 1000.0;
    // 75 / 57.2958 is about 1.308996 radians, which over 640 pixels makes about 2045.307
    // microradians per pixel. The rounded factor matters: the exact number of degrees in a radian
    // would differ by about 0.0007 and miss the tolerance of 1e-9.
    const double fromDegrees = 75 / 57.2958 / 640 * 1000000;
    // A length of 1 m at 10 m spans 0.1 radian, spread over sqrt(10001) pixels. Under the root,
    // the outer 100 is the distance squared and the bracket is the pixel length squared.
    const double span = 1000000 / std::sqrt(100.0 * (100.0 * 100.0 + 1.0)); // 999.950
    const auto Fov = [](int unit, uint width, double fov) {
        // Copies the arguments, which no longer exist when the row runs. The method has to be
        // chosen last: until then the setters recompute by manual entry and leave 1000. Chosen
        // first, it would compute from the default 75 and 1 pixel, and the row with a zero width
        // would keep that instead.
        return [=](M& c) {
            c.setSelectedHorizontalFovUnitIndex(unit);
            c.setFpaWidthInPixels(width);
            c.setHorizontalFov(fov);
            c.setSelectedMethodIndex(M::SCM_CALC_FROM_FOV);
        };
    };
    // Chooses no method, because a new calculator already enters manually. 0.05 degrees / 57.2958
    // gives 872.664 microradians, and 1.5 milliradians give 1500.
    const auto Manual = [](int unit, double ih, double iv) {
        return [=](M& c) {
            c.setManualIhFov(ih);
            c.setManualIvFov(iv);
            c.setSelectedManualFovUnitIndex(unit);
        };
    };
    // The rows state the same 1 m at 10 m in different units. The expected lengths take 3.28 feet
    // or 39.36 inches to the metre, the expected distances 0.3048 m to the foot and 0.0254 m to
    // the inch, so a row's numbers must use the factor that belongs to its quantity.
    const auto Line = [](int line, double distance, int distanceUnit, double length, int lengthUnit) {
        return [=](M& c) {
            c.setSelectedLineRoiIndex(line);
            c.setMeasuredDistance(distance);
            c.setSelectedDistanceUnitIndex(distanceUnit);
            c.setMeasuredLineRoiLength(length);
            c.setSelectedLineRoiLengthUnitIndex(lengthUnit);
            c.setSelectedMethodIndex(M::SCM_MEASURE_FROM_ROI);
        };
    };
    const SCase cases[] = {
        {"75 degrees over 640 pixels", Fov(M::SCM_HORIZ_FOV_DEGREES, 640, 75.0), true, fromDegrees,
         fromDegrees, 1e-9},
        {"1.309 radians over 640 pixels", Fov(M::SCM_HORIZ_FOV_RADIANS, 640, 1.309), true, 2045.31, 2045.31,
         0.01},
        {"an unknown horizontal unit counts as radians", Fov(7, 640, 1.309), true, 2045.3125, 2045.3125,
         1e-9},
        {"a zero FPA width keeps the results", Fov(M::SCM_HORIZ_FOV_DEGREES, 0, 75.0), false, kKept, kKept,
         0},
        {"17 um over 25 mm",
         [](M& c) {
             // 17e-6 m / 25e-3 m is 680e-6 radians, the 680 microradians expected for both
             // directions.
             c.setPixelPitchInMicrons(17.0);
             c.setFocalLengthInMillimeters(25.0);
             c.setSelectedMethodIndex(M::SCM_CALC_FROM_FOCAL_LENGTH);
         },
         true, 680.0, 680.0, 1e-9},
        {"a zero focal length keeps the results",
         [](M& c) {
             c.setFocalLengthInMillimeters(0.0);
             c.setSelectedMethodIndex(M::SCM_CALC_FROM_FOCAL_LENGTH);
         },
         false, kKept, kKept, 0},
        {"0.05 degrees", Manual(M::SCM_MANUAL_FOV_DEGREES, 0.05, 0.1), true, 872.664, 1745.328, 0.001},
        {"1.5 milliradians", Manual(M::SCM_MANUAL_FOV_MILLIRADIANS, 1.5, 2.0), true, 1500.0, 2000.0, 1e-9},
        {"microradians as typed", Manual(M::SCM_MANUAL_FOV_MICRORADIANS, 1.5, 2.0), true, 1.5, 2.0, 0},
        {"an unknown manual unit keeps the results but sets them",
         [&](M& c) {
             // Moves the results to 1500 and 2000 first, so that values kept under the unknown
             // unit can be told from the baseline of 1000. Unit 3 is the first one past the three
             // labels.
             Manual(M::SCM_MANUAL_FOV_MILLIRADIANS, 1.5, 2.0)(c);
             c.setSelectedManualFovUnitIndex(3);
         },
         true, 1500.0, 2000.0, 0},
        {"a line of 100 x 1 pixels at 10 m, 1 m long", Line(0, 10.0, M::SCM_MEASURE_ROI_METERS, 1.0, 0), true,
         span, span, 1e-9},
        {"the same line 3.28 feet long",
         Line(0, 10.0, M::SCM_MEASURE_ROI_METERS, 3.28, M::SCM_MEASURE_ROI_FEET), true, span, span, 1e-6},
        {"the same line 39.36 inches long at 1000 cm",
         Line(0, 1000.0, M::SCM_MEASURE_ROI_CENTIMETERS, 39.36, M::SCM_MEASURE_ROI_INCHES), true, span, span,
         1e-6},
        {"100 cm long at 10 / 0.3048 feet",
         Line(0, 10.0 / 0.3048, M::SCM_MEASURE_ROI_FEET, 100.0, M::SCM_MEASURE_ROI_CENTIMETERS), true, span,
         span, 1e-6},
        {"at 10 / 0.0254 inches", Line(0, 10.0 / 0.0254, M::SCM_MEASURE_ROI_INCHES, 1.0, 0), true, span, span,
         1e-6},
        {"unknown units count as metres", Line(0, 10.0, 9, 1.0, -3), true, span, span, 1e-9},
        {"a zero distance keeps the results", Line(0, 0.0, M::SCM_MEASURE_ROI_METERS, 1.0, 0), false, kKept,
         kKept, 0},
        {"a line without extent keeps the results", Line(1, 10.0, M::SCM_MEASURE_ROI_METERS, 1.0, 0), false,
         kKept, kKept, 0},
        {"70000 pixels squared do not overflow", Line(2, 1.0, M::SCM_MEASURE_ROI_METERS, 1.0, 0), true,
         1000000 / std::sqrt(70000.0 * 70000.0 + 1.0), 1000000 / std::sqrt(70000.0 * 70000.0 + 1.0), 1e-9},
        {"no selected line keeps the results but sets them", Line(7, 10.0, M::SCM_MEASURE_ROI_METERS, 1.0, 0),
         true, kKept, kKept, 0},
        {"the camera's own",
         [&](M& c) {
             c.setDocModel(&camera);
             c.setSelectedMethodIndex(M::SCM_AUTO_READ_FROM_CAMERA);
         },
         true, 321.0, 123.0, 0},
        {"the camera's own without a document keeps the results",
         [](M& c) { c.setSelectedMethodIndex(M::SCM_AUTO_READ_FROM_CAMERA); }, false, kKept, kKept, 0},
        {"method 5", [](M& c) { c.setSelectedMethodIndex(5); }, false, kKept, kKept, 0},
        {"method -1", [](M& c) { c.setSelectedMethodIndex(-1); }, false, kKept, kKept, 0},
    };
    for (const SCase& c : cases) {
        // A calculator of its own under the same editor sees the editor's line ROIs.
        FovCalculatorModel calc(&editor.uc);
        // The rows select lines by index, so a different list would make their expected values
        // meaningless.
        ASSERT_EQ(calc.lineRoiStringList(), QStringList({"Span", "Dot", "Wide"}));
        // Replaces the initial 1.0 with the 1000 that kKept stands for.
        calc.calculateResults();
        c.inputs(calc);
        // The setters have already recomputed; computing once more must not change the outcome,
        // including for the rows that keep earlier results.
        calc.calculateResults();
        EXPECT_EQ(calc.resultsAreSet(), c.set) << c.what;
        EXPECT_NEAR(calc.resultingIhFov(), c.ih, c.tolerance) << c.what;
        EXPECT_NEAR(calc.resultingIvFov(), c.iv, c.tolerance) << c.what;
        EXPECT_TRUE(std::isfinite(calc.resultingIhFov()) && std::isfinite(calc.resultingIvFov())) << c.what;
    }
}

// The steps share one calculator and each starts where the last one ended, so they cannot be
// reordered freely. The input setters recompute even if the selected method does not use that
// input: the horizontal FOV is changed during manual entry and kRecalc still follows. The line is
// followed according to the last connection made, not simply according to the current method.
TEST(FovCalculator, SettersCascadeAndTheSelectedLineRecomputesWhenMoved) {
    SEditor editor;
    ASSERT_TRUE(editor.open.opened);
    RoiModel* span = MakeLine(editor.open.rois(), "Span", 100, 1);
    FovCalculatorModel calc(&editor.uc);
    ASSERT_EQ(calc.selectedLineRoiIndex(), 0);
    CFovSignalLog spy(calc);
    // Only the first call changes the line, from 100 to 50 pixels; later calls set the same points
    // again. The steps that expect kRecalc therefore rely on setPoints reporting equal points as
    // well.
    const auto Move = [&] { span->setPoints({QPointF(0, 0), QPointF(50, 1)}); };

    struct SStep {
        const char* what;
        std::function<void()> action;
        QStringList emitted;
    };
    const SStep steps[] = {
        {"an equal value is no change", [&] { calc.setHorizontalFov(75.0); }, {}},
        {"the FOV", [&] { calc.setHorizontalFov(80.0); }, QStringList{"hfov"} + kRecalc},
        {"the FPA width", [&] { calc.setFpaWidthInPixels(320); }, QStringList{"fpaWidth"} + kRecalc},
        {"the horizontal unit", [&] { calc.setSelectedHorizontalFovUnitIndex(1); },
         QStringList{"hfovUnit"} + kRecalc},
        {"the pitch", [&] { calc.setPixelPitchInMicrons(12.0); }, QStringList{"pitch"} + kRecalc},
        {"the focal length", [&] { calc.setFocalLengthInMillimeters(50.0); }, QStringList{"focal"} + kRecalc},
        {"the manual unit", [&] { calc.setSelectedManualFovUnitIndex(1); },
         QStringList{"manualUnit"} + kRecalc},
        {"the manual IHFOV", [&] { calc.setManualIhFov(2.0); }, QStringList{"manualIh"} + kRecalc},
        {"the manual IVFOV", [&] { calc.setManualIvFov(3.0); }, QStringList{"manualIv"} + kRecalc},
        {"the distance unit", [&] { calc.setSelectedDistanceUnitIndex(2); },
         QStringList{"distanceUnit"} + kRecalc},
        {"the length unit", [&] { calc.setSelectedLineRoiLengthUnitIndex(2); },
         QStringList{"lengthUnit"} + kRecalc},
        {"the distance", [&] { calc.setMeasuredDistance(5.0); }, QStringList{"distance"} + kRecalc},
        {"the length", [&] { calc.setMeasuredLineRoiLength(2.0); }, QStringList{"length"} + kRecalc},
        {"the destination alone", [&] { calc.setCalcDestination(M::QMT_USER_CAL_FOV); }, {"calcDestination"}},
        {"the edit flag alone", [&] { calc.setUserMadeChanges(true); }, {"userMadeChanges"}},
        {"the document alone", [&] { calc.setDocModel(editor.open.doc.get()); }, {"docModel"}},
        {"a moved line is ignored while entering manually", Move, {}},
        {"measuring connects the selected line",
         [&] { calc.setSelectedMethodIndex(M::SCM_MEASURE_FROM_ROI); }, QStringList{"method"} + kRecalc},
        {"a moved line recomputes", Move, kRecalc},
        {"no line selected", [&] { calc.setSelectedLineRoiIndex(-1); }, QStringList{"lineIndex"} + kRecalc},
        {"nothing to follow then", Move, {}},
        {"selecting connects whatever the method",
         [&] {
             // Preparation only: the take() that follows drops its signals, so the step's list
             // holds just those of selecting the line.
             calc.setSelectedMethodIndex(M::SCM_ENTER_MANUALLY);
             spy.take();
             calc.setSelectedLineRoiIndex(0);
         },
         QStringList{"lineIndex"} + kRecalc},
        {"so the manual method recomputes on a move", Move, kRecalc},
        {"another method disconnects", [&] { calc.setSelectedMethodIndex(M::SCM_CALC_FROM_FOV); },
         QStringList{"method"} + kRecalc},
        {"and a move is ignored", Move, {}},
        {"a result set directly", [&] { calc.setResultingIhFov(5.0); }, {"results"}},
        {"the same result again", [&] { calc.setResultingIhFov(5.0); }, {}},
        {"the vertical result", [&] { calc.setResultingIvFov(6.0); }, {"results"}},
    };
    for (const SStep& step : steps) {
        spy.take();
        step.action();
        EXPECT_EQ(spy.take(), step.emitted) << step.what;
    }
    // The destination is still QMT_USER_CAL_FOV from one of the steps above.
    EXPECT_TRUE(calc.destinationExpectsDocModel());
    calc.setCalcDestination(M::RCAL_USER_CAL_FOV);
    EXPECT_FALSE(calc.destinationExpectsDocModel());
}

// The choice is held by name and not by position. With two lines and the second chosen, removing
// the first moves the index from 1 to 0 but keeps the line. Renaming the chosen line loses it,
// giving -1, until a rebuild takes the first line again. The rectangle of the second step stays in
// the document, so the index has to count lines alone.
TEST(FovCalculator, TheLineListFollowsTheEditorsRoisByName) {
    SEditor editor;
    ASSERT_TRUE(editor.open.opened);
    RoiListModel* rois = editor.open.rois();
    FovCalculatorModel calc(&editor.uc);
    // Lines keep the names the list gives them unless a step renames them.
    RoiModel* a = nullptr;
    RoiModel* b = nullptr;
    QString nameA, nameB;
    struct SStep {
        const char* what;
        std::function<void()> action;
        // A function, because the list names new lines itself: the expected text is known only
        // after the action has run.
        std::function<QStringList()> lines;
        int index;
    };
    const auto None = [] { return QStringList(); };
    const SStep steps[] = {
        {"no ROIs", [] {}, None, -1},
        {"a rectangle is no line", [&] { rois->createRoi(RoiModel::RECT); }, None, -1},
        {"the first line is chosen", [&] { nameA = (a = rois->createRoi(RoiModel::LINE))->name(); },
         [&] { return QStringList{nameA}; }, 0},
        {"a second line keeps the choice", [&] { nameB = (b = rois->createRoi(RoiModel::LINE))->name(); },
         [&] {
             return QStringList{nameA, nameB};
         },
         0},
        {"choosing the second", [&] { calc.setSelectedLineRoiIndex(1); },
         [&] {
             return QStringList{nameA, nameB};
         },
         1},
        {"renaming the other keeps the name", [&] { a->setName(nameA = "Renamed"); },
         [&] {
             return QStringList{nameA, nameB};
         },
         1},
        {"removing the other keeps the name", [&] { rois->removeRoi(a); }, [&] { return QStringList{nameB}; },
         0},
        {"renaming the chosen one loses it", [&] { b->setName(nameB = "Other"); },
         [&] { return QStringList{nameB}; }, -1},
        {"with nothing chosen the first is taken", [&] { calc.buildLineRoiStringList(); },
         [&] { return QStringList{nameB}; }, 0},
        {"removing the last", [&] { rois->removeRoi(b); }, None, -1},
        {"nothing chosen and nothing to choose", [&] { calc.buildLineRoiStringList(); }, None, -1},
    };
    for (const SStep& step : steps) {
        step.action();
        Flush();
        const QStringList lines = step.lines();
        EXPECT_EQ(calc.lineRoiStringList(), lines) << step.what;
        // An ASSERT, since later steps build on this index and lines.at() below needs it to lie
        // within the list.
        ASSERT_EQ(calc.selectedLineRoiIndex(), step.index) << step.what;
        RoiModel* selected = calc.getSelectedLineRoiModel();
        // Without a choice there must be no model either, and no name is left to compare.
        if (step.index < 0) {
            EXPECT_EQ(selected, nullptr) << step.what;
            continue;
        }
        ASSERT_NE(selected, nullptr) << step.what;
        EXPECT_EQ(selected->name(), lines.at(step.index)) << step.what;
    }
}

// Pins the exact signal sequence of a rebuild. A chosen index is dropped and announced first, then
// the list is announced twice, then the index chosen anew. No "set" or "results" appears, so a
// rebuild does not recompute.
TEST(FovCalculator, ARebuildAnnouncesTheIndexAndTheListTwice) {
    SEditor editor;
    ASSERT_TRUE(editor.open.opened);
    MakeLine(editor.open.rois(), "A", 10, 1);
    FovCalculatorModel calc(&editor.uc);
    CFovSignalLog spy(calc);
    calc.buildLineRoiStringList();
    EXPECT_EQ(spy.take(), QStringList({"lineIndex", "lineList", "lineList", "lineIndex"}));
    // With nothing chosen the rebuild has no index to drop, so the leading "lineIndex" is missing
    // below. This setter recomputes as well, and the take() after it discards those signals.
    calc.setSelectedLineRoiIndex(-1);
    spy.take();
    calc.buildLineRoiStringList();
    EXPECT_EQ(spy.take(), QStringList({"lineList", "lineList", "lineIndex"}));
}

// Removing the line that is being measured must not leave the calculator on a method without
// input. It switches to manual entry in microradians, and the manual values come from the attached
// document if there is one.
TEST(FovCalculator, DeletingTheSelectedLineFallsBackToTheDocumentsFov) {
    struct SCase {
        const char* what;
        bool withDocument;
        double ih, iv;
    };
    // Without a document the manual values stay at their default 1, but the unit becomes
    // microradians, so the result is 1.0 and not the 1000 that 1 milliradian would give.
    const SCase cases[] = {{"with a document", true, 600.0, 450.0}, {"without a document", false, 1.0, 1.0}};
    for (const SCase& c : cases) {
        SEditor editor;
        ASSERT_TRUE(editor.open.opened);
        // A QPointer turns null when its object is destroyed, which lets the check after the
        // removal see that the ROI is gone and not merely unlisted.
        QPointer<RoiModel> line = MakeLine(editor.open.rois(), "Span", 100, 1);
        DocumentModel camera;
        PushFov(camera, true, 600.0, 450.0);
        FovCalculatorModel calc(&editor.uc);
        if (c.withDocument)
            calc.setDocModel(&camera);
        calc.setMeasuredDistance(10.0);
        calc.setSelectedMethodIndex(M::SCM_MEASURE_FROM_ROI);
        // Makes sure the line really was the source before it is removed: the default length of 1
        // m at 10 m over 100.005 pixels.
        ASSERT_NEAR(calc.resultingIhFov(), 999.950, 0.001) << c.what;
        editor.open.rois()->removeRoi(line);
        Flush();
        ASSERT_TRUE(line.isNull()) << c.what;
        EXPECT_EQ(calc.selectedMethodIndex(), M::SCM_ENTER_MANUALLY) << c.what;
        EXPECT_EQ(calc.selectedManualFovUnitIndex(), M::SCM_MANUAL_FOV_MICRORADIANS) << c.what;
        EXPECT_EQ(calc.manualIhFov(), c.ih) << c.what;
        EXPECT_EQ(calc.manualIvFov(), c.iv) << c.what;
        EXPECT_TRUE(calc.resultsAreSet()) << c.what;
        EXPECT_EQ(calc.resultingIhFov(), c.ih) << c.what;
        EXPECT_EQ(calc.resultingIvFov(), c.iv) << c.what;
        EXPECT_TRUE(calc.lineRoiStringList().isEmpty()) << c.what;
    }
}

// A valid FOV switches to manual entry with the document's values; an invalid one only attaches
// the document. The four changes are followed by a single recomputation, whereas the separate
// setters would recompute after each of them.
TEST(FovCalculator, ConfiguringWithADocumentTakesItsValidFov) {
    struct SCase {
        const char* what;
        bool withDocument;
        bool valid;
        QStringList emitted;
    };
    const SCase cases[] = {
        {"no document", false, false, {}},
        {"an invalid FOV", true, false, {"docModel"}},
        {"a valid FOV", true, true,
         QStringList{"docModel", "method", "manualIh", "manualIv", "manualUnit"} + kRecalc},
    };
    for (const SCase& c : cases) {
        FreshSettings();
        DocumentModel doc;
        PushFov(doc, c.valid, 600.0, 450.0);
        FovCalculatorModel calc;
        // Starting from another method makes the switch to manual entry visible as a "method"
        // signal.
        calc.setSelectedMethodIndex(M::SCM_CALC_FROM_FOV);
        CFovSignalLog spy(calc);
        calc.configureWithDocModel(c.withDocument ? &doc : nullptr);
        EXPECT_EQ(spy.take(), c.emitted) << c.what;
        EXPECT_EQ(calc.docModel(), c.withDocument ? &doc : nullptr) << c.what;
        // Covers both the row without a document and the one with an invalid FOV: the method
        // chosen above must survive.
        if (!c.valid) {
            EXPECT_EQ(calc.selectedMethodIndex(), M::SCM_CALC_FROM_FOV) << c.what;
            continue;
        }
        EXPECT_EQ(calc.selectedMethodIndex(), M::SCM_ENTER_MANUALLY);
        EXPECT_EQ(calc.selectedManualFovUnitIndex(), M::SCM_MANUAL_FOV_MICRORADIANS);
        EXPECT_EQ(calc.resultingIhFov(), 600.0);
        EXPECT_EQ(calc.resultingIvFov(), 450.0);
        EXPECT_TRUE(calc.resultsAreSet());
        // The document pointer is unchanged, so "docModel" is missing this time, but the four
        // values are announced again although they are the same as before.
        calc.configureWithDocModel(&doc);
        EXPECT_EQ(spy.take(), QStringList({"method", "manualIh", "manualIv", "manualUnit"}) + kRecalc)
            << "the same document again re-reads its FOV";
    }
}

// The saved slots cover the inputs and the edit flag. The results, the line list, the document and
// the destination are not among the signals, so restoring does not announce them.
TEST(FovCalculator, RestoringEmitsAllFourteenAndTheEditFlag) {
    FreshSettings();
    FovCalculatorModel calc;
    const QStringList all = {"userMadeChanges", "method",     "hfovUnit",   "fpaWidth", "hfov",
                             "pitch",           "focal",      "manualUnit", "manualIh", "manualIv",
                             "distanceUnit",    "lengthUnit", "lineIndex",  "distance", "length"};
    CFovSignalLog spy(calc);
    calc.restoreOriginalValues();
    EXPECT_EQ(spy.take(), all) << "even when nothing changed";

    // Before any copy the saved slots hold the defaults.
    calc.setUserMadeChanges(true);
    calc.setSelectedMethodIndex(M::SCM_CALC_FROM_FOV);
    calc.setFpaWidthInPixels(640);
    calc.setHorizontalFov(1.2);
    calc.setMeasuredLineRoiLength(3.0);
    calc.setSelectedLineRoiIndex(4);
    // 1.2 radians over 640 pixels is 1875. The restored inputs would compute to 1000, so finding
    // this value again afterwards proves that no recomputation took place.
    const double ih = calc.resultingIhFov();
    calc.restoreOriginalValues();
    EXPECT_FALSE(calc.userMadeChanges());
    EXPECT_EQ(calc.selectedMethodIndex(), M::SCM_ENTER_MANUALLY);
    EXPECT_EQ(calc.fpaWidthInPixels(), 1u);
    EXPECT_EQ(calc.horizontalFov(), 75.0);
    EXPECT_EQ(calc.measuredLineRoiLength(), 1.0);
    EXPECT_EQ(calc.selectedLineRoiIndex(), -1);
    EXPECT_EQ(calc.resultingIhFov(), ih) << "restoring recomputes nothing";

    // A copy is what cancel() brings back; the copy itself is silent.
    calc.setPixelPitchInMicrons(17.0);
    calc.setSelectedDistanceUnitIndex(3);
    spy.take();
    calc.copyOriginalValues();
    EXPECT_TRUE(spy.take().isEmpty());
    calc.setPixelPitchInMicrons(5.0);
    calc.setSelectedDistanceUnitIndex(1);
    // Changed after the copy, so cancel() has to bring back the 1.0 that was current when the copy
    // was made.
    calc.setManualIvFov(9.0);
    spy.take();
    calc.cancel();
    EXPECT_EQ(spy.take(), all);
    EXPECT_EQ(calc.pixelPitchInMicrons(), 17.0);
    EXPECT_EQ(calc.selectedDistanceUnitIndex(), 3);
    EXPECT_EQ(calc.manualIvFov(), 1.0);
}

// Checks which source a re-read settles on. An invalid FOV goes to manual entry with the typed
// values; a camera FOV in use is taken over; otherwise the first line is selected and followed
// while the method stays; with no line the document's own FOV is entered manually. Without a
// document nothing changes.
TEST(FovCalculator, TheUnconnectedFovReReadFollowsTheDocument) {
    struct SCase {
        const char* what;
        bool withDocument;
        bool valid, autoValid, useAuto;
        bool withLine;
        int method, unit, lineIndex;
        double manualIh, ih; // the manual IHFOV and result afterwards
        // Selecting the line must also connect it, even though the method in that row is not the
        // measuring one.
        bool followsLine;    // a moved line recomputes afterwards
    };
    const SCase cases[] = {
        {"no document", false, true, false, false, true, M::SCM_CALC_FROM_FOV, 0, -1, 1.0, 1000000.0 * 75.0,
         false},
        {"an invalid FOV", true, false, false, false, true, M::SCM_ENTER_MANUALLY, 0, -1, 1.0, 1000.0, false},
        {"the camera's own in use", true, true, true, true, true, M::SCM_AUTO_READ_FROM_CAMERA, 1, -1, 321.0,
         321.0, false},
        {"the camera's own not in use: the first line", true, true, true, false, true, M::SCM_CALC_FROM_FOV,
         0, 0, 1.0, 1000000.0 * 75.0, true},
        {"no line: the document's FOV", true, true, false, false, false, M::SCM_ENTER_MANUALLY, 1, -1, 600.0,
         600.0, false},
    };
    for (const SCase& c : cases) {
        SEditor editor;
        ASSERT_TRUE(editor.open.opened);
        RoiModel* line = c.withLine ? MakeLine(editor.open.rois(), "Span", 100, 1) : nullptr;
        DocumentModel camera;
        PushFov(camera, c.valid, 600.0, 450.0, c.autoValid, 321.0, 123.0, c.useAuto);
        FovCalculatorModel calc(&editor.uc);
        calc.setSelectedMethodIndex(M::SCM_CALC_FROM_FOV);
        // A new calculator selects the first line by itself. Clearing that also stops following
        // it, so a line that is followed later can only have been connected by the re-read.
        calc.setSelectedLineRoiIndex(-1);
        if (c.withDocument)
            calc.setDocModel(&camera);
        // Gives a known start of 75 radians over 1 pixel, 75000000 microradians, which the rows
        // that change nothing must still show.
        calc.calculateResults();
        // Invoked by name, so the return value has to be checked: a slot that is not found would
        // otherwise go unnoticed.
        ASSERT_TRUE(QMetaObject::invokeMethod(&calc, "fovUpdated", Qt::DirectConnection)) << c.what;
        EXPECT_EQ(calc.selectedMethodIndex(), c.method) << c.what;
        EXPECT_EQ(calc.selectedManualFovUnitIndex(), c.unit) << c.what;
        EXPECT_EQ(calc.selectedLineRoiIndex(), c.lineIndex) << c.what;
        EXPECT_EQ(calc.manualIhFov(), c.manualIh) << c.what;
        EXPECT_NEAR(calc.resultingIhFov(), c.ih, 1e-6) << c.what;
        if (line == nullptr)
            continue;
        CFovSignalLog spy(calc);
        // The FOV method does not use the line, so its result stays the same; whether the line is
        // followed shows only in the signals.
        line->setPoints({QPointF(0, 0), QPointF(50, 1)});
        EXPECT_EQ(spy.take(), c.followsLine ? kRecalc : QStringList()) << c.what;
    }
}

// With no editor there is no ROI list to ask, so the line functions have to cope with that and the
// remaining methods must still compute.
TEST(FovCalculator, WithoutAnEditorThereAreNoLinesAndTheOtherMethodsWork) {
    FreshSettings();
    FovCalculatorModel calc;
    calc.buildLineRoiStringList();
    calc.clearLineRoiConnections();
    calc.connectSelectedLineRoi();
    // The index is accepted although the list is empty; the recomputation it triggers takes the
    // results from the initial 1.0 to 1000.
    calc.setSelectedLineRoiIndex(0);
    EXPECT_TRUE(calc.lineRoiStringList().isEmpty());
    EXPECT_EQ(calc.getSelectedLineRoiModel(), nullptr);
    EXPECT_EQ(calc.resultingIhFov(), 1000.0) << "the index setter computed the typed defaults";
    // Index 0 points to no line here, so the results are kept but still count as set, as in the
    // row with index 7 above.
    calc.setSelectedMethodIndex(M::SCM_MEASURE_FROM_ROI);
    EXPECT_TRUE(calc.resultsAreSet());
    EXPECT_EQ(calc.resultingIhFov(), 1000.0) << "no line: kept";
    calc.setPixelPitchInMicrons(17.0);
    calc.setFocalLengthInMillimeters(25.0);
    calc.setSelectedMethodIndex(M::SCM_CALC_FROM_FOCAL_LENGTH);
    // The same 17 um over 25 mm as in the table, now reached after a measurement that had no line.
    EXPECT_DOUBLE_EQ(calc.resultingIhFov(), 680.0);
    EXPECT_DOUBLE_EQ(calc.resultingIvFov(), 680.0);
}
