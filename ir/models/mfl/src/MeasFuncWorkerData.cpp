#include "tyxir/mfl/MeasFuncWorkerData.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Stats.h"
#include "tyx/reduce/Units.h"
#include "tyxir/mfl/FrameInfoValue.h"

#include <iterator>
#include <optional>
#include <utility>

namespace {

using tyx::reduce::CObjectParametersReduceObject;

// What a statistic reads: the ROI's figures, the frame's object parameters (null when the frame
// has none) and the isotherm slot of the context's unit.
struct SRoiInput {
    const SRoiFigures& roi;
    const CObjectParametersReduceObject* parameters;
};

using RoiRead = std::optional<double> (*)(const SRoiInput&);

// Isotherm and whole-image ROIs carry no object parameters of their own.
bool OwnsParameters(const SRoiFigures& roi) {
    return roi.type != tyx::reduce::ROI_ISOTHERM && roi.type != tyx::reduce::ROI_IMAGE;
}

std::optional<double> WithFov(const SRoiFigures& roi, double value) {
    if (!roi.stats->fovValid)
        return std::nullopt;
    return value;
}

// The statistics by their number in the language, as the GUI thread reads them.
constexpr RoiRead kRoiReads[] = {
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->mean; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->minValue; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->minPos.x; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->minPos.y; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->maxValue; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->maxPos.x; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->maxPos.y; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->sum; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->stdDev; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->numPixels; },
    [](const SRoiInput& in) -> std::optional<double> {
        if (OwnsParameters(in.roi) && in.roi.useEmissivity)
            return in.roi.emissivity;
        if (!in.parameters)
            return std::nullopt;
        return double(in.parameters->emissivity);
    },
    [](const SRoiInput& in) -> std::optional<double> {
        if (OwnsParameters(in.roi) && in.roi.useDistance)
            return in.roi.distance;
        if (!in.parameters)
            return std::nullopt;
        return double(in.parameters->distance);
    },
    [](const SRoiInput& in) { return WithFov(in.roi, in.roi.stats->area); },
    [](const SRoiInput& in) { return WithFov(in.roi, in.roi.stats->pixelArea); },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.isothermMin; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.isothermMax; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->centerX; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->centerY; },
    [](const SRoiInput& in) { return WithFov(in.roi, in.roi.stats->length); },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->centerValue; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->centerX; },
    [](const SRoiInput& in) -> std::optional<double> { return in.roi.stats->centerY; },
};
static_assert(std::size(kRoiReads) == kRoiStatCount);

using ObjParField = float CObjectParametersReduceObject::*;
constexpr ObjParField kObjParFields[] = {
    &CObjectParametersReduceObject::emissivity,    &CObjectParametersReduceObject::distance,
    &CObjectParametersReduceObject::reflectedTemp, &CObjectParametersReduceObject::atmosphereTemp,
    &CObjectParametersReduceObject::extOpticsTemp, &CObjectParametersReduceObject::extOpticsTrans,
    &CObjectParametersReduceObject::atmTrans,      &CObjectParametersReduceObject::relativeHumidity,
};
static_assert(std::size(kObjParFields) == kObjParamCount);

// Fills the symbol's slot of the record's table; a slot outside the table counts as unread.
bool ReadInto(WorkerMeasFuncContext& context, SSymbol& symbol, QList<SMeasVar>& vars) {
    if (symbol.slot >= std::uint64_t(vars.size()))
        return false;
    return context.GetValue(symbol, vars[qsizetype(symbol.slot)]);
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

bool WorkerMeasFuncContext::ReadRoi(const SSymbol& symbol, SRoiFigures& figures) {
    const tyx::reduce::SRoi* roi = symbol.roi.get();
    if (!roi)
        return false;
    figures.stats = &roi->stats;
    figures.type = roi->type;
    figures.useEmissivity = roi->useEmissivity;
    figures.emissivity = roi->emissivity;
    figures.useDistance = roi->useDistance;
    figures.distance = roi->distance;
    const unsigned slot = IsothermSlot();
    if (slot < tyx::reduce::kIsothermUnitCount) {
        figures.isothermMin = roi->isoMin[slot];
        figures.isothermMax = roi->isoMax[slot];
    }
    return true;
}

unsigned WorkerMeasFuncContext::IsothermSlot() {
    // Derived once per unit and scale rather than per ROI read.
    if (!m_slotKnown || m_slotUnit != unit || m_slotTempType != tempType) {
        m_isothermSlot = tyx::reduce::DataUnitToIsothermUnit(unit, tempType);
        m_slotUnit = unit;
        m_slotTempType = tempType;
        m_slotKnown = true;
    }
    return m_isothermSlot;
}

bool WorkerMeasFuncContext::GetValue(SSymbol& symbol, SMeasVar& value) {
    switch (symbol.kind) {
    case SSymbol::FunctionValue:
        if (symbol.functionIndex >= functions->size())
            return false;
        value = (*functions)[std::size_t(symbol.functionIndex)].value;
        return true;
    case SSymbol::RoiStatistic: {
        SRoiFigures figures;
        if (!ReadRoi(symbol, figures))
            return false;
        if (symbol.roiStat >= std::size(kRoiReads)) {
            value = SMeasVar::undefined();
            return false;
        }
        tyx::TSharedPtr<CObjectParametersReduceObject> hold;
        const std::optional<double> v = kRoiReads[symbol.roiStat]({figures, Parameters(hold)});
        if (!v)
            return false;
        value = SMeasVar::number(*v);
        return true;
    }
    case SSymbol::ObjectParameter: {
        tyx::TSharedPtr<CObjectParametersReduceObject> hold;
        const CObjectParametersReduceObject* parameters = Parameters(hold);
        if (!parameters)
            return false;
        if (symbol.objParam >= std::size(kObjParFields)) {
            value = SMeasVar::undefined();
            return false;
        }
        value = SMeasVar::number(double(parameters->*kObjParFields[symbol.objParam]));
        return true;
    }
    case SSymbol::FrameInfoField: {
        const auto info = reduceObjects->GetFrameInfo(preset, false);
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
    default:
        value = SMeasVar::undefined();
        return false;
    }
}

const CObjectParametersReduceObject*
WorkerMeasFuncContext::Parameters(tyx::TSharedPtr<CObjectParametersReduceObject>& hold) const {
    // Within a pass the pass holds the record: no reference is taken per symbol.
    if (m_parameters)
        return m_parameters.get();
    hold = reduceObjects->GetObjectParameters(false);
    return hold.get();
}

bool WorkerMeasFuncContext::GetValuesForDocument(DocumentModel* document) {
    // One look-up of the frame's object parameters for the whole pass.
    m_parameters = reduceObjects->GetObjectParameters(false);
    bool all = true;
    for (SFunction& record : *functions)
        for (SSymbol& symbol : record.symbols)
            if (symbol.kind != SSymbol::FunctionValue && symbol.document == document)
                all = ReadInto(*this, symbol, record.vars) && all;
    m_parameters = {};
    return all;
}

bool WorkerMeasFuncContext::GetValuesForFunctions(SFunction& record) {
    bool all = true;
    for (SSymbol& symbol : record.symbols)
        if (symbol.kind == SSymbol::FunctionValue)
            all = ReadInto(*this, symbol, record.vars) && all;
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
