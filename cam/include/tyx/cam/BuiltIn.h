#pragma once
// The two types the camera library registers itself, after every plug-in: the interface "Error",
// a placeholder transport that stands for a configuration error, and the controller "Generic",
// which drives no hardware and answers the basic camera questions from the camera description it
// was connected with. "Generic" is also the controller a new camera description names.
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam {

// Finds nothing and creates nothing; it offers neither command nor video devices, so discovery
// never selects it.
class TYXCAM_EXPORT CErrorInterface : public IInterface {
public:
    static constexpr const char* kName = "Error";

    CErrorInterface();

    using IInterface::FindDevices;
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

// Every answer comes from cameraInfo, in every state: before the first Connect from a default
// camera description.
class TYXCAM_EXPORT CGenericController : public IController {
public:
    static constexpr const char* kName = "Generic";

    // Keeps a copy of the description; the device is not kept. Always succeeds.
    bool Connect(tyx::TSharedPtr<IDevice> device, SCameraInfo description) override;
    void Disconnect() override;
    // The image with its offset rows and columns around it: offset.left + width + offset.right
    // by height + offset.top + offset.bottom, cut to 16 bits.
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    // The low 8 bits of the description's A/D bit count.
    bool GetDataBits(std::uint8_t& bits) override;
    // Writes a 3 to 5 µm band but answers false: the description does not know the band.
    bool GetBandpass(double& low, double& high) override;
    // Preset 0 only. The array must hold at least one entry.
    bool GetAvailablePresets(bool* available, int count) override;
    // Fills the source information (created when missing) from the description.
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;
    tyx::CString uniqueIdentity() override;
    bool connected() override;

    bool isConnected = false;
    // The description given to the last Connect.
    SCameraInfo cameraInfo;
};

} // namespace tyx::cam
