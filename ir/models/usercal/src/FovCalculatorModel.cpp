#include "tyxir/usercal/FovCalculatorModel.h"

#include "tyxir/document/DocumentModel.h"

FovCalculatorModel::FovCalculatorModel(QObject* parent) : QObject(parent) {}

DocumentModel* FovCalculatorModel::docModel() const {
    return m_docModel;
}

void FovCalculatorModel::configureWithDocModel(DocumentModel* doc) {
    if (m_docModel == doc)
        return;
    m_docModel = doc;
    emit docModelChanged();
}
