// The camera type "Vexl" and its detection of Korrin cameras.
#include "VexlCamera.h"

#include "tyx/cam/GenICam.h"
#include "tyx/cam/InterfaceRegistry.h"

namespace tyx::cam {

namespace {

constexpr const char* kTransport = "QvdGenTL";
constexpr const char* kName = "Vexl";
constexpr const char* kDisplayName = "Korrin";
// The transport's control method that hands out the node map.
constexpr int kControlGenICam = 2;

// A parameter's value as text; a missing one reads empty.
tyx::CString ParameterText(const CParameters& params, const char* name) {
    if (!params.Exists(name))
        return {};
    return params[name].value().ToString();
}

tyx::CString Identity(const tyx::CString& model, const tyx::CString& serial) {
    tyx::CString identity = model;
    identity += " ";
    identity += serial;
    return identity;
}

} // namespace

CVexlCamera::CVexlCamera() {
    name = kName;
    displayName = kDisplayName;
    description = "Factory calibrated industrial automation camera.";
    icon = "Korrin";
    controllerName = kName;
    filterName = "Generic";
    infoReaderName = "Generic";
    sortOrder = 300;
    supportedBaseDeviceTypes.Add(kTransport);
    supportedBaseDeviceTypes.Add("GigE-Vision");

    defaultInfo.icon = "Korrin";
    defaultInfo.name = kName;
    defaultInfo.displayName = kDisplayName;
    defaultInfo.identity = "Unknown";
    defaultInfo.controller = kName;
    defaultInfo.filter = "Generic";
    defaultInfo.infoReader = "Generic";
    defaultInfo.dataType = tyx::UInt16;
    defaultInfo.pixelType = tyx::pixelGrayscale;
    defaultInfo.adBits = 16;
    defaultInfo.adBitsShift = 0;
    defaultInfo.adBitsMask = 0xFFFF;
    defaultInfo.offset.Set(0, 0, 0, 6);
    defaultInfo.width = 320;
    defaultInfo.height = 256;
    defaultInfo.interlaced = false;
}

bool CVexlCamera::Find(SCameraInfo& info, SDeviceInfo& device) {
    // The type lists "GigE-Vision" among its base types but claims devices of the GenTL
    // transport only.
    if (!device.interfaceName.Equals(kTransport))
        return false;
    const tyx::CString model = ParameterText(device.params, "Model");
    tyx::CString serial = ParameterText(device.params, "SerialNumber");
    const tyx::CString vendor = ParameterText(device.params, "Vender");
    if (!vendor.Equals(vendorText) || !model.Equals(kKorrinModel))
        return false;
    if (device.params.Exists("Control"))
        device.params["Control"].setValue(tyx::CVariant(kControlGenICam));

    info = defaultInfo;
    info.comm = device;
    info.video = device;
    info.identity = Identity(model, serial);
    info.serial = serial;

    const tyx::TSharedPtr<IInterface> transport = interfaces()->getByName(device.interfaceName);
    if (!transport)
        return false;
    const tyx::TSharedPtr<IDevice> opened = transport->CreateDevice();
    if (!opened || !opened->Open(SDeviceInfo(device), kDetectionOpenFlags))
        return false;
    // One read, without the access functions' retries: detection does not wait on a camera
    // that does not answer.
    try {
        const tyx::TSharedPtr<gic::IGenICam> map = opened->GetGenICam(false);
        if (const auto number = map ? tyx::dynamic_pointer_cast<gic::IInteger>(map->feature("CameraSN"))
                                    : tyx::TSharedPtr<gic::IInteger>())
            serial = tyx::CString::FromFormat("%lld", static_cast<long long>(number->value()));
    } catch (...) {
        // The serial number of the transport stays.
    }
    opened->Close();

    info.model = model;
    info.identity = Identity(model, serial);
    info.serial = serial;
    info.canConnect = device.canConnect;
    info.errorSummary = device.errorSummary;
    info.errorMessage = device.errorMessage;
    return true;
}

} // namespace tyx::cam
