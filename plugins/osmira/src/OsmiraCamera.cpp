// The camera type "Osmira": see OsmiraCamera.h.
#include "OsmiraCamera.h"

#include "OsmiraModels.h"
#include "OsmiraPixelType.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <cstring>

namespace tyx::cam {

namespace {

// Recognises a camera by opening a probe device on the candidate's transport and describes it in
// the caller's SCameraInfo. The constructor prepares the template defaultInfo; Find copies it,
// adjusts the comm and video parameters, opens the probe with the comm set and passes the name and
// serial it reads to CameraFromNameAndSerial. The template is copied before the checks on the
// device, so a false from one of those leaves info partly filled.
constexpr const char* kName = "Osmira";
// The probe's open: the control channel and the transport bits 0x30 that a camera type's probe
// passes.
constexpr std::uint32_t kProbeOpenFlags = 0x31;

// A text read from the tree, released when it goes.
class CTreeText {
public:
    CTreeText() = default;
    // A copy would hold the same pointer, and both destructors would release it.
    CTreeText(const CTreeText&) = delete;
    CTreeText& operator=(const CTreeText&) = delete;
    ~CTreeText() { resFreeString(&m_text); }

    bool Read(resSResTree* tree, const char* path) {
        // A request that succeeds but yields a null text counts as a failure; an empty text is
        // accepted.
        return resGetString(tree, path, &m_text) == reserrOk && m_text;
    }
    const char* text() const { return m_text ? m_text : ""; }

private:
    char* m_text = nullptr;
};

bool IsGigEVisionModel(const tyx::CString& model) {
    for (const char* known : osmira::kGigEVisionModels)
        if (model.Equals(known))
            return true;
    return false;
}

void SetWhereHeld(CParameters& params, const char* name, const char* value) {
    // A parameter set that lacks the name is left as it is, so transports without the setting need
    // no case of their own.
    if (params.Exists(name))
        params[name].setValue(tyx::CVariant(value));
}

} // namespace

COsmiraCamera::COsmiraCamera() {
    icon = kName;
    name = kName;
    displayName = kName;
    description = "Factory and user calibratable science camera.";
    controllerName = kName;
    filterName = kName;
    infoReaderName = "Generic";
    familyName = kName;
    sortOrder = 100;
    for (const char* type : {"PureGEV", "Serial", "CameraLink", "OsmiraEmu"})
        supportedBaseDeviceTypes.Add(tyx::CString(type));
    isCooled = true;
    commOnlyDeviceFlags = 0;

    // Copied from the members assigned above, so those assignments must come first.
    defaultInfo.icon = icon;
    defaultInfo.name = name;
    defaultInfo.displayName = displayName;
    defaultInfo.controller = controllerName;
    defaultInfo.filter = filterName;
    defaultInfo.infoReader = infoReaderName;
    defaultInfo.baseModel = osmira::kDefaultSeries;
    defaultInfo.model = "Zephal";
    defaultInfo.serial = "Unknown";
    defaultInfo.identity = "Unknown";
    defaultInfo.dataType = tyx::UInt16;
    defaultInfo.pixelType = guidOsmira;
    defaultInfo.adBits = 14;
    defaultInfo.adBitsShift = 0;
    // The low 14 bits, in step with adBits: 2^14 - 1 = 0x3FFF.
    defaultInfo.adBitsMask = 0x3FFF;
    defaultInfo.offset = tyx::SRect(0, 1, 0, 0);
    defaultInfo.width = 640;
    defaultInfo.height = 512;
    defaultInfo.interlaced = false;
    defaultInfo.commOnlyDeviceFlags = commOnlyDeviceFlags;
}

bool COsmiraCamera::Find(SCameraInfo& info, SDeviceInfo& device) {
    if (!cameras()->enableCooledCameras())
        return false;
    info = defaultInfo;
    // The model list can only reject a PureGEV device that states its model; other devices are
    // decided by the probe.
    if (device.interfaceName.Equals("PureGEV") && device.params.Exists("Model") &&
        !IsGigEVisionModel(device.params["Model"].value().ToString()))
        return false;

    info.comm = device;
    info.video = device;
    // Both sets are copies of the same device, so testing comm answers for video too.
    if (info.comm.params.Exists("BaudRate")) {
        SetWhereHeld(info.comm.params, "BaudRate", "115200");
        SetWhereHeld(info.video.params, "BaudRate", "115200");
    }
    if (info.comm.params.Exists("Control")) {
        SetWhereHeld(info.comm.params, "Control", "Serial");
        SetWhereHeld(info.video.params, "Control", "Serial");
    }

    tyx::TSharedPtr<IInterface> transport = interfaces()->getByName(device.interfaceName);
    if (!transport)
        return false;
    // The probe's device goes when this reference does; its destruction closes it.
    tyx::TSharedPtr<IDevice> probe = transport->CreateDevice();
    if (!probe)
        return false;
    // Taken after the changes above, so the probe opens with the adjusted BaudRate and Control;
    // TapGeometry is set only later.
    const SDeviceInfo opened = info.comm;
    if (!probe->Open(opened, kProbeOpenFlags))
        return false;
    resSResTree* tree = probe->GetResTree();
    if (!tree)
        return false;

    CTreeText cameraName, serialNumber;
    if (!cameraName.Read(tree, ".tools.CameraName") || !serialNumber.Read(tree, ".tools.SerialNumber"))
        return false;
    CameraFromNameAndSerial(info, tyx::CString(cameraName.text()), tyx::CString(serialNumber.text()));

    // A mode that cannot be read is no failure: the base mode is assumed.
    CTreeText linkMode;
    // The comparison is exact: "medium" gives "1X2-1Y", while "Medium" or an unreadable node gives
    // "1X-1Y".
    const bool medium =
        linkMode.Read(tree, ".irdetector.config.CamlinkMode") && !std::strcmp(linkMode.text(), "medium");
    const char* tap = medium ? "1X2-1Y" : "1X-1Y";
    SetWhereHeld(info.video.params, "TapGeometry", tap);
    SetWhereHeld(info.comm.params, "TapGeometry", tap);
    return true;
}

bool COsmiraCamera::CameraFromNameAndSerial(SCameraInfo& info, tyx::CString name, tyx::CString serial) {
    // COsmiraController::Connect joins name and serial in the same way, so a change here must be
    // made there too: "Cam" and "42" give "Cam 42".
    tyx::CString identity = name;
    identity += " ";
    identity += serial;
    info.identity = identity;
    info.model = name;
    info.serial = serial;
    info.displayName = name;
    info.name = kName;
    info.controller = kName;
    info.baseModel = kName;
    // Replaces the filter name that Find copied from the template.
    info.filter = "Generic";
    // Without a registered type the icon already in info stays.
    if (tyx::TSharedPtr<ICamera> type = cameras()->getByName(kName))
        info.icon = type->icon;
    return true;
}

} // namespace tyx::cam
