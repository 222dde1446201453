/*
 * Keeps one function's definition and value in step with what its expression refers to.
 * recompile() has the registry compile the expression, evaluates it, works out the document facts
 * and connects to the signals of its inputs. Those signals lead back here: update() marks the
 * value stale, invalidate() gives it up when a referenced object goes or is renamed, and
 * recompile() starts again when a unit or dependency changes. Stale values are computed when a
 * getter asks, so a burst of changes costs one evaluation. The registry is the QObject parent, and
 * without it nothing is compiled or evaluated.
 */
#include "tyxir/measfunc/MeasurementFunctionModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/ObjectParametersModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/rois/RoiModel.h"

#include <QVariant>

namespace {

// The change signal of each object parameter, by its number in the language.
using ObjParSignal = void (ObjectParametersModel::*)();
// Indexed by SSymbol::objParam, so a row out of place would connect a function to the wrong
// parameter. The assertion below checks the number of rows only, not their order.
constexpr ObjParSignal kObjParSignals[] = {
    &ObjectParametersModel::emissivityChanged,
    &ObjectParametersModel::distanceChanged,
    &ObjectParametersModel::reflectedTempChanged,
    &ObjectParametersModel::atmosphereTempChanged,
    &ObjectParametersModel::externalOpticsTempChanged,
    &ObjectParametersModel::externalOpticsTransmissionChanged,
    &ObjectParametersModel::atmosphericTransmissionChanged,
    &ObjectParametersModel::relativeHumidityChanged,
};
static_assert(std::size(kObjParSignals) == kObjParamCount);

// Whether a new value is to be announced: another type, numbers that do not compare equal (NaN
// never does) or booleans of another truth. Two undefined values are the same.
bool Differs(const SMeasVar& a, const SMeasVar& b) {
    if (a.type != b.type)
        return true;
    switch (a.type) {
    case EMeasVarType::Number:
        return !(a.numValue == b.numValue);
    case EMeasVarType::Boolean:
        return a.boolValue != b.boolValue;
    default:
        return false;
    }
}

} // namespace

MeasurementFunctionModel::MeasurementFunctionModel(QObject* parent) : QObject(parent) {}

MeasurementFunctionModel::~MeasurementFunctionModel() = default;

MeasurementFunctionsModel* MeasurementFunctionModel::registry() const {
    return qobject_cast<MeasurementFunctionsModel*>(parent());
}

void MeasurementFunctionModel::setName(const QString& name) {
    if (name == m_def.name)
        return;
    MeasurementFunctionsModel* reg = registry();
    // A taken name is refused without a signal: the old name simply stays. Without a registry
    // every name is accepted.
    if (reg && !reg->canRenameFunc(this, name))
        return;
    m_def.name = name;
    if (reg && m_def.isBoolean)
        reg->updateBoolFuncNames();
    emit nameChanged();
}

void MeasurementFunctionModel::setColor(const QColor& color) {
    if (color == m_def.color)
        return;
    m_def.color = color;
    emit colorChanged();
}

void MeasurementFunctionModel::setExpression(const QString& expression) {
    if (expression == m_def.expression)
        return;
    m_def.expression = expression;
    emit expressionChanged();
    recompile();
}

void MeasurementFunctionModel::setOverrideUnit(tyx::StandardUnit unit) {
    if (unit == m_overrideUnit)
        return;
    m_overrideUnit = unit;
    emit overrideUnitChanged();
    emit unitChanged();
}

tyx::StandardUnit MeasurementFunctionModel::unit() const {
    return unitOverridden() ? m_overrideUnit : m_def.unit;
}

QString MeasurementFunctionModel::unitString() const {
    return StandardUnitToString(unit());
}

QString MeasurementFunctionModel::value() {
    if (m_dirty)
        evaluate();
    switch (m_def.value.type) {
    // Six significant digits: 1234567 gives "1.23457e+06" and 0.5 gives "0.5".
    case EMeasVarType::Number:
        // QString::asprintf formats in the C locale whatever the process locale is.
        return QString::asprintf("%g", m_def.value.numValue);
    case EMeasVarType::Boolean:
        return m_def.value.boolValue ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return QStringLiteral("Undefined");
    }
}

bool MeasurementFunctionModel::boolValue() {
    if (m_dirty)
        evaluate();
    return m_def.value.truth();
}

double MeasurementFunctionModel::doubleValue() {
    if (m_dirty)
        evaluate();
    return m_def.value.numeric();
}

void MeasurementFunctionModel::recompile() {
    // The old connections belong to the symbols that Compile is about to replace; left in place,
    // former inputs would still mark this function stale.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    MeasurementFunctionsModel* reg = registry();
    if (!reg)
        return;

    const bool wasValid = m_def.valid;
    const bool wasBoolean = m_def.isBoolean;
    const tyx::StandardUnit wasUnit = m_def.unit;
    m_def.valid =
        reg->Compile(m_def.code, m_def.symbols, m_def.vars, m_def.expression, m_def.isBoolean, m_def.unit);
    m_def.prepared =
        m_def.valid ? mfl::CPreparedCode(m_def.code, m_def.symbols, m_def.vars) : mfl::CPreparedCode();
    if (m_def.valid != wasValid) {
        emit validChanged();
        if (wasValid)
            emit invalidated();
    }
    if (m_def.isBoolean != wasBoolean) {
        reg->updateBoolFuncNames();
        emit isBooleanChanged();
    }
    if (m_def.unit != wasUnit) {
        emit detectedUnitChanged();
        if (!unitOverridden())
            emit unitChanged();
    }
    evaluate();
    if (m_def.valid)
        UpdateDocumentFacts();
    // After UpdateDocumentFacts, because m_isFile decides there whether a ROI's pointsChanged is
    // connected.
    ConnectInputs();
    emit dirtyPlots();
}

void MeasurementFunctionModel::UpdateDocumentFacts() {
    MeasurementFunctionsModel* reg = registry();
    const bool wasCircular = m_isCircular;
    const bool wasConstant = m_isConstant;
    const bool wasMulti = m_isMultiDocument;
    const bool wasFile = m_isFile;
    QStringList docs;
    bool circular = false;
    reg->CollectDocuments(this, docs, circular);
    m_isCircular = circular;
    // No document makes the function constant, two or more make it multi-document. With "A" a file
    // and "B" not, constant is false, multi-document true and file false. Without documents, or
    // with names the host does not know, it counts as a file.
    m_isConstant = docs.isEmpty();
    m_isMultiDocument = docs.size() > 1;
    m_isFile = true;
    if (DocumentHost* root = reg->root()) {
        for (const QString& name : std::as_const(docs)) {
            DocumentModel* doc = root->documentFromModuleName(name);
            if (doc && !doc->isFile()) {
                m_isFile = false;
                break;
            }
        }
    }
    // All flags are set before the first signal, so a listener never sees a mix of old and new
    // facts.
    if (m_isCircular != wasCircular)
        emit isCircularChanged();
    if (m_isConstant != wasConstant)
        emit isConstantChanged();
    if (m_isMultiDocument != wasMulti)
        emit isMultiDocumentChanged();
    // Going from one document to two changes only the multi-document flag, from one to none only
    // the constant flag; either ends the single-document state.
    if (m_isConstant != wasConstant || m_isMultiDocument != wasMulti)
        emit isSingleDocumentChanged();
    if (m_isFile != wasFile)
        emit isFileChanged();
    // Sent without a comparison, since the functions that use this one recompile on it and work
    // out their own facts again.
    emit dependenciesChanged();
}

void MeasurementFunctionModel::ConnectInputs() {
    using M = MeasurementFunctionModel;
    // A connection refused by Qt::UniqueConnection as a duplicate is false here and is not kept,
    // so each stored one is disconnected once.
    auto keep = [this](QMetaObject::Connection c) {
        if (c)
            m_connections.append(c);
    };
    for (const SSymbol& s : std::as_const(m_def.symbols)) {
        if (s.kind == SSymbol::FunctionValue) {
            MeasurementFunctionModel* f = s.functionModel;
            // Its own valueChanged would otherwise mark the function stale right after an
            // evaluation that announced a change.
            if (!f || f == this)
                continue;
            // A new value only makes this one stale. A rename or removal breaks the reference by
            // name, and a new unit or dependency can change what the compile found.
            keep(connect(f, &M::valueChanged, this, &M::update));
            keep(connect(f, &M::nameChanged, this, &M::invalidate));
            keep(connect(f, &M::removed, this, &M::funcRemoved));
            keep(connect(f, &M::invalidated, this, &M::invalidate));
            keep(connect(f, &M::dependenciesChanged, this, &M::recompile));
            keep(connect(f, &M::unitChanged, this, &M::recompile));
            continue;
        }
        DocumentModel* doc = s.document;
        if (!doc)
            continue;
        // A document named by several symbols is connected once.
        keep(connect(doc, &DocumentModel::closed, this, &M::documentClosed, Qt::UniqueConnection));
        keep(connect(doc, &DocumentModel::moduleNameChanged, this, &M::invalidate, Qt::UniqueConnection));
        keep(connect(doc, &DocumentModel::unitChanged, this, &M::recompile, Qt::UniqueConnection));
        switch (s.kind) {
        case SSymbol::RoiStatistic:
            if (RoiModel* roi = s.roiModel) {
                keep(connect(roi, &RoiModel::statsChanged, this, &M::update));
                // A live function follows its ROI's geometry frame by frame; a file plot is rebuilt.
                if (m_isFile)
                    keep(connect(roi, &RoiModel::pointsChanged, this, &M::dirtyPlots));
                keep(connect(roi, &RoiModel::objParChanged, this, &M::dirtyPlots));
                keep(connect(roi, &RoiModel::isothermChanged, this, &M::dirtyPlots));
                keep(connect(roi, &RoiModel::removed, this, &M::roiRemoved));
                keep(connect(roi, &RoiModel::nameChanged, this, &M::invalidate));
            }
            break;
        case SSymbol::ObjectParameter:
            if (s.objParam < std::size(kObjParSignals) && doc->objectParameters())
                keep(connect(doc->objectParameters(), kObjParSignals[s.objParam], this, &M::update));
            break;
        case SSymbol::FrameInfoField:
            if (doc->frameInfo())
                keep(connect(doc->frameInfo(), &FrameInfoModel::updated, this, &M::update));
            break;
        default:
            break;
        }
    }
}

void MeasurementFunctionModel::update() {
    // Several changes before the next read give one valueChanged. The flag is set before the
    // signal, so a listener that reads the value inside its handler gets a fresh evaluation.
    if (m_dirty)
        return;
    m_dirty = true;
    emit valueChanged();
}

bool MeasurementFunctionModel::evaluate() {
    const bool wasDirty = m_dirty;
    // Cleared first, also for evaluations that fail: otherwise each read would try again and
    // update() would announce nothing more.
    m_dirty = false;
    if (!m_def.valid)
        return false;
    MeasurementFunctionsModel* reg = registry();
    if (!reg)
        return false;
    const SMeasVar before = m_def.value;
    if (!reg->Evaluate(this, m_def))
        return false;
    // When the value was stale, update() has announced it already; an evaluation that no update()
    // preceded, such as one from recompile(), has to report a difference itself.
    if (!wasDirty && Differs(before, m_def.value))
        emit valueChanged();
    reg->UpdateTemporalPlotData(this);
    return true;
}

TemporalPlotDataPtr MeasurementFunctionModel::CreateTemporalPlotData(MeasFuncAlign align) {
    MeasurementFunctionsModel* reg = registry();
    return reg ? reg->CreateTemporalPlotData(this, align) : TemporalPlotDataPtr();
}

void MeasurementFunctionModel::invalidate() {
    // Stops the signal from going round for ever when functions refer to each other: valid is
    // false before invalidated goes out to the dependents.
    if (!m_def.valid)
        return;
    m_def.valid = false;
    emit validChanged();
    emit invalidated();
    if (m_def.value.type != EMeasVarType::Undefined) {
        m_def.value.type = EMeasVarType::Undefined;
        emit valueChanged();
    }
}

void MeasurementFunctionModel::roiRemoved(RoiModel*) {
    // The expression keeps the ROI's name, so the function can compile again once a ROI of that
    // name is inserted and the registry re-resolves.
    invalidate();
}

void MeasurementFunctionModel::funcRemoved(MeasurementFunctionModel*) {
    invalidate();
}

void MeasurementFunctionModel::documentClosed(DocumentModel*) {
    invalidate();
}

QVariantList MeasurementFunctionModel::getReferencedFuncs() {
    QList<MeasurementFunctionModel*> list;
    GetAllReferencedFuncs(list);
    QVariantList out;
    for (MeasurementFunctionModel* f : std::as_const(list))
        out.append(QVariant::fromValue(f));
    return out;
}

QStringList MeasurementFunctionModel::getFunctionDependenciesNames(bool all) {
    MeasurementFunctionsModel* reg = registry();
    return reg ? reg->GetFunctionDependenciesNames(this, all) : QStringList();
}

QStringList MeasurementFunctionModel::getFunctionDependenciesNames() {
    return getFunctionDependenciesNames(true);
}

void MeasurementFunctionModel::GetAllReferencedFuncs(QList<MeasurementFunctionModel*>& list) {
    MeasurementFunctionsModel* reg = registry();
    // The last argument is what separates this from the direct variant below. A failed collection
    // leaves an empty list, not a partial one.
    if (!reg || !reg->CollectReferencedFunctions(list, this, true, false, true))
        list.clear();
}

void MeasurementFunctionModel::GetDirectReferencedFuncs(QList<MeasurementFunctionModel*>& list) {
    MeasurementFunctionsModel* reg = registry();
    if (!reg || !reg->CollectReferencedFunctions(list, this, true, false, false))
        list.clear();
}
