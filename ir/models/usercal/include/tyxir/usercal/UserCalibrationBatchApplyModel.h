#pragma once
// UserCalibrationBatchApplyModel, the editor's application of its calibration to many imagery
// files at once. A child of the calibration model. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>

class TYXIR_EXPORT UserCalibrationBatchApplyModel : public QObject {
    Q_OBJECT

public:
    explicit UserCalibrationBatchApplyModel(QObject* parent = nullptr);
};
