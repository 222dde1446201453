#include "tyxir/usercal/UserCalibrationResponseModel.h"

UserCalibrationResponseModel::UserCalibrationResponseModel(QObject* parent) : QObject(parent) {}
