#include "tyxir/usercal/UserCalibrationResponseModel.h"

#include <utility>

UserCalibrationResponseModel::UserCalibrationResponseModel(QObject* parent) : QObject(parent) {}

UserCalibrationResponseModel::UserCalibrationResponseModel(ResponsePtr response, QObject* parent)
    : QObject(parent), m_response(std::move(response)) {}
