#pragma once
// tyx::cam::SCameraInfo, the description of one camera: its identity, the controller that drives
// it, its frame format and the two device descriptions (comm for control, video for frames).
// Camera types fill one from a device description during discovery, the camera object connects
// from one, and the user saves and loads them as XML files.
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Types.h"
#include "tyx/cam/CameraInfoC.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx {
class IConfigStore;
class IFile;
class IFileSystem;
} // namespace tyx

namespace tyx::cam {

struct TYXCAM_EXPORT SCameraInfo {
    CString icon;
    CString name = "Custom"; // camera type name
    CString displayName = "Custom";
    CString baseModel = "Unknown";
    CString model = "Unknown";
    CString serial = "Unknown";
    CString identity = "Unknown";
    CString controller = "Generic"; // registry name of the controller type that drives it
    CString filter = "Generic";     // frame filter of the data-reduction library
    CString infoReader = "Generic";
    SDeviceInfo comm;
    SDeviceInfo video;
    EDataType dataType = UInt16;
    SGuid pixelType = pixelGrayscale;
    std::int32_t adBits = 14;
    std::int32_t adBitsShift = 0;
    std::int32_t adBitsMask = 0x3FFF;
    SRect offset;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool interlaced = false;
    std::uint32_t commOnlyDeviceFlags = 0;
    bool canConnect = true;
    CString errorSummary;
    CString errorMessage;

    // The key tree at the store's current node ("Name", "DisplayName", ..., the nodes "Comm" and
    // "Video"). Load reads every key with the field's current value as its default. Both answer
    // true.
    bool Save(IConfigStore& store) const;
    bool Load(IConfigStore& store);

    // As an XML document: written through a file system (the default one for a bare path) or to
    // an open file; false when it cannot be written.
    bool Save(IFileSystem* fileSystem, const CString& path) const;
    bool Save(const CString& path) const;
    bool Save(TSharedPtr<IFile> file) const;
    // Read from an XML document. False, with the record unchanged, when the file cannot be read
    // or parsed or is not a camera description; a description without keys answers true and
    // leaves every field as it was.
    bool Load(IFileSystem* fileSystem, const CString& path);
    bool Load(const CString& path);
    bool Load(TSharedPtr<IFile> file);
};

} // namespace tyx::cam
