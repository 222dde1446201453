#include "tyxir/mfl/MeasFuncWorkerData.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Stats.h"
#include "tyx/reduce/Units.h"
#include "tyxir/mfl/FrameInfoValue.h"
#include "tyxir/mfl/internal/RoiStatisticValue.h"

#include <iterator>
#include <utility>

namespace {

using tyx::reduce::CObjectParametersReduceObject;

// A worker's ROI record as mfl::ReadRoiStatistic reads it, with the isotherm limits of the
// context's unit.
struct SWorkerRoi {
    const tyx::reduce::SRoi& roi;
    unsigned isothermSlot;

    const tyx::reduce::CStats& stats() const { return roi.stats; }
    std::uint32_t type() const { return roi.type; }
    bool useEmissivity() const { return roi.useEmissivity; }
    double emissivity() const { return roi.emissivity; }
    bool useDistance() const { return roi.useDistance; }
    double distance() const { return roi.distance; }
    double isothermMin() const {
        return isothermSlot < tyx::reduce::kIsothermUnitCount ? roi.isoMin[isothermSlot] : 0.0;
    }
    double isothermMax() const {
        return isothermSlot < tyx::reduce::kIsothermUnitCount ? roi.isoMax[isothermSlot] : 0.0;
    }
};

using ObjParField = float CObjectParametersReduceObject::*;
constexpr ObjParField kObjParFields[] = {
    &CObjectParametersReduceObject::emissivity,    &CObjectParametersReduceObject::distance,
    &CObjectParametersReduceObject::reflectedTemp, &CObjectParametersReduceObject::atmosphereTemp,
    &CObjectParametersReduceObject::extOpticsTemp, &CObjectParametersReduceObject::extOpticsTrans,
    &CObjectParametersReduceObject::atmTrans,      &CObjectParametersReduceObject::relativeHumidity,
};
static_assert(std::size(kObjParFields) == kObjParamCount);

// A function symbol's value: that record's value in the evaluation list.
bool ReadFunctionValue(const std::vector<SFunction>& functions, const SSymbol& symbol, SMeasVar& value) {
    if (symbol.functionIndex >= functions.size())
        return false;
    value = functions[std::size_t(symbol.functionIndex)].value;
    return true;
}

// A frame-information field of the preset's record, converted as everywhere else.
bool ReadFrameInfoField(tyx::reduce::CReduceObjectArray& objects, unsigned char preset, const SSymbol& symbol,
                        SMeasVar& value) {
    const auto info = objects.GetFrameInfo(preset, false);
    if (!info)
        return false;
    const QByteArray name = symbol.name.toUtf8();
    const int index = info->GetIndex(tyx::CString(name.constData()));
    if (index < 0)
        return false;
    value = mfl::FrameInfoValue(QString::fromUtf8(info->GetTypeAt(unsigned(index)).c_str()),
                                QString::fromUtf8(info->GetValueAt(unsigned(index)).c_str()));
    return true;
}

} // namespace

WorkerMeasFuncContext::WorkerMeasFuncContext(std::vector<SFunction>& functions,
                                             tyx::reduce::CReduceObjectArray& reduceObjects)
    : functions(&functions), reduceObjects(&reduceObjects) {}

WorkerMeasFuncContext::~WorkerMeasFuncContext() = default;

void WorkerMeasFuncContext::UpdateInfo(unsigned char presetIn, tyx::EUnit unitIn, tyx::ETempType tempTypeIn) {
    preset = presetIn;
    unit = unitIn;
    tempType = tempTypeIn;
}

// The members below are declared inline: the hot passes call them within this file directly
// rather than through the library's symbol table.
inline unsigned WorkerMeasFuncContext::IsothermSlot() {
    // Derived once per unit and scale rather than per ROI read.
    if (!m_slotKnown || m_slotUnit != unit || m_slotTempType != tempType) {
        m_isothermSlot = tyx::reduce::DataUnitToIsothermUnit(unit, tempType);
        m_slotUnit = unit;
        m_slotTempType = tempType;
        m_slotKnown = true;
    }
    return m_isothermSlot;
}

inline const CObjectParametersReduceObject*
WorkerMeasFuncContext::Parameters(tyx::TSharedPtr<CObjectParametersReduceObject>& hold) const {
    // Within a pass the pass holds the record: no reference is taken per symbol.
    if (m_parameters)
        return m_parameters.get();
    hold = reduceObjects->GetObjectParameters(false);
    return hold.get();
}

inline bool WorkerMeasFuncContext::ReadSymbol(SSymbol& symbol, SMeasVar& value,
                                              const CObjectParametersReduceObject* parameters) {
    switch (symbol.kind) {
    case SSymbol::FunctionValue:
        return ReadFunctionValue(*functions, symbol, value);
    case SSymbol::RoiStatistic:
        return ReadRoiStatistic(symbol, parameters, value);
    case SSymbol::ObjectParameter:
        if (!parameters)
            return false;
        if (symbol.objParam >= std::size(kObjParFields)) {
            value = SMeasVar::undefined();
            return false;
        }
        value = SMeasVar::number(double(parameters->*kObjParFields[symbol.objParam]));
        return true;
    case SSymbol::FrameInfoField:
        return ReadFrameInfoField(*reduceObjects, preset, symbol, value);
    default:
        value = SMeasVar::undefined();
        return false;
    }
}

bool WorkerMeasFuncContext::ReadRoiStatistic(const SSymbol& symbol,
                                             const CObjectParametersReduceObject* parameters,
                                             SMeasVar& value) {
    const tyx::reduce::SRoi* roi = symbol.roi.get();
    if (!roi)
        return false;
    return mfl::ReadRoiStatistic(SWorkerRoi{*roi, IsothermSlot()}, symbol.roiStat, parameters, value);
}

bool WorkerMeasFuncContext::GetValue(SSymbol& symbol, SMeasVar& value) {
    // Only these kinds read the frame's object parameters.
    if (symbol.kind != SSymbol::RoiStatistic && symbol.kind != SSymbol::ObjectParameter)
        return ReadSymbol(symbol, value, nullptr);
    tyx::TSharedPtr<CObjectParametersReduceObject> hold;
    return ReadSymbol(symbol, value, Parameters(hold));
}

bool WorkerMeasFuncContext::GetValuesForDocument(DocumentModel* document) {
    // One look-up of the frame's object parameters for the whole pass.
    m_parameters = reduceObjects->GetObjectParameters(false);
    const CObjectParametersReduceObject* parameters = m_parameters.get();
    bool all = true;
    for (SFunction& record : *functions) {
        // A slot outside the table counts as unread.
        SMeasVar* cells = record.vars.data();
        const auto count = std::uint64_t(record.vars.size());
        for (SSymbol& symbol : record.symbols)
            if (symbol.kind != SSymbol::FunctionValue && symbol.document == document)
                all = symbol.slot < count && ReadSymbol(symbol, cells[symbol.slot], parameters) && all;
    }
    m_parameters = {};
    return all;
}

bool WorkerMeasFuncContext::GetValuesForFunctions(SFunction& record) {
    SMeasVar* cells = record.vars.data();
    const auto count = std::uint64_t(record.vars.size());
    bool all = true;
    for (const SSymbol& symbol : std::as_const(record.symbols))
        if (symbol.kind == SSymbol::FunctionValue)
            all = symbol.slot < count && ReadFunctionValue(*functions, symbol, cells[symbol.slot]) && all;
    return all;
}

bool WorkerMeasFuncContext::EvalAll() {
    // Without the plotted function's record there is no value to plot.
    bool all = !functions->empty();
    for (SFunction& record : *functions) {
        if (!GetValuesForFunctions(record)) {
            all = false;
            continue;
        }
        all = mfl::Eval(record.code, record.vars, record.value) && all;
    }
    return all;
}

SMeasVar WorkerMeasFuncContext::value() const {
    return functions->empty() ? SMeasVar::undefined() : functions->back().value;
}

SMeasFuncDocumentContextInfo::SMeasFuncDocumentContextInfo(std::vector<SFunction>& functions,
                                                           QPointer<DocumentModel> documentIn,
                                                           QPointer<DocumentModelWorker> workerIn,
                                                           tyx::reduce::CReduceObjectArray& reduceObjects)
    : document(std::move(documentIn)), worker(std::move(workerIn)), context(functions, reduceObjects) {}
