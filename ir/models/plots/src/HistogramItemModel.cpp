#include "tyxir/plots/HistogramItemModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/plots/HistogramModel.h"
#include "tyxir/rois/RoiModel.h"

#include "PlotCopy.h"

#include <QDebug>
#include <QJSEngine>
#include <QMutexLocker>

HistogramItemModel::HistogramItemModel(QObject* parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(&m_valuesBuffer, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_countsBuffer, QJSEngine::CppOwnership);
}

HistogramItemModel::HistogramItemModel(HistogramModel* parent, DocumentModel* doc, RoiModel* roi,
                                       unsigned short numClasses)
    : QObject(parent), m_document(doc), m_roi(roi), m_numClasses(numClasses), m_valuesBuffer(&m_values),
      m_countsBuffer(&m_counts) {
    if (doc != nullptr && roi != nullptr)
        m_data = doc->CreateHistogramData(roi->ref(), numClasses);
    QJSEngine::setObjectOwnership(&m_valuesBuffer, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_countsBuffer, QJSEngine::CppOwnership);
}

HistogramItemModel::~HistogramItemModel() = default;

DocumentModel* HistogramItemModel::document() const {
    return m_document;
}

RoiModel* HistogramItemModel::roi() const {
    return m_roi;
}

IDocumentCommands* HistogramItemModel::commands() const {
    return m_document ? m_document->commands() : nullptr;
}

bool HistogramItemModel::AcceptsNumClasses(int numClasses) {
    if (numClasses >= 1 && numClasses <= kMaxClasses)
        return true;
    qWarning().noquote() << QStringLiteral("Histogram: %1 classes refused; a histogram has 1 to %2 classes.")
                                .arg(numClasses)
                                .arg(kMaxClasses);
    return false;
}

void HistogramItemModel::setNumClasses(int numClasses) {
    if (!AcceptsNumClasses(numClasses) || numClasses == m_numClasses)
        return;
    m_numClasses = static_cast<unsigned short>(numClasses);
    emit numClassesChanged();
    if (IDocumentCommands* w = commands(); m_data && w != nullptr)
        w->SetHistogramSettings(m_data, m_numClasses);
}

void HistogramItemModel::Unregister() {
    if (IDocumentCommands* w = commands(); m_data && w != nullptr)
        w->RemoveHistogramData(m_data);
}

void HistogramItemModel::Update() {
    if (!m_data)
        return;
    {
        QMutexLocker lock(&m_data->mutex);
        tyx::ir::plots::CopyInto(m_values, m_data->values);
        tyx::ir::plots::CopyInto(m_counts, m_data->counts);
    }
    emit updated();
    emit m_valuesBuffer.updated();
    emit m_countsBuffer.updated();
}
