#pragma once
// FunctionConditionModelToo, one use of a measurement function as the record start or stop
// condition of a live document, with the invert flag of that condition. Fixed when made; the
// camera identity is read anew on every access. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DocumentModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")

class TYXIR_EXPORT FunctionConditionModelToo : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* docModel READ docModel CONSTANT)
    Q_PROPERTY(QString cameraIdentity READ cameraIdentity CONSTANT)
    Q_PROPERTY(bool isStartCondition READ isStartCondition CONSTANT)
    Q_PROPERTY(bool isStopCondition READ isStopCondition CONSTANT)
    Q_PROPERTY(bool inverted READ inverted CONSTANT)

public:
    FunctionConditionModelToo(DocumentModel* doc, bool isStartCondition, bool isStopCondition, bool inverted,
                              QObject* parent);

    // Null once the document is gone: an entry outlives the document it was made for until the
    // next recomputation.
    DocumentModel* docModel() const { return m_docModel; }
    // The camera's identity, or "Unknown" without a document, live camera model or camera.
    QString cameraIdentity() const;
    bool isStartCondition() const { return m_isStartCondition; }
    bool isStopCondition() const { return m_isStopCondition; }
    bool inverted() const { return m_inverted; }

private:
    QPointer<DocumentModel> m_docModel;
    bool m_isStartCondition = false;
    bool m_isStopCondition = false;
    bool m_inverted = false;
};
