// The registry as the provider of symbol values on the GUI thread: each symbol's current value,
// read from the function, ROI, object-parameter and frame-information models.
#include "tyxir/measfunc/MeasurementFunctionsModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/ObjectParametersModel.h"
#include "tyxir/mfl/FrameInfoValue.h"
#include "tyxir/rois/RoiModel.h"

#include <optional>

namespace {

using RoiRead = std::optional<double> (*)(const RoiModel&, const ObjectParametersModel&);

// Isotherm and whole-image ROIs carry no object parameters of their own.
bool OwnsParameters(const RoiModel& roi) {
    return roi.type() != RoiModel::ISOTHERM && roi.type() != RoiModel::IMAGE;
}

std::optional<double> WithFov(const RoiModel& roi, double value) {
    if (!roi.fovValid())
        return std::nullopt;
    return value;
}

// The statistics by their number in the language.
constexpr RoiRead kRoiReads[] = {
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.mean(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.minValue(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.minPos().x(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.minPos().y(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.maxValue(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.maxPos().x(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.maxPos().y(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.sum(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.stdDev(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.numPixels(); },
    [](const RoiModel& r, const ObjectParametersModel& p) -> std::optional<double> {
        return OwnsParameters(r) && r.useEmissivity() ? r.emissivity() : double(p.emissivity());
    },
    [](const RoiModel& r, const ObjectParametersModel& p) -> std::optional<double> {
        return OwnsParameters(r) && r.useDistance() ? r.distance() : double(p.distance());
    },
    [](const RoiModel& r, const ObjectParametersModel&) { return WithFov(r, r.area()); },
    [](const RoiModel& r, const ObjectParametersModel&) { return WithFov(r, r.pixelArea()); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.isothermMin(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.isothermMax(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> {
        return r.centerPos().x();
    },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> {
        return r.centerPos().y();
    },
    [](const RoiModel& r, const ObjectParametersModel&) { return WithFov(r, r.length()); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> { return r.centerValue(); },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> {
        return r.centerPos().x();
    },
    [](const RoiModel& r, const ObjectParametersModel&) -> std::optional<double> {
        return r.centerPos().y();
    },
};
static_assert(std::size(kRoiReads) == kRoiStatCount);

using ObjParRead = float (ObjectParametersModel::*)() const;
constexpr ObjParRead kObjParReads[] = {
    &ObjectParametersModel::emissivity,
    &ObjectParametersModel::distance,
    &ObjectParametersModel::reflectedTemp,
    &ObjectParametersModel::atmosphereTemp,
    &ObjectParametersModel::externalOpticsTemp,
    &ObjectParametersModel::externalOpticsTransmission,
    &ObjectParametersModel::atmosphericTransmission,
    &ObjectParametersModel::relativeHumidity,
};
static_assert(std::size(kObjParReads) == kObjParamCount);

} // namespace

bool MeasurementFunctionsModel::GetValue(SSymbol& symbol, SMeasVar& value) {
    if (symbol.kind == SSymbol::FunctionValue) {
        MeasurementFunctionModel* f = symbol.functionModel;
        if (!f)
            return false;
        // A dirty input is brought up to date first; one already being evaluated (a cycle) gives
        // the value it has.
        if (f->isDirty() && !m_evaluating.contains(f))
            f->evaluate();
        value = f->definition().value;
        return true;
    }
    if (symbol.uuid.isNull()) {
        DocumentHost* r = root();
        symbol.document = r ? r->activeDocument() : nullptr;
    }
    DocumentModel* doc = symbol.document;
    if (!doc)
        return false;
    switch (symbol.kind) {
    case SSymbol::RoiStatistic: {
        if (!symbol.roiModel)
            return false;
        if (symbol.roiStat >= std::size(kRoiReads)) {
            value = SMeasVar::undefined();
            return false;
        }
        const std::optional<double> v = kRoiReads[symbol.roiStat](*symbol.roiModel, *doc->objectParameters());
        if (!v)
            return false;
        value = SMeasVar::number(*v);
        return true;
    }
    case SSymbol::ObjectParameter:
        if (symbol.objParam >= std::size(kObjParReads)) {
            value = SMeasVar::undefined();
            return false;
        }
        value = SMeasVar::number(double((doc->objectParameters()->*kObjParReads[symbol.objParam])()));
        return true;
    case SSymbol::FrameInfoField: {
        FrameInfoModel* info = doc->frameInfo();
        const int i = info->indexOf(symbol.name);
        if (i < 0)
            return false;
        value = mfl::FrameInfoValue(info->typeAt(i), info->valueAt(i));
        return true;
    }
    default:
        value = SMeasVar::undefined();
        return false;
    }
}
