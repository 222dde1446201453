// The field-of-view move code and the lens control type with its rule by camera type. The plain
// lens values, the lens information and its availability queries are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "FeatureKinds.h"
#include "KDWSDKGenICam.h"

#include "kdw/internal/LensSteps.h"

namespace shapes = kdw::genicam;

// The code goes to the enumeration unchanged, sign-extended: the camera's entries decide which
// codes it takes, negative ones included.
std::uint32_t CKDWSDKGenICam::FOVMove(int speed) {
    const Lock held(m_lock);
    return gicSetEnumValue(m_genicam, "FOVMove", static_cast<long long>(speed));
}

// The camera-type read takes the lock itself.
std::uint32_t CKDWSDKGenICam::GetLensControlTypeWritable(bool* writable) {
    return kdw::backend::GetLensControlTypeWritable(*this, writable);
}

// The writability question and the write are one step for the object's other callers.
std::uint32_t CKDWSDKGenICam::SetLensControlType(unsigned char type) {
    const Lock held(m_lock);
    if (const std::uint32_t code = kdw::backend::CheckLensControlTypeWritable(*this))
        return code;
    return shapes::SEnum8::Write(m_genicam, "LensControlType", type);
}
