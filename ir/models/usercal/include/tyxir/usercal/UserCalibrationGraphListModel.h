#pragma once
// UserCalibrationGraphListModel, the calibration editor's list of graphs: an owning object list,
// so the graphs it removes are disposed of. Its rows show the graph (role "item") and its name
// (role "name"). GUI thread only.
#include "tyxir/Export.h"

#include "tyxui/ObjectListModel.h"

class TYXIR_EXPORT UserCalibrationGraphListModel : public ObjectListModel {
    Q_OBJECT

public:
    enum EROLE { ItemRole = 257, NameRole = 258 };

    explicit UserCalibrationGraphListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};
