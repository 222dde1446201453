// The camera's own bad-pixel handling: its picker marks one pixel, its list commands save or load
// a preset's bad-pixel list to or from a file on the camera. A camera without the optional preset
// feature keeps one list: a request for another preset is refused with 2 before anything is
// written. Each sequence holds the object lock from the first question to the command, so no other
// call on the handle comes between the writes and the command; a failing step ends it and the
// writes before it stay on the camera.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

namespace {

using kdw::internal::kNotSupported;
constexpr const char* kPickerPreset = "BadPixelPickerPreset";
constexpr const char* kListPreset = "MfgBadPixelListPreset";

} // namespace

std::uint32_t CKDWSDKGenICam::PickBadPixel(unsigned short x, unsigned short y, signed char preset, bool bad) {
    const Lock held(m_lock);
    const bool perPreset = gicExists(m_genicam, kPickerPreset);
    if (!perPreset && preset != -1 && preset != 0)
        return kNotSupported;
    if (const std::uint32_t code = gicSetInt64(m_genicam, "BadPixelPickerX", x))
        return code;
    if (const std::uint32_t code = gicSetInt64(m_genicam, "BadPixelPickerY", y))
        return code;
    if (perPreset) {
        if (const std::uint32_t code = gicSetInt64(m_genicam, kPickerPreset, preset))
            return code;
    }
    if (const std::uint32_t code = gicSetBool(m_genicam, "BadPixelPickerState", bad))
        return code;
    return gicExecute(m_genicam, "BadPixelPickerPick", true);
}

std::uint32_t CKDWSDKGenICam::RunBadPixelListCommand(unsigned char preset, const char* path,
                                                     const char* command) {
    const Lock held(m_lock);
    if (gicExists(m_genicam, kListPreset)) {
        if (const std::uint32_t code = gicSetInt64(m_genicam, kListPreset, preset))
            return code;
    } else if (preset != 0) {
        return kNotSupported;
    }
    if (const std::uint32_t code = gicSetString(m_genicam, "MfgBadPixelListFile", path))
        return code;
    return gicExecute(m_genicam, command, true);
}

std::uint32_t CKDWSDKGenICam::SaveBadPixelList(unsigned char preset, const char* path) {
    return RunBadPixelListCommand(preset, path, "MfgBadPixelListSave");
}

std::uint32_t CKDWSDKGenICam::LoadBadPixelList(unsigned char preset, const char* path) {
    return RunBadPixelListCommand(preset, path, "MfgBadPixelListLoad");
}
