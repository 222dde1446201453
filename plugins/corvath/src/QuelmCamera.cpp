// Detection of Quelm cameras over GenICam or the resource tree.
#include "QuelmCamera.h"

#include "CorvathDetection.h"
#include "ModelCatalogue.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/InterfaceRegistry.h"

namespace tyx::cam {

namespace cat = catalogue;

namespace {

// Model and serial as read; the identity joins them with one blank.
void TakeIdentity(SCameraInfo& info, const tyx::CString& name, const tyx::CString& serial) {
    info.model = name;
    info.serial = serial;
    info.identity = name;
    info.identity += " ";
    info.identity += serial;
}

// The scientific segment passes; any other passes only while automation cameras are enabled
// (the registry is asked only then).
bool SegmentAllowed(const SDetection& d, const tyx::CString& segment) {
    if (segment.EqualsNoCase("scientific") || cameras()->enableAutomationCameras())
        return true;
    d.Log("skipping automation camera.");
    return false;
}

// The three identity features, each a string feature; false when one is missing or of
// another kind. Raises what the map raises.
bool ReadGenICamIdentity(gic::IGenICam& map, tyx::CString& name, tyx::CString& serial,
                         tyx::CString& segment) {
    const tyx::TSharedPtr<gic::IString> serialFeature = map.TryGetString("CameraSerialNumber");
    const tyx::TSharedPtr<gic::IString> nameFeature = map.TryGetString("CameraName");
    const tyx::TSharedPtr<gic::IString> segmentFeature = map.TryGetString("Segment");
    if (!serialFeature || !nameFeature || !segmentFeature)
        return false;
    name = nameFeature->value();
    serial = serialFeature->value();
    segment = segmentFeature->value();
    return true;
}

bool FindOverGenICam(SDetection& d, gic::IGenICam& map) {
    tyx::CString name, serial, segment;
    try {
        if (!ReadGenICamIdentity(map, name, serial, segment))
            return false;
    } catch (...) {
        // A map that cannot answer is no Quelm camera of ours; Find throws nothing.
        return false;
    }
    if (!SegmentAllowed(d, segment))
        return false;
    const CParameters& params = d.dev.params;
    // A device without the entry has an empty model, which no pattern is in.
    const tyx::CString model = params.Exists("Model") ? params["Model"].value().ToString() : tyx::CString();
    if (!model.Contains(cat::kQuelmModelText, true) && !model.Contains(cat::kQuelmPattern, true)) {
        d.Log("Unrecognized model %s, skipping.", model.c_str());
        return false;
    }
    TakeIdentity(d.info, name, serial);
    return true;
}

// Unreadable nodes other than the hardware type count as empty texts.
bool FindOverResTree(SDetection& d) {
    tyx::CString hwtype;
    if (!d.ReadString(".version.hwtype", hwtype)) {
        d.Log("Failed to read hwtype, skipping.");
        return false;
    }
    if (!hwtype.EqualsNoCase(cat::kQuelmHardwareType)) {
        d.Log("Unrecognized hwtype %s, skipping.", hwtype.c_str());
        return false;
    }
    tyx::CString segment;
    d.ReadString(".caps.config.segment", segment);
    if (!SegmentAllowed(d, segment))
        return false;
    tyx::CString name, serial;
    d.ReadString(".version.product.name", name);
    d.ReadString(".version.product.serial", serial);
    TakeIdentity(d.info, name, serial);
    d.Log("Found %s.", d.info.identity.c_str());
    return true;
}

} // namespace

QuelmCamera::QuelmCamera() {
    SetupCameraType(*this, {"Quelm",
                            cat::kQuelmDisplayName,
                            "Factory calibrated industrial automation camera.",
                            "Halvik-Series",
                            "Quelm",
                            300,
                            {"VURKRTSP", "VURKUSB", "PureGEV", "CorvathEmu"},
                            320,
                            240,
                            6});
    filterName = "Quelm";
    defaultInfo.filter = filterName;
}

bool QuelmCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    info = defaultInfo;
    info.comm = dev;
    info.video = dev;
    SDetection d{info, dev, "QuelmCamera", nullptr, false, dev.deviceName};
    try {
        TSharedPtr<IInterface> transport = interfaces()->getByName(dev.interfaceName);
        if (!transport)
            return false;
        // The only reference to the device: it goes, and closes what it opened, on every exit.
        TSharedPtr<IDevice> device = transport->CreateDevice();
        if (!device || !device->Open(dev, kQuelmDetectionOpenFlags))
            return false;
        if (TSharedPtr<gic::IGenICam> map = device->GetGenICam(false))
            return FindOverGenICam(d, *map);
        if ((d.tree = device->GetResTree()))
            return FindOverResTree(d);
        return false;
    } catch (...) {
        // A transport that raises while creating or opening a device refuses the camera.
        return false;
    }
}

} // namespace tyx::cam
