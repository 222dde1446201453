// The HalvikSeries controller's calibration cases: the shared case loader with the lens-path
// query as fallback, the cases as factory calibrations and the switch of the active case.
#include "HalvikSeriesController.h"

namespace tyx::cam {

bool CHalvikSeriesController::ReloadCalibrations() {
    corvath::SCaseLoaderVariant variant;
    variant.lensPathFallback = true;
    variant.listsAsTextLines = true;
    // The names print the range as the format does, -0.00 included.
    variant.avoidNegativeZero = false;
    variant.caseReadFailed = [this](int number) {
        Log("ReloadCalibrations(%s): Failed to read calibration case %d.", logName.c_str(), number);
    };
    return corvath::LoadCalibrationCases(Tree(), variant, cases, activeCase);
}

int CHalvikSeriesController::CasePosition(int number) const {
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].number == number)
            return static_cast<int>(i);
    return -1;
}

void CHalvikSeriesController::setActiveCase(int n) {
    activeCase = n;
    // The write results are not looked at: the camera's answer shows at the next reload.
    SetStringResource(".image.services.range.caseIndex", tyx::CString::FromInt(n).c_str());
    SetBoolResource(".image.services.range.commit", true);
    ReduceObjectsChanged(false);
    FirePerPresetValueChanged(0, "ActiveFactoryCalibration");
}

bool CHalvikSeriesController::GetIsFactoryCalibrated(bool& calibrated) {
    calibrated = true;
    return true;
}

bool CHalvikSeriesController::GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) {
    calibrations.clear();
    for (const SCase& c : cases)
        calibrations.push_back(corvath::FactoryCalibrationOf(c));
    return true;
}

bool CHalvikSeriesController::GetActiveFactoryCalibration(std::uint8_t, int& index) {
    const int position = CasePosition(activeCase);
    index = position < 0 ? activeCase : position;
    return position >= 0;
}

bool CHalvikSeriesController::SetActiveFactoryCalibration(std::uint8_t, int index, bool) {
    if (index < 0 || index >= static_cast<int>(cases.size()))
        return false;
    setActiveCase(cases[index].number);
    return true;
}

} // namespace tyx::cam
