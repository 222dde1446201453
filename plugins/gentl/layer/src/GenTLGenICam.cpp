// GenTLGenICam: a GenTL port's GenICam feature map.
#include "tyx/gentl/GenTLGenICam.h"

#include <cstring>
#include <stdexcept>

namespace tyx::cam {

namespace {

// A ZIP archive starts with a local file header.
bool IsZip(const std::uint8_t* data, std::size_t size) {
    return size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0;
}

} // namespace

GenTLGenICam::GenTLGenICam() = default;

GenTLGenICam::GenTLGenICam(CGenTL* gentl, void* port) {
    Open(gentl, port);
}

GenTLGenICam::~GenTLGenICam() {
    // The adapter's destructor leaves the port connected; this object is the port.
    Disconnect();
}

void GenTLGenICam::Open(CGenTL* gentl, void* port) {
    if (!gentl || !port)
        throw std::invalid_argument("gentl and port arguments must not be null.");
    m_gentl = gentl;
    m_port = port;
    const std::vector<std::string> urls = gentl->gcGetPortURL(port);
    std::string fileName;
    std::uint64_t address = 0, length = 0;
    if (urls.empty() || !ParseGenicamUrl(urls.front(), fileName, address, length))
        throw std::runtime_error("Malformed url.");
    tyx::CMemFile file;
    if (!DownlaodXml(*gentl, port, &file, address, length))
        throw std::runtime_error("Failed to download xml.");
    // Producers ship the XML zipped or as text; the content says which.
    if (IsZip(file.data(), static_cast<std::size_t>(length)))
        LoadXMLFromZip(file.data(), static_cast<std::uint32_t>(length), fileName.c_str());
    else
        LoadXMLFromString(reinterpret_cast<const char*>(file.data()), fileName.c_str());
    if (!Connect(this, nullptr))
        throw std::runtime_error("Failed to connect the feature map to the port.");
}

bool GenTLGenICam::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    try {
        m_gentl->gcReadPort(m_port, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

bool GenTLGenICam::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    try {
        m_gentl->gcWritePort(m_port, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tyx::cam
