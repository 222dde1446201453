// The video and AGC operations with rules of their own: the manual pair through the single limits,
// the black-hot availability asked of the node map directly, and the detector colours of a camera
// that may offer only one. The plain values and the latched groups are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "kdw/internal/BackendSteps.h"

namespace shapes = kdw::genicam;

namespace {

using kdw::internal::kNotSupported;
constexpr const char* kColorMax = "ColorMax";

} // namespace

std::uint32_t CKDWSDKGenICam::GetVideoAGCManual(unsigned short* low, unsigned short* high) {
    return kdw::backend::GetVideoAGCManual(*this, low, high);
}

std::uint32_t CKDWSDKGenICam::SetVideoAGCManual(unsigned short low, unsigned short high) {
    return kdw::backend::SetVideoAGCManual(*this, low, high);
}

// One look-up without retries; a feature of another kind, or a node map that throws, gives false.
std::uint32_t CKDWSDKGenICam::GetBlackHotAvailable(bool* available) {
    const Lock held(m_lock);
    bool answer = false;
    try {
        const auto flag = tyx::dynamic_pointer_cast<tyx::cam::gic::IBoolean>(m_genicam->feature("BlackHot"));
        answer = flag && flag->isAvailable();
    } catch (...) {
        answer = false;
    }
    *available = answer;
    return 0;
}

// Colours 0 to ColorMax, counted in 8 bits (a ColorMax of 255 gives 0); one colour where the camera
// does not offer ColorMax.
std::uint32_t CKDWSDKGenICam::GetNumColors(unsigned char* count) {
    const Lock held(m_lock);
    if (!gicIsAvailable(m_genicam, kColorMax)) {
        *count = 1;
        return 0;
    }
    unsigned char highest = 0;
    if (const std::uint32_t code = shapes::SUInt8::Read(m_genicam, kColorMax, &highest))
        return code;
    *count = static_cast<unsigned char>(highest + 1);
    return 0;
}

// The preset's colour feature: its preset text followed by "Color" ("Color" alone on the
// unprefixed board). A one-colour camera holds colour 0 in every preset.
std::uint32_t CKDWSDKGenICam::GetColor(unsigned char preset, unsigned char* color) {
    const Lock held(m_lock);
    if (!gicIsAvailable(m_genicam, kColorMax)) {
        *color = 0;
        return 0;
    }
    return shapes::SUInt8::Read(m_genicam, (PresetText(preset) + "Color").c_str(), color);
}

std::uint32_t CKDWSDKGenICam::SetColor(unsigned char preset, unsigned char color) {
    const Lock held(m_lock);
    if (!gicIsAvailable(m_genicam, kColorMax))
        return color == 0 ? 0 : kNotSupported;
    return shapes::SUInt8::Write(m_genicam, (PresetText(preset) + "Color").c_str(), color);
}
