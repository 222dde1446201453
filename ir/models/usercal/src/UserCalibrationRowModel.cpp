#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"

UserCalibrationRowModel::UserCalibrationRowModel(QObject* parent) : QObject(parent) {}

UserCalibrationModel* UserCalibrationRowModel::refCal() const {
    if (m_refCal)
        return m_refCal;
    return qobject_cast<UserCalibrationModel*>(parent());
}

void UserCalibrationRowModel::setRefCal(UserCalibrationModel* model) {
    m_refCal = model;
}

void UserCalibrationRowModel::resizeMeasurements(int count) {
    if (count < 0)
        return;
    while (m_measurements.size() > count)
        m_measurements.removeAt(m_measurements.size() - 1);
    while (m_measurements.size() < count)
        m_measurements.push_back(new UserCalibrationMeasurementModel(m_measurements.size(), this));
}
