// The local URL of the device description.
#include "tyx/gev/XmlUrl.h"

#include "GenicamXmlUrl.h"

#include <utility>

// Narrows a parsed local URL to 32-bit fields, leaving location untouched on refusal.
bool ParseXmlUrl(const std::string& url, SXmlLocation& location) {
    tyx::cam::SLocalXmlUrl local;
    // The range may end exactly at 4 GiB: address 0xFFFFFFF0 fits length 0x10, not 0x11.
    if (!tyx::cam::ParseLocalXmlUrl(url, local) || local.address > 0xFFFFFFFFu ||
        local.length > kMaxXmlBytes || local.address + local.length > 0x100000000ull) {
        return false;
    }
    location.fileName = std::move(local.fileName);
    location.address = static_cast<std::uint32_t>(local.address);
    location.length = static_cast<std::uint32_t>(local.length);
    return true;
}
