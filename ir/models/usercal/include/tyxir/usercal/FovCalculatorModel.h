#pragma once
// FovCalculatorModel, the field-of-view calculator of the calibration editor. The editor owns
// one as a child and hands it the bound document; the calculator remembers it (borrowed, never
// deleted). GUI thread only.
#include "tyxir/Export.h"

#include <QObject>
#include <QPointer>

class DocumentModel;

class TYXIR_EXPORT FovCalculatorModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
    Q_PROPERTY(DocumentModel* docModel READ docModel NOTIFY docModelChanged)

public:
    explicit FovCalculatorModel(QObject* parent = nullptr);

    DocumentModel* docModel() const;
    // Remembers doc (null accepted), with docModelChanged when it differs from the one held.
    void configureWithDocModel(DocumentModel* doc);

signals:
    void docModelChanged();

private:
    QPointer<DocumentModel> m_docModel;
};
