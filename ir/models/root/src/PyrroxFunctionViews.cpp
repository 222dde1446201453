// The root model's function views: one view per measurement function, made and removed together
// with the function.
#include "tyxir/document/DocumentModel.h"
#include "tyxir/measfunc/FunctionViewModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/root/PyrroxModel.h"

FunctionViewModel* PyrroxModel::createFunctionViewModel(QString name, QColor color, QString expression,
                                                        tyx::StandardUnit overrideUnit) {
    // The function is made first, because a view can't exist without one. When createFunction()
    // returns null, the caller gets null too, with nothing listed and no signal sent.
    MeasurementFunctionModel* func =
        m_measurementFunctions->createFunction(name, color, expression, overrideUnit);
    if (func == nullptr)
        return nullptr;
    return createFunctionViewModelFromFunc(func);
}

// Call it once per function: the list is not searched for an existing view, so a second call with
// the same function adds a second view. The returned pointer is borrowed.
FunctionViewModel* PyrroxModel::createFunctionViewModelFromFunc(MeasurementFunctionModel* func) {
    if (func == nullptr)
        return nullptr;
    // Without QObject parent: the list owns the view.
    auto* view = new FunctionViewModel(func, &m_documents, nullptr);
    m_functionViewListModel.push_back(view);
    emit functionViewListModelChanged();
    return view;
}

// Collects the live documents once and hands the same list to each view. With no live document the
// views still run, on an empty list.
void PyrroxModel::updateFuncConditionsForAllCameras() {
    QList<DocumentModel*> live;
    for (DocumentModel* doc : m_documents.toList<DocumentModel>())
        if (doc->isLive())
            live.push_back(doc);
    for (FunctionViewModel* view : m_functionViewListModel.toList<FunctionViewModel>())
        view->updateConditions(live);
    emit functionViewListModelChanged();
}

void PyrroxModel::removeFunctionViewModel(FunctionViewModel* view) {
    if (view == nullptr)
        return;
    // Read before the view is told to forget it, as it is needed for the last step.
    MeasurementFunctionModel* func = view->func();
    // The view lets go of the function and drops its conditions before either is removed, so the
    // function goes last, when this view no longer refers to it.
    view->setFunc(nullptr);
    view->conditionListModel()->removeAll();
    m_functionViewListModel.remove(view);
    m_measurementFunctions->removeFunction(func);
    emit functionViewListModelChanged();
}

void PyrroxModel::removeAllFunctionViewModels() {
    // Same order as for a single view: all views are unhooked first, then the views go, then the
    // functions. The signal is sent once, after both lists are done.
    for (FunctionViewModel* view : m_functionViewListModel.toList<FunctionViewModel>()) {
        view->setFunc(nullptr);
        view->conditionListModel()->removeAll();
    }
    m_functionViewListModel.removeAll();
    m_measurementFunctions->removeAllFunctions();
    emit functionViewListModelChanged();
}
