// The detector temperature, the one sensor reading that is converted: the camera gives degrees
// Celsius and the interface wants kelvin. The other sensor readings and the cold temperature are
// rows of FeatureTable.inc.
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"

namespace shapes = kdw::genicam;

// The selector is left on the detector entry; the sum is formed in single precision, after the
// reading was narrowed, so that 25 degrees give the float 298.15.
std::uint32_t CKDWSDKGenICam::GetFPATemperature(float* kelvin) {
    const Lock held(m_lock);
    static constexpr long long kDetector[] = {0};
    float* const outs[] = {kelvin};
    const std::uint32_t code = shapes::GetSelected<shapes::SFlt32>(m_genicam, "DeviceTemperatureSelector",
                                                                   "DeviceTemperature", kDetector, outs);
    if (code == 0)
        *kelvin += 273.15f;
    return code;
}
