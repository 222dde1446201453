#pragma once
// Where the CoaXPress grabber's GenTL producer lies.
#include <string>

namespace tyx::cam {

// The producer's installed path; the plug-in entry registers the interface only where it exists.
inline constexpr const char kCoaxlinkDefaultProducer[] =
    "/usr/local/opt/euresys/egrabber/lib/x86_64/coaxlink.cti";

// "EURESYS_COAXLINK_GENTL64_CTI" when set, else kCoaxlinkDefaultProducer.
std::string GetGenTLLibraryPath();

} // namespace tyx::cam
