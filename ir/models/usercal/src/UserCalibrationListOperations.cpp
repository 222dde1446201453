// The editor's list operations: new edit rows, rows turned into calibration points and back,
// additional spectral responses, and the objects it makes for its lists.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationGraph.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationResponseModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "CalFileUrl.h"

namespace {

using Measurement = UserCalibrationMeasurementModel;

} // namespace

UserCalibrationRowModel* UserCalibrationModel::createRow() {
    auto* row = new UserCalibrationRowModel;
    row->setRefCal(this);
    row->setEmissivity(m_defaultEmissivity);
    row->reflectedRadiance()->assign(&m_defaultReflectedRadiance);
    row->resizeMeasurements(numPages());
    return row;
}

void UserCalibrationModel::addRow(UserCalibrationRowModel* row) {
    // A row of another editor carries that editor's defaults and pages.
    if (row == nullptr || row->refCal() != this)
        return;
    // A row with fewer measurements than pages gives those it has.
    const QList<Measurement*> measurements = row->measurements()->toList<Measurement>();
    UserCalibrationReflectedRadianceModel* refl = row->reflectedRadiance();
    QList<UserCalibrationRowModel::PointPtr> points;
    for (const Measurement* m : measurements) {
        if (!m->exists() || m->pageIndex() < 0 || static_cast<unsigned>(m->pageIndex()) >= m_cal.pageCount())
            continue;
        points.push_back(m_cal.page(static_cast<unsigned>(m->pageIndex()))
                             ->AddPoint(usercal::CelsiusToKelvin(row->temperature()), row->emissivity(),
                                        m->value(),
                                        static_cast<tyx::CRCalFile::EReflectedRadianceType>(refl->type()),
                                        refl->emissivity(), usercal::CelsiusToKelvin(refl->temperature()),
                                        refl->constant(), m->enabled()));
    }
    if (points.isEmpty())
        return;
    if (m_useDefaultEmissivity)
        setDefaultEmissivity(row->emissivity());
    if (m_useDefaultReflectedRadiance && m_defaultReflectedRadiance.applyDefault(refl))
        ApplyDefaultReflectedRadiance(refl);
    sortRow(new UserCalibrationRowModel(points, this));
    const QList<UserCalibrationPageModel*> pageModels = m_pages.toList<UserCalibrationPageModel>();
    for (int i = 0; i < pageModels.size() && i < measurements.size(); ++i) {
        if (!measurements[i]->exists() || !measurements[i]->enabled())
            continue;
        RefreshPage(i, true);
        UpdatePoints(pageModels[i]);
    }
    CheckAutoGraphs();
    setDirty(true);
    setHasCal(true);
}

void UserCalibrationModel::removeRow(UserCalibrationRowModel* row) {
    // Also refuses a row already removed, whose disposal is still pending.
    if (row == nullptr || !m_rows.contains(row))
        return;
    for (const UserCalibrationRowModel::PointPtr& point : row->points()) {
        tyx::CRCalFile::SCalPage* page = point->page();
        if (page == nullptr)
            continue;
        const int index = page->index();
        page->RemovePoint(point);
        RefreshPage(index, true);
    }
    // Its measurements describe no point any more: the pages' lists below must not take them
    // back while the row is still in the list, as it is disposed of afterwards.
    row->ClearPoints();
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>())
        UpdatePoints(page);
    m_rows.remove(row);
    setDirty(true);
}

void UserCalibrationModel::removeAllRows() {
    for (int i = m_rows.size() - 1; i >= 0; --i)
        removeRow(qobject_cast<UserCalibrationRowModel*>(m_rows.at(i)));
}

UserCalibrationResponseModel* UserCalibrationModel::addAdditionalResponse(const QString& url, bool enable) {
    if (m_cal.AddAdditionalResponse(usercal::LocalPath(url), enable) != 0)
        return nullptr;
    auto* response =
        new UserCalibrationResponseModel(m_cal.additionalResponse(m_cal.additionalResponseCount() - 1), this);
    m_additionalResponses.push_back(response);
    UpdateResponse();
    emit updateGraph(GRAPH_ADDITIONAL_RESPONSES, -1);
    setDirty(true);
    setHasCal(true);
    return response;
}

void UserCalibrationModel::removeAdditionalResponse(UserCalibrationResponseModel* resp) {
    // A model of another editor, or one already removed, is not in the list.
    if (resp == nullptr || !m_additionalResponses.contains(resp))
        return;
    if (!TakeOutAdditionalResponse(resp))
        return;
    UpdateResponse();
    emit updateGraph(GRAPH_ADDITIONAL_RESPONSES, -1);
    setDirty(true);
}

void UserCalibrationModel::removeAllAdditionalResponses() {
    for (UserCalibrationResponseModel* resp : m_additionalResponses.toList<UserCalibrationResponseModel>())
        TakeOutAdditionalResponse(resp);
    UpdateResponse();
    emit updateGraph(GRAPH_ADDITIONAL_RESPONSES, -1);
    setDirty(true);
}

bool UserCalibrationModel::TakeOutAdditionalResponse(UserCalibrationResponseModel* resp) {
    const int index = m_cal.indexOf(resp->response());
    if (index < 0)
        return false;
    m_cal.RemoveAdditionalResponse(static_cast<unsigned>(index));
    m_additionalResponses.remove(resp);
    return true;
}

UserCalibrationGraph* UserCalibrationModel::createGraph() {
    auto* graph = new UserCalibrationGraph;
    graph->setName(QStringLiteral("Graph %1").arg(m_graphs.size() + 1));
    graph->setCal(this);
    return graph;
}
