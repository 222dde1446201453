#pragma once
// HistogramItemModel, one histogram: the class values and pixel counts of one ROI of one document
// with its number of classes. The document's worker recomputes the shared record after every frame
// and ROI edit; the histogram copies the record's lists under its mutex and lends them to QML
// through typed buffers that the engine never collects. GUI thread only.
//
// A histogram made with a parent alone (the QML type's constructor) has no document, ROI or
// record: it stores a number of classes and sends nothing.
#include "tyxir/Export.h"
#include "tyxir/graph/QtTypedBuffer.h"
#include "tyxir/plots/HistogramData.h"

#include <QList>
#include <QObject>
#include <QPointer>

class DocumentModel;
class IDocumentCommands;
class HistogramModel;
class RoiModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/rois/RoiModel.h")

class TYXIR_EXPORT HistogramItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* document READ document CONSTANT)
    Q_PROPERTY(RoiModel* roi READ roi CONSTANT)
    // An int for QML, which has no 16-bit type; the setter refuses what a class count cannot be.
    Q_PROPERTY(int numClasses READ numClasses WRITE setNumClasses NOTIFY numClassesChanged)
    Q_PROPERTY(QtTypedBuffer* values READ values NOTIFY updated)
    Q_PROPERTY(QtTypedBuffer* counts READ counts NOTIFY updated)

public:
    static constexpr unsigned short kDefaultClasses = 1024;

    explicit HistogramItemModel(QObject* parent = nullptr);
    // Creates the shared record through the document, which registers it with the worker.
    HistogramItemModel(HistogramModel* parent, DocumentModel* doc, RoiModel* roi, unsigned short numClasses);
    ~HistogramItemModel() override;

    DocumentModel* document() const;
    RoiModel* roi() const;
    // The commands of the document's worker; null without a document.
    IDocumentCommands* commands() const;
    HistogramDataPtr ref() const { return m_data; }

    static constexpr int kMaxClasses = 65535;
    // Whether numClasses lies from 1 to kMaxClasses; warns when it does not.
    static bool AcceptsNumClasses(int numClasses);
    unsigned short numClasses() const { return m_numClasses; }
    // 0 is refused: the worker's histogram needs a class to count into.
    // 1 to kMaxClasses; other counts are refused with a message.
    void setNumClasses(int numClasses);

    QtTypedBuffer* values() { return &m_valuesBuffer; }
    QtTypedBuffer* counts() { return &m_countsBuffer; }

    // Copies the record's lists and announces the new contents.
    void Update();
    // Takes the record out of the worker's list, so that a removed histogram is no longer computed.
    void Unregister();

signals:
    void numClassesChanged();
    void updated();

private:
    QPointer<DocumentModel> m_document;
    QPointer<RoiModel> m_roi;
    HistogramDataPtr m_data;
    unsigned short m_numClasses = kDefaultClasses;
    QList<float> m_values;
    QList<unsigned int> m_counts;
    QtTypedBuffer m_valuesBuffer;
    QtTypedBuffer m_countsBuffer;
};
