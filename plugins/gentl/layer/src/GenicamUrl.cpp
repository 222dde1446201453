// ParseGenicamUrl and DownlaodXml: where a port keeps its GenICam XML, and fetching it.
#include "tyx/gentl/GenTLGenICam.h"

#include "GenicamXmlUrl.h"

#include <exception>
#include <utility>

bool ParseGenicamUrl(const std::string& url, std::string& fileName, std::uint64_t& address,
                     std::uint64_t& length) {
    tyx::cam::SLocalXmlUrl location;
    if (!tyx::cam::ParseLocalXmlUrl(url, location) || location.length > kMaxGenicamXmlLength)
        return false;
    fileName = std::move(location.fileName);
    address = location.address;
    length = location.length;
    return true;
}

bool DownlaodXml(CGenTL& gentl, void* port, tyx::CMemFile* file, std::uint64_t address,
                 std::uint64_t length) {
    if (!file || length > kMaxGenicamXmlLength)
        return false;
    try {
        if (!file->SetSize(static_cast<std::int64_t>(length)))
            return false;
        gentl.gcReadPort(port, address, file->data(), static_cast<std::size_t>(length));
    } catch (...) {
        return false;
    }
    const char nul = '\0';
    file->Seek(0, tyx::SEEK_FROM_END);
    if (file->Write(&nul, 1) != 1)
        return false;
    file->SeekToBegin();
    return true;
}
