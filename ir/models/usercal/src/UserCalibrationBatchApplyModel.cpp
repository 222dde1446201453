#include "tyxir/usercal/UserCalibrationBatchApplyModel.h"

UserCalibrationBatchApplyModel::UserCalibrationBatchApplyModel(QObject* parent) : QObject(parent) {}
