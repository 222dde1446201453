#include "tyxir/measfunc/MeasurementFunctionModel.h"

MeasurementFunctionModel::MeasurementFunctionModel(QObject* parent) : QObject(parent) {}

MeasurementFunctionModel::~MeasurementFunctionModel() = default;

void MeasurementFunctionModel::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void MeasurementFunctionModel::setBoolValue(bool value) {
    m_value = value;
    emit valueChanged();
}

void MeasurementFunctionModel::announceRemoval() {
    emit removed(this);
}
