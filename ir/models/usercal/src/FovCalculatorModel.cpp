// The field-of-view calculator: setters, the five methods and the line-ROI bookkeeping.
#include "tyxir/usercal/FovCalculatorModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FovModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"

#include <QtQml>

#include <cmath>
#include <cstdint>

namespace {

// Degrees per radian as the calibration editor has always converted them.
constexpr double kDegreesPerRadian = 57.2958;

// Stores value into member when it differs (doubles compared with ==); answers whether it did.
template <typename T> bool Store(T& member, const T& value) {
    // A NaN never equals itself, so storing NaN counts as a change each time and the caller
    // signals again.
    if (member == value)
        return false;
    member = value;
    return true;
}

// Metres per unit of a distance; any other index counts as metres.
double MetresPerDistanceUnit(int unit) {
    // A distance of 250 with centimetres selected becomes 250 × 0.01 = 2.5 m.
    switch (unit) {
    case FovCalculatorModel::SCM_MEASURE_ROI_CENTIMETERS:
        return 0.01;
    case FovCalculatorModel::SCM_MEASURE_ROI_FEET:
        return 0.3048;
    case FovCalculatorModel::SCM_MEASURE_ROI_INCHES:
        return 0.0254;
    default:
        return 1.0;
    }
}

// (1e-6 × length units per metre)², with 100 cm, 3.28 ft and 39.36 in per metre, so that a
// length in its own unit over a distance in metres gives microradians.
double LengthFactor(int unit) {
    // The factor ends up under a square root in ComputeFromRoi(), hence the square: for inches
    // (39.36 × 1e-6)² = 1.5492096e-9, for centimetres (100 × 1e-6)² = 1e-8.
    switch (unit) {
    case FovCalculatorModel::SCM_MEASURE_ROI_CENTIMETERS:
        return 1e-8;
    case FovCalculatorModel::SCM_MEASURE_ROI_FEET:
        return 1.07584e-11;
    case FovCalculatorModel::SCM_MEASURE_ROI_INCHES:
        return 1.5492096e-9;
    default:
        return 1e-12;
    }
}

} // namespace

// The selected indexes are compared with the SCM_ enumerators in Compute() and the unit helpers,
// so a text moved within one of these lists has to keep its position in step with its enumerator.
FovCalculatorModel::FovCalculatorModel(QObject* parent) : QObject(parent) {
    m_methodStringList = {tr("Calculate from FOV"), tr("Calculate from Focal Length"), tr("Enter Manually"),
                          tr("Measure from ROI"), tr("Automatically Read from Camera")};
    m_horizontalFovUnitStringList = {tr("radians"), tr("degrees")};
    m_manualFovUnitStringList = {tr("milliradians"), tr("microradians"), tr("degrees")};
    m_measureUnitStringList = {tr("meters"), tr("centimeters"), tr("feet"), tr("inches")};
    // Without a UserCalibrationModel as parent there are no ROIs to follow, and the list of line
    // names stays empty.
    if (UserCalibrationModel* uc = ucModel())
        connect(uc, &UserCalibrationModel::roiNamesChanged, this,
                &FovCalculatorModel::buildLineRoiStringList);
    buildLineRoiStringList();
    // Written straight into the field rather than through the setter, so construction does not
    // calculate a result from inputs nobody has entered yet.
    m_in.selectedMethodIndex = SCM_ENTER_MANUALLY;
    emit selectedMethodIndexChanged();
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
}

void FovCalculatorModel::declareQML() {
    qmlRegisterType<FovCalculatorModel>("Vurkware.tyxir", 1, 0, "FovCalculatorModel");
}

// Looked up on each call instead of being kept. The answer is null when the parent is of another
// type, so callers have to test it.
UserCalibrationModel* FovCalculatorModel::ucModel() const {
    return qobject_cast<UserCalibrationModel*>(parent());
}

DocumentModel* FovCalculatorModel::docModel() const {
    return m_docModel;
}

// Keeps the order of the calibration's ROI list, which thereby becomes the order of the names in
// m_lineRoiStringList. Without a calibration model the answer is an empty list.
QList<RoiModel*> FovCalculatorModel::LineRois() const {
    QList<RoiModel*> lines;
    UserCalibrationModel* uc = ucModel();
    if (uc == nullptr)
        return lines;
    const ObjectListModel* list = uc->rois();
    for (int i = 0; i < list->size(); ++i) {
        // qobject_cast, not a plain cast: a ROI being destroyed is no RoiModel any more.
        auto* roi = qobject_cast<RoiModel*>(list->at(i));
        if (roi != nullptr && roi->type() == RoiModel::LINE)
            lines.push_back(roi);
    }
    return lines;
}

// --- setters ---

void FovCalculatorModel::setCalcDestination(CalculationDestinationEnum value) {
    // No recalculation here: the destination is not an input of Compute().
    if (Store(m_calcDestination, value))
        emit calcDestinationChanged();
}

void FovCalculatorModel::setDocModel(DocumentModel* doc) {
    if (m_docModel == doc)
        return;
    // Replacing the document does not recalculate by itself; configureWithDocModel() does that
    // afterwards when the new document has a valid FOV.
    m_docModel = doc;
    emit docModelChanged();
}

void FovCalculatorModel::setUserMadeChanges(bool value) {
    if (Store(m_userMadeChanges, value))
        emit userMadeChangesChanged();
}

void FovCalculatorModel::setSelectedMethodIndex(int value) {
    if (!Store(m_in.selectedMethodIndex, value))
        return;
    emit selectedMethodIndexChanged();
    // The connections are cleared for the old method and made again only when measuring from a
    // ROI. Left in place, the deletion of that line would run handleRoiDeleted() and replace the
    // manual entries although another method is in use.
    clearLineRoiConnections();
    if (value == SCM_MEASURE_FROM_ROI)
        connectSelectedLineRoi();
    calculateResults();
}

void FovCalculatorModel::setSelectedLineRoiIndex(int value) {
    if (!Store(m_in.selectedLineRoiIndex, value))
        return;
    emit selectedLineRoiIndexChanged();
    // Clearing has to precede connecting: it goes through all line ROIs, so in the other order it
    // would also cut the connection just made. An index of -1 leads to no ROI and leaves nothing
    // connected.
    clearLineRoiConnections();
    connectSelectedLineRoi();
    calculateResults();
}

// The setters whose only consequence is a new result.
#define TYX_FOV_RECALCULATING_SETTER(Setter, Type, Member, Signal)                                           \
    void FovCalculatorModel::Setter(Type value) {                                                            \
        if (!Store(m_in.Member, value))                                                                      \
            return;                                                                                          \
        emit Signal();                                                                                       \
        calculateResults();                                                                                  \
    }
// Each of these setters emits its own signal before calculating, so a slot on that signal still
// sees the previous results. The calculation runs whichever method is selected; an input the
// current method does not use simply leads to the same numbers again.
TYX_FOV_RECALCULATING_SETTER(setSelectedHorizontalFovUnitIndex, int, selectedHorizontalFovUnitIndex,
                             selectedHorizontalFovUnitIndexChanged)
TYX_FOV_RECALCULATING_SETTER(setFpaWidthInPixels, uint, fpaWidthInPixels, fpaWidthInPixelsChanged)
TYX_FOV_RECALCULATING_SETTER(setHorizontalFov, double, horizontalFov, horizontalFovChanged)
TYX_FOV_RECALCULATING_SETTER(setPixelPitchInMicrons, double, pixelPitchInMicrons, pixelPitchInMicronsChanged)
TYX_FOV_RECALCULATING_SETTER(setFocalLengthInMillimeters, double, focalLengthInMillimeters,
                             focalLengthInMillimetersChanged)
TYX_FOV_RECALCULATING_SETTER(setSelectedManualFovUnitIndex, int, selectedManualFovUnitIndex,
                             selectedManualFovUnitIndexChanged)
TYX_FOV_RECALCULATING_SETTER(setManualIhFov, double, manualIhFov, manualIhFovChanged)
TYX_FOV_RECALCULATING_SETTER(setManualIvFov, double, manualIvFov, manualIvFovChanged)
TYX_FOV_RECALCULATING_SETTER(setSelectedDistanceUnitIndex, int, selectedDistanceUnitIndex,
                             selectedDistanceUnitIndexChanged)
TYX_FOV_RECALCULATING_SETTER(setSelectedLineRoiLengthUnitIndex, int, selectedLineRoiLengthUnitIndex,
                             selectedLineRoiLengthUnitIndexChanged)
TYX_FOV_RECALCULATING_SETTER(setMeasuredDistance, double, measuredDistance, measuredDistanceChanged)
TYX_FOV_RECALCULATING_SETTER(setMeasuredLineRoiLength, double, measuredLineRoiLength,
                             measuredLineRoiLengthChanged)
#undef TYX_FOV_RECALCULATING_SETTER

void FovCalculatorModel::setResultingIhFov(double value) {
    // Overrides one result by hand without touching m_resultsAreSet. The next successful
    // calculateResults() replaces the value, unless the method is one that keeps the current
    // results.
    if (Store(m_resultingIhFov, value))
        emit resultsChanged();
}

void FovCalculatorModel::setResultingIvFov(double value) {
    if (Store(m_resultingIvFov, value))
        emit resultsChanged();
}

// --- results ---

void FovCalculatorModel::SetResults(double ih, double iv) {
    // Stores the pair silently; calculateResults() signals once afterwards, so that listeners do
    // not see a new horizontal value beside an old vertical one.
    m_resultingIhFov = ih;
    m_resultingIvFov = iv;
}

// Divides the real length of the line by its distance and by its length in pixels, the diagonal of
// its bounds. A 1 m line at 10 m whose bounds are 30 × 40 pixels has a diagonal of 50, so the
// result is 1 / 10 / 50 = 0.002 rad, or 2000 microradians. Both outputs are written only when the
// division is possible.
bool FovCalculatorModel::ComputeFromRoi(double& ih, double& iv) const {
    const double d = m_in.measuredDistance * MetresPerDistanceUnit(m_in.selectedDistanceUnitIndex);
    const RoiModel* roi = getSelectedLineRoiModel();
    if (roi == nullptr)
        return true; // no line to measure: the previous results stand
    const QRect bounds = roi->bounds();
    // 64-bit: the squares of extents of a few ten thousand pixels overflow 32 bits.
    const std::int64_t w = std::int64_t(bounds.right()) - bounds.left() + 1;
    // QRect's right() and bottom() are the last pixel inside the rectangle, so the extent needs
    // the + 1: left 10 and right 39 make 30 pixels. An empty rectangle has right() one below
    // left() and comes out as 0.
    const std::int64_t h = std::int64_t(bounds.bottom()) - bounds.top() + 1;
    const double w2 = double(w * w);
    const double h2 = double(h * h);
    // Either case would divide by zero. Answering false leaves the outputs alone and the results
    // marked as not set, unlike the missing ROI above, which counts as success.
    if (d == 0.0 || w2 + h2 == 0.0)
        return false;
    const double l = m_in.measuredLineRoiLength;
    const double k = LengthFactor(m_in.selectedLineRoiLengthUnitIndex);
    // One value serves both directions, so a pixel is taken to be as high as it is wide. Length
    // and distance enter as squares, so their signs have no influence.
    ih = iv = std::sqrt(l * l / (k * d * d * w2 + k * d * d * h2));
    return true;
}

// ih and iv come in as the current results; a method that keeps them answers true untouched.
bool FovCalculatorModel::Compute(double& ih, double& iv) const {
    switch (m_in.selectedMethodIndex) {
    case SCM_CALC_FROM_FOV: {
        // A width of zero would make the division below infinite or NaN.
        if (m_in.fpaWidthInPixels == 0)
            return false;
        double fov = m_in.horizontalFov;
        if (m_in.selectedHorizontalFovUnitIndex == SCM_HORIZ_FOV_DEGREES)
            fov /= kDegreesPerRadian;
        // Spreads the angle evenly over the columns: 20 degrees are 0.349 rad, and over 640 pixels
        // that is about 545.4 microradians per pixel.
        ih = iv = fov / m_in.fpaWidthInPixels * 1000000;
        return true;
    }
    case SCM_CALC_FROM_FOCAL_LENGTH:
        if (m_in.focalLengthInMillimeters == 0.0)
            return false;
        // Micrometres over millimetres give thousandths of a radian, hence the factor 1000 to
        // microradians: a 15 µm pitch behind a 25 mm lens gives 600.
        ih = iv = m_in.pixelPitchInMicrons / m_in.focalLengthInMillimeters * 1000;
        return true;
    case SCM_ENTER_MANUALLY:
        // Whatever the unit, the results are in microradians: 0.5 milliradians become 500.
        // Horizontal and vertical are converted separately and may differ, which the FOV, focal
        // length and ROI methods do not allow.
        switch (m_in.selectedManualFovUnitIndex) {
        case SCM_MANUAL_FOV_MILLIRADIANS:
            ih = m_in.manualIhFov * 1000;
            iv = m_in.manualIvFov * 1000;
            break;
        case SCM_MANUAL_FOV_MICRORADIANS:
            ih = m_in.manualIhFov;
            iv = m_in.manualIvFov;
            break;
        case SCM_MANUAL_FOV_DEGREES:
            ih = m_in.manualIhFov / kDegreesPerRadian * 1000000;
            iv = m_in.manualIvFov / kDegreesPerRadian * 1000000;
            break;
        // An unknown unit index leaves ih and iv as they came in, and the current results still
        // count as set.
        default:
            break;
        }
        return true;
    case SCM_MEASURE_FROM_ROI:
        return ComputeFromRoi(ih, iv);
    case SCM_AUTO_READ_FROM_CAMERA: {
        const FovModel* fov = m_docModel ? m_docModel->fovModel() : nullptr;
        // With no document, or a document without a FOV, there is nothing to read; the last
        // numbers remain but are marked as not set.
        if (fov == nullptr)
            return false;
        ih = fov->autoIhFov();
        iv = fov->autoIvFov();
        return true;
    }
    default:
        return false;
    }
}

// Runs the selected method over the inputs and publishes the outcome. On failure the previous
// numbers stay in place and only m_resultsAreSet tells that they do not belong to the present
// inputs, so a reader has to look at both.
void FovCalculatorModel::calculateResults() {
    // The flag is dropped and signalled first, so listeners see it go from false to true for each
    // successful calculation, even when the numbers come out the same.
    m_resultsAreSet = false;
    emit resultsAreSetChanged();
    // The current results go in as starting values, because some paths through Compute() answer
    // true without writing them.
    double ih = m_resultingIhFov;
    double iv = m_resultingIvFov;
    if (Compute(ih, iv)) {
        SetResults(ih, iv);
        m_resultsAreSet = true;
    }
    // Emitted after failure too, and by now both the numbers and the flag have their final values.
    emit resultsChanged();
    emit resultsAreSetChanged();
}

// --- line ROIs ---

void FovCalculatorModel::buildLineRoiStringList() {
    QString remembered;
    bool hadSelection = false;
    if (m_in.selectedLineRoiIndex >= 0 && m_in.selectedLineRoiIndex < m_lineRoiStringList.size()) {
        remembered = m_lineRoiStringList.at(m_in.selectedLineRoiIndex);
        hadSelection = true;
        // The index is withdrawn and signalled before the list is emptied, so that a listener is
        // not left with a position in a list that no longer has it.
        m_in.selectedLineRoiIndex = -1;
        emit selectedLineRoiIndexChanged();
    }
    m_lineRoiStringList.clear();
    emit lineRoiStringListChanged();
    for (const RoiModel* roi : LineRois())
        m_lineRoiStringList.push_back(roi->name());
    // A selected line that has vanished gives indexOf() = -1, that is no selection, rather than a
    // jump to some other line. Only when nothing was selected before does the first line become
    // the choice. Of two lines with the same name the first one is found.
    if (hadSelection)
        m_in.selectedLineRoiIndex = int(m_lineRoiStringList.indexOf(remembered));
    else
        m_in.selectedLineRoiIndex = m_lineRoiStringList.isEmpty() ? -1 : 0;
    emit lineRoiStringListChanged();
    emit selectedLineRoiIndexChanged();
}

// Goes from index to name to ROI, because the index counts entries of m_lineRoiStringList while
// the calibration's list also holds ROIs of other types. The first ROI with the name is taken.
// Callers have to expect null: no selection, no parent model or a name that is gone.
RoiModel* FovCalculatorModel::getSelectedLineRoiModel() const {
    const int index = m_in.selectedLineRoiIndex;
    if (index < 0 || index >= m_lineRoiStringList.size())
        return nullptr;
    UserCalibrationModel* uc = ucModel();
    if (uc == nullptr)
        return nullptr;
    const QString& name = m_lineRoiStringList.at(index);
    const ObjectListModel* list = uc->rois();
    for (int i = 0; i < list->size(); ++i) {
        auto* roi = qobject_cast<RoiModel*>(list->at(i));
        if (roi != nullptr && roi->name() == name)
            return roi;
    }
    return nullptr;
}

// Goes through all line ROIs instead of the selected one, since the setters have already moved the
// selection on when they call this. Disconnecting a ROI that was not connected does nothing.
void FovCalculatorModel::clearLineRoiConnections() {
    for (RoiModel* roi : LineRois()) {
        disconnect(roi, &RoiModel::pointsChanged, this, &FovCalculatorModel::calculateResults);
        disconnect(roi, &QObject::destroyed, this, &FovCalculatorModel::handleRoiDeleted);
    }
}

void FovCalculatorModel::connectSelectedLineRoi() {
    RoiModel* roi = getSelectedLineRoiModel();
    if (roi == nullptr)
        return;
    // Unique: a ROI that is connected already is not connected twice.
    connect(roi, &RoiModel::pointsChanged, this, &FovCalculatorModel::calculateResults, Qt::UniqueConnection);
    // destroyed comes from the QObject destructor, when the RoiModel part is already gone. The
    // slot therefore takes no pointer and works without the ROI.
    connect(roi, &QObject::destroyed, this, &FovCalculatorModel::handleRoiDeleted, Qt::UniqueConnection);
}

// Falls back to manual entry with the document's FOV, or 1.0 microradian when there is none. The
// unit is set first because the values that follow are microradians; under another unit they would
// be scaled.
void FovCalculatorModel::handleRoiDeleted() {
    setSelectedManualFovUnitIndex(SCM_MANUAL_FOV_MICRORADIANS);
    setSelectedMethodIndex(SCM_ENTER_MANUALLY);
    const FovModel* fov = m_docModel ? m_docModel->fovModel() : nullptr;
    setManualIhFov(fov ? fov->ihFov() : 1.0);
    setManualIvFov(fov ? fov->ivFov() : 1.0);
    // The setters calculate only when their value differs. This call brings the results up to date
    // even if none of them found a change.
    calculateResults();
}

// --- document ---

void FovCalculatorModel::configureWithDocModel(DocumentModel* doc) {
    // The document is taken over in any case; the inputs are replaced only if it has a valid FOV,
    // otherwise the user's entries stay.
    setDocModel(doc);
    const FovModel* fov = m_docModel ? m_docModel->fovModel() : nullptr;
    if (fov == nullptr || !fov->valid())
        return;
    // The fields are written directly and not through the setters, so that one calculation at the
    // end sees the method, the unit and both values together instead of running on each
    // half-finished mixture.
    m_in.selectedMethodIndex = SCM_ENTER_MANUALLY;
    emit selectedMethodIndexChanged();
    m_in.manualIhFov = fov->ihFov();
    m_in.manualIvFov = fov->ivFov();
    emit manualIhFovChanged();
    emit manualIvFovChanged();
    m_in.selectedManualFovUnitIndex = SCM_MANUAL_FOV_MICRORADIANS;
    emit selectedManualFovUnitIndexChanged();
    calculateResults();
}

// Chooses the method from the document's FOV: manual entry when it is invalid, the camera when an
// automatic FOV is valid and in use, and otherwise the first line ROI, or manual entry with the
// document's values when there is no such line.
void FovCalculatorModel::fovUpdated() {
    const FovModel* fov = m_docModel ? m_docModel->fovModel() : nullptr;
    if (fov == nullptr)
        return;
    if (!fov->valid()) {
        m_in.selectedMethodIndex = SCM_ENTER_MANUALLY;
    } else if (fov->autoFovValid() && fov->useAutoFov()) {
        m_in.selectedMethodIndex = SCM_AUTO_READ_FROM_CAMERA;
        emit selectedMethodIndexChanged();
        // The camera's values are copied into the manual entries as well, so a later switch to
        // manual entry starts from the same numbers. They are microradians, which is why the unit
        // is set along with them.
        m_in.manualIhFov = fov->autoIhFov();
        m_in.manualIvFov = fov->autoIvFov();
        emit manualIhFovChanged();
        emit manualIvFovChanged();
        m_in.selectedManualFovUnitIndex = SCM_MANUAL_FOV_MICRORADIANS;
        emit selectedManualFovUnitIndexChanged();
    } else {
        RoiModel* first = nullptr;
        // Index 0 below refers to the list of names, so the line is searched by the first name
        // there. An empty list or a name without a ROI leads to manual entry.
        if (!m_lineRoiStringList.isEmpty()) {
            for (RoiModel* roi : LineRois()) {
                if (roi->name() == m_lineRoiStringList.first()) {
                    first = roi;
                    break;
                }
            }
        }
        // With a line found only the selection moves to it; the method stays as it was.
        if (first != nullptr) {
            m_in.selectedLineRoiIndex = 0;
            emit selectedLineRoiIndexChanged();
            connect(first, &RoiModel::pointsChanged, this, &FovCalculatorModel::calculateResults,
                    Qt::UniqueConnection);
            connect(first, &QObject::destroyed, this, &FovCalculatorModel::handleRoiDeleted,
                    Qt::UniqueConnection);
        } else {
            m_in.selectedMethodIndex = SCM_ENTER_MANUALLY;
            m_in.manualIhFov = fov->ihFov();
            m_in.manualIvFov = fov->ivFov();
            m_in.selectedManualFovUnitIndex = SCM_MANUAL_FOV_MICRORADIANS;
            emit manualIhFovChanged();
            emit manualIvFovChanged();
            emit selectedManualFovUnitIndexChanged();
            emit selectedMethodIndexChanged();
        }
    }
    // The branches for an invalid FOV and for a found line have not announced the method
    // themselves.
    emit selectedMethodIndexChanged();
    calculateResults();
}

// --- saved originals ---

void FovCalculatorModel::copyOriginalValues() {
    // Saves the inputs as one block. The results, the destination and the flag for user changes
    // lie outside m_in and are not part of the copy.
    m_saved = m_in;
}

void FovCalculatorModel::restoreOriginalValues() {
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
    // The whole block is put back before the first input signal, so a slot on any of them finds
    // the other inputs restored too. An input added to m_in needs its signal in the list below, or
    // its bindings keep the discarded value.
    m_in = m_saved;
    emit selectedMethodIndexChanged();
    emit selectedHorizontalFovUnitIndexChanged();
    emit fpaWidthInPixelsChanged();
    emit horizontalFovChanged();
    emit pixelPitchInMicronsChanged();
    emit focalLengthInMillimetersChanged();
    emit selectedManualFovUnitIndexChanged();
    emit manualIhFovChanged();
    emit manualIvFovChanged();
    emit selectedDistanceUnitIndexChanged();
    emit selectedLineRoiLengthUnitIndexChanged();
    emit selectedLineRoiIndexChanged();
    emit measuredDistanceChanged();
    emit measuredLineRoiLengthChanged();
}
