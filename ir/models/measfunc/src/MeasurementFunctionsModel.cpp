/*
 * Owns the measurement functions and is the resolver through which their expressions find
 * documents, ROIs, frame info fields and other functions. A function calls Compile and Evaluate
 * here, and the compiler asks back through the Resolver methods at the end. When a document, ROI,
 * field or function appears or is renamed, reResolveMissingSymbols gives the invalid functions
 * another try and announces availableVariableNamesChanged. Functions that lose an input learn of
 * it from that input's own signals.
 */
#include "tyxir/measfunc/MeasurementFunctionsModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/mfl/MeasCompiler.h"
#include "tyxir/mfl/MeasInterpreter.h"
#include "tyxir/mfl/MeasPreparedCode.h"

#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <QJSEngine>

MeasurementFunctionsModel::MeasurementFunctionsModel(QObject* parent) : QObject(parent) {
    // m_funcs is a member, not a heap object of its own: the QML engine must never try to delete
    // it.
    QJSEngine::setObjectOwnership(&m_funcs, QJSEngine::CppOwnership);
}

MeasurementFunctionsModel::~MeasurementFunctionsModel() {
    // The functions are children of the registry and go with it.
    m_funcs.detachAll();
}

DocumentHost* MeasurementFunctionsModel::root() const {
    return DocumentHost::of(this);
}

QString MeasurementFunctionsModel::newName() {
    // Takes the lowest free number: with 1 and 3 in use the result is number 2.
    for (int n = 1;; ++n) {
        const QString name = tr("Function %1").arg(n);
        if (!getByName(name))
            return name;
    }
}

MeasurementFunctionModel* MeasurementFunctionsModel::getByName(const QString& name) {
    for (QObject* o : m_funcs.objects()) {
        auto* f = static_cast<MeasurementFunctionModel*>(o);
        if (f->name() == name)
            return f;
    }
    return nullptr;
}

MeasurementFunctionModel* MeasurementFunctionsModel::createFunction(QString name, QColor color,
                                                                    QString expression,
                                                                    tyx::StandardUnit overrideUnit) {
    if (getByName(name))
        return nullptr;
    auto* f = new MeasurementFunctionModel(this);
    f->setName(name);
    f->setColor(color);
    f->setOverrideUnit(overrideUnit);
    // Not listed yet, so the function cannot resolve a reference to itself.
    f->setExpression(expression);
    m_funcs.push_back(f);
    emit funcsChanged();
    connect(f, &MeasurementFunctionModel::nameChanged, this,
            &MeasurementFunctionsModel::reResolveMissingSymbols);
    // Now that the function is listed, others that named it before it existed can compile.
    reResolveMissingSymbols();
    // If setExpression found a boolean, the names were rebuilt while the function was not yet
    // listed, so its name is added here.
    updateBoolFuncNames();
    return f;
}

void MeasurementFunctionsModel::removeFunction(MeasurementFunctionModel* func) {
    if (!func || !m_funcs.contains(func))
        return;
    if (func->isBoolean()) {
        m_boolFuncNames.removeAll(func->name());
        emit boolFuncNamesChanged();
    }
    // Sent while the function is still listed and alive: the functions that use it invalidate
    // themselves in answer.
    emit func->removed(func);
    m_funcs.remove(func);
    emit funcsChanged();
    emit availableVariableNamesChanged();
}

void MeasurementFunctionsModel::removeAllFunctions() {
    // Each function is announced before the list is emptied, so the signals come from live
    // objects.
    for (MeasurementFunctionModel* f : m_funcs.toList<MeasurementFunctionModel>())
        emit f->removed(f);
    m_boolFuncNames.clear();
    emit boolFuncNamesChanged();
    m_funcs.removeAll();
    emit funcsChanged();
    emit availableVariableNamesChanged();
}

void MeasurementFunctionsModel::reResolveMissingSymbols() {
    // Valid functions are left alone: their symbols are already resolved. The signal follows even
    // if nothing was recompiled, since the names on offer may have changed.
    for (MeasurementFunctionModel* f : m_funcs.toList<MeasurementFunctionModel>())
        if (!f->valid())
            f->recompile();
    emit availableVariableNamesChanged();
}

void MeasurementFunctionsModel::forceRecompileAll() {
    for (MeasurementFunctionModel* f : m_funcs.toList<MeasurementFunctionModel>())
        f->recompile();
    emit availableVariableNamesChanged();
}

bool MeasurementFunctionsModel::expressionValid(QString expression) {
    return mfl::ExpressionValid(*this, *this, expression);
}

QVariantMap MeasurementFunctionsModel::validateExpression(QString expression) {
    return mfl::ValidateExpression(*this, *this, expression);
}

bool MeasurementFunctionsModel::canRenameFunc(MeasurementFunctionModel* func, QString name) const {
    // The function itself does not count, so its present name passes. The comparison is
    // case-sensitive: "Mean" and "mean" can both exist.
    for (QObject* o : m_funcs.objects())
        if (o != func && static_cast<MeasurementFunctionModel*>(o)->name() == name)
            return false;
    return true;
}

bool MeasurementFunctionsModel::isValidSymbolName(QString name) {
    SSymbol symbol;
    bool isBoolean = false;
    tyx::StandardUnit unit = tyx::StandardUnit::None;
    return ParseSymbol(symbol, name, isBoolean, unit);
}

void MeasurementFunctionsModel::updateBoolFuncNames() {
    m_boolFuncNames.clear();
    for (QObject* o : m_funcs.objects()) {
        auto* f = static_cast<MeasurementFunctionModel*>(o);
        if (f->isBoolean())
            m_boolFuncNames.append(f->name());
    }
    emit boolFuncNamesChanged();
}

void MeasurementFunctionsModel::documentAdded(DocumentModel* doc) {
    using R = MeasurementFunctionsModel;
    // Before any function connects to the document, so plots are re-targeted while their
    // functions are still valid.
    connect(doc, &DocumentModel::closed, this, &R::documentClosing, Qt::DirectConnection);
    ForwardPlotSignals(doc);
    connect(doc, &DocumentModel::moduleNameChanged, this, &R::reResolveMissingSymbols);
    // The document needs its frame info and ROI list by now, since both are used unchecked.
    connect(doc->frameInfo(), &FrameInfoModel::namesChanged, this, &R::reResolveMissingSymbols);
    ObjectListModel* rois = doc->rois()->rois();
    connect(
        rois, &QAbstractItemModel::rowsInserted, this,
        [this, rois](const QModelIndex&, int first, int last) {
            // Both ends are included: first 2 and last 4 connect three ROIs.
            for (int row = first; row <= last; ++row)
                if (QObject* roi = rois->at(row))
                    connect(static_cast<RoiModel*>(roi), &RoiModel::nameChanged, this,
                            &R::reResolveMissingSymbols);
            // A function that was invalid for want of one of these ROIs may compile now.
            reResolveMissingSymbols();
        },
        Qt::DirectConnection);
    // Nothing is re-resolved on a removal: functions that use the ROI are invalidated by its
    // removed signal, so only the list of names changes.
    connect(
        rois, &QAbstractItemModel::rowsRemoved, this, [this] { emit availableVariableNamesChanged(); },
        Qt::DirectConnection);
    connect(
        doc, &DocumentModel::closed, this, [this] { emit availableVariableNamesChanged(); },
        Qt::DirectConnection);
    // The new document may be the one that invalid functions refer to.
    reResolveMissingSymbols();
}

bool MeasurementFunctionsModel::ParseSymbol(SSymbol& symbol, const QString& text, bool& isBoolean,
                                            tyx::StandardUnit& unit) {
    return mfl::ParseSymbol(*this, symbol, text, isBoolean, unit);
}

bool MeasurementFunctionsModel::Compile(QList<unsigned char>& code, QList<SSymbol>& symbols,
                                        QList<SMeasVar>& vars, const QString& expression, bool& isBoolean,
                                        tyx::StandardUnit& unit) {
    return mfl::Compile(*this, code, symbols, vars, expression, isBoolean, unit);
}

bool MeasurementFunctionsModel::Eval(QList<unsigned char>& code, QList<SSymbol>& symbols,
                                     QList<SMeasVar>& vars, SMeasVar& result) {
    return mfl::Eval(code, symbols, vars, result, this);
}

bool MeasurementFunctionsModel::Evaluate(MeasurementFunctionModel* func, SFunction& definition) {
    // Both outcomes below run on to removeLast; a return in between would leave func on the stack
    // of functions being evaluated.
    m_evaluating.append(func);
    // Reads the inputs into the variable table, which the code below then works on. If this fails
    // the code is not run, the value becomes 0 and the result is false.
    bool ok = ResolveSymbolsOf(*this, definition.symbols, definition.vars);
    if (!ok) {
        // As the interpreter's own resolving run: an unreadable input gives the number 0.
        definition.value = SMeasVar::number(0.0);
    } else {
        // The code translated at compile time gives the interpreter's result and table bit for bit
        // while it is still for the same bytes; decoding each byte again per evaluation was most
        // of an evaluation's time.
        ok = definition.prepared.isFor(definition.code)
                 ? mfl::Eval(definition.prepared, definition.vars, definition.value)
                 : mfl::Eval(definition.code, definition.vars, definition.value);
    }
    m_evaluating.removeLast();
    return ok;
}

// Resolver.

bool MeasurementFunctionsModel::functionIsBoolean(MeasurementFunctionModel* function) {
    return function->isBoolean();
}

tyx::StandardUnit MeasurementFunctionsModel::functionUnit(MeasurementFunctionModel* function) {
    // The overriding unit if there is one, so an override also reaches the functions that use this
    // one.
    return function->unit();
}

DocumentModel* MeasurementFunctionsModel::documentFromModuleName(const QString& name) {
    DocumentHost* r = root();
    return r ? r->documentFromModuleName(name) : nullptr;
}

QUuid MeasurementFunctionsModel::documentUuid(DocumentModel* document) {
    return document->uuid();
}

int MeasurementFunctionsModel::documentUnit(DocumentModel* document) {
    return document->unit();
}

int MeasurementFunctionsModel::documentTempType(DocumentModel* document) {
    return document->tempType();
}

RoiModel* MeasurementFunctionsModel::roiByName(DocumentModel* document, const QString& name) {
    return document->rois()->getByName(name);
}

SRoiRef MeasurementFunctionsModel::roiRef(RoiModel* roi) {
    tyx::reduce::SRoiPtr ref = roi->ref();
    if (!ref)
        return {};
    // The same record on both sides: the deleter only keeps the model's reference alive.
    tyx::reduce::SRoi* raw = ref.get();
    // The raw pointer is taken before the move empties ref. When the last copy of the result goes,
    // the deleter drops the kept reference and does not delete the record itself.
    return SRoiRef(raw, [keep = std::move(ref)](tyx::reduce::SRoi*) mutable { keep = {}; });
}

int MeasurementFunctionsModel::frameInfoIndexOf(DocumentModel* document, const QString& name) {
    return document->frameInfo()->indexOf(name);
}

// The index goes on unchecked and has a meaning only for the document it was looked up in.
QString MeasurementFunctionsModel::frameInfoTypeAt(DocumentModel* document, int index) {
    return document->frameInfo()->typeAt(index);
}

QString MeasurementFunctionsModel::frameInfoUnitAt(DocumentModel* document, int index) {
    return document->frameInfo()->unitAt(index);
}
