// ControllerModel: the base of the camera families' UI models.
#include "tyx/cam/ui/ControllerModel.h"

ControllerModel::ControllerModel(QObject* parent) : QObject(parent) {}

ControllerModel::~ControllerModel() = default;

uchar ControllerModel::hasNucMask() const {
    return 0;
}
