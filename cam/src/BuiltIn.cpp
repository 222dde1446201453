// The built-in interface "Error" and controller "Generic".
#include "tyx/cam/BuiltIn.h"

#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

namespace tyx::cam {

CErrorInterface::CErrorInterface() {
    icon = "Error";
    name = kName;
    displayName = "Warning";
    description = "There is an error in your configuration.";
    baseType = "Error";
    sortOrder = 1000000;
    comm = false;
    video = false;
    defaultDevice.interfaceName = "Error";
    defaultDevice.deviceName = "Error";
    isEmulator = false;
}

TSharedPtr<IDevice> CErrorInterface::CreateDevice() {
    return {};
}

bool CErrorInterface::FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) {
    return true;
}

bool CGenericController::Connect(TSharedPtr<IDevice> device, SCameraInfo description) {
    cameraInfo = description;
    isConnected = true;
    return true;
}

void CGenericController::Disconnect() {
    isConnected = false;
}

bool CGenericController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    const tyx::SRect& offset = cameraInfo.offset;
    width = static_cast<std::uint16_t>(offset.left + cameraInfo.width + offset.right);
    height = static_cast<std::uint16_t>(cameraInfo.height + offset.top + offset.bottom);
    return true;
}

bool CGenericController::GetPixelType(SGuid& pixelType) {
    pixelType = cameraInfo.pixelType;
    return true;
}

bool CGenericController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    width = cameraInfo.width;
    height = cameraInfo.height;
    return true;
}

bool CGenericController::GetDataType(EDataType& dataType) {
    dataType = cameraInfo.dataType;
    return true;
}

bool CGenericController::GetDataBits(std::uint8_t& bits) {
    bits = static_cast<std::uint8_t>(cameraInfo.adBits);
    return true;
}

bool CGenericController::GetBandpass(double& low, double& high) {
    low = 3.0;
    high = 5.0;
    return false;
}

bool CGenericController::GetAvailablePresets(bool* available, int count) {
    // A count below one has no entry to mark; answering false keeps the write inside the array.
    if (count <= 0 || !available)
        return false;
    available[0] = true;
    for (int i = 1; i < count; ++i)
        available[i] = false;
    return true;
}

bool CGenericController::GetReduceObjects(reduce::CReduceObjectArray& objects) {
    using reduce::CSourceInfoReduceObject;
    TSharedPtr<CSourceInfoReduceObject> info =
        objects.GetObjectByType<CSourceInfoReduceObject>(reduce::IReduceObject::kNoPreset, true);
    if (!info)
        return false;
    std::uint16_t frameWidth = 0;
    std::uint16_t frameHeight = 0;
    GetFrameSize(frameWidth, frameHeight);

    info->adBits = cameraInfo.adBits;
    info->camera = cameraInfo.name;
    info->setOffset(cameraInfo.offset);
    info->interlaced = cameraInfo.interlaced;
    info->dataType = cameraInfo.dataType;
    info->pixelType = cameraInfo.pixelType;
    info->imageWidth = cameraInfo.width;
    info->imageHeight = cameraInfo.height;
    info->frameWidth = frameWidth;
    info->frameHeight = frameHeight;
    info->packedWidth = frameWidth;
    info->packedHeight = frameHeight;
    // The unit (counts), the bit shift and the frames per packed frame are zero for a source
    // that delivers plain frames.
    info->unit = tyx::unitCounts;
    info->adBitShift = 0;
    info->numFramesPerPackedFrame = 0;
    for (int p = 0; p < CSourceInfoReduceObject::kPresetCount; ++p)
        info->presetInfo[p].available = (p == 0);
    return true;
}

CString CGenericController::uniqueIdentity() {
    return cameraInfo.identity;
}

bool CGenericController::connected() {
    return isConnected;
}

} // namespace tyx::cam
