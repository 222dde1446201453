// UserCalibrationBackgroundCorrectionModel: the calculator's inputs and apply().
#include "tyxir/usercal/UserCalibrationBackgroundCorrectionModel.h"

#include "BackgroundFrame.h"
#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"

namespace {

// Sets the field before emitting, so a slot that reads the property gets the new value; an equal
// value emits nothing.
template <class T, class Signal>
void Store(UserCalibrationBackgroundCorrectionModel* model, T& field, const T& value, Signal signal) {
    if (field == value)
        return;
    field = value;
    emit(model->*signal)();
}

} // namespace

UserCalibrationBackgroundCorrectionModel::UserCalibrationBackgroundCorrectionModel(QObject* parent)
    : QObject(parent) {}

// The page is the QObject parent; with a parent of another type the answer is null and apply()
// refuses.
UserCalibrationPageModel* UserCalibrationBackgroundCorrectionModel::pageModel() const {
    return qobject_cast<UserCalibrationPageModel*>(parent());
}

void UserCalibrationBackgroundCorrectionModel::setType(ETYPE value) {
    Store(this, m_type, value, &UserCalibrationBackgroundCorrectionModel::typeChanged);
}
void UserCalibrationBackgroundCorrectionModel::setReference(EREFERENCE value) {
    Store(this, m_reference, value, &UserCalibrationBackgroundCorrectionModel::referenceChanged);
}
void UserCalibrationBackgroundCorrectionModel::setPoint(UserCalibrationMeasurementModel* value) {
    // Null is accepted as "no point chosen"; apply() refuses it only when the reference is an
    // existing point.
    if (m_point == value)
        return;
    m_point = value;
    emit pointChanged();
}
void UserCalibrationBackgroundCorrectionModel::setEmissivity(double value) {
    Store(this, m_emissivity, value, &UserCalibrationBackgroundCorrectionModel::emissivityChanged);
}
void UserCalibrationBackgroundCorrectionModel::setTemperature(double value) {
    Store(this, m_temperature, value, &UserCalibrationBackgroundCorrectionModel::temperatureChanged);
}
void UserCalibrationBackgroundCorrectionModel::setFileUrl(const QString& value) {
    Store(this, m_fileUrl, value, &UserCalibrationBackgroundCorrectionModel::fileUrlChanged);
}
void UserCalibrationBackgroundCorrectionModel::setCounts(double value) {
    Store(this, m_counts, value, &UserCalibrationBackgroundCorrectionModel::countsChanged);
}

// The setters only collect inputs; the calibration changes here and nowhere else in the class.
// Each refusal comes before the first write, so false means that the calibration is as it was.
bool UserCalibrationBackgroundCorrectionModel::apply() {
    UserCalibrationPageModel* page = pageModel();
    UserCalibrationModel* model = page ? page->refCal() : nullptr;
    if (!model)
        return false;
    tyx::CRCalFile& cal = model->cal();
    const unsigned index = unsigned(page->index());
    int order = 0;
    tyx::TArray<double> coeffs;
    // c0 is written into the override's first coefficient: without one there is nowhere to
    // put it, and the page is refused rather than given a fit of another shape.
    if (!cal.GetOverrideCoefficients(index, order, coeffs) || coeffs.size() == 0)
        return false;
    // The point's value is read further down, so it must exist for this kind of reference; the
    // other kinds do without it.
    if (m_reference == ExistingPoint && !m_point)
        return false;
    // Everything that can fail is read before the calibration is touched.
    usercal::SBackgroundFrame frame;
    if (m_reference == UseFile && !usercal::ReadBackgroundFrame(m_fileUrl, frame))
        return false;

    // The temperature is entered in degrees Celsius and converted first, 25 becoming 298.15 K. The
    // radiance is used for a new value or a file when the type is not Contrast.
    const double reference = cal.CalcRadiance(usercal::CelsiusToKelvin(m_temperature), m_emissivity);
    // Starts from the present coefficient, which is what an existing point keeps unless the type
    // is Contrast.
    double c0 = coeffs[0];
    switch (m_reference) {
    case NewValue:
        // For Contrast the background itself is the zero of the scale; otherwise the fit starts at
        // the radiance of the reference.
        c0 = m_type == Contrast ? 0.0 : reference;
        cal.SetBackgroundType(index, tyx::CRCalFile::BackgroundValue);
        cal.SetBackgroundValue(index, m_counts);
        break;
    case ExistingPoint:
        if (m_type == Contrast)
            c0 = 0.0;
        cal.SetBackgroundType(index, tyx::CRCalFile::BackgroundValue);
        // Here the counts are a difference to the chosen point, not an absolute level: a point at
        // 5000 with counts of 200 gives a background of 4800.
        cal.SetBackgroundValue(index, m_point->value() - m_counts);
        break;
    case UseFile:
        c0 = m_type == Contrast ? 0.0 : reference;
        usercal::StoreBackgroundFrame(cal, index, frame);
        break;
    }
    // Only the constant term is exchanged; the order and the higher coefficients go back as they
    // were read, so the fit keeps its shape.
    coeffs[0] = c0;
    cal.SetOverrideCoefficients(index, order, coeffs, true);

    // The page's signals wait until the calibration is completely written, so a slot on one of
    // them does not read a new background with the old coefficient.
    emit page->overrideCoeff0Changed();
    emit page->backgroundTypeChanged();
    emit page->backgroundValueChanged();
    emit page->backgroundFileLoadedChanged();
    page->MarkDirty();
    return true;
}
