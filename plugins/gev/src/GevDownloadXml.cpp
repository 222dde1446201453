// The device description download: the first URL register names a file in device memory, read
// in chunks of the largest memory access.
#include "tyx/gev/GevControl.h"

#include "tyx/gev/Gvcp.h"
#include "tyx/gev/XmlUrl.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kUrlRegisterBytes = 512;

} // namespace

bool GevControl::DownloadXml() {
    char url[kUrlRegisterBytes];
    if (!ReadMem(gvcp::eRegFirstUrl, url, kUrlRegisterBytes)) {
        return false;
    }
    url[kUrlRegisterBytes - 1] = 0;
    m_xmlUri = url;
    SXmlLocation location;
    if (!ParseXmlUrl(m_xmlUri, location)) {
        return false;
    }
    m_xmlFilename = location.fileName;
    m_xml.assign(location.length, 0);
    for (std::uint32_t offset = 0; offset < location.length; offset += gvcp::kMaxMemoryBytes) {
        const auto chunk = static_cast<std::uint16_t>(
            std::min<std::uint32_t>(gvcp::kMaxMemoryBytes, location.length - offset));
        if (!ReadMem(location.address + offset, m_xml.data() + offset, chunk)) {
            return false;
        }
    }
    return true;
}
