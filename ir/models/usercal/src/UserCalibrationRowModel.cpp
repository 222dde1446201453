/*
 * Holds one row of the calibration table: the target's temperature, emissivity and reflected
 * radiance, one measurement per page, and the calibration points behind those measurements. An
 * edit is written to the points first, then the row's radiance is read back, and then the affected
 * pages are refreshed. This needs an attached row, whose parent is the calibration. A clone has no
 * points and only refers to its calibration; its values come back through assign, which merges
 * them page by page. Temperatures are Celsius here and Kelvin in the points.
 */
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"

#include <vector>

using Measurement = UserCalibrationMeasurementModel;

UserCalibrationRowModel::UserCalibrationRowModel(QObject* parent) : QObject(parent) {}

UserCalibrationRowModel::UserCalibrationRowModel(QList<PointPtr>& points, QObject* parent)
    : QObject(parent), m_points(points) {
    // The points of a row share temperature, emissivity and reflection, so the first one supplies
    // the values for the whole row.
    if (!m_points.isEmpty()) {
        const tyx::CRCalFile::SCalPoint& first = *m_points.front();
        m_temperature = usercal::KelvinToCelsius(first.temperature);
        m_emissivity = first.emissivity;
        m_radiance = first.radiance;
        m_reflectedRadiance.setTemperature(usercal::KelvinToCelsius(first.reflTemperature));
        m_reflectedRadiance.setEmissivity(first.reflEmissivity);
        m_reflectedRadiance.setConstant(first.reflConstant);
        m_reflectedRadiance.setType(
            static_cast<UserCalibrationReflectedRadianceModel::ETYPE>(first.reflType));
    }
    if (auto* model = qobject_cast<UserCalibrationModel*>(parent))
        resizeMeasurements(model->numPages());
}

UserCalibrationRowModel::~UserCalibrationRowModel() = default;

UserCalibrationModel* UserCalibrationRowModel::refCal() const {
    if (m_refCal)
        return m_refCal;
    return qobject_cast<UserCalibrationModel*>(parent());
}

void UserCalibrationRowModel::setRefCal(UserCalibrationModel* model) {
    m_refCal = model;
}

// Unlike refCal this ignores the stored reference, so it is null for a clone. Code that changes
// points, sorts rows or marks the calibration dirty asks here.
UserCalibrationModel* UserCalibrationRowModel::attachedModel() const {
    return qobject_cast<UserCalibrationModel*>(parent());
}

// Keeps one measurement per page. Growing from 2 to 4 adds the page indexes 2 and 3, since each
// new entry takes the current size as its index; shrinking drops entries from the end.
void UserCalibrationRowModel::resizeMeasurements(int count) {
    if (count < 0)
        return;
    while (m_measurements.size() > count)
        m_measurements.removeAt(m_measurements.size() - 1);
    while (m_measurements.size() < count)
        m_measurements.push_back(new Measurement(m_measurements.size(), this));
}

QList<UserCalibrationRowModel::PointPtr> UserCalibrationRowModel::PointsOf(int page) const {
    QList<PointPtr> out;
    for (const PointPtr& point : m_points)
        if (point->page() != nullptr && point->page()->index() == page)
            out.push_back(point);
    return out;
}

// Adds the point to the page's record and to m_points, which have to stay in step. A detached row
// or a page out of range gives a null pointer and changes nothing.
UserCalibrationRowModel::PointPtr UserCalibrationRowModel::AddPoint(int page, double counts, bool enabled) {
    UserCalibrationModel* model = attachedModel();
    if (model == nullptr || page < 0 || static_cast<unsigned>(page) >= model->cal().pageCount())
        return PointPtr();
    const UserCalibrationReflectedRadianceModel& refl = m_reflectedRadiance;
    PointPtr point =
        model->cal()
            .page(static_cast<unsigned>(page))
            ->AddPoint(usercal::CelsiusToKelvin(m_temperature), m_emissivity, counts,
                       static_cast<tyx::CRCalFile::EReflectedRadianceType>(refl.type()), refl.emissivity(),
                       usercal::CelsiusToKelvin(refl.temperature()), refl.constant(), enabled);
    m_points.push_back(point);
    return point;
}

// PointsOf returns a separate list, so taking entries out of m_points does not disturb the loop.
void UserCalibrationRowModel::RemovePointsOf(int page) {
    for (const PointPtr& point : PointsOf(page)) {
        if (point->page() != nullptr)
            point->page()->RemovePoint(point);
        m_points.removeOne(point);
    }
}

// Only the row forgets its points; they are not removed from their pages here. The measurements
// keep their values but no longer count as existing.
void UserCalibrationRowModel::ClearPoints() {
    m_points.clear();
    for (Measurement* m : m_measurements.toList<Measurement>())
        m->Store(false, false, m->value());
}

void UserCalibrationRowModel::WriteReflection(tyx::CRCalFile::SCalPoint& point, bool update) const {
    const UserCalibrationReflectedRadianceModel& refl = m_reflectedRadiance;
    switch (refl.type()) {
    case UserCalibrationReflectedRadianceModel::None:
        point.SetReflectedRadianceNone(update);
        break;
    case UserCalibrationReflectedRadianceModel::Constant:
        point.SetReflectedRadianceConstant(refl.constant(), update);
        break;
    case UserCalibrationReflectedRadianceModel::Calculate:
        point.SetReflectedRadianceCalculate(usercal::CelsiusToKelvin(refl.temperature()), refl.emissivity(),
                                            update);
        break;
    }
}

// With points present the first one's radiance is taken as it stands, so callers must write to the
// points before calling this. Only a row without points computes the value itself, and without a
// calibration the old value stays.
void UserCalibrationRowModel::UpdateRadiance() {
    double radiance = m_radiance;
    if (!m_points.isEmpty()) {
        radiance = m_points.front()->radiance;
    } else if (UserCalibrationModel* model = refCal()) {
        const UserCalibrationReflectedRadianceModel& refl = m_reflectedRadiance;
        radiance = model->calcRadiance(m_temperature, m_emissivity, refl.type(), refl.temperature(),
                                       refl.emissivity(), refl.constant());
    }
    if (!UserCalibrationReflectedRadianceModel::Differ(radiance, m_radiance))
        return;
    m_radiance = radiance;
    emit radianceChanged();
}

void UserCalibrationRowModel::setTemperature(double celsius) {
    if (celsius == m_temperature)
        return;
    m_temperature = celsius;
    emit temperatureChanged();
    for (const PointPtr& point : m_points)
        point->setTemperature(usercal::CelsiusToKelvin(celsius), true);
    UserCalibrationModel* model = attachedModel();
    // Temperature is the first sort key, so a change can move the row.
    if (model != nullptr)
        model->sortRow(this);
    UpdateRadiance();
    if (model == nullptr)
        return;
    // Pages where this row has no enabled measurement are skipped.
    for (const Measurement* m : m_measurements.toList<Measurement>())
        if (m->exists() && m->enabled())
            model->RefreshPage(m->pageIndex(), true);
    model->setDirty(true);
}

// Used when the calibration hands its default down. It leaves the points, the row's radiance and
// the dirty mark to ApplyDefaultEmissivity, which handles them for all rows together. Going
// through setEmissivity would lead back to setDefaultEmissivity, which returns at once because the
// value is already set.
void UserCalibrationRowModel::TakeEmissivity(double emissivity) {
    m_emissivity = emissivity;
    emit emissivityChanged();
    m_reflectedRadiance.UpdateRadiance();
}

void UserCalibrationRowModel::setEmissivity(double emissivity) {
    if (emissivity == m_emissivity)
        return;
    UserCalibrationModel* model = attachedModel();
    // With the default in use the row takes its emissivity only from the default.
    if (model != nullptr && model->useDefaultEmissivity()) {
        model->setDefaultEmissivity(emissivity);
        return;
    }
    m_emissivity = emissivity;
    emit emissivityChanged();
    for (const PointPtr& point : m_points)
        point->setEmissivity(emissivity, true);
    // A calculated reflection depends on the target's emissivity: going from 0.9 to 0.8 doubles
    // the reflected share from 0.1 to 0.2.
    m_reflectedRadiance.UpdateRadiance();
    UpdateRadiance();
    if (model == nullptr)
        return;
    for (const Measurement* m : m_measurements.toList<Measurement>())
        if (m->exists() && m->enabled())
            model->RefreshPage(m->pageIndex(), false);
    model->setDirty(true);
}

// The copy has neither parent nor points, so the caller owns it and edits to it do not reach the
// calibration's points until assign takes them over.
UserCalibrationRowModel* UserCalibrationRowModel::clone() const {
    auto* copy = new UserCalibrationRowModel;
    copy->setRefCal(refCal());
    copy->m_temperature = m_temperature;
    copy->m_emissivity = m_emissivity;
    copy->m_radiance = m_radiance;
    // Calibration and emissivity are already in place because a calculated reflection needs both.
    copy->m_reflectedRadiance.assign(
        const_cast<UserCalibrationReflectedRadianceModel*>(&m_reflectedRadiance));
    for (const Measurement* m : m_measurements.toList<Measurement>()) {
        auto* value = new Measurement(m->pageIndex(), copy);
        value->Store(m->exists(), m->enabled(), m->value());
        copy->m_measurements.push_back(value);
    }
    return copy;
}

// Requires an attached row and a value of the same calibration with equally many measurements, so
// that index i means the same page in both. A clone taken before a page was added is therefore
// ignored.
void UserCalibrationRowModel::assign(UserCalibrationRowModel* value) {
    UserCalibrationModel* model = attachedModel();
    if (value == nullptr || value == this || model == nullptr || value->refCal() != model ||
        value->m_measurements.size() != m_measurements.size())
        return;
    m_reflectedRadiance.assign(&value->m_reflectedRadiance);
    const QList<Measurement*> mine = m_measurements.toList<Measurement>();
    const QList<Measurement*> theirs = value->m_measurements.toList<Measurement>();
    // Marks the pages to refresh at the end. If this row has pages 0 and 1 and the other has 1 and
    // 2, then 0 loses its point, 2 gains one, and both are marked, while 1 is handled by its
    // measurement's setters.
    std::vector<bool> touched(static_cast<std::size_t>(mine.size()), false);
    for (int i = 0; i < mine.size(); ++i) {
        // Dropped measurements go first, so the new temperature and emissivity are not written to
        // points about to disappear.
        if (mine[i]->exists() && !theirs[i]->exists()) {
            mine[i]->Store(false, false, mine[i]->value());
            touched[static_cast<std::size_t>(i)] = true;
            RemovePointsOf(mine[i]->pageIndex());
        }
    }
    if (value->m_temperature != m_temperature) {
        m_temperature = value->m_temperature;
        emit temperatureChanged();
        model->sortRow(this);
        for (const PointPtr& point : m_points)
            point->setTemperature(usercal::CelsiusToKelvin(m_temperature), true);
        touched.assign(touched.size(), true);
    }
    if (value->m_emissivity != m_emissivity) {
        m_emissivity = value->m_emissivity;
        emit emissivityChanged();
        for (const PointPtr& point : m_points)
            point->setEmissivity(m_emissivity, true);
    }
    for (int i = 0; i < mine.size(); ++i) {
        if (mine[i]->exists() && theirs[i]->exists()) {
            mine[i]->setEnabled(theirs[i]->enabled());
            mine[i]->setValue(theirs[i]->value());
        } else if (!mine[i]->exists() && theirs[i]->exists()) {
            touched[static_cast<std::size_t>(i)] = true;
            mine[i]->Store(true, theirs[i]->enabled(), theirs[i]->value());
            // AddPoint reads temperature, emissivity and reflection from the row, so new points
            // can only be made after those were taken over.
            AddPoint(mine[i]->pageIndex(), mine[i]->value(), mine[i]->enabled());
        }
    }
    UpdateRadiance();
    for (int i = 0; i < mine.size(); ++i) {
        if (!touched[static_cast<std::size_t>(i)])
            continue;
        model->RefreshPage(mine[i]->pageIndex(), true);
        model->UpdatePoints(model->pageModel(mine[i]->pageIndex()));
    }
    // Added or enabled points may have given a page enough of them for its automatic graph.
    model->CheckAutoGraphs();
    model->setDirty(true);
}
