#include "tyxir/usercal/UserCalibrationMeasurementModel.h"

#include "tyxir/usercal/UserCalibrationRowModel.h"

UserCalibrationMeasurementModel::UserCalibrationMeasurementModel(int pageIndex, UserCalibrationRowModel* row)
    : QObject(row), m_pageIndex(pageIndex) {}

UserCalibrationRowModel* UserCalibrationMeasurementModel::row() const {
    return qobject_cast<UserCalibrationRowModel*>(parent());
}

void UserCalibrationMeasurementModel::setPageIndex(int index) {
    m_pageIndex = index;
    emit pageIndexChanged();
}

void UserCalibrationMeasurementModel::setValue(double value) {
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
}
