// The GenICam back-end's object: construction, Init with the detector constants, the per-preset
// name prefix, the connection test and the settings-cache answers.
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "FeatureAccess.h"

namespace {

using kdw::internal::kFailed;
using kdw::internal::kNotSupported;

constexpr const char* kFileNames[CKDWSDKGenICam::kFileFeatureCount] = {
    "FileNewName",      "FileModifiedTime",      "FileName",
    "FileSelector",     "FileOperationSelector", "FileOperationExecute",
    "FileOpenMode",     "FileAccessBuffer",      "FileAccessOffset",
    "FileAccessLength", "FileOperationStatus",   "FileOperationResult",
    "FileSize",         "FileCompression",
};
constexpr const char* kCameraFileNames[CKDWSDKGenICam::kFileFeatureCount] = {
    "CameraFileNewName",      "CameraFileModifiedTime",      "CameraFileName",
    "CameraFileSelector",     "CameraFileOperationSelector", "CameraFileOperationExecute",
    "CameraFileOpenMode",     "CameraFileAccessBuffer",      "CameraFileAccessOffset",
    "CameraFileAccessLength", "CameraFileOperationStatus",   "CameraFileOperationResult",
    "CameraFileSize",         "CameraFileCompression",
};

// One detector constant of Init: its feature (after the preset prefix when prefixed) and where
// the value read goes, cut to the member's width.
struct SConstant {
    const char* feature;
    bool prefixed;
    void (*store)(kdw::SFpaConstants& c, long long value);
};

std::uint32_t U32(long long value) {
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(value));
}

// In the order Init reads them; the first that fails ends the reading.
constexpr SConstant kConstants[] = {
    {"MfgDeadRows", false, [](kdw::SFpaConstants& c, long long v) { c.deadRows.store(U32(v)); }},
    {"MfgReadoutChannels", false,
     [](kdw::SFpaConstants& c, long long v) { c.readoutChannels = static_cast<std::uint8_t>(U32(v)); }},
    {"MfgClockFrequency", false, [](kdw::SFpaConstants& c, long long v) { c.clockFrequency = U32(v); }},
    {"MfgLineDeadWidth", false, [](kdw::SFpaConstants& c, long long v) { c.lineDeadWidth.store(U32(v)); }},
    {"MfgPreIntegrationDeadWidth", false,
     [](kdw::SFpaConstants& c, long long v) { c.preIntegrationDeadWidth.store(U32(v)); }},
    {"MfgPostIntegrationDeadWidth", false,
     [](kdw::SFpaConstants& c, long long v) { c.postIntegrationDeadWidth.store(U32(v)); }},
    {"IntegrationWidthMin", true,
     [](kdw::SFpaConstants& c, long long v) { c.minimumIntegrationWidth = U32(v); }},
    {"IntegrationWidthMax", true,
     [](kdw::SFpaConstants& c, long long v) { c.maximumIntegrationWidth = U32(v); }},
    {"FrameWidthMin", true, [](kdw::SFpaConstants& c, long long v) { c.minimumFrameWidth = U32(v); }},
    {"FrameWidthMax", true, [](kdw::SFpaConstants& c, long long v) { c.maximumFrameWidth = U32(v); }},
    {"MfgPipelineDelay", false, [](kdw::SFpaConstants& c, long long v) { c.pipelineDelay = U32(v); }},
    {"MfgIntegrationDeadWidth", false, [](kdw::SFpaConstants& c, long long v) { c.intDeadWidth = U32(v); }},
    {"MfgFrameDeadWidth", false, [](kdw::SFpaConstants& c, long long v) { c.frameDeadWidth = U32(v); }},
};

} // namespace

CKDWSDKGenICam::CKDWSDKGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic)
    : m_genicam(gic), m_fileFeatureNames(kFileNames) {}

CKDWSDKGenICam::~CKDWSDKGenICam() = default;

std::uint32_t CKDWSDKGenICam::Init(std::uint32_t flags) {
    Lock lock(m_lock);
    const bool acceptMissing = (flags & 1u) != 0;
    bool ready = false;
    std::uint32_t code = gicGetBool(m_genicam, "Ready", &ready);
    if (code != 0)
        return code;
    if (!ready)
        return kFailed;
    long long board = 0;
    if ((code = gicGetEnumValue(m_genicam, "BoardType", &board)) != 0)
        return code;
    m_boardType = static_cast<std::uint8_t>(U32(board));

    m_constants.maximumGainLevel = 0;
    if (m_boardType != kUnprefixedBoard) {
        code = gicGetLimitsUInt8(m_genicam, "GainLevel", nullptr, &m_constants.maximumGainLevel);
        if (code != 0 && !acceptMissing)
            return code;
        if (code != 0)
            m_constants.maximumGainLevel = 0;
    }

    const tyx::CString prefix = PresetText(0);
    for (const SConstant& constant : kConstants) {
        const tyx::CString name =
            constant.prefixed ? prefix + constant.feature : tyx::CString(constant.feature);
        long long value = 0;
        if (gicGetInt64(m_genicam, name.c_str(), &value) != 0) {
            // The failed read's own code is not passed on: a camera without its constants is
            // refused with the generic failure.
            if (!acceptMissing)
                return kFailed;
            break;
        }
        constant.store(m_constants, value);
    }

    m_fileFeatureNames = gicExists(m_genicam, "CameraFileSelector") ? kCameraFileNames : kFileNames;
    return 0;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> CKDWSDKGenICam::gic() const {
    return m_genicam;
}

tyx::CString CKDWSDKGenICam::PresetText(std::uint8_t preset) const {
    if (m_boardType == kUnprefixedBoard)
        return tyx::CString();
    static constexpr const char* kTexts[] = {"PS0", "PS1", "PS2", "PS3"};
    return tyx::CString(preset > 3 ? "PSX" : kTexts[preset]);
}

std::uint32_t CKDWSDKGenICam::TestConnection() {
    Lock lock(m_lock);
    // Any answer will do: 0 means that the camera answered, whatever "Ready" said.
    bool ready = false;
    return gicGetBool(m_genicam, "Ready", &ready);
}

// The back-end keeps no settings cache: it reports the cache as always on and refuses to switch
// it off.
std::uint32_t CKDWSDKGenICam::ClearCache() {
    return kNotSupported;
}

std::uint32_t CKDWSDKGenICam::FillCache() {
    return kNotSupported;
}

std::uint32_t CKDWSDKGenICam::GetCacheEnabled(bool* enabled) {
    *enabled = true;
    return 0;
}

std::uint32_t CKDWSDKGenICam::SetCacheEnabled(bool enabled) {
    return enabled ? 0 : kNotSupported;
}
