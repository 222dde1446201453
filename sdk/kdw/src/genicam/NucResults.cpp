// The bad-pixel counts of a preset's NUC and the manufacturing commands of the factory bad-pixel
// list.
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"

namespace shapes = kdw::genicam;

namespace {

constexpr const char* kFactoryListPreset = "MfgFactoryBadPixelListPreset";

// Without the preset feature the camera keeps one list, which -1 (every preset) and 0 name.
std::uint32_t RunFactoryList(const GenICamPtr& genicam, signed char preset, const char* command) {
    if (gicExists(genicam, kFactoryListPreset)) {
        if (const std::uint32_t code =
                gicSetInt64(genicam, kFactoryListPreset, static_cast<long long>(preset)))
            return code;
    } else if (preset != -1 && preset != 0) {
        return shapes::kShapeNotSupported;
    }
    return gicExecute(genicam, command, true);
}

} // namespace

// The counts carry the preset text behind their names, and the camera is asked for them in its
// own order: the factory and new counts come last.
std::uint32_t CKDWSDKGenICam::GetNUCResults(unsigned char preset, unsigned int* counter0,
                                            unsigned int* counter1, unsigned int* counter2,
                                            unsigned int* counter3, unsigned int* counter4,
                                            unsigned int* counter5, unsigned int* counter6,
                                            unsigned int* counter7, unsigned int* counter8,
                                            unsigned int* counter9) {
    const Lock held(m_lock);
    static const char* const names[] = {"CorrectionBadPixelTotal",
                                        "CorrectionBadPixelTwinkling",
                                        "CorrectionBadPixelAboveGainMax",
                                        "CorrectionBadPixelBelowGainMin",
                                        "CorrectionBadPixelAboveADMaxSource1",
                                        "CorrectionBadPixelBelowADMinSource1",
                                        "CorrectionBadPixelAboveADMaxSource2",
                                        "CorrectionBadPixelBelowADMinSource2",
                                        "CorrectionBadPixelFactory",
                                        "CorrectionBadPixelNew"};
    unsigned int* const outs[] = {counter0, counter3, counter4, counter5, counter6,
                                  counter7, counter8, counter9, counter1, counter2};
    return shapes::GetFields<shapes::SUInt32>(m_genicam, "", PresetText(preset).c_str(), nullptr, names,
                                              outs);
}

std::uint32_t CKDWSDKGenICam::MfgFactoryBPLCreate(signed char preset) {
    const Lock held(m_lock);
    return RunFactoryList(m_genicam, preset, "MfgFactoryBadPixelListCreate");
}

std::uint32_t CKDWSDKGenICam::MfgFactoryBPLAppend(signed char preset) {
    const Lock held(m_lock);
    return RunFactoryList(m_genicam, preset, "MfgFactoryBadPixelListAppend");
}

std::uint32_t CKDWSDKGenICam::MfgFactoryBPLApply(signed char preset) {
    const Lock held(m_lock);
    return RunFactoryList(m_genicam, preset, "MfgFactoryBadPixelListApply");
}
