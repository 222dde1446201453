// The editor's list operations: the objects it makes for its lists.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/UserCalibrationGraph.h"

UserCalibrationGraph* UserCalibrationModel::createGraph() {
    auto* graph = new UserCalibrationGraph;
    graph->setName(QStringLiteral("Graph %1").arg(m_graphs.size() + 1));
    graph->setCal(this);
    return graph;
}
