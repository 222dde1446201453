#pragma once
// UserCalibrationGraphListModel, the calibration editor's list of graphs: an owning object list,
// so the graphs it removes are disposed of. GUI thread only.
#include "tyxir/Export.h"

#include "tyxui/ObjectListModel.h"

class TYXIR_EXPORT UserCalibrationGraphListModel : public ObjectListModel {
    Q_OBJECT

public:
    explicit UserCalibrationGraphListModel(QObject* parent = nullptr);
};
