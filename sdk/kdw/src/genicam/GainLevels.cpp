// The gain level count, the one operation of the gain settings that is no row of the table: it
// answers from the limit Init read.
#include "KDWSDKGenICam.h"

// The gain levels the camera offers: the limit Init read, plus one. Asks the camera nothing.
std::uint32_t CKDWSDKGenICam::GetSupportedGainLevels(unsigned char* count) {
    const Lock held(m_lock);
    *count = static_cast<unsigned char>(m_constants.maximumGainLevel + 1);
    return 0;
}
