// Display settings, units, object parameters, field of view, corrections and the filter chain,
// with the pushes of their current values.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::SetPalette(QSharedPointer<tyx::reduce::CPalette> palette) {}
void DocumentModelWorker::SetScaleOptions(tyx::ir::EScaleMode mode, unsigned int plateauP,
                                          unsigned char ddeSharpness, int linearIgnore, bool useLog) {}
void DocumentModelWorker::SetLevelAndSpan(tyx::ir::ELevelAndSpan mode, double min, double max) {}
void DocumentModelWorker::SetSegmentation(bool enabled, double min, double max) {}
void DocumentModelWorker::SetVbqFusionOptions(tyx::ir::EVbqFusionMode mode, double blend, double hcfAlpha) {}
void DocumentModelWorker::SetVbqFusionPipWindow(QRect window) {}
void DocumentModelWorker::SetVbqFusionLevelAndSpan(double min, double max) {}
void DocumentModelWorker::SetLockScale(bool lock) {}
void DocumentModelWorker::setShowSaturationColors(bool show) {}
void DocumentModelWorker::setShowBadPixels(bool show) {}
void DocumentModelWorker::SetUnit(tyx::EUnit unit, tyx::ETempType tempType) {}
void DocumentModelWorker::SetNucConfig(bool applyNuc, bool applyBP) {}
void DocumentModelWorker::SetObjectParameters(tyx::reduce::CObjectParametersReduceObject objPar) {}
void DocumentModelWorker::DefaultObjectParameters() {}
void DocumentModelWorker::SetFov(tyx::reduce::CFOVReduceObject fov) {}
void DocumentModelWorker::SetFiltersEnabled(bool enabled) {}
void DocumentModelWorker::AddFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) {}
void DocumentModelWorker::RemoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) {}
void DocumentModelWorker::MoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, int offset) {}
void DocumentModelWorker::SetFilterActive(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, bool active) {}
void DocumentModelWorker::SetFilterSettings(tyx::delegate<void()> change) {}
void DocumentModelWorker::FiltersUpdated() {}
void DocumentModelWorker::PushScaleUpdate() {}
void DocumentModelWorker::PushInitialUnit() {}
void DocumentModelWorker::PushAvailableUnits() {}
void DocumentModelWorker::PushAvailableScaleModes() {}
void DocumentModelWorker::PushAvailableVbqFusionModes() {}
void DocumentModelWorker::PushInitialVbqFusionOptions() {}
void DocumentModelWorker::PushFovUpdate() {}
void DocumentModelWorker::PushHasUserCalUpdate() {}
void DocumentModelWorker::PushNucMaskUpdate() {}
