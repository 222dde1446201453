// The editor's helpers for its rows: their order, the points a page model lends, the automatic
// graph of a page, the refresh of a page after its points changed, and the default emissivity.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/UserCalibrationGraph.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include <QSettings>

namespace {

// Temperature, then emissivity, then reflected radiance, ascending.
bool SortsAfter(UserCalibrationRowModel* a, UserCalibrationRowModel* b) {
    if (a->temperature() != b->temperature())
        return a->temperature() > b->temperature();
    if (a->emissivity() != b->emissivity())
        return a->emissivity() > b->emissivity();
    // All three comparisons are strict, so equal rows do not sort after each other.
    return a->reflectedRadiance()->radiance() > b->reflectedRadiance()->radiance();
}

} // namespace

UserCalibrationPageModel* UserCalibrationModel::pageModel(int index) const {
    return qobject_cast<UserCalibrationPageModel*>(m_pages.at(index));
}

// Moves the row in front of the first one that sorts after it, or to the end. Among rows at 10, 20
// and 30 degrees, another otherwise equal row at 20 gets position 2, behind its equal.
void UserCalibrationModel::sortRow(UserCalibrationRowModel* row) {
    if (row == nullptr || row->attachedModel() != this)
        return;
    QList<UserCalibrationRowModel*> others = m_rows.toList<UserCalibrationRowModel>();
    const int current = others.indexOf(row);
    if (current >= 0)
        others.removeAt(current);
    int position = static_cast<int>(others.size());
    for (int i = 0; i < others.size(); ++i) {
        if (SortsAfter(others[i], row)) {
            position = i;
            break;
        }
    }
    // The position is counted without the row itself, so an equal index means it is already in
    // place. If 20 becomes 25 between 10 and 30, both are 1 and the list is not touched.
    if (current == position)
        return;
    // The row is detached, not removed, because the same object is inserted again right after.
    if (current >= 0)
        m_rows.detach(row);
    m_rows.insertAt(position, row);
}

// The page only borrows the measurements, which belong to their rows, so the list is emptied with
// detachAll. Refilling it from m_rows gives it the order of the rows.
void UserCalibrationModel::UpdatePoints(UserCalibrationPageModel* page) {
    if (page == nullptr || !m_pages.contains(page))
        return;
    page->points()->detachAll();
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>()) {
        auto* measurement =
            qobject_cast<UserCalibrationMeasurementModel*>(row->measurements()->at(page->index()));
        if (measurement != nullptr && measurement->exists())
            page->points()->push_back(measurement);
    }
}

void UserCalibrationModel::CheckAutoGraphs() {
    const QList<UserCalibrationPageModel*> pages = m_pages.toList<UserCalibrationPageModel>();
    for (int i = 0; i < pages.size(); ++i) {
        UserCalibrationPageModel* page = pages[i];
        const auto& record = page->page();
        // A fit needs at least as many enabled points as it has coefficients. The flag on the page
        // lets this check run after every edit without adding a second graph.
        if (page->autoGraphMade() ||
            record->enabledPointCount() < tyx::CRCalFile::GetNumCoeffsForOrder(record->order))
            continue;
        UserCalibrationGraph* graph = createGraph();
        graph->setFilterPage(i);
        graph->setName(QStringLiteral("Cal Curve PS%1").arg(i));
        graph->addItemByTypeAndIndex(UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE, i);
        graph->addItemByTypeAndIndex(UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE_FIT, i);
        m_graphs.push_back(graph);
        page->setAutoGraphMade(true);
    }
}

// Updates ranges and sends signals but does not change any points, so the page's record must be up
// to date before the call.
void UserCalibrationModel::RefreshPage(int index, bool updateLookup, bool tempCoeffs) {
    UserCalibrationPageModel* page = pageModel(index);
    if (page == nullptr)
        return;
    emit page->coeffsChanged();
    if (updateLookup)
        page->UpdateLookupRange();
    page->UpdateRange();
    if (tempCoeffs)
        emit page->tempCoeffsChanged();
    emit updateGraph(GRAPH_PAGE_ALL, page->index());
}

void UserCalibrationModel::setDefaultEmissivity(double value) {
    if (value == m_defaultEmissivity)
        return;
    m_defaultEmissivity = value;
    emit defaultEmissivityChanged();
    if (m_useDefaultEmissivity)
        ApplyDefaultEmissivity(value);
    // The default reflection uses the default emissivity as its target value, so it is recomputed
    // even while the rows do not use the default.
    m_defaultReflectedRadiance.UpdateRadiance();
    QSettings().setValue(QStringLiteral("userCalibrationDefaultEmissivity"), value);
}

// Switching the default on overwrites the emissivity of all rows. Switching it off leaves them
// with the values they have.
void UserCalibrationModel::setUseDefaultEmissivity(bool value) {
    if (value == m_useDefaultEmissivity)
        return;
    m_useDefaultEmissivity = value;
    emit useDefaultEmissivityChanged();
    if (value)
        ApplyDefaultEmissivity(m_defaultEmissivity);
}

// Writes to all points first and then updates each page once, so 20 rows on 4 pages need 4 page
// updates, not 80. The rows read their radiance from the points afterwards, and the pages are
// refreshed last.
void UserCalibrationModel::ApplyDefaultEmissivity(double value) {
    const QList<UserCalibrationRowModel*> rows = m_rows.toList<UserCalibrationRowModel>();
    for (UserCalibrationRowModel* row : rows) {
        row->TakeEmissivity(value);
        for (const auto& point : row->points())
            point->setEmissivity(value, false);
    }
    for (unsigned i = 0; i < m_cal.pageCount(); ++i)
        m_cal.page(i)->Update(false);
    for (UserCalibrationRowModel* row : rows)
        row->UpdateRadiance();
    for (int i = 0; i < numPages(); ++i)
        RefreshPage(i, false);
    setDirty(true);
}
