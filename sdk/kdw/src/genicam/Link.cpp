// The link settings with rules of their own: the CameraLink type and CoaXPress link count that fall
// back on the board type, their writable flags, the features the camera may lack that are looked up
// directly in the node map, and the header modes of the three links as pairs of switches. The plain
// values and presence queries are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"

#include "kdw/internal/BackendSteps.h"

namespace shapes = kdw::genicam;

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
constexpr std::uint32_t kNotSupported = 2;

// Whether the node map has the feature, asked once and outside the retries and the error
// translation of the feature access; a look-up that throws answers kFailed.
std::uint32_t LookUp(const GenICamPtr& g, const char* name, bool* present) {
    try {
        *present = g && !g->feature(name).isNull();
        return 0;
    } catch (...) {
        return kFailed;
    }
}

// A presence flag the camera may lack: read where the look-up finds it, false otherwise.
std::uint32_t LookedUpFlag(const GenICamPtr& g, const char* name, bool* value) {
    bool present = false;
    if (const std::uint32_t code = LookUp(g, name, &present))
        return code;
    if (!present) {
        *value = false;
        return 0;
    }
    return gicGetBool(g, name, value);
}

// A link's header switches as two Boolean features of the camera.
class CHeaderSwitches final : public kdw::backend::IHeaderSwitches {
public:
    CHeaderSwitches(GenICamPtr g, const char* headerOnly, const char* headerDisable)
        : m_g(std::move(g)), m_headerOnly(headerOnly), m_headerDisable(headerDisable) {}
    std::uint32_t GetHeaderOnly(bool* on) override { return gicGetBool(m_g, m_headerOnly, on); }
    std::uint32_t GetHeaderDisabled(bool* on) override { return gicGetBool(m_g, m_headerDisable, on); }
    std::uint32_t SetHeaderOnly(bool on) override { return gicSetBool(m_g, m_headerOnly, on); }
    std::uint32_t SetHeaderDisabled(bool on) override { return gicSetBool(m_g, m_headerDisable, on); }

private:
    GenICamPtr m_g;
    const char* m_headerOnly;
    const char* m_headerDisable;
};

constexpr const char* kCameraLinkSwitches[] = {"CLHeaderOnly", "CLHeaderDisable"};
constexpr const char* kCoaXPressSwitches[] = {"CXPHeaderOnly", "CXPHeaderDisable"};
constexpr const char* kGigESwitches[] = {"GigeHeaderOnly", "GigeHeaderDisable"};

} // namespace

// No lock of its own: the board-type read takes it.
std::uint32_t CKDWSDKGenICam::GetGigEPresetSupported(bool* supported) {
    unsigned char board = 0;
    if (const std::uint32_t code = GetBoardType(&board))
        return code;
    *supported = board == 1 || board == 3;
    return 0;
}

// A camera that does not say whether the setting is writable counts it writable exactly when it is
// available.
std::uint32_t CKDWSDKGenICam::GetCameraLinkTypeWritable(bool* writable) {
    const Lock held(m_lock);
    if (gicExists(m_genicam, "CameraLinkTypeWritable"))
        return gicGetBool(m_genicam, "CameraLinkTypeWritable", writable);
    return GetCameraLinkTypeAvailable(writable);
}

std::uint32_t CKDWSDKGenICam::GetCameraLinkType(unsigned char* cameraLinkType) {
    const Lock held(m_lock);
    bool available = false;
    if (const std::uint32_t code = GetCameraLinkTypeAvailable(&available))
        return code;
    if (available)
        return shapes::SEnum8::Read(m_genicam, "CameraLinkType", cameraLinkType);
    unsigned char board = 0;
    if (const std::uint32_t code = GetBoardType(&board))
        return code;
    return kdw::backend::CameraLinkTypeForBoard(board, cameraLinkType);
}

std::uint32_t CKDWSDKGenICam::GetCoaXPressLinkCountAvailable(bool* available) {
    const Lock held(m_lock);
    return LookedUpFlag(m_genicam, "CoaXPressLinkCountAvailable", available);
}

std::uint32_t CKDWSDKGenICam::GetCoaXPressLinkCountWritable(bool* writable) {
    const Lock held(m_lock);
    if (gicExists(m_genicam, "CoaXPressLinkCountWritable"))
        return gicGetBool(m_genicam, "CoaXPressLinkCountWritable", writable);
    return GetCoaXPressLinkCountAvailable(writable);
}

std::uint32_t CKDWSDKGenICam::GetCoaXPressLinkCount(unsigned char* links) {
    const Lock held(m_lock);
    bool available = false;
    if (const std::uint32_t code = GetCoaXPressLinkCountAvailable(&available))
        return code;
    if (available)
        return shapes::SUInt8::Read(m_genicam, "CoaXPressLinkCount", links);
    unsigned char board = 0;
    if (const std::uint32_t code = GetBoardType(&board))
        return code;
    return kdw::backend::CoaXPressLinkCountForBoard(board, links);
}

// A camera without the feature has Pleora board type 0.
std::uint32_t CKDWSDKGenICam::GetPleoraBoardType(unsigned char* pleoraBoardType) {
    const Lock held(m_lock);
    bool present = false;
    if (const std::uint32_t code = LookUp(m_genicam, "PleoraBoardType", &present))
        return code;
    if (!present) {
        *pleoraBoardType = 0;
        return 0;
    }
    return shapes::SEnum8::Read(m_genicam, "PleoraBoardType", pleoraBoardType);
}

std::uint32_t CKDWSDKGenICam::SetPleoraBoardType(unsigned char pleoraBoardType) {
    const Lock held(m_lock);
    bool present = false;
    if (const std::uint32_t code = LookUp(m_genicam, "MfgPleoraBoardType", &present))
        return code;
    if (!present)
        return pleoraBoardType == 0 ? 0 : kNotSupported;
    return shapes::SEnum8::Write(m_genicam, "MfgPleoraBoardType", pleoraBoardType);
}

std::uint32_t CKDWSDKGenICam::GetHSMAvailable(bool* available) {
    const Lock held(m_lock);
    return LookedUpFlag(m_genicam, "HSMAvailable", available);
}

// Both switches of a mode are read, or written, under one hold of the lock.
#define KDW_GIC_HEADER_MODE(get, set, switches)                                                              \
    std::uint32_t CKDWSDKGenICam::get(unsigned char* headerMode) {                                           \
        const Lock held(m_lock);                                                                             \
        CHeaderSwitches link(m_genicam, switches[0], switches[1]);                                           \
        return kdw::backend::ReadHeaderSwitches(link, headerMode);                                           \
    }                                                                                                        \
    std::uint32_t CKDWSDKGenICam::set(unsigned char headerMode) {                                            \
        const Lock held(m_lock);                                                                             \
        CHeaderSwitches link(m_genicam, switches[0], switches[1]);                                           \
        return kdw::backend::WriteHeaderSwitches(link, headerMode);                                          \
    }

KDW_GIC_HEADER_MODE(GetCameraLinkHeaderMode, SetCameraLinkHeaderMode, kCameraLinkSwitches)
KDW_GIC_HEADER_MODE(GetCoaXPressHeaderMode, SetCoaXPressHeaderMode, kCoaXPressSwitches)
KDW_GIC_HEADER_MODE(GetGigEHeaderMode, SetGigEHeaderMode, kGigESwitches)
