#pragma once
// UserCalibrationResponseModel, one additional spectral response of the calibration. The
// calibration model's list of additional responses owns it. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>

class TYXIR_EXPORT UserCalibrationResponseModel : public QObject {
    Q_OBJECT

public:
    explicit UserCalibrationResponseModel(QObject* parent = nullptr);
};
