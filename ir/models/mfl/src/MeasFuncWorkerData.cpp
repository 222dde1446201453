#include "tyxir/mfl/MeasFuncWorkerData.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Stats.h"
#include "tyx/reduce/Units.h"
#include "tyxir/mfl/FrameInfoValue.h"
#include "tyxir/mfl/internal/RoiStatisticValue.h"

#include <iterator>
#include <memory>
#include <typeinfo>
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

struct WorkerMeasFuncContext::SPlan {
    // What one document input does each frame, decided when the plan is taken.
    enum class EReadStep : std::uint8_t {
        RoiRecord,              // the worker's own ROI record, read here
        RoiHook,                // ReadRoiStatistic of the context's class
        ObjectParameter,        // a field of the frame's object parameters
        ObjectParameterOutside, // a number past the last field: Undefined when the frame has any
        FrameInfo,              // a frame-information field, looked up by name
        Undefined,              // a kind outside the language
    };

    struct SReadStep {
        EReadStep op;
        std::uint32_t field; // statistic or parameter number
        std::uint32_t slot;
        const tyx::reduce::SRoi* roi; // RoiRecord: kept alive by the symbol the plan holds
        const SSymbol* symbol;        // in the list the plan holds
        ObjParField parameter;        // ObjectParameter
    };

    // A function input: the value of that record of the evaluation list.
    struct SFunctionStep {
        std::uint32_t slot;
        std::size_t function;
    };

    struct SRecordPlan {
        // What the plan was taken from.
        const SSymbol* symbols;
        qsizetype symbolCount;
        qsizetype varCount;
        // The record's steps in SPlan's tables.
        std::uint32_t readsBegin, readsEnd, functionsBegin, functionsEnd;
        // A document input or a function input that cannot be read whatever the frame holds: a slot
        // outside the table, no ROI record, a function without a record.
        bool readsFail = false;
        bool functionsFail = false;
    };

    const SFunction* list = nullptr;
    DocumentModel* document = nullptr;
    bool inlineRois = false;
    // Whether a step may read the frame's object parameters; a pass without one looks none up.
    bool readsParameters = false;
    std::vector<SRecordPlan> records;
    std::vector<SReadStep> reads;
    std::vector<SFunctionStep> functionSteps;
    // The symbol lists the plan was taken from, held: as their blocks are shared, any change to a
    // record's list gives that list a block of its own (copy on write), which Matches sees.
    std::vector<QList<SSymbol>> held;

    // The steps of every record, decided by the same rules as GetValue and GetValuesForFunctions.
    // inlineRois: ROI statistics come from the shared records (the worker's own reading).
    static std::shared_ptr<const SPlan> Make(const std::vector<SFunction>& functions, DocumentModel* document,
                                             bool inlineRois) {
        auto plan = std::make_shared<SPlan>();
        plan->list = functions.data();
        plan->document = document;
        plan->inlineRois = inlineRois;
        plan->records.reserve(functions.size());
        plan->held.reserve(functions.size());
        for (const SFunction& record : functions) {
            const QList<SSymbol>& symbols = plan->held.emplace_back(record.symbols);
            SRecordPlan r{symbols.constData(),
                          symbols.size(),
                          record.vars.size(),
                          std::uint32_t(plan->reads.size()),
                          0,
                          std::uint32_t(plan->functionSteps.size()),
                          0};
            const auto count = std::uint64_t(record.vars.size());
            for (const SSymbol& symbol : symbols) {
                const bool inTable = symbol.slot < count;
                if (symbol.kind == SSymbol::FunctionValue) {
                    if (inTable && symbol.functionIndex < functions.size())
                        plan->functionSteps.push_back(
                            {std::uint32_t(symbol.slot), std::size_t(symbol.functionIndex)});
                    else
                        r.functionsFail = true;
                    continue;
                }
                if (symbol.document != document)
                    continue;
                if (!inTable) {
                    r.readsFail = true;
                    continue;
                }
                SReadStep step{
                    EReadStep::Undefined, 0, std::uint32_t(symbol.slot), nullptr, &symbol, nullptr};
                switch (symbol.kind) {
                case SSymbol::RoiStatistic:
                    step.op = inlineRois ? EReadStep::RoiRecord : EReadStep::RoiHook;
                    step.field = symbol.roiStat;
                    step.roi = symbol.roi.get();
                    if (inlineRois && !step.roi) {
                        r.readsFail = true;
                        continue;
                    }
                    // Only the hook and the statistics that fall back on the frame's figures read them.
                    plan->readsParameters =
                        plan->readsParameters || !inlineRois || mfl::RoiStatisticReadsParameters(step.field);
                    break;
                case SSymbol::ObjectParameter:
                    step.op = symbol.objParam < std::size(kObjParFields) ? EReadStep::ObjectParameter
                                                                         : EReadStep::ObjectParameterOutside;
                    step.field = symbol.objParam;
                    if (step.op == EReadStep::ObjectParameter)
                        step.parameter = kObjParFields[symbol.objParam];
                    plan->readsParameters = true;
                    break;
                case SSymbol::FrameInfoField:
                    step.op = EReadStep::FrameInfo;
                    break;
                default:
                    break;
                }
                plan->reads.push_back(step);
            }
            r.readsEnd = std::uint32_t(plan->reads.size());
            r.functionsEnd = std::uint32_t(plan->functionSteps.size());
            plan->records.push_back(r);
        }
        return plan;
    }

    bool Matches(const std::vector<SFunction>& functions, bool inlineRoisNow) const {
        if (functions.data() != list || functions.size() != records.size() || inlineRoisNow != inlineRois)
            return false;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const SFunction& record = functions[i];
            const SRecordPlan& plan = records[i];
            if (record.symbols.constData() != plan.symbols || record.symbols.size() != plan.symbolCount ||
                record.vars.size() != plan.varCount)
                return false;
        }
        return true;
    }
};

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
    // Within a pass the pass has looked the record up: no reference is taken per symbol.
    if (m_inPass)
        return m_parameters;
    hold = reduceObjects->GetObjectParameters(false);
    return hold.get();
}

inline bool WorkerMeasFuncContext::ReadSymbol(const SSymbol& symbol, SMeasVar& value,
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

inline const WorkerMeasFuncContext::SPlan& WorkerMeasFuncContext::CurrentPlan(DocumentModel* document,
                                                                              bool forDocument) {
    // Only this class's own reading of ROI statistics is done in the plan; a class that reads
    // them elsewhere is asked per symbol.
    const bool inlineRois = typeid(*this) == typeid(WorkerMeasFuncContext);
    if (m_plan && m_plan->Matches(*functions, inlineRois) && (!forDocument || m_plan->document == document))
        return *m_plan;
    m_plan = SPlan::Make(*functions, forDocument || !m_plan ? document : m_plan->document, inlineRois);
    return *m_plan;
}

bool WorkerMeasFuncContext::GetValuesForDocument(DocumentModel* document) {
    const SPlan& plan = CurrentPlan(document, true);
    // One look-up of the frame's object parameters for the whole pass; nothing in the pass
    // changes the array, so the record is borrowed.
    const CObjectParametersReduceObject* parameters =
        plan.readsParameters ? reduceObjects->FindObjectParameters() : nullptr;
    m_parameters = parameters;
    m_inPass = true;
    const unsigned isothermSlot = IsothermSlot();
    bool all = true;
    for (std::size_t i = 0; i < plan.records.size(); ++i) {
        const SPlan::SRecordPlan& record = plan.records[i];
        all = !record.readsFail && all;
        if (record.readsBegin == record.readsEnd)
            continue;
        SMeasVar* cells = (*functions)[i].vars.data();
        for (std::uint32_t k = record.readsBegin; k < record.readsEnd; ++k) {
            const SPlan::SReadStep& step = plan.reads[k];
            SMeasVar& cell = cells[step.slot];
            bool read = false;
            switch (step.op) {
            case SPlan::EReadStep::RoiRecord:
                read =
                    mfl::ReadRoiStatistic(SWorkerRoi{*step.roi, isothermSlot}, step.field, parameters, cell);
                break;
            case SPlan::EReadStep::RoiHook:
                read = ReadRoiStatistic(*step.symbol, parameters, cell);
                break;
            case SPlan::EReadStep::ObjectParameter:
                if (parameters) {
                    cell = SMeasVar::number(double(parameters->*step.parameter));
                    read = true;
                }
                break;
            case SPlan::EReadStep::ObjectParameterOutside:
                if (parameters)
                    cell = SMeasVar::undefined();
                break;
            case SPlan::EReadStep::FrameInfo:
                read = ReadFrameInfoField(*reduceObjects, preset, *step.symbol, cell);
                break;
            case SPlan::EReadStep::Undefined:
                cell = SMeasVar::undefined();
                break;
            }
            all = read && all;
        }
    }
    m_inPass = false;
    m_parameters = nullptr;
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
    const SPlan& plan = CurrentPlan(nullptr, false);
    for (std::size_t i = 0; i < plan.records.size(); ++i) {
        SFunction& record = (*functions)[i];
        const SPlan::SRecordPlan& steps = plan.records[i];
        // As GetValuesForFunctions: the readable inputs are written even when another fails.
        if (steps.functionsBegin != steps.functionsEnd) {
            SMeasVar* cells = record.vars.data();
            for (std::uint32_t k = steps.functionsBegin; k < steps.functionsEnd; ++k) {
                const SPlan::SFunctionStep& step = plan.functionSteps[k];
                cells[step.slot] = (*functions)[step.function].value;
            }
        }
        if (steps.functionsFail) {
            all = false;
            continue;
        }
        const bool ok = record.prepared.isFor(record.code)
                            ? mfl::Eval(record.prepared, record.vars, record.value)
                            : mfl::Eval(record.code, record.vars, record.value);
        all = ok && all;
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
