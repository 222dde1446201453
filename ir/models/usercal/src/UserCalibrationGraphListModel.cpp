#include "tyxir/usercal/UserCalibrationGraphListModel.h"

UserCalibrationGraphListModel::UserCalibrationGraphListModel(QObject* parent)
    : ObjectListModel(true, parent) {}
