#pragma once
// The camera's feature map from the XML that its remote port's first URL announces: read through
// the device's own register port in chunks (536 bytes unless the caller names another size, the
// largest GigE Vision memory read), or
// taken from the cache folder "cameras" below the GenICam cache root, loaded by its content (a ZIP
// archive or XML text) and connected to the port.
//
// The cache file is named after the last component of the URL's file name, made safe, so that a
// name such as "../../x.zip" cannot reach beyond the folder. A cached file is trusted only when
// its size is what the URL announces; one that does not load is removed and the XML downloaded
// once, so a damaged cache cannot block the camera.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tyx::cam {

// The chunk in which the XML is read from the port.
inline constexpr std::uint32_t kCameraXmlChunk = 536;

struct SCameraXmlSource {
    // The class whose Open logs the failures: "<owner>::Open: Malformed xml uri." and so on.
    const char* owner = "";
    // The port's URL list as the producer gave it; an empty list is a malformed URL.
    const std::vector<std::string>* urls = nullptr;
    // The register port that reads the XML and that the map is connected to.
    gic::IPort* port = nullptr;
    // Whether the cache is read and written; its folder is made in either case.
    bool useCache = true;
    // The largest single read of the XML; every read is of whole words.
    std::uint32_t chunk = kCameraXmlChunk;
};

// The connected feature map; empty after the failure has been logged.
tyx::TSharedPtr<gic::IGenICam> LoadCameraXml(const SCameraXmlSource& source);

} // namespace tyx::cam
