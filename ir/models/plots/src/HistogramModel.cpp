#include "tyxir/plots/HistogramModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/rois/RoiModel.h"

#include "PlotResults.h"

#include <QJSEngine>

HistogramModel::HistogramModel(QObject* parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(&m_items, QJSEngine::CppOwnership);
}

HistogramModel::~HistogramModel() {
    // The histograms are children and go with the QObject base; the list only lets them go.
    m_items.detachAll();
}

void HistogramModel::setNumClasses(int numClasses) {
    // The worker's histogram needs a class to count into, and counts at most 16 bits of them.
    if (!HistogramItemModel::AcceptsNumClasses(numClasses) || numClasses == m_numClasses)
        return;
    m_numClasses = static_cast<unsigned short>(numClasses);
    for (HistogramItemModel* plot : plots())
        plot->setNumClasses(numClasses);
    emit numClassesChanged();
}

HistogramItemModel* HistogramModel::addPlot(DocumentModel* doc, RoiModel* roi) {
    // The histogram creates its record from both; without them there is nothing to count.
    if (doc == nullptr || roi == nullptr)
        return nullptr;
    auto* plot = new HistogramItemModel(this, doc, roi, m_numClasses);
    m_items.append(plot);
    emit itemsChanged();
    // One connection per signal, however many histograms share the document or ROI: each result
    // is handled once.
    connect(doc, &DocumentModel::histogramUpdated, this, &HistogramModel::histogramUpdated,
            Qt::UniqueConnection);
    connect(doc, &DocumentModel::closed, this, &HistogramModel::documentClosed, Qt::UniqueConnection);
    connect(roi, &RoiModel::removed, this, &HistogramModel::roiRemoved, Qt::UniqueConnection);
    return plot;
}

void HistogramModel::removePlot(HistogramItemModel* plot) {
    if (plot == nullptr || !m_items.remove(plot))
        return;
    plot->Unregister();
    plot->deleteLater();
    emit itemsChanged();
}

void HistogramModel::removeAllPlots() {
    const QList<HistogramItemModel*> list = plots();
    m_items.removeAll();
    for (HistogramItemModel* plot : list) {
        plot->Unregister();
        plot->deleteLater();
    }
    emit itemsChanged();
}

void HistogramModel::TakeOut(const QList<HistogramItemModel*>& gone, bool unregister) {
    for (HistogramItemModel* plot : gone) {
        m_items.remove(plot);
        if (unregister)
            plot->Unregister();
        plot->deleteLater();
    }
    emit itemsChanged();
    if (m_items.isEmpty())
        emit allPlotsRemoved();
}

void HistogramModel::histogramUpdated(DocumentModel* doc, HistogramDataPtr data) {
    if (tyx::ir::plots::UpdateHolders(plots(), doc, data))
        emit updated();
}

void HistogramModel::documentClosed(DocumentModel* doc) {
    const QList<HistogramItemModel*> gone = tyx::ir::plots::PlotsWhere(
        plots(), [doc](const HistogramItemModel& plot) { return plot.document() == doc; });
    // The worker ends with its document: the records need no unregistering.
    if (!gone.isEmpty())
        TakeOut(gone, false);
}

void HistogramModel::roiRemoved(RoiModel* roi) {
    const QList<HistogramItemModel*> gone = tyx::ir::plots::PlotsWhere(
        plots(), [roi](const HistogramItemModel& plot) { return plot.roi() == roi; });
    if (!gone.isEmpty())
        TakeOut(gone, true);
}
