#pragma once
// HistogramModel, the histograms shown together: it adds and removes them, follows their documents
// (results, closing) and ROIs (removal), and holds the number of classes that new histograms get
// and that a change passes on to all of them. GUI thread only.
//
// Removing a histogram also takes its record out of the worker's list, so that a removed
// histogram is no longer recomputed and a stale ROI mask is never read.
#include "tyxir/Export.h"
#include "tyxir/plots/HistogramItemModel.h"

#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>

class DocumentModel;
class RoiModel;

class TYXIR_EXPORT HistogramModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* items READ items NOTIFY itemsChanged)
    // An int for QML, which has no 16-bit type; the setter refuses what a class count cannot be.
    Q_PROPERTY(int numClasses READ numClasses WRITE setNumClasses NOTIFY numClassesChanged)

public:
    explicit HistogramModel(QObject* parent = nullptr);
    ~HistogramModel() override;

    ObjectListModel* items() { return &m_items; }
    unsigned short numClasses() const { return m_numClasses; }
    // Passes a new number on to every histogram; 0 is refused.
    // 1 to kMaxClasses; other counts are refused with a message.
    void setNumClasses(int numClasses);

    // Null, and nothing created, without a document or an ROI.
    Q_INVOKABLE HistogramItemModel* addPlot(DocumentModel* doc, RoiModel* roi);
    Q_INVOKABLE void removePlot(HistogramItemModel* plot);
    Q_INVOKABLE void removeAllPlots();

signals:
    void itemsChanged();
    void updated();
    void allPlotsRemoved();
    void numClassesChanged();

private slots:
    void histogramUpdated(DocumentModel* doc, HistogramDataPtr data);
    void documentClosed(DocumentModel* doc);
    void roiRemoved(RoiModel* roi);

private:
    QList<HistogramItemModel*> plots() const { return m_items.toList<HistogramItemModel>(); }
    // Takes the histograms out of the list (unregistering their records unless their document is
    // closing) and announces it.
    void TakeOut(const QList<HistogramItemModel*>& gone, bool unregister);

    ObjectListModel m_items{true, nullptr};
    unsigned short m_numClasses = HistogramItemModel::kDefaultClasses;
};
