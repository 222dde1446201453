#pragma once
// GenTLGenICam: the GenICam feature map of a GenTL port (a device's remote port or any other
// module's port). Open fetches the XML that the port's first URL names through the port itself,
// loads it by its content (a ZIP archive through the adapter's ZIP loader, else as text) and
// connects the map to the port, so that every feature access is a GCReadPort or GCWritePort.
// Nothing is cached; the port and the CGenTL stay their owners'.
#include "tyx/File.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gentl/GenTL.h"

#include <cstdint>
#include <string>

// An XML that a URL announces as longer than this is refused: no camera description comes close,
// and the memory file would be sized by the producer's word alone.
inline constexpr std::uint64_t kMaxGenicamXmlLength = 64ull << 20;

// Reads "Local:<file name>;<address>;<length>[suffix]" (GenicamXmlUrl.h of the plug-ins' common
// folder: any case of the scheme, hexadecimal numbers with an optional "0x", blanks around the
// fields ignored). False for another scheme, without two semicolons, for a number without digits
// or beyond 64 bits, and for a length above kMaxGenicamXmlLength.
bool ParseGenicamUrl(const std::string& url, std::string& fileName, std::uint64_t& address,
                     std::uint64_t& length);

// Reads length bytes from address of the port into file, then one NUL, and rewinds the file; false
// when the read raises, for a null file, or for a length above kMaxGenicamXmlLength.
bool DownlaodXml(CGenTL& gentl, void* port, tyx::CMemFile* file, std::uint64_t address, std::uint64_t length);

namespace tyx::cam {

class GenTLGenICam : public gic::CGenICamAdapter, private gic::IPort {
public:
    GenTLGenICam();
    // Open(gentl, port); its exceptions leave the constructor.
    GenTLGenICam(CGenTL* gentl, void* port);
    ~GenTLGenICam() override;

    // Raises std::invalid_argument "gentl and port arguments must not be null.", the translated
    // GCGetPortURL error, "Malformed url.", "Failed to download xml." or the adapter's error.
    void Open(CGenTL* gentl, void* port);

private:
    // The port's answer; false when the read or write raised. The byte count is not compared.
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    CGenTL* m_gentl = nullptr;
    void* m_port = nullptr;
};

} // namespace tyx::cam
