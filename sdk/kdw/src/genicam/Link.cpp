// The link settings with rules of their own: the CameraLink type and CoaXPress link count that fall
// back on the board type, their writable flags, the features the camera may lack that are looked up
// directly in the node map, and the header modes of the three links as pairs of switches. The plain
// values and presence queries are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "kdw/internal/BackendSteps.h"

namespace shapes = kdw::genicam;

namespace {

using kdw::internal::kFailed;
using kdw::internal::kNotSupported;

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

using Availability = std::uint32_t (CKDWSDKGenICam::*)(bool*);

// A camera that does not say whether the setting is writable counts it writable exactly when it is
// available (asked through the object's own availability operation).
std::uint32_t WritableOrAvailable(CKDWSDKGenICam& sdk, const char* writableFeature, Availability available,
                                  bool* writable) {
    if (gicExists(sdk.gic(), writableFeature))
        return gicGetBool(sdk.gic(), writableFeature, writable);
    return (sdk.*available)(writable);
}

// The setting read from the camera where it is available, else the board type's default (2 for
// board types without one).
std::uint32_t ReadOrBoardDefault(CKDWSDKGenICam& sdk, Availability available,
                                 std::uint32_t (*read)(GenICamPtr, const char*, unsigned char*),
                                 const char* feature,
                                 std::uint32_t (*forBoard)(unsigned char, unsigned char*),
                                 unsigned char* out) {
    bool isAvailable = false;
    if (const std::uint32_t code = (sdk.*available)(&isAvailable))
        return code;
    if (isAvailable)
        return read(sdk.gic(), feature, out);
    unsigned char board = 0;
    if (const std::uint32_t code = sdk.GetBoardType(&board))
        return code;
    return forBoard(board, out);
}

} // namespace

// No lock of its own: the board-type read takes it.
std::uint32_t CKDWSDKGenICam::GetGigEPresetSupported(bool* supported) {
    unsigned char board = 0;
    if (const std::uint32_t code = GetBoardType(&board))
        return code;
    *supported = board == 1 || board == 3;
    return 0;
}

std::uint32_t CKDWSDKGenICam::GetCameraLinkTypeWritable(bool* writable) {
    const Lock held(m_lock);
    return WritableOrAvailable(*this, "CameraLinkTypeWritable", &CKDWSDKGenICam::GetCameraLinkTypeAvailable,
                               writable);
}

std::uint32_t CKDWSDKGenICam::GetCameraLinkType(unsigned char* cameraLinkType) {
    const Lock held(m_lock);
    return ReadOrBoardDefault(*this, &CKDWSDKGenICam::GetCameraLinkTypeAvailable, shapes::SEnum8::Read,
                              "CameraLinkType", kdw::backend::CameraLinkTypeForBoard, cameraLinkType);
}

std::uint32_t CKDWSDKGenICam::GetCoaXPressLinkCountAvailable(bool* available) {
    const Lock held(m_lock);
    return LookedUpFlag(m_genicam, "CoaXPressLinkCountAvailable", available);
}

std::uint32_t CKDWSDKGenICam::GetCoaXPressLinkCountWritable(bool* writable) {
    const Lock held(m_lock);
    return WritableOrAvailable(*this, "CoaXPressLinkCountWritable",
                               &CKDWSDKGenICam::GetCoaXPressLinkCountAvailable, writable);
}

std::uint32_t CKDWSDKGenICam::GetCoaXPressLinkCount(unsigned char* links) {
    const Lock held(m_lock);
    return ReadOrBoardDefault(*this, &CKDWSDKGenICam::GetCoaXPressLinkCountAvailable, shapes::SUInt8::Read,
                              "CoaXPressLinkCount", kdw::backend::CoaXPressLinkCountForBoard, links);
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
