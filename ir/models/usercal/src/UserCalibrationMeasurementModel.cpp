/*
 * Presents one cell of the calibration table, the measurement of one row at one page, as a Qt
 * object whose parent is the row. The cell keeps its own copy of the exists, enabled and value
 * state, read from the row's points on construction. Store only changes that copy and signals it,
 * while the other state setters also write through to the points. They then have the attached
 * model refresh the page and mark itself dirty. Without an attached model an edit stays in the
 * cell.
 */
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

UserCalibrationMeasurementModel::UserCalibrationMeasurementModel(int pageIndex, UserCalibrationRowModel* row)
    : QObject(row), m_pageIndex(pageIndex) {
    if (row == nullptr)
        return;
    // Where a row holds several points for the page, the last one supplies the enabled state and
    // the value. With none, the members keep their initial values.
    for (const auto& point : row->PointsOf(pageIndex)) {
        m_exists = true;
        m_enabled = point->enabled;
        m_value = point->counts;
    }
}

UserCalibrationRowModel* UserCalibrationMeasurementModel::row() const {
    return qobject_cast<UserCalibrationRowModel*>(parent());
}

UserCalibrationPageModel* UserCalibrationMeasurementModel::page() const {
    UserCalibrationRowModel* r = row();
    UserCalibrationModel* model = r != nullptr ? r->refCal() : nullptr;
    return model != nullptr ? model->pageModel(m_pageIndex) : nullptr;
}

void UserCalibrationMeasurementModel::setPageIndex(int index) {
    m_pageIndex = index;
    emit pageIndexChanged();
}

void UserCalibrationMeasurementModel::Store(bool exists, bool enabled, double value) {
    // Each field is compared on its own, so a view hears only about what changed. Neither the
    // points nor the dirty flag are touched here.
    if (exists != m_exists) {
        m_exists = exists;
        emit existsChanged();
    }
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    if (UserCalibrationReflectedRadianceModel::Differ(value, m_value)) {
        m_value = value;
        emit valueChanged();
    }
}

void UserCalibrationMeasurementModel::setExists(bool exists) {
    if (exists == m_exists)
        return;
    m_exists = exists;
    emit existsChanged();
    UserCalibrationRowModel* r = row();
    UserCalibrationModel* model = r != nullptr ? r->attachedModel() : nullptr;
    // Removing a measurement also clears its enabled state, but m_value stays. Setting exists
    // again therefore adds a point with the old value, disabled.
    if (!exists) {
        if (m_enabled) {
            m_enabled = false;
            emit enabledChanged();
        }
        if (model != nullptr)
            r->RemovePointsOf(m_pageIndex);
    } else if (model != nullptr) {
        r->AddPoint(m_pageIndex, m_value, m_enabled);
    }
    if (model == nullptr)
        return;
    model->RefreshPage(m_pageIndex, true);
    model->UpdatePoints(model->pageModel(m_pageIndex));
    model->setDirty(true);
}

void UserCalibrationMeasurementModel::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    UserCalibrationRowModel* r = row();
    UserCalibrationModel* model = r != nullptr ? r->attachedModel() : nullptr;
    if (model == nullptr)
        return;
    for (const auto& point : r->PointsOf(m_pageIndex))
        point->setEnabled(enabled, true);
    model->RefreshPage(m_pageIndex, true);
    model->CheckAutoGraphs();
    model->setDirty(true);
}

void UserCalibrationMeasurementModel::setValue(double value) {
    if (UserCalibrationReflectedRadianceModel::Differ(value, m_value)) {
        m_value = value;
        emit valueChanged();
    }
    UserCalibrationRowModel* r = row();
    UserCalibrationModel* model = r != nullptr ? r->attachedModel() : nullptr;
    // Entering a value creates a missing measurement, even when the number equals the cached one.
    // The point is added after m_value is stored, because AddPoint is given the cached value.
    if (!m_exists) {
        m_exists = true;
        emit existsChanged();
        if (model == nullptr)
            return;
        r->AddPoint(m_pageIndex, m_value, m_enabled);
        model->RefreshPage(m_pageIndex, false);
        model->CheckAutoGraphs();
        model->UpdatePoints(model->pageModel(m_pageIndex));
        model->setDirty(true);
        return;
    }
    if (model == nullptr)
        return;
    for (const auto& point : r->PointsOf(m_pageIndex))
        point->setMeasurement(value, true);
    model->RefreshPage(m_pageIndex, false);
    model->CheckAutoGraphs();
    model->setDirty(true);
}
