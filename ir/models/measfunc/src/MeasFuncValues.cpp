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

// Isotherm and whole-image ROIs carry no object parameters of their own.
bool OwnsParameters(const RoiModel& roi) {
    return roi.type() != RoiModel::ISOTHERM && roi.type() != RoiModel::IMAGE;
}

std::optional<double> WithFov(const RoiModel& roi, double value) {
    if (!roi.fovValid())
        return std::nullopt;
    return value;
}

// The statistic by its number in the language (below kRoiStatCount), or nothing when it cannot be
// read now. A switch rather than a table of functions: each read is a load or two, and an indirect
// call per symbol cost more than the read itself.
std::optional<double> ReadRoi(const RoiModel& r, const DocumentModel& doc, std::uint32_t stat) {
    switch (stat) {
    case 0:
        return r.mean();
    case 1:
        return r.minValue();
    case 2:
        return r.minPos().x();
    case 3:
        return r.minPos().y();
    case 4:
        return r.maxValue();
    case 5:
        return r.maxPos().x();
    case 6:
        return r.maxPos().y();
    case 7:
        return r.sum();
    case 8:
        return r.stdDev();
    case 9:
        return r.numPixels();
    case 10:
        return OwnsParameters(r) && r.useEmissivity() ? r.emissivity()
                                                      : double(doc.objectParameters()->emissivity());
    case 11:
        return OwnsParameters(r) && r.useDistance() ? r.distance()
                                                    : double(doc.objectParameters()->distance());
    case 12:
        return WithFov(r, r.area());
    case 13:
        return WithFov(r, r.pixelArea());
    case 14:
        return r.isothermMin();
    case 15:
        return r.isothermMax();
    case 16:
    case 20:
        return r.centerPos().x();
    case 17:
    case 21:
        return r.centerPos().y();
    case 18:
        return WithFov(r, r.length());
    case 19:
        return r.centerValue();
    default:
        return std::nullopt;
    }
}
static_assert(kRoiStatCount == 22, "every statistic has its case in ReadRoi");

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
        if (symbol.roiStat >= std::uint32_t(kRoiStatCount)) {
            value = SMeasVar::undefined();
            return false;
        }
        const std::optional<double> v = ReadRoi(*symbol.roiModel, *doc, symbol.roiStat);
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
